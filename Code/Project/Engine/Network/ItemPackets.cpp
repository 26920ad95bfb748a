/*
 * Lists the fields of the item, entity, teleporter and balance packets in the order they are
 * walked. Each Walk hands its labelled fields to whatever walker it is given, so a field is named
 * once for all walkers.
 */
#include "Engine/Network/ItemPackets.h"

#include "Engine/Network/PacketWalkers.h"

namespace GAME {

template <class Walker>
void CreateItemPacket::Walk(Walker& w) {
    // The order of these calls is the packet's layout; machines that disagreed on it would misread
    // each other's fields.
    w.UInt32("Character ID: ", CharacterId);
    w.WorldCoords("Coords: ", Coords);
    w.UInt32("Item ID: ", ItemId);
    w.RecordName("Item Name: ", ItemName);
    w.RecordName("Prefix: ", Prefix);
    w.RecordName("PostFix: ", Postfix);
    w.RecordName("Relic: ", Relic);
    w.RecordName("Relic Bonus: ", RelicBonus);
    w.UInt32("Seed: ", Seed);
    w.UInt32("Var1: ", Var1);
}

template <class Walker>
void CreateEntityPacket::Walk(Walker& w) {
    w.WorldCoords("Coords: ", Coords);
    w.RecordName("Name: ", Name);
    w.UInt32("ObjectId: ", ObjectId);
}

template <class Walker>
void CreateItemTeleportPacket::Walk(Walker& w) {
    w.WorldCoords("Coords: ", Coords);
    w.UInt32("Owner: ", Owner);
    w.UInt32("ObjectId: ", ObjectId);
    w.String("SectorTag: ", SectorTag);
}

template <class Walker>
void DestroyItemTeleportPacket::Walk(Walker& w) {
    w.UInt32("ObjectId: ", ObjectId);
}

template <class Walker>
void GameBalanceUpdatePacket::Walk(Walker& w) {
    w.Int32("Game Balance Level: ", GameBalanceLevel);
}

// The Walk bodies are visible only in this file, so the packet code that uses them is instantiated
// here, after them. A new packet class needs its own line.
template class WalkedPacket<CreateItemPacket>;
template class WalkedPacket<CreateEntityPacket>;
template class WalkedPacket<CreateItemTeleportPacket>;
template class WalkedPacket<DestroyItemTeleportPacket>;
template class WalkedPacket<GameBalanceUpdatePacket>;

} // namespace GAME
