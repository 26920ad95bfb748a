// The skills a character uses actively: weapon attacks, spells, buffs on the user or on another
// character, and weapon pools. A use plays an animation; its hit events come back through the
// owner's SkillManager, and the skill then chooses targets and hands them, with a fresh seed, to
// the owner's skill services, which turn them into commands every machine executes. The received
// commands call back into the skill (ExecuteAttack, CreateProjectile, SpawnObjects), so damage
// rolls, projectiles and summoned objects agree everywhere.
//
// Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Team.h"
#include "Game/Skills/Skill.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class ProjectileBase;
class RandomUniform;
class SkillServicesBase;
struct RecordKeyRead;

/// How an attack action aims a skill: lead the target, and who shoots at whom. Copied whole.
struct SkillAimData {
    bool leadTarget = false;
    uint32_t shooterId = 0;
    uint32_t targetId = 0;
};

/// What a skill tells a projectile it creates; the projectile keeps it and hands it back on a hit.
struct ProjectileLaunchInfo {
    uint32_t skillId = 0;
    uint32_t attackerId = 0;
    WorldCoords launchCoords;
    uint32_t weaponId = 0;
    uint32_t targetId = 0;
    WorldVec3 targetPosition;
    Team attackerTeam;
    float piercingChance = 0.0f;
    /// Whole seconds an area effect lives; 0 unless a kind sets it.
    int32_t areaDurationSeconds = 0;
    /// Percent, the projectile speed skill attribute.
    float speedBonus = 0.0f;
    /// The hit test picks the allies of the attacker's team instead of its enemies.
    bool hitsAllies = false;
};

/// What a held weapon gives the projectile it shoots.
struct WeaponShot {
    std::string projectileName;
    std::string weaponName;
    float piercingChance = 0.0f;
    WorldCoords launch;
};

void BeginWeaponSwing(uint32_t weaponId);
void EndWeaponSwing(uint32_t weaponId);
/// False when the id names no weapon.
bool PlayWeaponHitSound(uint32_t weaponId, const WorldCoords& at);
/// Fills the shot of the weapon of the id; false when the id names none.
bool GetWeaponShot(uint32_t weaponId, WeaponShot& shot);

/// Gives the character a bonus of life and mana with its effect.
void ApplySkillBonus(Character& target, float life, float mana, const std::string& effectName);

/// Takes the identity, profile and sounds of the named record: its name digest becomes the
/// skill's and the skill is initialised from it, the empty table standing in for a missing or
/// unnamed record. Answers the record's table.
const LoadTable& BorrowIdentity(Skill& skill, const std::string& recordName, Md5Digest& nameHash);

/// The level's "skillActiveDuration" with the modifier skills' share, in whole milliseconds.
int32_t ActiveDurationMs(const Skill& skill);

/// The key of the kinds that name a buff skill's record and take their values from it.
inline constexpr const char* kBuffSkillNameKey = "buffSkillName";
/// Lists kBuffSkillNameKey among the keys a kind reads from its own record.
void DescribeBuffSkillNameKey(std::vector<RecordKeyRead>& reads);
/// Reads the buff skill's name from the record as it stands and borrows that record's identity.
const LoadTable& BorrowBuffIdentity(Skill& skill, const LoadTable& record, std::string& buffName, Md5Digest& nameHash);

/// How a skill is used; set by each constructor of the family and never changed.
enum class SkillActivationKind : int32_t { Plain = 0, BuffSelf = 1, Attack = 2, BuffOther = 3 };

/// The animation kinds of the animation set that skills play.
namespace SkillAnimationKind {
constexpr int32_t kBuffSelf = 13;
constexpr int32_t kBuffOther = 14;
constexpr int32_t kSpellAttack = 15;
constexpr int32_t kAttack = 16;
constexpr int32_t kSpecial = 17;
constexpr int32_t kAttackTurnRight = 24;
constexpr int32_t kAttackTurnLeft = 25;
} // namespace SkillAnimationKind

class SkillActivated : public Skill {
    GAME_DECLARE_CLASS(SkillActivated)

public:
    SkillActivated();

