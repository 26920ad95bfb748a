// The kinds of configuration command: each one change to an actor, its fields in the order the
// packet carries them. A kind looks its target up by id with a class test each time it executes and
// does nothing when the target is gone or of the wrong class. Built by controllers, skills, fixed
// items, quests and the interface, submitted through Actor::SubmitConfigCommand. Main thread only.
#pragma once

#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Team.h"
#include "Game/Skills/SkillState.h"
#include "Utility/RecycledAllocation.h"
#include "Utility/ScratchVector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Equips an item of the inventory at the location.
class AttachItemConfigCmd : public ActorConfigCommand {
public:
    AttachItemConfigCmd(uint32_t actorId, uint32_t itemId, int32_t equipLocation)
        : ActorConfigCommand(actorId, ConfigCommandType::AttachItem), itemId_(itemId), equipLocation_(equipLocation) {}
    void Execute() override;
    uint32_t GetItemId() const { return itemId_; }
    int32_t GetEquipLocation() const { return equipLocation_; }

private:
    uint32_t itemId_ = 0;
    int32_t equipLocation_ = 0;
};

/// Unequips an item back into the inventory.
class DetachItemConfigCmd : public ActorConfigCommand {
public:
    DetachItemConfigCmd(uint32_t actorId, uint32_t itemId)
        : ActorConfigCommand(actorId, ConfigCommandType::DetachItem), itemId_(itemId) {}
    void Execute() override;
    uint32_t GetItemId() const { return itemId_; }

private:
    uint32_t itemId_ = 0;
};

/// Lets a pet or joined monster of the actor die.
class ReleasePetConfigCmd : public ActorConfigCommand {
public:
    ReleasePetConfigCmd(uint32_t actorId, uint32_t petId)
        : ActorConfigCommand(actorId, ConfigCommandType::ReleasePet), petId_(petId) {}
    void Execute() override;
    uint32_t GetPetId() const { return petId_; }

private:
    uint32_t petId_ = 0;
};

/// Drops an inventory item beside the character.
class DropItemConfigCmd : public ActorConfigCommand {
public:
    DropItemConfigCmd(uint32_t actorId, uint32_t itemId, float offsetX, float offsetZ)
        : ActorConfigCommand(actorId, ConfigCommandType::DropItem), itemId_(itemId), offsetX_(offsetX),
          offsetZ_(offsetZ) {}
    void Execute() override;
    uint32_t GetItemId() const { return itemId_; }
    float GetOffsetX() const { return offsetX_; }
    float GetOffsetZ() const { return offsetZ_; }

private:
    uint32_t itemId_ = 0;
    float offsetX_ = 0.0f;
    float offsetZ_ = 0.0f;
};

/// Drops an equipped item where it is held; tossed, it flies off as a physics object.
class DropItemFromEquipLocationConfigCmd : public ActorConfigCommand {
public:
    DropItemFromEquipLocationConfigCmd(uint32_t actorId, uint32_t itemId, int32_t equipLocation, bool toss)
        : ActorConfigCommand(actorId, ConfigCommandType::DropItemFromEquipLocation), itemId_(itemId),
          equipLocation_(equipLocation), toss_(toss) {}
    void Execute() override;
    uint32_t GetItemId() const { return itemId_; }
    int32_t GetEquipLocation() const { return equipLocation_; }
    bool GetToss() const { return toss_; }

private:
    uint32_t itemId_ = 0;
    int32_t equipLocation_ = 0;
    bool toss_ = false;
};

/// Uses a one-shot item on the character.
class UseItemConfigCmd : public ActorConfigCommand {
public:
    UseItemConfigCmd(uint32_t actorId, uint32_t itemId, bool consume)
        : ActorConfigCommand(actorId, ConfigCommandType::UseItem), itemId_(itemId), consume_(consume) {}
    void Execute() override;
    uint32_t GetItemId() const { return itemId_; }
    bool GetConsume() const { return consume_; }

private:
    uint32_t itemId_ = 0;
    bool consume_ = false;
};

