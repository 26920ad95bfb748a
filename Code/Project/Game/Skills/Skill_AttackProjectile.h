// The spells that shoot projectiles made from the skill's own records: single shots and volleys,
// an area effect, a ring or fan around the user, a burst that keeps firing after the cast, a shot
// that summons pets where it lands and a shot that lays a debuff. The user's hit event sends
// create-projectile or spawn-object commands; every machine makes the projectiles with the same
// ids and seeds, and a projectile's hit comes back as an unpaid target result.
// Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/SkillActivated.h"

namespace GAME {

class Skill_AttackProjectile : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackProjectile)

public:
    Skill_AttackProjectile();

    void CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                          const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId, uint32_t seed,
                          uint32_t hitCounter) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

/// One or more area-effect projectiles per hit, each living the level's active duration.
class Skill_AttackProjectileAreaEffect : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackProjectileAreaEffect)

public:
    Skill_AttackProjectileAreaEffect();

    void CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                          const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId, uint32_t seed,
                          uint32_t hitCounter) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    virtual WorldCoords GetLaunchCoords(Character& character, const Md5Digest& event) const;
    /// True when the kind has placed the projectile itself.
    virtual bool OnProjectileCreated(Character& character, ProjectileBase& projectile) { return false; }
    /// A non-empty answer replaces the level's projectile record.
    virtual std::string GetProjectileRecordOverride(uint32_t projectileId, uint32_t seed) const { return {}; }
    virtual int32_t GetProjectileCount() const { return 1; }
};

/// A ring of projectiles around the user, sent as one spawn-object command.
class Skill_AttackProjectileRing : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackProjectileRing)

public:
    Skill_AttackProjectileRing();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    /// Pays on every machine, then makes one projectile per id.
    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;

    /// The placements of a ring of n projectiles over the angle around the base, in order.
    static std::vector<WorldCoords> RingPlacements(const WorldCoords& base, float angleDegrees, int32_t count);
};

/// The ring's fan: aimed at an enemy.
class Skill_AttackProjectileFan : public Skill_AttackProjectileRing {
    GAME_DECLARE_CLASS(Skill_AttackProjectileFan)

public:
    Skill_AttackProjectileFan();

    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
};

/// One aimed shot at the hit, then timed shots spread around the line of fire.
class Skill_AttackProjectileBurst : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackProjectileBurst)

public:
    Skill_AttackProjectileBurst();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    void Deactivate(Character& owner) override;
    void CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                          const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId, uint32_t seed,
                          uint32_t hitCounter) override;

    int32_t GetShotsRemaining() const { return shotsRemaining_; }

private:
    void DrawNextShotDelay();

    int32_t shotsRemaining_ = 0;
    float spreadAngle_ = 0.0f;
    WorldCoords burstCoords_;
    int32_t nextShotDelay_ = 0;
    int32_t shotDelayMin_ = 0;
    int32_t shotDelayMax_ = 100;
};

/// A projectile that summons pets where it lands.
class Skill_AttackProjectileSpawnPet : public Skill_AttackProjectile {
    GAME_DECLARE_CLASS(Skill_AttackProjectileSpawnPet)

public:
    Skill_AttackProjectileSpawnPet();
    ~Skill_AttackProjectileSpawnPet() override;

    void Update(Character& owner, int32_t elapsedMs) override;
    void OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                      const std::vector<uint32_t>& targetIds) override;
    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;
    void Deactivate(Character& owner) override;
    void OnLevelChanged() override;

    virtual void SpawnPet(Character& character, const WorldCoords& coords, uint32_t objectId);
    virtual void ReleaseOldestPet();
    virtual void ReleaseAllPets();

    const std::vector<uint32_t>& GetPetIds() const { return petIds_; }

private:
    std::vector<uint32_t> petIds_;
};

/// A projectile whose hits give a buff instead of damage.
class Skill_AttackProjectileDebuf : public Skill_AttackProjectile {
    GAME_DECLARE_CLASS(Skill_AttackProjectileDebuf)

public:
    Skill_AttackProjectileDebuf();

    /// Takes its profile, sounds and name digest from the buff skill's record.
    void Load(const LoadTable& record) override;
    std::string GetProjectileName() const override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;

    const std::string& GetBuffSkillName() const { return buffSkillName_; }

private:
    std::vector<std::string> projectileNames_;
    std::string buffSkillName_;
};

} // namespace GAME
