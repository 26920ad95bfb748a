/*
 * Turns rolled damage, defence and modifier values into final numbers and delivers them to a
 * defender. Attributes meet through double dispatch: ApplyTo calls a typed method on the other
 * attribute, which compares the type number with its own and ignores a mismatch. Percent modifiers
 * only gather in fields until Compute folds them into the value and clears them, so they have to
 * arrive before Compute, and reductions by defences after it. Apply then hands the result to the
 * defender's combat manager, duration manager or a method of the character, and answers only
 * damage dealt at once, so timed and control effects answer 0.
 */
#include "Game/Combat/CombatAttribute.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Attributes/CharacterStats.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/PlayStats.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// v + |v| x 0.01 x percent: a percent modifier also works on negative values.
float Modified(float value, float percent) {
    // The absolute value makes a positive percent raise a negative value too: -20 with 50 percent
    // becomes -10, where a plain multiplication by 1.5 would give -30.
    return value + std::abs(value) * 0.01f * percent;
}

// Scales toward zero whatever the sign, and a negative percent enlarges: 40 reduced by -25 gives
// 50. Above 100 percent the sign flips, which is why callers clamp the result at zero.
float ReducedByPercent(float value, float percent) {
    return value - value * 0.01f * percent;
}

/// A defender with a cap (players) holds no defence value above it.
void ApplyDefenseCap(const Character* defender, float& value) {
    // Without a defender there is no cap to ask for, and the value stays as computed.
    if (defender == nullptr) {
        return;
    }
    const float cap = defender->GetDefenseCap();
    // A cap of zero or less means no limit. The cap works only downward, so a negative defence
    // passes through unchanged.
    if (cap > 0.0f) {
        value = std::min(value, cap);
    }
}

/// What the defender's shield leaves of a blocked value.
float ShieldBlocked(Character& defender, float value, float blockValue, float blockAbsorption) {
    // Through the character, which counts what the shield removed.
    return std::max(defender.ReduceByShield(value, blockValue, blockAbsorption), 0.0f);
}

} // namespace

// ---- instant damage

void CombatAttributeAbsDamage::ApplyModifierAndScale(float scale) {
    // The modifier comes first and the scale multiplies its result: value 50 with modifier 20 and
    // scale 150 goes to 60, then to 90. A scale of 0 means no scaling, not zero damage.
    value_ = Modified(value_, modifier_);
    if (scale != 0.0f) {
        value_ = scale * 0.01f * value_;
    }
}

// Both reductions are taken from the same starting value, the percentage before the flat amount:
// 90 with 10 percent and 5 flat gives 90 - 9 - 5 = 76. Damage stops at zero here. Clearing the
// modifier keeps a later Compute from counting it again, though scale and reductions would still
// act a second time.
void CombatAttributeAbsDamage::ApplyReductions(float percentReduction, float flatReduction) {
    value_ = std::max(value_ - std::abs(value_) * 0.01f * percentReduction - flatReduction, 0.0f);
    modifier_ = 0.0f;
}

// The work is split into two helpers so that the elemental kind can place its equation between
// them. The plain reduction argument has no effect on this kind.
void CombatAttributeAbsDamage::Compute(Character* /*character*/, float scale, float /*reduction*/,
                                       float percentReduction, float flatReduction) {
    ApplyModifierAndScale(scale);
    ApplyReductions(percentReduction, flatReduction);
}

// Answers what the combat manager reports, which need not equal value_. The attribute's type goes
// along both in the key and as the damage type.
float CombatAttributeAbsDamage::Apply(Character* defender, float /*runningTotal*/) {
    if (defender == nullptr) {
        return 0.0f;
    }
    return defender->GetCombatManager().ApplyDamage(DamageKey{DamageKey::kCombatType, GetType()}, GetType(), value_);
}

// Adds to the caller's sum rather than setting it, so one pair of variables can be passed through
// a whole list of attributes.
void CombatAttributeAbsDamage::GetTotals(float& absolute, float& /*overTime*/) const {
    absolute += value_;
}

