/*
 * Turns what each machine of a cooperative run wrote down into test expectations about the party
 * and the chat. Party text is parsed line by line into rows and portraits, which are then compared
 * with the list of heroes and, through ids gathered along the way, from one machine to the next.
 * The order of the heroes matters: the first is taken as host and party leader. When a party check
 * adds failures, the logs of the machines are merged into one timeline and printed. The chat check
 * works on whole lines of three fixed heroes' chat logs.
 */
#include "Tests/Play/Network/TogetherChecks.h"

#include "Main/Hud/UIPartyWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

namespace GAME::Testing {

namespace {

using Icon = UIPartyWindow::Icon;

// A row's section and icon start at -1, so a row that was never filled in cannot pass for one in
// section 1.
struct SeenRow {
    int section = -1;
    int icon = -1;
    std::string id;
};

// A line cut short leaves the remaining numbers at 0 and the level empty, which CheckOneParty
// refuses.
struct SeenPortrait {
    std::string id;
    float life = 0, maxLife = 0, mana = 0, maxMana = 0;
    float fill = 0, backing = 0, manaFill = 0, manaBacking = 0;
    std::string level;
};

/// The rows by hero name and the portraits in order, from a node's party lines.
void ReadPartyLines(const std::string& text, std::map<std::string, SeenRow>& rows,
                    std::vector<SeenPortrait>& portraits) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "row") {
            SeenRow row;
            std::string name;
            // The name comes last in the line but is the map's key; reading it with >> ends it at
            // the first blank.
            words >> row.section >> row.id >> row.icon >> name;
            rows[name] = row;
        } else if (kind == "portrait") {
            SeenPortrait p;
            words >> p.id >> p.life >> p.maxLife >> p.mana >> p.maxMana >> p.fill >> p.backing >> p.manaFill >>
                p.manaBacking >> p.level;
            portraits.push_back(p);
        }
    }
}

// Gives the enumerator's number, the form in which the icon is read from the text.
int IconOf(Icon icon) {
    return static_cast<int>(icon);
}

/// How many failures the running test has had so far.
int FailuresSoFar() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const ::testing::TestResult* result = test != nullptr ? test->result() : nullptr;
    int failures = 0;
    for (int part = 0; result != nullptr && part < result->total_part_count(); ++part) {
        // Fatal and non-fatal failures both count, successes and skips do not. Outside a running
        // test there is no result and the sum stays 0.
        failures += result->GetTestPartResult(part).failed() ? 1 : 0;
    }
    return failures;
}

/// The "[party] MS LISTS" lines of every machine's log as "MS HERO LISTS", in the order of the
/// steady clock they are stamped with, which all the machines share.
std::string PartyTimeline(const CoopHarness& coop) {
    std::vector<std::pair<long long, std::string>> lines;
    const std::string mark = "[party] ";
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        std::ifstream log(coop.LogPath(machine));
        for (std::string line; std::getline(log, line);) {
            if (line.rfind(mark, 0) != 0) {
                continue;
            }
            std::istringstream words(line.substr(mark.size()));
            long long stamp = 0;
            std::string rest;
            words >> stamp;
            // The rest keeps its leading blank, so the hero's name can be put straight before it:
            // "[party] 1200 A B" from Torvald's log becomes "1200 Torvald A B".
            std::getline(words, rest);
            lines.emplace_back(stamp, std::to_string(stamp) + " " + coop.Machines()[machine].hero + rest);
        }
    }
    // Stable, so lines with the same stamp stay in machine order and, within one machine, in the
    // order of its log.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [stamp, line] : lines) {
        text += line + "\n";
    }
    return text;
}

void CheckOneParty(const CoopHarness& coop, const std::vector<std::string>& heroes);

} // namespace

// Counts lines equal to the whole text given; a line that merely contains it does not count.
int CountLines(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string read; std::getline(lines, read);) {
        count += read == line ? 1 : 0;
    }
    return count;
}

// The checks sit in a function of their own because a failed ASSERT returns from the function it
// stands in: here that ends CheckOneParty only, and the timeline is still printed. Comparing the
// count before and after keeps earlier failures of the same test from printing it.
void ExpectOneParty(const CoopHarness& coop, const std::vector<std::string>& heroes) {
    const int failures = FailuresSoFar();
    CheckOneParty(coop, heroes);
    if (FailuresSoFar() > failures) {
        std::cout << "The party lists of every machine as they changed, by the steady clock in ms:\n"
                  << PartyTimeline(coop) << std::flush;
    }
}

