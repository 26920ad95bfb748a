// Sharing the award of a kill or of picked-up gold among the players near it, in a small world:
// the damage record, the sharing equations and the bonus records that reach each player.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/World.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace GAME::Testing {
namespace {

// Follows an award from the blows recorded on a creature to the experience and gold each player
// ends up with, and covers picking up items and the hint for unspent points. Rules must run first
// in a test, because it writes the sharing record, creates the engine that loads it and fills the
// player manager pointers. Hero, Wolf and Place then put creatures into the world, and List or
// SetLocalPlayer makes players known to the server. The tests read money and experience before and
// after, so starting amounts do not matter.
constexpr const char* kSharing = "records/game/bonussharing.dbr";
// Each equation shows which variables reached it: the earner gets the whole experience, the
// others half; gold is split among the party members near the award, or reduced by 33.
constexpr const char* kEquations = "ActiveExperience,amountOfExperience*1,\n"
                                   "PassiveExperience,amountOfExperience/2,\n"
                                   "ActiveGold,amountOfGold/evaluatingPartyMemberCount,\n"
                                   "PassiveGold,amountOfGold-33,\n";

class BonusSharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        // Tables come from the loose files that GameFolder writes, so this is set before the first
        // record is needed.
        ObjectManager::Instance().GetTableDepot().SetReadsFromArchive(false);
        folder_ = std::make_unique<GameFolder>();
        folder_->Write("records/controllers/player/charactercontrollerstub.dbr", "Class,ControllerCharacter,\n");
        folder_->Write("records/controllers/player/playercontroller.dbr", "Class,ControllerPlayer,\n");
        folder_->Write("records/controllers/monster.dbr", "Class,ControllerMonster,\n");
    }
    void TearDown() override {
        // Ids are kept instead of pointers, so a creature that is already gone by teardown is
        // skipped and not touched through a stale pointer.
        for (uint32_t id : made_) {
            if (auto* character = ObjectManager::Instance().GetObject<Character>(id); character != nullptr) {
                gEngine->GetWorld()->RemoveEntity(character);
                ObjectManager::Instance().DestroyObject(character);
            }
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
        // The folder goes last, after the objects and the rules made from its records.
        folder_.reset();
    }
    /// The rules, made after the sharing record is written.
    GameEngine& Rules(const char* sharing = kEquations) {
        // The Class line is added here, so a caller passes only the equations; one that is left
        // out is simply absent from the record.
        folder_->Write(kSharing, std::string("Class,BonusSharing,\n") + sharing);
        rules_ = CreateGameEngine();
        server_ = rules_->GetServerServicesModule()->GetPlayerManager();
        client_ = rules_->GetPlayerManagerClient();
        return *rules_;
    }
    template <class T>
    T* Place(const char* record, const std::string& lines, const WorldVec3& at) {
        folder_->Write(record, lines);
        auto* character = ObjectManager::Instance().CreateObjectFromFile<T>(record);
        EXPECT_NE(character, nullptr);
        // EXPECT_NE does not stop the function, so without this return the next line would use a
        // null pointer. Callers assert on the result.
        if (character == nullptr) {
            return nullptr;
        }
        made_.push_back(character->GetObjectId());
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true));
        return character;
    }
    /// A player far from his next level, so that gained experience stays as it is.
    Player* Hero(const WorldVec3& at) {
        folder_->Write("records/levels.dbr", "experienceLevelEquation,100000*playerLevel,\nmaxPlayerLevel,50,\n");
        return Place<Player>("records/creature/pc/hero.dbr", "Class,Player,\nlevelFileName,records/levels.dbr,\n", at);
    }
    /// A level-3 monster worth 200 experience.
    Monster* Wolf(const WorldVec3& at) {
        return Place<Monster>("records/creature/wolf.dbr", "Class,Monster,\ncharLevel,3,\nexperiencePoints,200,\n", at);
    }
    /// A further player of a network game: listed on the server with his position and party.
    void List(const Player& player, const WorldVec3& at, int32_t party = 0) {
        // The entry is filled from the player first, then position and party are overwritten. A
        // player can thus be listed somewhere other than where his character stands: the loner of
        // the sharing test stands at z 30 but is listed at 34.9.
        PlayerNetBasicInfo entry;
        player.FillNetBasicInfo(entry);
        entry.Position = at;
        entry.PartyId = party;
        server_->AddPlayer(entry);
    }
    NavigationWorld world_;
    std::unique_ptr<GameFolder> folder_;
    GameEngine* rules_ = nullptr;
    PlayerManagerServer* server_ = nullptr;
    PlayerManagerClient* client_ = nullptr;
    std::vector<uint32_t> made_;
};

