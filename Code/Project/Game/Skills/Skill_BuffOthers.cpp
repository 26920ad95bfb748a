/*
 * Implements the skills that act on characters around or chosen by their user, in two stages:
 * ActivateSkill or a timed Update picks target ids and sends them as a target result, and
 * ExecuteAttack applies buffs, bonuses or strikes to a list of ids. The auras keep a running flag
 * that changes only where GetServices gives something, and announce each change through
 * ReportActiveState. SetActiveState then handles costs, sound, the visible aura and the stat
 * refresh. Ids are looked up again when applied, so a target that no longer resolves is passed
 * over. The buffing kinds need Load first, since it fills the buff name they hand out.
 */
#include "Game/Skills/Skill_BuffOthers.h"

#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

// The parent registered here need not be the direct C++ base: Skill_BuffRadius derives from
// SkillActivatedBuffSelf but names SkillActivated, and the duration attack aura names the toggled
// one, which it reaches through SkillOnForDuration.
GAME_REGISTER_CLASS(Skill_BuffRadius, SkillActivated);
GAME_REGISTER_CLASS(Skill_BuffRadiusToggled, Skill_BuffRadius);
GAME_REGISTER_CLASS(Skill_BuffAttackRadiusToggled, SkillActivated);
GAME_REGISTER_CLASS(Skill_BuffAttackRadiusDuration, Skill_BuffAttackRadiusToggled);
GAME_REGISTER_CLASS(Skill_BuffOther, SkillActivated);
GAME_REGISTER_CLASS(Skill_GiveBonus, SkillActivated);

namespace {

/// The characters of one side within the level's target radius of the user, nobody excluded.
std::vector<uint32_t> AroundUser(const Skill& skill, Character& user, bool allies) {
    std::vector<uint32_t> found;
    // FillModifiers has to run before the query, because the radius it writes for the current
    // level is the range searched.
    SkillProfile_Modifiers modifiers;
    skill.FillModifiers(modifiers);
    TheGameEngine().GetActorsInRadius(user.GetTeam(), user.GetCoords().GetOrigin(), found, 0, allies,
                                      modifiers.targetRadius);
    return found;
}

// Hands the target the life and mana this skill's profile holds for its current level. The radius
// buff, the buff for others and the instant bonus all go through here, so a change affects all
// three.
void GiveLevelBonus(const Skill& skill, Character& target) {
    const int32_t level = skill.GetSkillLevel();
    const SkillProfile& profile = skill.GetProfile();
    ApplySkillBonus(target, profile.GetLifeBonus(level), profile.GetManaBonus(level), profile.GetBonusEffectName());
}

} // namespace

// ---- Skill_BuffRadius ----------------------------------------------------------------------------

Skill_BuffRadius::Skill_BuffRadius() {
    kindLabel_ = "^bBuff Other in Radius";
    cooldownOnDeactivate_ = false;
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
}

// The radius and other-buff kinds read only the buff skill's name from their own record.
GAME_REGISTER_RECORD_KEYS(Skill_BuffRadius, DescribeBuffSkillNameKey, RecordKeyScope::ReplacesParents);
GAME_REGISTER_RECORD_KEYS(Skill_BuffOther, DescribeBuffSkillNameKey, RecordKeyScope::ReplacesParents);

// The name is normalized before it is used to find the buff record, and the same normalized form
// is later given to ApplyBuffToTarget. A record without the debuff flag counts as a buff, so the
// aura then looks for allies.
void Skill_BuffRadius::Load(const LoadTable& record) {
    buffName_ = record.GetString(kBuffSkillNameKey, "");
    NormalizePath(buffName_);
    isDebuff_ = BorrowIdentity(*this, buffName_, nameHash_).GetBool("debufSkill", false);
}

std::vector<uint32_t> Skill_BuffRadius::AffectedAround(Character& owner) const {
    return AroundUser(*this, owner, !isDebuff_);
}

// Starts a run, or restarts it at full length if one is already going. Remaining and total time
// are set to the same value, so progress starts full: with a 10000 ms level it reads 7500 of 10000
// after 2500 ms. Secondaries are told even when nobody is in range.
void Skill_BuffRadius::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                     const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    auraActive_ = true;
    remainingMs_ = durationTotalMs_ = ActiveDurationMs(*this);
    // A full interval is loaded here, so the first refresh from Update comes one interval after
    // the use and not in the same frame.
    refreshCountdownMs_ = refreshIntervalMs_;
    ReportActiveState(true, false);
    const std::vector<uint32_t> targets = AffectedAround(character);
    if (!targets.empty()) {
        // The hit counter is reset before the result goes out, unlike in Skill_BuffOther, where
        // the kept counter lets the first result pay. An aura's activation costs are charged in
        // SetActiveState instead.
        services->ResetHitCounter();
        services->SendSkillTargetResult(GetObjectId(), targets, character.GetCoords().GetOrigin(), NewSeed(), 0, true);
    }
    NotifySecondariesActivated(character, targetId, targets, targetPosition);
}

