#include "Game/Characters/Monster.h"
#include "Game/Items/GoldGenerator.h"
#include "Game/Items/LootLoader.h"
#include "Game/Items/LootTables.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace GAME {
namespace {

/// Records as text files in a fresh game folder, with the game rules for the shared source.
class LootTest : public Testing::GameEngineTest {
protected:
    void Record(const std::string& name, const std::string& lines) { folder_.Write(name, lines); }

    /// Creates the table object of the record and rolls it once.
    static void Roll(const std::string& table, RandomUniform& random, std::string& item, std::string& prefix,
                     std::string& suffix) {
        ObjectManager& objects = ObjectManager::Instance();
        Object* object = objects.CreateObjectFromFile(table, 0, true);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->IsA<LootBase>());
        int32_t depth = kLootDepth;
        static_cast<LootBase*>(object)->GenerateItem(item, prefix, suffix, random, depth);
        objects.DestroyObject(object);
    }

    static std::map<std::string, int> Counts(const std::string& table, uint32_t seed, int rolls) {
        RandomUniform random;
        random.Seed(seed);
        std::map<std::string, int> counts;
        for (int i = 0; i < rolls; ++i) {
            std::string item, prefix, suffix;
            Roll(table, random, item, prefix, suffix);
            ++counts[item + "|" + prefix + "|" + suffix];
        }
        return counts;
    }

    void AffixRecords() {
        Record("records/loot/fireaffixes.dbr", "Class,LootRandomizerTable,\nrandomizerName1,records/affix/fire.dbr,\n"
                                               "randomizerWeight1,1,\n");
        Record("records/loot/iceaffixes.dbr", "Class,LootRandomizerTable,\nrandomizerName1,records/affix/ice.dbr,\n"
                                              "randomizerWeight1,1,\n");
        Record("records/loot/brokenaffixes.dbr",
               "Class,LootRandomizerTable,\nrandomizerName1,records/affix/rusty.dbr,\n"
               "randomizerWeight1,1,\n");
    }

    /// An item table of one item with the three affix lists at chance 100 and the given weights.
    void AffixTable(const std::string& weights) {
        AffixRecords();
        Record("records/loot/swords.dbr",
               "Class,LootItemTable_FixedWeight,\nlootName1,records/item/sword.dbr,\nlootWeight1,1,\n"
               "prefixRandomizerChance,100,\nsuffixRandomizerChance,100,\nbrokenRandomizerChance,100,\n"
               "prefixRandomizerName1,records/loot/fireaffixes.dbr,\nprefixRandomizerWeight1,1,\n"
               "suffixRandomizerName1,records/loot/iceaffixes.dbr,\nsuffixRandomizerWeight1,1,\n"
               "brokenRandomizerName1,records/loot/brokenaffixes.dbr,\nbrokenRandomizerWeight1,1,\n" +
                   weights);
    }
};

TEST_F(LootTest, FixedWeightTablesFollowTheirWeightsAndRepeatWithTheSeed) {
    Make();
    Record("records/loot/common.dbr", "Class,LootItemTable_FixedWeight,\n"
                                      "lootName1,records/item/club.dbr,\nlootWeight1,1,\n"
                                      "lootName2,,\nlootWeight2,50,\n" // an empty name does not count
                                      "lootName3,records/item/axe.dbr,\nlootWeight3,3,\n"
                                      "lootName4,records/item/bow.dbr,\nlootWeight4,0,\n");
    const auto counts = Counts("records/loot/common.dbr", 77, 2000);
    ASSERT_EQ(counts.size(), 2u);
    const int clubs = counts.at("records/item/club.dbr||");
    const int axes = counts.at("records/item/axe.dbr||");
    EXPECT_EQ(clubs + axes, 2000);
    // The draw is RandomInt(0, 3), whose two ends come up half as often as the values between
    // them, and only 0 is below the club's cumulative weight of 1: a sixth of the rolls.
    EXPECT_NEAR(clubs / 2000.0, 1.0 / 6.0, 0.03);
    EXPECT_EQ(Counts("records/loot/common.dbr", 77, 2000), counts);
}

TEST_F(LootTest, AffixChoiceWeights) {
    Make();
    struct Case {
        const char* weights;
        const char* expect; ///< the only outcome, or empty for a mixture
    };
    const Case cases[] = {
        // All five weights 0 draw 0, which is the prefix-and-suffix case.
        {"", "records/item/sword.dbr|records/affix/fire.dbr|records/affix/ice.dbr"},
        {"prefixOnly,5,\n", ""},
        // Broken affixes land in the prefix output, never with a suffix.
        {"brokenOnly,1000,\n", ""},
    };
    for (const Case& c : cases) {
        AffixTable(c.weights);
        ObjectManager::Instance().ClearTables();
        const auto counts = Counts("records/loot/swords.dbr", 3, 400);
        if (*c.expect != 0) {
            EXPECT_EQ(counts.size(), 1u) << c.weights;
            EXPECT_EQ(counts.begin()->first, c.expect) << c.weights;
        }
        for (const auto& [outcome, n] : counts) {
            if (outcome.find("rusty") != std::string::npos) {
                EXPECT_EQ(outcome, "records/item/sword.dbr|records/affix/rusty.dbr|") << c.weights;
            }
        }
    }
}

