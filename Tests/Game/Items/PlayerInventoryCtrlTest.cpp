#include "Game/Items/PlayerInventoryCtrl.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(PlayerInventoryCtrl, SacksStartEmptySizedAndStopAtFour) {
    PlayerInventoryCtrl inventory;
    ASSERT_EQ(inventory.GetSackCount(), 1u);
    EXPECT_EQ(inventory.GetFocusedSack(), 0);
    EXPECT_EQ(inventory.GetSelectedSack(), 0);
    // Without sizes from the game rules a sack has no cells.
    EXPECT_EQ(inventory.GetSack(0)->GetColumns(), 0);
    EXPECT_EQ(inventory.GetSack(0)->GetRows(), 0);
    EXPECT_EQ(inventory.GetSack(0)->GetPlacement(), SackPlacement::ColumnByColumn);

    ASSERT_TRUE(inventory.AddSack());
    EXPECT_EQ(inventory.GetSelectedSack(), 1);
    EXPECT_TRUE(inventory.AddSack());
    EXPECT_TRUE(inventory.AddSack());
    EXPECT_FALSE(inventory.AddSack());
    EXPECT_EQ(inventory.GetSackCount(), 4u);

    inventory.SetSelectedSack(7);
    EXPECT_EQ(inventory.GetSelectedSack(), 3);
    inventory.SetFocusedSack(-2); // far beyond the count as an unsigned number
    EXPECT_EQ(inventory.GetFocusedSack(), 3);
    inventory.SetFocusedSack(2);
    inventory.SetSackMarker(true, -1);
    EXPECT_TRUE(inventory.GetSackMarker(2));
    EXPECT_FALSE(inventory.GetSackMarker(1));
    EXPECT_EQ(inventory.GetSack(4), nullptr);
}

// A save that names more sacks than a player can carry loads four and passes over the rest.
TEST(PlayerInventoryCtrl, LoadingStopsAtFourSacks) {
    Testing::TempDir folder;
    const std::string path = folder / "sacks.bin";
    {
        IOStreamWrite writer(path, 1, false, 0);
        writer.BeginBlock();
        bool grid = true;
        uint32_t count = 6;
        uint32_t focused = 5;
        uint32_t selected = 2;
        writer.StreamBool("itemPositionsSavedAsGridCoords", grid);
        writer.StreamUInt32("numberOfSacks", count);
        writer.StreamUInt32("currentlyFocusedSackNumber", focused);
        writer.StreamUInt32("currentlySelectedSackNumber", selected);
        for (uint32_t sack = 0; sack < count; ++sack) {
            writer.BeginBlock();
            bool marker = sack == 1 || sack == 5;
            uint32_t size = 0;
            writer.StreamBool("tempBool", marker);
            writer.StreamUInt32("size", size);
            writer.EndBlock();
        }
        writer.EndBlock();
        uint32_t after = 99;
        writer.StreamUInt32("after", after);
        ASSERT_TRUE(writer.Close());
    }
    IOStreamRead reader(path, 1, false, 0);
    ASSERT_TRUE(reader.IsOpen());
    PlayerInventoryCtrl inventory;
    inventory.Stream(reader);
    EXPECT_EQ(inventory.GetSackCount(), 4u);
    EXPECT_EQ(inventory.GetFocusedSack(), 3);
    EXPECT_EQ(inventory.GetSelectedSack(), 2);
    EXPECT_TRUE(inventory.GetSackMarker(1));
    EXPECT_FALSE(inventory.GetSackMarker(3));
    // The reader stands after the inventory block.
    uint32_t after = 0;
    EXPECT_TRUE(reader.StreamUInt32("after", after));
    EXPECT_EQ(after, 99u);
}

TEST(PlayerInventoryCtrl, SavesItsSacksInOrder) {
    Testing::TempDir folder;
    const std::string path = folder / "saved.bin";
    PlayerInventoryCtrl saved;
    saved.AddSack();
    saved.SetSackMarker(true, 1);
    saved.SetFocusedSack(1);
    {
        IOStreamWrite writer(path, 1, false, 0);
        saved.Stream(writer);
        ASSERT_TRUE(writer.Close());
    }
    IOStreamRead reader(path, 1, false, 0);
    PlayerInventoryCtrl loaded;
    loaded.Stream(reader);
    EXPECT_EQ(loaded.GetSackCount(), 2u);
    EXPECT_EQ(loaded.GetFocusedSack(), 1);
    EXPECT_EQ(loaded.GetSelectedSack(), 1);
    EXPECT_TRUE(loaded.GetSackMarker(1));
    EXPECT_FALSE(loaded.GetSackMarker(0));
}

} // namespace
} // namespace GAME