    /// The skill load, then the camera shake keys.
    void Initialize(const LoadTable& record) override;
    static std::span<const RecordKey<SkillActivated>> RecordKeys();
    /// Creates a weapon projectile: what a received projectile command runs.
    void CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                          const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId, uint32_t seed,
                          uint32_t hitCounter) override;

    virtual float GetSpeedAcceleration() const { return 0.0f; }
    /// Plays the use animation; answers whether it started.
    virtual bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
                       const SkillAimData& aim);
    virtual void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                         const WorldVec3& targetPosition) {}
    virtual void OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) {}
    /// True ends the action that runs the animation.
    virtual bool OnEnd(Character& character) { return true; }
    virtual bool StartWarmUp(Character& character) { return false; }
    virtual void StopWarmUp(Character& character) {}
    /// "GameEvent_CameraShake" with the duration in milliseconds and the amplitude.
    virtual void SendCameraShake();
    virtual SkillActivationKind GetActivationKind() const { return activationKind_; }
    /// Where each kind performs its effect.
    virtual void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                               const WorldVec3& targetPosition) {}
    /// Sends one projectile command per "skillProjectileNumber"; false without services.
    virtual bool LaunchProjectiles(Character& character, const WorldCoords& launchCoords, uint32_t targetId,
                                   const WorldVec3& targetPosition, uint32_t weaponId);
    /// Sends the melee targets in front of the user; false when nothing was sent.
    virtual bool StrikeMeleeTargets(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                    uint32_t weaponId);
    /// Sends the targets around the aimed point; false when nothing was sent.
    virtual bool StrikeRadiusTargets(Character& character, uint32_t targetId, const WorldVec3& targetPosition);
    virtual void ApplyAttackToTargets(Character& character, const std::vector<uint32_t>& targetIds,
                                      const WorldVec3& position, uint32_t seed, uint32_t weaponId);
    virtual void ApplyMeleeAttackToTargets(Character& character, const std::vector<uint32_t>& targetIds,
                                           const WorldVec3& position, uint32_t seed, uint32_t weaponId);
    virtual void ApplySplitAttackToTargets(Character& character, const std::vector<uint32_t>& targetIds,
                                           const WorldVec3& position, uint32_t seed);
    /// The effective level's "skillProjectileName"; empty at level 0.
    virtual std::string GetProjectileName() const;

    /// Asks the target's own skill services to give it the buff; a target driven elsewhere is
    /// skipped, its own machine decides.
    void ApplyBuffToTarget(Character& character, Character& target, const std::string& buffRecordName,
                           int32_t durationMs);

    float GetCameraShakeDuration() const { return cameraShakeDuration_; }
    float GetCameraShakeAmplitude() const { return cameraShakeAmplitude_; }

protected:
    /// How a direct hit of the skill looks and what follows it.
    struct StrikeLook {
        /// A wave from this point throws the rag dolls away from it; else each target's own frame.
        const WorldVec3* waveOrigin = nullptr;
        /// The hit effect at this attach point of the target; else at its feet.
        const Md5Digest* fxPoint = nullptr;
        /// The hit sound and the spell aura follow the hit.
        bool soundAndAura = false;
    };
    /// The skill's direct hit, without weapon, on each character of the list, the attacks drawing
    /// in turn from one source seeded with `seed`.
    void StrikeTargets(Character& owner, const std::vector<uint32_t>& targetIds, uint32_t seed, const StrikeLook& look);
    /// One such hit on one character, its attack drawing from `random`.
    void StrikeTarget(Character& owner, Character& target, RandomUniform& random, const StrikeLook& look);
    /// Leaves the profile's "skillSpellAura" on a character the skill struck, for its duration at
    /// the level (whole seconds; one second below level 1).
    void AddSpellAura(Character& target) const;
    /// The owner's skill services, or null.
    SkillServicesBase* GetServices() const;
    /// Plays the special animation, else the kind (with fallback); copies the rag-doll words.
    bool PlayUseAnimation(Character& character, int32_t kind, float speed);
    /// The use animation at the owner's spell cast speed.
    bool PlayCastAnimation(Character& character, int32_t kind);
    /// The attack loop shared by the three Apply operations.
    void ApplyAttacks(Character& character, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                      uint32_t seed, AttackType attackKind, bool useWeapon, uint32_t weaponId, bool splitDamage,
                      bool playMeleeHitSound);
    /// The user's coordinates moved to where the hit event strikes.
    WorldCoords GetHitLaunchCoords(Character& character, const Md5Digest& event) const;
    /// Sends what a projectile of this skill struck as an unpaid target result from its launch
    /// point; nothing when the user is gone or is not driven here.
    void SendProjectileHit(const ProjectileLaunchInfo& launchInfo, const std::vector<uint32_t>& targetIds);
    /// A cast on one target: the level's projectile from where the hit event strikes, or without
    /// one the target alone, within 20 of the user, as the result the use pays for. With
    /// `charactersOnly` a target that is no character is not cast on.
    void CastOnTarget(Character& character, const Md5Digest& event, uint32_t targetId, const WorldVec3& targetPosition,
                      bool charactersOnly);
    /// Sets the distance profile from the equipped weapon; answers whether it shoots.
    bool FollowEquippedWeapon();
    /// The launch record of a spell projectile: this skill and its user, the aim, the user's team,
    /// the piercing of the level's modifiers and the projectile speed bonus; no weapon.
    ProjectileLaunchInfo MakeSpellLaunchInfo(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                                             const WorldVec3& targetPosition) const;
    /// The level's "skillActiveDuration" total in whole seconds, the life of an area projectile.
    int32_t GetAreaDurationSeconds() const;
    /// Creates the projectile of the record under the reserved id and readies it for launch: the
    /// launch record and seed, this skill's projectile modifiers and, when asked, its launch sound
    /// at the user. A record that makes no projectile logs `failureText` with the record and
    /// `otherName` and answers null; the caller launches what it gets.
    ProjectileBase* SpawnProjectile(Character& owner, const std::string& recordName, uint32_t projectileId,
                                    const ProjectileLaunchInfo& info, uint32_t seed, const char* failureText,
                                    const std::string& otherName, bool playLaunchSound);
    /// A spell projectile of the record under the id, launched with its sound; a record that makes
    /// no projectile is logged with this skill's record and skipped.
    void LaunchSpellProjectile(Character& owner, const std::string& recordName, uint32_t projectileId,
                               const ProjectileLaunchInfo& info, uint32_t seed);

    SkillActivationKind activationKind_ = SkillActivationKind::Plain;
    float cameraShakeDuration_{};
    float cameraShakeAmplitude_{};
};

