/*
 * Tests how the game rules read their constants from a record of key and value lines, and the
 * fixed tables beside them. Make builds the rules from the given text, after which the getters are
 * checked for stored values, for indices outside their tables and for keys that the record lacks.
 * The table tests at the end need no engine: they parse names and look up class, race, action and
 * text style entries directly.
 */
#include "Game/Rules/GameConstants.h"
#include "Game/Attributes/AttributePak.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/LogCapture.h"

namespace GAME {
namespace {

using Testing::GameEngineTest;

TEST_F(GameEngineTest, ReadsTheConstantsRecord) {
    GameEngine& rules = Make("armorDefensiveAbsorption,70,\n"
                             "meleeRange,1.5,\nshortRange,5,\nmoderateRange,10,\nlongRange,18,\nmaximumRange,30,\n"
                             "minRotationSpeed,2,\nmaxRotationSpeed,8,\npathSlowdownLength,1.25,\n"
                             "minPlayerRotationSpeed,4,\nmaxPlayerRotationSpeed,12,\nplayerPathSlowdownLength,0.5,\n"
                             "deathPenaltyMin,10,\ndeathPenaltyMax,500,\n"
                             "rareItemColor,^y,\nrareItemSparkle,Records/Effects/Sparkle.dbr,\n"
                             "itemForearmAnimationName,Forearm,\n"
                             "bossMonsterColor,^r,\n"
                             "UICharWindowInventorySack0DimsX,8,\nUICharWindowInventorySack0DimsY,5,\n"
                             "UICharWindowInventorySack1DimsX,4,\nUICharWindowInventorySack1DimsY,3,\n"
                             "skillMasteryTierLevel,1;4;10,\n"
                             "ItemNameRare,Records/UI/FontStyles/Rare.dbr,\nItemNameRareIndent,6,\n"
                             "noPrefixNoSuffixModifierHero,12.9,\nbrokenOnlyModifierHero,-4,\n"
                             "prefixOnlyModifierBoss,30,\nsuffixOnlyModifierChampionChest,7,\n");
    EXPECT_EQ(rules.GetArmorDefensiveAbsorption(), 70.0f);
    EXPECT_EQ(rules.GetMeleeRange(), 1.5f);
    EXPECT_EQ(rules.GetShortRange(), 5.0f);
    EXPECT_EQ(rules.GetModerateRange(), 10.0f);
    EXPECT_EQ(rules.GetLongRange(), 18.0f);
    EXPECT_EQ(rules.GetMaximumRange(), 30.0f);
    EXPECT_EQ(rules.GetMaxRotationSpeed(), 8.0f);
    EXPECT_EQ(rules.GetPathSlowdownLength(), 1.25f);
    EXPECT_EQ(rules.GetPlayerPathSlowdownLength(), 0.5f);
    EXPECT_EQ(rules.GetItemForearmAnimationName(), "Forearm");

    // Rarity 2 is Rare, so the keys beginning with "rareItem" are expected here; the colour comes
    // back as wide text.
    EXPECT_EQ(rules.GetRarityColor(2), L"^y");
    EXPECT_EQ(rules.GetRaritySparkle(2), "Records/Effects/Sparkle.dbr");
    EXPECT_EQ(rules.GetRarityTextStyle(2), 4);
    EXPECT_EQ(rules.GetRarityTextStyle(9), 10);
    // Common has no entry: empty colour, no sparkle, the common name style.
    EXPECT_EQ(rules.GetRarityColor(0), L"");
    EXPECT_EQ(rules.GetRarityTextStyle(0), 2);
    EXPECT_EQ(rules.GetRarityTextStyle(7), 2);
    // Classification 3 is the boss. Classification 0 has no colour in this record and 4 is past
    // the table; both give an empty string.
    EXPECT_EQ(rules.GetMonsterClassColor(3), L"^r");
    EXPECT_EQ(rules.GetMonsterClassColor(0), L"");
    EXPECT_EQ(rules.GetMonsterClassColor(4), L"");

    // The flag chooses the sack: false reads the Sack0 keys, true the Sack1 keys, each as X then
    // Y.
    EXPECT_EQ(rules.GetSackDimensions(false), (std::array<float, 2>{8.0f, 5.0f}));
    EXPECT_EQ(rules.GetSackDimensions(true), (std::array<float, 2>{4.0f, 3.0f}));

    // Tiers count from 1, so tier 3 is the third entry of "1;4;10". Tier 0 and negative tiers give
    // 0, and a tier past the end gives the last entry, 10.
    EXPECT_EQ(rules.GetMasteryTierLevel(0), 0);
    EXPECT_EQ(rules.GetMasteryTierLevel(1), 1);
    EXPECT_EQ(rules.GetMasteryTierLevel(3), 10);
    EXPECT_EQ(rules.GetMasteryTierLevel(9), 10);
    EXPECT_EQ(rules.GetMasteryTierLevel(-2), 0);

    // A style takes its record from the key with its own name and its indent from the same key
    // followed by "Indent".
    EXPECT_EQ(rules.GetTextStyle(static_cast<int32_t>(TextStyle::ItemNameRare)), "Records/UI/FontStyles/Rare.dbr");
    EXPECT_EQ(rules.GetTextStyleIndent(static_cast<int32_t>(TextStyle::ItemNameRare)), 6.0f);
    // Style 0 exists but is not named in this record, while 39 is one past the last style; both
    // come back empty.
    EXPECT_EQ(rules.GetTextStyle(0), "");
    EXPECT_EQ(rules.GetTextStyle(39), "");
    EXPECT_EQ(rules.GetTextStyleIndent(39), 0.0f);

    LootRandomizerModifiers hero;
    rules.GetCreatureLootModifiers(2, hero);
    EXPECT_EQ(hero.noPrefixNoSuffix, 12u); // truncated toward zero
    // Clamping matters because the fields are unsigned: -4 converted directly would become a huge
    // chance.
    EXPECT_EQ(hero.brokenOnly, 0u);        // a negative chance is none
    LootRandomizerModifiers boss;
    rules.GetCreatureLootModifiers(3, boss);
    EXPECT_EQ(boss.prefixOnly, 30u);
    LootRandomizerModifiers chest;
    // Chests have keys of their own, ending in "Chest", so the value 7 belongs to champion chests
    // and not to champions.
    rules.GetChestLootModifiers(1, chest);
    EXPECT_EQ(chest.suffixOnly, 7u);
    // Chests have no boss entry, and no classification past the table: the caller's values stay.
    LootRandomizerModifiers untouched{1, 2, 3, 4, 5};
    rules.GetChestLootModifiers(3, untouched);
    rules.GetCreatureLootModifiers(4, untouched);
    EXPECT_EQ(untouched, (LootRandomizerModifiers{1, 2, 3, 4, 5}));
}

TEST_F(GameEngineTest, TheAttributePacksLoadTheRecordsTheConstantsName) {
    // The file has to exist before Make, which loads the packs while it reads the constants.
    folder_.Write("records/game/playerbonus.dbr", "characterStrength,5,\n");
    GameEngine& rules = Make("playerAttributePak,records/game/playerbonus.dbr,\n");
    ASSERT_NE(rules.GetPlayerAttributePak(), nullptr);
    EXPECT_EQ(rules.GetPlayerAttributePak()->GetRecordName(), "records/game/playerbonus.dbr");
    // A pack that the constants do not name is still created, with an empty record name, so the
    // getter does not return null.
    ASSERT_NE(rules.GetMonsterAttributePak(), nullptr);
    EXPECT_EQ(rules.GetMonsterAttributePak()->GetRecordName(), "");
    ASSERT_NE(rules.GetPetAttributePak(), nullptr);
}

TEST_F(GameEngineTest, AMissingRecordLeavesEveryConstantAtItsDefault) {
    // The capture starts before Make so that it sees the messages written during loading.
    Testing::LogCapture log;
    GameEngine& rules = Make();
    EXPECT_EQ(rules.GetMeleeRange(), 0.0f);
    EXPECT_EQ(rules.GetItemForearmAnimationName(), "");
    EXPECT_EQ(rules.GetMasteryTierLevel(1), 0);
    EXPECT_FALSE(rules.HasExperienceEquation());
    EXPECT_FALSE(rules.HasDeathPenaltyEquation());
    // An equation that is simply absent is not a failure: the rules report that they have none and
    // log no error.
    EXPECT_FALSE(log.Contains("Equation load failure"));
    // Starting from nines shows that classification 0 is really written, with zeros. An index past
    // the table, by contrast, leaves the caller's values alone.
    LootRandomizerModifiers common{9, 9, 9, 9, 9};
    rules.GetCreatureLootModifiers(0, common);
    EXPECT_EQ(common, LootRandomizerModifiers{});
}

// Differences in case, a trailing blank or an empty name are not forgiven: such names fall back to
// Common rather than reporting an error.
TEST(GameConstantsTables, NamesParseByExactComparison) {
    const std::pair<const char*, ItemRarity> rarities[] = {
        {"Common", ItemRarity::Common},
        {"Magical", ItemRarity::Magical},
        {"Rare", ItemRarity::Rare},
        {"Epic", ItemRarity::Epic},
        {"Legendary", ItemRarity::Legendary},
        {"Broken", ItemRarity::Broken},
        {"Potion", ItemRarity::Potion},
        {"Relic", ItemRarity::Relic},
        {"Quest", ItemRarity::Quest},
        {"relic", ItemRarity::Common},
        {"", ItemRarity::Common},
        {"Rare ", ItemRarity::Common},
    };
    for (const auto& [name, rarity] : rarities) {
        EXPECT_EQ(ParseItemRarity(name), rarity) << name;
    }
    // The numbers are checked too because other lookups, such as GetRarityTextStyle, take the
    // rarity as a plain index.
    EXPECT_EQ(static_cast<int>(ParseItemRarity("Relic")), 8);
    EXPECT_EQ(static_cast<int>(ParseItemRarity("Quest")), 9);

    EXPECT_EQ(ParseMonsterClassification("Boss"), MonsterClassification::Boss);
    EXPECT_EQ(ParseMonsterClassification("Hero"), MonsterClassification::Hero);
    EXPECT_EQ(ParseMonsterClassification("boss"), MonsterClassification::Common);
    // The loot parser does not know "Boss" and answers Common, although the monster parser accepts
    // the same name.
    EXPECT_EQ(ParseLootClassification("Boss"), MonsterClassification::Common);
    EXPECT_EQ(ParseLootClassification("Champion"), MonsterClassification::Champion);
}

TEST(GameConstantsTables, ClassRaceAndActionTables) {
    // A single index gives the tag one higher, so 0 to 7 give 01 to 08. The pair numbers fit an
    // order by distance: seven pairs one apart end with (6, 7) at 15, six pairs two apart follow,
    // and (2, 5) is the third pair three apart, 8 + 7 + 6 + 3 = 24.
    EXPECT_EQ(GetClassTag(2, 5), "tagCClass24");
    EXPECT_EQ(GetClassTag(5, 2), "tagCClass24");
    EXPECT_EQ(GetClassTag(0), "tagCClass01");
    EXPECT_EQ(GetClassTag(7), "tagCClass08");
    EXPECT_EQ(GetClassTag(6, 7), "tagCClass15");
    // Ten skill trees can be loaded: an index past the table names nothing.
    EXPECT_EQ(GetClassTag(8), "");
    // Either index being out of range is enough to give an empty tag, including a negative first
    // index with a valid second.
    EXPECT_EQ(GetClassTag(-1, 3), "");
    EXPECT_EQ(GetClassTag(3, 9), "");
    // The order in which the two masteries were chosen must not change the class name, so all 64
    // combinations are compared with their mirror image.
    for (int a = 0; a < 8; ++a) {
        for (int b = 0; b < 8; ++b) {
            EXPECT_EQ(GetClassTag(a, b), GetClassTag(b, a));
        }
    }

    EXPECT_EQ(GetRaceTag("Undead"), "tagRace06");
    EXPECT_EQ(GetRaceTagPlural("Device"), "tagRace12P");
    // Unknown races share one fallback tag, which gets no plural ending. The lookup is exact, so
    // lower case "undead" is unknown as well.
    EXPECT_EQ(GetRaceTag("Dragon"), "noTagUnknownRace");
    EXPECT_EQ(GetRaceTagPlural("undead"), "noTagUnknownRace");

    // Requested type by running type: a walk over a pick-up waits, an attack over a walk runs,
    // anything over a death is refused except the death itself.
    EXPECT_EQ(GetActionFilter(5, 6), ActionFilter::HoldPending);
    EXPECT_EQ(GetActionFilter(8, 5), ActionFilter::RunNow);
    EXPECT_EQ(GetActionFilter(8, 12), ActionFilter::Reject);
    // The arguments are not interchangeable: a death over an attack runs at once, while the attack
    // over a death was refused above.
    EXPECT_EQ(GetActionFilter(12, 8), ActionFilter::RunNow);
    EXPECT_EQ(GetActionFilter(19, 19), ActionFilter::HoldPending);
    EXPECT_EQ(GetActionFilter(13, 19), ActionFilter::HoldPending);
    EXPECT_EQ(GetActionFilter(0, 0), ActionFilter::Reject);
    // Type 20 is out of range on either side, as is -1 for the running type. All of them are
    // refused instead of being used as table indices.
    EXPECT_EQ(GetActionFilter(20, 0), ActionFilter::Reject);
    EXPECT_EQ(GetActionFilter(1, -1), ActionFilter::Reject);
    EXPECT_EQ(GetActionFilter(1, 20), ActionFilter::Reject);

    EXPECT_EQ(GetTextStyleKey(0), "Default");
    // The last style is 38; index 39 gives an empty key, in line with the empty record that
    // GetTextStyle returns for it.
    EXPECT_EQ(GetTextStyleKey(38), "PetSkillStatsNext");
    EXPECT_EQ(GetTextStyleKey(33), "SkillRequirements");
    EXPECT_EQ(GetTextStyleKey(39), "");
}

} // namespace
} // namespace GAME
