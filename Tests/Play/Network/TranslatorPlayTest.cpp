// Internet games joined through address translators: the host and the joining player each sit
// behind a translator of nftables (masquerade) in a namespace of its own, and the matchmaking
// service and a STUN server (the system's coturn) stand on the network between the translators.
// Each side learns its public address from the STUN server, the service hands each side the
// other's, and both open the path. Translators that keep ports let the two meet and play; ones
// that give every destination a random port do not, and the player is told so within the
// handshake's time limit. The player first asks the host straight at his address, so a host that
// anyone can reach is joined without a path.
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Tests/Play/Network/CoopHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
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

/// What stands between the host and the others: a translator of the kind, or nothing (the host
/// is machine 1 itself).
using HostPlace = std::optional<TestNetwork::Translation>;

/// The network of the tests: machine 0 carries the service and the STUN server, machine 2 is the
/// translator of the player, who stands behind it, and machine 1 is the host or his translator.
/// The player always has the STUN server; the host only when `hostHasStun`.
class TranslatedGame {
public:
    explicit TranslatedGame(TestNetwork::Translation translation) : TranslatedGame(translation, translation, true) {}
    TranslatedGame(HostPlace hostPlace, TestNetwork::Translation playerTranslation, bool hostHasStun) : game(3) {
        if (!game.Ready(why)) {
            return;
        }
        host = hostPlace.has_value() ? game.network.AddHostBehind(1, *hostPlace) : 1;
        player = game.network.AddHostBehind(2, playerTranslation);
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
                       "OSKAVARDEN_MATCHMAKING=" + middle + ":" + std::to_string(kServicePort)};
        hostEnvironment = environment;
        environment.push_back("OSKAVARDEN_STUN=" + middle + ":" + std::to_string(kStunPort));
        if (hostHasStun) {
            hostEnvironment = environment;
        }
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
    /// The player's settings, and the host's.
    std::vector<std::string> environment;
    std::vector<std::string> hostEnvironment;
};

/// What a player whose join failed was told, and after how many seconds of trying.
struct Refusal {
    std::string message;
    double seconds = 0.0;
};

/// Starts the host, waiting for one hero, and a player who expects his join to fail; waits for
/// the failure and reads what the player was told, or gives none with why.
std::optional<Refusal> RefusedJoin(TranslatedGame& net, const std::string& hostHero, const std::string& playerHero,
                                   const std::string& game, std::string& why) {
    CoopHarness& coop = net.game.coop;
    coop.Start(net.host, hostHero, "host", game, "", 1, 2, net.hostEnvironment);
    std::vector<std::string> refused = net.environment;
    refused.push_back("OSKA_NODE_EXPECT=refused");
    coop.Start(net.player, playerHero, "join", game, "", 2, 2, refused);
    if (!coop.WaitFor(1, "refused", 600, why)) {
        return std::nullopt;
    }
    std::istringstream text(coop.SignalFile(playerHero, "refused"));
    Refusal refusal;
    std::getline(text, refusal.message);
    text >> refusal.seconds;
    return refusal;
}

/// Ends a game whose player was refused: the services first, then the host writes its dump and
/// both leave, each ending well.
void LeaveAfterRefusal(TranslatedGame& net) {
    CoopHarness& coop = net.game.coop;
    std::string why;
    net.StopServices();
    coop.Say("quiet");
    ASSERT_TRUE(coop.WaitFor(0, "dumped", 300, why)) << why;
    coop.Say("leave");
    ASSERT_TRUE(net.game.network.WaitAll(180));
    EXPECT_EQ(coop.ChildOf(0).status, 0) << CoopHarness::Tail(coop.LogPath(0));
    EXPECT_EQ(coop.ChildOf(1).status, 0) << CoopHarness::Tail(coop.LogPath(1));
}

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
    coop.Start(net.host, "Runa", "host", "Skerry Hall", "", 2, 2, net.hostEnvironment);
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
    // The player asked the host straight first; the host's translator let nothing through.
    EXPECT_NE(playerLog.find("did not answer within"), std::string::npos);

    net.StopServices();
    net.game.Finish();
}

// A host that anyone can reach, with no STUN server of his own, is joined straight at the
// address the service saw him at, though the player has a STUN server and stands behind a
// translator: nothing is negotiated. A translator that gives every destination a port of its own
// sends the player's link to the host from another port than the one his request named; the host
// learns that port from the player's verify.
class ReachableHost : public ::testing::TestWithParam<TestNetwork::Translation> {};