// Percentages add up before they act: two modifiers of 20 give 40 percent in Compute, not 44.
void CombatAttributeAbsDamage::AddDamageModifier(int32_t type, float percent) {
    if (type == GetType()) {
        modifier_ += percent;
    }
}

// Unlike modifiers, successive reductions multiply, because each works on what the last one left:
// 100 reduced twice by 20 percent is 64.
void CombatAttributeAbsDamage::ReduceByPercent(int32_t type, float percent) {
    if (type == GetType()) {
        value_ = ReducedByPercent(value_, percent);
    }
    // The clamp stands outside the type test, so a negative value is raised to zero even by a call
    // meant for another type.
    value_ = std::max(value_, 0.0f);
}

void CombatAttributeAbsDamage::ShieldBlock(Character* defender, float blockValue, float blockAbsorption) {
    if (defender == nullptr) {
        return;
    }
    value_ = ShieldBlocked(*defender, value_, blockValue, blockAbsorption);
}

void CombatAttributeAbsDamage::ScaleToPercent(float percent) {
    // A percent of zero or less leaves the damage whole instead of removing it.
    if (percent > 0.0f) {
        value_ = value_ * percent * 0.01f;
    }
}

void CombatAttributeAbsDamageElemental::Compute(Character* character, float scale, float /*reduction*/,
                                                float percentReduction, float flatReduction) {
    ApplyModifierAndScale(scale);
    // The equation sees the value after modifier and scale but before the reductions. It is
    // skipped for values that are not positive and when no character is given, which leaves plain
    // instant damage.
    if (value_ > 0.0f && character != nullptr) {
        value_ = character->GetCombatManager().EvaluateElementalDamage(value_);
    }
    ApplyReductions(percentReduction, flatReduction);
}

float CombatAttributeReflexDamage::Apply(Character* defender, float /*runningTotal*/) {
    // The strength is fixed at 1 and the computed value is passed as the time, so modifiers,
    // resistances and the shield change how long the effect lasts.
    if (value_ > 0.0f && defender != nullptr) {
        // The value is the effect's duration in seconds.
        defender->GetDurationDamageManager().AddFixedDurationDamage(GetType(), 1.0f, value_);
    }
    return 0.0f;
}

float CombatAttributeInfluenceDamage_Taunt::Apply(Character* defender, float /*runningTotal*/) {
    if (value_ > 0.0f && defender != nullptr) {
        defender->ApplyTaunt(value_);
    }
    return 0.0f;
}

float CombatAttributeInfluenceDamage_Fear::Apply(Character* defender, float /*runningTotal*/) {
    if (value_ > 0.0f && defender != nullptr) {
        // Multiplies by 1000 and drops the fraction: 2.5 becomes 2500.
        defender->ApplyFear(static_cast<int32_t>(value_ * 1000.0f));
    }
    return 0.0f;
}

float CombatAttributeInfluenceDamage_Confusion::Apply(Character* defender, float /*runningTotal*/) {
    if (value_ > 0.0f && defender != nullptr) {
        defender->OnConfused(value_);
    }
    return 0.0f;
}

void CombatAttributeInfluenceDamage_Convert::Compute(Character* character, float scale, float reduction,
                                                     float percentReduction, float flatReduction) {
    // The inherited steps settle the value first; the conversion itself waits for Apply.
    CombatAttributeAbsDamage::Compute(character, scale, reduction, percentReduction, flatReduction);
    if (character != nullptr) {
        // An id is kept instead of a pointer, because the converter is looked up anew in Apply and
        // may no longer be found then. Without a character the id keeps its earlier value, 0 at
        // first.
        converterId_ = character->GetObjectId();
    }
}

