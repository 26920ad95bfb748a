/*
 * Runs the buffs a character casts on itself, with the wish and the effect kept apart. Using the
 * skill changes switchedOn_ and reports it through the services, while costs, sounds, auras and
 * shield values follow in SetActiveState, and the effects are governed by
 * activeState_.skillActive. From attach to detach the skill is registered as a combat filter, and
 * it stays registered while switched off, when its shield values are zero. The special kinds build
 * on this: one changes the owner's size over time, one keeps renewing a hold, one answers
 * invulnerability queries, and one has a pool that hits use up.
 */
#include "Game/Skills/Buffs/Skill_BuffSelf.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"

#include <algorithm>
#include <cmath>

namespace GAME {

GAME_REGISTER_CLASS(Skill_BuffSelfToggled, SkillActivated);
GAME_REGISTER_CLASS(Skill_BuffSelfDuration, Skill_BuffSelfToggled);
GAME_REGISTER_CLASS(Skill_BuffSelfColossus, Skill_BuffSelfDuration);
GAME_REGISTER_CLASS(Skill_BuffSelfImmobilize, Skill_BuffSelfDuration);
GAME_REGISTER_CLASS(Skill_BuffSelfInvulnerable, Skill_BuffSelfDuration);
GAME_REGISTER_CLASS(Skill_BuffSelfShield, Skill_BuffSelfToggled);

namespace {

// The same value as the constant in SkillBuff.cpp, so that the self buff and the carried buff
// apply the same effect kind; change them together.
constexpr int32_t kImmobilizeKind = 38;

} // namespace

// ---- Skill_BuffSelfToggled -----------------------------------------------------------------------

Skill_BuffSelfToggled::Skill_BuffSelfToggled() {
    kindLabel_ = "^bBuff Self - Toggled";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
    cooldownOnDeactivate_ = true;
}

Skill_BuffSelfToggled::~Skill_BuffSelfToggled() {
    // The flag is still set only when no detach came first.
    if (filterRegistered_ && skillManager_ != nullptr) {
        if (Character* owner = skillManager_->GetCharacter()) {
            UnregisterFilter(*owner);
        }
    }
}

void Skill_BuffSelfToggled::UnregisterFilter(Character& owner) {
    owner.GetCombatManager().RemoveCombatFilter(this);
    filterRegistered_ = false;
}

void Skill_BuffSelfToggled::AttachToOwner(Character& owner) {
    owner.GetCombatManager().AddCombatFilter(this);
    filterRegistered_ = true;
}

void Skill_BuffSelfToggled::DetachFromOwner(Character& owner) {
    // A skill refunded to level 0 while on stops updating: it must not keep its effect.
    if (switchedOn_ || activeState_.skillActive) {
        Deactivate(owner);
        SkillActiveState off;
        // Passing true for restoring skips the costs and sounds of a normal switch. It also makes
        // the colossus return to its base scale at once, which matters because no further update
        // will come to shrink it step by step.
        SetActiveState(owner, off, true);
    }
    UnregisterFilter(owner);
    SkillActivatedBuffSelf::DetachFromOwner(owner);
}

bool Skill_BuffSelfToggled::ContributionsApply() const {
    // Suspension withholds the attributes while the skill itself stays active, as the colossus
    // does during its change of size.
    return activeState_.skillActive && !attributesSuspended_;
}

void Skill_BuffSelfToggled::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                          const WorldVec3& targetPosition) {
    if (GetServices() == nullptr) {
        return;
    }
    switchedOn_ = !switchedOn_;
    ReportActiveState(switchedOn_, false);
    // While the buff is on, the mana check is waived, so that an owner who has run out of mana can
    // still switch it off.
    SetUseCheckFlags(switchedOn_ ? kUseCheckIgnoreMana : 0);
}

void Skill_BuffSelfToggled::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    // A restored state was paid for when it was first switched on, so costs, sounds and the
    // one-time life and mana bonus are left out; the aura and the shield values are still set up.
    if (!restoring) {
        PayActivationCosts(activeState.skillActive);
        PlayActivationSound(owner.GetCoords().GetOrigin(), activeState.skillActive);
        if (activeState.skillActive) {
            SpawnTargetFx(owner.GetCoords().GetOrigin());
            const int32_t level = GetSkillLevel();
            ApplySkillBonus(owner, GetProfile().GetLifeBonus(level), GetProfile().GetManaBonus(level),
                            GetProfile().GetBonusEffectName());
            NotifySecondariesHit(owner, 0, {owner.GetObjectId()}, owner.GetCoords().GetOrigin());
        }
    }
    ToggleActivatedAura(owner, activeState.skillActive);
    if (skillManager_ != nullptr) {
        skillManager_->RequestStatRefresh();
    }
    RefreshShieldValues();
}