/// Combines a relic with an item.
class UseRelicConfigCmd : public ActorConfigCommand {
public:
    UseRelicConfigCmd(uint32_t actorId, uint32_t relicId, uint32_t targetItemId)
        : ActorConfigCommand(actorId, ConfigCommandType::UseRelic), relicId_(relicId), targetItemId_(targetItemId) {}
    void Execute() override;
    uint32_t GetRelicId() const { return relicId_; }
    uint32_t GetTargetItemId() const { return targetItemId_; }

private:
    uint32_t relicId_ = 0;
    uint32_t targetItemId_ = 0;
};

/// Takes an item from the world into a player's inventory.
class CharPickUpConfigCmd : public ActorConfigCommand {
public:
    CharPickUpConfigCmd(uint32_t actorId, uint32_t itemId)
        : ActorConfigCommand(actorId, ConfigCommandType::PickUpItem), itemId_(itemId) {}
    void Execute() override;
    uint32_t GetItemId() const { return itemId_; }

private:
    uint32_t itemId_ = 0;
};

/// Creates a carried buff, or removes it at level 0.
class CreateRemoveSkillBuffConfigCmd : public ActorConfigCommand {
public:
    CreateRemoveSkillBuffConfigCmd(uint32_t actorId, const std::string& buffName, int32_t buffLevel,
                                   const std::string& modifierName1, int32_t modifierLevel1,
                                   const std::string& modifierName2, int32_t modifierLevel2, int32_t durationMs,
                                   uint32_t casterId)
        : ActorConfigCommand(actorId, ConfigCommandType::CreateRemoveSkillBuff), buffName_(buffName),
          buffLevel_(buffLevel), modifierName1_(modifierName1), modifierLevel1_(modifierLevel1),
          modifierName2_(modifierName2), modifierLevel2_(modifierLevel2), durationMs_(durationMs), casterId_(casterId) {
    }
    void Execute() override;
    const std::string& GetBuffName() const { return buffName_; }
    int32_t GetBuffLevel() const { return buffLevel_; }
    const std::string& GetModifierName1() const { return modifierName1_; }
    int32_t GetModifierLevel1() const { return modifierLevel1_; }
    const std::string& GetModifierName2() const { return modifierName2_; }
    int32_t GetModifierLevel2() const { return modifierLevel2_; }
    int32_t GetDurationMs() const { return durationMs_; }
    uint32_t GetCasterId() const { return casterId_; }

private:
    std::string buffName_;
    int32_t buffLevel_ = 0;
    std::string modifierName1_;
    int32_t modifierLevel1_ = 0;
    std::string modifierName2_;
    int32_t modifierLevel2_ = 0;
    int32_t durationMs_ = 0;
    uint32_t casterId_ = 0;
};

/// Applies a skill's attack to the targets it found. Every blow makes one and drops it once it is
/// executed or sent, so its memory is recycled and its target list borrows its room.
class SkillTargetResultConfigCmd : public ActorConfigCommand, public RecycledAllocation<SkillTargetResultConfigCmd> {
public:
    SkillTargetResultConfigCmd(uint32_t actorId, int32_t skillIndex, const std::vector<uint32_t>& targetIds,
                               const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee,
                               uint32_t hitCounter)
        : ActorConfigCommand(actorId, ConfigCommandType::SkillTargetResult), skillIndex_(skillIndex),
          position_(position), seed_(seed), weaponId_(weaponId), melee_(melee), hitCounter_(hitCounter) {
        targetIds_->assign(targetIds.begin(), targetIds.end());
    }
    void Execute() override;
    int32_t GetSkillIndex() const { return skillIndex_; }
    const std::vector<uint32_t>& GetTargetIds() const { return *targetIds_; }
    const WorldVec3& GetPosition() const { return position_; }
    uint32_t GetSeed() const { return seed_; }
    uint32_t GetWeaponId() const { return weaponId_; }
    bool GetMelee() const { return melee_; }
    uint32_t GetHitCounter() const { return hitCounter_; }

private:
    int32_t skillIndex_ = 0;
    ScratchVector<uint32_t> targetIds_;
    WorldVec3 position_;
    uint32_t seed_ = 0;
    uint32_t weaponId_ = 0;
    bool melee_ = false;
    uint32_t hitCounter_ = 0;
};

