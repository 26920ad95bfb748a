/*
 * Builds items from five small records and checks what they report, how their replica record
 * behaves, and how a sack and an inventory take them in. SetUp writes the records once per test.
 * Most tests then go through Make, which fills a replica record and has the item created from it;
 * one creates its item directly from the file to see the state before any replica record is
 * applied. Tests that draw a seed or fill an inventory call MakeRules first. The requirement test
 * needs no item, since it calls static functions.
 */
#include "Game/Items/Item.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/InventorySack.h"
#include "Game/Rules/DescriptionLine.h"
#include "Tests/Game/Items/ItemFixture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class ItemTest : public Testing::ItemFixture {
protected:
    void SetUp() override {
        Open([](Testing::ArzBuilder& arz) {
            arz.Add("records\\item\\coin.dbr",
                    ItemRecord(arz, "Item")
                        .Entry(kInt, arz.Str("itemCost"), {100, 7})
                        .Entry(kFloat, arz.Str("itemCostScalePercent"), {Testing::FloatBits(33.3f)})
                        .Entry(kInt, arz.Str("itemLevel"), {12})
                        .Entry(kInt, arz.Str("levelRequirement"), {10})
                        .Entry(kString, arz.Str("itemClassification"), {arz.Str("Broken")}));
            arz.Add("records\\item\\pebble.dbr",
                    ItemRecord(arz, "Item")
                        .Entry(kFloat, arz.Str("itemCostScalePercent"), {Testing::FloatBits(50.0f)})
                        .Entry(kString, arz.Str("itemClassification"), {arz.Str("broken")}));
            // The two affix records carry no class, because they are loaded only as tables and
            // handed to RaiseClassification, never made into objects.
            arz.Add("records\\item\\legendaryaffix.dbr",
                    Testing::RecordBytes().Entry(kString, arz.Str("itemClassification"), {arz.Str("Legendary")}));
            arz.Add("records\\item\\questaffix.dbr",
                    Testing::RecordBytes().Entry(kString, arz.Str("itemClassification"), {arz.Str("Quest")}));
            // A record that exists but makes an actor, so creation can be seen to refuse a wrong
            // class as well as a missing record.
            arz.Add("records\\item\\lamp.dbr", ItemRecord(arz, "Actor"));
        });
    }

    // With the default id of 0 the item still ends up with a nonzero id of its own; the inventory
    // test relies on that, since it lists three such items and expects id 0 to be ignored.
    Item* Make(const char* record, uint32_t id = 0) {
        ItemReplicaInfo info;
        info.baseName = record;
        info.objectId = id;
        info.prefixName = "Records/Item/Prefix.dbr";
        info.seed = 321;
        info.var1 = 4;
        // Creation may yield null, which passes through Track to the caller, so tests that go on
        // to use the item assert it first.
        return Track(Item::CreateFromReplicaInfo(info));
    }
};

TEST_F(ItemTest, RecordKeysCostAndTheRisingClassification) {
    // The lookup ignores case: the record was added in lower case. The item keeps the spelling it
    // was asked for, as the replica test shows.
    Item* coin = Make("Records\\Item\\Coin.dbr");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetItemCostList(), (std::vector<uint32_t>{100, 7}));
    EXPECT_EQ(coin->GetItemLevel(), 12u);
    EXPECT_EQ(coin->GetLevelRequirement(), 10u);
    // Only the first cost, 100, counts here; the 7 behind it does not enter the sum.
    EXPECT_EQ(coin->GetCost(), 133u); // 100 + 33.3 + 0.5, truncated
    EXPECT_EQ(coin->GetClassification(), 5);
    float level = 0.0f;
    // An integer entry comes back through the float variable, 12 as 12.0; a key the record lacks
    // returns false.
    EXPECT_TRUE(coin->GetItemVariable("itemLevel", level));
    EXPECT_EQ(level, 12.0f);
    EXPECT_FALSE(coin->GetItemVariable("itemAttrScale", level));

    // A lower-ranked affix leaves "Broken" (5) above "Legendary" (4); "Quest" outranks both.
    coin->RaiseClassification(ObjectManager::Instance().LoadTable("Records\\Item\\LegendaryAffix.dbr"));
    EXPECT_EQ(coin->GetClassification(), 5);
    // Quest has to come second. Once the value is 9, the Legendary table could no longer show that
    // a lower rank leaves Broken in place.
    coin->RaiseClassification(ObjectManager::Instance().LoadTable("Records\\Item\\QuestAffix.dbr"));
    EXPECT_EQ(coin->GetClassification(), 9);
    EXPECT_TRUE(coin->IsQuestItem());

    // Names compare exactly; an empty cost list costs nothing whatever its scale.
    Item* pebble = Make("Records\\Item\\Pebble.dbr");
    ASSERT_NE(pebble, nullptr);
    EXPECT_EQ(pebble->GetClassification(), 0);
    EXPECT_EQ(pebble->GetCost(), 0u);
    EXPECT_FALSE(pebble->IsSolid());
    EXPECT_TRUE(pebble->IsReplicated());
}

