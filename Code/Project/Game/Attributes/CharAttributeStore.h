// The character attributes that one thing grants: the character's own record, an equipment item
// with its prefix and suffix, a skill (and its mana reserve apart), or an attribute pack. Each
// variant reads its kinds in a fixed order, which is the order of description lines and of the
// random draws that rebuild an item from its seed. A store is a member of its owner; it is filled
// while the owner loads (with a borrowed generator only then) and read on the main thread.
#pragma once

#include "Game/Attributes/CharAttribute.h"

#include <memory>
#include <vector>

namespace GAME {

class CharAttributeStore {
public:
    using AttributeList = std::vector<std::unique_ptr<CharAttribute>>;

    CharAttributeStore() = default;
    virtual ~CharAttributeStore() = default;
    CharAttributeStore(const CharAttributeStore&) = delete;
    CharAttributeStore& operator=(const CharAttributeStore&) = delete;

    void AddDescription(DescriptionLines& baseLines, DescriptionLines& lines, uint32_t level) const;
    void AddComparison(DescriptionLines& baseLines, DescriptionLines& lines, uint32_t level, uint32_t otherLevel) const;
    /// Takes ownership; duplicates are allowed.
    void Add(std::unique_ptr<CharAttribute> attribute);
    /// Runs at every rebuild of a character's statistics: one walk, no allocation.
    void Apply(CharacterStats& stats, uint32_t level) const;
    void ScaleValues(float percent);
    void SetRandom(RandomUniform* random) { random_ = random; }
    RandomUniform* GetRandom() const { return random_; }
    void AddCost(CostInfo_CharAttributes& cost) const;

    const AttributeList& GetAttributes() const { return attributes_; }

protected:
    void Clear() { attributes_.clear(); }
    /// Loads a kind from one record and keeps it when present.
    void LoadPresent(const CharAttributeKindRow& kind, const LoadTable& record);

private:
    AttributeList attributes_;
    RandomUniform* random_ = nullptr;
};

/// A character's own strength, dexterity, intelligence, life and mana (always kept, so that
/// saves and spent points can set them) and its regeneration, speeds and abilities, one value
/// per difficulty.
class CharAttributeStore_Bio : public CharAttributeStore {
public:
    void Load(const LoadTable& record);
    /// The first attribute of the statistic holds the one value from now on; logs and changes
    /// nothing when the store has none.
    void SetBaseValue(int32_t stat, float value);
    /// The level-1 value of the first attribute of the statistic, 0 when none.
    float GetBaseValue(int32_t stat) const;
    /// Counts the loads and base value changes, so that a change can be seen without a copy.
    uint32_t GetRevision() const { return revision_; }

private:
    uint32_t revision_ = 0;
};

class CharAttributeStore_Equipment : public CharAttributeStore {
public:
    /// A weapon's speed word first, then 57 kinds from the item, prefix and suffix, jittered
    /// where their row says so. The prefix and suffix may be absent.
    void Load(const LoadTable& record, const LoadTable* prefixRecord, const LoadTable* suffixRecord, bool isArmor);
};

/// The 55 kinds of a skill or attribute pack; no mana reserve, no speed word.
class CharAttributeStore_Skill : public CharAttributeStore {
public:
    void Load(const LoadTable& record);
};

/// A skill's mana reserve, applied after its bonuses.
class CharAttributeStore_SkillPenalty : public CharAttributeStore {
public:
    void Load(const LoadTable& record);
};

} // namespace GAME