// The melee flag selects one of two jobs. When set, the targets of a buff aura get the instant
// life and mana bonus and the secondaries are notified once for the whole list; a debuff aura
// gives no bonus. When clear, each target gets the short buff and nothing else.
void Skill_BuffRadius::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                     const WorldVec3& position, uint32_t seed, uint32_t weaponId, bool melee) {
    for (uint32_t id : targetIds) {
        Character* target = FindCharacter(id);
        if (target == nullptr) {
            continue;
        }
        if (melee) {
            if (!isDebuff_) {
                GiveLevelBonus(*this, *target);
            }
        } else {
            // With the default values the buff is given for 1500 ms and refreshed every 1000 ms,
            // which leaves 500 ms of slack for a late refresh. A character that leaves the radius
            // is simply no longer refreshed.
            ApplyBuffToTarget(owner, *target, buffName_, buffDurationMs_);
        }
    }
    if (melee) {
        NotifySecondariesHit(owner, 0, targetIds, position);
    }
}

void Skill_BuffRadius::CheckExpiry(SkillServicesBase& services, int32_t elapsedMs) {
    if (!auraActive_) {
        return;
    }
    // Time is taken off before the test, so 30 ms left and a 50 ms frame gives -20 and ends the
    // run in that frame. A weapon that no longer fits ends it whatever time is left.
    remainingMs_ -= elapsedMs;
    if (remainingMs_ > 0 && HasRequiredWeapon()) {
        return;
    }
    auraActive_ = false;
    ReportActiveState(false, false);
}

void Skill_BuffRadius::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    if (SkillServicesBase* services = GetServices()) {
        // Expiry is checked before the refresh so that a run ending in this frame sends no further
        // targets. The call is virtual, which lets the toggled aura share this Update with its own
        // ending rule.
        CheckExpiry(*services, elapsedMs);
        if (auraActive_) {
            refreshCountdownMs_ -= elapsedMs;
            if (refreshCountdownMs_ <= 0) {
                // The countdown restarts from the full interval and the overshoot is dropped. With
                // 300 ms frames it goes 1000, 700, 400, 100, -200, so the refresh comes after 1200
                // ms, and one very long frame still sends a single refresh.
                refreshCountdownMs_ = refreshIntervalMs_;
                if (const std::vector<uint32_t> targets = AffectedAround(owner); !targets.empty()) {
                    services->ResetHitCounter();
                    services->SendSkillTargetResult(GetObjectId(), targets, owner.GetCoords().GetOrigin(), NewSeed(), 0,
                                                    false);
                }
            }
        }
    }
    // Draining follows the reported active state, not auraActive_, and sits outside the services
    // check, so it also runs where GetServices gives nothing.
    if (activeState_.skillActive) {
        DrainActiveCosts(owner, elapsedMs);
    }
}

// Applies a change of state. Costs, sound and effect belong to a fresh change and are skipped when
// restoring, so a restored aura is not charged again. The visible aura and the stat refresh are
// needed in both cases, because ContributeCharAttributes depends on the active state.
void Skill_BuffRadius::SetActiveState(Character& owner, const SkillActiveState& activeState, bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    if (!restoring) {
        PayActivationCosts(activeState.skillActive);
        PlayActivationSound(owner.GetCoords().GetOrigin(), activeState.skillActive);
        if (activeState.skillActive) {
            SpawnTargetFx(owner.GetCoords().GetOrigin());
        }
    }
    ToggleActivatedAura(owner, activeState.skillActive);
    if (skillManager_ != nullptr) {
        skillManager_->RequestStatRefresh();
    }
}

void Skill_BuffRadius::ContributeCharAttributes(CharacterStats& stats) const {
    // The user pays the aura's penalty; the allies get the buff's attributes from their buffs.
    if (activeState_.skillActive) {
        GetProfile().ApplyCharAttributePenalties(stats, GetSkillLevel());
    }
}

// Does nothing unless the aura is running, so a repeated call reports the end only once.
void Skill_BuffRadius::Deactivate(Character& owner) {
    if (GetServices() != nullptr && auraActive_) {
        auraActive_ = false;
        ReportActiveState(false, false);
    }
}

