// Offensive attributes: extra damage, damage modifiers, damage and slows over time, reflex and
// influence effects that an item, skill or attribute pack grants, read from its record with one
// entry per level. Each object is one kind (a row of DamageKinds.h) of one family class below;
// retaliation kinds use the same classes with their own rows. An attribute is owned by the damage
// or retaliation store that read it, is jittered and scaled only while its owner loads, and is
// read-only afterwards. Records load on the level-loading thread as well as the main thread; an
// attribute is used by one thread at a time.
#pragma once

#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/CombatTypes.h"
#include "Game/Attributes/DamageKinds.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class CombatAttributeAccumulator;
class DamageAttributeStore;
class LoadTable;
class RandomUniform;
struct CostInfo_DamageAttributes;

/// Where a loaded attribute goes in its store: its record's global and exclusive flags decide.
enum class DamageGroup : uint8_t {
    Always,    ///< rolls its own chance on every attack
    GlobalAll, ///< fires with every other member when the store's group chance succeeds
    GlobalOne, ///< one member of the group fires, chosen with the members' chances as weights
};

class DamageAttribute {
public:
    explicit DamageAttribute(const DamageKindRow& kind) : kind_(&kind) {}
    virtual ~DamageAttribute() = default;
    DamageAttribute(const DamageAttribute&) = delete;
    DamageAttribute& operator=(const DamageAttribute&) = delete;

    const DamageKindRow& GetKind() const { return *kind_; }
    CombatType GetType() const { return kind_->type; }
    const std::string& GetChanceKey() const { return kind_->chanceKey; }
    const std::string& GetXORKey() const { return kind_->xorKey; }
    const std::string& GetGlobalKey() const { return kind_->globalKey; }
    const std::string& GetTextTag() const { return kind_->textTag; }

    /// Chance in percent that the attribute fires at a level; 0 means always.
    virtual float GetChance(uint32_t level) const { return LevelValue(chance_, level); }

    /// Reads the lists from a record and decides the group. False when the record holds no value
    /// for the kind; the store then drops the attribute.
    virtual bool Load(const LoadTable& record) = 0;
    /// The group that the last successful Load chose.
    DamageGroup GetGroup() const { return group_; }

    /// Appends the line of a level to the list of the kind's text group, when it has one.
    virtual void AddDescription(DescriptionLines& baseLines, DescriptionLines& modifierLines,
                                DescriptionLines& bonusLines, uint32_t level) const;
    /// Appends the line of the other level when anything it shows differs from the level's.
    virtual void AddComparison(DescriptionLines& baseLines, DescriptionLines& modifierLines,
                               DescriptionLines& bonusLines, uint32_t level, uint32_t otherLevel) const;
    /// The line of a level appended to `text`; nothing when the level's values are all 0.
    virtual void Describe(std::wstring& text, uint32_t level) const = 0;
    /// The line of the other level appended to `text`, or nothing when no shown value differs.
    virtual void DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const = 0;

    /// The damage pass of one attack: unless a group rolled the chance already, the accumulator
    /// rolls it; on success the value is drawn from `random`, weighted by the accumulator's
    /// ChanceFactor, and the kind's combat attribute (fanned out as its row says) is added with
    /// AddAttribute. The modifier families add nothing here.
    virtual void Apply(CombatAttributeAccumulator& /*accumulator*/, uint32_t /*level*/, RandomUniform& /*random*/,
                       bool /*chanceRolled*/) const {}
    /// The modifier pass: only the modifier families add anything, with AddModifier.
    virtual void ApplyModifier(CombatAttributeAccumulator& /*accumulator*/, uint32_t /*level*/,
                               RandomUniform& /*random*/, bool /*chanceRolled*/) const {}

    /// Raises the family's values by a percentage (negative lowers them); 0 changes nothing.
    virtual void ScaleValues(float percent) = 0;
    /// Loot randomising; nothing without a generator or when percent is not above 0.
    virtual void JitterValues(RandomUniform* random, float percent) = 0;
    /// Adds the level-1 worth.
    virtual void AddCost(CostInfo_DamageAttributes& cost) const = 0;

    /// Set by the store while it writes the lines of a global group: the line is indented and
    /// shows no chance of its own.
    void SetGrouped(bool grouped) const { grouped_ = grouped; }
    bool IsGrouped() const { return grouped_; }

