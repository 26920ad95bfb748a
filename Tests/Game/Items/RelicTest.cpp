/*
 * Tests relics and charms: how their shards combine, what they cost, which bonus a completed one
 * draws and how they are set into equipment. A relic's shard count travels in var1 of its replica
 * record and its seed decides the bonus, so an item can be rebuilt from that record alone.
 * CombineInto moves shards from the giver to a target, which is either another relic of the same
 * record or a piece of equipment that holds the relic. The tests check both sides of such a move,
 * then the replica records that result from it.
 */
#include "Game/Items/Armor.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/ItemSkillAugment.h"
#include "Game/Items/Weapon.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class RelicTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        Make();
        // Three shards complete this relic, and the cost list has one entry per shard count. It
        // accepts swords and rings, which decides the equipment tests below.
        folder_.Write("records/relics/eye.dbr", "Class,ItemRelic,\ncompletedRelicLevel,3,\nitemCost,10;20;30,\n"
                                                "bonusTableName,records/relics/eyebonus.dbr,\nsword,1,\nring,1,\n"
                                                "augmentAllLevel,1,\n");
        folder_.Write("records/relics/fang.dbr", "Class,ItemCharm,\ncompletedRelicLevel,2,\nsword,1,\n");
        folder_.Write("records/relics/eyebonus.dbr",
                      "Class,LootRandomizerTable,\n"
                      "randomizerName1,records/relics/bonusa.dbr,\nrandomizerWeight1,1,\n"
                      "randomizerName2,records/relics/bonusb.dbr,\nrandomizerWeight2,1,\n"
                      "randomizerName3,records/relics/bonusc.dbr,\nrandomizerWeight3,1,\n");
        // The three bonus records have the same content and equal weights, so checks on the
        // augment hold whichever one is drawn, while the record names still tell the draws apart.
        for (const char* name : {"a", "b", "c"}) {
            folder_.Write(std::string("records/relics/bonus") + name + ".dbr", "augmentMasteryLevel1,1,\n"
                                                                               "augmentMasteryName1,records/m.dbr,\n");
        }
        folder_.Write("records/item/sword.dbr", "Class,WeaponMelee_Sword,\nitemCost,100,\n");
        folder_.Write("records/item/epicsword.dbr", "Class,WeaponMelee_Sword,\nitemClassification,Epic,\n");
        folder_.Write("records/item/robe.dbr", "Class,ArmorMisc_Vestment,\n");
    }

    // The shard count goes in as var1. Null means that creation failed or the item is not a T; the
    // id is recorded either way, 0 standing for no item.
    template <class T>
    T* Make(const char* record, uint32_t shards = 0, uint32_t seed = 5) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.var1 = shards;
        info.seed = seed;
        Item* item = Item::CreateFromReplicaInfo(info);
        made_.push_back(item != nullptr ? item->GetObjectId() : 0);
        return item != nullptr && item->IsA<T>() ? static_cast<T*>(item) : nullptr;
    }
    using GameEngineTest::Make;
};

TEST_F(RelicTest, ShardsCombineUpToCompletionAndKeepTheLeftover) {
    ItemRelic* target = Make<ItemRelic>("records/relics/eye.dbr", 2);
    ItemRelic* giver = Make<ItemRelic>("records/relics/eye.dbr", 2);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(giver, nullptr);
    EXPECT_EQ(target->GetClassification(), 8);
    EXPECT_EQ(target->GetCost(), 20u); // the cost list at the shard count
    EXPECT_FALSE(target->IsComplete());

    bool intoEmpty = true;
    ASSERT_TRUE(giver->CanCombine(target, intoEmpty));
    EXPECT_FALSE(intoEmpty);
    // Two shards meet two, but three complete the relic: the target takes one and the giver keeps
    // the other, in its replica record too.
    ASSERT_TRUE(giver->CombineInto(target, false));
    EXPECT_EQ(target->GetShardCount(), 3);
    EXPECT_TRUE(target->IsComplete());
    EXPECT_EQ(giver->GetShardCount(), 1);
    EXPECT_EQ(giver->GetCurrentReplicaInfo().var1, 1u);
    // Reaching completion is what draws the bonus, and the drawn record's name is kept in the
    // replica record.
    EXPECT_FALSE(target->GetCurrentReplicaInfo().relicBonus.empty());
    // Complete: its own skills and the bonus record's.
    EXPECT_EQ(target->GetSkillAugment().GetAllSkillsLevel(), 1u);
    EXPECT_EQ(target->GetSkillAugment().GetMasteryIncrements().size(), 1u);

    // A complete relic takes nothing more and goes into nothing but an empty item.
    EXPECT_FALSE(giver->CanCombine(target, intoEmpty));
    EXPECT_FALSE(target->CanCombine(giver, intoEmpty));
    // The result is 0 because a complete relic has no room left.
    EXPECT_EQ(target->AddShards(2, false), 0);
}

