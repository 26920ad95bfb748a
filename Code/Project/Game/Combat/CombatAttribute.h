// The resolved, per-attack form of one damage, defence or modifier value. The attribute stores of
// items, skills and characters roll their record values into these objects and hand them to an
// attack's CombatAttributeAccumulator, which owns them from then on. Modifiers act on damage,
// damage computes its final value for the attacker, defence modifiers act on defences, defences
// reduce the damage for the defender, and each damage attribute finally applies itself to the
// defender. Every class is small; what differs between them is which operations they answer.
// An attribute belongs to one attack on the main thread.
#pragma once

#include "Game/Attributes/CombatTypes.h"
#include "Utility/RecycledAllocation.h"

#include <cstdint>
#include <memory>

namespace GAME {

class Character;

/// The type numbers that only armour and the base-physical attribute exchange, besides the
/// damage kinds: 1 the whole base-physical attribute, 30 the protection-absorption sum, 31 the
/// absorption modifier, 32 the protection.
constexpr int32_t kBasePhysicalType = 1;
constexpr int32_t kAbsorptionProtectionType = 30;
constexpr int32_t kAbsorptionType = 31;
constexpr int32_t kProtectionType = 32;

constexpr int32_t TypeOf(CombatType type) {
    return static_cast<int32_t>(type);
}

class CombatAttribute {
public:
    explicit CombatAttribute(int32_t type, bool notReflectable = false)
        : type_(type), notReflectable_(notReflectable) {}
    virtual ~CombatAttribute() = default;

    virtual std::unique_ptr<CombatAttribute> Clone() const = 0;
    virtual int32_t GetType() const { return type_; }
    /// Final value for the computing character (the attacker for damage, the defender for
    /// defences): percentage modifiers, the scale (percent; 0 keeps the value) and the reductions.
    virtual void Compute(Character* /*character*/, float /*scale*/, float /*reduction*/, float /*percentReduction*/,
                         float /*flatReduction*/) {}
    virtual void ApplyMultiplier(float /*multiplier*/) {}
    /// This modifier or defence acts on another attribute of the attack.
    virtual void ApplyTo(CombatAttribute& /*other*/, int32_t /*hitRegion*/) const {}
    /// Deals the attribute to the defender; answers the amount counted as dealt.
    virtual float Apply(Character* /*defender*/, float /*runningTotal*/) { return 0.0f; }
    virtual void GetTotals(float& /*absolute*/, float& /*overTime*/) const {}
    virtual void GetDefenseValues(float& /*first*/, float& /*second*/) const {}
    virtual void AddDamageModifier(int32_t /*type*/, float /*percent*/) {}
    virtual void AddDurationModifier(int32_t /*type*/, float /*valuePercent*/, float /*durationPercent*/) {}
    virtual void AddDefenseModifier(int32_t /*type*/, float /*percent*/) {}
    virtual void AddDurationDefenseModifier(int32_t /*type*/, float /*percent*/) {}
    virtual void ReduceByPercent(int32_t /*type*/, float /*percent*/) {}
    /// The shield's reduction of a blocked hit, worked out by the defender's combat equations.
    virtual void ShieldBlock(Character* /*defender*/, float /*blockValue*/, float /*blockAbsorption*/) {}
    virtual void ReduceDurationByPercent(int32_t /*type*/, float /*percent*/) {}
    /// Reflection: every damage value becomes percent of itself (when percent is above 0).
    virtual void ScaleToPercent(float /*percent*/) {}
    bool IsNotReflectable() const { return notReflectable_; }
    virtual float GetValue() const { return 0.0f; }
    /// Absorbs another attribute of the same defence; false when this class does not merge.
    virtual bool Merge(const CombatAttribute& /*other*/) { return false; }

protected:
    CombatAttribute(const CombatAttribute&) = default;
    CombatAttribute& operator=(const CombatAttribute&) = default;

private:
    int32_t type_;
    bool notReflectable_;
};

/// Answers Clone with a copy of the most derived class, so that no kind writes its own. Every
/// blow makes and drops a few dozen of these, so each kind keeps its freed blocks for the next
/// blow; the kind's own operator new hides the one of the kind it derives from.
template <class Derived, class Base>
class CombatAttributeClone : public Base, public RecycledAllocation<Derived> {
public:
    using Base::Base;
    using RecycledAllocation<Derived>::operator new;
    using RecycledAllocation<Derived>::operator delete;
    std::unique_ptr<CombatAttribute> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

/// Instant damage of one kind.
class CombatAttributeAbsDamage : public CombatAttributeClone<CombatAttributeAbsDamage, CombatAttribute> {
public:
    CombatAttributeAbsDamage(int32_t type, float value, bool notReflectable = false)
        : CombatAttributeClone(type, notReflectable), value_(value) {}

    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& absolute, float& overTime) const override;
    void AddDamageModifier(int32_t type, float percent) override;
    void ReduceByPercent(int32_t type, float percent) override;
    void ShieldBlock(Character* defender, float blockValue, float blockAbsorption) override;
    void ScaleToPercent(float percent) override;