TEST_F(BonusSharingTest, AloneTheKillerGetsTheExperienceOfHisDamageAndTheGoldUnchanged) {
    GameEngine& rules = Rules();
    Player* hero = Hero(world_.InA(10, 10));
    Monster* wolf = Wolf(world_.InA(12, 10));
    Monster* other = Wolf(world_.InA(14, 10));
    ASSERT_TRUE(hero && wolf && other);
    client_->SetLocalPlayer(hero->GetObjectId());
    // Naming the local player has also put him on the server's list; nothing called List here.
    ASSERT_EQ(server_->GetPlayerCount(), 1u);
    const uint32_t killValue = wolf->GetKillExperience(hero->GetObjectId());
    ASSERT_GT(killValue, 0u);

    // The hero deals 60 % of what the wolf takes; the rest comes from another creature.
    rules.RecordDamage(wolf->GetObjectId(), hero->GetObjectId(), 45.0f);
    rules.RecordDamage(wolf->GetObjectId(), other->GetObjectId(), 40.0f);
    rules.RecordDamage(wolf->GetObjectId(), hero->GetObjectId(), 15.0f);
    const uint32_t before = hero->GetExperience();
    Testing::AnnounceDeath(wolf->GetObjectId(), hero->GetObjectId());
    // The active equation multiplies by 1, so the share alone reduces the amount, and the cast
    // drops the fraction as the rules do.
    EXPECT_EQ(hero->GetExperience() - before, static_cast<uint32_t>(static_cast<float>(killValue) * 0.6f));
    EXPECT_EQ(rules.GetTotalDamageTaken(wolf->GetObjectId()), 0.0f) << "the record goes with the creature";

    // Picked-up gold travels to the rules and back unchanged.
    Bonus gold;
    gold.gold = 30;
    const int32_t money = hero->GetMoney();
    rules.ShareBonus(gold, hero->GetCoords().GetOrigin(), hero->GetObjectId());
    EXPECT_EQ(hero->GetMoney(), money + 30);

    // A kill by somebody else, or by nobody the hero hurt, gives the hero nothing.
    const uint32_t after = hero->GetExperience();
    Testing::AnnounceDeath(other->GetObjectId(), wolf->GetObjectId());
    EXPECT_EQ(hero->GetExperience(), after);
}

TEST_F(BonusSharingTest, APetsBlowsAndKillCountForItsMaster) {
    GameEngine& rules = Rules();
    Player* hero = Hero(world_.InA(10, 10));
    Monster* pet = Wolf(world_.InA(11, 10));
    Monster* prey = Wolf(world_.InA(13, 10));
    ASSERT_TRUE(hero && pet && prey);
    client_->SetLocalPlayer(hero->GetObjectId());
    // Joining makes the hero the pet's leader, and that link is what credits the pet's damage and
    // kill to him.
    pet->JoinMe(hero->GetObjectId());
    ASSERT_EQ(pet->GetLeaderId(), hero->GetObjectId());

    rules.RecordDamage(prey->GetObjectId(), pet->GetObjectId(), 50.0f);
    // The order of arguments differs between the two calls: RecordDamage takes the victim first,
    // GetDamageShare the one who dealt the damage. The pet's 50 is all the damage taken, so its
    // master's share is 1.
    EXPECT_EQ(rules.GetDamageShare(hero->GetObjectId(), prey->GetObjectId()), 1.0f);
    const uint32_t killValue = prey->GetKillExperience(hero->GetObjectId());
    const uint32_t before = hero->GetExperience();
    Testing::AnnounceDeath(prey->GetObjectId(), pet->GetObjectId());
    EXPECT_EQ(hero->GetExperience() - before, killValue);

    // Damage to a player is never recorded.
    rules.RecordDamage(hero->GetObjectId(), prey->GetObjectId(), 20.0f);
    EXPECT_EQ(rules.GetTotalDamageTaken(hero->GetObjectId()), 0.0f);
}

