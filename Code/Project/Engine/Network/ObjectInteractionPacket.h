// The bases of packets that name game objects through SmartObjectId handles. Each handle
// registers itself here when constructed. Before the packet goes to a host, IsReady decides
// whether it concerns that host and which handles carry the spawn data of an object the host has
// not been told about; once the packet is read, RefreshObjectIds spawns the objects that came
// with it. The packet does not own the handles it lists: they are its own members. Main thread
// only.
#pragma once

#include "Engine/Network/NetPacket.h"

#include <vector>

namespace GAME {

class SmartObjectId;

class ObjectInteractionPacket : public NetPacket {
public:
    explicit ObjectInteractionPacket(uint32_t typeId) : NetPacket(typeId) {}

    void AddReference(SmartObjectId* handle) { references_.push_back(handle); }
    void RemoveReference(SmartObjectId* handle);
    const std::vector<SmartObjectId*>& GetReferences() const { return references_; }

    /// False when the host knows none of the entities the packet names; otherwise marks the
    /// handles of the entities it does not know to carry their spawn data, records those
    /// entities for the host as confirmed and answers true.
    bool IsReady(uint32_t hostId) override;
    /// Spawns every handle that came with spawn data.
    void RefreshObjectIds() override;

    /// After a read that failed: frees the entities the read created and reports each of them,
    /// and each one that could not be created, to the network controller as a failed spawn.
    void DiscardSpawnData();

private:
    std::vector<SmartObjectId*> references_;
};

/// The base of the packets that carry a whole object: it always travels with its spawn data and
/// goes to every host it is sent to.
class ObjectContainerPacket : public ObjectInteractionPacket {
public:
    using ObjectInteractionPacket::ObjectInteractionPacket;
    bool IsReady(uint32_t hostId) override;
};

} // namespace GAME
