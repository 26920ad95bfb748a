/*
 * Play statistics are checked by feeding events to a PlayStats and reading back its figures or its
 * text report. Events add to running totals, and AddPlayTime moves the clock that the per-second
 * figures and the recent damage depend on. BuildReport writes the totals into two lists of lines,
 * so it has to run after the events and before the lines are read. The comparisons cover exact
 * text, spacing and two decimals included, so a change of report format shows up here.
 */
#include "Game/Rules/PlayStats.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace GAME {
namespace {

class PlayStatsTest : public Testing::GameEngineTest {
protected:
    /// The report line that starts with the text, or empty.
    static std::string Line(const std::vector<std::string>& lines, std::string_view start) {
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [start](const std::string& line) { return line.starts_with(start); });
        // A missing line comes back empty, so it fails the caller's comparison instead of reading
        // past the end of the list.
        return it != lines.end() ? *it : std::string();
    }
};

// The remainder carries over between calls: 1500 ms gives 1 second with 500 left, 600 more makes
// 2100 ms or 2 seconds, and 119000 more makes 121100 ms, which is 121 seconds or 2 whole minutes.
// Rounding each call down by itself would lose the second one.
TEST_F(PlayStatsTest, PlayTimeKeepsTheMillisecondsLeftOver) {
    PlayStats stats;
    stats.AddPlayTime(1500);
    EXPECT_EQ(stats.GetPlayTimeSeconds(), 1u);
    stats.AddPlayTime(600);
    EXPECT_EQ(stats.GetPlayTimeSeconds(), 2u);
    stats.AddPlayTime(119000);
    EXPECT_EQ(stats.GetPlayTimeMinutes(), 2u);
}

// The level starts at 1 and each call adds one, so two calls give 3.
TEST_F(PlayStatsTest, LevelUpsCountOnceEach) {
    PlayStats stats;
    EXPECT_EQ(stats.GetMaxLevel(), 1u);
    stats.OnLevelUp();
    stats.OnLevelUp();
    EXPECT_EQ(stats.GetMaxLevel(), 3u);
}

TEST_F(PlayStatsTest, DamageKeysAreNamedByCategoryAndType) {
    struct Case {
        DamageKey key;
        std::string name;
    };
    // Category and type are named separately, so a known category with an unknown type keeps its
    // own prefix. In category 1 the last named type is 45, and both 46 and -1 fall outside. The
    // spaces after ManaBurn belong to the name, and the comparison is exact.
    for (const Case& c : std::vector<Case>{
             {{1, 6}, "CombatAttributeType::CombatAttributeType_Fire"},
             {{1, 10}, "CombatAttributeType::CombatAttributeType_ManaBurn         "},
             {{1, 45}, "CombatAttributeType::CombatAttributeType_ElementalGroup"},
             {{1, 46}, "CombatAttributeType::Unknown"},
             {{1, -1}, "CombatAttributeType::Unknown"},
             {{4, 6}, "RacialBonus::Unknown"},
             {{9, 0}, "Unknown::Unknown"},
         }) {
        EXPECT_EQ(c.key.GetName(), c.name);
    }
}

// With no play time yet a rate would divide by zero, so it reads 0.00. Hits per kill does not
// depend on time and is already 4 / 1 = 4.00.
TEST_F(PlayStatsTest, NoFigureIsPerSecondBeforeTheFirstSecond) {
    PlayStats stats;
    stats.OnKill(100, 4);
    stats.OnDamageInflicted({1, 2}, 30.0f);
    stats.OnExperienceGained(50);
    stats.BuildReport();
    EXPECT_EQ(Line(stats.GetReportPart2(), "    Kills per second"), "    Kills per second (whole game): 0.00");
    EXPECT_EQ(Line(stats.GetReportPart2(), "         Gained per second"), "         Gained per second 0.00");
    EXPECT_EQ(Line(stats.GetReportPart2(), "    Average hits per kill"), "    Average hits per kill: 4.00");
    EXPECT_EQ(Line(stats.GetReportPart1(), "    Total Score"), "    Total Score:         0");
    EXPECT_FLOAT_EQ(stats.GetGreatestDamageInflicted(), 30.0f);
}

// Blows land at 0, 5 and 6 seconds. A blow exactly five seconds old is kept, so the first goes
// only with the third's arrival. The 20 and the 5 remain, and 25 over the five-second window gives
// 5.00.
TEST_F(PlayStatsTest, RecentDamageIsPrunedAsItIsAdded) {
    PlayStats stats;
    stats.OnDamageInflicted({1, 2}, 10.0f);
    stats.AddPlayTime(5000);
    stats.OnDamageInflicted({1, 2}, 20.0f);
    EXPECT_EQ(stats.GetRecentDamageCount(), 2u); // five seconds old still counts
    stats.AddPlayTime(1000);
    stats.OnDamageInflicted({2, 0}, 5.0f);
    EXPECT_EQ(stats.GetRecentDamageCount(), 2u); // six seconds old is gone
    stats.BuildReport();
    EXPECT_EQ(Line(stats.GetReportPart1(), "    Damage per second"), "    Damage per second: 5.00");
    // Damage of another category does not become the greatest blow.
    EXPECT_FLOAT_EQ(stats.GetGreatestDamageInflicted(), 20.0f);
}

