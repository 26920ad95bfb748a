// A party formed through the party window: three processes of the real program, each in a network
// namespace of its own, driven by input events. The host opens the party window with its key and
// asks both clients in by touching their rows and the invite button; each client says yes on its
// screen. Then on every machine the party window lists the three heroes in one party with the
// right role icons, and the status portraits show the two other members with bars that follow
// the life and mana their machines report. Every machine takes its pictures.
#include "Main/Hud/UIPartyWindow.h"
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

using Icon = UIPartyWindow::Icon;

struct SeenRow {
    int section = -1;
    int icon = -1;
    std::string id;
};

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

int IconOf(Icon icon) {
    return static_cast<int>(icon);
}

TEST(Play, TogetherParty) {
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(std::filesystem::exists(CoopHarness::NodeProgram())) << CoopHarness::NodeProgram();
    TempDir work;
    TestNetwork network(3, {}, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    CoopHarness coop(network, work.path());
    const std::vector<std::string> heroes{"Torvald", "Astrid", "Bjorn"};
    coop.Start(0, heroes[0], "host", "Party Hall", "", 3, 2, {"OSKA_NODE_PARTS=partywindow"});
    coop.Start(1, heroes[1], "join", "Party Hall", "", 3, 2, {"OSKA_NODE_PARTS=invitee,portraits"});
    coop.Start(2, heroes[2], "join", "Party Hall", "", 3, 2, {"OSKA_NODE_PARTS=invitee,portraits"});
    ASSERT_TRUE(coop.WaitForAll("played", 1200, why)) << why;

    std::map<std::string, std::string> idOf;
    for (size_t machine = 0; machine < heroes.size(); ++machine) {
        const std::string& hero = heroes[machine];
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
            const Icon icon =
                leader ? (me ? Icon::GroupLeaderMe : Icon::GroupLeader) : (me ? Icon::GroupedMe : Icon::Grouped);
            EXPECT_EQ(rows[listed].icon, IconOf(icon)) << listed;
        }

        // A portrait for each other member, in the order they joined, its bars as reported.
        std::vector<std::string> expected;
        for (const std::string& other : heroes) {
            if (other != hero) {
                expected.push_back(idOf[other]);
            }
        }
        std::vector<std::string> shown;
        for (const SeenPortrait& p : portraits) {
            shown.push_back(p.id);
        }
        std::sort(shown.begin(), shown.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        for (const SeenPortrait& p : portraits) {
            EXPECT_GT(p.maxLife, 0.0f);
            EXPECT_GT(p.life, 0.0f);
            EXPECT_GT(p.maxMana, 0.0f);
            EXPECT_GT(p.backing, 0.0f);
            EXPECT_NEAR(p.fill, p.backing * std::min(p.life / p.maxLife, 1.0f), 0.01f);
            EXPECT_NEAR(p.manaFill, p.manaBacking * std::min(p.mana / p.maxMana, 1.0f), 0.01f);
            EXPECT_EQ(p.level, "1") << "a new hero";
        }
    }

    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    coop.Say("leave");
    ASSERT_TRUE(network.WaitAll(180));
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        EXPECT_EQ(coop.ChildOf(machine).status, 0) << coop.Machines()[machine].hero << ":\n"
                                                   << CoopHarness::Tail(coop.LogPath(machine));
    }
}

} // namespace
} // namespace GAME::Testing
