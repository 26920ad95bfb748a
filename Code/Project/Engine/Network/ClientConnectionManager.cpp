/*
 * Runs the client's side of a game's network: finding hosts, reaching one, and keeping the single
 * link to it. A connection attempt prepares a link and starts a resolver, or first negotiates a
 * path through address translators and then builds the link on the negotiated socket. Update
 * drives all of this, moves received packets to their handlers and notices when the server falls
 * silent. Failures and endings leave as game events, and Disconnect always puts a fresh link in
 * place of the old one.
 */
#include "Engine/Network/ClientConnectionManager.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NatNegotiationResolvers.h"
#include "Engine/Network/NetworkAddressResolver.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Log.h"
#include "Utility/Time/Timer.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace GAME {

namespace {

void SendExitGame(const std::string& tag) {
    GameEvent_ExitGame exit;
    exit.messageTag = tag;
    EventManager::Instance()->SendEvent(exit, "GameEvent_ExitGame");
}

void SendConnectAbort(const std::string& reason, bool rejected, const std::string& menu) {
    GameEvent_NetworkConnectAbort abort;
    abort.reason = reason;
    abort.rejected = rejected;
    abort.menuName = menu;
    EventManager::Instance()->SendEvent(abort, "GameEvent_NetworkConnectAbort");
}

} // namespace

ClientConnectionManager::ClientConnectionManager() {
    SetEntityList(std::make_unique<ClientEntityList>());
}

// Disconnect comes first, while there is still a link to send the leave packet on. The resolver
// was given a reference to this manager and so must not outlive it.
ClientConnectionManager::~ClientConnectionManager() {
    Disconnect();
    serverBrowser_.Reset();
    resolver_.reset();
}

void ClientConnectionManager::Start() {
    ConnectionManager::Start();
    Log(LogLevel::Information, "Initializing Client on Host %s (%s)\n", "", GetLocalAddressText());
    serverBrowser_.Start();
}

// Stopping a manager that is not started does nothing and still returns true. The resolver goes
// before the link it was started for.
bool ClientConnectionManager::Stop() {
    if (!started_) {
        return true;
    }
    DropResolver();
    Disconnect();
    if (started_) {
        ConnectionManager::Stop();
    }
    return true;
}

void ClientConnectionManager::ShutdownInternet() {
    if (internetReady_) {
        serverBrowser_.ShutdownInternet();
        // Ended, internet play can be set up again by the next browser.
        internetReady_ = false;
    }
}

void ClientConnectionManager::DropResolver() {
    if (resolver_ == nullptr) {
        return;
    }
    // Cleanup is only for a resolver that was started; one that was not is simply deleted.
    if (resolver_->IsStarted()) {
        resolver_->Cleanup();
    }
    resolver_.reset();
}

void ClientConnectionManager::Update(int /*elapsedMs*/) {
    if (connection_ != nullptr) {
        connection_->Update();
    }
    serverBrowser_.Think();
    // Runs before the negotiation state is read, so a negotiation started by a timed-out direct
    // attempt is already looked at in this pass.
    UpdateDirectTry();
    switch (serverBrowser_.GetNegotiation()) {
    case NetworkServerBrowser::Negotiation::Done: {
        sockaddr_in host{};
        int32_t tag = 0;
        // A negative handle means there is no path to take, and no link is made.
        if (const int handle = serverBrowser_.TakeNegotiatedPath(host, tag); handle >= 0) {
            ConnectWithHandle(handle, host, tag);
        }
        break;
    }
    case NetworkServerBrowser::Negotiation::Failed:
        serverBrowser_.EndNegotiation();
        // A negotiation that fails on the way is reported as a rejection without a reason, while
        // one that cannot even start is reported as "NetworkProblem" and not rejected.
        SendConnectAbort("", true, "");
        break;
    default:
        break;
    }
    if (resolver_ != nullptr) {
        resolver_->Update();
        // The pointer is tested again because the resolver's update may lead to a call that drops
        // it.
        if (resolver_ != nullptr && resolver_->IsFinished()) {
            resolver_->Cleanup();
            resolver_.reset();
        }
    }
    // Packets of the link: everything on it comes from the host it points at.
    while (connection_ != nullptr) {
        // The link is looked up afresh for each packet, since handling one can end in Disconnect,
        // which replaces it. A reference kept across rounds could dangle.
        std::unique_ptr<NetPacket> packet = connection_->PopReceivedPacket();
        if (packet == nullptr) {
            break;
        }
        if (packet->HasReadFailed()) {
            continue;
        }
        PacketOrigin origin;
        origin.source = connection_->GetRemoteAddress();
        origin.linkHostId = 0;
        packet->RefreshObjectIds();
        // This manager acts first, then the game's controller, then the resolver. They all see the
        // same packet, which the loop owns and destroys at the end of the round, so the pointer
        // given out is good only for the call.
        HandleConnectionPacket(*packet);
        if (NetworkController* controller = TheEngine().GetNetworkController()) {
            controller->HandlePacket(packet.get());
        }
        if (resolver_ != nullptr) {
            resolver_->HandlePacket(*packet, origin);
        }
    }
    // Packets of the control socket do not come over the link, so they reach only the browser and
    // the resolver, never the game's controller.
    ReadControlPackets([this](NetPacket& packet, const sockaddr_in& source) {
        PacketOrigin origin;
        origin.source = source;
        // Hosts answer the local-network query on this socket.
        if (lanBrowsing_ && packet.GetHeader().packetType == ToId(PacketType::ServerAnnounce)) {
            serverBrowser_.AddAnnouncement(static_cast<ServerAnnouncePacket&>(packet), origin.source,
                                           SystemTimer::ReadClock());
        }
        if (resolver_ != nullptr) {
            resolver_->HandlePacket(packet, origin);
        }
    });
    // The server counts as lost only when every ping in the history is missing; a single answer
    // keeps the link.
    if (silenceCheck_ && connected_ && connection_ != nullptr && connection_->AllPingsAre(NetworkConnection::kNoPing)) {
        Log(LogLevel::Error, "Lost Connection with Server, Disconnecting.");
        // The link is closed before the event goes out, so connected_ is already false when the
        // exit is announced.
        Disconnect();
        SendExitGame("tagMenuError15");
    }
}

