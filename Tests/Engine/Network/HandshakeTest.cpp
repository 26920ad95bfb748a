#include "ManagerFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Network/NatNegotiationResolvers.h"
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Unicode.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>

namespace GAME {
namespace {

using test::EngineScope;
using test::Loopback;
using test::PumpFor;
using test::PumpUntil;
using test::TestClient;

constexpr int kConnectTimeoutMs = 8000;

// The game's controller passes a trade's word from the host's own player on to his partner's
// machine; this one does the same with a line of chat.
class RelayingController : public test::RecordingController {
public:
    RelayingController(ConnectionManager& host, int32_t clientId) : host_(host), clientId_(clientId) {}
    void HandlePacket(NetPacket* packet) override {
        RecordingController::HandlePacket(packet);
        if (packet != nullptr && packet->GetHeader().packetType == ToId(PacketType::Chat) &&
            static_cast<ChatPacket*>(packet)->Message == L"leaving") {
            ChatPacket relayed;
            relayed.Message = L"leaving, relayed";
            host_.SendToHost(relayed, clientId_);
        }
    }

private:
    ConnectionManager& host_;
    int32_t clientId_;
};

/// The texts the games of a test were ended with, in order.
struct ExitListener {
    ExitListener() { handler.SetOwner(this); }
    void OnExitGame(const GameEvent_ExitGame& event) { tags.push_back(event.messageTag); }
    ExitGameHandler<ExitListener> handler;
    std::vector<std::string> tags;
};

class Handshake : public ::testing::Test {
protected:
    void SetUp() override {
        controlPort_ = test::UseFreshControlPort();
        host_.Start();
        ASSERT_TRUE(host_.IsConnected()) << "the host's own link";
    }

    std::unique_ptr<TestClient> NewClient() {
        auto client = std::make_unique<TestClient>();
        client->Start();
        return client;
    }

    /// The path a negotiation would have opened: the client's socket and the host's entry with the
    /// agreed tag, each pointing at the other.
    struct NegotiatedPath {
        int handle = -1;
        int32_t hostId = -1;
        NetworkConnection* link = nullptr;
        sockaddr_in hostAddress{};
    };
    NegotiatedPath OpenNegotiatedPath(int32_t tag) {
        NegotiatedPath path;
        path.handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in clientAddress = MakeSocketAddress(Loopback(), 0);
        EXPECT_EQ(::bind(path.handle, reinterpret_cast<sockaddr*>(&clientAddress), sizeof(clientAddress)), 0);
        socklen_t length = sizeof(clientAddress);
        ::getsockname(path.handle, reinterpret_cast<sockaddr*>(&clientAddress), &length);
        auto hostLink = std::make_unique<NetworkConnection>();
        path.hostId = host_.AddRemoteHost(hostLink, Loopback(), clientAddress.sin_port, tag);
        path.link = host_.GetHostTable().FindHost(path.hostId)->connection;
        path.hostAddress = MakeSocketAddress(Loopback(), htons(static_cast<uint16_t>(path.link->GetLocalPort())));
        return path;
    }

    std::vector<ConnectionManager*> All(const std::vector<TestClient*>& clients) {
        std::vector<ConnectionManager*> all{&host_};
        all.insert(all.end(), clients.begin(), clients.end());
        return all;
    }

    /// Starts the client's attempt and pumps until it is in or refused.
    bool Join(TestClient& client, const std::vector<TestClient*>& others = {}) {
        EXPECT_TRUE(client.ConnectToServer(Loopback(), controlPort_, 0));
        std::vector<TestClient*> clients = others;
        clients.push_back(&client);
        PumpUntil(
            All(clients), [&] { return client.IsConnected() || client.rejected; }, kConnectTimeoutMs);
        return client.IsConnected();
    }

    bool Chat(ConnectionManager& from, const std::wstring& text, std::vector<ConnectionManager*> pump,
              int32_t toHost = -1) {
        ChatPacket chat;
        chat.Message = text;
        const bool sent = toHost >= 0 ? from.SendToHost(chat, toHost) : from.SendToServer(chat);
        return sent && PumpUntil(
                           pump, [&] { return scope_.Controller().SawChat(text); }, 3000);
    }

    /// Binds a socket of the test's own that speaks to the host's control socket.
    bool OpenProbe(UdpSocket& probe) const {
        probe.SetRemoteAddress(MakeSocketAddress(Loopback(), htons(static_cast<uint16_t>(controlPort_))));
        return probe.Bind(0, test::kLoopbackHostOrder);
    }

    /// Sends a connect request from the probe, naming the game port and the tag, and pumps the
    /// host until its ack comes back; the host id the ack gives, or -1.
    int32_t Ask(UdpSocket& probe, uint32_t gamePort, int32_t tag) {
        ServerConnectRequestPacket request;
        request.Version = Engine::GetVersionString();
        request.PlayerLevel = 20;
        request.MapName = L"Levels/World/World01.map";
        request.ClientPort = gamePort;
        request.ClientTag = tag;
        const uint32_t size = request.Write();
        probe.Send(request.GetBuffer(), size, 0, false);
        int32_t hostId = -1;
        PumpUntil(
            {&host_},
            [&] {
                for (std::unique_ptr<NetPacket> answer = probe.Receive(); answer; answer = probe.Receive()) {
                    if (answer->GetHeader().packetType == ToId(PacketType::ServerConnectAck)) {
                        const auto& ack = static_cast<ServerConnectAckPacket&>(*answer);
                        EXPECT_EQ(ack.ClientTag, tag);
                        hostId = static_cast<int32_t>(ack.ClientHostId);
                    }
                }
                return hostId >= 0;
            },
            3000);
        return hostId;
    }

    /// Sends a verify of the attempt over the link to the host's link of the id.
    void SendVerify(NetworkConnection& link, int32_t hostId, int32_t tag) {
        ConnectionVerifyPacket verify;
        verify.ClientTag = tag;
        verify.SetHostId(static_cast<uint8_t>(hostId));
        link.Send(verify);
        link.GetSocket().Flush();
    }

    /// The client joins and says it is ready; false unless the host then holds it enabled.
    bool JoinReady(TestClient& client) {
        if (!Join(client)) {
            return false;
        }
        ClientReadyPacket ready;
        EXPECT_TRUE(client.SendToServer(ready));
        return PumpUntil(
            All({&client}),
            [&] {
                const HostEntry* entry = host_.GetHostTable().FindHost(client.GetHostId());
                return entry != nullptr && entry->state == HostState::Enabled;
            },
            3000);
    }

    /// Brings the client in as a ready player; then the host's game, which relays to it, sends
    /// itself "leaving" and the host leaves the game at once: no update of its manager follows.
    RelayingController& JoinReadyAndLeaveRelaying(TestClient& client) {
        EXPECT_TRUE(JoinReady(client));
        relaying_ = std::make_unique<RelayingController>(host_, client.GetHostId());
        scope_.GetEngine().SetNetworkController(relaying_.get());
        ChatPacket leaving;
        leaving.Message = L"leaving";
        EXPECT_TRUE(host_.SendToServer(leaving));
        host_.Disconnect();
        return *relaying_;
    }

    void TearDown() override { scope_.GetEngine().SetNetworkController(&scope_.Controller()); }

