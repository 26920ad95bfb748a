// The game side of network play as the engine sees it: the controller the shell installs for the
// current mode (stub in single play, host or client in a network game). The engine and the world
// tell it about entities entering the world and ask it to add or remove entities on a client.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class Entity;
class NetPacket;

class NetworkController {
public:
    virtual ~NetworkController() = default;

    /// An entity was put into the world on this machine; `added` is the level's answer.
    virtual void OnEntityAddedToWorld(Entity& entity, bool added) = 0;
    /// Sends the entity to that host.
    virtual void AddEntity(int32_t hostId, Entity& entity) = 0;
    /// Tells that host to delete the entities.
    virtual void RemoveEntities(int32_t hostId, const std::vector<Entity*>& entities) = 0;
    /// A count that grows whenever a client's view was updated.
    virtual uint32_t GetFrustumUpdateCount() const = 0;
};

/// Makes a packet object for a type id received from the network.
class NetworkPacketCreator {
public:
    virtual ~NetworkPacketCreator() = default;
    /// A new packet of the type, or null for an unknown type.
    [[nodiscard]] virtual std::unique_ptr<NetPacket> CreatePacket(uint32_t typeId) = 0;
};

} // namespace GAME
