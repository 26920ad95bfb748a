/*
 * Loads text records into the damage and retaliation stores and checks which attributes come out,
 * in which group, in what order and with which values. A skill store reads one record; an
 * equipment store reads an item with an optional prefix and suffix, and a flag that tells armour
 * from weapons. Loading sorts the attributes into an always list and two global groups, one
 * applied together and one from which a single member is picked. Group chances, scaling and cost
 * then work on the loaded lists. Most checks compare kind names in list order, so a change in the
 * order of kinds shows up as a failure.
 */
#include "Game/Attributes/DamageAttributeStore.h"
#include "Game/Attributes/AttributeCost.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Utility/Random/RandomUniform.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

// Comparing the whole list of names checks membership, order and duplicates in one step.
std::vector<std::string_view> Names(const DamageAttributeStore::AttributeList& list) {
    std::vector<std::string_view> names;
    for (const auto& attribute : list) {
        names.push_back(attribute->GetKind().name);
    }
    return names;
}

// Casts a list entry to the concrete type whose getters a test needs. The result refers to the
// attribute inside the store, so it must not be used after the store is reloaded or destroyed.
template <class T>
const T& As(const std::unique_ptr<DamageAttribute>& attribute) {
    const T* typed = dynamic_cast<const T*>(attribute.get());
    EXPECT_NE(typed, nullptr) << attribute->GetKind().name;
    return *typed;
}

// Saved items are rebuilt from their seeds, so the draws must come in the same order every time:
// kind by kind in the store's order, each kind from the item, its prefix and its suffix, and
// within an attribute each level's minimum before its range. The values below were worked out
// from the generator's rule for seed 5070 by hand, draw by draw.
TEST(DamageAttributeStore, AnItemRebuiltFromItsSeedGetsTheSameValues) {
    // The item has no jitter key, yet its values still move: its modifier of 15 may shift by up to
    // 3, a fifth. Prefix and suffix bring their own jitter, and both repeat a kind the item
    // already has, so the draws of several sources are interleaved.
    const auto item = Record("offensivePhysicalMin,10,\noffensivePhysicalMax,15,\n"
                             "offensiveBaseFireMin,3,\noffensiveBaseFireMax,6,\n"
                             "offensivePhysicalModifier,15,\n"
                             "offensiveFireMin,20;30,\noffensiveFireMax,25;40,\n"
                             "offensiveSlowPoisonMin,8,\noffensiveSlowPoisonMax,12,\n"
                             "offensiveSlowPoisonDurationMin,3,\noffensiveSlowPoisonDurationMax,3,\n"
                             "offensiveStunMin,2,\noffensiveStunMax,2,\n");
    const auto prefix = Record("lootRandomizerJitter,10,\noffensiveFireMin,12,\noffensiveFireMax,12,\n");
    const auto suffix = Record("lootRandomizerJitter,80,\noffensivePhysicalModifier,40,\n");
    // The second pass starts from a new generator with the same seed; any state carried over
    // between loads would change its values.
    for (int run = 0; run < 2; ++run) {
        RandomUniform random;
        random.Seed(5070);
        DamageAttributeStore_Equipment store;
        // Values are drawn during Load, so the generator has to be set before it.
        store.SetRandom(&random);
        store.Load(*item, prefix.get(), suffix.get(), false);
        // Nothing below needs another draw, and the store keeps no pointer to the local generator.
        store.SetRandom(nullptr);

        const auto& list = store.GetAlwaysList();
        // A kind found in two sources gives two entries and is not merged: the second physical
        // modifier is the suffix's, the second fire the prefix's.
        ASSERT_EQ(Names(list),
                  (std::vector<std::string_view>{"DamageAttribute_BasePhysical", "DamageAttributeAbsBase_Fire",
                                                 "DamageAttributeAbsMod_Physical", "DamageAttributeAbsMod_Physical",
                                                 "DamageAttributeAbs_Fire", "DamageAttributeAbs_Fire",
                                                 "DamageAttributeDur_Poison", "DamageAttributeReflex_Stun"}));
        const auto& base = As<DamageAttribute_BasePhysical>(list[0]);
        EXPECT_EQ(base.GetMin(), 10.0f); // never randomised
        EXPECT_EQ(base.GetMax(), 15.0f);
        // A ValueRange is a minimum and the width above it, so {3, 3} means 3 to 6, here equal to
        // the record.
        EXPECT_EQ(As<DamageAttributeAbs>(list[1]).GetValues(), (std::vector<ValueRange>{{3, 3}}));
        EXPECT_EQ(As<DamageAttributeAbsMod>(list[2]).GetModifier(1), 17.0f); // +2 of RandomInt(-3, 3)
        EXPECT_EQ(As<DamageAttributeAbsMod>(list[3]).GetModifier(1), 56.0f); // 80 acts as 50: +16 of (-20, 20)
        // Level 1 was 20 to 25, held as {20, 5}, and becomes 21 to 27. Level 2 was 30 to 40, held
        // as {30, 10}, and becomes 28 to 39. Minimum and range move separately, so the maximum is
        // never drawn itself.
        EXPECT_EQ(As<DamageAttributeAbs>(list[4]).GetValues(), (std::vector<ValueRange>{{21, 6}, {28, 11}}));
        // The prefix's 12 moves up by 1; its range of 0 stays 0, so the value remains a single
        // number.
        EXPECT_EQ(As<DamageAttributeAbs>(list[5]).GetValues(), (std::vector<ValueRange>{{13, 0}}));
        const auto& poison = As<DamageAttributeDur>(list[6]);
        EXPECT_EQ(poison.GetMin(1), 9.0f);
        // 8 to 12 is a range of 4; the minimum rises to 9 and the range to 5, which gives 14.
        EXPECT_EQ(poison.GetMax(1), 14.0f);
        EXPECT_EQ(poison.GetDurationMin(1), 3.0f); // durations are never randomised
        EXPECT_EQ(As<DamageAttributeAbs>(list[7]).GetValues(), (std::vector<ValueRange>{{3, 0}}));
    }
}

