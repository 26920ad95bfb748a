// Self buffs: learned skills a character switches on for itself. The skill itself, in its owner's
// skill list, is the effect: while on it adds its record's attributes, may filter the damage its
// owner takes, and costs life and mana per second. The switch travels as the skill's replicated
// active state, so every machine applies the same change. Kinds stay on until switched off, last a
// set time, soak up damage until they break, grow the owner into a giant, root it, or make it
// invulnerable to chosen attackers.
//
// Owned by the ObjectManager like every skill; the owner's CombatManager borrows the filter face
// while the skill is in the owner's learned list. Main thread only.
#pragma once

#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillOnForDuration.h"

#include <string>
#include <vector>

namespace GAME {

class Skill_BuffSelfToggled : public SkillActivatedBuffSelf, public CombatFilter {
    GAME_DECLARE_CLASS(Skill_BuffSelfToggled)

public:
    Skill_BuffSelfToggled();
    /// Leaves no filter behind in the owner's combat.
    ~Skill_BuffSelfToggled() override;

    /// Registers the filter.
    void AttachToOwner(Character& owner) override;
    /// Switches off and unregisters the filter, so a skill refunded to level 0 keeps nothing.
    void DetachFromOwner(Character& owner) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    bool IsActive() const override { return switchedOn_; }
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    /// Switches on or off by use.
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    // CombatFilter.
    float FilterDamage(int32_t kind, float amount) override;
    int32_t IsInvulnerable(const std::vector<std::string>& attackerRaces) override {
        return GrantsInvulnerability(attackerRaces) ? 1 : 0;
    }

    virtual bool GrantsInvulnerability(const std::vector<std::string>& attackerRaces) { return false; }
    virtual void RefreshShieldValues();

    float GetAbsorption() const { return absorption_; }
    float GetAbsorptionMax() const { return absorptionMax_; }
    float GetReductionPercent() const { return reductionPercent_; }
    bool AreAttributesSuspended() const { return attributesSuspended_; }

protected:
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override {
        return LevelWhile(ContributionsApply());
    }
    /// The contributions apply: active and not suspended.
    bool ContributionsApply() const;
    /// Reports sub-level 0 with the flags through the services.
    void UnregisterFilter(Character& owner);

    bool switchedOn_ = false;
    int32_t remainingMs_ = 0;
    bool attributesSuspended_ = false;
    float absorption_ = 0.0f;
    float absorptionMax_ = 0.0f;
    float reductionPercent_ = 0.0f;
    bool filterRegistered_ = false;
};

/// On for the level's active duration; the cooldown starts on switching on.
class Skill_BuffSelfDuration : public SkillOnForDuration<Skill_BuffSelfToggled> {
    GAME_DECLARE_CLASS(Skill_BuffSelfDuration)

public:
    Skill_BuffSelfDuration();
};

/// Grows the owner to "actorScale" over "actorScaleTime" while on, and back when off.
class Skill_BuffSelfColossus : public Skill_BuffSelfDuration {
    GAME_DECLARE_CLASS(Skill_BuffSelfColossus)

public:
    Skill_BuffSelfColossus();

    void Update(Character& owner, int32_t elapsedMs) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;

    void StepScale(Character& actor, int32_t elapsedMs, bool finish);
    bool IsScaling() const { return scaling_; }

private:
    /// Growth ended: the large pathing size, taken at most once and only while on.
    void EndGrowth(Character& actor);
    /// The return ended: the small pathing size, only when the large one was taken.
    void EndShrink(Character& actor);

    bool scaling_ = false;
    int32_t scaleTimeMs_ = 0;
    float targetScale_ = 0.0f;
    float scaleDelta_ = 0.0f;
    bool grown_ = false;
};

/// Roots the owner while on.
class Skill_BuffSelfImmobilize : public Skill_BuffSelfDuration {
    GAME_DECLARE_CLASS(Skill_BuffSelfImmobilize)

public:
    Skill_BuffSelfImmobilize();

    void Update(Character& owner, int32_t elapsedMs) override;

private:
    int32_t holdCountdownMs_ = 0;
    int32_t holdIntervalMs_ = 100;
    float holdSeconds_ = 0.25f;
};

/// Ignores the attacks of the listed racial profiles (of every attacker with an empty list).
class Skill_BuffSelfInvulnerable : public Skill_BuffSelfDuration {
    GAME_DECLARE_CLASS(Skill_BuffSelfInvulnerable)

public:
    Skill_BuffSelfInvulnerable();

    void Initialize(const LoadTable& record) override;
    bool GrantsInvulnerability(const std::vector<std::string>& attackerRaces) override;

private:
    std::vector<std::string> racialProfile_;
};

/// A pool of absorption that breaks when used up; cannot be used while on.
class Skill_BuffSelfShield : public Skill_BuffSelfToggled {
    GAME_DECLARE_CLASS(Skill_BuffSelfShield)

public:
    Skill_BuffSelfShield();

    float FilterDamage(int32_t kind, float amount) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
    bool HasProgress() const override { return true; }
    float GetProgressValue() const override { return static_cast<float>(static_cast<int32_t>(absorption_)); }
    float GetProgressMax() const override { return static_cast<float>(static_cast<int32_t>(absorptionMax_)); }
    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
};

} // namespace GAME