TEST_F(ItemTest, ReplicaRecordKeepsTheItemsOwnIdAndName) {
    Item* coin = Make("Records\\Item\\Coin.dbr", 0x00000ABC);
    ASSERT_NE(coin, nullptr);
    const ItemReplicaInfo& info = coin->GetCurrentReplicaInfo();
    EXPECT_EQ(coin->GetObjectId(), 0x00000ABCu);
    EXPECT_EQ(info.objectId, 0x00000ABCu);
    EXPECT_EQ(info.baseName, "Records\\Item\\Coin.dbr");
    EXPECT_EQ(info.prefixName, "Records/Item/Prefix.dbr");
    EXPECT_EQ(info.seed, 321u);
    EXPECT_EQ(info.var1, 4u);
    EXPECT_TRUE(coin->IsReplicaInfoApplied());

    // Applying another record keeps id and base name; a later first update keeps the seed.
    ItemReplicaInfo other;
    other.objectId = 99;
    other.baseName = "Records/Item/Pebble.dbr";
    other.seed = 8;
    // The seed of 8 is taken over while the id 99 and the Pebble name are dropped.
    coin->SetReplicaInfo(other);
    EXPECT_EQ(coin->GetCurrentReplicaInfo().objectId, 0x00000ABCu);
    EXPECT_EQ(coin->GetCurrentReplicaInfo().baseName, "Records\\Item\\Coin.dbr");
    coin->EnsureReplicaInfo();
    EXPECT_EQ(coin->GetCurrentReplicaInfo().seed, 8u);

    EXPECT_EQ(Make("Records\\Item\\Lamp.dbr"), nullptr); // an actor, but no item
    EXPECT_EQ(Make("Records\\Item\\Missing.dbr"), nullptr);
}

TEST_F(ItemTest, AnItemMadeWithoutRecordGetsASeedOnce) {
    MakeRules();
    // Goes past Make, so no replica record is applied and the seed is still 0 until
    // EnsureReplicaInfo runs.
    Object* object = Track(ObjectManager::Instance().CreateObjectFromFile("Records\\Item\\Pebble.dbr", 0, true));
    ASSERT_NE(object, nullptr);
    auto* pebble = static_cast<Item*>(object);
    EXPECT_FALSE(pebble->IsReplicaInfoApplied());
    EXPECT_EQ(pebble->GetCurrentReplicaInfo().seed, 0u);
    pebble->EnsureReplicaInfo();
    // The rules draw the seed from 1 to 32767; asked again, the item keeps it.
    const uint32_t seed = pebble->GetCurrentReplicaInfo().seed;
    EXPECT_GE(seed, 1u);
    EXPECT_LE(seed, 32767u);
    EXPECT_EQ(pebble->GetCurrentReplicaInfo().baseName, "Records\\Item\\Pebble.dbr");
    pebble->EnsureReplicaInfo();
    EXPECT_EQ(pebble->GetCurrentReplicaInfo().seed, seed);
}

