// The base of every skill a character owns: attacks and spells, passives, buffs, auras, pets,
// projectiles, weapon pools, modifiers and secondary skills all derive from it. A skill is a game
// object made from a skill record by class name; the ObjectManager owns it and everyone else holds
// its id. It belongs to one character's SkillManager and reaches its owner only through the
// SkillManagerBase face the manager gives it right after creation.
//
// The base keeps what every kind shares: the record's name digest and shared profile, the base and
// bonus levels with the effective level, the replicated SkillState and SkillActiveState, the
// cooldown, the usability check, and the sounds, props and spawn templates made from the profile.
// Kinds replace the virtual operations below to say what they do differently.
//
// Main thread only. Object lookups by id take the ObjectManager's lock for the lookup alone; the
// shared profile is created under the GameEngine's lock.
#pragma once

#include "Engine/Objects/Object.h"
#include "Game/Skills/SkillState.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Random/RandomUniform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

class AttackInfo;
enum class AttackType : int32_t;
class Character;
class CharacterStats;
class CombatAttributeAccumulator;
class Entity;
class LoadTable;
template <class Owner>
class RecordKey;
class Object;
class ProjectileBase;
class Prop;
class RandomUniform;
class SkillAttributeAccumulator;
class SkillManagerBase;
class SkillProfile;
class SkillProfile_Modifiers;
class SoundPak;
class WorldCoords;
class WorldVec3;
struct DescriptionLine;
struct ProjectileLaunchInfo;
struct RacialBonusSum;
struct RagDollReaction;
struct SkillAimData;

using DescriptionLineList = std::vector<DescriptionLine>;

/// Why a skill cannot be used now; the result of `Skill::CheckUsable`.
enum class SkillUseFailure : int32_t {
    Usable = 0,
    Recharging = 1,
    NotEnoughMana = 2,
    WrongWeapon = 4,
    NotLearned = 5,
    NoTelekinesisProjectile = 6,
};

/// The range class of a skill: which of the game's five range constants it uses.
enum class SkillDistanceProfile : int32_t { Melee = 0, Short = 1, Moderate = 2, Long = 3, Maximum = 4 };

/// The skill-attribute kinds the base reads, in percent.
enum class SkillAttributeKind : int32_t { CooldownReduction = 1, ManaCostReduction = 2 };

/// The eight parts of a profile a skill adds to its owner's totals through its contributions.
enum class SkillContribution : int32_t {
    CharAttributes,
    SkillAttributes,
    DamageAttributes,
    DamageModifiers,
    Retaliation,
    DefenseAttributes,
    RacialBonusDamage,
    RacialBonusDefense,
};

/// The parts that go into the owner's attacks.
constexpr bool IsDamageSide(SkillContribution part) {
    return part == SkillContribution::DamageAttributes || part == SkillContribution::DamageModifiers ||
           part == SkillContribution::RacialBonusDamage;
}

/// Bit 0 of the flags of the periodic usability check: the mana cost is not tested.
constexpr uint8_t kUseCheckIgnoreMana = 1;

/// The text styles of the skill texts.
namespace SkillTextStyle {
constexpr int32_t kTitle = 28;
constexpr int32_t kDescription = 29;
constexpr int32_t kLevelHeading = 30;
constexpr int32_t kCurrentLevel = 31;
constexpr int32_t kNextLevel = 32;
constexpr int32_t kItemSkillName = 35;
constexpr int32_t kItemSkillValue = 37;
} // namespace SkillTextStyle

class Skill : public Object {
    GAME_DECLARE_CLASS(Skill)

public:
    Skill();
    ~Skill() override;

    /// A fresh seed from the game's generator for a command of a use.
    static uint32_t NewSeed();
    /// The character of the object id, or null for 0 or any other object.
    static Character* FindCharacter(uint32_t id);
    /// Calls `strike` with each character of the list in turn and the one source, seeded with
    /// `seed`, that their attacks draw from in that order, as they do on every machine.
    /// A template rather than a std::function: a strike's captures would not fit a function's own
    /// room, and every blow would then allocate them.
    template <class Strike>
    static void ForEachCharacter(const std::vector<uint32_t>& targetIds, uint32_t seed, Strike&& strike) {
        RandomUniform random;
        random.Seed(seed);
        for (uint32_t id : targetIds) {
            if (Character* target = FindCharacter(id)) {
                strike(*target, random);
            }
        }
    }