TEST(DamageAttributeStore, ArmourAndWeaponsReadTheirOwnPhysicalSection) {
    // One record holds keys for all three readers, so the differences below come from the store
    // and its flag alone.
    const auto record = Record("offensivePhysicalMin,10,\noffensivePhysicalMax,15,\noffensivePhysicalChance,30,\n"
                               "offensiveBaseFireMin,4,\noffensiveTrapMin,2,\noffensiveSlowPhysicalMin,5,\n"
                               "offensiveSlowPhysicalDurationMin,2,\n");
    DamageAttributeStore_Equipment weapon;
    // A weapon takes the physical keys as base damage and also reads base fire, but passes over
    // the trap and slow physical keys.
    weapon.Load(*record, nullptr, nullptr, false);
    EXPECT_EQ(Names(weapon.GetAlwaysList()),
              (std::vector<std::string_view>{"DamageAttribute_BasePhysical", "DamageAttributeAbsBase_Fire"}));
    EXPECT_EQ(weapon.GetAlwaysList()[0]->GetChance(1), 0.0f); // base physical reads no chance

    DamageAttributeStore_Equipment armour;
    // The same keys on armour become an ordinary physical attribute that does read its chance;
    // base fire is left out.
    armour.Load(*record, nullptr, nullptr, true);
    ASSERT_EQ(Names(armour.GetAlwaysList()), (std::vector<std::string_view>{"DamageAttribute_Physical"}));
    EXPECT_EQ(armour.GetAlwaysList()[0]->GetChance(1), 30.0f);

    DamageAttributeStore_Skill skill;
    // A skill reads trap and physical damage over time as well, and ignores base fire.
    skill.Load(*record);
    EXPECT_EQ(Names(skill.GetAlwaysList()),
              (std::vector<std::string_view>{"DamageAttribute_Physical", "DamageAttributeDur_Physical",
                                             "DamageAttributeReflex_Trap"}));
}

