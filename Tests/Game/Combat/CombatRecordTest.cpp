/*
 * Checks the arithmetic of a hit, from hit roll, block and hit region to protection, abilities and
 * life leech, against hand-worked numbers. Game records are written inline as "key,value," lines
 * and loaded into a CombatRecord, whose equations then read variables from the call's arguments or
 * the attached owner objects. Tests of random rolls seed a second generator alike and replay the
 * draws on it, so they pin the number of draws as well as the outcome. The later tests feed plain
 * values to free functions, where racial defense and the filter list carry state from one call to
 * the next.
 */
#include "Game/Combat/CombatRecord.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Combat/CombatAttributeAccumulator.h"
#include "Game/Combat/CombatFilter.h"
#include "Game/Combat/CombatResolution.h"
#include "Game/Combat/DurationDamageManager.h"
#include "Game/Combat/SharedEquation.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Record;

// Six rising steps, each pairing a threshold with the damage multiplier earned above it. The
// RollHit cases below are worked from these numbers, so changing a pair changes their expected
// results.
constexpr const char* kThresholds = "pthThreshold1,90,\npthDamageModifier1,1.1,\n"
                                    "pthThreshold2,92,\npthDamageModifier2,1.2,\n"
                                    "pthThreshold3,94,\npthDamageModifier3,1.3,\n"
                                    "pthThreshold4,96,\npthDamageModifier4,1.4,\n"
                                    "pthThreshold5,97,\npthDamageModifier5,1.5,\n"
                                    "pthThreshold6,98,\npthDamageModifier6,2.0,\n";

// Only the DLEP equation is loaded, so damage above protection has no formula and comes back
// whole. At or below protection, sumAbsorptionDV receives absorption divided by protection: 40 x
// (20 / 40) = 20. The key is matched exactly as spelled here.
TEST(CombatRecordTest, ProtectionChoosesTheEquationByDamageAgainstProtection) {
    CombatRecord combat;
    combat.Load(*Record("physcialDamageDefenseEquationDLEP,physicalDamageDV*sumAbsorptionDV,\n"));
    EXPECT_FLOAT_EQ(combat.ApplyProtection(50.0f, 40.0f, 20.0f, 0.0f), 50.0f); // above: no DGP, unchanged
    EXPECT_FLOAT_EQ(combat.ApplyProtection(30.0f, 40.0f, 20.0f, 0.0f), 15.0f); // 30 x (20 / 40)
    EXPECT_FLOAT_EQ(combat.ApplyProtection(40.0f, 40.0f, 20.0f, 0.0f), 20.0f); // at: DLEP
    EXPECT_FLOAT_EQ(combat.ApplyProtection(30.0f, 0.0f, 20.0f, 0.0f), 30.0f);  // no protection
    // Negative damage with zero protection also comes back unchanged, so neither the sign nor the
    // zero divisor disturbs the result.
    EXPECT_FLOAT_EQ(combat.ApplyProtection(-5.0f, 0.0f, 0.0f, 0.0f), -5.0f);
}

