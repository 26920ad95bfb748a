// Secondary skills: never used by themselves, they ride on a parent skill read before them in the
// owner's skill list and act when the parent is activated, hits or ends. The kinds give bonuses to
// the parent's targets, jump chain lightning or a chain of bonuses between characters, fork
// lightning to several enemies at once, pulse a buff to allies around the parent's place, summon
// pets when the parent is cast, and raise a skill of the parent's targets. Owned by the
// ObjectManager like every skill; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Skills/Skill.h"

#include <string>
#include <vector>

namespace GAME {

class SkillServicesBase;

class SkillSecondary : public Skill {
    GAME_DECLARE_CLASS(SkillSecondary)

public:
    SkillSecondary();

    void Update(Character& owner, int32_t elapsedMs) override { Skill::Update(owner, elapsedMs); }
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override {}

    /// The parent was cast or switched on; the base tells its own secondaries.
    virtual void OnParentActivated(Character& character, uint32_t primaryTargetId,
                                   const std::vector<uint32_t>& targetIds, const WorldVec3& position);
    /// The parent's attack was applied to the targets; the base shows the skill's status icon when
    /// the user is the local hero.
    virtual void OnParentHit(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                             const WorldVec3& position);
    /// The parent ended; the base tells its own secondaries.
    virtual void OnParentDeactivated(Character& character);
    virtual void OnParentEvent() {}

protected:
    SkillServicesBase* GetServices() const;
};

/// Life and mana for the parent's targets.
class SkillSecondary_Bonus : public SkillSecondary {
    GAME_DECLARE_CLASS(SkillSecondary_Bonus)

public:
    SkillSecondary_Bonus();

    void OnParentHit(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                     const WorldVec3& position) override;
};

/// One target of a running chain, in jump order.
struct ChainLink {
    uint32_t arcId = 0;
    uint32_t targetId = 0;
    bool landed = false;
    WorldVec3 endPoint;
    WorldVec3 startPoint;
};

/// Jumps from the hit target to further characters one after another, an arc at a time.
class SkillSecondary_ChainLightning : public SkillSecondary {
    GAME_DECLARE_CLASS(SkillSecondary_ChainLightning)

public:
    SkillSecondary_ChainLightning();
    ~SkillSecondary_ChainLightning() override;

    void Update(Character& owner, int32_t elapsedMs) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void OnParentHit(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                     const WorldVec3& position) override;

    const std::vector<ChainLink>& GetLinks() const { return links_; }

protected:
    /// Friends for the bonus chain, enemies for the lightning.
    virtual bool JumpsToAllies() const { return false; }
    virtual void Land(Character& owner, const ChainLink& link);
    void Advance(Character& owner);

    std::vector<ChainLink> links_;
    bool finished_ = false;
    WorldVec3 origin_;
    uint32_t seed_ = 0;
};

/// A chain of life and mana bonuses between allies.
class SkillSecondary_ChainBonus : public SkillSecondary_ChainLightning {
    GAME_DECLARE_CLASS(SkillSecondary_ChainBonus)

public:
    SkillSecondary_ChainBonus();

protected:
    bool JumpsToAllies() const override { return true; }
    void Land(Character& owner, const ChainLink& link) override;
};

/// One target of a fork.
struct ForkLink {
    uint32_t arcId = 0;
    uint32_t targetId = 0;
    WorldVec3 endPoint;
    WorldVec3 startPoint;
};

/// Strikes several further enemies at once from the hit point.
class SkillSecondary_ForkLightning : public SkillSecondary {
    GAME_DECLARE_CLASS(SkillSecondary_ForkLightning)

public:
    SkillSecondary_ForkLightning();
    ~SkillSecondary_ForkLightning() override;

    void Update(Character& owner, int32_t elapsedMs) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void OnParentHit(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                     const WorldVec3& position) override;

    const std::vector<ForkLink>& GetForks() const { return forks_; }

private:
    std::vector<ForkLink> forks_;
    uint32_t seed_ = 0;
};

/// Pulses a buff to the allies around the place where the parent was switched on.
class SkillSecondary_BuffRadius : public SkillSecondary {
    GAME_DECLARE_CLASS(SkillSecondary_BuffRadius)

public:
    SkillSecondary_BuffRadius();

    /// Takes its values from the buff skill's record.
    void Load(const LoadTable& record) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    void OnParentActivated(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                           const WorldVec3& position) override;
    void OnParentDeactivated(Character& character) override;

    bool IsPulsing() const { return active_; }

private:
    /// The friends within the buff's radius of the point.
    std::vector<uint32_t> AlliesAround(Character& owner, const WorldVec3& point) const;
    void SwitchOff();

    int32_t pulseInterval_ = 1000;
    int32_t buffDuration_ = 1500;
    bool active_ = false;
    int32_t pulseTimer_ = 0;
    WorldVec3 centre_;
    std::string buffSkillName_;
};

/// Summons pets when the parent is cast.
class SkillSecondary_PetSpawn : public SkillSecondary {
    GAME_DECLARE_CLASS(SkillSecondary_PetSpawn)

public:
    SkillSecondary_PetSpawn();

    void SpawnObjects(Character& owner, const WorldCoords& coords, uint32_t targetId,
                      const std::vector<WorldCoords>& placements, const std::vector<uint32_t>& ids,
                      uint32_t seed) override;
    void OnLevelChanged() override;
    void OnParentActivated(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                           const WorldVec3& position) override;
};

/// Raises a named skill of the parent's targets (its fresh pets) by its own level.
class SkillSecondary_PetModifier : public SkillSecondary {
    GAME_DECLARE_CLASS(SkillSecondary_PetModifier)

public:
    SkillSecondary_PetModifier();

    void Load(const LoadTable& record) override;
    void OnParentHit(Character& character, uint32_t primaryTargetId, const std::vector<uint32_t>& targetIds,
                     const WorldVec3& position) override;

    const std::string& GetPetSkillName() const { return petSkillName_; }

private:
    std::string petSkillName_;
};

} // namespace GAME