TEST(DamageAttributeStore, PerLevelPhysicalDamageKeepsAWholeRange) {
    const auto record = Record("offensivePhysicalMin,2.5,\noffensivePhysicalMax,5.2,\noffensivePierceRatio,20,\n");
    DamageAttributeStore_Skill store;
    store.Load(*record);
    const auto& physical = As<DamageAttribute_Physical>(store.GetAlwaysList().at(0));
    EXPECT_EQ(physical.GetMin(1), 2.5f);
    // 5.2 - 2.5 is 2.7, cut to a range of 2, so the maximum becomes 4.5 and not 5.2.
    EXPECT_EQ(physical.GetMax(1), 4.5f);
    // The ratio has one entry, which also answers for level 3.
    EXPECT_EQ(physical.GetPierceRatio(3), 20.0f);
}

TEST(DamageAttributeStore, GlobalAndExclusiveKeysChooseTheGroup) {
    // Three combinations of the two flags: cold is global, fire is global and exclusive, lightning
    // is exclusive without being global. Cold's one flag moves both its flat damage and its
    // modifier.
    const auto record = Record("offensiveColdGlobal,1,\noffensiveColdMin,5,\noffensiveColdModifier,10,\n"
                               "offensiveFireGlobal,1,\noffensiveFireXOR,1,\noffensiveFireMin,7,\n"
                               "offensiveLightningXOR,1,\noffensiveLightningMin,9,\n");
    DamageAttributeStore_Skill store;
    store.Load(*record);
    EXPECT_EQ(Names(store.GetGlobalAllList()),
              (std::vector<std::string_view>{"DamageAttributeAbs_Cold", "DamageAttributeAbsMod_Cold"}));
    EXPECT_EQ(Names(store.GetGlobalOneList()), (std::vector<std::string_view>{"DamageAttributeAbs_Fire"}));
    // The exclusive flag counts only for global attributes.
    EXPECT_EQ(Names(store.GetAlwaysList()), (std::vector<std::string_view>{"DamageAttributeAbs_Lightning"}));

    // Retaliation follows the same rule: without its global key the exclusive flag leaves the
    // attribute in the always list.
    const auto retaliation = Record("retaliationPhysicalXOR,1,\nretaliationPhysicalMin,3,\n");
    RetaliationAttributeStore_Skill answers;
    answers.Load(*retaliation);
    EXPECT_EQ(Names(answers.GetAlwaysList()), (std::vector<std::string_view>{"RetaliationAttributeAbs_Physical"}));
    // Armour and weapons read the same retaliation kinds.
    RetaliationAttributeStore_Equipment armour;
    armour.Load(*retaliation, nullptr, nullptr, true);
    RetaliationAttributeStore_Equipment weapon;
    weapon.Load(*retaliation, nullptr, nullptr, false);
    EXPECT_EQ(Names(armour.GetAlwaysList()), Names(weapon.GetAlwaysList()));
    EXPECT_EQ(armour.GetAlwaysList().size(), 1u);
}