    /// Fills the chance list from the kind's chance key.
    void LoadChance(const LoadTable& record);

protected:
    /// Sets the group from the record's global and exclusive keys.
    void ChooseGroup(const LoadTable& record);
    /// "tagIndent" inside a group, else "ChanceOfTag" with a chance above 0, else nothing.
    void AppendPrefix(std::wstring& text, float chance) const;
    /// c * 0.01 when the level-1 chance c is above 0, else 1: worth is weighted by the chance.
    float CostWeight() const;
    /// The chance step of Apply: false when the chance was not rolled yet and the roll fails;
    /// otherwise the chance at the level is written out for ChanceFactor.
    bool PassesChance(CombatAttributeAccumulator& accumulator, uint32_t level, bool chanceRolled, float& chance) const;
    /// Adds the combat attribute (or attributes) the kind's row makes of a drawn value weighted
    /// by the chance factor; the duration and the ratio go to the classes that take them.
    void AddMade(CombatAttributeAccumulator& accumulator, float value, float factor, float duration = 0.0f,
                 float ratio = 0.0f) const;
    /// Percent capped for jitter, or 0 when nothing is to be jittered.
    static float JitterPercent(const RandomUniform* random, float percent);

    std::vector<float> chance_;

private:
    const DamageKindRow* kind_;
    // Display state only, toggled around one line by a store that is otherwise only read.
    mutable bool grouped_ = false;
    DamageGroup group_ = DamageGroup::Always;
};

/// A value range per level: extra damage and instant effects (base, bonus, reflex, influence).
class DamageAttributeAbs : public DamageAttribute {
public:
    explicit DamageAttributeAbs(const DamageKindRow& kind);

    bool Load(const LoadTable& record) override;
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
               bool chanceRolled) const override;
    void Describe(std::wstring& text, uint32_t level) const override;
    void DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const override;
    void ScaleValues(float percent) override;
    /// Base damage kinds are never randomised.
    void JitterValues(RandomUniform* random, float percent) override;
    void AddCost(CostInfo_DamageAttributes& cost) const override;

    const std::string& GetMinKey() const { return GetKind().minKey; }
    const std::string& GetMaxKey() const { return GetKind().maxKey; }
    float GetMin(uint32_t level) const { return LevelEntry(values_, level).min; }
    float GetMax(uint32_t level) const { return LevelEntry(values_, level).Max(); }
    const std::vector<ValueRange>& GetValues() const { return values_; }

protected:
    /// The number part of a line: one number or a range, in the family's formats.
    void AppendNumbers(std::wstring& text, float min, float max) const;

    std::vector<ValueRange> values_;
    const char* singleFormat_ = "DamageSingleFormat";
    const char* rangeFormat_ = "DamageRangeFormat";
};

/// Mana burn: a drain range and a per-level ratio of the drained mana dealt as damage.
class DamageAttributeAbs_ManaBurn : public DamageAttributeAbs {
public:
    using DamageAttributeAbs::DamageAttributeAbs;

    bool Load(const LoadTable& record) override;
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
               bool chanceRolled) const override;
    void Describe(std::wstring& text, uint32_t level) const override;
    void DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const override;

    float GetDamageRatio(uint32_t level) const { return LevelValue(damageRatios_, level); }
    const std::string& GetDamageRatioKey() const { return GetKind().ratioKey; }

private:
    std::vector<float> damageRatios_;
};

/// A percentage modifier of one damage kind per level.
class DamageAttributeAbsMod : public DamageAttribute {
public:
    using DamageAttribute::DamageAttribute;

    bool Load(const LoadTable& record) override;
    void ApplyModifier(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
                       bool chanceRolled) const override;
    void Describe(std::wstring& text, uint32_t level) const override;
    void DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const override;
    void ScaleValues(float percent) override;
    void JitterValues(RandomUniform* random, float percent) override;
    void AddCost(CostInfo_DamageAttributes& cost) const override;

    const std::string& GetModifierKey() const { return GetKind().modifierKey; }
    float GetModifier(uint32_t level) const { return LevelValue(modifiers_, level); }

private:
    std::vector<float> modifiers_;
};

/// A percentage modifier of one kind of damage over time and of its duration, per level.
class DamageAttributeDurMod : public DamageAttribute {
public:
    using DamageAttribute::DamageAttribute;

    bool Load(const LoadTable& record) override;
    void ApplyModifier(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
                       bool chanceRolled) const override;
    void Describe(std::wstring& text, uint32_t level) const override;
    void DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const override;
    void ScaleValues(float percent) override;
    void JitterValues(RandomUniform* random, float percent) override;
    void AddCost(CostInfo_DamageAttributes& cost) const override;

    const std::string& GetModifierKey() const { return GetKind().modifierKey; }
    const std::string& GetDurationModifierKey() const { return GetKind().durationModifierKey; }
    float GetModifier(uint32_t level) const { return LevelValue(modifiers_, level); }
    float GetDurationModifier(uint32_t level) const { return LevelValue(durationModifiers_, level); }

private:
    std::vector<float> modifiers_;
    std::vector<float> durationModifiers_;
};

