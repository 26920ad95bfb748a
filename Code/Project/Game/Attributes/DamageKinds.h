// The kinds of offensive and retaliation attribute, one row each. A row names everything that
// sets a kind apart: its class name, the family behaviour it takes, its combat type, its record
// keys, its text tag, the combat attribute it adds to an attack and where the stores read it.
// Keys follow one rule per family from the kind's stem; the few kinds that break the rule say so
// in their row. The tables are built once, on first use, and are read-only afterwards, so any
// thread may read them.
//
// The order of the rows in each store order is the order in which a store reads the kinds, and
// so the order of their description lines and of the random draws that rebuild an item from its
// seed. Do not reorder them.
#pragma once

#include "Game/Attributes/CombatTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace GAME {

/// What a kind stores per level, and so how it loads, jitters, scales and describes itself.
enum class DamageFamily : uint8_t {
    Abs,          ///< a value range per level
    AbsMod,       ///< a percentage modifier per level
    Dur,          ///< a value range and a duration range per level
    DurMod,       ///< a percentage modifier and a duration modifier per level
    BasePhysical, ///< a weapon's single base physical range and pierce ratio
    Physical,     ///< per-level physical damage with a pierce ratio
};

/// The parent a kind's behaviour comes from: its text group, its jitter and worth rules and the
/// combat attribute it makes.
enum class DamageVariant : uint8_t {
    AbsBase,
    AbsBaseElemental,
    AbsBonus,
    AbsBonusElemental,
    Reflex,
    Influence,
    InfluenceHidden,
    AbsModBase,
    AbsModBonus,
    DurBase,
    DurBaseElemental,
    DurBonus,
    DurFixed,
    DurModBase,
    DurModBonus,
    BasePhysical,
    Physical,
};

/// Which of the three description lists a kind writes to.
enum class DamageTextGroup : uint8_t { Base, Modifier, Bonus, None };

/// The combat attribute a kind adds to an attack when it fires.
enum class CombatAttributeClass : uint8_t {
    AbsDamage,
    AbsDamageElemental,
    ReflexDamage,
    DurDamage,
    DurDamageElemental,
    DurFixedDamage,
    AbsDamageMod,
    DurDamageMod,
    AbsDamage_Disruption,
    AbsDamage_PercentLife,
    AbsDamage_LifeLeech,
    AbsDamage_ManaBurn,
    InfluenceDamage_Taunt,
    InfluenceDamage_Convert,
    InfluenceDamage_Fear,
    InfluenceDamage_Confusion,
    Damage_BasePhysical,
    Damage_BonusPhysical,
};

/// Kinds that add several combat attributes when they fire.
enum class CombatFanOut : uint8_t {
    None,
    ElementalThird, ///< a third of the value each as cold, fire and lightning
    Elemental,      ///< the full modifier each as cold, fire and lightning
    Speeds,         ///< the same amount and duration as attack, cast and run speed
};

struct DamageKindRow {
    /// The kind's class name, as texts and logs name it ("DamageAttributeAbs_Cold").
    std::string_view name;
    DamageVariant variant = DamageVariant::AbsBonus;
    CombatType type = CombatType::BasePhysical;
    CombatAttributeClass makes = CombatAttributeClass::AbsDamage;
    CombatFanOut fanOut = CombatFanOut::None;

    std::string chanceKey;
    std::string xorKey;
    std::string globalKey;
    /// Value keys; those a family does not read stay empty.
    std::string minKey;
    std::string maxKey;
    std::string durationMinKey;
    std::string durationMaxKey;
    std::string modifierKey;
    std::string durationModifierKey;
    /// Mana burn's damage ratio list, physical damage's pierce ratio list.
    std::string ratioKey;
    std::string textTag;

    DamageFamily Family() const;
    DamageTextGroup TextGroup() const;
};

/// Every offensive kind: the weapon's base physical damage, the armour's physical damage, the rest
/// of the weapon section, the equipment order, then the kinds only skills read.
std::span<const DamageKindRow> DamageKindRows();
/// Every retaliation kind, in the equipment order.
std::span<const DamageKindRow> RetaliationKindRows();

/// The row of a class name, or null.
const DamageKindRow* FindDamageKind(std::string_view name);

/// The orders in which the stores read the kinds.
struct DamageKindOrders {
    /// Armour items read this before the common kinds.
    std::span<const DamageKindRow* const> armour;
    /// Weapons read these before the common kinds; the first is the base physical damage.
    std::span<const DamageKindRow* const> weapon;
    /// Read by every item after its armour or weapon section.
    std::span<const DamageKindRow* const> equipment;
    /// Read by skills and attribute packs.
    std::span<const DamageKindRow* const> skill;
};

const DamageKindOrders& DamageStoreOrders();
/// The retaliation orders have no armour or weapon section.
const DamageKindOrders& RetaliationStoreOrders();

} // namespace GAME