    /// Digests the normalised record name, then `Initialize`.
    void Load(const LoadTable& record) override;
    /// The keys the base skill reads straight into its members, with their defaults.
    static std::span<const RecordKey<Skill>> RecordKeys();

    /// Detaches each prop from its parent and destroys it.
    virtual void DestroyProps();
    /// The manager calls it when the skill enters its learned list; nothing in the base.
    virtual void AttachToOwner(Character& owner);
    /// The manager calls it when the skill leaves its learned list: pops this skill's weapon
    /// enchantment and character effect packs from the owner.
    virtual void DetachFromOwner(Character& owner);

    // Levels.
    /// Clamps level + delta to 0 and the maximum level; reports a change through the services.
    virtual void AddLevels(int32_t delta);
    /// Stores the base level unchanged and joins the learned list at level 1 or more.
    virtual void SetLevel(int32_t level);
    /// One level less; false at a base level below 1. Leaves the learned list at level 0.
    virtual bool RemoveLevel();
    virtual void AddBonusLevels(uint32_t count);
    /// Subtracts, stopping at 0.
    virtual void RemoveBonusLevels(uint32_t count);

    virtual void OnOwnerEvent() {}
    /// Profile, target flag, distance profile, sounds and props from the record.
    virtual void Initialize(const LoadTable& record);
    virtual void RequestResourceLoad(bool flag = true);
    /// Counts the cooldown down and, where the owner is driven, keeps `skillEnabled` current.
    virtual void Update(Character& owner, int32_t elapsedMs);

    // Texts: description lines for the skill pane, the hot slots and item rollovers.
    virtual void AddDisplayNameLine(int32_t style, DescriptionLineList& lines) const;
    virtual std::wstring GetDisplayName() const;
    virtual void AddTitleLines(DescriptionLineList& lines) const;
    virtual void AddNameLine(int32_t style, DescriptionLineList& lines) const;
    virtual void AddCurrentLevelLines(DescriptionLineList& lines) const;
    virtual void AddNextLevelLines(DescriptionLineList& lines) const;
    virtual void AddLevelValueLines(int32_t style, DescriptionLineList& lines) const;
    virtual void AddNextLevelValueLines(DescriptionLineList& lines) const;
    virtual void AddModifierLines(int32_t style, DescriptionLineList& lines) const;
    virtual void AddNextModifierLines(DescriptionLineList& lines) const;
    virtual void AddItemSkillLines(int32_t style, DescriptionLineList& lines) const;

    /// The on-hit kinds roll their trigger here; nothing in the base.
    virtual void OnOwnerAttacked(Character& owner, AttackInfo& attack);
    /// 0 while the base level is 0, else min(base + bonus, ultimate level).
    virtual int32_t GetSkillLevel() const;
    /// The chance weight among weapon-pool attacks; 0 in the base.
    virtual int32_t GetPoolAttackWeight(bool force) const;

    // Display queries of the toggled, duration, charge, buff, pool and on-hit kinds.
    virtual bool IsOnHitArmed() const { return false; }
    virtual bool IsActive() const { return false; }
    virtual bool IsBuff() const { return false; }
    /// A radius buff, toggled or timed, while it is switched on.
    virtual bool IsRunning() const { return false; }
    virtual bool ShowsActive() const { return IsActive(); }
    virtual bool HasProgress() const { return false; }
    virtual float GetProgressValue() const { return 1.0f; }
    virtual float GetProgressMax() const { return 1.0f; }

    virtual SkillDistanceProfile GetDistanceProfile() const { return distanceProfile_; }

    // Cooldown.
    /// At least 1 ms lowers the remaining time, not below 0; 0 or less clears it. Answers the rest.
    virtual int32_t ReduceCooldown(int32_t ms);
    /// Starts only when ms > 0 and longer than what remains; a shorter cooldown never cuts a
    /// longer one.
    virtual void StartCooldown(float ms);
    /// `StartCooldown` only for the kinds that start cooldowns.
    virtual void TriggerCooldown(float ms);

    /// Records the four conditions and the failure code; true only when usable.
    virtual bool CheckUsable(uint8_t flags, bool ignoreCooldown);