    EngineScope scope_;
    uint32_t controlPort_ = 0;
    ServerConnectionManager host_;
    std::unique_ptr<RelayingController> relaying_;
};

TEST_F(Handshake, ClientJoinsGetsAnIdAndBothSidesTalk) {
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    EXPECT_EQ(client->GetHostId(), 1);
    HostEntry* entry = host_.GetHostTable().FindHost(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->state, HostState::Waiting);
    EXPECT_EQ(entry->uniqueId.size(), 4u);

    ClientReadyPacket ready;
    ASSERT_TRUE(client->SendToServer(ready));
    ASSERT_TRUE(PumpUntil(
        All({client.get()}), [&] { return entry->state == HostState::Enabled; }, 3000));

    EXPECT_TRUE(Chat(*client, L"from the client", All({client.get()})));
    EXPECT_TRUE(Chat(host_, L"from the host", All({client.get()}), 1));
    // The host's own packets come back to it as host 0.
    EXPECT_TRUE(Chat(host_, L"to myself", All({client.get()}), 0));
    // The handshake leaves the client's link with one key, its session key.
    EXPECT_EQ(client->GetConnection()->GetKeyCount(), 1u);

    client->Disconnect();
    ASSERT_TRUE(PumpUntil(
        All({client.get()}), [&] { return host_.GetHostTable().FindHost(1) == nullptr; }, 3000));
    EXPECT_EQ(scope_.Controller().Removed(), std::vector<uint32_t>{1});
}

// The host's game goes on while a client joins: what it sends every client in the moment between
// accepting the request and the client's verify is signed with the new link's session key, which
// the client learns only from the ack. It reaches the client once the client can check it, and no
// honest packet is refused for a bad tag on either side.
TEST_F(Handshake, WhatTheHostSendsWhileAClientJoinsReachesItUnderItsSessionKey) {
    Testing::LogCapture log;
    auto client = NewClient();
    ASSERT_TRUE(client->ConnectToServer(Loopback(), controlPort_, 0));
    // The client asks; the host accepts, and the client has not read the ack yet.
    ASSERT_TRUE(PumpUntil(
        {client.get()}, [&] { return client->GetTotalByteCounts().sent > 0; }, kConnectTimeoutMs));
    ASSERT_TRUE(PumpUntil(
        {&host_}, [&] { return host_.GetHostTable().FindHost(1) != nullptr; }, kConnectTimeoutMs));
    ASSERT_FALSE(client->IsConnected());
    ChatPacket chat;
    chat.Message = L"while you joined";
    ASSERT_TRUE(host_.SendPacket(chat));
    host_.Update(0);
    EXPECT_TRUE(PumpUntil(
        All({client.get()}), [&] { return client->IsConnected() && scope_.Controller().SawChat(chat.Message); }, 3000));
    EXPECT_FALSE(log.Contains("bad authentication")) << log.ErrorLines();
    EXPECT_FALSE(log.Contains("Packet Authentication Failure")) << log.ErrorLines();
}

TEST_F(Handshake, EveryLinkCountsTheBytesItCarriesAndTheManagersTheirSums) {
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    const ByteCounts hostBefore = host_.GetHostByteCounts(1);
    const ByteCounts clientBefore = client->GetHostByteCounts(0);
    // The handshake travels between the control sockets, which count in the managers' totals.
    EXPECT_GT(host_.GetTotalByteCounts().received, hostBefore.received);
    EXPECT_GT(client->GetTotalByteCounts().sent, clientBefore.sent);
    EXPECT_EQ(client->GetHostByteCounts(1), ByteCounts{}) << "a client has a link to the host only";
    EXPECT_EQ(host_.GetHostByteCounts(5), ByteCounts{}) << "no such client";

    // A long line to the client: its bytes leave on host 1's link and arrive on the client's.
    const std::wstring line(3000, L'x');
    ASSERT_TRUE(Chat(host_, line, All({client.get()}), 1));
    const ByteCounts hostAfter = host_.GetHostByteCounts(1);
    const ByteCounts clientAfter = client->GetHostByteCounts(0);
    EXPECT_GE(hostAfter.sent - hostBefore.sent, line.size()) << "sent to the client";
    EXPECT_GE(clientAfter.received - clientBefore.received, line.size()) << "received from the host";
    // Over the loopback nothing is lost, and nothing arrives that was not sent.
    EXPECT_LE(clientAfter.received, hostAfter.sent);
    EXPECT_LE(hostAfter.received, clientAfter.sent);

    const ByteCounts total = host_.GetTotalByteCounts();
    EXPECT_GE(total.sent, hostAfter.sent + host_.GetHostByteCounts(0).sent);
    EXPECT_GE(total.received, hostAfter.received);
    EXPECT_GE(client->GetTotalByteCounts().received, clientAfter.received);

    // A client that leaves takes its link, not what it carried, from the host's total.
    client->Disconnect();
    ASSERT_TRUE(PumpUntil(
        All({client.get()}), [&] { return host_.GetHostTable().FindHost(1) == nullptr; }, 3000));
    EXPECT_EQ(host_.GetHostByteCounts(1), ByteCounts{});
    EXPECT_GE(host_.GetTotalByteCounts().sent, total.sent);
    EXPECT_GE(host_.GetTotalByteCounts().received, total.received);
}

TEST_F(Handshake, RefusalsCarryTheirReasons) {
    struct Case {
        const char* name;
        std::function<void(GameInfo&)> hostSide;
        std::function<void(GameInfo&)> clientSide;
        const char* reason;
    };
    const Case cases[] = {
        {"level below the window", nullptr, [](GameInfo& i) { i.SetHostLevel(14); }, ""},
        {"level above the window", nullptr, [](GameInfo& i) { i.SetHostLevel(26); }, ""},
        {"another map", nullptr, [](GameInfo& i) { i.SetLevelName(std::string_view("Levels/Other.map")); }, ""},
        {"wrong password", [](GameInfo& i) { i.SetPassword(L"swordfish"); },
         [](GameInfo& i) { i.SetPassword(L"sword"); }, "Password"},
        {"no password", [](GameInfo& i) { i.SetPassword(L"swordfish"); }, nullptr, "Password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameInfo saved = scope_.Info();
        // Host and client read the one engine's description: the client's side is set while it
        // asks, the host's while it checks.
        GameInfo hostInfo = saved;
        if (c.hostSide) {
            c.hostSide(hostInfo);
        }
        GameInfo clientInfo = saved;
        if (c.clientSide) {
            c.clientSide(clientInfo);
        }
        scope_.Info() = clientInfo;
        auto client = NewClient();
        ASSERT_TRUE(client->ConnectToServer(Loopback(), controlPort_, 0));
        // The request is built from the client's description, then checked against the host's.
        PumpUntil(
            {client.get()}, [] { return false; }, 1100);
        scope_.Info() = hostInfo;
        PumpUntil(
            All({client.get()}), [&] { return client->rejected || client->IsConnected(); }, 4000);
        scope_.Info() = saved;
        EXPECT_FALSE(client->IsConnected());
        ASSERT_EQ(client->reasons.size(), 1u);
        EXPECT_EQ(client->reasons[0], c.reason);
    }
}

TEST_F(Handshake, VersionChecksumAndBanAreRefused) {
    // The database checksum of a bare engine is 0; a request with another one differs in version.
    ServerConnectRequestPacket request;
    request.Version = Engine::GetVersionString();
    request.DatabaseChecksum = 1;
    request.PlayerLevel = 20;
    request.MapName = L"Levels/World/World01.map";
    request.ClientTag = 7;
    UdpSocket probe;
    ASSERT_TRUE(probe.Bind(0, test::kLoopbackHostOrder));
    auto ask = [&](ServerConnectRequestPacket& r) -> std::string {
        const uint32_t size = r.Write();
        probe.SetRemoteAddress(MakeSocketAddress(Loopback(), htons(static_cast<uint16_t>(controlPort_))));
        probe.Send(r.GetBuffer(), size, 0, false);
        std::string reason = "(none)";
        PumpUntil(
            {&host_},
            [&] {
                for (std::unique_ptr<NetPacket> answer = probe.Receive(); answer; answer = probe.Receive()) {
                    if (answer->GetHeader().packetType == ToId(PacketType::ServerConnectReject)) {
                        reason = static_cast<ServerConnectRejectPacket&>(*answer).Reason;
                    } else if (answer->GetHeader().packetType == ToId(PacketType::ServerConnectAck)) {
                        reason = "(accepted)";
                    }
                }
                return reason != "(none)";
            },
            3000);
        return reason;
    };
    EXPECT_EQ(ask(request), "Version");
    request.DatabaseChecksum = 0;
    request.Version = L"0.9";
    request.ClientTag = 8;
    EXPECT_EQ(ask(request), "Version");
    request.Version = Engine::GetVersionString();
    request.UniqueId = {1, 2, 3, 4};
    host_.GetHostTable().AddBan(request.UniqueId);
    request.ClientTag = 9;
    EXPECT_EQ(ask(request), "Banned");
    request.UniqueId = {1, 2, 3, 5};
    request.ClientTag = 10;
    EXPECT_EQ(ask(request), "(accepted)");
}

// A banned player learns why he goes, loses his place at once, and his machine is refused from
// then on; the host's own slot cannot be banned.
TEST_F(Handshake, ABannedClientIsToldWhyDroppedAndRefusedAfterwards) {
    ExitListener exits;
    auto banned = NewClient();
    auto other = NewClient();
    ASSERT_TRUE(Join(*banned));
    ASSERT_TRUE(Join(*other, {banned.get()}));
    const int32_t bannedId = banned->GetHostId();

    host_.BanHost(0, "ban");
    host_.BanHost(9, "ban");
    EXPECT_NE(host_.GetHostTable().FindHost(0), nullptr);
    EXPECT_TRUE(host_.IsConnected());

    host_.BanHost(bannedId, "ban");
    EXPECT_EQ(host_.GetHostTable().FindHost(bannedId), nullptr);
    EXPECT_EQ(scope_.Controller().Removed(), std::vector<uint32_t>{static_cast<uint32_t>(bannedId)});
    ASSERT_TRUE(PumpUntil(
        All({banned.get(), other.get()}), [&] { return !exits.tags.empty(); }, 3000))
        << "the banned client heard of it";
    EXPECT_EQ(exits.tags, std::vector<std::string>{"tagMenuError16"});
    // The other player plays on.
    EXPECT_TRUE(Chat(*other, L"still here", All({banned.get(), other.get()})));

    // Every client of this test shares the banned machine's address.
    auto again = NewClient();
    EXPECT_FALSE(Join(*again, {other.get()}));
    EXPECT_EQ(again->reasons, std::vector<std::string>{"Banned"});
}

TEST_F(Handshake, WhatTheHostSentItselfAsItLeavesIsRelayedBeforeItsLinksClose) {
    auto client = NewClient();
    RelayingController& relaying = JoinReadyAndLeaveRelaying(*client);
    EXPECT_FALSE(host_.IsConnected());
    EXPECT_TRUE(relaying.SawChat(L"leaving")) << "handled on the host before its own link closed";
    EXPECT_TRUE(PumpUntil(
        {client.get()}, [&] { return relaying.SawChat(L"leaving, relayed"); }, 3000))
        << "the client heard it";
}

// The host hands what it sent itself to its controller a frame later, and the controller relays it
// to every client. Its frame's broadcast of the players' summaries (parties among them) is built
// from its lists as they stood then, so it must go out before a party move a client sent since: in
// the other order every client would take the broadcast's older party ids over the move's.
TEST_F(Handshake, WhatTheHostSentItselfInItsLastFrameIsHandledBeforeWhatClientsSentSince) {
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    ClientReadyPacket ready;
    ASSERT_TRUE(client->SendToServer(ready));
    const HostEntry* entry = nullptr;
    ASSERT_TRUE(PumpUntil(
        All({client.get()}),
        [&] {
            entry = host_.GetHostTable().FindHost(client->GetHostId());
            return entry != nullptr && entry->state == HostState::Enabled;
        },
        3000));

    ChatPacket own;
    own.Message = L"the host's frame";
    ASSERT_TRUE(host_.SendToServer(own));
    ChatPacket theirs;
    theirs.Message = L"the client's move";
    ASSERT_TRUE(client->SendToServer(theirs));
    client->Update(0);
    // The client's packet waits at the host's link before the host's next update.
    pollfd waiting{entry->connection->GetSocket().GetHandle(), POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 3000), 1) << "the client's packet reached the host's socket";
    host_.Update(0);
    EXPECT_EQ(scope_.Controller().Chats(), (std::vector<std::wstring>{L"the host's frame", L"the client's move"}));
}

// A link resends only what its client asks for, and a client notices a lost packet only when a
// later one arrives. Here everything the host sent as it left is lost on the way: the host keeps
// that client's link going, shows the client where its stream ends, resends what the client then
// asks for, and lets the link go once the client has acknowledged it all.
TEST_F(Handshake, WhatTheHostSentAsItLeftReachesAClientThatLostIt) {
    auto client = NewClient();
    RelayingController& relaying = JoinReadyAndLeaveRelaying(*client);
    ASSERT_TRUE(relaying.SawChat(L"leaving"));
    EXPECT_TRUE(host_.IsSeeingOff());
    const int32_t handle = client->GetConnection()->GetSocket().GetHandle();
    pollfd waiting{handle, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 3000), 1) << "the host's last packets were on their way";
    std::array<uint8_t, 65536> buffer{};
    int lost = 0;
    while (lost < 1000 && ::recv(handle, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0) {
        ++lost;
    }
    ASSERT_GT(lost, 0) << "the host's last packets were on their way";
    EXPECT_TRUE(PumpUntil(
        All({client.get()}), [&] { return relaying.SawChat(L"leaving, relayed"); }, 3000))
        << "the client heard it all the same";
    EXPECT_TRUE(PumpUntil(
        All({client.get()}), [&] { return !host_.IsSeeingOff(); }, 2000))
        << "the link goes once the client has acknowledged it all";
}

// A host that leaves its game tells every client so, also one that lost that word on the way, and
// then closes every socket of the game it left: the control socket at once, each client's link
// once its client has the word.
TEST_F(Handshake, ClientsHearAtOnceThatTheHostLeftAndTheHostClosesItsSockets) {
    ExitListener exits;
    auto heard = NewClient();
    auto lost = NewClient();
    ASSERT_TRUE(JoinReady(*heard));
    ASSERT_TRUE(JoinReady(*lost));
    ASSERT_TRUE(PumpUntil(
        All({heard.get(), lost.get()}), [&] { return heard->IsConnected() && lost->IsConnected(); }, 1000));
    host_.Disconnect();
    EXPECT_FALSE(host_.HasControlSocket()) << "nobody joins a game that has ended";
    EXPECT_TRUE(host_.IsSeeingOff());
    const int32_t handle = lost->GetConnection()->GetSocket().GetHandle();
    pollfd waiting{handle, POLLIN, 0};
    ASSERT_EQ(::poll(&waiting, 1, 3000), 1) << "the host's word was on its way";
    std::array<uint8_t, 65536> buffer{};
    for (int dropped = 0; dropped < 1000 && ::recv(handle, buffer.data(), buffer.size(), MSG_DONTWAIT) > 0;) {
        ++dropped;
    }
    const int32_t leftMs = SystemTimer::ReadClock();
    ASSERT_TRUE(PumpUntil(
        All({heard.get(), lost.get()}), [&] { return exits.tags.size() == 2; }, 3000))
        << "both clients heard that the host left";
    EXPECT_LT(SystemTimer::ReadClock() - leftMs, 2000) << "within a resend, not a silence check";
    EXPECT_EQ(exits.tags, (std::vector<std::string>{"tagMenuError15", "tagMenuError15"}));
    EXPECT_TRUE(PumpUntil(
        All({heard.get(), lost.get()}), [&] { return !host_.IsSeeingOff(); }, ServerConnectionManager::kSeeOffMs))
        << "each link goes once its client has the word";
    EXPECT_TRUE(host_.GetHostTable().GetHosts().empty()) << "the game's links are closed with their sockets";
}

// Leaving a game closes the host's links; hosting again starts from the host's own link alone, so
// the new game's first client gets id 1 and no client of the old game keeps a place in the table
// or in the entity list, whose entities were those of the old game's world. The bans stay.
TEST_F(Handshake, AHostThatLeftHostsAgainWithOnlyItsNewClients) {
    auto oldClient = NewClient();
    ASSERT_TRUE(JoinReady(*oldClient));
    ASSERT_EQ(oldClient->GetHostId(), 1);
    const int32_t oldTag = host_.GetHostTable().FindHost(1)->clientTag;
    // As the host's controller lists a client whose player has come into the game.
    host_.GetEntityList()->EnsureHost(1);
    const std::vector<uint32_t> banned{1, 2, 3, 4};
    host_.GetHostTable().AddBan(banned);
    host_.Disconnect();

    host_.Start();
    ASSERT_TRUE(host_.IsConnected()) << "the host's own link again";
    const auto& hosts = host_.GetHostTable().GetHosts();
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(hosts[0]->hostId, 0);
    EXPECT_EQ(hosts[0]->connection, host_.GetConnection());
    EXPECT_EQ(host_.GetEntityList()->GetHostCount(), 0u);
    EXPECT_TRUE(host_.GetHostTable().IsBanned(banned));

    auto newClient = NewClient();
    ASSERT_TRUE(Join(*newClient, {oldClient.get()}));
    EXPECT_EQ(newClient->GetHostId(), 1);
    EXPECT_EQ(host_.GetHostTable().CountActiveHosts(), 2);
    const HostEntry* entry = host_.GetHostTable().FindHost(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_NE(entry->clientTag, oldTag);
    // The verify points the new client's entry at the new client's link.
    const auto newPort = htons(static_cast<uint16_t>(newClient->GetConnection()->GetLocalPort()));
    EXPECT_TRUE(PumpUntil(
        All({oldClient.get(), newClient.get()}),
        [&] { return entry->connection->GetRemoteAddress().sin_port == newPort; }, 3000));
    EXPECT_TRUE(Chat(*newClient, L"in the second game", All({oldClient.get(), newClient.get()})));
}

// What the host's game sends itself after its leaving has delivered the rest, as it closes,
// belongs to the game it left: the next game it hosts never handles it.
TEST_F(Handshake, WhatTheLastGameSentItselfAfterLeavingStaysWithIt) {
    host_.Disconnect();
    ChatPacket late;
    late.Message = L"from the last game";
    ASSERT_TRUE(host_.SendToServer(late));
    host_.Start();
    ASSERT_TRUE(host_.IsConnected());
    host_.Update(0);
    EXPECT_FALSE(scope_.Controller().SawChat(L"from the last game"));
    EXPECT_EQ(host_.GetLoopbackQueue().GetUsedBytes(), 0u);
    EXPECT_TRUE(Chat(host_, L"from the new game", {&host_})) << "the new game's own packets still come back";
}

TEST_F(Handshake, PasswordNeverTravelsAsText) {
    const std::wstring password = L"swordfish";
    scope_.Info().SetPassword(password);
    // A stand-in for the host's control socket records what the client sends.
    UdpSocket listener;
    ASSERT_TRUE(listener.Bind(0, test::kLoopbackHostOrder));
    const int32_t listenerPort = listener.QueryLocalPort();
    auto client = NewClient();
    ASSERT_TRUE(client->ConnectToServer(Loopback(), static_cast<uint32_t>(listenerPort), 0));
    std::vector<uint8_t> wire;
    PumpUntil(
        {client.get()},
        [&] {
            std::array<uint8_t, 2048> buffer{};
            const ssize_t n = ::recv(listener.GetHandle(), buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (n > 0) {
                wire.assign(buffer.begin(), buffer.begin() + n);
            }
            return !wire.empty();
        },
        3000);
    ASSERT_FALSE(wire.empty());
    auto contains = [&](const std::vector<uint8_t>& needle) {
        return std::search(wire.begin(), wire.end(), needle.begin(), needle.end()) != wire.end();
    };
    const std::string narrow = WideToUtf8(password);
    std::vector<uint8_t> wide;
    for (wchar_t c : password) {
        for (int i = 0; i < 4; ++i) {
            wide.push_back(static_cast<uint8_t>(static_cast<uint32_t>(c) >> (8 * i)));
        }
    }
    EXPECT_FALSE(contains(std::vector<uint8_t>(narrow.begin(), narrow.end())));
    EXPECT_FALSE(contains(wide));

    // The host with the same password lets the client in.
    client = NewClient();
    EXPECT_TRUE(Join(*client));
}

TEST_F(Handshake, SevenClientsAgainstSixPlayersFillTheGameAndTheRestHearWhy) {
    // The limit counts the host itself: with six players five clients fit.
    host_.SetMaxPlayers(6);
    std::vector<std::unique_ptr<TestClient>> clients;
    std::vector<TestClient*> raw;
    for (int i = 0; i < 7; ++i) {
        clients.push_back(NewClient());
        raw.push_back(clients.back().get());
        ASSERT_TRUE(raw.back()->ConnectToServer(Loopback(), controlPort_, 0));
    }
    PumpUntil(
        All(raw),
        [&] {
            return std::all_of(raw.begin(), raw.end(), [](TestClient* c) { return c->IsConnected() || c->rejected; });
        },
        kConnectTimeoutMs);
    std::vector<int32_t> ids;
    int refused = 0;
    for (TestClient* c : raw) {
        if (c->IsConnected()) {
            ids.push_back(c->GetHostId());
        } else {
            ++refused;
            ASSERT_EQ(c->reasons.size(), 1u);
            EXPECT_EQ(c->reasons[0], "Full");
        }
    }
    std::sort(ids.begin(), ids.end());
    // All on one machine, and none took another's entry.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(host_.GetHostTable().CountActiveHosts(), 6);
    for (TestClient* c : raw) {
        if (c->IsConnected()) {
            EXPECT_TRUE(Chat(*c, L"hello from " + std::to_wstring(c->GetHostId()), All(raw)));
        }
    }
}

TEST_F(Handshake, ForgedSenderIdsAreDropped) {
    auto first = NewClient();
    auto second = NewClient();
    ASSERT_TRUE(Join(*first));
    ASSERT_TRUE(Join(*second, {first.get()}));
    ASSERT_EQ(first->GetHostId(), 1);
    ASSERT_EQ(second->GetHostId(), 2);

    // The second client writes the first one's id into its headers.
    ClientDisconnectPacket leave;
    leave.SetHostId(1);
    second->GetConnection()->Send(leave);
    ChatPacket chat;
    chat.Message = L"forged";
    chat.SetHostId(1);
    second->GetConnection()->Send(chat);
    // And claims the first one's attempt in a verify.
    ConnectionVerifyPacket verify;
    verify.ClientTag = host_.GetHostTable().FindHost(1)->clientTag;
    verify.SetHostId(2);
    second->GetConnection()->Send(verify);
    const sockaddr_in firstLink = host_.GetHostTable().FindHost(1)->connection->GetRemoteAddress();
    PumpFor(All({first.get(), second.get()}), 500);

    EXPECT_GE(host_.GetForgedPackets(), 2u);
    ASSERT_NE(host_.GetHostTable().FindHost(1), nullptr);
    EXPECT_TRUE(SameSocketAddress(host_.GetHostTable().FindHost(1)->connection->GetRemoteAddress(), firstLink));
    EXPECT_FALSE(scope_.Controller().SawChat(L"forged"));
    EXPECT_TRUE(Chat(*first, L"still here", All({first.get(), second.get()})));
}

TEST_F(Handshake, ClientBelievesOnlyTheHostItAsked) {
    auto client = NewClient();
    ASSERT_TRUE(client->ConnectToServer(Loopback(), controlPort_, 0));
    auto* resolver = static_cast<NetworkARClient*>(client->GetCurrentResolver());
    ASSERT_NE(resolver, nullptr);
    const int32_t tag = resolver->GetClientTag();
    EXPECT_NE(tag, 0);

    // A stranger on another port answers first: a reject and an ack with the right tag.
    UdpSocket stranger;
    ASSERT_TRUE(stranger.Bind(0, test::kLoopbackHostOrder));
    UdpSocket hostSocket;
    ASSERT_TRUE(hostSocket.Bind(0, test::kLoopbackHostOrder));
    auto toClient = [&](UdpSocket& from, NetPacket& packet) {
        // The client's control socket has its address once it sent its first request.
        const uint32_t size = packet.Write();
        from.SetRemoteAddress(client->GetControlSocket().GetRemoteAddress());
        sockaddr_in own{};
        socklen_t length = sizeof(own);
        ::getsockname(client->GetControlSocket().GetHandle(), reinterpret_cast<sockaddr*>(&own), &length);
        from.SetRemoteAddress(MakeSocketAddress(Loopback(), own.sin_port));
        from.Send(packet.GetBuffer(), size, 0, false);
    };
    // Let the first request leave (its socket gets its port), without the host answering.
    PumpUntil(
        {client.get()}, [] { return false; }, 1100);
    ServerConnectRejectPacket reject;
    reject.Reason = "Banned";
    toClient(stranger, reject);
    ServerConnectAckPacket ack;
    ack.ClientTag = tag;
    ack.ClientHostId = 3;
    ack.ServerPort = htons(1);
    toClient(stranger, ack);
    PumpFor({client.get()}, 200);
    EXPECT_FALSE(client->rejected);
    EXPECT_FALSE(client->IsConnected());

    // The real host answers and the client joins.
    PumpUntil(
        All({client.get()}), [&] { return client->IsConnected(); }, kConnectTimeoutMs);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(client->GetHostId(), 1);
}

TEST_F(Handshake, AcksWithImpossibleHostIdsAreIgnored) {
    for (uint32_t id : {0u, 15u, 200u}) {
        SCOPED_TRACE(id);
        // A host that hands out impossible ids: the test's own socket plays it.
        UdpSocket fakeHost;
        ASSERT_TRUE(fakeHost.Bind(0, test::kLoopbackHostOrder));
        auto client = NewClient();
        ASSERT_TRUE(client->ConnectToServer(Loopback(), static_cast<uint32_t>(fakeHost.QueryLocalPort()), 0));
        const int32_t tag = static_cast<NetworkARClient*>(client->GetCurrentResolver())->GetClientTag();
        std::unique_ptr<NetPacket> request;
        PumpUntil(
            {client.get()},
            [&] {
                request = fakeHost.Receive();
                return request != nullptr;
            },
            3000);
        ASSERT_NE(request, nullptr);
        ServerConnectAckPacket ack;
        ack.ClientTag = tag;
        ack.ClientHostId = id;
        ack.ServerPort = htons(static_cast<uint16_t>(fakeHost.QueryLocalPort()));
        const uint32_t size = ack.Write();
        fakeHost.SetRemoteAddress(fakeHost.GetLastSource());
        fakeHost.Send(ack.GetBuffer(), size, 0, false);
        PumpFor({client.get()}, 200);
        EXPECT_FALSE(client->IsConnected());
    }
}

TEST_F(Handshake, RequestFloodLeavesTheHostServingItsClients) {
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    // Many sources, fresh tags, all kinds: none of them may crowd out the client or grow the host.
    std::vector<std::unique_ptr<UdpSocket>> sources;
    for (int i = 0; i < 40; ++i) {
        sources.push_back(std::make_unique<UdpSocket>());
        ASSERT_TRUE(sources.back()->Bind(0, test::kLoopbackHostOrder));
        sources.back()->SetRemoteAddress(MakeSocketAddress(Loopback(), htons(static_cast<uint16_t>(controlPort_))));
    }
    std::mt19937 random(1234);
    ServerConnectRequestPacket request;
    request.Version = Engine::GetVersionString();
    request.PlayerLevel = 20;
    request.MapName = L"Levels/World/World01.map";
    size_t mostResolvers = 0;
    for (int round = 0; round < 50; ++round) {
        for (auto& source : sources) {
            request.ClientTag = static_cast<int32_t>(random());
            request.ClientPort = 1024 + random() % 60000;
            request.AddressResolverType = static_cast<int32_t>(random() % 4);
            const uint32_t size = request.Write();
            source->Send(request.GetBuffer(), size, 0, false);
        }
        UpdateClocks();
        host_.Update(0);
        client->Update(0);
        mostResolvers = std::max(mostResolvers, host_.GetResolvers().size());
    }
    PumpFor(All({client.get()}), 300);
    EXPECT_LE(mostResolvers, ServerConnectionManager::kMaxResolvers);
    EXPECT_LE(host_.GetHostTable().CountActiveHosts(), host_.GetHostTable().GetMaxHosts());
    ASSERT_NE(host_.GetHostTable().FindHost(1), nullptr);
    EXPECT_TRUE(Chat(*client, L"after the flood", All({client.get()})));
}

// Strangers' datagrams at any port the host has bound are read and dropped; none piles up in a
// socket that nobody reads, the host's own link among them.
TEST_F(Handshake, NoSocketOfTheHostKeepsWhatStrangersSentIt) {
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    std::vector<int32_t> handles{host_.GetControlSocket().GetHandle(), host_.GetConnection()->GetSocket().GetHandle()};
    for (const auto& entry : host_.GetHostTable().GetHosts()) {
        handles.push_back(entry->connection->GetSocket().GetHandle());
    }
    UdpSocket stranger;
    ASSERT_TRUE(stranger.Bind(0, 0x7F000002));
    ChatPacket chat;
    chat.Message = L"not yours";
    chat.SetHostId(1);
    const uint32_t size = chat.Write();
    for (int32_t handle : handles) {
        sockaddr_in bound{};
        socklen_t length = sizeof(bound);
        ASSERT_EQ(::getsockname(handle, reinterpret_cast<sockaddr*>(&bound), &length), 0);
        stranger.SetRemoteAddress(MakeSocketAddress(Loopback(), bound.sin_port));
        for (int i = 0; i < 200; ++i) {
            stranger.Send(chat.GetBuffer(), size, 0, false);
        }
    }
    PumpFor(All({client.get()}), 300);
    for (int32_t handle : handles) {
        pollfd waiting{handle, POLLIN, 0};
        EXPECT_EQ(::poll(&waiting, 1, 0), 0) << "datagrams left waiting in socket " << handle;
    }
    EXPECT_TRUE(Chat(*client, L"still served", All({client.get()})));
}

// A stranger may send as many unsigned packets as he likes down a player's link; the host writes
// one line for the first of each second and then how many more it refused, not lines for each.
TEST_F(Handshake, RefusedPacketsAreCountedAndLoggedOnceASecond) {
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    PumpFor(All({client.get()}), 200);
    Testing::LogCapture log;
    ChatPacket forged;
    forged.Message = L"unsigned";
    forged.SetHostId(static_cast<uint8_t>(client->GetHostId()));
    UdpSocket& socket = client->GetConnection()->GetSocket();
    constexpr int kForged = 300;
    for (int i = 0; i < kForged; ++i) {
        forged.GetHeader().sequenceNumber = 1000 + i;
        const uint32_t size = forged.Write();
        socket.Send(forged.GetBuffer(), size, 0, false);
    }
    PumpFor({&host_}, 1500);
    size_t failures = 0;
    bool counted = false;
    for (const auto& line : log.Lines()) {
        failures += line.text.find("Packet Authentication Failure.") != std::string::npos ? 1 : 0;
        counted = counted || line.text.find(Format("%d more packets refused", kForged - 1)) != std::string::npos;
    }
    EXPECT_EQ(failures, 1u);
    EXPECT_TRUE(counted) << log.ErrorLines();
    EXPECT_EQ(host_.GetHostTable().FindHost(client->GetHostId())->connection->GetRejectedPackets(),
              static_cast<uint32_t>(kForged));
}

/// Datagrams fired at a running host: OSKA_NET_DATAGRAMS sets the count (a million for the long
/// run); the default keeps the test short.
size_t DatagramCount() {
    const char* text = std::getenv("OSKA_NET_DATAGRAMS");
    return text != nullptr ? std::strtoul(text, nullptr, 10) : 20000;
}

TEST_F(Handshake, RandomCutAndOversizedDatagramsLeaveTheHostServing) {
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    ClientReadyPacket ready;
    ASSERT_TRUE(client->SendToServer(ready));
    PumpFor(All({client.get()}), 100);

    // Shapes that look like the protocol: a real request, cut anywhere or with lying sizes.
    ServerConnectRequestPacket request;
    request.Version = Engine::GetVersionString();
    request.UniqueId = {1, 2, 3, 4};
    const uint32_t requestSize = request.Write();
    const std::vector<uint8_t> requestImage(request.GetBuffer(), request.GetBuffer() + requestSize);

    UdpSocket attacker;
    ASSERT_TRUE(attacker.Bind(0, test::kLoopbackHostOrder));
    attacker.SetRemoteAddress(MakeSocketAddress(Loopback(), htons(static_cast<uint16_t>(controlPort_))));
    HostEntry* entry = host_.GetHostTable().FindHost(1);
    ASSERT_NE(entry, nullptr);
    const sockaddr_in peer = entry->connection->GetRemoteAddress();

    std::mt19937 random(99);
    std::vector<uint8_t> datagram;
    const size_t count = DatagramCount();
    for (size_t i = 0; i < count; ++i) {
        switch (random() % 4) {
        case 0: // noise
            datagram.resize(random() % 1500);
            for (uint8_t& b : datagram) {
                b = static_cast<uint8_t>(random());
            }
            break;
        case 1: // a request cut short
            datagram.assign(requestImage.begin(), requestImage.begin() + random() % requestImage.size());
            break;
        case 2: // oversized: as much as a datagram carries, with the header's size lying
            datagram.assign(1000 + random() % (kMaxDatagramPayload - 1000), static_cast<uint8_t>(random()));
            std::memcpy(datagram.data(), requestImage.data(), 16);
            datagram[0] = static_cast<uint8_t>(random());
            datagram[1] = static_cast<uint8_t>(random());
            break;
        default: // a header of any type and any host id, then noise
            datagram.resize(16 + random() % 200);
            for (uint8_t& b : datagram) {
                b = static_cast<uint8_t>(random());
            }
            datagram[0] = static_cast<uint8_t>(datagram.size());
            datagram[1] = static_cast<uint8_t>(datagram.size() >> 8);
            break;
        }
        // Half to the control socket over the wire, half onto the client's link as if it sent them.
        if (i % 2 == 0) {
            attacker.Send(datagram.data(), static_cast<uint32_t>(datagram.size()), 0, false);
        } else {
            entry->connection->GetSocket().ParseDatagram(datagram, peer);
        }
        if (i % 64 == 63) {
            UpdateClocks();
            host_.Update(0);
            client->Update(0);
            entry = host_.GetHostTable().FindHost(1);
            ASSERT_NE(entry, nullptr) << "after " << i << " datagrams";
            ASSERT_LE(host_.GetResolvers().size(), ServerConnectionManager::kMaxResolvers);
        }
    }
    PumpFor(All({client.get()}), 300);
    ASSERT_NE(host_.GetHostTable().FindHost(1), nullptr);
    EXPECT_LE(host_.GetHostTable().CountActiveHosts(), host_.GetHostTable().GetMaxHosts());
    EXPECT_TRUE(Chat(*client, L"still served", All({client.get()})));
    EXPECT_TRUE(Chat(host_, L"still serving", All({client.get()}), 1));
}

TEST_F(Handshake, NegotiatedLinkRunsTheHandshakeOverItself) {
    const int32_t tag = 4242;
    const NegotiatedPath path = OpenNegotiatedPath(tag);
    const int32_t hostId = path.hostId;
    ASSERT_EQ(hostId, 1);
    NetworkConnection* link = path.link;
    const size_t keysBefore = link->GetKeyCount();

    auto client = NewClient();
    ASSERT_TRUE(client->ConnectWithHandle(path.handle, path.hostAddress, tag));
    ASSERT_TRUE(PumpUntil(
        All({client.get()}), [&] { return client->IsConnected(); }, kConnectTimeoutMs));
    EXPECT_EQ(client->GetHostId(), hostId);
    // One key more on the host's link, added after the ack had left.
    EXPECT_EQ(link->GetKeyCount(), keysBefore + 1);
    ASSERT_EQ(host_.GetResolvers().size(), 1u);
    EXPECT_NE(dynamic_cast<NetworkARNatNegotiationServer*>(host_.GetResolvers()[0].get()), nullptr);
    EXPECT_TRUE(Chat(*client, L"through the opened path", All({client.get()})));
}

// A machine refused on a negotiated path hears why over that path, as one that asked the control
// socket does: here every client shares the loopback address, which the ban of the first made a
// banned one.
TEST_F(Handshake, ANegotiatedLinkFromABannedAddressIsToldWhyOverItself) {
    auto banned = NewClient();
    ASSERT_TRUE(Join(*banned));
    host_.BanHost(banned->GetHostId(), "ban");

    const int32_t tag = 4343;
    const NegotiatedPath path = OpenNegotiatedPath(tag);
    auto client = NewClient();
    ASSERT_TRUE(client->ConnectWithHandle(path.handle, path.hostAddress, tag));
    ASSERT_TRUE(PumpUntil(
        All({client.get()}), [&] { return !client->reasons.empty(); }, kConnectTimeoutMs));
    EXPECT_EQ(client->reasons, std::vector<std::string>{"Banned"});
    EXPECT_FALSE(client->IsConnected());
}

TEST_F(Handshake, AClientMayTurnToAnotherHostWhileItStillAsks) {
    // The first host the player picked does not answer.
    UdpSocket silentHost;
    ASSERT_TRUE(silentHost.Bind(0, test::kLoopbackHostOrder));
    auto client = NewClient();
    ASSERT_TRUE(client->ConnectToServer(Loopback(), static_cast<uint32_t>(silentHost.QueryLocalPort()), 0));
    ASSERT_TRUE(PumpUntil(
        {client.get()}, [&] { return silentHost.Receive() != nullptr; }, 3000));
    // Before that attempt gives up, the player picks this host instead.
    ASSERT_TRUE(Join(*client));
    EXPECT_EQ(client->GetHostId(), 1);
    EXPECT_TRUE(Chat(*client, L"from the second choice", All({client.get()})));
}

TEST_F(Handshake, AnMtuTestGoesBackUnderTheClientsOwnId) {
    Testing::LogCapture log;
    auto client = NewClient();
    ASSERT_TRUE(Join(*client));
    LinkMTUTestPacket probe;
    probe.Payload.assign(600, 0x5A);
    ASSERT_TRUE(host_.SendToHost(probe, 1));
    // The host's header says 0; the client answers as itself, so the host does not take the
    // answer for a forgery.
    EXPECT_TRUE(PumpUntil(
        All({client.get()}), [&] { return log.Contains("Received MTU test packet (payload size 600) from host 1."); },
        3000));
    EXPECT_TRUE(log.Contains("Received MTU test packet (payload size 600) from host 0, returning it."));
    EXPECT_EQ(host_.GetForgedPackets(), 0u);
}

TEST_F(Handshake, RepeatedAndRenewedRequestsFromOneAddress) {
    Testing::LogCapture log;
    UdpSocket probe;
    ASSERT_TRUE(OpenProbe(probe));
    // The link the probe claims to have; nothing needs to listen there for the host to answer.
    const uint32_t gamePort = test::FreeUdpPort();
    auto ask = [&](int32_t tag) { return Ask(probe, gamePort, tag); };

    // The same attempt asking again gets the same host and no second entry.
    EXPECT_EQ(ask(100), 1);
    EXPECT_EQ(ask(100), 1);
    EXPECT_EQ(host_.GetHostTable().CountActiveHosts(), 2);
    ASSERT_EQ(host_.GetResolvers().size(), 1u);

    // A new attempt from the same address and port replaces the old host, whose id is free
    // again and is the lowest.
    EXPECT_EQ(ask(200), 1);
    EXPECT_EQ(scope_.Controller().Removed(), std::vector<uint32_t>{1});
    ASSERT_NE(host_.GetHostTable().FindHost(1), nullptr);
    EXPECT_EQ(host_.GetHostTable().FindHost(1)->clientTag, 200);
    EXPECT_EQ(host_.GetHostTable().CountActiveHosts(), 2);
    EXPECT_EQ(host_.GetResolvers().size(), 1u);

    // A verify of the replaced attempt, over the new host's link, is logged and changes nothing.
    NetworkConnection* hostLink = host_.GetHostTable().FindHost(1)->connection;
    const sockaddr_in pointedAt = hostLink->GetRemoteAddress();
    NetworkConnection clientLink;
    ASSERT_TRUE(clientLink.Bind(gamePort, test::kLoopbackHostOrder));
    clientLink.Connect(Loopback(), htons(static_cast<uint16_t>(hostLink->GetLocalPort())));
    SendVerify(clientLink, 1, 100);
    EXPECT_TRUE(PumpUntil(
        {&host_}, [&] { return log.Contains("Received connection verify packet from dead connection with tag 100."); },
        3000));
    EXPECT_TRUE(SameSocketAddress(hostLink->GetRemoteAddress(), pointedAt));
}

// A translator that gives each destination a port of its own sends the client's link to the host
// from another port than the one its request named. The host's link takes the verify from that
// port and keeps to it from then on; another machine is not heard at any time.
TEST_F(Handshake, TheVerifyTellsTheHostThePortTheClientsLinkTalksFrom) {
    Testing::LogCapture log;
    UdpSocket probe;
    ASSERT_TRUE(OpenProbe(probe));
    const uint32_t namedPort = test::FreeUdpPort();
    const int32_t hostId = Ask(probe, namedPort, 300);
    ASSERT_EQ(hostId, 1);
    NetworkConnection* hostLink = host_.GetHostTable().FindHost(hostId)->connection;
    const uint16_t hostLinkPort = htons(static_cast<uint16_t>(hostLink->GetLocalPort()));
    const uint32_t droppedBefore = hostLink->GetSocket().GetDroppedDatagrams();

    NetworkConnection stranger;
    ASSERT_TRUE(stranger.Bind(0, test::kLoopbackHostOrder + 1));
    stranger.Connect(Loopback(), hostLinkPort);
    SendVerify(stranger, hostId, 300);
    PumpFor({&host_}, 300);
    EXPECT_EQ(hostLink->GetSocket().GetDroppedDatagrams(), droppedBefore + 1) << "another machine's verify";
    EXPECT_FALSE(log.Contains("Final connection to host"));

    NetworkConnection clientLink;
    ASSERT_TRUE(clientLink.Bind(0, test::kLoopbackHostOrder));
    clientLink.Connect(Loopback(), hostLinkPort);
    const uint32_t translatedPort = static_cast<uint32_t>(clientLink.GetSocket().QueryLocalPort());
    ASSERT_NE(translatedPort, namedPort);
    SendVerify(clientLink, hostId, 300);
    ASSERT_TRUE(PumpUntil(
        {&host_}, [&] { return log.Contains("Final connection to host: 127.0.0.1:" + std::to_string(translatedPort)); },
        3000));
    EXPECT_TRUE(SameSocketAddress(hostLink->GetRemoteAddress(),
                                  MakeSocketAddress(Loopback(), htons(static_cast<uint16_t>(translatedPort)))));

    // A late request of the attempt still finds its host.
    EXPECT_EQ(Ask(probe, namedPort, 300), hostId);
    EXPECT_EQ(host_.GetHostTable().CountActiveHosts(), 2);

    // The port the request named is now a stranger's.
    NetworkConnection named;
    ASSERT_TRUE(named.Bind(namedPort, test::kLoopbackHostOrder));
    named.Connect(Loopback(), hostLinkPort);
    SendVerify(named, hostId, 300);
    PumpFor({&host_}, 300);
    EXPECT_EQ(hostLink->GetSocket().GetDroppedDatagrams(), droppedBefore + 2) << "the named port's verify";
}

// Attempts measured on a clock the test advances: requests, their repeats and the two lives.
class HandshakeTimes : public ::testing::Test {
protected:
    void Step(const std::vector<ConnectionManager*>& managers, int ms) {
        clock_.Advance(ms);
        UpdateClocks();
        for (ConnectionManager* manager : managers) {
            manager->Update(0);
        }
    }

    Testing::ManualClock clock_;
    EngineScope scope_;
};

TEST_F(HandshakeTimes, AClientAsksOnceASecondAndGivesUpFifteenSecondsAfterItsFirstRequest) {
    // Where the host would be, a socket that answers nothing and counts what reaches it.
    UdpSocket silentHost;
    ASSERT_TRUE(silentHost.Bind(0, test::kLoopbackHostOrder));
    TestClient client;
    client.Start();
    ASSERT_TRUE(client.ConnectToServer(Loopback(), static_cast<uint32_t>(silentHost.QueryLocalPort()), 0));
    constexpr int kStepMs = 100;
    std::vector<int> requestsAt;
    int gaveUpAt = -1;
    for (int elapsed = kStepMs; elapsed <= 20000; elapsed += kStepMs) {
        Step({&client}, kStepMs);
        while (silentHost.Receive() != nullptr) {
            requestsAt.push_back(elapsed);
        }
        if (client.rejected && gaveUpAt < 0) {
            gaveUpAt = elapsed;
        }
    }
    ASSERT_GE(requestsAt.size(), 2u);
    // The first request leaves one resend interval after the start, the next ones as often.
    EXPECT_GE(requestsAt.front(), NetworkARClient::kResendIntervalMs);
    EXPECT_LT(requestsAt.front(), NetworkARClient::kResendIntervalMs + kStepMs);
    for (size_t i = 1; i < requestsAt.size(); ++i) {
        EXPECT_GE(requestsAt[i] - requestsAt[i - 1], NetworkARClient::kResendIntervalMs);
        EXPECT_LT(requestsAt[i] - requestsAt[i - 1], NetworkARClient::kResendIntervalMs + kStepMs);
    }
    // Fifteen seconds after the first request it gives up, with no reason, and asks no more.
    ASSERT_GE(gaveUpAt, 0);
    EXPECT_GE(gaveUpAt - requestsAt.front(), NetworkARClient::kAttemptLimitMs);
    EXPECT_LT(gaveUpAt - requestsAt.front(), NetworkARClient::kAttemptLimitMs + kStepMs);
    EXPECT_EQ(client.reasons, std::vector<std::string>{""});
    EXPECT_LE(requestsAt.back(), gaveUpAt);
    EXPECT_EQ(client.GetCurrentResolver(), nullptr);
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(HandshakeTimes, TheHostAnswersAnAttemptForSixtySecondsAfterItsFirstRequest) {
    const uint32_t controlPort = test::UseFreshControlPort();
    ServerConnectionManager host;
    host.Start();
    TestClient client;
    client.Start();
    ASSERT_TRUE(client.ConnectToServer(Loopback(), controlPort, 0));
    constexpr int kStepMs = 100;
    int firstRequestAt = -1;
    int finishedAt = -1;
    for (int elapsed = kStepMs; elapsed <= 70000 && finishedAt < 0; elapsed += kStepMs) {
        Step({&client, &host}, kStepMs);
        if (firstRequestAt < 0 && !host.GetResolvers().empty()) {
            firstRequestAt = elapsed;
        }
        if (firstRequestAt >= 0 && host.GetResolvers().empty()) {
            finishedAt = elapsed;
        }
    }
    ASSERT_TRUE(client.IsConnected());
    ASSERT_GE(firstRequestAt, 0);
    ASSERT_GE(finishedAt, 0);
    EXPECT_GE(finishedAt - firstRequestAt, NetworkARServer::kLifetimeMs);
    EXPECT_LT(finishedAt - firstRequestAt, NetworkARServer::kLifetimeMs + kStepMs);
    // The verified client keeps its place when the attempt ends.
    EXPECT_NE(host.GetHostTable().FindHost(1), nullptr);
}

// Join requests from one machine, each from a fresh port with a fresh tag, that never complete:
// while they come they may not take the players' places, and once they stop a real player gets
// in at once. The game is full only of players.
TEST_F(HandshakeTimes, JoinsThatNeverCompleteHoldNoPlayersPlace) {
    const uint32_t controlPort = test::UseFreshControlPort();
    ServerConnectionManager host;
    host.SetMaxPlayers(3);
    host.Start();
    TestClient player;
    player.Start();
    ASSERT_TRUE(player.ConnectToServer(Loopback(), controlPort, 0));
    constexpr int kStepMs = 100;
    for (int elapsed = 0; elapsed < 5000 && !player.IsConnected(); elapsed += kStepMs) {
        Step({&player, &host}, kStepMs);
    }
    ASSERT_TRUE(player.IsConnected());

    ServerConnectRequestPacket request;
    request.Version = Engine::GetVersionString();
    request.PlayerLevel = 20;
    request.MapName = L"Levels/World/World01.map";
    std::mt19937 random(67);
    size_t mostHalfOpen = 0;
    // Thirty seconds of forty requests a tenth of a second, from another address of this machine.
    constexpr uint32_t kFloodAddress = 0x7F000002;
    for (int elapsed = 0; elapsed < 30000; elapsed += kStepMs) {
        for (int i = 0; i < 40; ++i) {
            UdpSocket source;
            ASSERT_TRUE(source.Bind(0, kFloodAddress));
            source.SetRemoteAddress(MakeSocketAddress(Loopback(), htons(static_cast<uint16_t>(controlPort))));
            request.ClientTag = static_cast<int32_t>(random() & 0x7FFFFFFF);
            request.ClientPort = 1024 + random() % 60000;
            const uint32_t size = request.Write();
            source.Send(request.GetBuffer(), size, 0, false);
        }
        Step({&player, &host}, kStepMs);
        mostHalfOpen = std::max(mostHalfOpen, host.CountHalfOpenJoins());
        ASSERT_NE(host.GetHostTable().FindHost(player.GetHostId()), nullptr) << "the player keeps his place";
    }
    EXPECT_LE(mostHalfOpen, ServerConnectionManager::kMaxHalfOpenJoinsPerSource);

    // Straight after the flood a second player joins; and once the handshake's time is over no
    // join of the flood is left.
    TestClient second;
    second.Start();
    ASSERT_TRUE(second.ConnectToServer(Loopback(), controlPort, 0));
    int joinedAt = -1;
    for (int elapsed = 0; elapsed <= NetworkARClient::kAttemptLimitMs + 1000; elapsed += kStepMs) {
        Step({&player, &second, &host}, kStepMs);
        if (joinedAt < 0 && second.IsConnected()) {
            joinedAt = elapsed;
        }
    }
    EXPECT_GE(joinedAt, 0) << "refused: " << (second.reasons.empty() ? "(no word)" : second.reasons.front());
    EXPECT_LE(joinedAt, ServerConnectionManager::kVerifyGraceMs + NetworkARClient::kResendIntervalMs + kStepMs);
    EXPECT_EQ(host.CountHalfOpenJoins(), 0u);
    EXPECT_EQ(host.GetHostTable().CountActiveHosts(), 3) << "the host and its two players";
}

TEST_F(HandshakeTimes, AClientShowsItsLinksAnsweredHeartbeatAsItsPingAndTheHostNone) {
    const uint32_t controlPort = test::UseFreshControlPort();
    ServerConnectionManager host;
    host.Start();
    TestClient client;
    client.Start();
    constexpr int kStepMs = 100;
    ASSERT_TRUE(client.ConnectToServer(Loopback(), controlPort, 0));
    for (int elapsed = 0; elapsed < 20000 && !client.IsConnected(); elapsed += kStepMs) {
        Step({&client, &host}, kStepMs);
    }
    ASSERT_TRUE(client.IsConnected());
    EXPECT_EQ(client.GetPing(), 0) << "no heartbeat has been answered yet";
    // The first heartbeat leaves an interval after the link was made; its answer takes steps.
    for (int elapsed = 0; elapsed < 3 * NetworkConnection::kHeartbeatIntervalMs && client.GetPing() == 0;
         elapsed += kStepMs) {
        Step({&client, &host}, kStepMs);
    }
    EXPECT_GE(client.GetPing(), kStepMs);
    EXPECT_EQ(client.GetPing(), client.GetConnection()->GetPing());
    EXPECT_EQ(host.GetPing(), 0) << "the host is its own host";
    client.Disconnect();
    EXPECT_EQ(client.GetPing(), 0);
}

// The host counts a ready client's silence on the system clock, not in frames or game time: the
// sixth heartbeat left unanswered drops it, thirty seconds after it fell silent, however long the
// host's frames are and while the game's clock stands. Where the clock moves a fixed step each
// frame (the play tests' programs move it 33 ms), the drop therefore takes about nine hundred
// frames.
TEST_F(HandshakeTimes, TheHostDropsAReadyClientAfterSixUnansweredHeartbeatsOfTheSystemClock) {
    PauseGameTime();
    for (const int stepMs : {33, 400}) {
        SCOPED_TRACE(stepMs);
        const uint32_t controlPort = test::UseFreshControlPort();
        ServerConnectionManager host;
        host.Start();
        TestClient client;
        client.Start();
        ASSERT_TRUE(client.ConnectToServer(Loopback(), controlPort, 0));
        for (int elapsed = 0; elapsed < 20000 && !client.IsConnected(); elapsed += stepMs) {
            Step({&client, &host}, stepMs);
        }
        ASSERT_TRUE(client.IsConnected());
        const int32_t id = client.GetHostId();
        ClientReadyPacket ready;
        ASSERT_TRUE(client.SendToServer(ready));
        const HostEntry* entry = host.GetHostTable().FindHost(id);
        ASSERT_NE(entry, nullptr);
        for (int elapsed = 0; elapsed < 5000 && entry->state != HostState::Enabled; elapsed += stepMs) {
            Step({&client, &host}, stepMs);
        }
        ASSERT_EQ(entry->state, HostState::Enabled);
        // Answered heartbeats for a while, then the client's process is gone: nothing answers.
        for (int elapsed = 0; elapsed < 3 * NetworkConnection::kHeartbeatIntervalMs; elapsed += stepMs) {
            Step({&client, &host}, stepMs);
        }
        ASSERT_NE(host.GetHostTable().FindHost(id), nullptr) << "an answering client stays";
        Testing::LogCapture log;
        int silentMs = 0;
        while (silentMs <= 8 * NetworkConnection::kHeartbeatIntervalMs && host.GetHostTable().FindHost(id) != nullptr) {
            Step({&host}, stepMs);
            silentMs += stepMs;
        }
        ASSERT_EQ(host.GetHostTable().FindHost(id), nullptr) << "dropped within " << silentMs << " ms";
        // The heartbeat sent just before the silence may have gone unanswered too.
        EXPECT_GE(silentMs, 5 * NetworkConnection::kHeartbeatIntervalMs);
        EXPECT_LE(silentMs, 6 * NetworkConnection::kHeartbeatIntervalMs + stepMs);
        EXPECT_TRUE(log.Contains("Lost connection with host " + std::to_string(id) + ", disconnecting."));
        ASSERT_FALSE(scope_.Controller().Removed().empty());
        EXPECT_EQ(scope_.Controller().Removed().back(), static_cast<uint32_t>(id));
    }
}

// The attempt that brought a client into the last game is answered for a minute. A host that
// hosts again within that minute starts without it: had it stayed, its end would look for that
// client in the new game's table, find none, and log an error.
TEST_F(HandshakeTimes, TheAttemptsOfTheLastGameEndWithIt) {
    const uint32_t controlPort = test::UseFreshControlPort();
    ServerConnectionManager host;
    host.Start();
    constexpr int kStepMs = 100;
    const auto join = [&](TestClient& client) {
        client.Start();
        ASSERT_TRUE(client.ConnectToServer(Loopback(), controlPort, 0));
        for (int elapsed = 0; elapsed < 20000 && !client.IsConnected(); elapsed += kStepMs) {
            Step({&client, &host}, kStepMs);
        }
        ASSERT_TRUE(client.IsConnected());
    };
    TestClient oldClient;
    ASSERT_NO_FATAL_FAILURE(join(oldClient));
    ASSERT_EQ(host.GetResolvers().size(), 1u);
    host.Disconnect();

    host.Start();
    EXPECT_TRUE(host.GetResolvers().empty());
    TestClient newClient;
    ASSERT_NO_FATAL_FAILURE(join(newClient));
    ASSERT_EQ(newClient.GetHostId(), 1);
    Testing::LogCapture log;
    for (int elapsed = 0; elapsed <= NetworkARServer::kLifetimeMs + 1000; elapsed += kStepMs) {
        Step({&newClient, &host}, kStepMs);
    }
    EXPECT_NE(host.GetHostTable().FindHost(1), nullptr) << "the new client keeps its place";
    EXPECT_FALSE(log.Contains("Could not clean connection session key list"));
}

// A path opened for a client of the last game whose request had not come when the host left
// waits no longer: the new game hands its id out again, and the wait's end must not drop the
// new game's client that got it.
TEST_F(HandshakeTimes, APathTheLastGameWaitedOnDropsNoClientOfTheNext) {
    const uint32_t controlPort = test::UseFreshControlPort();
    ServerConnectionManager host;
    host.Start();
    const int handle = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in bound = MakeSocketAddress(Loopback(), 0);
    ASSERT_EQ(::bind(handle, reinterpret_cast<sockaddr*>(&bound), sizeof(bound)), 0);
    ASSERT_EQ(host.AddNegotiatedHost(std::make_unique<NetworkConnection>(handle, test::kLoopbackHostOrder), Loopback(),
                                     40000, 4343),
              1);
    host.Disconnect();

    host.Start();
    TestClient client;
    client.Start();
    ASSERT_TRUE(client.ConnectToServer(Loopback(), controlPort, 0));
    // The request waits at the host's socket while the new game loads, and is read in its first
    // update, before the paths are looked at.
    constexpr int kStepMs = 100;
    for (int elapsed = 0; elapsed < 1500; elapsed += kStepMs) {
        Step({&client}, kStepMs);
    }
    for (int elapsed = 0; elapsed < 20000 && !client.IsConnected(); elapsed += kStepMs) {
        Step({&client, &host}, kStepMs);
    }
    ASSERT_TRUE(client.IsConnected());
    ASSERT_EQ(client.GetHostId(), 1);
    Testing::LogCapture log;
    for (int elapsed = 0; elapsed <= ServerConnectionManager::kNegotiatedWaitMs + 1000; elapsed += kStepMs) {
        Step({&client, &host}, kStepMs);
    }
    EXPECT_NE(host.GetHostTable().FindHost(1), nullptr) << "the new client keeps its place";
    EXPECT_FALSE(log.Contains("no connect request came over its negotiated path"));
}

TEST(HandshakeKeys, AHostThatKeepsTheDefaultPassPhraseIsWarned) {
    EngineScope scope;
    test::UseFreshControlPort();
    const std::string kept = LinkSettings::Current().passPhrase;
    for (const std::string& phrase : {std::string(LinkSettings::kDefaultPassPhrase), std::string("our own phrase")}) {
        LinkSettings::Current().passPhrase = phrase;
        Testing::LogCapture log;
        ServerConnectionManager host;
        host.Start();
        EXPECT_EQ(log.Contains("Set networkPassPhrase in config.txt"), phrase == LinkSettings::kDefaultPassPhrase)
            << phrase;
    }
    LinkSettings::Current().passPhrase = kept;
}

TEST(HandshakeKeys, SessionKeysAgreeAndDifferPerAttempt) {
    ConnectionKeyExchange client;
    ConnectionKeyExchange host;
    const auto a = client.DeriveSessionKey(host.GetKeyMaterial(), 5, true);
    const auto b = host.DeriveSessionKey(client.GetKeyMaterial(), 5, false);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, client.DeriveSessionKey(host.GetKeyMaterial(), 6, true));
    EXPECT_TRUE(client.DeriveSessionKey({}, 5, true).empty());
    EXPECT_NE(ConnectionKeyExchange().GetKeyMaterial(), client.GetKeyMaterial());
}

} // namespace
} // namespace GAME