float CombatAttributeInfluenceDamage_Convert::Apply(Character* defender, float /*runningTotal*/) {
    if (value_ > 0.0f && defender != nullptr) {
        const auto* converter = ObjectManager::Instance().GetObject<Character>(converterId_);
        // A missing converter or a failed level test ends the attempt silently. A converter of
        // level 10 can win a defender of level 15 but not one of level 16.
        if (converter != nullptr &&
            CanConvert(static_cast<uint32_t>(converter->GetLevel()), static_cast<uint32_t>(defender->GetLevel()))) {
            // Only the monster's form of JoinMe takes a time, the value times 1000. For other
            // characters the value matters only in being above zero.
            if (defender->IsA<Monster>()) {
                static_cast<Monster*>(defender)->JoinMe(converterId_, static_cast<int32_t>(value_ * 1000.0f), true);
            } else {
                defender->JoinMe(converterId_);
            }
        }
    }
    return 0.0f;
}

float CombatAttributeAbsDamage_PercentLife::Apply(Character* defender, float /*runningTotal*/) {
    // The percentage is taken of the life the defender has at this moment, not when Compute ran:
    // 25 percent of 400 life asks for 100 damage.
    if (value_ > 0.0f && defender != nullptr) {
        return defender->GetCombatManager().ApplyDamage(DamageKey{DamageKey::kCombatType, GetType()}, GetType(),
                                                        value_ * 0.01f * defender->GetLife());
    }
    return 0.0f;
}

void CombatAttributeAbsDamage_PercentLife::ReduceByPercent(int32_t type, float percent) {
    // Replaces the inherited test so that two kinds of resistance count. If both are applied they
    // multiply, one after the other.
    if (type == GetType() || type == TypeOf(CombatType::Life)) {
        value_ = ReducedByPercent(value_, percent);
    }
    value_ = std::max(value_, 0.0f);
}

float CombatAttributeAbsDamage_Disruption::Apply(Character* defender, float /*runningTotal*/) {
    if (value_ > 0.0f && defender != nullptr) {
        defender->ApplyDisruption(static_cast<int32_t>(value_ * 1000.0f));
    }
    return 0.0f;
}

float CombatAttributeAbsDamage_LifeLeech::Apply(Character* defender, float /*runningTotal*/) {
    // Deals nothing itself; the percentage is left with the defender's character, so the answer is
    // 0.
    if (value_ > 0.0f && defender != nullptr) {
        defender->AddLifeLeech(value_);
    }
    return 0.0f;
}

void CombatAttributeAbsDamage_ManaBurn::Burn(float value, float damageRatio, float currentMana, float maximumMana,
                                             float& burned, float& damage) {
    // The share is measured against maximum mana, but no more can burn than is there. With value
    // 20, ratio 50, maximum 300 and current 40, the share would be 60, so 40 burns and deals 20
    // damage.
    burned = std::min(currentMana, maximumMana * 0.01f * value);
    damage = damageRatio * 0.01f * burned;
}

float CombatAttributeAbsDamage_ManaBurn::Apply(Character* defender, float /*runningTotal*/) {
    if (value_ > 0.0f && defender != nullptr) {
        float burned = 0.0f;
        float damage = 0.0f;
        Burn(value_, damageRatio_, defender->GetMana(),
             defender->GetAttribute(static_cast<int32_t>(CharacterStat::Mana)), burned, damage);
        defender->AddDamage(burned);
        // With a ratio of zero or no mana left there is nothing to deal, and the combat manager is
        // not called.
        if (damage > 0.0f) {
            return defender->GetCombatManager().ApplyDamage(DamageKey{DamageKey::kCombatType, GetType()}, GetType(),
                                                            damage);
        }
    }
    return 0.0f;
}

void CombatAttributeAbsDamage_ManaBurn::AddDamageModifier(int32_t type, float percent) {
    // The percentage is added straight to the ratio as points: a ratio of 50 with 20 becomes 70.
    // The burned share is untouched, and Compute works only on that share, so its scale and
    // reductions leave the ratio alone.
    if (type == GetType()) {
        damageRatio_ += percent;
    }
}

