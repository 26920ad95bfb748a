/*
 * Builds the defence kinds as one table and gives out read-only views of it. BuildRows puts record
 * keys and text tags together from short stems, DefenseTable turns lists of kind names into
 * pointers to those rows, and the public functions return spans, pointers or references into the
 * single static table. A new kind needs a row and, to be loaded by a store, a place in that
 * store's order. Rows stay at their addresses until statics are destroyed at exit, so an attribute
 * can keep a pointer without owning the row.
 */
#include "Game/Attributes/DefenseKinds.h"

#include "Utility/Assert.h"

#include <vector>

namespace GAME {

namespace {

using V = DefenseVariant;
using T = CombatType;

// Derives the three strings from two stems, so the chance key cannot drift from the value key.
// With "Fire" for both stems the row gets defensiveFire, defensiveFireChance and DefenseFire.
DefenseKindRow Row(std::string_view name, V variant, T type, const std::string& keyStem, const std::string& tagStem,
                   DefenseSpecial special = DefenseSpecial::None) {
    DefenseKindRow row;
    row.name = name;
    row.variant = variant;
    row.type = type;
    row.special = special;
    row.valueKey = "defensive" + keyStem;
    row.chanceKey = row.valueKey + "Chance";
    row.textTag = "Defense" + tagStem;
    return row;
}

// The leech stems carry "Slow" in their keys but not in their tags.
std::string KeyStem(const std::string& stem) {
    return stem == "LifeLeach" || stem == "ManaLeach" ? "Slow" + stem : stem;
}

// The rows come out as 14 Abs, 8 AbsRestricted, 2 Misc, 9 Dur, 13 AbsMod and 9 DurMod, 55 in all.
// The store orders do not depend on this sequence, because they look rows up by name.
std::vector<DefenseKindRow> BuildRows() {
    std::vector<DefenseKindRow> rows;
    struct Simple {
        const char* name;
        T type;
        const char* stem;
    };
    const Simple absolute[] = {
        {"DefenseAttributeAbs_Physical", T::Physical, "Physical"},
        {"DefenseAttributeAbs_Pierce", T::Pierce, "Pierce"},
        {"DefenseAttributeAbs_Cold", T::Cold, "Cold"},
        {"DefenseAttributeAbs_Fire", T::Fire, "Fire"},
        {"DefenseAttributeAbs_Poison", T::Poison, "Poison"},
        {"DefenseAttributeAbs_Lightning", T::Lightning, "Lightning"},
        {"DefenseAttributeAbs_Life", T::Life, "Life"},
        {"DefenseAttributeAbs_Disruption", T::Disruption, "Disruption"},
        {"DefenseAttributeAbs_Bleeding", T::Bleeding, "Bleeding"},
    };
    for (const Simple& k : absolute) {
        rows.push_back(Row(k.name, V::Abs, k.type, k.stem, k.stem));
    }
    // Written out singly because key and tag stems differ. The strings spell LifeLeach although
    // the enumerator is LifeLeech, and must stay so to match the record keys.
    rows.push_back(Row("DefenseAttributeAbs_LifeLeach", V::Abs, T::LifeLeech, "SlowLifeLeach", "LifeLeach"));
    rows.push_back(Row("DefenseAttributeAbs_ManaLeach", V::Abs, T::ManaLeach, "SlowManaLeach", "ManaLeach"));
    rows.push_back(Row("DefenseAttributeAbs_ElementalResistance", V::Abs, T::ElementalDamage, "ElementalResistance",
                       "ElementalResistance", DefenseSpecial::ElementalResistance));
    DefenseKindRow percentLife = Row("DefenseAttributeAbs_PercentCurrentLife", V::Abs, T::PercentCurrentLife,
                                     "PercentCurrentLife", "", DefenseSpecial::NoText);
    // The empty tag stem left the tag at a bare "Defense"; this marker takes its place.
    percentLife.textTag = "MONSTER ONLY";
    rows.push_back(percentLife);
    DefenseKindRow manaBurnRatio =
        Row("DefenseAttributeAbs_ManaBurnRatio", V::Abs, T::ManaBurnRatio, "ManaBurnRatio", "", DefenseSpecial::NoText);
    manaBurnRatio.textTag = "MONSTER ONLY";
    rows.push_back(manaBurnRatio);

    const Simple restricted[] = {
        {"DefenseAttributeAbs_Stun", T::Stun, "Stun"},
        {"DefenseAttributeAbs_Trap", T::Trap, "Trap"},
        {"DefenseAttributeAbs_Freeze", T::Freeze, "Freeze"},
        {"DefenseAttributeAbs_Petrify", T::Petrify, "Petrify"},
        {"DefenseAttributeAbs_Taunt", T::Taunt, "Taunt"},
        {"DefenseAttributeAbs_Convert", T::Convert, "Convert"},
        {"DefenseAttributeAbs_Fear", T::Fear, "Fear"},
        {"DefenseAttributeAbs_Confusion", T::Confusion, "Confusion"},
    };
    for (const Simple& k : restricted) {
        rows.push_back(Row(k.name, V::AbsRestricted, k.type, k.stem, k.stem));
    }
    rows.push_back(
        Row("DefenseAttributeMisc_BlockModifier", V::Misc, T::BlockModifier, "BlockModifier", "BlockModifier"));
    rows.push_back(Row("DefenseAttributeMisc_Reflect", V::Misc, T::Reflect, "Reflect", "Reflect"));

    struct Stem {
        const char* stem;
        T type;
    };
    // Read twice, for the Dur rows here and for the DurMod rows at the end, so one more entry
    // makes two more kinds.
    const Stem durations[] = {{"Physical", T::Physical}, {"Bleeding", T::Bleeding},   {"Cold", T::Cold},
                              {"Fire", T::Fire},         {"Poison", T::Poison},       {"Lightning", T::Lightning},
                              {"Life", T::Life},         {"LifeLeach", T::LifeLeech}, {"ManaLeach", T::ManaLeach}};
    for (const Stem& k : durations) {
        const std::string stem = k.stem;
        // Bleeding yields the key defensiveBleedingDuration and the tag DefenseBleedingDuration;
        // LifeLeach yields the key defensiveSlowLifeLeachDuration and the tag
        // DefenseLifeLeachDuration.
        rows.push_back(
            Row("DefenseAttributeDur_" + stem, V::Dur, k.type, KeyStem(stem) + "Duration", stem + "Duration"));
    }
    // Protection, Absorption and Stun have a modifier but no duration kind, hence a list apart
    // from the durations.
    const Stem modifiers[] = {
        {"Protection", T::Protection}, {"Absorption", T::Absorption}, {"Stun", T::Stun}, {"Physical", T::Physical},
        {"Pierce", T::Pierce},         {"Bleeding", T::Bleeding},     {"Cold", T::Cold}, {"Fire", T::Fire},
        {"Poison", T::Poison},         {"Lightning", T::Lightning},   {"Life", T::Life}, {"LifeLeach", T::LifeLeech},
        {"ManaLeach", T::ManaLeach}};
    for (const Stem& k : modifiers) {
        const std::string stem = k.stem;
        rows.push_back(
            Row("DefenseAttributeAbsMod_" + stem, V::AbsMod, k.type, KeyStem(stem) + "Modifier", stem + "Modifier"));
    }
    for (const Stem& k : durations) {
        const std::string stem = k.stem;
        rows.push_back(Row("DefenseAttributeDurMod_" + stem, V::DurMod, k.type, KeyStem(stem) + "DurationModifier",
                           stem + "DurationModifier"));
    }
    return rows;
}

// Names, since these orders are given by kind rather than by the table's positions.
constexpr const char* kEquipmentOrder[] = {
    "DefenseAttributeAbsMod_Protection",
    "DefenseAttributeAbsMod_Absorption",
    "DefenseAttributeAbs_Physical",
    "DefenseAttributeAbsMod_Physical",
    "DefenseAttributeDur_Physical",
    "DefenseAttributeDurMod_Physical",
    "DefenseAttributeAbs_Pierce",
    "DefenseAttributeAbsMod_Pierce",
    "DefenseAttributeAbs_Bleeding",
    "DefenseAttributeDur_Bleeding",
    "DefenseAttributeAbsMod_Bleeding",
    "DefenseAttributeDurMod_Bleeding",
    "DefenseAttributeAbs_ElementalResistance",
    "DefenseAttributeAbs_Fire",
    "DefenseAttributeDur_Fire",
    "DefenseAttributeAbsMod_Fire",
    "DefenseAttributeDurMod_Fire",
    "DefenseAttributeAbs_Cold",
    "DefenseAttributeDur_Cold",
    "DefenseAttributeAbsMod_Cold",
    "DefenseAttributeDurMod_Cold",
    "DefenseAttributeAbs_Lightning",
    "DefenseAttributeDur_Lightning",
    "DefenseAttributeAbsMod_Lightning",
    "DefenseAttributeDurMod_Lightning",
    "DefenseAttributeAbs_Poison",
    "DefenseAttributeDur_Poison",
    "DefenseAttributeAbsMod_Poison",
    "DefenseAttributeDurMod_Poison",
    "DefenseAttributeAbs_Life",
    "DefenseAttributeDur_Life",
    "DefenseAttributeAbsMod_Life",
    "DefenseAttributeDurMod_Life",
    "DefenseAttributeAbs_LifeLeach",
    "DefenseAttributeDur_LifeLeach",
    "DefenseAttributeAbsMod_LifeLeach",
    "DefenseAttributeDurMod_LifeLeach",
    "DefenseAttributeAbs_ManaLeach",
    "DefenseAttributeDur_ManaLeach",
    "DefenseAttributeAbsMod_ManaLeach",
    "DefenseAttributeDurMod_ManaLeach",
    "DefenseAttributeAbs_Stun",
    "DefenseAttributeAbsMod_Stun",
    "DefenseAttributeAbs_Trap",
    "DefenseAttributeAbs_Freeze",
    "DefenseAttributeAbs_Petrify",
    "DefenseAttributeAbs_Disruption",
    "DefenseAttributeAbs_Taunt",
    "DefenseAttributeAbs_Fear",
    "DefenseAttributeAbs_Confusion",
    "DefenseAttributeMisc_BlockModifier",
    "DefenseAttributeMisc_Reflect",
};

// Eight absolute resistances followed by four against control effects, without duration or
// modifier kinds.
constexpr const char* kCharacterOrder[] = {
    "DefenseAttributeAbs_Physical", "DefenseAttributeAbs_Pierce", "DefenseAttributeAbs_Bleeding",
    "DefenseAttributeAbs_Fire",     "DefenseAttributeAbs_Cold",   "DefenseAttributeAbs_Lightning",
    "DefenseAttributeAbs_Poison",   "DefenseAttributeAbs_Life",   "DefenseAttributeAbs_Stun",
    "DefenseAttributeAbs_Trap",     "DefenseAttributeAbs_Freeze", "DefenseAttributeAbs_Petrify",
};

// Resolves the orders to row addresses, so the rows must be complete before the constructor body
// runs, which the member initialiser ensures, and must not grow afterwards. A copy of the struct
// would still point into the original's rows; the one static instance in Table needs no copy.
struct DefenseTable {
    std::vector<DefenseKindRow> rows = BuildRows();
    std::vector<const DefenseKindRow*> equipment;
    std::vector<const DefenseKindRow*> skill;
    std::vector<const DefenseKindRow*> character;
    DefenseKindOrders orders;

