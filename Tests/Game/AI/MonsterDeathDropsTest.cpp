// What a dying monster leaves, with monsters made from text records in the navigation tests'
// world and the game rules running: the misc items of its record, the item it carries once per
// player of its killer's party, and a critter's misc items.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/AI/ControllerMonsterVariants.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Support/Game/TextRecordWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kCap = "records/items/cap.dbr";
constexpr const char* kRing = "records/items/ring.dbr";
constexpr const char* kToken = "records/items/token.dbr";

class MonsterDeathDropsTest : public TextRecordWorldTest {
protected:
    void SetUp() override {
        TextRecordWorldTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        folder_->Write(kCap, "Class,ArmorProtective_Head,\nitemLevel,1,\n");
        folder_->Write(kRing, "Class,ArmorJewelry_Ring,\nitemLevel,1,\n");
        folder_->Write(kToken, "Class,QuestItem,\nitemClassification,Quest,\n");
        folder_->Write("records/controllers/monster.dbr", "Class,ControllerMonster,\n");
    }

    /// The items made under ids after the reserved one, by record, each with its id and seed.
    std::map<std::string, std::vector<Item*>> ItemsAfter(uint32_t reserved) {
        std::map<std::string, std::vector<Item*>> found;
        for (uint32_t id = reserved + 1; id < reserved + 100; ++id) {
            if (auto* item = ObjectManager::Instance().GetObject<Item>(id)) {
                made_.push_back(id);
                found[item->GetObjectNameString()].push_back(item);
            }
        }
        return found;
    }
};

// The record's first misc slot always rolls, its second almost never; the carried item comes
// once for a killer who plays alone (or is no player at all) and once per member of his party.
TEST_F(MonsterDeathDropsTest, AMonsterDropsItsMiscItemsAndItsCarriedItemOncePerPlayerOfTheKillersParty) {
    const std::string lines = "Class,Monster,\ncontroller,records/controllers/monster.dbr,\n"
                              "chanceToEquipMisc1,100,\nlootMisc1Item1," +
                              std::string(kCap) +
                              ",\nchanceToEquipMisc1Item1,100,\n"
                              "chanceToEquipMisc2,0.05,\nlootMisc2Item1," +
                              kRing + ",\nchanceToEquipMisc2Item1,100,\nperPartyMemberDropItemName," + kToken + ",\n";
    auto* wolf = Place<Monster>("records/creatures/wolf.dbr", lines, 10.0f, 10.0f);
    ASSERT_NE(wolf, nullptr);
    auto* controller = ObjectManager::Instance().GetObject<ControllerMonster>(wolf->GetControllerId());
    ASSERT_NE(controller, nullptr);

    struct Case {
        const char* killer;
        int32_t partySize; ///< 0: the killer is listed in no party
        size_t tokens;
    };
    const Case cases[] = {{"nobody", 0, 1}, {"a player alone", 0, 1}, {"a player in a party of three", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killer);
        std::vector<PlayerNetBasicInfo> players;
        uint32_t killer = 0;
        if (std::string(c.killer) != "nobody") {
            killer = ObjectManager::Instance().NewObjectId();
            PlayerNetBasicInfo me;
            me.PlayerId = killer;
            me.PartyId = c.partySize == 0 ? 0 : 7;
            players.push_back(me);
            for (int32_t i = 1; i < c.partySize; ++i) {
                PlayerNetBasicInfo other;
                other.PlayerId = ObjectManager::Instance().NewObjectId();
                other.PartyId = 7;
                players.push_back(other);
            }
        }
        rules_->GetPlayerManagerClient()->SetPlayerList(players);
        wolf->GetCombatManager().SetLastAttacker(killer);

        const uint32_t reserved = ObjectManager::Instance().NewObjectId();
        controller->DropLoot();
        auto items = ItemsAfter(reserved);
        EXPECT_EQ(items[kCap].size(), 1u) << "a chance of 100 always rolls";
        EXPECT_EQ(items[kRing].size(), 0u) << "a chance below the lowest roll of 0.1 never does";
        ASSERT_EQ(items[kToken].size(), c.tokens);
        std::set<uint32_t> seeds;
        for (Item* token : items[kToken]) {
            ItemReplicaInfo replica;
            token->GetReplicaInfo(replica);
            seeds.insert(replica.seed);
            EXPECT_LT((token->GetCoords().GetOrigin() - world_.InA(10.0f, 10.0f)).Length(), 3.0f) << "near the body";
        }
        EXPECT_EQ(seeds.size(), c.tokens) << "each copy has its own seed";
    }
}

// A critter's controller drops the misc items of its record when it is dead, and never a carried
// item.
TEST_F(MonsterDeathDropsTest, ADeadCritterDropsTheMiscItemsOfItsRecord) {
    auto* rat = Place<Character>("records/creatures/rat.dbr",
                                 "Class,Character,\nchanceToEquipMisc3,100,\nlootMisc3Item2," + std::string(kRing) +
                                     ",\nchanceToEquipMisc3Item2,5,\nperPartyMemberDropItemName," + kToken + ",\n",
                                 12.0f, 12.0f);
    ASSERT_NE(rat, nullptr);
    auto* stooge =
        static_cast<ControllerStooge*>(ObjectManager::Instance().CreateObjectByClassName("ControllerStooge"));
    ASSERT_NE(stooge, nullptr);
    made_.push_back(stooge->GetObjectId());
    stooge->SetParentId(rat->GetObjectId());

    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    stooge->OnDead();
    auto items = ItemsAfter(reserved);
    ASSERT_EQ(items[kRing].size(), 1u);
    EXPECT_EQ(items[kToken].size(), 0u);
    EXPECT_LT((items[kRing][0]->GetCoords().GetOrigin() - world_.InA(12.0f, 12.0f)).Length(), 3.0f);
}

// Worn gear set down from where it is worn leaves the body and the inventory; the command of a
// character that does not hold the item moves nothing.
TEST_F(MonsterDeathDropsTest, AnItemDroppedFromItsEquipLocationLeavesOnlyItsOwnersBody) {
    auto* hero = Place<Character>("records/creatures/hero.dbr", "Class,Character,\n", 10.0f, 10.0f);
    auto* other = Place<Character>("records/creatures/other.dbr", "Class,Character,\n", 14.0f, 14.0f);
    auto* cap = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    ASSERT_TRUE(hero != nullptr && other != nullptr && cap != nullptr);
    const uint32_t capId = cap->GetObjectId();
    made_.push_back(capId);
    hero->GetInventory().AddItem(capId, 0);
    hero->EquipItem(capId, 5);
    ASSERT_EQ(hero->GetEquipmentSlots(), std::vector<uint32_t>{capId});

    DropItemFromEquipLocationConfigCmd(other->GetObjectId(), capId, 5, false).Execute();
    EXPECT_FALSE(cap->IsInWorld()) << "another's cap stays on the hero";
    EXPECT_EQ(hero->GetEquipmentSlots(), std::vector<uint32_t>{capId});

    DropItemFromEquipLocationConfigCmd(hero->GetObjectId(), capId, 5, false).Execute();
    EXPECT_TRUE(cap->IsInWorld());
    EXPECT_TRUE(hero->GetEquipmentSlots().empty());
    EXPECT_FALSE(hero->GetInventory().HasItem(capId));
    EXPECT_LT((cap->GetCoords().GetOrigin() - world_.InA(10.0f, 10.0f)).Length(), 3.0f) << "by the hero";
}

} // namespace
} // namespace GAME::Testing
