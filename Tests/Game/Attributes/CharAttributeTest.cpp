/*
 * Follows character attributes from record to statistic. A kind row names the record key, the text
 * tag and the statistic; a CharAttribute built on that row loads its values by level, can be
 * scaled, jittered or described, and adds them to a CharacterStats. The stores decide which kinds
 * are read for creatures, equipment and skills, and keep those found in a fixed order. Values must
 * be loaded before they are applied, and a random generator must be set before an equipment store
 * loads, because the jitter is drawn during Load.
 */
#include "Game/Attributes/CharAttributeStore.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

// Searches the store in order by kind name and returns null when the kind was not kept. The
// pointer still belongs to the store, and another Load replaces the attributes, so it must not be
// held across one. Callers here use the result at once, so a missing kind stops the test there.
const CharAttribute* Find(const CharAttributeStore& store, std::string_view name) {
    for (const auto& attribute : store.GetAttributes()) {
        if (attribute->GetKind().name == name) {
            return attribute.get();
        }
    }
    return nullptr;
}

// The percentage is taken from the size of the base and then added, so a bonus lifts a negative
// base towards zero: -10 + 50 percent of 10 = -5, where a plain product would give -15. A
// percentage without a base has nothing to work on, so statistic 3 stays 0.
TEST(CharacterStatsTest, PercentScalesTheMagnitudeOfTheBase) {
    CharacterStats stats;
    stats.AddBase(1, 100.0f);
    stats.AddPercent(1, 50.0f);
    stats.AddBase(2, -10.0f);
    stats.AddPercent(2, 50.0f);
    stats.AddPercent(3, 80.0f);
    EXPECT_FLOAT_EQ(stats.GetTotal(1), 150.0f);
    EXPECT_FLOAT_EQ(stats.GetTotal(2), -5.0f);
    EXPECT_FLOAT_EQ(stats.GetTotal(3), 0.0f);
    stats.Clear();
    EXPECT_FLOAT_EQ(stats.GetTotal(1), 0.0f);
}

TEST(CharAttributeKindsTest, FiftyEightRowsWithTheirKeysAndTags) {
    const auto rows = CharAttributeKindRows();
    ASSERT_EQ(rows.size(), 58u);
    // Thirteen kinds add a percentage; the other 45 add a plain value. The prefix of the kind's
    // name decides which, not its key: CharAttributeVal_OffensiveAbilityModifier reads a key
    // ending in Modifier and is still a value kind.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const auto& row) { return row.IsModifier(); }), 13);
    const auto& strength = CharAttributeKind("CharAttributeMod_Strength");
    EXPECT_EQ(strength.recordKey, "characterStrengthModifier");
    EXPECT_EQ(strength.textTag, "CharacterStrengthModifier");
    // Apart from this kind and the next, a tag is its record key with a capital C. These two
    // cannot be derived that way, and their spelling must match the text files exactly, so they
    // are pinned here.
    EXPECT_EQ(CharAttributeKind("CharAttributeVal_GlobalReqReduction").textTag, "CharcterItemGlobalReduction");
    EXPECT_EQ(CharAttributeKind("CharAttributeVal_DeflectProjectile").textTag, "CharacterDeflectProjectiles");
    EXPECT_EQ(CharAttributeKind("CharAttributeVal_OffensiveAbilityModifier").recordKey,
              "characterOffensiveAbilityModifier");
    EXPECT_EQ(CharAttributeKind("CharAttributeVal_HuntingDexterityReqReduction").stat,
              CharacterStat::HuntingDexterityReqReduction);
}