    float GetDamage() const { return value_; }
    float GetModifier() const { return modifier_; }

protected:
    /// The modifier and scale steps of Compute; the reductions follow.
    void ApplyModifierAndScale(float scale);
    void ApplyReductions(float percentReduction, float flatReduction);

    float value_;
    float modifier_ = 0.0f;
};

/// Elemental damage: after the scale, the attacker's elemental damage equation.
class CombatAttributeAbsDamageElemental
    : public CombatAttributeClone<CombatAttributeAbsDamageElemental, CombatAttributeAbsDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
};

/// Stun, trap, freeze, petrify: the value is the effect's duration in seconds.
class CombatAttributeReflexDamage : public CombatAttributeClone<CombatAttributeReflexDamage, CombatAttributeAbsDamage> {
public:
    CombatAttributeReflexDamage(int32_t type, float value) : CombatAttributeClone(type, value, true) {}
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& /*absolute*/, float& /*overTime*/) const override {}
};

/// Effects on the defender's controller; never reflected.
class CombatAttributeInfluenceDamage : public CombatAttributeAbsDamage {
public:
    CombatAttributeInfluenceDamage(int32_t type, float value) : CombatAttributeAbsDamage(type, value, true) {}
    float Apply(Character* defender, float runningTotal) override = 0;
    void GetTotals(float& /*absolute*/, float& /*overTime*/) const override {}
};

class CombatAttributeInfluenceDamage_Taunt
    : public CombatAttributeClone<CombatAttributeInfluenceDamage_Taunt, CombatAttributeInfluenceDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    float Apply(Character* defender, float runningTotal) override;
};

class CombatAttributeInfluenceDamage_Fear
    : public CombatAttributeClone<CombatAttributeInfluenceDamage_Fear, CombatAttributeInfluenceDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    float Apply(Character* defender, float runningTotal) override;
};

class CombatAttributeInfluenceDamage_Confusion
    : public CombatAttributeClone<CombatAttributeInfluenceDamage_Confusion, CombatAttributeInfluenceDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    float Apply(Character* defender, float runningTotal) override;
};

/// Makes the defender join the attacker, whose id Compute remembers.
class CombatAttributeInfluenceDamage_Convert
    : public CombatAttributeClone<CombatAttributeInfluenceDamage_Convert, CombatAttributeInfluenceDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    float Apply(Character* defender, float runningTotal) override;

    uint32_t GetConverterId() const { return converterId_; }
    /// Whether a converter of one level may convert a defender of another: the defender is at
    /// most five levels above it.
    static bool CanConvert(uint32_t converterLevel, uint32_t defenderLevel) {
        return converterLevel + 5 >= defenderLevel;
    }

private:
    uint32_t converterId_ = 0;
};

/// A percentage of the defender's current life; life resistance (type 9) reduces it as well.
class CombatAttributeAbsDamage_PercentLife
    : public CombatAttributeClone<CombatAttributeAbsDamage_PercentLife, CombatAttributeAbsDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& /*absolute*/, float& /*overTime*/) const override {}
    void ReduceByPercent(int32_t type, float percent) override;
};

/// Interrupts the defender's skills for value seconds.
class CombatAttributeAbsDamage_Disruption
    : public CombatAttributeClone<CombatAttributeAbsDamage_Disruption, CombatAttributeAbsDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& /*absolute*/, float& /*overTime*/) const override {}
};

/// Returns a percentage of the life the attack took to the attacker.
class CombatAttributeAbsDamage_LifeLeech
    : public CombatAttributeClone<CombatAttributeAbsDamage_LifeLeech, CombatAttributeAbsDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& /*absolute*/, float& /*overTime*/) const override {}
};

/// Burns a percentage of the defender's maximum mana and deals a ratio of it as damage.
class CombatAttributeAbsDamage_ManaBurn
    : public CombatAttributeClone<CombatAttributeAbsDamage_ManaBurn, CombatAttributeAbsDamage> {
public:
    CombatAttributeAbsDamage_ManaBurn(int32_t type, float value, float damageRatio)
        : CombatAttributeClone(type, value), damageRatio_(damageRatio) {}
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& /*absolute*/, float& /*overTime*/) const override {}
    void AddDamageModifier(int32_t type, float percent) override;
    void ReduceByPercent(int32_t type, float percent) override;

    float GetDamageRatio() const { return damageRatio_; }
    /// The mana burned of a defender and the damage it deals: burned = min(current mana,
    /// maximum mana x 0.01 x value), damage = ratio x 0.01 x burned.
    static void Burn(float value, float damageRatio, float currentMana, float maximumMana, float& burned,
                     float& damage);

