#include "Engine/Network/ServerConnectionManager.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NatNegotiationResolvers.h"
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Log.h"
#include "Utility/Unicode.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace GAME {

namespace {

/// The header id a client uses before the handshake has given it one: -1 in the 4-bit field.
constexpr uint8_t kNoHostId = 0x0F;

} // namespace

ServerConnectionManager::ServerConnectionManager() : loopbackQueue_(std::make_unique<LoopbackQueue>()) {
    SetEntityList(std::make_unique<ServerEntityList>());
}

ServerConnectionManager::~ServerConnectionManager() {
    while (loopbackQueue_->QueueRemove() != nullptr) {
    }
    // The resolvers refer to this manager; they go before the table and links they point into.
    resolvers_.clear();
}

void ServerConnectionManager::Start() {
    // Before the base start replaces the own link, which host 0's entry borrows.
    ForgetLastGame();
    ConnectionManager::Start();
    hostId_ = 0;
    Log(LogLevel::Information, "Initializing Server on Host %s (%s)\n", "", GetLocalAddressText());
    if (LinkSettings::Current().passPhrase == LinkSettings::kDefaultPassPhrase) {
        // Everyone who has the game knows the default phrase, and with it and one join seen on
        // the network the joined player's link key.
        Log(LogLevel::Information,
            "Warning: the network pass phrase is the game's default: anyone who sees a player join can "
            "forge that player's packets. Set %s in config.txt to a phrase of your own on every machine "
            "of the game.",
            std::string(LinkSettings::kPassPhraseKey));
    }
    if (ConnectToServer(localAddress_, 0, 0)) {
        Log(LogLevel::Information, "Connected to local server %s", GetLocalAddressText());
        return;
    }
    Log(LogLevel::Error, "Error connecting to local server\n");
    GameEvent_NetworkConnectAbort abort;
    abort.reason = "NetworkProblem";
    abort.rejected = false;
    abort.menuName = "Play";
    EventManager::Instance()->SendEvent(abort, "GameEvent_NetworkConnectAbort");
}

void ServerConnectionManager::ForgetLastGame() {
    seenOff_.clear();
    // What the last game sent itself after its leaving had delivered the rest belongs to it.
    while (loopbackQueue_->QueueRemove() != nullptr) {
    }
    // The paths still being opened, and those waiting for their client's request, were for
    // clients of the last game: their ids are handed out again.
    negotiations_.clear();
    negotiatedHosts_.clear();
    halfOpenJoins_.clear();
    // The resolvers point into the table and its links: they go first.
    resolvers_.clear();
    hostTable_.RemoveAllHosts();
    if (NetworkEntityList* list = GetEntityList()) {
        list->Clear();
    }
}

bool ServerConnectionManager::ConnectToServer(uint32_t address, uint32_t /*port*/, int /*resolverType*/) {
    if (connected_) {
        Disconnect();
    }
    if (connection_ == nullptr) {
        ReplaceConnection(std::make_unique<NetworkConnection>());
    }
    const int32_t port = BindConnectionOnFreePort(*connection_);
    if (port < 0) {
        return false;
    }
    if (hostTable_.AddHost(connection_.get(), true, true, 0) != 0) {
        return false;
    }
    HostEntry* local = hostTable_.FindHost(0);
    if (local == nullptr) {
        connection_->Disconnect();
        return false;
    }
    connection_->Connect(address, htons(static_cast<uint16_t>(port)));
    Log(LogLevel::Information, "Accepted local connection from: %s\n",
        AddressText(connection_->GetRemoteAddress().sin_addr.s_addr));
    connected_ = true;
    hostTable_.SetHostState(0, HostState::Enabled);
    return true;
}

void ServerConnectionManager::Disconnect() {
    if (!connected_ || connection_ == nullptr) {
        return;
    }
    // What the host sent itself last, such as word to a trade's partner that it leaves, is
    // handled and relayed now: no update of this game follows, and what the links queued
    // leaves now. A link resends only what its client asks for, and a client misses a lost
    // last packet until a later one shows the gap: links whose client has not acknowledged
    // everything get a heartbeat now and are seen off while the host is at its menus.
    DeliverLoopback();
    seenOff_.clear();
    leftMs_ = SystemTimer::ReadClock();
    // Every client is told that the game has ended, and its link is seen off until the client
    // has acknowledged that word, so that it learns at once also when the word was lost.
    DisconnectClientPacket notice;
    notice.Reason = std::string(DisconnectClientPacket::kHostLeft);
    notice.SetHostId(0);
    for (const auto& host : hostTable_.GetHosts()) {
        if (host->removed || host->hostId == 0 || host->connection == nullptr) {
            continue;
        }
        NetworkConnection& link = *host->connection;
        if (link.IsConnected()) {
            link.Send(notice);
            seenOff_.push_back({host->hostId, link.GetNextSequenceNumber(), leftMs_});
            SendLeavingHeartbeat(link);
        }
        link.GetSocket().Flush();
    }
    connection_->Disconnect();
    connected_ = false;
    // Nobody joins a game that has ended: its listing, its paths and the control socket go now.
    ShutdownInternet();
    negotiations_.clear();
    CloseControlSocket();
    if (seenOff_.empty()) {
        ForgetLastGame();
    }
}

