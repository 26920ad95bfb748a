/*
 * Implements both sides of the connect handshake and the derivation of the session key they share.
 * On the client, Update drives the resends and the time limit, and an acceptable ack re-points the
 * link, adds the key and sends a verify over that link. On the host, a request is checked, matched
 * to a known link or given a new one, and acknowledged; the later verify settles the port the link
 * talks to. The attempt's tag ties these steps together: it enters the key and the password
 * digest, and it separates the current attempt from replaced ones. Finished ends packet handling
 * on both sides.
 */
#include "Engine/Network/NetworkAddressResolver.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"
#include "Utility/Unicode.h"

#include <arpa/inet.h>

#include <algorithm>
#include <limits>
#include <random>

namespace GAME {

namespace {

// One device, built on first use, serves both the key material and the client's tags.
std::random_device& Entropy() {
    static std::random_device device;
    return device;
}

bool Contains(const std::vector<int32_t>& tags, int32_t tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

} // namespace

// --- Session keys ---

ConnectionKeyExchange::ConnectionKeyExchange(int /*strength*/) : material_(kMaterialSize) {
    for (uint8_t& b : material_) {
        // Each draw yields an unsigned int, of which the low eight bits are kept.
        b = static_cast<uint8_t>(Entropy()());
    }
}

// Hashes pass phrase, client material, host material and tag, in that order, into 16 bytes. Both
// ends must build the same input byte for byte; a change to order or encoding on one side leaves
// the two with different keys.
std::vector<uint8_t> ConnectionKeyExchange::DeriveSessionKey(const std::vector<uint8_t>& peerMaterial, int32_t tag,
                                                             bool thisSideIsClient) const {
    // Material of any length but 16 gives an empty result, which both callers test for before they
    // call AddKey.
    if (peerMaterial.size() != kMaterialSize) {
        return {};
    }
    // Sorted by role, not by "mine and theirs": the client passes true and the host false, so both
    // put the client's bytes first.
    const std::vector<uint8_t>& client = thisSideIsClient ? material_ : peerMaterial;
    const std::vector<uint8_t>& host = thisSideIsClient ? peerMaterial : material_;
    std::vector<uint8_t> input(LinkSettings::Current().passPhrase.begin(), LinkSettings::Current().passPhrase.end());
    input.insert(input.end(), client.begin(), client.end());
    input.insert(input.end(), host.begin(), host.end());
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first, whatever the machine's byte order: tag 0x01020304 is appended as 04
        // 03 02 01.
        input.push_back(static_cast<uint8_t>(static_cast<uint32_t>(tag) >> (8 * i)));
    }
    std::vector<uint8_t> key(16);
    ComputeMD5(input.data(), input.size(), key.data());
    return key;
}

// --- Base ---

NetworkAddressResolver::~NetworkAddressResolver() = default;

// Clears just the two state flags; both overrides call this first and then tidy their own link and
// fields.
void NetworkAddressResolver::Cleanup() {
    Finished = false;
    Started = false;
}

// --- Host side ---

NetworkARServer::NetworkARServer(ServerConnectionManager& manager)
    : Manager(manager), ControlAddress(MakeSocketAddress(0xFFFFFFFF, 0xFFFF)) {}

// The address that HandleRequest puts into the ack for the client to connect to. A result of 0
// makes the client fall back to the address it sent its request to.
uint32_t NetworkARDirectConnectLANServer::GetLocalAddress() const {
    return Manager.GetLocalAddress();
}

uint32_t NetworkARDirectConnectInternetServer::GetLocalAddress() const {
    return Manager.GetResolverValue();
}

// Matches on two things: the address the packet names must equal the one kept from the accepted
// request, and the datagram must come from the stored control address and port. Until a request
// gets as far as the join step, ClientIpAddress still holds its 0xFFFFFFFF start value.
bool NetworkARServer::IsMyPacket(NetPacket& packet, const PacketOrigin& origin) {
    if (!origin.IsControlSocket()) {
        return false;
    }
    uint32_t claimedAddress = 0;
    // The downcasts rely on the header's type naming the packet's real class, so a new case must
    // cast to the class that belongs to its type.
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::ServerConnectRequest:
        claimedAddress = static_cast<ServerConnectRequestPacket&>(packet).ClientIpAddress;
        break;
    case PacketType::ConnectionVerify:
        claimedAddress = static_cast<ConnectionVerifyPacket&>(packet).ClientIpAddress;
        break;
    default:
        return false;
    }
    // Port as well as address: several clients on one machine each have their own attempt.
    return claimedAddress == ClientIpAddress && SameSocketAddress(origin.source, ControlAddress);
}

