/*
 * Checks IntBox with small boxes worked out by hand: point tests reach three units past the faces,
 * overlap tests do not, and a union keeps whole units.
 */
#include "Engine/Level/IntBox.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(IntBoxTest, PointTestsAllowThreeUnits) {
    const IntBox box({10, 0, -10}, {5, 2, 5});
    EXPECT_TRUE(box.Contains({18, 0, -10}));  // 3 beyond the edge at 15
    EXPECT_FALSE(box.Contains({19, 0, -10})); // 4 beyond
    // All three axes stand at their limit together: 8 = 5 + 3 in x and z, 5 = 2 + 3 in y.
    EXPECT_TRUE(box.Contains({2, 5, -18}));
    EXPECT_FALSE(box.Contains({10, 6, -10}));
    EXPECT_TRUE(box.ContainsXZ({10, 1000, -10})) << "height is ignored";
    EXPECT_FALSE(box.ContainsXZ({10, 0, -19}));
}

TEST(IntBoxTest, BoxesSharingAFaceOverlap) {
    const IntBox a({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(a.Overlaps(IntBox({4, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(a.Overlaps(IntBox({5, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(a.Overlaps(IntBox({0, 0, 9}, {2, 2, 2})));
}

TEST(IntBoxTest, UnionHalvesTheSpanDroppingTheFraction) {
    // In x, -1 to 1 and 4 to 4 join to -1 to 4: length 5 halves to 2, middle 1.5 becomes 1.
    const IntBox u = IntBox({0, 0, 0}, {1, 1, 1}).Union(IntBox({4, 0, 0}, {0, 1, 1}));
    EXPECT_EQ(u.GetCentre(), IntVec3(1, 0, 0));
    EXPECT_EQ(u.GetHalfExtents(), IntVec3(2, 1, 1)); // covers -1 to 3 only
    const IntBox even({3, -4, 5}, {2, 6, 8});
    const IntBox same = even.Union(even);
    EXPECT_EQ(same.GetCentre(), even.GetCentre());
    EXPECT_EQ(same.GetHalfExtents(), even.GetHalfExtents());
}

} // namespace
} // namespace GAME