void ServerConnectionManager::SendLeavingHeartbeat(NetworkConnection& link) {
    HeartbeatPacket heartbeat;
    heartbeat.SetHostId(0);
    heartbeat.Timestamp = static_cast<uint32_t>(SystemTimer::ReadClock());
    link.Send(heartbeat);
}

void ServerConnectionManager::SeeOff() {
    const int32_t now = SystemTimer::ReadClock();
    if (now - leftMs_ > kSeeOffMs) {
        Log(LogLevel::Information, "Left the game with %d client link(s) not acknowledging all they were sent",
            static_cast<int32_t>(seenOff_.size()));
        seenOff_.clear();
        ForgetLastGame();
        return;
    }
    std::erase_if(seenOff_, [&](SeenOff& seen) {
        HostEntry* host = hostTable_.FindHost(seen.hostId);
        if (host == nullptr || host->removed || host->connection == nullptr) {
            return true;
        }
        NetworkConnection& link = *host->connection;
        if (now - seen.heartbeatMs >= kSeeOffHeartbeatMs) {
            SendLeavingHeartbeat(link);
            seen.heartbeatMs = now;
        }
        link.Update();
        // The game is over here: whatever the client still sends has nobody to hear it, but a
        // client that says it leaves has heard that the game ended.
        bool leaving = false;
        for (int dropped = 0; dropped < kMaxLinkPacketsPerUpdate; ++dropped) {
            const std::unique_ptr<NetPacket> packet = link.PopReceivedPacket();
            if (packet == nullptr) {
                break;
            }
            leaving = leaving || packet->GetHeader().packetType == ToId(PacketType::ClientDisconnect);
        }
        return leaving || link.GetOldestUnacknowledged() >= seen.firstHeartbeat;
    });
    if (seenOff_.empty()) {
        // Every link of the game is closed with its socket.
        ForgetLastGame();
    }
}

void ServerConnectionManager::DisconnectHost(int32_t hostId, bool /*flag*/) {
    // The host's own entry stays: the host leaves a game by stopping it, not by disconnecting.
    if (hostId <= 0 || hostTable_.FindHost(hostId) == nullptr) {
        return;
    }
    // The game hears of it now; the entry and its link go at the end of the update, since this
    // may run inside the handling of that host's own packet.
    hostTable_.MarkRemoved(hostId);
    disconnectedHosts_.push_back(hostId);
    if (NetworkController* controller = TheEngine().GetNetworkController()) {
        controller->RemoveHost(static_cast<uint32_t>(hostId));
    }
    if (NetworkEntityList* list = GetEntityList()) {
        list->RemoveHost(hostId);
    }
}

void ServerConnectionManager::BanHost(int32_t hostId, const std::string& reason) {
    HostEntry* host = hostId > 0 ? hostTable_.FindHost(hostId) : nullptr;
    if (host == nullptr || host->connection == nullptr) {
        return;
    }
    NetworkConnection& link = *host->connection;
    hostTable_.AddBannedAddress(link.GetRemoteAddress().sin_addr.s_addr);
    DisconnectClientPacket farewell;
    farewell.Reason = reason;
    farewell.SetHostId(0);
    link.Send(farewell);
    // The link is deleted at the end of this update and pumps no more: what it queued leaves now.
    link.GetSocket().Flush();
    Log(LogLevel::Information, "Banned host %d (%s)", hostId, AddressText(link.GetRemoteAddress().sin_addr.s_addr));
    DisconnectHost(hostId, false);
}

int32_t ServerConnectionManager::AddRemoteHost(std::unique_ptr<NetworkConnection>& connection, uint32_t clientAddress,
                                               uint16_t clientPort, int32_t clientTag) {
    if (BindConnectionOnFreePort(*connection) < 0) {
        return -1;
    }
    connection->Connect(clientAddress, clientPort);
    connection->GetSocket().SetPacketTrace(packetTrace_);
    connection->SetStatsEnabled(linkStatistics_);
    const int32_t id = hostTable_.AddHost(connection, true, true, clientTag);
    if (id < 0) {
        return -1;
    }
    hostTable_.SetHostState(id, HostState::Waiting);
    halfOpenJoins_.push_back({id, clientAddress, SystemTimer::ReadClock()});
    return id;
}