// Each row goes the whole way from a one-line record to the statistic, so a wrong key, tag or
// target in the kind table shows up under the name of its row.
TEST(CharAttributeKindsTest, EveryKindReadsItsOwnKeyAndRaisesItsStatistic) {
    using S = CharacterStat;
    // What one kind is expected to hold. The name finds the kind, and the key is written into the
    // test record, so the kind is checked by actually reading it and not by comparing strings.
    struct Row {
        const char* name;
        const char* key;
        const char* tag;
        S stat;
    };
    // The expected values are written out by hand and not built from the kind table, since a list
    // derived from that table would repeat its mistakes. Value and modifier kinds of one statistic
    // share the same enumerator and differ in whether they raise the base or the percentage.
    const Row rows[] = {
        {"CharAttributeVal_Strength", "characterStrength", "CharacterStrength", S::Strength},
        {"CharAttributeMod_Strength", "characterStrengthModifier", "CharacterStrengthModifier", S::Strength},
        {"CharAttributeVal_Dexterity", "characterDexterity", "CharacterDexterity", S::Dexterity},
        {"CharAttributeMod_Dexterity", "characterDexterityModifier", "CharacterDexterityModifier", S::Dexterity},
        {"CharAttributeVal_Intelligence", "characterIntelligence", "CharacterIntelligence", S::Intelligence},
        {"CharAttributeMod_Intelligence", "characterIntelligenceModifier", "CharacterIntelligenceModifier",
         S::Intelligence},
        {"CharAttributeVal_Life", "characterLife", "CharacterLife", S::Life},
        {"CharAttributeMod_Life", "characterLifeModifier", "CharacterLifeModifier", S::Life},
        {"CharAttributeVal_Mana", "characterMana", "CharacterMana", S::Mana},
        {"CharAttributeMod_Mana", "characterManaModifier", "CharacterManaModifier", S::Mana},
        {"CharAttributeVal_LifeRegen", "characterLifeRegen", "CharacterLifeRegen", S::LifeRegen},
        {"CharAttributeMod_LifeRegen", "characterLifeRegenModifier", "CharacterLifeRegenModifier", S::LifeRegen},
        {"CharAttributeVal_ManaRegen", "characterManaRegen", "CharacterManaRegen", S::ManaRegen},
        {"CharAttributeMod_ManaRegen", "characterManaRegenModifier", "CharacterManaRegenModifier", S::ManaRegen},
        {"CharAttributeVal_ManaLimitReserve", "characterManaLimitReserve", "CharacterManaLimitReserve",
         S::ManaLimitReserve},
        {"CharAttributeMod_ManaLimitReserve", "characterManaLimitReserveModifier", "CharacterManaLimitReserveModifier",
         S::ManaLimitReserve},
        {"CharAttributeVal_ManaLimitReserveReduction", "characterManaLimitReserveReduction",
         "CharacterManaLimitReserveReduction", S::ManaLimitReserveReduction},
        {"CharAttributeMod_ManaLimitReserveReduction", "characterManaLimitReserveReductionModifier",
         "CharacterManaLimitReserveReductionModifier", S::ManaLimitReserveReduction},
        {"CharAttributeMod_TotalSpeed", "characterTotalSpeedModifier", "CharacterTotalSpeedModifier", S::TotalSpeed},
        {"CharAttributeVal_RunSpeed", "characterRunSpeed", "CharacterRunSpeed", S::RunSpeed},
        {"CharAttributeMod_RunSpeed", "characterRunSpeedModifier", "CharacterRunSpeedModifier", S::RunSpeed},
        {"CharAttributeVal_AttackSpeed", "characterAttackSpeed", "CharacterAttackSpeed", S::AttackSpeed},
        {"CharAttributeMod_AttackSpeed", "characterAttackSpeedModifier", "CharacterAttackSpeedModifier",
         S::AttackSpeed},
        {"CharAttributeVal_SpellCastSpeed", "characterSpellCastSpeed", "CharacterSpellCastSpeed", S::SpellCastSpeed},
        {"CharAttributeMod_SpellCastSpeed", "characterSpellCastSpeedModifier", "CharacterSpellCastSpeedModifier",
         S::SpellCastSpeed},
        {"CharAttributeVal_BaseAttackSpeed", "characterBaseAttackSpeed", "CharacterBaseAttackSpeed",
         S::BaseAttackSpeed},
        {"CharAttributeVal_OffensiveAbility", "characterOffensiveAbility", "CharacterOffensiveAbility",
         S::OffensiveAbility},
        {"CharAttributeVal_OffensiveAbilityModifier", "characterOffensiveAbilityModifier",
         "CharacterOffensiveAbilityModifier", S::OffensiveAbilityModifier},
        {"CharAttributeVal_DefensiveAbility", "characterDefensiveAbility", "CharacterDefensiveAbility",
         S::DefensiveAbility},
        {"CharAttributeVal_DefensiveAbilityModifier", "characterDefensiveAbilityModifier",
         "CharacterDefensiveAbilityModifier", S::DefensiveAbilityModifier},
        {"CharAttributeVal_DefensiveBlockRecoveryReduction", "characterDefensiveBlockRecoveryReduction",
         "CharacterDefensiveBlockRecoveryReduction", S::DefensiveBlockRecoveryReduction},
        {"CharAttributeVal_EnergyAbsorptionPercent", "characterEnergyAbsorptionPercent",
         "CharacterEnergyAbsorptionPercent", S::EnergyAbsorptionPercent},
        {"CharAttributeVal_DodgePercent", "characterDodgePercent", "CharacterDodgePercent", S::DodgePercent},
        {"CharAttributeVal_DeflectProjectile", "characterDeflectProjectile", "CharacterDeflectProjectiles",
         S::DeflectProjectile},
        {"CharAttributeVal_WeaponStrengthReqReduction", "characterWeaponStrengthReqReduction",
         "CharacterWeaponStrengthReqReduction", S::WeaponStrengthReqReduction},
        {"CharAttributeVal_WeaponDexterityReqReduction", "characterWeaponDexterityReqReduction",
         "CharacterWeaponDexterityReqReduction", S::WeaponDexterityReqReduction},
        {"CharAttributeVal_WeaponIntelligenceReqReduction", "characterWeaponIntelligenceReqReduction",
         "CharacterWeaponIntelligenceReqReduction", S::WeaponIntelligenceReqReduction},
        {"CharAttributeVal_MeleeStrengthReqReduction", "characterMeleeStrengthReqReduction",
         "CharacterMeleeStrengthReqReduction", S::MeleeStrengthReqReduction},
        {"CharAttributeVal_MeleeDexterityReqReduction", "characterMeleeDexterityReqReduction",
         "CharacterMeleeDexterityReqReduction", S::MeleeDexterityReqReduction},
        {"CharAttributeVal_MeleeIntelligenceReqReduction", "characterMeleeIntelligenceReqReduction",
         "CharacterMeleeIntelligenceReqReduction", S::MeleeIntelligenceReqReduction},
        {"CharAttributeVal_HuntingStrengthReqReduction", "characterHuntingStrengthReqReduction",
         "CharacterHuntingStrengthReqReduction", S::HuntingStrengthReqReduction},
        {"CharAttributeVal_HuntingDexterityReqReduction", "characterHuntingDexterityReqReduction",
         "CharacterHuntingDexterityReqReduction", S::HuntingDexterityReqReduction},
        {"CharAttributeVal_HuntingIntelligenceReqReduction", "characterHuntingIntelligenceReqReduction",
         "CharacterHuntingIntelligenceReqReduction", S::HuntingIntelligenceReqReduction},
        {"CharAttributeVal_StaffStrengthReqReduction", "characterStaffStrengthReqReduction",
         "CharacterStaffStrengthReqReduction", S::StaffStrengthReqReduction},
        {"CharAttributeVal_StaffDexterityReqReduction", "characterStaffDexterityReqReduction",
         "CharacterStaffDexterityReqReduction", S::StaffDexterityReqReduction},
        {"CharAttributeVal_StaffIntelligenceReqReduction", "characterStaffIntelligenceReqReduction",
         "CharacterStaffIntelligenceReqReduction", S::StaffIntelligenceReqReduction},
        {"CharAttributeVal_ShieldStrengthReqReduction", "characterShieldStrengthReqReduction",
         "CharacterShieldStrengthReqReduction", S::ShieldStrengthReqReduction},
        {"CharAttributeVal_ShieldDexterityReqReduction", "characterShieldDexterityReqReduction",
         "CharacterShieldDexterityReqReduction", S::ShieldDexterityReqReduction},
        {"CharAttributeVal_ShieldIntelligenceReqReduction", "characterShieldIntelligenceReqReduction",
         "CharacterShieldIntelligenceReqReduction", S::ShieldIntelligenceReqReduction},
        {"CharAttributeVal_ArmorStrengthReqReduction", "characterArmorStrengthReqReduction",
         "CharacterArmorStrengthReqReduction", S::ArmorStrengthReqReduction},
        {"CharAttributeVal_ArmorDexterityReqReduction", "characterArmorDexterityReqReduction",
         "CharacterArmorDexterityReqReduction", S::ArmorDexterityReqReduction},
        {"CharAttributeVal_ArmorIntelligenceReqReduction", "characterArmorIntelligenceReqReduction",
         "CharacterArmorIntelligenceReqReduction", S::ArmorIntelligenceReqReduction},
        {"CharAttributeVal_JewelryStrengthReqReduction", "characterJewelryStrengthReqReduction",
         "CharacterJewelryStrengthReqReduction", S::JewelryStrengthReqReduction},
        {"CharAttributeVal_JewelryDexterityReqReduction", "characterJewelryDexterityReqReduction",
         "CharacterJewelryDexterityReqReduction", S::JewelryDexterityReqReduction},
        {"CharAttributeVal_JewelryIntelligenceReqReduction", "characterJewelryIntelligenceReqReduction",
         "CharacterJewelryIntelligenceReqReduction", S::JewelryIntelligenceReqReduction},
        {"CharAttributeVal_GlobalReqReduction", "characterGlobalReqReduction", "CharcterItemGlobalReduction",
         S::GlobalReqReduction},
        {"CharAttributeVal_LevelReqReduction", "characterLevelReqReduction", "CharacterLevelReqReduction",
         S::LevelReqReduction},
        {"CharAttributeVal_IncreasedExperience", "characterIncreasedExperience", "CharacterIncreasedExperience",
         S::IncreasedExperience},
    };
    // A kind added to the table without a row here fails at this point, so the list cannot fall
    // behind unnoticed.
    ASSERT_EQ(std::size(rows), CharAttributeKindRows().size());
    for (const Row& row : rows) {
        const CharAttributeKindRow& kind = CharAttributeKind(row.name);
        EXPECT_EQ(kind.textTag, row.tag) << row.name;
        CharAttribute attribute(kind);
        // The record holds this one key, so the attribute can only become present if its kind
        // reads exactly that key. For strength the text is "characterStrength,7,".
        attribute.Load(*Record(std::string(row.key) + ",7,\n"));
        ASSERT_TRUE(attribute.IsPresent()) << row.name;
        // Fresh statistics for every row keep the 7 of one kind from adding to that of another
        // that shares its statistic, such as the value and modifier of strength.
        CharacterStats stats;
        attribute.Apply(stats, 1);
        // The total speed raises the four speeds it stands for, never its own statistic.
        const S target = row.stat == S::TotalSpeed ? S::RunSpeed : row.stat;
        // A modifier shows up in the percentage alone, because its total would be 0 without a
        // base. A value kind is read through the total, which equals the base of 7 while no
        // percentage is set.
        EXPECT_FLOAT_EQ(kind.IsModifier() ? stats.GetPercent(target) : stats.GetTotal(target), 7.0f) << row.name;
    }
}

