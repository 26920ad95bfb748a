/*
 * Pins the order, stored form and generated layout of a 128-bit id held as four 32-bit words. Ids
 * sort by the wrapping sum of their words and then by the words themselves, which lets them serve
 * as map and set keys. Generated ids are checked by replaying the same random draws from a second
 * generator with the same seed.
 */
#include "Utility/Math/UniqueId.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace GAME {
namespace {

TEST(UniqueIdTest, NullAndWords) {
    UniqueId id;
    EXPECT_TRUE(id.IsNull());
    id.SetWord(3, 1);
    EXPECT_FALSE(id.IsNull());
    EXPECT_EQ(id.GetWord(3), 1u);
    size_t size = 0;
    EXPECT_NE(id.GetBytes(size), nullptr);
    EXPECT_EQ(size, 16u);
}

TEST(UniqueIdTest, OrderedBySumThenByWords) {
    const UniqueId a(1, 2, 3, 4);
    const UniqueId b(4, 3, 2, 1);
    EXPECT_FALSE(a == b);
    // Both sums are 10, so the words must decide, and just one of the two directions may hold.
    EXPECT_NE(a < b, b < a) << "equal sums no longer make different ids equivalent";
    EXPECT_TRUE(UniqueId(0xFFFFFFFF, 1, 0, 0) < UniqueId(1, 0, 0, 0)) << "the sum wraps to 0";
    EXPECT_TRUE(UniqueId(9, 0, 0, 0) < UniqueId(0, 0, 0, 10));
    // std::map and std::set need a strict order in which no id comes before itself.
    EXPECT_FALSE(a < a);

    std::map<UniqueId, int> byId;
    byId[a] = 1;
    byId[b] = 2;
    // This sum is 10 as well. If equal sums were treated as equivalent, the three keys would
    // collapse into one entry.
    byId[UniqueId(2, 2, 3, 3)] = 3;
    EXPECT_EQ(byId.size(), 3u);
    EXPECT_EQ(byId.at(a), 1);
    EXPECT_EQ(byId.at(b), 2);
    byId.erase(b);
    EXPECT_EQ(byId.count(a), 1u);
    EXPECT_EQ(byId.count(b), 0u);
}

TEST(UniqueIdTest, StoredFormPutsTheLastWordFirst) {
    BinaryWriter writer(16);
    UniqueId(1, 2, 3, 4).Write(writer);
    ASSERT_EQ(writer.GetSize(), 16u);
    const uint8_t expected[16] = {4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(std::memcmp(writer.GetData(), expected, 16), 0);

    // The first four bytes are word 3 in little-endian order, 0x11223344, and the last word read
    // is word 0. The two trailing bytes must stay unread.
    const uint8_t stored[18] = {0x44, 0x33, 0x22, 0x11, 4, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 0xAA, 0xBB};
    MemoryReader reader(stored, sizeof(stored));
    UniqueId id;
    id.Read(reader);
    EXPECT_EQ(id, UniqueId(2, 3, 4, 0x11223344));
    EXPECT_EQ(reader.GetPosition(), 16u);
}

TEST(UniqueIdTest, GeneratePacksTheIdentifierBytesBigEndian) {
    SeedCRand(5);
    CRandom reference(5);
    uint8_t node[6];
    // The order of draws is part of the contract: six for the node, then r1, r2 and r3, each in
    // its own statement.
    for (uint8_t& byte : node) {
        byte = uint8_t(reference.Next());
    }
    const uint32_t r1 = uint32_t(reference.Next());
    const uint32_t r2 = uint32_t(reference.Next());
    const uint32_t r3 = uint32_t(reference.Next());

    UniqueId id;
    id.Generate();
    EXPECT_EQ(id.GetWord(0), r2);
    // For r1 = 0x12345678 this gives 0x56781234: the low half comes first, then a byte with 1 in
    // its high four bits, then bits 16 to 23.
    EXPECT_EQ(id.GetWord(1), (r1 & 0xFFFF) << 16 | (0x10 | ((r1 >> 24) & 0xF)) << 8 | ((r1 >> 16) & 0xFF));
    EXPECT_EQ(id.GetWord(2), (((r3 >> 8) & 0xFF) | 0x80) << 24 | (r3 & 0xFF) << 16 | uint32_t(node[0]) << 8 | node[1]);
    EXPECT_EQ(id.GetWord(3), uint32_t(node[2]) << 24 | uint32_t(node[3]) << 16 | uint32_t(node[4]) << 8 | node[5]);

    std::set<UniqueId> many;
    for (int i = 0; i < 1000; ++i) {
        UniqueId next;
        next.Generate();
        many.insert(next);
    }
    EXPECT_EQ(many.size(), 1000u);
}

} // namespace
} // namespace GAME
