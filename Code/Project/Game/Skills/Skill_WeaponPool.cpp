/*
 * Carries a weapon hit from the pooled attack back to its pool and turns the hits into charge. A
 * pooled attack strikes in ExecuteAttack and then calls the pool's OnPoolAttackHit, which pays,
 * counts and reports the charge. The count and its timer change only where skill services exist or
 * a paid hit arrives, while decisions such as IsCharged and GetContributingLevel read the
 * sub-level in activeState_. SetActiveState takes a new sub-level, consumes mana for it and
 * changes the charge effect. Update lets the charge lapse: the finale pool loses it all at once,
 * the linear pool one step at a time.
 */
#include "Game/Skills/Skill_WeaponPool.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillManagerBase.h"
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Game/Skills/SkillServices.h"

namespace GAME {

GAME_REGISTER_CLASS(Skill_WeaponPool_Default, SkillActivatedWeaponPool);
GAME_REGISTER_CLASS(Skill_WeaponPool_BasicAttack, SkillActivatedWeaponPool);
GAME_REGISTER_CLASS(Skill_WeaponPool_ChargedFinale, SkillActivatedWeaponPool);
GAME_REGISTER_CLASS(Skill_WeaponPool_ChargedLinear, SkillActivatedWeaponPool);
GAME_REGISTER_CLASS(Skill_WPAttack, SkillActivated);
GAME_REGISTER_CLASS(Skill_WPAttack_BasicAttack, Skill_WPAttack);

namespace {

// Event names are hashed once here, so HandWeaponId can compare digests.
const Md5Digest kRightHandHit = HashName("RightHandHit");
const Md5Digest kLeftHandHit = HashName("LeftHandHit");

// Gives the weapon of the hand that the event names. An event for neither hand, or a missing
// manager, gives 0.
uint32_t HandWeaponId(const SkillManagerBase* manager, const Md5Digest& event) {
    if (manager == nullptr) {
        return 0;
    }
    if (event == kRightHandHit) {
        return manager->GetMainWeaponId();
    }
    return event == kLeftHandHit ? manager->GetOffhandWeaponId() : 0;
}

/// A charge duration in whole milliseconds.
int32_t ChargeMs(const SkillProfile& profile, int32_t charge) {
    return static_cast<int32_t>(profile.GetChargeDuration(charge));
}

} // namespace

// ---- Skill_WeaponPool_Default and _BasicAttack ---------------------------------------------------

Skill_WeaponPool_Default::Skill_WeaponPool_Default() {
    kindLabel_ = "^bDefault Weapon Attack";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
    state_.skillEnabled = true;
    hidesLevelLines_ = true;
}

// Ignores both arguments, and resets useFailure_ so that no earlier refusal reason lingers beside
// the true result.
bool Skill_WeaponPool_Default::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    useFailure_ = SkillUseFailure::Usable;
    return true;
}

Skill_WeaponPool_BasicAttack::Skill_WeaponPool_BasicAttack() {
    kindLabel_ = "^bBasic Weapon Attack";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
    fallBackWhenOutOfMana_ = true;
}

// ---- Skill_WeaponPool_ChargedFinale --------------------------------------------------------------

Skill_WeaponPool_ChargedFinale::Skill_WeaponPool_ChargedFinale() {
    kindLabel_ = "^bCharging Weapon Attack with Finale";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
    fallBackWhenOutOfMana_ = true;
    fallBackWhileRecharging_ = true;
    // Pool attacks ask the pool whether it shares before adding its values. This pool declines,
    // which keeps its own values for the finale.
    sharesWithPoolAttacks_ = false;
}

float Skill_WeaponPool_ChargedFinale::GetProgressMax() const {
    return static_cast<float>(GetProfile().GetChargeLevel(GetSkillLevel()));
}

// Reads the sub-level instead of chargeCount_, so a machine that does not count hits reaches the
// same answer. The comparison is unsigned: with a charge level of 3, sub-level 2 is not charged
// and 3 is, and a charge level of 0 is met by every sub-level.
bool Skill_WeaponPool_ChargedFinale::IsCharged() const {
    return static_cast<uint32_t>(activeState_.skillSubLevel) >=
           static_cast<uint32_t>(GetProfile().GetChargeLevel(GetSkillLevel()));
}

