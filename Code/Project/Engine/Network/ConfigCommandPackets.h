// The packets that carry configuration commands between the machines of a network game (types 79
// to 105 and 115 to 131), one class for each kind of command, and the five packets of the same
// block that carry no command: joining and inviting to a party, gold for a player, and a bonus on
// its way to a client or to the host (107, 108, 112, 113, 114).
//
// The packets only hold fields. The network layer of the application fills a packet from a
// command before sending and rebuilds the command from a received one; a packet never looks into
// a command. Every class states its fields once in Walk, which its Write, Read and Describe run.
// `ParentId`, first in every command packet but type 88 (whose flags byte comes before it), is
// the actor the command acts on.
//
// A packet lives for one transfer and belongs to whoever created it or took it from a link. Main
// thread only.
#pragma once

#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Network/WalkedPacket.h"
#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

/// The packets of the command block that carry no command.
enum class ConfigPacketType : uint32_t {
    JoinParty = 107,
    InviteParty = 108,
    GiveGold = 112,
    BonusToClient = 113,
    BonusToServer = 114,
};

/// A new, empty packet of the command block for the type id; null for ids outside it (106 and
/// 109 to 111 among them).
[[nodiscard]] std::unique_ptr<NetPacket> CreateConfigCommandPacket(uint32_t typeId);

/// What every command packet has: the kind of command its class carries and the actor the
/// command acts on.
class ConfigCommandPacketBase : public ObjectInteractionPacket {
public:
    explicit ConfigCommandPacketBase(ConfigCommandType type)
        : ObjectInteractionPacket(static_cast<uint32_t>(type)), commandType_(type) {}

    /// The kind of the class, which a received header's type must match.
    ConfigCommandType GetCommandType() const { return commandType_; }

    SmartObjectId ParentId{this};

private:
    ConfigCommandType commandType_;
};

/// The common frame of a command packet, whose fields, the actor among them, Derived's Walk
/// states. A read that meets a handle whose object could not be made stops there, reports the
/// failed spawn, drops the objects the read made and leaves the packet marked failed, so no
/// command is built from it.
template <class Derived>
class ConfigCmdPacket : public WalkedPacket<Derived, ConfigCommandPacketBase> {
public:
    using WalkedPacket<Derived, ConfigCommandPacketBase>::WalkedPacket;
};

/// The frame of the five packets without a command.
template <class Derived>
class PlainConfigPacket : public WalkedPacket<Derived> {
public:
    explicit PlainConfigPacket(ConfigPacketType type) : WalkedPacket<Derived>(static_cast<uint32_t>(type)) {}
};

// Items.

/// Type 79: equips an item of the inventory at an equipment location.
class AttachItemConfigCmdPacket : public ConfigCmdPacket<AttachItemConfigCmdPacket> {
public:
    AttachItemConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::AttachItem) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ItemId = 0;
    int32_t EquipLocation = 0;
};

/// Type 80: unequips an item.
class DetachItemConfigCmdPacket : public ConfigCmdPacket<DetachItemConfigCmdPacket> {
public:
    DetachItemConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::DetachItem) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ItemId = 0;
};

/// Type 81: releases one of the actor's pets.
class ReleasePetConfigCmdPacket : public ConfigCmdPacket<ReleasePetConfigCmdPacket> {
public:
    ReleasePetConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::ReleasePet) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t PetId = 0;
};

/// Type 82: drops an item beside the character, at the offset the sender chose, so every machine
/// drops it at the same place.
class DropItemConfigCmdPacket : public ConfigCmdPacket<DropItemConfigCmdPacket> {
public:
    DropItemConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::DropItem) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ItemId = 0;
    float OffsetX = 0.0f;
    float OffsetZ = 0.0f;
};

