#include "Game/Attributes/DamageKinds.h"

#include "Utility/Assert.h"

#include <algorithm>
#include <vector>

namespace GAME {

namespace {

using V = DamageVariant;
using T = CombatType;
using M = CombatAttributeClass;

// Where the stores read a kind. Equipment positions 1 to 65 are the common order; the armour
// and weapon sections come before it. 0 means the store does not read the kind.
constexpr int kArmour = 100;
constexpr int kWeapon = 200;

struct Entry {
    DamageKindRow row;
    int equipment = 0;
    int skill = 0;
};

// What every family's row shares: its identity, the exclusive and global keys of its stem and
// its text tag.
DamageKindRow StemRow(std::string_view name, V variant, T type, M makes, const std::string& prefix,
                      const std::string& stem, const std::string& tagPrefix, CombatFanOut fanOut) {
    DamageKindRow row;
    row.name = name;
    row.variant = variant;
    row.type = type;
    row.makes = makes;
    row.fanOut = fanOut;
    row.xorKey = prefix + stem + "XOR";
    row.globalKey = prefix + stem + "Global";
    row.textTag = tagPrefix + stem;
    return row;
}

// The key rule of the value-range and over-time families: prefix, stem, suffix.
DamageKindRow Ranged(std::string_view name, V variant, T type, M makes, const std::string& prefix,
                     const std::string& stem, const std::string& tagPrefix, CombatFanOut fanOut = CombatFanOut::None) {
    DamageKindRow row = StemRow(name, variant, type, makes, prefix, stem, tagPrefix, fanOut);
    row.chanceKey = prefix + stem + "Chance";
    row.minKey = prefix + stem + "Min";
    row.maxKey = prefix + stem + "Max";
    return row;
}

DamageKindRow Timed(std::string_view name, V variant, T type, M makes, const std::string& prefix,
                    const std::string& stem, const std::string& tagPrefix, CombatFanOut fanOut = CombatFanOut::None) {
    DamageKindRow row = Ranged(name, variant, type, makes, prefix, stem, tagPrefix, fanOut);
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
    row.chanceKey = prefix + stem + "ModifierChance";
    row.modifierKey = prefix + stem + "Modifier";
    return row;
}

DamageKindRow TimedModifier(std::string_view name, V variant, T type, const std::string& prefix,
                            const std::string& stem, const std::string& tagPrefix) {
    DamageKindRow row = Modifier(name, variant, type, M::DurDamageMod, prefix, stem, tagPrefix);
    row.durationModifierKey = prefix + stem + "DurationModifier";
    return row;
}

// Offensive families.
DamageKindRow OffAbs(std::string_view name, V variant, T type, M makes, const std::string& stem,
                     CombatFanOut fanOut = CombatFanOut::None) {
    return Ranged(name, variant, type, makes, "offensive", stem, "Damage", fanOut);
}
DamageKindRow OffBase(std::string_view name, V variant, T type, M makes, const std::string& stem) {
    return Ranged(name, variant, type, makes, "offensiveBase", stem, "tagDamageBase");
}
DamageKindRow OffDur(std::string_view name, V variant, T type, M makes, const std::string& stem,
                     CombatFanOut fanOut = CombatFanOut::None) {
    return Timed(name, variant, type, makes, "offensiveSlow", stem, "DamageDuration", fanOut);
}
DamageKindRow OffAbsMod(std::string_view name, V variant, T type, const std::string& stem,
                        CombatFanOut fanOut = CombatFanOut::None) {
    return Modifier(name, variant, type, M::AbsDamageMod, "offensive", stem, "DamageModifier", fanOut);
}
DamageKindRow OffDurMod(std::string_view name, V variant, T type, const std::string& stem) {
    return TimedModifier(name, variant, type, "offensiveSlow", stem, "DamageDurationModifier");
}

// Retaliation families.
DamageKindRow RetAbs(std::string_view name, V variant, T type, M makes, const std::string& stem,
                     CombatFanOut fanOut = CombatFanOut::None) {
    return Ranged(name, variant, type, makes, "retaliation", stem, "Retaliation", fanOut);
}
DamageKindRow RetDur(std::string_view name, V variant, T type, M makes, const std::string& stem) {
    return Timed(name, variant, type, makes, "retaliationSlow", stem, "RetaliationDuration");
}
DamageKindRow RetAbsMod(std::string_view name, T type, const std::string& stem) {
    return Modifier(name, V::AbsModBonus, type, M::AbsDamageMod, "retaliation", stem, "RetaliationModifier");
}
DamageKindRow RetDurMod(std::string_view name, T type, const std::string& stem) {
    return TimedModifier(name, V::DurModBonus, type, "retaliationSlow", stem, "RetaliationDurationModifier");
}

std::vector<Entry> BuildDamageEntries() {
    std::vector<Entry> e;

    DamageKindRow basePhysical;
    basePhysical.name = "DamageAttribute_BasePhysical";
    basePhysical.variant = V::BasePhysical;
    basePhysical.type = T::BasePhysical;
    basePhysical.makes = M::Damage_BasePhysical;
    basePhysical.chanceKey = basePhysical.xorKey = basePhysical.globalKey = "Not Used";
    basePhysical.textTag = "Not Used";
    basePhysical.minKey = "offensivePhysicalMin";
    basePhysical.maxKey = "offensivePhysicalMax";
    basePhysical.ratioKey = "offensivePierceRatioMin";
    e.push_back({basePhysical, kWeapon + 1, 0});

    DamageKindRow physical =
        OffAbs("DamageAttribute_Physical", V::Physical, T::Physical, M::Damage_BasePhysical, "Physical");
    physical.ratioKey = "offensivePierceRatio";
    physical.textTag.clear();
    e.push_back({physical, kArmour, 1});

    e.push_back({OffBase("DamageAttributeAbsBase_Fire", V::AbsBaseElemental, T::Fire, M::AbsDamageElemental, "Fire"),
                 kWeapon + 2, 0});
    e.push_back({OffBase("DamageAttributeAbsBase_Cold", V::AbsBaseElemental, T::Cold, M::AbsDamageElemental, "Cold"),
                 kWeapon + 3, 0});
    e.push_back({OffBase("DamageAttributeAbsBase_Lightning", V::AbsBaseElemental, T::Lightning, M::AbsDamageElemental,
                         "Lightning"),
                 kWeapon + 4, 0});
    e.push_back(
        {OffBase("DamageAttributeAbsBase_Poison", V::AbsBase, T::Poison, M::AbsDamage, "Poison"), kWeapon + 5, 0});
    DamageKindRow baseLife = OffBase("DamageAttributeAbsBase_Life", V::AbsBase, T::Life, M::AbsDamage, "Life");
    baseLife.textTag = "tagDamageBaseVitality";
    e.push_back({baseLife, kWeapon + 6, 0});
    e.push_back(
        {OffAbs("DamageAttributeAbs_BonusPhysical", V::AbsBonus, T::Physical, M::Damage_BonusPhysical, "BonusPhysical"),
         kWeapon + 7, 0});

    e.push_back({OffAbsMod("DamageAttributeAbsMod_Physical", V::AbsModBase, T::Physical, "Physical"), 1, 3});
    e.push_back({OffDurMod("DamageAttributeDurMod_Physical", V::DurModBase, T::Physical, "Physical"), 2, 4});
    e.push_back({OffAbsMod("DamageAttributeAbsMod_PierceRatio", V::AbsModBase, T::PierceRatio, "PierceRatio"), 3, 5});
    e.push_back({OffAbs("DamageAttributeAbs_Pierce", V::AbsBonus, T::Pierce, M::AbsDamage, "Pierce"), 4, 6});
    e.push_back({OffAbsMod("DamageAttributeAbsMod_Pierce", V::AbsModBase, T::Pierce, "Pierce"), 5, 7});
    e.push_back({OffDur("DamageAttributeDur_Bleeding", V::DurBase, T::Bleeding, M::DurDamage, "Bleeding"), 6, 8});
    e.push_back({OffAbsMod("DamageAttributeAbsMod_Bleeding", V::AbsModBase, T::Bleeding, "Bleeding"), 7, 9});
    e.push_back({OffDurMod("DamageAttributeDurMod_Bleeding", V::DurModBase, T::Bleeding, "Bleeding"), 8, 10});
    e.push_back({OffAbs("DamageAttributeAbs_ElementalDamage", V::AbsBonus, T::ElementalDamage, M::AbsDamage,
                        "Elemental", CombatFanOut::ElementalThird),
                 9, 11});
    e.push_back({OffAbsMod("DamageAttributeAbsMod_Elemental", V::AbsModBase, T::ElementalDamage, "Elemental",
                           CombatFanOut::Elemental),
                 10, 12});

    struct Element {
        const char* abs;
        const char* dur;
        const char* absMod;
        const char* durMod;
        T type;
        const char* stem;
        bool elemental;
        int equipment;
        int skill;
    };
    const Element fireColdLightningPoison[] = {
        {"DamageAttributeAbs_Fire", "DamageAttributeDur_Fire", "DamageAttributeAbsMod_Fire",
         "DamageAttributeDurMod_Fire", T::Fire, "Fire", true, 11, 13},
        {"DamageAttributeAbs_Cold", "DamageAttributeDur_Cold", "DamageAttributeAbsMod_Cold",
         "DamageAttributeDurMod_Cold", T::Cold, "Cold", true, 15, 17},
        {"DamageAttributeAbs_Lightning", "DamageAttributeDur_Lightning", "DamageAttributeAbsMod_Lightning",
         "DamageAttributeDurMod_Lightning", T::Lightning, "Lightning", true, 19, 21},
        {"DamageAttributeAbs_Poison", "DamageAttributeDur_Poison", "DamageAttributeAbsMod_Poison",
         "DamageAttributeDurMod_Poison", T::Poison, "Poison", false, 23, 25},
    };
    for (const Element& k : fireColdLightningPoison) {
        e.push_back({OffAbs(k.abs, k.elemental ? V::AbsBonusElemental : V::AbsBonus, k.type,
                            k.elemental ? M::AbsDamageElemental : M::AbsDamage, k.stem),
                     k.equipment, k.skill});
        e.push_back({OffDur(k.dur, k.elemental ? V::DurBaseElemental : V::DurBase, k.type,
                            k.elemental ? M::DurDamageElemental : M::DurDamage, k.stem),
                     k.equipment + 1, k.skill + 1});
        e.push_back({OffAbsMod(k.absMod, V::AbsModBase, k.type, k.stem), k.equipment + 2, k.skill + 2});
        e.push_back({OffDurMod(k.durMod, V::DurModBase, k.type, k.stem), k.equipment + 3, k.skill + 3});
    }

    e.push_back({OffAbs("DamageAttributeAbs_PercentCurrentLife", V::AbsBonus, T::PercentCurrentLife,
                        M::AbsDamage_PercentLife, "PercentCurrentLife"),
                 27, 29});
    e.push_back({OffAbs("DamageAttributeAbs_Life", V::AbsBonus, T::Life, M::AbsDamage, "Life"), 28, 30});
    e.push_back({OffDur("DamageAttributeDur_Life", V::DurBase, T::Life, M::DurDamage, "Life"), 29, 31});
    e.push_back({OffAbsMod("DamageAttributeAbsMod_Life", V::AbsModBase, T::Life, "Life"), 30, 32});
    e.push_back({OffDurMod("DamageAttributeDurMod_Life", V::DurModBase, T::Life, "Life"), 31, 33});
    e.push_back({OffAbs("DamageAttributeAbs_LifeLeech", V::AbsBonus, T::LifeLeech, M::AbsDamage_LifeLeech, "LifeLeech"),
                 32, 34});
    e.push_back({OffDur("DamageAttributeDur_LifeLeach", V::DurBase, T::LifeLeech, M::DurDamage, "LifeLeach"), 33, 35});
    e.push_back({OffDurMod("DamageAttributeDurMod_LifeLeach", V::DurModBase, T::LifeLeech, "LifeLeach"), 34, 36});

    DamageKindRow manaBurn =
        OffAbs("DamageAttributeAbs_ManaBurn", V::AbsBonus, T::ManaBurn, M::AbsDamage_ManaBurn, "ManaBurn");
    manaBurn.minKey = "offensiveManaBurnDrainMin";
    manaBurn.maxKey = "offensiveManaBurnDrainMax";
    manaBurn.ratioKey = "offensiveManaBurnDamageRatio";
    manaBurn.textTag = "DamageManaDrain";
    e.push_back({manaBurn, 35, 37});
    DamageKindRow manaBurnMod = OffAbsMod("DamageAttributeAbsMod_ManaBurn", V::AbsModBase, T::ManaBurn, "ManaBurn");
    manaBurnMod.chanceKey = "offensiveManaBurnRatioAdderChance";
    manaBurnMod.modifierKey = "offensiveManaBurnRatioAdder";
    e.push_back({manaBurnMod, 36, 38});

    e.push_back({OffDur("DamageAttributeDur_ManaLeach", V::DurBase, T::ManaLeach, M::DurDamage, "ManaLeach"), 37, 39});
    e.push_back({OffDurMod("DamageAttributeDurMod_ManaLeach", V::DurModBase, T::ManaLeach, "ManaLeach"), 38, 40});
    e.push_back({OffDur("DamageAttributeDur_OffensiveAbility", V::DurFixed, T::OffensiveAbility, M::DurFixedDamage,
                        "OffensiveAbility"),
                 39, 41});
    e.push_back(
        {OffDurMod("DamageAttributeDurMod_OffensiveAbility", V::DurModBonus, T::OffensiveAbility, "OffensiveAbility"),
         40, 42});
    e.push_back({OffDur("DamageAttributeDur_DefensiveAbility", V::DurFixed, T::DefensiveAbility, M::DurFixedDamage,
                        "DefensiveAbility"),
                 41, 43});
    e.push_back(
        {OffDurMod("DamageAttributeDurMod_DefensiveAbility", V::DurModBonus, T::DefensiveAbility, "DefensiveAbility"),
         42, 44});
    e.push_back({OffDur("DamageAttributeDur_OffensiveReduction", V::DurFixed, T::OffensiveReduction, M::DurFixedDamage,
                        "OffensiveReduction"),
                 43, 45});
    e.push_back({OffDurMod("DamageAttributeDurMod_OffensiveReduction", V::DurModBonus, T::OffensiveReduction,
                           "OffensiveReduction"),
                 44, 46});
    e.push_back({OffDur("DamageAttributeDur_DefensiveReduction", V::DurFixed, T::DefensiveReduction, M::DurFixedDamage,
                        "DefensiveReduction"),
                 45, 47});

    // The reductions and fumbles have no "Slow" in their keys; the reductions also none in their tag.
    struct Unslowed {
        const char* name;
        T type;
        const char* stem;
        const char* tagPrefix;
        int equipment;
        int skill;
    };
    const Unslowed unslowed[] = {
        {"DamageAttributeDur_TotalDamageReductionPercent", T::TotalDamageReductionPercent,
         "TotalDamageReductionPercent", "Damage", 46, 48},
        {"DamageAttributeDur_TotalDamageReductionAbsolute", T::TotalDamageReductionAbsolute,
         "TotalDamageReductionAbsolute", "Damage", 47, 49},
        {"DamageAttributeDur_TotalResistanceReductionPercent", T::TotalResistanceReductionPercent,
         "TotalResistanceReductionPercent", "Damage", 48, 50},
        {"DamageAttributeDur_TotalResistanceReductionAbsolute", T::TotalResistanceReductionAbsolute,
         "TotalResistanceReductionAbsolute", "Damage", 49, 51},
        {"DamageAttributeDur_Fumble", T::Fumble, "Fumble", "DamageDuration", 50, 52},
        {"DamageAttributeDur_ProjectileFumble", T::ProjectileFumble, "ProjectileFumble", "DamageDuration", 51, 53},
    };
    for (const Unslowed& k : unslowed) {
        e.push_back({Timed(k.name, V::DurFixed, k.type, M::DurFixedDamage, "offensive", k.stem, k.tagPrefix),
                     k.equipment, k.skill});
    }

    e.push_back({OffAbs("DamageAttributeReflex_Stun", V::Reflex, T::Stun, M::ReflexDamage, "Stun"), 52, 55});
    e.push_back({OffAbsMod("DamageAttributeAbsMod_Stun", V::AbsModBonus, T::Stun, "Stun"), 53, 56});
    e.push_back({OffAbs("DamageAttributeReflex_Freeze", V::Reflex, T::Freeze, M::ReflexDamage, "Freeze"), 54, 58});
    e.push_back({OffAbs("DamageAttributeReflex_Petrify", V::Reflex, T::Petrify, M::ReflexDamage, "Petrify"), 55, 59});
    e.push_back({OffAbs("DamageAttributeAbs_Convert", V::Influence, T::Convert, M::InfluenceDamage_Convert, "Convert"),
                 56, 61});
    e.push_back(
        {OffAbs("DamageAttributeAbs_Confusion", V::Influence, T::Confusion, M::InfluenceDamage_Confusion, "Confusion"),
         57, 63});
    e.push_back({OffDur("DamageAttributeDur_TotalSpeed", V::DurFixed, T::TotalSpeed, M::DurFixedDamage, "TotalSpeed",
                        CombatFanOut::Speeds),
                 58, 64});
    e.push_back(
        {OffDur("DamageAttributeDur_AttackSpeed", V::DurFixed, T::AttackSpeed, M::DurFixedDamage, "AttackSpeed"), 59,
         65});
    e.push_back(
        {OffDurMod("DamageAttributeDurMod_AttackSpeed", V::DurModBonus, T::AttackSpeed, "AttackSpeed"), 60, 66});
    e.push_back({OffDur("DamageAttributeDur_SpellCastSpeed", V::DurFixed, T::SpellCastSpeed, M::DurFixedDamage,
                        "SpellCastSpeed"),
                 61, 67});
    e.push_back({OffDurMod("DamageAttributeDurMod_SpellCastSpeed", V::DurModBonus, T::SpellCastSpeed, "SpellCastSpeed"),
                 62, 68});
    e.push_back(
        {OffDur("DamageAttributeDur_RunSpeed", V::DurFixed, T::RunSpeed, M::DurFixedDamage, "RunSpeed"), 63, 69});
    e.push_back({OffDurMod("DamageAttributeDurMod_RunSpeed", V::DurModBonus, T::RunSpeed, "RunSpeed"), 64, 70});
    e.push_back(
        {OffAbs("DamageAttributeAbs_Disruption", V::Influence, T::Disruption, M::AbsDamage_Disruption, "Disruption"),
         65, 54});

    // Read by skills only.
    e.push_back({OffDur("DamageAttributeDur_Physical", V::DurBase, T::Physical, M::DurDamage, "Physical"), 0, 2});
    e.push_back({OffAbs("DamageAttributeReflex_Trap", V::Reflex, T::Trap, M::ReflexDamage, "Trap"), 0, 57});
    e.push_back(
        {OffAbs("DamageAttributeAbs_Taunt", V::InfluenceHidden, T::Taunt, M::InfluenceDamage_Taunt, "Taunt"), 0, 60});
    e.push_back({OffAbs("DamageAttributeAbs_Fear", V::Influence, T::Fear, M::InfluenceDamage_Fear, "Fear"), 0, 62});
    return e;
}

std::vector<Entry> BuildRetaliationEntries() {
    std::vector<Entry> e;
    e.push_back({RetAbs("RetaliationAttributeAbs_Physical", V::AbsBonus, T::Physical, M::AbsDamage, "Physical"), 1, 1});
    e.push_back({RetDur("RetaliationAttributeDur_Physical", V::DurBonus, T::Physical, M::DurDamage, "Physical"), 2, 2});
    e.push_back({RetAbsMod("RetaliationAttributeAbsMod_Physical", T::Physical, "Physical"), 3, 3});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_Physical", T::Physical, "Physical"), 4, 4});
    e.push_back({RetAbsMod("RetaliationAttributeAbsMod_PierceRatio", T::PierceRatio, "PierceRatio"), 5, 5});
    e.push_back({RetAbs("RetaliationAttributeAbs_Pierce", V::AbsBonus, T::Pierce, M::AbsDamage, "Pierce"), 6, 6});
    e.push_back({RetAbsMod("RetaliationAttributeAbsMod_Pierce", T::Pierce, "Pierce"), 7, 7});
    e.push_back({RetDur("RetaliationAttributeDur_Bleeding", V::DurBonus, T::Bleeding, M::DurDamage, "Bleeding"), 8, 8});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_Bleeding", T::Bleeding, "Bleeding"), 9, 9});
    e.push_back({RetAbs("RetaliationAttributeAbs_ElementalDamage", V::AbsBonus, T::ElementalDamage, M::AbsDamage,
                        "Elemental", CombatFanOut::ElementalThird),
                 10, 10});

    // Items read cold, poison, lightning, fire; skills fire, cold, lightning, poison. The
    // retaliation of the elements is plain damage, not the elemental class.
    struct Element {
        const char* abs;
        const char* dur;
        const char* absMod;
        const char* durMod;
        T type;
        const char* stem;
        int equipment;
        int skill;
    };
    const Element elements[] = {
        {"RetaliationAttributeAbs_Cold", "RetaliationAttributeDur_Cold", "RetaliationAttributeAbsMod_Cold",
         "RetaliationAttributeDurMod_Cold", T::Cold, "Cold", 11, 15},
        {"RetaliationAttributeAbs_Poison", "RetaliationAttributeDur_Poison", "RetaliationAttributeAbsMod_Poison",
         "RetaliationAttributeDurMod_Poison", T::Poison, "Poison", 15, 23},
        {"RetaliationAttributeAbs_Lightning", "RetaliationAttributeDur_Lightning",
         "RetaliationAttributeAbsMod_Lightning", "RetaliationAttributeDurMod_Lightning", T::Lightning, "Lightning", 19,
         19},
        {"RetaliationAttributeAbs_Fire", "RetaliationAttributeDur_Fire", "RetaliationAttributeAbsMod_Fire",
         "RetaliationAttributeDurMod_Fire", T::Fire, "Fire", 23, 11},
    };
    for (const Element& k : elements) {
        e.push_back({RetAbs(k.abs, V::AbsBonus, k.type, M::AbsDamage, k.stem), k.equipment, k.skill});
        e.push_back({RetDur(k.dur, V::DurBonus, k.type, M::DurDamage, k.stem), k.equipment + 1, k.skill + 1});
        e.push_back({RetAbsMod(k.absMod, k.type, k.stem), k.equipment + 2, k.skill + 2});
        e.push_back({RetDurMod(k.durMod, k.type, k.stem), k.equipment + 3, k.skill + 3});
    }

    e.push_back({RetAbs("RetaliationAttributeAbs_PercentCurrentLife", V::AbsBonus, T::PercentCurrentLife,
                        M::AbsDamage_PercentLife, "PercentCurrentLife"),
                 27, 27});
    e.push_back({RetAbs("RetaliationAttributeAbs_Life", V::AbsBonus, T::Life, M::AbsDamage, "Life"), 28, 28});
    e.push_back({RetDur("RetaliationAttributeDur_Life", V::DurBonus, T::Life, M::DurDamage, "Life"), 29, 29});
    e.push_back({RetAbsMod("RetaliationAttributeAbsMod_Life", T::Life, "Life"), 30, 30});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_Life", T::Life, "Life"), 31, 31});
    e.push_back(
        {RetDur("RetaliationAttributeDur_LifeLeach", V::DurBonus, T::LifeLeech, M::DurDamage, "LifeLeach"), 32, 32});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_LifeLeach", T::LifeLeech, "LifeLeach"), 33, 33});
    e.push_back(
        {RetDur("RetaliationAttributeDur_ManaLeach", V::DurBonus, T::ManaLeach, M::DurDamage, "ManaLeach"), 34, 34});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_ManaLeach", T::ManaLeach, "ManaLeach"), 35, 35});
    e.push_back({RetDur("RetaliationAttributeDur_OffensiveAbility", V::DurFixed, T::OffensiveAbility, M::DurFixedDamage,
                        "OffensiveAbility"),
                 36, 36});
    e.push_back(
        {RetDurMod("RetaliationAttributeDurMod_OffensiveAbility", T::OffensiveAbility, "OffensiveAbility"), 37, 37});
    e.push_back({RetDur("RetaliationAttributeDur_DefensiveAbility", V::DurFixed, T::DefensiveAbility, M::DurFixedDamage,
                        "DefensiveAbility"),
                 38, 38});
    e.push_back(
        {RetDurMod("RetaliationAttributeDurMod_DefensiveAbility", T::DefensiveAbility, "DefensiveAbility"), 39, 39});
    e.push_back({RetDur("RetaliationAttributeDur_OffensiveReduction", V::DurFixed, T::OffensiveReduction,
                        M::DurFixedDamage, "OffensiveReduction"),
                 40, 40});
    e.push_back(
        {RetDurMod("RetaliationAttributeDurMod_OffensiveReduction", T::OffensiveReduction, "OffensiveReduction"), 41,
         41});
    e.push_back({RetAbs("RetaliationAttributeReflex_Stun", V::Reflex, T::Stun, M::ReflexDamage, "Stun"), 42, 42});
    e.push_back({RetAbsMod("RetaliationAttributeAbsMod_Stun", T::Stun, "Stun"), 43, 43});
    e.push_back(
        {RetDur("RetaliationAttributeDur_AttackSpeed", V::DurFixed, T::AttackSpeed, M::DurFixedDamage, "AttackSpeed"),
         44, 44});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_AttackSpeed", T::AttackSpeed, "AttackSpeed"), 45, 45});
    e.push_back({RetDur("RetaliationAttributeDur_SpellCastSpeed", V::DurFixed, T::SpellCastSpeed, M::DurFixedDamage,
                        "SpellCastSpeed"),
                 46, 46});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_SpellCastSpeed", T::SpellCastSpeed, "SpellCastSpeed"), 47, 47});
    e.push_back(
        {RetDur("RetaliationAttributeDur_RunSpeed", V::DurFixed, T::RunSpeed, M::DurFixedDamage, "RunSpeed"), 48, 48});
    e.push_back({RetDurMod("RetaliationAttributeDurMod_RunSpeed", T::RunSpeed, "RunSpeed"), 49, 49});
    return e;
}

struct KindTable {
    std::vector<DamageKindRow> rows;
    std::vector<const DamageKindRow*> armour;
    std::vector<const DamageKindRow*> weapon;
    std::vector<const DamageKindRow*> equipment;
    std::vector<const DamageKindRow*> skill;
    DamageKindOrders orders;

