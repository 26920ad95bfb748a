// The weapon attacks: a hit event of the attack animation becomes a melee strike on the targets in
// front of the user, or a volley of the held ranged weapon's projectiles. The plain weapon attack
// is the base of the others: a fanning volley, a charge that feeds melee modifiers, a strike
// without a weapon, an animation without an effect, and a hit without damage.
// Owned by the ObjectManager like every skill; main thread only.
#pragma once

#include "Game/Skills/SkillActivated.h"

namespace GAME {

class Skill_AttackWeapon : public SkillActivatedWeapon {
    GAME_DECLARE_CLASS(Skill_AttackWeapon)

public:
    Skill_AttackWeapon();

    // While warming up the skill grants its character, retaliation and defence values.
    void ContributeCharAttributes(CharacterStats& stats) const override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    /// Ends the trails; a charge that struck nothing pays now.
    void StopWeaponTrails(Character& owner) override;
    bool IsChargedAttack() const override { return chargedAttack_; }
    bool StartWarmUp(Character& character) override;
    void StopWarmUp(Character& character) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;

    bool IsWarmUpActive() const { return warmUpActive_; }

protected:
    std::optional<int32_t> GetContributingLevel(SkillContribution part) const override;
    bool warmUpActive_ = false;
    bool chargedAttack_ = false;
};

/// A ranged volley that fans out to both sides of the line of fire.
class Skill_AttackWeaponRangedSpread : public Skill_AttackWeapon {
    GAME_DECLARE_CLASS(Skill_AttackWeaponRangedSpread)

public:
    Skill_AttackWeaponRangedSpread();

    void Initialize(const LoadTable& record) override;
    static std::span<const RecordKey<Skill_AttackWeaponRangedSpread>> RecordKeys();
    bool LaunchProjectiles(Character& character, const WorldCoords& launchCoords, uint32_t targetId,
                           const WorldVec3& targetPosition, uint32_t weaponId) override;

private:
    float driftMin_{};
    float driftMax_{};
};

/// A melee attack whose charged strike also fires the melee modifier skills.
class Skill_AttackWeaponCharge : public Skill_AttackWeapon {
    GAME_DECLARE_CLASS(Skill_AttackWeaponCharge)

public:
    Skill_AttackWeaponCharge();

    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

/// A melee strike without a weapon whose damage is shared by its targets.
class Skill_AttackInherent : public SkillActivatedWeapon {
    GAME_DECLARE_CLASS(Skill_AttackInherent)

public:
    Skill_AttackInherent();

    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

/// Only plays the attack animation, through its own operation; the manager cannot start it.
class Skill_PlayAttackAnimation : public SkillActivated {
    GAME_DECLARE_CLASS(Skill_PlayAttackAnimation)

public:
    Skill_PlayAttackAnimation();

    int32_t GetSkillLevel() const override { return 1; }
    bool PlayAttackAnimation(Character& character);
};

/// A hit that makes its target react without damage.
class Skill_E3FauxAttack : public SkillActivatedSpell {
    GAME_DECLARE_CLASS(Skill_E3FauxAttack)

public:
    Skill_E3FauxAttack();

    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;
    void ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                       const WorldVec3& targetPosition) override;
};

} // namespace GAME