Skill_BuffRadiusToggled::Skill_BuffRadiusToggled() {
    kindLabel_ = "^bBuff Other in Radius - Toggled";
    // The base constructor has already run and set this to false; the toggled kind turns it back
    // on.
    cooldownOnDeactivate_ = true;
}

// Works as a switch: a use while the aura is on only turns it off and returns before any targets
// are gathered. No duration is set, since this kind's CheckExpiry does not look at the time.
void Skill_BuffRadiusToggled::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                            const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    refreshCountdownMs_ = refreshIntervalMs_;
    if (auraActive_) {
        auraActive_ = false;
        ReportActiveState(false, false);
        return;
    }
    auraActive_ = true;
    ReportActiveState(true, false);
    if (const std::vector<uint32_t> targets = AffectedAround(character); !targets.empty()) {
        services->ResetHitCounter();
        services->SendSkillTargetResult(GetObjectId(), targets, character.GetCoords().GetOrigin(), NewSeed(), 0, true);
    }
}

void Skill_BuffRadiusToggled::CheckExpiry(SkillServicesBase& services, int32_t elapsedMs) {
    if (auraActive_ && !HasRequiredWeapon()) {
        auraActive_ = false;
        ReportActiveState(false, false);
    }
}

// ---- Attack auras --------------------------------------------------------------------------------

Skill_BuffAttackRadiusToggled::Skill_BuffAttackRadiusToggled() {
    kindLabel_ = "^bBuff Attack Radius - Toggled";
    cooldownOnDeactivate_ = true;
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
}

// Only flips the switch and reports it; the targets are gathered by the pulses in Update.
void Skill_BuffAttackRadiusToggled::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                                  const WorldVec3& targetPosition) {
    if (GetServices() == nullptr) {
        return;
    }
    switchedOn_ = !switchedOn_;
    ReportActiveState(switchedOn_, false);
    // While the aura is on, the use check ignores mana, so a user who has run dry can still switch
    // it off.
    SetUseCheckFlags(switchedOn_ ? kUseCheckIgnoreMana : 0);
}

void Skill_BuffAttackRadiusToggled::Update(Character& owner, int32_t elapsedMs) {
    Skill::Update(owner, elapsedMs);
    if (activeState_.skillActive) {
        DrainActiveCosts(owner, elapsedMs);
    }
    SkillServicesBase* services = GetServices();
    if (services == nullptr || !switchedOn_) {
        return;
    }
    // The countdown starts at zero and is not touched by ActivateSkill. The first use therefore
    // strikes on the next Update, while switching off with 400 ms left and on again still waits
    // those 400 ms, so quick toggling gains no extra pulses.
    pulseCountdownMs_ -= elapsedMs;
    if (pulseCountdownMs_ > 0) {
        return;
    }
    pulseCountdownMs_ = pulseIntervalMs_;
    if (const std::vector<uint32_t> targets = AroundUser(*this, owner, false); !targets.empty()) {
        services->ResetHitCounter();
        services->SendSkillTargetResult(GetObjectId(), targets, owner.GetCoords().GetOrigin(), NewSeed(), 0, false);
    }
}

void Skill_BuffAttackRadiusToggled::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                  const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                  bool melee) {
    if (targetIds.empty()) {
        return;
    }
    // The wave origin is passed as a pointer to the caller's position, so it must not be kept
    // beyond this call.
    StrikeTargets(owner, targetIds, seed, {.waveOrigin = &position});
    NotifySecondariesHit(owner, 0, targetIds, position);
}

void Skill_BuffAttackRadiusToggled::SetActiveState(Character& owner, const SkillActiveState& activeState,
                                                   bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    if (!restoring) {
        PayActivationCosts(activeState.skillActive);
        PlayActivationSound(owner.GetCoords().GetOrigin(), activeState.skillActive);
    }
    ToggleActivatedAura(owner, activeState.skillActive);
    if (skillManager_ != nullptr) {
        skillManager_->RequestStatRefresh();
    }
}

void Skill_BuffAttackRadiusToggled::Deactivate(Character& owner) {
    if (GetServices() != nullptr && switchedOn_) {
        switchedOn_ = false;
        ReportActiveState(false, false);
    }
}

// ---- Skill_BuffOther -----------------------------------------------------------------------------

Skill_BuffOther::Skill_BuffOther() {
    kindLabel_ = "^bBuff Other - Duration";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
}

void Skill_BuffOther::Load(const LoadTable& record) {
    buffName_ = record.GetString(kBuffSkillNameKey, "");
    NormalizePath(buffName_);
    BorrowIdentity(*this, buffName_, nameHash_);
}

