// Defensive properties that a record grants: resistances, duration resistances, their modifiers,
// control-effect resistances, block modifier, reflection (one class parameterised by the kind's
// row), and the protection and absorption of armour or of a skill. Each holds its values per
// level. Owned by its defence store, jittered and scaled only while the owner loads, read-only
// afterwards; used by one thread at a time.
#pragma once

#include "Game/Attributes/AttributeValues.h"
#include "Game/Attributes/CombatTypes.h"
#include "Game/Attributes/DefenseKinds.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class CombatAttributeAccumulator;
class DefenseAttributeStore;
class LoadTable;
class RandomUniform;
struct CostInfo_DefenseAttributes;

class DefenseAttribute {
public:
    DefenseAttribute() = default;
    virtual ~DefenseAttribute() = default;
    DefenseAttribute(const DefenseAttribute&) = delete;
    DefenseAttribute& operator=(const DefenseAttribute&) = delete;

    /// Reads the lists; false when the attribute is to be dropped. With keepEmpty a kind without
    /// a value loads as the single value 0.
    virtual bool Load(const LoadTable& record, bool keepEmpty) = 0;
    virtual void AddDescription(uint32_t level, DescriptionLines& baseLines, DescriptionLines& bonusLines) const = 0;
    /// The line of the other level when its value or chance differs from the level's.
    virtual void AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& baseLines,
                               DescriptionLines& bonusLines) const = 0;

    /// Adds the attribute's defence at a level to an attack's accumulator. Defences draw nothing
    /// from `random`; the stores always pass the chance as not rolled yet.
    virtual void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
                       bool chanceRolled) const = 0;

    virtual void ScaleValues(float percent) = 0;
    virtual void JitterValues(RandomUniform* random, float percent) = 0;
    virtual void AddCost(CostInfo_DefenseAttributes& cost) const = 0;

    virtual CombatType GetType() const = 0;
    float GetChance(uint32_t level) const { return LevelValue(chance_, level); }

protected:
    std::vector<float> chance_;
};

/// One value per level of one kind.
class DefenseAttribute_Typical : public DefenseAttribute {
public:
    explicit DefenseAttribute_Typical(const DefenseKindRow& kind) : kind_(&kind) {}

    bool Load(const LoadTable& record, bool keepEmpty) override;
    void AddDescription(uint32_t level, DescriptionLines& baseLines, DescriptionLines& bonusLines) const override;
    void AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& baseLines,
                       DescriptionLines& bonusLines) const override;
    /// Rolls the chance unless it was rolled; the level's value weighted by the chance factor
    /// becomes the variant's combat attribute, of amount 0 as well.
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
               bool chanceRolled) const override;
    void ScaleValues(float percent) override;
    void JitterValues(RandomUniform* random, float percent) override;
    void AddCost(CostInfo_DefenseAttributes& cost) const override;

    CombatType GetType() const override { return kind_->type; }
    const DefenseKindRow& GetKind() const { return *kind_; }
    float GetValue(uint32_t level) const { return LevelValue(values_, level); }
    const std::vector<float>& GetValues() const { return values_; }

private:
    std::wstring BuildLine(float chance, float value) const;

    const DefenseKindRow* kind_;
    std::vector<float> values_;
};

/// An armour item's protection of one body region, with the flat protection of its rolled
/// prefix and suffix, and the game's absorption percentage.
class DefenseAttribute_BaseProtectionAbsorption : public DefenseAttribute {
public:
    /// Body regions, as attack resolution picks them.
    enum Region : int32_t { FullyProtected = 0, Unprotected = 1, Head = 2, Torso = 3, Arms = 4, Legs = 5 };

    /// Always true: an armour piece keeps its attribute even without protection.
    bool Load(const LoadTable& record, bool keepEmpty) override;
    /// Reads the prefix and suffix protections (when their records are given), then Load.
    bool LoadWithBonuses(const LoadTable& record, const LoadTable* prefixRecord, const LoadTable* suffixRecord,
                         bool keepEmpty);
    void AddDescription(uint32_t level, DescriptionLines& baseLines, DescriptionLines& bonusLines) const override;
    void AddComparison(uint32_t /*level*/, uint32_t /*otherLevel*/, DescriptionLines& /*baseLines*/,
                       DescriptionLines& /*bonusLines*/) const override {}
    /// One protection entry of the region when the total protection and the absorption are
    /// both above 0; no chance, no factor.
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level, RandomUniform& random,
               bool chanceRolled) const override;
    /// Scales the protection list only.
    void ScaleValues(float percent) override;
    /// Jitters the prefix and suffix protections only.
    void JitterValues(RandomUniform* random, float percent) override;
    void AddCost(CostInfo_DefenseAttributes& cost) const override;

    CombatType GetType() const override { return CombatType::BasePhysical; }
    void SetRegion(int32_t region) { region_ = region; }
    int32_t GetRegion() const { return region_; }
    float GetProtection(uint32_t level) const { return LevelValue(protection_, level); }
    float GetAbsorption() const { return absorption_; }
    float GetPrefixProtection() const { return prefixProtection_; }
    float GetSuffixProtection() const { return suffixProtection_; }
    /// Prefix + the level's protection + suffix, which the attack's protection entry carries.
    float GetTotalProtection(uint32_t level) const;

    /// The name attack resolution logs for a region code.
    static const char* RegionName(int32_t region);

protected:
    float absorption_ = 0.0f;
    std::vector<float> protection_;
    int32_t region_ = 0;
    float prefixProtection_ = 0.0f;
    float suffixProtection_ = 0.0f;
};

/// Protection that a skill grants to every region; described among the bonus lines.
class DefenseAttribute_SkillProtectionAbsorption : public DefenseAttribute_BaseProtectionAbsorption {
public:
    void AddDescription(uint32_t level, DescriptionLines& baseLines, DescriptionLines& bonusLines) const override;
    void AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& baseLines,
                       DescriptionLines& bonusLines) const override;
};

/// Creates the protection attribute of one armour item, files it in the store and jitters its
/// prefix and suffix protections by the percentage.
void AddArmourProtection(DefenseAttributeStore& store, const LoadTable& record, const LoadTable* prefixRecord,
                         const LoadTable* suffixRecord, int32_t region, float jitterPercent);

} // namespace GAME
