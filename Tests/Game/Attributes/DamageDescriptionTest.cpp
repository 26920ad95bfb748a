/*
 * Checks the text that a store writes for its attributes, at one level or as a comparison of two.
 * The fixture fills the localization singleton with short test tags, so the expected strings show
 * the choice of tag and the numbers and not real game text. A store sorts its lines into base,
 * modifier and bonus groups, and the helpers gather the three so that a test also notices a line
 * landing in the wrong one. The tags must be in place before a description is asked for.
 */
#include "Game/Attributes/DamageAttributeStore.h"
#include "Tests/Game/Attributes/AttributeRecords.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

class DamageDescription : public ::testing::Test {
protected:
    void SetUp() override { Testing::DefineAttributeTags(); }
    // Destroying the singleton also removes tags a test added itself, so they cannot leak into the
    // next one.
    void TearDown() override { LocalizationManager::DestroyInstance(); }

    struct Lines {
        DescriptionLines base;
        DescriptionLines modifier;
        DescriptionLines bonus;
    };

    static Lines Describe(const DamageAttributeStore& store, uint32_t level) {
        Lines lines;
        store.AddDescription(lines.base, lines.modifier, lines.bonus, level);
        return lines;
    }
    // The level shown comes first and the one it is compared with second; the text is that of the
    // second.
    static Lines Compare(const DamageAttributeStore& store, uint32_t level, uint32_t otherLevel) {
        Lines lines;
        store.AddComparison(lines.base, lines.modifier, lines.bonus, level, otherLevel);
        return lines;
    }
    static std::unique_ptr<DamageAttributeStore_Skill> Skill(std::string_view text) {
        auto store = std::make_unique<DamageAttributeStore_Skill>();
        store->Load(*Record(text));
        return store;
    }
};

TEST_F(DamageDescription, EachFamilyWritesItsLineIntoItsGroup) {
    // Damage over time is shown as a total: 5 to 7 a second for 3 s is 15 to 21, and 5 a second
    // for 2 to 4 s is 10 to 20. A duration of 1 s keeps the per-second wording, and a slow is not
    // multiplied. At level 2 the maximum of 14 lies below the minimum of 20, so a single number is
    // shown. Level 0, taunt and a pierce ratio of 0 write nothing.
    const struct {
        const char* record;
        uint32_t level;
        DescriptionLines base, modifier, bonus;
    } cases[] = {
        {"offensiveFireMin,10,\n", 1, {}, {}, {L"[10] fire"}},
        {"offensiveFireMin,10,\noffensiveFireChance,25,\n", 1, {}, {}, {L"<25 chance>[10] fire"}},
        {"offensiveFireMin,10;20,\noffensiveFireMax,14,\n", 2, {}, {}, {L"[20] fire"}},
        {"offensiveFireMin,10,\n", 0, {}, {}, {}},
        {"offensiveFireModifier,15,\n", 1, {}, {L"+15 fire"}, {}},
        {"offensiveSlowFireModifier,15,\noffensiveSlowFireDurationModifier,20,\n", 1, {}, {L"+15 burn +20 time"}, {}},
        {"offensiveSlowPoisonMin,5,\noffensiveSlowPoisonMax,7,\noffensiveSlowPoisonDurationMin,3,\n",
         1,
         {},
         {L"[15-21] poison over 3 s"},
         {}},
        {"offensiveSlowPoisonMin,5,\noffensiveSlowPoisonMax,7,\noffensiveSlowPoisonDurationMin,1,\n",
         1,
         {},
         {L"[5-7] poison per second"},
         {}},
        {"offensiveSlowPoisonMin,5,\noffensiveSlowPoisonDurationMin,2,\noffensiveSlowPoisonDurationMax,4,\n",
         1,
         {},
         {L"[10-20] poison over 2-4 s"},
         {}},
        {"offensiveSlowRunSpeedMin,20,\noffensiveSlowRunSpeedDurationMin,4,\noffensiveSlowRunSpeedDurationMax,6,\n",
         1,
         {},
         {},
         {L"[20] slow for 4-6 s"}},
        {"offensiveStunMin,2,\n", 1, {}, {}, {L"[2.0 s] stun"}},
        {"offensiveFearMin,3,\noffensiveFearMax,5,\n", 1, {}, {}, {L"{3-5} fear"}},
        {"offensiveTauntMin,3,\n", 1, {}, {}, {}},
        {"offensiveManaBurnDrainMin,5,\noffensiveManaBurnDrainMax,8,\noffensiveManaBurnDamageRatio,50,\n",
         1,
         {},
         {},
         {L"[5-8] drain ratio 50"}},
        {"offensivePhysicalMin,4,\noffensivePhysicalMax,6,\noffensivePierceRatio,30,\n",
         1,
         {},
         {L"[4-6] physical", L"30 pierce"},
         {}},
        {"offensivePhysicalMin,4,\noffensivePierceRatio,0,\n", 1, {}, {L"[4] physical"}, {}},
    };
    for (const auto& c : cases) {
        // Names the record in a failure message, as the cases share the same checks.
        SCOPED_TRACE(c.record);
        const Lines lines = Describe(*Skill(c.record), c.level);
        EXPECT_EQ(lines.base, c.base);
        EXPECT_EQ(lines.modifier, c.modifier);
        EXPECT_EQ(lines.bonus, c.bonus);
    }
}

