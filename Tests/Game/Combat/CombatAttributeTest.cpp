/*
 * Checks the arithmetic of combat attributes and of the accumulator that owns them, with fixed
 * inputs and no character: Compute is given null here. A damage attribute takes its modifiers
 * first, then Compute scales and reduces it, and a defence acts on the result through ApplyTo. The
 * accumulator does the same for whole lists: ResolveDamage and ResolveDefense work the modifiers
 * in, ApplyDefenses cuts the damage, and GetTotals reports immediate damage and damage over time
 * separately. The tests with random numbers run a second source from the same seed, so they fix
 * the order of the draws as well as the results.
 */
#include "Game/Combat/CombatAttribute.h"
#include "Game/Combat/CombatAttributeAccumulator.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

constexpr int32_t kFire = TypeOf(CombatType::Fire);
constexpr int32_t kPhysical = TypeOf(CombatType::Physical);

// Returns the immediate part of the totals and drops the part dealt over time, so a duration
// attribute would not show in this number.
float Absolute(const CombatAttributeAccumulator& accumulator) {
    float absolute = 0.0f;
    float overTime = 0.0f;
    accumulator.GetTotals(absolute, overTime);
    return absolute;
}

TEST(CombatAttributeTest, BasePhysicalSplitsIntoPierceAndScales) {
    struct Case {
        float scale;
        float physical;
        float pierce;
    };
    // The scale is a percentage of the whole, and 0 means unscaled, not zero damage. The ratio
    // splits 100 into 70 and 30, and a scale of 150 multiplies both by 1.5 to give 105 and 45.
    for (const Case& c : {Case{0.0f, 70.0f, 30.0f}, Case{150.0f, 105.0f, 45.0f}}) {
        CombatAttributeDamage_BasePhysical damage(kPhysical, false, 100.0f, 30.0f);
        damage.Compute(nullptr, c.scale, 0.0f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(damage.GetPhysical(), c.physical) << c.scale;
        EXPECT_FLOAT_EQ(damage.GetPierce(), c.pierce) << c.scale;
        // The attribute was constructed with kPhysical but reports the base-physical type, so code
        // that looks for plain physical damage by type does not match it.
        EXPECT_EQ(damage.GetType(), kBasePhysicalType);
    }
}

TEST(CombatAttributeTest, PierceRatioIsCappedAndReductionsNeverGoNegative) {
    CombatAttributeDamage_BasePhysical allPierce(kPhysical, false, 100.0f, 60.0f);
    allPierce.AddDamageModifier(TypeOf(CombatType::PierceRatio), 100.0f); // 60 -> 120, cut to 100
    allPierce.Compute(nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(allPierce.GetPhysical(), 0.0f);
    EXPECT_FLOAT_EQ(allPierce.GetPierce(), 100.0f);

    CombatAttributeDamage_BasePhysical reduced(kPhysical, false, 10.0f, 0.0f);
    // The third argument is a flat reduction of the physical part: 10 - 50 would be -40, and the
    // result stops at 0.
    reduced.Compute(nullptr, 0.0f, 50.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(reduced.GetPhysical(), 0.0f);

    CombatAttributeAbsDamage fire(kFire, 40.0f);
    fire.AddDamageModifier(kFire, 50.0f);
    // A modifier counts only for its own type, so this large cold bonus must leave the fire at 40
    // x 1.5 = 60. The percentage reduction is then taken from that 60, not from the original 40.
    fire.AddDamageModifier(TypeOf(CombatType::Cold), 1000.0f);
    fire.Compute(nullptr, 0.0f, 0.0f, 10.0f, 4.0f); // 60 - 6 - 4
    EXPECT_FLOAT_EQ(fire.GetDamage(), 50.0f);
}

TEST(CombatAttributeTest, ResistancesMergeAndNeverLeaveNegativeDamage) {
    CombatAttributeAccumulator accumulator;
    accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kFire, 50.0f));
    accumulator.AddDefense(std::make_unique<CombatAttributeAbsDefense>(kFire, 80.0f));
    accumulator.ApplyDefenses();
    EXPECT_FLOAT_EQ(Absolute(accumulator), 10.0f);
    // Applying the defences uses them up, so a second ApplyDefenses would have nothing left to
    // subtract.
    EXPECT_TRUE(accumulator.GetDefenses().empty());

    CombatAttributeAccumulator merged;
    merged.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kFire, 50.0f));
    merged.AddDefense(std::make_unique<CombatAttributeAbsDefense>(kFire, 80.0f));
    merged.AddDefense(std::make_unique<CombatAttributeAbsDefense>(kFire, 50.0f));
    merged.AddDefense(std::make_unique<CombatAttributeDefenseMisc>(TypeOf(CombatType::Reflect), 10.0f));
    merged.AddDefense(std::make_unique<CombatAttributeDefenseMisc>(TypeOf(CombatType::Reflect), 15.0f));
    // The two fire resistances merge into one entry of 80 + 50 = 130, while the two reflect
    // entries stay apart, which makes three. SumAttribute is what brings the separate reflect
    // values together as 25.
    ASSERT_EQ(merged.GetDefenses().size(), 3u);
    EXPECT_FLOAT_EQ(merged.GetDefenses()[0]->GetValue(), 130.0f);
    EXPECT_FLOAT_EQ(merged.SumAttribute(TypeOf(CombatType::Reflect)), 25.0f);
    merged.ApplyDefenses();
    // A resistance of 130 % would turn 50 damage into -15; the damage ends at 0, so resistance
    // above 100 never heals.
    EXPECT_FLOAT_EQ(Absolute(merged), 0.0f);
}

