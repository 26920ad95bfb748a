// Items lying in a small world of two regions: the map label and the sparkle they show there.
#include "Engine/Entities/MapMarker.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Items/QuestItem.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Game/Attributes/AttributeRecords.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class ItemWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        CreateGameEngine();
    }
    void TearDown() override {
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        DestroyGameEngine();
    }
    /// An item of the class loaded from the record's lines.
    static Item* Make(const char* className, std::string_view lines) {
        auto* item = static_cast<Item*>(ObjectManager::Instance().CreateObjectByClassName(className));
        EXPECT_NE(item, nullptr);
        if (item != nullptr) {
            item->Load(*Record(lines));
        }
        return item;
    }
    static size_t QuestLabels(Item& item) {
        std::vector<MapMarker> markers;
        item.AddMapMarkers(markers);
        return static_cast<size_t>(std::count_if(markers.begin(), markers.end(), [](const MapMarker& marker) {
            return marker.kind == MapMarkerKind::QuestItem;
        }));
    }

    NavigationWorld world_;
};

TEST_F(ItemWorldTest, OnlyItemsLyingInTheWorldShowTheirLabelAndSparkle) {
    Item* letter = Make("QuestItem", "itemClassification,Quest,\n");
    Item* stone = Make("QuestItem", "itemClassification,Rare,\n");
    ASSERT_TRUE(letter != nullptr && stone != nullptr);
    ASSERT_TRUE(letter->IsQuestItem());
    EXPECT_EQ(QuestLabels(*letter), 0u); // carried: not in the world

    // Items are dropped rather than kept when their level is not loaded.
    ASSERT_NE(world_.A()->GetLoadedLevel(false), nullptr);
    ASSERT_TRUE(world_.A()->IsLevelLoaded());
    World& world = *gEngine->GetWorld();
    ASSERT_TRUE(world.AddEntity(letter, WorldCoords(world_.InA(5.0f, 5.0f)), true));
    ASSERT_TRUE(world.AddEntity(stone, WorldCoords(world_.InA(6.0f, 5.0f)), true));
    EXPECT_EQ(QuestLabels(*letter), 1u);
    EXPECT_EQ(QuestLabels(*stone), 0u); // only the quest classification is labelled

    // A classified item lying in the world counts down to its next sparkle; carried, it does not.
    const int32_t countdown = stone->GetSparkleCountdown();
    stone->Update(100);
    EXPECT_EQ(stone->GetSparkleCountdown(), countdown - 100);

    world.RemoveEntity(letter);
    world.RemoveEntity(stone);
    EXPECT_EQ(QuestLabels(*letter), 0u);
    stone->Update(100);
    EXPECT_EQ(stone->GetSparkleCountdown(), countdown - 100);
    ObjectManager::Instance().DestroyObject(letter);
    ObjectManager::Instance().DestroyObject(stone);
}

TEST_F(ItemWorldTest, TheQuestClassificationAloneGivesAnItemItsOneLabel) {
    // Records may also carry the actors' own quest-display flag; on an item it adds nothing.
    Item* letter = Make("QuestItem", "itemClassification,Quest,\nDisplayAsQuestItem,1,\n");
    Item* stone = Make("QuestItem", "itemClassification,Rare,\nDisplayAsQuestItem,1,\n");
    ASSERT_TRUE(letter != nullptr && stone != nullptr);
    ASSERT_TRUE(letter->IsDisplayedAsQuestItem() && stone->IsDisplayedAsQuestItem());
    ASSERT_NE(world_.A()->GetLoadedLevel(false), nullptr);
    World& world = *gEngine->GetWorld();
    ASSERT_TRUE(world.AddEntity(letter, WorldCoords(world_.InA(5.0f, 5.0f)), true));
    ASSERT_TRUE(world.AddEntity(stone, WorldCoords(world_.InA(6.0f, 5.0f)), true));

    std::vector<MapMarker> markers;
    letter->AddMapMarkers(markers);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].kind, MapMarkerKind::QuestItem);
    EXPECT_EQ(markers[0].name, letter->GetDisplayName(false));
    EXPECT_EQ(QuestLabels(*stone), 0u);

    world.RemoveEntity(letter);
    world.RemoveEntity(stone);
    ObjectManager::Instance().DestroyObject(letter);
    ObjectManager::Instance().DestroyObject(stone);
}

} // namespace
} // namespace GAME::Testing
