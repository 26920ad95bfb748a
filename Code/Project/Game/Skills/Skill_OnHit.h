// The skills that fire by themselves when something happens to their owner: when the owner is hit
// they may, by chance, start a short buff on it or send out a wave that strikes the enemies
// around; when its life drops to a threshold a buff (typically a shield) starts. Two are toggles
// the player switches on and that then wait for hits; two are passives, armed once learned, that
// filter the owner's damage while their buff runs. Owned by the ObjectManager like every skill;
// the owner's CombatManager borrows the passives' filter while their buff runs. Main thread only.
#pragma once

#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/SkillActivated.h"

#include <string>
#include <vector>

namespace GAME {

/// Switched on by its user; a hit may then start its buff for the level's active duration.
class Skill_OnHitBuffSelf : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS(Skill_OnHitBuffSelf)

public:
    Skill_OnHitBuffSelf();

    void Update(Character& owner, int32_t elapsedMs) override;
    void OnOwnerAttacked(Character& owner, AttackInfo& attack) override;
    bool IsOnHitArmed() const override { return switchedOn_; }
    bool IsActive() const override { return switchedOn_; }
    bool HasProgress() const override { return buffRemainingMs_ > 0; }
    float GetProgressValue() const override;
    float GetProgressMax() const override;
    void ContributeCharAttributes(CharacterStats& stats) const override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    int32_t GetBuffRemainingMs() const { return buffRemainingMs_; }
    int32_t GetRearmMs() const { return rearmMs_; }

protected:
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override {
        return LevelWhile(BuffRuns());
    }

private:
    /// A running triggered buff: its attributes apply.
    bool BuffRuns() const { return activeState_.skillTransition; }

    int32_t buffTotalMs_ = 0;
    bool switchedOn_ = false;
    int32_t buffRemainingMs_ = 0;
    int32_t rearmMs_ = 0;
};

/// Switched on by its user; a hit may then send out a wave that strikes the enemies around.
class Skill_OnHitAttackRadius : public SkillActivatedBuffSelf {
    GAME_DECLARE_CLASS(Skill_OnHitAttackRadius)

public:
    Skill_OnHitAttackRadius();

    void Update(Character& owner, int32_t elapsedMs) override;
    void OnOwnerAttacked(Character& owner, AttackInfo& attack) override;
    bool IsOnHitArmed() const override { return switchedOn_; }
    bool IsActive() const override { return switchedOn_; }
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    virtual void SpawnWaveEffects(const WorldVec3& position, int32_t expansionMs, float radius);

    const std::vector<uint32_t>& GetPendingTargets() const { return pendingTargets_; }

protected:
    /// While on, all but the damage side: the damage stores make its own attack.
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override {
        return LevelWhile(activeState_.skillActive && !IsDamageSide(part));
    }

private:
    bool switchedOn_ = false;
    int32_t rearmMs_ = 0;
    int32_t elapsedMs_ = 1;
    int32_t expansionMs_ = 1;
    WorldVec3 waveOrigin_;
    std::vector<uint32_t> pendingTargets_;
};

/// Armed while learned: a hit may start its buff and shield.
class Skill_PassiveOnHitBuffSelf : public Skill, public CombatFilter {
    GAME_DECLARE_CLASS(Skill_PassiveOnHitBuffSelf)

public:
    Skill_PassiveOnHitBuffSelf();
    /// Leaves no filter behind in the owner's combat.
    ~Skill_PassiveOnHitBuffSelf() override;

    void Update(Character& owner, int32_t elapsedMs) override;
    void OnOwnerAttacked(Character& owner, AttackInfo& attack) override;
    bool IsOnHitArmed() const override { return GetSkillLevel() > 0; }
    bool IsActive() const override { return buffRemainingMs_ > 0; }
    bool HasProgress() const override { return buffRemainingMs_ > 0; }
    float GetProgressValue() const override;
    float GetProgressMax() const override;
    void ContributeCharAttributes(CharacterStats& stats) const override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    /// Leaving the learned list takes the filter along.
    void DetachFromOwner(Character& owner) override;

    float FilterDamage(int32_t kind, float amount) override;
    int32_t IsInvulnerable(const std::vector<std::string>& attackerRaces) override { return 0; }
    bool GrantsInvulnerability(const std::vector<std::string>& attackerRaces) { return false; }

    int32_t GetBuffRemainingMs() const { return buffRemainingMs_; }

protected:
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override {
        return LevelWhile(activeState_.skillActive);
    }
    /// The buff starts or ends: bonus, shield values and the filter follow.
    void SwitchShield(Character& owner, bool on, bool restoring);

    int32_t buffTotalMs_ = 0;
    int32_t buffRemainingMs_ = 0;
    float absorption_ = 0.0f;
    float reductionPercent_ = 0.0f;
    bool filterRegistered_ = false;
};

/// Armed while learned: when the owner's life falls to the threshold its buff starts, and its time
/// only runs once the life has risen above the threshold again.
class Skill_PassiveOnLifeBuffSelf : public Skill_PassiveOnHitBuffSelf {
    GAME_DECLARE_CLASS(Skill_PassiveOnLifeBuffSelf)

public:
    Skill_PassiveOnLifeBuffSelf();

    void Update(Character& owner, int32_t elapsedMs) override;
    void OnOwnerAttacked(Character& owner, AttackInfo& attack) override {}
    bool IsOnHitArmed() const override { return false; }
    bool IsActive() const override { return triggered_; }
    bool HasProgress() const override { return true; }
    float GetProgressValue() const override;
    float GetProgressMax() const override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;

    bool IsTriggered() const { return triggered_; }

private:
    bool triggered_ = false;
    bool lifeRecovered_ = false;
};

} // namespace GAME