void CombatAttributeAbsDamage_ManaBurn::ReduceByPercent(int32_t type, float percent) {
    // Two separate quantities can be resisted: these types shrink the share of mana burned, while
    // the ratio type below shrinks the damage each burned point deals.
    if (type == TypeOf(CombatType::ManaLeach) || type == GetType()) {
        value_ = std::max(ReducedByPercent(value_, percent), 0.0f);
    }
    if (type == TypeOf(CombatType::ManaBurnRatio)) {
        damageRatio_ = std::max(ReducedByPercent(damageRatio_, percent), 0.0f);
    }
}

// ---- damage over time

void CombatAttributeDurDamage::ComputeValue(float scale, float percentReduction, float flatReduction,
                                            Character* elementalCharacter) {
    // The order is modifier, scale, elemental equation, reductions. The modifiers are not cleared
    // here but in ComputeDuration, so an override of Compute has to call both.
    value_ = Modified(value_, valueModifier_);
    if (scale != 0.0f) {
        value_ = scale * 0.01f * value_;
    }
    // A null character is how the plain kind asks for no elemental equation.
    if (value_ > 0.0f && elementalCharacter != nullptr) {
        value_ = elementalCharacter->GetCombatManager().EvaluateElementalDurationDamage(value_);
    }
    value_ = std::max(value_ - std::abs(value_) * 0.01f * percentReduction - flatReduction, 0.0f);
}

void CombatAttributeDurDamage::ComputeDuration() {
    // Only the modifier acts on the duration; scale and reductions belong to the value. The clamp
    // keeps a modifier below -100 percent from giving a negative time.
    duration_ = std::max(Modified(duration_, durationModifier_), 0.0f);
    valueModifier_ = 0.0f;
    durationModifier_ = 0.0f;
}

void CombatAttributeDurDamage::Compute(Character* /*character*/, float scale, float /*reduction*/,
                                       float percentReduction, float flatReduction) {
    ComputeValue(scale, percentReduction, flatReduction, nullptr);
    ComputeDuration();
}

// Value and duration are handed over together, and the damage falls later, so none of it is
// counted as dealt now.
float CombatAttributeDurDamage::Apply(Character* defender, float /*runningTotal*/) {
    if (defender != nullptr) {
        defender->GetDurationDamageManager().AddDurationDamage(GetType(), value_, duration_);
    }
    return 0.0f;
}

void CombatAttributeDurDamage::GetTotals(float& /*absolute*/, float& overTime) const {
    // Adds the value alone, not multiplied by the duration.
    overTime += value_;
}

void CombatAttributeDurDamage::AddDurationModifier(int32_t type, float valuePercent, float durationPercent) {
    if (type == GetType()) {
        valueModifier_ += valuePercent;
        durationModifier_ += durationPercent;
    }
}

void CombatAttributeDurDamage::ReduceByPercent(int32_t type, float percent) {
    // Resistance to the damage lowers the value and leaves the time alone; the time is shortened
    // by ReduceDurationByPercent.
    if (type == GetType()) {
        value_ = ReducedByPercent(value_, percent);
    }
    value_ = std::max(value_, 0.0f);
}

void CombatAttributeDurDamage::ShieldBlock(Character* defender, float blockValue, float blockAbsorption) {
    if (defender == nullptr) {
        return;
    }
    value_ = ShieldBlocked(*defender, value_, blockValue, blockAbsorption);
}

void CombatAttributeDurDamage::ReduceDurationByPercent(int32_t type, float percent) {
    // A percent of zero or less is ignored, so a negative duration resistance cannot lengthen the
    // effect, whereas a negative percent in ReduceByPercent does raise the value. Ten seconds with
    // 30 percent become seven.
    if (percent > 0.0f && type == GetType()) {
        duration_ = ReducedByPercent(duration_, percent);
    }
    duration_ = std::max(duration_, 0.0f);
}

void CombatAttributeDurDamage::ScaleToPercent(float percent) {
    if (percent > 0.0f) {
        value_ = value_ * percent * 0.01f;
    }
}

