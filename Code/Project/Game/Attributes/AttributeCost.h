// The attribute parts of an item's worth estimate. The item zeroes them, its attribute stores add
// their level-1 worth, and the item's cost equation reads the fields as variables. Plain data,
// used on the thread that loads the item.
#pragma once

#include <cstdint>

namespace GAME {

/// Offensive worth; the cost equation reads the fields under the item's own variable names.
struct CostInfo_DamageAttributes {
    float avgBase = 0.0f;
    float avgPierceRatio = 0.0f;
    float avgBonus = 0.0f;
    float avgOverTime = 0.0f;
    float mod = 0.0f;
    float modDur = 0.0f;
    int32_t count = 0;
};

/// Worth of the damage an item deals back to its owner's attackers.
struct CostInfo_RetaliationAttributes : CostInfo_DamageAttributes {};

/// Defensive worth, read as "defenseAttrArmor", "defenseAttrBase", "defenseAttrBaseDuration",
/// "defenseAttrMod", "defenseAttrModDuration" and "defenseAttrCount".
struct CostInfo_DefenseAttributes {
    float armor = 0.0f;
    float base = 0.0f;
    float baseDuration = 0.0f;
    float mod = 0.0f;
    float modDuration = 0.0f;
    int32_t count = 0;
};

} // namespace GAME