TEST_F(LootTest, NoBrokenMovesTheBrokenWeightToPlainItems) {
    Make();
    AffixTable("noPrefixNoSuffix,100,\nbrokenOnly,300,\n");
    RandomUniform random;
    random.Seed(11);
    int plain = 0;
    int broken = 0;
    for (int i = 0; i < 2000; ++i) {
        Object* object = ObjectManager::Instance().CreateObjectFromFile("records/loot/swords.dbr", 0, true);
        auto* table = static_cast<LootBase*>(object);
        table->SetNoBroken(true);
        std::string item, prefix, suffix;
        int32_t depth = kLootDepth;
        table->GenerateItem(item, prefix, suffix, random, depth);
        ObjectManager::Instance().DestroyObject(object);
        plain += prefix.empty() && suffix.empty() ? 1 : 0;
        broken += prefix.find("rusty") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(broken, 0);
    EXPECT_GT(plain, 1900); // r in [0, 400]; only r = 0 draws both affixes
}

TEST_F(LootTest, DynamicWeightWindow) {
    Make();
    for (int level : {10, 20, 30}) {
        Record("records/item/ring" + std::to_string(level) + ".dbr", "itemLevel," + std::to_string(level) + ",\n");
    }
    const std::string items = "itemNames,records/item/ring10.dbr;records/item/ring20.dbr;records/item/ring30.dbr,\n"
                              "defaultWeight,100,\n";
    struct Case {
        const char* equations;
        const char* only; ///< the one enabled record, or empty
    };
    const Case cases[] = {
        // Everything above the window: the first entry.
        {"minItemLevelEquation,1+0,\nmaxItemLevelEquation,5+0,\n", "records/item/ring10.dbr"},
        // Everything below: the highest of them, whose level is clamped into the table's range.
        {"minItemLevelEquation,40+0,\nmaxItemLevelEquation,50+0,\n", "records/item/ring30.dbr"},
        {"minItemLevelEquation,15+0,\nmaxItemLevelEquation,25+0,\n", "records/item/ring20.dbr"},
    };
    for (const Case& c : cases) {
        Record("records/loot/rings.dbr", "Class,LootItemTable_DynWeight,\n" + items + c.equations);
        ObjectManager::Instance().ClearTables();
        const auto counts = Counts("records/loot/rings.dbr", 5, 50);
        ASSERT_EQ(counts.size(), 1u) << c.equations;
        EXPECT_EQ(counts.begin()->first, std::string(c.only) + "||") << c.equations;
    }

    // The bell slope weighs by distance from the target: 100, 50 and 0 percent.
    Record("records/loot/rings.dbr", "Class,LootItemTable_DynWeight,\n" + items +
                                         "minItemLevelEquation,0+0,\nmaxItemLevelEquation,99+0,\n"
                                         "targetLevelEquation,10+0,\nbellSlope,100;0;0;0;0;0;0;0;0;0;50,\n");
    ObjectManager::Instance().ClearTables();
    Object* object = ObjectManager::Instance().CreateObjectFromFile("records/loot/rings.dbr", 0, true);
    auto* table = static_cast<LootItemTable_DynWeight*>(object);
    table->Prepare();
    ASSERT_EQ(table->GetEntries().size(), 3u);
    EXPECT_EQ(table->GetEntries()[0].weight, 100u);
    EXPECT_EQ(table->GetEntries()[1].weight, 50u);
    EXPECT_EQ(table->GetEntries()[2].weight, 100u); // beyond the slope list: kept as it was
    EXPECT_EQ(table->GetTotal(), 250u);
    ObjectManager::Instance().DestroyObject(object);
}

TEST_F(LootTest, NestingDepth) {
    Make();
    Testing::LogCapture log;
    // Six randomizer tables inside one another: five resolve quietly, the sixth is logged.
    for (int i = 1; i <= 6; ++i) {
        const std::string next =
            i < 6 ? "records/loot/nest" + std::to_string(i + 1) + ".dbr" : "records/affix/deep.dbr";
        Record("records/loot/nest" + std::to_string(i) + ".dbr",
               "Class,LootRandomizerTable,\nrandomizerName1," + next + ",\nrandomizerWeight1,1,\n");
    }
    Record("records/loot/old.dbr", "Class,LootTable,\nlootName1,records/item/staff.dbr,\nlootWeight1,1,\n"
                                   "prefixRandomizerName1,records/loot/nest1.dbr,\nprefixRandomizerWeight1,1,\n"
                                   "prefixRandomizerChance,100,\nbothPrefixSuffix,1,\n");
    LootTable old;
    ASSERT_TRUE(old.LoadByName("records/loot/old.dbr"));
    RandomUniform random;
    random.Seed(9);
    std::string item, prefix, suffix;
    old.Generate(item, prefix, suffix, random);
    EXPECT_EQ(item, "records/item/staff.dbr");
    EXPECT_EQ(prefix, "records/affix/deep.dbr");
    EXPECT_TRUE(log.Contains("Recursion too deep on LootTable (records/affix/deep.dbr)"));

    // Master tables six deep below the loader give nothing and log nothing.
    log.Clear();
    Record("records/loot/leaf.dbr", "Class,LootItemTable_FixedWeight,\nlootName1,records/item/mace.dbr,\n"
                                    "lootWeight1,1,\n");
    for (int i = 1; i <= 6; ++i) {
        const std::string next =
            i < 6 ? "records/loot/master" + std::to_string(i + 1) + ".dbr" : "records/loot/leaf.dbr";
        Record("records/loot/master" + std::to_string(i) + ".dbr",
               "Class,LootMasterTable,\nlootName1," + next + ",\nlootWeight1,1,\n");
    }
    Record("records/creature/rat.dbr", "lootMisc1Item1,records/loot/master1.dbr,\nchanceToEquipMisc1Item1,1,\n"
                                       "lootMisc2Item1,records/loot/master2.dbr,\nchanceToEquipMisc2Item1,1,\n");
    const LoadTable& rat = ObjectManager::Instance().LoadTable("records/creature/rat.dbr");
    LootLoader loader;
    loader.LoadEquipSlotTables(rat, 9, 6, 0);
    item.clear();
    loader.GenerateLoot(item, prefix, suffix, random);
    EXPECT_EQ(item, "records/loot/master1.dbr"); // the table rolled nothing, its name stays
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    // Five levels are still allowed.
    loader.LoadEquipSlotTables(rat, 10, 6, 0);
    item.clear();
    loader.GenerateLoot(item, prefix, suffix, random);
    EXPECT_EQ(item, "records/item/mace.dbr");
    // A count above six leaves the list that was loaded.
    loader.LoadEquipSlotTables(rat, 9, 7, 0);
    ASSERT_EQ(loader.GetEntries().size(), 1u);
    EXPECT_EQ(loader.GetEntries()[0].name, "records/loot/master2.dbr");
}

TEST_F(LootTest, LoaderRollsNestedOldTablesAndNamedItems) {
    Make();
    Record("records/loot/inner.dbr", "Class,LootTable,\nlootName1,records/item/helm.dbr,\nlootWeight1,1,\n"
                                     "prefixRandomizerName1,records/affix/frost.dbr,\nprefixRandomizerWeight1,1,\n"
                                     "prefixRandomizerChance,100,\n"
                                     "suffixRandomizerName1,records/affix/ice.dbr,\nsuffixRandomizerWeight1,1,\n"
                                     "suffixRandomizerChance,100,\nbothPrefixSuffix,1,\n");
    Record("records/loot/outer.dbr", "Class,LootTable,\nlootName1,records/loot/inner.dbr,\nlootWeight1,1,\n"
                                     "prefixRandomizerName1,records/affix/fire.dbr,\nprefixRandomizerWeight1,1,\n"
                                     "prefixRandomizerChance,100,\nbothPrefixSuffix,1,\n");
    Record("records/item/helm.dbr", "Class,ArmorProtective_Head,\n");
    Record("records/chest.dbr", "loot1Name,records/loot/outer.dbr,\nloot1Weight,1,\n"
                                "loot2Name,records/item/helm.dbr,\nloot2Weight,1,\n");
    const LoadTable& chest = ObjectManager::Instance().LoadTable("records/chest.dbr");
    RandomUniform random;
    random.Seed(21);
    LootLoader loader;
    loader.LoadNamedTables(chest, "loot", "Weight", 0, 0);
    EXPECT_TRUE(loader.GetEntries().empty());
    // The inner table's prefix and suffix replace the outer ones.
    std::string item, prefix, suffix;
    loader.LoadNamedTables(chest, "loot1Name", "loot1Weight", 1, 0);
    EXPECT_TRUE(loader.GetEntries().empty()); // the keys take the index after the stem
    Record("records/chest2.dbr", "lootName1,records/loot/outer.dbr,\nlootWeight1,1,\n");
    loader.LoadNamedTables(ObjectManager::Instance().LoadTable("records/chest2.dbr"), "lootName", "lootWeight", 6, 0);
    loader.GenerateLoot(item, prefix, suffix, random);
    EXPECT_EQ(item, "records/item/helm.dbr");
    EXPECT_EQ(prefix, "records/affix/frost.dbr");
    EXPECT_EQ(suffix, "records/affix/ice.dbr");
}

TEST_F(LootTest, GoldFollowsItsLimitsAndSplits) {
    Make();
    Record("records/gold/fixed.dbr", "goldAmountEquation,1000+0,\ngoldValueMin,50,\ngoldValueMax,50,\n"
                                     "goldSplitMin,1,\ngoldSplitMax,1,\ngoldActors,records/item/gold.dbr,\n");
    GoldGenerator fixed;
    fixed.Load("records/gold/fixed.dbr");
    std::vector<ItemReplicaInfo> piles;
    fixed.Generate(piles);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(piles[0].baseName, "records/item/gold.dbr");
    EXPECT_EQ(piles[0].var1, 50u);
    EXPECT_EQ(piles[0].seed, 0u);

    // Piles of at least the smallest size add up to the amount; 20 with a smallest pile of 10 is
    // one pile whatever the count.
    Record("records/gold/split.dbr", "goldAmountEquation,averagePlayerLevel+120,\ngoldValueMin,0,\n"
                                     "goldValueMax,1000,\ngoldSplitMin,5,\ngoldSplitMax,5,\ngoldSplitSizeMin,10,\n"
                                     "goldActors,records/item/gold.dbr;records/item/gold2.dbr,\n");
    GoldGenerator split;
    split.Load("records/gold/split.dbr");
    EXPECT_EQ(split.SplitAmount(20), std::vector<int32_t>{20});
    EXPECT_TRUE(split.SplitAmount(0).empty());
    for (int round = 0; round < 50; ++round) {
        piles.clear();
        split.Generate(piles);
        ASSERT_FALSE(piles.empty());
        ASSERT_LE(piles.size(), 5u);
        uint32_t sum = 0;
        for (size_t i = 0; i < piles.size(); ++i) {
            sum += piles[i].var1;
            if (i + 1 < piles.size()) {
                EXPECT_GE(piles[i].var1, 10u);
            }
        }
        EXPECT_EQ(sum, 120u); // no player: the average level is 0
    }

    // The drop chance is a percentage of the shared roll.
    GoldGenerator chancy;
    chancy.Load("records/gold/fixed.dbr");
    chancy.SetChance(30.0f);
    int drops = 0;
    for (int i = 0; i < 2000; ++i) {
        piles.clear();
        chancy.Generate(piles);
        drops += piles.empty() ? 0 : 1;
    }
    EXPECT_NEAR(drops / 2000.0, 0.30, 0.04);

    // Without gold actors every pile is logged and nothing drops.
    Testing::LogCapture log;
    Record("records/gold/none.dbr", "goldAmountEquation,40+0,\ngoldValueMax,100,\ngoldSplitMin,1,\ngoldSplitMax,1,\n");
    GoldGenerator none;
    none.Load("records/gold/none.dbr");
    piles.clear();
    none.Generate(piles);
    EXPECT_TRUE(piles.empty());
    EXPECT_TRUE(log.Contains("GoldGenerator:  Unable to resolve gold actor name"));
}

// A monster rolls its gear and its drops with the game's affix modifiers of its classification,
// and only a common monster can roll broken items.
TEST_F(LootTest, MonstersRollWithTheSettingsOfTheirClassification) {
    Make("prefixOnlyModifierCommon,5,\nprefixOnlyModifierChampion,40,\nbrokenOnlyModifierChampion,7,\n");
    Record("records/creature/rat.dbr", "Class,Monster,\n");
    Record("records/creature/ratking.dbr", "Class,Monster,\nmonsterClassification,Champion,\n");
    ObjectManager& objects = ObjectManager::Instance();
    auto* rat = objects.CreateObjectFromFile<Monster>("records/creature/rat.dbr");
    auto* king = objects.CreateObjectFromFile<Monster>("records/creature/ratking.dbr");
    ASSERT_NE(rat, nullptr);
    ASSERT_NE(king, nullptr);

    LootLoader common;
    common.SetMonsterSettings(*rat);
    EXPECT_EQ(common.GetRandomizerModifiers().prefixOnly, 5u);
    EXPECT_EQ(common.GetRandomizerModifiers().brokenOnly, 0u);
    EXPECT_FALSE(common.IsNoBroken());

    LootLoader champion;
    champion.SetMonsterSettings(*king);
    EXPECT_EQ(champion.GetRandomizerModifiers().prefixOnly, 40u);
    EXPECT_EQ(champion.GetRandomizerModifiers().brokenOnly, 7u);
    EXPECT_TRUE(champion.IsNoBroken());
    objects.DestroyObject(rat);
    objects.DestroyObject(king);
}

} // namespace
} // namespace GAME
