// The defence attributes that one record grants, applied when the owner is struck and listed in
// its texts. Three loads read three kinds of record: an equipment item with its rolled prefix and
// suffix (jittered), a skill profile or attribute pack, and a character's base resistances. Owned
// by the item, skill profile, attribute pack or character bio; filled on the thread that loads
// the owner, then only read. The generator is borrowed for the length of one load.
#pragma once

#include "Game/Attributes/CombatTypes.h"
#include "Game/Attributes/DefenseAttribute.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class CombatAttributeAccumulator;
class LoadTable;
class RandomUniform;
struct CostInfo_DefenseAttributes;

class DefenseAttributeStore {
public:
    using AttributeList = std::vector<std::unique_ptr<DefenseAttribute>>;

    DefenseAttributeStore() = default;
    virtual ~DefenseAttributeStore() = default;
    DefenseAttributeStore(const DefenseAttributeStore&) = delete;
    DefenseAttributeStore& operator=(const DefenseAttributeStore&) = delete;

    void AddDescription(DescriptionLines& baseLines, DescriptionLines& bonusLines, uint32_t level) const;
    void AddComparison(DescriptionLines& baseLines, DescriptionLines& bonusLines, uint32_t level,
                       uint32_t otherLevel) const;
    /// Takes ownership; null is ignored.
    void Add(std::unique_ptr<DefenseAttribute> attribute);

    /// Applies every attribute in order with the accumulator's generator, the chance not yet
    /// rolled.
    void Apply(CombatAttributeAccumulator& accumulator, uint32_t level) const;

    void ScaleValues(float percent);
    void AddCost(CostInfo_DefenseAttributes& cost) const;

    RandomUniform* GetRandom() const { return random_; }
    void SetRandom(RandomUniform* random) { random_ = random; }

    const AttributeList& GetAttributes() const { return attributes_; }

protected:
    void Clear() { attributes_.clear(); }
    /// One kind from one record: kept and jittered when it loads, else dropped.
    void LoadKind(const DefenseKindRow& kind, const LoadTable& record, bool keepEmpty, float jitterPercent);

private:
    AttributeList attributes_;
    RandomUniform* random_ = nullptr;
};

class DefenseAttributeStore_Equipment : public DefenseAttributeStore {
public:
    /// Armour first gets its protection for the region (head 2, torso 3, arms 4, legs 5, other
    /// armour 0); weapons, shields included, get none.
    void Load(const LoadTable& record, const LoadTable* prefixRecord, const LoadTable* suffixRecord, bool isArmor,
              int32_t region);
};

class DefenseAttributeStore_Skill : public DefenseAttributeStore {
public:
    void Load(const LoadTable& record);
};

/// A character's base resistances: always the same 12 kinds, 0 where the record is silent, one
/// value per difficulty.
class DefenseAttributeStore_Character : public DefenseAttributeStore {
public:
    void Load(const LoadTable& record);
};

} // namespace GAME