// Requests count on the control socket alone, while HandleVerify insists on the opposite and
// checks the origin itself. A finished attempt drops everything.
void NetworkARServer::HandlePacket(NetPacket& packet, const PacketOrigin& origin) {
    if (Finished) {
        return;
    }
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::ServerConnectRequest:
        if (origin.IsControlSocket()) {
            HandleRequest(static_cast<ServerConnectRequestPacket&>(packet), origin);
        }
        return;
    case PacketType::ConnectionVerify:
        HandleVerify(packet, origin);
        return;
    default:
        return;
    }
}

// Changes no state; the first check that fails decides the reason and the log line, so the order
// of the branches is visible to the client. A player with both a wrong map and a wrong password
// gets the map's empty reason, not "Password".
NetworkARServer::Refusal NetworkARServer::CheckRequest(const ServerConnectRequestPacket& request,
                                                       uint32_t sourceAddress) const {
    Refusal refusal;
    // The address and port the request names serve the log text only; the ban check uses the
    // datagram's source address.
    const std::string address = AddressText(request.ClientIpAddress);
    const auto port = static_cast<int32_t>(request.ClientControlPort);
    const GameInfo& game = TheEngine().GetGameInfo();

    // The comparison is unsigned and both ends of the window are allowed. A level of -1 would
    // count as 4294967295 and fall above a maximum of, say, 50.
    const auto level = static_cast<uint32_t>(request.PlayerLevel);
    std::wstring modName;
    std::wstring levelName;
    game.GetModName(modName);
    game.GetLevelName(levelName);
    if (level < static_cast<uint32_t>(game.GetMinLevel()) || level > static_cast<uint32_t>(game.GetMaxLevel())) {
        refusal = {true, "", Format("Rejecting connection from client %s:%d: player level.", address, port),
                   LogLevel::Detail};
    } else if (request.ModName != modName || request.MapName != levelName) {
        refusal = {true, "", Format("Rejecting connection from client %s:%d: Map/Mod name mismatch.", address, port),
                   LogLevel::Detail};
    } else if (request.Version != Engine::GetVersionString() ||
               request.DatabaseChecksum != TheEngine().GetDatabaseChecksum()) {
        refusal = {true, "Version", Format("Rejecting connection from  client %s:%d: Version mismatch.", address, port),
                   LogLevel::Detail};
    } else if (Manager.IsBanned(request.UniqueId) || Manager.IsAddressBanned(sourceAddress)) {
        refusal = {true, "Banned",
                   Format("Banned host %s:%d attempted to connect.  Connection dropped.", address, port),
                   LogLevel::Detail};
    } else if (!game.GetPassword().empty() &&
               request.Password != PasswordDigest(game.GetPassword(), request.ClientTag)) {
        // The request carries a digest of the password and its tag; the host makes the same.
        refusal = {true, "Password", "", LogLevel::Detail};
    }
    return refusal;
}

// On the control socket path the reply goes to ControlAddress, so that must be set before the
// call, as HandleRequest does.
void NetworkARServer::Refuse(const Refusal& refusal, std::optional<int32_t> linkHostId) {
    ServerConnectRejectPacket reject;
    reject.ClientTag = ClientTag;
    reject.Reason = refusal.reason;
    if (linkHostId.has_value()) {
        Manager.SendToHost(reject, *linkHostId);
    } else {
        Manager.SendOnControlSocket(ControlAddress, reject);
    }
    if (!refusal.logLine.empty()) {
        Log(refusal.logLevel, "%s", refusal.logLine);
    }
    Finished = true;
}

