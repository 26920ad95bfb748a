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

/// The frame of an action packet whose own fields one Walk states.
template <class Derived>
class WalkedActionPacket : public CharacterActionPacket {
public:
    using CharacterActionPacket::CharacterActionPacket;
    void WriteActionData(NetPacketWriter& writer) override;
    void ReadActionData(NetPacketReader& reader) override;
    /// The header block, then the action's own labelled fields (not the approach move).
    std::string Describe(bool withOffsets) override;
};

/// The layout of types 63 and 64: the character and where it stood when the action was made
/// (a position without a region when it did not exist).
template <class Derived>
class StandingActionPacket : public WalkedActionPacket<Derived> {
public:
    using WalkedActionPacket<Derived>::WalkedActionPacket;
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Entity ID: ", EntityId);
        w.WorldVec3(nullptr, Position);
    }

    SmartObjectId EntityId{this};
    WorldVec3 Position;
};

/// Type 63.
class IdleActionPacket : public StandingActionPacket<IdleActionPacket> {
public:
    IdleActionPacket() : StandingActionPacket(ToId(PacketType::IdleAction)) {}
};

/// Type 64.
class LongIdleActionPacket : public StandingActionPacket<LongIdleActionPacket> {
public:
    LongIdleActionPacket() : StandingActionPacket(ToId(PacketType::LongIdleAction)) {}
};

/// Type 65: a move from StartLocation to WorldLocation, toward TargetId (0 for a plain move), with
/// the skill to use on arrival (-1 for none; 0 to 65534 travel).
class MoveToPacket : public WalkedActionPacket<MoveToPacket> {
public:
    MoveToPacket() : WalkedActionPacket(ToId(PacketType::MoveTo)) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    uint32_t TargetId = 0;
    WorldVec3 StartLocation;
    WorldVec3 WorldLocation;
    int32_t SkillNumber = 0;
    float Speed = 0.0f;
};

/// Type 66: a walk from StartLocation to WorldLocation toward TargetId.
class WalkPacket : public WalkedActionPacket<WalkPacket> {
public:
    WalkPacket() : WalkedActionPacket(ToId(PacketType::Walk)) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    uint32_t TargetId = 0;
    WorldVec3 StartLocation;
    WorldVec3 WorldLocation;
};

/// The layout of types 67 and 68: the character, the item, and where the character stood.
template <class Derived>
class ItemActionPacket : public WalkedActionPacket<Derived> {
public:
    using WalkedActionPacket<Derived>::WalkedActionPacket;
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

/// Type 67.
class PickUpItemPacket : public ItemActionPacket<PickUpItemPacket> {
public:
    PickUpItemPacket() : ItemActionPacket(ToId(PacketType::PickUpItem)) {}
};

/// Type 68.
class UseItemPacket : public ItemActionPacket<UseItemPacket> {
public:
    UseItemPacket() : ItemActionPacket(ToId(PacketType::UseItem)) {}
};

/// Type 69: an attack on DefenderId at Location with a skill (-1 for none) and the attack's
/// random seed (16 bits, read back sign-extended).
class AttackPacket : public WalkedActionPacket<AttackPacket> {
public:
    AttackPacket() : WalkedActionPacket(ToId(PacketType::Attack)) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId AttackerId{this};
    uint32_t DefenderId = 0;
    WorldVec3 Location;
    int32_t SkillNumber = 0;
    int32_t Seed = 0;
    WorldVec3 AttackerPosition;
};

/// The layout of types 70 to 72: the character that suffers the effect. These never carry an
/// approach move.
template <class Derived>
class SufferedActionPacket : public WalkedActionPacket<Derived> {
public:
    using WalkedActionPacket<Derived>::WalkedActionPacket;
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

/// Type 70.
class TakeStunPacket : public SufferedActionPacket<TakeStunPacket> {
public:
    TakeStunPacket() : SufferedActionPacket(ToId(PacketType::TakeStun)) {}
};

/// Type 71.
class ImmobilizePacket : public SufferedActionPacket<ImmobilizePacket> {
public:
    ImmobilizePacket() : SufferedActionPacket(ToId(PacketType::Immobilize)) {}
};

/// Type 72.
class TakeTrapPacket : public SufferedActionPacket<TakeTrapPacket> {
public:
    TakeTrapPacket() : SufferedActionPacket(ToId(PacketType::TakeTrap)) {}
};

/// Type 73: a death, with the ids of its death handlers as the die action holds them.
class DiePacket : public WalkedActionPacket<DiePacket> {
public:
    DiePacket() : WalkedActionPacket(ToId(PacketType::Die)) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    std::vector<uint32_t> DeathHandlerIds;
};

/// The layout of types 74 and 76: the character and the one it speaks to or engages.
template <class Derived>
class TargetedActionPacket : public WalkedActionPacket<Derived> {
public:
    using WalkedActionPacket<Derived>::WalkedActionPacket;
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Entity ID: ", EntityId);
        w.UInt32("Target ID: ", TargetId);
    }

    SmartObjectId EntityId{this};
    uint32_t TargetId = 0;
};

/// Type 74.
class ChatActionPacket : public TargetedActionPacket<ChatActionPacket> {
public:
    ChatActionPacket() : TargetedActionPacket(ToId(PacketType::ChatAction)) {}
};

/// Type 76.
class EngageNpcPacket : public TargetedActionPacket<EngageNpcPacket> {
public:
    EngageNpcPacket() : TargetedActionPacket(ToId(PacketType::EngageNpc)) {}
};

/// Type 75: an animation of a type from the character's set; AnimationNameDigest names one
/// animation of that type by the digest of its name (all zero for none in particular).
class PlayAnimationActionPacket : public WalkedActionPacket<PlayAnimationActionPacket> {
public:
    PlayAnimationActionPacket() : WalkedActionPacket(ToId(PacketType::PlayAnimationAction)) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    uint32_t AnimationType = 0;
    std::array<uint8_t, 16> AnimationNameDigest{};
    float SpeedModifier = 0.0f;
    bool Loop = false;
    uint32_t Iteration = 0;
};

/// Type 77.
class SpawnActionPacket : public WalkedActionPacket<SpawnActionPacket> {
public:
    SpawnActionPacket() : WalkedActionPacket(ToId(PacketType::SpawnAction)) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
};

/// Type 78: the character reappears at RespawnCoords, facing as they say.
class RespawnPacket : public WalkedActionPacket<RespawnPacket> {
public:
    RespawnPacket() : WalkedActionPacket(ToId(PacketType::Respawn)) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId EntityId{this};
    WorldCoords RespawnCoords;
};

} // namespace GAME
