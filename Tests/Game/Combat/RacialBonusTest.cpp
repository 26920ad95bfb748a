/*
 * Tests bonuses against races, which are built from a record, looked up by level and added to a
 * caller's sum when a target's race matches. The same level lookup feeds the description lines, so
 * a value of zero or one that does not change between two levels gives no text.
 */
#include "Game/Combat/RacialBonus.h"
#include "Game/Rules/DescriptionLine.h"
#include "Tests/Game/Attributes/AttributeRecords.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

TEST(RacialBonusTest, ValuesByLevelAndOneMatchPerBonus) {
    auto bonus = RacialBonus::Create(*Record("racialBonusRace,Undead;Beast,\nracialBonusPercentDamage,10;20;30,\n"
                                             "racialBonusAbsoluteDefense,5,\n"));
    ASSERT_NE(bonus, nullptr);
    // Levels count from 1. A level past the end of the list takes the last value, so 5 gives 30,
    // and level 0 gives 0.
    EXPECT_FLOAT_EQ(bonus->GetPercentDamage(5), 30.0f);
    EXPECT_FLOAT_EQ(bonus->GetPercentDamage(2), 20.0f);
    EXPECT_FLOAT_EQ(bonus->GetPercentDamage(0), 0.0f);

    RacialBonusSum sum;
    EXPECT_TRUE(bonus->AddDamageBonus({"Human", "Beast"}, sum, 1));
    EXPECT_FLOAT_EQ(sum.percent, 10.0f);
    // Without a match the sum is left as it was, so one sum can be passed through several bonuses.
    EXPECT_FALSE(bonus->AddDamageBonus({"beast"}, sum, 1)); // case counts
    EXPECT_FLOAT_EQ(sum.percent, 10.0f);
    RacialBonusSum defense;
    // Both races match, yet the bonus counts once: 5 and not 10. Its single value also serves
    // level 3.
    EXPECT_TRUE(bonus->AddDefenseBonus({"Undead", "Beast"}, defense, 3));
    EXPECT_FLOAT_EQ(defense.absolute, 5.0f);
    EXPECT_FLOAT_EQ(defense.percent, 0.0f);
}

TEST(RacialBonusTest, RecordsWithoutRacialDataCarryNoObject) {
    EXPECT_EQ(RacialBonus::Create(*Record("characterStrength,3,\n")), nullptr);
    auto racesOnly = RacialBonus::Create(*Record("racialBonusRace,Undead,\n"));
    ASSERT_NE(racesOnly, nullptr);
    RacialBonusSum sum;
    // The result tells whether a race matched, not whether anything was added.
    EXPECT_TRUE(racesOnly->AddDamageBonus({"Undead"}, sum, 4));
    EXPECT_FLOAT_EQ(sum.absolute, 0.0f);
    EXPECT_EQ(RacialBonus::CreateFromRecordName(""), nullptr);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

TEST(RacialBonusTest, DescriptionsNameEveryRaceForEachValueThatIsNotZero) {
    LocalizationManager& texts = LocalizationManager::Instance();
    texts.ParseLine("RacialBonusPercentDamage=+%.0f0%% damage to {%s1}", "test", LocalizationManager::Table::Main);
    texts.ParseLine("RacialBonusAbsoluteDefense=-%.0f0 damage from {%s1}", "test", LocalizationManager::Table::Main);
    auto bonus = RacialBonus::Create(*Testing::Record("racialBonusRace,Undead;Beast,\n"
                                                      "racialBonusPercentDamage,10;20;20,\n"
                                                      "racialBonusAbsoluteDefense,5,\n"));
    ASSERT_NE(bonus, nullptr);
    std::vector<DescriptionLine> lines;
    bonus->AppendDescription(0, 3, lines);
    EXPECT_TRUE(lines.empty());
    bonus->AppendDescription(1, 3, lines);
    // Two values times two races make four lines, grouped by value: the damage lines come first
    // and the defence lines start at index 2.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].style, 3);
    EXPECT_NE(lines[0].text.find(L"+10"), std::wstring::npos);
    EXPECT_NE(lines[2].text.find(L"-5"), std::wstring::npos);
    lines.clear();
    // From level 2 to 3 the damage stays at 20 and the defence at 5, so there is nothing to
    // report.
    bonus->AppendDescriptionChange(2, 3, 3, lines);
    EXPECT_TRUE(lines.empty());
    bonus->AppendDescriptionChange(1, 2, 3, lines);
    ASSERT_EQ(lines.size(), 2u);
    // The line shows the value of the new level, 20, and not the gain of 10. The defence is 5 at
    // both levels and adds no line.
    EXPECT_NE(lines[1].text.find(L"+20"), std::wstring::npos);
}

} // namespace
} // namespace GAME