/// The kinds that strike with the weapon in hand, the weapon attacks and the weapon pools: they
/// follow whether it shoots, and report the hits of their projectiles.
class SkillActivatedWithWeapon : public SkillActivated {
public:
    /// Follows the equipped weapon: ranged or melee distance profile.
    void Update(Character& owner, int32_t elapsedMs) override;
    void OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                      const std::vector<uint32_t>& targetIds) override;

    bool UsesRangedWeapon() const { return usesRangedWeapon_; }

protected:
    bool usesRangedWeapon_ = false;
};

/// The weapon attacks: attack animation at the attack speed, swing trails and sounds.
class SkillActivatedWeapon : public SkillActivatedWithWeapon {
public:
    SkillActivatedWeapon();

    float GetSpeedAcceleration() const override;
    bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
               const SkillAimData& aim) override;
    void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                 const WorldVec3& targetPosition) override;
    void OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
               const WorldVec3& targetPosition) override;
    bool OnEnd(Character& character) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
};

/// The spells: cast animation at the cast speed, a projectile template of the level, lead aim.
class SkillActivatedSpell : public SkillActivated {
public:
    SkillActivatedSpell();
    ~SkillActivatedSpell() override;

    bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
               const SkillAimData& aim) override;
    void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                 const WorldVec3& targetPosition) override;
    /// Leads the target first when the aim asks for it.
    void OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
               const WorldVec3& targetPosition) override;
    void RequestResourceLoad(bool flag = true) override;
    void OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                      const std::vector<uint32_t>& targetIds) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
    /// Remakes the projectile template of the new level.
    void OnLevelChanged() override;

    const SkillAimData& GetAim() const { return aim_; }
    uint32_t GetProjectileTemplateId() const { return projectileTemplate_; }

protected:
    void DestroyProjectileTemplate();

    uint32_t projectileTemplate_ = 0; ///< object id of the owned template projectile
    SkillAimData aim_;
};

/// Buffs the user casts on itself; the target is always the user.
class SkillActivatedBuffSelf : public SkillActivated {
public:
    SkillActivatedBuffSelf();

    bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
               const SkillAimData& aim) override;
    void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                 const WorldVec3& targetPosition) override;
    void OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
               const WorldVec3& targetPosition) override;
    /// Deactivates unless the profile is "notDispelable".
    void Dispel(Character& character) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;

    /// Switching on takes the mana cost. The cooldown starts as the skill switches off, or as it
    /// switches on for the kinds that clear `cooldownOnDeactivate_`.
    void PayActivationCosts(bool activating);
    /// Charges "skillActiveLifeCost" and "skillActiveManaCost" per second; out of mana switches off.
    /// The life cost is skipped while it would take all that is left, or at 1 life or less.
    void DrainActiveCosts(Character& character, int32_t elapsedMs);

protected:
    bool cooldownOnDeactivate_ = true;
};

/// Buffs cast on an ally.
class SkillActivatedBuffOther : public SkillActivated {
public:
    SkillActivatedBuffOther();

    bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
               const SkillAimData& aim) override;
    void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                 const WorldVec3& targetPosition) override;
    void OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
               const WorldVec3& targetPosition) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
};

class Skill_WPAttack;

/// A weapon pool: each use picks one of the owner's pool attacks by weight and runs it.
class SkillActivatedWeaponPool : public SkillActivatedWithWeapon {
    GAME_DECLARE_CLASS(SkillActivatedWeaponPool)

public:
    SkillActivatedWeaponPool();

    bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
               const SkillAimData& aim) override;
    void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                 const WorldVec3& targetPosition) override;
    void OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
               const WorldVec3& targetPosition) override;
    bool OnEnd(Character& character) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
    void PlaySound1(const WorldVec3& position) override;
    void PlaySound2(const WorldVec3& position) override;

    /// A pool attack of this pool hit a non-empty target list; the pool kinds act on it.
    virtual void OnPoolAttackHit(Character& character, const std::vector<uint32_t>& targetIds) {}

    uint32_t GetCurrentPoolAttackId() const { return currentPoolAttackId_; }

protected:
    /// Sends the charge as the skill's sub-level through the owner's services, when it has any.
    void ReportCharge(int32_t charge);
    /// A pool attack hit targets: the use pays its mana and starts its cooldown. False when the
    /// list is empty (nothing is paid) or when this machine does not keep the charges.
    bool PayForPoolHit(const std::vector<uint32_t>& targetIds);

    /// The pool attack the last Start picked, while it exists.
    Skill_WPAttack* GetCurrentPoolAttack() const;

    uint32_t currentPoolAttackId_ = 0;
    SkillAimData aim_;
};

} // namespace GAME