/// Type 83: drops the item held in an equipment location, placed or tossed.
class DropItemFromEquipLocConfigCmdPacket : public ConfigCmdPacket<DropItemFromEquipLocConfigCmdPacket> {
public:
    DropItemFromEquipLocConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::DropItemFromEquipLocation) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ItemId = 0;
    int32_t EquipLocation = 0;
    bool Toss = false;
};

/// Type 84: uses a one-shot item.
class UseItemConfigCmdPacket : public ConfigCmdPacket<UseItemConfigCmdPacket> {
public:
    UseItemConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::UseItem) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ItemId = 0;
    bool Destroy = false;
};

/// Type 85: applies a relic or charm to an item.
class UseRelicConfigCmdPacket : public ConfigCmdPacket<UseRelicConfigCmdPacket> {
public:
    UseRelicConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::UseRelic) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t RelicId = 0;
    uint32_t ItemId = 0;
};

/// Type 86: picks an item up from the world. The item travels as a handle, so a machine that has
/// not seen it yet receives it with the packet.
class PickupItemConfigCmdPacket : public ConfigCmdPacket<PickupItemConfigCmdPacket> {
public:
    PickupItemConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::PickUpItem) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId ItemId{this};
};

/// Type 101: takes an item out of the inventory and destroys it.
class RemoveInventoryItemConfigCmdPacket : public ConfigCmdPacket<RemoveInventoryItemConfigCmdPacket> {
public:
    RemoveInventoryItemConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::RemoveInventoryItem) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t ItemId = 0;
};

// Skills.

/// Type 87: removes a skill's buff from the character and, at a level other than 0 while the
/// character lives, creates it anew.
/// The four numbers travel first, then the three names, then the two trailing numbers.
class CreateRemoveSkillBuffConfigCmdPacket : public ConfigCmdPacket<CreateRemoveSkillBuffConfigCmdPacket> {
public:
    CreateRemoveSkillBuffConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::CreateRemoveSkillBuff) {}
    template <class Walker>
    void Walk(Walker& w);

    /// The granting skill; the receiver does not use it.
    uint32_t SkillId = 0;
    int32_t Level = 0;
    int32_t ModLevel1 = 0;
    int32_t ModLevel2 = 0;
    std::string SkillName;
    std::string ModName1;
    std::string ModName2;
    int32_t TimeToLive = 0;
    uint32_t CasterId = 0;
};

/// Type 88: the outcome of one skill use on its targets, the most frequent packet of the block in
/// a fight. A flags byte first says which optional parts follow: bit 0 the weapon takes part,
/// bit 1 a hit byte follows, bit 2 one target follows without a count, bit 3 a counted list.
class SkillTargetResultConfigCmdPacket : public ConfigCmdPacket<SkillTargetResultConfigCmdPacket> {
public:
    static constexpr uint8_t kUseWeaponBit = 0x01;
    static constexpr uint8_t kHitIterationBit = 0x02;
    static constexpr uint8_t kOneTargetBit = 0x04;
    static constexpr uint8_t kTargetListBit = 0x08;

    SkillTargetResultConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::SkillTargetResult) {}
    template <class Walker>
    void Walk(Walker& w);

    /// The flags byte the members call for.
    uint8_t GetResultFlags() const;

    /// -1 for none.
    int32_t SkillNumber = 0;
    /// The low 16 bits of the sender's seed.
    uint16_t Seed = 0;
    uint32_t WeaponId = 0;
    bool UseWeapon = false;
    WorldCoords OriginCoords;
    /// Travels as its low 8 bits and reads back sign-extended.
    int32_t HitIteration = 0;
    SmartObjectIdListNullable TargetIds{this};
};

/// Type 97: launches a skill's projectile under the id the sender reserved for it.
class CreateProjectileConfigCmdPacket : public ConfigCmdPacket<CreateProjectileConfigCmdPacket> {
public:
    CreateProjectileConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::CreateProjectile) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t SkillNumber = 0;
    uint32_t ProjectileId = 0;
    uint32_t WeaponId = 0;
    WorldCoords Origin;
    SmartObjectIdNullable TargetId{this};
    WorldVec3 TargetPoint;
    uint16_t Seed = 0;
    int32_t HitIteration = 0;
};

