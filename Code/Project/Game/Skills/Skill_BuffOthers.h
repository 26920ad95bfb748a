// The skills that act on other characters than their user: auras that keep a short buff on every
// ally (or, for a debuff aura, every enemy) within a radius while they are on, attack auras that
// hit every enemy in the radius once a second, a buff given to one ally or to the allies around
// the user, and an instant bonus of life and mana handed to a target directly or by projectile.
// The radius-buff and buff-other kinds take the identity, profile and per-level values of the buff
// record their own record names. Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillOnForDuration.h"

#include <string>
#include <vector>

namespace GAME {

/// A radius buff that lasts the level's active duration.
class Skill_BuffRadius : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS(Skill_BuffRadius)

public:
    Skill_BuffRadius();

    /// Takes the buff record's identity and values.
    void Load(const LoadTable& record) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    bool IsActive() const override { return auraActive_; }
    bool IsRunning() const override { return auraActive_; }
    bool ShowsActive() const override { return isDebuff_ && auraActive_; }
    bool HasProgress() const override { return true; }
    float GetProgressValue() const override { return static_cast<float>(remainingMs_); }
    float GetProgressMax() const override { return static_cast<float>(durationTotalMs_); }
    void ContributeCharAttributes(CharacterStats& stats) const override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    /// Ends the run when its time is up or the user's weapons no longer fit.
    virtual void CheckExpiry(SkillServicesBase& services, int32_t elapsedMs);

    const std::string& GetBuffName() const { return buffName_; }
    bool IsDebuffAura() const { return isDebuff_; }

protected:
    /// Allies (enemies for a debuff aura) within the level's radius of the user.
    std::vector<uint32_t> AffectedAround(Character& owner) const;

    int32_t durationTotalMs_ = 0;
    int32_t refreshIntervalMs_ = 1000;
    int32_t buffDurationMs_ = 1500;
    bool auraActive_ = false;
    int32_t remainingMs_ = 0;
    int32_t refreshCountdownMs_ = 0;
    std::string buffName_;
    bool isDebuff_ = false;
};

/// A radius buff that stays on until used again or the user's weapons no longer fit.
class Skill_BuffRadiusToggled : public Skill_BuffRadius {
    GAME_DECLARE_CLASS(Skill_BuffRadiusToggled)

public:
    Skill_BuffRadiusToggled();

    bool IsActive() const override { return auraActive_; }
    bool ShowsActive() const override { return auraActive_; }
    bool HasProgress() const override { return false; }
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    void CheckExpiry(SkillServicesBase& services, int32_t elapsedMs) override;
};

/// An aura that hits every enemy in its radius once a second while it is on.
class Skill_BuffAttackRadiusToggled : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS(Skill_BuffAttackRadiusToggled)

public:
    Skill_BuffAttackRadiusToggled();

    void Update(Character& owner, int32_t elapsedMs) override;
    bool IsActive() const override { return switchedOn_; }
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

protected:
    /// While on, all but the damage side: the damage stores make its own attack.
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override {
        return LevelWhile(activeState_.skillActive && !IsDamageSide(part));
    }
    int32_t pulseIntervalMs_ = 1000;
    bool switchedOn_ = false;
    int32_t remainingMs_ = 0;
    int32_t pulseCountdownMs_ = 0;
};

/// The attack aura for the level's active duration.
class Skill_BuffAttackRadiusDuration : public SkillOnForDuration<Skill_BuffAttackRadiusToggled> {
    GAME_DECLARE_CLASS(Skill_BuffAttackRadiusDuration)
};

/// A buff given to one ally, or to the allies around the user.
class Skill_BuffOther : public SkillActivatedBuffOther {
    GAME_DECLARE_CLASS(Skill_BuffOther)

public:
    Skill_BuffOther();

    void Load(const LoadTable& record) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    /// Only a character that does not carry the buff yet.
    bool CanTarget(uint32_t targetId) const override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    const std::string& GetBuffName() const { return buffName_; }

private:
    std::string buffName_;
};

/// An instant bonus of life and mana for a target, directly or through a projectile.
class Skill_GiveBonus : public SkillActivatedBuffOther {
    GAME_DECLARE_CLASS(Skill_GiveBonus)

public:
    Skill_GiveBonus();

    void OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                      const std::vector<uint32_t>& targetIds) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                          const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId, uint32_t seed,
                          uint32_t hitCounter) override;
    bool ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position, bool useOwnPosition,
                      float range) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

} // namespace GAME