ServerConnectionManager::JoinRoom ServerConnectionManager::MakeRoomForJoin(uint32_t sourceAddress) {
    std::erase_if(halfOpenJoins_,
                  [&](const HalfOpenJoin& join) { return hostTable_.FindHost(join.hostId) == nullptr; });
    const auto fromSource = std::count_if(halfOpenJoins_.begin(), halfOpenJoins_.end(),
                                          [&](const HalfOpenJoin& join) { return join.source == sourceAddress; });
    if (static_cast<size_t>(fromSource) >= kMaxHalfOpenJoinsPerSource) {
        return JoinRoom::Wait;
    }
    if (hostTable_.CountActiveHosts() < hostTable_.GetMaxHosts()) {
        return JoinRoom::Free;
    }
    if (halfOpenJoins_.empty()) {
        return JoinRoom::Full;
    }
    // Places held by joins under way: the client asks again within a second, and by then the
    // oldest of them may have had its time.
    if (SystemTimer::ReadClock() - halfOpenJoins_.front().acceptedMs < kVerifyGraceMs) {
        return JoinRoom::Wait;
    }
    const int32_t oldest = halfOpenJoins_.front().hostId;
    Log(LogLevel::Detail, "Dropping host %d: its join was not confirmed and the game has no other place.", oldest);
    DisconnectHost(oldest, false);
    return JoinRoom::Free;
}

bool ServerConnectionManager::TakeAttempt(uint32_t sourceAddress) {
    const int32_t now = SystemTimer::ReadClock();
    std::erase_if(attempts_, [&](const auto& entry) { return now - entry.second.startMs >= RefusalLog::kIntervalMs; });
    const auto halfOpen = std::count_if(halfOpenJoins_.begin(), halfOpenJoins_.end(),
                                        [&](const HalfOpenJoin& join) { return join.source == sourceAddress; });
    if (static_cast<size_t>(halfOpen) >= kMaxHalfOpenJoinsPerSource) {
        return false;
    }
    auto [entry, added] = attempts_.try_emplace(sourceAddress, Attempts{now, 0});
    if (entry->second.count >= kMaxAttemptsPerSourcePerSecond) {
        return false;
    }
    ++entry->second.count;
    return true;
}

void ServerConnectionManager::ConfirmJoin(int32_t hostId) {
    std::erase_if(halfOpenJoins_, [&](const HalfOpenJoin& join) { return join.hostId == hostId; });
}

void ServerConnectionManager::ExpireHalfOpenJoins() {
    const int32_t now = SystemTimer::ReadClock();
    // Ids first: dropping a host changes the list.
    std::vector<int32_t> expired;
    for (const HalfOpenJoin& join : halfOpenJoins_) {
        if (now - join.acceptedMs > NetworkARClient::kAttemptLimitMs) {
            expired.push_back(join.hostId);
        }
    }
    for (int32_t hostId : expired) {
        ConfirmJoin(hostId);
        if (hostTable_.FindHost(hostId) != nullptr) {
            Log(LogLevel::Information, "Dropping host %d: its connection was never confirmed", hostId);
            DisconnectHost(hostId, false);
        }
    }
}

void ServerConnectionManager::Update(int elapsedMs) {
    if (!started_) {
        return;
    }
    if (!connected_ && IsSeeingOff()) {
        SeeOff();
        return;
    }
    // Unconfirmed entities run out and the join window closes on the host's own frame.
    if (NetworkEntityList* list = GetEntityList()) {
        list->Update(elapsedMs);
    }
    // What the host sent itself since the last update goes first: its frame's broadcasts were
    // built from its lists as they stood then, and relayed after what the clients have sent since
    // they would overwrite it everywhere with older values. What handling the clients' packets
    // sends back to the host follows in the same update.
    DeliverLoopback();
    DrainLocalLink();
    UpdateHostLinks();
    ReadControlSocket();
    UpdateResolvers();
    ExpireHalfOpenJoins();
    refusals_.Flush(SystemTimer::ReadClock());
    CheckSilentHosts();
    DeliverLoopback();
    PurgeDisconnectedHosts();
    if (listing_ != nullptr) {
        announceTimer_.Update(false);
        if (announceTimer_.GetElapsed() > Matchmaking::kAnnounceIntervalMs) {
            AnnounceToService();
        }
        ReadService();
    }
    UpdateNegotiations();
}

int32_t ServerConnectionManager::AddNegotiatedHost(std::unique_ptr<NetworkConnection> connection,
                                                   uint32_t clientAddress, uint16_t clientPort, int32_t tag) {
    connection->Connect(clientAddress, htons(clientPort));
    connection->GetSocket().SetPacketTrace(packetTrace_);
    connection->SetStatsEnabled(linkStatistics_);
    const int32_t id = hostTable_.AddHost(connection, true, true, tag);
    if (id < 0) {
        return -1;
    }
    hostTable_.SetHostState(id, HostState::Waiting);
    std::unique_ptr<NetworkAddressResolver> resolver =
        CreateAddressResolver(static_cast<int32_t>(AddressResolverType::NatNegotiation));
    resolver->Start(clientAddress, clientPort, tag);
    resolvers_.push_back(std::move(resolver));
    negotiatedHosts_.push_back({id, tag, SystemTimer::ReadClock()});
    return id;
}

