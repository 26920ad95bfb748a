#include "Game/AI/States/ControllerMonsterState.h"

#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

TEST(ControllerMonsterStateTest, RangeBandsAreReadByExactName) {
    struct Case {
        const char* text;
        int32_t band;
    };
    const Case cases[] = {{"ShortRange", 1}, {"MediumRange", 2}, {"LongRange", 3}, {"shortrange", 0},
                          {"", 0},           {"Melee", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDistanceProfile(c.text), c.band) << c.text;
    }
}

TEST(ControllerMonsterStateTest, RandomTimesStayWithinTheirBoundsTakeMinWhenMaxIsBelowItAndDrawOneNumberEach) {
    SeedCRand(7);
    struct Case {
        int32_t min;
        int32_t max;
    };
    // Reversed bounds, as a record may give them for emote or patrol pauses, would make the
    // modulus zero or negative.
    const Case reversed[] = {{2000, 1999}, {4000, 0}, {0, -1}, {500, -3000}};
    for (const Case& c : reversed) {
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(RandomTime(c.min, c.max), c.min) << c.min << " " << c.max;
        }
    }
    EXPECT_EQ(RandomTime(750, 750), 750);
    // Each time takes one number of the rules' stream, with bounds either way round, so what is
    // drawn after it does not depend on them.
    for (const Case& c : {Case{2000, 1999}, Case{500, -3000}, Case{750, 750}, Case{10, 13}}) {
        SeedCRand(11);
        CRand();
        const int32_t second = CRand();
        SeedCRand(11);
        RandomTime(c.min, c.max);
        EXPECT_EQ(CRand(), second) << c.min << " " << c.max;
    }
    bool sawMin = false;
    bool sawMax = false;
    for (int i = 0; i < 400; ++i) {
        const int32_t t = RandomTime(10, 13);
        ASSERT_GE(t, 10);
        ASSERT_LE(t, 13);
        sawMin = sawMin || t == 10;
        sawMax = sawMax || t == 13;
    }
    EXPECT_TRUE(sawMin && sawMax) << "both bounds can be drawn";
}

} // namespace
} // namespace GAME::Testing
