/*
 * Carries out what a buff does to its carrier between attach and detach. Attaching registers the
 * buff as a damage filter and hands out bonus levels, and detaching takes both back. Update counts
 * the time down and, once it is spent, asks the carrier's services for removal instead of
 * destroying anything here. Hits go through FilterDamage into the shared shield step, using values
 * that RefreshShieldValues caches from the record. The kinds with periodic work add their own
 * countdowns to Update and call the base first, so the duration is counted before a tick, hold or
 * spread.
 */
#include "Game/Skills/Buffs/SkillBuff.h"

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Utility/Random/RandomUniform.h"

namespace GAME {

GAME_REGISTER_CLASS(SkillBuff, Skill);
GAME_REGISTER_CLASS(SkillBuff_Debuf, SkillBuff);
GAME_REGISTER_CLASS(SkillBuff_DebufTrap, SkillBuff_Debuf);
GAME_REGISTER_CLASS(SkillBuff_DebufFreeze, SkillBuff_DebufTrap);
GAME_REGISTER_CLASS(SkillBuff_Contageous, SkillBuff_Debuf);
GAME_REGISTER_CLASS(SkillBuff_Passive, SkillBuff);
GAME_REGISTER_CLASS(SkillBuff_BuffImmobilize, SkillBuff_Passive);

namespace {

/// The duration-damage effect kind of an immobilising hold.
constexpr int32_t kImmobilizeKind = 38;

// Serves both the trap family and the immobilising blessing, which have no common class with a
// hold. The caller's renewal interval has to stay shorter than the seconds given here, or the hold
// lapses between two renewals.
void RenewHold(Character& carrier, int32_t kind, float seconds) {
    DurationDamageManager& durations = carrier.GetCombatManager().GetDurationDamageManager();
    durations.AddFixedDurationDamage(kind, 1.0f, seconds);
    durations.MergePending();
}

} // namespace

// The percentage is taken off first and the absorption works on what is left. With 100 damage, 20
// percent reduction and 30 absorption, 80 remains after the reduction and 50 gets through; with
// consumePool set, the pool then stands at 0. Swapping the two steps would let 56 through instead.
float FilterShieldDamage(const SkillProfile& profile, int32_t kind, float amount, float reductionPercent,
                         float& absorption, bool consumePool) {
    // An empty list of qualifying types means that every kind is shielded. With a list, any other
    // kind returns here at full strength, touching neither the reduction nor the pool.
    if (!profile.GetQualifyingDamageTypes().empty() && !profile.IsQualifyingDamageType(kind)) {
        if (consumePool) {
            Engine::Log(Engine::kLogInfo, "^bShield: Ignored non-qualified damage (%f)", amount);
        }
        return amount;
    }
    if (reductionPercent > 0.0f) {
        const float reduced = amount - amount * 0.01f * reductionPercent;
        Engine::Log(Engine::kLogInfo, "^bShield: Reduced (%f) Damage by (%f%) percent, remaining damage (%f)", amount,
                    reductionPercent, reduced);
        amount = reduced;
    }
    if (absorption > 0.0f) {
        // Taking the smaller of the two keeps both the damage passed on and the remaining pool
        // from going below zero.
        const float absorbed = std::min(amount, absorption);
        if (consumePool) {
            absorption -= absorbed;
            Engine::Log(Engine::kLogInfo, "^bShield: Absorbed (%f) of (%f) damage, shield remaining (%f)", absorbed,
                        amount, absorption);
        } else {
            Engine::Log(Engine::kLogInfo, "^bShield: Absorbed (%f) of (%f) damage, max absorption (%f)", absorbed,
                        amount, absorption);
        }
        return amount - absorbed;
    }
    return amount;
}

// ---- SkillBuff -----------------------------------------------------------------------------------

SkillBuff::SkillBuff() {
    kindLabel_ = "^bSkill Buff";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
    SetUseCheckFlags(kUseCheckIgnoreMana);
}

SkillBuff::~SkillBuff() {
    // A buff destroyed without its detach (its carrier's manager went first) must not leave its
    // filter with a combat manager that outlives it.
    if (filterRegistered_) {
        if (Character* carrier = GetCarrier()) {
            carrier->GetCombatManager().RemoveCombatFilter(this);
        }
    }
}

Character* SkillBuff::GetCarrier() const {
    return skillManager_ != nullptr ? skillManager_->GetCharacter() : nullptr;
}

int32_t SkillBuff::GetSkillLevel() const {
    return activeState_.skillSubLevel;
}

void SkillBuff::AttachToOwner(Character& owner) {
    owner.GetCombatManager().AddCombatFilter(this);
    filterRegistered_ = true;
    // The amount is stored so that the detach takes back exactly what was given, even if the
    // buff's level has changed in between. The cast drops the fraction: 2.7 gives 2 levels, and
    // anything below 1 gives none.
    bonusSkillLevels_ = static_cast<int32_t>(GetProfile().GetAllSkillEnhancement(GetSkillLevel()));
    if (bonusSkillLevels_ != 0) {
        owner.GetSkillManager().AddBonusLevelsToAllExcept(bonusSkillLevels_, GetObjectNameString());
    }
    ApplyBuffFx(owner, true);
}

void SkillBuff::DetachFromOwner(Character& owner) {
    owner.GetCombatManager().RemoveCombatFilter(this);
    filterRegistered_ = false;
    if (bonusSkillLevels_ != 0) {
        owner.GetSkillManager().RemoveBonusLevelsFromAllExcept(bonusSkillLevels_, GetObjectNameString());
    }
    ApplyBuffFx(owner, false);
    Skill::DetachFromOwner(owner);
}

bool SkillBuff::RequestRemoval() {
    SkillServicesBase* services = skillManager_ != nullptr ? skillManager_->GetSkillServices() : nullptr;
    if (services == nullptr) {
        return false;
    }
    services->SendRemoveSkillBuff(GetObjectNameString());
    return true;
}

void SkillBuff::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    // A duration of 0 means no limit, so the remaining time is left alone. Otherwise removal is
    // asked for only below zero: 1000 ms in steps of 100 reaches 0 on the tenth update and asks on
    // the eleventh. The request is repeated on each later update for as long as the buff is still
    // carried.
    if (durationMs_ != 0) {
        remainingMs_ -= elapsedMs;
        if (remainingMs_ < 0) {
            RequestRemoval();
        }
    }
}