private:
    float damageRatio_;
};

/// Damage over time: value per second for duration seconds.
class CombatAttributeDurDamage : public CombatAttributeClone<CombatAttributeDurDamage, CombatAttribute> {
public:
    CombatAttributeDurDamage(int32_t type, float value, float duration)
        : CombatAttributeClone(type), value_(value), duration_(duration) {}

    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& absolute, float& overTime) const override;
    void AddDurationModifier(int32_t type, float valuePercent, float durationPercent) override;
    void ReduceByPercent(int32_t type, float percent) override;
    void ShieldBlock(Character* defender, float blockValue, float blockAbsorption) override;
    void ReduceDurationByPercent(int32_t type, float percent) override;
    void ScaleToPercent(float percent) override;

    float GetDamage() const { return value_; }
    float GetDuration() const { return duration_; }

protected:
    void ComputeValue(float scale, float percentReduction, float flatReduction, Character* elementalCharacter);
    void ComputeDuration();

    float value_;
    float duration_;
    float valueModifier_ = 0.0f;
    float durationModifier_ = 0.0f;
};

/// Elemental damage over time: the attacker's elemental duration equation after the scale.
class CombatAttributeDurDamageElemental
    : public CombatAttributeClone<CombatAttributeDurDamageElemental, CombatAttributeDurDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
};

/// A timed value (slow, reduction, fumble chance) rather than damage.
class CombatAttributeDurFixedDamage
    : public CombatAttributeClone<CombatAttributeDurFixedDamage, CombatAttributeDurDamage> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& /*absolute*/, float& /*overTime*/) const override {}
};

/// Percentage modifier of one damage kind.
class CombatAttributeAbsDamageMod : public CombatAttributeClone<CombatAttributeAbsDamageMod, CombatAttribute> {
public:
    CombatAttributeAbsDamageMod(int32_t type, float value) : CombatAttributeClone(type), value_(value) {}
    void ApplyTo(CombatAttribute& other, int32_t hitRegion) const override;

private:
    float value_;
};

/// Percentage modifiers of one kind of damage over time and of its duration.
class CombatAttributeDurDamageMod : public CombatAttributeClone<CombatAttributeDurDamageMod, CombatAttribute> {
public:
    CombatAttributeDurDamageMod(int32_t type, float valuePercent, float durationPercent)
        : CombatAttributeClone(type), valuePercent_(valuePercent), durationPercent_(durationPercent) {}
    void ApplyTo(CombatAttribute& other, int32_t hitRegion) const override;

private:
    float valuePercent_;
    float durationPercent_;
};

/// A resistance in percent to one damage kind; may become negative through reductions.
class CombatAttributeAbsDefense : public CombatAttributeClone<CombatAttributeAbsDefense, CombatAttribute> {
public:
    CombatAttributeAbsDefense(int32_t type, float value) : CombatAttributeClone(type), value_(value) {}
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    void ApplyTo(CombatAttribute& other, int32_t hitRegion) const override;
    void GetDefenseValues(float& first, float& second) const override;
    void AddDefenseModifier(int32_t type, float percent) override;
    float GetValue() const override { return value_; }
    bool Merge(const CombatAttribute& other) override;

protected:
    /// The modifier, scale and (unless restricted) reduction steps, then the defender's cap.
    void ComputeDefense(Character* character, float scale, float percentReduction, float flatReduction, bool reduce);

    float value_;
    float modifier_ = 0.0f;
};

/// Resistance to a control effect: no resistance reductions apply.
class CombatAttributeAbsDefenseRestricted
    : public CombatAttributeClone<CombatAttributeAbsDefenseRestricted, CombatAttributeAbsDefense> {
public:
    using CombatAttributeClone::CombatAttributeClone;
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
};

/// Resistance in percent to the duration of one kind of damage over time.
class CombatAttributeDurDefense : public CombatAttributeClone<CombatAttributeDurDefense, CombatAttribute> {
public:
    CombatAttributeDurDefense(int32_t type, float value) : CombatAttributeClone(type), value_(value) {}
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    void ApplyTo(CombatAttribute& other, int32_t hitRegion) const override;
    void GetDefenseValues(float& first, float& second) const override;
    void AddDurationDefenseModifier(int32_t type, float percent) override;
    float GetValue() const override { return value_; }
    bool Merge(const CombatAttribute& other) override;

private:
    float value_;
    float modifier_ = 0.0f;
};

