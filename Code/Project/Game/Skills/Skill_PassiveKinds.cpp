/*
 * Implements the passive kinds that do more than add their stores: a weapon check, two damage
 * shields, and modifiers that strike after their parent's hit. The modifiers work in two steps. A
 * hit handler hands target ids and a new random seed to the skill services, and ExecuteAttack
 * builds and delivers one attack for each character among the ids it is given. The shields instead
 * sit in the damage path and return what is left of each amount.
 */
#include "Game/Skills/Skill_PassiveKinds.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillServices.h"
#include "Utility/Random/RandomUniform.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_PassiveDualWieldWeapon, Skill_Passive);
GAME_REGISTER_CLASS(Skill_PassiveShield, Skill_Passive);
GAME_REGISTER_CLASS(SkillBuff_PassiveShield, SkillBuff_Passive);
GAME_REGISTER_CLASS(SkillOnDeath, Skill);
GAME_REGISTER_CLASS(Skill_MeleeModifier, Skill_Modifier);
GAME_REGISTER_CLASS(Skill_MeleeModifierRadius, Skill_MeleeModifier);
GAME_REGISTER_CLASS(Skill_ProjectileModifier, Skill_Modifier);

Skill_PassiveDualWieldWeapon::Skill_PassiveDualWieldWeapon() {
    kindLabel_ = "^bPassive Skill - Allows Dual Wielded Weapon";
}

// Both arguments are ignored: only a learned level and animation style 2 count. Without a manager
// the style is taken as 0, which refuses the use. An unlearned skill is reported as WrongWeapon
// too, so that result does not prove that the weapons are at fault.
bool Skill_PassiveDualWieldWeapon::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    const int32_t style = skillManager_ != nullptr ? skillManager_->GetAnimationStyle() : 0;
    if (GetSkillLevel() > 0 && style == 2) {
        useFailure_ = SkillUseFailure::Usable;
        return true;
    }
    useFailure_ = SkillUseFailure::WrongWeapon;
    return false;
}

Skill_PassiveShield::Skill_PassiveShield() {
    kindLabel_ = "^bPassive Shield Skill";
}

float Skill_PassiveShield::FilterDamage(int32_t kind, float amount) {
    if (!IsEnabledAndLearned() || !GetProfile().IsQualifyingDamageType(kind)) {
        return amount;
    }
    // The filter gets a copy, so absorption_ is the same for each hit and does not wear down as
    // the pool of SkillBuff_PassiveShield does.
    float cap = absorption_;
    return FilterShieldDamage(GetProfile(), kind, amount, reductionPercent_, cap, false);
}

SkillBuff_PassiveShield::SkillBuff_PassiveShield() {
    kindLabel_ = "^bSkill Buff Passive Shield";
}

// The pool pays for what the base filter took off: with 50 in the pool, a hit of 30 that comes
// back as 10 leaves 30. The base filter cannot see the pool, so the last hit may overdraw it and
// still gets its full reduction. The pool starts at 0, so RefreshShieldValues has to fill it
// before the first hit, or that hit ends the buff.
float SkillBuff_PassiveShield::FilterDamage(int32_t kind, float amount) {
    const float remaining = SkillBuff::FilterDamage(kind, amount);
    shieldPool_ -= amount - remaining;
    if (!(shieldPool_ > 0.0f)) {
        // Worn out: the buff ends at its next update.
        remainingMs_ = 0;
        durationMs_ = 1;
    }
    return remaining;
}

void SkillBuff_PassiveShield::RefreshShieldValues() {
    // The base goes first so that the pool is filled from the refreshed absorption_. A refresh
    // also refills a pool that is partly used.
    SkillBuff::RefreshShieldValues();
    shieldPool_ = absorption_;
}

void Skill_MeleeModifier::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                        const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    if (targetIds.empty()) {
        return;
    }
    // The seed drives the generator passed to each attack, so the rolls follow from the seed and
    // not from the shared generator.
    ForEachCharacter(targetIds, seed, [&](Character& target, RandomUniform& random) {
        AttackInfo attack(random);
        FillAttackParameters(owner, &target, AttackType::Probability, false, 0, attack, 0.0f);
        SpawnTargetFx(target.GetCoords().GetOrigin());
        target.ReceiveAttack(attack);
    });
}

// The target and its position are not used: the circle is drawn around the owner. This only
// gathers and sends the ids; the strike itself is the inherited ExecuteAttack, which ignores an
// empty list.
void Skill_MeleeModifierRadius::OnChargedHit(Character& owner, uint32_t targetId, const WorldVec3& targetPosition) {
    SkillServicesBase* services = skillManager_ != nullptr ? skillManager_->GetSkillServices() : nullptr;
    if (!IsEnabledAndLearned() || services == nullptr) {
        return;
    }
    std::vector<uint32_t> targets;
    TheGameEngine().GetActorsInRadius(owner.GetTeam(), owner.GetCoords().GetOrigin(), targets, 0, false, 3.0f);
    services->SendSkillTargetResult(GetObjectId(), targets, owner.GetCoords().GetOrigin(),
                                    TheGameEngine().GenerateRandomSeed(), 0, false);
}

Skill_ProjectileModifier::Skill_ProjectileModifier() {
    kindLabel_ = "^bSkill Projectile Modifier";
}

void Skill_ProjectileModifier::OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                                            const std::vector<uint32_t>& targetIds) {
    SkillServicesBase* services = skillManager_ != nullptr ? skillManager_->GetSkillServices() : nullptr;
    // The attacker may be gone by the time its projectile lands; then nothing is struck, but the
    // impact effect below still shows, as it does when nobody was hit.
    if (ObjectManager::Instance().GetObject<Character>(launchInfo.attackerId) != nullptr && !targetIds.empty() &&
        services != nullptr) {
        services->ResetHitCounter();
        services->SendSkillTargetResult(GetObjectId(), targetIds, launchInfo.launchCoords.GetOrigin(),
                                        TheGameEngine().GenerateRandomSeed(), launchInfo.weaponId, false);
    }
    SpawnImpactFx(projectileCoords.GetOrigin());
}

void Skill_ProjectileModifier::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                             const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    if (targetIds.empty()) {
        return;
    }
    ForEachCharacter(targetIds, seed, [&](Character& target, RandomUniform& random) {
        AttackInfo attack(random);
        FillAttackParameters(owner, &target, AttackType::Projectile, false, weaponId, attack, 0.0f);
        // The push runs from the given position towards the target. It is part of the attack, so
        // it has to be filled in before ReceiveAttack.
        GetRagDollParameters(attack.hitReaction, WorldCoords(position), target.GetCoords().GetOrigin());
        target.ReceiveAttack(attack);
    });
}

void Skill_ProjectileModifier::SpawnImpactFx(const WorldVec3& position) {
    const std::string& name = GetProfile().GetProjModImpactFxPakName(GetSkillLevel());
    // A level without an effect name simply shows nothing.
    if (name.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* created = objects.CreateObjectFromFile<FxPak>(name);
    if (created == nullptr) {
        return;
    }
    World* world = TheEngine().GetWorld();
    // Until the world accepts the effect nobody else keeps it, so a missing world or a refusal
    // must destroy it here.
    if (world == nullptr || !world->AddEntity(created, WorldCoords(position), true)) {
        objects.DestroyObject(created, __FILE__, __LINE__);
    }
}

} // namespace GAME
