/*
 * Pins the fixed tables of damage, retaliation and defence kinds: how many there are, in which
 * order each store goes through them, and which record keys, text tag and combat type belong to a
 * kind. No record is loaded; the tests fetch rows by name or by their place in a store order and
 * compare the fields. The orders are lists of pointers to rows, so one row can stand in several
 * orders at different places. The expected names, keys and numbers are written out by hand, so a
 * changed table or naming rule shows up as a mismatch.
 */
#include "Game/Attributes/DamageKinds.h"
#include "Game/Attributes/DefenseKinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace GAME {
namespace {

// Keeps the sequence and any repeats of the order, so a comparison of the result checks places as
// well as contents. The views point into the rows' own names and copy no text, so the rows must
// outlive the result.
std::vector<std::string_view> Names(std::span<const DamageKindRow* const> order) {
    std::vector<std::string_view> names;
    for (const DamageKindRow* row : order) {
        names.push_back(row->name);
    }
    return names;
}

// The sizes overlap instead of adding up: 1 + 7 + 65 + 70 is 143, yet there are 77 damage rows.
// DamageAttribute_Physical, for one, is the armour entry and also the first skill entry.
TEST(DamageKinds, StoreOrdersHoldTheStatedNumberOfKinds) {
    const DamageKindOrders& damage = DamageStoreOrders();
    EXPECT_EQ(damage.armour.size(), 1u);
    EXPECT_EQ(damage.weapon.size(), 7u);
    EXPECT_EQ(damage.equipment.size(), 65u);
    EXPECT_EQ(damage.skill.size(), 70u);
    EXPECT_EQ(DamageKindRows().size(), 77u);
    // Retaliation has nothing to read for the armour and weapon orders, so both must stay empty;
    // its kinds come through the equipment and skill orders.
    const DamageKindOrders& retaliation = RetaliationStoreOrders();
    EXPECT_TRUE(retaliation.armour.empty());
    EXPECT_TRUE(retaliation.weapon.empty());
    EXPECT_EQ(retaliation.equipment.size(), 49u);
    EXPECT_EQ(retaliation.skill.size(), 49u);
    const auto items = Names(retaliation.equipment);
    const auto skills = Names(retaliation.skill);
    // Sets are compared because items and skills hold the same retaliation kinds in a different
    // sequence. The sequence itself is checked in the next test.
    EXPECT_EQ(std::set(items.begin(), items.end()), std::set(skills.begin(), skills.end()));
}

TEST(DamageKinds, OrdersPlaceTheKindsWhereTheStoresReadThem) {
    const DamageKindOrders& damage = DamageStoreOrders();
    EXPECT_EQ(damage.armour[0]->name, "DamageAttribute_Physical");
    // The whole list is compared, so two swapped weapon kinds fail here even though the count of 7
    // would still be right.
    EXPECT_EQ(Names(damage.weapon),
              (std::vector<std::string_view>{"DamageAttribute_BasePhysical", "DamageAttributeAbsBase_Fire",
                                             "DamageAttributeAbsBase_Cold", "DamageAttributeAbsBase_Lightning",
                                             "DamageAttributeAbsBase_Poison", "DamageAttributeAbsBase_Life",
                                             "DamageAttributeAbs_BonusPhysical"}));
    // Equipment and skill positions, 1-based, as the stores read them.
    const struct {
        // The skill place runs 2 ahead of the equipment place at first, as two physical kinds lead
        // the skill order. Disruption is last for equipment but 54th for skills, which makes the
        // gap 3 at Stun (52 and 55). Trap, Taunt and Fear at skill places 57, 60 and 62 raise it
        // to 6 by Confusion (57 and 63). A kind inserted into one order moves every later place in
        // it.
        std::string_view name;
        size_t equipment;
        size_t skill;
    } positions[] = {
        {"DamageAttributeAbsMod_Physical", 1, 3},   {"DamageAttributeAbs_ElementalDamage", 9, 11},
        {"DamageAttributeAbs_Fire", 11, 13},        {"DamageAttributeDurMod_Poison", 26, 28},
        {"DamageAttributeAbs_ManaBurn", 35, 37},    {"DamageAttributeDur_Fumble", 50, 52},
        {"DamageAttributeReflex_Stun", 52, 55},     {"DamageAttributeAbs_Confusion", 57, 63},
        {"DamageAttributeDurMod_RunSpeed", 64, 70}, {"DamageAttributeAbs_Disruption", 65, 54},
    };
    for (const auto& p : positions) {
        // The table counts from 1 and the orders from 0, so place 65 is index 64. A place of 0
        // must not be entered, because the unsigned subtraction would wrap.
        EXPECT_EQ(damage.equipment[p.equipment - 1]->name, p.name);
        EXPECT_EQ(damage.skill[p.skill - 1]->name, p.name);
    }
    const auto skills = Names(damage.skill);
    // These indices count from 0, unlike the table above: index 56 is the 57th skill kind.
    EXPECT_EQ(skills[0], "DamageAttribute_Physical");
    EXPECT_EQ(skills[1], "DamageAttributeDur_Physical");
    EXPECT_EQ(skills[56], "DamageAttributeReflex_Trap");
    EXPECT_EQ(skills[59], "DamageAttributeAbs_Taunt");
    EXPECT_EQ(skills[61], "DamageAttributeAbs_Fear");
    // Items read cold retaliation before fire; skills the other way round.
    const auto retaliation = Names(RetaliationStoreOrders().equipment);
    // Index 10 is cold for items and fire for skills, and the items reach fire 12 places later.
    // The set comparison in the first test can't tell these two orders apart.
    EXPECT_EQ(retaliation[10], "RetaliationAttributeAbs_Cold");
    EXPECT_EQ(retaliation[22], "RetaliationAttributeAbs_Fire");
    EXPECT_EQ(RetaliationStoreOrders().skill[10]->name, "RetaliationAttributeAbs_Fire");
}

// The usual rule is prefix, optional "Slow" for kinds over time, kind name, then suffix. A
// modifier puts "Modifier" into its chance key but shares the XOR and Global keys of the plain
// kind: offensiveColdModifierChance goes with offensiveColdXOR. The exceptions are listed too:
// Fumble lasts over time without "Slow", mana burn uses DrainMin, DamageRatio and RatioAdder, and
// the LifeLeach row keeps that spelling in its keys while its type is LifeLeech.
TEST(DamageKinds, KeysFollowTheFamilyRulesAndTheirExceptions) {
    const struct {
        std::string_view name;
        // What first and second stand for depends on the family of the row; the switch below picks
        // the fields. An empty string is compared as well, so a plain modifier such as the cold
        // one must have no duration modifier key.
        std::string chance, exclusive, global, first, second, tag;
        CombatType type;
    } rows[] = {
        {"DamageAttributeAbs_Cold", "offensiveColdChance", "offensiveColdXOR", "offensiveColdGlobal",
         "offensiveColdMin", "offensiveColdMax", "DamageCold", CombatType::Cold},
        {"DamageAttributeAbsMod_Cold", "offensiveColdModifierChance", "offensiveColdXOR", "offensiveColdGlobal",
         "offensiveColdModifier", "", "DamageModifierCold", CombatType::Cold},
        {"DamageAttributeDur_Cold", "offensiveSlowColdChance", "offensiveSlowColdXOR", "offensiveSlowColdGlobal",
         "offensiveSlowColdMin", "offensiveSlowColdDurationMax", "DamageDurationCold", CombatType::Cold},
        {"DamageAttributeDurMod_Cold", "offensiveSlowColdModifierChance", "offensiveSlowColdXOR",
         "offensiveSlowColdGlobal", "offensiveSlowColdModifier", "offensiveSlowColdDurationModifier",
         "DamageDurationModifierCold", CombatType::Cold},
        {"DamageAttributeAbsBase_Life", "offensiveBaseLifeChance", "offensiveBaseLifeXOR", "offensiveBaseLifeGlobal",
         "offensiveBaseLifeMin", "offensiveBaseLifeMax", "tagDamageBaseVitality", CombatType::Life},
        {"DamageAttributeAbs_ManaBurn", "offensiveManaBurnChance", "offensiveManaBurnXOR", "offensiveManaBurnGlobal",
         "offensiveManaBurnDrainMin", "offensiveManaBurnDamageRatio", "DamageManaDrain", CombatType::ManaBurn},
        {"DamageAttributeAbsMod_ManaBurn", "offensiveManaBurnRatioAdderChance", "offensiveManaBurnXOR",
         "offensiveManaBurnGlobal", "offensiveManaBurnRatioAdder", "", "DamageModifierManaBurn", CombatType::ManaBurn},
        {"DamageAttributeAbs_ElementalDamage", "offensiveElementalChance", "offensiveElementalXOR",
         "offensiveElementalGlobal", "offensiveElementalMin", "offensiveElementalMax", "DamageElemental",
         CombatType::ElementalDamage},
        {"DamageAttributeDur_Fumble", "offensiveFumbleChance", "offensiveFumbleXOR", "offensiveFumbleGlobal",
         "offensiveFumbleMin", "offensiveFumbleDurationMax", "DamageDurationFumble", CombatType::Fumble},
        {"DamageAttributeDur_TotalDamageReductionPercent", "offensiveTotalDamageReductionPercentChance",
         "offensiveTotalDamageReductionPercentXOR", "offensiveTotalDamageReductionPercentGlobal",
         "offensiveTotalDamageReductionPercentMin", "offensiveTotalDamageReductionPercentDurationMax",
         "DamageTotalDamageReductionPercent", CombatType::TotalDamageReductionPercent},
        {"DamageAttributeAbs_LifeLeech", "offensiveLifeLeechChance", "offensiveLifeLeechXOR",
         "offensiveLifeLeechGlobal", "offensiveLifeLeechMin", "offensiveLifeLeechMax", "DamageLifeLeech",
         CombatType::LifeLeech},
        {"DamageAttributeDurMod_LifeLeach", "offensiveSlowLifeLeachModifierChance", "offensiveSlowLifeLeachXOR",
         "offensiveSlowLifeLeachGlobal", "offensiveSlowLifeLeachModifier", "offensiveSlowLifeLeachDurationModifier",
         "DamageDurationModifierLifeLeach", CombatType::LifeLeech},
        {"DamageAttribute_Physical", "offensivePhysicalChance", "offensivePhysicalXOR", "offensivePhysicalGlobal",
         "offensivePhysicalMin", "offensivePierceRatio", "", CombatType::Physical},
        {"RetaliationAttributeAbs_Physical", "retaliationPhysicalChance", "retaliationPhysicalXOR",
         "retaliationPhysicalGlobal", "retaliationPhysicalMin", "retaliationPhysicalMax", "RetaliationPhysical",
         CombatType::Physical},
        {"RetaliationAttributeDur_Bleeding", "retaliationSlowBleedingChance", "retaliationSlowBleedingXOR",
         "retaliationSlowBleedingGlobal", "retaliationSlowBleedingMin", "retaliationSlowBleedingDurationMax",
         "RetaliationDurationBleeding", CombatType::Bleeding},
        {"RetaliationAttributeAbsMod_Fire", "retaliationFireModifierChance", "retaliationFireXOR",
         "retaliationFireGlobal", "retaliationFireModifier", "", "RetaliationModifierFire", CombatType::Fire},
        {"RetaliationAttributeDurMod_RunSpeed", "retaliationSlowRunSpeedModifierChance", "retaliationSlowRunSpeedXOR",
         "retaliationSlowRunSpeedGlobal", "retaliationSlowRunSpeedModifier", "retaliationSlowRunSpeedDurationModifier",
         "RetaliationDurationModifierRunSpeed", CombatType::RunSpeed},
        {"RetaliationAttributeAbs_ElementalDamage", "retaliationElementalChance", "retaliationElementalXOR",
         "retaliationElementalGlobal", "retaliationElementalMin", "retaliationElementalMax", "RetaliationElemental",
         CombatType::ElementalDamage},
    };
    for (const auto& r : rows) {
        // Adds the kind's name to a failure message, since the checks in the loop share the same
        // source lines for all rows.
        SCOPED_TRACE(r.name);
        const DamageKindRow* row = FindDamageKind(r.name);
        // Stops the test here, because the checks that follow dereference the pointer. The rows
        // after an unknown name are then not checked.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->chanceKey, r.chance);
        EXPECT_EQ(row->xorKey, r.exclusive);
        EXPECT_EQ(row->globalKey, r.global);
        EXPECT_EQ(row->textTag, r.tag);
        EXPECT_EQ(row->type, r.type);
        // The keys compared above exist in the same form for the listed rows; the value keys sit
        // in different fields for each family.
        switch (row->Family()) {
        case DamageFamily::Abs:
            EXPECT_EQ(row->minKey, r.first);
            // Mana burn has a ratio where the other plain kinds have a maximum, so its second key,
            // offensiveManaBurnDamageRatio, is looked up in ratioKey. Both conditions must hold;
            // any other Abs row is checked against maxKey.
            EXPECT_EQ(row->variant == DamageVariant::AbsBonus && row->makes == CombatAttributeClass::AbsDamage_ManaBurn
                          ? row->ratioKey
                          : row->maxKey,
                      r.second);
            break;
        // The second key is the longest duration and not the largest amount: cold over time
        // expects offensiveSlowColdDurationMax.
        case DamageFamily::Dur:
            EXPECT_EQ(row->minKey, r.first);
            EXPECT_EQ(row->durationMaxKey, r.second);
            break;
        // Both modifier families share the fields. For AbsMod the duration key is expected to be
        // empty, for DurMod it is a real key such as offensiveSlowColdDurationModifier.
        case DamageFamily::AbsMod:
        case DamageFamily::DurMod:
            EXPECT_EQ(row->modifierKey, r.first);
            EXPECT_EQ(row->durationModifierKey, r.second);
            break;
        // Physical pairs its minimum with offensivePierceRatio, which sits in ratioKey, so the row
        // expects that key as its second one.
        case DamageFamily::Physical:
            EXPECT_EQ(row->minKey, r.first);
            EXPECT_EQ(row->ratioKey, r.second);
            break;
        // No value keys are compared for this family; a row of it would have just the shared keys
        // and the type checked.
        case DamageFamily::BasePhysical:
            break;
        }
    }
}

TEST(DamageKinds, RetaliationOfTheElementsIsPlainDamageAndTheTextGroupsFollowTheParent) {
    // The same element makes a different class of damage on each side: plain AbsDamage when
    // retaliating, AbsDamageElemental when dealt. A row can therefore not be derived from its
    // element alone.
    EXPECT_EQ(FindDamageKind("RetaliationAttributeAbs_Cold")->makes, CombatAttributeClass::AbsDamage);
    EXPECT_EQ(FindDamageKind("DamageAttributeAbs_Cold")->makes, CombatAttributeClass::AbsDamageElemental);
    EXPECT_EQ(FindDamageKind("DamageAttributeDur_TotalSpeed")->fanOut, CombatFanOut::Speeds);
    EXPECT_EQ(FindDamageKind("DamageAttributeAbs_Taunt")->TextGroup(), DamageTextGroup::None);
    // Cold over time is grouped as Modifier when dealt and as Bonus when retaliating, so the group
    // can't be taken from the family alone either.
    EXPECT_EQ(FindDamageKind("DamageAttributeDur_Cold")->TextGroup(), DamageTextGroup::Modifier);
    EXPECT_EQ(FindDamageKind("RetaliationAttributeDur_Cold")->TextGroup(), DamageTextGroup::Bonus);
    EXPECT_EQ(FindDamageKind("RetaliationAttributeAbsMod_Cold")->TextGroup(), DamageTextGroup::Modifier);
    EXPECT_EQ(FindDamageKind("DamageAttributeAbsBase_Fire")->TextGroup(), DamageTextGroup::Base);
    std::set<std::string_view> names;
    for (auto rows : {DamageKindRows(), RetaliationKindRows()}) {
        for (const DamageKindRow& row : rows) {
            // Kinds of both tables are found through the same FindDamageKind, by name alone, so a
            // name may occur once across the two. insert reports false for a repeat, and the
            // message names it.
            EXPECT_TRUE(names.insert(row.name).second) << row.name;
        }
    }
}

TEST(DefenseKinds, KindsKeysAndOrders) {
    EXPECT_EQ(DefenseKindRows().size(), 55u);
    const DefenseKindOrders& orders = DefenseStoreOrders();
    EXPECT_EQ(orders.equipment.size(), 52u);
    EXPECT_EQ(orders.skill.size(), 55u);
    EXPECT_EQ(orders.character.size(), 12u);
    const struct {
        std::string_view name;
        // The chance key is the value key plus "Chance" in each row here, also where the value key
        // already ends in Duration or Modifier. The tag follows its own rule: life leach has
        // "Slow" in its key but not in its tag.
        std::string value, chance, tag;
        CombatType type;
    } rows[] = {
        {"DefenseAttributeAbs_Physical", "defensivePhysical", "defensivePhysicalChance", "DefensePhysical",
         CombatType::Physical},
        {"DefenseAttributeAbs_LifeLeach", "defensiveSlowLifeLeach", "defensiveSlowLifeLeachChance", "DefenseLifeLeach",
         CombatType::LifeLeech},
        {"DefenseAttributeDur_ManaLeach", "defensiveSlowManaLeachDuration", "defensiveSlowManaLeachDurationChance",
         "DefenseManaLeachDuration", CombatType::ManaLeach},
        {"DefenseAttributeAbsMod_Protection", "defensiveProtectionModifier", "defensiveProtectionModifierChance",
         "DefenseProtectionModifier", CombatType::Protection},
        {"DefenseAttributeDurMod_Bleeding", "defensiveBleedingDurationModifier",
         "defensiveBleedingDurationModifierChance", "DefenseBleedingDurationModifier", CombatType::Bleeding},
        {"DefenseAttributeAbs_ManaBurnRatio", "defensiveManaBurnRatio", "defensiveManaBurnRatioChance", "MONSTER ONLY",
         CombatType::ManaBurnRatio},
        {"DefenseAttributeMisc_Reflect", "defensiveReflect", "defensiveReflectChance", "DefenseReflect",
         CombatType::Reflect},
        {"DefenseAttributeAbs_Confusion", "defensiveConfusion", "defensiveConfusionChance", "DefenseConfusion",
         CombatType::Confusion},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const DefenseKindRow* row = FindDefenseKind(r.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->valueKey, r.value);
        EXPECT_EQ(row->chanceKey, r.chance);
        EXPECT_EQ(row->textTag, r.tag);
        EXPECT_EQ(row->type, r.type);
    }
    // Physical comes as Abs, AbsMod, Dur, DurMod for items and as Abs, Dur, AbsMod, DurMod for skills.
    EXPECT_EQ(orders.equipment[3]->name, "DefenseAttributeAbsMod_Physical");
    EXPECT_EQ(orders.skill[3]->name, "DefenseAttributeDur_Physical");
    // Index 51 is the last of the 52 item kinds.
    EXPECT_EQ(orders.equipment[51]->name, "DefenseAttributeMisc_Reflect");
    EXPECT_EQ(orders.skill[49]->name, "DefenseAttributeAbs_Confusion");
    // Convert follows Confusion directly for skills, and index 54 closes the list of 55.
    EXPECT_EQ(orders.skill[50]->name, "DefenseAttributeAbs_Convert");
    EXPECT_EQ(orders.skill[54]->name, "DefenseAttributeAbs_PercentCurrentLife");
}

} // namespace
} // namespace GAME