// Levels count from 1, so level 3 reads the third entry, and level 7 keeps the last one, 30. Level
// 0 means no level and gives 0, even when a prefix has been loaded.
TEST(CharAttributeTest, ValuesByLevelWithPrefixAndSuffix) {
    CharAttribute strength(CharAttributeKind("CharAttributeVal_Strength"));
    strength.Load(*Record("characterStrength,10;20;30,\n"));
    EXPECT_FLOAT_EQ(strength.GetValue(1), 10.0f);
    EXPECT_FLOAT_EQ(strength.GetValue(3), 30.0f);
    EXPECT_FLOAT_EQ(strength.GetValue(7), 30.0f);
    // The prefix is added on top of the item's own value: 10 + 5 = 15 at level 1. The null
    // generator means that no jitter is applied, which keeps the sum exact.
    strength.LoadPrefix(*Record("characterStrength,5,\n"), nullptr);
    EXPECT_FLOAT_EQ(strength.GetValue(0), 0.0f);
    EXPECT_FLOAT_EQ(strength.GetValue(1), 15.0f);

    CharAttribute lone(CharAttributeKind("CharAttributeVal_Strength"));
    // A single 0 counts as no value, so the attribute is absent until an affix brings one. The
    // suffix alone is then enough to make it present, with 4 as the whole value.
    lone.Load(*Record("characterStrength,0,\n"));
    EXPECT_FALSE(lone.IsPresent());
    lone.LoadSuffix(*Record("characterStrength,4,\n"), nullptr);
    EXPECT_TRUE(lone.IsPresent());
    EXPECT_FLOAT_EQ(lone.GetValue(1), 4.0f);
}