/// Block chance modifier (43) and reflection (44): summed by attack resolution, never merged and
/// never acting on damage.
class CombatAttributeDefenseMisc : public CombatAttributeClone<CombatAttributeDefenseMisc, CombatAttribute> {
public:
    CombatAttributeDefenseMisc(int32_t type, float value) : CombatAttributeClone(type), value_(value) {}
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    void GetDefenseValues(float& first, float& second) const override;
    void AddDefenseModifier(int32_t type, float percent) override;

private:
    float value_;
    float modifier_ = 0.0f;
};

/// Percentage modifier of a resistance, protection (32) or absorption (31).
class CombatAttributeAbsDefenseMod : public CombatAttributeClone<CombatAttributeAbsDefenseMod, CombatAttribute> {
public:
    CombatAttributeAbsDefenseMod(int32_t type, float value) : CombatAttributeClone(type), value_(value) {}
    void ApplyTo(CombatAttribute& other, int32_t hitRegion) const override;

private:
    float value_;
};

/// Percentage modifier of a duration resistance.
class CombatAttributeDurDefenseMod : public CombatAttributeClone<CombatAttributeDurDefenseMod, CombatAttribute> {
public:
    CombatAttributeDurDefenseMod(int32_t type, float value) : CombatAttributeClone(type), value_(value) {}
    void ApplyTo(CombatAttribute& other, int32_t hitRegion) const override;

private:
    float value_;
};

/// Weapon (or unarmed) physical damage split into physical and pierce by a ratio; the only
/// attribute that a critical hit multiplies and that armour protection reduces.
class CombatAttributeDamage_BasePhysical
    : public CombatAttributeClone<CombatAttributeDamage_BasePhysical, CombatAttribute> {
public:
    CombatAttributeDamage_BasePhysical(int32_t type, bool isBase, float physical, float pierceRatio)
        : CombatAttributeClone(type), physical_(physical), pierceRatio_(pierceRatio), isBase_(isBase) {}

    int32_t GetType() const override { return kBasePhysicalType; }
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    void ApplyMultiplier(float multiplier) override;
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& absolute, float& overTime) const override;
    void AddDamageModifier(int32_t type, float percent) override;
    void ReduceByPercent(int32_t type, float percent) override;
    void ShieldBlock(Character* defender, float blockValue, float blockAbsorption) override;
    void ScaleToPercent(float percent) override;

    float GetPhysical() const { return physical_; }
    float GetPierce() const { return pierce_; }
    float GetPierceRatio() const { return pierceRatio_; }
    float GetProtectionSum() const { return protectionSum_; }
    float GetProtectionAbsorptionSum() const { return protectionAbsorptionSum_; }

private:
    float physical_;
    float pierceRatio_;
    float pierce_ = 0.0f;
    float protectionAbsorptionSum_ = 0.0f;
    float protectionSum_ = 0.0f;
    float physicalModifier_ = 0.0f;
    float pierceRatioModifier_ = 0.0f;
    float pierceModifier_ = 0.0f;
    bool isBase_;
};

/// Extra physical damage, not split and not reduced by armour.
class CombatAttributeDamage_BonusPhysical
    : public CombatAttributeClone<CombatAttributeDamage_BonusPhysical, CombatAttribute> {
public:
    CombatAttributeDamage_BonusPhysical(int32_t type, float value) : CombatAttributeClone(type), value_(value) {}
    float Apply(Character* defender, float runningTotal) override;
    void GetTotals(float& absolute, float& overTime) const override;
    void ReduceByPercent(int32_t type, float percent) override;
    void ShieldBlock(Character* defender, float blockValue, float blockAbsorption) override;
    void ScaleToPercent(float percent) override;

    float GetDamage() const { return value_; }

private:
    float value_;
};

/// One armour piece's protection of a body region and its absorption percentage.
class CombatAttributeDefense_AbsorptionProtection
    : public CombatAttributeClone<CombatAttributeDefense_AbsorptionProtection, CombatAttribute> {
public:
    CombatAttributeDefense_AbsorptionProtection(int32_t region, float absorption, float protection)
        : CombatAttributeClone(kAbsorptionProtectionType), absorption_(absorption), protection_(protection),
          region_(region) {}

    int32_t GetType() const override { return kAbsorptionProtectionType; }
    void Compute(Character* character, float scale, float reduction, float percentReduction,
                 float flatReduction) override;
    void ApplyTo(CombatAttribute& other, int32_t hitRegion) const override;
    void GetDefenseValues(float& first, float& second) const override;
    void AddDefenseModifier(int32_t type, float percent) override;

    float GetAbsorption() const { return absorption_; }
    float GetProtection() const { return protection_; }
    int32_t GetRegion() const { return region_; }

private:
    float absorption_;
    float protection_;
    float absorptionModifier_ = 0.0f;
    float protectionModifier_ = 0.0f;
    int32_t region_;
};

} // namespace GAME
