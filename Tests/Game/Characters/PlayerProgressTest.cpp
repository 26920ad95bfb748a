/*
 * Checks what a player holds and does over the course of a game: its controller, trigger tokens,
 * travel points, NPC memories, refusal sounds, caps, statistics, class tag and save clocks, along
 * with the bonus record and the spawn point marker. Tests write small text records with just the
 * keys they need, create objects from them and read the state back. Much of the state moves on in
 * Update, which takes milliseconds, so the place of an Update call between two checks is often the
 * point of the test. Objects created directly are listed in made_ by id, so that teardown can
 * destroy them.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Bonus.h"
#include "Game/Characters/PlayerSpawnPoint.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Tests/Game/Characters/PlayerFixture.h"

#include <algorithm>

namespace GAME::Testing {
namespace {

// Ids made from different numbers differ in the first word; the fixed last word keeps even Id(0)
// from being all zeros.
UniqueId Id(uint32_t n) {
    return UniqueId(n, 0, 0, 1);
}

/// Collects the "GameEvent_GotToken" announcements and, once, grants a further token from inside
/// the announcement, as a quest trigger may.
class TokenListener {
public:
    // The handler calls back through this address, so the listener has to stay where it is for as
    // long as the handler lives.
    explicit TokenListener(Player& player) : player_(player) { handler_.SetOwner(this); }
    void OnGotToken(const GameEvent_GotToken& event) {
        names.push_back(event.tokenName);
        if (grantInside) {
            // Cleared before the grant, so that an announcement set off by the grant could not
            // grant again and recurse.
            grantInside = false;
            player_.AddTriggerToken(TriggerToken("GrantedInside"));
        }
    }
    std::vector<std::string> names;
    bool grantInside = false;

private:
    Player& player_;
    GotTokenHandler<TokenListener> handler_;
};

TEST_F(PlayerTest, NewPlayerIsAStubControlledHalvorin) {
    Player* hero = Make();
    EXPECT_EQ(hero->GetPlayerName(), L"Halvorin");
    EXPECT_EQ(hero->GetLightId(), 0u);
    EXPECT_EQ(hero->GetTeam().GetMajor(), 2);
    EXPECT_TRUE(hero->UsesAllWeaponStyles());
    auto* stub = ObjectManager::Instance().GetObject<ControllerCharacter>(hero->GetControllerId());
    ASSERT_NE(stub, nullptr);
    // The stub is a plain character controller; a player controller appears once the hero is
    // controlled locally.
    EXPECT_FALSE(stub->IsA<ControllerPlayer>());
    EXPECT_EQ(stub->GetParentId(), hero->GetObjectId());
}

TEST_F(PlayerTest, LocalControlSwapsTheController) {
    Player* hero = Make();
    // Kept because the hero's controller id changes with the swap, and the fate of the first stub
    // is checked at the end.
    const uint32_t stubId = hero->GetControllerId();
    hero->SetLocallyControlled(true);
    EXPECT_TRUE(hero->IsLocallyControlled());
    EXPECT_NE(ObjectManager::Instance().GetObject<ControllerPlayer>(hero->GetControllerId()), nullptr);
    hero->SetLocallyControlled(false);
    EXPECT_EQ(ObjectManager::Instance().GetObject<ControllerPlayer>(hero->GetControllerId()), nullptr);
    EXPECT_NE(ObjectManager::Instance().GetObject<ControllerCharacter>(hero->GetControllerId()), nullptr);
    // A replaced controller is destroyed through the pending queue, so the first stub is certain
    // to be gone only after the queue has run.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObject(stubId), nullptr);
}

TEST_F(PlayerTest, PendingTokensAreOwnedAndAnnouncedOnce) {
    Player* hero = Make();
    TokenListener listener(*hero);
    // Added twice before any update: the two requests must end as one owned token and one
    // announcement.
    hero->AddTriggerToken(TriggerToken("Gate"));
    hero->AddTriggerToken(TriggerToken("Gate"));
    // Adding only queues the token; it is owned from the next update on.
    EXPECT_FALSE(hero->HasTriggerToken("Gate"));
    listener.grantInside = true;
    hero->Update(0);
    EXPECT_TRUE(hero->HasTriggerToken("Gate"));
    // Token names are compared with case.
    EXPECT_FALSE(hero->HasTriggerToken("gate"));
    EXPECT_EQ(listener.names, std::vector<std::string>{"Gate"});
    // The token granted during the announcement waits for the next update.
    EXPECT_FALSE(hero->HasTriggerToken("GrantedInside"));
    // The announcement adds to the pending tokens while the update is working through them. The
    // update must neither lose the new token nor handle it in the same pass, so exactly one is
    // left waiting.
    ASSERT_EQ(hero->GetPendingTriggerTokens().size(), 1u);
    // The hero owns this token by now, so the next update must not announce it a second time.
    hero->AddTriggerToken(TriggerToken("Gate"));
    hero->Update(0);
    EXPECT_TRUE(hero->HasTriggerToken("GrantedInside"));
    EXPECT_EQ(listener.names, (std::vector<std::string>{"Gate", "GrantedInside"}));

    // Removal takes effect at once, without an update, unlike adding.
    hero->RemoveTriggerToken(TriggerToken("Gate"));
    EXPECT_FALSE(hero->HasTriggerToken("Gate"));
    hero->RemoveTriggerToken(TriggerToken("NeverHad"));
    // Only GrantedInside is left; removing a token the hero lacks changes nothing.
    EXPECT_EQ(hero->GetTriggerTokens().size(), 1u);
}

TEST_F(PlayerTest, StrategicPointsAreListedOnceAndRaiseTheSave) {
    Player* hero = Make();
    hero->AddTeleportPoint(Id(1));
    hero->AddTeleportPoint(Id(1));
    EXPECT_EQ(hero->GetTeleportPoints().size(), 1u);
    EXPECT_TRUE(hero->HasTeleportPoint(Id(1)));
    // Teleport points and markers are separate lists, so an id in one is not found in the other.
    EXPECT_FALSE(hero->HasMarker(Id(1)));

    int saves = 0;
    // Counts the choices that ask for a save. The update comes first because a request left from
    // the previous choice would be counted again.
    const auto choose = [&](const UniqueId& id) {
        hero->Update(0); // clears the pending save
        hero->SetRespawnPoint(id);
        saves += hero->IsSavePending() ? 1 : 0;
    };
    choose(Id(7));
    choose(Id(8));
    // Shrine 7 is already listed, so the list stays 7, 8 in the order of first choice. The current
    // point does change from 8 back to 7, which makes this the third save.
    choose(Id(7));
    EXPECT_EQ(hero->GetRespawnPoints(0), (std::vector<UniqueId>{Id(7), Id(8)}));
    EXPECT_TRUE(hero->IsCurrentRespawnPoint(Id(7)));
    EXPECT_EQ(saves, 3);
    // Choosing the current one again changes nothing.
    hero->Update(0);
    hero->SetRespawnPoint(Id(7));
    EXPECT_FALSE(hero->IsSavePending());
    // Without any group listing the shrine, respawning happens at the spawn coordinates.
    EXPECT_EQ(hero->GetRespawnCoords().GetOrigin(), hero->GetSpawnCoords().GetOrigin());
}

TEST_F(PlayerTest, NpcMemoryKeysIgnoreCaseAndSlashes) {
    Player* hero = Make();
    hero->SetNpcDialogLink("Records\\Creature\\NPC\\Smith.dbr", 5);
    // The same key as above once case and slashes are evened out, so action 9 replaces action 5
    // instead of adding a second link.
    hero->SetNpcDialogLink("records/creature/npc/smith.dbr", 9);
    std::vector<NpcLink> links;
    hero->GetNpcDialogLink("RECORDS/CREATURE/NPC/SMITH.DBR", links);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].actionId, 9);
    // The link carries the evened-out name, not the spelling it was first given.
    EXPECT_EQ(links[0].npcName, "records/creature/npc/smith.dbr");
    EXPECT_FALSE(hero->HasNpcIlluminationLink("records/creature/npc/smith.dbr"));
    hero->RemoveNpcDialogLink("records\\creature\\npc\\smith.dbr");
    EXPECT_FALSE(hero->HasNpcDialogLink("records/creature/npc/smith.dbr"));

    hero->AddBoatPassage(BoatPassage{"records/npc/ferry.dbr", "tagFerry", 1, 2, 3});
    // For a passage the first entry wins: this one has the same key and is dropped, whereas a
    // dialog link takes the latest value.
    hero->AddBoatPassage(BoatPassage{"Records\\NPC\\Ferry.dbr", "tagOther", 4, 5, 6});
    std::vector<BoatPassage> passages;
    hero->GetBoatPassage("records/npc/ferry.dbr", passages);
    ASSERT_EQ(passages.size(), 1u);
    EXPECT_EQ(passages[0].textTag, "tagFerry");
}

TEST_F(PlayerTest, ArchetypesAndUnlockedDifficulty) {
    Player* hero = Make();
    for (const auto& [text, index] : std::vector<std::pair<std::string, int32_t>>{
             {"Warrior", 0}, {"Archer", 1}, {"Sorceress", 2}, {"warrior", -1}, {"", -1}}) {
        hero->SetArchetype(text);
        EXPECT_EQ(hero->GetArchetypeIndex(), index) << text;
    }
    EXPECT_EQ(hero->GetUnlockedDifficulty(), 0);
    // A difficulty out of range is ignored and not cut to the highest one, so the value stays 0.
    hero->SetUnlockedDifficulty(3);
    EXPECT_EQ(hero->GetUnlockedDifficulty(), 0);
    hero->SetUnlockedDifficulty(1);
    EXPECT_EQ(hero->GetUnlockedDifficulty(), 1);
}

TEST_F(PlayerTest, RefusalSoundsKeepTheirDistance) {
    folder_.Write("records/sounds/refuse.dbr", "Class,SoundPak,\nsoundName1,refuse.wav,\nvolume,1,\n");
    // The locked chest sound is left out on purpose; the last check needs a refusal without a
    // pack.
    Player* hero = Make("notEnoughManaSound,records/sounds/refuse.dbr,\nskillCooldownSound,records/sounds/refuse.dbr,\n"
                        "lockedDoorSound,records/sounds/refuse.dbr,\n");
    // Only the local player hears them.
    hero->PlayNotEnoughManaSound(1);
    EXPECT_EQ(hero->GetRefusalSounds().GetAnyRefusalCountdown(), 0);
    hero->SetLocallyControlled(true);

    // A sound played is seen by the any-refusal countdown starting at 3000.
    const auto played = [&](auto play) {
        // The earlier value matters because a countdown already standing at 3000 would look like a
        // sound just started.
        const int32_t before = hero->GetRefusalSounds().GetAnyRefusalCountdown();
        play();
        return hero->GetRefusalSounds().GetAnyRefusalCountdown() == 3000 && before != 3000;
    };
    const auto wait = [&](int ms) { hero->Update(ms); };

    EXPECT_TRUE(played([&] { hero->PlayNotEnoughManaSound(1); }));
    wait(4000);
    EXPECT_FALSE(played([&] { hero->PlayNotEnoughManaSound(1); })) << "the same skill within 8 s";
    // At 4 s the wait of skill 1 still has 4 s to run, but the 3 s shared by all refusals are
    // over, so skill 2 may sound. This starts the shared countdown again.
    EXPECT_TRUE(played([&] { hero->PlayNotEnoughManaSound(2); })) << "another skill 4 s later";
    wait(2000);
    EXPECT_FALSE(played([&] { hero->PlaySkillCooldownSound(3); })) << "any refusal within 3 s";
    hero->ResetRefusalSounds();
    // The shared countdown had 1000 ms left, so 1500 ms outlasts it in any case. Skill 2 sounded
    // just 3.5 s ago and would still be held back by its own 8 s, which shows that the reset
    // cleared that wait.
    wait(1500);
    EXPECT_TRUE(played([&] { hero->PlayNotEnoughManaSound(2); })) << "after the reset";

    // Sounds although another refusal has just started the shared 3 s: the locked sounds keep
    // countdowns of their own.
    hero->PlayLockedDoorSound();
    EXPECT_EQ(hero->GetRefusalSounds().Countdown(PlayerRefusalSounds::Locked::Door), 8000);
    wait(1000);
    hero->PlayLockedDoorSound();
    // 8000 less the 1000 ms waited. A second sound would have set the countdown back to 8000.
    EXPECT_EQ(hero->GetRefusalSounds().Countdown(PlayerRefusalSounds::Locked::Door), 7000);
    // A missing pack silences its refusal and starts nothing.
    hero->PlayLockedChestSound();
    EXPECT_EQ(hero->GetRefusalSounds().Countdown(PlayerRefusalSounds::Locked::Chest), 0);
}

TEST_F(PlayerTest, CapsAreTheDifficultysPercentagesOfTheBaseSpeed) {
    // Arrays by difficulty: the Normal game reads the first entries.
    Engine("playerAttackSpeedCapMin,50;10,\nplayerAttackSpeedCapMax,150;20,\nplayerRunSpeedCapMin,0;0,\n"
           "playerRunSpeedCapMax,150;150,\nplayerDefenseCap,70;80,\n");
    // The engine has to exist before the hero, because Make would otherwise create one from a
    // record without caps.
    Player* hero = Make("characterAttackSpeed,100,\ncharacterRunSpeed,1.0,\n");
    EXPECT_FLOAT_EQ(hero->CapAttackSpeed(120.0f), 120.0f);
    // 50 percent of the base speed 100 is 50, so 30 is raised to it; 150 percent is 150, so 170 is
    // lowered to that.
    EXPECT_FLOAT_EQ(hero->CapAttackSpeed(30.0f), 50.0f);
    EXPECT_FLOAT_EQ(hero->CapAttackSpeed(170.0f), 150.0f);
    // The maximum is not applied either: 9.0 is far above 150 percent of the base 1.0 and still
    // passes unchanged.
    EXPECT_FLOAT_EQ(hero->CapRunSpeed(9.0f), 9.0f) << "a minimum of 0 leaves the speed alone";
    EXPECT_FLOAT_EQ(hero->CapSpellCastSpeed(9.0f), 9.0f) << "no keys, no cap";
    EXPECT_FLOAT_EQ(hero->GetDefenseCap(), 70.0f);
}

TEST_F(PlayerTest, TheHeroDrinksAPotionOnItsOwnBelowFifteenPercent) {
    // The qualified name is needed because the fixture has a method called Engine, which hides the
    // class.
    GAME::Engine engine;
    ASSERT_TRUE(engine.Initialize(nullptr, RenderSettings{}, true, GetFileSystem()));
    // The global points at a local object, so it must be reset before the test returns.
    gEngine = &engine;
    Engine();
    folder_.Write("records/potions/small.dbr",
                  "Class,OneShot_PotionHealth,\nbonusLifePoints,300,\nuseDelayTime,1.5,\n");
    struct Case {
        float lifeLeft;
        bool optionOn;
        bool drinks;
    };
    // Maximum life is 1000, so the limit is 150. At 140 the hero drinks, at exactly 150 it
    // doesn't, and with the option off 140 changes nothing.
    const Case cases[] = {{140.0f, true, true}, {150.0f, true, false}, {140.0f, false, false}};
    for (const Case& c : cases) {
        // Make writes the hero record in the first round and reuses it later, which works because
        // the lines are the same. A new hero per round brings its own inventory, with no cooldown
        // from the round before.
        Player* hero = Make("characterLife,1000,\n");
        hero->SetLocallyControlled(true);
        gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero->GetObjectId());
        engine.GetOptions().SetBool(OptionBool::kAutoPotion, c.optionOn);
        hero->SetLifeState(LifeState::Alive);
        hero->GetBio().Initialize(hero);
        hero->GetBio().Update(hero, 1);
        hero->GetBio().MarkTracked();
        // Damage is the way down to the wanted life: from 1000 to 140 it takes 860.
        hero->GetBio().TakeDamage(hero->GetMaxLife() - c.lifeLeft);
        // A precondition: if the life were off, the checks below would say nothing about the
        // limit.
        ASSERT_EQ(hero->GetLife(), c.lifeLeft);
        auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(hero->GetControllerId());
        ASSERT_NE(controller, nullptr);
        ItemReplicaInfo info;
        info.baseName = "records/potions/small.dbr";
        info.seed = 1;
        Item* potion = Item::CreateFromReplicaInfo(info);
        ASSERT_NE(potion, nullptr);
        made_.push_back(potion->GetObjectId());
        PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
        ASSERT_TRUE(
            inventory.AddPotion(PlayerInventoryCtrl::PotionKey(*potion), static_cast<OneShot_Potion&>(*potion)));
        EXPECT_EQ(hero->GetPotionState(0), 1);
        hero->Update(16);
        // A potion drunk starts its kind's cooldown of the potion's use delay.
        EXPECT_EQ(inventory.GetPotionCooldownTotal(0), c.drinks ? 1500 : 0) << c.lifeLeft << " " << c.optionOn;
    }
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(0);
    ObjectManager& objects = ObjectManager::Instance();
    // The objects are destroyed here, while the local engine still exists, since the fixture's
    // teardown runs after it is gone. An id may no longer name an object, hence the lookup.
    for (uint32_t id : made_) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
            objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        }
    }
    // Emptied so that the fixture's teardown doesn't go through the same ids again.
    made_.clear();
    gEngine = nullptr;
}

TEST_F(PlayerTest, TheStatisticsShowTheBlockChanceOfTheShieldInHand) {
    folder_.Write("records/items/buckler.dbr", "Class,WeaponArmor_Shield,\ndefensiveBlockChance,25,\n");
    Player* hero = Make();
    auto* buckler = ObjectManager::Instance().CreateObjectFromFile<Item>("records/items/buckler.dbr");
    ASSERT_NE(buckler, nullptr);
    made_.push_back(buckler->GetObjectId());
    // Builds the report anew and looks for the whole line, spacing included, so a change to the
    // line's layout fails this test as well.
    const auto shieldLine = [&] {
        PlayStats& stats = hero->GetPlayStats();
        stats.BuildReport();
        const auto& report = stats.GetReportPart1();
        return std::find(report.begin(), report.end(), "    Shield block chance    : 25.00") != report.end();
    };
    // The report follows the equipment through the hero's update, so an update comes before each
    // look at it.
    hero->Update(16);
    EXPECT_FALSE(shieldLine());
    // The shield is put into the inventory first and then equipped by its id.
    hero->GetInventory().AddItem(buckler->GetObjectId(), 0);
    hero->EquipItem(buckler->GetObjectId(), 2);
    hero->Update(16);
    EXPECT_TRUE(shieldLine());
    hero->UnequipItem(buckler->GetObjectId());
    hero->Update(16);
    EXPECT_FALSE(shieldLine());
}

// Life a skill's upkeep takes is counted in the statistics under the key it gives; an invincible
// or damage-immune hero loses nothing and nothing is counted.
TEST_F(PlayerTest, LifeLostToAnUpkeepIsCountedUnderItsStatisticsKey) {
    Player* hero = Make("characterLife,100,\n");
    hero->GetBio().Initialize(hero);
    hero->GetBio().Update(hero, 1);
    // Looks for the text anywhere within a line of the second report part, so the key can be
    // sought with or without its amount.
    const auto counted = [hero](const std::string& line) {
        PlayStats& stats = hero->GetPlayStats();
        stats.AddPlayTime(16); // the character's next update, which lets the report be rebuilt
        stats.BuildReport();
        const auto& report = stats.GetReportPart2();
        return std::any_of(report.begin(), report.end(),
                           [&line](const std::string& entry) { return entry.find(line) != std::string::npos; });
    };
    const float before = hero->GetLife();
    hero->SetInvincible(true);
    // The statistics key "6" shows up in the report as BuffAttackRadius::Unknown.
    hero->LoseLife("6", 12.5f);
    EXPECT_FLOAT_EQ(hero->GetLife(), before);
    EXPECT_FALSE(counted("BuffAttackRadius::Unknown"));
    hero->SetInvincible(false);
    // Invincibility is off again by now, so this round tests damage immunity by itself.
    hero->SetDamageImmune(true);
    hero->LoseLife("6", 12.5f);
    EXPECT_FLOAT_EQ(hero->GetLife(), before);
    EXPECT_FALSE(counted("BuffAttackRadius::Unknown"));
    hero->SetDamageImmune(false);
    hero->LoseLife("6", 12.5f);
    EXPECT_FLOAT_EQ(hero->GetLife(), before - 12.5f);
    // The same loss was tried three times. Exactly 12.50 shows that the two refused ones added
    // nothing; had they been counted, the line would read 37.50.
    EXPECT_TRUE(counted("BuffAttackRadius::Unknown 12.50"));
}

TEST_F(PlayerTest, KnockdownTimeFollowsTheRatio) {
    Player* hero = Make();
    struct Case {
        float a, b, c, d;
        int32_t expected;
    };
    // The last two cases differ in the fourth argument alone: going from 30 to 35 drops the time
    // from 501 to 0, so the cut-off lies between them.
    for (const Case& c : {Case{10, 100, 0, 0, 0}, Case{100, 100, 0, 50, 1003}, Case{100, 100, 50, 30, 501},
                          Case{100, 100, 50, 35, 0}}) {
        EXPECT_EQ(hero->ComputeKnockdownTime(c.a, c.b, c.c, c.d), c.expected) << c.a << " " << c.c << " " << c.d;
    }
}

TEST_F(PlayerTest, BonusReadsItsKeysAndCopiesNumbersOnly) {
    // The record has a single bonus key; the other numbers must load as zero and the effect name
    // as empty.
    folder_.Write("records/gift.dbr", "Class,OneShot,\nbonusGoldPoints,50,\n");
    Bonus gift;
    gift.Load(ObjectManager::Instance().LoadTable("records/gift.dbr"));
    EXPECT_EQ(gift.gold, 50);
    EXPECT_EQ(gift.lifePoints, 0.0f);
    EXPECT_EQ(gift.experience, 0u);
    EXPECT_TRUE(gift.effectName.empty());

    Bonus source;
    // A negative amount is copied as it is, not raised to zero.
    source.gold = -20;
    source.firstWord = 7;
    source.effectName = "records/fx/sparkle.dbr";
    Bonus target;
    target.effectName = "mine";
    target.CopyValues(source);
    EXPECT_EQ(target.gold, -20);
    EXPECT_EQ(target.firstWord, 7u);
    // The effect name is no number, so the target keeps its own.
    EXPECT_EQ(target.effectName, "mine");
}

TEST_F(PlayerTest, ClassTagComesFromTheFirstTwoLearnedMasteries) {
    Engine();
    // Three trees, each headed by a mastery.
    const char* kinds[][2] = {{"storm", "Storm"}, {"earth", "Earth"}, {"warfare", "Warfare"}};
    std::string trees;
    // Writes a mastery and a tree that lists it, and gathers the keys for the hero record; the
    // first round adds "skillTree1,records/skills/storm/tree.dbr". The order of these keys decides
    // which two masteries count.
    for (int i = 0; i < 3; ++i) {
        const std::string folder = "records/skills/" + std::string(kinds[i][0]);
        folder_.Write(folder + "/mastery.dbr", "Class,Skill_Mastery,\nskillMaxLevel,32,\nMasteryEnumeration,Mastery" +
                                                   std::string(kinds[i][1]) + ",\n");
        folder_.Write(folder + "/tree.dbr", "skillName1," + folder + "/mastery.dbr,\n");
        trees += "skillTree" + std::to_string(i + 1) + "," + folder + "/tree.dbr,\n";
    }
    Player* three = Make(trees);
    // The hero learns each mastery: a point spent raises it to level 1.
    auto learnAll = [](Player& hero) {
        for (uint32_t id : hero.GetSkillManager().GetSkillIds()) {
            ObjectManager::Instance().GetObject<Skill>(id)->SetLevel(1);
        }
    };
    learnAll(*three);
    EXPECT_EQ(three->GetClassTag(), "tagCClass26") << "storm and earth; the third mastery is left out";

    // Needs a record of its own, because Make writes the hero record once and would return another
    // hero with three trees.
    folder_.Write("records/creature/pc/warrior.dbr", "Class,Player,\nskillTree1,records/skills/warfare/tree.dbr,\n");
    auto* one = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/warrior.dbr");
    ASSERT_NE(one, nullptr);
    made_.push_back(one->GetObjectId());
    EXPECT_EQ(one->GetClassTag(), "") << "a mastery not yet learned names no class";
    learnAll(*one);
    EXPECT_EQ(one->GetClassTag(), "tagCClass08") << "one mastery reads the diagonal";

    folder_.Write("records/creature/pc/novice.dbr", "Class,Player,\n");
    auto* none = ObjectManager::Instance().CreateObjectFromFile<Player>("records/creature/pc/novice.dbr");
    ASSERT_NE(none, nullptr);
    made_.push_back(none->GetObjectId());
    EXPECT_EQ(none->GetClassTag(), "");
    EXPECT_EQ(none->GetClassName(), L"");
    // Without a class the combined name is the bare player name, with nothing added around it.
    EXPECT_EQ(none->GetNameWithClass(), L"Halvorin");
}

TEST_F(PlayerTest, UpdateRunsTheSaveClocksAndLongIdle) {
    Player* hero = Make("longIdleTriggerTime,1000,\n");
    hero->InitialUpdate();
    // The first threshold is the trigger time itself; random ones follow after an idle has fired.
    EXPECT_EQ(hero->GetLongIdleTimer().GetThreshold(), 1000.0f);

    hero->Update(59000);
    EXPECT_EQ(hero->GetAutosaveCountdown(), 1000);
    // Only 1000 ms were left, so the clock runs out and starts again at the full 60000. The extra
    // 1000 ms are not carried over, which would give 59000.
    hero->Update(2000);
    EXPECT_EQ(hero->GetAutosaveCountdown(), 60000);
    EXPECT_FALSE(hero->IsSavePending());

    GameEvent_QuestUpdate update;
    update.flag = 1;
    // The hero hears of quest changes through the event manager; the event raises a request that
    // the next update uses up.
    EventManager::Instance()->SendEvent(update, "GameEvent_QuestUpdate");
    EXPECT_TRUE(hero->IsQuestSaveRequested());
    hero->Update(0);
    EXPECT_FALSE(hero->IsQuestSaveRequested());
    EventManager::Instance()->SendEvent(GameEvent_QuestComplete{}, "GameEvent_QuestComplete");
    EXPECT_TRUE(hero->IsQuestSaveRequested());
    // The flag of the last update stays for the completion's save.
    EXPECT_TRUE(hero->GetQuestSaveFlag());

    // Idle long enough: the next threshold is drawn between 0.8 and 1.5 times the trigger time.
    for (int i = 0; i < 5; ++i) {
        hero->SetActionState(ActionState::Idle);
        // The cast cuts off the fraction, so one more millisecond is needed to pass the threshold:
        // 812.6 becomes 812 and then 813.
        hero->Update(static_cast<int>(hero->GetLongIdleTimer().GetThreshold()) + 1);
        // With a trigger time of 1000 the range runs from 800 up to but not including 1500. The
        // draw is random, hence several rounds.
        EXPECT_GE(hero->GetLongIdleTimer().GetThreshold(), 800.0f);
        EXPECT_LT(hero->GetLongIdleTimer().GetThreshold(), 1500.0f);
    }
}

TEST_F(PlayerTest, SpawnPointIsInertAndShownOnlyInEditorMode) {
    folder_.Write("records/markers/entry.dbr", "Class,PlayerSpawnPoint,\n");
    auto* point = ObjectManager::Instance().CreateObjectFromFile<PlayerSpawnPoint>("records/markers/entry.dbr");
    ASSERT_NE(point, nullptr);
    made_.push_back(point->GetObjectId());
    Player* hero = Make();
    EXPECT_FALSE(point->IsSolid());
    EXPECT_FALSE(point->CanCollideWith(*hero));
    EXPECT_FALSE(point->BlocksPathing());
    EXPECT_FALSE(point->IsReplicated());
    // Visibility is settled by the initial update, so it is checked after this call.
    point->InitialUpdate();
    EXPECT_FALSE(point->IsVisible());

    // The mode is switched on before the second point is created and stays on through its initial
    // update. A new object is needed because the first has already had its initial update.
    gEngine->SetEditorMode(true);
    auto* shown = ObjectManager::Instance().CreateObjectFromFile<PlayerSpawnPoint>("records/markers/entry.dbr");
    ASSERT_NE(shown, nullptr);
    made_.push_back(shown->GetObjectId());
    shown->InitialUpdate();
    // Switched off before the check, so the point must have kept the visibility it got in its
    // initial update. The engine is global, and a mode left on would reach other tests.
    gEngine->SetEditorMode(false);
    EXPECT_TRUE(shown->IsVisible()) << "a level editor shows the spawn point";
}

} // namespace
} // namespace GAME::Testing
