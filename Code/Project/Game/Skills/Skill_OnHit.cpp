/*
 * Runs skills that start themselves when their owner is hit or its life falls low. OnOwnerAttacked
 * or Update decides, by switch, chance, timer or life, and announces the result with
 * ReportActiveState; SetActiveState then carries out the consequences, such as sounds, auras,
 * costs and the damage filter. For the two switched skills the first reported flag means switched
 * on and the second means triggered, while the passives use only the first. Update counts the
 * timers down in milliseconds, and they may end below zero, hence the comparisons instead of tests
 * for equality.
 */
#include "Game/Skills/Skill_OnHit.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Game/WorldObjects/RadiusMagic.h"
#include "Utility/Random/RandomUniform.h"

#include <limits>

namespace GAME {

GAME_REGISTER_CLASS(Skill_OnHitBuffSelf, SkillActivated);
GAME_REGISTER_CLASS(Skill_OnHitAttackRadius, SkillActivated);
GAME_REGISTER_CLASS(Skill_PassiveOnHitBuffSelf, Skill);
// The C++ base is Skill_PassiveOnHitBuffSelf, not the Skill named here.
GAME_REGISTER_CLASS(Skill_PassiveOnLifeBuffSelf, Skill);

namespace {

/// The activated kinds' roll: a float in [0.1, 100] not above the chance, none while re-arming.
bool ActivatedRoll(const Skill& skill, int32_t rearmMs) {
    // A threshold of 0 cannot be met, since the lowest roll is 0.1; so neither a re-arming skill
    // nor a chance of 0 fires. A chance of 25 passes rolls up to 25, and 100 passes them all. The
    // number is drawn even while re-arming.
    const float threshold = rearmMs <= 0 ? skill.GetProfile().GetOnHitActivationChance(skill.GetSkillLevel()) : 0.0f;
    return !(TheGameEngine().GetRandom().RandomFloat(0.1f, 100.0f) > threshold);
}

} // namespace

// ---- Skill_OnHitBuffSelf -------------------------------------------------------------------------

Skill_OnHitBuffSelf::Skill_OnHitBuffSelf() {
    kindLabel_ = "^bBuff Self - Activated On Hit";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
    cooldownOnDeactivate_ = true;
}

// Idle, both progress methods return 1, so their ratio is a full 1 and never divides by zero. With
// 2000 ms left of 8000 the ratio is 0.25.
float Skill_OnHitBuffSelf::GetProgressValue() const {
    return buffRemainingMs_ > 0 ? static_cast<float>(buffRemainingMs_) : 1.0f;
}

float Skill_OnHitBuffSelf::GetProgressMax() const {
    return buffRemainingMs_ > 0 ? static_cast<float>(buffTotalMs_) : 1.0f;
}

void Skill_OnHitBuffSelf::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                        const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    // Each use flips the switch; the buff itself waits for a hit.
    switchedOn_ = !switchedOn_;
    ReportActiveState(switchedOn_, false);
    // While on, the next use is the one that switches off, so its check carries the ignore-mana
    // flag; switching off clears the flags.
    SetUseCheckFlags(switchedOn_ ? kUseCheckIgnoreMana : 0);
}

void Skill_OnHitBuffSelf::OnOwnerAttacked(Character& owner, AttackInfo& attack) {
    SkillServicesBase* services = GetServices();
    // The roll stands last, so no random number is drawn while the skill is off or its buff is
    // running. A running buff is therefore neither restarted nor prolonged by further hits.
    if (services == nullptr || !switchedOn_ || buffRemainingMs_ > 0 || !ActivatedRoll(*this, rearmMs_)) {
        return;
    }
    // The second flag marks the triggered buff, which BuffRuns reads back from the active state.
    ReportActiveState(true, true);
    // Both start equal, so the progress begins full.
    buffRemainingMs_ = buffTotalMs_ = ActiveDurationMs(*this);
}

