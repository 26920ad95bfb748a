/*
 * Builds sector map chunks byte by byte, reads them into a SectorMap through a MemoryReader and
 * checks the ids that GetSectorId(layer, x, z) returns. Each layer has a palette of value and id
 * pairs, and a cell stores one value per palette. The first test also writes the map back and
 * compares the bytes; the last one checks that Read refuses bad input.
 */
#include "Engine/Level/SectorMap.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <vector>

namespace GAME {
namespace {

// Appends v low byte first, whatever the machine's own byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

/// Chunk 23 content: version 1, the palettes, the size, then the cells x-major, z inner, one
/// byte per palette.
std::vector<uint8_t> Chunk(const std::vector<std::vector<std::pair<uint8_t, UniqueId>>>& palettes, uint32_t w,
                           uint32_t h, const std::vector<uint8_t>& cells) {
    std::vector<uint8_t> out;
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(palettes.size()));
    for (const auto& palette : palettes) {
        PutU32(out, static_cast<uint32_t>(palette.size()));
        for (const auto& [value, id] : palette) {
            out.push_back(value);
            for (int word = 3; word >= 0; --word) { // last word first
                PutU32(out, id.GetWord(word));
            }
        }
    }
    // w counts cells along x and h along z. Neither is checked against cells.size(), which lets a
    // test promise more cells than it supplies.
    PutU32(out, w);
    PutU32(out, h);
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

TEST(SectorMapTest, ReadsPalettesAndCellsAndAnswersClampedQueries) {
    const UniqueId fogA(1, 2, 3, 4);
    const UniqueId fogB(5, 6, 7, 8);
    const UniqueId name(9, 9, 9, 9);
    std::vector<std::vector<std::pair<uint8_t, UniqueId>>> palettes(6);
    // Value 7 stands twice, so a lookup has two candidate ids. In layer 0 the cells below hold 7
    // everywhere but at (1, 2), which holds 3.
    palettes[0] = {{7, fogA}, {7, fogB}, {3, fogB}};
    palettes[1] = {{1, name}};
    // 2 × 3 cells; for x, for z, six layer bytes.
    std::vector<uint8_t> cells;
    for (uint32_t x = 0; x < 2; ++x) {
        for (uint32_t z = 0; z < 3; ++z) {
            const uint8_t fog = (x == 1 && z == 2) ? 3 : 7;
            const uint8_t nameValue = (x == 0 && z == 1) ? 1 : 0;
            for (uint8_t b : {fog, nameValue, uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)}) {
                cells.push_back(b);
            }
        }
    }
    const std::vector<uint8_t> bytes = Chunk(palettes, 2, 3, cells);
    MemoryReader reader(bytes.data(), bytes.size());
    SectorMap map;
    ASSERT_TRUE(map.Read(reader));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(map.GetSectorId(0, 0, 0), fogA) << "first entry of a repeated value wins";
    EXPECT_EQ(map.GetSectorId(0, 1, 2), fogB);
    EXPECT_EQ(map.GetSectorId(1, 0, 1), name);
    EXPECT_EQ(map.GetSectorId(1, -5, 1), name) << "(-5, 1) answers for cell (0, 1)";
    EXPECT_EQ(map.GetSectorId(0, 12, 13), fogB) << "beyond the grid answers for the last cell";
    // Cell (1, 1) holds 0 in layer 1, and palette 1 has no entry for 0.
    EXPECT_TRUE(map.GetSectorId(1, 1, 1).IsNull());
    EXPECT_TRUE(map.GetSectorId(6, 0, 0).IsNull());

    // Written back, the bytes are the same.
    BinaryWriter writer(64);
    map.Write(writer);
    ASSERT_EQ(writer.GetSize(), bytes.size());
    // Equal bytes need the second entry for 7 to survive reading in its place, though no lookup of
    // 7 returns it.
    EXPECT_EQ(std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize()), bytes);
}

TEST(SectorMapTest, FewerPalettesLeaveTheOtherLayersEmpty) {
    std::vector<std::vector<std::pair<uint8_t, UniqueId>>> palettes(4);
    palettes[3] = {{2, UniqueId(1, 1, 1, 1)}};
    // With four palettes a cell is four bytes long; the last byte, 2, belongs to layer 3.
    const std::vector<uint8_t> bytes = Chunk(palettes, 1, 1, {0, 0, 0, 2});
    MemoryReader reader(bytes.data(), bytes.size());
    SectorMap map;
    ASSERT_TRUE(map.Read(reader));
    EXPECT_EQ(map.GetSectorId(3, 0, 0), UniqueId(1, 1, 1, 1));
    EXPECT_TRUE(map.GetSectorId(4, 0, 0).IsNull());
    EXPECT_TRUE(map.GetSectorId(5, 0, 0).IsNull());
}

TEST(SectorMapTest, RefusesOtherVersionsAndDamagedData) {
    std::vector<uint8_t> bytes;
    PutU32(bytes, 2);
    MemoryReader reader(bytes.data(), bytes.size());
    SectorMap map;
    EXPECT_FALSE(map.Read(reader));
    EXPECT_EQ(reader.GetPosition(), 4u) << "only the version word is consumed";
    EXPECT_FALSE(map.IsAllocated());
    EXPECT_TRUE(map.GetSectorId(0, 0, 0).IsNull());

    // Cells promised beyond the data: refused without allocating them.
    std::vector<std::vector<std::pair<uint8_t, UniqueId>>> palettes(6);
    // The size calls for 10,000,000,000 cells, more than 32 bits can count, while only three bytes
    // follow.
    std::vector<uint8_t> truncated = Chunk(palettes, 100000, 100000, {1, 2, 3});
    MemoryReader short_(truncated.data(), truncated.size());
    SectorMap other;
    EXPECT_FALSE(other.Read(short_));
}

} // namespace
} // namespace GAME