void CombatAttributeDurDamageElemental::Compute(Character* character, float scale, float /*reduction*/,
                                                float percentReduction, float flatReduction) {
    ComputeValue(scale, percentReduction, flatReduction, character);
    ComputeDuration();
}

float CombatAttributeDurFixedDamage::Apply(Character* defender, float /*runningTotal*/) {
    if (defender != nullptr) {
        // Same arguments as the parent kind, but a different entry of the duration manager, since
        // the value is not damage.
        defender->GetDurationDamageManager().AddFixedDurationDamage(GetType(), value_, duration_);
    }
    return 0.0f;
}

// ---- damage modifiers

void CombatAttributeAbsDamageMod::ApplyTo(CombatAttribute& other, int32_t /*hitRegion*/) const {
    // Offers the percentage to the other attribute, which takes it only if it answers this call
    // and its type matches. The hit region plays no part.
    other.AddDamageModifier(GetType(), value_);
}

void CombatAttributeDurDamageMod::ApplyTo(CombatAttribute& other, int32_t /*hitRegion*/) const {
    other.AddDurationModifier(GetType(), valuePercent_, durationPercent_);
}

// ---- defences

void CombatAttributeAbsDefense::ComputeDefense(Character* character, float scale, float percentReduction,
                                               float flatReduction, bool reduce) {
    value_ = Modified(value_, modifier_);
    // Defences scale only for values above zero, while damage scales for anything but zero, so a
    // negative scale is ignored here.
    if (scale > 0.0f) {
        value_ = scale * 0.01f * value_;
    }
    // There is no clamp at zero: a resistance of 30 with 50 percent and 20 flat reduction ends at
    // 30 - 15 - 20 = -5, and ReduceByPercent then raises the damage.
    if (reduce) {
        value_ = value_ - std::abs(value_) * 0.01f * percentReduction - flatReduction;
    }
    modifier_ = 0.0f;
    // The cap comes last, so resistance above it absorbs reductions first: 95 with 10 flat
    // reduction and a cap of 80 still ends at 80, where capping first would leave 70.
    ApplyDefenseCap(character, value_);
}

void CombatAttributeAbsDefense::Compute(Character* character, float scale, float /*reduction*/, float percentReduction,
                                        float flatReduction) {
    ComputeDefense(character, scale, percentReduction, flatReduction, true);
}

void CombatAttributeAbsDefense::ApplyTo(CombatAttribute& other, int32_t /*hitRegion*/) const {
    other.ReduceByPercent(GetType(), value_);
}

void CombatAttributeAbsDefense::GetDefenseValues(float& first, float& /*second*/) const {
    first += value_;
}

void CombatAttributeAbsDefense::AddDefenseModifier(int32_t type, float percent) {
    if (type == GetType()) {
        modifier_ += percent;
    }
}

bool CombatAttributeAbsDefense::Merge(const CombatAttribute& other) {
    // A false answer leaves both attributes as they were, so the caller has to keep the other one.
    if (other.GetType() != GetType()) {
        return false;
    }
    // Only the value is taken over. A modifier gathered by the other attribute is not carried
    // along, while one gathered here acts on the whole sum in Compute.
    value_ += other.GetValue();
    return true;
}

void CombatAttributeAbsDefenseRestricted::Compute(Character* character, float scale, float /*reduction*/,
                                                  float percentReduction, float flatReduction) {
    // The reductions are passed along but the last argument switches them off; modifier, scale and
    // cap still apply.
    ComputeDefense(character, scale, percentReduction, flatReduction, false);
}

void CombatAttributeDurDefense::Compute(Character* character, float scale, float /*reduction*/,
                                        float /*percentReduction*/, float /*flatReduction*/) {
    value_ = Modified(value_, modifier_);
    if (scale > 0.0f) {
        value_ = scale * 0.01f * value_;
    }
    // Clamped at zero before the cap, unlike resistance to damage, which may go negative.
    value_ = std::max(value_, 0.0f);
    modifier_ = 0.0f;
    ApplyDefenseCap(character, value_);
}

