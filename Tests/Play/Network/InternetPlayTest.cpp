// A game found on the internet and joined from the list: two processes of the real program and
// the matchmaking service, each in a network namespace of its own, the game driven by input
// events. The host lists its game with the service; the other player opens the internet browser,
// refreshes until the service lists the game, looks at its details and joins it, and both heroes
// meet in the valley. The client asked the host at the address the service saw the game come
// from, and the host's handshake was the internet's kind.
#include "Tests/Play/Network/CoopHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

std::filesystem::path MatchmakerProgram() {
    return std::filesystem::path(OSKA_TEST_BINARY_DIR) / "bin" / "oskavarden_matchmaker";
}

TEST(Play, InternetGameJoinedFromTheList) {
    OSKA_SKIP_UNLESS_MACHINES_RUN(why);
    // The host and the player on machines 0 and 1, the service on machine 2.
    CoopGame game(3);
    ASSERT_TRUE(game.Ready(why)) << why;
    ASSERT_TRUE(std::filesystem::exists(MatchmakerProgram())) << MatchmakerProgram();
    const std::string service = game.network.AddressOf(2) + ":29110";
    TestNetwork::Child& matchmaker = game.network.Start(2, {MatchmakerProgram().string(), "--listen", service}, {},
                                                        game.work.path() / "matchmaker.log");
    ASSERT_GT(matchmaker.pid, 0);
    const std::vector<std::string> internet{"OSKA_NODE_NETWORK=internet", "OSKAVARDEN_MATCHMAKING=" + service};
    ASSERT_TRUE(game.Play("Fjord Hall", 2, {{"Runa", "", internet}, {"Leif", "", internet}}, 600, why)) << why;

    const std::string hostLog = CoopHarness::Tail(game.coop.LogPath(0), 1u << 24);
    const std::string clientLog = CoopHarness::Tail(game.coop.LogPath(1), 1u << 24);
    EXPECT_NE(clientLog.find("Populating the server list"), std::string::npos) << "the internet browser listed games";
    EXPECT_NE(clientLog.find("Received Server Connect Ack Packet from " + game.network.AddressOf(0)), std::string::npos)
        << "the host answered from the address the service listed";
    EXPECT_NE(hostLog.find(", type 1"), std::string::npos) << "the host ran the internet's handshake";
    EXPECT_EQ(hostLog.find("the game is not listed"), std::string::npos);

    // The service has done its part; the game goes on without it.
    game.network.Kill(matchmaker);
    game.Finish();
}

} // namespace
} // namespace GAME::Testing
