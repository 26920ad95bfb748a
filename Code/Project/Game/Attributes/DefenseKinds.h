// The kinds of defence attribute, one row each: resistances to a damage kind or to its duration,
// percentage modifiers of those, resistances to control effects, block modifier and reflection.
// Built once on first use and read-only afterwards; any thread may read them. The store orders
// fix the order of description lines and of the jitter draws that rebuild an item from its seed.
#pragma once

#include "Game/Attributes/CombatTypes.h"

#include <span>
#include <string>
#include <string_view>

namespace GAME {

/// The behaviour a defence kind takes: the combat attribute it adds and its worth field.
enum class DefenseVariant : uint8_t {
    Abs,           ///< absolute resistance
    AbsRestricted, ///< resistance to a control effect
    Dur,           ///< resistance to the duration of damage over time
    AbsMod,        ///< percentage modifier of a resistance, protection or absorption
    DurMod,        ///< percentage modifier of a duration resistance
    Misc,          ///< block chance modifier and reflection: entries that never merge
};

enum class DefenseSpecial : uint8_t {
    None,
    ElementalResistance, ///< adds the full amount as cold, fire and lightning resistance
    NoText,              ///< monster-only kinds that never reach a description
};

struct DefenseKindRow {
    /// The kind's class name ("DefenseAttributeAbs_Fire").
    std::string name;
    DefenseVariant variant = DefenseVariant::Abs;
    CombatType type = CombatType::Physical;
    DefenseSpecial special = DefenseSpecial::None;
    std::string valueKey;
    /// Always the value key followed by "Chance".
    std::string chanceKey;
    std::string textTag;
};

/// All 55 kinds.
std::span<const DefenseKindRow> DefenseKindRows();
const DefenseKindRow* FindDefenseKind(std::string_view name);

/// The orders of the three stores: equipment 52 kinds, skill 55, character 12.
struct DefenseKindOrders {
    std::span<const DefenseKindRow* const> equipment;
    std::span<const DefenseKindRow* const> skill;
    std::span<const DefenseKindRow* const> character;
};

const DefenseKindOrders& DefenseStoreOrders();

} // namespace GAME
