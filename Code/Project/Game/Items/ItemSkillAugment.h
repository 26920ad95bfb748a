// What an item, its affixes and a relic set into it do to the wearer's skills: extra levels for
// named skills, for named masteries or for all skills, and skills granted outright. Equipment and
// relics own one and apply it while worn. Increments are only ever appended, so loading an affix
// adds to the item's own; Clear starts over. Main thread only, but for record loading.
#pragma once

#include "Game/Items/ItemCost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Character;
class LoadTable;
struct DescriptionLine;

class ItemSkillAugment {
public:
    struct Increment {
        std::string recordName; ///< normalised: lower case, backslashes
        int32_t level = 0;
    };
    struct GrantedSkill {
        std::string recordName; ///< as the record gives it
        int32_t level = 0;
        uint32_t skillId = 0; ///< the Skill object, 0 until created or when the record is no skill
    };

    ItemSkillAugment() = default;
    virtual ~ItemSkillAugment();
    ItemSkillAugment(const ItemSkillAugment&) = delete;
    ItemSkillAugment& operator=(const ItemSkillAugment&) = delete;

    /// Appends the record's "augmentSkill", "augmentMastery", "augmentAllLevel" and granted
    /// "itemSkillName" entries.
    void Load(const LoadTable& record);
    void LoadByName(const std::string& recordName);
    /// Destroys the granted skill objects and forgets everything.
    void Clear();
    /// Creates the granted skills that have no object yet, keeping those that are skills.
    void CreateGrantedSkills();
    void ApplyTo(Character& character) const;
    void RemoveFrom(Character& character) const;
    void AppendDescription(int32_t textStyle, std::vector<DescriptionLine>& lines) const;
    void GetCostRecord(CostInfo_SkillAugment& out) const { out = cost_; }

    const std::vector<Increment>& GetSkillIncrements() const { return skills_; }
    const std::vector<Increment>& GetMasteryIncrements() const { return masteries_; }
    uint32_t GetAllSkillsLevel() const { return allSkillsLevel_; }
    const std::vector<GrantedSkill>& GetGrantedSkills() const { return granted_; }

private:
    std::vector<Increment> skills_;
    std::vector<Increment> masteries_;
    uint32_t allSkillsLevel_ = 0;
    std::vector<GrantedSkill> granted_;
    CostInfo_SkillAugment cost_;
};

} // namespace GAME