// Total speed is spread over statistics 11 to 14 and leaves its own, 10, at 0. Attack speed raises
// both 12 and 14, so these reach 10 + 8 = 18, while 11 and 13 keep the 10 from total speed.
TEST(CharAttributeTest, SpeedKindsReachTheirStatistics) {
    CharacterStats stats;
    CharAttribute total(CharAttributeKind("CharAttributeMod_TotalSpeed"));
    total.Load(*Record("characterTotalSpeedModifier,10,\n"));
    total.Apply(stats, 1);
    CharAttribute attack(CharAttributeKind("CharAttributeMod_AttackSpeed"));
    attack.Load(*Record("characterAttackSpeedModifier,8,\n"));
    attack.Apply(stats, 1);
    EXPECT_FLOAT_EQ(stats.GetPercent(10), 0.0f);
    EXPECT_FLOAT_EQ(stats.GetPercent(11), 10.0f);
    EXPECT_FLOAT_EQ(stats.GetPercent(12), 18.0f);
    EXPECT_FLOAT_EQ(stats.GetPercent(13), 10.0f);
    EXPECT_FLOAT_EQ(stats.GetPercent(14), 18.0f);

    CostInfo_CharAttributes cost;
    // For the cost, total speed counts twice among the attack speeds, 10 + 10 = 20 with a count of
    // 2, and once among the other speeds. Sum and count must grow together, or an average taken
    // from them would shift.
    total.AddCost(cost);
    EXPECT_FLOAT_EQ(cost.charAttackSpeedMod, 20.0f);
    EXPECT_EQ(cost.charAttackSpeedModCount, 2);
    EXPECT_FLOAT_EQ(cost.charOtherSpeedMod, 10.0f);
    EXPECT_EQ(cost.charOtherSpeedModCount, 1);
    CharAttribute reserve(CharAttributeKind("CharAttributeVal_ManaLimitReserve"));
    reserve.Load(*Record("characterManaLimitReserve,30,\n"));
    // A mana reserve adds nothing to the cost, neither to the sum nor to the count, so a separate
    // empty cost is used to show it.
    CostInfo_CharAttributes untouched;
    reserve.AddCost(untouched);
    EXPECT_FLOAT_EQ(untouched.charBonus, 0.0f);
    EXPECT_EQ(untouched.charBonusCount, 0);
}