TEST_F(BonusSharingTest, SeveralPlayersShareByDistancePartyAndEquations) {
    GameEngine& rules = Rules();
    Player* killer = Hero(world_.InA(10, 10));
    Player* friendly = Hero(world_.InA(10, 20));
    Player* edge = Hero(world_.InA(10, 35));
    Player* loner = Hero(world_.InA(10, 30));
    Monster* wolf = Wolf(world_.InA(10, 10));
    ASSERT_TRUE(killer && friendly && edge && loner && wolf);
    // The killer's own id serves as the party number, and the same value goes into the entries of
    // his two companions.
    const uint32_t party = killer->GetObjectId();
    const WorldVec3 award = world_.InA(10, 10);
    List(*killer, award, static_cast<int32_t>(party));
    List(*friendly, world_.InA(10, 20), static_cast<int32_t>(party));
    List(*edge, world_.InA(10, 35), static_cast<int32_t>(party)); // exactly 25 away: nothing
    // The listed position is 24.9 from the award, against a limit of 25.
    List(*loner, world_.InA(10, 34.9f));                          // in no party, just inside
    ASSERT_EQ(server_->GetPlayerCount(), 4u);
    const uint32_t killValue = wolf->GetKillExperience(killer->GetObjectId());

    // The blows add up to 100: the party's 30 + 10 gives 0.4 and the loner's 60 gives 0.6. The
    // edge player dealt nothing himself.
    rules.RecordDamage(wolf->GetObjectId(), killer->GetObjectId(), 30.0f);
    rules.RecordDamage(wolf->GetObjectId(), friendly->GetObjectId(), 10.0f);
    rules.RecordDamage(wolf->GetObjectId(), loner->GetObjectId(), 60.0f);

    Bonus gold;
    gold.gold = 100;
    // The award sets no experience amount; the wolf's id is what ties it to the kill value and the
    // damage record.
    gold.secondWord = wolf->GetObjectId();
    const std::array<Player*, 4> players{killer, friendly, edge, loner};
    std::array<int32_t, 4> money{};
    std::array<uint32_t, 4> experience{};
    // Both amounts are read before the award, so the checks below compare gains and not totals.
    for (size_t i = 0; i < players.size(); ++i) {
        money[i] = players[i]->GetMoney();
        experience[i] = players[i]->GetExperience();
    }
    rules.ApplySharedBonus(gold, award, killer->GetObjectId());

    const auto gained = [&](size_t i) { return players[i]->GetExperience() - experience[i]; };
    // The party dealt 40 % of the damage: both members near the award have that factor; the
    // killer takes the active amounts, his friend the passive ones. The member count includes the
    // one standing exactly 25 away, who himself receives nothing: 100 / 3 gold.
    EXPECT_EQ(gained(0), static_cast<uint32_t>(static_cast<float>(killValue) * 0.4f));
    // The gold is not weighted by damage: 100 / 3 is 33.3, cut to 33, whereas a further factor of
    // 0.4 would leave 13.
    EXPECT_EQ(players[0]->GetMoney() - money[0], 33);
    // The halving is done in whole numbers before the share is applied: a kill value of 201 would
    // give 100, then 40.
    EXPECT_EQ(gained(1), static_cast<uint32_t>(static_cast<float>(killValue / 2) * 0.4f));
    // The passive equation subtracts instead of splitting, 100 - 33 = 67, so the friend and the
    // loner get the same gold whatever their party or damage.
    EXPECT_EQ(players[1]->GetMoney() - money[1], 67);
    EXPECT_EQ(gained(2), 0u);
    EXPECT_EQ(players[2]->GetMoney(), money[2]);
    // Alone in no party, the loner's own 60 % weights his passive share.
    EXPECT_EQ(gained(3), static_cast<uint32_t>(static_cast<float>(killValue / 2) * 0.6f));
    EXPECT_EQ(players[3]->GetMoney() - money[3], 67);
}

