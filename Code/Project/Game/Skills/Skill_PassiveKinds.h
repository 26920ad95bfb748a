// The passive kinds beyond the plain passive: the one that allows dual wielding, the passive
// shield, the skills that act when their owner starts dying, and the modifiers whose own strikes
// follow a charged melee hit or a projectile's impact. Owned by the ObjectManager like every
// skill; main thread only.
#pragma once

#include "Game/Combat/CombatFilter.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/Skill_Modifier.h"
#include "Game/Skills/Skill_Passive.h"

namespace GAME {

/// Usable only while its owner fights with a weapon in each hand.
class Skill_PassiveDualWieldWeapon : public Skill_Passive {
    GAME_DECLARE_CLASS(Skill_PassiveDualWieldWeapon)

public:
    Skill_PassiveDualWieldWeapon();

    bool CheckUsable(uint8_t flags, bool ignoreCooldown) override;
};

/// A passive with the shield step of the buffs. Nothing registers it with its owner's combat, so
/// it acts as a plain passive.
class Skill_PassiveShield : public Skill_Passive, public CombatFilter {
    GAME_DECLARE_CLASS(Skill_PassiveShield)

public:
    Skill_PassiveShield();

    float FilterDamage(int32_t kind, float amount) override;
    int32_t IsInvulnerable(const std::vector<std::string>& attackerRaces) override {
        return GrantsInvulnerability(attackerRaces) ? 1 : 0;
    }
    bool GrantsInvulnerability(const std::vector<std::string>& attackerRaces) { return false; }

private:
    float absorption_ = 0.0f;
    float reductionPercent_ = 0.0f;
};

/// A buff whose shield wears out: what its filter takes off comes out of a pool.
class SkillBuff_PassiveShield : public SkillBuff_Passive {
    GAME_DECLARE_CLASS(SkillBuff_PassiveShield)

public:
    SkillBuff_PassiveShield();

    float FilterDamage(int32_t kind, float amount) override;
    void RefreshShieldValues() override;

    float GetShieldPool() const { return shieldPool_; }

private:
    float shieldPool_ = 0.0f;
};

/// The skills the manager tells when their owner starts dying.
class SkillOnDeath : public Skill {
    GAME_DECLARE_CLASS(SkillOnDeath)

public:
    SkillOnDeath() = default;

    virtual void OnOwnerDeath(Character& owner) {}
};

/// A modifier of a melee attack: its own strike on the targets of its commands.
class Skill_MeleeModifier : public Skill_Modifier {
    GAME_DECLARE_CLASS(Skill_MeleeModifier)

public:
    Skill_MeleeModifier() = default;

    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;

    /// A charged hit of the parent attack; nothing here.
    virtual void OnChargedHit(Character& owner, uint32_t targetId, const WorldVec3& targetPosition) {}
    virtual void OnModifierHit() {}
};

/// Strikes every enemy within 3 of its owner when the parent's charged hit lands.
class Skill_MeleeModifierRadius : public Skill_MeleeModifier {
    GAME_DECLARE_CLASS(Skill_MeleeModifierRadius)

public:
    Skill_MeleeModifierRadius() = default;

    void OnChargedHit(Character& owner, uint32_t targetId, const WorldVec3& targetPosition) override;
};

/// A modifier of a projectile attack: strikes what its parent's projectile hits and shows an
/// impact effect where it lands.
class Skill_ProjectileModifier : public Skill_Modifier {
    GAME_DECLARE_CLASS(Skill_ProjectileModifier)

public:
    Skill_ProjectileModifier();

    void OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                      const std::vector<uint32_t>& targetIds) override;
    void ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                       uint32_t seed, uint32_t weaponId, bool melee) override;

    virtual void OnModifierStrike() {}
    virtual void SpawnImpactFx(const WorldVec3& position);
};

} // namespace GAME