// A hit that PayForPoolHit turns down neither adds charge nor extends the timer. The count has no
// cap here; IsCharged compares with "at least", so a count past the threshold still fires the
// finale.
void Skill_WeaponPool_ChargedFinale::OnPoolAttackHit(Character& character, const std::vector<uint32_t>& targetIds) {
    if (!PayForPoolHit(targetIds)) {
        return;
    }
    ++chargeCount_;
    ReportCharge(chargeCount_);
    // Looked up after the increment, so the time allowed is the one for the charge just reached.
    chargeTimer_ = ChargeMs(GetProfile(), chargeCount_);
}

void Skill_WeaponPool_ChargedFinale::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedWeaponPool::Update(owner, elapsedMs);
    // Without services the charge is not timed here; it is seen through SetActiveState instead.
    if (GetServices() == nullptr) {
        return;
    }
    const int32_t before = chargeTimer_;
    chargeTimer_ -= elapsedMs;
    // Compares with the timer as it was before the subtraction. With 500 ms left, a 500 ms step or
    // longer lapses, and a charge of 3 falls straight to 0. The timer goes on falling below zero
    // while idle, which does nothing because the count is then 0.
    if (elapsedMs >= before && chargeCount_ != 0) {
        chargeCount_ = 0;
        ReportCharge(0);
    }
}

// Below full charge the pool draws an attack as usual. At full charge it plays its own animation,
// and OnSwipe and OnHit make the same IsCharged test to keep the whole swing with the finale.
bool Skill_WeaponPool_ChargedFinale::Start(Character& character, uint32_t targetId, const WorldVec3& targetPosition,
                                           uint32_t seed, const SkillAimData& aim) {
    if (!IsCharged()) {
        return SkillActivatedWeaponPool::Start(character, targetId, targetPosition, seed, aim);
    }
    // No pooled attack takes part in the finale. Leaving the last id here would make OnEnd hand
    // the end of this swing to that attack.
    currentPoolAttackId_ = 0;
    const float speed = skillManager_ != nullptr ? skillManager_->GetAttackSpeed() : 1.0f;
    return PlayUseAnimation(character, SkillAnimationKind::kAttack, speed);
}

void Skill_WeaponPool_ChargedFinale::OnSwipe(Character& character, const Md5Digest& event, uint32_t targetId,
                                             const WorldVec3& targetPosition) {
    if (!IsCharged()) {
        SkillActivatedWeaponPool::OnSwipe(character, event, targetId, targetPosition);
        return;
    }
    PlaySwipeSound(character.GetCoords().GetOrigin());
}

// Strikes with this skill itself when charged, by projectile for a ranged weapon and in melee
// otherwise. A missing manager also means melee, with weapon id 0.
void Skill_WeaponPool_ChargedFinale::OnHit(Character& character, const Md5Digest& event, uint32_t targetId,
                                           const WorldVec3& targetPosition) {
    if (!IsCharged()) {
        SkillActivatedWeaponPool::OnHit(character, event, targetId, targetPosition);
        return;
    }
    const uint32_t weaponId = HandWeaponId(skillManager_, event);
    const bool struck =
        skillManager_ != nullptr && skillManager_->IsRangedWeaponEquipped()
            ? LaunchProjectiles(character, GetHitLaunchCoords(character, event), targetId, targetPosition, weaponId)
            : StrikeMeleeTargets(character, targetId, targetPosition, weaponId);
    // A strike that returns false keeps the charge, so the finale can be tried again until the
    // timer runs out.
    if (!struck || GetServices() == nullptr) {
        return;
    }
    chargeCount_ = 0;
    ReportCharge(0);
    chargeTimer_ = 0;
}

// Passes the end to the drawn attack. With none, as in a finale, the swing is reported as
// finished.
bool Skill_WeaponPool_ChargedFinale::OnEnd(Character& character) {
    Skill_WPAttack* attack = GetCurrentPoolAttack();
    return attack != nullptr ? attack->OnEnd(character) : true;
}

