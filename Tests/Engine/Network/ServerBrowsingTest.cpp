// The browsing back end: what a host's answer to the local-network query becomes, how long a
// silent host stays listed, and a whole search between a host and a client inside a network
// namespace of the test's own, where the broadcast stays.
#include "Engine/Network/NetworkServerBrowser.h"
#include "ManagerFixture.h"
#include "Tests/Support/NetworkNamespace.h"
#include "Utility/Time/Timer.h"

#include <gtest/gtest.h>

namespace GAME::test {
namespace {

// Fills the address in network byte order: inet_addr already returns it that way, so only the port
// goes through htons.
sockaddr_in Source(const char* address, uint16_t port) {
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = inet_addr(address);
    source.sin_port = htons(port);
    return source;
}

// Builds the announcement a host would send. It carries one player name whatever the player count
// says, and a body address that matches none of the Source addresses used in these tests, so an
// entry filed under the body's address would show up at once.
std::unique_ptr<ServerAnnouncePacket> MakeAnnounce(std::string_view name, uint32_t players, uint32_t maxPlayers,
                                                   bool password) {
    auto made = std::make_unique<ServerAnnouncePacket>();
    ServerAnnouncePacket& announce = *made;
    announce.Info.SetServerName(name);
    announce.Info.SetLevelName(std::string_view("Levels/World/World01.map"));
    announce.Info.SetNumPlayers(players);
    announce.Info.SetMaxPlayers(maxPlayers);
    announce.Info.AddPlayerName(L"Brita");
    // A forged address in the body must not decide which host the entry names.
    announce.ServerAddress = inet_addr("10.1.2.3");
    announce.HasPassword = password;
    return made;
}

TEST(NetworkServerBrowser, AnAnswerBecomesOneEntryPerHostKeyedByWhereItCameFrom) {
    NetworkServerBrowser browser;
    browser.Start();
    browser.SetMode(ServerBrowserMode::kLan);
    // Response time runs from the latest query, not the first. Ridge's first answer comes 1040 -
    // 1000 = 40 ms after its query, and its second 6012 - 6000 = 12 ms after the next one; the
    // entry must end up with 12.
    browser.OnQuerySent(1000);
    browser.AddAnnouncement(*MakeAnnounce("Ridge", 1, 4, true), Source("10.77.0.2", 29100), 1040);
    browser.AddAnnouncement(*MakeAnnounce("Ford", 2, 2, false), Source("10.77.0.3", 29100), 1070);
    // The same host answers the next query with a new count: its entry changes, none is added.
    browser.OnQuerySent(6000);
    browser.AddAnnouncement(*MakeAnnounce("Ridge", 3, 4, true), Source("10.77.0.2", 29100), 6012);

    ASSERT_EQ(browser.GetServers().size(), 2u);
    // Entries are found by the IPv4 address of the datagram's source, in network byte order as
    // inet_addr gives it. The port is kept in host order, hence the plain 29100 below.
    const ServerEntry* ridge = browser.FindServer(inet_addr("10.77.0.2"));
    ASSERT_NE(ridge, nullptr);
    EXPECT_EQ(ridge->Port, 29100u);
    EXPECT_EQ(ridge->EntryState, ServerEntryState::kLan);
    EXPECT_EQ(ridge->ResponseTime, 12);
    EXPECT_EQ(ridge->Info.GetServerName(), "Ridge");
    EXPECT_EQ(ridge->Info.GetNumPlayers(), 3u);
    // Both Ridge announcements carried this name. One copy here shows that an update replaces the
    // list of names instead of adding to it.
    EXPECT_EQ(ridge->Info.GetPlayerNames(), std::vector<std::wstring>{L"Brita"});
    EXPECT_TRUE(ridge->HasPassword);
    EXPECT_TRUE(browser.IsServerListed(inet_addr("10.77.0.3")));
    EXPECT_FALSE(browser.IsServerListed(inet_addr("10.1.2.3")));
    EXPECT_EQ(browser.FindServer(inet_addr("10.1.2.3")), nullptr);
}

// An announcement is listed only when the browser has been started and is in LAN mode. Each half
// of the test leaves out one of the two conditions and keeps the other.
TEST(NetworkServerBrowser, AnswersOutsideTheLocalSearchAreNotListed) {
    NetworkServerBrowser notStarted;
    notStarted.SetMode(ServerBrowserMode::kLan);
    notStarted.AddAnnouncement(*MakeAnnounce("Ridge", 1, 4, false), Source("10.77.0.2", 29100), 0);
    EXPECT_TRUE(notStarted.GetServers().empty());

    NetworkServerBrowser internet;
    internet.Start();
    internet.SetMode(ServerBrowserMode::kInternet);
    internet.AddAnnouncement(*MakeAnnounce("Ridge", 1, 4, false), Source("10.77.0.2", 29100), 0);
    EXPECT_TRUE(internet.GetServers().empty());
}

TEST(NetworkServerBrowser, AHostSilentPastTheTimeoutLeavesAndResetForgetsAll) {
    NetworkServerBrowser browser;
    browser.Start();
    browser.SetMode(ServerBrowserMode::kLan);
    // With a time-out of 30000 ms, Old, heard at 1000, is silent for exactly 30000 at 31000 and
    // stays; at 31001 it is one millisecond over and goes. New, heard at 20000, has been silent
    // for only 11001 by then.
    browser.SetTimeout(30000);
    browser.AddAnnouncement(*MakeAnnounce("Old", 1, 4, false), Source("10.77.0.2", 29100), 1000);
    browser.AddAnnouncement(*MakeAnnounce("New", 1, 4, false), Source("10.77.0.3", 29100), 20000);
    browser.Think(31000);
    EXPECT_EQ(browser.GetServers().size(), 2u) << "exactly the time-out is still within it";
    browser.Think(31001);
    EXPECT_FALSE(browser.IsServerListed(inet_addr("10.77.0.2")));
    EXPECT_TRUE(browser.IsServerListed(inet_addr("10.77.0.3")));
    // Entries a service listed are not the local search's to expire.
    auto listed = std::make_unique<ServerEntry>();
    listed->ServerId = 7;
    listed->EntryState = ServerEntryState::kInternet;
    browser.AddEntry(std::move(listed));
    // This time is more than 30000 past everything the test has announced, yet the entry added by
    // hand remains because its state is kInternet. Only Reset removes it.
    browser.Think(90000);
    EXPECT_TRUE(browser.IsServerListed(7));
    browser.Reset();
    EXPECT_TRUE(browser.GetServers().empty());
}

TEST(NetworkServerBrowser, PlaceholdersGoAndTheOthersKeepTheirOrder) {
    NetworkServerBrowser browser;
    const std::vector<std::pair<std::string, std::string>> entries{
        {"A", "Levels/x.map"}, {"NO_GAME_NAME", "NO_MAP_NAME"}, {"NO_GAME_NAME", "Levels/y.map"},
        {"B", "NO_MAP_NAME"},  {"NO_GAME_NAME", "NO_MAP_NAME"}, {"C", "Levels/z.map"}};
    uint32_t id = 1;
    for (const auto& [name, map] : entries) {
        auto entry = std::make_unique<ServerEntry>();
        entry->ServerId = id++;
        entry->Info.SetServerName(std::string_view(name));
        entry->Info.SetLevelName(std::string_view(map));
        browser.AddEntry(std::move(entry));
    }
    browser.RemovePlaceholders();
    std::vector<uint32_t> left;
    for (const auto& entry : browser.GetServers()) {
        left.push_back(entry->ServerId);
    }
    EXPECT_EQ(left, (std::vector<uint32_t>{1, 3, 4, 6}));
}

TEST(NetworkServerBrowser, QueryingFollowsTheMode) {
    NetworkServerBrowser browser;
    EXPECT_FALSE(browser.IsQuerying());
    browser.Start();
    EXPECT_FALSE(browser.IsQuerying()) << "no mode chosen yet";
    browser.SetMode(ServerBrowserMode::kLan);
    EXPECT_TRUE(browser.IsQuerying());
    browser.SetMode(ServerBrowserMode::kInternet);
    EXPECT_FALSE(browser.IsQuerying()) << "no internet service answers";
    // The query starts nothing that has to be waited for: the browser is not busy afterwards and
    // both counts are still zero.
    browser.StartServiceQuery(L"(mapname = 'x')");
    EXPECT_FALSE(browser.IsBusy());
    EXPECT_EQ(browser.GetTotalCount(), 0);
    EXPECT_EQ(browser.GetReceivedCount(), 0);
    EXPECT_FALSE(browser.InitializeInternet(L"a", L"b"));
    EXPECT_EQ(browser.GetPublicAddress(), 0u);
}

TEST(ClientConnectionManagerBrowsing, ConnectingToAHostForgetsTheSearch) {
    EngineScope scope;
    UseFreshControlPort();
    ClientConnectionManager client;
    client.Start();
    // The browser belongs to the client manager, so this reference also shows what the manager
    // itself does to the list.
    NetworkServerBrowser& browser = client.GetServerBrowser();
    browser.SetMode(ServerBrowserMode::kLan);
    browser.AddAnnouncement(*MakeAnnounce("Ridge", 1, 4, false), Source("127.0.0.1", 29100), 0);
    ASSERT_EQ(browser.GetServers().size(), 1u);
    // The list is checked right after this call, without pumping the manager in between, so
    // connecting itself has to empty it rather than some later update.
    EXPECT_TRUE(client.ConnectToLANServer(Loopback(), FreeUdpPort(), 0));
    EXPECT_TRUE(browser.GetServers().empty());
    client.Stop();
}

constexpr const char* kInNamespace = "OSKA_BROWSE_IN_NAMESPACE";

TEST(ClientConnectionManagerBrowsing, TheBroadcastQueryFindsTheHostInANamespace) {
    // Outside: a namespace with a bridge of its own carries the broadcast; the test runs again
    // inside it, so nothing leaves this machine's own network.
    const Testing::NamespaceRun run = Testing::RunInOwnNetworkNamespace(
        kInNamespace,
        "ip link set lo up && ip link add nb0 type bridge && ip addr add 10.77.0.1/24 dev nb0 && "
        "ip link set nb0 up && ip route add default dev nb0",
        "the namespace's bridge could not be made");
    if (!run.skipReason.empty()) {
        GTEST_SKIP() << run.skipReason;
    }
    if (!run.inside) {
        EXPECT_EQ(run.exitCode, 0) << "the run inside the namespace failed";
        return;
    }
    EngineScope scope;
    const uint32_t port = UseFreshControlPort();
    scope.Info().SetServerName(std::string_view("Hollow Fort"));
    scope.Info().SetPassword(L"secret");
    scope.Info().SetDifficulty(1);
    // A game that started loading four minutes ago.
    constexpr int32_t kFourMinutesMs = 4 * 60 * 1000;
    // The start time is set 240000 ms in the past, so the play time that arrives must be at least
    // that. The upper bound of 300000 leaves the test a minute to run.
    scope.Info().SetStartTime(SystemTimer::ReadClock() - kFourMinutesMs);
    ServerConnectionManager host;
    host.SetMaxPlayers(4);
    host.Start();
    ClientConnectionManager client;
    client.Start();
    NetworkServerBrowser& browser = client.GetServerBrowser();
    browser.SetMode(ServerBrowserMode::kLan);

    // Browsing off: the query does not leave, so nothing is found.
    client.SendServerQuery();
    // The wait gives a query that did leave time to be answered, so the empty list means that none
    // was sent. Running this before StartServerBrowsing matters, as the same call is expected to
    // find the host afterwards.
    PumpFor({&host, &client}, 300);
    EXPECT_TRUE(browser.GetServers().empty());

    client.StartServerBrowsing();
    client.SendServerQuery();
    // Host and client live in the same process, so both have to be pumped: the host to answer the
    // query, the client to read the answer. Pumping the client alone would run into the 3000 ms
    // limit.
    ASSERT_TRUE(PumpUntil(
        {&host, &client}, [&] { return !browser.GetServers().empty(); }, 3000));
    const ServerEntry& entry = *browser.GetServers().front();
    EXPECT_EQ(entry.ServerId, inet_addr("10.77.0.1"));
    EXPECT_EQ(entry.Port, port);
    EXPECT_EQ(entry.EntryState, ServerEntryState::kLan);
    EXPECT_EQ(entry.Info.GetServerName(), "Hollow Fort");
    EXPECT_EQ(entry.Info.GetDifficulty(), 1);
    EXPECT_EQ(entry.Info.GetMaxPlayers(), 4u);
    EXPECT_EQ(entry.Info.GetLevelName(), "Levels/World/World01.map");
    EXPECT_TRUE(entry.HasPassword);
    EXPECT_TRUE(entry.Info.GetPassword().empty()) << "the password itself never travels";
    // Only the sign is checked, since a reply within one machine can arrive in the same
    // millisecond as the query.
    EXPECT_GE(entry.ResponseTime, 0);
    EXPECT_GE(entry.Info.GetPlayTime(), static_cast<uint32_t>(kFourMinutesMs)) << "the host tells how long it has run";
    EXPECT_LT(entry.Info.GetPlayTime(), static_cast<uint32_t>(kFourMinutesMs + 60000));
    client.Stop();
    host.Stop();
}

} // namespace
} // namespace GAME::test