TEST(DamageAttributeStore, LevelOneGroupChanceComesFromTheSuffixThenThePrefixThenTheList) {
    const auto item = Record("offensiveGlobalChance,10;20,\n");
    // A suffix of 30 beats a prefix of 50. A chance of 0 counts as none given, so the second case
    // falls back to the prefix's 50 and the third, whose suffix lacks the key, to the item's 10.
    const struct {
        const char* prefix;
        const char* suffix;
        float levelOne;
    } cases[] = {
        {"offensiveGlobalChance,50,\n", "offensiveGlobalChance,30,\n", 30},
        {"offensiveGlobalChance,50,\n", "offensiveGlobalChance,0,\n", 50},
        {"offensiveGlobalChance,0,\n", "lootRandomizerJitter,5,\n", 10},
    };
    for (const auto& c : cases) {
        DamageAttributeStore_Equipment store;
        // The prefix and suffix records are temporaries that live until the end of this statement,
        // long enough for Load to read them through plain pointers.
        store.Load(*item, Record(c.prefix).get(), Record(c.suffix).get(), false);
        EXPECT_EQ(store.GetGroupChance(1), c.levelOne);
        // Prefix and suffix replace level 1 alone; level 2 still comes from the item's list.
        EXPECT_EQ(store.GetGroupChance(2), 20.0f);
        // Past the end of the list its last entry holds.
        EXPECT_EQ(store.GetGroupChance(9), 20.0f);
    }
    DamageAttributeStore_Equipment none;
    none.Load(*Record("offensiveColdMin,1,\n"), nullptr, nullptr, false);
    EXPECT_EQ(none.GetGroupChance(1), 0.0f);

    // The retaliation store reads its own key.
    RetaliationAttributeStore_Equipment answers;
    // The 40 under the offensive key must be ignored: level 1 takes the suffix's 35, and level 2
    // the item's 25.
    answers.Load(*Record("offensiveGlobalChance,40,\nretaliationGlobalChance,25,\n"), nullptr,
                 Record("retaliationGlobalChance,35,\n").get(), true);
    EXPECT_EQ(answers.GetGroupChance(1), 35.0f);
    EXPECT_EQ(answers.GetGroupChance(2), 25.0f);
}

TEST(DamageAttributeStore, TheExclusiveGroupPicksByWeight) {
    // Chances of 10, 30 and 60 lay the members end to end: fire up to 10, cold up to 40, lightning
    // up to 100.
    const auto record = Record("offensiveFireGlobal,1,\noffensiveFireXOR,1,\noffensiveFireMin,1,\n"
                               "offensiveFireChance,10,\n"
                               "offensiveColdGlobal,1,\noffensiveColdXOR,1,\noffensiveColdMin,1,\n"
                               "offensiveColdChance,30,\n"
                               "offensiveLightningGlobal,1,\noffensiveLightningXOR,1,\noffensiveLightningMin,1,\n"
                               "offensiveLightningChance,60,\n");
    DamageAttributeStore_Skill store;
    store.Load(*record);
    ASSERT_EQ(store.GetGlobalOneList().size(), 3u);
    EXPECT_EQ(store.GlobalOneTotal(1), 100.0f);
    // The pick is passed in instead of drawn, so the exact borders can be tested. A border belongs
    // to the member below it: 10 is still fire and 10.5 is cold. A pick above the total returns
    // null.
    const auto name = [&](float pick) {
        const DamageAttribute* member = store.PickGlobalOne(1, pick);
        return member != nullptr ? member->GetKind().name : std::string_view("none");
    };
    EXPECT_EQ(name(0), "DamageAttributeAbs_Fire");
    EXPECT_EQ(name(10), "DamageAttributeAbs_Fire");
    EXPECT_EQ(name(10.5f), "DamageAttributeAbs_Cold");
    EXPECT_EQ(name(40), "DamageAttributeAbs_Cold");
    EXPECT_EQ(name(41), "DamageAttributeAbs_Lightning");
    EXPECT_EQ(name(100.5f), "none");
    // With no chances at all the first member is taken.
    EXPECT_EQ(store.PickGlobalOne(0, 0)->GetKind().name, "DamageAttributeAbs_Fire");
}

TEST(DamageAttributeStore, ReloadingKeepsTheFirstChanceListAndOnlyTheNewAttributes) {
    DamageAttributeStore_Skill store;
    store.Load(*Record("offensiveGlobalChance,15;25,\noffensiveFireMin,4,\n"));
    // The second load throws away the fire attribute but leaves the chances of 15 and 25 in place,
    // so 90 is ignored.
    store.Load(*Record("offensiveGlobalChance,90,\noffensiveColdMin,6,\n"));
    EXPECT_EQ(store.GetGlobalChances(), (std::vector<float>{15, 25}));
    EXPECT_EQ(Names(store.GetAlwaysList()), (std::vector<std::string_view>{"DamageAttributeAbs_Cold"}));
}