void Skill_BuffSelfToggled::RefreshShieldValues() {
    if (activeState_.skillActive) {
        absorption_ = GetProfile().GetDamageAbsorption(GetSkillLevel());
        // Each call while active sets the pool back to full, so a shield that hits have worn down
        // is refilled whenever the state is set again. The maximum keeps the full amount for
        // comparison as the pool falls.
        absorptionMax_ = absorption_;
        reductionPercent_ = GetProfile().GetDamageAbsorptionPercent(GetSkillLevel());
    } else {
        absorption_ = 0.0f;
        absorptionMax_ = 0.0f;
        reductionPercent_ = 0.0f;
    }
}

void Skill_BuffSelfToggled::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    if (activeState_.skillActive) {
        DrainActiveCosts(owner, elapsedMs);
    }
}

void Skill_BuffSelfToggled::Deactivate(Character& owner) {
    if (GetServices() != nullptr && switchedOn_) {
        switchedOn_ = false;
        ReportActiveState(false, false);
        SetUseCheckFlags(0);
    }
    // Done even without services, since a suspension left behind would keep the attributes
    // withheld the next time the skill is active.
    if (attributesSuspended_) {
        attributesSuspended_ = false;
        MarkStatsDirty();
    }
}

float Skill_BuffSelfToggled::FilterDamage(int32_t kind, float amount) {
    float cap = absorption_;
    return FilterShieldDamage(GetProfile(), kind, amount, reductionPercent_, cap, false);
}

// ---- Skill_BuffSelfDuration ----------------------------------------------------------------------

Skill_BuffSelfDuration::Skill_BuffSelfDuration() {
    kindLabel_ = "^bBuff Self - Duration";
}

// ---- Skill_BuffSelfColossus ----------------------------------------------------------------------

Skill_BuffSelfColossus::Skill_BuffSelfColossus() {
    kindLabel_ = "^bBuff Self - Colossus";
}

void Skill_BuffSelfColossus::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill_BuffSelfToggled::SetActiveState(owner, activeState, restoring);
    scaling_ = true;
    scaleTimeMs_ = GetProfile().GetActorScaleTime();
    targetScale_ = activeState.skillActive ? GetProfile().GetActorScale() : owner.GetBaseScale();
    // Measured from the present scale, so the full scale time always covers just the distance
    // left. Growing from 1.0 to 1.5 gives 0.5; switched off at 1.2 with a base scale of 1.0, the
    // way back is 0.2 over the same time.
    scaleDelta_ = std::fabs(targetScale_ - owner.GetScale());
    if (restoring) {
        StepScale(owner, 0, true);
    }
}

void Skill_BuffSelfColossus::Update(Character& owner, int32_t elapsedMs) {
    Skill_BuffSelfDuration::Update(owner, elapsedMs);
    // Compared before the step, so the attributes return one update after the target scale is
    // reached. The statistics are marked only when the suspension changes, not on every update.
    if (attributesSuspended_ != scaling_) {
        attributesSuspended_ = scaling_;
        MarkStatsDirty();
    }
    if (scaling_) {
        StepScale(owner, elapsedMs, false);
    }
}

void Skill_BuffSelfColossus::EndGrowth(Character& actor) {
    // The grown_ flag pairs the calls: GrowLarge happens once per growth, and ShrinkBack only
    // after it. An upward change while the skill is off, towards a larger base scale, does not
    // count as growth.
    if (!grown_ && activeState_.skillActive) {
        actor.GrowLarge();
        grown_ = true;
    }
}

void Skill_BuffSelfColossus::EndShrink(Character& actor) {
    if (grown_) {
        actor.ShrinkBack();
        grown_ = false;
    }
}