/// A step of one of the five base attributes (strength, dexterity, intelligence, life, mana), up
/// or down by the kind. Amount 0 spends or gives back an attribute point; for life and mana any
/// other amount is added or taken without a point.
class BaseAttributeStepConfigCmd : public ActorConfigCommand {
public:
    void Execute() override;
    int32_t GetAmount() const { return amount_; }

protected:
    BaseAttributeStepConfigCmd(uint32_t actorId, ConfigCommandType type, int32_t amount)
        : ActorConfigCommand(actorId, type), amount_(amount) {}

private:
    int32_t amount_ = 0;
};

template <ConfigCommandType Type>
class BaseAttributeConfigCmd final : public BaseAttributeStepConfigCmd {
public:
    explicit BaseAttributeConfigCmd(uint32_t actorId, int32_t amount = 0)
        : BaseAttributeStepConfigCmd(actorId, Type, amount) {}
};

using IncrementBaseStrengthConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::IncrementBaseStrength>;
using IncrementBaseDexterityConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::IncrementBaseDexterity>;
using IncrementBaseIntelligenceConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::IncrementBaseIntelligence>;
using IncrementBaseLifeConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::IncrementBaseLife>;
using IncrementBaseManaConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::IncrementBaseMana>;
using DecrementBaseStrengthConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::DecrementBaseStrength>;
using DecrementBaseDexterityConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::DecrementBaseDexterity>;
using DecrementBaseIntelligenceConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::DecrementBaseIntelligence>;
using DecrementBaseLifeConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::DecrementBaseLife>;
using DecrementBaseManaConfigCmd = BaseAttributeConfigCmd<ConfigCommandType::DecrementBaseMana>;

/// Frees a trapped character.
class ReleaseTrapConfigCmd : public ActorConfigCommand {
public:
    explicit ReleaseTrapConfigCmd(uint32_t actorId) : ActorConfigCommand(actorId, ConfigCommandType::ReleaseTrap) {}
    void Execute() override;
};

/// Ends a stun.
class ReleaseStunConfigCmd : public ActorConfigCommand {
public:
    explicit ReleaseStunConfigCmd(uint32_t actorId) : ActorConfigCommand(actorId, ConfigCommandType::ReleaseStun) {}
    void Execute() override;
};

/// Ends an immobilisation.
class ReleaseImmobilizeConfigCmd : public ActorConfigCommand {
public:
    explicit ReleaseImmobilizeConfigCmd(uint32_t actorId)
        : ActorConfigCommand(actorId, ConfigCommandType::ReleaseImmobilize) {}
    void Execute() override;
};

/// Launches a skill's projectile.
class CreateProjectileConfigCmd : public ActorConfigCommand {
public:
    CreateProjectileConfigCmd(uint32_t actorId, int32_t skillIndex, uint32_t weaponId, const WorldCoords& launchCoords,
                              uint32_t targetId, const WorldVec3& targetPosition, uint32_t projectileId, uint32_t seed,
                              uint32_t hitCounter)
        : ActorConfigCommand(actorId, ConfigCommandType::CreateProjectile), skillIndex_(skillIndex),
          weaponId_(weaponId), launchCoords_(launchCoords), targetId_(targetId), targetPosition_(targetPosition),
          projectileId_(projectileId), seed_(seed), hitCounter_(hitCounter) {}
    void Execute() override;
    int32_t GetSkillIndex() const { return skillIndex_; }
    uint32_t GetWeaponId() const { return weaponId_; }
    const WorldCoords& GetLaunchCoords() const { return launchCoords_; }
    uint32_t GetTargetId() const { return targetId_; }
    const WorldVec3& GetTargetPosition() const { return targetPosition_; }
    uint32_t GetProjectileId() const { return projectileId_; }
    uint32_t GetSeed() const { return seed_; }
    uint32_t GetHitCounter() const { return hitCounter_; }

private:
    int32_t skillIndex_ = 0;
    uint32_t weaponId_ = 0;
    WorldCoords launchCoords_;
    uint32_t targetId_ = 0;
    WorldVec3 targetPosition_;
    uint32_t projectileId_ = 0;
    uint32_t seed_ = 0;
    uint32_t hitCounter_ = 0;
};