TEST_F(RelicTest, TheCostFollowsTheShardsAndNeverGoesBelowZero) {
    folder_.Write("records/relics/dear.dbr", "Class,ItemRelic,\ncompletedRelicLevel,5,\nitemCost,10;20,\n"
                                             "itemCostScalePercent,50,\n");
    folder_.Write("records/relics/cursed.dbr", "Class,ItemRelic,\ncompletedRelicLevel,5,\nitemCost,10,\n"
                                               "itemCostScalePercent,-250,\n");
    ItemRelic* dear = Make<ItemRelic>("records/relics/dear.dbr", 1);
    ItemRelic* cursed = Make<ItemRelic>("records/relics/cursed.dbr", 1);
    ASSERT_NE(dear, nullptr);
    ASSERT_NE(cursed, nullptr);
    // One shard picks the first entry, 10, and the scale of 50 percent adds half: 15. At four
    // shards the last entry, 20, gives 30 in the same way.
    EXPECT_EQ(dear->GetCost(), 15u);
    dear->SetShardCount(4); // past the end of the list: its last value
    EXPECT_EQ(dear->GetCost(), 30u);
    // A scale of -250 percent would make 10 into -15; the cost stops at 0 instead, which matters
    // because it is returned as an unsigned number.
    EXPECT_EQ(cursed->GetCost(), 0u);
}

TEST_F(RelicTest, TheSameSeedDrawsTheSameBonus) {
    std::set<std::string> bonuses;
    // Seed 5 comes twice, and its two draws go into a set that must end with one entry. The other
    // seeds just have to draw some bonus, as different seeds may land on the same one.
    for (uint32_t seed : {5u, 5u, 900u, 17u, 2u, 31000u}) {
        ItemRelic* relic = Make<ItemRelic>("records/relics/eye.dbr", 1, seed);
        ASSERT_NE(relic, nullptr);
        // One shard plus two reaches the three needed, so this call completes the relic and draws
        // its bonus.
        relic->AddShards(2, false);
        const std::string bonus = relic->GetCurrentReplicaInfo().relicBonus;
        if (seed == 5u) {
            bonuses.insert("5:" + bonus);
        }
        EXPECT_FALSE(bonus.empty());
        // Rebuilt from its record the relic keeps its shards and bonus.
        ItemRelic* copy = Make<ItemRelic>("records/relics/eye.dbr", 3, seed);
        ItemReplicaInfo info = relic->GetCurrentReplicaInfo();
        // The copy is an object of its own, so the record must not carry the first relic's id.
        info.objectId = 0;
        copy->SetReplicaInfo(info);
        EXPECT_TRUE(copy->IsComplete());
        EXPECT_EQ(copy->GetCurrentReplicaInfo().relicBonus, bonus);
        EXPECT_NE(copy->GetCompletionAttributes(), nullptr);
    }
    EXPECT_EQ(bonuses.size(), 1u); // both relics of seed 5 drew one bonus
}

