/*
 * Defines what the entity creation and removal packets put on the wire, and forces spawn data into
 * the former.
 */
#include "Engine/Network/EntityPackets.h"

#include "Engine/Core/Engine.h"
#include "Engine/Network/PacketWalkers.h"

namespace GAME {

uint32_t SpawnActorPacket::Write() {
    // Must precede the base Write, which runs Walk over ActorId; the mark stays set afterwards.
    ActorId.SetHasSpawnData(true);
    Engine::Log(Engine::kLogInfo, "Replicating entity %d in SpawnActorPacket", ActorId.GetObjectId());
    return WalkedPacket::Write();
}

template <class Walker>
void SpawnActorPacket::Walk(Walker& w) {
    w.SmartObjectId("Actor Object Id: ", ActorId);
}

template <class Walker>
void RemoveEntityPacket::Walk(Walker& w) {
    w.WordList("Entity IDs: ", "ID: ", EntityIds);
}

template class WalkedPacket<SpawnActorPacket, ObjectContainerPacket>;
template class WalkedPacket<RemoveEntityPacket>;

} // namespace GAME
