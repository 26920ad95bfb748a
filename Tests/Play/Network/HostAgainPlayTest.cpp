// A host plays with a client, leaves the game through the pause menu and hosts it again from the
// menus of the same process; the client, taken back to its menus by the host's leaving, finds the
// second game among the nearby games and joins it. The second game has the host's own link and
// the new client alone: the client's hero comes in under host id 1 again, the host lists no hero
// of the first game but its own, and the two machines agree on what they see.
#include "Main/App/StateDump.h"
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/StateDumps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

TEST(Play, HostAgain) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(2);
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;
    coop.Start(0, "Eirik", "host", "Second Hall", "", 2, 3, {"OSKA_NODE_REHOST=1"});
    coop.Start(1, "Kari", "join", "Second Hall", "", 2, 3, {"OSKA_NODE_FOLLOW=1"});

    ASSERT_TRUE(coop.WaitForAll("came", 900, why)) << why;
    coop.Say("rehost");
    ASSERT_TRUE(coop.WaitFor(1, "returned", 300, why, {0})) << why;
    EXPECT_EQ(coop.SignalText(1, "returned"), "The connection to the host was lost.");
    // The host tells its client that it leaves: the client is back at its menus at once, not
    // after a silence check.
    const auto signalTime = [&](const std::string& name) {
        return std::filesystem::last_write_time(coop.SignalsFolder() / name);
    };
    const auto late = signalTime("Kari.returned") - signalTime("Eirik.left");
    EXPECT_LT(late, std::chrono::seconds(10)) << "the client learnt of the host's leaving late";
    ASSERT_TRUE(coop.WaitFor(0, "rehosted", 300, why, {1})) << why;
    // Once the client had the word, no socket of the game the host left stayed open.
    EXPECT_EQ(coop.SignalFile("Eirik", "sockets"), "") << "sockets the host's node still had bound";
    ASSERT_TRUE(coop.WaitForAll("played", 900, why)) << why;

    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why)) << why;
    std::vector<ParsedStateDump> dumps;
    EXPECT_TRUE(coop.WaitForAgreement(90, 10.0f, StateDump::kViewRadius, dumps, why)) << why;
    ASSERT_EQ(dumps.size(), 2u) << why;
    const ParsedStateDump& host = dumps[0];
    ASSERT_EQ(host.heroes.size(), 2u) << "the host's hero and the client's, and none of the first game";
    for (const auto& [id, hero] : host.heroes) {
        // The top 4 bits of an object id name the machine that made it.
        EXPECT_EQ(id >> 28, hero.name == "Eirik" ? 0u : 1u) << hero.name;
    }
    EXPECT_EQ(dumps[1].heroes.at(dumps[1].local).name, "Kari");

    game.Leave();
}

} // namespace
} // namespace GAME::Testing