    DefenseTable() {
        // Exact, case-sensitive search. A name without a row is a mistake in the name lists and
        // trips the assertion; where that does not stop the program, the first row,
        // DefenseAttributeAbs_Physical, stands in so that no null enters an order.
        auto find = [&](std::string_view name) -> const DefenseKindRow* {
            for (const DefenseKindRow& row : rows) {
                if (row.name == name) {
                    return &row;
                }
            }
            GAME_ASSERT(false);
            return &rows.front();
        };
        for (const char* name : kEquipmentOrder) {
            equipment.push_back(find(name));
        }
        for (const char* name : kCharacterOrder) {
            character.push_back(find(name));
        }
        // Skills read physical as Abs, Dur, AbsMod, DurMod, then the equipment order from pierce
        // to confusion, then the kinds only skills have.
        for (const char* name :
             {"DefenseAttributeAbsMod_Protection", "DefenseAttributeAbsMod_Absorption", "DefenseAttributeAbs_Physical",
              "DefenseAttributeDur_Physical", "DefenseAttributeAbsMod_Physical", "DefenseAttributeDurMod_Physical"}) {
            skill.push_back(find(name));
        }
        // Index 6 is DefenseAttributeAbs_Pierce, just past the protection, absorption and physical
        // kinds added above. The bound leaves out the last two, block modifier and reflection,
        // which follow after Convert. With 52 entries i runs from 6 to 49 and adds 44 kinds, so 6
        // + 44 + 5 gives the 55 of a skill. A change to the first six or the last two equipment
        // entries means adjusting these limits.
        for (size_t i = 6; i + 2 < equipment.size(); ++i) {
            skill.push_back(equipment[i]);
        }
        for (const char* name :
             {"DefenseAttributeAbs_Convert", "DefenseAttributeMisc_BlockModifier", "DefenseAttributeMisc_Reflect",
              "DefenseAttributeAbs_ManaBurnRatio", "DefenseAttributeAbs_PercentCurrentLife"}) {
            skill.push_back(find(name));
        }
        // The spans refer to the vectors' storage, so this has to come after the last push_back; a
        // later one could reallocate and leave them dangling.
        orders = {equipment, skill, character};
    }
};

// Built on the first call, which C++ guarantees to happen once even with several threads, so
// callers need not care in which order other statics are initialised.
const DefenseTable& Table() {
    static const DefenseTable table;
    return table;
}

} // namespace

std::span<const DefenseKindRow> DefenseKindRows() {
    return Table().rows;
}

// Scans the rows in table order. An unknown name is an ordinary result here and gives null,
// without the assertion that guards the store orders.
const DefenseKindRow* FindDefenseKind(std::string_view name) {
    for (const DefenseKindRow& row : Table().rows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

const DefenseKindOrders& DefenseStoreOrders() {
    return Table().orders;
}

} // namespace GAME
