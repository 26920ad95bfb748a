// The one numbering of damage and effect kinds that damage, retaliation, defence and combat
// attributes, effects over time and play statistics share. The numbers travel in packets and
// index statistics, so they keep their values. 1, 30, 33 and 38 belong to no stored attribute
// kind: 30 is the armour protection entry of an attack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

enum class CombatType : int32_t {
    BasePhysical = 0,
    Physical = 2,
    PierceRatio = 3,
    Pierce = 4,
    Cold = 5,
    Fire = 6,
    Poison = 7,
    Lightning = 8,
    Life = 9,
    ManaBurn = 10,
    Disruption = 11,
    PercentCurrentLife = 12,
    Bleeding = 13,
    TotalSpeed = 14,
    AttackSpeed = 15,
    SpellCastSpeed = 16,
    RunSpeed = 17,
    LifeLeech = 18,
    ManaLeach = 19,
    OffensiveAbility = 20,
    DefensiveAbility = 21,
    OffensiveReduction = 22,
    DefensiveReduction = 23,
    Fumble = 24,
    ProjectileFumble = 25,
    TotalDamageReductionPercent = 26,
    TotalDamageReductionAbsolute = 27,
    TotalResistanceReductionPercent = 28,
    TotalResistanceReductionAbsolute = 29,
    AbsorptionProtection = 30,
    Absorption = 31,
    Protection = 32,
    Stun = 34,
    Trap = 35,
    Freeze = 36,
    Petrify = 37,
    Taunt = 39,
    Convert = 40,
    Fear = 41,
    Confusion = 42,
    BlockModifier = 43,
    Reflect = 44,
    ElementalDamage = 45,
    ManaBurnRatio = 46,
};

/// Highest combat type number; a received kind outside 0 to this is not one of ours.
constexpr int32_t kLastCombatType = 46;

/// The lines of an item's or skill's description, one localised text each.
using DescriptionLines = std::vector<std::wstring>;

} // namespace GAME