/// Spawns the objects of a skill (pets, traps, totems).
class SpawnObjectConfigCmd : public ActorConfigCommand {
public:
    SpawnObjectConfigCmd(uint32_t actorId, int32_t skillIndex, const WorldCoords& coords, uint32_t targetId,
                         const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids, uint32_t seed)
        : ActorConfigCommand(actorId, ConfigCommandType::SpawnObject), skillIndex_(skillIndex), coords_(coords),
          targetId_(targetId), placements_(placements), ids_(ids), seed_(seed) {}
    void Execute() override;
    int32_t GetSkillIndex() const { return skillIndex_; }
    const WorldCoords& GetCoords() const { return coords_; }
    uint32_t GetTargetId() const { return targetId_; }
    const std::vector<WorldCoords>& GetPlacements() const { return placements_; }
    const std::vector<uint32_t>& GetIds() const { return ids_; }
    uint32_t GetSeed() const { return seed_; }

private:
    int32_t skillIndex_ = 0;
    WorldCoords coords_;
    uint32_t targetId_ = 0;
    std::vector<WorldCoords> placements_;
    std::vector<uint32_t> ids_;
    uint32_t seed_ = 0;
};

/// Sets a skill's level and enabled flag.
class SkillStateUpdateConfigCmd : public ActorConfigCommand {
public:
    SkillStateUpdateConfigCmd(uint32_t actorId, int32_t skillIndex, const SkillState& state)
        : ActorConfigCommand(actorId, ConfigCommandType::SkillStateUpdate), skillIndex_(skillIndex), state_(state) {}
    void Execute() override;
    int32_t GetSkillIndex() const { return skillIndex_; }
    const SkillState& GetState() const { return state_; }

private:
    int32_t skillIndex_ = 0;
    SkillState state_;
};

/// Sets a skill's active state.
class SkillActiveStateUpdateConfigCmd : public ActorConfigCommand {
public:
    SkillActiveStateUpdateConfigCmd(uint32_t actorId, int32_t skillIndex, const SkillActiveState& state)
        : ActorConfigCommand(actorId, ConfigCommandType::SkillActiveStateUpdate), skillIndex_(skillIndex),
          state_(state) {}
    void Execute() override;
    int32_t GetSkillIndex() const { return skillIndex_; }
    const SkillActiveState& GetState() const { return state_; }

private:
    int32_t skillIndex_ = 0;
    SkillActiveState state_;
};

/// Takes an item out of the inventory and destroys it.
class RemoveInventoryItemConfigCmd : public ActorConfigCommand {
public:
    RemoveInventoryItemConfigCmd(uint32_t actorId, uint32_t itemId)
        : ActorConfigCommand(actorId, ConfigCommandType::RemoveInventoryItem), itemId_(itemId) {}
    void Execute() override;
    uint32_t GetItemId() const { return itemId_; }

private:
    uint32_t itemId_ = 0;
};

/// Changes the state of a fixed item (a chest, a door, a lever).
class FixedItemStateChangeConfigCmd : public ActorConfigCommand {
public:
    FixedItemStateChangeConfigCmd(uint32_t actorId, int32_t state, uint32_t objectId, int32_t value)
        : ActorConfigCommand(actorId, ConfigCommandType::FixedItemStateChange), state_(state), objectId_(objectId),
          value_(value) {}
    void Execute() override;
    int32_t GetState() const { return state_; }
    uint32_t GetObjectId() const { return objectId_; }
    int32_t GetValue() const { return value_; }

private:
    int32_t state_ = 0;
    uint32_t objectId_ = 0;
    int32_t value_ = 0;
};