TEST(CharAttributeTest, JitterAndScaleKeepWholeValues) {
    RandomUniform random;
    random.Seed(1);
    CharAttribute one(CharAttributeKind("CharAttributeVal_DodgePercent"));
    one.Load(*Record("characterDodgePercent,1,\n"));
    // Each round jitters the result of the round before, so the value may climb above 1 over the
    // loop. The lower limit still holds, because a step that would land on 0 is not taken.
    for (int i = 0; i < 20; ++i) {
        one.JitterValues(&random, 20.0f); // bound 1; a draw of -1 would give 0 and is refused
        EXPECT_GE(one.GetValue(1), 1.0f);
    }
    CharAttribute scaled(CharAttributeKind("CharAttributeVal_Strength"));
    scaled.Load(*Record("characterStrength,-7;7;3,\n"));
    // The share is cut towards zero before it is added: 50 percent of 7 is 3.5 and adds 3, giving
    // 10, and -7 mirrors this to -10. For 3 the share 1.5 adds 1, giving 4.
    scaled.ScaleValues(50.0f);
    EXPECT_EQ(scaled.GetValues(), (std::vector<float>{-10.0f, 10.0f, 4.0f}));
    // Scaling works on the values already scaled. 20 percent of 4 is 0.8, which is cut to 0, so
    // small values do not move at all.
    scaled.ScaleValues(20.0f);
    EXPECT_FLOAT_EQ(scaled.GetValue(3), 4.0f);
    // The run speed value is exempt from both operations: neither 100 percent of scaling nor 50
    // percent of jitter moves it from 10.
    CharAttribute speed(CharAttributeKind("CharAttributeVal_RunSpeed"));
    speed.Load(*Record("characterRunSpeed,10,\n"));
    speed.ScaleValues(100.0f);
    speed.JitterValues(&random, 50.0f);
    EXPECT_FLOAT_EQ(speed.GetValue(1), 10.0f);
}