    // Attributes and modifiers.
    /// Percent total of one skill-attribute kind: this skill's store and its modifiers, plus the
    /// owner's items and passives.
    virtual float GetSkillAttributeTotal(SkillAttributeKind kind) const;
    /// Adds the effective level's modifiers record and those of the modifier skills.
    virtual void FillModifiers(SkillProfile_Modifiers& modifiers) const;
    virtual void ApplyProjectileModifiers(ProjectileBase& projectile) const;

    // Presentation.
    virtual void PlaySwipeSound(const WorldVec3& position);
    virtual void PlayHitSound(const WorldVec3& position);
    virtual void PlaySound1(const WorldVec3& position);
    virtual void PlaySound2(const WorldVec3& position);
    /// "SwipeRight" and "SwipeLeft" play the hand's weapon swing or the owner's unarmed swing.
    virtual void OnAnimationEvent(Character& character, const Md5Digest& event);
    virtual void ShowParticleEffect1(Character& character, bool on);
    virtual void ShowParticleEffect2(Character& character, bool on);
    virtual void ShowParticleEffect3(Character& character, bool on);
    virtual void ShowWarmUpEffect(Character& character, bool on);
    virtual void SpawnTargetFx(const WorldVec3& position);
    virtual void SpawnPendingFx(const WorldVec3& position);
    virtual void SpawnEndBuffSelfFx(const WorldVec3& position);

    // Attack additions (no enabled test); the contributions stand below with what they add.
    virtual void AddDamageAttributesToAttack(CombatAttributeAccumulator& attack) const;
    virtual void AddDamageModifiersToAttack(CombatAttributeAccumulator& attack) const;
    virtual void AddRacialBonusToAttack(const std::vector<std::string>& races, RacialBonusSum& values) const;

