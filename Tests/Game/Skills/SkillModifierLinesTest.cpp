/*
 * Checks the text lines that modifier records give for a current level (style 31) and for a next
 * level set against the current one (style 32). The fixture loads a few format strings into the
 * shared LocalizationManager for each test and destroys it afterwards. The tests set fields
 * directly, ask for lines and pass them through Texts, which checks style and wrapping and returns
 * the wording.
 */
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Skills/SkillProfileModifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

class SkillModifierLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizationManager::DestroyInstance();
        // The digit after a conversion is the argument's index, not text: "%.0f0 %s1" with 8 and
        // "mana" reads "8 mana".
        for (const char* line :
             {"SkillCostFormat=%.0f0 %s1", "SkillSecondFormat=%.0f0 s %s1", "ManaCost=mana", "ActiveDuration=lasting",
              "ProjectileFragmentsLaunchNumber=%d0 fragments",
              "ProjectileFragmentsLaunchNumberMinMax=%d0-%d1 fragments", "TargetNumber=%d0 targets"}) {
            LocalizationManager::Instance().ParseLine(line, "test", LocalizationManager::Table::Main);
        }
    }
    void TearDown() override { LocalizationManager::DestroyInstance(); }

    static std::vector<std::wstring> Texts(const std::vector<DescriptionLine>& lines, int32_t style) {
        std::vector<std::wstring> texts;
        for (const DescriptionLine& line : lines) {
            // Non-fatal checks, since ASSERT macros cannot be used in a function that returns a
            // value.
            EXPECT_EQ(line.style, style);
            EXPECT_FALSE(line.wrap);
            texts.push_back(line.text);
        }
        return texts;
    }
};

TEST_F(SkillModifierLinesTest, CurrentLinesTestCostsByInequalityAndTimesByBeingPositive) {
    SkillProfile_Modifiers modifiers;
    modifiers.manaCost = -5.0f;
    modifiers.activeDuration = -2.0f;
    modifiers.targetNumber = 3;
    std::vector<DescriptionLine> lines;
    modifiers.AddDescriptionLines(31, lines);
    // A cost of -5 differs from 0 and shows; a duration of -2 is not above 0 and is dropped.
    EXPECT_EQ(Texts(lines, 31), (std::vector<std::wstring>{L"-5 mana", L"3 targets"}));
}

TEST_F(SkillModifierLinesTest, NextLevelShowsALowerCostButNotAShorterDuration) {
    SkillProfile_Modifiers current;
    current.manaCost = 10.0f;
    current.activeDuration = 8.0f;
    SkillProfile_Modifiers next = current;
    next.manaCost = 8.0f;
    next.activeDuration = 6.0f;
    std::vector<DescriptionLine> lines;
    next.AddDifferenceLines(current, lines);
    // The line carries the next level's own value, 8, not the change of -2. The duration falling
    // from 8 to 6 adds nothing.
    EXPECT_EQ(Texts(lines, 32), (std::vector<std::wstring>{L"8 mana"}));

    next.activeDuration = 9.0f;
    lines.clear();
    next.AddDifferenceLines(current, lines);
    EXPECT_EQ(Texts(lines, 32), (std::vector<std::wstring>{L"8 mana", L"9 s lasting"}));
}

TEST_F(SkillModifierLinesTest, FragmentCountsShowOneNumberOrARange) {
    struct Case {
        int32_t minimum;
        int32_t maximum;
        std::vector<std::wstring> expected;
    };
    // Equal counts collapse to one number, and a minimum of 0 suppresses the line even with a
    // maximum of 3.
    const Case cases[] = {
        {2, 2, {L"2 fragments"}},
        {2, 4, {L"2-4 fragments"}},
        {0, 3, {}},
    };
    for (const Case& c : cases) {
        SkillProfile_ProjectileModifiers projectile;
        projectile.fragmentsLaunchNumberMin = c.minimum;
        projectile.fragmentsLaunchNumberMax = c.maximum;
        std::vector<DescriptionLine> lines;
        projectile.AddDescriptionLines(31, lines);
        EXPECT_EQ(Texts(lines, 31), c.expected);
    }
    // The next level shows its counts whenever either changes, a minimum of 0 included.
    SkillProfile_ProjectileModifiers current;
    current.fragmentsLaunchNumberMin = 2;
    current.fragmentsLaunchNumberMax = 2;
    SkillProfile_ProjectileModifiers next;
    next.fragmentsLaunchNumberMax = 3;
    std::vector<DescriptionLine> lines;
    next.AddDifferenceLines(current, lines);
    EXPECT_EQ(Texts(lines, 32), (std::vector<std::wstring>{L"0-3 fragments"}));
}

} // namespace
} // namespace GAME