TEST(CharAttributeTest, DescriptionsShowNonZeroValuesAndTheSpeedWord) {
    LocalizationManager& texts = LocalizationManager::Instance();
    // The texts have to be defined before the descriptions are asked for. They go into the shared
    // localization singleton and stay there after this test.
    texts.ParseLine("CharacterStrength=+%.0f0 strength", "test", LocalizationManager::Table::Main);
    texts.ParseLine("CharacterAttackSpeedNotSet=speed unknown", "test", LocalizationManager::Table::Main);
    CharAttribute strength(CharAttributeKind("CharAttributeVal_Strength"));
    strength.Load(*Record("characterStrength,0;12,\n"));
    DescriptionLines base;
    DescriptionLines lines;
    // Only level 2 adds a line. Level 0 has no value and level 1 holds a 0, and a line saying "+0
    // strength" would tell the player nothing.
    strength.AddDescription(0, base, lines);
    strength.AddDescription(1, base, lines);
    strength.AddDescription(2, base, lines);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], L"+12 strength");
    // Both levels of the first comparison have the value 0, while the second goes from 0 to 12.
    // Together the two calls add a single line.
    strength.AddComparison(1, 1, base, lines);
    strength.AddComparison(0, 2, base, lines);
    EXPECT_EQ(lines.size(), 2u);

    CharAttribute speed(CharAttributeKind("CharAttributeVal_BaseAttackSpeed"));
    // This record lacks the key of the base attack speed, yet the attribute still describes
    // itself, with the word for a speed that is not set. That line goes to the base lines and not
    // to the ordinary ones, which is why base is checked here.
    speed.Load(*Record("characterStrength,1,\n"));
    speed.AddDescription(0, base, lines);
    ASSERT_EQ(base.size(), 1u);
    EXPECT_EQ(base[0], L"speed unknown");
    EXPECT_TRUE(strength.IsPresent());
}

// The five base values are kept even when the record names none of them, so that they can be read
// and set at any time. Other kinds are kept only if present, and the run speed modifier is not one
// this store takes, so the count stays 5.
TEST(CharAttributeStoreTest, BioKeepsItsFiveBaseValues) {
    // The capture has to exist before the failing SetBaseValue below, or the message would not be
    // seen.
    Testing::LogCapture log;
    CharAttributeStore_Bio bio;
    bio.Load(*Record("characterRunSpeedModifier,5,\n"));
    ASSERT_EQ(bio.GetAttributes().size(), 5u);
    EXPECT_EQ(bio.GetAttributes()[1]->GetKind().name, "CharAttributeVal_Intelligence");
    // A second Load starts afresh instead of adding to the first: five base values plus the life
    // regeneration make 6. The base value of life is the entry for level 1, here 100.
    bio.Load(*Record("characterLife,100;200;300,\ncharacterLifeRegen,2,\n"));
    ASSERT_EQ(bio.GetAttributes().size(), 6u);
    EXPECT_FLOAT_EQ(bio.GetBaseValue(4), 100.0f);
    // Setting a base value replaces the whole list by level, so 200 and 300 are gone and, as the
    // last entry is kept, every level from 1 up now gives 150.
    bio.SetBaseValue(4, 150.0f);
    EXPECT_EQ(bio.GetAttributes()[3]->GetValues(), std::vector<float>{150.0f});
    // A statistic that the store does not hold is logged and otherwise ignored. No attribute is
    // created for it, so reading it back gives 0.
    bio.SetBaseValue(11, 3.0f);
    EXPECT_TRUE(log.Contains("CharAttributeStore_Bio: Could not find type (11) to set base values"));
    EXPECT_FLOAT_EQ(bio.GetBaseValue(11), 0.0f);
}

