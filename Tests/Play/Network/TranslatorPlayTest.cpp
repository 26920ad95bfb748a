// Internet games joined through address translators: the host and the joining player each sit
// behind a translator of nftables (masquerade) in a namespace of its own, and the matchmaking
// service and a STUN server (the system's coturn) stand on the network between the translators.
// Each side learns its public address from the STUN server, the service hands each side the
// other's, and both open the path. Translators that keep ports let the two meet and play; ones
// that give every destination a random port do not, and the player is told so within the
// handshake's time limit.
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Tests/Play/Network/CoopHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr int kStunPort = 3478;
constexpr int kServicePort = 29110;

std::filesystem::path BuiltProgram(const std::string& name) {
    return std::filesystem::path(OSKA_TEST_BINARY_DIR) / "bin" / name;
}

std::string Turnserver() {
    for (const char* path : {"/usr/bin/turnserver", "/usr/sbin/turnserver"}) {
        if (access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

std::string WholeLog(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The network of the two tests: machine 0 carries the service and the STUN server, machines 1
/// and 2 are the translators of the host and the player, who stand behind them.
class TranslatedGame {
public:
    explicit TranslatedGame(TestNetwork::Translation translation) : game(3) {
        if (!game.Ready(why)) {
            return;
        }
        host = game.network.AddHostBehind(1, translation);
        player = game.network.AddHostBehind(2, translation);
        if (host < 0 || player < 0) {
            why = game.network.Error();
            return;
        }
        const std::string middle = game.network.AddressOf(0);
        stun = game.network
                   .Start(0,
                          {Turnserver(), "-n", "--stun-only", "--listening-ip=" + middle,
                           "--listening-port=" + std::to_string(kStunPort), "--no-cli", "--no-tls", "--no-dtls",
                           "--pidfile=" + (game.work.path() / "turnserver.pid").string(), "--log-file=stdout",
                           "--simple-log"},
                          {}, game.work.path() / "turnserver.log")
                   .pid;
        service = game.network
                      .Start(0,
                             {BuiltProgram("oskavarden_matchmaker").string(), "--listen",
                              middle + ":" + std::to_string(kServicePort)},
                             {}, game.work.path() / "matchmaker.log")
                      .pid;
        if (stun <= 0 || service <= 0) {
            why = "the STUN server or the matchmaking service did not start";
        }
        environment = {"OSKA_NODE_NETWORK=internet",
                       "OSKAVARDEN_MATCHMAKING=" + middle + ":" + std::to_string(kServicePort),
                       "OSKAVARDEN_STUN=" + middle + ":" + std::to_string(kStunPort)};
    }

    /// Ends the service and the STUN server, by their pids, before the game's own end.
    void StopServices() {
        for (TestNetwork::Child& child : game.network.Children()) {
            if (child.pid == stun || child.pid == service) {
                game.network.Kill(child);
            }
        }
    }

    CoopGame game;
    std::string why;
    int host = -1;
    int player = -1;
    pid_t stun = -1;
    pid_t service = -1;
    std::vector<std::string> environment;
};

bool CanRun(std::string& why) {
    if (Turnserver().empty()) {
        why = "no STUN server here (Debian's coturn)";
        return false;
    }
    return CoopGame::CanRun({}, why);
}

TEST(Play, InternetGameJoinedThroughTranslatorsThatKeepPorts) {
    std::string why;
    if (!CanRun(why)) {
        GTEST_SKIP() << why;
    }
    TranslatedGame net(TestNetwork::Translation::KeepPorts);
    ASSERT_TRUE(net.why.empty()) << net.why;
    CoopHarness& coop = net.game.coop;
    coop.Start(net.host, "Runa", "host", "Skerry Hall", "", 2, 2, net.environment);
    coop.Start(net.player, "Leif", "join", "Skerry Hall", "", 2, 2, net.environment);
    ASSERT_TRUE(coop.WaitForAll("played", 600, why)) << why;

    const std::string hostTranslator = net.game.network.AddressOf(1);
    const std::string playerTranslator = net.game.network.AddressOf(2);
    const std::string hostLog = WholeLog(coop.LogPath(0));
    const std::string playerLog = WholeLog(coop.LogPath(1));
    // Each side learnt the address its translator gives it, and the other side was told it.
    EXPECT_NE(playerLog.find("This machine's public address is " + playerTranslator + ":"), std::string::npos);
    EXPECT_NE(hostLog.find("This machine's public address is " + hostTranslator + ":"), std::string::npos);
    EXPECT_NE(hostLog.find("Opening a path to the client at " + playerTranslator + ":"), std::string::npos);
    EXPECT_NE(playerLog.find("is at " + hostTranslator + ":"), std::string::npos);
    // The handshake ran over the path, the negotiated kind, and the host knows the player by his
    // translator's address.
    EXPECT_NE(playerLog.find("Server Connect Ack Packet received from hostid"), std::string::npos);
    EXPECT_NE(hostLog.find("Acknowledging Internet connection from: " + playerTranslator), std::string::npos);
    EXPECT_EQ(playerLog.find("Timeout while attempting to connect"), std::string::npos);

    net.StopServices();
    net.game.Finish();
}

TEST(Play, InternetGameNotJoinedThroughTranslatorsOfRandomPorts) {
    std::string why;
    if (!CanRun(why)) {
        GTEST_SKIP() << why;
    }
    TranslatedGame net(TestNetwork::Translation::RandomPorts);
    ASSERT_TRUE(net.why.empty()) << net.why;
    CoopHarness& coop = net.game.coop;
    coop.Start(net.host, "Sigrid", "host", "Reef Hall", "", 1, 2, net.environment);
    std::vector<std::string> refused = net.environment;
    refused.push_back("OSKA_NODE_EXPECT=refused");
    coop.Start(net.player, "Ulf", "join", "Reef Hall", "", 2, 2, refused);
    ASSERT_TRUE(coop.WaitFor(1, "refused", 600, why)) << why;

    // The address each side learnt is not the one its translator gives the other side, so nothing
    // reaches the host: the player's handshake runs out of time and he is told.
    std::istringstream refusal(coop.SignalFile("Ulf", "refused"));
    std::string message;
    double seconds = 0.0;
    std::getline(refusal, message);
    refusal >> seconds;
    EXPECT_EQ(message, "The game could not be started.");
    const double limit = (NetworkServerBrowser::kNegotiationLimitMs + NetworkARClient::kAttemptLimitMs) / 1000.0 + 5.0;
    EXPECT_LE(seconds, limit) << "the failure is told within the handshake's time limit";
    EXPECT_GE(seconds, NetworkARClient::kAttemptLimitMs / 1000.0) << "the player was asked for the whole limit";
    const std::string playerLog = WholeLog(coop.LogPath(1));
    EXPECT_NE(playerLog.find("Timeout while attempting to connect to server, aborting."), std::string::npos);
    EXPECT_EQ(playerLog.find("Server Connect Ack Packet received"), std::string::npos);
    net.StopServices();
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitFor(0, "dumped", 300, why)) << why;
    coop.Say("leave");
    ASSERT_TRUE(net.game.network.WaitAll(180));
    EXPECT_EQ(coop.ChildOf(0).status, 0) << CoopHarness::Tail(coop.LogPath(0));
    EXPECT_EQ(coop.ChildOf(1).status, 0) << CoopHarness::Tail(coop.LogPath(1));
}

} // namespace
} // namespace GAME::Testing