TEST_P(ReachableHost, IsJoinedStraightFromBehindATranslator) {
    std::string why;
    if (!CanRun(why)) {
        GTEST_SKIP() << why;
    }
    TranslatedGame net(std::nullopt, GetParam(), false);
    ASSERT_TRUE(net.why.empty()) << net.why;
    CoopHarness& coop = net.game.coop;
    coop.Start(net.host, "Astrid", "host", "Fjord Hall", "", 2, 2, net.hostEnvironment);
    coop.Start(net.player, "Bjorn", "join", "Fjord Hall", "", 2, 2, net.environment);
    ASSERT_TRUE(coop.WaitForAll("played", 600, why)) << why;

    const std::string playerTranslator = net.game.network.AddressOf(2);
    const std::string hostLog = WholeLog(coop.LogPath(0));
    const std::string playerLog = WholeLog(coop.LogPath(1));
    EXPECT_NE(playerLog.find("Received Server Connect Ack Packet from"), std::string::npos);
    EXPECT_NE(hostLog.find("Accepted LAN connection from: " + playerTranslator), std::string::npos);
    EXPECT_NE(hostLog.find("Final connection to host: " + playerTranslator + ":"), std::string::npos);
    EXPECT_EQ(playerLog.find("did not answer within"), std::string::npos);
    EXPECT_EQ(playerLog.find("Negotiating a path"), std::string::npos);
    EXPECT_EQ(playerLog.find("Lost Connection with Server"), std::string::npos);

    net.StopServices();
    net.game.Finish();
}

INSTANTIATE_TEST_SUITE_P(InternetGame, ReachableHost,
                         ::testing::Values(TestNetwork::Translation::KeepPorts, TestNetwork::Translation::RandomPorts),
                         [](const ::testing::TestParamInfo<TestNetwork::Translation>& info) {
                             return std::string(info.param == TestNetwork::Translation::KeepPorts ? "KeepingPorts"
                                                                                                  : "OfRandomPorts");
                         });

// A host behind a translator with no STUN server of his own cannot be met: the player's direct
// attempt gets no answer, the service has no path of the host's to offer, and the player is told
// once the negotiation's limit has passed.
TEST(Play, InternetGameOfAHostWithoutStunBehindATranslatorIsNotJoined) {
    std::string why;
    if (!CanRun(why)) {
        GTEST_SKIP() << why;
    }
    TranslatedGame net(TestNetwork::Translation::KeepPorts, TestNetwork::Translation::KeepPorts, false);
    ASSERT_TRUE(net.why.empty()) << net.why;
    const std::optional<Refusal> refusal = RefusedJoin(net, "Gudrun", "Orm", "Cove Hall", why);
    ASSERT_TRUE(refusal.has_value()) << why;
    EXPECT_EQ(refusal->message, "The game could not be started.");
    const double waited = (ClientConnectionManager::kDirectTryMs + NetworkServerBrowser::kNegotiationLimitMs) / 1000.0;
    EXPECT_LE(refusal->seconds, waited + 5.0) << "the failure is told once the negotiation's limit has passed";
    // The join is timed from the frame after the press, the attempts from the press itself.
    EXPECT_GE(refusal->seconds, waited - 0.5) << "the player was asked for the whole limit";
    const std::string playerLog = WholeLog(net.game.coop.LogPath(1));
    EXPECT_NE(playerLog.find("did not answer within"), std::string::npos);
    EXPECT_NE(playerLog.find("No path to the game was negotiated within"), std::string::npos);
    EXPECT_NE(WholeLog(net.game.coop.LogPath(0)).find("but no STUN server is set"), std::string::npos)
        << "the service passed the player's wish on to the host";
    EXPECT_EQ(playerLog.find("Server Connect Ack Packet received"), std::string::npos);
    LeaveAfterRefusal(net);
}

TEST(Play, InternetGameNotJoinedThroughTranslatorsOfRandomPorts) {
    std::string why;
    if (!CanRun(why)) {
        GTEST_SKIP() << why;
    }
    TranslatedGame net(TestNetwork::Translation::RandomPorts);
    ASSERT_TRUE(net.why.empty()) << net.why;
    // The address each side learnt is not the one its translator gives the other side, so nothing
    // reaches the host: the player's handshake runs out of time and he is told.
    const std::optional<Refusal> refusal = RefusedJoin(net, "Sigrid", "Ulf", "Reef Hall", why);
    ASSERT_TRUE(refusal.has_value()) << why;
    EXPECT_EQ(refusal->message, "The game could not be started.");
    const double limit = (ClientConnectionManager::kDirectTryMs + NetworkServerBrowser::kNegotiationLimitMs +
                          NetworkARClient::kAttemptLimitMs) /
                             1000.0 +
                         5.0;
    EXPECT_LE(refusal->seconds, limit) << "the failure is told within the handshake's time limit";
    EXPECT_GE(refusal->seconds, (ClientConnectionManager::kDirectTryMs + NetworkARClient::kAttemptLimitMs) / 1000.0)
        << "the player was asked straight, then over the path for the whole limit";
    const std::string playerLog = WholeLog(net.game.coop.LogPath(1));
    EXPECT_NE(playerLog.find("Timeout while attempting to connect to server, aborting."), std::string::npos);
    EXPECT_EQ(playerLog.find("Server Connect Ack Packet received"), std::string::npos);
    LeaveAfterRefusal(net);
}

} // namespace
} // namespace GAME::Testing