/// Damage or an effect over time: an amount per second (or a strength) and a duration in
/// seconds, each a range per level. Fixed effects (speeds, abilities, reductions, fumbles) show
/// their amount as it is instead of multiplied by the duration.
class DamageAttributeDur : public DamageAttribute {
public:
    using DamageAttribute::DamageAttribute;

    bool Load(const LoadTable& record) override;
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
               bool chanceRolled) const override;
    void Describe(std::wstring& text, uint32_t level) const override;
    void DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const override;
    void ScaleValues(float percent) override;
    void JitterValues(RandomUniform* random, float percent) override;
    void AddCost(CostInfo_DamageAttributes& cost) const override;

    const std::string& GetMinKey() const { return GetKind().minKey; }
    const std::string& GetMaxKey() const { return GetKind().maxKey; }
    const std::string& GetDurationMinKey() const { return GetKind().durationMinKey; }
    const std::string& GetDurationMaxKey() const { return GetKind().durationMaxKey; }
    float GetMin(uint32_t level) const { return LevelEntry(values_, level).min; }
    float GetMax(uint32_t level) const { return LevelEntry(values_, level).Max(); }
    float GetDurationMin(uint32_t level) const { return LevelEntry(durations_, level).min; }
    float GetDurationMax(uint32_t level) const { return LevelEntry(durations_, level).Max(); }

private:
    void BuildLine(std::wstring& text, uint32_t level) const;

    std::vector<ValueRange> values_;
    std::vector<ValueRange> durations_;
};

/// A weapon's base physical damage: one range and one pierce ratio, no chance and no levels.
/// It always joins the store's always list, whatever its values.
class DamageAttribute_BasePhysical : public DamageAttribute {
public:
    using DamageAttribute::DamageAttribute;

    /// Reads a weapon's base physical damage from its own record into the store's always list.
    static void Create(DamageAttributeStore& store, const LoadTable& record);

    float GetChance(uint32_t /*level*/) const override { return 0.0f; }
    bool Load(const LoadTable& record) override;
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
               bool chanceRolled) const override;
    void AddDescription(DescriptionLines& baseLines, DescriptionLines& modifierLines, DescriptionLines& bonusLines,
                        uint32_t level) const override;
    void AddComparison(DescriptionLines& /*baseLines*/, DescriptionLines& /*modifierLines*/,
                       DescriptionLines& /*bonusLines*/, uint32_t /*level*/, uint32_t /*otherLevel*/) const override {}
    void Describe(std::wstring& text, uint32_t level) const override;
    void DescribeComparison(std::wstring& /*text*/, uint32_t /*level*/, uint32_t /*otherLevel*/) const override {}
    void ScaleValues(float percent) override;
    void JitterValues(RandomUniform* /*random*/, float /*percent*/) override {}
    void AddCost(CostInfo_DamageAttributes& cost) const override;

    float GetMin() const { return min_; }
    float GetMax() const { return min_ + range_; }
    float GetPierceRatio() const { return pierceRatio_; }

private:
    float min_ = 0.0f;
    float range_ = 0.0f;
    float pierceRatio_ = 0.0f;
};

/// Per-level physical damage with a per-level pierce ratio; its range is kept as a whole number.
class DamageAttribute_Physical : public DamageAttribute {
public:
    using DamageAttribute::DamageAttribute;

    bool Load(const LoadTable& record) override;
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
               bool chanceRolled) const override;
    void AddDescription(DescriptionLines& baseLines, DescriptionLines& modifierLines, DescriptionLines& bonusLines,
                        uint32_t level) const override;
    void AddComparison(DescriptionLines& baseLines, DescriptionLines& modifierLines, DescriptionLines& bonusLines,
                       uint32_t level, uint32_t otherLevel) const override;
    /// The damage line alone, written even when the level's values are 0 (AddDescription leaves
    /// those out); the pierce line is a line of its own.
    void Describe(std::wstring& text, uint32_t level) const override;
    void DescribeComparison(std::wstring& text, uint32_t level, uint32_t otherLevel) const override;
    void ScaleValues(float percent) override;
    void JitterValues(RandomUniform* random, float percent) override;
    void AddCost(CostInfo_DamageAttributes& cost) const override;

    float GetMin(uint32_t level) const { return LevelEntry(values_, level).min; }
    float GetMax(uint32_t level) const;
    float GetPierceRatio(uint32_t level) const { return LevelValue(pierceRatios_, level); }

private:
    struct PhysicalRange {
        float min = 0.0f;
        uint32_t range = 0;
    };

    std::vector<PhysicalRange> values_;
    std::vector<float> pierceRatios_;
};

/// A new attribute of the family class of a kind, not loaded yet.
std::unique_ptr<DamageAttribute> CreateDamageAttribute(const DamageKindRow& kind);

} // namespace GAME
