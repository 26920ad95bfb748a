// The spells that act on their targets without projectiles: a direct spell on one enemy, a wave
// that spreads from the user and strikes enemies as it reaches them, a bolt that falls on a point
// and strikes around it, a beam that grows from the user's hand to the enemy and back, curses
// laid on one enemy or on every enemy of an area, and walls of summoned objects around the user
// or at a point. Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/SkillActivated.h"

#include <string>
#include <vector>

namespace GAME {

class Skill_AttackSpell : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackSpell)

public:
    Skill_AttackSpell();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
};

/// A wave that spreads from the user at "expansionTime" per unit and strikes as it arrives.
class Skill_AttackRadius : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackRadius)

public:
    Skill_AttackRadius();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;

    virtual void SpawnRadiusEffects(const WorldVec3& position, int32_t msPerUnit, float radius);

    const std::vector<uint32_t>& GetPendingTargets() const { return pendingTargets_; }

private:
    int32_t elapsed_ = 0;
    int32_t msPerUnit_ = 1;
    float waveRadius_ = 0.0f;
    WorldVec3 center_;
    std::vector<uint32_t> pendingTargets_;
};

/// A bolt that falls on a point and strikes everything around it once it has landed.
class Skill_AttackRadiusLightning : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackRadiusLightning)

public:
    Skill_AttackRadiusLightning();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;

    virtual void SpawnBolt(const WorldCoords& coords);

    const std::vector<uint32_t>& GetPendingTargets() const { return pendingTargets_; }

private:
    void Strike(Character& owner);

    WorldVec3 targetPoint_;
    std::vector<uint32_t> pendingTargets_;
    uint32_t primaryTargetId_ = 0;
    uint32_t boltId_ = 0;
    WorldCoords strikeCoords_;
    uint32_t strikeSeed_ = 0;
    int32_t boltTimeout_ = 0;
};

/// A beam that grows from the user's hand to the enemy, strikes when it connects and retracts.
class Skill_AttackSpellChaos : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackSpellChaos)

public:
    /// The states of the beam.
    enum class BeamState : int32_t { Idle = 0, Requested = 1, Started = 2, Growing = 3, Retracting = 4, Done = 5 };

    Skill_AttackSpellChaos();
    ~Skill_AttackSpellChaos() override;

    void Initialize(const LoadTable& record) override;
    static std::span<const RecordKey<Skill_AttackSpellChaos>> RecordKeys();
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
    void Deactivate(Character& owner) override;

    BeamState GetBeamState() const { return beamState_; }
    float GetHead() const { return head_; }
    float GetTail() const { return tail_; }

private:
    void RemoveBeam();

    float maxDistance_{};
    float headVelocity_{};
    float tailVelocity_{};
    std::string chaosBeamName_;
    uint32_t beamTargetId_ = 0;
    BeamState beamState_ = BeamState::Idle;
    float head_ = 0.0f;
    float tail_ = 0.0f;
    WorldVec3 beamEnd_;
    uint32_t beamEffectId_ = 0;
};

/// A curse laid on one enemy.
class Skill_AttackBuff : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_AttackBuff)

public:
    Skill_AttackBuff();

    /// Takes its profile, sounds and name digest from the buff skill's record.
    void Load(const LoadTable& record) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;

    const std::string& GetBuffSkillName() const { return buffSkillName_; }

protected:
    std::string buffSkillName_;
};

/// A curse laid on every enemy of an area.
class Skill_AttackBuffRadius : public Skill_AttackBuff {
    GAME_DECLARE_CLASS(Skill_AttackBuffRadius)

public:
    Skill_AttackBuffRadius();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

/// Rings of summoned wall objects around the user.
class Skill_DefensiveWall : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_DefensiveWall)

public:
    Skill_DefensiveWall();
    ~Skill_DefensiveWall() override;

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    void Deactivate(Character& owner) override;
    void OnLevelChanged() override;

    virtual void SpawnWallObject(Character& character, const WorldCoords& placement, uint32_t objectId, uint32_t seed);
    virtual void RemoveWallObjects(Character& character);

    /// The placements of the rings around the centre, each turned by half a step from the last;
    /// an angle not above 0 places nothing.
    static std::vector<WorldCoords> RingPoints(const WorldCoords& centre, int32_t rings, float spacingAngle,
                                               float innerDistance, float increment);

    const std::vector<uint32_t>& GetWallObjectIds() const { return wallObjectIds_; }

private:
    std::vector<uint32_t> wallObjectIds_;
    int32_t wallTimeLeft_ = 0;
    bool wallTimed_ = false;
    bool wallExpiring_ = false;
};

/// The wall's rings centred on the aimed point.
class Skill_DefensiveGround : public Skill_DefensiveWall {
    GAME_DECLARE_CLASS(Skill_DefensiveGround)

public:
    Skill_DefensiveGround();
};

} // namespace GAME
