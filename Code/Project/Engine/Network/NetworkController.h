// The game side of network play as the engine sees it: what a received packet means for the game,
// which entities each remote machine must be told about, and how a joining machine is brought
// into the running game. The shell makes one controller per mode (the stub for single play, the
// host's and the client's for a network game), keeps the current one and gives it to the engine.
// The engine and the world tell it about entities entering the world and ask it to add or remove
// entities on a client. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Entity;
class NetPacket;

class NetworkController {
public:
    virtual ~NetworkController() = default;

    /// A packet received by the current connection manager; null is ignored.
    virtual void HandlePacket(NetPacket* packet) = 0;
    /// A machine left the game.
    virtual void RemoveHost(uint32_t hostId) = 0;
    /// Once per normal frame, before the engine's update.
    virtual void Update() = 0;
    virtual void SendChatMessage(const std::wstring& text) = 0;
    virtual void SendJoinData(uint32_t hostId) = 0;
    /// Sends the entity to that host.
    virtual void AddEntity(int32_t hostId, Entity& entity) = 0;
    /// Tells that host to delete the entities.
    virtual void RemoveEntities(int32_t hostId, const std::vector<Entity*>& entities) = 0;
    /// Tells that host to delete the entities of these ids, which are gone here.
    virtual void RemoveGoneEntities(int32_t hostId, const std::vector<uint32_t>& objectIds) = 0;
    /// Tells that host of deaths it was not told while it heard nothing: each character of these
    /// ids, which that host still has alive, is put where it lies here and dies there.
    virtual void TellMissedDeaths(int32_t hostId, const std::vector<uint32_t>& characterIds) = 0;
    /// An entity was put into the world on this machine's own initiative; `added` is the level's
    /// answer.
    virtual void OnEntityAddedToWorld(Entity& entity, bool added) = 0;
    virtual void OnEntitySpawnFailed(uint32_t objectId) = 0;
    /// A count that grows whenever a client's view was updated.
    virtual int32_t GetFrustumUpdateCount() const = 0;
    virtual bool SendClientReady() = 0;
    virtual bool ResetJoinState() = 0;
    virtual bool IsJoinComplete() const = 0;
    virtual void QueueEntityAck(uint32_t objectId) = 0;
};

/// Makes a packet object for a type id received from the network (NetworkPacketCreator).
class NetworkPacketCreatorBase {
public:
    virtual ~NetworkPacketCreatorBase() = default;
    /// A new packet of the type, or null for an unknown type.
    [[nodiscard]] virtual std::unique_ptr<NetPacket> CreatePacket(uint32_t typeId) = 0;
};

} // namespace GAME