TEST_F(BonusSharingTest, PartyMembersNearCountOnlyPlacedEntriesWithinTheRadius) {
    Rules();
    const PartyManager& parties = *rules_->GetPartyManager();
    const auto add = [&](uint32_t id, int32_t party, const WorldVec3& at) {
        // These entries have ids but no characters behind them; the count works from the server's
        // list alone.
        PlayerNetBasicInfo entry;
        entry.PlayerId = id;
        entry.PartyId = party;
        entry.Position = at;
        server_->AddPlayer(entry);
    };
    add(1, 1, world_.InA(10, 10));
    add(2, 1, world_.InA(10, 35));    // exactly 25 away: counts
    add(3, 1, world_.InA(10, 35.5f)); // beyond
    add(4, 1, WorldVec3());           // no region: never counts
    add(5, 0, world_.InA(10, 10));    // in no party
    // Entries 1 and 2 make the 2. The limit is inclusive here but exclusive for receiving an
    // award, which is why the edge player in the sharing test raises the divisor to 3 and still
    // gets nothing.
    EXPECT_EQ(parties.CountMembersNear(1, world_.InA(10, 10), 25.0f), 2);
    EXPECT_EQ(parties.CountMembersNear(0, WorldVec3(), 25.0f), 1) << "party 0 is one player wherever";
}

TEST_F(BonusSharingTest, EquationResultsBecomeWholeAmountsAndBrokenOnesGiveNothing) {
    // The capture must exist before Rules, since the equations are loaded, and the failure logged,
    // while the engine is being created.
    LogCapture log;
    // The unclosed parenthesis makes the passive equation fail to load, while the active one in
    // the same record keeps working.
    GameEngine& rules = Rules("ActiveGold,amountOfGold-10.1,\nPassiveGold,amountOfGold*(,\n");
    EXPECT_TRUE(log.Contains("-=- Equation Load Failure: passiveGoldEquation"));
    Player* first = Hero(world_.InA(10, 10));
    Player* second = Hero(world_.InA(12, 10));
    ASSERT_TRUE(first && second);
    List(*first, world_.InA(10, 10));
    List(*second, world_.InA(12, 10));
    struct Case {
        int32_t gold;
        int32_t earned;
    };
    // 18 - 10.1 = 7.9 loses its fraction. 7 - 10.1 = -3.1 would be cut to -3, so the expected 0
    // shows that a negative result never takes gold away.
    for (const Case& c : {Case{18, 7}, Case{7, 0}}) { // 7.9 gives 7, -3.1 gives 0
        Bonus award;
        award.gold = c.gold;
        // Money carries over from one case to the next, so it is read again on each round.
        const int32_t before = first->GetMoney();
        const int32_t passive = second->GetMoney();
        rules.ApplySharedBonus(award, world_.InA(10, 10), first->GetObjectId());
        EXPECT_EQ(first->GetMoney() - before, c.earned) << c.gold;
        EXPECT_EQ(second->GetMoney(), passive) << "a missing equation gives 0";
    }
}

TEST_F(BonusSharingTest, AMachineIgnoresABonusThatCameFromItsOwnPlayer) {
    Rules();
    Player* hero = Hero(world_.InA(10, 10));
    Player* guest = Hero(world_.InA(12, 10));
    ASSERT_TRUE(hero && guest);
    client_->SetLocalPlayer(hero->GetObjectId());
    Bonus bonus;
    bonus.gold = 40;
    // In this call the first word names the player who receives the bonus and the second the
    // player it came from.
    bonus.firstWord = guest->GetObjectId();
    bonus.secondWord = hero->GetObjectId();
    const int32_t money = guest->GetMoney();
    rules_->GetInboundInterface()->SendBonusToClient(bonus);
    // The origin is this machine's local player, so the message is dropped although the guest
    // exists and could take the gold.
    EXPECT_EQ(guest->GetMoney(), money);
    // With no origin the same bonus goes through, and the guest receives it without being the
    // local player.
    bonus.secondWord = 0;
    rules_->GetInboundInterface()->SendBonusToClient(bonus);
    EXPECT_EQ(guest->GetMoney(), money + 40);
}

