// A stranger's machine floods a host with join requests, each from a fresh port with a fresh tag
// and key and fit to be accepted, none of them ever completed: three processes of the real program
// in network namespaces of their own. The player who waited through the flood joins straight
// after it, through the browser of nearby games, and plays with the host; and no socket of the
// host keeps what the flood sent it.
#include "Tests/Play/Network/CoopHarness.h"
#include "Tests/Play/Network/UdpTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace GAME::Testing {
namespace {

/// The sockets of a host's namespace, from its /proc/net/udp, that hold at least the bytes unread.
std::string SocketsHolding(const std::string& table, unsigned long atLeast) {
    std::string holding;
    for (const UdpTableSocket& socket : ReadUdpTable(table)) {
        if (socket.waiting >= atLeast) {
            holding += socket.local + " holds " + std::to_string(socket.waiting) + "\n";
        }
    }
    return holding;
}

TEST(Play, JoinFlood) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    CoopGame game(3);
    ASSERT_TRUE(game.Ready(why)) << why;
    CoopHarness& coop = game.coop;
    coop.Start(0, "Eirik", "host", "Flood Hall", "", 2, 3);
    coop.Start(1, "Kari", "join", "Flood Hall", "", 2, 3, {"OSKA_NODE_JOIN_AFTER=Ulf.flooded"});
    constexpr int kRequests = 20000;
    coop.Start(2, "Ulf", "flood", "Flood Hall", "", 1, 1,
               {"OSKA_NODE_FLOOD_TO=" + game.network.AddressOf(0), "OSKA_NODE_FLOOD_COUNT=" + std::to_string(kRequests),
                "OSKA_NODE_FLOOD_SECONDS=15"});

    ASSERT_TRUE(coop.WaitFor(2, "flooded", 600, why, {0})) << why;
    EXPECT_EQ(std::atoi(coop.SignalText(2, "flooded").c_str()), kRequests);
    ASSERT_TRUE(coop.WaitFor(1, "linked", 300, why, {0})) << why;
    const auto signalTime = [&](const std::string& name) {
        return std::filesystem::last_write_time(coop.SignalsFolder() / name);
    };
    const auto late =
        std::chrono::duration_cast<std::chrono::milliseconds>(signalTime("Kari.linked") - signalTime("Ulf.flooded"));
    EXPECT_LT(late, std::chrono::seconds(10)) << "the player joined " << late.count() << " ms after the flood";
    std::printf("The player joined %lld ms after the flood ended.\n", static_cast<long long>(late.count()));
    ASSERT_TRUE(coop.WaitForAll("played", 600, why, {"Ulf"})) << why;

    std::string table;
    ASSERT_EQ(game.network.RunIn(0, {"cat", "/proc/net/udp"}, &table), 0);
    EXPECT_EQ(SocketsHolding(table, 64 * 1024), "") << table;

    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitForAll("dumped", 300, why, {"Ulf"})) << why;
    game.Leave();
}

} // namespace
} // namespace GAME::Testing
