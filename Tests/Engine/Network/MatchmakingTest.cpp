// The matchmaking protocol, its filter language, and both ends of internet listing against the
// service on the loopback: hosts announcing, browsers asking, and a service that answers badly.
#include "ManagerFixture.h"

#include "ScriptedStun.h"

#include "Engine/Network/HostTable.h"
#include "Engine/Network/Matchmaking.h"
#include "Engine/Network/NatPath.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkServerBrowser.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Tests/Support/ManualClock.h"
#include "Tools/Matchmaker/Service/MatchmakingService.h"
#include "Utility/Unicode.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <array>
#include <chrono>
#include <optional>

namespace GAME {
namespace {

using namespace Matchmaking;
using test::EngineScope;
using test::Loopback;

// The same path is spelled out again inside kCoopWorld, so both must change together. Otherwise
// the co-operative filter would match none of the hosts that announce with kWorld.
constexpr const char* kWorld = "Levels/World/World01.map";
/// The filter the internet browser sends for co-operative games of the default world.
constexpr const char* kCoopWorld = "(mapname = 'Levels/World/World01.map') and (gametype = 'C')";

// Each row parses one filter and runs it against one set of fields, given in the order host name,
// map name, game type. The game type values are the one-letter codes that the filters compare.
TEST(MatchmakingFilter, ClausesMatchAsTheBrowserMeansThem) {
    const FilterFields meadow{"Open Meadow", kWorld, "C"};
    const FilterFields isles{"Isles of Ash", "Levels/Isles/Isles.map", "P"};
    const FilterFields quoted{"Go'k_% inn", kWorld, "C"};
    // The near miss for the escaped pattern: it has neither the quote nor the underscore of
    // "o'k_%". It may only fail to match, while the name above holds that text letter for letter.
    const FilterFields plain{"Gook5% inn", kWorld, "C"};
    // Escaping works on the player's wide text and comes before the conversion, because
    // Filter::Parse takes the narrow string.
    const std::string escaped = WideToUtf8(EscapePattern(L"o'k_%"));
    struct Case {
        std::string filter;
        const FilterFields* fields;
        bool matches;
    };
    // The rows fix the rules of the language. An empty filter matches, names and keywords compare
    // without regard to case, '%' stands for a run of characters and '_' for one, so 'o_en meadow'
    // finds "Open Meadow". A pattern without wildcards must cover the whole name, which is why
    // 'meadow' alone fails.
    const Case cases[] = {
        {"", &meadow, true},
        {kCoopWorld, &meadow, true},
        {kCoopWorld, &isles, false},
        {"(mapname <> 'Levels/World/World01.map') and (gametype = 'P') and (hostname like '%ash%')", &isles, true},
        {"(mapname <> 'Levels/World/World01.map') and (gametype = 'P') and (hostname like '%ash%')", &meadow, false},
        {"(hostname like 'open%')", &meadow, true},
        {"(hostname like '%MEADOW')", &meadow, true},
        {"(hostname like 'o_en meadow')", &meadow, true},
        {"(hostname like 'meadow')", &meadow, false},
        // The player's quote and wildcards, escaped, are letters to find.
        {"(hostname like '%" + escaped + "%')", &quoted, true},
        {"(hostname like '%" + escaped + "%')", &plain, false},
        {"((mapname = 'Levels/World/World01.map')) AND (gametype = 'C')", &meadow, true},
    };
    for (const Case& c : cases) {
        const std::optional<Filter> filter = Filter::Parse(c.filter);
        // The parse has to be a fatal check, since the next line dereferences the optional.
        ASSERT_TRUE(filter.has_value()) << c.filter;
        EXPECT_EQ(filter->Matches(*c.fields), c.matches) << c.filter << " on " << c.fields->hostName;
    }
}

TEST(MatchmakingFilter, AQuoteInThePlayersTextCannotWidenTheQuery) {
    // Pasted unescaped, this text would close the pattern and add a clause of its own.
    const std::wstring typed = L"x') and (gametype <> 'none";
    // Joined raw, the tail becomes (hostname like '%x') and (gametype <> 'none%'), which is
    // well-formed and parses. "Open Meadow" then fails only because it does not end in x, so the
    // typed text has turned into query structure.
    const std::string raw = std::string(kCoopWorld) + " and (hostname like '%" + WideToUtf8(typed) + "%')";
    const std::optional<Filter> widened = Filter::Parse(raw);
    ASSERT_TRUE(widened.has_value());
    EXPECT_FALSE(widened->Matches({"Open Meadow", kWorld, "C"})) << "unescaped, the text still reads as clauses";

    // With EscapePattern applied, the typed text stays inside one quoted pattern. The filter
    // therefore rejects the ordinary name and accepts a name that really contains the text, quotes
    // and parentheses included.
    const std::string safe =
        std::string(kCoopWorld) + " and (hostname like '%" + WideToUtf8(EscapePattern(typed)) + "%')";
    const std::optional<Filter> filter = Filter::Parse(safe);
    ASSERT_TRUE(filter.has_value());
    EXPECT_FALSE(filter->Matches({"Open Meadow", kWorld, "C"}));
    EXPECT_TRUE(filter->Matches({"A x') and (gametype <> 'none game", kWorld, "C"}));
}

TEST(MatchmakingFilter, TextsThatAreNoFilterAreRefused) {
    // A balanced clause inside 100 pairs of parentheses. Its grammar is the same as the doubled
    // parentheses accepted in the first test, so only a limit can turn it down.
    std::string deep;
    for (int i = 0; i < 100; ++i) {
        deep += "(";
    }
    deep += "mapname = 'x'";
    for (int i = 0; i < 100; ++i) {
        deep += ")";
    }
    // In order: a missing parenthesis, an unknown field, a value without quotes, a string that
    // ends right after its escape character, the unsupported "or", an "and" with nothing after it,
    // a long run of opening parentheses, and the deep nesting built above.
    for (const std::string& text :
         {std::string("(mapname = 'x'"), std::string("(colour = 'red')"), std::string("(mapname = x)"),
          std::string("(mapname = 'x\\"), std::string("(mapname = 'x') or (gametype = 'C')"),
          std::string("(mapname = 'x') and"), std::string(700, '('), deep}) {
        EXPECT_FALSE(Filter::Parse(text).has_value()) << text;
    }
}

TEST(MatchmakingMessages, AQueryHasItsFixedLayoutAndDamagedDatagramsReadAsNothing) {
    Query query;
    query.queryId = 0x01020304;
    query.filter = "ab";
    // The id goes out low byte first, so 0x01020304 becomes 04 03 02 01. The text follows a
    // two-byte length in the same order, here 2, 0 for "ab". A change in these bytes means that
    // older peers can no longer read the message.
    const std::vector<uint8_t> expected{'O', 'S', 'M', 'M', 1, 3, 0x04, 0x03, 0x02, 0x01, 2, 0, 'a', 'b'};
    EXPECT_EQ(Encode(query), expected);

    Query read;
    ASSERT_TRUE(Decode(expected, read));
    EXPECT_EQ(read.queryId, 0x01020304u);
    EXPECT_EQ(read.filter, "ab");

    Answer answer;
    EXPECT_FALSE(Decode(expected, answer)) << "another kind";
    // Every damaged variant starts from a fresh copy of the good datagram, so each refusal has
    // exactly one cause.
    std::vector<uint8_t> damaged = expected;
    damaged.pop_back();
    EXPECT_FALSE(Decode(damaged, read)) << "cut short";
    damaged = expected;
    damaged.push_back(0);
    EXPECT_FALSE(Decode(damaged, read)) << "bytes left over";
    damaged = expected;
    damaged[4] = 2;
    EXPECT_FALSE(Decode(damaged, read)) << "another version";
    damaged = expected;
    // Index 10 is the low byte of the text length. It now claims 200 bytes where two follow, and
    // the decoder must notice this before it reads.
    damaged[10] = 200;
    EXPECT_FALSE(Decode(damaged, read)) << "a length past the end";

    Announce tooLong;
    // One character over the limit is enough. Encode reports the refusal with an empty vector
    // instead of cutting the text.
    tooLong.hostName = std::string(kMaxText + 1, 'x');
    EXPECT_TRUE(Encode(tooLong).empty()) << "a message past its limits is not sent";
}

/// A host of the test: its own socket, so the service knows it by its own address.
class FakeHost {
public:
    // The name and map are stored twice, as plain announcement fields and inside the serialized
    // packet that becomes the description. The two must agree for a test to compare what a filter
    // selected with what the browser shows. Checks here are EXPECT because fatal assertions cannot
    // be used in a constructor.
    FakeHost(const char* name, const char* map, const char* type, uint16_t gamePort, bool password = false) {
        EXPECT_TRUE(socket_.Open(Loopback(), 0));
        announce_.gamePort = gamePort;
        announce_.hostName = name;
        announce_.mapName = map;
        announce_.gameType = type;
        ServerAnnouncePacket packet;
        packet.Info.SetServerName(std::string_view(name));
        packet.Info.SetLevelName(std::string_view(map));
        packet.Info.SetNumPlayers(1);
        packet.Info.SetMaxPlayers(4);
        packet.Info.SetPlayTime(3723000);
        if (password) {
            packet.Info.SetPassword(L"secret");
        }
        // Write has to come after all the Info setters, since it serializes their current state.
        // The bytes are copied out because the packet and its buffer end with the constructor.
        const uint32_t size = packet.Write();
        announce_.description.assign(packet.GetBuffer(), packet.GetBuffer() + size);
    }
    void Announce(const sockaddr_in& service) { EXPECT_TRUE(socket_.SendTo(Encode(announce_), service)); }
    // The message carries no name or port, so it must leave through the same socket as the
    // announcement to be matched with it. The type is qualified because this method's own name
    // hides it inside the class.
    void Withdraw(const sockaddr_in& service) { EXPECT_TRUE(socket_.SendTo(Encode(Matchmaking::Withdraw{}), service)); }

private:
    DatagramSocket socket_;
    Matchmaking::Announce announce_;
};

// Takes the port in host order and converts it here, while the address is passed on as Loopback()
// gives it.
sockaddr_in LoopbackAt(uint16_t port) {
    return MakeSocketAddress(Loopback(), htons(port));
}

// The service is driven by the real monotonic clock even in tests that hold a ManualClock, so
// advancing that clock does not age the service's own entries.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starts a real service on a port picked by the system and points the shared connection settings
// at it. Everything runs on one thread, so nothing is served until a test calls Serve, Query or
// Poll.
class InternetListing : public ::testing::Test {
protected:
    void SetUp() override {
        // The port is known only after a successful open, so the setting below depends on this
        // line.
        ASSERT_TRUE(service_.Open(Loopback(), 0));
        ConnectionSettings::Current().matchmakingService = "127.0.0.1:" + std::to_string(service_.GetPort());
    }
    // The settings are shared by the whole process. Clearing them here also undoes the values of
    // tests that point them at a service of their own.
    void TearDown() override { ConnectionSettings::Current().matchmakingService.clear(); }

