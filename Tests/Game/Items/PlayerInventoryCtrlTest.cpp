#include "Game/Items/PlayerInventoryCtrl.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Tests/Game/Items/SavedInventory.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace GAME {
namespace {

/// Reads through a real reader and gives up, by throwing, after a budget of calls: a load that
/// keeps asking for values that are not there would otherwise spin on for hours.
class BudgetedReader : public IOStream {
public:
    BudgetedReader(IOStreamRead& reader, int budget) : reader_(reader), budget_(budget) {}

    bool StreamInt32(std::string_view key, int32_t& value) override {
        return Spend() && reader_.StreamInt32(key, value);
    }
    bool StreamFloat(std::string_view key, float& value) override { return Spend() && reader_.StreamFloat(key, value); }
    bool StreamString(std::string_view key, std::string& value) override {
        return Spend() && reader_.StreamString(key, value);
    }
    bool StreamUInt32(std::string_view key, uint32_t& value) override {
        return Spend() && reader_.StreamUInt32(key, value);
    }
    bool StreamBool(std::string_view key, bool& value) override { return Spend() && reader_.StreamBool(key, value); }
    bool StreamWString(std::string_view key, std::wstring& value) override {
        return Spend() && reader_.StreamWString(key, value);
    }
    bool StreamMD5(std::string_view key, Digest& value) override { return Spend() && reader_.StreamMD5(key, value); }
    bool StreamCoords(std::string_view key, Coords& value) override {
        return Spend() && reader_.StreamCoords(key, value);
    }
    bool StreamWorldCoords(std::string_view key, WorldCoords& value) override {
        return Spend() && reader_.StreamWorldCoords(key, value);
    }
    bool StreamUniqueId(std::string_view key, UniqueId& value) override {
        return Spend() && reader_.StreamUniqueId(key, value);
    }
    bool StreamIntVector(std::string_view key, std::vector<int32_t>& value) override {
        return Spend() && reader_.StreamIntVector(key, value);
    }
    bool IsReading() const override { return true; }
    bool Close() override { return reader_.Close(); }
    bool IsOpen() const override { return reader_.IsOpen(); }
    void BeginBlock() override {
        Spend();
        reader_.BeginBlock();
    }
    void EndBlock() override {
        Spend();
        reader_.EndBlock();
    }
    bool StreamKey(std::string_view key) override { return Spend() && reader_.StreamKey(key); }
    bool IsAtBlockEnd() const override { return reader_.IsAtBlockEnd(); }
    bool IsAtBlockBegin() const override { return reader_.IsAtBlockBegin(); }
    void Rewind() override { reader_.Rewind(); }

private:
    bool Spend() {
        if (--budget_ < 0) {
            throw std::runtime_error("the load does not stop");
        }
        return true;
    }

