/*
 * Checks the description lines a skill makes for its title, its current level, its next level and
 * its use as an item skill. The fixture builds a record archive in memory, hands it to the object
 * manager and creates the skill from it, while a small set of format texts makes each argument
 * readable in the result. The tests then change the level or the item flag and compare text and
 * style.
 */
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

#include <string>
#include <vector>

namespace GAME {
namespace {

using Testing::ArzBuilder;
using Testing::FloatBits;
using Testing::RecordBytes;

/// A skill of three levels and ultimate four whose texts show their arguments plainly.
class SkillTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both singletons outlive a test, so they are dropped first and nothing loaded earlier can
        // reach these texts or records.
        ObjectManager::DeleteInstance();
        LocalizationManager::DestroyInstance();
        // The digit after a conversion picks the argument and is not printed: "Next %d0" with 1
        // gives "Next 1", and "%.0f0 %s1" with 5 and the mana text gives "5 mana".
        for (const char* line :
             {"SimpleStringFormat=%s0", "tagSpark=Spark", "tagSparkText=Throws sparks", "tagItemSkill= (item)",
              "tagItemSkillShort= *", "tagCurrentLevel=Level %d0", "tagNextLevel=Next %d0",
              "SkillNumProjectilesFormat=%d0 projectiles", "SkillPetLimit=%d0 pets", "SkillLifeBonus=+%.0f0 life",
              "SkillCostFormat=%.0f0 %s1", "ManaCost=mana"}) {
            LocalizationManager::Instance().ParseLine(line, "test", LocalizationManager::Table::Main);
        }
        ArzBuilder arz;
        RecordBytes record;
        // Appends an integer entry to the record's bytes by hand: a word with type 0 in the low
        // half and the count in the high half, then the key, then the values. Three values give 3
        // << 16 = 196608 as the leading word.
        const auto ints = [&](const char* key, std::vector<uint32_t> values) {
            Testing::PutU32(record.bytes, 0 | static_cast<uint32_t>(values.size()) << 16);
            Testing::PutU32(record.bytes, arz.Str(key));
            for (uint32_t value : values) {
                Testing::PutU32(record.bytes, value);
            }
        };
        // A list holds one value per level, starting at level 1. The life bonus has only two for
        // three levels, so level 3 goes on using the 10 of level 2.
        record.Entry(2, arz.Str("Class"), {arz.Str("Skill")})
            .Entry(2, arz.Str("skillDisplayName"), {arz.Str("tagSpark")})
            .Entry(2, arz.Str("skillBaseDescription"), {arz.Str("tagSparkText")})
            .Entry(0, arz.Str("skillMaxLevel"), {3})
            .Entry(0, arz.Str("skillUltimateLevel"), {4})
            .Entry(0, arz.Str("skillProjectileNumber"), {3})
            .Entry(1, arz.Str("skillLifeBonus"), {FloatBits(20.0f), FloatBits(10.0f)})
            .Entry(1, arz.Str("skillManaCost"), {FloatBits(5.0f), FloatBits(5.0f), FloatBits(7.0f)});
        ints("petLimit", {1, 1, 2});
        arz.Add("records\\skills\\spark.dbr", record);
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        // The depot receives a pointer, so the archive is a fixture member that outlasts TearDown,
        // and it must be set before the skill is created from it.
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
        CreateGameEngine();
        // The path differs from the stored name in case and slashes, and the lookup still has to
        // find the record.
        skill_ = ObjectManager::Instance().CreateObjectFromFile<Skill>("Records/Skills/Spark.dbr");
        ASSERT_NE(skill_, nullptr);
    }
    void TearDown() override {
        // The skill goes while the engine and its manager still exist, and pending objects are
        // flushed before the manager itself is deleted.
        ObjectManager::Instance().DestroyObject(skill_);
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
        LocalizationManager::DestroyInstance();
    }

    // Drops style and flag so that a test can compare the wording and order of a whole list at
    // once.
    static std::vector<std::wstring> Texts(const DescriptionLineList& lines) {
        std::vector<std::wstring> texts;
        for (const DescriptionLine& line : lines) {
            texts.push_back(line.text);
        }
        return texts;
    }

    // The rules run beside the engine, as in a game; here a bare one.
    Testing::ProcessEngine processEngine_;
    DatabaseArchive archive_;
    Skill* skill_ = nullptr;
};

TEST_F(SkillTextTest, AnUnlearnedSkillShowsItsDescriptionAndTheFirstLevel) {
    DescriptionLineList lines;
    skill_->AddTitleLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], DescriptionLine(28, L"Spark", false));
    EXPECT_EQ(lines[1], DescriptionLine(29, L"Throws sparks", true));

    lines.clear();
    skill_->AddCurrentLevelLines(lines);
    EXPECT_TRUE(lines.empty());
    // At level 0 the next level is 1, so the first list entries are used: 20 life and 5 mana. The
    // pet limit of 1 adds no line, and the projectile count is not repeated here.
    skill_->AddNextLevelLines(lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::wstring>{L"Next 1", L"+20 life", L"5 mana"}));
    for (const DescriptionLine& line : lines) {
        EXPECT_EQ(line.style, line.text == L"Next 1" ? 30 : 32);
    }
}

TEST_F(SkillTextTest, CurrentAndNextLevelValues) {
    skill_->SetLevel(2);
    DescriptionLineList lines;
    skill_->AddCurrentLevelLines(lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::wstring>{L"Level 2", L"3 projectiles", L"+10 life", L"5 mana"}));

    // From 2 to 3 the pet limit reaches 2 and the cost rises; the life bonus stays and shows nothing.
    lines.clear();
    skill_->AddNextLevelLines(lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::wstring>{L"Next 3", L"2 pets", L"7 mana"}));

    // At the ultimate level only the heading is left.
    skill_->SetLevel(3);
    // The bonus level lifts 3 to the ultimate 4. Level 5 lies beyond it, so no value changes and
    // none is listed.
    skill_->AddBonusLevels(1);
    lines.clear();
    skill_->AddNextLevelLines(lines);
    EXPECT_EQ(Texts(lines), (std::vector<std::wstring>{L"Next 5"}));
}

TEST_F(SkillTextTest, AnItemSkillNamesItselfAndUsesTheItemStyles) {
    skill_->SetItemSkill(true);
    skill_->SetLevel(1);
    // The display name takes the short item suffix, while the title line below takes the long one.
    EXPECT_EQ(skill_->GetDisplayName(), L"Spark *");
    DescriptionLineList lines;
    skill_->AddTitleLines(lines);
    EXPECT_EQ(lines.at(0).text, L"Spark (item)");

    lines.clear();
    skill_->AddItemSkillLines(32, lines);
    // Guarantees that the loop below checks at least one line besides the name.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], DescriptionLine(36, L"Spark", false));
    for (size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].style, 38);
    }
    lines.clear();
    // The style passed in shifts the whole block: 32 gives 36 for the name and 38 for the rest, 31
    // gives 35 and 37.
    skill_->AddItemSkillLines(31, lines);
    EXPECT_EQ(lines.at(0).style, 35);
    EXPECT_EQ(lines.at(1).style, 37);
}

} // namespace
} // namespace GAME