void CombatAttributeDurDefense::ApplyTo(CombatAttribute& other, int32_t /*hitRegion*/) const {
    other.ReduceDurationByPercent(GetType(), value_);
}

void CombatAttributeDurDefense::GetDefenseValues(float& /*first*/, float& second) const {
    // Duration resistance is added to the second sum, so it stays apart from the first, where the
    // other defences add theirs.
    second += value_;
}

void CombatAttributeDurDefense::AddDurationDefenseModifier(int32_t type, float percent) {
    if (type == GetType()) {
        modifier_ += percent;
    }
}

bool CombatAttributeDurDefense::Merge(const CombatAttribute& other) {
    if (other.GetType() != GetType()) {
        return false;
    }
    value_ += other.GetValue();
    return true;
}

void CombatAttributeDefenseMisc::Compute(Character* /*character*/, float scale, float /*reduction*/,
                                         float percentReduction, float flatReduction) {
    value_ = Modified(value_, modifier_);
    if (scale > 0.0f) {
        value_ = scale * 0.01f * value_;
    }
    // The steps of a resistance without the defender's cap; the result may fall below zero.
    value_ = value_ - std::abs(value_) * 0.01f * percentReduction - flatReduction;
    modifier_ = 0.0f;
}

void CombatAttributeDefenseMisc::GetDefenseValues(float& first, float& /*second*/) const {
    first += value_;
}

void CombatAttributeDefenseMisc::AddDefenseModifier(int32_t type, float percent) {
    if (type == GetType()) {
        modifier_ += percent;
    }
}

void CombatAttributeAbsDefenseMod::ApplyTo(CombatAttribute& other, int32_t /*hitRegion*/) const {
    // Acts on a defence, not on damage, and must reach it before that defence's Compute, which
    // folds the percentage in and clears it.
    other.AddDefenseModifier(GetType(), value_);
}

void CombatAttributeDurDefenseMod::ApplyTo(CombatAttribute& other, int32_t /*hitRegion*/) const {
    other.AddDurationDefenseModifier(GetType(), value_);
}

// ---- physical damage

void CombatAttributeDamage_BasePhysical::Compute(Character* character, float scale, float reduction,
                                                 float percentReduction, float flatReduction) {
    // The unclamped result is kept in p, so that the equation runs only for a truly positive
    // value. It runs before the split, so pierce also gains from the physical equation.
    const float p = Modified(physical_, physicalModifier_);
    physical_ = std::max(p, 0.0f);
    if (p > 0.0f && isBase_ && character != nullptr) {
        physical_ = character->GetCombatManager().EvaluatePhysicalDamage(physical_);
    }
    // Held between 0 and 100 so that the split can neither create damage nor make a part negative:
    // 100 physical at 25 percent gives 25 pierce and 75 physical.
    pierceRatio_ = std::min(std::max(Modified(pierceRatio_, pierceRatioModifier_), 0.0f), 100.0f);
    pierce_ = physical_ * 0.01f * pierceRatio_;
    physical_ = std::max(physical_ - pierce_, 0.0f);
    // The pierce modifier acts after the share has left the physical part, so it adds pierce
    // without taking more physical away.
    const float q = Modified(pierce_, pierceModifier_);
    pierce_ = std::max(q, 0.0f);
    if (q > 0.0f && isBase_ && character != nullptr) {
        pierce_ = std::max(character->GetCombatManager().EvaluatePierceDamage(pierce_), 0.0f);
    }
    if (scale != 0.0f) {
        physical_ *= scale * 0.01f;
        pierce_ *= scale * 0.01f;
    }
    // Each part pays the full reductions. With reduction 10, 20 percent and 5 flat, 75 physical
    // becomes 65 - 13 - 5 = 47 and 25 pierce becomes 15 - 3 - 5 = 7.
    physical_ -= reduction;
    pierce_ -= reduction;
    physical_ = std::max(physical_ - std::abs(physical_) * 0.01f * percentReduction - flatReduction, 0.0f);
    pierce_ = std::max(pierce_ - std::abs(pierce_) * 0.01f * percentReduction - flatReduction, 0.0f);
    // The ratio is used up along with the modifiers, so GetPierceRatio answers 0 from here on.
    // Compute must run once only: another run would split at ratio 0 and overwrite pierce_ with 0.
    pierceRatio_ = 0.0f;
    physicalModifier_ = 0.0f;
    pierceRatioModifier_ = 0.0f;
    pierceModifier_ = 0.0f;
}