// A level with a target radius buffs the allies around the user and ignores targetId; without one,
// only the given target is used. Radius 0 and id 0 leave the list empty, and nothing is sent.
void Skill_BuffOther::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                    const WorldVec3& targetPosition) {
    SkillServicesBase* services = GetServices();
    if (services == nullptr) {
        return;
    }
    SkillProfile_Modifiers modifiers;
    FillModifiers(modifiers);
    std::vector<uint32_t> targets;
    if (modifiers.targetRadius > 0.0f) {
        targets = AroundUser(*this, character, true);
    } else if (targetId != 0) {
        targets.push_back(targetId);
    }
    if (!targets.empty()) {
        // The counter is kept: the first result of the use pays.
        services->SendSkillTargetResult(GetObjectId(), targets, character.GetCoords().GetOrigin(), NewSeed(), 0, false);
    }
}

void Skill_BuffOther::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                                    uint32_t seed, uint32_t weaponId, bool melee) {
    if (targetIds.empty()) {
        return;
    }
    PlayActivatedSound(owner.GetCoords().GetOrigin());
    // The buff lasts the level's full active duration, because this kind has no refresh to renew
    // it.
    const int32_t durationMs = ActiveDurationMs(*this);
    for (uint32_t id : targetIds) {
        if (Character* target = FindCharacter(id)) {
            SpawnTargetFx(target->GetCoords().GetOrigin());
            ApplyBuffToTarget(owner, *target, buffName_, durationMs);
            GiveLevelBonus(*this, *target);
        }
    }
    NotifySecondariesHit(owner, 0, targetIds, position);
}

// Refuses an id that no longer resolves as well as a character already carrying the buff.
// ActivateSkill does not ask this for the allies it gathers by radius.
bool Skill_BuffOther::CanTarget(uint32_t targetId) const {
    Character* target = FindCharacter(targetId);
    return target != nullptr && !target->GetSkillManager().HasBuff(buffName_);
}

// ---- Skill_GiveBonus -----------------------------------------------------------------------------

Skill_GiveBonus::Skill_GiveBonus() {
    kindLabel_ = "^bGive Instant Bonus";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = true;
    displayEnabled_ = false;
}

void Skill_GiveBonus::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                    const WorldVec3& targetPosition) {
    CastOnTarget(character, event, targetId, targetPosition, true);
}

void Skill_GiveBonus::CreateProjectile(Character& owner, const WorldCoords& launchCoords, uint32_t targetId,
                                       const WorldVec3& targetPosition, uint32_t weaponId, uint32_t projectileId,
                                       uint32_t seed, uint32_t hitCounter) {
    ProjectileLaunchInfo info = MakeSpellLaunchInfo(owner, launchCoords, targetId, targetPosition);
    info.areaDurationSeconds = GetAreaDurationSeconds();
    // Set before the launch, since the projectile is meant to reach allies, who receive the bonus.
    info.hitsAllies = true;
    LaunchSpellProjectile(owner, GetProjectileName(), projectileId, info, seed);
}

// A projectile that reached nobody sends no hit.
void Skill_GiveBonus::OnTargetsHit(const ProjectileLaunchInfo& launchInfo, const WorldCoords& projectileCoords,
                                   const std::vector<uint32_t>& targetIds) {
    if (!targetIds.empty()) {
        SendProjectileHit(launchInfo, targetIds);
    }
}

void Skill_GiveBonus::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds, const WorldVec3& position,
                                    uint32_t seed, uint32_t weaponId, bool melee) {
    if (targetIds.empty()) {
        return;
    }
    PlayHitSound(owner.GetCoords().GetOrigin());
    for (uint32_t id : targetIds) {
        if (Character* target = FindCharacter(id)) {
            SpawnTargetFx(target->GetCoords().GetOrigin());
            GiveLevelBonus(*this, *target);
        }
    }
    NotifySecondariesHit(owner, 0, targetIds, position);
}

// With a projectile, any target is accepted, even id 0, as the shot can go to a position. Without
// one, a target that resolves is kept, and otherwise ChooseAllyNear decides whether the use can go
// on.
bool Skill_GiveBonus::ChooseTarget(Character& character, uint32_t& targetId, const WorldVec3& position,
                                   bool useOwnPosition, float range) {
    if (!GetProjectileName().empty() || FindCharacter(targetId) != nullptr) {
        return true;
    }
    return ChooseAllyNear(character, targetId, position, useOwnPosition, range);
}

} // namespace GAME
