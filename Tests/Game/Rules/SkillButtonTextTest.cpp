// The rollover texts of a skill's plus and minus buttons and of its hot slot: the skill's own lines,
// then the one requirement or status line of the situation.
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace GAME {
namespace {

using Testing::ArzBuilder;
using Testing::FloatBits;
using Testing::RecordBytes;

/// A skill of the second tier (mastery level 4 required) and its mastery; the texts show their
/// arguments plainly (display names are wide texts, "%t"; tags are "%s").
class SkillButtonTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both singletons are dropped first, so that objects and texts from an earlier test cannot
        // mix with the ones set up here.
        ObjectManager::DeleteInstance();
        LocalizationManager::DestroyInstance();
        // The digit after a placeholder's type is the place of its argument: "%d0 more levels of
        // %t1" takes the number first and the name second.
        for (const char* line :
             {"SimpleStringFormat=%s0", "tagSpark=Spark", "tagSparkText=Throws sparks", "tagStorm=Storm",
              "tagCurrentLevel=Level %d0", "tagNextLevel=Next %d0", "SkillLifeBonus=+%.0f0 life",
              "tagSkillReq01=%d0 more levels of %t1", "tagSkillReq01Singular=%d0 more level of %t1",
              "tagSkillReq03=%d0 point in %s1", "NoSkillPointsToAdd=No points", "PressToAddUnusedSkillPoints=Press",
              "tagDecreaseMasteryError=Masteries stay", "tagReclaimNoPoints=Nothing to reclaim",
              "tagReclaimNoGold=Needs %d0 gold", "tagReclaimBase=At its base", "tagReclaimPoint=Reclaim for %d0",
              "tagSkillUsableReady=Ready"}) {
            LocalizationManager::Instance().ParseLine(line, "test", LocalizationManager::Table::Main);
        }
        ArzBuilder arz;
        RecordBytes constants;
        constants.Entry(0, arz.Str("skillMasteryTierLevel"), {1, 4});
        arz.Add("records\\game\\gameengine.dbr", constants);
        RecordBytes spark;
        // The first argument of Entry goes with the kind of value: 2 with strings from Str, 1 with
        // floats passed as bits, 0 with whole numbers.
        spark.Entry(2, arz.Str("Class"), {arz.Str("Skill")})
            .Entry(2, arz.Str("skillDisplayName"), {arz.Str("tagSpark")})
            .Entry(2, arz.Str("skillBaseDescription"), {arz.Str("tagSparkText")})
            .Entry(0, arz.Str("skillMaxLevel"), {3})
            .Entry(0, arz.Str("skillTier"), {2})
            .Entry(1, arz.Str("skillLifeBonus"), {FloatBits(20.0f), FloatBits(10.0f)});
        arz.Add("records\\skills\\spark.dbr", spark);
        RecordBytes storm;
        storm.Entry(2, arz.Str("Class"), {arz.Str("Skill")})
            .Entry(2, arz.Str("skillDisplayName"), {arz.Str("tagStorm")})
            .Entry(0, arz.Str("skillMaxLevel"), {10});
        arz.Add("records\\skills\\storm.dbr", storm);
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        // The archive has to be in place before the rules and skills are created, since their
        // records are looked up in it.
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
        rules_ = CreateGameEngine();
        // The records were added in lower case with backslashes. This path differs in both, and
        // the lookup has to find them all the same.
        skill_ = ObjectManager::Instance().CreateObjectFromFile<Skill>("Records/Skills/Spark.dbr");
        mastery_ = ObjectManager::Instance().CreateObjectFromFile<Skill>("Records/Skills/Storm.dbr");
        ASSERT_NE(skill_, nullptr);
        ASSERT_NE(mastery_, nullptr);
        // Storm is both the mastery and the required skill, which is why every requirement line in
        // the tests names it.
        skill_->SetMasteryId(mastery_->GetObjectId());
        skill_->AddRequiredSkillId(mastery_->GetObjectId());
    }
    void TearDown() override {
        // The skills go while the rules still exist, then the rules, then whatever waits for
        // destruction. The singletons come last, because the steps before them still use the
        // object manager.
        ObjectManager::Instance().DestroyObject(skill_);
        ObjectManager::Instance().DestroyObject(mastery_);
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        LocalizationManager::DestroyInstance();
    }

    using Flags = std::array<bool, 9>;

    /// The text of the button, given as one flag set or none.
    std::vector<std::wstring> Button(const Flags* flags, bool reclaim = false, bool suppressNext = false) {
        DescriptionLineList lines;
        // 250 is the gold price, which shows up in the reclaim texts.
        rules_->BuildSkillButtonText(skill_, lines, flags, suppressNext, reclaim, 250);
        // The returned texts leave out style and the other fields, so the full lines are kept for
        // the tests that check them.
        last_ = lines;
        std::vector<std::wstring> texts;
        for (const DescriptionLine& line : lines) {
            texts.push_back(line.text);
        }
        return texts;
    }
    static Flags With(std::initializer_list<size_t> set) {
        // All nine flags start as false. An index must be below 9, as operator[] on the array does
        // no check.
        Flags flags{};
        for (size_t index : set) {
            flags[index] = true;
        }
        return flags;
    }

    // The rules run beside the engine, as in a game; here a bare one.
    Testing::ProcessEngine processEngine_;
    // The depot is given a pointer to this archive. As a member it is destroyed after TearDown,
    // and so after the object manager that used it.
    DatabaseArchive archive_;
    GameEngine* rules_ = nullptr;
    Skill* skill_ = nullptr;
    Skill* mastery_ = nullptr;
    DescriptionLineList last_;
};