// Belongs after Compute, because pierce_ is 0 until the split. A negative multiplier gives zero.
void CombatAttributeDamage_BasePhysical::ApplyMultiplier(float multiplier) {
    physical_ = std::max(physical_ * multiplier, 0.0f);
    pierce_ = std::max(pierce_ * multiplier, 0.0f);
}

float CombatAttributeDamage_BasePhysical::Apply(Character* defender, float /*runningTotal*/) {
    if (defender == nullptr) {
        return 0.0f;
    }
    CombatManager& combat = defender->GetCombatManager();
    // The two protection sums must already have been collected through ReduceByPercent. The
    // reduced value is stored back, so a second Apply would take armour off again.
    if (physical_ > 0.0f) {
        // Pierce damage goes past the armour. The character counts what the armour removed.
        physical_ = defender->ReduceByArmor(physical_, protectionAbsorptionSum_, protectionSum_);
    }
    float dealt = 0.0f;
    // Tested again because armour may have left nothing.
    if (physical_ > 0.0f) {
        dealt += combat.ApplyDamage(DamageKey{DamageKey::kCombatType, TypeOf(CombatType::Physical)},
                                    TypeOf(CombatType::Physical), physical_);
    }
    if (pierce_ > 0.0f) {
        // Each part is dealt under its own damage type, not under the type GetType answers, and
        // both reported amounts are summed.
        dealt += combat.ApplyDamage(DamageKey{DamageKey::kCombatType, TypeOf(CombatType::Pierce)},
                                    TypeOf(CombatType::Pierce), pierce_);
    }
    return dealt;
}

void CombatAttributeDamage_BasePhysical::GetTotals(float& absolute, float& /*overTime*/) const {
    absolute += physical_ + pierce_;
}

void CombatAttributeDamage_BasePhysical::AddDamageModifier(int32_t type, float percent) {
    // One attribute answers to three types, and each percentage waits in its own field because
    // Compute uses them at different steps.
    if (type == TypeOf(CombatType::Physical)) {
        physicalModifier_ += percent;
    } else if (type == TypeOf(CombatType::PierceRatio)) {
        pierceRatioModifier_ += percent;
    } else if (type == TypeOf(CombatType::Pierce)) {
        pierceModifier_ += percent;
    }
}

void CombatAttributeDamage_BasePhysical::ReduceByPercent(int32_t type, float percent) {
    // This type lowers both parts at once, while the physical and pierce types below lower only
    // their own.
    if (type == kBasePhysicalType) {
        physical_ = std::max(physical_ * (1.0f - 0.01f * percent), 0.0f);
        pierce_ = std::max(pierce_ * (1.0f - 0.01f * percent), 0.0f);
    } else if (type == TypeOf(CombatType::Physical)) {
        physical_ = std::max(ReducedByPercent(physical_, percent), 0.0f);
    } else if (type == TypeOf(CombatType::Pierce)) {
        pierce_ = std::max(ReducedByPercent(pierce_, percent), 0.0f);
    } else if (type == kAbsorptionProtectionType) {
        // Armour values are only summed here despite the method's name; they lower nothing until
        // Apply passes both sums to the defender.
        protectionAbsorptionSum_ += percent;
    } else if (type == kProtectionType) {
        protectionSum_ += percent;
    }
}

