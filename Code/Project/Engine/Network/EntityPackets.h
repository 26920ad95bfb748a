// The two packets that replicate entities outright: the host creates an entity on a client with
// its whole spawn data, or tells a client to drop entities. Each states its fields once in Walk;
// fields are public. Main thread only.
#pragma once

#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Network/WalkedPacket.h"

#include <cstdint>
#include <vector>

namespace GAME {

/// Type 31: the entity to create, always with its spawn data, whether or not the host is known
/// to have it. Made by an entity's spawn-packet operation and sent by the host's controller.
class SpawnActorPacket : public WalkedPacket<SpawnActorPacket, ObjectContainerPacket> {
public:
    SpawnActorPacket() : WalkedPacket(ToId(PacketType::SpawnActor)) {}
    /// Marks ActorId to carry its spawn data before writing it.
    uint32_t Write() override;
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId ActorId{this};
};

/// Type 19: the entities the receiver must drop, in order.
class RemoveEntityPacket : public WalkedPacket<RemoveEntityPacket> {
public:
    RemoveEntityPacket() : WalkedPacket(ToId(PacketType::RemoveEntity)) {}
    template <class Walker>
    void Walk(Walker& w);

    std::vector<uint32_t> EntityIds;
};

} // namespace GAME