void Skill_OnHitBuffSelf::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    if (GetServices() != nullptr) {
        if (rearmMs_ >= 1) {
            rearmMs_ -= elapsedMs;
        }
        if (switchedOn_ && buffRemainingMs_ >= 1) {
            buffRemainingMs_ -= elapsedMs;
            if (buffRemainingMs_ <= 0) {
                // Re-arming starts when the buff ends, not when it starts. It is set after this
                // tick's countdown above, so its full length still lies ahead: with 30 ms left, a
                // tick of 50 ends the buff and leaves the re-arm time whole.
                rearmMs_ = static_cast<int32_t>(GetCooldownDuration().first);
                // Only the triggered flag drops; the skill stays switched on and waits for the
                // next hit.
                ReportActiveState(true, false);
            }
        }
    }
    // The running costs are due for as long as the skill is on, whether or not its buff has been
    // triggered.
    if (activeState_.skillActive) {
        DrainActiveCosts(owner, elapsedMs);
    }
}

void Skill_OnHitBuffSelf::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    const WorldVec3 at = owner.GetCoords().GetOrigin();
    // Restoring a state must not charge the owner or replay effects; the aura and the stats below
    // are still brought in line.
    if (!restoring) {
        if (activeState.skillTransition) {
            // The activation costs fall due at each trigger. Switching on or off only plays a
            // sound here, unlike in Skill_OnHitAttackRadius, which pays at the switch.
            PayActivationCosts(true);
            SpawnTargetFx(at);
            PlayHitSound(at);
        } else {
            PlayActivationSound(at, activeState.skillActive);
        }
    }
    ToggleActivatedAura(owner, activeState.skillActive);
    if (skillManager_ != nullptr) {
        // Comes after the new state is set, because ContributeCharAttributes depends on it.
        skillManager_->RequestStatRefresh();
    }
}

void Skill_OnHitBuffSelf::Deactivate(Character& owner) {
    if (SkillServicesBase* services = GetServices(); services != nullptr && switchedOn_) {
        switchedOn_ = false;
        ReportActiveState(false, false);
    }
}

// Being switched on brings the penalties; the bonuses, and those of the modifier skills, come only
// while a triggered buff runs. A skill waiting for a hit thus contributes penalties alone.
void Skill_OnHitBuffSelf::ContributeCharAttributes(CharacterStats& stats) const {
    if (activeState_.skillActive) {
        GetProfile().ApplyCharAttributePenalties(stats, GetSkillLevel());
    }
    if (BuffRuns()) {
        GetProfile().ApplyCharAttributes(stats, GetSkillLevel());
        ForwardCharAttributes(stats);
    }
}

// ---- Skill_OnHitAttackRadius ---------------------------------------------------------------------

Skill_OnHitAttackRadius::Skill_OnHitAttackRadius() {
    kindLabel_ = "^bAttack Radius - Activated On Hit";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
    cooldownOnDeactivate_ = true;
}

void Skill_OnHitAttackRadius::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                            const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    switchedOn_ = !switchedOn_;
    ReportActiveState(switchedOn_, false);
    SetUseCheckFlags(switchedOn_ ? kUseCheckIgnoreMana : 0);
}

void Skill_OnHitAttackRadius::OnOwnerAttacked(Character& owner, AttackInfo& attack) {
    SkillServicesBase* services = GetServices();
    // Targets still pending mean that a wave is on its way, and a second one would overwrite its
    // origin and timing.
    if (services == nullptr || !switchedOn_ || !pendingTargets_.empty() || !ActivatedRoll(*this, rearmMs_)) {
        return;
    }
    elapsedMs_ = 0;
    expansionMs_ = static_cast<int32_t>(GetProfile().GetExpansionTime(GetSkillLevel()));
    waveOrigin_ = owner.GetCoords().GetOrigin();
    // Re-arming starts with the launch here, so it runs alongside the wave, whereas
    // Skill_OnHitBuffSelf waits for its buff to end.
    rearmMs_ = static_cast<int32_t>(GetCooldownDuration().first);
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    // The targets are fixed at this moment: the list only shrinks afterwards, so whoever comes
    // near later is not struck by this wave.
    TheGameEngine().GetActorsInRadius(owner.GetTeam(), waveOrigin_, pendingTargets_, 0, false, modifiers.targetRadius);
    // Reported even if nobody was found, so the wave is still shown.
    ReportActiveState(true, true);
}

