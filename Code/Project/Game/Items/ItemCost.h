// The cost information of an equipment item: seven small records that sum up, per attribute
// family, how strong and how many the item's attributes are, read by the item's cost and
// requirement equations under fixed variable names, and dumped to the log for designers. The
// attribute stores fill the first five while the item is rebuilt; the skill augment record is
// copied then, the shield record is set when a shield loads. A value member of its item.
#pragma once

#include "Game/Attributes/AttributeCost.h"
#include "Game/Attributes/CharAttribute.h"
#include "Game/Attributes/SkillAttribute.h"

#include <cstdint>
#include <string_view>

namespace GAME {

/// Every skill, mastery or all-skills increment adds its level to the sum and 1 to the count.
struct CostInfo_SkillAugment {
    uint32_t levelSum = 0;
    uint32_t count = 0;
};

/// A shield's block values as loaded, before affix modifiers; 0 for every other item.
struct CostInfo_Shield {
    float blockChance = 0.0f;
    float blockDefense = 0.0f;
    float blockAbsorption = 0.0f;
    float blockRecoveryTime = 0.0f;
};

struct ItemCostInfo {
    CostInfo_CharAttributes character;
    CostInfo_SkillAttributes skill;
    CostInfo_DefenseAttributes defense;
    CostInfo_DamageAttributes damage;
    CostInfo_RetaliationAttributes retaliation;
    CostInfo_SkillAugment augment;
    CostInfo_Shield shield;

    /// The record fields under their equation names ("charPrimaryAtt" to "shieldBlockRecoveryTime",
    /// "totalAttCount", and the "charAttr" names that always read 0), counts as floats. False for
    /// a name that is not one of them.
    bool GetVariable(std::string_view name, float& value) const;
    /// The ten character counts, the skill bonus count, the defence, damage, retaliation and skill
    /// augment counts.
    float GetTotalAttributeCount() const;
    /// Clears the records the stores fill (all but the shield record).
    void ClearStoreRecords();
    /// The seven record dumps and the total count, to the engine log at information level.
    void Dump() const;
};

/// A cost from an equation value: e + e x 0.01 x percent, plus 0.5, truncated. Clamped to
/// 0..2147483647 first, so a negative or huge value cannot wrap; not-a-number gives 0.
uint32_t RoundItemCost(float equationValue, float percent);
/// value + 0.5 truncated, clamped the same way.
uint32_t RoundItemValue(float value);

} // namespace GAME