void SkillBuff::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    // Restoring a state brings back the aura and the values but does not play the cast sound
    // again.
    if (!restoring) {
        PlayCastSound(owner.GetCoords().GetOrigin(), activeState.skillActive);
    }
    ToggleCastAura(owner, activeState.skillActive);
    if (skillManager_ != nullptr) {
        skillManager_->RequestStatRefresh();
    }
    // Has to come after the state change, because the level used for the lookup is read from the
    // active state.
    RefreshShieldValues();
}

void SkillBuff::RefreshShieldValues() {
    if (IsEnabledAndLearned()) {
        absorption_ = GetProfile().GetDamageAbsorption(GetSkillLevel());
        reductionPercent_ = GetProfile().GetDamageAbsorptionPercent(GetSkillLevel());
    } else {
        absorption_ = 0.0f;
        reductionPercent_ = 0.0f;
    }
}

float SkillBuff::FilterDamage(int32_t kind, float amount) {
    // The shield step takes the absorption by reference, so it gets a copy. The member keeps its
    // value and caps each hit separately: an absorption of 30 takes up to 30 from every hit.
    float cap = absorption_;
    return FilterShieldDamage(GetProfile(), kind, amount, reductionPercent_, cap, false);
}

void SkillBuff::ContributeCharAttributes(CharacterStats& stats) const {
    if (activeState_.skillActive) {
        GetProfile().ApplyCharAttributes(stats, GetSkillLevel());
        ForwardCharAttributes(stats);
    }
}

// ---- SkillBuff_Debuf -----------------------------------------------------------------------------

SkillBuff_Debuf::SkillBuff_Debuf() {
    kindLabel_ = "^bSkill Buff Debuf";
}

