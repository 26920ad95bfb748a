// The weapon pools behind a character's ordinary attack and the pool attacks they choose from.
// Every use of a pool draws one pool attack by weight (the basic attack fills the rest) and that
// attack plays and strikes; the charged pools count the successful pooled hits and either fire a
// finale or grant their bonuses per charge. The charge every machine sees is the pool skill's
// replicated sub-level. Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/SkillActivated.h"

namespace GAME {

/// The default pool every character gets: always usable.
class Skill_WeaponPool_Default : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS(Skill_WeaponPool_Default)

public:
    Skill_WeaponPool_Default();

    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
};

class Skill_WeaponPool_BasicAttack : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS(Skill_WeaponPool_BasicAttack)

public:
    Skill_WeaponPool_BasicAttack();
};

/// Counts pooled hits up to "skillChargeLevel", then strikes its own finale.
class Skill_WeaponPool_ChargedFinale : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS(Skill_WeaponPool_ChargedFinale)

public:
    Skill_WeaponPool_ChargedFinale();

    void Update(Character& owner, int32_t elapsedMs) override;
    bool IsActive() const override { return chargeCount_ != 0; }
    float GetProgressValue() const override { return static_cast<float>(chargeCount_); }
    float GetProgressMax() const override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    bool Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition, uint32_t seed,
               const SkillAimData& aim) override;
    void OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                 const WorldVec3& targetPosition) override;
    void OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
               const WorldVec3& targetPosition) override;
    bool OnEnd(Character& character) override;
    void OnPoolAttackHit(Character& character, const std::vector<uint32_t>& targetIds) override;

    int32_t GetChargeCount() const { return chargeCount_; }

private:
    bool IsCharged() const;

    uint32_t chargeAuraHandle_ = 0;
    int32_t chargeCount_ = 0;
    int32_t chargeTimer_ = 0;
};

/// Rises a step per pooled hit, falls a step per lapse, and grants its bonuses at the charge.
class Skill_WeaponPool_ChargedLinear : public SkillActivatedWeaponPool {
    GAME_DECLARE_CLASS(Skill_WeaponPool_ChargedLinear)

public:
    Skill_WeaponPool_ChargedLinear();

    void Update(Character& owner, int32_t elapsedMs) override;
    bool IsActive() const override { return chargeCount_ != 0; }
    float GetProgressValue() const override { return static_cast<float>(chargeCount_); }
    float GetProgressMax() const override;
    void Deactivate(Character& owner) override;
    void SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) override;
    void OnPoolAttackHit(Character& character, const std::vector<uint32_t>& targetIds) override;

    int32_t GetChargeCount() const { return chargeCount_; }
    /// How many charge effects have been made, one per charge shown so far.
    size_t GetChargeEffectCount() const { return chargeAuraHandles_.size(); }

protected:
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override;

private:
    int32_t GetMaxCharge() const;

    uint32_t shownChargeAura_ = 0;
    std::vector<uint32_t> chargeAuraHandles_;
    int32_t chargeCount_ = 0;
    int32_t chargeTimer_ = 0;
};

/// A weapon attack that a pool chooses; it shares the pool skill's values and sounds.
class Skill_WPAttack : public SkillActivatedWeapon {
    GAME_DECLARE_CLASS(Skill_WPAttack)

public:
    Skill_WPAttack();

    int32_t GetPoolAttackWeight(bool force) const override;
    /// Never refused for mana or cooldown.
    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
    float GetSkillAttributeTotal(SkillAttributeKind kind) const override;
    void FillModifiers(SkillProfile_Modifiers& modifiers) const override;
    void ApplyProjectileModifiers(ProjectileBase& projectile) const override;
    void PlaySwipeSound(const WorldVec3& position) override;
    void PlayHitSound(const WorldVec3& position) override;
    void SpawnTargetFx(const WorldVec3& position) override;
    void AddDamageAttributesToAttack(CombatAttributeAccumulator& attack) const override;
    void AddDamageModifiersToAttack(CombatAttributeAccumulator& attack) const override;

    void SetPoolSkillId(uint32_t id) { poolSkillId_ = id; }
    uint32_t GetPoolSkillId() const { return poolSkillId_; }

protected:
    /// The pool skill while it exists and shares its values.
    Skill* GetSharingPoolSkill() const;

    uint32_t poolSkillId_ = 0;
};

/// The pooled strike: strikes like the weapon attack and reports its hits to the pool.
class Skill_WPAttack_BasicAttack : public Skill_WPAttack {
    GAME_DECLARE_CLASS(Skill_WPAttack_BasicAttack)

public:
    Skill_WPAttack_BasicAttack();

    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

} // namespace GAME
