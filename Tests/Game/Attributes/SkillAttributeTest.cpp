/*
 * Checks skill attributes at two levels: a single attribute bound to one row of the kind table,
 * and the stores that build a list of attributes from a record. Small records go in through Load
 * and LoadPrefix, and the tests read back rolled values, description lines, costs or accumulated
 * sums. Randomness is pinned by fixed seeds, either with a second generator run in step or with
 * exact expected results. The order of the kind table and the number of draws are both part of
 * what is checked, since a change in either shifts every later random result.
 */
#include "Game/Attributes/SkillAttribute.h"
#include "Tests/Game/Attributes/AttributeRecords.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

// Compares names exactly and returns a reference to the row, so the table must outlive the call.
// An unknown name throws, which fails the calling test instead of letting it go on with a wrong
// row.
const SkillAttributeKindRow& Kind(std::string_view name) {
    for (const auto& row : SkillAttributeKindRows()) {
        if (row.name == name) {
            return row;
        }
    }
    throw std::runtime_error("no kind");
}

TEST(SkillAttributeTest, EachKindHasItsKeysTagAndStatistic) {
    struct Row {
        const char* name;
        const char* key;
        const char* chanceKey;
        const char* tag;
        SkillStat stat;
        bool isModifier;
    };
    // A value and its modifier share one statistic and differ in isModifier: the first and fourth
    // rows both feed SkillStat::CooldownReduction.
    const Row rows[] = {
        {"SkillAttributeVal_CooldownReduction", "skillCooldownReduction", "skillCooldownReductionChance",
         "SkillCooldownReduction", SkillStat::CooldownReduction, false},
        {"SkillAttributeVal_ManaCostReduction", "skillManaCostReduction", "skillManaCostReductionChance",
         "SkillManaCostReduction", SkillStat::ManaCostReduction, false},
        {"SkillAttributeVal_ProjectileSpeedModifier", "skillProjectileSpeedModifier",
         "skillProjectileSpeedModifierChance", "SkillProjectileSpeedModifier", SkillStat::ProjectileSpeedModifier,
         false},
        {"SkillAttributeMod_CooldownReduction", "skillCooldownReductionModifier",
         "skillCooldownReductionModifierChance", "SkillCooldownReductionModifier", SkillStat::CooldownReduction, true},
        {"SkillAttributeMod_ManaCostReduction", "skillManaCostReductionModifier",
         "skillManaCostReductionModifierChance", "SkillManaCostReductionModifier", SkillStat::ManaCostReduction, true},
    };
    const auto kinds = SkillAttributeKindRows();
    // The loop indexes rows by the table's own length, so a different length has to stop the test
    // here.
    ASSERT_EQ(kinds.size(), std::size(rows));
    for (size_t i = 0; i < kinds.size(); ++i) {
        const Row& row = rows[i];
        const SkillAttributeKindRow& kind = kinds[i]; // the table order is the stores' order
        EXPECT_EQ(kind.name, row.name);
        EXPECT_EQ(kind.recordKey, row.key);
        EXPECT_EQ(kind.chanceKey, row.chanceKey);
        EXPECT_EQ(kind.textTag, row.tag);
        EXPECT_EQ(kind.stat, row.stat);
        EXPECT_EQ(kind.isModifier, row.isModifier);
    }
}

TEST(SkillAttributeTest, ChancesAreRolledWithThreeDrawsEveryTime) {
    SkillAttribute cooldown(Kind("SkillAttributeVal_CooldownReduction"));
    // The single chance entry also serves level 2, where the value is the second entry, 20.
    cooldown.Load(*Record("skillCooldownReduction,10;20,\nskillCooldownReductionChance,50,\n"));
    for (uint32_t seed = 1; seed < 30; ++seed) {
        RandomUniform random;
        random.Seed(seed);
        RandomUniform mirror;
        mirror.Seed(seed);
        const float first = mirror.RandomFloat(0.0f, 100.0f);
        // The other two draws do not show in the result, but they have to be taken to keep the
        // mirror in step.
        mirror.RandomFloat(0.0f, 100.0f);
        mirror.RandomFloat(0.0f, 100.0f);
        EXPECT_FLOAT_EQ(cooldown.GetRolledValue(random, 2), first <= 50.0f ? 20.0f : 0.0f);
        // The next number agrees only when both generators have used up the same count of draws,
        // whether or not the chance succeeded.
        EXPECT_EQ(random.RandomInt(0, 1000), mirror.RandomInt(0, 1000));
    }
    SkillAttribute prefixed(Kind("SkillAttributeVal_ManaCostReduction"));
    // Nothing but a prefix is loaded and it has no chance key, so its 5 is granted in full.
    prefixed.LoadPrefix(*Record("skillManaCostReduction,5,\n"), nullptr);
    RandomUniform random;
    random.Seed(4);
    EXPECT_FLOAT_EQ(prefixed.GetRolledValue(random, 0), 5.0f);
}