    IOStreamRead& reader_;
    int budget_;
};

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

/// A sack as a save holds it: its marker and the count of items that follow.
struct SavedSack {
    bool marker = false;
    uint32_t size = 0;
};

/// Writes an inventory block with the counts and sacks given, whatever they claim, followed by
/// the value 99 under "after" so that a test can see where the reader stopped.
void WriteInventory(const std::string& path, uint32_t count, uint32_t focused, uint32_t selected,
                    const std::vector<SavedSack>& sacks) {
    IOStreamWrite writer(path, 1, false, 0);
    Testing::WriteInventoryHead(writer, count, focused, selected);
    for (SavedSack sack : sacks) {
        Testing::WriteSackHead(writer, sack.marker, sack.size);
        writer.EndBlock();
    }
    writer.EndBlock();
    uint32_t after = 99;
    writer.StreamUInt32("after", after);
    ASSERT_TRUE(writer.Close());
}

// A save that names more sacks than a player can carry loads four and passes over the rest.
TEST(PlayerInventoryCtrl, LoadingStopsAtFourSacks) {
    Testing::TempDir folder;
    const std::string path = folder / "sacks.bin";
    std::vector<SavedSack> sacks(6);
    sacks[1].marker = sacks[5].marker = true;
    ASSERT_NO_FATAL_FAILURE(WriteInventory(path, 6, 5, 2, sacks));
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

/// What the first of two saved sacks holds after its block's begin.
using SackInsides = std::function<void(IOStream&)>;

SackInsides SackHolding(bool marker, uint32_t items) {
    return [marker, items](IOStream& writer) mutable {
        writer.StreamBool("tempBool", marker);
        writer.StreamUInt32("size", items);
    };
}

// A damaged save whose counts run past its data: the sacks it holds load, the load stops where the
// data does instead of asking for four billion sacks and items that are not there, and what
// follows the inventory is read as it stands. A sack that counts more items than it holds ends
// there, and so does a sack whose block opens but is damaged inside, whatever stops its reading:
// the sack after it still loads.
TEST(PlayerInventoryCtrl, LoadingADamagedSaveStopsWhereItsDataEnds) {
    struct Case {
        const char* what;
        uint32_t sacksCounted;
        uint32_t sacksMade;
        SackInsides first;
    };
    const Case cases[] = {
        {"more sacks are counted than held", 0xffffffffu, 4, SackHolding(false, 0)},
        {"a sack counts more items than it holds", 2, 2, SackHolding(false, 0xffffffffu)},
        {"a sack's marker stands under another key", 2, 2,
         [](IOStream& writer) {
             bool marker = true;
             uint32_t size = 0;
             writer.StreamBool("tempBoal", marker);
             writer.StreamUInt32("size", size);
         }},
        {"a sack's marker is missing", 2, 2,
         [](IOStream& writer) {
             uint32_t size = 0;
             writer.StreamUInt32("size", size);
         }},
        {"an item record holds nothing", 2, 2,
         [](IOStream& writer) {
             SackHolding(false, 1)(writer);
             writer.BeginBlock();
             writer.EndBlock();
         }},
        {"a stray value stands where an item record begins", 2, 2,
         [](IOStream& writer) {
             SackHolding(false, 1)(writer);
             uint32_t stray = 7;
             writer.StreamUInt32("stray", stray);
         }},
    };
    Testing::TempDir folder;
    int file = 0;
    for (const Case& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        const std::string path = folder / ("damaged" + std::to_string(++file) + ".bin");
        {
            IOStreamWrite writer(path, 1, false, 0);
            Testing::WriteInventoryHead(writer, damaged.sacksCounted, 0, 0);
            writer.BeginBlock();
            damaged.first(writer);
            writer.EndBlock();
            Testing::WriteSackHead(writer, true, 0);
            writer.EndBlock();
            writer.EndBlock();
            uint32_t after = 99;
            writer.StreamUInt32("after", after);
            ASSERT_TRUE(writer.Close());
        }
        IOStreamRead reader(path, 1, false, 0);
        ASSERT_TRUE(reader.IsOpen());
        BudgetedReader budgeted(reader, 200);
        PlayerInventoryCtrl inventory;
        EXPECT_NO_THROW(inventory.Stream(budgeted));
        EXPECT_EQ(inventory.GetSackCount(), damaged.sacksMade);
        EXPECT_FALSE(inventory.GetSackMarker(0));
        EXPECT_TRUE(inventory.GetSackMarker(1)) << "the sack after the damaged one is read";
        uint32_t after = 0;
        EXPECT_TRUE(reader.StreamUInt32("after", after)) << "the reader stands after the inventory";
        EXPECT_EQ(after, 99u);
    }
}

// A save cut off inside the sacks: the load stops at the end of the bytes.
TEST(PlayerInventoryCtrl, LoadingASaveCutOffInItsSacksStops) {
    Testing::TempDir folder;
    const std::string path = folder / "cut.bin";
    {
        IOStreamWrite writer(path, 1, false, 0);
        Testing::WriteInventoryHead(writer, 0xffffffffu, 0, 0);
        Testing::WriteSackHead(writer, true, 0xffffffffu);
        ASSERT_TRUE(writer.Close());
    }
    IOStreamRead reader(path, 1, false, 0);
    ASSERT_TRUE(reader.IsOpen());
    BudgetedReader budgeted(reader, 200);
    PlayerInventoryCtrl inventory;
    EXPECT_NO_THROW(inventory.Stream(budgeted));
    EXPECT_TRUE(inventory.GetSackMarker(0));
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