void Skill_BuffSelfColossus::StepScale(Character& actor, int32_t elapsedMs, bool finish) {
    float scale = actor.GetScale();
    // Finishing jumps straight to the target, whatever the distance. The comparison with the old
    // scale must come before the assignment, because it decides which of the two end steps is
    // called.
    if (finish) {
        scaling_ = false;
        scaleTimeMs_ = 0;
        if (targetScale_ > scale) {
            EndGrowth(actor);
        } else if (targetScale_ < scale) {
            EndShrink(actor);
        }
        scale = targetScale_;
    } else {
        // A zero scale time reaches the target on the first step.
        const float step = scaleTimeMs_ > 0
                               ? static_cast<float>(elapsedMs) / static_cast<float>(scaleTimeMs_) * scaleDelta_
                               : scaleDelta_ + std::fabs(targetScale_ - scale);
        // With 0.5 to cover in 1000 ms, an update of 100 ms moves the scale by 0.05. The last step
        // is cut off at the target: 1.48 becomes 1.5, not 1.53.
        if (targetScale_ > scale) {
            scale += step;
            if (scale >= targetScale_) {
                scaling_ = false;
                EndGrowth(actor);
                scale = targetScale_;
            }
        } else if (targetScale_ < scale) {
            scale -= step;
            if (scale <= targetScale_) {
                scaling_ = false;
                EndShrink(actor);
                scale = targetScale_;
            }
        } else {
            // Already at the target, for instance when the record's scale equals the owner's;
            // without this the attributes would stay suspended.
            scaling_ = false;
        }
    }
    actor.SetScale(scale);
}

// ---- Skill_BuffSelfImmobilize --------------------------------------------------------------------

Skill_BuffSelfImmobilize::Skill_BuffSelfImmobilize() {
    kindLabel_ = "^bBuff Self - Immoblize";
    startsCooldown_ = false;
}

void Skill_BuffSelfImmobilize::Update(Character& owner, int32_t elapsedMs) {
    Skill_BuffSelfDuration::Update(owner, elapsedMs);
    // The countdown stands still while the buff is off, so a new activation first waits out what
    // was left of the last interval. The hold is never taken away here; without renewals it
    // expires.
    if (!activeState_.skillActive) {
        return;
    }
    holdCountdownMs_ -= elapsedMs;
    if (holdCountdownMs_ <= 0) {
        holdCountdownMs_ = holdIntervalMs_;
        DurationDamageManager& durations = owner.GetCombatManager().GetDurationDamageManager();
        durations.AddFixedDurationDamage(kImmobilizeKind, 1.0f, holdSeconds_);
        durations.MergePending();
    }
}

// ---- Skill_BuffSelfInvulnerable ------------------------------------------------------------------

Skill_BuffSelfInvulnerable::Skill_BuffSelfInvulnerable() {
    kindLabel_ = "^bBuff Self - Invulnerable";
}

void Skill_BuffSelfInvulnerable::Initialize(const LoadTable& record) {
    Skill_BuffSelfDuration::Initialize(record);
    record.GetStringArray("racialProfile", racialProfile_);
}

bool Skill_BuffSelfInvulnerable::GrantsInvulnerability(const std::vector<std::string>& attackerRaces) {
    if (!activeState_.skillActive) {
        return false;
    }
    // Without a racial profile the buff protects against everyone. With one, a single shared race
    // is enough, and an attacker that has no race at all is not stopped.
    if (racialProfile_.empty()) {
        return true;
    }
    return std::any_of(attackerRaces.begin(), attackerRaces.end(), [&](const std::string& race) {
        return std::find(racialProfile_.begin(), racialProfile_.end(), race) != racialProfile_.end();
    });
}

// ---- Skill_BuffSelfShield ------------------------------------------------------------------------

Skill_BuffSelfShield::Skill_BuffSelfShield() {
    kindLabel_ = "^bBuff Self - Shield";
}

void Skill_BuffSelfShield::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                         const WorldVec3& targetPosition) {
    if (GetServices() == nullptr) {
        return;
    }
    // Set rather than flipped, so using the skill cannot switch the shield off; it ends when the
    // pool is empty or through Deactivate.
    switchedOn_ = true;
    ReportActiveState(true, false);
}

float Skill_BuffSelfShield::FilterDamage(int32_t kind, float amount) {
    // Here the member itself is passed, so hits wear it down. Without a percentage, a pool of 100
    // stops a first hit of 60 completely and leaves 40; a second hit of 60 gets 20 through and
    // leaves 0.
    return FilterShieldDamage(GetProfile(), kind, amount, reductionPercent_, absorption_, true);
}

void Skill_BuffSelfShield::Update(Character& owner, int32_t elapsedMs) {
    Skill_BuffSelfToggled::Update(owner, elapsedMs);
    // The filter only empties the pool; switching off waits for this update, so further hits in
    // between pass with just the percentage reduction.
    if (GetServices() != nullptr && switchedOn_ && absorption_ <= 0.0f) {
        switchedOn_ = false;
        ReportActiveState(false, false);
    }
}

bool Skill_BuffSelfShield::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    if (switchedOn_) {
        // A standing shield refuses to be used again, and gives recharging as the reason.
        useFailure_ = SkillUseFailure::Recharging;
        return false;
    }
    return Skill::CheckUsable(0, false);
}

} // namespace GAME