void ServerConnectionManager::ReadService() {
    std::array<uint8_t, Matchmaking::kMaxDatagram> buffer{};
    for (int i = 0; i < kMaxControlPacketsPerUpdate; ++i) {
        sockaddr_in source{};
        const int32_t size = listing_->Receive(buffer, source);
        if (size < 0) {
            return;
        }
        // Only the service the game is listed with speaks for it.
        if (source.sin_addr.s_addr != serviceAddress_.sin_addr.s_addr || source.sin_port != serviceAddress_.sin_port) {
            continue;
        }
        if (Matchmaking::Peer peer;
            Matchmaking::Decode(std::span<const uint8_t>(buffer.data(), static_cast<size_t>(size)), peer)) {
            OnPeer(peer);
        }
    }
}

void ServerConnectionManager::OnPeer(const Matchmaking::Peer& peer) {
    const auto tag = static_cast<int32_t>(peer.tag);
    // The service hands on every repeat of the client's wish; one path is opened for it.
    if (tag == 0 || hostTable_.FindHostByTag(tag) != nullptr ||
        std::any_of(negotiations_.begin(), negotiations_.end(), [&](const Negotiation& n) { return n.tag == tag; })) {
        return;
    }
    const std::string& stun = ConnectionSettings::Current().stunService;
    if (stun.empty()) {
        Log(LogLevel::Information,
            "A client asks for a path through address translators, but no STUN server is set (%s in config.txt).",
            std::string(ConnectionSettings::kStunKey));
        return;
    }
    if (negotiations_.size() >= kMaxNegotiations) {
        Log(LogLevel::Detail, "Too many paths being negotiated at once; the client with tag %d waits.", tag);
        return;
    }
    const std::optional<sockaddr_in> server = Matchmaking::ResolveServiceAddress(stun, Stun::kDefaultPort);
    if (!server.has_value()) {
        Log(LogLevel::Error, "The STUN server %s cannot be found.", stun);
        return;
    }
    Negotiation negotiation;
    negotiation.tag = tag;
    negotiation.client = MakeSocketAddress(peer.address, htons(peer.port));
    negotiation.path = std::make_unique<NatPath>();
    negotiation.startedMs = SystemTimer::ReadClock();
    negotiation.path->Start(*server, negotiation.startedMs);
    Log(LogLevel::Information, "Opening a path to the client at %s:%d, tag %d.", AddressText(peer.address),
        static_cast<int32_t>(peer.port), tag);
    negotiations_.push_back(std::move(negotiation));
}

void ServerConnectionManager::UpdateNegotiations() {
    const int32_t now = SystemTimer::ReadClock();
    for (auto it = negotiations_.begin(); it != negotiations_.end();) {
        NatPath& path = *it->path;
        path.Update(now);
        if (path.GetState() == NatPath::State::Asking && now - it->startedMs <= kNegotiationLimitMs) {
            ++it;
            continue;
        }
        if (path.GetState() == NatPath::State::Known && listing_ != nullptr) {
            Matchmaking::Accept accept;
            accept.tag = static_cast<uint32_t>(it->tag);
            accept.publicAddress = path.GetPublicAddress();
            accept.publicPort = path.GetPublicPort();
            listing_->SendTo(Matchmaking::Encode(accept), serviceAddress_);
            // This side's translator now lets the client's datagrams in.
            path.Open(it->client);
            path.Drain();
            auto link = std::make_unique<NetworkConnection>(path.ReleaseSocket(), ntohl(localAddress_));
            const int32_t id =
                AddNegotiatedHost(std::move(link), it->client.sin_addr.s_addr, ntohs(it->client.sin_port), it->tag);
            if (id < 0) {
                Log(LogLevel::Error, "Error creating client connection.");
            }
        } else {
            Log(LogLevel::Information, "No path to the client with tag %d: this machine's public address is unknown.",
                it->tag);
        }
        it = negotiations_.erase(it);
    }
    // A client whose request never came over its path (its translator did not let this side's
    // datagrams through, or it gave up) holds a slot for nothing.
    for (auto it = negotiatedHosts_.begin(); it != negotiatedHosts_.end();) {
        const auto resolver = std::find_if(resolvers_.begin(), resolvers_.end(), [&](const auto& made) {
            const auto* server = dynamic_cast<const NetworkARServer*>(made.get());
            return server != nullptr && server->GetClientTag() == it->tag;
        });
        const bool asked =
            resolver != resolvers_.end() && static_cast<const NetworkARServer&>(**resolver).GetAcceptedHostId() > 0;
        if (asked || hostTable_.FindHost(it->hostId) == nullptr) {
            it = negotiatedHosts_.erase(it);
            continue;
        }
        if (now - it->madeMs <= kNegotiatedWaitMs) {
            ++it;
            continue;
        }
        Log(LogLevel::Information, "Dropping host %d: no connect request came over its negotiated path.", it->hostId);
        if (resolver != resolvers_.end()) {
            (*resolver)->Cleanup();
            resolvers_.erase(resolver);
        }
        DisconnectHost(it->hostId, false);
        it = negotiatedHosts_.erase(it);
    }
}

