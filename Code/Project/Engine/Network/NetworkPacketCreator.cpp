/*
 * Maps a packet type id to a newly made, still empty packet object, first through a switch over
 * the connection, link and chat types and then through the configuration command factory.
 */
#include "Engine/Network/NetworkPacketCreator.h"

#include "Engine/Network/ConfigCommandPackets.h"
#include "Engine/Network/ConnectionPackets.h"

namespace GAME {

// The caller owns the packet and must be ready for null, since the id is taken as it comes and is
// not checked beforehand. A new packet class needs its own case here unless
// CreateConfigCommandPacket makes it.
std::unique_ptr<NetPacket> NetworkPacketCreator::CreatePacket(uint32_t typeId) {
    switch (static_cast<PacketType>(typeId)) {
    case PacketType::ClientServerQuery:
        return std::make_unique<ClientServerQueryPacket>();
    case PacketType::ServerAnnounce:
        return std::make_unique<ServerAnnouncePacket>();
    case PacketType::ServerConnectRequest:
        return std::make_unique<ServerConnectRequestPacket>();
    case PacketType::ServerConnectAck:
        return std::make_unique<ServerConnectAckPacket>();
    case PacketType::ServerConnectReject:
        return std::make_unique<ServerConnectRejectPacket>();
    case PacketType::ConnectionVerify:
        return std::make_unique<ConnectionVerifyPacket>();
    case PacketType::ClientReady:
        return std::make_unique<ClientReadyPacket>();
    case PacketType::DisconnectClient:
        return std::make_unique<DisconnectClientPacket>();
    case PacketType::Heartbeat:
        return std::make_unique<HeartbeatPacket>();
    case PacketType::HeartbeatResponse:
        return std::make_unique<HeartbeatResponsePacket>();
    case PacketType::ClientDisconnect:
        return std::make_unique<ClientDisconnectPacket>();
    case PacketType::RemoveClient:
        return std::make_unique<RemoveClientPacket>();
    case PacketType::RequestResend:
        return std::make_unique<RequestResendPacket>();
    case PacketType::LinkControlAck:
        return std::make_unique<LinkControlAckPacket>();
    case PacketType::LinkMTUTest:
        return std::make_unique<LinkMTUTestPacket>();
    case PacketType::Fragment:
        return std::make_unique<FragmentPacket>();
    case PacketType::Chat:
        return std::make_unique<ChatPacket>();
    default:
        // Asked only when no case above matches, so an id listed in the switch never gets this
        // far. A null result means that this factory does not know the id either, and it falls
        // through to the null return.
        if (auto packet = CreateConfigCommandPacket(typeId)) {
            return packet;
        }
        // TODO(multiplayer): the world, session, trade, market, quest-command, entity, action and
        // configuration-command packets (types 17, 19 to 61, 63 to 108, 112 to 131), as their classes
        // come with the network controllers.
        return nullptr;
    }
}

} // namespace GAME