// Runs for the first request and for every resend. A resend with a known tag creates nothing: it
// skips to the ack, which carries the same host id and key material as before, so a lost ack is
// made good by the client's next request. The checks are repeated each time, and a resend that
// fails them ends the attempt.
void NetworkARServer::HandleRequest(ServerConnectRequestPacket& request, const PacketOrigin& origin) {
    // The lifetime counts from the first request; resends do not extend it.
    if (!AttemptTimerRunning) {
        AttemptTimer.Reset();
        AttemptTimerRunning = true;
    }
    // Stored before the checks because the rejects and the ack are all sent to this address.
    ControlAddress = origin.source;

    if (const Refusal refusal = CheckRequest(request, origin.source.sin_addr.s_addr); refusal.refused) {
        Refuse(refusal, std::nullopt);
        return;
    }

    // The client's link is reached at its address and the game port it names; the control
    // socket's port answers the handshake only.
    const sockaddr_in linkAddress =
        MakeSocketAddress(origin.source.sin_addr.s_addr, htons(static_cast<uint16_t>(request.ClientPort)));
    // Stays -1 until a link is found that this request may reuse; a negative value is what leads
    // into the join step below.
    int32_t hostId = -1;
    HostTable& table = Manager.GetHostTable();
    HostEntry* known = table.FindHostByAddress(linkAddress);
    // Tried when the exact address and port are unknown. The tag alone is not enough: the link
    // found must also have the request's source IP address, so the same tag sent from another
    // machine does not pick up this link.
    if (HostEntry* same = table.FindHostByTag(request.ClientTag);
        known == nullptr && same != nullptr && same->hostId != 0 && same->connection != nullptr &&
        same->connection->GetRemoteAddress().sin_addr.s_addr == linkAddress.sin_addr.s_addr) {
        // A request of this attempt that arrives after the verify moved the link to the port the
        // client's translator gave it.
        known = same;
    }
    if (known != nullptr) {
        if (known->clientTag == request.ClientTag) {
            hostId = known->hostId;
        } else if (Contains(DeadTags, request.ClientTag) || Contains(DeadTags, known->clientTag)) {
            // One of the two tags belongs to an attempt already replaced, so a late request must
            // not tear down the present link. The ack below carries the current ClientTag, and a
            // client still using another tag ignores it.
            hostId = known->hostId;
        } else {
            // A different tag from the same address and port means a new attempt has taken the old
            // one's place. If this resolver accepted tag 111 and 222 now arrives, the old link is
            // dropped, 111 joins DeadTags and hostId stays -1, so 222 joins afresh below. The tag
            // must be recorded before ClientTag is zeroed, or a late verify for 111 would no
            // longer be known as dead.
            Manager.DisconnectHost(known->hostId, false);
            DeadTags.push_back(ClientTag);
            // The new attempt gets the full 60 seconds, not what the old one left over.
            AttemptTimer.Reset();
            ClientPort = -1;
            ClientTag = 0;
            KeyExchange.reset();
            verified_ = false;
            acceptedHostId_ = -1;
        }
    }

    if (hostId < 0) {
        // Room is sought only for a request that needs a new link; reused links skip this, so a
        // resend is not turned away by a game that has filled up since.
        const ServerConnectionManager::JoinRoom room = Manager.MakeRoomForJoin(origin.source.sin_addr.s_addr);
        if (room == ServerConnectionManager::JoinRoom::Wait) {
            // No answer: the client asks again within a second.
            Finished = true;
            return;
        }
        if (room == ServerConnectionManager::JoinRoom::Full) {
            ServerConnectRejectPacket reject;
            reject.ClientTag = request.ClientTag;
            reject.Reason = "Full";
            Manager.SendOnControlSocket(ControlAddress, reject);
            Log(LogLevel::Detail, "Rejecting connection from client %s: the game is full.",
                SocketAddressText(ControlAddress));
            Finished = true;
            return;
        }
        auto connection = std::make_unique<NetworkConnection>();
        hostId =
            Manager.AddRemoteHost(connection, linkAddress.sin_addr.s_addr, linkAddress.sin_port, request.ClientTag);
        // A failed add does not finish the attempt. The client's fields are still stored below, so
        // its next request is recognised by IsMyPacket and tries again until the lifetime runs
        // out.
        if (hostId < 0) {
            Log(LogLevel::Error, "Error creating client connection.");
        } else {
            HostEntry* host = table.FindHost(hostId);
            // A translator in front of the client may send its link's datagrams from another port
            // than the one the request names (one port for each destination): the link takes the
            // client's verify from any port of its address and then keeps to the port it came from.
            host->connection->AwaitPeerPort();
            table.SetHostUniqueId(hostId, request.UniqueId);
            // Drawn once per new link and kept, because the ack must send the very material that
            // went into the key added here.
            KeyExchange = std::make_unique<ConnectionKeyExchange>();
            const std::vector<uint8_t> key = KeyExchange->DeriveSessionKey(request.Key, request.ClientTag, false);
            if (!key.empty()) {
                host->connection->AddKey(key);
            }
            SetSessionKey(key);
            // Lets Update notice when this host disappears before its verify arrives.
            acceptedHostId_ = hostId;
            verified_ = false;
            Log(LogLevel::Information, "Accepted LAN connection from: %s\n",
                SocketAddressText(host->connection->GetRemoteAddress()));
        }
        ClientIpAddress = request.ClientIpAddress;
        ClientPort = static_cast<int32_t>(request.ClientPort);
        ClientTag = request.ClientTag;
        if (hostId < 0) {
            return;
        }
    }

    HostEntry* host = table.FindHost(hostId);
    // A resolver that found a link it did not set up has no key material to send, so it gives no
    // ack.
    if (KeyExchange == nullptr || host == nullptr) {
        return;
    }
    ServerConnectAckPacket ack;
    ack.ClientHostId = static_cast<uint32_t>(hostId);
    // The ack carries the port in network byte order, unlike the ports in the request, and the
    // client hands it to Connect unconverted. Port 7777 (0x1E61) becomes 0x611E on a little-endian
    // machine.
    ack.ServerPort = htons(static_cast<uint16_t>(host->connection->GetLocalPort()));
    ack.ServerIpAddress = GetLocalAddress();
    ack.ClientTag = ClientTag;
    ack.Key = KeyExchange->GetKeyMaterial();
    Manager.SendOnControlSocket(ControlAddress, ack);
    Log(LogLevel::Information, "Sending Connection Ack packet to client %s:%d on control link",
        AddressText(ControlAddress.sin_addr.s_addr), static_cast<int32_t>(ntohs(ControlAddress.sin_port)));
}