void ServerConnectionManager::DrainLocalLink() {
    // What the host sends itself goes through the loopback queue; its own link's port hears only
    // strangers, and is read so that their datagrams do not pile up in it.
    if (connection_ == nullptr) {
        return;
    }
    UdpSocket& socket = connection_->GetSocket();
    for (int i = 0; i < kMaxLinkPacketsPerUpdate && socket.Receive() != nullptr; ++i) {
    }
}

void ServerConnectionManager::UpdateHostLinks() {
    // Ids, not entries: handling a packet may add or drop hosts.
    std::vector<int32_t> ids;
    for (const auto& host : hostTable_.GetHosts()) {
        if (!host->removed && host->hostId != 0) {
            ids.push_back(host->hostId);
        }
    }
    for (int32_t id : ids) {
        HostEntry* host = hostTable_.FindHost(id);
        if (host == nullptr || host->connection == nullptr) {
            continue;
        }
        host->connection->Update();
        for (int i = 0; i < kMaxLinkPacketsPerUpdate; ++i) {
            host = hostTable_.FindHost(id);
            if (host == nullptr) {
                break;
            }
            std::unique_ptr<NetPacket> packet = host->connection->PopReceivedPacket();
            if (packet == nullptr) {
                break;
            }
            HandleLinkPacket(std::move(packet), id);
        }
    }
}

void ServerConnectionManager::HandleLinkPacket(std::unique_ptr<NetPacket> packet, int32_t hostId) {
    // Bytes that did not read as their packet build nothing.
    if (packet->HasReadFailed()) {
        return;
    }
    const uint8_t claimed = packet->GetHeader().hostId;
    const auto type = static_cast<PacketType>(packet->GetHeader().packetType);
    // The sender is the host whose link the packet came on. A client that has no id yet may only
    // ask to connect (a link opened by a negotiation).
    const bool anonymousRequest = type == PacketType::ServerConnectRequest && claimed == kNoHostId;
    if (claimed != static_cast<uint8_t>(hostId) && !anonymousRequest) {
        ++forgedPackets_;
        if (refusals_.Count(SystemTimer::ReadClock())) {
            Log(LogLevel::Detail, "Dropped packet of type %s from host %d claiming host id %d",
                GetPacketTypeText(packet->GetHeader().packetType), hostId, static_cast<int32_t>(claimed));
        }
        return;
    }
    HostEntry* host = hostTable_.FindHost(hostId);
    PacketOrigin origin;
    origin.linkHostId = hostId;
    if (host != nullptr && host->connection != nullptr) {
        origin.source = host->connection->GetSocket().GetLastSource();
    }
    packet->RefreshObjectIds();
    HandleConnectionPacket(*packet, hostId);
    if (type == PacketType::ServerConnectRequest) {
        HandleLinkRequest(static_cast<ServerConnectRequestPacket&>(*packet), origin);
        return;
    }
    if (type == PacketType::ConnectionVerify) {
        // Each resolver checks that the verify names the attempt of the link it came on.
        for (const auto& resolver : resolvers_) {
            resolver->HandlePacket(*packet, origin);
        }
    }
    NetworkController* controller = TheEngine().GetNetworkController();
    if (controller != nullptr && hostTable_.FindHost(hostId) != nullptr) {
        controller->HandlePacket(packet.get());
    }
}

void ServerConnectionManager::HandleLinkRequest(ServerConnectRequestPacket& request, const PacketOrigin& origin) {
    for (const auto& resolver : resolvers_) {
        if (resolver->IsMyPacket(request, origin)) {
            resolver->HandlePacket(request, origin);
            return;
        }
    }
    // Over a link only the kind that runs on links; the direct kinds come to the control socket.
    if (request.AddressResolverType != static_cast<int32_t>(AddressResolverType::NatNegotiation) ||
        resolvers_.size() >= kMaxResolvers) {
        return;
    }
    Log(LogLevel::Information, "Creating new Server Address Resolver for connect to %s:%d, tag %d, type %d",
        AddressText(origin.source.sin_addr.s_addr), static_cast<int32_t>(request.ClientPort), request.ClientTag,
        request.AddressResolverType);
    std::unique_ptr<NetworkAddressResolver> resolver = CreateAddressResolver(request.AddressResolverType);
    resolver->Start(origin.source.sin_addr.s_addr, request.ClientPort, request.ClientTag);
    resolver->HandlePacket(request, origin);
    resolvers_.push_back(std::move(resolver));
}