void ClientConnectionManager::HandleConnectionPacket(NetPacket& packet) {
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::DisconnectClient: {
        std::string tag;
        const std::string& reason = static_cast<DisconnectClientPacket&>(packet).Reason;
        if (reason == "ban") {
            Log(LogLevel::Information, "Server disconnected this client.  Reason: Banned");
            tag = "tagMenuError16";
        } else if (reason == DisconnectClientPacket::kHostLeft) {
            // The host has left its game: for this player the host is gone.
            Log(LogLevel::Information, "The host has left the game.");
            tag = "tagMenuError15";
        }
        // A reason other than the two above still ends the game, but with an empty tag. The link
        // is not closed here; the event only asks for the exit.
        SendExitGame(tag);
        return;
    }
    case PacketType::LinkMTUTest: {
        Log(LogLevel::Detail, "Received MTU test packet (payload size %d) from host %d, returning it.",
            static_cast<int32_t>(static_cast<LinkMTUTestPacket&>(packet).Payload.size()),
            static_cast<int32_t>(packet.GetHeader().hostId));
        // The sender's host id is replaced by this client's before the packet goes back; the log
        // line above has to read the old one first.
        packet.SetHostId(static_cast<uint32_t>(hostId_));
        SendToServer(packet);
        return;
    }
    case PacketType::ServerSpawnComplete:
        if (connection_ != nullptr) {
            // Update judges silence by this history, so it starts over once the server has
            // finished spawning.
            connection_->ResetPingHistory();
        }
        return;
    default:
        return;
    }
}

int32_t ClientConnectionManager::GetPing() const {
    if (!connected_ || connection_ == nullptr) {
        return 0;
    }
    const int32_t ping = connection_->GetPing();
    // A ping not yet measured shows as 0, the same as having no connection.
    return ping == NetworkConnection::kNoPing ? 0 : ping;
}

bool ClientConnectionManager::ConnectToServer(uint32_t address, uint32_t port, int resolverType) {
    return ConnectToLANServer(address, port, resolverType);
}

// Returning true means only that the attempt has begun: a link is bound to a free port and a
// resolver is at work, and the outcome comes later through Update. The address is in network byte
// order and the port in host order.
bool ClientConnectionManager::ConnectToLANServer(uint32_t address, uint32_t port, int resolverType) {
    if (connected_) {
        Disconnect();
    }
    DropResolver();
    // An attempt that has not ended holds its link bound, and a bound socket binds no second
    // time: the new attempt starts on a fresh link.
    if (connection_ == nullptr || connection_->IsBound()) {
        ReplaceConnection(std::make_unique<NetworkConnection>());
    }
    if (BindConnectionOnFreePort(*connection_) < 0) {
        Log(LogLevel::Error, "ConnectToLANServer: local bind of server connection failed.");
    } else {
        Log(LogLevel::Detail, "Bound connection to %s:%d", AddressText(htonl(connection_->GetLocalAddress())),
            connection_->GetLocalPort());
        resolver_ = CreateAddressResolver(resolverType);
        if (resolver_ != nullptr) {
            resolver_->Start(address, port, 0);
            // The browser is reset only once an attempt is under way, so a failed start leaves it
            // as it was.
            serverBrowser_.Reset();
            return true;
        }
    }
    Log(LogLevel::Detail, "Server connect failed.");
    // Reached both when no port could be bound and when no resolver was made for the type. In the
    // second case the link stays bound, and the next attempt replaces it.
    SendConnectAbort("NetworkProblem", false, "");
    return false;
}

