// Character attributes: one designer-set bonus to one statistic (plus 12 strength, plus 15
// percent life, 10 percent less strength required for melee weapons). The 58 kinds are rows of a
// table: each names its statistic, whether it adds to the base or the percent part, its record
// key and text tag, and its behaviour group, which decides where it applies, whether it jitters
// and scales and which worth pair it feeds. An attribute holds a value list per level and the
// values an item's prefix and suffix add. Owned by one store; built while its owner loads, then
// read on the main thread.
#pragma once

#include "Game/Attributes/CharacterStats.h"
#include "Game/Attributes/CombatTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class LoadTable;
class RandomUniform;

/// What sets a kind's behaviour apart.
enum class CharAttributeGroup : uint8_t {
    ValPri,             ///< strength, dexterity, intelligence and their regeneration
    ValSec,             ///< life, mana, offensive and defensive ability
    ValAttackSpeed,     ///< attack and spell-cast speed: neither jittered nor scaled
    ValOtherSpeed,      ///< run speed: neither jittered nor scaled
    ValBaseAttackSpeed, ///< a weapon's speed word
    ValManaLimitReserve,
    ValLevelReqReduction,
    ValBonus, ///< every other value kind
    PriMod,
    SecMod,
    BonusMod, ///< the mana reserve modifiers
    AttackSpeedMod,
    SpellCastSpeedMod,
    OtherSpeedMod,
    TotalSpeedMod,
};

struct CharAttributeKindRow {
    /// The kind's class name ("CharAttributeVal_Strength").
    std::string_view name;
    CharacterStat stat = CharacterStat::None;
    CharAttributeGroup group = CharAttributeGroup::ValBonus;
    std::string recordKey;
    std::string textTag;

    bool IsModifier() const;
};

/// All 58 kinds: the value kinds in statistic order, then the modifier kinds.
std::span<const CharAttributeKindRow> CharAttributeKindRows();
/// The row of a class name; asserts that it exists.
const CharAttributeKindRow& CharAttributeKind(std::string_view name);

/// The worth of an item's character attributes, read by its cost equation under these names.
struct CostInfo_CharAttributes {
    float charPrimaryAtt = 0.0f;
    int32_t charPrimaryAttCount = 0;
    float charSecondaryAtt = 0.0f;
    int32_t charSecondaryAttCount = 0;
    float charBonus = 0.0f;
    int32_t charBonusCount = 0;
    float charPrimaryMod = 0.0f;
    int32_t charPrimaryModCount = 0;
    float charSecondaryMod = 0.0f;
    int32_t charSecondaryModCount = 0;
    float charBonusMod = 0.0f;
    int32_t charBonusModCount = 0;
    float charAttackSpeed = 0.0f;
    int32_t charAttackSpeedCount = 0;
    float charOtherSpeed = 0.0f;
    int32_t charOtherSpeedCount = 0;
    float charAttackSpeedMod = 0.0f;
    int32_t charAttackSpeedModCount = 0;
    float charOtherSpeedMod = 0.0f;
    int32_t charOtherSpeedModCount = 0;
};

/// Loot jitter of character and skill attributes: value moved by a whole draw RandomInt(-b, b)
/// with b = factor x value cut toward zero (0 made 1), kept only when the result is at least 1 in
/// size; 0 draws nothing. The factor is worked out first (a percentage x 0.01), and the product
/// taken in that order: saved items are rebuilt from their seeds, so the single-precision
/// rounding is part of the format.
float JitterWhole(RandomUniform& random, float value, float factor);

/// The single value an item's prefix or suffix gives under the key, moved by the record's
/// "lootRandomizerJitter" when a generator is given (one draw for a non-zero value).
float LoadAffixValue(const LoadTable& record, const std::string& key, RandomUniform* random);

class CharAttribute {
public:
    explicit CharAttribute(const CharAttributeKindRow& kind) : kind_(&kind) {}

    const CharAttributeKindRow& GetKind() const { return *kind_; }
    int32_t GetType() const { return StatIndex(kind_->stat); }

    /// The value list under the record key; a lone 0 means absent. The base attack speed also
    /// reads its speed word tag.
    void Load(const LoadTable& record);
    /// The prefix's single value, moved by the prefix's "lootRandomizerJitter" when a generator
    /// is given (one draw for a non-zero value). Nothing for the base attack speed.
    void LoadPrefix(const LoadTable& record, RandomUniform* random);
    void LoadSuffix(const LoadTable& record, RandomUniform* random);

    /// The level's line into `lines` when the value is not 0; the base attack speed writes its
    /// speed word into `baseLines` whatever the level.
    void AddDescription(uint32_t level, DescriptionLines& baseLines, DescriptionLines& lines) const;
    /// The other level's line when its value differs.
    void AddComparison(uint32_t level, uint32_t otherLevel, DescriptionLines& baseLines, DescriptionLines& lines) const;
    void Apply(CharacterStats& stats, uint32_t level) const;
    /// The list becomes the one value; prefix and suffix become 0.
    void SetValue(float value);
    /// Loot randomising of the list: one draw per non-zero entry.
    void JitterValues(RandomUniform* random, float percent);
    /// Raises the list, then the prefix and suffix values, by whole amounts.
    void ScaleValues(float percent);
    void AddCost(CostInfo_CharAttributes& cost) const;

    bool IsPresent() const { return !values_.empty() || prefixValue_ != 0.0f || suffixValue_ != 0.0f; }
    /// 0 at level 0; else the list entry (the last for levels past it) plus prefix and suffix.
    float GetValue(uint32_t level) const;

    const std::vector<float>& GetValues() const { return values_; }
    float GetPrefixValue() const { return prefixValue_; }
    float GetSuffixValue() const { return suffixValue_; }
    const std::string& GetSpeedTag() const { return speedTag_; }

private:
    bool IsFixedSpeed() const;

    const CharAttributeKindRow* kind_;
    std::vector<float> values_;
    float prefixValue_ = 0.0f;
    float suffixValue_ = 0.0f;
    std::string speedTag_;
};

} // namespace GAME