// Confirms the join and points the link at the address and port the verify really came from. It
// does not finish the attempt: the resolver lives on until its time is up and can still answer
// late requests.
void NetworkARServer::HandleVerify(NetPacket& packet, const PacketOrigin& origin) {
    const auto& verify = static_cast<ConnectionVerifyPacket&>(packet);
    // Dead tags pass this test so that the next one can log them; verifies with an unrelated tag
    // are dropped silently.
    if (origin.IsControlSocket() || (verify.ClientTag != ClientTag && !Contains(DeadTags, verify.ClientTag))) {
        return;
    }
    if (Contains(DeadTags, verify.ClientTag)) {
        Log(LogLevel::Error, "Received connection verify packet from dead connection with tag %d.", verify.ClientTag);
        return;
    }
    HostEntry* host = Manager.GetHostTable().FindHostByTag(verify.ClientTag);
    if (host == nullptr) {
        Log(LogLevel::Detail, "Connection verify failure: host with tag %d not found.", verify.ClientTag);
        return;
    }
    // Only the link the verify came on may be re-pointed, and only by its own attempt.
    if (host->hostId != origin.linkHostId || host->connection == nullptr) {
        return;
    }
    host->connection->Connect(origin.source.sin_addr.s_addr, origin.source.sin_port);
    // From here on Update no longer ends the attempt when the host leaves the table.
    verified_ = true;
    Manager.ConfirmJoin(host->hostId);
    Log(LogLevel::Information, "Final connection to host: %s:%d", AddressText(origin.source.sin_addr.s_addr),
        static_cast<int32_t>(ntohs(origin.source.sin_port)));
}

void NetworkARServer::Update() {
    // A join the host dropped before its client confirmed it leaves this attempt nothing to do.
    if (acceptedHostId_ > 0 && !verified_ && !Finished) {
        const HostEntry* host = Manager.GetHostTable().FindHost(acceptedHostId_);
        // The tag is compared as well as the id, since the id may by now belong to another
        // client's link.
        if (host == nullptr || host->clientTag != ClientTag) {
            Finished = true;
            return;
        }
    }
    // Applies to verified attempts too; for them it merely retires the resolver and leaves the
    // link alone.
    if (AttemptTimerRunning && AttemptTimer.GetElapsed() >= kLifetimeMs) {
        Finished = true;
        Log(LogLevel::Information, "Completing Direct Connect Address Resolver for connection to %s:%d",
            AddressText(ClientIpAddress), ClientPort);
    }
}

