/*
 * Checks how FixedHashTable sizes its buckets, grows its entry storage and finds entries. A table
 * has no buckets until Init, and Clear takes it back to that state; Find then returns null.
 */
#include "Utility/Bytes/FixedHashTable.h"

#include <gtest/gtest.h>
#include <set>

namespace GAME {
namespace {

TEST(FixedHashTableTest, BucketCountFollowsTheTruncatedLogarithmOfTheHint) {
    // The cases fit the largest power of two below the hint, held between 4 and 65536: 8 gives 4,
    // 9 gives 8, and 200000 stops short of 131072.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 4}, {3, 4}, {8, 4}, {9, 8}, {1000, 512}, {200000, 65536}};
    for (const auto& [hint, buckets] : cases) {
        FixedHashTable table(0);
        table.Init(hint, 0);
        EXPECT_EQ(table.GetBucketCount(), buckets) << "hint " << hint;
    }
}

TEST(FixedHashTableTest, NewestEntryOfAKeyIsFoundAndStorageDoubles) {
    FixedHashTable table(2);
    EXPECT_EQ(table.Find(8), nullptr); // never sized
    table.Init(4, 0);
    table.Insert(8, 1);
    EXPECT_EQ(table.GetCapacity(), 1u);
    table.Insert(24, 2); // same bucket as 8 after the shift and mask
    table.Insert(8, 3);
    EXPECT_EQ(table.GetCapacity(), 4u);
    ASSERT_NE(table.Find(8), nullptr);
    EXPECT_EQ(table.Find(8)->value, 3);
    EXPECT_EQ(table.Find(24)->value, 2);
    EXPECT_EQ(table.Find(12), nullptr);

    // The walk also meets the older entry of key 8, which Find no longer reaches; a multiset
    // leaves the order open.
    std::multiset<int64_t> seen;
    for (const FixedHashTable::Entry* e = table.Next(nullptr); e; e = table.Next(e)) {
        seen.insert(e->value);
    }
    EXPECT_EQ(seen, (std::multiset<int64_t>{1, 2, 3}));

    table.Clear();
    EXPECT_EQ(table.GetBucketCount(), 0u);
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.Find(8), nullptr);
}

} // namespace
} // namespace GAME
