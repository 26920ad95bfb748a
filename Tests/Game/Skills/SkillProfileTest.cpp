/*
 * Checks how a SkillProfile turns a text record into per-level answers, and how the modifier
 * records it is built on load and add up. Most tests pass a short record through Load and query
 * the getters, covering levels outside the listed range, missing keys, unit conversion and the
 * order of returned lists. The last test works on the modifier types directly, without a profile.
 */
#include "Game/Skills/SkillProfile.h"
#include "Game/Skills/SkillProfileModifiers.h"
#include "Tests/Game/Skills/SkillRecords.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::SkillRecord;

// Each record line is "key,value,"; semicolons inside a value separate the entries of a list,
// usually one per level.
std::unique_ptr<SkillProfile> Load(std::string_view text) {
    auto profile = std::make_unique<SkillProfile>();
    profile->LoadFromRecord(*SkillRecord(text));
    return profile;
}

TEST(SkillProfileTest, DefaultProfileIsInvalidAndEmpty) {
    const SkillProfile profile;
    EXPECT_EQ(profile.GetDisplayName(), "Invalid Skill Profile");
    EXPECT_EQ(profile.GetBaseDescription(), "Invalid Skill Profile");
    EXPECT_EQ(profile.GetMaxLevel(), 0);
    EXPECT_EQ(profile.GetUltimateLevel(), 0);
    // No modifier records exist here, so any level has to be answered with zeroed modifiers
    // instead of an index into an empty list.
    EXPECT_EQ(profile.GetModifiers(3).manaCost, 0.0f);
    EXPECT_EQ(profile.GetProjectileNumber(), 1);
    EXPECT_EQ(profile.GetSpecialAnimationHash(), HashName(""));
    EXPECT_FALSE(profile.HasSpecialAnimation());
    // Without a qualifier, type 6 is accepted. Once a qualifier is loaded, a type outside its list
    // is refused, as type 2 is for the elemental one further down.
    EXPECT_TRUE(profile.IsQualifyingDamageType(6));
}