// Finds the link by the attempt's tag, so ClientTag must still be intact when this runs.
void NetworkARServer::Cleanup() {
    NetworkAddressResolver::Cleanup();
    if (HostEntry* host = Manager.GetHostTable().FindHostByTag(ClientTag);
        host != nullptr && host->connection != nullptr) {
        host->connection->KeepNewestKey();
        Log(LogLevel::Detail, "Cleaning key list for host %d.", host->hostId);
    } else {
        Log(LogLevel::Error, "Could not clean connection session key list for host %d.", acceptedHostId_);
    }
    ClientIpAddress = 0xFFFFFFFF;
    ClientPort = -1;
}

// --- Client side ---

NetworkARClient::NetworkARClient(ClientConnectionManager& manager, AddressResolverType type)
    : Manager(manager), ResolverType(static_cast<int32_t>(type)) {}

uint32_t NetworkARDirectConnectLANClient::GetLocalAddress() const {
    return Manager.GetLocalAddress();
}

// Draws from 1 to 2147483647. Zero is left out because ClientTag uses it for "no attempt".
int32_t NetworkARClient::DrawTag() {
    std::uniform_int_distribution<int32_t> draw(1, std::numeric_limits<int32_t>::max());
    return draw(Entropy());
}

// Sends nothing itself: the first request goes out from Update once 1001 ms have passed. The tag
// argument is ignored and a fresh one drawn, so a second Start makes acks for the earlier tag
// invalid.
void NetworkARClient::Start(uint32_t address, uint32_t port, int32_t /*tag*/) {
    ServerAddress = address;
    ServerPort = static_cast<uint16_t>(port);
    ClientTag = DrawTag();
    KeyExchange = std::make_unique<ConnectionKeyExchange>();
    Sending = true;
    Started = true;
    ResendTimer.Reset();
}

void NetworkARClient::Update() {
    // Requests go out again and again, with the same tag and key material, until an ack, a reject
    // or the time limit clears Sending.
    if (Sending && ResendTimer.GetElapsed() >= kResendIntervalMs) {
        SendConnectRequest();
        ResendTimer.Reset();
    }
    // The limit runs from the first request sent, not from Start, which leaves room for about 15
    // requests: 14 gaps of 1001 ms make 14014 ms, a 15th would pass 15000. The Finished test keeps
    // the limit from tearing down a link that an ack has already set up.
    if (AttemptTimerRunning && AttemptTimer.GetElapsed() >= kAttemptLimitMs && !Finished) {
        Manager.OnConnectRejected("");
        Finished = true;
        Sending = false;
        Manager.Disconnect();
        Log(LogLevel::Error, "Timeout while attempting to connect to server, aborting.");
    }
}

// Reads the link, the game info and the manager anew for each send. Both ports are in host byte
// order, and ClientPort is 0 while there is no link.
void NetworkARClient::FillRequest(ServerConnectRequestPacket& request) const {
    const NetworkConnection* link = Manager.GetConnection();
    request.ClientIpAddress = GetLocalAddress();
    request.ClientPort = link != nullptr ? static_cast<uint32_t>(link->GetLocalPort()) : 0;
    request.ClientControlPort = Manager.GetControlPort();
    request.ClientTag = ClientTag;
    request.AddressResolverType = ResolverType;
    const std::array<uint32_t, 4> id = Manager.GetUniqueId();
    request.UniqueId.assign(id.begin(), id.end());
    request.Version = Engine::GetVersionString();
    const GameInfo& info = TheEngine().GetGameInfo();
    // The digest covers the tag, so the request must carry the same ClientTag; the host recomputes
    // it from its own password and the tag it receives.
    request.Password = PasswordDigest(info.GetPassword(), ClientTag);
    request.DatabaseChecksum = TheEngine().GetDatabaseChecksum();
    info.GetModName(request.ModName);
    info.GetLevelName(request.MapName);
    request.PlayerLevel = info.GetHostLevel();
    if (KeyExchange != nullptr) {
        request.KeyParams = KeyExchange->GetParams();
        request.Key = KeyExchange->GetKeyMaterial();
    }
}