    sockaddr_in Service() const { return LoopbackAt(service_.GetPort()); }

    /// Lets the service read what was sent to it; bounded by the datagrams waiting.
    void Serve() {
        // Ends at the first wait of 50 that brings nothing, so every datagram sent before the call
        // has been handled when it returns.
        while (service_.Wait(50)) {
            service_.Poll(NowMs());
        }
    }

    /// Runs the browser's query against the service until it ends; false when it did not.
    bool Query(NetworkServerBrowser& browser, const std::string& filter) {
        browser.SetMode(ServerBrowserMode::kInternet);
        browser.StartServiceQuery(Utf8ToWide(filter));
        // The loop plays both ends in turn: the service handles what has arrived, the clocks move,
        // then the browser reads the replies. UpdateClocks must precede Think so that the
        // browser's time limits advance. At most 200 rounds of up to 10 each keep a lost reply
        // from hanging the test.
        for (int i = 0; i < 200 && browser.IsBusy(); ++i) {
            service_.Wait(10);
            service_.Poll(NowMs());
            UpdateClocks();
            browser.Think();
        }
        return !browser.IsBusy();
    }

    static std::vector<std::string> Names(const NetworkServerBrowser& browser) {
        std::vector<std::string> names;
        for (const auto& entry : browser.GetServers()) {
            names.emplace_back(entry->Info.GetServerName());
        }
        // Games may arrive in any order, so the names are sorted to make the comparisons stable.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before the service so that it is constructed first and destroyed last.
    EngineScope scope_;
    MatchmakingService service_;
};

TEST_F(InternetListing, ABrowserFindsTheAnnouncedGamesItsFilterAllows) {
    // Only the first two pass kCoopWorld: the third has another game type and the fourth another
    // map. The different game ports let the entries be told apart later, as all four share one
    // address.
    FakeHost meadow("Open Meadow", kWorld, "C", 29100);
    FakeHost barn("Full Barn", kWorld, "C", 29200, true);
    FakeHost duel("Duel Pit", kWorld, "P", 29300);
    FakeHost isles("Isles of Ash", "Levels/Isles/Isles.map", "C", 29400);
    for (FakeHost* host : {&meadow, &barn, &duel, &isles}) {
        host->Announce(Service());
    }
    // The fifth datagram for four hosts. It comes from the same socket, so it must refresh the
    // entry and not add one.
    meadow.Announce(Service());
    Serve();
    EXPECT_EQ(service_.GetHostCount(), 4u) << "a repeated announcement is the same host";

    NetworkServerBrowser browser;
    ASSERT_TRUE(browser.InitializeInternet(L"", L""));
    ASSERT_TRUE(Query(browser, kCoopWorld));
    EXPECT_EQ(Names(browser), (std::vector<std::string>{"Full Barn", "Open Meadow"}));
    EXPECT_EQ(browser.GetTotalCount(), 2);
    EXPECT_EQ(browser.GetReceivedCount(), 2);
    EXPECT_FALSE(browser.IsQuerying());
    EXPECT_EQ(browser.GetPublicAddress(), Loopback()) << "the service says where it saw the query come from";
    for (const auto& entry : browser.GetServers()) {
        EXPECT_EQ(entry->EntryState, ServerEntryState::kInternet);
        EXPECT_EQ(entry->Address, Loopback());
        EXPECT_EQ(entry->Info.GetPlayTime(), 3723000u);
        const bool isBarn = std::string(entry->Info.GetServerName()) == "Full Barn";
        EXPECT_EQ(entry->Port, isBarn ? 29200u : 29100u);
        EXPECT_EQ(entry->HasPassword, isBarn);
        // The lookup by id must return the very object in the list, not an equal copy.
        EXPECT_EQ(browser.FindServer(entry->ServerId), entry.get());
    }

    // A withdrawn game is not listed again, and a new query replaces the old list.
    barn.Withdraw(Service());
    Serve();
    // Both "Full Barn" and "Open Meadow" contain an "a", so the clause alone would keep both. The
    // barn is missing because it was withdrawn.
    ASSERT_TRUE(Query(browser, std::string(kCoopWorld) + " and (hostname like '%a%')"));
    EXPECT_EQ(Names(browser), (std::vector<std::string>{"Open Meadow"}));

    // A filter the service cannot read lists nothing, and the query still ends.
    ASSERT_TRUE(Query(browser, "(colour = 'red')"));
    EXPECT_TRUE(browser.GetServers().empty());

    browser.ShutdownInternet();
    browser.StartServiceQuery(L"");
    EXPECT_FALSE(browser.IsBusy()) << "without the service a query ends at once";
}

/// What reaches the socket within a little while, read as the service's word about a peer.
std::optional<Peer> PeerAt(DatagramSocket& socket, int32_t waitMs = 300) {
    std::array<uint8_t, kMaxDatagram> buffer{};
    sockaddr_in source{};
    // An empty result means that nothing arrived, that receiving failed, or that the datagram was
    // not a Peer. A call takes one datagram off the socket, so the next call sees the following
    // one.
    if (!socket.Wait(waitMs)) {
        return std::nullopt;
    }
    const int32_t size = socket.Receive(buffer, source);
    Peer peer;
    // The sign is tested first because a negative size cast to size_t would become a huge span.
    if (size < 0 || !Decode(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(size)), peer)) {
        return std::nullopt;
    }
    return peer;
}

TEST_F(InternetListing, ANegotiationGoesToTheNamedHostAndOnlyThatHostsAnswerComesBack) {
    DatagramSocket host;
    DatagramSocket client;
    DatagramSocket stranger;
    for (DatagramSocket* socket : {&host, &client, &stranger}) {
        ASSERT_TRUE(socket->Open(Loopback(), 0));
    }
    Matchmaking::Announce game;
    game.gamePort = 29100;
    game.hostName = "Skerry Hall";
    game.mapName = kWorld;
    game.gameType = "C";
    ASSERT_TRUE(host.SendTo(Encode(game), Service()));
    Serve();

    // The host is named by its address and the game port it announced, not by the port of its
    // socket. The public address is a documentation address unlike the loopback, so the checks
    // below show that it is carried through from the message and not taken from the sender.
    Negotiate negotiate;
    negotiate.tag = 77;
    negotiate.hostAddress = Loopback();
    negotiate.hostPort = 29200;
    negotiate.publicAddress = inet_addr("203.0.113.5");
    negotiate.publicPort = 4000;
    // A game port nobody announced names no host.
    ASSERT_TRUE(client.SendTo(Encode(negotiate), Service()));
    Serve();
    // Silence can only be shown by waiting, so the checks that expect nothing use a shorter wait
    // than those that expect a message.
    EXPECT_FALSE(PeerAt(host, 100).has_value());
    EXPECT_EQ(service_.GetNegotiationCount(), 0u);

    negotiate.hostPort = 29100;
    ASSERT_TRUE(client.SendTo(Encode(negotiate), Service()));
    Serve();
    const std::optional<Peer> toHost = PeerAt(host);
    ASSERT_TRUE(toHost.has_value()) << "the host hears of the client on its announcing socket";
    EXPECT_EQ(toHost->tag, 77u);
    EXPECT_EQ(toHost->address, inet_addr("203.0.113.5"));
    EXPECT_EQ(toHost->port, 4000);
    // Another machine can neither take the tag over nor answer for the host.
    ASSERT_TRUE(stranger.SendTo(Encode(negotiate), Service()));
    Accept accept;
    accept.tag = 77;
    accept.publicAddress = inet_addr("198.51.100.9");
    accept.publicPort = 5000;
    ASSERT_TRUE(stranger.SendTo(Encode(accept), Service()));
    Serve();
    EXPECT_FALSE(PeerAt(host, 100).has_value());
    EXPECT_FALSE(PeerAt(client, 100).has_value());
    EXPECT_FALSE(PeerAt(stranger, 100).has_value());

    // The same message the stranger sent, now from the host's socket. That it gets through shows
    // that the stranger's attempt did not use up or replace the negotiation.
    ASSERT_TRUE(host.SendTo(Encode(accept), Service()));
    Serve();
    const std::optional<Peer> toClient = PeerAt(client);
    ASSERT_TRUE(toClient.has_value()) << "the client hears of the host where it asked from";
    EXPECT_EQ(toClient->tag, 77u);
    EXPECT_EQ(toClient->address, inet_addr("198.51.100.9"));
    EXPECT_EQ(toClient->port, 5000);
    // Answered once: a repeat of the answer is carried nowhere.
    EXPECT_EQ(service_.GetNegotiationCount(), 0u);
    ASSERT_TRUE(host.SendTo(Encode(accept), Service()));
    Serve();
    EXPECT_FALSE(PeerAt(client, 100).has_value());
}

TEST_F(InternetListing, AHostOpensAPathToTheClientTheServiceNamesAndDropsItWhenNobodyAsks) {
    Testing::ManualClock clock;
    test::ScriptedStun stun(true);
    const std::string stunAddress = "127.0.0.1:" + std::to_string(ntohs(stun.Address().sin_port));
    ConnectionSettings::Current().stunService = stunAddress;
    // A failed ASSERT returns from the test at once, so the shared STUN setting is cleared by a
    // destructor. The fixture's TearDown resets only the matchmaking setting.
    struct ClearStun {
        ~ClearStun() { ConnectionSettings::Current().stunService.clear(); }
    } clearStun;
    test::UseFreshControlPort();
    ServerConnectionManager host;
    host.Start();
    ASSERT_TRUE(host.StartInternetListing());
    // The service must have taken in the announcement before a negotiation can name this host.
    Serve();

    DatagramSocket client;
    ASSERT_TRUE(client.Open(Loopback(), 0));
    Negotiate negotiate;
    negotiate.tag = 99;
    negotiate.hostAddress = Loopback();
    // A host lists its game under its control port, so that is the port a client has to name.
    negotiate.hostPort = static_cast<uint16_t>(host.GetControlPort());
    negotiate.publicAddress = Loopback();
    // There is no address translation on the loopback, so the client's own port is also its public
    // one and the host's punches reach this socket.
    negotiate.publicPort = client.GetLocalPort();
    // Sent twice, as a client repeats it: one path is opened.
    ASSERT_TRUE(client.SendTo(Encode(negotiate), Service()));
    ASSERT_TRUE(client.SendTo(Encode(negotiate), Service()));
    int punches = 0;
    std::optional<Peer> answer;
    std::array<uint8_t, kMaxDatagram> buffer{};
    // One thread moves all the parties: the service passes messages on, the STUN server replies,
    // the host acts, and the client reads. The loop goes on until both the answer and the full
    // number of punches are in, because they come by different ways and in no fixed order.
    for (int i = 0; i < 200 && (!answer.has_value() || punches < NatPath::kPunches); ++i) {
        service_.Poll(NowMs());
        stun.Serve(2);
        host.Update(0);
        sockaddr_in from{};
        // Drains everything that is waiting. Receive runs only after Wait has reported a datagram,
        // and a negative size ends the loop.
        for (int32_t size = 0; client.Wait(2) && (size = client.Receive(buffer, from)) >= 0;) {
            const std::span<const uint8_t> datagram(buffer.data(), static_cast<size_t>(size));
            Peer peer;
            // The client's one socket gets two kinds of traffic. A Peer counts only when it comes
            // from the service's address; other datagrams are counted as punches by their length.
            if (SameSocketAddress(from, Service()) && Decode(datagram, peer)) {
                answer = peer;
            } else if (size == static_cast<int32_t>(NatPath::kPunch.size())) {
                ++punches;
            }
        }
    }
    ASSERT_TRUE(answer.has_value()) << "the host's answer came back through the service";
    EXPECT_EQ(answer->tag, 99u);
    EXPECT_EQ(answer->address, Loopback()) << "where the STUN server saw the host's path";
    EXPECT_EQ(punches, NatPath::kPunches) << "the host opened its side toward the client once";
    // Once the path is open, the negotiation is finished and a host entry takes its place.
    EXPECT_EQ(host.GetNegotiationCount(), 0u);
    const HostEntry* waiting = host.GetHostTable().FindHostByTag(99);
    ASSERT_NE(waiting, nullptr) << "a host entry waits for the client's request under the tag";
    EXPECT_EQ(waiting->state, HostState::Waiting);
    EXPECT_TRUE(SameSocketAddress(waiting->connection->GetRemoteAddress(),
                                  MakeSocketAddress(Loopback(), htons(client.GetLocalPort()))));
    EXPECT_EQ(waiting->connection->GetLocalPort(), answer->port) << "the link is the socket the host was seen on";
    // The id is kept because a later Update may drop the entry, after which the pointer must not
    // be used.
    const int32_t id = waiting->hostId;

    // The first step stops 1000 short of the limit and the entry must survive. The next adds 2000,
    // which puts the total 1000 past the limit.
    clock.Advance(ServerConnectionManager::kNegotiatedWaitMs - 1000);
    host.Update(0);
    EXPECT_NE(host.GetHostTable().FindHost(id), nullptr);
    clock.Advance(2000);
    host.Update(0);
    EXPECT_EQ(host.GetHostTable().FindHostByTag(99), nullptr) << "nobody asked: the entry is dropped";
}

// A listed game is asked straight at its address first. One that has not answered within the
// direct try (a translator in front of it drops the requests) is then met through a negotiated
// path when a STUN server is set; without one the direct attempt goes on to its own limit.
TEST_F(InternetListing, AGameThatDoesNotAnswerStraightIsMetThroughAPathWhenAStunServerIsSet) {
    Testing::ManualClock clock;
    test::ScriptedStun stun(true);
    struct ClearStun {
        ~ClearStun() { ConnectionSettings::Current().stunService.clear(); }
    } clearStun;
    // The socket is open and its requests are counted, but it never replies, so to the client the
    // game looks unreachable.
    DatagramSocket silentGame;
    ASSERT_TRUE(silentGame.Open(Loopback(), 0));
    std::array<uint8_t, kMaxDatagram> buffer{};
    for (const bool withStun : {false, true}) {
        SCOPED_TRACE(withStun ? "with a STUN server" : "without a STUN server");
        // The setting is put in place before the client of this pass is created, and each pass
        // uses a new client so that no state carries over.
        ConnectionSettings::Current().stunService =
            withStun ? "127.0.0.1:" + std::to_string(ntohs(stun.Address().sin_port)) : std::string();
        UpdateClocks();
        test::TestClient client;
        client.Start();
        ASSERT_TRUE(client.InitializeInternet());
        ASSERT_TRUE(client.ConnectToInternetServer(Loopback(), silentGame.GetLocalPort()));
        int requests = 0;
        // Advances in steps of 500 and stays below the direct limit. With a limit of 2000, for
        // example, it would run three times and stop at 1500.
        for (int32_t waited = 0; waited + 500 < ClientConnectionManager::kDirectTryMs; waited += 500) {
            clock.Advance(500);
            UpdateClocks();
            client.Update(0);
            sockaddr_in from{};
            while (silentGame.Wait(5) && silentGame.Receive(buffer, from) >= 0) {
                ++requests;
            }
        }
        EXPECT_GE(requests, 3) << "the requests went straight to the game";
        EXPECT_EQ(client.GetServerBrowser().GetNegotiation(), NetworkServerBrowser::Negotiation::None);
        ASSERT_NE(client.GetCurrentResolver(), nullptr);

        // The loop ended at most 500 short of the limit, so another 1000 is sure to pass it.
        clock.Advance(1000);
        UpdateClocks();
        client.Update(0);
        if (withStun) {
            EXPECT_EQ(client.GetServerBrowser().GetNegotiation(), NetworkServerBrowser::Negotiation::Running);
            // The negotiation replaces the direct attempt: the resolver is gone while the browser
            // negotiates, so the two do not run side by side.
            EXPECT_EQ(client.GetCurrentResolver(), nullptr) << "the direct attempt was given up";
        } else {
            EXPECT_EQ(client.GetServerBrowser().GetNegotiation(), NetworkServerBrowser::Negotiation::None);
            EXPECT_NE(client.GetCurrentResolver(), nullptr) << "the direct attempt goes on";
        }
        EXPECT_FALSE(client.rejected) << "the player was told nothing yet";
        client.Stop();
    }
}

TEST_F(InternetListing, AHostListsItsGameAndWithdrawsIt) {
    // Name and password are set before the host starts, so that its first announcement already
    // carries them.
    scope_.Info().SetServerName(std::string_view("Ember Hall"));
    scope_.Info().SetPassword(L"pass");
    test::UseFreshControlPort();
    ServerConnectionManager host;
    host.Start();
    ASSERT_TRUE(host.StartInternetListing());
    Serve();
    ASSERT_EQ(service_.GetHostCount(), 1u);

    NetworkServerBrowser browser;
    ASSERT_TRUE(browser.InitializeInternet(L"", L""));
    // Being found here also shows that the real host announces the map and game type that
    // kCoopWorld asks for. The lower-case pattern finds "Ember Hall" because case is ignored.
    ASSERT_TRUE(Query(browser, std::string(kCoopWorld) + " and (hostname like '%ember%')"));
    ASSERT_EQ(browser.GetServers().size(), 1u);
    const ServerEntry& entry = *browser.GetServers().front();
    EXPECT_EQ(std::string(entry.Info.GetServerName()), "Ember Hall");
    EXPECT_EQ(entry.Info.GetLevelName(), kWorld);
    EXPECT_TRUE(entry.HasPassword);
    EXPECT_EQ(entry.Port, host.GetControlPort()) << "where joining clients ask";

    host.ShutdownInternet();
    EXPECT_FALSE(host.IsListedOnInternet());
    // The service learns of the withdrawal from a datagram, so it has to be served before the
    // count can fall.
    Serve();
    EXPECT_EQ(service_.GetHostCount(), 0u);
}

TEST_F(InternetListing, WithoutAServiceSetInternetPlayIsRefused) {
    ConnectionSettings::Current().matchmakingService.clear();
    NetworkServerBrowser browser;
    EXPECT_FALSE(browser.InitializeInternet(L"", L""));
    ServerConnectionManager host;
    EXPECT_FALSE(host.StartInternetListing());
    ConnectionSettings::Current().matchmakingService = "no such host.invalid:1";
    EXPECT_FALSE(browser.InitializeInternet(L"", L""));
    // The port is above 65535, the largest a 16-bit port can hold, so it must be refused and not
    // wrapped to another number.
    ConnectionSettings::Current().matchmakingService = "127.0.0.1:99999";
    EXPECT_FALSE(browser.InitializeInternet(L"", L""));
}

/// A service of the test's own that answers as it is told to.
class ScriptedService {
public:
    // Only opens the socket. Nothing is read or answered until the test calls NextQuery or Send,
    // which gives it full control over timing and content.
    ScriptedService() { EXPECT_TRUE(socket_.Open(Loopback(), 0)); }
    uint16_t GetPort() const { return socket_.GetLocalPort(); }
    /// The next query that arrives within the time, or none.
    std::optional<std::pair<Matchmaking::Query, sockaddr_in>> NextQuery(int32_t waitMs) {
        std::array<uint8_t, kMaxDatagram> buffer{};
        if (!socket_.Wait(waitMs)) {
            return std::nullopt;
        }
        sockaddr_in source{};
        const int32_t size = socket_.Receive(buffer, source);
        Matchmaking::Query query;
        if (size < 0 || !Decode(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(size)), query)) {
            return std::nullopt;
        }
        // The sender's address is returned with the query because replies have to go to the socket
        // the browser asked from.
        return std::make_pair(query, source);
    }
    template <class Message>
    void Send(const Message& message, const sockaddr_in& to) {
        EXPECT_TRUE(socket_.SendTo(Encode(message), to));
    }

private:
    DatagramSocket socket_;
};

TEST_F(InternetListing, OnlyTheServiceIsHeardAndAMissingGameLeavesNoPlaceholder) {
    ScriptedService scripted;
    // Replaces the address set by the fixture, and must do so before InitializeInternet. The
    // fixture's own service stays open but is not asked.
    ConnectionSettings::Current().matchmakingService = "127.0.0.1:" + std::to_string(scripted.GetPort());
    NetworkServerBrowser browser;
    ASSERT_TRUE(browser.InitializeInternet(L"", L""));
    browser.SetMode(ServerBrowserMode::kInternet);
    browser.SetTimeout(1500);
    browser.StartServiceQuery(Utf8ToWide(kCoopWorld));
    // The query arrives before any call to Think, so StartServiceQuery sends the first one itself.
    const auto query = scripted.NextQuery(2000);
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(query->first.filter, kCoopWorld);

    // Another machine's answer carrying the right id is not the service's.
    DatagramSocket stranger;
    ASSERT_TRUE(stranger.Open(Loopback(), 0));
    Answer forged;
    forged.queryId = query->first.queryId;
    // With a total of zero, this answer would end the query with an empty list if it were
    // believed, so a browser that is still busy proves it was ignored.
    forged.total = 0;
    ASSERT_TRUE(stranger.SendTo(Encode(forged), query->second));

    // Three games are promised; one comes whole, one with a description that is no announcement,
    // one never; an answer to an older query is dropped.
    Answer answer;
    answer.queryId = query->first.queryId;
    answer.total = 3;
    // Both this address and the game's differ from the loopback the datagrams travel on, so the
    // final checks show that the values come from the messages.
    answer.publicAddress = htonl(0xC0000201);
    scripted.Send(answer, query->second);
    Game good;
    good.queryId = query->first.queryId;
    good.index = 0;
    good.address = htonl(0xC0000202);
    good.port = 29100;
    {
        ServerAnnouncePacket packet;
        packet.Info.SetServerName(std::string_view("Open Meadow"));
        const uint32_t size = packet.Write();
        good.description.assign(packet.GetBuffer(), packet.GetBuffer() + size);
    }
    scripted.Send(good, query->second);
    Game junk = good;
    junk.index = 1;
    // Three bytes that cannot be read as an announcement. The game still counts as received, but
    // its place in the list is never filled.
    junk.description = {1, 2, 3};
    scripted.Send(junk, query->second);
    Game stale = good;
    stale.queryId = query->first.queryId - 1;
    // Takes the one index still open and is otherwise complete. Only the id of the earlier query
    // keeps it out; accepted, it would raise the received count to 3.
    stale.index = 2;
    scripted.Send(stale, query->second);

    // Leaves after two games, and after about a second at the latest, so the checks for a busy
    // browser normally run before the limit of 1500.
    for (int i = 0; i < 100 && browser.GetReceivedCount() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        UpdateClocks();
        browser.Think();
    }
    EXPECT_TRUE(browser.IsBusy()) << "the forged answer did not end the query";
    EXPECT_EQ(browser.GetTotalCount(), 3);
    EXPECT_EQ(browser.GetReceivedCount(), 2);
    EXPECT_EQ(browser.GetServers().size(), 3u) << "one placeholder still waits";
    EXPECT_FALSE(scripted.NextQuery(0).has_value()) << "an answered query is not asked again";

    for (int i = 0; i < 400 && browser.IsBusy(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        UpdateClocks();
        browser.Think();
    }
    ASSERT_FALSE(browser.IsBusy()) << "the query ends at its time limit";
    // The end of the query removes the place of the unreadable game as well as that of the one
    // that never came.
    ASSERT_EQ(browser.GetServers().size(), 1u);
    EXPECT_EQ(std::string(browser.GetServers().front()->Info.GetServerName()), "Open Meadow");
    EXPECT_EQ(browser.GetServers().front()->Address, htonl(0xC0000202));
    EXPECT_EQ(browser.GetPublicAddress(), htonl(0xC0000201));
}

TEST_F(InternetListing, AQueryNobodyAnswersIsAskedThreeTimesAndEnds) {
    ScriptedService silent;
    ConnectionSettings::Current().matchmakingService = "127.0.0.1:" + std::to_string(silent.GetPort());
    NetworkServerBrowser browser;
    ASSERT_TRUE(browser.InitializeInternet(L"", L""));
    browser.SetMode(ServerBrowserMode::kInternet);
    // The limit has to leave room for all the attempts, or the query would end before the last one
    // is sent.
    browser.SetTimeout(3500);
    browser.StartServiceQuery(L"");
    int asked = 0;
    for (int i = 0; i < 600 && browser.IsBusy(); ++i) {
        // NextQuery also paces the loop with its wait of up to 10. The 600 rounds allow about six
        // seconds, more than the time limit set above.
        if (silent.NextQuery(10).has_value()) {
            ++asked;
        }
        UpdateClocks();
        browser.Think();
    }
    EXPECT_FALSE(browser.IsBusy());
    EXPECT_EQ(asked, NetworkServerBrowser::kQueryAttempts);
    EXPECT_TRUE(browser.GetServers().empty());
}

TEST_F(InternetListing, ACancelledQueryIgnoresLateAnswers) {
    ScriptedService scripted;
    ConnectionSettings::Current().matchmakingService = "127.0.0.1:" + std::to_string(scripted.GetPort());
    NetworkServerBrowser browser;
    ASSERT_TRUE(browser.InitializeInternet(L"", L""));
    browser.SetMode(ServerBrowserMode::kInternet);
    browser.StartServiceQuery(L"");
    const auto query = scripted.NextQuery(2000);
    ASSERT_TRUE(query.has_value());
    Answer answer;
    answer.queryId = query->first.queryId;
    answer.total = 2;
    scripted.Send(answer, query->second);
    // The cancel has to hit a query that is already answered, so the test first waits until the
    // promised total is known.
    for (int i = 0; i < 100 && browser.GetTotalCount() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        browser.Think();
    }
    ASSERT_EQ(browser.GetTotalCount(), 2);
    // What the internet browser does when its progress box is closed.
    browser.CancelQuery();
    browser.RemovePlaceholders();
    browser.ClearBusy();
    EXPECT_TRUE(browser.GetServers().empty());
    Game late;
    // The id is the right one, so the game can be refused only because its query was cancelled.
    late.queryId = query->first.queryId;
    {
        ServerAnnouncePacket packet;
        const uint32_t size = packet.Write();
        late.description.assign(packet.GetBuffer(), packet.GetBuffer() + size);
    }
    scripted.Send(late, query->second);
    // A dropped datagram leaves no sign to wait for, so the browser is given a fixed 20 rounds in
    // which it could wrongly take the game in.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        browser.Think();
    }
    EXPECT_TRUE(browser.GetServers().empty());
    EXPECT_EQ(browser.GetReceivedCount(), 0);
}

} // namespace
} // namespace GAME
