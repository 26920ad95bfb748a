// Rollover descriptions: the sample cut that sets a long description's wrap width, the heading
// formats of the description family, and the lines and style they hand the rollover box.
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIRolloverDescription.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

/// A text of `length` characters with spaces at the given positions.
std::wstring Spaced(size_t length, std::initializer_list<size_t> spaces) {
    std::wstring text(length, L'x');
    for (size_t at : spaces) {
        text[at] = L' ';
    }
    return text;
}

TEST(RolloverSampleCut, TakesTheNearerSpaceAndTheForwardOneOnATie) {
    struct Case {
        std::wstring text;
        int32_t n;
        bool cut;
        size_t length;
    };
    const Case cases[] = {
        {Spaced(100, {35, 47}), 40, true, 36}, // 5 back is nearer than 7 forward
        {Spaced(100, {33, 47}), 40, true, 48}, // a tie takes the forward space
        {Spaced(60, {37}), 40, true, 38},      // no space forward: back to the one 3 before n
        {Spaced(100, {}), 40, true, 1},        // no space at all: 40 < 60 takes the first character
        {Spaced(100, {}), 60, true, 100},      // ... and with n = 60 the whole text
        {Spaced(40, {10}), 40, false, 0},      // no more than n characters
        {Spaced(100, {10}), 0, false, 0},      // the cut is off
        {Spaced(100, {0, 50}), 40, true, 51},  // position 0 is never the back space
    };
    for (const Case& c : cases) {
        std::wstring sample;
        EXPECT_EQ(CutRolloverSample(c.text, c.n, sample), c.cut) << c.n << " " << c.text.size();
        if (c.cut) {
            EXPECT_EQ(sample, c.text.substr(0, c.length)) << c.n;
        }
    }
}

class Descriptions : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizationManager& text = LocalizationManager::Instance();
        for (const char* line :
             {"tagStrength=Strength", "fmtBonus=%s0 %d1 (%+d2)", "fmtBase=%s0 %d1", "fmtHealth=Health %d0 of %d1",
              "fmtMana=Mana %d0 of %d1 (%d2)", "fmtXp=%d0 with %d1 to go", "fmtCap=Top level",
              "fmtPrecise=%s0 %.1f1 (%+.1f2)", "tagAbout=Raises the damage"}) {
            text.ParseLine(line, "test", LocalizationManager::Table::Main);
        }
    }
    void TearDown() override { LocalizationManager::DestroyInstance(); }
};

/// A description with its record fields set the way a record would set them.
template <class Description>
class Loaded : public Description {
public:
    Loaded(const char* format, const char* format2, const char* tag) {
        this->line1FormatTag_ = format;
        this->line1FormatTag2_ = format2;
        this->line1Tag_ = tag;
        this->line1Style_ = "Records/UI/FontStyles/Heading.dbr";
        this->rolloverStyle_ = "Records/UI/RolloverStyles/Stats.dbr";
        this->loaded_ = true;
    }
    void SetDescription(const char* tag) { this->line2Tag_ = tag; }
};

std::wstring Heading(UIRolloverDescription& description) {
    RolloverContent content;
    description.GetRolloverText(content);
    EXPECT_EQ(content.style, "Records/UI/RolloverStyles/Stats.dbr");
    return content.lines.empty() ? L"" : content.lines.front().text;
}

TEST_F(Descriptions, HeadingsFormatTheirFiguresTruncated) {
    Loaded<UIBasePlusBonusRollover> strength("fmtBonus", "fmtBase", "tagStrength");
    strength.SetBase(12.9f);
    EXPECT_EQ(Heading(strength), L"Strength 12");
    strength.SetBonus(-3.7f);
    EXPECT_EQ(Heading(strength), L"Strength 12 (-3)");

    Loaded<UIBasePlusBonusPrecisionRollover> precise("fmtPrecise", "fmtBase", "tagStrength");
    precise.SetBase(12.25f);
    precise.SetBonus(1.5f);
    EXPECT_EQ(Heading(precise), L"Strength 12.2 (+1.5)");

    Loaded<UIHealthDescriptionRollover> health("fmtHealth", "", "");
    health.SetValue(40.8f);
    health.SetMaximum(90.0f);
    EXPECT_EQ(Heading(health), L"Health 40 of 90");
    Loaded<UIManaDescriptionRollover> mana("fmtMana", "", "");
    mana.SetValue(12.0f);
    mana.SetMaximum(40.0f);
    mana.SetThirdValue(3.9f);
    EXPECT_EQ(Heading(mana), L"Mana 12 of 40 (3)");
    Loaded<UIExperienceDescriptionRollover> xp("fmtXp", "fmtCap", "");
    xp.SetMaximum(250.0f);
    xp.SetValue(100.0f);
    EXPECT_EQ(Heading(xp), L"100 with 250 to go");
    xp.SetAtLevelCap(true);
    EXPECT_EQ(Heading(xp), L"Top level");
}

TEST_F(Descriptions, ADescriptionNeverReadFromARecordSaysNothing) {
    // A window's tab or toggle whose rollover names no record: no heading of missing tags, and so no
    // box and no "Tag not found" in the log.
    UIRolloverDescription plain;
    UIBaseValueRollover stat;
    plain.LoadFromRecord("");
    for (UIRolloverDescription* description : {&plain, static_cast<UIRolloverDescription*>(&stat)}) {
        RolloverContent content;
        description->GetRolloverText(content);
        EXPECT_TRUE(content.lines.empty());
        EXPECT_FALSE(description->IsLoaded());
    }
}

TEST_F(Descriptions, DescriptionLineWrapsOnlyInTheSampleWidthMode) {
    Loaded<UIBaseValueRollover> stat("fmtBase", "", "tagStrength");
    stat.SetDescription("tagAbout");
    RolloverContent content;
    content.widthMode = RolloverWidthMode::kWidestFixedLine;
    stat.GetRolloverText(content);
    ASSERT_EQ(content.lines.size(), 2u);
    EXPECT_EQ(content.lines[1].text, L"Raises the damage");
    EXPECT_FALSE(content.lines[1].wrap);
    EXPECT_FALSE(content.lines[0].wrap);
    // Without an in-game UI no sample is cut, and the host's width mode stands.
    EXPECT_EQ(content.widthMode, RolloverWidthMode::kWidestFixedLine);
    EXPECT_TRUE(content.sampleText.empty());

    RolloverContent sampled;
    sampled.widthMode = RolloverWidthMode::kSampleLine;
    stat.GetRolloverText(sampled);
    EXPECT_TRUE(sampled.lines[1].wrap);
}

} // namespace
} // namespace GAME