void Skill_OnHitAttackRadius::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    const WorldVec3 at = owner.GetCoords().GetOrigin();
    // A launched wave only needs its effects. The return skips the costs and the aura, which
    // belong to switching on and off.
    if (activeState.skillTransition) {
        if (!restoring) {
            PlayHitSound(at);
        }
        SkillProfile_Modifiers modifiers;
        FillModifiers(modifiers);
        SpawnWaveEffects(at, static_cast<int32_t>(GetProfile().GetExpansionTime(GetSkillLevel())),
                         modifiers.targetRadius);
        return;
    }
    if (!restoring) {
        // Paid when the switch changes, with the new state passed along; a triggered wave returns
        // before this.
        PayActivationCosts(activeState.skillActive);
        PlayActivationSound(at, activeState.skillActive);
    }
    ToggleActivatedAura(owner, activeState.skillActive);
}

// Shows the wave with up to two independent effects, a ring and an effect pack. Either name may be
// empty, and a ring that cannot be created does not hold back the pack. Nothing here strikes
// anyone.
void Skill_OnHitAttackRadius::SpawnWaveEffects(const WorldVec3& position, int32_t expansionMs, float radius) {
    if (const std::string& ringName = GetProfile().GetRadiusMagicName(); !ringName.empty()) {
        if (auto* ring = ObjectManager::Instance().CreateObjectFromFile<RadiusMagic>(ringName)) {
            ring->Initialize(radius, static_cast<float>(expansionMs));
            ring->SetPhysicsType(PhysicsType::None);
            World* world = TheEngine().GetWorld();
            // Once the world has accepted the ring this method lets go of it. If there is no world
            // or it refuses, the ring must be destroyed here, or nothing would be left to release
            // it; the effect pack below follows the same rule.
            if (world == nullptr || !world->AddEntity(ring, WorldCoords(position), true)) {
                ObjectManager::Instance().DestroyObject(ring, __FILE__, __LINE__);
            }
        }
    }
    const std::string& name = GetProfile().GetRadiusEffectName();
    if (name.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* created = objects.CreateObjectFromFile<FxPak>(name);
    if (created == nullptr) {
        return;
    }
    World* world = TheEngine().GetWorld();
    if (world == nullptr || !world->AddEntity(created, WorldCoords(position), true)) {
        objects.DestroyObject(created, __FILE__, __LINE__);
    }
}

void Skill_OnHitAttackRadius::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    if (SkillServicesBase* services = GetServices()) {
        if (rearmMs_ >= 1) {
            rearmMs_ -= elapsedMs;
        }
        if (!pendingTargets_.empty()) {
            elapsedMs_ += elapsedMs;
            // An expansion time of 0 reaches everything at once.
            const float reach = expansionMs_ > 0 ? static_cast<float>(elapsedMs_) / static_cast<float>(expansionMs_)
                                                 : std::numeric_limits<float>::infinity();
            std::vector<uint32_t> hit;
            // An id leaves the list when its character no longer exists or when it is struck, so
            // one wave strikes a target at most once. Distances are taken from the stored launch
            // origin, not from where the owner stands now.
            std::erase_if(pendingTargets_, [&](uint32_t id) {
                const Character* target = ObjectManager::Instance().GetObject<Character>(id);
                if (target == nullptr) {
                    return true;
                }
                if ((target->GetCoords().GetOrigin() - waveOrigin_).Length() <= reach) {
                    hit.push_back(id);
                    return true;
                }
                return false;
            });
            if (!hit.empty()) {
                services->ResetHitCounter();
                // Sends one result for the whole batch of this tick, under a single new seed. The
                // damage itself is dealt in ExecuteAttack.
                services->SendSkillTargetResult(GetObjectId(), hit, waveOrigin_, NewSeed(), 0, false);
            }
        }
    }
    if (activeState_.skillActive) {
        DrainActiveCosts(owner, elapsedMs);
    }
}

void Skill_OnHitAttackRadius::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                            const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    // The origin is a pointer to the caller's position, valid only during this call.
    StrikeTargets(owner, targetIds, seed, {.waveOrigin = &position});
    NotifySecondariesHit(owner, 0, targetIds, position);
}

void Skill_OnHitAttackRadius::Deactivate(Character& owner) {
    if (SkillServicesBase* services = GetServices(); services != nullptr && switchedOn_) {
        // Cleared first and checked above, so a second call reports nothing.
        switchedOn_ = false;
        ReportActiveState(false, false);
    }
}

// ---- Skill_PassiveOnHitBuffSelf ------------------------------------------------------------------

Skill_PassiveOnHitBuffSelf::Skill_PassiveOnHitBuffSelf() {
    kindLabel_ = "^bPassive On-Hit Buff Self";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
    displayEnabled_ = false;
}