// Applies the finale's damage without calling OnPoolAttackHit, so the finale does not build charge
// for the next one.
void Skill_WeaponPool_ChargedFinale::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                                   const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                                   bool melee) {
    if (melee) {
        ApplyMeleeAttackToTargets(owner, targetIds, position, seed, weaponId);
    } else {
        ApplyAttackToTargets(owner, targetIds, position, seed, weaponId);
    }
}

// Runs for each sub-level received and swaps the aura for the one that belongs to it. Restoring a
// state brings the aura back but takes no mana.
void Skill_WeaponPool_ChargedFinale::SetActiveState(Character& owner, const SkillActiveState& activeState,
                                                    bool restoring) {
    Skill::SetActiveState(owner, activeState, restoring);
    if (!restoring && activeState.skillSubLevel > 0) {
        // Every charge step pays once more: the charged pool costs mana more than once.
        ConsumeManaCost();
    }
    // The old aura is expired before its handle is overwritten, or nothing could end it later. A
    // handle of 0 means none is held.
    if (chargeAuraHandle_ != 0) {
        owner.ExpireAura(chargeAuraHandle_);
        chargeAuraHandle_ = 0;
    }
    // A sub-level whose record names no aura leaves the owner without one.
    const std::string& name = GetProfile().GetChargeAura(activeState.skillSubLevel);
    if (!name.empty()) {
        chargeAuraHandle_ = owner.AddAura(name, true, 0.0f);
    }
}

// The timer may keep its old value: with the count at 0 a lapse does nothing, and the next paid
// hit sets the timer anew.
void Skill_WeaponPool_ChargedFinale::Deactivate(Character& owner) {
    if (GetServices() != nullptr) {
        chargeCount_ = 0;
        ReportCharge(0);
    }
}

// ---- Skill_WeaponPool_ChargedLinear --------------------------------------------------------------

Skill_WeaponPool_ChargedLinear::Skill_WeaponPool_ChargedLinear() {
    kindLabel_ = "^bCharging Weapon Attack - Linear";
    canBePrimaryAttack_ = true;
    canBeOnSkillButton_ = true;
    fallBackWhenOutOfMana_ = true;
    fallBackWhileRecharging_ = true;
}

int32_t Skill_WeaponPool_ChargedLinear::GetMaxCharge() const {
    return GetProfile().GetChargeLevel(GetSkillLevel());
}

float Skill_WeaponPool_ChargedLinear::GetProgressMax() const {
    return static_cast<float>(GetMaxCharge());
}

// At full charge a paid hit still restarts the timer and reports. With a maximum of 3, a hit at 2
// gives 3, and a hit at 3 stays at 3 with its time renewed.
void Skill_WeaponPool_ChargedLinear::OnPoolAttackHit(Character& character, const std::vector<uint32_t>& targetIds) {
    if (!PayForPoolHit(targetIds)) {
        return;
    }
    if (static_cast<uint32_t>(chargeCount_) < static_cast<uint32_t>(GetMaxCharge())) {
        ++chargeCount_;
    }
    chargeTimer_ = ChargeMs(GetProfile(), chargeCount_);
    ReportCharge(chargeCount_);
}

void Skill_WeaponPool_ChargedLinear::Update(Character& owner, int32_t elapsedMs) {
    SkillActivatedWeaponPool::Update(owner, elapsedMs);
    if (GetServices() == nullptr) {
        return;
    }
    chargeTimer_ -= elapsedMs;
    if (IsEnabledAndLearned()) {
        // Drops at most one step per call, and the new step gets its full duration. At charge 3
        // with 200 ms left, a 250 ms step gives charge 2 with the whole time of charge 2; the 50
        // ms overshoot is not carried over.
        if (chargeCount_ != 0 && chargeTimer_ <= 0) {
            --chargeCount_;
            chargeTimer_ = ChargeMs(GetProfile(), chargeCount_);
            ReportCharge(chargeCount_);
        }
    } else if (chargeCount_ != 0) {
        // A skill that is disabled or no longer learned loses the whole charge at once instead of
        // step by step.
        chargeCount_ = 0;
        chargeTimer_ = 0;
        ReportCharge(0);
    }
}