TEST_F(DamageDescription, AWeaponShowsItsBaseDamageAmongTheBaseLines) {
    DamageAttributeStore_Equipment weapon;
    // The weapon takes its pierce ratio from a key ending in Min, unlike the skill records above.
    weapon.Load(*Record("offensivePhysicalMin,10,\noffensivePhysicalMax,15,\noffensivePierceRatioMin,20,\n"
                        "offensiveBaseFireMin,3,\n"),
                nullptr, nullptr, false);
    const Lines lines = Describe(weapon, 1);
    // The pierce line follows directly after the physical damage it belongs to, ahead of base
    // fire.
    EXPECT_EQ(lines.base, (DescriptionLines{L"[10-15] physical", L"20 pierce", L"[3] base fire"}));

    DamageAttributeStore_Equipment bare;
    bare.Load(*Record("offensivePierceRatioMin,20,\n"), nullptr, nullptr, false);
    EXPECT_TRUE(Describe(bare, 1).base.empty()); // a pierce ratio without damage writes nothing
}

TEST_F(DamageDescription, GlobalGroupsGoUnderTheirChanceHeader) {
    // Fire carries a chance of 5 of its own, which must not appear: inside a group the header
    // gives the chance.
    const auto store = Skill("offensiveGlobalChance,40;100,\n"
                             "offensiveFireGlobal,1,\noffensiveFireMin,10,\noffensiveFireChance,5,\n"
                             "offensiveFireModifier,15,\n"
                             "offensiveColdGlobal,1,\noffensiveColdXOR,1,\noffensiveColdMin,4,\n"
                             "offensiveStunMin,2,\n");
    Lines lines = Describe(*store, 1);
    // Stun is not global, so it stays among the bonus lines and outside both groups.
    EXPECT_EQ(lines.bonus, (DescriptionLines{L"[2.0 s] stun"}));
    // The group's base, modifier and bonus lines follow its header among the modifier lines.
    EXPECT_EQ(lines.modifier, (DescriptionLines{L"All 40:", L">+15 fire", L">[10] fire", L"One 40:", L">[4] cold"}));
    // At a chance of 100 the header drops the number, and the lines below it stay the same.
    lines = Describe(*store, 2);
    EXPECT_EQ(lines.modifier, (DescriptionLines{L"All:", L">+15 fire", L">[10] fire", L"One:", L">[4] cold"}));
    // Grouping is only for the length of the group's lines.
    EXPECT_FALSE(store->GetGlobalAllList()[0]->IsGrouped());
}

TEST_F(DamageDescription, ComparisonsShowTheOtherLevelWhereItDiffers) {
    // Lists shorter than the level compared repeat their last entry, so at level 3 poison is still
    // 5 and the group chance still 60.
    const auto store = Skill("offensiveFireMin,10;10;12,\noffensiveFireChance,0;30;30,\n"
                             "offensiveColdMin,4,\n"
                             "offensiveGlobalChance,50;60,\n"
                             "offensiveLightningGlobal,1,\noffensiveLightningMin,7,\n"
                             "offensivePoisonGlobal,1,\noffensivePoisonMin,3;5,\n");
    // Level 1 to 2: only the fire chance changes, and the line shows level 2 whole. Cold and
    // lightning stay the same; poison differs, so its group writes its header with level 2's chance.
    Lines lines = Compare(*store, 1, 2);
    EXPECT_EQ(lines.bonus, (DescriptionLines{L"<30 chance>[10] fire"}));
    EXPECT_EQ(lines.modifier, (DescriptionLines{L"All 60:", L">[5] poison"}));
    // Fire rises from 10 to 12 with the same chance, and the chance is printed all the same.
    // Poison does not change, so the group writes no header either.
    lines = Compare(*store, 2, 3);
    EXPECT_EQ(lines.bonus, (DescriptionLines{L"<30 chance>[12] fire"}));
    EXPECT_TRUE(lines.modifier.empty());
}

TEST_F(DamageDescription, RetaliationLinesNameTheirEffectWithTheirOwnTags) {
    // Added on top of the fixture's tags, so that text built from the offensive tags would not
    // match.
    LocalizationManager::Instance().ParseLine("RetaliationFire= fire back", "test", LocalizationManager::Table::Main);
    LocalizationManager::Instance().ParseLine("RetaliationCold= cold back", "test", LocalizationManager::Table::Main);
    const auto record = Record("retaliationFireMin,6,\nretaliationColdMin,2,\n");
    RetaliationAttributeStore_Equipment item;
    item.Load(*record, nullptr, nullptr, false);
    RetaliationAttributeStore_Skill skill;
    skill.Load(*record);
    // Both stores read the same record, yet equipment lists cold first and skills fire first: the
    // order belongs to the store, not to the record.
    EXPECT_EQ(Describe(item, 1).bonus, (DescriptionLines{L"[2] cold back", L"[6] fire back"}));
    EXPECT_EQ(Describe(skill, 1).bonus, (DescriptionLines{L"[6] fire back", L"[2] cold back"}));
}

} // namespace
} // namespace GAME
