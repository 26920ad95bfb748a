// The common base of everything a skill throws or shoots into the world: arrows, fireballs,
// grenades, exploding missiles, ground-hugging missiles and lingering area effects. The launching
// skill creates one by record name, hands it a launch record and its projectile modifiers and
// launches it; the physics simulation moves it. Every update it sweeps the stretch it covered for
// characters and hands what it strikes to the contributing skills, which apply the damage. It may
// explode, split into fragments, play its sounds and effects and warn the characters it comes at;
// at the end it takes itself out of the world and queues its own destruction.
//
// A game object owned by the object manager; the kinds (ProjectileKinds.h) decide when the
// steps here are used. Main thread only.
#pragma once

#include "Engine/Animation/Animation.h"
#include "Engine/Effects/SpecialFX.h"
#include "Engine/Entities/Actor.h"
#include "Game/Skills/SkillActivated.h"
#include "Utility/Random/RandomUniform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Character;
class EffectEntity;
class Region;
class SoundPak;
class WeaponTrail;

/// One skill's contribution to a projectile: the launching skill's own and those of the owner's
/// projectile-modifier skills.
struct ProjectileModifier {
    uint32_t skillId = 0;
    float explosionRadius = 0.0f;
    std::string fragmentsName;
    int32_t fragmentsMin = 0;
    int32_t fragmentsMax = 0;
    float piercingChance = 0.0f;
};

/// A contribution with the ids it has already struck, so that a sweep strikes a target once per
/// contribution; an explosion may pass over the list, and an area effect's pulse clears it.
struct ProjectileModifierEntry {
    ProjectileModifier modifier;
    std::vector<uint32_t> hitIds;
};

/// The characters whose boxes meet the sphere, in the order the world gives them.
void FindCharactersInRadius(std::vector<Character*>& out, Region* region, const WorldVec3& centre, float radius,
                            int queryKind);
/// The record's object when it is an EffectEntity; anything else is destroyed again.
EffectEntity* CreateEffectEntityFromFile(const std::string& recordName);

class ProjectileBase : public Actor {
    GAME_DECLARE_CLASS(ProjectileBase)

public:
    /// Time between two warnings to the characters the projectile comes at.
    static constexpr int32_t kNotifyIntervalMs = 200;
    static constexpr float kDefaultNotificationRadius = 5.0f;
    /// The attachment point aimed at on a target character.
    static constexpr const char* kTargetAttachPoint = "Target";

    ProjectileBase();
    ~ProjectileBase() override;

    // --- Entity and Actor ---

    void Load(const LoadTable& record) override;
    void PreloadResources(bool withTextures) override;
    /// Projectiles neither block movement nor are targeted.
    bool IsSolid() const override { return false; }
    void OnCollision(const Contact& contact) override;
    /// The ground, decorations, doors and tiles only; characters are struck by the sweep.
    bool CanCollideWith(const Entity& other) const override;
    void OnAnimationEvent(Entity* source, const Md5Digest& event) override;
    void Update(int elapsedMs) override;

    // --- Added operations ---

    virtual float GetDistance() const { return distance_; }
    virtual void ProjectileHook1() {}
    virtual void ProjectileHook2() {}
    virtual void ProjectileHook3() {}
    virtual void ProjectileHook4() {}
    virtual float GetHitTimeToLive() const { return static_cast<float>(hitTimeToLiveMs_); }
    virtual float GetMissTimeToLive() const { return static_cast<float>(missTimeToLiveMs_); }
    /// The record's angle within 10 to 80 degrees.
    virtual float GetLaunchAngle() const;
    /// Copies the launch record and seeds the projectile's generator.
    virtual void SetLaunchInfo(const ProjectileLaunchInfo& info, uint32_t seed);
    /// After SetLaunchInfo: a contribution of another skill than the launching one only spawns
    /// fragments.
    virtual void AddProjectileModifier(const ProjectileModifier& modifier);
    /// Every kind starts its flight here; the base starts the sweep at the launch point.
    virtual void Launch();
    virtual void SetFlag(uint8_t flag) { flag_ = flag; }
    virtual void PlaySwipeSound(const WorldCoords& at);
    /// Where the hit sweep ends.
    virtual WorldCoords GetSweepPoint() const { return GetCoords(); }
    /// Warns the enemies of the owner near the projectile that it comes.
    virtual void NotifyNearbyCharacters();

    // --- Steps for the kinds ---

