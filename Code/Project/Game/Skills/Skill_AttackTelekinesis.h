// The two skills that play with telekinesis objects (ProjectileTelekinesis):
// - Skill_AttackTelekinesis reaches with a beam for an object resting near its user, shows a
//   puppet that grips it, lifts it, carries it over the user's head, holds it there wobbling and
//   throws it at the target at the hit event;
// - Skill_DropProjectileTelekinesis makes new objects fall from the sky over the drop zones near
//   its user, or around the user when there are none, and clears away those lying at rest.
//
// Skills are owned by the ObjectManager and held by id by their character's SkillManager; the beam,
// the puppet and the objects belong to the world and are held by id. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Characters/CharFxPak.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/Skill_AttackProjectile.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Matrix.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class ProjectileTelekinesis;

class Skill_AttackTelekinesis : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackTelekinesis)

public:
    /// The grab's phases.
    enum class Phase : int32_t {
        Idle = 0,
        BeamReaching = 1,
        PuppetAppearing = 2,
        Lifting = 3,
        Carrying = 4,
        Holding = 5,
        Thrown = 6
    };

    /// How far from the user a resting object may be taken.
    static constexpr float kReach = 12.0f;
    /// Degrees of wobble per millisecond while a grab runs.
    static constexpr float kTumbleDegreesPerMs = 0.18f;
    static constexpr int32_t kTumbleAmplitude = 10;
    static constexpr const char* kHoldPoint = "SpecialHit01";
    static constexpr const char* kPuppetGrip = "Wrist";
    /// The failure code of a use with no resting object within reach.
    static constexpr int32_t kNoProjectileInReach = 6;

    Skill_AttackTelekinesis();
    ~Skill_AttackTelekinesis() override;

    void Initialize(const LoadTable& record) override;
    void AttachToOwner(Character& owner) override;
    void DetachFromOwner(Character& owner) override;
    void RequestResourceLoad(bool flag = true) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    /// Keeps the use's seed, which every machine that plays the use receives with it, then casts.
    bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
               const SkillAimData& aim) override;
    /// Usable at once while an object is held; otherwise only with a resting object in reach.
    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
    /// The thrown object's hit on every machine.
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void StopWeaponTrails(Character& owner) override;
    void Deactivate(Character& owner) override;
    /// The grab, at the swipe event of the cast animation.
    void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                 const WorldVec3& targetPosition) override;
    /// The use goes on while an object is reached for, lifted, carried or held.
    bool OnEnd(Character& character) override;
    /// The throw, at the hit event.
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    /// True while no grab is under way and no throw happened in this update.
    bool IsIdle() const { return phase_ == Phase::Idle; }

    Phase GetPhase() const { return phase_; }
    uint32_t GetCandidateId() const { return candidateId_; }
    uint32_t GetHeldId() const { return heldId_; }
    uint32_t GetBeamId() const { return beamId_; }
    uint32_t GetPuppetId() const { return puppetId_; }
    uint32_t GetTumbleAngle() const { return tumbleAngle_; }
    float GetBeamProgress() const { return beamProgress_; }
    float GetLiftSpeed() const { return liftSpeed_; }
    float GetHeadVelocity() const { return headVelocity_; }
    float GetMoveOverHeadVelocity() const { return moveOverHeadVelocity_; }
    const WorldCoords& GetLiftCoords() const { return liftCoords_; }
    const WorldCoords& GetHoldCoords() const { return holdCoords_; }
    const CharFxPak& GetBeamOriginFx() const { return beamOriginFx_; }

    /// The coordinates turned by the present wobble; the position stays.
    WorldCoords Tumble(const WorldCoords& coords) const;

private:
    /// Picks at random one object resting within reach of the point; 0 when there is none. With a
    /// seed the pick is that of a generator seeded with it among the objects in the order of
    /// where they lie, so every machine of a network game takes up the same one, whatever ids
    /// its copies of the level's objects carry; without one the game's shared generator picks.
    void FindCandidate(const WorldVec3& point, const uint32_t* seed = nullptr);
    void Grab(Character& character);
    /// Puts the puppet and the held object at the wobbled place.
    void PlaceHeld(ProjectileTelekinesis& held, const WorldCoords& place);
    /// Lays the beam from the user's hold point to the puppet's grip, or the object.
    void FollowWithBeam(Character& character, ProjectileTelekinesis* held);
    /// Dismisses the puppet, destroys the beam, fades its sound and puts out the origin effect.
    void EndGrabEffects();
    /// Lets go of a held object, then ends the grab's effects.
    void ReleaseHeld();

    uint32_t candidateId_ = 0;
    uint32_t useSeed_ = 0;
    uint32_t heldId_ = 0;
    Phase phase_ = Phase::Idle;
    uint32_t tumbleAngle_ = 0;
    float liftSpeed_ = 2.0f;
    int32_t tumblePhaseA_ = 0;
    int32_t tumblePhaseB_ = 0;
    int32_t tumbleAmplitude_ = kTumbleAmplitude;
    Md5Digest loopAnimationName_{};
    Md5Digest endAnimationName_{};
    float headVelocity_ = 0.0f;
    float beamProgress_ = 0.0f;
    std::string chaosBeamName_;
    std::string puppetName_;
    uint32_t beamId_ = 0;
    uint32_t puppetId_ = 0;
    CharFxPak beamOriginFx_;
    uint32_t beamSoundId_ = 0;
    float moveOverHeadVelocity_ = 3.0f;
    float carryDistance_ = 0.0f;
    float carried_ = 0.0f;
    WorldCoords liftCoords_;
    WorldCoords holdCoords_;
    Mat3 baseRotation_ = Mat3::Identity();
};

class Skill_DropProjectileTelekinesis : public Skill_AttackProjectileAreaEffect {
    GAME_DECLARE_CLASS(Skill_DropProjectileTelekinesis)

public:
    static constexpr int kMaxProjectileNames = 5;
    /// The drop zones are looked for this near the user.
    static constexpr float kDropZoneReach = 20.0f;
    /// The objects lying at rest this near the user are cleared by a new drop.
    static constexpr float kClearRadius = 30.0f;

    Skill_DropProjectileTelekinesis();

    void Initialize(const LoadTable& record) override;
    WorldCoords GetLaunchCoords(Character& character, const Md5Digest& event) const override;
    bool OnProjectileCreated(Character& character, ProjectileBase& projectile) override;
    std::string GetProjectileRecordOverride(uint32_t projectileId, uint32_t seed) const override;
    int32_t GetProjectileCount() const override { return numProjectiles_; }

    const std::vector<std::string>& GetProjectileNames() const { return projectileNames_; }
    float GetDropOffset() const { return dropOffset_; }
    float GetDropHeight() const { return dropHeight_; }
    float GetDropHeightDeviation() const { return dropHeightDeviation_; }

private:
    float dropOffset_ = 10.0f;
    float dropHeight_ = 14.0f;
    float dropHeightDeviation_ = 20.0f;
    std::vector<std::string> projectileNames_;
    int32_t numProjectiles_ = 3;
};

} // namespace GAME