TEST_F(ItemTest, ReducedRequirementsAndTheirLines) {
    // The reduction is a percentage: 10 less 20 percent is 8. A value equal to the reduced
    // requirement meets it, so 8 passes and 7 fails.
    EXPECT_EQ(Item::ReducedRequirement(10.0f, 20.0f), 8.0f);
    EXPECT_TRUE(Item::MeetsReducedRequirement(8.0f, 10.0f, 20.0f));
    EXPECT_FALSE(Item::MeetsReducedRequirement(7.0f, 10.0f, 20.0f));
    EXPECT_TRUE(Item::MeetsReducedRequirement(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Item::ReducedRequirement(100.0f, 15.0f), 85.0f);

    // The name goes in as a tag, so its own text shows.
    Define({"LevelRequirement=level", "Strength=strength", "MeetsRequirement=meets %s0 %.0f1",
            "MeetsRequirementWithReduction=reduced %s0 %.0f1 of %.0f2 by %.0f3",
            "FailsRequirementWithReduction=fails %s0 %.0f1 of %.0f2 by %.0f3", "FailsRequirement=fails %s0 %.0f1"});
    std::vector<DescriptionLine> lines;
    Item::AppendRequirementLine("LevelRequirement", 8.0f, 10.0f, 20.0f, lines);
    Item::AppendRequirementLine("LevelRequirement", 7.0f, 10.0f, 20.0f, lines);
    Item::AppendRequirementLine("Strength", 12.0f, 10.0f, 0.0f, lines);
    Item::AppendRequirementLine("Strength", 9.0f, 10.0f, 0.0f, lines);
    // A requirement of 0 adds no line, which is why five calls leave four lines. The numbers shown
    // are the reduced and full requirement, not the character's value: the call with 7 still
    // prints 8 of 10.
    Item::AppendRequirementLine("Strength", 9.0f, 0.0f, 0.0f, lines);
    const std::vector<DescriptionLine> expected = {
        {14, L"reduced level 8 of 10 by 20", false},
        {14, L"fails level 8 of 10 by 20", false},
        {14, L"meets strength 10", false},
        {14, L"fails strength 10", false},
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(ItemTest, ItemsWithoutAPictureEnterNoSack) {
    Item* coin = Make("Records\\Item\\Coin.dbr");
    ASSERT_NE(coin, nullptr);
    InventorySack sack;
    SackRect rect;
    EXPECT_FALSE(sack.FindPlace(*coin, rect));
    EXPECT_FALSE(sack.AddItem(*coin, true));
    EXPECT_FALSE(sack.AddItemAt({0.0f, 0.0f}, {1.0f, 1.0f}, *coin, true));
    // A failed first fit is reported as the position (-1, -1) rather than by a flag.
    EXPECT_EQ(sack.AddItemFirstFit(*coin), std::make_pair(-1.0f, -1.0f));
    EXPECT_TRUE(sack.GetPlacements().empty());
}

class ItemAddWatcher {
public:
    ItemAddWatcher() { handler_.SetOwner(this); }
    void OnItemAdd(const GameEvent_ItemAdd& event) { events.push_back(event); }
    std::vector<GameEvent_ItemAdd> events;

private:
    ItemAddHandler<ItemAddWatcher> handler_;
};

TEST_F(ItemTest, InventoryListsOnceAndLooksPastStaleIds) {
    // An inventory is filled in a game, whose rules count the items a player takes for his hints.
    MakeRules();
    Item* first = Make("Records\\Item\\Coin.dbr");
    Item* second = Make("Records\\Item\\Pebble.dbr");
    Item* third = Make("Records\\Item\\Coin.dbr");
    ASSERT_TRUE(first && second && third);
    // Must exist before the first AddItem, or the early events would be missed.
    ItemAddWatcher watcher;
    {
        // The inner scope ends the inventory's life before the last two checks, which look at what
        // its destructor did.
        Inventory inventory;
        inventory.SetOwnerId(77);
        inventory.SetOwnerBodyType(2);
        inventory.AddItem(first->GetObjectId(), 1);
        inventory.AddItem(second->GetObjectId(), 0);
        inventory.AddItem(first->GetObjectId(), 0);
        inventory.AddItem(0, 0);
        inventory.AddItem(third->GetObjectId(), 0);
        // Five calls give three events: the repeated first item and id 0 are neither listed nor
        // announced.
        ASSERT_EQ(watcher.events.size(), 3u);
        EXPECT_EQ(watcher.events[0].ownerId, 77u);
        EXPECT_EQ(watcher.events[0].itemId, first->GetObjectId());
        EXPECT_EQ(watcher.events[0].flag, 1);
        EXPECT_EQ(inventory.GetItems(),
                  (std::vector<uint32_t>{first->GetObjectId(), second->GetObjectId(), third->GetObjectId()}));
        EXPECT_EQ(second->GetOwnerBodyType(), 2);

        // The first coin goes; the third still answers for the record.
        ObjectManager::Instance().DestroyObject(first);
        // Record names match regardless of case and slash direction. The destroyed coin's id is
        // still listed, so the search has to step over it to reach the third item.
        EXPECT_TRUE(inventory.HasItemWithRecord("records/item/coin.DBR"));
        EXPECT_FALSE(inventory.HasItemWithRecord("Records\\Item\\Lamp.dbr"));

        inventory.RemoveItem(third->GetObjectId());
        EXPECT_FALSE(inventory.HasItemWithRecord("records/item/coin.dbr"));
        // What remains is the stale id of the first coin and the second item.
        EXPECT_EQ(inventory.GetItems().size(), 2u);
    }
    // The inventory hands what it still lists to deferred destruction.
    EXPECT_EQ(ObjectManager::Instance().GetObject(second->GetObjectId()), nullptr);
    // The third item was removed from the list beforehand, so the inventory's end does not touch
    // it.
    EXPECT_NE(ObjectManager::Instance().GetObject(third->GetObjectId()), nullptr);
}

} // namespace
} // namespace GAME