bool ClientConnectionManager::ConnectThroughTranslators(uint32_t address, uint32_t port) {
    if (connected_) {
        Disconnect();
    }
    DropResolver();
    if (serverBrowser_.StartNegotiation(address, static_cast<uint16_t>(port))) {
        return true;
    }
    SendConnectAbort("NetworkProblem", false, "");
    return false;
}

bool ClientConnectionManager::ConnectToInternetServer(uint32_t address, uint32_t port) {
    // Cleared before connecting, so that the timer of an earlier attempt cannot cut this one
    // short.
    directTry_ = {};
    const bool started = ConnectToServer(address, port, static_cast<int>(AddressResolverType::DirectInternet));
    // The fallback is armed only when a STUN service is configured, as negotiating a path depends
    // on it.
    if (started && !ConnectionSettings::Current().stunService.empty()) {
        directTry_ = {true, address, port, SystemTimer::ReadClock()};
    }
    return started;
}

void ClientConnectionManager::UpdateDirectTry() {
    if (!directTry_.running) {
        return;
    }
    // An answer of either kind ends the direct attempt's resolver: the host was reached.
    if (connected_ || resolver_ == nullptr || resolver_->IsFinished()) {
        directTry_ = {};
        return;
    }
    if (SystemTimer::ReadClock() - directTry_.startMs < kDirectTryMs) {
        return;
    }
    // Copied because directTry_ is cleared before the negotiation starts, which still needs the
    // address and port.
    const DirectTry game = directTry_;
    directTry_ = {};
    Log(LogLevel::Information, "The game at %s:%d did not answer within %d ms; negotiating a path to it.",
        AddressText(game.address), static_cast<int32_t>(game.port), kDirectTryMs);
    ConnectThroughTranslators(game.address, game.port);
}

bool ClientConnectionManager::ConnectWithHandle(int32_t handle, const sockaddr_in& address, int32_t tag) {
    if (connected_) {
        Disconnect();
    }
    // The link takes over the socket that did the negotiating. Address translators tie the opened
    // path to that socket's port, so a newly bound socket would not be reachable through it.
    ReplaceConnection(std::make_unique<NetworkConnection>(handle, ntohl(localAddress_)));
    connection_->Connect(address.sin_addr.s_addr, address.sin_port);
    Log(LogLevel::Information, "Creating connection to remote address %s:%d", AddressText(address.sin_addr.s_addr),
        static_cast<int32_t>(ntohs(address.sin_port)));
    DropResolver();
    resolver_ = CreateAddressResolver(static_cast<int32_t>(AddressResolverType::NatNegotiation));
    if (resolver_ != nullptr) {
        // The resolver takes the port in host order, while the link above takes it in network
        // order as it stands in the socket address.
        resolver_->Start(address.sin_addr.s_addr, ntohs(address.sin_port), tag);
    }
    return true;
}

// Also called without a connection, when it only swaps in a new link. When connected, the order
// matters: SendPacket refuses to send once connected_ is false, so the flag is cleared last.
void ClientConnectionManager::Disconnect() {
    if (connected_ && connection_ != nullptr) {
        ClientDisconnectPacket leave;
        SendPacket(leave);
        // The packet is only queued on the link's socket: let it leave before the socket closes.
        connection_->GetSocket().Flush();
        connection_->Disconnect();
        if (NetworkEntityList* list = TheEngine().GetNetworkEntityList()) {
            list->Clear();
        }
        connected_ = false;
    }
    // A fresh link, so that sequence numbers start again at 1.
    ReplaceConnection(std::make_unique<NetworkConnection>());
}

bool ClientConnectionManager::SendPacket(NetPacket& packet) {
    // A host id of -1 means that none has been assigned, and a packet cannot be stamped without
    // one.
    if (!connected_ || hostId_ == -1 || connection_ == nullptr) {
        return false;
    }
    packet.SetHostId(static_cast<uint32_t>(hostId_));
    const uint32_t sent = connection_->Send(packet);
    if (packetTrace_) {
        Log(LogLevel::Information, "Sending Packet of Type: %d", static_cast<int32_t>(packet.GetHeader().packetType));
    }
    return sent > 0;
}