TEST_F(PlayStatsTest, TotalsByKindAreReportedInKeyOrderWhateverOrderTheyCameIn) {
    PlayStats stats;
    PlayStats other;
    // Longer than a string holds in place, and shared with another character's counts.
    for (const char* skill :
         {"records/skills/zeal/sweep.dbr", "records/skills/arcane/bolt.dbr", "records/skills/zeal/sweep.dbr",
          "records/skills/arcane/bolt.dbr", "records/skills/zeal/sweep.dbr", "records/skills/cold/frost.dbr"}) {
        stats.OnSkillUsed(skill);
    }
    other.OnSkillUsed(std::string("records/skills/arcane/bolt.dbr"));
    stats.OnDamageReceived({2, 0}, 4.0f);
    stats.OnDamageReceived({1, 6}, 1.5f);
    stats.OnDamageReceived({1, 2}, 2.0f);
    stats.OnDamageReceived({1, 6}, 0.5f);
    // Kind 5 comes twice, so Blocked adds up to 10, and the total is 0 + 1 + 2 + 3 + 4 + 10 + 6 +
    // 7 = 33. Each amount equals its kind, which makes a swapped label visible.
    for (int kind : {7, 0, 5, 1, 6, 2, 4, 3, 5}) {
        stats.OnDamageReduced(kind, static_cast<float>(kind));
    }
    stats.OnHealed(3, 1.0f);
    stats.OnHealed(1, 2.0f);
    stats.BuildReport();
    other.BuildReport();

    // The heading must equal the whole line, and at least count lines have to follow it, since the
    // copy does not check for the end.
    const auto after = [](const std::vector<std::string>& lines, std::string_view heading, size_t count) {
        const auto it = std::find(lines.begin(), lines.end(), heading);
        EXPECT_NE(it, lines.end()) << heading;
        return it == lines.end() ? std::vector<std::string>{}
                                 : std::vector<std::string>(it + 1, it + 1 + static_cast<ptrdiff_t>(count));
    };
    EXPECT_EQ(after(stats.GetReportPart1(), "    Skills Used:", 3),
              (std::vector<std::string>{"        records/skills/arcane/bolt.dbr : 2",
                                        "        records/skills/cold/frost.dbr : 1",
                                        "        records/skills/zeal/sweep.dbr : 3"}));
    // One skill was used but two lines are asked for: the second shows that the list ends there
    // and took nothing from the other character.
    EXPECT_EQ(after(other.GetReportPart1(), "    Skills Used:", 2),
              (std::vector<std::string>{"        records/skills/arcane/bolt.dbr : 1", "    Life healed: 0.00"}));
    // Keys sort by category first and then by type: {1, 2}, {1, 6}, {2, 0}. The two fire amounts,
    // 1.5 and 0.5, merge into one line.
    EXPECT_EQ(after(stats.GetReportPart2(), "    Damage Received (by type)", 4),
              (std::vector<std::string>{"         CombatAttributeType::CombatAttributeType_Physical 2.00",
                                        "         CombatAttributeType::CombatAttributeType_Fire 2.00",
                                        "         Retaliation::Unknown 4.00", "    Damage Received (total)   8.00"}));
    EXPECT_EQ(after(stats.GetReportPart2(), "    Damage Reduction (by type)", 9),
              (std::vector<std::string>{
                  "         Unknown 0.00", "         AbsorbtionProtection 1.00", "         Absorbtion 2.00",
                  "         Protection 3.00", "         ArmorRating 4.00", "         Blocked 10.00",
                  "         ArmorAbsorbed 6.00", "         Resisted 7.00", "    Damage Reduction (total)   33.00"}));
    EXPECT_EQ(after(stats.GetReportPart2(), "  Life healed (by type)", 2),
              (std::vector<std::string>{"         Potion 2.00", "         Regeneration 1.00"}));
    EXPECT_EQ(Line(stats.GetReportPart1(), "    Life healed"), "    Life healed: 3.00");
}

TEST_F(PlayStatsTest, TheScoreEquationReadsTheFigures) {
    folder_.Write("records/game/playerscore.dbr", "scoreEquation,numberOfKills*10,\n");
    PlayStats stats;
    stats.OnKill(5, 0);
    stats.OnKill(5, 0);
    // The kills came before the equation was loaded and still count, since the score is worked out
    // from the totals: 2 * 10 = 20.
    stats.LoadScoreEquation();
    EXPECT_EQ(stats.GetScore(), 20);
    // An empty equation keeps the loaded one.
    ObjectManager::Instance().ClearTables();
    // The tables are cleared before this so that the changed record is read; a table kept from the
    // first load could hide the empty equation.
    folder_.Write("records/game/playerscore.dbr", "scoreEquation,,\n");
    stats.LoadScoreEquation();
    EXPECT_EQ(stats.GetScore(), 20);
}

} // namespace
} // namespace GAME