/// Type 98: spawns a skill's objects. The k-th object takes the k-th id and the k-th frame; the
/// two counts are independent.
class SpawnObjectConfigCmdPacket : public ConfigCmdPacket<SpawnObjectConfigCmdPacket> {
public:
    SpawnObjectConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::SpawnObject) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t SkillNumber = 0;
    WorldCoords Origin;
    uint32_t TargetId = 0;
    std::vector<WorldCoords> SpawnCoords;
    std::vector<uint32_t> SpawnIds;
    /// Travels as its low 16 bits and reads back sign-extended.
    int32_t SpawnValue = 0;
};

/// Type 99: a skill's level and enabled flag, as their eight-byte record with its padding.
class SkillStateUpdateConfigCmdPacket : public ConfigCmdPacket<SkillStateUpdateConfigCmdPacket> {
public:
    SkillStateUpdateConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::SkillStateUpdate) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t SkillNumber = 0;
    int32_t Level = 0;
    bool Enabled = false;
};

/// Type 100: a skill's active state, as its eight-byte record with its padding.
class SkillActiveStateUpdateConfigCmdPacket : public ConfigCmdPacket<SkillActiveStateUpdateConfigCmdPacket> {
public:
    SkillActiveStateUpdateConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::SkillActiveStateUpdate) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t SkillNumber = 0;
    int32_t SubLevel = 0;
    bool Active = false;
    bool Transition = false;
};

/// Type 120: activates a skill on a target or a point.
class ActivateSkillConfigCmdPacket : public ConfigCmdPacket<ActivateSkillConfigCmdPacket> {
public:
    ActivateSkillConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::ActivateSkill) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t SkillIndex = 0;
    SmartObjectId TargetId{this};
    WorldVec3 TargetPoint;
};

// Fixed items, allies and targets.

/// Type 102: a fixed item's new state and the character that caused it.
class FixedItemStateChangeConfigCmdPacket : public ConfigCmdPacket<FixedItemStateChangeConfigCmdPacket> {
public:
    FixedItemStateChangeConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::FixedItemStateChange) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t State = 0;
    SmartObjectIdNullable TargetId{this};
    /// The sender's play-sound flag; the receiver plays the state's sound whatever it says.
    bool DoSound = false;
};

/// Type 103: a fixed item's main target and its further targets.
class FixedItemTargetConfigCmdPacket : public ConfigCmdPacket<FixedItemTargetConfigCmdPacket> {
public:
    FixedItemTargetConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::FixedItemTarget) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId PrimaryTargetId{this};
    SmartObjectIdList SecondaryTargetIds{this};
};

/// Type 104: the same for the fixed item's skill.
class FixedItemSkillTargetConfigCmdPacket : public ConfigCmdPacket<FixedItemSkillTargetConfigCmdPacket> {
public:
    FixedItemSkillTargetConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::FixedItemSkillTarget) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId PrimaryTargetId{this};
    SmartObjectIdList SkillTargetIds{this};
};

/// Type 105: a strategic-movement object's targets.
class StrategicMovementTargetConfigCmdPacket : public ConfigCmdPacket<StrategicMovementTargetConfigCmdPacket> {
public:
    StrategicMovementTargetConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::StrategicMovementTarget) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectIdList TargetIds{this};
};

/// Type 116: asks an ally (the actor) to attack a character.
class RequestAllyAttackConfigCmdPacket : public ConfigCmdPacket<RequestAllyAttackConfigCmdPacket> {
public:
    RequestAllyAttackConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::RequestAllyAttack) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId RequesterId{this};
    uint32_t TargetId = 0;
};