TEST(CombatAttributeTest, CriticalMultiplierChangesBasePhysicalOnly) {
    CombatAttributeAccumulator accumulator;
    accumulator.AddAttribute(std::make_unique<CombatAttributeDamage_BasePhysical>(kPhysical, false, 100.0f, 0.0f));
    accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kFire, 20.0f));
    accumulator.ResolveDamage(nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    accumulator.ApplyMultiplier(1.5f);
    float fire = 0.0f;
    float overTime = 0.0f;
    // Fire is read by itself first, so that the total of 170 can only be 100 x 1.5 + 20. Had the
    // multiplier touched everything, it would be 180.
    accumulator.GetTotalsOfType(fire, overTime, kFire);
    EXPECT_FLOAT_EQ(fire, 20.0f);
    EXPECT_FLOAT_EQ(Absolute(accumulator), 170.0f);
}

TEST(CombatAttributeTest, ArmourProtectsItsRegionAndTheWholeBody) {
    struct Case {
        int32_t armourRegion;
        int32_t hitRegion;
        bool protects;
    };
    // Region 0 matches from either side: a hit on region 0 meets armour of region 2, and armour of
    // region 0 covers a hit on region 4. Otherwise the two regions must be equal.
    for (const Case& c : {Case{2, 2, true}, Case{2, 0, true}, Case{2, 3, false}, Case{0, 4, true}}) {
        CombatAttributeDefense_AbsorptionProtection armour(c.armourRegion, 50.0f, 40.0f);
        CombatAttributeDamage_BasePhysical damage(kPhysical, false, 100.0f, 0.0f);
        armour.ApplyTo(damage, c.hitRegion);
        EXPECT_FLOAT_EQ(damage.GetProtectionSum(), c.protects ? 40.0f : 0.0f) << c.armourRegion << c.hitRegion;
        // The armour is noted on the damage as sums rather than subtracted at once. The second sum
        // is the protection weighted by its absorption: 40 x 50 % = 20.
        EXPECT_FLOAT_EQ(damage.GetProtectionAbsorptionSum(), c.protects ? 20.0f : 0.0f);
    }
    CombatAttributeDefense_AbsorptionProtection modified(3, 50.0f, 40.0f);
    // Each modifier raises its own value by a percentage: absorption 50 x 1.1 = 55, protection 40
    // x 1.5 = 60. The flat reduction passed to Compute comes off the protection alone.
    modified.AddDefenseModifier(kAbsorptionType, 10.0f);
    modified.AddDefenseModifier(kProtectionType, 50.0f);
    modified.Compute(nullptr, 0.0f, 10.0f, 0.0f, 0.0f); // 60 - 10
    EXPECT_FLOAT_EQ(modified.GetAbsorption(), 55.0f);
    EXPECT_FLOAT_EQ(modified.GetProtection(), 50.0f);
}

TEST(CombatAttributeTest, ManaBurnBurnsWhatThereIsAndDealsItsRatio) {
    float burned = 0.0f;
    float damage = 0.0f;
    // The burn asks for 10 % of 200, which is 20, but only 5 mana is there, so 5 is burned. The
    // damage follows from the mana really burned: 5 x 50 % = 2.5.
    CombatAttributeAbsDamage_ManaBurn::Burn(10.0f, 50.0f, 5.0f, 200.0f, burned, damage);
    EXPECT_FLOAT_EQ(burned, 5.0f);
    EXPECT_FLOAT_EQ(damage, 2.5f);
    CombatAttributeAbsDamage_ManaBurn burn(TypeOf(CombatType::ManaBurn), 10.0f, 50.0f);
    burn.AddDamageModifier(TypeOf(CombatType::ManaBurn), 20.0f);
    burn.ReduceByPercent(TypeOf(CombatType::ManaBurnRatio), 50.0f);
    // Both adjustments act on the damage ratio without a Compute and leave the burn percentage at
    // 10.
    EXPECT_FLOAT_EQ(burn.GetDamageRatio(), 35.0f);
    EXPECT_FLOAT_EQ(burn.GetDamage(), 10.0f);
}

