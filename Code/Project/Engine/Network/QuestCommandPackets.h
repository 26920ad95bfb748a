// The commands by which a quest script moves, walks, animates a character, makes it use a skill,
// or locks a fixed item, sent from the machine whose script issues them to the host, which hands
// them to the character's controller. Each class states its fields once in Walk; fields are
// public. Main thread only.
#pragma once

#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/WalkedPacket.h"
#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <string>

namespace GAME {

/// The layout of types 56 and 57: a move to a target object or place.
template <class Derived>
class QuestCommandMotionPacket : public WalkedPacket<Derived> {
public:
    using WalkedPacket<Derived>::WalkedPacket;
    template <class Walker>
    void Walk(Walker& w) {
        w.UInt32("Character Id: ", CharacterId);
        w.UInt32("Target Id: ", TargetId);
        w.WorldVec3("Target Pos: ", TargetPos);
        w.Bool("allow Interruptions: ", AllowInterruptions);
    }

    uint32_t CharacterId = 0;
    uint32_t TargetId = 0;
    WorldVec3 TargetPos;
    bool AllowInterruptions = false;
};

/// Type 56: the character runs to the target.
class QuestCommandMovePacket : public QuestCommandMotionPacket<QuestCommandMovePacket> {
public:
    QuestCommandMovePacket() : QuestCommandMotionPacket(ToId(PacketType::QuestCommandMove)) {}
};

/// Type 57: the character walks to the target.
class QuestCommandWalkPacket : public QuestCommandMotionPacket<QuestCommandWalkPacket> {
public:
    QuestCommandWalkPacket() : QuestCommandMotionPacket(ToId(PacketType::QuestCommandWalk)) {}
};

/// Type 58: the character plays an animation.
class QuestCommandPlayAnimationPacket : public WalkedPacket<QuestCommandPlayAnimationPacket> {
public:
    QuestCommandPlayAnimationPacket() : WalkedPacket(ToId(PacketType::QuestCommandPlayAnimation)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t CharacterId = 0;
    uint32_t Animation = 0;
    bool Looping = false;
    bool AllowInterruptions = false;
};

/// Type 59: the character uses a skill on a target.
class QuestCommandUseSkillPacket : public WalkedPacket<QuestCommandUseSkillPacket> {
public:
    QuestCommandUseSkillPacket() : WalkedPacket(ToId(PacketType::QuestCommandUseSkill)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t CharacterId = 0;
    uint32_t TargetId = 0;
    std::string SkillName;
    bool AllowInterruptions = false;
};

/// Type 60: a fixed item is locked (true) or unlocked.
class QuestCommandLockFixedItemPacket : public WalkedPacket<QuestCommandLockFixedItemPacket> {
public:
    QuestCommandLockFixedItemPacket() : WalkedPacket(ToId(PacketType::QuestCommandLockFixedItem)) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ObjectId = 0;
    bool Locked = false;
};

} // namespace GAME