/// Gives a fixed item's bonus to the targets it found for its user.
class FixedItemTargetConfigCmd : public ActorConfigCommand {
public:
    FixedItemTargetConfigCmd(uint32_t actorId, uint32_t targetId, const std::vector<uint32_t>& ids)
        : ActorConfigCommand(actorId, ConfigCommandType::FixedItemTarget), targetId_(targetId), ids_(ids) {}
    void Execute() override;
    uint32_t GetTargetId() const { return targetId_; }
    const std::vector<uint32_t>& GetIds() const { return ids_; }

private:
    uint32_t targetId_ = 0;
    std::vector<uint32_t> ids_;
};

/// Applies a fixed item's skill to the targets it found for its user.
class FixedItemSkillTargetConfigCmd : public ActorConfigCommand {
public:
    FixedItemSkillTargetConfigCmd(uint32_t actorId, uint32_t targetId, const std::vector<uint32_t>& ids)
        : ActorConfigCommand(actorId, ConfigCommandType::FixedItemSkillTarget), targetId_(targetId), ids_(ids) {}
    void Execute() override;
    uint32_t GetTargetId() const { return targetId_; }
    const std::vector<uint32_t>& GetIds() const { return ids_; }

private:
    uint32_t targetId_ = 0;
    std::vector<uint32_t> ids_;
};

/// Applies a strategic-movement point to the targets it found (a respawn shrine heals them).
class StrategicMovementTargetConfigCmd : public ActorConfigCommand {
public:
    StrategicMovementTargetConfigCmd(uint32_t actorId, const std::vector<uint32_t>& ids)
        : ActorConfigCommand(actorId, ConfigCommandType::StrategicMovementTarget), ids_(ids) {}
    void Execute() override;
    const std::vector<uint32_t>& GetIds() const { return ids_; }

private:
    std::vector<uint32_t> ids_;
};

/// Plays an entry of the character's network sound list.
class PlaySoundConfigCmd : public ActorConfigCommand {
public:
    PlaySoundConfigCmd(uint32_t actorId, int32_t soundIndex)
        : ActorConfigCommand(actorId, ConfigCommandType::PlaySound), soundIndex_(soundIndex) {}
    void Execute() override;
    int32_t GetSoundIndex() const { return soundIndex_; }

private:
    int32_t soundIndex_ = 0;
};

/// Asks an ally to attack the target. The requester, the character giving the order, is an
/// object id like the others and travels as one.
class RequestAllyAttackConfigCmd : public ActorConfigCommand {
public:
    RequestAllyAttackConfigCmd(uint32_t actorId, uint32_t targetId, uint32_t requesterId)
        : ActorConfigCommand(actorId, ConfigCommandType::RequestAllyAttack), targetId_(targetId),
          requesterId_(requesterId) {}
    void Execute() override;
    uint32_t GetTargetId() const { return targetId_; }
    uint32_t GetRequesterId() const { return requesterId_; }

private:
    uint32_t targetId_ = 0;
    uint32_t requesterId_ = 0;
};

/// Asks an ally to move there, on the order of the requester.
class RequestAllyMoveConfigCmd : public ActorConfigCommand {
public:
    RequestAllyMoveConfigCmd(uint32_t actorId, uint32_t requesterId, const WorldVec3& position)
        : ActorConfigCommand(actorId, ConfigCommandType::RequestAllyMove), requesterId_(requesterId),
          position_(position) {}
    void Execute() override;
    uint32_t GetRequesterId() const { return requesterId_; }
    const WorldVec3& GetPosition() const { return position_; }

private:
    uint32_t requesterId_ = 0;
    WorldVec3 position_;
};

