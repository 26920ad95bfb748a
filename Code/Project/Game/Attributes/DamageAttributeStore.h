// The offensive attributes of one item, skill or attribute pack, and the retaliation attributes
// that strike back at whoever hits the owner. A store reads its kinds in a fixed order (one
// object per kind and record that holds it), sorts them into the always list and the two global
// groups, lets an item randomise them while it loads, raises them by a percentage, writes their
// description lines and adds up their worth. Owned by its item, skill profile or attribute pack;
// filled on the thread that loads the owner, then only read. No lock: the loot generator must
// serve one load at a time.
#pragma once

#include "Game/Attributes/CombatTypes.h"
#include "Game/Attributes/DamageAttribute.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class CombatAttributeAccumulator;
class LoadTable;
class RandomUniform;
struct CostInfo_DamageAttributes;
struct DamageKindOrders;

class DamageAttributeStore {
public:
    using AttributeList = std::vector<std::unique_ptr<DamageAttribute>>;

    DamageAttributeStore() = default;
    virtual ~DamageAttributeStore() = default;
    DamageAttributeStore(const DamageAttributeStore&) = delete;
    DamageAttributeStore& operator=(const DamageAttributeStore&) = delete;

    /// Lines of the always list, then the global-all group and the global-one group, each group
    /// under its chance header among the modifier lines.
    void AddDescription(DescriptionLines& baseLines, DescriptionLines& modifierLines, DescriptionLines& bonusLines,
                        uint32_t level) const;
    /// The same with the lines of the other level that differ from those of the level.
    void AddComparison(DescriptionLines& baseLines, DescriptionLines& modifierLines, DescriptionLines& bonusLines,
                       uint32_t level, uint32_t otherLevel) const;

    /// Take ownership of a loaded attribute; null is ignored.
    void AddGlobalOne(std::unique_ptr<DamageAttribute> attribute);
    void AddGlobalAll(std::unique_ptr<DamageAttribute> attribute);
    void AddAlways(std::unique_ptr<DamageAttribute> attribute);
    /// Files an attribute in the list its Load chose.
    void Add(std::unique_ptr<DamageAttribute> attribute);

    /// The damage pass of one attack: the always list rolls its own chances; from level 1 on, a
    /// draw RandomFloat(0, 100) of the accumulator's generator not above the group chance fires
    /// the whole global-all group, then the member of the global-one group that a draw
    /// RandomFloat(0, total chance) picks, both with their chances taken as rolled.
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level) const;
    /// The modifier pass: the same walk with the attributes' ApplyModifier and draws of its own.
    void ApplyModifier(CombatAttributeAccumulator& accumulator, uint32_t level) const;

    /// Raises every attribute's values by the percentage.
    void ScaleValues(float percent);
    /// Adds every attribute's level-1 worth.
    void AddCost(CostInfo_DamageAttributes& cost) const;

    /// Deletes every attribute. The global chances and the generator stay.
    void Clear();
    void SetRandom(RandomUniform* random) { lootRandom_ = random; }
    RandomUniform* GetRandom() const { return lootRandom_; }

    /// Chance in percent that the global groups fire at a level of 1 or more: at level 1 the
    /// suffix's chance when above 0, else the prefix's when above 0, else the list's; the list's
    /// entry at any other level.
    float GetGroupChance(uint32_t level) const;
    /// The member of the global-one group that a draw from 0 to the sum of the members' chances
    /// at the level selects: the first whose running sum is not below the draw. Null when the
    /// group is empty or the draw exceeds the sum.
    const DamageAttribute* PickGlobalOne(uint32_t level, float pick) const;
    /// Sum of the chances of the global-one group at a level.
    float GlobalOneTotal(uint32_t level) const;

    const AttributeList& GetGlobalOneList() const { return globalOneList_; }
    const AttributeList& GetGlobalAllList() const { return globalAllList_; }
    const AttributeList& GetAlwaysList() const { return alwaysList_; }
    const std::vector<float>& GetGlobalChances() const { return globalChance_; }
    float GetPrefixGlobalChance() const { return prefixGlobalChance_; }
    float GetSuffixGlobalChance() const { return suffixGlobalChance_; }

protected:
    /// Reads an item with its optional prefix and suffix records: the store's chance keys, the
    /// section of its item class and the common kinds, each kind from the item (jittered by 20
    /// percent), then the prefix and the suffix (by their own "lootRandomizerJitter").
    void LoadEquipment(const DamageKindOrders& orders, const char* globalChanceKey, const LoadTable& record,
                       const LoadTable* prefixRecord, const LoadTable* suffixRecord, bool isArmor);
    /// Reads one record in the skill order, without randomising.
    void LoadSkill(const DamageKindOrders& orders, const char* globalChanceKey, const LoadTable& record);
    /// One kind from one record: kept and jittered when it loads, else dropped.
    void LoadKind(const DamageKindRow& kind, const LoadTable& record, float jitterPercent);

private:
    /// One pass of Apply or ApplyModifier.
    void RunPass(CombatAttributeAccumulator& accumulator, uint32_t level, bool modifierPass) const;
    void DescribeGroup(const AttributeList& group, const char* plainTag, const char* percentTag, float chance,
                       DescriptionLines& modifierLines, uint32_t level, uint32_t otherLevel, bool comparison) const;

    AttributeList globalOneList_;
    AttributeList globalAllList_;
    AttributeList alwaysList_;
    RandomUniform* lootRandom_ = nullptr;
    std::vector<float> globalChance_;
    float prefixGlobalChance_ = 0.0f;
    float suffixGlobalChance_ = 0.0f;
};

/// The offensive attributes of an equipment item and its rolled prefix and suffix.
class DamageAttributeStore_Equipment : public DamageAttributeStore {
public:
    /// The prefix and suffix records may be absent. Armour reads per-level physical damage,
    /// weapons (shields and staves included) their base physical damage and base damage kinds.
    void Load(const LoadTable& record, const LoadTable* prefixRecord, const LoadTable* suffixRecord, bool isArmor);
};

/// The offensive attributes of a skill or an attribute pack.
class DamageAttributeStore_Skill : public DamageAttributeStore {
public:
    void Load(const LoadTable& record);
};

/// Attributes dealt back to a character that strikes the owner. A damage store with the
/// "retaliation" keys; what it adds to an attack is the answer sent to the attacker.
class RetaliationAttributeStore : public DamageAttributeStore {};

class RetaliationAttributeStore_Equipment : public RetaliationAttributeStore {
public:
    /// Armour and weapons read the same kinds; the flag is taken for symmetry with the item's
    /// other stores.
    void Load(const LoadTable& record, const LoadTable* prefixRecord, const LoadTable* suffixRecord, bool isArmor);
};

class RetaliationAttributeStore_Skill : public RetaliationAttributeStore {
public:
    void Load(const LoadTable& record);
};

} // namespace GAME