    void StartLaunchAnimation();
    void SetUpWeaponTrails(const std::string& recordName);
    WorldCoords GetTargetAttachCoords(const Character& character) const;
    void LaunchAimed(const WorldVec3& aimPoint);
    void LaunchStraight();
    void LaunchBallistic(const WorldVec3& target, bool spin, float angleRadians);
    /// A fumbling owner throws off course.
    void ApplyDeviation();
    /// The record velocity raised by the launch record's speed bonus.
    float GetEffectiveVelocity() const;
    const ProjectileLaunchInfo& GetLaunchInfo() const { return launchInfo_; }
    void SweepForTargets(std::vector<uint32_t>& out);
    /// The launching skill's own new hits go to the out list; every contribution applies its own.
    void DetectHits(bool single, std::vector<uint32_t>& out);
    /// True when any contribution explodes.
    bool Explode(bool ignoreHitLists, const WorldCoords& at);
    void SpawnFragments(uint32_t excludedId, const WorldCoords& at);
    float GetModifierPiercing(uint32_t skillId) const;
    void ResetHitLists(const std::vector<uint32_t>& ids);
    void SpawnImpactFx();
    void SpawnExplodingImpactFx();
    void PlayHitSound(const WorldCoords& at);
    void PlayExplodingHitSound(const WorldCoords& at);
    void PlayDestructSound(const WorldCoords& at);
    void PlayBounceSound(const WorldCoords& at);
    /// Releases the flight effect, leaves the world and queues the projectile's destruction; once.
    void Finish();

    bool IsFinished() const { return finished_; }
    uint32_t GetAnimationPhase() const { return animationPhase_; }
    float GetNotificationRadius() const { return notificationRadius_; }
    float GetVelocity() const { return velocity_; }
    uint8_t GetFlag() const { return flag_; }
    uint32_t GetAnchorCount() const { return anchorCount_; }
    RandomUniform& GetRandom() { return random_; }
    const std::vector<std::unique_ptr<ProjectileModifierEntry>>& GetModifierEntries() const { return modifierEntries_; }
    const std::vector<ProjectileModifierEntry*>& GetHitModifiers() const { return hitModifiers_; }
    const std::vector<ProjectileModifierEntry*>& GetExplosionModifiers() const { return explosionModifiers_; }
    const std::vector<ProjectileModifierEntry*>& GetFragmentModifiers() const { return fragmentModifiers_; }
    const std::vector<ProjectileModifier>& GetModifierValues() const { return modifierValues_; }

protected:
    SpecialFX& GetFlightFx() { return flightFx_; }
    void SetLastSweepPoint(const WorldVec3& point) { lastSweepPoint_ = point; }
    /// Moves the projectile in the world when it is there, else sets its coordinates.
    void MoveTo(const WorldCoords& coords);
    /// Zero linear velocity while simulated.
    void Halt();
    void SetVelocity(const Vec3& velocity);
    /// The owner character, or null when it is gone.
    Character* GetOwner() const;

private:
    /// The id of the record's sound pack, 0 without one.
    static uint32_t LoadSound(const LoadTable& record, const char* key);
    static void PlaySound(uint32_t soundId, const WorldCoords& at, uint32_t followId);
    void StrikeWith(ProjectileModifierEntry& entry, const std::vector<uint32_t>& ids, const WorldCoords& at);

    float velocity_ = 0.0f;
    float distance_ = 0.0f;
    uint8_t flag_ = 0;
    uint32_t hitSoundId_ = 0;
    uint32_t explodingHitSoundId_ = 0;
    uint32_t swipeSoundId_ = 0;
    uint32_t bounceSoundId_ = 0;
    uint32_t destructSoundId_ = 0;
    int32_t hitTimeToLiveMs_ = 0;
    int32_t missTimeToLiveMs_ = 0;
    float launchAngle_ = 0.0f;
    Animation launchAnimation_;
    Animation flightAnimation_;
    bool hasLaunchAnimation_ = false;
    bool hasFlightAnimation_ = false;
    uint32_t animationPhase_ = 0;
    SpecialFX flightFx_;
    std::string impactFxName_;
    std::string explodingImpactFxName_;
    uint32_t impactFxPreloadId_ = 0;
    uint32_t explodingImpactFxPreloadId_ = 0;
    ProjectileLaunchInfo launchInfo_;
    bool finished_ = false;
    WorldVec3 lastSweepPoint_;
    RandomUniform random_;
    std::vector<std::unique_ptr<ProjectileModifierEntry>> modifierEntries_;
    std::vector<ProjectileModifierEntry*> hitModifiers_;
    std::vector<ProjectileModifierEntry*> explosionModifiers_;
    std::vector<ProjectileModifierEntry*> fragmentModifiers_;
    std::vector<ProjectileModifier> modifierValues_;
    std::string weaponTrailName_;
    std::array<uint32_t, 2> weaponTrailIds_{};
    bool trailSetUpPending_ = true;
    uint32_t anchorCount_ = 0;
    int32_t notifyCountdownMs_ = 0;
    float notificationRadius_ = 10.0f;
};

} // namespace GAME