std::optional<int32_t> Skill_WeaponPool_ChargedLinear::GetContributingLevel(SkillContribution part) const {
    // The charge stands in for the level.
    const int32_t charge = activeState_.skillSubLevel;
    // The same answer serves every part: at charge 2 the level is 2, whatever the skill's own
    // level, and below 1 there is no level to give.
    return charge >= 1 ? std::optional<int32_t>(charge) : std::nullopt;
}

void Skill_WeaponPool_ChargedLinear::SetActiveState(Character& owner, const SkillActiveState& activeState,
                                                    bool restoring) {
    // Must be read before the base call, which takes over the new state; afterwards a rise could
    // no longer be told from a lapse.
    const int32_t previous = activeState_.skillSubLevel;
    Skill::SetActiveState(owner, activeState, restoring);
    // Only a rise pays. Going from 1 to 2 consumes mana, while a refresh at 3 or a lapse from 3 to
    // 2 does not.
    if (!restoring && activeState.skillSubLevel > previous) {
        ConsumeManaCost();
    }
    // The effect is switched off but its handle stays in chargeAuraHandles_, so the same charge
    // can be shown again without starting a new effect.
    if (shownChargeAura_ != 0) {
        owner.DeactivateEffect(shownChargeAura_);
        shownChargeAura_ = 0;
    }
    // The sub-level may come from a peer: no more effects than the record has charges.
    const int32_t charge = std::min(activeState.skillSubLevel, GetProfile().GetLargestChargeLevel());
    if (charge > 0) {
        // Effects are made on first need and in order, so index i always holds the effect of
        // charge i + 1. With one handle present, charge 3 adds those for 2 and 3 and then shows
        // index 2.
        while (chargeAuraHandles_.size() < static_cast<size_t>(charge)) {
            const auto next = static_cast<int32_t>(chargeAuraHandles_.size()) + 1;
            chargeAuraHandles_.push_back(owner.StartEffect(GetProfile().GetChargeAura(next), std::string()));
        }
        shownChargeAura_ = chargeAuraHandles_[static_cast<size_t>(charge) - 1];
        owner.ActivateEffect(shownChargeAura_);
    }
}

void Skill_WeaponPool_ChargedLinear::Deactivate(Character& owner) {
    if (GetServices() != nullptr) {
        chargeCount_ = 0;
        chargeTimer_ = 0;
        ReportCharge(0);
    }
}

// ---- Skill_WPAttack ------------------------------------------------------------------------------

Skill_WPAttack::Skill_WPAttack() {
    kindLabel_ = "^bBasic Weapon Attack";
    canBePrimaryAttack_ = false;
    canBeOnSkillButton_ = false;
}

// Looks the pool up by id on every call instead of holding a pointer, so a pool that has been
// destroyed gives null. The overrides below then use this attack's own values alone.
Skill* Skill_WPAttack::GetSharingPoolSkill() const {
    Skill* pool = ObjectManager::Instance().GetObject<Skill>(poolSkillId_);
    return pool != nullptr && pool->SharesWithPoolAttacks() ? pool : nullptr;
}

// An attack that is disabled or not learned weighs 0 in the draw, unless force asks for its weight
// regardless.
int32_t Skill_WPAttack::GetPoolAttackWeight(bool force) const {
    return IsEnabledAndLearned() || force ? GetProfile().GetChanceWeight(GetSkillLevel()) : 0;
}

// The caller's flags and cooldown choice are replaced, not combined. The remaining checks of the
// base still decide.
bool Skill_WPAttack::CheckUsable(uint8_t flags, bool ignoreCooldown) {
    return Skill::CheckUsable(kUseCheckIgnoreMana, true);
}

// Adds the pool's total to the attack's own: 10 here and 5 from a sharing pool give 15.
float Skill_WPAttack::GetSkillAttributeTotal(SkillAttributeKind kind) const {
    float total = Skill::GetSkillAttributeTotal(kind);
    if (const Skill* pool = GetSharingPoolSkill()) {
        total += pool->GetSkillAttributeTotal(kind);
    }
    return total;
}