TEST(SkillProfileTest, UltimateLevelSizesTheModifierRecords) {
    struct Case {
        const char* record;
        int32_t maxLevel;
        int32_t ultimate;
    };
    // An ultimate level of 0 or less falls back to the maximum level, and a negative maximum
    // counts as 0. So 3 with -1 gives 3 and 3, while -5 with -7 gives 0 and 0. The number of
    // modifier records follows the ultimate level: 10 with 16 makes 16 records.
    const Case cases[] = {
        {"skillMaxLevel,10,\nskillUltimateLevel,0,\n", 10, 10},
        {"skillMaxLevel,10,\nskillUltimateLevel,16,\n", 10, 16},
        {"skillMaxLevel,-5,\nskillUltimateLevel,-7,\n", 0, 0},
        {"skillMaxLevel,3,\nskillUltimateLevel,-1,\n", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const auto profile = Load(c.record);
        EXPECT_EQ(profile->GetMaxLevel(), c.maxLevel);
        EXPECT_EQ(profile->GetUltimateLevel(), c.ultimate);
        EXPECT_EQ(profile->GetModifierRecordCount(), size_t(c.ultimate));
    }
}

TEST(SkillProfileTest, PerLevelListsAnswerTheLastEntryAboveAndTheDefaultBelowLevelOne) {
    const auto profile = Load("skillMaxLevel,4,\nskillChanceWeight,10;20;30,\n"
                              "skillManaCost,5;6;7,\nskillProjectileName,a.dbr;b.dbr,\n"
                              "contagionInterval,2.5,\nskillChargeLevel,1;4;2,\n");
    // Level 3 is the last listed weight, 4 is a valid level past the list, and 20 is beyond the
    // maximum level; all three read 30.
    for (int32_t level : {3, 4, 20}) {
        EXPECT_EQ(profile->GetChanceWeight(level), 30);
    }
    EXPECT_EQ(profile->GetChanceWeight(1), 10);
    // The last value is the lowest level from which 1 can be subtracted without overflowing
    // int32_t. Below level one the listed values are ignored: the interval is its default of 1000,
    // not the record's 2500.
    for (int32_t level : {0, -1, -2147483647}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(profile->GetChanceWeight(level), 0);
        EXPECT_EQ(profile->GetProjectileName(level), "");
        EXPECT_EQ(profile->GetModifiers(level).manaCost, 0.0f);
        EXPECT_EQ(profile->GetContagionInterval(level), 1000);
        EXPECT_EQ(profile->GetSpellAuraDuration(level), 1.0f);
    }
    EXPECT_EQ(profile->GetProjectileName(5), "b.dbr");
    EXPECT_EQ(profile->GetModifiers(2).manaCost, 6.0f);
    // Four records for four levels; the fourth reads past the three listed costs.
    EXPECT_EQ(profile->GetModifiers(4).manaCost, 7.0f);
    // Level 9 is past the four records, so the last one answers with its cost of 7.
    EXPECT_EQ(profile->GetModifiers(9).manaCost, 7.0f);
    // The record holds seconds and the getter gives milliseconds: 2.5 becomes 2500.
    EXPECT_EQ(profile->GetContagionInterval(1), 2500);
    EXPECT_EQ(profile->GetContagionInterval(7), 2500);
    // The largest entry of 1;4;2 wins, not the last one.
    EXPECT_EQ(profile->GetLargestChargeLevel(), 4);

    // Level 2 is valid here, so these defaults come from the missing keys and not from the level.
    const auto empty = Load("skillMaxLevel,2,\n");
    EXPECT_EQ(empty->GetContagionInterval(2), 1000);
    EXPECT_EQ(empty->GetContagionRadius(2), 2.0f);
    EXPECT_EQ(empty->GetContagionLimit(2), 1);
    EXPECT_EQ(empty->GetContagionMaxSpread(2), 1);
    EXPECT_EQ(empty->GetSpellAuraDuration(2), 1.0f);
}

TEST(SkillProfileTest, ConversionsOfSecondsAndCounts) {
    const auto profile = Load("skillProjectileNumber,0,\nexpansionTime,0.25,\nskillChargeDuration,1.5,\n"
                              "spawnObjectsTimeToLive,2.0009,\nactorScaleTime,0.0019,\n"
                              "allSkillEnhancement,3,\n");
    // A listed count of 0 is raised to 1, while 3 is kept as it is.
    EXPECT_EQ(profile->GetProjectileNumber(), 1);
    EXPECT_EQ(profile->GetExpansionTime(1), 250.0f);
    EXPECT_EQ(profile->GetChargeDuration(1), 1500.0f);
    // Fractions of a millisecond are cut off, not rounded: 2.0009 s is 2000.9 ms and gives 2000,
    // and 0.0019 s gives 1.
    EXPECT_EQ(profile->GetSpawnObjectsTimeToLive(1), 2000);
    EXPECT_EQ(profile->GetActorScaleTime(), 1);
    EXPECT_EQ(profile->GetAllSkillEnhancement(1), 3.0f);
    EXPECT_EQ(Load("skillProjectileNumber,3,\n")->GetProjectileNumber(), 3);
}

TEST(SkillProfileTest, WeaponAndDamageQualifierFlagsKeepTheirOrder) {
    const auto weapons = Load("Axe,1,\nSword,1,\nShield,1,\n");
    EXPECT_EQ(weapons->GetRequiredWeaponKinds(), (std::vector<int32_t>{3, 2, 9}));
    EXPECT_TRUE(Load("")->GetRequiredWeaponKinds().empty());

    const auto elemental = Load("elementalDamageQualifier,1,\n");
    EXPECT_EQ(elemental->GetQualifyingDamageTypes(), (std::vector<int32_t>{6, 5, 8}));
    // One qualifier can cover several damage types yet adds a single tag.
    EXPECT_EQ(elemental->GetDamageQualifierTags(), (std::vector<std::string>{"tagQualifyingDamageElemental"}));
    EXPECT_TRUE(elemental->IsQualifyingDamageType(5));
    EXPECT_FALSE(elemental->IsQualifyingDamageType(2));

    const auto both = Load("fireDamageQualifier,1,\nphysicalDamageQualifier,1,\nelementalDamageQualifier,1,\n");
    // The last three entries are the elemental set from above. Type 6 is also added by one of the
    // other two qualifiers, and the duplicate is kept, so three qualifiers give five types but
    // three tags.
    EXPECT_EQ(both->GetQualifyingDamageTypes(), (std::vector<int32_t>{2, 6, 6, 5, 8}));
    EXPECT_EQ(both->GetDamageQualifierTags().size(), 3u);
}

TEST(SkillProfileTest, NamesAndWords) {
    EXPECT_EQ(Load("charBuffFxType,Poison,\n")->GetCharBuffFxType(), CharBuffFxType::Poison);
    // Words are matched by exact case; an unmatched one gives None.
    EXPECT_EQ(Load("charBuffFxType,poison,\n")->GetCharBuffFxType(), CharBuffFxType::None);
    EXPECT_EQ(Load("charBuffFxType,Fire,\n")->GetCharBuffFxType(), CharBuffFxType::Fire);

    const auto profile = Load("skillSpecialAnimationName,Leap,\nskillDisplayName,tagLeap,\n"
                              "skillSound2,sounds/b.dbr,\nskillWarmUpSound,sounds/a.dbr,\n"
                              "skillDependancy,x.dbr;y.dbr,\n");
    EXPECT_EQ(profile->GetSpecialAnimationHash(), HashName("Leap"));
    EXPECT_TRUE(profile->HasSpecialAnimation());
    EXPECT_EQ(profile->GetDisplayName(), "tagLeap");
    EXPECT_EQ(profile->GetWarmUpSoundName(), "sounds/a.dbr");
    EXPECT_EQ(profile->GetSound2Name(), "sounds/b.dbr");
    EXPECT_EQ(profile->GetSwipeSoundName(), "");
    EXPECT_EQ(profile->GetDependencies(), (std::vector<std::string>{"x.dbr", "y.dbr"}));
}

TEST(SkillProfileTest, ModifierRecordsAddFieldByField) {
    const auto record = SkillRecord("skillManaCost,5;9,\nskillTargetNumber,2;3,\nprojectileLaunchNumber,1,\n"
                                    "projectileFragmentsName,frag.dbr,\nprojectileFragmentsLaunchNumberMin,2,\n"
                                    "projectilePiercingChance,10;15,\n");
    SkillProfile_Modifiers total;
    SkillProfile_Modifiers second;
    // The argument is a zero-based index, unlike the profile's levels, so 1 picks the second
    // entries, 9 and 3. The launch number lists one entry, which is reused. Adding twice gives 18,
    // 6 and 2.
    second.Load(*record, 1);
    total.Add(second);
    total.Add(second);
    EXPECT_EQ(total.manaCost, 18.0f);
    EXPECT_EQ(total.targetNumber, 6);
    EXPECT_EQ(total.launchNumber, 2);

    SkillProfile_ProjectileModifiers projectile;
    projectile.Load(*record, 1);
    EXPECT_EQ(projectile.fragmentsName, "frag.dbr");
    EXPECT_EQ(projectile.piercingChance, 15.0f);
    SkillProfile_ProjectileModifiers sum;
    sum.Add(projectile);
    // Add sums the numbers but does not carry the fragments name over, so a sum that started
    // without a name still has none.
    EXPECT_EQ(sum.fragmentsName, "");
    EXPECT_EQ(sum.fragmentsLaunchNumberMin, 2);
    EXPECT_EQ(sum.piercingChance, 15.0f);
}

} // namespace
} // namespace GAME