TEST(DamageAttributeStore, KindsWithoutValuesDoNotLoad) {
    // Cold fails on a minimum of 0 in spite of its maximum, slow fire for want of a duration, and
    // the mana burn ratio because there is no drain for it to go with.
    const auto record = Record("offensiveColdMin,0,\noffensiveColdMax,9,\n"
                               "offensiveSlowFireMin,5,\noffensiveSlowFireMax,7,\n"
                               "offensiveManaBurnDamageRatio,50,\n"
                               "offensiveSlowColdDurationModifier,20,\n");
    DamageAttributeStore_Skill store;
    store.Load(*record);
    // Only the duration modifier loads: a modifier over time needs either of its lists.
    EXPECT_EQ(Names(store.GetAlwaysList()), (std::vector<std::string_view>{"DamageAttributeDurMod_Cold"}));
}

TEST(DamageAttributeStore, ScalingMovesMinimumsAndModifiers) {
    const auto record = Record("offensivePhysicalMin,10,\noffensivePhysicalMax,15,\n"
                               "offensiveFireMin,10,\noffensiveFireMax,15,\noffensiveFireModifier,15,\n"
                               "offensiveSlowColdModifier,20,\noffensiveSlowColdDurationModifier,30,\n");
    DamageAttributeStore_Equipment store;
    store.Load(*record, nullptr, nullptr, false);
    // Scaled values lose their fraction: 10 * 1.25 = 12.5 becomes 12, 15 becomes 18 and 30 becomes
    // 37. Ranges are left alone, so a maximum moves by as much as its minimum.
    store.ScaleValues(25);
    const auto& list = store.GetAlwaysList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(As<DamageAttribute_BasePhysical>(list[0]).GetMax(), 17.0f); // 12 + the unchanged range of 5
    EXPECT_EQ(As<DamageAttributeAbs>(list[1]).GetValues(), (std::vector<ValueRange>{{12, 5}}));
    EXPECT_EQ(As<DamageAttributeAbsMod>(list[2]).GetModifier(1), 18.0f);
    EXPECT_EQ(As<DamageAttributeDurMod>(list[3]).GetDurationModifier(1), 37.0f);
}

TEST(DamageAttributeStore, WorthIsTheLevelOneValueWeightedByItsChance) {
    // Cold alone has a chance. The others have none, which must count as full weight and not as 0,
    // or their worth would vanish.
    const auto record = Record("offensivePhysicalMin,10,\noffensivePhysicalMax,20,\noffensivePierceRatioMin,5,\n"
                               "offensiveBaseFireMin,4,\noffensiveBaseFireMax,8,\n"
                               "offensiveColdMin,10,\noffensiveColdMax,30,\noffensiveColdChance,50,\n"
                               "offensiveFireModifier,20,\n"
                               "offensiveSlowPoisonMin,2,\noffensiveSlowPoisonMax,4,\n"
                               "offensiveSlowPoisonDurationMin,5,\n"
                               "offensiveSlowColdModifier,10,\noffensiveSlowColdDurationModifier,40,\n");
    DamageAttributeStore_Equipment store;
    store.Load(*record, nullptr, nullptr, false);
    CostInfo_DamageAttributes cost;
    store.AddCost(cost);
    // The averages of 10 to 20 and of 4 to 8, added together.
    EXPECT_FLOAT_EQ(cost.avgBase, 15.0f + 6.0f);
    EXPECT_FLOAT_EQ(cost.avgPierceRatio, 5.0f);
    EXPECT_FLOAT_EQ(cost.avgBonus, 10.0f); // (10 + 30) / 2 at half the weight
    // The average of 2 to 4 a second, times 5 seconds; without a maximum the duration is its
    // minimum.
    EXPECT_FLOAT_EQ(cost.avgOverTime, 3.0f * 5.0f);
    // The fire modifier and the modifier over time share one sum, while the duration modifier is
    // kept apart in modDur.
    EXPECT_FLOAT_EQ(cost.mod, 20.0f + 10.0f);
    EXPECT_FLOAT_EQ(cost.modDur, 40.0f);
    EXPECT_EQ(cost.count, 7);
}

} // namespace
} // namespace GAME