void SkillBuff_Debuf::Update(Character& owner, int32_t elapsedMs) {
    SkillBuff::Update(owner, elapsedMs);
    // The countdown starts at 0, so the first update already deals a tick. It is then set back to
    // the full interval without carrying over the excess, so one update of 2500 ms still makes a
    // single tick.
    tickCountdownMs_ -= elapsedMs;
    if (tickCountdownMs_ > 0) {
        return;
    }
    tickCountdownMs_ = tickIntervalMs_;
    RandomUniform random;
    random.Seed(owner.GetObjectId());
    AttackInfo attack(random);
    // The tick is filled with the carrier's own modifiers and made in the caster's name.
    FillAttackParameters(owner, &owner, AttackType::Direct, false, 0, attack, 100.0f);
    // These two assignments follow the fill because it writes to the same attack; set earlier,
    // they could be overwritten.
    attack.hitReaction = RagDollReaction{};
    attack.attackerId = casterId_;
    owner.ReceiveAttack(attack);
}

void SkillBuff_Debuf::OnCleanse(Character& carrier) {
    // Curses answer to a cleanse and blessings to a dispel, each through its own override; a
    // record marked as not dispelable resists both.
    if (!GetProfile().IsNotDispelable()) {
        RequestRemoval();
    }
}

// ---- Holds ---------------------------------------------------------------------------------------

SkillBuff_DebufTrap::SkillBuff_DebufTrap() {
    kindLabel_ = "^bSkill DeBuff Trap";
}

void SkillBuff_DebufTrap::AttachToOwner(Character& owner) {
    SkillBuff::AttachToOwner(owner);
    // Without services the hold keeps its full time and no stun sound is played.
    if (skillManager_ == nullptr || skillManager_->GetSkillServices() == nullptr) {
        return;
    }
    CombatAttributeAccumulator accumulator;
    accumulator.Seed(TheGameEngine().GenerateRandomSeed());
    owner.CollectAttributeBonuses(accumulator);
    accumulator.ResolveDefense(&owner, 0.0f, 0.0f, 0.0f, 0.0f);
    const float resistance = GetHoldResistance(accumulator);
    if (resistance > 0.0f) {
        const float remaining = static_cast<float>(remainingMs_);
        // A hold of 4000 ms against a resistance of 25 keeps 3000 ms. Above 100 the result is
        // negative, so a timed hold asks for removal on its next update. The duration must be set
        // before the attach, since SetDuration overwrites the remaining time and would undo the
        // shortening.
        remainingMs_ = static_cast<int32_t>(remaining - remaining * 0.01f * resistance);
    }
    owner.PlayStunSound();
}

void SkillBuff_DebufTrap::Update(Character& owner, int32_t elapsedMs) {
    SkillBuff_Debuf::Update(owner, elapsedMs);
    holdCountdownMs_ -= elapsedMs;
    // Each renewal lasts 0.25 seconds and comes about every 100 ms, so renewals overlap while
    // updates are frequent enough. Nothing here ends the effect when the buff goes: the last
    // renewal simply runs out.
    if (holdCountdownMs_ <= 0) {
        holdCountdownMs_ = holdIntervalMs_;
        ApplyHold(owner);
    }
}

void SkillBuff_DebufTrap::ApplyHold(Character& carrier) {
    RenewHold(carrier, GetHoldKind(), holdSeconds_);
}

float SkillBuff_DebufTrap::GetHoldResistance(CombatAttributeAccumulator& accumulator) const {
    return accumulator.SumAttribute(GetHoldKind());
}

// Apart from the label, a freeze differs from a trap only in its hold kind. The inherited code
// asks for that kind through a virtual call, both to renew the effect and to look up the
// resistance.
SkillBuff_DebufFreeze::SkillBuff_DebufFreeze() {
    kindLabel_ = "^bSkill DeBuff Freeze";
}

SkillBuff_BuffImmobilize::SkillBuff_BuffImmobilize() {
    kindLabel_ = "^bSkill Buff Immobilize";
    // The SkillBuff_Passive constructor has already run and set this to true, so the assignment
    // here is the one that holds.
    startsCooldown_ = false;
}