TEST(CharAttributeStoreTest, EquipmentOrderAndSeedGiveKnownValues) {
    const auto item = Record("characterStrength,10,\ncharacterLife,50,\ncharacterMana,40,\n");
    const auto prefix = Record("characterStrength,8,\nlootRandomizerJitter,25,\n");
    const auto suffix = Record("characterDexterity,4,\n");
    // 20 x 0.01 is 0.19999999 in single precision, so 20 percent of 10 has the bound 1 and of 40
    // the bound 7. Seed 30 then draws RandomInt(-2, 2) = 2 for the prefix (0.25 x 8),
    // RandomInt(-1, 1) = 0 for the item's own strength, RandomInt(-1, 1) = 0 for the suffix
    // dexterity (bound 0 made 1) and RandomInt(-7, 7) = 6 for mana.
    RandomUniform random;
    // The expected numbers hold only for this seed and this order of draws. Reading the kinds in
    // another order, or drawing once more or less, would shift every later value.
    random.Seed(30);
    CharAttributeStore_Equipment store;
    // The generator is set before Load because the affixes and the item's values are jittered
    // while they are read. The store works with the test's generator, which must therefore outlive
    // the Load.
    store.SetRandom(&random);
    store.Load(*item, prefix.get(), suffix.get(), false);
    // The five are the base attack speed, which is kept although no record names it, then
    // strength, dexterity, life and mana. Dexterity comes from the suffix alone.
    ASSERT_EQ(store.GetAttributes().size(), 5u);
    EXPECT_EQ(store.GetAttributes()[0]->GetKind().name, "CharAttributeVal_BaseAttackSpeed");
    EXPECT_FLOAT_EQ(Find(store, "CharAttributeVal_Strength")->GetPrefixValue(), 10.0f);
    // The prefix gives 8 + 2 = 10 and the item's own strength 10 + 0 = 10, so the sum is 20. Each
    // part is jittered on its own before they are added.
    EXPECT_FLOAT_EQ(Find(store, "CharAttributeVal_Strength")->GetValue(1), 20.0f);
    EXPECT_FLOAT_EQ(Find(store, "CharAttributeVal_Dexterity")->GetValue(1), 4.0f);
    // Life is not jittered and takes no draw, so mana directly follows dexterity in the sequence:
    // 40 + 6 = 46.
    EXPECT_FLOAT_EQ(Find(store, "CharAttributeVal_Life")->GetValue(1), 50.0f);
    EXPECT_FLOAT_EQ(Find(store, "CharAttributeVal_Mana")->GetValue(1), 46.0f);

    CharAttributeStore_Equipment armour;
    // With the last argument true the base attack speed is left out, so just the three kinds of
    // the record remain. No generator was set, so mana keeps its plain 40. The later Load again
    // replaces what was there, which leaves one.
    armour.Load(*item, nullptr, nullptr, true);
    EXPECT_EQ(armour.GetAttributes().size(), 3u);
    EXPECT_FLOAT_EQ(Find(armour, "CharAttributeVal_Mana")->GetValue(1), 40.0f);
    armour.Load(*Record("characterIntelligence,2,\n"), nullptr, nullptr, true);
    ASSERT_EQ(armour.GetAttributes().size(), 1u);
}

// Both stores read the same record, and each takes its own share: the skill store keeps strength,
// run speed and attack speed, the penalty store only the mana reserve. This lets a caller apply
// the bonuses without the reserve, or the reserve without the bonuses.
TEST(CharAttributeStoreTest, SkillsKeepTheirManaReserveApart) {
    const auto record = Record("characterManaLimitReserve,25,\ncharacterStrength,3,\ncharacterRunSpeed,7,\n"
                               "characterAttackSpeed,9,\n");
    CharAttributeStore_Skill skill;
    skill.Load(*record);
    CharAttributeStore_SkillPenalty penalty;
    penalty.Load(*record);
    ASSERT_EQ(skill.GetAttributes().size(), 3u);
    EXPECT_EQ(skill.GetAttributes()[1]->GetKind().name, "CharAttributeVal_RunSpeed");
    ASSERT_EQ(penalty.GetAttributes().size(), 1u);
    CharacterStats stats;
    // Both are applied to the same statistics to show that nothing is counted twice. If the skill
    // store also held the reserve, statistic 8 would come to 50 and not 25.
    skill.Apply(stats, 1);
    penalty.Apply(stats, 1);
    EXPECT_FLOAT_EQ(stats.GetTotal(8), 25.0f);
    EXPECT_FLOAT_EQ(stats.GetTotal(1), 3.0f);
}

} // namespace
} // namespace GAME
