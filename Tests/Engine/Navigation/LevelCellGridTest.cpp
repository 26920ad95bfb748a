/*
 * Feeds hand-built byte chunks through a MemoryReader into LevelCellGrid and checks what Read
 * accepts and what IsBlocked answers afterwards. Chunk3 assembles the bytes: Make lays down a
 * complete chunk, and the tests vary its sizes or cut its tail. The four-by-two chunk must be
 * consumed to its last byte, while a refused one must leave the grid unloaded and cell (0, 0)
 * blocked.
 */
#include "Engine/Level/LevelCellGrid.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace GAME {
namespace {

struct Chunk3 {
    std::vector<uint8_t> bytes;

    // Appends v lowest byte first, so 116 becomes 74 00 00 00 in hex. The cast to unsigned before
    // the shift gives negative values their two's-complement bytes: -4 becomes FC FF FF FF.
    Chunk3& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        }
        return *this;
    }
    Chunk3& Raw(std::vector<uint8_t> b) {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    /// Header, grid, the 8 reserved bytes and seven arrays (the first of length 2, the others empty).
    static Chunk3 Make(int32_t header, int32_t w, int32_t h, int32_t gridBytes, const std::vector<uint8_t>& grid) {
        Chunk3 c;
        // The fixed 77 sits between width and height; the first test reads it back through
        // GetExtraHeaderValue.
        c.I32(header).I32(w).I32(77).I32(h).I32(gridBytes).Raw(grid).Raw(std::vector<uint8_t>(8, 0xEE));
        c.I32(2).Raw({9, 8});
        for (int i = 1; i < 7; ++i) {
            c.I32(0);
        }
        return c;
    }
};

TEST(LevelCellGrid, ReadsAFourByTwoGrid) {
    std::vector<uint8_t> grid(8, 0);
    // In rows of 4, index 5 is x = 1, y = 1 (1 * 4 + 1), so the check at (1, 1) fails if the axes
    // are swapped.
    grid[5] = 1;
    Chunk3 chunk = Chunk3::Make(116, 4, 2, 8, grid);
    MemoryReader reader(chunk.bytes.data(), chunk.bytes.size());
    LevelCellGrid cells;
    ASSERT_TRUE(cells.Read(reader));
    EXPECT_TRUE(cells.IsLoaded());
    EXPECT_EQ(reader.GetPosition(), chunk.bytes.size());
    EXPECT_TRUE(cells.IsBlocked(1, 1));
    EXPECT_FALSE(cells.IsBlocked(0, 1));
    EXPECT_FALSE(cells.IsBlocked(3, 0));
    // x = 4 and y = 2 are one past the last cell; positions outside the grid count as blocked.
    EXPECT_TRUE(cells.IsBlocked(4, 0));
    EXPECT_TRUE(cells.IsBlocked(-1, 0));
    EXPECT_TRUE(cells.IsBlocked(0, 2));
    EXPECT_EQ(cells.GetExtraHeaderValue(), 77);
    EXPECT_EQ(cells.GetExtra(0), (std::vector<uint8_t>{9, 8}));
}

TEST(LevelCellGrid, WithoutGridBytesLoadsButBlocksEverything) {
    Chunk3 chunk = Chunk3::Make(116, 4, 2, 0, {});
    MemoryReader reader(chunk.bytes.data(), chunk.bytes.size());
    LevelCellGrid cells;
    ASSERT_TRUE(cells.Read(reader));
    EXPECT_TRUE(cells.IsLoaded());
    EXPECT_TRUE(cells.IsBlocked(0, 0));
    EXPECT_TRUE(cells.IsBlocked(3, 1));
}

TEST(LevelCellGrid, RefusesBadHeadersAndSizes) {
    struct Case {
        const char* name;
        Chunk3 chunk;
    };
    std::vector<uint8_t> eight(8, 0);
    // The negative width is paired with a negative height because -4 * -2 is 8, which matches the
    // grid bytes: checking the product alone would let it through.
    Case cases[] = {
        {"wrong header value", Chunk3::Make(115, 4, 2, 8, eight)},
        {"more grid bytes than cells", Chunk3::Make(116, 2, 2, 8, eight)},
        {"fewer grid bytes than cells", Chunk3::Make(116, 4, 4, 8, eight)},
        {"negative width", Chunk3::Make(116, -4, -2, 8, eight)},
        {"negative grid bytes", Chunk3::Make(116, 4, 2, -8, {})},
        {"truncated arrays", Chunk3::Make(116, 4, 2, 8, eight).I32(0)},
    };
    // Drops 12 bytes: the extra zero appended above and the lengths of the last two arrays.
    cases[5].chunk.bytes.resize(cases[5].chunk.bytes.size() - 12);
    for (Case& c : cases) {
        MemoryReader reader(c.chunk.bytes.data(), c.chunk.bytes.size());
        LevelCellGrid cells;
        EXPECT_FALSE(cells.Read(reader)) << c.name;
        EXPECT_FALSE(cells.IsLoaded()) << c.name;
        EXPECT_TRUE(cells.IsBlocked(0, 0)) << c.name;
    }
}

TEST(LevelCellGrid, ASecondReadReplacesTheFirst) {
    std::vector<uint8_t> grid(8, 1);
    Chunk3 first = Chunk3::Make(116, 4, 2, 8, grid);
    Chunk3 second = Chunk3::Make(116, 2, 1, 2, {0, 0});
    LevelCellGrid cells;
    MemoryReader r1(first.bytes.data(), first.bytes.size());
    ASSERT_TRUE(cells.Read(r1));
    MemoryReader r2(second.bytes.data(), second.bytes.size());
    ASSERT_TRUE(cells.Read(r2));
    // The first grid was all ones, so a free cell here must come from the second. Cell (2, 0) lies
    // inside the old width of 4 but outside the new width of 2.
    EXPECT_FALSE(cells.IsBlocked(1, 0));
    EXPECT_TRUE(cells.IsBlocked(2, 0));
}

} // namespace
} // namespace GAME