void SkillBuff_BuffImmobilize::Update(Character& owner, int32_t elapsedMs) {
    SkillBuff::Update(owner, elapsedMs);
    holdCountdownMs_ -= elapsedMs;
    if (holdCountdownMs_ <= 0) {
        holdCountdownMs_ = holdIntervalMs_;
        RenewHold(owner, kImmobilizeKind, holdSeconds_);
    }
}

// ---- SkillBuff_Contageous ------------------------------------------------------------------------

SkillBuff_Contageous::SkillBuff_Contageous() {
    kindLabel_ = "^bSkill Buff Contageous";
}

SkillBuff_Contageous::~SkillBuff_Contageous() = default;

void SkillBuff_Contageous::AttachToOwner(Character& owner) {
    SkillBuff::AttachToOwner(owner);
    // Starting from a full interval means a fresh contagion does not spread on its first update,
    // unlike the damage tick.
    spreadCountdownMs_ = GetProfile().GetContagionInterval(GetSkillLevel());
    spreadsLeft_ = GetProfile().GetContagionMaxSpread(GetSkillLevel());
    carrierTeam_ = owner.GetTeam();
}

void SkillBuff_Contageous::Update(Character& owner, int32_t elapsedMs) {
    SkillBuff_Debuf::Update(owner, elapsedMs);
    spreadCountdownMs_ -= elapsedMs;
    // The transition flag is the permission to spread. Once the spreads are used up it is cleared
    // below, and the buff goes on only as a curse.
    if (spreadCountdownMs_ > 0 || !activeState_.skillTransition) {
        return;
    }
    const int32_t level = GetSkillLevel();
    const SkillProfile& profile = GetProfile();
    // Restarted before the search, so a pass that finds nobody also waits a full interval before
    // trying again.
    spreadCountdownMs_ = profile.GetContagionInterval(level);
    std::vector<uint32_t> candidates;
    const float radius = profile.GetContagionRadius(level);
    if (radius > 0.0f) {
        TheGameEngine().GetActorsInRadius(carrierTeam_, owner.GetCoords().GetOrigin(), candidates, owner.GetObjectId(),
                                          true, radius);
    }
    if (candidates.empty()) {
        return;
    }
    SkillBuffRequest request;
    request.buffName = GetObjectNameString();
    request.buffLevel = level;
    GetModifierSkillInfo(0, request.modifierName1, request.modifierLevel1);
    GetModifierSkillInfo(1, request.modifierName2, request.modifierLevel2);
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    // The new carrier gets the whole duration from the modifiers, not what is left on this one:
    // 2.5 seconds becomes 2500 ms.
    request.durationMs = static_cast<int32_t>(modifiers.activeDuration * 1000.0f);
    request.casterId = owner.GetObjectId();
    int32_t limit = profile.GetContagionLimit(level);
    for (uint32_t id : candidates) {
        if (limit <= 0) {
            break;
        }
        Character* candidate = ObjectManager::Instance().GetObject<Character>(id);
        if (candidate == nullptr) {
            continue;
        }
        SkillManager& skills = candidate->GetSkillManager();
        // Candidates that already have the buff use up neither the limit nor the spreads. With a
        // limit of 2 and the first of five already cursed, the second and third are asked and the
        // loop ends.
        if (skills.HasBuff(request.buffName)) {
            continue;
        }
        // A candidate driven on another machine is judged there.
        if (SkillServicesBase* services = skills.GetSkillServices()) {
            services->SendCreateSkillBuff(request, profile.GetRequiredWeaponKinds(), profile.IsDualWieldOnly());
        }
        --spreadsLeft_;
        if (spreadsLeft_ <= 0) {
            activeState_.skillTransition = false;
            MarkStatsDirty();
        }
        --limit;
    }
}

// ---- SkillBuff_Passive ---------------------------------------------------------------------------

SkillBuff_Passive::SkillBuff_Passive() {
    kindLabel_ = "^bSkill Buff Passive";
    startsCooldown_ = true;
}

void SkillBuff_Passive::OnDispel(Character& carrier) {
    if (!GetProfile().IsNotDispelable()) {
        RequestRemoval();
    }
}

} // namespace GAME