    explicit KindTable(std::vector<Entry> entries) {
        rows.reserve(entries.size());
        for (const Entry& entry : entries) {
            rows.push_back(entry.row);
        }
        // Sorted by position; the row vector no longer grows, so its addresses hold.
        auto order = [&](auto inSection, auto position) {
            std::vector<std::pair<int, const DamageKindRow*>> picked;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (inSection(entries[i])) {
                    picked.emplace_back(position(entries[i]), &rows[i]);
                }
            }
            std::sort(picked.begin(), picked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<const DamageKindRow*> list;
            for (size_t i = 0; i < picked.size(); ++i) {
                GAME_ASSERT(i == 0 || picked[i].first != picked[i - 1].first);
                list.push_back(picked[i].second);
            }
            return list;
        };
        armour = order([](const Entry& x) { return x.equipment == kArmour; }, [](const Entry&) { return 0; });
        weapon = order([](const Entry& x) { return x.equipment > kWeapon; },
                       [](const Entry& x) { return x.equipment - kWeapon; });
        equipment = order([](const Entry& x) { return x.equipment > 0 && x.equipment < kArmour; },
                          [](const Entry& x) { return x.equipment; });
        skill = order([](const Entry& x) { return x.skill > 0; }, [](const Entry& x) { return x.skill; });
        orders = {armour, weapon, equipment, skill};
    }
};

const KindTable& DamageTable() {
    static const KindTable table(BuildDamageEntries());
    return table;
}

const KindTable& RetaliationTable() {
    static const KindTable table(BuildRetaliationEntries());
    return table;
}

} // namespace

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

std::span<const DamageKindRow> DamageKindRows() {
    return DamageTable().rows;
}

std::span<const DamageKindRow> RetaliationKindRows() {
    return RetaliationTable().rows;
}

const DamageKindRow* FindDamageKind(std::string_view name) {
    for (const KindTable* table : {&DamageTable(), &RetaliationTable()}) {
        for (const DamageKindRow& row : table->rows) {
            if (row.name == name) {
                return &row;
            }
        }
    }
    return nullptr;
}

const DamageKindOrders& DamageStoreOrders() {
    return DamageTable().orders;
}

const DamageKindOrders& RetaliationStoreOrders() {
    return RetaliationTable().orders;
}

} // namespace GAME
