/*
 * Checks how item prices are worked out, with no database or item involved. One test feeds
 * RoundItemCost pairs of equation value and percentage and compares the whole prices; the other
 * fills an ItemCostInfo by hand and reads it back by variable name.
 */
#include "Game/Items/ItemCost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GAME {
namespace {

// The percentage is added to 100 before scaling: 200 at 25 becomes 200 * 1.25 = 250, while 100 at
// -150 becomes -50 and so clamps to 0.
TEST(ItemCost, EquationValuesRoundAndClampToTheSignedRange) {
    struct Case {
        float value;
        float percent;
        uint32_t cost;
    };
    const Case cases[] = {
        {200.0f, 25.0f, 250}, // 10 percent market adjustment plus 15 percent cost scale
        {200.0f, 0.0f, 200},
        {99.4f, 0.0f, 99},
        {99.5f, 0.0f, 100},
        {-50.0f, 0.0f, 0},           // a negative equation value is no price
        {100.0f, -150.0f, 0},        // adjustments below -100 percent
        {3.0e9f, 0.0f, 2147483647u}, // beyond the signed range
        {1.0e38f, 100.0f, 2147483647u},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
        {std::numeric_limits<float>::infinity(), 0.0f, 2147483647u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundItemCost(c.value, c.percent), c.cost) << c.value << " " << c.percent;
    }
}

TEST(ItemCost, VariablesReadTheRecordsAndTheTotalCount) {
    // totalAttCount sums the counts and leaves out the amounts: 2 + 1 + 1 + 3 + 4 + 5 + 2 = 18,
    // where the last 2 is the augment's count, not its level of 3.
    ItemCostInfo info;
    info.character.charPrimaryAtt = 12.5f;
    info.character.charPrimaryAttCount = 2;
    info.character.charOtherSpeedModCount = 1;
    info.skill.skillAttrBonusCount = 1;
    info.defense.count = 3;
    info.damage.avgPierceRatio = 0.25f;
    info.damage.count = 4;
    info.retaliation.avgOverTime = 6.0f;
    info.retaliation.count = 5;
    info.augment = {3, 2};
    info.shield.blockRecoveryTime = 1.25f;

    struct Case {
        const char* name;
        float value;
    };
    const Case cases[] = {
        {"charPrimaryAtt", 12.5f},        {"charPrimaryAttCount", 2.0f},      {"charOtherSpeedModCount", 1.0f},
        {"skillAttrBonusCount", 1.0f},    {"defenseAttrCount", 3.0f},         {"damageAvgPierceRatio", 0.25f},
        {"retaliationAvgOverTime", 6.0f}, {"retaliationCount", 5.0f},         {"skillAugmentLevel", 3.0f},
        {"skillAugmentCount", 2.0f},      {"shieldBlockRecoveryTime", 1.25f}, {"totalAttCount", 18.0f},
        {"charAttrBase", 0.0f},           {"charAttrBonusCount", 0.0f},
    };
    for (const Case& c : cases) {
        // Starting from -1 exposes a name that is accepted without its value being written, even
        // where 0 is expected.
        float value = -1.0f;
        ASSERT_TRUE(info.GetVariable(c.name, value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
    float untouched = -1.0f;
    EXPECT_FALSE(info.GetVariable("itemLevel", untouched));
    EXPECT_FALSE(info.GetVariable("retaliationAvgBase", untouched));
    EXPECT_EQ(untouched, -1.0f);

    // Clearing empties the records that the total counts, but the shield's recovery time stays.
    info.ClearStoreRecords();
    EXPECT_EQ(info.GetTotalAttributeCount(), 0.0f);
    EXPECT_EQ(info.shield.blockRecoveryTime, 1.25f);
}

} // namespace
} // namespace GAME