    // Entry points of the activated, attack and spawning kinds; nothing in the base.
    /// A projectile of the skill hit characters.
    virtual void OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                              const std::vector<uint32_t>& targetIds) {}
    /// An area effect of the skill pulsed over allies of its side; a kind that supports them
    /// fills it in.
    virtual void ApplyProjectileAllyEffect(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                                           const std::vector<uint32_t>& allyIds) {}
    /// A projectile of the skill burst on the ground.
    virtual void OnPositionHit(const ProjectileLaunchInfo& launchInfo, const WorldVec3& position,
                               const std::vector<uint32_t>& targetIds) {}
    /// What a received skill-target-result command runs.
    virtual void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                               uint32_t seed, uint32_t weaponId, bool melee) {}
    /// What a received create-projectile command runs.
    virtual void CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                                  const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId,
                                  uint32_t seed, uint32_t hitCounter) {}
    /// What a received spawn-object command runs.
    virtual void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                              const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                              uint32_t seed) {}

    /// Ends the swing of both of the owner's weapons.
    virtual void StopWeaponTrails(Character& owner);
    /// Toggled and duration kinds switch their effect off; nothing in the base.
    virtual void Deactivate(Character& owner) {}
    /// Buff kinds deactivate unless the profile is "notDispelable"; nothing in the base.
    virtual void Dispel(Character& character) {}
    virtual bool IsEnabled() const { return displayEnabled_; }
    /// The base clears the target and answers true.
    virtual bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                              float range);
    /// The distance between the surfaces of the character and the target is within range.
    virtual bool IsTargetInRange(Character& character, uint32_t targetId, float range) const;
    /// Fills the attack record: racial bonus, attacker and kind, damage, weapon, value, mana cost.
    virtual void FillAttackParameters(Character& attacker, Character* target, AttackType attackKind, bool useWeapon,
                                      uint32_t weaponId, AttackInfo& attack, float damagePercent) const;
    virtual bool UsesAttackRange() const { return true; }
    /// Copies level and enabled flag; ignored where the owner is driven unless forced.
    virtual void RestoreState(const SkillState& state, bool force);
    /// Copies the three fields; kinds switch their effect, skipping one-time side effects while
    /// restoring.
    virtual void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring);
    virtual bool CanTarget(uint32_t targetId) const { return true; }
    virtual bool IsChargedAttack() const { return false; }
    /// The rag-doll reaction, direction and amplification of a blow from A towards B.
    virtual void GetRagDollParameters(RagDollReaction& out, const WorldCoords& first, const WorldVec3& second) const;
    /// Called after every base-level change made by SetLevel and RestoreState.
    virtual void OnLevelChanged() {}
    /// Remakes the spawn templates of the effective level and the next.
    virtual void UpdateSpawnTemplates();

    // ---- Non-virtual queries and settings ------------------------------------------------------

    const Md5Digest& GetNameHash() const { return nameHash_; }
    int32_t GetLevel() const { return state_.skillLevel; }
    bool HasBonusLevels() const { return bonusLevels_ != 0; }
    uint32_t GetBonusLevels() const { return bonusLevels_; }
    /// The profile, or the game's default profile while none is set.
    const SkillProfile& GetProfile() const;
    const std::string& GetDisplayNameTag() const;
    int32_t GetMaxLevel() const;
    int32_t GetUltimateLevel() const;
    int32_t GetRequiredMasteryLevel() const;
    uint32_t GetMasteryId() const { return masteryId_; }
    /// 0 is ignored.
    void SetMasteryId(uint32_t id);
    bool HasNoMastery() const { return masteryId_ == 0; }
    /// Base level of the mastery skill, 0 when it no longer exists.
    int32_t GetMasteryLevel() const;
    const std::vector<std::string>& GetDependencies() const;
    /// True without required skills, or when one of them exists with an effective level above 0.
    bool AreDependenciesMet() const;
    /// Display-name tag of the first required skill, empty without one.
    std::string GetRequiredSkillName() const;
    bool IsEnabledAndLearned() const { return state_.skillEnabled && state_.skillLevel > 0; }
    SkillUseFailure GetUseFailure() const { return useFailure_; }
    /// The player controller then uses the default attack instead.
    bool NeedsFallbackAttack() const;
    /// 1 while no cooldown was started, else the part already elapsed.
    float GetCooldownFraction() const;
    int32_t GetCooldownRemaining() const { return cooldownRemaining_; }
    int32_t GetCooldownTotal() const { return cooldownTotal_; }
    bool IsMelee() const { return GetDistanceProfile() == SkillDistanceProfile::Melee; }
    /// The game's range of the distance profile; 1.0 for a value outside the five.
    float GetDistanceProfileRange() const;
    /// The effective mana cost, reduced by skill-attribute kind 2, not below 0.
    float GetManaCost() const;
    void ConsumeManaCost();
    void StartCooldownFromProfile();
    /// The effective cooldown in milliseconds, then the unreduced one.
    std::pair<float, float> GetCooldownDuration() const;
    bool HasRequiredWeapon() const;
    bool IsDualWieldOnly() const;
    bool IsSelectTarget() const { return selectTarget_; }

    void AddModifierSkillId(uint32_t id);
    const std::vector<uint32_t>& GetModifierSkillIds() const { return modifierSkillIds_; }
    void AddSecondarySkillId(uint32_t id);
    const std::vector<uint32_t>& GetSecondarySkillIds() const { return secondarySkillIds_; }
    void AddRequiredSkillId(uint32_t id);
    const std::vector<uint32_t>& GetRequiredSkillIds() const { return requiredSkillIds_; }
    /// Record name and effective level of the modifier at the index; false when out of range or gone.
    bool GetModifierSkillInfo(size_t index, std::string& name, int32_t& level) const;
    void SetUseCheckFlags(uint8_t flags) { useCheckFlags_ = flags; }
    /// Caches a profile under this skill's own name digest from the table, without storing it here.
    void EnsureProfileLoaded(const LoadTable& record);
    bool IsPetDisplayable() const;
    bool SharesWithPoolAttacks() const { return sharesWithPoolAttacks_; }
    bool HidesLevelLines() const { return hidesLevelLines_; }
    /// The props while they exist, else null.
    Prop* GetProp1() const;
    Prop* GetProp2() const;
    const SkillState& GetState() const { return state_; }
    const SkillActiveState& GetActiveState() const { return activeState_; }
    bool CanBePrimaryAttack() const { return canBePrimaryAttack_; }
    bool CanBeOnSkillButton() const { return canBeOnSkillButton_; }
    /// Walls, radius attacks and pet summons act where the caster stands and take no target.
    bool IsSelfCentred() const { return isSelfCentred_; }
    int32_t GetTargetMode() const { return targetMode_; }
    const std::string& GetKindLabel() const { return kindLabel_; }

    /// Set by the manager right after creation; cleared when the manager goes first.
    void SetSkillManager(SkillManagerBase* manager) {
        skillManager_ = manager;
        MarkStatsDirty();
    }
    SkillManagerBase* GetSkillManager() const { return skillManager_; }
    void SetExcludedFromActiveList(bool excluded) { excludedFromActiveList_ = excluded; }
    bool IsExcludedFromActiveList() const { return excludedFromActiveList_; }
    void SetItemSkill(bool itemSkill) { isItemSkill_ = itemSkill; }
    bool IsItemSkill() const { return isItemSkill_; }

    // Presentation helpers for the kinds.
    void PlayWarmUpSound(const WorldVec3& position);
    void PlayActivatedSound(const WorldVec3& position);
    void PlayDeactivatedSound(const WorldVec3& position);
    void PlayActivationSound(const WorldVec3& position, bool on);
    void PlayCastSound(const WorldVec3& position, bool on);
    void ToggleRadiusAura(Character& character, bool on);
    void ToggleCastAura(Character& character, bool on);
    void ToggleActivatedAura(Character& character, bool on);
    void ApplySelfBuffFx(Character& character, bool on);
    void ApplyBuffFx(Character& character, bool on);
    /// Where the named hit event strikes on the character.
    WorldCoords GetHitCoords(Character& character, const Md5Digest& event) const;
    /// Kind 17 by the profile's special animation name; false without one or when it fails.
    bool PlaySpecialAnimation(Character& character, float speed);
    bool PlayAnimationOfKind(Character& character, int32_t kind, const Md5Digest& nameHash, float speed);
    /// The template's radius + 2, or 2 without a template.
    float GetSpawnTemplateRadius() const;
    /// The spawn templates (characters) while they exist, else null.
    Character* GetSpawnTemplate() const;
    Character* GetNextSpawnTemplate() const;

    // Target searches.
    bool ChooseEnemyNear(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                         bool requireTarget, float radius);
    bool ChooseEnemyAround(Character& character, uint32_t& targetId, const WorldVec3& position, float radius);
    bool ChooseAllyNear(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                        float radius);

    // Secondary skills.
    void NotifySecondariesActivated(Character& character, uint32_t targetId, const std::vector<uint32_t>& targetIds,
                                    const WorldVec3& position);
    void NotifySecondariesHit(Character& character, uint32_t targetId, const std::vector<uint32_t>& targetIds,
                              const WorldVec3& position);
    void NotifySecondariesDeactivated(Character& character);

    // Forwarding to each modifier skill, for the contributing kinds.
    void ForwardCharAttributes(CharacterStats& stats) const;
    void ForwardSkillAttributes(SkillAttributeAccumulator& accumulator) const;
    void ForwardDamageAttributes(CombatAttributeAccumulator& attack) const;
    void ForwardDamageModifiers(CombatAttributeAccumulator& attack) const;
    void ForwardRetaliation(CombatAttributeAccumulator& target) const;
    void ForwardDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    void ForwardRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) const;
    void ForwardRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) const;

    // The contributions, each beside what it adds at a level: the profile's values of that level
    // (with the character attribute penalties), then its modifier skills' own. Each adds its part
    // at the level `GetContributingLevel` gives for it, and nothing while that gives none, as in the
    // base.
    virtual void ContributeCharAttributes(CharacterStats& stats) const;
    void AddLevelCharAttributes(CharacterStats& stats, int32_t level) const;
    virtual void ContributeSkillAttributes(SkillAttributeAccumulator& accumulator) const;
    void AddLevelSkillAttributes(SkillAttributeAccumulator& accumulator, int32_t level) const;
    virtual void ContributeDamageAttributes(CombatAttributeAccumulator& attack) const;
    void AddLevelDamageAttributes(CombatAttributeAccumulator& attack, int32_t level) const;
    virtual void ContributeDamageModifiers(CombatAttributeAccumulator& attack) const;
    void AddLevelDamageModifiers(CombatAttributeAccumulator& attack, int32_t level) const;
    virtual void ContributeRetaliationAttributes(CombatAttributeAccumulator& target) const;
    void AddLevelRetaliation(CombatAttributeAccumulator& target, int32_t level) const;
    virtual void ContributeDefenseAttributes(CombatAttributeAccumulator& accumulator) const;
    void AddLevelDefenseAttributes(CombatAttributeAccumulator& accumulator, int32_t level) const;
    virtual void ContributeRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values) const;
    void AddLevelRacialBonusDamage(const std::vector<std::string>& races, RacialBonusSum& values, int32_t level) const;
    virtual void ContributeRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values) const;
    void AddLevelRacialBonusDefense(const std::vector<std::string>& races, RacialBonusSum& values, int32_t level) const;

