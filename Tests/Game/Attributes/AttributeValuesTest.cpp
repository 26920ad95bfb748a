#include "Game/Attributes/AttributeValues.h"

#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace GAME {
namespace {

TEST(AttributeValues, RangesCarryTheLastMaximumAndNeverGoNegative) {
    EXPECT_EQ(MakeRanges({5, 8, 12}, {9}), (std::vector<ValueRange>{{5, 4}, {8, 1}, {12, 0}}));
    EXPECT_EQ(MakeRanges({10, 20}, {}), (std::vector<ValueRange>{{10, 0}, {20, 0}}));
    EXPECT_EQ(MakeRanges({3, 4}, {7, 5, 9}), (std::vector<ValueRange>{{3, 4}, {4, 1}}));
    // A lone 0 counts as absent, on either side.
    EXPECT_TRUE(MakeRanges({0}, {9}).empty());
    EXPECT_EQ(MakeRanges({6}, {0}), (std::vector<ValueRange>{{6, 0}}));
}

TEST(AttributeValues, LevelsPastTheEndKeepTheLastEntry) {
    const std::vector<float> list{10, 20, 30};
    EXPECT_EQ(LevelValue(list, 0), 0.0f);
    EXPECT_EQ(LevelValue(list, 2), 20.0f);
    EXPECT_EQ(LevelValue(list, 7), 30.0f);
    EXPECT_EQ(LevelValue({}, 3), 0.0f);
}

TEST(AttributeValues, ScalingAddsTheTruncatedShare) {
    EXPECT_EQ(ScaleValue(15, 10), 16.0f);
    EXPECT_EQ(ScaleValue(15, -10), 14.0f);
    EXPECT_EQ(ScaleValue(10, 25), 12.0f);
    EXPECT_EQ(ScaleValue(-8, 50), -12.0f);
}

// The outcomes a seeded generator can give, collected over many seeds.
std::set<float> Outcomes(float value, float percent) {
    std::set<float> seen;
    for (uint32_t seed = 1; seed < 4000; ++seed) {
        RandomUniform random;
        random.Seed(seed * 7919u);
        seen.insert(JitterValue(random, value, percent));
    }
    return seen;
}

TEST(AttributeValues, JitterMovesByWholeStepsAndNeverIntoTheOpenUnitInterval) {
    // 7 at 10 percent: the extent 0.7 is raised to 1. The generator's rounding makes a draw of
    // -1 from RandomInt(-1, 1) impossible, so only 7 and 8 come up.
    EXPECT_EQ(Outcomes(7, 10), (std::set<float>{7, 8}));
    // 12 at 20 percent: extent 2; RandomInt(-2, 2) gives -1 to 2.
    EXPECT_EQ(Outcomes(12, 20), (std::set<float>{11, 12, 13, 14}));
    // 0.4 keeps its value where the result would lie strictly between -1 and 1.
    EXPECT_EQ(Outcomes(0.4f, 10), (std::set<float>{0.4f, 1.4f}));
    EXPECT_EQ(Outcomes(0, 50), (std::set<float>{0}));
}

TEST(AttributeValues, JitterOfAbsurdValuesStaysDefined) {
    RandomUniform random;
    random.Seed(99);
    for (float value : {3e12f, -3e12f}) {
        const float jittered = JitterValue(random, value, 50);
        EXPECT_LE(std::fabs(jittered - value), 2147483648.0f) << value;
    }
}

TEST(AttributeValues, JitterDrawsOnceFromTheGivenGenerator) {
    // Seed 5070: the first draw of RandomInt(-3, 3) is 2, the second of RandomInt(-20, 20) 16.
    RandomUniform random;
    random.Seed(5070);
    EXPECT_EQ(JitterValue(random, 15, 20), 17.0f);
    EXPECT_EQ(JitterValue(random, 40, 50), 56.0f);
    // A value of 0 draws nothing: the next draw still gives the third number of the sequence.
    RandomUniform skipped;
    skipped.Seed(5070);
    EXPECT_EQ(JitterValue(skipped, 0, 20), 0.0f);
    EXPECT_EQ(JitterValue(skipped, 15, 20), 17.0f);
}

} // namespace
} // namespace GAME