TEST_F(SkillButtonTextTest, WithoutFlagsTheTextEndsAfterTheNextLevel) {
    // The skill is at level 0, so the next level is 1 and shows the first life bonus, 20.
    EXPECT_EQ(Button(nullptr), (std::vector<std::wstring>{L"Spark", L"Throws sparks", L" ", L"Next 1", L"+20 life"}));
    EXPECT_EQ(last_[2], DescriptionLine(0, L" ", false));

    // A learned skill shows its current level between blank lines; suppressing the next level
    // ends the text there.
    skill_->SetLevel(1);
    // At level 1 the base description is gone, and the current level shows the same first bonus.
    EXPECT_EQ(Button(nullptr, false, true), (std::vector<std::wstring>{L"Spark", L" ", L"Level 1", L"+20 life", L" "}));

    DescriptionLineList none;
    rules_->BuildSkillButtonText(nullptr, none, nullptr, false, false, 0);
    EXPECT_TRUE(none.empty());
}

// The plus button: the first situation that applies gives one requirement line.
TEST_F(SkillButtonTextTest, ThePlusButtonNamesWhatStandsInTheWay) {
    const std::vector<std::wstring> head{L"Spark", L"Throws sparks", L" ", L"Next 1", L"+20 life", L" "};
    // Flags pick the line, and some cases set two to fix the order: 1 comes before 5, and 2 before
    // 0. With 4 mastery levels required, level 1 leaves 3 missing, and level 3 leaves 1, which
    // takes the singular text. Style 34 marks an obstacle and 33 the plain prompt.
    const struct {
        Flags flags;
        int32_t masteryLevel;
        std::wstring line;
        int32_t style;
    } cases[] = {
        {With({1, 5}), 1, L"3 more levels of Storm", 34},
        {With({1}), 3, L"1 more level of Storm", 34},
        {With({2, 0}), 4, L"1 point in Storm", 34},
        {With({0}), 4, L"No points", 34},
        {With({}), 4, L"Press", 33},
    };
    for (const auto& c : cases) {
        // The level only feeds the number in the text. At level 4 the line still changes from case
        // to case, because the flags differ.
        mastery_->SetLevel(c.masteryLevel);
        std::vector<std::wstring> expected = head;
        expected.push_back(c.line);
        EXPECT_EQ(Button(&c.flags), expected) << ToNarrowString(c.line);
        EXPECT_EQ(last_.back(), DescriptionLine(c.style, c.line, true));
    }
    // The skill-point text is hidden by flag 4, and flag 3 hides the next level altogether.
    const Flags hidden = With({4});
    EXPECT_EQ(Button(&hidden), head);
    const Flags noNext = With({3});
    EXPECT_EQ(Button(&noNext), (std::vector<std::wstring>{L"Spark", L"Throws sparks", L" "}));
}

TEST_F(SkillButtonTextTest, TheMinusButtonSaysWhetherAPointCanBeReclaimed) {
    skill_->SetLevel(2);
    // The pairs fix the order here too: flag 8 comes before 6, and 6 before 7. Flag 3, which hides
    // the next level, does not stop the reclaim offer.
    const struct {
        Flags flags;
        std::wstring line;
        int32_t style;
    } cases[] = {
        {With({8, 6}), L"Nothing to reclaim", 34},
        {With({6, 7}), L"Needs 250 gold", 34},
        {With({7}), L"At its base", 34},
        {With({3}), L"Reclaim for 250", 33},
    };
    for (const auto& c : cases) {
        const std::vector<std::wstring> texts = Button(&c.flags, true);
        EXPECT_EQ(texts.back(), c.line);
        EXPECT_EQ(last_.back().style, c.style) << ToNarrowString(c.line);
        // A blank line sets the status line apart from the skill's own text.
        EXPECT_EQ(texts[texts.size() - 2], L" ");
    }
    const Flags tooLow = With({1});
    // Flag 1 has a text on the plus button but none here, so the text ends on the blank line.
    EXPECT_EQ(Button(&tooLow, true).back(), L" ");

    // A mastery itself is never reclaimed point by point.
    mastery_->SetLevel(2);
    DescriptionLineList lines;
    const Flags plain = With({});
    // No flag is set, so the refusal comes from the skill being a mastery and not from the
    // situation.
    rules_->BuildSkillButtonText(mastery_, lines, &plain, false, true, 250);
    EXPECT_EQ(lines.back(), DescriptionLine(34, L"Masteries stay", true));
}

TEST_F(SkillButtonTextTest, TheHotSlotShowsTheCurrentLevelAndWhetherTheSkillIsReady) {
    skill_->SetLevel(1);
    DescriptionLineList lines;
    rules_->BuildSkillHotSlotText(*skill_, lines);
    // The name, a blank, the level, its bonus and another blank come before the status, which
    // makes six lines and puts the level at index 2.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2].text, L"Level 1");
    // The style is that of a button's plain prompt, but the last field is false, where the
    // button's status lines have true.
    EXPECT_EQ(lines.back(), DescriptionLine(33, L"Ready", false));
}

} // namespace
} // namespace GAME