TEST(SkillAttributeTest, DescriptionsShowChancesAndComparisons) {
    LocalizationManager& texts = LocalizationManager::Instance();
    // The digit after the f is not printed: a chance of 30 through "<%.0f0 chance>" gives "<30
    // chance>".
    texts.ParseLine("ChanceOfTag=<%.0f0 chance>", "test", LocalizationManager::Table::Main);
    texts.ParseLine("SkillCooldownReduction=-%.0f0 cooldown", "test", LocalizationManager::Table::Main);
    SkillAttribute cooldown(Kind("SkillAttributeVal_CooldownReduction"));
    cooldown.Load(*Record("skillCooldownReduction,10;10,\nskillCooldownReductionChance,20;30,\n"));
    DescriptionLines lines;
    cooldown.AddDescription(2, lines);
    // The value is 10 at both levels and only the chance differs; the line shows the second
    // level's 30, not the first level's 20.
    cooldown.AddComparison(1, 2, lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"<30 chance>-10 cooldown");
    EXPECT_EQ(lines[1], L"<30 chance>-10 cooldown");
    SkillAttribute negative(Kind("SkillAttributeVal_CooldownReduction"));
    negative.Load(*Record("skillCooldownReduction,-4,\n"));
    negative.AddDescription(1, lines);
    // A negative value adds no line, so the count stays at the two from before.
    EXPECT_EQ(lines.size(), 2u);
}

TEST(SkillAttributeTest, CostSplitsBaseAndBonuses) {
    SkillAttribute value(Kind("SkillAttributeVal_CooldownReduction"));
    value.Load(*Record("skillCooldownReduction,10,\n"));
    value.LoadPrefix(*Record("skillCooldownReduction,4,\n"), nullptr);
    CostInfo_SkillAttributes cost;
    value.AddCost(cost);
    // The prefix's share is taken out of the loaded value: 10 - 4 = 6 is base and 4 is bonus.
    EXPECT_FLOAT_EQ(cost.skillAttrBase, 6.0f);
    EXPECT_FLOAT_EQ(cost.skillAttrBonus, 4.0f);
    EXPECT_EQ(cost.skillAttrBonusCount, 1);
    SkillAttribute modifier(Kind("SkillAttributeMod_CooldownReduction"));
    modifier.Load(*Record("skillCooldownReductionModifier,10,\n"));
    modifier.LoadPrefix(*Record("skillCooldownReductionModifier,4,\n"), nullptr);
    CostInfo_SkillAttributes modCost;
    modifier.AddCost(modCost);
    // A modifier is not split: the whole 10 counts as modifier and the bonus sum stays 0, yet the
    // prefix still raises the bonus count.
    EXPECT_FLOAT_EQ(modCost.skillAttrModifier, 10.0f);
    EXPECT_FLOAT_EQ(modCost.skillAttrBonus, 0.0f);
    EXPECT_EQ(modCost.skillAttrBonusCount, 1);
}

TEST(SkillAttributeStoreTest, StoresKeepPresentKindsAndAccumulate) {
    SkillAttributeStore_Skill store;
    store.Load(*Record("skillManaCostReduction,15,\nskillCooldownReductionModifier,50,\n"
                       "skillCooldownReduction,10,\nskillProjectileSpeedModifierChance,30,\n"));
    // The projectile speed chance comes without its value, and a chance alone makes no attribute.
    ASSERT_EQ(store.GetAttributes().size(), 3u);
    SkillAttributeAccumulator accumulator;
    accumulator.Seed(9);
    store.Apply(accumulator, 1);
    // Cooldown is 10 raised by its 50 percent modifier, which gives 15; mana cost is a plain 15
    // without a modifier.
    EXPECT_FLOAT_EQ(accumulator.GetValue(1), 15.0f);
    EXPECT_FLOAT_EQ(accumulator.GetValue(2), 15.0f);
    store.JitterValues(20.0f); // no generator: nothing changes
    // Cooldown reduction comes first although the record lists it last, because attributes follow
    // the kind table.
    EXPECT_EQ(store.GetAttributes()[0]->GetValues(), std::vector<float>{10.0f});
}

TEST(SkillAttributeStoreTest, AnItemsSkillAttributesDrawInStoreOrder) {
    // 30 x 0.01 x 10 is 2.9999998 in single precision, so the prefix's bound is 2; the store's
    // 20 percent jitter gives the bounds 1 (1.9999999) and 1 (0 made 1). Seed 5 draws 1, then 1
    // and 0.
    RandomUniform random;
    random.Seed(5);
    SkillAttributeStore_Equipment store;
    // The generator is set before Load because the prefix record brings its own jitter, which
    // takes the first draw.
    store.SetRandom(&random);
    store.Load(*Record("skillCooldownReduction,10,\nskillManaCostReduction,5,\n"),
               Record("skillCooldownReduction,10,\nlootRandomizerJitter,30,\n").get(), nullptr);
    store.JitterValues(20.0f);
    ASSERT_EQ(store.GetAttributes().size(), 2u);
    // The first draw moves the prefix from 10 to 11. The store's jitter then takes one draw for
    // each attribute: 10 + 1 = 11 and 5 + 0 = 5.
    EXPECT_FLOAT_EQ(store.GetAttributes()[0]->GetPrefixValue(), 11.0f);
    EXPECT_EQ(store.GetAttributes()[0]->GetValues(), std::vector<float>{11.0f});
    EXPECT_EQ(store.GetAttributes()[1]->GetValues(), std::vector<float>{5.0f});
}

} // namespace
} // namespace GAME