void ServerConnectionManager::ReadControlSocket() {
    ReadControlPackets([this](NetPacket& packet, const sockaddr_in& source) { HandleControlPacket(packet, source); });
}

void ServerConnectionManager::HandleControlPacket(NetPacket& packet, const sockaddr_in& source) {
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::ClientServerQuery:
        AnswerServerQuery(source);
        return;
    case PacketType::ServerConnectRequest: {
        PacketOrigin origin;
        origin.source = source;
        for (const auto& resolver : resolvers_) {
            if (resolver->IsMyPacket(packet, origin)) {
                resolver->HandlePacket(packet, origin);
                return;
            }
        }
        auto& request = static_cast<ServerConnectRequestPacket&>(packet);
        // The control socket serves the direct kinds; a negotiated attempt runs on its link.
        if (request.AddressResolverType != static_cast<int32_t>(AddressResolverType::DirectLan) &&
            request.AddressResolverType != static_cast<int32_t>(AddressResolverType::DirectInternet)) {
            return;
        }
        if (resolvers_.size() >= kMaxResolvers) {
            if (refusals_.Count(SystemTimer::ReadClock())) {
                Log(LogLevel::Detail, "Too many connect attempts at once; request from %s ignored",
                    SocketAddressText(source));
            }
            return;
        }
        if (!TakeAttempt(source.sin_addr.s_addr)) {
            if (refusals_.Count(SystemTimer::ReadClock())) {
                Log(LogLevel::Detail, "Too many connect attempts from %s; request ignored", SocketAddressText(source));
            }
            return;
        }
        // The request's own address field is the client's word; the datagram's source is not.
        Log(LogLevel::Information, "Creating new Server Address Resolver for connect to %s:%d, tag %d, type %d",
            AddressText(source.sin_addr.s_addr), static_cast<int32_t>(request.ClientPort), request.ClientTag,
            request.AddressResolverType);
        std::unique_ptr<NetworkAddressResolver> resolver = CreateAddressResolver(request.AddressResolverType);
        if (resolver == nullptr) {
            return;
        }
        resolver->Start(source.sin_addr.s_addr, request.ClientPort, request.ClientTag);
        resolver->HandlePacket(packet, origin);
        resolvers_.push_back(std::move(resolver));
        return;
    }
    default:
        // Everything else belongs on a link.
        return;
    }
}

void ServerConnectionManager::BuildAnnouncement(ServerAnnouncePacket& announce) const {
    const GameInfo& info = TheEngine().GetGameInfo();
    std::wstring text;
    info.GetServerName(text);
    announce.Info.SetServerName(std::wstring_view(text));
    info.GetModName(text);
    announce.Info.SetModName(std::wstring_view(text));
    announce.Info.SetLevelName(std::string_view(info.GetLevelName()));
    // Players only: a join under way holds no place until its client has confirmed it.
    const auto halfOpen = std::count_if(halfOpenJoins_.begin(), halfOpenJoins_.end(), [&](const HalfOpenJoin& join) {
        const HostEntry* host = hostTable_.FindHost(join.hostId);
        return host != nullptr && !host->removed;
    });
    announce.Info.SetNumPlayers(static_cast<uint32_t>(hostTable_.CountActiveHosts() - halfOpen));
    announce.Info.SetMaxPlayers(static_cast<uint32_t>(hostTable_.GetMaxHosts()));
    // Nothing else keeps how long the game has run: browsers are told the time since it started
    // loading.
    const int64_t played = static_cast<int64_t>(SystemTimer::ReadClock()) - info.GetStartTime();
    announce.Info.SetPlayTime(static_cast<uint32_t>(std::clamp<int64_t>(played, 0, INT32_MAX)));
    announce.Info.SetDifficulty(info.GetDifficulty());
    announce.Info.SetHostLevel(info.GetHostLevel());
    announce.Info.SetLevelRange(info.GetLevelRange());
    announce.Info.SetPassword(info.GetPassword());
    announce.Info.SetPvp(info.GetPvp());
    for (const std::wstring& name : info.GetPlayerNames()) {
        announce.Info.AddPlayerName(name);
    }
    announce.ServerAddress = localAddress_;
    announce.Timestamp = static_cast<uint32_t>(SystemTimer::ReadClock());
}

void ServerConnectionManager::AnswerServerQuery(const sockaddr_in& source) {
    ServerAnnouncePacket announce;
    BuildAnnouncement(announce);
    SendOnControlSocket(source, announce);
}