void CombatAttributeDamage_BasePhysical::ShieldBlock(Character* defender, float blockValue, float blockAbsorption) {
    if (defender == nullptr) {
        return;
    }
    // The shield is asked once for each part, each time with the full block value.
    physical_ = ShieldBlocked(*defender, physical_, blockValue, blockAbsorption);
    pierce_ = ShieldBlocked(*defender, pierce_, blockValue, blockAbsorption);
}

void CombatAttributeDamage_BasePhysical::ScaleToPercent(float percent) {
    if (percent > 0.0f) {
        physical_ = physical_ * percent * 0.01f;
        pierce_ = pierce_ * percent * 0.01f;
    }
}

float CombatAttributeDamage_BonusPhysical::Apply(Character* defender, float /*runningTotal*/) {
    if (defender == nullptr) {
        return 0.0f;
    }
    // Compute is not overridden for this kind, so attacker modifiers, scale and reductions leave
    // the value as rolled; only resistance, shield and reflection change it.
    return defender->GetCombatManager().ApplyDamage(DamageKey{DamageKey::kCombatType, GetType()}, GetType(), value_);
}

void CombatAttributeDamage_BonusPhysical::GetTotals(float& absolute, float& /*overTime*/) const {
    absolute += value_;
}

void CombatAttributeDamage_BonusPhysical::ReduceByPercent(int32_t type, float percent) {
    if (type == GetType()) {
        value_ = ReducedByPercent(value_, percent);
    }
    value_ = std::max(value_, 0.0f);
}

void CombatAttributeDamage_BonusPhysical::ShieldBlock(Character* defender, float blockValue, float blockAbsorption) {
    if (defender == nullptr) {
        return;
    }
    value_ = ShieldBlocked(*defender, value_, blockValue, blockAbsorption);
}

void CombatAttributeDamage_BonusPhysical::ScaleToPercent(float percent) {
    if (percent > 0.0f) {
        value_ = value_ * percent * 0.01f;
    }
}

// ---- armour

void CombatAttributeDefense_AbsorptionProtection::Compute(Character* /*character*/, float scale, float reduction,
                                                          float percentReduction, float flatReduction) {
    // Absorption gets its modifier and nothing else; scale and reductions act on protection alone.
    // Protection 100 with reduction 10, 20 percent and 5 flat gives 90 - 18 - 5 = 67, and it is
    // not clamped at zero.
    absorption_ = Modified(absorption_, absorptionModifier_);
    float protection = Modified(protection_, protectionModifier_);
    if (scale > 0.0f) {
        protection = scale * 0.01f * protection;
    }
    protection -= reduction;
    protection_ = protection - std::abs(protection) * 0.01f * percentReduction - flatReduction;
    absorptionModifier_ = 0.0f;
    protectionModifier_ = 0.0f;
}

void CombatAttributeDefense_AbsorptionProtection::ApplyTo(CombatAttribute& other, int32_t hitRegion) const {
    // Region 0 is the whole body, both for a hit and for a piece of armour.
    if (region_ != hitRegion && hitRegion != 0 && region_ != 0) {
        return;
    }
    // Absorption is weighted by protection so that pieces can be summed: 50 protection at 60
    // percent and 100 at 90 percent add 30 and 90. The sums 120 and 150 then stand for a joint
    // absorption of 80 percent.
    other.ReduceByPercent(kAbsorptionProtectionType, absorption_ * 0.01f * protection_);
    other.ReduceByPercent(kProtectionType, protection_);
}

void CombatAttributeDefense_AbsorptionProtection::GetDefenseValues(float& first, float& /*second*/) const {
    first += protection_;
}

void CombatAttributeDefense_AbsorptionProtection::AddDefenseModifier(int32_t type, float percent) {
    // Absorption and protection have separate modifier types; the type this attribute itself
    // reports matches neither.
    if (type == kAbsorptionType) {
        absorptionModifier_ += percent;
    } else if (type == kProtectionType) {
        protectionModifier_ += percent;
    }
}

} // namespace GAME