TEST(CombatAttributeTest, ConversionWorksWithinFiveLevels) {
    // The limit is inclusive: a difference of 5 levels still converts, 6 does not.
    EXPECT_TRUE(CombatAttributeInfluenceDamage_Convert::CanConvert(10, 15));
    EXPECT_FALSE(CombatAttributeInfluenceDamage_Convert::CanConvert(10, 16));
}

TEST(CombatAttributeTest, DurationDamageModifiersAndResistances) {
    CombatAttributeDurDamage poison(TypeOf(CombatType::Poison), 10.0f, 4.0f);
    poison.AddDurationModifier(TypeOf(CombatType::Poison), 50.0f, -25.0f);
    poison.Compute(nullptr, 200.0f, 0.0f, 0.0f, 0.0f);
    // The damage becomes 10 x 1.5 x 2 = 30, from the modifier of 50 and the scale of 200. The
    // duration takes only its own modifier, 4 x 0.75 = 3, and is not scaled.
    EXPECT_FLOAT_EQ(poison.GetDamage(), 30.0f);
    EXPECT_FLOAT_EQ(poison.GetDuration(), 3.0f);
    CombatAttributeDurDefense resistance(TypeOf(CombatType::Poison), 50.0f);
    // Resistance to a duration effect shortens it and leaves its damage alone: 3 x 50 % = 1.5.
    resistance.ApplyTo(poison, 0);
    EXPECT_FLOAT_EQ(poison.GetDuration(), 1.5f);
    float absolute = 0.0f;
    float overTime = 0.0f;
    poison.GetTotals(absolute, overTime);
    EXPECT_FLOAT_EQ(absolute, 0.0f);
    // The over-time total is the damage value itself, not multiplied by the remaining 1.5 of
    // duration.
    EXPECT_FLOAT_EQ(overTime, 30.0f);
}

TEST(CombatAttributeTest, ReflectionDropsReflexAndInfluenceAndScales) {
    CombatAttributeAccumulator accumulator;
    accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kFire, 40.0f));
    accumulator.AddAttribute(std::make_unique<CombatAttributeReflexDamage>(TypeOf(CombatType::Stun), 2.0f));
    accumulator.AddAttribute(std::make_unique<CombatAttributeInfluenceDamage_Fear>(TypeOf(CombatType::Fear), 3.0f));
    accumulator.AddAttribute(std::make_unique<CombatAttributeDamage_BonusPhysical>(kPhysical, 10.0f));
    // The stun and the fear are dropped and the other two keep their order. The scaling then gives
    // (40 + 10) x 25 % = 12.5.
    accumulator.RemoveNonReflectable();
    accumulator.ScaleToPercent(25.0f);
    ASSERT_EQ(accumulator.GetAttributes().size(), 2u);
    EXPECT_EQ(accumulator.GetAttributes()[0]->GetType(), kFire);
    EXPECT_FLOAT_EQ(Absolute(accumulator), 12.5f);
}

TEST(CombatAttributeAccumulatorTest, ChanceRollsDrawFromZeroToHundred) {
    CombatAttributeAccumulator accumulator;
    accumulator.Seed(7);
    int hits = 0;
    for (int i = 0; i < 200; ++i) {
        EXPECT_TRUE(accumulator.RollChance(100.0f));
        hits += accumulator.RollChance(0.5f) ? 1 : 0;
    }
    // RandomInt(0, 100) gives 0 for a state below (M - 1) / 200: about one draw in 200.
    EXPECT_LT(hits, 10);
    // A source with the same seed shows that a roll takes exactly one RandomInt(0, 100), and that
    // a chance of 0.5 succeeds only on a draw of 0.
    RandomUniform mirror;
    mirror.Seed(7);
    CombatAttributeAccumulator again;
    again.Seed(7);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(again.RollChance(0.5f), mirror.RandomInt(0, 100) == 0);
    }
    EXPECT_TRUE(again.RollChance(0.0f)); // always, and without a draw
    // Both sources must still stand at the same point of the sequence; a hidden draw by the zero
    // chance would put them one number apart.
    EXPECT_EQ(again.GetRandom().RandomInt(0, 1000000), mirror.RandomInt(0, 1000000));
}

