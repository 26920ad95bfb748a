/*
 * Carries the connect handshake over a link that already exists on both sides, with a shared tag
 * to pair the two ends. The client sends a request over its link; the host finds the entry with
 * that tag, checks the request, derives a session key and answers with an ack holding its own key
 * material. The client derives its key from that ack and ends its attempt. Each side adds the new
 * key to its link, the host only once the ack is sent, and the host's cleanup later trims the
 * link's older keys.
 */
#include "Engine/Network/NatNegotiationResolvers.h"

#include "Engine/Network/ClientConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Log.h"

#include <arpa/inet.h>

namespace GAME {

// --- Host side ---

void NetworkARNatNegotiationServer::Start(uint32_t /*address*/, uint32_t /*port*/, int32_t tag) {
    // Only the tag is kept: the remote address is read later from the link of the host entry found
    // by this tag.
    ClientTag = tag;
}

// The type test must come before the cast, since ClientTag exists only in a connect request.
// HandlePacket repeats these tests and does not rely on this call.
bool NetworkARNatNegotiationServer::IsMyPacket(NetPacket& packet, const PacketOrigin& origin) {
    if (origin.IsControlSocket() ||
        static_cast<PacketType>(packet.GetHeader().packetType) != PacketType::ServerConnectRequest) {
        return false;
    }
    return static_cast<ServerConnectRequestPacket&>(packet).ClientTag == ClientTag;
}

void NetworkARNatNegotiationServer::HandlePacket(NetPacket& packet, const PacketOrigin& origin) {
    if (Finished || origin.IsControlSocket() ||
        static_cast<PacketType>(packet.GetHeader().packetType) != PacketType::ServerConnectRequest) {
        return;
    }
    auto& request = static_cast<ServerConnectRequestPacket&>(packet);
    if (request.ClientTag != ClientTag) {
        return;
    }
    // The first matching request starts the clock; repeats leave it running.
    if (!AttemptTimerRunning) {
        AttemptTimer.Reset();
        AttemptTimerRunning = true;
    }
    Log(LogLevel::Information, "Got ServerConnectRequestPacket");
    HostTable& table = Manager.GetHostTable();
    HostEntry* host = table.FindHostByTag(ClientTag);
    // The negotiation made the entry; a request for another link's attempt is not this one's.
    if (host == nullptr || host->connection == nullptr || host->hostId != origin.linkHostId) {
        return;
    }
    const int32_t hostId = host->hostId;
    const sockaddr_in& remote = host->connection->GetRemoteAddress();
    const std::string remoteAddress = AddressText(remote.sin_addr.s_addr);
    const auto remotePort = static_cast<int32_t>(ntohs(remote.sin_port));

    // Checked before any key, unique id or accepted host id is stored, so a refused request leaves
    // none of them behind. Reasons other than the two below keep the log line that CheckRequest
    // gave.
    if (Refusal refusal = CheckRequest(request, remote.sin_addr.s_addr); refusal.refused) {
        // The same checks as the direct kinds; the lines about the link name its address.
        if (refusal.reason == "Version") {
            refusal.logLine =
                Format("Rejected connection from client %s:%d: Version mismatch.", remoteAddress, remotePort);
            refusal.logLevel = LogLevel::Information;
        } else if (refusal.reason == "Banned") {
            refusal.logLine =
                Format("Banned host %s:%d attempted to connect.  Connection dropped.", remoteAddress, remotePort);
        }
        Refuse(refusal, hostId);
        return;
    }

    std::vector<uint8_t> newKey;
    bool madeKey = false;
    // Derived once per attempt. A repeated request finds KeyExchange set, so madeKey stays false:
    // it gets another ack with the key material of the existing exchange, and no second key is
    // added to the link.
    if (KeyExchange == nullptr) {
        KeyExchange = std::make_unique<ConnectionKeyExchange>();
        newKey = KeyExchange->DeriveSessionKey(request.Key, ClientTag, false);
        Log(LogLevel::Information, "Setting session key:");
        SetSessionKey(newKey);
        madeKey = true;
    }
    table.SetHostUniqueId(hostId, request.UniqueId);
    acceptedHostId_ = hostId;
    // The link existed before the handshake: it is confirmed already.
    verified_ = true;
    Log(LogLevel::Information, "Acknowledging Internet connection from: %s\n",
        AddressText(host->connection->GetRemoteAddress().sin_addr.s_addr));

    ServerConnectAckPacket ack;
    ack.ClientHostId = static_cast<uint32_t>(hostId);
    ack.ServerPort = static_cast<uint32_t>(host->connection->GetLocalPort());
    // The client side below only logs this address; its link already knows its peer.
    ack.ServerIpAddress = 0;
    ack.ClientTag = ClientTag;
    ack.Key = KeyExchange->GetKeyMaterial();
    Log(LogLevel::Information, "Sending ServerConnectAckPacket to %s:%d", remoteAddress, remotePort);
    // A failed send is only logged. The attempt stays open, so a repeated request is answered with
    // a new ack.
    if (!Manager.SendToHost(ack, hostId)) {
        Log(LogLevel::Error, "ConnectionManager: Error sending Connection Acknowledge to client %4d\n", hostId);
    }
    // After the ack has left, so that it still travels under the link's earlier keys.
    if (madeKey && !newKey.empty()) {
        // Looked up afresh by id instead of through the earlier pointer, so an entry or link that
        // is gone by now is skipped.
        host = table.FindHost(hostId);
        if (host != nullptr && host->connection != nullptr) {
            host->connection->AddKey(newKey);
        }
    }
}

// The tag is still needed after the base cleanup, to find the entry. A missing entry or link is
// logged and otherwise ignored.
void NetworkARNatNegotiationServer::Cleanup() {
    NetworkAddressResolver::Cleanup();
    if (HostEntry* host = Manager.GetHostTable().FindHostByTag(ClientTag);
        host != nullptr && host->connection != nullptr) {
        host->connection->KeepNewestKey();
        Log(LogLevel::Detail, "Cleaning connection session key list.");
    } else {
        Log(LogLevel::Error,
            "Could not clean connection session key list new connection. Client has probably disconnected.");
    }
}

// --- Client side ---

void NetworkARNatNegotiationClient::Start(uint32_t address, uint32_t port, int32_t tag) {
    // The base runs first, so that the agreed tag replaces whatever tag it leaves. Tag 0 means
    // none was agreed and keeps the base's.
    NetworkARClient::Start(address, port, tag);
    // The host's entry carries the tag the negotiation agreed on; requests must carry the same.
    if (tag != 0) {
        ClientTag = tag;
    }
}

void NetworkARNatNegotiationClient::SendConnectRequest() {
    // Started before the link is looked up, so the attempt's time runs even while there is no link
    // to send on.
    if (!AttemptTimerRunning) {
        AttemptTimer.Reset();
        AttemptTimerRunning = true;
    }
    NetworkConnection* link = Manager.GetConnection();
    if (link == nullptr) {
        return;
    }
    ServerConnectRequestPacket request;
    // No host id yet: -1, which the 4-bit field holds as 15.
    request.SetHostId(0xFFFFFFFF);
    FillRequest(request);
    link->Send(request);
    Log(LogLevel::Information, "Sending connect request to %s:%d, tag %d.", AddressText(ServerAddress),
        static_cast<int32_t>(ServerPort), ClientTag);
}

void NetworkARNatNegotiationClient::HandlePacket(NetPacket& packet, const PacketOrigin& origin) {
    // Over the link only: it takes datagrams from its peer alone.
    if (origin.IsControlSocket()) {
        return;
    }
    switch (static_cast<PacketType>(packet.GetHeader().packetType)) {
    case PacketType::ServerConnectReject:
        // A reject that arrives after the attempt has finished changes nothing.
        if (!Finished) {
            OnRejected(packet);
        }
        return;
    case PacketType::ServerConnectAck: {
        auto& ack = static_cast<ServerConnectAckPacket&>(packet);
        if (ack.ClientTag != ClientTag) {
            return;
        }
        // Compared unsigned, before the cast, so a huge value cannot turn into a negative id. An
        // ack with id 0 is dropped while Sending stays true, so a later valid ack can still
        // complete the attempt.
        if (ack.ClientHostId < 1 || ack.ClientHostId > static_cast<uint32_t>(HostTable::kMaxHostId)) {
            Log(LogLevel::Error, "Ignoring connection ack with host id %d.", static_cast<int32_t>(ack.ClientHostId));
            return;
        }
        Log(LogLevel::Information, "Server Connect Ack Packet received from hostid %d.  HostID %d assigned to client",
            static_cast<int32_t>(packet.GetHeader().hostId), static_cast<int32_t>(ack.ClientHostId));
        // The first accepted ack clears Sending, so a duplicate stops here and cannot add the key
        // twice.
        if (!Sending) {
            return;
        }
        Manager.SetHostId(static_cast<int32_t>(ack.ClientHostId));
        NetworkConnection* link = Manager.GetConnection();
        // Without a connected link, Sending and Finished keep their values and the attempt stays
        // open.
        if (link == nullptr || !link->IsConnected()) {
            Log(LogLevel::Error, "Received connection ack on an unconnected socket");
            return;
        }
        Manager.SetConnected(true);
        Sending = false;
        Finished = true;
        // The last argument tells the two ends apart: true here, false on the host. Both pass the
        // other side's key material and the same tag, so the two calls must change together.
        // Without a KeyExchange the key is empty and is not added to the link.
        const std::vector<uint8_t> key =
            KeyExchange != nullptr ? KeyExchange->DeriveSessionKey(ack.Key, ClientTag, true) : std::vector<uint8_t>{};
        if (!key.empty()) {
            link->AddKey(key);
        }
        Log(LogLevel::Information, "Set session key:");
        SetSessionKey(key);
        Log(LogLevel::Information, "Packet Address: %s:%d, Stored Address: %s:%d", AddressText(ack.ServerIpAddress),
            static_cast<int32_t>(ack.ServerPort), AddressText(link->GetRemoteAddress().sin_addr.s_addr),
            static_cast<int32_t>(ntohs(link->GetRemoteAddress().sin_port)));
        return;
    }
    default:
        return;
    }
}

} // namespace GAME
