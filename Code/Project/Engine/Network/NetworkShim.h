// The narrow door through which game logic hands replicated work to the network: character
// actions the other machines must see, and configuration commands that change actors. The engine
// creates a client, a server and a stub shim and keeps one current with the connection manager;
// callers check the engine's network-game flag first and leave the shim alone in single play.
// Main thread only.
#pragma once

#include "Engine/Network/NetworkLinkStats.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace GAME {

class ActorConfigCommand;
class NetPacket;

/// Send rates of one packet type for one object.
struct ShimPacketStats {
    std::string objectName;
    std::string packetTypeName;
    /// Send rates over 5, 10, 50 and 100 packets.
    std::array<NetworkRateCounter, 4> rates{NetworkRateCounter(5), NetworkRateCounter(10), NetworkRateCounter(50),
                                            NetworkRateCounter(100)};
    int32_t count = 0;
};

class NetworkShim {
public:
    NetworkShim() = default;
    virtual ~NetworkShim() = default;
    NetworkShim(const NetworkShim&) = delete;
    NetworkShim& operator=(const NetworkShim&) = delete;

    /// Sends the packet a replicated character action made (the controller asks the action
    /// before it runs the action here) to the host, and frees it. The stub does nothing.
    virtual void ReplicateAction(std::unique_ptr<NetPacket> packet, uint32_t characterId);
    /// Hands a replicated command's packet to the current connection manager for the host; the
    /// command itself does not run on this machine and is freed. The stub does nothing.
    virtual void SubmitConfigCommand(std::unique_ptr<ActorConfigCommand> command);

    /// Counts one packet of the type sent for the object.
    void RecordPacket(uint32_t objectId, uint32_t type, const std::string& typeName);
    void SetStatisticsEnabled(bool enabled) { statisticsEnabled_ = enabled; }
    const ShimPacketStats* FindStats(uint32_t objectId, uint32_t type) const;

private:
    /// Hands the packet to the current connection manager for the host and counts it for the
    /// object while statistics are on.
    void SendToHost(NetPacket& packet, uint32_t objectId);

    bool statisticsEnabled_ = false;
    std::map<uint32_t, std::map<uint32_t, std::unique_ptr<ShimPacketStats>>> statistics_;
};

/// Single play: nothing reaches the network.
class StubNetworkShim : public NetworkShim {
public:
    void ReplicateAction(std::unique_ptr<NetPacket> packet, uint32_t characterId) override;
    void SubmitConfigCommand(std::unique_ptr<ActorConfigCommand> command) override;
};
/// The host's and a client's shim: the base's sending; a submitted command is deleted afterwards.
class ServerNetworkShim : public NetworkShim {};
class ClientNetworkShim : public NetworkShim {};

} // namespace GAME