Skill_PassiveOnHitBuffSelf::~Skill_PassiveOnHitBuffSelf() {
    // The combat manager holds this object as a bare filter pointer, which would dangle after
    // destruction. The flag skips the removal when the buff's end or DetachFromOwner has already
    // done it; without a skill manager the owner cannot be reached.
    if (filterRegistered_ && skillManager_ != nullptr) {
        if (Character* owner = skillManager_->GetCharacter()) {
            owner->GetCombatManager().RemoveCombatFilter(this);
        }
    }
}

float Skill_PassiveOnHitBuffSelf::GetProgressValue() const {
    return buffRemainingMs_ > 0 ? static_cast<float>(buffRemainingMs_) : 1.0f;
}

float Skill_PassiveOnHitBuffSelf::GetProgressMax() const {
    return buffRemainingMs_ > 0 ? static_cast<float>(buffTotalMs_) : 1.0f;
}

void Skill_PassiveOnHitBuffSelf::OnOwnerAttacked(Character& owner, AttackInfo& attack) {
    // A running buff blocks the roll, so further hits neither renew nor lengthen it.
    if (!HasSkillServices() || !IsEnabledAndLearned() || GetSkillLevel() <= 0 || buffRemainingMs_ >= 1) {
        return;
    }
    // A whole number here, unlike the float of ActivatedRoll; a chance of 100 passes any roll.
    const auto roll = static_cast<float>(TheGameEngine().GetRandom().RandomInt(0, 100));
    if (roll > GetProfile().GetOnHitActivationChance(GetSkillLevel())) {
        return;
    }
    ReportActiveState(true, false);
    buffRemainingMs_ = buffTotalMs_ = ActiveDurationMs(*this);
}

void Skill_PassiveOnHitBuffSelf::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    if (HasSkillServices() && buffRemainingMs_ > 0) {
        buffRemainingMs_ -= elapsedMs;
        // Reported once: with the counter below 1, the outer check fails on later ticks.
        if (buffRemainingMs_ < 1) {
            ReportActiveState(false, false);
        }
    }
}

// Shared by both passives. The life and mana bonus is a one-time gift at a real start, so
// restoring a saved state skips it; likewise a restored end starts no cooldown. The shield values
// and the filter are set in either case, since a restored buff has to protect as well.
void Skill_PassiveOnHitBuffSelf::SwitchShield(Character& owner, bool on, bool restoring) {
    CombatManager& combat = owner.GetCombatManager();
    const int32_t level = GetSkillLevel();
    if (on) {
        if (!restoring) {
            ApplySkillBonus(owner, GetProfile().GetLifeBonus(level), GetProfile().GetManaBonus(level),
                            GetProfile().GetBonusEffectName());
        }
        absorption_ = GetProfile().GetDamageAbsorption(level);
        reductionPercent_ = GetProfile().GetDamageAbsorptionPercent(level);
        combat.AddCombatFilter(this);
        // Mirrors the registration with the combat manager, which the destructor relies on; the
        // two must change together.
        filterRegistered_ = true;
    } else {
        if (!restoring) {
            StartCooldownFromProfile();
        }
        absorption_ = 0.0f;
        reductionPercent_ = 0.0f;
        combat.RemoveCombatFilter(this);
        filterRegistered_ = false;
    }
}

void Skill_PassiveOnHitBuffSelf::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    SwitchShield(owner, activeState.skillActive, restoring);
    if (!restoring) {
        PlayActivationSound(owner.GetCoords().GetOrigin(), activeState.skillActive);
    }
    ToggleActivatedAura(owner, activeState.skillActive);
}

void Skill_PassiveOnHitBuffSelf::DetachFromOwner(Character& owner) {
    // Done without looking at the flag, while the owner is still at hand. Clearing the flag
    // afterwards spares the destructor a second removal.
    owner.GetCombatManager().RemoveCombatFilter(this);
    filterRegistered_ = false;
    Skill::DetachFromOwner(owner);
}

void Skill_PassiveOnHitBuffSelf::Deactivate(Character& owner) {
    if (HasSkillServices() && buffRemainingMs_ >= 1) {
        // Zeroed so that Update does not report the end again.
        buffRemainingMs_ = 0;
        ReportActiveState(false, false);
    }
}

