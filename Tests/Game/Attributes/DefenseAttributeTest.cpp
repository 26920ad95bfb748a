/*
 * Loads defence attributes from small text records and checks the values by level, the random
 * draws, the description lines and the worth. A store keeps one list: the armour protection comes
 * first if there is one, then the kinds in the order of that store. Loading fills the list, and
 * the later calls for description, comparison, cost and scaling work on it. Lines go into two
 * lists, one for the base armour of an item and one for bonuses.
 */
#include "Game/Attributes/AttributeCost.h"
#include "Game/Attributes/DefenseAttributeStore.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;
using Protection = DefenseAttribute_BaseProtectionAbsorption;

// The protection attribute has no kind row and is not a DefenseAttribute_Typical, so the cast
// gives null and a fixed word stands in for its name.
std::vector<std::string> Names(const DefenseAttributeStore& store) {
    std::vector<std::string> names;
    for (const auto& attribute : store.GetAttributes()) {
        const auto* typical = dynamic_cast<const DefenseAttribute_Typical*>(attribute.get());
        names.push_back(typical != nullptr ? typical->GetKind().name : "protection");
    }
    return names;
}

// Both at and the reference cast throw on a mismatch, so a wrong index or the protection at that
// place fails the test instead of reading a wrong object.
const DefenseAttribute_Typical& Typical(const DefenseAttributeStore& store, size_t index) {
    return dynamic_cast<const DefenseAttribute_Typical&>(*store.GetAttributes().at(index));
}

// Relies on the protection being the first attribute of the store; any other type there throws.
const Protection& Armour(const DefenseAttributeStore& store) {
    return dynamic_cast<const Protection&>(*store.GetAttributes().at(0));
}

class DefenseAttributeTest : public ::testing::Test {
protected:
    void SetUp() override { Testing::DefineAttributeTags(); }
    // The texts live in a singleton, so they are removed to keep them from reaching the next test.
    void TearDown() override { LocalizationManager::DestroyInstance(); }
};

TEST_F(DefenseAttributeTest, ValuesLoadPerLevelAndALoneZeroCountsAsAbsent) {
    const DefenseKindRow& fire = *FindDefenseKind("DefenseAttributeAbs_Fire");
    DefenseAttribute_Typical levels(fire);
    ASSERT_TRUE(levels.Load(*Record("defensiveFire,10;20;30,\n"), false));
    // Levels count from 1. Level 0 gives 0, level 2 the second value, and level 5 falls back to
    // the last of the three.
    EXPECT_EQ(levels.GetValue(0), 0.0f);
    EXPECT_EQ(levels.GetValue(2), 20.0f);
    EXPECT_EQ(levels.GetValue(5), 30.0f);

    DefenseAttribute_Typical zero(fire);
    // The second argument decides about a lone 0: with false it counts as absent and Load reports
    // failure, with true it is kept as a value.
    EXPECT_FALSE(zero.Load(*Record("defensiveFire,0,\n"), false));
    DefenseAttribute_Typical kept(fire);
    ASSERT_TRUE(kept.Load(*Record("defensiveFire,0,\n"), true));
    EXPECT_EQ(kept.GetValues(), (std::vector<float>{0}));
}

