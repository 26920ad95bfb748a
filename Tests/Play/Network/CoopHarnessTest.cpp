// The machines of the multi-process play tests. Six games of the real program at once, each in a network namespace of
// its own on the test's bridge, each with its own documents folder, window and log, each driven by input events into
// the valley and writing the state dump its switch asks for. The dumps are read back and each
// names its own hero, alive where the hero stands. OSKA_COOP_SECONDS sets how long each plays
// once in the valley (the long form runs Tools/coop-long.sh).
#include "Tests/Play/Network/CoopHarness.h"
#include "Main/App/StateDump.h"
#include "Tests/Play/Network/StateDumps.h"
#include "Tests/Play/Network/TestNetwork.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace GAME::Testing {
namespace {

std::filesystem::path NodeProgram() {
    return CoopHarness::NodeProgram();
}

std::string Tail(const std::filesystem::path& log) {
    return CoopHarness::Tail(log);
}

TEST(CoopHarness, SixGamesInSixNamespacesEachPlayAndWriteTheirState) {
    constexpr int kGames = 6;
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(std::filesystem::exists(NodeProgram())) << NodeProgram();
    const char* length = std::getenv("OSKA_COOP_SECONDS");
    const std::string seconds = length != nullptr ? length : "5";

    TempDir work;
    TestNetwork network(kGames, {}, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    for (int game = 0; game < kGames; ++game) {
        const std::string name = "Coop" + std::to_string(game);
        network.Start(game, {NodeProgram().string()},
                      {"OSKA_NODE_HERO=" + name, "OSKA_NODE_SECONDS=" + seconds, "OSKA_NODE_PICTURES=coop_" + name,
                       std::string(StateDump::kSwitch) + "=" + (work.path() / (name + ".dump")).string(),
                       CoopHarness::kRendererEnvironment},
                      work.path() / (name + ".log"));
    }
    // Starting and loading take a few minutes on a busy machine; the frames played then take
    // about as long as the game time they stand for, or a few times that.
    const int limit = 600 + 4 * std::max(1, std::atoi(seconds.c_str()));
    ASSERT_TRUE(network.WaitAll(limit)) << "every game ended within " << limit << " seconds";

    for (int game = 0; game < kGames; ++game) {
        const TestNetwork::Child& child = network.Children()[static_cast<size_t>(game)];
        const std::string name = "Coop" + std::to_string(game);
        EXPECT_EQ(child.status, 0) << name << " in " << network.NamespaceOf(game) << ":\n" << Tail(child.log);
        std::string error;
        const auto dump = ReadStateDump(work.path() / (name + ".dump"), &error);
        ASSERT_TRUE(dump.has_value()) << name << ": " << error;
        const DumpHero& hero = dump->heroes.at(dump->local);
        EXPECT_EQ(hero.name, name) << "each game dumps its own hero";
        EXPECT_GT(hero.life, 0.0f);
        EXPECT_GT(dump->timeMs, 0);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(OSKA_TEST_BINARY_DIR) / "screenshots" /
                                            ("coop_" + name + "_02_after_playing.png")));
    }
}

// A host and one client in two namespaces: the client finds the host's locked game among the
// nearby games, types its password and comes into the valley, and each machine sees both heroes
// where the other machine has them.
TEST(CoopHarness, AClientFindsTheLockedHostJoinsAndEachSeesTheOther) {
    std::string why;
    if (!TestNetwork::CanBeMade({}, why)) {
        GTEST_SKIP() << why;
    }
    ASSERT_TRUE(std::filesystem::exists(NodeProgram())) << NodeProgram();
    TempDir work;
    TestNetwork network(2, {}, work.path());
    ASSERT_FALSE(network.Failed()) << network.Error();
    CoopHarness coop(network, work.path());
    coop.Start(0, "Hallvard", "host", "Hallvard Hall", "ember", 2, 3);
    coop.Start(1, "Sigrun", "join", "Hallvard Hall", "ember", 2, 3);

    ASSERT_TRUE(coop.WaitForAll("played", 900, why)) << why;
    // The software renderer names its rasteriser threads "llvmpipe-N"; a machine that has them
    // can free a frame's fence while one of them still signals it.
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        EXPECT_EQ(coop.ThreadsNamed(machine, "llvmpipe-"), 0) << coop.Machines()[machine].hero;
    }
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 120, why)) << why;
    const auto host = coop.Dump(0, &why);
    ASSERT_TRUE(host.has_value()) << why;
    const auto client = coop.Dump(1, &why);
    ASSERT_TRUE(client.has_value()) << why;
    EXPECT_EQ(host->heroes.size(), 2u);
    EXPECT_EQ(client->heroes.size(), 2u);
    EXPECT_EQ(host->heroes.at(host->local).name, "Hallvard");
    EXPECT_EQ(client->heroes.at(client->local).name, "Sigrun");
    EXPECT_EQ(host->local >> 28, 0u) << "the host's hero is the host's own";
    EXPECT_NE(client->local >> 28, 0u) << "the client's hero carries the client's host id";
    EXPECT_EQ(CompareStateDumps(*host, *client, 10.0f, StateDump::kViewRadius), "");

    coop.Say("leave");
    ASSERT_TRUE(network.WaitAll(180));
    for (size_t machine = 0; machine < coop.Machines().size(); ++machine) {
        EXPECT_EQ(coop.ChildOf(machine).status, 0) << coop.Machines()[machine].hero << ":\n"
                                                   << Tail(coop.LogPath(machine));
    }
}

} // namespace
} // namespace GAME::Testing
