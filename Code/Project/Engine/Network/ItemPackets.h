// What the game rules of one machine create or change for every machine: items given to a
// character or placed in the world, entities, the item teleporters and the game's balance level.
// Each class states its fields once in Walk; fields are public, filled by the sender after
// construction and read by the receiver after Read. None names objects through handles, so all
// are ready for every host. Whoever holds a packet deletes it. Main thread only.
#pragma once

#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/WalkedPacket.h"
#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <string>

namespace GAME {

/// Type 32: an item given to a character, or placed in the world at Coords when CharacterId is 0.
/// ItemId to Var1 are the item's replica, the seed in full.
class CreateItemPacket : public WalkedPacket<CreateItemPacket> {
public:
    CreateItemPacket() : WalkedPacket(ToId(PacketType::CreateItem)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t CharacterId = 0;
    WorldCoords Coords;
    uint32_t ItemId = 0;
    std::string ItemName;
    std::string Prefix;
    std::string Postfix;
    std::string Relic;
    std::string RelicBonus;
    uint32_t Seed = 0;
    uint32_t Var1 = 0;
};

/// Type 33: an entity placed in the world under the given id.
class CreateEntityPacket : public WalkedPacket<CreateEntityPacket> {
public:
    CreateEntityPacket() : WalkedPacket(ToId(PacketType::CreateEntity)) {}
    template <class Walker>
    void Walk(Walker& w);

    WorldCoords Coords;
    std::string Name;
    uint32_t ObjectId = 0;
};

/// Type 44: an item teleporter placed in the world for its owner.
class CreateItemTeleportPacket : public WalkedPacket<CreateItemTeleportPacket> {
public:
    CreateItemTeleportPacket() : WalkedPacket(ToId(PacketType::CreateItemTeleport)) {}
    template <class Walker>
    void Walk(Walker& w);

    WorldCoords Coords;
    uint32_t Owner = 0;
    uint32_t ObjectId = 0;
    std::string SectorTag;
};

/// Type 45: an item teleporter to remove.
class DestroyItemTeleportPacket : public WalkedPacket<DestroyItemTeleportPacket> {
public:
    DestroyItemTeleportPacket() : WalkedPacket(ToId(PacketType::DestroyItemTeleport)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ObjectId = 0;
};

/// Type 61: the game's new balance level. Only the host sends it.
class GameBalanceUpdatePacket : public WalkedPacket<GameBalanceUpdatePacket> {
public:
    GameBalanceUpdatePacket() : WalkedPacket(ToId(PacketType::GameBalanceUpdate)) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t GameBalanceLevel = 0;
};

} // namespace GAME