/// Shows or hides the actor.
class ShowCharacterConfigCmd : public ActorConfigCommand {
public:
    ShowCharacterConfigCmd(uint32_t actorId, bool visible)
        : ActorConfigCommand(actorId, ConfigCommandType::ShowCharacter), visible_(visible) {}
    void Execute() override;
    bool GetVisible() const { return visible_; }

private:
    bool visible_ = false;
};

/// Starts or stops the visual effect of a damage kind on the character.
class StartStopDamageEffectConfigCmd : public ActorConfigCommand {
public:
    StartStopDamageEffectConfigCmd(uint32_t actorId, bool start, int32_t damageKind)
        : ActorConfigCommand(actorId, ConfigCommandType::StartStopDamageEffect), start_(start),
          damageKind_(damageKind) {}
    void Execute() override;
    bool GetStart() const { return start_; }
    int32_t GetDamageKind() const { return damageKind_; }

private:
    bool start_ = false;
    int32_t damageKind_ = 0;
};

/// Activates a skill on a target or a place.
class ActivateSkillConfigCmd : public ActorConfigCommand {
public:
    ActivateSkillConfigCmd(uint32_t actorId, int32_t skillIndex, uint32_t targetId, const WorldVec3& position)
        : ActorConfigCommand(actorId, ConfigCommandType::ActivateSkill), skillIndex_(skillIndex), targetId_(targetId),
          position_(position) {}
    void Execute() override;
    int32_t GetSkillIndex() const { return skillIndex_; }
    uint32_t GetTargetId() const { return targetId_; }
    const WorldVec3& GetPosition() const { return position_; }

private:
    int32_t skillIndex_ = 0;
    uint32_t targetId_ = 0;
    WorldVec3 position_;
};

/// Tells the quests that the character finished its scripted move.
class QuestMoveCompletedConfigCmd : public ActorConfigCommand {
public:
    explicit QuestMoveCompletedConfigCmd(uint32_t actorId)
        : ActorConfigCommand(actorId, ConfigCommandType::QuestMoveCompleted) {}
    void Execute() override;
};

/// Tells the quests that the character finished its scripted animation.
class QuestAnimationCompletedConfigCmd : public ActorConfigCommand {
public:
    explicit QuestAnimationCompletedConfigCmd(uint32_t actorId)
        : ActorConfigCommand(actorId, ConfigCommandType::QuestAnimationCompleted) {}
    void Execute() override;
};

/// Switches off the boss's skill effects.
class DisableRodoviSkillEffectsConfigCmd : public ActorConfigCommand {
public:
    explicit DisableRodoviSkillEffectsConfigCmd(uint32_t actorId)
        : ActorConfigCommand(actorId, ConfigCommandType::DisableRodoviSkillEffects) {}
    void Execute() override;
};

/// Whether attacking the character angers its allies.
class SetCausesAngerConfigCmd : public ActorConfigCommand {
public:
    SetCausesAngerConfigCmd(uint32_t actorId, bool on)
        : ActorConfigCommand(actorId, ConfigCommandType::SetCausesAnger), on_(on) {}
    void Execute() override;
    bool GetOn() const { return on_; }

private:
    bool on_ = false;
};

/// Makes the character invincible or mortal.
class SetInvincibleConfigCmd : public ActorConfigCommand {
public:
    SetInvincibleConfigCmd(uint32_t actorId, bool on)
        : ActorConfigCommand(actorId, ConfigCommandType::SetInvincible), on_(on) {}
    void Execute() override;
    bool GetOn() const { return on_; }

private:
    bool on_ = false;
};

/// Changes the character's team.
class SetTeamConfigCmd : public ActorConfigCommand {
public:
    SetTeamConfigCmd(uint32_t actorId, const Team& team)
        : ActorConfigCommand(actorId, ConfigCommandType::SetTeam), team_(team) {}
    void Execute() override;
    const Team& GetTeam() const { return team_; }

private:
    Team team_;
};

} // namespace GAME