void NetworkARClient::SendConnectRequest() {
    if (Finished) {
        return;
    }
    // Started here and not in Start, so that waiting for the first send does not use up the limit.
    if (!AttemptTimerRunning) {
        AttemptTimer.Reset();
        AttemptTimerRunning = true;
    }
    ServerConnectRequestPacket request;
    request.SetHostId(0);
    FillRequest(request);
    Manager.SendOnControlSocket(MakeSocketAddress(ServerAddress, htons(ServerPort)), request);
    Log(LogLevel::Information, "Sending LAN Server connect request on control socket to %s:%d.",
        AddressText(ServerAddress), static_cast<int32_t>(ServerPort));
}

bool NetworkARClient::IsFromServer(const PacketOrigin& origin) const {
    if (!origin.IsControlSocket()) {
        // The link takes datagrams only from the peer it points at.
        return true;
    }
    return SameSocketAddress(origin.source, MakeSocketAddress(ServerAddress, htons(ServerPort)));
}

// Ends the attempt for good: no further request is sent, and the manager learns the reason before
// it is told to disconnect.
void NetworkARClient::OnRejected(NetPacket& packet) {
    const auto& reject = static_cast<ServerConnectRejectPacket&>(packet);
    Log(LogLevel::Information, "Connection Rejected.  Reason: %s", reject.Reason);
    Manager.OnConnectRejected(reject.Reason);
    Finished = true;
    Sending = false;
    Manager.Disconnect();
}

void NetworkARClient::HandlePacket(NetPacket& packet, const PacketOrigin& origin) {
    // Answers come on the control socket, from the host's control address and nowhere else.
    if (Finished || !origin.IsControlSocket() || !IsFromServer(origin)) {
        return;
    }
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::ServerConnectReject:
        OnRejected(packet);
        return;
    case PacketType::ServerConnectAck: {
        auto& ack = static_cast<ServerConnectAckPacket&>(packet);
        // An ack for an earlier tag, or a second copy after the first was accepted, must not
        // re-point the link.
        if (ack.ClientTag != ClientTag || !Sending) {
            return;
        }
        // Checked before anything is changed, so an ack with an unusable id leaves the attempt
        // running and the requests continue.
        if (ack.ClientHostId < 1 || ack.ClientHostId > static_cast<uint32_t>(HostTable::kMaxHostId)) {
            Log(LogLevel::Error, "Ignoring connection ack with host id %d.", static_cast<int32_t>(ack.ClientHostId));
            return;
        }
        // The host's local address is 0 when it binds to any; it is then where we asked.
        const uint32_t address = ack.ServerIpAddress != 0 ? ack.ServerIpAddress : ServerAddress;
        Log(LogLevel::Information, "Received Server Connect Ack Packet from %s:%d", AddressText(address),
            static_cast<int32_t>(ntohs(static_cast<uint16_t>(ack.ServerPort))));
        Log(LogLevel::Information, "Client is assigned hostID %d", static_cast<int32_t>(ack.ClientHostId));
        NetworkConnection* link = Manager.GetConnection();
        if (link == nullptr) {
            return;
        }
        Manager.SetHostId(static_cast<int32_t>(ack.ClientHostId));
        // The link must point at the host and hold its key before the verify below is sent over
        // it. The port is already in network byte order.
        link->Connect(address, static_cast<uint16_t>(ack.ServerPort));
        const std::vector<uint8_t> key =
            KeyExchange != nullptr ? KeyExchange->DeriveSessionKey(ack.Key, ClientTag, true) : std::vector<uint8_t>{};
        if (!key.empty()) {
            link->AddKey(key);
        }
        Log(LogLevel::Information, "Setting key:");
        SetSessionKey(key);
        Manager.SetConnected(true);
        Sending = false;
        ConnectionVerifyPacket verify;
        verify.ClientTag = ClientTag;
        // The host identifies a verify by its tag and the link it arrived on; HandleVerify does
        // not read this address.
        verify.ClientIpAddress = 0;
        Manager.SendToServer(verify);
        Log(LogLevel::Detail, "Sending ConnectionVerifyPacket to server.");
        // Set without waiting for a reply to the verify; from the client's side the handshake is
        // complete.
        Finished = true;
        return;
    }
    default:
        return;
    }
}

void NetworkARClient::Cleanup() {
    NetworkAddressResolver::Cleanup();
    if (NetworkConnection* link = Manager.GetConnection()) {
        link->KeepNewestKey();
    }
    Log(LogLevel::Detail, "Cleaning connection session key list.");
    // Drawn tags start at 1, so 0 matches no attempt.
    ClientTag = 0;
}

} // namespace GAME