float Skill_PassiveOnHitBuffSelf::FilterDamage(int32_t kind, float amount) {
    if (!activeState_.skillActive) {
        return amount;
    }
    // A local copy is handed over, so absorption_ keeps its value and each call starts from the
    // level's full amount instead of what earlier hits left.
    float cap = absorption_;
    return FilterShieldDamage(GetProfile(), kind, amount, reductionPercent_, cap, false);
}

void Skill_PassiveOnHitBuffSelf::ContributeCharAttributes(CharacterStats& stats) const {
    // Unlike the switched buff there is no penalty part: nothing is contributed while the skill
    // merely waits.
    if (activeState_.skillActive) {
        GetProfile().ApplyCharAttributes(stats, GetSkillLevel());
        ForwardCharAttributes(stats);
    }
}

// ---- Skill_PassiveOnLifeBuffSelf -----------------------------------------------------------------

Skill_PassiveOnLifeBuffSelf::Skill_PassiveOnLifeBuffSelf() {
    // The base constructor has already set the button, attack and display flags.
    kindLabel_ = "^bPassive On-Life Buff Self";
}

// Until the life has recovered, both progress methods give 1, so a buff whose time is still held
// shows as full.
float Skill_PassiveOnLifeBuffSelf::GetProgressValue() const {
    return lifeRecovered_ ? static_cast<float>(buffRemainingMs_) : 1.0f;
}

float Skill_PassiveOnLifeBuffSelf::GetProgressMax() const {
    return lifeRecovered_ ? static_cast<float>(buffTotalMs_) : 1.0f;
}

void Skill_PassiveOnLifeBuffSelf::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    if (!HasSkillServices()) {
        return;
    }
    const float threshold = GetProfile().GetLifeMonitorPercent(GetSkillLevel());
    const float maxLife = owner.GetMaxLife();
    // Multiplied first, so that a life of exactly the threshold reads as the threshold.
    const float lifePercent = maxLife > 0.0f ? owner.GetLife() * 100.0f / maxLife : 0.0f;
    // Suppose a threshold of 30, a maximum life of 200 and a 5000 ms buff. At 60 life the
    // percentage is 30, so the buff starts, and its time stands still while life stays there or
    // lower. At 61 it is 30.5 and the countdown begins in that same tick.
    if (triggered_) {
        if (lifePercent > threshold) {
            // Stays set for the rest of this buff, so a new fall below the threshold does not halt
            // the countdown.
            lifeRecovered_ = true;
        } else if (!lifeRecovered_) {
            return;
        }
        buffRemainingMs_ -= elapsedMs;
        if (buffRemainingMs_ <= 0) {
            triggered_ = false;
            ReportActiveState(false, false);
        }
        return;
    }
    // Being enabled and learned matters only for the start; a buff already triggered runs on
    // through the branch above. Reaching the threshold exactly is enough, and no chance is rolled.
    if (lifePercent <= threshold && IsEnabledAndLearned()) {
        triggered_ = true;
        lifeRecovered_ = false;
        ReportActiveState(true, false);
        buffRemainingMs_ = buffTotalMs_ = ActiveDurationMs(*this);
    }
}

void Skill_PassiveOnLifeBuffSelf::SetActiveState(Character& owner, const SkillActiveState& activeState,
                                                 bool restoring) {
    // Calls Skill directly and repeats the parent class's steps, because going through the
    // parent's version would run SwitchShield twice. The target effect and the stat refresh are
    // this class's additions.
    Skill::SetActiveState(owner, activeState, restoring);
    if (!restoring && activeState.skillActive) {
        SpawnTargetFx(owner.GetCoords().GetOrigin());
    }
    SwitchShield(owner, activeState.skillActive, restoring);
    if (!restoring) {
        PlayActivationSound(owner.GetCoords().GetOrigin(), activeState.skillActive);
    }
    ToggleActivatedAura(owner, activeState.skillActive);
    if (skillManager_ != nullptr) {
        // The inherited attribute bonus depends on the active state, so the stats are recomputed
        // at both start and end.
        skillManager_->RequestStatRefresh();
    }
}

void Skill_PassiveOnLifeBuffSelf::Deactivate(Character& owner) {
    if (HasSkillServices() && triggered_) {
        triggered_ = false;
        // Resetting this too returns the progress to its idle value of 1.
        lifeRecovered_ = false;
        buffRemainingMs_ = 0;
        ReportActiveState(false, false);
    }
}

} // namespace GAME