/// Type 117: asks an ally (the actor) to move to a point.
class RequestAllyMoveConfigCmdPacket : public ConfigCmdPacket<RequestAllyMoveConfigCmdPacket> {
public:
    RequestAllyMoveConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::RequestAllyMove) {}
    template <class Walker>
    void Walk(Walker& w);

    SmartObjectId RequesterId{this};
    WorldVec3 TargetPoint;
};

// Character state.

/// The packets that carry nothing but the actor: steps of strength, dexterity and intelligence up
/// and down, the ends of a trap, a stun and an immobilisation, and the quest and boss notices.
template <ConfigCommandType Type>
class ParentOnlyConfigCmdPacket : public ConfigCmdPacket<ParentOnlyConfigCmdPacket<Type>> {
public:
    ParentOnlyConfigCmdPacket() : ConfigCmdPacket<ParentOnlyConfigCmdPacket<Type>>(Type) {}
    template <class Walker>
    void Walk(Walker& w) {
        w.SmartObjectId("Parent ID: ", this->ParentId);
    }
};

using IncBaseStrengthConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::IncrementBaseStrength>;
using IncBaseDexterityConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::IncrementBaseDexterity>;
using IncBaseIntelligenceConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::IncrementBaseIntelligence>;
using ReleaseTrapConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::ReleaseTrap>;
using ReleaseStunConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::ReleaseStun>;
using ReleaseImmobilizeConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::ReleaseImmobilize>;
using QuestMoveCompletedConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::QuestMoveCompleted>;
using QuestAnimationCompletedConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::QuestAnimationCompleted>;
using DisableRodoviSkillEffectsConfigCmdPacket =
    ParentOnlyConfigCmdPacket<ConfigCommandType::DisableRodoviSkillEffects>;
using DecBaseStrengthConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::DecrementBaseStrength>;
using DecBaseDexterityConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::DecrementBaseDexterity>;
using DecBaseIntelligenceConfigCmdPacket = ParentOnlyConfigCmdPacket<ConfigCommandType::DecrementBaseIntelligence>;

/// Types 92, 93, 130 and 131: life or mana to add or take away; 0 spends or gives back an
/// attribute point for the character's standard step.
template <ConfigCommandType Type>
class BaseAmountConfigCmdPacket : public ConfigCmdPacket<BaseAmountConfigCmdPacket<Type>> {
public:
    BaseAmountConfigCmdPacket() : ConfigCmdPacket<BaseAmountConfigCmdPacket<Type>>(Type) {}
    template <class Walker>
    void Walk(Walker& w);

    int32_t Amount = 0;
};

using IncBaseLifeConfigCmdPacket = BaseAmountConfigCmdPacket<ConfigCommandType::IncrementBaseLife>;
using IncBaseManaConfigCmdPacket = BaseAmountConfigCmdPacket<ConfigCommandType::IncrementBaseMana>;
using DecBaseLifeConfigCmdPacket = BaseAmountConfigCmdPacket<ConfigCommandType::DecrementBaseLife>;
using DecBaseManaConfigCmdPacket = BaseAmountConfigCmdPacket<ConfigCommandType::DecrementBaseMana>;

/// Type 115: plays one of the character's sounds.
class PlaySoundConfigCmdPacket : public ConfigCmdPacket<PlaySoundConfigCmdPacket> {
public:
    PlaySoundConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::PlaySound) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t SoundIndex = 0;
};

/// Type 118: shows or hides the character.
class ShowCharacterConfigCmdPacket : public ConfigCmdPacket<ShowCharacterConfigCmdPacket> {
public:
    ShowCharacterConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::ShowCharacter) {}
    template <class Walker>
    void Walk(Walker& w);

    bool Visible = false;
};

/// Type 119: starts or stops the damage effect of a kind on the character.
class StartStopDamageEffectConfigCmdPacket : public ConfigCmdPacket<StartStopDamageEffectConfigCmdPacket> {
public:
    StartStopDamageEffectConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::StartStopDamageEffect) {}
    template <class Walker>
    void Walk(Walker& w);

    bool Start = false;
    int32_t EffectType = 0;
};