TEST(CombatAttributeAccumulatorTest, DisplayAccumulatorGivesAverages) {
    CombatDisplayAccumulator display;
    EXPECT_FLOAT_EQ(display.GetRandom().RandomFloat(10.0f, 20.0f), 15.0f);
    // The midpoint of 1 and 4 is 2.5, and the integer form drops the fraction.
    EXPECT_EQ(display.GetRandom().RandomInt(1, 4), 2);
    EXPECT_FLOAT_EQ(display.ChanceFactor(25.0f), 0.25f);
    // A chance of 0 means "always", as it does for RollChance, so its factor is 1 and not 0.
    // Chances above 100 are held at 1.
    EXPECT_FLOAT_EQ(display.ChanceFactor(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(display.ChanceFactor(150.0f), 1.0f);
    EXPECT_TRUE(display.RollChance(1.0f));
}

TEST(CombatAttributeAccumulatorTest, EmptinessLooksAtDamageOnlyAndCopiesAppend) {
    CombatAttributeAccumulator source;
    source.Seed(99);
    source.SetHitRegion(4);
    source.AddDefense(std::make_unique<CombatAttributeAbsDefense>(kFire, 5.0f));
    EXPECT_TRUE(source.IsEmpty());
    source.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kFire, 7.0f));

    CombatAttributeAccumulator target;
    target.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kPhysical, 3.0f));
    // CopyFrom appends to what the target already holds, but replaces its seed and hit region with
    // those of the source.
    target.CopyFrom(source);
    ASSERT_EQ(target.GetAttributes().size(), 2u);
    EXPECT_EQ(target.GetAttributes()[0]->GetType(), kPhysical);
    EXPECT_EQ(target.GetAttributes()[1]->GetType(), kFire);
    EXPECT_EQ(target.GetDefenses().size(), 1u);
    EXPECT_EQ(target.GetSeed(), 99u);
    EXPECT_EQ(target.GetHitRegion(), 4);
    // The lists own their attributes, so the copy must hold clones; changing one accumulator's
    // damage then leaves the other's alone.
    EXPECT_NE(target.GetAttributes()[1].get(), source.GetAttributes()[0].get());
}

TEST(CombatAttributeAccumulatorTest, ModifiersActThenVanishAndDefenceModifiersRaiseDefences) {
    CombatAttributeAccumulator accumulator;
    accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kFire, 40.0f));
    accumulator.AddModifier(std::make_unique<CombatAttributeAbsDamageMod>(kFire, 50.0f));
    accumulator.ResolveDamage(nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(accumulator.GetModifiers().empty());
    EXPECT_FLOAT_EQ(Absolute(accumulator), 60.0f);

    accumulator.AddDefense(std::make_unique<CombatAttributeAbsDefense>(kFire, 40.0f));
    accumulator.AddDefenseModifier(std::make_unique<CombatAttributeAbsDefenseMod>(kFire, 25.0f));
    accumulator.ResolveDefense(nullptr, 0.0f, 0.0f, 0.0f, 0.0f);
    // The defence modifier is relative: 40 x 1.25 = 50, not 40 + 25 = 65. That takes half of the
    // 60 fire; an unraised 40 would have left 36.
    EXPECT_FLOAT_EQ(accumulator.GetDefenses()[0]->GetValue(), 50.0f);
    accumulator.ApplyDefenses();
    EXPECT_FLOAT_EQ(Absolute(accumulator), 30.0f);
}

TEST(AttackInfoTest, SeedsDrawInOrderAndCopiesCloneTheAttributes) {
    RandomUniform random;
    random.Seed(12345);
    AttackInfo attack(random);
    RandomUniform mirror;
    mirror.Seed(12345);
    const AttackRandoms& drawn = attack.randoms;
    const int32_t values[] = {drawn.random1, drawn.random2, drawn.random3, drawn.random4,
                              drawn.random5, drawn.random6, drawn.random7};
    for (int32_t value : values) {
        // The seven numbers are drawn one after another in the order of their names, so adding or
        // moving a draw changes the later ones for the same seed.
        EXPECT_EQ(value, mirror.RandomInt(0, 2147483645));
    }
    // The first number also seeds the accumulator, which ties its chance rolls to the attack's own
    // seed.
    EXPECT_EQ(attack.accumulator.GetSeed(), static_cast<uint32_t>(drawn.random1));
    EXPECT_EQ(attack.hitReaction.kind, 2);
    EXPECT_FLOAT_EQ(attack.hitReaction.speed, 1.0f);

    attack.attackerId = 77;
    attack.fumbleChance = 12.0f;
    attack.accumulator.AddAttribute(std::make_unique<CombatAttributeAbsDamage>(kFire, 7.0f));
    AttackInfo copy(attack);
    EXPECT_EQ(copy.attackerId, 77u);
    EXPECT_FLOAT_EQ(copy.fumbleChance, 12.0f);
    // A copy keeps the numbers already drawn instead of drawing new ones.
    EXPECT_EQ(copy.randoms.random1, attack.randoms.random1);
    EXPECT_EQ(copy.randoms.random7, attack.randoms.random7);
    ASSERT_EQ(copy.accumulator.GetAttributes().size(), 1u);
    EXPECT_NE(copy.accumulator.GetAttributes()[0].get(), attack.accumulator.GetAttributes()[0].get());
}

} // namespace
} // namespace GAME
