#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GAME {
namespace {

using Testing::Record;

// One line per combat attribute: its class, its type id and the values it carries, so that a
// whole pass can be compared with the list worked out by hand.
std::string Summary(const CombatAttribute& attribute) {
    const std::string type = std::to_string(attribute.GetType());
    auto number = [](float value) {
        std::string text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') {
            text.pop_back();
        }
        return text;
    };
    if (const auto* base = dynamic_cast<const CombatAttributeDamage_BasePhysical*>(&attribute)) {
        return "BasePhysical " + type + " " + number(base->GetPhysical()) + " pierce " + number(base->GetPierceRatio());
    }
    if (const auto* bonus = dynamic_cast<const CombatAttributeDamage_BonusPhysical*>(&attribute)) {
        return "BonusPhysical " + type + " " + number(bonus->GetDamage());
    }
    if (const auto* burn = dynamic_cast<const CombatAttributeAbsDamage_ManaBurn*>(&attribute)) {
        return "ManaBurn " + type + " " + number(burn->GetDamage()) + " ratio " + number(burn->GetDamageRatio());
    }
    if (const auto* reflex = dynamic_cast<const CombatAttributeReflexDamage*>(&attribute)) {
        return "Reflex " + type + " " + number(reflex->GetDamage());
    }
    if (const auto* elemental = dynamic_cast<const CombatAttributeAbsDamageElemental*>(&attribute)) {
        return "AbsElemental " + type + " " + number(elemental->GetDamage());
    }
    if (const auto* abs = dynamic_cast<const CombatAttributeAbsDamage*>(&attribute)) {
        return "Abs " + type + " " + number(abs->GetDamage());
    }
    if (const auto* fixed = dynamic_cast<const CombatAttributeDurFixedDamage*>(&attribute)) {
        return "DurFixed " + type + " " + number(fixed->GetDamage()) + " for " + number(fixed->GetDuration());
    }
    if (const auto* dur = dynamic_cast<const CombatAttributeDurDamage*>(&attribute)) {
        return "Dur " + type + " " + number(dur->GetDamage()) + " for " + number(dur->GetDuration());
    }
    if (const auto* protection = dynamic_cast<const CombatAttributeDefense_AbsorptionProtection*>(&attribute)) {
        return "Protection region " + std::to_string(protection->GetRegion()) + " " +
               number(protection->GetProtection()) + " absorbs " + number(protection->GetAbsorption());
    }
    if (dynamic_cast<const CombatAttributeAbsDamageMod*>(&attribute) != nullptr ||
        dynamic_cast<const CombatAttributeDurDamageMod*>(&attribute) != nullptr) {
        // A modifier shows what it does to a fresh damage attribute of its own type.
        CombatAttributeAbsDamage instant(attribute.GetType(), 0.0f);
        attribute.ApplyTo(instant, 0);
        CombatAttributeDurDamage overTime(attribute.GetType(), 0.0f, 0.0f);
        attribute.ApplyTo(overTime, 0);
        return "Mod " + type + " " + number(instant.GetModifier()) + (overTime.GetDamage() != 0.0f ? " dur" : "");
    }
    if (dynamic_cast<const CombatAttributeDefenseMisc*>(&attribute) != nullptr) {
        float first = 0.0f;
        float second = 0.0f;
        attribute.GetDefenseValues(first, second);
        return "Misc " + type + " " + number(first);
    }
    if (dynamic_cast<const CombatAttributeAbsDefenseMod*>(&attribute) != nullptr) {
        // What the modifier makes of a resistance of 100 of its own type.
        CombatAttributeAbsDefense resistance(attribute.GetType(), 100.0f);
        attribute.ApplyTo(resistance, 0);
        resistance.Compute(nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
        return "ResistMod " + type + " " + number(resistance.GetValue());
    }
    const char* kind = dynamic_cast<const CombatAttributeAbsDefenseRestricted*>(&attribute) != nullptr ? "Restricted"
                       : dynamic_cast<const CombatAttributeAbsDefense*>(&attribute) != nullptr         ? "Resist"
                       : dynamic_cast<const CombatAttributeDurDefense*>(&attribute) != nullptr         ? "DurResist"
                                                                                                       : "Other";
    return std::string(kind) + " " + type + " " + number(attribute.GetValue());
}

std::vector<std::string> Sorted(const CombatAttributeAccumulator::AttributeList& list) {
    std::vector<std::string> lines;
    for (const auto& attribute : list) {
        lines.push_back(Summary(*attribute));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A weapon worked out by hand with the display accumulator, which gives the middle of every
// range and weighs a value by its chance: the cold damage fires at 50 % and so counts half.
TEST(StoreApply, AWeaponsStoreGivesTheWorkedOutCombatAttributes) {
    const auto weapon = Record("offensivePhysicalMin,10,\noffensivePhysicalMax,20,\noffensivePierceRatioMin,30,\n"
                               "offensiveColdMin,6,\noffensiveColdMax,10,\noffensiveColdChance,50,\n"
                               "offensiveElementalMin,30,\noffensiveElementalMax,30,\n"
                               "offensiveSlowPoisonMin,8,\noffensiveSlowPoisonMax,12,\n"
                               "offensiveSlowPoisonDurationMin,3,\noffensiveSlowPoisonDurationMax,5,\n"
                               "offensiveSlowTotalSpeedMin,25,\noffensiveSlowTotalSpeedMax,25,\n"
                               "offensiveSlowTotalSpeedDurationMin,3,\noffensiveSlowTotalSpeedDurationMax,3,\n"
                               "offensiveManaBurnDrainMin,20,\noffensiveManaBurnDrainMax,20,\n"
                               "offensiveManaBurnDamageRatio,50,\n"
                               "offensiveStunMin,2,\noffensiveStunMax,4,\n"
                               "offensivePhysicalModifier,15,\noffensiveElementalModifier,10,\n");
    DamageAttributeStore_Equipment store;
    store.Load(*weapon, nullptr, nullptr, false);

    CombatDisplayAccumulator accumulator;
    store.ApplyModifier(accumulator, 1);
    EXPECT_TRUE(accumulator.GetAttributes().empty()); // the modifier pass adds modifiers only
    store.Apply(accumulator, 1);

    EXPECT_EQ(Sorted(accumulator.GetAttributes()), Sorted({
                                                       "BasePhysical 1 15 pierce 30",
                                                       "AbsElemental 5 4",
                                                       "Abs 5 10", // a third of the elemental damage each
                                                       "Abs 6 10",
                                                       "Abs 8 10",
                                                       "Dur 7 10 for 4",
                                                       "DurFixed 15 25 for 3", // total speed fans out
                                                       "DurFixed 16 25 for 3",
                                                       "DurFixed 17 25 for 3",
                                                       "ManaBurn 10 20 ratio 50",
                                                       "Reflex 34 3",
                                                   }));
    EXPECT_EQ(Sorted(accumulator.GetModifiers()), Sorted({"Mod 2 15", "Mod 5 10", "Mod 6 10", "Mod 8 10"}));
}

// With a real accumulator the chances are rolled: a kind at chance 0 always fires, and a global
// group at 100 % fires whatever the roll, its members without rolling their own chances. At
// level 0 only the always list is applied.
TEST(StoreApply, GroupsFireFromTheGroupChanceAndLevelZeroSkipsThem) {
    const auto record = Record("offensiveGlobalChance,100,\n"
                               "offensiveFireMin,5,\noffensiveFireMax,5,\n"
                               "offensiveColdMin,7,\noffensiveColdMax,7,\noffensiveColdChance,1,\n"
                               "offensiveColdGlobal,1,\n"
                               "offensiveLifeMin,3,\noffensiveLifeMax,3,\noffensiveLifeGlobal,1,\n"
                               "offensiveLifeXOR,1,\noffensiveLifeChance,10,\n");
    DamageAttributeStore_Skill store;
    store.Load(*record);
    for (uint32_t seed : {1u, 2u, 3u}) {
        CombatAttributeAccumulator accumulator;
        accumulator.Seed(seed);
        store.Apply(accumulator, 1);
        EXPECT_EQ(Sorted(accumulator.GetAttributes()), Sorted({"AbsElemental 6 5", "AbsElemental 5 7", "Abs 9 3"}))
            << seed;
        CombatAttributeAccumulator levelZero;
        levelZero.Seed(seed);
        store.Apply(levelZero, 0);
        EXPECT_EQ(Sorted(levelZero.GetAttributes()), Sorted({"AbsElemental 6 0"})) << seed;
    }
}

// Retaliation strikes back with plain damage, even for the elements, and its modifiers act
// within the same answer.
TEST(StoreApply, RetaliationAppliesItsDamageAndThenItsModifiers) {
    const auto record = Record("retaliationColdMin,6,\nretaliationColdMax,6,\n"
                               "retaliationElementalMin,9,\nretaliationElementalMax,9,\n"
                               "retaliationColdModifier,20,\n");
    AttributePak pak;
    pak.LoadStores(*record);
    CombatDisplayAccumulator accumulator;
    pak.ApplyRetaliation(accumulator, 1);
    EXPECT_EQ(Sorted(accumulator.GetAttributes()), Sorted({"Abs 5 6", "Abs 5 3", "Abs 6 3", "Abs 8 3"}));
    EXPECT_EQ(Sorted(accumulator.GetModifiers()), Sorted({"Mod 5 20"}));
    CombatDisplayAccumulator damage;
    pak.ApplyDamage(damage, 1);
    pak.ApplyDamageModifiers(damage, 1);
    EXPECT_TRUE(damage.IsEmpty());
}

class ArmourApply : public Testing::GameEngineTest {};

// A torso piece with affixes: its protection entry carries the item's, the prefix's and the
// suffix's protection and the game's absorption; resistances of one type merge into one entry,
// the elemental resistance counts in full for each element, and block modifiers stay apart.
TEST_F(ArmourApply, AnArmoursStoreGivesTheWorkedOutDefences) {
    Make("armorDefensiveAbsorption,70,\n");
    const auto armour = Record("defensiveProtection,40,\ndefensiveFire,20,\ndefensiveFireChance,50,\n"
                               "defensiveElementalResistance,6,\ndefensiveStun,30,\n"
                               "defensivePoisonDuration,12,\ndefensivePhysicalModifier,10,\n"
                               "defensiveBlockModifier,5,\n");
    const auto prefix = Record("defensiveProtection,5,\ndefensiveBlockModifier,4,\n");
    const auto suffix = Record("defensiveProtection,3,\n");
    DefenseAttributeStore_Equipment store;
    store.Load(*armour, prefix.get(), suffix.get(), true, DefenseAttribute_BaseProtectionAbsorption::Torso);

    CombatDisplayAccumulator accumulator;
    store.Apply(accumulator, 1);
    EXPECT_EQ(Sorted(accumulator.GetDefenses()), Sorted({
                                                     "Protection region 3 48 absorbs 70",
                                                     "Resist 6 16", // 20 at 50 %, then 6 of the elements
                                                     "Resist 5 6",
                                                     "Resist 8 6",
                                                     "Restricted 34 30",
                                                     "DurResist 7 12",
                                                     "Misc 43 5",
                                                     "Misc 43 4",
                                                 }));
    EXPECT_EQ(Sorted(accumulator.GetDefenseModifiers()), Sorted({"ResistMod 2 110"}));
    EXPECT_EQ(accumulator.SumAttribute(43), 9.0f);
}

TEST_F(ArmourApply, ArmourWithoutProtectionOrAbsorptionAddsNoEntry) {
    Make("armorDefensiveAbsorption,70,\n");
    DefenseAttributeStore_Equipment bare;
    bare.Load(*Record("defensiveFire,1,\n"), nullptr, nullptr, true, DefenseAttribute_BaseProtectionAbsorption::Head);
    CombatAttributeAccumulator accumulator;
    bare.Apply(accumulator, 1);
    EXPECT_EQ(Sorted(accumulator.GetDefenses()), Sorted({"Resist 6 1"}));
}

// A character's base resistances apply at the difficulty plus 1: without game rules that is the
// first value, and the resistances the record leaves out are there with 0.
TEST(StoreApply, ACharactersBaseResistancesApplyAtTheFirstDifficulty) {
    CharacterBio bio;
    bio.LoadFromRecord(*Record("defensiveFire,5;10;15,\ndefensiveStun,20;30;40,\n"));
    CombatAttributeAccumulator accumulator;
    bio.ApplyDefenseAttributes(accumulator);
    const auto defenses = Sorted(accumulator.GetDefenses());
    EXPECT_EQ(defenses.size(), 12u);
    EXPECT_EQ(std::count(defenses.begin(), defenses.end(), "Resist 6 5"), 1);
    EXPECT_EQ(std::count(defenses.begin(), defenses.end(), "Restricted 34 20"), 1);
    EXPECT_EQ(std::count(defenses.begin(), defenses.end(), "Resist 5 0"), 1);
}

} // namespace
} // namespace GAME