TEST(CombatRecordTest, AbilitiesAreSlowedButNeverNegative) {
    CombatRecord combat;
    combat.Load(*Record("defensiveAbilityEquation,defensiveAbilityDV+40,\n"
                        "offensiveAbilityEquation,offensiveAbilityDV+bonusDV,\n"));
    // With no character attached the ability variables read as 0, which leaves 40 from the
    // constant and 15 from the bonus argument.
    DurationDamageManager durations;
    combat.SetOwner(nullptr, nullptr, &durations);
    EXPECT_FLOAT_EQ(combat.GetDefensiveAbility(0.0f), 40.0f);
    EXPECT_FLOAT_EQ(combat.GetOffensiveAbility(15.0f), 15.0f);
    // Amounts act as percentages: kind 21 slows defense and kind 20 offense. 150 percent would
    // take 40 down to -20, which is held at 0, while 20 percent turns 15 into 12. The pending
    // entries are merged before the abilities are read again.
    durations.AddFixedDurationDamage(21, 150.0f, 1.0f);
    durations.AddFixedDurationDamage(20, 20.0f, 1.0f);
    durations.MergePending();
    EXPECT_FLOAT_EQ(combat.GetDefensiveAbility(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(combat.GetOffensiveAbility(15.0f), 12.0f);
}

// A formula wholly in brackets is no formula to the parser; the record says so in the log and
// the ability falls back to having no equation, while the same sum beside an operator is read.
TEST(CombatRecordTest, AWhollyBracketedEquationIsReportedAndLeftAbsent) {
    // The capture has to exist before Load, because the failure is logged while the record is
    // being loaded.
    Testing::LogCapture log;
    CombatRecord combat;
    combat.Load(*Record("defensiveAbilityEquation,(defensiveAbilityDV+40),\n"
                        "offensiveAbilityEquation,(offensiveAbilityDV+40)*1,\n"));
    DurationDamageManager durations;
    combat.SetOwner(nullptr, nullptr, &durations);
    EXPECT_TRUE(log.Contains("-=- Combat Manager Equation load failure : defensiveAbilityEquation"));
    EXPECT_FALSE(log.Contains("-=- Combat Manager Equation load failure : offensiveAbilityEquation"));
    EXPECT_FLOAT_EQ(combat.GetDefensiveAbility(0.0f), 0.0f);
    // The formula has no bonusDV, so the argument 2 has no effect: (0 + 40) * 1 = 40.
    EXPECT_FLOAT_EQ(combat.GetOffensiveAbility(2.0f), 40.0f);
}

TEST(CombatRecordTest, VariablesReadTheOwnerAndUnknownNamesAreLeftAlone) {
    ExperienceLevelControl experience;
    experience.LoadFromRecord(*Record("charLevel,12,\n"));
    CombatRecord combat;
    combat.SetOwner(nullptr, &experience, nullptr);
    // Starting from -1 tells an output left untouched by an unknown name from a 0 written for a
    // known one. strengthDV is known even without a character, so it returns true and writes 0.
    float value = -1.0f;
    EXPECT_TRUE(combat.GetVariable("characterLevelDV", value));
    EXPECT_FLOAT_EQ(value, 12.0f);
    value = -1.0f;
    EXPECT_FALSE(combat.GetVariable("levelDV", value));
    EXPECT_FLOAT_EQ(value, -1.0f);
    EXPECT_TRUE(combat.GetVariable("strengthDV", value));
    EXPECT_FLOAT_EQ(value, 0.0f);
}

// The second argument is a unit roll u used twice: r = 99 x u decides the miss, and r2 = PTH x u
// picks the critical step. Since r cannot exceed 99, a PTH of 99 always hits. A PTH past the first
// threshold earns at least the first modifier, even when r2 is far lower, as with 95 x 0.5 = 47.5.
TEST(CombatRecordTest, HitRollMissesAboveThePthAndGradesCriticals) {
    CombatRecord combat;
    combat.Load(*Record(kThresholds));
    EXPECT_FLOAT_EQ(combat.RollHit(99.0f, 1.0f), 2.0f);    // 99 never misses; r2 = 99 > 98
    EXPECT_FLOAT_EQ(combat.RollHit(98.9f, 0.9995f), 0.0f); // r = 98.95 > 98.9
    EXPECT_FLOAT_EQ(combat.RollHit(98.9f, 0.5f), 1.1f);    // r2 = 49.45: below every threshold
    EXPECT_FLOAT_EQ(combat.RollHit(95.0f, 0.5f), 1.1f);
    EXPECT_FLOAT_EQ(combat.RollHit(95.0f, 0.995f), 0.0f); // r = 98.5 > 95
    EXPECT_FLOAT_EQ(combat.RollHit(98.0f, 0.985f), 1.4f); // r2 = 96.53: above 96, not 97
    EXPECT_FLOAT_EQ(combat.RollHit(80.0f, 0.5f), 0.75f);  // normal hit without an equation

    // A PTH of 80 stays under the threshold of 90, so the normal equation supplies the multiplier,
    // 80 / 100, in place of the 0.75 fallback.
    CombatRecord withNormal;
    withNormal.Load(*Record("pthThreshold1,90,\nnormalPTHEquation,probabilityToHitDV/100,\n"));
    EXPECT_FLOAT_EQ(withNormal.RollHit(80.0f, 0.5f), 0.8f);

    // Without an equation the probability is 0 whatever is passed in, and a PTH of 0 misses here
    // because r = 49.5 lies above it.
    CombatRecord empty;
    EXPECT_FLOAT_EQ(empty.ProbabilityToHit(50.0f), 0.0f);
    EXPECT_FLOAT_EQ(empty.RollHit(0.0f, 0.5f), 0.0f);
}

TEST(CombatRecordTest, BlockRollsDrawOnceAndNeedTheirEquation) {
    CombatRecord combat;
    combat.Load(*Record("meleeBlockEquation,blockChanceDV+blockChanceModifierDV,\n"));
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        RandomUniform random;
        random.Seed(seed);
        RandomUniform mirror;
        mirror.Seed(seed);
        const float r = mirror.RandomFloat(1.0f, 100.0f);
        // The chance is 30 + 20 = 50, and a roll equal to the chance still blocks. The 80 is not
        // used by this formula.
        EXPECT_EQ(combat.RollMeleeBlock(30.0f, 20.0f, 80.0f, random), 50.0f >= r) << seed;
        EXPECT_FALSE(combat.RollProjectileBlock(100.0f, 100.0f, 80.0f, random));
        // The mirror skips one more float before its integer, so the projectile roll must have
        // used up a draw although it has no equation and returned false. Dropping that draw would
        // shift every later random result.
        EXPECT_EQ(random.RandomInt(0, 1000000), (mirror.RandomFloat(1, 100), mirror.RandomInt(0, 1000000)));
    }
}

// Equal damage and defense take the DLEB equation: 20 x 0.5 = 10, where DGB would give 0. With
// neither equation loaded the blow keeps its full damage.
TEST(CombatRecordTest, ShieldReductionUsesItsTwoEquations) {
    CombatRecord combat;
    combat.Load(*Record("shieldDamageReductionEquationDGB,damageDV-shieldDefenseDV,\n"
                        "shieldDamageReductionEquationDLEB,damageDV*shieldAbsorptionDV,\n"));
    EXPECT_FLOAT_EQ(combat.ApplyShieldBlock(50.0f, 20.0f, 0.5f), 30.0f);
    EXPECT_FLOAT_EQ(combat.ApplyShieldBlock(20.0f, 20.0f, 0.5f), 10.0f);
    CombatRecord none;
    EXPECT_FLOAT_EQ(none.ApplyShieldBlock(50.0f, 20.0f, 0.5f), 50.0f);
}

TEST(CombatRecordTest, HitRegionsFollowTheirChances) {
    CombatRecord combat;
    combat.Load(*Record("combatRegionHeadChance,10,\ncombatRegionTorsoChance,50,\n"
                        "combatRegionArmsChance,20,\ncombatRegionLegsChance,20,\n"));
    EXPECT_EQ(combat.GetHitRegionTotal(), 100);
    for (uint32_t seed = 1; seed < 30; ++seed) {
        RandomUniform random;
        random.Seed(seed);
        RandomUniform mirror;
        mirror.Seed(seed);
        const int32_t draw = mirror.RandomInt(1, 100);
        // The chances are walked as running sums, 10, 60, 80 and 100, with each upper bound
        // included: a draw of 60 is still region 3 and 61 is region 4.
        const int32_t expected = draw <= 10 ? 2 : draw <= 60 ? 3 : draw <= 80 ? 4 : 5;
        EXPECT_EQ(combat.PickHitRegion(random), expected) << draw;
    }
    // With every chance at zero there is no region to choose, and the result is 0, outside the 2
    // to 5 used above.
    CombatRecord empty;
    RandomUniform random;
    random.Seed(3);
    EXPECT_EQ(empty.PickHitRegion(random), 0);
    EXPECT_STREQ(HitRegionName(3), "Torso");
    EXPECT_STREQ(HitRegionName(9), "Unknown Region");
}

TEST(CombatRecordTest, HandDamageAndEquationsWithoutARecord) {
    CombatRecord combat;
    // Equal minimum and maximum leave one possible value, so the total can be compared exactly.
    combat.LoadFromCharacterRecord(*Record("handHitDamageMin,3,\nhandHitDamageMax,3,\n"));
    CombatAttributeAccumulator accumulator;
    combat.AddHandDamage(accumulator);
    // This must stop the test on failure, since the element at index 0 is read next.
    ASSERT_EQ(accumulator.GetAttributes().size(), 1u);
    float absolute = 0.0f;
    float overTime = 0.0f;
    accumulator.GetAttributes()[0]->GetTotals(absolute, overTime);
    EXPECT_FLOAT_EQ(absolute, 3.0f);
    // A record without hand damage adds no attribute at all, rather than one worth zero. Missing
    // elemental and run speed equations hand back their input, unlike the abilities, which fall to
    // 0.
    CombatRecord unarmed;
    CombatAttributeAccumulator none;
    unarmed.AddHandDamage(none);
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_FLOAT_EQ(unarmed.EvaluateElementalDamage(17.0f), 17.0f);
    EXPECT_FLOAT_EQ(unarmed.ApplyRunSpeedSlow(2.0f), 2.0f);
}

TEST(CombatRecordTest, ACharacterNamesItsCombatRecord) {
    EXPECT_EQ(CombatRecord::CombatRecordName(*Record("combatManagerRecord,records/combat/brute.dbr,\n")),
              "records/combat/brute.dbr");
    EXPECT_EQ(CombatRecord::CombatRecordName(*Record("")), ""); // no game rules: no default
}

TEST(CombatRecordTest, BrokenEquationsAreLoggedAndEquationsAreParsedOncePerText) {
    Testing::LogCapture log;
    CombatRecord combat;
    combat.Load(*Record("normalPTHEquation,(probabilityToHitDV+,\nphysicalDamageEquation,physicalDamageDV*2,\n"));
    EXPECT_TRUE(log.Contains("-=- Combat Manager Equation load failure : normalPTHEquation"));
    EXPECT_FALSE(combat.HasEquation(CombatRecord::Equation::NormalPTH));
    EXPECT_FLOAT_EQ(combat.EvaluatePhysicalDamage(21.0f), 42.0f);
    EXPECT_EQ(SharedEquation::Get("physicalDamageDV*2").get(), SharedEquation::Get("physicalDamageDV*2").get());

    CombatRecord second;
    second.Load(*Record("physicalDamageEquation,physicalDamageDV*2,\n"));
    // Both records use the same equation text and so share one parsed object. Evaluating through
    // one and then the other shows that the variable is supplied afresh for each call: 5 gives 10,
    // then 1 gives 2.
    EXPECT_FLOAT_EQ(second.EvaluatePhysicalDamage(5.0f), 10.0f);
    EXPECT_FLOAT_EQ(combat.EvaluatePhysicalDamage(1.0f), 2.0f);
}

class HalvingFilter : public CombatFilter {
public:
    float FilterDamage(int32_t /*kind*/, float amount) override { return amount * 0.5f; }
    int32_t IsInvulnerable(const std::vector<std::string>& races) override {
        // The empty check comes first so that races[0] is not read from an empty list. Only the
        // first race is looked at.
        return races.empty() || races[0] != "Undead" ? 0 : 1;
    }
};

TEST(CombatResolutionTest, DodgeAndFumbleDrawTwiceEvenWhenDodged) {
    for (uint32_t seed = 1; seed < 40; ++seed) {
        RandomUniform random;
        random.Seed(seed);
        RandomUniform mirror;
        mirror.Seed(seed);
        const float dodge = mirror.RandomFloat(0.0f, 100.0f);
        const float fumble = mirror.RandomFloat(0.0f, 100.0f);
        EXPECT_EQ(RollDodgeAndFumble(30.0f, 20.0f, random), 30.0f > dodge || 20.0f > fumble);
        // Matching next values prove that exactly two draws were made, whether or not the dodge
        // had already settled the outcome.
        EXPECT_FLOAT_EQ(random.RandomFloat(0.0f, 1.0f), mirror.RandomFloat(0.0f, 1.0f));
    }
    RandomUniform random;
    random.Seed(5);
    RandomUniform mirror;
    mirror.Seed(5);
    // When the chances are zero no draw is made: after both calls the generator still gives the
    // same first integer as the untouched mirror.
    EXPECT_FALSE(RollDodgeAndFumble(0.0f, 0.0f, random));
    EXPECT_FALSE(RollDeflect(0.0f, random));
    EXPECT_EQ(random.RandomInt(0, 1000), mirror.RandomInt(0, 1000));
}

TEST(CombatResolutionTest, RacialPoolAndFiltersTakeTheirShare) {
    // The pool of 30 is spent across calls: the first 20 is fully absorbed, the next loses the
    // remaining 10, and the third passes whole.
    RacialDefense racial{0.0f, 30.0f};
    HalvingFilter halving;
    CombatFilterList filters;
    EXPECT_FLOAT_EQ(FilterIncomingDamage(6, 20.0f, racial, filters), 0.0f);
    EXPECT_FLOAT_EQ(FilterIncomingDamage(6, 20.0f, racial, filters), 10.0f);
    EXPECT_FLOAT_EQ(FilterIncomingDamage(6, 20.0f, racial, filters), 20.0f);
    // The second Add of the same filter is ignored; otherwise 20 would be halved twice to 5. One
    // Remove is therefore enough below.
    filters.Add(&halving);
    filters.Add(&halving);
    EXPECT_EQ(filters.GetFilters().size(), 1u);
    EXPECT_FLOAT_EQ(FilterIncomingDamage(6, 20.0f, racial, filters), 10.0f);
    // Negative amounts skip the filters, which would have made this -1.5.
    EXPECT_FLOAT_EQ(FilterIncomingDamage(6, -3.0f, racial, filters), -3.0f);
    EXPECT_TRUE(filters.IsInvulnerable({"Undead"}));
    EXPECT_FALSE(filters.IsInvulnerable({}));
    filters.Remove(&halving);
    EXPECT_FALSE(filters.IsInvulnerable({"Undead"}));
}

// Percentages are given as whole numbers: 1500 less 20 percent is 1200, and 40 percent of 25 is
// 10. Leech takes its share of the life actually lost, (100 - 60) x 25 percent = 10, and a rise in
// life yields 0. A hit of 0.4 is shown as 1.
TEST(CombatResolutionTest, SmallRulesOfAHit) {
    EXPECT_FLOAT_EQ(HitReactionStrength(10.0f, 60.0f), 0.5f);
    EXPECT_FLOAT_EQ(HitReactionStrength(10.0f, 0.0f), 0.0f); // no infinite push to the rag doll
    EXPECT_EQ(BlockCooldownMs(1500, 20.0f), 1200);
    EXPECT_FLOAT_EQ(EnergyAbsorbed(25.0f, 40.0f), 10.0f);
    EXPECT_FLOAT_EQ(EnergyAbsorbed(0.0f, 40.0f), 0.0f);
    EXPECT_FLOAT_EQ(LifeLeechAmount(100.0f, 60.0f, 25.0f), 10.0f);
    EXPECT_FLOAT_EQ(LifeLeechAmount(60.0f, 100.0f, 25.0f), 0.0f);
    EXPECT_FLOAT_EQ(FloatingDamageNumber(0.4f), 1.0f);
    // Both flags must be true for the player style; with either one false the monster style is
    // used. A multiplier of 1.5 selects the critical variant, and 1.0 the plain one.
    EXPECT_STREQ(FloatingTextStyleKey(true, true, 1.0f), "HitOnPlayerStyle");
    EXPECT_STREQ(FloatingTextStyleKey(true, true, 1.5f), "CriticalHitOnPlayerStyle");
    EXPECT_STREQ(FloatingTextStyleKey(true, false, 1.5f), "CriticalHitOnMonsterStyle");
    EXPECT_STREQ(FloatingTextStyleKey(false, true, 1.0f), "HitOnMonsterStyle");
}

} // namespace
} // namespace GAME