namespace {

void CheckOneParty(const CoopHarness& coop, const std::vector<std::string>& heroes) {
    // Shared by all rounds of the loop: the first machine's rows set each hero's id, and the later
    // machines are held to it.
    std::map<std::string, std::string> idOf;
    for (size_t machine = 0; machine < heroes.size(); ++machine) {
        const std::string& hero = heroes[machine];
        // The host's lines come from a signal file of another name than those of the other
        // machines.
        const std::string text = coop.SignalFile(hero, machine == 0 ? "partywindow" : "portraits");
        SCOPED_TRACE(hero + "'s machine:\n" + text);
        std::map<std::string, SeenRow> rows;
        std::vector<SeenPortrait> portraits;
        ReadPartyLines(text, rows, portraits);

        // All three stand in the first party's section, the host leading it.
        ASSERT_EQ(rows.size(), heroes.size());
        for (const std::string& listed : heroes) {
            ASSERT_EQ(rows.count(listed), 1u) << listed;
            EXPECT_EQ(rows[listed].section, 1) << listed;
            if (idOf.count(listed) == 0) {
                idOf[listed] = rows[listed].id;
            }
            EXPECT_EQ(rows[listed].id, idOf[listed]) << listed << " has one id everywhere";
            const bool me = listed == hero;
            const bool leader = listed == heroes[0];
            // With the heroes Torvald, Astrid, Bjorn, Astrid's machine must show Torvald as
            // GroupLeader, herself as GroupedMe and Bjorn as Grouped; on Torvald's own machine he
            // is GroupLeaderMe.
            const Icon icon =
                leader ? (me ? Icon::GroupLeaderMe : Icon::GroupLeader) : (me ? Icon::GroupedMe : Icon::Grouped);
            EXPECT_EQ(rows[listed].icon, IconOf(icon)) << listed;
        }

        // A portrait for each other member, in the order they joined, its bars as reported.
        std::vector<std::string> expected;
        for (const std::string& other : heroes) {
            if (other != hero) {
                // The row loop above has already filled in the id of every hero.
                expected.push_back(idOf[other]);
            }
        }
        std::vector<std::string> shown;
        for (const SeenPortrait& p : portraits) {
            shown.push_back(p.id);
        }
        // Sorting both lists makes this a check of which portraits are there, not of their order;
        // a portrait shown twice still fails.
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        for (const SeenPortrait& p : portraits) {
            EXPECT_GT(p.maxLife, 0.0f);
            EXPECT_GT(p.life, 0.0f);
            EXPECT_GT(p.maxMana, 0.0f);
            EXPECT_GT(p.backing, 0.0f);
            // A bar is its backing's length times the share of life left, at most the whole: life
            // 50 of 200 on a backing of 80 gives 20, and 250 of 200 gives 80.
            EXPECT_NEAR(p.fill, p.backing * std::min(p.life / p.maxLife, 1.0f), 0.01f);
            EXPECT_NEAR(p.manaFill, p.manaBacking * std::min(p.mana / p.maxMana, 1.0f), 0.01f);
            EXPECT_EQ(p.level, "1") << "a new hero";
        }
    }
}

} // namespace

void ExpectTheChat(const CoopHarness& coop) {
    const std::string torvald = coop.SignalFile("Torvald", "chatlog");
    const std::string astrid = coop.SignalFile("Astrid", "chatlog");
    const std::string bjorn = coop.SignalFile("Bjorn", "chatlog");
    // The first element spells out std::pair so that the list's type can be deduced and the others
    // can be plain braces.
    for (const auto& [hero, log] : {std::pair{"Torvald", torvald}, {"Astrid", astrid}, {"Bjorn", bjorn}}) {
        EXPECT_EQ(CountLines(log, "Astrid: hello everyone"), 1) << hero << "'s chat:\n" << log;
        EXPECT_EQ(CountLines(log, "Astrid: that was all"), 1) << hero << "'s chat:\n" << log;
        EXPECT_EQ(CountLines(log, "Astrid: anyone there"), 0) << "a reply to nobody went to " << hero;
    }
    // The whisper's line has two blanks after the colon, and CountLines needs both to match.
    EXPECT_EQ(CountLines(bjorn, "Astrid:  just for you"), 1) << "the whisper reached its addressee:\n" << bjorn;
    EXPECT_EQ(CountLines(torvald, "Astrid:  just for you"), 0) << "the whisper stayed from the host's player:\n"
                                                               << torvald;
    EXPECT_EQ(CountLines(astrid, "Astrid:  just for you"), 1) << "the sender sees her whisper once:\n" << astrid;
    EXPECT_EQ(CountLines(astrid, "No player of that name is in the game."), 1)
        << "the reply to nobody showed the chat's error:\n"
        << astrid;
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the log begins with the error as a full line.
    EXPECT_EQ(astrid.rfind("No player of that name is in the game.\n", 0), 0u) << "the error came first:\n" << astrid;
}

} // namespace GAME::Testing