bool ServerConnectionManager::StartInternetListing() {
    const std::string& named = ConnectionSettings::Current().matchmakingService;
    if (named.empty()) {
        Log(LogLevel::Information, "No matchmaking service is set (%s in config.txt): the game is not listed.",
            std::string(ConnectionSettings::kMatchmakingKey));
        return false;
    }
    const std::optional<sockaddr_in> address = Matchmaking::ResolveServiceAddress(named);
    auto socket = std::make_unique<Matchmaking::DatagramSocket>();
    if (!address.has_value() || !socket->Open(INADDR_ANY, 0)) {
        Log(LogLevel::Error, "The matchmaking service %s cannot be reached: the game is not listed.", named);
        return false;
    }
    listing_ = std::move(socket);
    serviceAddress_ = *address;
    AnnounceToService();
    return true;
}

void ServerConnectionManager::AnnounceToService() {
    if (listing_ == nullptr) {
        return;
    }
    ServerAnnouncePacket packet;
    BuildAnnouncement(packet);
    const uint32_t size = packet.Write();
    Matchmaking::Announce announce;
    announce.gamePort = static_cast<uint16_t>(controlPort_);
    std::wstring name;
    packet.Info.GetServerName(name);
    announce.hostName = WideToUtf8(name);
    announce.mapName = packet.Info.GetLevelName();
    announce.gameType = TheEngine().GetGameInfo().GetPvp() != 0 ? "P" : "C";
    if (packet.GetBuffer() != nullptr) {
        announce.description.assign(packet.GetBuffer(), packet.GetBuffer() + size);
    }
    const std::vector<uint8_t> bytes = Matchmaking::Encode(announce);
    if (bytes.empty() || !listing_->SendTo(bytes, serviceAddress_)) {
        Log(LogLevel::Error, "The game's announcement did not reach the matchmaking service.");
    }
    announceTimer_.Reset();
}

void ServerConnectionManager::ShutdownInternet() {
    if (listing_ == nullptr) {
        return;
    }
    listing_->SendTo(Matchmaking::Encode(Matchmaking::Withdraw{}), serviceAddress_);
    listing_.reset();
}

void ServerConnectionManager::UpdateResolvers() {
    for (auto& resolver : resolvers_) {
        resolver->Update();
    }
    for (auto it = resolvers_.begin(); it != resolvers_.end();) {
        if (!(*it)->IsFinished()) {
            ++it;
            continue;
        }
        // An accepted client that never confirmed its link within the attempt's life holds a slot
        // for nothing.
        if (auto* server = dynamic_cast<NetworkARServer*>(it->get());
            server != nullptr && server->GetAcceptedHostId() > 0 && !server->IsVerified()) {
            if (HostEntry* host = hostTable_.FindHost(server->GetAcceptedHostId());
                host != nullptr && host->state == HostState::Waiting && host->clientTag == server->GetClientTag()) {
                Log(LogLevel::Information, "Dropping host %d: its connection was never confirmed", host->hostId);
                DisconnectHost(host->hostId, false);
            }
        }
        (*it)->Cleanup();
        it = resolvers_.erase(it);
    }
}

void ServerConnectionManager::CheckSilentHosts() {
    if (!silenceCheck_) {
        return;
    }
    for (const auto& host : hostTable_.GetHosts()) {
        if (host->removed || host->hostId == 0 || host->connection == nullptr) {
            continue;
        }
        if (host->connection->AllPingsAre(NetworkConnection::kNoPing)) {
            Log(LogLevel::Error, "Lost connection with host %d, disconnecting.", host->hostId);
            DisconnectHost(host->hostId, false);
        }
    }
}

void ServerConnectionManager::PurgeDisconnectedHosts() {
    if (disconnectedHosts_.empty()) {
        return;
    }
    disconnectedHosts_.clear();
    hostTable_.PurgeRemoved();
}

void ServerConnectionManager::DeliverLoopback() {
    // Only what was queued before this update: a packet the controller sends back to the host
    // while handling one waits for the next frame.
    size_t count = loopbackQueue_->GetUsedBytes() / LoopbackQueue::kEntryBytes;
    while (count-- > 0) {
        std::unique_ptr<NetPacket> packet = loopbackQueue_->QueueRemove();
        if (packet == nullptr) {
            break;
        }
        packet->RefreshObjectIds();
        HandleConnectionPacket(*packet, 0);
        if (NetworkController* controller = TheEngine().GetNetworkController()) {
            controller->HandlePacket(packet.get());
        }
    }
}