void ClientConnectionManager::SendServerQuery() {
    if (!lanBrowsing_) {
        return;
    }
    ClientServerQueryPacket query;
    query.ClientIpAddress = localAddress_;
    query.SetHostId(0);
    // The clock is cut to its low 32 bits, so the stamp wraps after about 49.7 days of
    // milliseconds.
    query.Timestamp = static_cast<uint32_t>(SystemTimer::ReadClock());
    query.Pvp = TheEngine().GetGameInfo().GetPvp() != 0;
    UdpSocket& socket = GetControlSocket();
    // A socket left in error is closed and bound again first, or this query would fail with it.
    if (socket.HasError()) {
        socket.Close();
        BindControlSocket();
    }
    const int broadcast = 1;
    // The kernel refuses to send to a broadcast address without this option. It is set on each
    // query because the socket may have just been replaced.
    setsockopt(socket.GetHandle(), SOL_SOCKET, SO_BROADCAST, &broadcast, sizeof(broadcast));
    socket.SetRemoteAddress(MakeSocketAddress(INADDR_BROADCAST, htons(static_cast<uint16_t>(controlPort_))));
    const uint32_t size = query.Write();
    const bool sent = socket.Send(query.GetBuffer(), size, 0, false) > 0;
    // Only the first failure in a row is logged; nearbySearchUnsent_ keeps the last outcome, and a
    // query that goes out allows the next failure to be logged again.
    if (!sent && !nearbySearchUnsent_) {
        // With no network to carry it (loopback only, or no route) the kernel refuses the
        // broadcast outright; the browser tells the player instead of showing an empty list.
        const int error = errno;
        Log(LogLevel::Information, "The server query could not be broadcast from %s: %s", GetLocalAddressText(),
            std::strerror(error));
    }
    nearbySearchUnsent_ = !sent;
    if (!sent) {
        return;
    }
    // The browser gets the same stamp the packet carries, and only when the query was really sent.
    serverBrowser_.OnQuerySent(static_cast<int32_t>(query.Timestamp));
    Log(LogLevel::Information, "Sending Server Query Packet from %s", GetLocalAddressText());
}

void ClientConnectionManager::OnConnectRejected(const std::string& reason) {
    // A local port of -1 means the link is not bound, so there is no port to remember.
    if (connection_ != nullptr && connection_->GetLocalPort() != -1) {
        rejectedPorts_.push_back(connection_->GetLocalPort());
    }
    SendConnectAbort(reason, true, "");
}

bool ClientConnectionManager::InitializeInternet() {
    // False here means that nothing was done because internet play is already set up; unlike a
    // real failure, it sends no abort event.
    if (internetReady_) {
        return false;
    }
    if (serverBrowser_.InitializeInternet(browserText1_, browserText2_)) {
        Log(LogLevel::Information, "Internet Server Browser Initialized.");
        internetReady_ = true;
        return true;
    }
    SendConnectAbort("InternetUnknownError", false, "Play");
    Log(LogLevel::Error, "Error initializing Internet Server Browser");
    internetReady_ = false;
    return false;
}

void ClientConnectionManager::LogHostTable() {
    Log(LogLevel::Information, "+-------------- Client Host Table -------------------------");
    Log(LogLevel::Information, "| HostID\tAddress\t\t\t\t\tPing");
    if (connected_ && connection_ != nullptr) {
        Log(LogLevel::Information, "| %4d\t\t\t%s:%d\t\t\t\t%4d", hostId_,
            AddressText(connection_->GetRemoteAddress().sin_addr.s_addr), connection_->GetLocalPort(),
            connection_->GetPing());
        Log(LogLevel::Information, "|");
        Log(LogLevel::Information, "| Link Stats:");
        Log(LogLevel::Information, "|");
    }
    Log(LogLevel::Information, "+----------------------------------------------------------");
}

void ClientConnectionManager::LogLinkStats() {
    if (connection_ != nullptr) {
        connection_->LogLinkStats("Server Connection");
    }
}

void ClientConnectionManager::AppendLinkStatsCsv(std::string& text) {
    if (connection_ != nullptr) {
        connection_->AppendLinkStatsCsv("Server Connection", text);
    }
}

// The type picks one of three client resolvers, each made with a reference to this manager.
// Callers test the result for null before starting it.
std::unique_ptr<NetworkAddressResolver> ClientConnectionManager::CreateAddressResolver(int32_t type) {
    return MakeAddressResolver<NetworkARDirectConnectLANClient, NetworkARDirectConnectInternetClient,
                               NetworkARNatNegotiationClient>(type, *this);
}

} // namespace GAME