// Both skills fill the same modifiers object, the attack first and then the pool. The overrides
// below follow the same pattern.
void Skill_WPAttack::FillModifiers(SkillProfile_Modifiers& modifiers) const {
    Skill::FillModifiers(modifiers);
    if (const Skill* pool = GetSharingPoolSkill()) {
        pool->FillModifiers(modifiers);
    }
}

void Skill_WPAttack::ApplyProjectileModifiers(ProjectileBase& projectile) const {
    Skill::ApplyProjectileModifiers(projectile);
    if (const Skill* pool = GetSharingPoolSkill()) {
        pool->ApplyProjectileModifiers(projectile);
    }
}

void Skill_WPAttack::PlaySwipeSound(const WorldVec3& position) {
    Skill::PlaySwipeSound(position);
    if (Skill* pool = GetSharingPoolSkill()) {
        pool->PlaySwipeSound(position);
    }
}

void Skill_WPAttack::PlayHitSound(const WorldVec3& position) {
    Skill::PlayHitSound(position);
    if (Skill* pool = GetSharingPoolSkill()) {
        pool->PlayHitSound(position);
    }
}

void Skill_WPAttack::SpawnTargetFx(const WorldVec3& position) {
    Skill::SpawnTargetFx(position);
    if (Skill* pool = GetSharingPoolSkill()) {
        pool->SpawnTargetFx(position);
    }
}

// The pool's damage goes into the same accumulator, so it becomes part of this one attack and not
// a second hit.
void Skill_WPAttack::AddDamageAttributesToAttack(CombatAttributeAccumulator& attack) const {
    Skill::AddDamageAttributesToAttack(attack);
    if (const Skill* pool = GetSharingPoolSkill()) {
        pool->AddDamageAttributesToAttack(attack);
    }
}

void Skill_WPAttack::AddDamageModifiersToAttack(CombatAttributeAccumulator& attack) const {
    Skill::AddDamageModifiersToAttack(attack);
    if (const Skill* pool = GetSharingPoolSkill()) {
        pool->AddDamageModifiersToAttack(attack);
    }
}

// ---- Skill_WPAttack_BasicAttack ------------------------------------------------------------------

Skill_WPAttack_BasicAttack::Skill_WPAttack_BasicAttack() {
    kindLabel_ = "^bPooled Weapon Attack";
    canBePrimaryAttack_ = false;
}

// Starts the strike only; the charge is counted later, in ExecuteAttack. Without a manager the
// strike is a melee one with weapon id 0.
void Skill_WPAttack_BasicAttack::ActivateSkill(Character& character, const Md5Digest& event, uint32_t targetId,
                                               const WorldVec3& targetPosition) {
    const uint32_t weaponId = HandWeaponId(skillManager_, event);
    if (skillManager_ == nullptr || !skillManager_->IsRangedWeaponEquipped()) {
        StrikeMeleeTargets(character, targetId, targetPosition, weaponId);
        return;
    }
    LaunchProjectiles(character, GetHitLaunchCoords(character, event), targetId, targetPosition, weaponId);
}

// Melee and ranged results both end in the report to the pool, after the damage has been applied.
void Skill_WPAttack_BasicAttack::ExecuteAttack(Character& owner, const std::vector<uint32_t>& targetIds,
                                               const WorldVec3& position, uint32_t seed, uint32_t weaponId,
                                               bool melee) {
    if (melee) {
        ApplyMeleeAttackToTargets(owner, targetIds, position, seed, weaponId);
    } else {
        ApplyAttackToTargets(owner, targetIds, position, seed, weaponId);
    }
    // Looked up directly and not through GetSharingPoolSkill: a pool that keeps its values to
    // itself, such as the charged finale, must still hear of the hits it counts.
    if (auto* pool = ObjectManager::Instance().GetObject<SkillActivatedWeaponPool>(poolSkillId_)) {
        pool->OnPoolAttackHit(owner, targetIds);
    }
}

} // namespace GAME