protected:
    /// The effective level while `on`, else none.
    std::optional<int32_t> LevelWhile(bool on) const {
        return on ? std::optional<int32_t>(GetSkillLevel()) : std::nullopt;
    }
    /// The level whose values the contribution of that part adds now; none in the base.
    virtual std::optional<int32_t> GetContributingLevel(SkillContribution part) const { return std::nullopt; }

    /// The owner's driver exists on this machine: the skill is authoritative.
    bool HasSkillServices() const;
    /// Sends the active state (sub-level 0) through the owner's skill services, when there are any.
    void ReportActiveState(bool active, bool transition);
    /// Tells the owner that what this skill adds to its statistics may have changed.
    void MarkStatsDirty() const;
    /// Pushes the skill's effect pack (with its modifiers' packs for other characters) and its
    /// weapon enchantment onto the owner's stacks, or pops them.
    void ShowBuffFx(Character& character, bool on, const std::string& ownPackName);
    /// Sends the SkillState through the owner's skill services, when it has them.
    void ReportState();
    /// Asks the manager to take the skill into, or out of, its learned list.
    void EnterActiveList();
    void LeaveActiveList();

    // The members the per-frame update and its usability check read come first, so that with
    // many characters a skill's update reads few cache lines; the rest follow.
    SkillManagerBase* skillManager_ = nullptr; ///< the owner's manager; never owned
    Md5Digest nameHash_;
    SkillProfile* profile_ = nullptr; ///< shared, owned by the GameEngine's cache
    int32_t targetMode_ = 0;
    bool canBePrimaryAttack_ = false;
    bool canBeOnSkillButton_ = false;
    bool isSelfCentred_ = false;
    SkillUseFailure useFailure_ = SkillUseFailure::Usable;
    bool displayEnabled_ = true;
    bool notEnoughMana_ = false;
    bool recharging_ = false;
    bool wrongWeapon_ = false;
    bool needsDualWield_ = false;
    SkillDistanceProfile distanceProfile_ = SkillDistanceProfile::Melee;
    bool selectTarget_{};
    SkillState state_;
    SkillActiveState activeState_;
    bool fallBackWhenOutOfMana_ = false;
    bool fallBackWhileRecharging_ = false;
    bool startsCooldown_ = false;
    bool sharesWithPoolAttacks_ = true;
    bool hidesLevelLines_ = false;
    uint32_t masteryId_ = 0;
    int32_t cooldownRemaining_ = 0;
    int32_t cooldownTotal_ = 0;
    uint8_t useCheckFlags_ = 0;
    uint32_t bonusLevels_ = 0;
    std::vector<uint32_t> modifierSkillIds_;
    std::vector<uint32_t> secondarySkillIds_;
    std::vector<uint32_t> requiredSkillIds_;
    std::string linkedRecordName_;
    std::string kindLabel_ = "^r--- Invalid Type ----";
    // Object ids of the sound packs, props and spawn templates this skill made through the
    // ObjectManager; the skill destroys them.
    uint32_t warmUpSound_ = 0;
    uint32_t swipeSound_ = 0;
    uint32_t hitSound_ = 0;
    uint32_t activatedSound_ = 0;
    uint32_t deactivatedSound_ = 0;
    uint32_t castSound_ = 0;
    uint32_t unCastSound_ = 0;
    uint32_t sound1_ = 0;
    uint32_t sound2_ = 0;
    uint32_t effect1_ = 0;
    uint32_t effect2_ = 0;
    uint32_t effect3_ = 0;
    uint32_t warmUpEffect_ = 0;
    uint32_t prop1_ = 0;
    uint32_t prop2_ = 0;
    std::string ragDollReaction_;
    std::string ragDollDirectionOverride_;
    std::string ragDollPushOverride_;
    std::string ragDollElevationOverride_;
    uint32_t auraEntityId_ = 0;
    uint32_t castAuraHandle_ = 0;
    uint32_t activatedAuraHandle_ = 0;
    std::string pendingFxRecord_;
    bool excludedFromActiveList_ = false;
    bool isItemSkill_ = false;
    uint32_t spawnTemplate_ = 0;
    uint32_t nextSpawnTemplate_ = 0;
};

} // namespace GAME
