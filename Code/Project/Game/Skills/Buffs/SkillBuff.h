// A buff: the effect one character's skill leaves on a character for a while. It is a skill
// object made from the buff skill's record and carried by the character it affects; it lives in
// the carrier's SkillManager buff map, remembers only the caster's id, and holds the carrier's
// manager face, never the carrier. While carried it adds its record's attributes to the carrier,
// filters the damage the carrier takes (a shield), may raise the carrier's skills by bonus levels,
// and counts its own time down. The kinds add periodic damage on behalf of the caster, holds that
// trap, freeze or root the carrier, and contagion that spreads to the carrier's allies.
//
// Owned by the ObjectManager; the carrier's CombatManager borrows the filter face between attach
// and detach. Main thread only.
#pragma once

#include "Game/Characters/Team.h"
#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/Skill.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class SkillBuff : public Skill, public CombatFilter {
    GAME_DECLARE_CLASS(SkillBuff)

public:
    SkillBuff();
    /// Leaves no filter behind in the carrier's combat.
    ~SkillBuff() override;

    void AttachToOwner(Character& owner) override;
    void DetachFromOwner(Character& owner) override;
    void Update(Character& owner, int32_t elapsedMs) override;
    /// The level the manager gave it: the active state's sub-level.
    int32_t GetSkillLevel() const override;
    bool IsBuff() const override { return true; }
    float GetProgressValue() const override { return 1.0f; }
    float GetProgressMax() const override { return 1.0f; }
    void ContributeCharAttributes(CharacterStats& stats) const override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;

    // CombatFilter.
    float FilterDamage(int32_t kind, float amount) override;
    int32_t IsInvulnerable(const std::vector<std::string>& attackerRaces) override {
        return GrantsInvulnerability(attackerRaces) ? 1 : 0;
    }

    virtual bool GrantsInvulnerability(const std::vector<std::string>& attackerRaces) { return false; }
    /// A dispel of the carrier as an enemy; nothing in the base.
    virtual void OnDispel(Character& carrier) {}
    /// A cleanse of the carrier as an ally; nothing in the base.
    virtual void OnCleanse(Character& carrier) {}
    virtual void RefreshShieldValues();

    void SetCasterId(uint32_t id) { casterId_ = id; }
    uint32_t GetCasterId() const { return casterId_; }
    /// Restarts the time: both the remaining and the whole duration.
    void SetDuration(int32_t ms) {
        remainingMs_ = ms;
        durationMs_ = ms;
    }
    int32_t GetRemainingMs() const { return remainingMs_; }
    int32_t GetDurationMs() const { return durationMs_; }
    float GetAbsorption() const { return absorption_; }
    float GetReductionPercent() const { return reductionPercent_; }

protected:
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override {
        return LevelWhile(activeState_.skillActive);
    }
    /// Asks the carrier's services to remove this buff by name; false without services.
    bool RequestRemoval();
    /// The carrier this buff's manager face belongs to.
    Character* GetCarrier() const;

    uint32_t casterId_ = 0;
    float absorption_ = 0.0f;
    float reductionPercent_ = 0.0f;
    int32_t remainingMs_ = 0;
    int32_t durationMs_ = 0;
    int32_t bonusSkillLevels_ = 0;
    bool filterRegistered_ = false;
};

/// A curse: a periodic attack on the carrier in the caster's name.
class SkillBuff_Debuf : public SkillBuff {
    GAME_DECLARE_CLASS(SkillBuff_Debuf)

public:
    SkillBuff_Debuf();

    void Update(Character& owner, int32_t elapsedMs) override;
    void ContributeDamageAttributes(CombatAttributeAccumulator& attack) const override {}
    void ContributeDamageModifiers(CombatAttributeAccumulator& attack) const override {}
    void OnCleanse(Character& carrier) override;

protected:
    int32_t tickCountdownMs_ = 0;
    int32_t tickIntervalMs_ = 1000;
};

/// Holds the carrier trapped while it lasts; resistance shortens it.
class SkillBuff_DebufTrap : public SkillBuff_Debuf {
    GAME_DECLARE_CLASS(SkillBuff_DebufTrap)

public:
    SkillBuff_DebufTrap();

    void AttachToOwner(Character& owner) override;
    void Update(Character& owner, int32_t elapsedMs) override;

    virtual void ApplyHold(Character& carrier);
    virtual float GetHoldResistance(CombatAttributeAccumulator& accumulator) const;

protected:
    /// The duration-damage effect kind of the hold, also the kind of its resistance.
    virtual int32_t GetHoldKind() const { return 35; }

    float holdSeconds_ = 0.25f;
    int32_t holdCountdownMs_ = 0;
    int32_t holdIntervalMs_ = 100;
};

class SkillBuff_DebufFreeze : public SkillBuff_DebufTrap {
    GAME_DECLARE_CLASS(SkillBuff_DebufFreeze)

public:
    SkillBuff_DebufFreeze();

protected:
    int32_t GetHoldKind() const override { return 36; }
};

/// A curse that spreads to the carrier's allies.
class SkillBuff_Contageous : public SkillBuff_Debuf {
    GAME_DECLARE_CLASS(SkillBuff_Contageous)

public:
    SkillBuff_Contageous();
    ~SkillBuff_Contageous() override;

    void AttachToOwner(Character& owner) override;
    void Update(Character& owner, int32_t elapsedMs) override;

    int32_t GetSpreadsLeft() const { return spreadsLeft_; }

private:
    int32_t spreadCountdownMs_ = 0;
    int32_t spreadsLeft_ = 0;
    Team carrierTeam_;
};

/// A blessing; a dispel removes it.
class SkillBuff_Passive : public SkillBuff {
    GAME_DECLARE_CLASS(SkillBuff_Passive)

public:
    SkillBuff_Passive();

    void OnDispel(Character& carrier) override;
};

/// Roots the carrier while it lasts.
class SkillBuff_BuffImmobilize : public SkillBuff_Passive {
    GAME_DECLARE_CLASS(SkillBuff_BuffImmobilize)

public:
    SkillBuff_BuffImmobilize();

    void Update(Character& owner, int32_t elapsedMs) override;

private:
    int32_t holdCountdownMs_ = 0;
    int32_t holdIntervalMs_ = 100;
    float holdSeconds_ = 0.25f;
};

/// The shield step shared by the buffs and the self buffs: qualifier, percent reduction, then
/// absorption. `consumePool` uses the absorption up instead of capping each hit.
float FilterShieldDamage(const SkillProfile& profile, int32_t kind, float amount, float reductionPercent,
                         float& absorption, bool consumePool);

} // namespace GAME