bool ServerConnectionManager::LoopBack(NetPacket& packet) {
    packet.SetHostId(0);
    const uint32_t size = packet.Write();
    if (size == 0) {
        return false;
    }
    std::unique_ptr<NetPacket> copy = TheEngine().CreatePacket(packet.GetHeader().packetType);
    if (copy == nullptr) {
        return false;
    }
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    std::memcpy(bytes.get(), packet.GetBuffer(), size);
    copy->Read(bytes.get(), static_cast<int32_t>(size));
    if (copy->HasReadFailed()) {
        return false;
    }
    copy->SetReceivedData(std::move(bytes), size);
    return loopbackQueue_->QueueAdd(std::move(copy));
}

void ServerConnectionManager::HandleConnectionPacket(NetPacket& packet) {
    HandleConnectionPacket(packet, packet.GetHeader().hostId);
}

void ServerConnectionManager::HandleConnectionPacket(NetPacket& packet, int32_t senderHostId) {
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::ClientReady:
        hostTable_.SetHostState(senderHostId, HostState::Enabled);
        if (HostEntry* host = hostTable_.FindHost(senderHostId); host != nullptr && host->connection != nullptr) {
            host->connection->ResetPingHistory();
        }
        Log(LogLevel::Information, "Enabled Host %4d\n", senderHostId);
        return;
    case PacketType::ClientDisconnect:
        DisconnectHost(senderHostId, false);
        Log(LogLevel::Information, "Disconnecting Host %4d (Disconnect requested by client).\n", senderHostId);
        return;
    case PacketType::LinkMTUTest:
        Log(LogLevel::Detail, "Received MTU test packet (payload size %d) from host %d.",
            static_cast<int32_t>(static_cast<LinkMTUTestPacket&>(packet).Payload.size()), senderHostId);
        return;
    default:
        return;
    }
}

bool ServerConnectionManager::SendToHost(NetPacket& packet, int32_t hostId) {
    // The host holds every entity a packet can name, so what it sends itself is always ready:
    // no entity list records the host's own entities for host 0, and asking it would hold back
    // the host's own actions from the relay to the clients.
    if (hostId == 0) {
        return LoopBack(packet);
    }
    if (!packet.IsReady(static_cast<uint32_t>(hostId))) {
        return false;
    }
    HostEntry* host = hostTable_.FindHost(hostId);
    if (host == nullptr || host->connection == nullptr) {
        return false;
    }
    packet.SetHostId(0);
    return host->connection->Send(packet) > 0;
}

bool ServerConnectionManager::SendPacket(NetPacket& packet) {
    std::vector<int32_t> ids;
    for (const auto& host : hostTable_.GetHosts()) {
        if (!host->removed && host->hostId != 0) {
            ids.push_back(host->hostId);
        }
    }
    for (int32_t id : ids) {
        SendToHost(packet, id);
    }
    return true;
}

bool ServerConnectionManager::SendToServer(NetPacket& packet) {
    return SendToHost(packet, 0);
}

bool ServerConnectionManager::SendToOwners(NetPacket& packet, const std::vector<uint32_t>& objectIds) {
    bool any = false;
    for (uint32_t objectId : objectIds) {
        const auto slot = static_cast<int32_t>(objectId >> 28);
        if (slot != 0) {
            SendToHost(packet, slot);
            any = true;
        }
    }
    return any;
}

void ServerConnectionManager::LogHostTable() {
    for (uint32_t type = 0; type <= kLastPacketType; ++type) {
        if (TheEngine().CreatePacket(type) != nullptr && GetPacketTypeText(type) == kUnknownPacketTypeText) {
            Log(LogLevel::Error, "Packet Type Text missing for type %d", static_cast<int32_t>(type));
        }
    }
    Log(LogLevel::Information, "+-------------- Server Host Table -------------------------");
    Log(LogLevel::Information, "| HostID\tAddress\t\t\t\t\tPing");
    for (const auto& host : hostTable_.GetHosts()) {
        if (host->connection == nullptr) {
            continue;
        }
        Log(LogLevel::Information, "| %4d\t\t\t%s:%d\t\t\t\t%4d", host->hostId,
            AddressText(host->connection->GetRemoteAddress().sin_addr.s_addr), host->connection->GetLocalPort(),
            host->connection->GetPing());
        Log(LogLevel::Information, "|");
        Log(LogLevel::Information, "| Link Stats:");
        Log(LogLevel::Information, "|");
    }
    Log(LogLevel::Information, "+----------------------------------------------------------");
}

void ServerConnectionManager::AddHostValue(int32_t hostId, int32_t value) {
    hostTable_.AddHostValue(hostId, value);
}

std::unique_ptr<NetworkAddressResolver> ServerConnectionManager::CreateAddressResolver(int32_t type) {
    return MakeAddressResolver<NetworkARDirectConnectLANServer, NetworkARDirectConnectInternetServer,
                               NetworkARNatNegotiationServer>(type, *this);
}

} // namespace GAME