TEST_F(RelicTest, RelicsGoIntoAcceptedEquipment) {
    auto* sword = Make<WeaponMelee_Sword>("records/item/sword.dbr");
    auto* epic = Make<WeaponMelee_Sword>("records/item/epicsword.dbr");
    auto* robe = Make<ArmorMisc_Vestment>("records/item/robe.dbr");
    ItemRelic* relic = Make<ItemRelic>("records/relics/eye.dbr", 1);
    ItemRelic* charm = Make<ItemRelic>("records/relics/fang.dbr", 1);
    ASSERT_NE(sword, nullptr);
    ASSERT_NE(epic, nullptr);
    ASSERT_NE(robe, nullptr);
    ASSERT_NE(relic, nullptr);
    ASSERT_NE(charm, nullptr);
    EXPECT_TRUE(charm->IsA<ItemCharm>());
    EXPECT_STREQ(charm->GetTextTags().bonus, "tagAnimalPartcompleteBonus");
    EXPECT_STREQ(charm->GetTextTags().error, "tagRelicError");

    // The flag starts out false and must turn true even though the epic sword is refused: it tells
    // whether the target holds no relic yet, not whether the relic may go in.
    bool intoEmpty = false;
    EXPECT_FALSE(relic->CanCombine(epic, intoEmpty)); // Epic and Legendary items take none
    EXPECT_TRUE(intoEmpty);
    EXPECT_FALSE(relic->CanCombine(robe, intoEmpty));  // no kind flag covers vestments
    EXPECT_FALSE(charm->CanCombine(relic, intoEmpty)); // another record
    // Taken before the relic goes in, because afterwards the sword's cost includes the relic's:
    // one shard adds 10.
    const uint32_t ownCost = sword->GetCost();
    // Setting a relic into equipment moves its shards as well, so the loose relic is left with 0
    // while the sword's replica record names the relic and counts 1.
    ASSERT_TRUE(relic->CombineInto(sword, false));
    EXPECT_EQ(relic->GetShardCount(), 0);
    EXPECT_EQ(relic->GetCost(), 0u); // a relic without shards costs nothing
    ASSERT_TRUE(sword->HasRelic());
    EXPECT_EQ(sword->GetCurrentReplicaInfo().relicName, "records/relics/eye.dbr");
    EXPECT_EQ(sword->GetCurrentReplicaInfo().var1, 1u);
    EXPECT_EQ(sword->GetClassification(), 8); // the relic's colour and sparkle
    EXPECT_EQ(sword->GetCost(), ownCost + 10u);

    // A further shard of the same record joins the set relic.
    ItemRelic* more = Make<ItemRelic>("records/relics/eye.dbr", 1);
    // The sword already holds this relic, so the shard is added to it and var1 goes from 1 to 2.
    ASSERT_TRUE(more->CombineInto(sword, false));
    EXPECT_EQ(sword->GetRelic()->GetShardCount(), 2);
    EXPECT_EQ(sword->GetCurrentReplicaInfo().var1, 2u);

    // A complete relic goes only into an empty item, never into the shards set in this one.
    ItemRelic* complete = Make<ItemRelic>("records/relics/eye.dbr", 3);
    ASSERT_TRUE(complete->IsComplete());
    EXPECT_FALSE(complete->CanCombine(sword, intoEmpty));
    // The refusal must leave the giver untouched, hence the check that it still has its three
    // shards.
    EXPECT_FALSE(complete->CombineInto(sword, false));
    EXPECT_EQ(complete->GetShardCount(), 3);

    // Rebuilding the sword from its record rebuilds its relic.
    ItemReplicaInfo info = sword->GetCurrentReplicaInfo();
    info.objectId = 0;
    auto* copy = static_cast<ItemEquipment*>(Item::CreateFromReplicaInfo(info));
    made_.push_back(copy->GetObjectId());
    ASSERT_TRUE(copy->HasRelic());
    EXPECT_EQ(copy->GetRelic()->GetShardCount(), 2);

    // An empty relic name takes the relic away.
    const uint32_t relicId = copy->GetRelicId();
    copy->SetRelic("", "", 0);
    EXPECT_FALSE(copy->HasRelic());
    // Removed objects wait in a pending list, so the lookup by id is meaningful once that list has
    // been emptied.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObject(relicId), nullptr);

    // A record of another class gives no relic, and what was made of it does not stay.
    const size_t objects = ObjectManager::Instance().GetObjectCount();
    copy->SetRelic("records/item/robe.dbr", "", 0);
    EXPECT_FALSE(copy->HasRelic());
    EXPECT_EQ(ObjectManager::Instance().GetObjectCount(), objects);
}

} // namespace
} // namespace GAME
