// The character actions that must happen on every machine, one packet per kind (types 63 to 78).
// Each begins with the acting character as a handle, so that IsReady can send the character's
// spawn data to a host that lacks it and the receiver spawns it before the action is rebuilt;
// the approach move that every action may carry comes first on the wire (CharacterActionPacket).
// Each class states its own fields once in Walk, which WriteActionData, ReadActionData and
// Describe run. The acting machine's action data fills a packet; Main/Network turns a received
// one back into the action. Main thread only.
#pragma once

#include "Engine/Network/CharacterActionPacket.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/World/WorldCoords.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// The frame of an action packet of the given type whose own fields one Walk of Derived states.
template <class Derived, PacketType Type>
class WalkedActionPacket : public CharacterActionPacket {
public:
    WalkedActionPacket() : CharacterActionPacket(ToId(Type)) {}
    void WriteActionData(NetPacketWriter& writer) override;
    void ReadActionData(NetPacketReader& reader) override;
    /// The header block, then the action's own labelled fields (not the approach move).
    std::string Describe(bool withOffsets) override;
};

/// Types 63 and 64: the character and where it stood when the action was made (a position
/// without a region when it did not exist).
template <PacketType Type>
class StandingActionPacket : public WalkedActionPacket<StandingActionPacket<Type>, Type> {
public:
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Entity ID: ", EntityId);
        w.WorldVec3(nullptr, Position);
    }

    SmartObjectId EntityId{this};
    WorldVec3 Position;
};

using IdleActionPacket = StandingActionPacket<PacketType::IdleAction>;
using LongIdleActionPacket = StandingActionPacket<PacketType::LongIdleAction>;

/// The layout types 65 and 66 begin with: the character's way from StartLocation to
/// WorldLocation, toward TargetId (0 for none).
template <class Derived, PacketType Type>
class RouteActionPacket : public WalkedActionPacket<Derived, Type> {
public:
    template <class Walker>
    void WalkRoute(Walker& w) {
        w.SmartObjectId("Entity ID: ", EntityId);
        w.UInt32("Target ID: ", TargetId);
        w.WorldVec3("Start Location: ", StartLocation);
        w.WorldVec3("World Location: ", WorldLocation);
    }

    SmartObjectId EntityId{this};
    uint32_t TargetId = 0;
    WorldVec3 StartLocation;
    WorldVec3 WorldLocation;
};

/// Type 65: a move along its route with the skill to use on arrival (-1 for none; 0 to 65534
/// travel) and the speed of the move.
class MoveToPacket : public RouteActionPacket<MoveToPacket, PacketType::MoveTo> {
public:
    template <class Walker>
    void Walk(Walker& w);

    int32_t SkillNumber = 0;
    float Speed = 0.0f;
};

/// Type 66: a walk along its route.
class WalkPacket : public RouteActionPacket<WalkPacket, PacketType::Walk> {
public:
    template <class Walker>
    void Walk(Walker& w) {
        WalkRoute(w);
    }
};

/// Types 67 and 68: the character, the item, and where the character stood.
template <PacketType Type>
class ItemActionPacket : public WalkedActionPacket<ItemActionPacket<Type>, Type> {
public:
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Entity ID: ", EntityId);
        w.UInt32("Item ID: ", ItemId);
        w.WorldVec3(nullptr, Position);
    }

    SmartObjectId EntityId{this};
    uint32_t ItemId = 0;
    WorldVec3 Position;
};

using PickUpItemPacket = ItemActionPacket<PacketType::PickUpItem>;
using UseItemPacket = ItemActionPacket<PacketType::UseItem>;

/// Type 69: an attack on DefenderId at Location with a skill (-1 for none) and the attack's
/// random seed (16 bits, read back sign-extended).
class AttackPacket : public WalkedActionPacket<AttackPacket, PacketType::Attack> {
public:
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId AttackerId{this};
    uint32_t DefenderId = 0;
    WorldVec3 Location;
    int32_t SkillNumber = 0;
    int32_t Seed = 0;
    WorldVec3 AttackerPosition;
};

/// Types 70 to 72: the character that suffers the effect. These never carry an approach move.
template <PacketType Type>
class SufferedActionPacket : public WalkedActionPacket<SufferedActionPacket<Type>, Type> {
public:
    /// Writes without an approach move, whatever the fields say.
    uint32_t Write() override {
        this->HasApproachMove = false;
        return CharacterActionPacket::Write();
    }
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Parent ID: ", ParentId);
    }

    SmartObjectId ParentId{this};
};

using TakeStunPacket = SufferedActionPacket<PacketType::TakeStun>;
using ImmobilizePacket = SufferedActionPacket<PacketType::Immobilize>;
using TakeTrapPacket = SufferedActionPacket<PacketType::TakeTrap>;

/// Type 73: a death, with the ids of its death handlers as the die action holds them.
class DiePacket : public WalkedActionPacket<DiePacket, PacketType::Die> {
public:
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    std::vector<uint32_t> DeathHandlerIds;
};

/// Types 74 and 76: the character and the one it speaks to or engages.
template <PacketType Type>
class TargetedActionPacket : public WalkedActionPacket<TargetedActionPacket<Type>, Type> {
public:
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Entity ID: ", EntityId);
        w.UInt32("Target ID: ", TargetId);
    }

    SmartObjectId EntityId{this};
    uint32_t TargetId = 0;
};

using ChatActionPacket = TargetedActionPacket<PacketType::ChatAction>;
using EngageNpcPacket = TargetedActionPacket<PacketType::EngageNpc>;

/// Type 75: an animation of a type from the character's set; AnimationNameDigest names one
/// animation of that type by the digest of its name (all zero for none in particular).
class PlayAnimationActionPacket
    : public WalkedActionPacket<PlayAnimationActionPacket, PacketType::PlayAnimationAction> {
public:
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    uint32_t AnimationType = 0;
    std::array<uint8_t, 16> AnimationNameDigest{};
    float SpeedModifier = 0.0f;
    bool Loop = false;
    uint32_t Iteration = 0;
};

/// Type 77: the character spawns.
class SpawnActionPacket : public WalkedActionPacket<SpawnActionPacket, PacketType::SpawnAction> {
public:
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Entity ID: ", EntityId);
    }

    SmartObjectId EntityId{this};
};

/// Type 78: the character reappears at RespawnCoords, facing as they say.
class RespawnPacket : public WalkedActionPacket<RespawnPacket, PacketType::Respawn> {
public:
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    WorldCoords RespawnCoords;
};

} // namespace GAME
