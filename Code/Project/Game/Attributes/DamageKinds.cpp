/*
 * Builds two fixed tables of damage kinds, one for damage dealt and one for retaliation, and the
 * order in which each sort of owner reads them. The builder functions make one row per kind,
 * deriving its record keys and text tag from a prefix and a stem, and patch the few rows that
 * break the rule. KindTable then keeps the rows and turns each list of names into pointers to
 * them, so a name in an order must match a row exactly. Each table is built on first use and is
 * only read afterwards. A new kind needs both a row and a place in at least one order, or no store
 * reads it.
 */
#include "Game/Attributes/DamageKinds.h"

#include "Utility/Assert.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace GAME {

namespace {

using V = DamageVariant;
using T = CombatType;
using M = CombatAttributeClass;

// The orders in which the stores read the kinds, by name. A kind that is in none of an order's
// lists is not read there. The skill orders are the equipment orders with a few kinds moved or
// added, so both are put together from the runs they share.

template <size_t... N>
constexpr std::array<std::string_view, (N + ...)> Join(const std::array<std::string_view, N>&... runs) {
    std::array<std::string_view, (N + ...)> joined{};
    // The fold copies the runs from left to right, and each copy returns the position where the
    // next one starts. With runs of 2, 51, 10 and 7 names the result holds 70, and the last copy
    // ends exactly at its end, because the size is the sum of the same counts.
    auto out = joined.begin();
    ((out = std::copy(runs.begin(), runs.end(), out)), ...);
    return joined;
}

/// Armour items, before the common kinds.
constexpr std::array<std::string_view, 1> kDamageArmourOrder = {
    "DamageAttribute_Physical",
};

/// Weapons, before the common kinds.
constexpr std::array<std::string_view, 7> kDamageWeaponOrder = {
    "DamageAttribute_BasePhysical",     "DamageAttributeAbsBase_Fire",   "DamageAttributeAbsBase_Cold",
    "DamageAttributeAbsBase_Lightning", "DamageAttributeAbsBase_Poison", "DamageAttributeAbsBase_Life",
    "DamageAttributeAbs_BonusPhysical",
};

/// The common kinds from the physical modifiers to the fumbles, read by items and skills alike.
constexpr std::array<std::string_view, 51> kDamageCommonRun = {
    "DamageAttributeAbsMod_Physical",
    "DamageAttributeDurMod_Physical",
    "DamageAttributeAbsMod_PierceRatio",
    "DamageAttributeAbs_Pierce",
    "DamageAttributeAbsMod_Pierce",
    "DamageAttributeDur_Bleeding",
    "DamageAttributeAbsMod_Bleeding",
    "DamageAttributeDurMod_Bleeding",
    "DamageAttributeAbs_ElementalDamage",
    "DamageAttributeAbsMod_Elemental",
    "DamageAttributeAbs_Fire",
    "DamageAttributeDur_Fire",
    "DamageAttributeAbsMod_Fire",
    "DamageAttributeDurMod_Fire",
    "DamageAttributeAbs_Cold",
    "DamageAttributeDur_Cold",
    "DamageAttributeAbsMod_Cold",
    "DamageAttributeDurMod_Cold",
    "DamageAttributeAbs_Lightning",
    "DamageAttributeDur_Lightning",
    "DamageAttributeAbsMod_Lightning",
    "DamageAttributeDurMod_Lightning",
    "DamageAttributeAbs_Poison",
    "DamageAttributeDur_Poison",
    "DamageAttributeAbsMod_Poison",
    "DamageAttributeDurMod_Poison",
    "DamageAttributeAbs_PercentCurrentLife",
    "DamageAttributeAbs_Life",
    "DamageAttributeDur_Life",
    "DamageAttributeAbsMod_Life",
    "DamageAttributeDurMod_Life",
    "DamageAttributeAbs_LifeLeech",
    "DamageAttributeDur_LifeLeach",
    "DamageAttributeDurMod_LifeLeach",
    "DamageAttributeAbs_ManaBurn",
    "DamageAttributeAbsMod_ManaBurn",
    "DamageAttributeDur_ManaLeach",
    "DamageAttributeDurMod_ManaLeach",
    "DamageAttributeDur_OffensiveAbility",
    "DamageAttributeDurMod_OffensiveAbility",
    "DamageAttributeDur_DefensiveAbility",
    "DamageAttributeDurMod_DefensiveAbility",
    "DamageAttributeDur_OffensiveReduction",
    "DamageAttributeDurMod_OffensiveReduction",
    "DamageAttributeDur_DefensiveReduction",
    "DamageAttributeDur_TotalDamageReductionPercent",
    "DamageAttributeDur_TotalDamageReductionAbsolute",
    "DamageAttributeDur_TotalResistanceReductionPercent",
    "DamageAttributeDur_TotalResistanceReductionAbsolute",
    "DamageAttributeDur_Fumble",
    "DamageAttributeDur_ProjectileFumble",
};

/// The speeds, near the end of both orders.
constexpr std::array<std::string_view, 7> kDamageSpeedRun = {
    "DamageAttributeDur_TotalSpeed",     "DamageAttributeDur_AttackSpeed",       "DamageAttributeDurMod_AttackSpeed",
    "DamageAttributeDur_SpellCastSpeed", "DamageAttributeDurMod_SpellCastSpeed", "DamageAttributeDur_RunSpeed",
    "DamageAttributeDurMod_RunSpeed",
};

/// Stun, freeze, petrify and the influences, as items read them.
constexpr std::array<std::string_view, 6> kDamageEquipmentControls = {
    "DamageAttributeReflex_Stun",    "DamageAttributeAbsMod_Stun", "DamageAttributeReflex_Freeze",
    "DamageAttributeReflex_Petrify", "DamageAttributeAbs_Convert", "DamageAttributeAbs_Confusion",
};

/// Every item, after its armour or weapon section; disruption comes last.
constexpr auto kDamageEquipmentOrder = Join(kDamageCommonRun, kDamageEquipmentControls, kDamageSpeedRun,
                                            std::array<std::string_view, 1>{"DamageAttributeAbs_Disruption"});

/// Skills begin with their physical damage and its kind over time.
constexpr std::array<std::string_view, 2> kDamageSkillPhysical = {
    "DamageAttribute_Physical",
    "DamageAttributeDur_Physical",
};

/// Disruption right after the fumbles, and the trap, taunt and fear that only skills read.
constexpr std::array<std::string_view, 10> kDamageSkillControls = {
    "DamageAttributeAbs_Disruption", "DamageAttributeReflex_Stun",   "DamageAttributeAbsMod_Stun",
    "DamageAttributeReflex_Trap",    "DamageAttributeReflex_Freeze", "DamageAttributeReflex_Petrify",
    "DamageAttributeAbs_Taunt",      "DamageAttributeAbs_Convert",   "DamageAttributeAbs_Fear",
    "DamageAttributeAbs_Confusion",
};

/// Skills and attribute packs.
constexpr auto kDamageSkillOrder = Join(kDamageSkillPhysical, kDamageCommonRun, kDamageSkillControls, kDamageSpeedRun);

/// Retaliation, up to the elemental kinds.
constexpr std::array<std::string_view, 10> kRetaliationHeadRun = {
    "RetaliationAttributeAbs_Physical",       "RetaliationAttributeDur_Physical",
    "RetaliationAttributeAbsMod_Physical",    "RetaliationAttributeDurMod_Physical",
    "RetaliationAttributeAbsMod_PierceRatio", "RetaliationAttributeAbs_Pierce",
    "RetaliationAttributeAbsMod_Pierce",      "RetaliationAttributeDur_Bleeding",
    "RetaliationAttributeDurMod_Bleeding",    "RetaliationAttributeAbs_ElementalDamage",
};

// Each element keeps its four kinds together in both retaliation orders and only the place of the
// element changes, which is why each has a run of its own. The head run fills places 0 to 9, so
// cold takes 10 to 13 for items and 14 to 17 for skills.
constexpr std::array<std::string_view, 4> kRetaliationColdRun = {
    "RetaliationAttributeAbs_Cold",
    "RetaliationAttributeDur_Cold",
    "RetaliationAttributeAbsMod_Cold",
    "RetaliationAttributeDurMod_Cold",
};

// Places 14 to 17 for items, but 22 to 25 for skills, where poison is the last of the four.
constexpr std::array<std::string_view, 4> kRetaliationPoisonRun = {
    "RetaliationAttributeAbs_Poison",
    "RetaliationAttributeDur_Poison",
    "RetaliationAttributeAbsMod_Poison",
    "RetaliationAttributeDurMod_Poison",
};

// Places 18 to 21 in both orders, since two runs of four stand before it either way.
constexpr std::array<std::string_view, 4> kRetaliationLightningRun = {
    "RetaliationAttributeAbs_Lightning",
    "RetaliationAttributeDur_Lightning",
    "RetaliationAttributeAbsMod_Lightning",
    "RetaliationAttributeDurMod_Lightning",
};

// Places 22 to 25 for items and 10 to 13 for skills. All four runs have the same length, so the
// tail starts at 26 in both orders.
constexpr std::array<std::string_view, 4> kRetaliationFireRun = {
    "RetaliationAttributeAbs_Fire",
    "RetaliationAttributeDur_Fire",
    "RetaliationAttributeAbsMod_Fire",
    "RetaliationAttributeDurMod_Fire",
};

/// After the elemental kinds.
constexpr std::array<std::string_view, 23> kRetaliationTailRun = {
    "RetaliationAttributeAbs_PercentCurrentLife",
    "RetaliationAttributeAbs_Life",
    "RetaliationAttributeDur_Life",
    "RetaliationAttributeAbsMod_Life",
    "RetaliationAttributeDurMod_Life",
    "RetaliationAttributeDur_LifeLeach",
    "RetaliationAttributeDurMod_LifeLeach",
    "RetaliationAttributeDur_ManaLeach",
    "RetaliationAttributeDurMod_ManaLeach",
    "RetaliationAttributeDur_OffensiveAbility",
    "RetaliationAttributeDurMod_OffensiveAbility",
    "RetaliationAttributeDur_DefensiveAbility",
    "RetaliationAttributeDurMod_DefensiveAbility",
    "RetaliationAttributeDur_OffensiveReduction",
    "RetaliationAttributeDurMod_OffensiveReduction",
    "RetaliationAttributeReflex_Stun",
    "RetaliationAttributeAbsMod_Stun",
    "RetaliationAttributeDur_AttackSpeed",
    "RetaliationAttributeDurMod_AttackSpeed",
    "RetaliationAttributeDur_SpellCastSpeed",
    "RetaliationAttributeDurMod_SpellCastSpeed",
    "RetaliationAttributeDur_RunSpeed",
    "RetaliationAttributeDurMod_RunSpeed",
};

/// Items read the elements cold, poison, lightning, fire.
constexpr auto kRetaliationEquipmentOrder = Join(kRetaliationHeadRun, kRetaliationColdRun, kRetaliationPoisonRun,
                                                 kRetaliationLightningRun, kRetaliationFireRun, kRetaliationTailRun);

/// Skills read them fire, cold, lightning, poison.
constexpr auto kRetaliationSkillOrder = Join(kRetaliationHeadRun, kRetaliationFireRun, kRetaliationColdRun,
                                             kRetaliationLightningRun, kRetaliationPoisonRun, kRetaliationTailRun);

// What every family's row shares: its identity, the exclusive and global keys of its stem and
// its text tag.
DamageKindRow StemRow(std::string_view name, V variant, T type, M makes, const std::string& prefix,
                      const std::string& stem, const std::string& tagPrefix, CombatFanOut fanOut) {
    // Fields that are not set here keep the defaults of the row. The callers add the chance,
    // range, duration or modifier keys of their family, and BuildDamageKinds sets the ratio keys
    // by hand.
    DamageKindRow row;
    row.name = name;
    row.variant = variant;
    row.type = type;
    row.makes = makes;
    row.fanOut = fanOut;
    // For the prefix "offensive" and the stem "Fire" this gives "offensiveFireXOR" and
    // "offensiveFireGlobal". Kinds with the same prefix and stem therefore read the same two
    // entries of a record.
    row.xorKey = prefix + stem + "XOR";
    row.globalKey = prefix + stem + "Global";
    // The tag has a prefix of its own, so kinds that share their keys can still have different
    // texts: "DamageFire" for the value and "DamageModifierFire" for its modifier.
    row.textTag = tagPrefix + stem;
    return row;
}

// The key rule of the value-range and over-time families: prefix, stem, suffix.
DamageKindRow Ranged(std::string_view name, V variant, T type, M makes, const std::string& prefix,
                     const std::string& stem, const std::string& tagPrefix, CombatFanOut fanOut = CombatFanOut::None) {
    DamageKindRow row = StemRow(name, variant, type, makes, prefix, stem, tagPrefix, fanOut);
    // With "offensive" and "Cold" the three keys are "offensiveColdChance", "offensiveColdMin" and
    // "offensiveColdMax".
    row.chanceKey = prefix + stem + "Chance";
    row.minKey = prefix + stem + "Min";
    row.maxKey = prefix + stem + "Max";
    return row;
}

// A range kind that also lasts: everything Ranged sets, plus a range for the duration. The prefix
// usually ends in "Slow", but that is the caller's choice and not added here.
DamageKindRow Timed(std::string_view name, V variant, T type, M makes, const std::string& prefix,
                    const std::string& stem, const std::string& tagPrefix, CombatFanOut fanOut = CombatFanOut::None) {
    DamageKindRow row = Ranged(name, variant, type, makes, prefix, stem, tagPrefix, fanOut);
    // "offensiveSlow" and "Fire" give "offensiveSlowFireDurationMin" and
    // "offensiveSlowFireDurationMax", next to "offensiveSlowFireMin" and "offensiveSlowFireMax"
    // for the amount.
    row.durationMinKey = prefix + stem + "DurationMin";
    row.durationMaxKey = prefix + stem + "DurationMax";
    return row;
}

// The modifier families share the exclusive and global keys of the value kind of their stem
// and read a chance key of their own.
DamageKindRow Modifier(std::string_view name, V variant, T type, M makes, const std::string& prefix,
                       const std::string& stem, const std::string& tagPrefix,
                       CombatFanOut fanOut = CombatFanOut::None) {
    DamageKindRow row = StemRow(name, variant, type, makes, prefix, stem, tagPrefix, fanOut);
    // The word "Modifier" keeps this chance apart from that of the value kind:
    // "offensiveFireModifierChance" here against "offensiveFireChance" there. The amount is a
    // single key, without a minimum and maximum.
    row.chanceKey = prefix + stem + "ModifierChance";
    row.modifierKey = prefix + stem + "Modifier";
    return row;
}

// The modifier of an over-time kind has two amounts, one for the damage and one for the duration.
// The class it makes is fixed to DurDamageMod, and it takes no fan-out, so such rows have
// CombatFanOut::None.
DamageKindRow TimedModifier(std::string_view name, V variant, T type, const std::string& prefix,
                            const std::string& stem, const std::string& tagPrefix) {
    DamageKindRow row = Modifier(name, variant, type, M::DurDamageMod, prefix, stem, tagPrefix);
    // For "offensiveSlow" and "Fire" the row ends up with "offensiveSlowFireModifier" and
    // "offensiveSlowFireDurationModifier". Both are covered by the one chance
    // "offensiveSlowFireModifierChance".
    row.durationModifierKey = prefix + stem + "DurationModifier";
    return row;
}

// Offensive families.
DamageKindRow OffAbs(std::string_view name, V variant, T type, M makes, const std::string& stem,
                     CombatFanOut fanOut = CombatFanOut::None) {
    return Ranged(name, variant, type, makes, "offensive", stem, "Damage", fanOut);
}
// Base damage has its own key prefix, so a weapon can carry "offensiveBaseFireMin" and the bonus
// "offensiveFireMin" side by side without one being read for the other.
DamageKindRow OffBase(std::string_view name, V variant, T type, M makes, const std::string& stem) {
    return Ranged(name, variant, type, makes, "offensiveBase", stem, "tagDamageBase");
}
// The "Slow" in the prefix is what separates damage over time from direct damage of the same stem:
// "offensiveSlowFireMin" against "offensiveFireMin". The exclusive and global keys differ in the
// same way.
DamageKindRow OffDur(std::string_view name, V variant, T type, M makes, const std::string& stem,
                     CombatFanOut fanOut = CombatFanOut::None) {
    return Timed(name, variant, type, makes, "offensiveSlow", stem, "DamageDuration", fanOut);
}
// Uses the prefix of OffAbs, so the modifier of a stem shares "offensiveFireXOR" and
// "offensiveFireGlobal" with the direct damage of that stem.
DamageKindRow OffAbsMod(std::string_view name, V variant, T type, const std::string& stem,
                        CombatFanOut fanOut = CombatFanOut::None) {
    return Modifier(name, variant, type, M::AbsDamageMod, "offensive", stem, "DamageModifier", fanOut);
}
// Uses the prefix of OffDur for the same reason: the modifier and the damage over time of one stem
// must meet on the same exclusive and global keys.
DamageKindRow OffDurMod(std::string_view name, V variant, T type, const std::string& stem) {
    return TimedModifier(name, variant, type, "offensiveSlow", stem, "DamageDurationModifier");
}

// Retaliation families.
DamageKindRow RetAbs(std::string_view name, V variant, T type, M makes, const std::string& stem,
                     CombatFanOut fanOut = CombatFanOut::None) {
    return Ranged(name, variant, type, makes, "retaliation", stem, "Retaliation", fanOut);
}
// Mirrors OffDur with the retaliation prefix: "Cold" gives "retaliationSlowColdMin" and the tag
// "RetaliationDurationCold".
DamageKindRow RetDur(std::string_view name, V variant, T type, M makes, const std::string& stem) {
    return Timed(name, variant, type, makes, "retaliationSlow", stem, "RetaliationDuration");
}
// The variant is always AbsModBonus here, while the offensive helper lets the caller choose
// between AbsModBase and AbsModBonus. Family and TextGroup treat the two alike.
DamageKindRow RetAbsMod(std::string_view name, T type, const std::string& stem) {
    return Modifier(name, V::AbsModBonus, type, M::AbsDamageMod, "retaliation", stem, "RetaliationModifier");
}
// The variant is always DurModBonus, which TextGroup puts in the Bonus group. An offensive row
// with DurModBase goes to the Modifier group instead.
DamageKindRow RetDurMod(std::string_view name, T type, const std::string& stem) {
    return TimedModifier(name, V::DurModBonus, type, "retaliationSlow", stem, "RetaliationDurationModifier");
}

// Makes the rows of the damage table. Their sequence here decides only what DamageKindRows lists;
// the stores follow the order lists by name. Each name must be unique, as a lookup stops at the
// first match.
std::vector<DamageKindRow> BuildDamageKinds() {
    std::vector<DamageKindRow> e;

    // The base physical damage of weapons is filled in by hand because its keys follow no stem
    // rule. It reads the same minimum and maximum keys as DamageAttribute_Physical below. The
    // weapon order names this row and the armour order the other, and the common item order names
    // neither, so one item does not read the pair twice.
    DamageKindRow basePhysical;
    basePhysical.name = "DamageAttribute_BasePhysical";
    basePhysical.variant = V::BasePhysical;
    basePhysical.type = T::BasePhysical;
    basePhysical.makes = M::Damage_BasePhysical;
    // These fields get a fixed text in place of a key built from the stem.
    basePhysical.chanceKey = basePhysical.xorKey = basePhysical.globalKey = "Not Used";
    basePhysical.textTag = "Not Used";
    basePhysical.minKey = "offensivePhysicalMin";
    basePhysical.maxKey = "offensivePhysicalMax";
    // This key ends in "Min", while the per-level row below uses "offensivePierceRatio". The two
    // rows thus share their damage range but take their pierce ratio from different entries.
    basePhysical.ratioKey = "offensivePierceRatioMin";
    e.push_back(basePhysical);

    // Makes the same attribute class as the base row, Damage_BasePhysical, but with a real chance
    // key and real exclusive and global keys: "offensivePhysicalChance", "offensivePhysicalXOR"
    // and "offensivePhysicalGlobal".
    DamageKindRow physical =
        OffAbs("DamageAttribute_Physical", V::Physical, T::Physical, M::Damage_BasePhysical, "Physical");
    physical.ratioKey = "offensivePierceRatio";
    // Drops the "DamagePhysical" that the stem rule has just produced, so this row carries no tag
    // of its own.
    physical.textTag.clear();
    e.push_back(physical);

    // Fire, cold and lightning take the elemental variant and class, while poison and life below
    // take the plain ones. The same split returns in the bonus and over-time rows.
    e.push_back(OffBase("DamageAttributeAbsBase_Fire", V::AbsBaseElemental, T::Fire, M::AbsDamageElemental, "Fire"));
    e.push_back(OffBase("DamageAttributeAbsBase_Cold", V::AbsBaseElemental, T::Cold, M::AbsDamageElemental, "Cold"));
    e.push_back(OffBase("DamageAttributeAbsBase_Lightning", V::AbsBaseElemental, T::Lightning, M::AbsDamageElemental,
                        "Lightning"));
    e.push_back(OffBase("DamageAttributeAbsBase_Poison", V::AbsBase, T::Poison, M::AbsDamage, "Poison"));
    DamageKindRow baseLife = OffBase("DamageAttributeAbsBase_Life", V::AbsBase, T::Life, M::AbsDamage, "Life");
    // Only the text departs from the stem, which would give "tagDamageBaseLife". The record keys
    // stay "offensiveBaseLifeMin" and so on.
    baseLife.textTag = "tagDamageBaseVitality";
    e.push_back(baseLife);
    // The stem is "BonusPhysical", not "Physical", so its keys, such as
    // "offensiveBonusPhysicalMin", do not collide with those of the two physical rows above.
    e.push_back(
        OffAbs("DamageAttributeAbs_BonusPhysical", V::AbsBonus, T::Physical, M::Damage_BonusPhysical, "BonusPhysical"));

    e.push_back(OffAbsMod("DamageAttributeAbsMod_Physical", V::AbsModBase, T::Physical, "Physical"));
    e.push_back(OffDurMod("DamageAttributeDurMod_Physical", V::DurModBase, T::Physical, "Physical"));
    // No value row has this stem. The ratio itself is read through the ratio keys of the physical
    // rows, and this row reads "offensivePierceRatioModifier".
    e.push_back(OffAbsMod("DamageAttributeAbsMod_PierceRatio", V::AbsModBase, T::PierceRatio, "PierceRatio"));
    e.push_back(OffAbs("DamageAttributeAbs_Pierce", V::AbsBonus, T::Pierce, M::AbsDamage, "Pierce"));
    e.push_back(OffAbsMod("DamageAttributeAbsMod_Pierce", V::AbsModBase, T::Pierce, "Pierce"));
    e.push_back(OffDur("DamageAttributeDur_Bleeding", V::DurBase, T::Bleeding, M::DurDamage, "Bleeding"));
    e.push_back(OffAbsMod("DamageAttributeAbsMod_Bleeding", V::AbsModBase, T::Bleeding, "Bleeding"));
    e.push_back(OffDurMod("DamageAttributeDurMod_Bleeding", V::DurModBase, T::Bleeding, "Bleeding"));
    // The stem is "Elemental" although the kind's name ends in "ElementalDamage", so the keys are
    // "offensiveElementalMin" and the like. The value row is marked ElementalThird and its
    // modifier Elemental, so the two must not be given the same fan-out by mistake.
    e.push_back(OffAbs("DamageAttributeAbs_ElementalDamage", V::AbsBonus, T::ElementalDamage, M::AbsDamage, "Elemental",
                       CombatFanOut::ElementalThird));
    e.push_back(OffAbsMod("DamageAttributeAbsMod_Elemental", V::AbsModBase, T::ElementalDamage, "Elemental",
                          CombatFanOut::Elemental));

    // One line per damage type that has the full set of four kinds. The names are written out
    // because they are what the order lists look up, while the stem feeds only the keys and tags.
    struct Element {
        const char* abs;
        const char* dur;
        const char* absMod;
        const char* durMod;
        T type;
        const char* stem;
        bool elemental;
    };
    // Poison has the same four kinds as the others but is not elemental, which is the reason for
    // the flag.
    const Element fireColdLightningPoison[] = {
        {"DamageAttributeAbs_Fire", "DamageAttributeDur_Fire", "DamageAttributeAbsMod_Fire",
         "DamageAttributeDurMod_Fire", T::Fire, "Fire", true},
        {"DamageAttributeAbs_Cold", "DamageAttributeDur_Cold", "DamageAttributeAbsMod_Cold",
         "DamageAttributeDurMod_Cold", T::Cold, "Cold", true},
        {"DamageAttributeAbs_Lightning", "DamageAttributeDur_Lightning", "DamageAttributeAbsMod_Lightning",
         "DamageAttributeDurMod_Lightning", T::Lightning, "Lightning", true},
        {"DamageAttributeAbs_Poison", "DamageAttributeDur_Poison", "DamageAttributeAbsMod_Poison",
         "DamageAttributeDurMod_Poison", T::Poison, "Poison", false},
    };
    for (const Element& k : fireColdLightningPoison) {
        // For fire the flag gives AbsBonusElemental with AbsDamageElemental, for poison AbsBonus
        // with AbsDamage. Variant and class are chosen by the same flag and have to stay in step.
        e.push_back(OffAbs(k.abs, k.elemental ? V::AbsBonusElemental : V::AbsBonus, k.type,
                           k.elemental ? M::AbsDamageElemental : M::AbsDamage, k.stem));
        // The flag also affects the damage over time, but both of its variants lead to the Dur
        // family and the Modifier text group.
        e.push_back(OffDur(k.dur, k.elemental ? V::DurBaseElemental : V::DurBase, k.type,
                           k.elemental ? M::DurDamageElemental : M::DurDamage, k.stem));
        // The two modifiers ignore the flag: all four types use AbsModBase and DurModBase.
        e.push_back(OffAbsMod(k.absMod, V::AbsModBase, k.type, k.stem));
        e.push_back(OffDurMod(k.durMod, V::DurModBase, k.type, k.stem));
    }

    e.push_back(OffAbs("DamageAttributeAbs_PercentCurrentLife", V::AbsBonus, T::PercentCurrentLife,
                       M::AbsDamage_PercentLife, "PercentCurrentLife"));
    e.push_back(OffAbs("DamageAttributeAbs_Life", V::AbsBonus, T::Life, M::AbsDamage, "Life"));
    e.push_back(OffDur("DamageAttributeDur_Life", V::DurBase, T::Life, M::DurDamage, "Life"));
    e.push_back(OffAbsMod("DamageAttributeAbsMod_Life", V::AbsModBase, T::Life, "Life"));
    e.push_back(OffDurMod("DamageAttributeDurMod_Life", V::DurModBase, T::Life, "Life"));
    // The direct kind is spelt "LifeLeech" and the two over time "LifeLeach", in names and stems
    // alike, though all three have the type T::LifeLeech. The spelling is part of the record key
    // ("offensiveLifeLeechMin", "offensiveSlowLifeLeachMin"), so changing it changes which entry
    // is read.
    e.push_back(OffAbs("DamageAttributeAbs_LifeLeech", V::AbsBonus, T::LifeLeech, M::AbsDamage_LifeLeech, "LifeLeech"));
    e.push_back(OffDur("DamageAttributeDur_LifeLeach", V::DurBase, T::LifeLeech, M::DurDamage, "LifeLeach"));
    e.push_back(OffDurMod("DamageAttributeDurMod_LifeLeach", V::DurModBase, T::LifeLeech, "LifeLeach"));

    DamageKindRow manaBurn =
        OffAbs("DamageAttributeAbs_ManaBurn", V::AbsBonus, T::ManaBurn, M::AbsDamage_ManaBurn, "ManaBurn");
    // The range keys carry an extra "Drain" and there is a ratio besides. The chance, exclusive
    // and global keys keep the plain stem, such as "offensiveManaBurnChance".
    manaBurn.minKey = "offensiveManaBurnDrainMin";
    manaBurn.maxKey = "offensiveManaBurnDrainMax";
    manaBurn.ratioKey = "offensiveManaBurnDamageRatio";
    manaBurn.textTag = "DamageManaDrain";
    e.push_back(manaBurn);
    DamageKindRow manaBurnMod = OffAbsMod("DamageAttributeAbsMod_ManaBurn", V::AbsModBase, T::ManaBurn, "ManaBurn");
    // Replaces the "offensiveManaBurnModifierChance" and "offensiveManaBurnModifier" of the stem
    // rule. The exclusive and global keys are left alone, so the modifier still shares them with
    // the mana burn row.
    manaBurnMod.chanceKey = "offensiveManaBurnRatioAdderChance";
    manaBurnMod.modifierKey = "offensiveManaBurnRatioAdder";
    e.push_back(manaBurnMod);

    e.push_back(OffDur("DamageAttributeDur_ManaLeach", V::DurBase, T::ManaLeach, M::DurDamage, "ManaLeach"));
    e.push_back(OffDurMod("DamageAttributeDurMod_ManaLeach", V::DurModBase, T::ManaLeach, "ManaLeach"));
    // From here on the lasting effects use DurFixed and DurFixedDamage instead of DurBase and
    // DurDamage. That also moves them from the Modifier text group to the Bonus group.
    e.push_back(OffDur("DamageAttributeDur_OffensiveAbility", V::DurFixed, T::OffensiveAbility, M::DurFixedDamage,
                       "OffensiveAbility"));
    e.push_back(
        OffDurMod("DamageAttributeDurMod_OffensiveAbility", V::DurModBonus, T::OffensiveAbility, "OffensiveAbility"));
    e.push_back(OffDur("DamageAttributeDur_DefensiveAbility", V::DurFixed, T::DefensiveAbility, M::DurFixedDamage,
                       "DefensiveAbility"));
    e.push_back(
        OffDurMod("DamageAttributeDurMod_DefensiveAbility", V::DurModBonus, T::DefensiveAbility, "DefensiveAbility"));
    e.push_back(OffDur("DamageAttributeDur_OffensiveReduction", V::DurFixed, T::OffensiveReduction, M::DurFixedDamage,
                       "OffensiveReduction"));
    e.push_back(OffDurMod("DamageAttributeDurMod_OffensiveReduction", V::DurModBonus, T::OffensiveReduction,
                          "OffensiveReduction"));
    // Unlike the three pairs before it, this one has no modifier row, and the orders name none.
    e.push_back(OffDur("DamageAttributeDur_DefensiveReduction", V::DurFixed, T::DefensiveReduction, M::DurFixedDamage,
                       "DefensiveReduction"));

    // The reductions and fumbles have no "Slow" in their keys; the reductions also none in their tag.
    struct Unslowed {
        const char* name;
        T type;
        const char* stem;
        const char* tagPrefix;
    };
    // The tag prefix is given per line because the two sets differ:
    // "DamageTotalDamageReductionPercent" for a reduction, but "DamageDurationFumble" for a
    // fumble.
    const Unslowed unslowed[] = {
        {"DamageAttributeDur_TotalDamageReductionPercent", T::TotalDamageReductionPercent,
         "TotalDamageReductionPercent", "Damage"},
        {"DamageAttributeDur_TotalDamageReductionAbsolute", T::TotalDamageReductionAbsolute,
         "TotalDamageReductionAbsolute", "Damage"},
        {"DamageAttributeDur_TotalResistanceReductionPercent", T::TotalResistanceReductionPercent,
         "TotalResistanceReductionPercent", "Damage"},
        {"DamageAttributeDur_TotalResistanceReductionAbsolute", T::TotalResistanceReductionAbsolute,
         "TotalResistanceReductionAbsolute", "Damage"},
        {"DamageAttributeDur_Fumble", T::Fumble, "Fumble", "DamageDuration"},
        {"DamageAttributeDur_ProjectileFumble", T::ProjectileFumble, "ProjectileFumble", "DamageDuration"},
    };
    for (const Unslowed& k : unslowed) {
        // Calls Timed directly, since OffDur would put "offensiveSlow" in front. Fumble thus reads
        // "offensiveFumbleMin" and "offensiveFumbleDurationMin".
        e.push_back(Timed(k.name, V::DurFixed, k.type, M::DurFixedDamage, "offensive", k.stem, k.tagPrefix));
    }

    // The reflex kinds are ranged, not timed: they have one minimum and maximum, such as
    // "offensiveStunMin", and no duration keys.
    e.push_back(OffAbs("DamageAttributeReflex_Stun", V::Reflex, T::Stun, M::ReflexDamage, "Stun"));
    e.push_back(OffAbsMod("DamageAttributeAbsMod_Stun", V::AbsModBonus, T::Stun, "Stun"));
    e.push_back(OffAbs("DamageAttributeReflex_Freeze", V::Reflex, T::Freeze, M::ReflexDamage, "Freeze"));
    e.push_back(OffAbs("DamageAttributeReflex_Petrify", V::Reflex, T::Petrify, M::ReflexDamage, "Petrify"));
    // Each influence makes a class of its own, so the row's class, not its variant, tells Convert
    // from Confusion.
    e.push_back(OffAbs("DamageAttributeAbs_Convert", V::Influence, T::Convert, M::InfluenceDamage_Convert, "Convert"));
    e.push_back(
        OffAbs("DamageAttributeAbs_Confusion", V::Influence, T::Confusion, M::InfluenceDamage_Confusion, "Confusion"));
    // The only row with the Speeds fan-out. It has no modifier row, while each of the three single
    // speeds below has one.
    e.push_back(OffDur("DamageAttributeDur_TotalSpeed", V::DurFixed, T::TotalSpeed, M::DurFixedDamage, "TotalSpeed",
                       CombatFanOut::Speeds));
    e.push_back(
        OffDur("DamageAttributeDur_AttackSpeed", V::DurFixed, T::AttackSpeed, M::DurFixedDamage, "AttackSpeed"));
    e.push_back(OffDurMod("DamageAttributeDurMod_AttackSpeed", V::DurModBonus, T::AttackSpeed, "AttackSpeed"));
    e.push_back(OffDur("DamageAttributeDur_SpellCastSpeed", V::DurFixed, T::SpellCastSpeed, M::DurFixedDamage,
                       "SpellCastSpeed"));
    e.push_back(OffDurMod("DamageAttributeDurMod_SpellCastSpeed", V::DurModBonus, T::SpellCastSpeed, "SpellCastSpeed"));
    e.push_back(OffDur("DamageAttributeDur_RunSpeed", V::DurFixed, T::RunSpeed, M::DurFixedDamage, "RunSpeed"));
    e.push_back(OffDurMod("DamageAttributeDurMod_RunSpeed", V::DurModBonus, T::RunSpeed, "RunSpeed"));
    // Has the variant of the influences but makes AbsDamage_Disruption, so code that needs to
    // recognise it must not go by the variant alone.
    e.push_back(
        OffAbs("DamageAttributeAbs_Disruption", V::Influence, T::Disruption, M::AbsDamage_Disruption, "Disruption"));

    // Read by skills only.
    e.push_back(OffDur("DamageAttributeDur_Physical", V::DurBase, T::Physical, M::DurDamage, "Physical"));
    // Trap is built like the other reflex kinds. What keeps it from items is only that no item
    // order names it.
    e.push_back(OffAbs("DamageAttributeReflex_Trap", V::Reflex, T::Trap, M::ReflexDamage, "Trap"));
    // InfluenceHidden is the one variant that TextGroup maps to None; in everything else the row
    // is built like the influences.
    e.push_back(OffAbs("DamageAttributeAbs_Taunt", V::InfluenceHidden, T::Taunt, M::InfluenceDamage_Taunt, "Taunt"));
    e.push_back(OffAbs("DamageAttributeAbs_Fear", V::Influence, T::Fear, M::InfluenceDamage_Fear, "Fear"));
    return e;
}

// Makes the rows of the retaliation table. There are no base kinds, and physical damage is an
// ordinary AbsBonus row of class AbsDamage, without a ratio key. Over-time damage uses DurBonus,
// which TextGroup puts in the Bonus group, where the offensive DurBase goes to the Modifier group.
std::vector<DamageKindRow> BuildRetaliationKinds() {
    std::vector<DamageKindRow> e;
    e.push_back(RetAbs("RetaliationAttributeAbs_Physical", V::AbsBonus, T::Physical, M::AbsDamage, "Physical"));
    e.push_back(RetDur("RetaliationAttributeDur_Physical", V::DurBonus, T::Physical, M::DurDamage, "Physical"));
    e.push_back(RetAbsMod("RetaliationAttributeAbsMod_Physical", T::Physical, "Physical"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_Physical", T::Physical, "Physical"));
    e.push_back(RetAbsMod("RetaliationAttributeAbsMod_PierceRatio", T::PierceRatio, "PierceRatio"));
    e.push_back(RetAbs("RetaliationAttributeAbs_Pierce", V::AbsBonus, T::Pierce, M::AbsDamage, "Pierce"));
    e.push_back(RetAbsMod("RetaliationAttributeAbsMod_Pierce", T::Pierce, "Pierce"));
    e.push_back(RetDur("RetaliationAttributeDur_Bleeding", V::DurBonus, T::Bleeding, M::DurDamage, "Bleeding"));
    // Bleeding has a modifier for its damage over time only; the damage table has a direct
    // modifier for it as well.
    e.push_back(RetDurMod("RetaliationAttributeDurMod_Bleeding", T::Bleeding, "Bleeding"));
    e.push_back(RetAbs("RetaliationAttributeAbs_ElementalDamage", V::AbsBonus, T::ElementalDamage, M::AbsDamage,
                       "Elemental", CombatFanOut::ElementalThird));

    // The retaliation of the elements is plain damage, not the elemental class.
    struct Element {
        const char* abs;
        const char* dur;
        const char* absMod;
        const char* durMod;
        T type;
        const char* stem;
    };
    // No elemental flag is needed here, because all four types take the same variants and classes
    // in the loop below.
    const Element elements[] = {
        {"RetaliationAttributeAbs_Cold", "RetaliationAttributeDur_Cold", "RetaliationAttributeAbsMod_Cold",
         "RetaliationAttributeDurMod_Cold", T::Cold, "Cold"},
        {"RetaliationAttributeAbs_Poison", "RetaliationAttributeDur_Poison", "RetaliationAttributeAbsMod_Poison",
         "RetaliationAttributeDurMod_Poison", T::Poison, "Poison"},
        {"RetaliationAttributeAbs_Lightning", "RetaliationAttributeDur_Lightning",
         "RetaliationAttributeAbsMod_Lightning", "RetaliationAttributeDurMod_Lightning", T::Lightning, "Lightning"},
        {"RetaliationAttributeAbs_Fire", "RetaliationAttributeDur_Fire", "RetaliationAttributeAbsMod_Fire",
         "RetaliationAttributeDurMod_Fire", T::Fire, "Fire"},
    };
    for (const Element& k : elements) {
        e.push_back(RetAbs(k.abs, V::AbsBonus, k.type, M::AbsDamage, k.stem));
        e.push_back(RetDur(k.dur, V::DurBonus, k.type, M::DurDamage, k.stem));
        e.push_back(RetAbsMod(k.absMod, k.type, k.stem));
        e.push_back(RetDurMod(k.durMod, k.type, k.stem));
    }

    e.push_back(RetAbs("RetaliationAttributeAbs_PercentCurrentLife", V::AbsBonus, T::PercentCurrentLife,
                       M::AbsDamage_PercentLife, "PercentCurrentLife"));
    e.push_back(RetAbs("RetaliationAttributeAbs_Life", V::AbsBonus, T::Life, M::AbsDamage, "Life"));
    e.push_back(RetDur("RetaliationAttributeDur_Life", V::DurBonus, T::Life, M::DurDamage, "Life"));
    e.push_back(RetAbsMod("RetaliationAttributeAbsMod_Life", T::Life, "Life"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_Life", T::Life, "Life"));
    // Only the over-time form of life leech exists in retaliation, with the "LifeLeach" spelling
    // in its keys: "retaliationSlowLifeLeachMin".
    e.push_back(RetDur("RetaliationAttributeDur_LifeLeach", V::DurBonus, T::LifeLeech, M::DurDamage, "LifeLeach"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_LifeLeach", T::LifeLeech, "LifeLeach"));
    e.push_back(RetDur("RetaliationAttributeDur_ManaLeach", V::DurBonus, T::ManaLeach, M::DurDamage, "ManaLeach"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_ManaLeach", T::ManaLeach, "ManaLeach"));
    e.push_back(RetDur("RetaliationAttributeDur_OffensiveAbility", V::DurFixed, T::OffensiveAbility, M::DurFixedDamage,
                       "OffensiveAbility"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_OffensiveAbility", T::OffensiveAbility, "OffensiveAbility"));
    e.push_back(RetDur("RetaliationAttributeDur_DefensiveAbility", V::DurFixed, T::DefensiveAbility, M::DurFixedDamage,
                       "DefensiveAbility"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_DefensiveAbility", T::DefensiveAbility, "DefensiveAbility"));
    e.push_back(RetDur("RetaliationAttributeDur_OffensiveReduction", V::DurFixed, T::OffensiveReduction,
                       M::DurFixedDamage, "OffensiveReduction"));
    e.push_back(
        RetDurMod("RetaliationAttributeDurMod_OffensiveReduction", T::OffensiveReduction, "OffensiveReduction"));
    // Stun is the only reflex kind in this table, so "retaliationStunMin" has no counterpart for
    // freeze, petrify or trap.
    e.push_back(RetAbs("RetaliationAttributeReflex_Stun", V::Reflex, T::Stun, M::ReflexDamage, "Stun"));
    e.push_back(RetAbsMod("RetaliationAttributeAbsMod_Stun", T::Stun, "Stun"));
    e.push_back(
        RetDur("RetaliationAttributeDur_AttackSpeed", V::DurFixed, T::AttackSpeed, M::DurFixedDamage, "AttackSpeed"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_AttackSpeed", T::AttackSpeed, "AttackSpeed"));
    e.push_back(RetDur("RetaliationAttributeDur_SpellCastSpeed", V::DurFixed, T::SpellCastSpeed, M::DurFixedDamage,
                       "SpellCastSpeed"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_SpellCastSpeed", T::SpellCastSpeed, "SpellCastSpeed"));
    e.push_back(RetDur("RetaliationAttributeDur_RunSpeed", V::DurFixed, T::RunSpeed, M::DurFixedDamage, "RunSpeed"));
    e.push_back(RetDurMod("RetaliationAttributeDurMod_RunSpeed", T::RunSpeed, "RunSpeed"));
    return e;
}

// Owns the rows and four reading lists that point into them. A copy of a table would still point
// at the rows of the first, so a table is built in place, never changed and handed out by
// reference. The name spans passed to the constructor are needed only while it runs.
struct KindTable {
    std::vector<DamageKindRow> rows;
    std::vector<const DamageKindRow*> armour;
    std::vector<const DamageKindRow*> weapon;
    std::vector<const DamageKindRow*> equipment;
    std::vector<const DamageKindRow*> skill;
    DamageKindOrders orders;

    KindTable(std::vector<DamageKindRow> kinds, std::span<const std::string_view> armourOrder,
              std::span<const std::string_view> weaponOrder, std::span<const std::string_view> equipmentOrder,
              std::span<const std::string_view> skillOrder)
        : rows(std::move(kinds)) {
        // The row vector no longer grows, so its addresses hold.
        auto resolve = [&](std::span<const std::string_view> names) {
            std::vector<const DamageKindRow*> list;
            list.reserve(names.size());
            for (std::string_view name : names) {
                const auto found =
                    std::find_if(rows.begin(), rows.end(), [&](const DamageKindRow& row) { return row.name == name; });
                // A name in an order without a row is a mistake in the tables above. It has to be
                // caught here, before the result of the search is dereferenced.
                GAME_ASSERT(found != rows.end());
                // A kind named twice in one list would be read twice from the same record, and its
                // attribute would count double.
                GAME_ASSERT(std::find(list.begin(), list.end(), &*found) == list.end());
                list.push_back(&*found);
            }
            return list;
        };
        armour = resolve(armourOrder);
        weapon = resolve(weaponOrder);
        equipment = resolve(equipmentOrder);
        skill = resolve(skillOrder);
        // Comes last, once all four lists are complete.
        orders = {armour, weapon, equipment, skill};
    }
};

// A local static is built on the first call, and the language makes other threads wait until it is
// finished. It then stays at one address, so row pointers and orders taken from it hold for the
// rest of the run.
const KindTable& DamageTable() {
    static const KindTable table(BuildDamageKinds(), kDamageArmourOrder, kDamageWeaponOrder, kDamageEquipmentOrder,
                                 kDamageSkillOrder);
    return table;
}

const KindTable& RetaliationTable() {
    // The armour and weapon lists are empty, so items of both sorts read just the equipment order.
    // Its 49 names are the same as those of the skill order, only with the elements arranged
    // differently.
    static const KindTable table(BuildRetaliationKinds(), {}, {}, kRetaliationEquipmentOrder, kRetaliationSkillOrder);
    return table;
}

} // namespace

// Groups the variants by the shape of their values and keys. The default takes in the base and
// bonus direct damage, the reflex kinds and the influences, so a new variant falls into Abs unless
// it gets a case here.
DamageFamily DamageKindRow::Family() const {
    switch (variant) {
    case V::AbsModBase:
    case V::AbsModBonus:
        return DamageFamily::AbsMod;
    case V::DurBase:
    case V::DurBaseElemental:
    case V::DurBonus:
    case V::DurFixed:
        return DamageFamily::Dur;
    case V::DurModBase:
    case V::DurModBonus:
        return DamageFamily::DurMod;
    case V::BasePhysical:
        return DamageFamily::BasePhysical;
    case V::Physical:
        return DamageFamily::Physical;
    default:
        return DamageFamily::Abs;
    }
}

// Chooses the block of the description that a kind's line belongs to. This grouping cuts across
// Family: DurBase is in Modifier while DurBonus and DurFixed are in Bonus, and DurModBase and
// DurModBonus part in the same way. Variants without a case, such as AbsBonus and Reflex, end in
// Bonus.
DamageTextGroup DamageKindRow::TextGroup() const {
    switch (variant) {
    case V::AbsBase:
    case V::AbsBaseElemental:
    case V::BasePhysical:
        return DamageTextGroup::Base;
    case V::Physical:
    case V::AbsModBase:
    case V::AbsModBonus:
    case V::DurBase:
    case V::DurBaseElemental:
    case V::DurModBase:
        return DamageTextGroup::Modifier;
    case V::InfluenceHidden:
        return DamageTextGroup::None;
    default:
        return DamageTextGroup::Bonus;
    }
}

// The rows come in the sequence in which they were built, not in reading order, and include the
// kinds that only one sort of owner reads.
std::span<const DamageKindRow> DamageKindRows() {
    return DamageTable().rows;
}

std::span<const DamageKindRow> RetaliationKindRows() {
    return RetaliationTable().rows;
}

// Compares the exact name, including case, with the damage rows first and then the retaliation
// rows. The names of the two tables begin differently, so no name can match in both. The first
// call builds both tables, even when the name is found in the first.
const DamageKindRow* FindDamageKind(std::string_view name) {
    for (const KindTable* table : {&DamageTable(), &RetaliationTable()}) {
        for (const DamageKindRow& row : table->rows) {
            if (row.name == name) {
                return &row;
            }
        }
    }
    // An unknown name is not an error here, so the caller has to check for null.
    return nullptr;
}

// Armour and weapon lists hold only what comes before the common kinds; an item needs one of them
// and then the equipment list. The skill list is complete by itself.
const DamageKindOrders& DamageStoreOrders() {
    return DamageTable().orders;
}

const DamageKindOrders& RetaliationStoreOrders() {
    return RetaliationTable().orders;
}

} // namespace GAME
