// Skill attributes: bonuses to the character's skills (shorter cooldowns, cheaper mana, faster
// projectiles), each value with an optional chance that is rolled every time it applies. Five
// kinds, rows of a table. Items, skills and attribute packs hold them in stores; a skill gathers
// the stores that concern it into a SkillAttributeAccumulator and reads the statistic there.
// Stores are filled while their owner loads (with a borrowed generator only then) and read on the
// main thread.
#pragma once

#include "Game/Attributes/CombatTypes.h"
#include "Utility/Random/RandomUniform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class LoadTable;

/// The skill statistics a skill reads.
enum class SkillStat : int32_t { None = 0, CooldownReduction = 1, ManaCostReduction = 2, ProjectileSpeedModifier = 3 };

constexpr int32_t kSkillStatCount = 4;

/// The sums of one skill's skill attributes, with its own generator for their chances.
class SkillAttributeAccumulator {
public:
    virtual ~SkillAttributeAccumulator() = default;
    virtual void AddBase(int32_t index, float value) { base_[index] += value; }
    virtual void AddPercent(int32_t index, float value) { percent_[index] += value; }
    /// base + |base| x percent x 0.01.
    float GetValue(int32_t index) const;
    RandomUniform& GetRandom() { return random_; }
    void Seed(uint32_t seed) { random_.Seed(seed); }
    /// Clears the sums and the note of chances.
    void Clear();
    /// Some value added since the last clear applied by chance, so the sums hold one roll of it.
    void NoteChance() { rolledByChance_ = true; }
    bool HasChanceRolls() const { return rolledByChance_; }

private:
    std::array<float, kSkillStatCount> base_{};
    std::array<float, kSkillStatCount> percent_{};
    RandomUniform random_;
    bool rolledByChance_ = false;
};

struct SkillAttributeKindRow {
    std::string_view name;
    SkillStat stat = SkillStat::None;
    bool isModifier = false;
    std::string recordKey;
    std::string chanceKey;
    std::string textTag;
};

/// The five kinds in store order: the three value kinds, then the two modifier kinds.
std::span<const SkillAttributeKindRow> SkillAttributeKindRows();

/// The worth of an item's skill attributes, read by its cost equation under these names.
struct CostInfo_SkillAttributes {
    float skillAttrBase = 0.0f;
    float skillAttrBonus = 0.0f;
    float skillAttrModifier = 0.0f;
    int32_t skillAttrBonusCount = 0;
};

class SkillAttribute {
public:
    explicit SkillAttribute(const SkillAttributeKindRow& kind) : kind_(&kind) {}

    const SkillAttributeKindRow& GetKind() const { return *kind_; }
    int32_t GetType() const { return static_cast<int32_t>(kind_->stat); }

    void Load(const LoadTable& record);
    /// The prefix's value (jittered when a generator is given) and its chance.
    void LoadPrefix(const LoadTable& record, RandomUniform* random);
    void LoadSuffix(const LoadTable& record, RandomUniform* random);
    /// Up to three lines: the level's value, the prefix's and the suffix's, each above 0.
    void AddDescription(uint32_t level, DescriptionLines& lines) const;
    /// One line when the other level's value or chance differs.
    void AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& lines) const;
    void Apply(SkillAttributeAccumulator& accumulator, uint32_t level) const;
    void JitterValues(RandomUniform* random, float percent);
    void ScaleValues(float percent);
    void AddCost(CostInfo_SkillAttributes& cost) const;

    bool IsPresent() const { return !values_.empty() || prefixValue_ != 0.0f || suffixValue_ != 0.0f; }
    /// The value that applies this time; always draws three numbers, in the order level, prefix,
    /// suffix.
    float GetRolledValue(RandomUniform& random, uint32_t level) const;
    /// Whether the value at the level may differ from one roll to the next.
    bool AppliesByChance(uint32_t level) const;

    const std::vector<float>& GetValues() const { return values_; }
    float GetPrefixValue() const { return prefixValue_; }
    float GetSuffixValue() const { return suffixValue_; }

private:
    std::wstring BuildLine(float chance, float value) const;

    const SkillAttributeKindRow* kind_;
    std::vector<float> values_;
    std::vector<float> chances_;
    float prefixValue_ = 0.0f;
    float prefixChance_ = 0.0f;
    float suffixValue_ = 0.0f;
    float suffixChance_ = 0.0f;
};

class SkillAttributeStore {
public:
    using AttributeList = std::vector<std::unique_ptr<SkillAttribute>>;

    SkillAttributeStore() = default;
    virtual ~SkillAttributeStore() = default;
    SkillAttributeStore(const SkillAttributeStore&) = delete;
    SkillAttributeStore& operator=(const SkillAttributeStore&) = delete;

    void AddDescription(DescriptionLines& lines, uint32_t level) const;
    void AddComparison(DescriptionLines& lines, uint32_t level, uint32_t otherLevel) const;
    void Add(std::unique_ptr<SkillAttribute> attribute);
    void Apply(SkillAttributeAccumulator& accumulator, uint32_t level) const;
    /// Only while a generator is set and the percentage is above 0.
    void JitterValues(float percent);
    void ScaleValues(float percent);
    void SetRandom(RandomUniform* random) { random_ = random; }
    void AddCost(CostInfo_SkillAttributes& cost) const;

    const AttributeList& GetAttributes() const { return attributes_; }

protected:
    /// Replaces the contents with the five kinds, in table order, that the record (with the
    /// prefix and suffix, when given) holds.
    void LoadKinds(const LoadTable& record, const LoadTable* prefixRecord, const LoadTable* suffixRecord);
    RandomUniform* GetRandom() const { return random_; }

private:
    AttributeList attributes_;
    RandomUniform* random_ = nullptr;
};

class SkillAttributeStore_Equipment : public SkillAttributeStore {
public:
    /// The five kinds from the item, its prefix and its suffix (either may be absent).
    void Load(const LoadTable& record, const LoadTable* prefixRecord, const LoadTable* suffixRecord);
};

class SkillAttributeStore_Skill : public SkillAttributeStore {
public:
    void Load(const LoadTable& record);
};

} // namespace GAME
