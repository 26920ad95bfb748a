// A configuration command: one change to an actor (equip or drop an item, spend an attribute point,
// update a skill, change a team) written down as plain data. Game code builds a command and hands
// it to the actor (Actor::SubmitConfigCommand); single play executes it at once, inside the
// submitter's call, so a command may run while its submitter is still on the stack. A network game
// turns it into the packet of its type instead, and the machines that receive the packet rebuild
// the command and execute it there.
//
// The kinds live in the game layer; the engine only carries them. Whoever holds the unique_ptr owns
// the command. Main thread only.
#pragma once

#include "Engine/Network/NetPacket.h"

#include <cstdint>
#include <memory>

namespace GAME {

/// The packet type of each kind of command; the numbers are those the packets carry.
enum class ConfigCommandType : uint32_t {
    AttachItem = 79,
    DetachItem = 80,
    ReleasePet = 81,
    DropItem = 82,
    DropItemFromEquipLocation = 83,
    UseItem = 84,
    UseRelic = 85,
    PickUpItem = 86,
    CreateRemoveSkillBuff = 87,
    SkillTargetResult = 88,
    IncrementBaseStrength = 89,
    IncrementBaseDexterity = 90,
    IncrementBaseIntelligence = 91,
    IncrementBaseLife = 92,
    IncrementBaseMana = 93,
    ReleaseTrap = 94,
    ReleaseStun = 95,
    ReleaseImmobilize = 96,
    CreateProjectile = 97,
    SpawnObject = 98,
    SkillStateUpdate = 99,
    SkillActiveStateUpdate = 100,
    RemoveInventoryItem = 101,
    FixedItemStateChange = 102,
    FixedItemTarget = 103,
    FixedItemSkillTarget = 104,
    StrategicMovementTarget = 105,
    PlaySound = 115,
    RequestAllyAttack = 116,
    RequestAllyMove = 117,
    ShowCharacter = 118,
    StartStopDamageEffect = 119,
    ActivateSkill = 120,
    QuestMoveCompleted = 121,
    QuestAnimationCompleted = 122,
    DisableRodoviSkillEffects = 123,
    SetCausesAnger = 124,
    SetInvincible = 125,
    SetTeam = 126,
    DecrementBaseStrength = 127,
    DecrementBaseDexterity = 128,
    DecrementBaseIntelligence = 129,
    DecrementBaseLife = 130,
    DecrementBaseMana = 131,
};

class ActorConfigCommand {
public:
    virtual ~ActorConfigCommand() = default;
    ActorConfigCommand(const ActorConfigCommand&) = delete;
    ActorConfigCommand& operator=(const ActorConfigCommand&) = delete;

    /// Applies the change on this machine; nothing when the actor is gone or of the wrong class.
    virtual void Execute() {}
    /// Turns a command into the packet that carries it; installed at start-up by the layer that
    /// knows both the command kinds and the packets.
    using PacketEncoder = std::unique_ptr<NetPacket> (*)(const ActorConfigCommand& command);
    static void SetPacketEncoder(PacketEncoder encoder) { packetEncoder_ = encoder; }

    /// The packet that carries the command to the other machines, or none when no encoder is
    /// installed or the kind has no packet.
    [[nodiscard]] virtual std::unique_ptr<NetPacket> CreatePacket() const {
        return packetEncoder_ != nullptr ? packetEncoder_(*this) : nullptr;
    }

    uint32_t GetActorId() const { return actorId_; }
    bool IsReplicated() const { return replicated_; }
    ConfigCommandType GetType() const { return type_; }

protected:
    /// Every concrete kind travels to the other machines.
    ActorConfigCommand(uint32_t actorId, ConfigCommandType type) : actorId_(actorId), type_(type), replicated_(true) {}

private:
    static inline PacketEncoder packetEncoder_ = nullptr;

    uint32_t actorId_;
    ConfigCommandType type_;
    bool replicated_;
};

} // namespace GAME
