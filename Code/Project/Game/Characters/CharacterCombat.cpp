// What the combat code calls back into a character for: stun, immobilize and trap, the low-health
// warning, damage taken from life, influences and crowd-control notices.
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Log.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

// Passes combat results to the character's other parts: life and mana loss go to the bio, hits and
// reductions to the play statistics, and control effects and threat to the controller. The combat
// manager does the arithmetic and keeps the last attacker, whom fear and taunt name as their
// source. Stun and immobilize share one action state, so their end calls act only while that state
// is still their own. Controllers are looked up at the time of use and may be absent, in which
// case the notice is dropped.
void Character::PlayImpactSound() {
    // Scales the generator's 31-bit value to a percentage. A value of 536870912 gives 25, which
    // stays silent at a chance of 25 and plays at 26.
    const float roll = static_cast<float>(static_cast<double>(CRand()) * 100.0 / 2147483648.0);
    if (roll >= impactSoundChance_) {
        return;
    }
    if (SoundPak* pack = GetSoundPak(CharacterSound::Impact)) {
        pack->Play3D(GetCoords().GetOrigin(), false, false);
    }
}

SoundPak* Character::GetCriticalHitSound() const {
    return GetSoundPak(CharacterSound::CriticalHit);
}

void Character::CheckLowHealth(float currentLife) {
    if (lowHealth_.Check(currentLife, GetMaxLife())) {
        if (SoundPak* pack = GetSoundPak(CharacterSound::LowHealth)) {
            pack->Play3D(GetCoords().GetOrigin(), false, false);
        }
        // The controller is told even when there is no warning sound.
        if (auto* controller = ObjectManager::Instance().GetObject<ControllerBaseCharacter>(controllerId_)) {
            controller->OnLowHealth();
        }
    }
}

void Character::ApplyLifeDamage(const DamageKey& key, float amount) {
    // Damage that is ignored here is also kept out of the statistics.
    if (invincible_ || damageImmune_) {
        return;
    }
    bio_.TakeDamage(amount);
    GetPlayStats().OnDamageReceived(key, amount);
}

// A second stun returns early, so it does not restart the animation.
void Character::StartStun() {
    if (actionState_ == ActionState::Stunned) {
        return;
    }
    if (currentAnimationSet_ == nullptr ||
        !currentAnimationSet_->PlayAnimation(*this, static_cast<int>(AnimationKind::Stun), Md5Digest{}, true, 0,
                                             1.0f)) {
        Log(LogLevel::Detail, "Failed to start stun animation.");
    }
    // Set even if the animation failed to play: the stun still holds, and EndStun needs this state
    // to release it.
    actionState_ = ActionState::Stunned;
}

void Character::EndStun() {
    // If another state has replaced the stun, ending it must not interrupt that state.
    if (actionState_ == ActionState::Stunned) {
        StopAndIdle();
    }
}

void Character::StartImmobilize() {
    if (actionState_ == ActionState::Immobilized) {
        return;
    }
    actionState_ = ActionState::Immobilized;
    if (currentAnimationSet_ != nullptr) {
        // Speed 0 freezes the current animation in place rather than playing another one.
        currentAnimationSet_->SetSpeed(*this, 0.0f);
    }
}

void Character::EndImmobilize() {
    if (actionState_ == ActionState::Immobilized) {
        StopAndIdle();
    }
}

void Character::StartTrap() {
    // Kept apart from the action state, so the flag is set even if the state is already Trapped.
    trapped_ = true;
    if (actionState_ != ActionState::Trapped) {
        actionState_ = ActionState::Trapped;
    }
}

void Character::EndTrap() {
    trapped_ = false;
}

bool Character::ReceiveAttack(AttackInfo& attack) {
    bio_.MarkTracked();
    // Counted before the combat manager resolves the attack, so the hit is recorded whatever the
    // result.
    GetPlayStats().OnHitReceived();
    if (!attack.auraRecord.empty()) {
        AddAura(attack.auraRecord, false, static_cast<float>(attack.auraDurationSeconds));
    }
    return combatManager_->ReceiveAttack(attack, skillManager_.get());
}

void Character::ApplyFear(int32_t durationMs) {
    if (ControllerCombat* controller = GetControllerCombat()) {
        // The source is whoever the combat manager holds as last attacker at this moment, not a
        // parameter.
        controller->OnFear(GetLastAttackerId(), durationMs);
    }
}

void Character::ApplyTaunt(float value) {
    if (ControllerCombat* controller = GetControllerCombat()) {
        controller->AddThreat(GetLastAttackerId(), value);
    }
}

void Character::ApplyDisruption(int32_t durationMs) {
    skillManager_->TriggerAllCooldowns(durationMs);
}

float Character::AddDamage(float amount) {
    // Burned and leeched mana is the bio's pending loss, drained over its next updates; the
    // statistics count it as mana spent.
    bio_.AddManaDrain(amount);
    return GetPlayStats().OnManaUsed(amount);
}

float Character::ReduceByArmor(float damage, float absorption, float protection) {
    // ApplyProtection takes protection before absorption, the reverse of this method's own
    // parameters. If 70 of 100 damage is left, 30 is recorded as reduced.
    const float left = combatManager_->ApplyProtection(damage, protection, absorption, 0.0f);
    GetPlayStats().OnDamageReduced(0, damage - left);
    return left;
}

float Character::ReduceByShield(float damage, float blockChance, float blockAmount) {
    const float left = combatManager_->ApplyShieldBlock(damage, blockChance, blockAmount);
    GetPlayStats().OnDamageReduced(5, damage - left);
    return left;
}

void Character::OnControlEffectStart(int32_t kind) {
    ControllerCombat* controller = GetControllerCombat();
    if (controller == nullptr) {
        return;
    }
    // OnControlEffectEnd tests the same numbers, so a kind added here needs its counterpart there.
    // Kind 37 begins an immobilize; kind 39 matches nothing.
    if (kind == 34) {
        controller->OnStunEffectBegin();
    } else if (kind == 35) {
        controller->OnTrapBegin();
    } else if (kind >= 36 && kind <= 38) {
        controller->OnImmobilizeBegin();
    }
}

void Character::OnControlEffectEnd(int32_t kind) {
    ControllerCombat* controller = GetControllerCombat();
    if (controller == nullptr) {
        return;
    }
    if (kind == 34) {
        controller->OnStunEffectEnd();
    } else if (kind == 35) {
        controller->OnTrapEnd();
    } else if (kind >= 36 && kind <= 38) {
        controller->OnImmobilizeEnd();
    }
}

float Character::AddLifeLeech(float amount) {
    combatManager_->AddLifeLeechPercent(amount);
    return combatManager_->GetLifeLeechPercent();
}

float Character::ApplyDamage(int32_t kind, float amount) {
    // The kind is passed twice: inside the key that identifies the damage and as the damage type
    // itself.
    return combatManager_->ApplyDamage(DamageKey{DamageKey::kCombatType, kind}, kind, amount);
}

CombatManager& Character::GetCombatManager() {
    return *combatManager_;
}

DurationDamageManager& Character::GetDurationDamageManager() {
    return combatManager_->GetDurationDamageManager();
}

uint32_t Character::GetLastAttackerId() const {
    return combatManager_->GetLastAttacker();
}

bool Character::IsInCombat() const {
    return combatManager_->IsInCombat();
}

} // namespace GAME