/// Type 124: whether attacking the character angers its allies.
class SetCausesAngerConfigCmdPacket : public ConfigCmdPacket<SetCausesAngerConfigCmdPacket> {
public:
    SetCausesAngerConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::SetCausesAnger) {}
    template <class Walker>
    void Walk(Walker& w);

    bool CausesAnger = false;
};

/// Type 125: whether the character is invincible.
class SetInvincibleConfigCmdPacket : public ConfigCmdPacket<SetInvincibleConfigCmdPacket> {
public:
    SetInvincibleConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::SetInvincible) {}
    template <class Walker>
    void Walk(Walker& w);

    bool Invincible = false;
};

/// Type 126: the character's new team, as the twelve bytes of the team record (major, minor, the
/// set flag and three bytes of padding), not the packed form of entity replication.
class SetTeamConfigCmdPacket : public ConfigCmdPacket<SetTeamConfigCmdPacket> {
public:
    struct TeamFields {
        int32_t Major = 0;
        int32_t Minor = 0;
        bool IsSet = false;
    };

    SetTeamConfigCmdPacket() : ConfigCmdPacket(ConfigCommandType::SetTeam) {}
    template <class Walker>
    void Walk(Walker& w);

    TeamFields Team;
};

// The packets without a command, held and refilled by the outbound network interface.

/// Types 107 and 108: a player joins a party, or invites to it.
template <ConfigPacketType Type>
class PartyConfigCmdPacket : public PlainConfigPacket<PartyConfigCmdPacket<Type>> {
public:
    PartyConfigCmdPacket() : PlainConfigPacket<PartyConfigCmdPacket<Type>>(Type) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t PlayerId = 0;
    int32_t PartyId = 0;
};

using JoinPartyConfigCmdPacket = PartyConfigCmdPacket<ConfigPacketType::JoinParty>;
using InvitePartyConfigCmdPacket = PartyConfigCmdPacket<ConfigPacketType::InviteParty>;

/// Type 112: gold for a player; a positive amount is added, otherwise its magnitude taken away.
class GiveGoldPacket : public PlainConfigPacket<GiveGoldPacket> {
public:
    GiveGoldPacket() : PlainConfigPacket(ConfigPacketType::GiveGold) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t PlayerId = 0;
    int32_t GoldAmount = 0;
};

/// The amounts of a one-time gift (a fixed item, potion or skill) and the player whose action
/// produced it, which both bonus packets begin with. The gift's visual effect does not travel.
struct BonusPacketFields {
    float LifePoints = 0.0f;
    float LifePercent = 0.0f;
    float ManaPoints = 0.0f;
    float ManaPercent = 0.0f;
    uint32_t GoldPoints = 0;
    uint32_t SkillPoints = 0;
    uint32_t AttributePoints = 0;
    uint32_t ExperiencePoints = 0;
    uint32_t OriginatorId = 0;

    template <class Walker>
    void WalkBonus(Walker& w);
};

/// Type 113: a bonus for a client's player; the client applies it unless it produced it itself.
class BonusToClientPacket : public PlainConfigPacket<BonusToClientPacket>, public BonusPacketFields {
public:
    BonusToClientPacket() : PlainConfigPacket(ConfigPacketType::BonusToClient) {}
    template <class Walker>
    void Walk(Walker& w);

    uint32_t RecipientId = 0;
};

/// Type 114: a bonus a client activated, for the host to share among the players.
class BonusToServerPacket : public PlainConfigPacket<BonusToServerPacket>, public BonusPacketFields {
public:
    BonusToServerPacket() : PlainConfigPacket(ConfigPacketType::BonusToServer) {}
    template <class Walker>
    void Walk(Walker& w);

    WorldVec3 Position;
    uint32_t ActivePlayer = 0;
};

} // namespace GAME