// The defence draws come after the armour's affix protections and then kind by kind, item
// before prefix. Seed 373 gives RandomInt(-2, 2) = -1, RandomInt(-1, 1) = 1, (-2, 2) = 1,
// (-2, 2) = 1 and (-6, 6) = 2, worked out from the generator's rule.
TEST_F(DefenseAttributeTest, AnArmourPieceRebuiltFromItsSeedGetsTheSameValues) {
    const auto item = Record("defensiveProtection,40,\ndefensiveFire,10,\ndefensiveStun,30,\ndefensiveConvert,5,\n");
    const auto prefix = Record("defensiveProtection,12,\nlootRandomizerJitter,40,\ndefensiveFire,5,\n");
    const auto suffix = Record("defensiveProtection,3,\n");
    RandomUniform random;
    // One generator serves the whole load, so an additional or missing draw would shift all values
    // after it. The seed must be set before Load.
    random.Seed(373);
    DefenseAttributeStore_Equipment store;
    store.SetRandom(&random);
    store.Load(*item, prefix.get(), suffix.get(), true, Protection::Head);
    // The values are settled during Load, and everything below reads them without a generator.
    store.SetRandom(nullptr);

    // Items have no convert resistance.
    ASSERT_EQ(Names(store), (std::vector<std::string>{"protection", "DefenseAttributeAbs_Fire",
                                                      "DefenseAttributeAbs_Fire", "DefenseAttributeAbs_Stun"}));
    const Protection& armour = Armour(store);
    EXPECT_EQ(armour.GetRegion(), Protection::Head);
    EXPECT_EQ(armour.GetProtection(1), 40.0f); // the item's own protection is never randomised
    // The first two draws go to the affix protections: 12 - 1 = 11 for the prefix and 3 + 1 = 4
    // for the suffix. With the item's 40 the total is 55.
    EXPECT_EQ(armour.GetPrefixProtection(), 11.0f);
    EXPECT_EQ(armour.GetSuffixProtection(), 4.0f);
    EXPECT_EQ(armour.GetTotalProtection(1), 55.0f);
    EXPECT_EQ(armour.GetAbsorption(), 0.0f); // no game engine in this test
    // The item's fire and the prefix's fire stay two attributes with a draw each: 10 + 1 and 5 +
    // 1, then stun 30 + 2. A spread of 2 on 10 and 6 on 30 is a fifth; the prefix's 2 on 5 matches
    // its jitter of 40 percent.
    EXPECT_EQ(Typical(store, 1).GetValue(1), 11.0f);
    EXPECT_EQ(Typical(store, 2).GetValue(1), 6.0f);
    EXPECT_EQ(Typical(store, 3).GetValue(1), 32.0f);
}

TEST_F(DefenseAttributeTest, WeaponsGetNoProtectionAndAStoreLoadedTwiceKeepsOnlyTheSecondRecord) {
    const auto record = Record("defensiveProtection,40,\ndefensiveCold,8,\n");
    DefenseAttributeStore_Equipment weapon;
    // With false for armour the protection of 40 in the record is ignored.
    weapon.Load(*record, nullptr, nullptr, false, 0);
    EXPECT_EQ(Names(weapon), (std::vector<std::string>{"DefenseAttributeAbs_Cold"}));
    // A second Load replaces the list, so the cold resistance from the first record is gone.
    weapon.Load(*Record("defensivePoison,2,\n"), nullptr, nullptr, false, 0);
    EXPECT_EQ(Names(weapon), (std::vector<std::string>{"DefenseAttributeAbs_Poison"}));

    // An armour piece without any protection still keeps its protection attribute.
    DefenseAttributeStore_Equipment ring;
    ring.Load(*Record("defensiveCold,8,\n"), nullptr, nullptr, true, 0);
    EXPECT_EQ(Names(ring), (std::vector<std::string>{"protection", "DefenseAttributeAbs_Cold"}));
    DescriptionLines base;
    DescriptionLines bonus;
    ring.AddDescription(base, bonus, 1);
    // A protection of 0 yields no line, and resistances go to the bonus lines.
    EXPECT_TRUE(base.empty());
    EXPECT_EQ(bonus, (DescriptionLines{L"8 cold res"}));
}

TEST_F(DefenseAttributeTest, ACharacterAlwaysHasItsTwelveResistances) {
    DefenseAttributeStore_Character store;
    // The record names fire alone; the other eleven are still created and hold 0.
    store.Load(*Record("defensiveFire,5;10;15,\n"));
    ASSERT_EQ(store.GetAttributes().size(), 12u);
    const CombatType types[] = {CombatType::Physical, CombatType::Pierce,    CombatType::Bleeding, CombatType::Fire,
                                CombatType::Cold,     CombatType::Lightning, CombatType::Poison,   CombatType::Life,
                                CombatType::Stun,     CombatType::Trap,      CombatType::Freeze,   CombatType::Petrify};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(store.GetAttributes()[i]->GetType(), types[i]);
        // Fire stands at index 3 and has 15 as its third value.
        EXPECT_EQ(Typical(store, i).GetValue(3), i == 3 ? 15.0f : 0.0f);
    }
}