TEST_F(BonusSharingTest, AHeroPicksUpLootLyingInTheWorldOnce) {
    Rules();
    Player* hero = Hero(world_.InA(10, 10));
    ASSERT_NE(hero, nullptr);
    client_->SetLocalPlayer(hero->GetObjectId());
    // The local player answers to slot 0, and a slot nobody holds gives null.
    EXPECT_EQ(rules_->GetPlayerOfSlot(0), hero);
    EXPECT_EQ(rules_->GetPlayerOfSlot(3), nullptr);
    // Both amulets come from this one record, so once the first is carried the second counts as
    // the same kind.
    folder_->Write("records/items/amulet.dbr", "Class,ItemEquipment,\ncannotPickUpMultiple,1,\n");
    auto* amulet = ObjectManager::Instance().CreateObjectFromFile<Item>("records/items/amulet.dbr");
    auto* second = ObjectManager::Instance().CreateObjectFromFile<Item>("records/items/amulet.dbr");
    ASSERT_TRUE(amulet != nullptr && second != nullptr);
    ASSERT_TRUE(amulet->CannotPickUpMultiple());
    World& world = *gEngine->GetWorld();
    ASSERT_TRUE(world.AddEntity(amulet, WorldCoords(world_.InA(11, 10)), true));
    ASSERT_TRUE(world.AddEntity(second, WorldCoords(world_.InA(11, 11)), true));

    amulet->SetPickUpAvailable(false); // as the rules do while the request travels
    hero->SubmitConfigCommand(std::make_unique<CharPickUpConfigCmd>(hero->GetObjectId(), amulet->GetObjectId()));
    EXPECT_FALSE(amulet->IsInWorld());
    EXPECT_TRUE(hero->HasItem("records/items/amulet.dbr"));
    // Picking up restores the flag that was cleared for the request; left cleared, the item would
    // stay marked as unavailable.
    EXPECT_TRUE(amulet->IsPickUpAvailable());

    // A second of a kind the hero may carry only once stays where it lies.
    second->SetPickUpAvailable(false);
    hero->SubmitConfigCommand(std::make_unique<CharPickUpConfigCmd>(hero->GetObjectId(), second->GetObjectId()));
    EXPECT_TRUE(second->IsInWorld());
    // A refusal must restore the flag as well, or the item would lie in the world and nobody could
    // take it.
    EXPECT_TRUE(second->IsPickUpAvailable());
    // This item is not in made_, so teardown would not remove it; as there, it leaves the world
    // before it is destroyed.
    world.RemoveEntity(second);
    ObjectManager::Instance().DestroyObject(second);
}

TEST_F(BonusSharingTest, PointsLeftUnspentForTenMinutesUnlockTheirHint) {
    GameEngine& rules = Rules();
    Player* hero = Hero(world_.InA(10, 10));
    ASSERT_NE(hero, nullptr);
    // With no skill points to begin with, the single attribute point added below is the only one
    // left unspent.
    ASSERT_EQ(hero->GetSkillPoints(), 0);
    client_->SetLocalPlayer(hero->GetObjectId());
    hero->AddAttributePoints(1);
    // Update takes milliseconds: 600000 is 600 s. The time adds up over calls, so one more
    // millisecond passes the limit.
    rules.Update(600000);
    EXPECT_FALSE(rules.IsTutorialUnlocked(31)) << "exactly ten minutes is not yet past";
    rules.Update(1);
    EXPECT_TRUE(rules.IsTutorialUnlocked(31));
}

} // namespace
} // namespace GAME::Testing
