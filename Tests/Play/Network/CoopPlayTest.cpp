// A host and five clients play one game: six processes of the real program, each in a network
// namespace of its own, each with its own documents folder and hero, driven by input events. The
// clients find the host's locked game among the nearby games, type its password and come into the
// valley; one leaves by the pause menu and joins again; every machine sees every hero where the
// others have him; a client killed outright goes from every world; when the host leaves, the
// clients are taken back to the menus and told why. Every machine takes its pictures.
#include "Main/App/StateDump.h"
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/StateDumps.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

bool Names(const ParsedStateDump& dump, const std::string& hero) {
    for (const auto& [id, seen] : dump.heroes) {
        if (seen.name == hero) {
            return true;
        }
    }
    return false;
}

TEST(Play, Coop) {
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(std::filesystem::exists(CoopHarness::NodeProgram())) << CoopHarness::NodeProgram();
    const std::vector<std::string> clients{"Astrid", "Bjorn", "Gudrun", "Ivar", "Runa"};
    const std::string rejoins = "Gudrun";
    const std::string killed = "Ivar";
    TempDir work;
    TestNetwork network(1 + static_cast<int>(clients.size()), {}, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    CoopHarness coop(network, work.path());
    const int players = 1 + static_cast<int>(clients.size());
    coop.Start(0, "Torvald", "host", "Fjord Hall", "birch", players, 3);
    for (size_t i = 0; i < clients.size(); ++i) {
        std::vector<std::string> extra;
        if (clients[i] == rejoins) {
            extra.push_back("OSKA_NODE_REJOIN=1");
        }
        if (clients[i] != killed) {
            extra.push_back("OSKA_NODE_OUTLIVE=1");
        }
        coop.Start(static_cast<int>(i) + 1, clients[i], "join", "Fjord Hall", "birch", players, 3, extra);
    }

    ASSERT_TRUE(coop.WaitForAll("played", 900, why)) << why;
    // One client dies with its process: the host finds it silent and takes its hero away.
    const size_t killedMachine = 4;
    ASSERT_EQ(coop.Machines()[killedMachine].hero, killed);
    network.Kill(coop.ChildOf(killedMachine));
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const auto host = coop.Dump(0);
        gone = host.has_value() && !Names(*host, killed) && host->heroes.size() == clients.size();
    }
    EXPECT_TRUE(gone) << "the host let the killed client's hero go";

    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why, {killed})) << why;
    const auto host = coop.Dump(0, &why);
    ASSERT_TRUE(host.has_value()) << why;
    EXPECT_EQ(host->heroes.size(), clients.size());
    for (size_t machine = 1; machine < coop.Machines().size(); ++machine) {
        const std::string& hero = coop.Machines()[machine].hero;
        if (hero == killed) {
            continue;
        }
        const auto dump = coop.Dump(machine, &why);
        ASSERT_TRUE(dump.has_value()) << hero << ": " << why;
        EXPECT_EQ(dump->heroes.at(dump->local).name, hero);
        EXPECT_FALSE(Names(*dump, killed)) << hero << " still sees the killed client's hero";
        EXPECT_EQ(CompareStateDumps(*host, *dump, 10.0f, StateDump::kViewRadius), "") << "the host and " << hero;
    }

    // The host leaves; every client is taken back to the menus with a message.
    coop.Say("leave");
    ASSERT_TRUE(coop.WaitForAll("returned", 300, why, {"Torvald", killed})) << why;
    for (size_t machine = 1; machine < coop.Machines().size(); ++machine) {
        if (coop.Machines()[machine].hero != killed) {
            EXPECT_EQ(coop.SignalText(machine, "returned"), "The connection to the host was lost.")
                << coop.Machines()[machine].hero << " was told why the game ended";
        }
    }
    ASSERT_TRUE(network.WaitAll(180));
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        if (coop.Machines()[machine].hero != killed) {
            EXPECT_EQ(coop.ChildOf(machine).status, 0) << coop.Machines()[machine].hero << ":\n"
                                                       << CoopHarness::Tail(coop.LogPath(machine));
        }
    }
}

// The same game over damaged links: a tenth of the game's datagrams lost and 100 to 200 ms between
// any two machines. Once every hero has stood still for two seconds, every machine agrees with the
// host on the heroes' places, life, mana and belongings and on what lies about in view.
// OSKA_COOP_SECONDS sets how long each plays (a minute here; Tools/coop-long.sh runs ten).
TEST(Play, CoopOverDamagedLinks) {
    const LinkDamage damage{50, 25, 10};
    std::string why;
    if (!TestNetwork::CanBeMade(damage, why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(std::filesystem::exists(CoopHarness::NodeProgram())) << CoopHarness::NodeProgram();
    const char* length = std::getenv("OSKA_COOP_SECONDS");
    const int seconds = std::max(1, std::atoi(length != nullptr ? length : "60"));
    const std::vector<std::string> heroes{"Sigrid", "Leif", "Hild"};
    TempDir work;
    TestNetwork network(static_cast<int>(heroes.size()), damage, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    CoopHarness coop(network, work.path());
    const int players = static_cast<int>(heroes.size());
    for (int machine = 0; machine < players; ++machine) {
        coop.Start(machine, heroes[static_cast<size_t>(machine)], machine == 0 ? "host" : "join", "Storm Hall", "",
                   players, seconds);
    }
    ASSERT_TRUE(coop.WaitForAll("played", 900 + 4 * seconds, why)) << why;
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    const auto host = coop.Dump(0, &why);
    ASSERT_TRUE(host.has_value()) << why;
    EXPECT_EQ(host->heroes.size(), heroes.size());
    for (size_t machine = 1; machine < heroes.size(); ++machine) {
        const auto dump = coop.Dump(machine, &why);
        ASSERT_TRUE(dump.has_value()) << heroes[machine] << ": " << why;
        EXPECT_EQ(CompareStateDumps(*host, *dump, 10.0f, StateDump::kViewRadius), "")
            << "the host and " << heroes[machine];
    }
    coop.Say("leave");
    ASSERT_TRUE(network.WaitAll(180));
    for (size_t machine = 0; machine < heroes.size(); ++machine) {
        EXPECT_EQ(coop.ChildOf(machine).status, 0) << heroes[machine] << ":\n"
                                                   << CoopHarness::Tail(coop.LogPath(machine));
    }
}

} // namespace
} // namespace GAME::Testing