TEST_F(DefenseAttributeTest, ASkillReadsItsProtectionFirstAndTheKindsOnlySkillsHave) {
    DefenseAttributeStore_Skill store;
    store.Load(*Record("defensiveProtection,10;20,\ndefensiveConvert,25,\ndefensiveManaBurnRatio,50,\n"
                       "defensiveSlowLifeLeach,20,\ndefensiveLifeLeach,99,\n"));
    EXPECT_EQ(Names(store),
              (std::vector<std::string>{"protection", "DefenseAttributeAbs_LifeLeach", "DefenseAttributeAbs_Convert",
                                        "DefenseAttributeAbs_ManaBurnRatio"}));
    EXPECT_EQ(Typical(store, 1).GetValue(1), 20.0f); // read from the "Slow" key only
    // Adds the one text this test needs beyond the shared ones. The 0 after the format is not
    // printed: 25 becomes "25 convert res".
    LocalizationManager::Instance().ParseLine("DefenseConvert=%.0f0 convert res", "test",
                                              LocalizationManager::Table::Main);
    DescriptionLines base;
    DescriptionLines bonus;
    store.AddComparison(base, bonus, 1, 2);
    // Only the protection differs between levels 1 and 2; the mana burn ratio never shows.
    EXPECT_EQ(bonus, (DescriptionLines{L"20 armour"}));
    // Emptied so that front below is the first line of the new description and not the one from
    // the comparison.
    bonus.clear();
    store.AddDescription(base, bonus, 1);
    EXPECT_TRUE(base.empty());
    // A skill's protection is a bonus line, whereas an armour piece puts its own protection into
    // the base lines.
    EXPECT_EQ(bonus.front(), L"10 armour");
    EXPECT_EQ(bonus.back(), L"25 convert res");
}

TEST_F(DefenseAttributeTest, ArmourDescribesItsOwnAndItsAffixProtectionApart) {
    DefenseAttributeStore store;
    // The affix records are temporaries that live until the end of this statement. No draw is
    // involved, so the affixes add exactly 5 + 3.
    AddArmourProtection(store, *Record("defensiveProtection,40,\n"), Record("defensiveProtection,5,\n").get(),
                        Record("defensiveProtection,3,\n").get(), Protection::Torso, 0);
    const Protection& armour = Armour(store);
    // Level 7 is past the single value, so 40 still applies, plus 8 from the affixes.
    EXPECT_EQ(armour.GetTotalProtection(7), 48.0f);
    DescriptionLines base;
    DescriptionLines bonus;
    store.AddDescription(base, bonus, 1);
    EXPECT_EQ(base, (DescriptionLines{L"40 armour"}));
    EXPECT_EQ(bonus, (DescriptionLines{L"+8 armour"}));
    base.clear();
    bonus.clear();
    store.AddComparison(base, bonus, 1, 2);
    // The protection is the same at both levels, so a comparison has nothing to list.
    EXPECT_TRUE(base.empty() && bonus.empty());

    CostInfo_DefenseAttributes cost;
    store.AddCost(cost);
    // The worth takes the item and affix protection together, as one attribute.
    EXPECT_EQ(cost.armor, 48.0f);
    EXPECT_EQ(cost.count, 1);
    // Scaling touches the item's protection only. In single precision 40 * 0.01 * 10 comes out
    // just below 4, so 10 percent adds 3: the rule peers and saved items rely on.
    store.ScaleValues(10);
    // 40 + 3 from the item, and the affixes' 8 unchanged.
    EXPECT_EQ(armour.GetTotalProtection(1), 43.0f + 8.0f);
    EXPECT_STREQ(Protection::RegionName(armour.GetRegion()), "Torso");
    EXPECT_STREQ(Protection::RegionName(9), "Unknown Region");
}

TEST_F(DefenseAttributeTest, LinesAndWorthWeighTheChance) {
    DefenseAttributeStore_Skill store;
    store.Load(*Record("defensiveFire,10;20,\ndefensiveFireChance,25,\ndefensiveStun,40,\n"
                       "defensiveFireDuration,30,\ndefensiveFireModifier,12,\ndefensiveFireDurationModifier,8,\n"
                       "defensiveBlockModifier,6,\n"));
    DescriptionLines base;
    DescriptionLines bonus;
    store.AddDescription(base, bonus, 2);
    // The line uses the value of level 2, with the chance of 25 put in front.
    EXPECT_EQ(bonus[0], L"<25 chance>20 fire res");
    EXPECT_EQ(bonus.size(), 6u);
    CostInfo_DefenseAttributes cost;
    store.AddCost(cost);
    // The worth uses the first level's fire value, 10, weighed by its chance: 2.5 + 40 + 6 = 48.5.
    // The block modifier counts as base here, while the fire modifier goes to mod.
    EXPECT_FLOAT_EQ(cost.base, 10.0f * 0.25f + 40.0f + 6.0f);
    EXPECT_FLOAT_EQ(cost.baseDuration, 30.0f);
    EXPECT_FLOAT_EQ(cost.mod, 12.0f);
    EXPECT_FLOAT_EQ(cost.modDuration, 8.0f);
    EXPECT_EQ(cost.count, 6);
}

} // namespace
} // namespace GAME
