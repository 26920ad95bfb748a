// The full set of bonuses that one record grants, in one object: character, skill, offensive,
// retaliation and defence attributes, each in the store made for such records. The game's
// monster, player and pet bonuses, item sets and the two bonuses of a relic or charm are packs.
// The pack loads its stores and forwards its owner's requests to them. Owned by its item set,
// relic or the game rules; filled while its owner loads, read on the main thread.
#pragma once

#include "Game/Attributes/CharAttributeStore.h"
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Game/Attributes/SkillAttribute.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class CombatAttributeAccumulator;
class LoadTable;
struct DescriptionLine;

class AttributePak {
public:
    AttributePak() = default;
    virtual ~AttributePak() = default;
    AttributePak(const AttributePak&) = delete;
    AttributePak& operator=(const AttributePak&) = delete;

    /// Loads the named record through the object manager; a record that does not load leaves the
    /// stores empty.
    virtual void Load(std::string_view recordName);
    virtual void LoadStores(const LoadTable& record);
    virtual void ApplyCharAttributes(CharacterStats& stats, uint32_t level) const;
    virtual void ApplySkillAttributes(SkillAttributeAccumulator& accumulator, uint32_t level) const;
    virtual void ApplyDamage(CombatAttributeAccumulator& accumulator, uint32_t level) const;
    virtual void ApplyDamageModifiers(CombatAttributeAccumulator& accumulator, uint32_t level) const;
    virtual void ApplyRetaliation(CombatAttributeAccumulator& accumulator, uint32_t level) const;
    virtual void ApplyDefense(CombatAttributeAccumulator& accumulator, uint32_t level) const;
    /// Every store's lines at the level, each in the style, in the order damage, defence,
    /// retaliation, character, skill.
    virtual void AddDescription(uint32_t level, int32_t textStyle, std::vector<DescriptionLine>& lines) const;

    const std::string& GetRecordName() const { return recordName_; }
    const CharAttributeStore_Skill& GetCharAttributes() const { return charAttributes_; }
    const SkillAttributeStore_Skill& GetSkillAttributes() const { return skillAttributes_; }
    const DamageAttributeStore_Skill& GetDamageAttributes() const { return damageAttributes_; }
    const RetaliationAttributeStore_Skill& GetRetaliationAttributes() const { return retaliationAttributes_; }
    const DefenseAttributeStore_Skill& GetDefenseAttributes() const { return defenseAttributes_; }

private:
    std::string recordName_;
    CharAttributeStore_Skill charAttributes_;
    SkillAttributeStore_Skill skillAttributes_;
    DamageAttributeStore_Skill damageAttributes_;
    RetaliationAttributeStore_Skill retaliationAttributes_;
    DefenseAttributeStore_Skill defenseAttributes_;
};

} // namespace GAME
