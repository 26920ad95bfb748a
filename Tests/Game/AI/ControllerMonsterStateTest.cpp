#include "Game/AI/States/ControllerMonsterState.h"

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

} // namespace
} // namespace GAME::Testing
