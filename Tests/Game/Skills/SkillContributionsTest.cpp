// What each contributing skill kind adds to its owner's totals, in each of its states: the eight
// contributions asked of one skill whose record has a value in every store, so that a kind adding
// a store it should not, or leaving out one it should add, shows at once.
#include "Game/Attributes/CharacterStats.h"
#include "Game/Attributes/SkillAttribute.h"
#include "Game/Combat/RacialBonus.h"
#include "Game/Skills/SkillState.h"
#include "Game/Skills/Skill_AttackWeapon.h"
#include "Tests/Game/Skills/SkillWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace GAME {
namespace {

/// One value in each store for every level, against beasts for the racial ones.
constexpr const char* kEveryStore =
    "characterStrength,5,\ncharacterManaLimitReserve,3,\nskillCooldownReduction,2,\n"
    "offensiveFireMin,40,\noffensiveFireMax,40,\noffensiveFireModifier,10,\nretaliationFireMin,7,\n"
    "retaliationFireMax,7,\ndefensiveFire,50,\nracialBonusRace,Beast,\nracialBonusPercentDamage,10,\n"
    "racialBonusPercentDefense,20,\nskillAllowsWarmUp,1,\n";

/// What the eight contributions added: strength and mana reserve of the character attributes (the
/// skill store and the penalty store), then one flag for each of the other seven.
struct Added {
    bool strength = false;
    bool penalty = false;
    bool skill = false;
    bool damage = false;
    bool modifiers = false;
    bool retaliation = false;
    bool defense = false;
    bool racialDamage = false;
    bool racialDefense = false;

    bool operator==(const Added&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Added& a) {
    return out << "{strength " << a.strength << ", penalty " << a.penalty << ", skill " << a.skill << ", damage "
               << a.damage << ", modifiers " << a.modifiers << ", retaliation " << a.retaliation << ", defense "
               << a.defense << ", racial damage " << a.racialDamage << ", racial defense " << a.racialDefense << "}";
}

Added Ask(const Skill& skill) {
    Added added;
    CharacterStats stats;
    skill.ContributeCharAttributes(stats);
    added.strength = stats.GetTotal(CharacterStat::Strength) != 0.0f;
    added.penalty = stats.GetTotal(CharacterStat::ManaLimitReserve) != 0.0f;
    SkillAttributeAccumulator skillAttributes;
    skill.ContributeSkillAttributes(skillAttributes);
    added.skill = skillAttributes.GetValue(static_cast<int32_t>(SkillStat::CooldownReduction)) != 0.0f;
    const auto holds = [&skill](void (Skill::*contribute)(CombatAttributeAccumulator&) const) {
        CombatAttributeAccumulator accumulator;
        (skill.*contribute)(accumulator);
        return !accumulator.GetAttributes().empty() || !accumulator.GetModifiers().empty() ||
               !accumulator.GetDefenses().empty() || !accumulator.GetDefenseModifiers().empty();
    };
    added.damage = holds(&Skill::ContributeDamageAttributes);
    added.modifiers = holds(&Skill::ContributeDamageModifiers);
    added.retaliation = holds(&Skill::ContributeRetaliationAttributes);
    added.defense = holds(&Skill::ContributeDefenseAttributes);
    const std::vector<std::string> races{"Beast"};
    RacialBonusSum racialDamage;
    skill.ContributeRacialBonusDamage(races, racialDamage);
    added.racialDamage = racialDamage.percent != 0.0f;
    RacialBonusSum racialDefense;
    skill.ContributeRacialBonusDefense(races, racialDefense);
    added.racialDefense = racialDefense.percent != 0.0f;
    return added;
}

constexpr Added kNothing{};
constexpr Added kAll{true, true, true, true, true, true, true, true, true};
/// Every store, with the skill store of the character attributes but not the penalty store.
constexpr Added kAllButPenalty{true, false, true, true, true, true, true, true, true};
/// The user's own side of an attack aura: its damage stores make the aura's attack instead.
constexpr Added kAllButDamage{true, true, true, false, false, true, true, false, true};
constexpr Added kPenaltyOnly{false, true};
/// A buff's level is its sub-level: at 0 only the stores that read one value as every level's add.
constexpr Added kLevelZeroBuff{false, false, false, true, true, true, true, false, false};

class SkillContributionsTest : public Testing::SkillWorld {};

TEST_F(SkillContributionsTest, EachKindAddsItsStoresOnlyInTheStatesThatApplyThem) {
    // The states a skill is put in by its replicated state: off, on, on with its transition
    // (an on-hit buff running), at sub-level 2 (a charged pool's charge, a buff's level) and both.
    struct State {
        const char* name;
        SkillActiveState state;
    };
    const std::array<State, 5> states{{{"off", {0, false, false}},
                                       {"on", {0, true, false}},
                                       {"on in transition", {0, true, true}},
                                       {"at sub-level 2", {2, false, false}},
                                       {"on at sub-level 2", {2, true, false}}}};
    struct Case {
        const char* kind;
        std::array<Added, 5> expected; ///< in the order of the states
    };
    const Case cases[] = {
        // Learned and enabled, whatever its replicated state.
        {"Skill_Passive", {kAll, kAll, kAll, kAll, kAll}},
        {"SkillBuff", {kNothing, kLevelZeroBuff, kLevelZeroBuff, kNothing, kAllButPenalty}},
        {"Skill_BuffSelfToggled", {kNothing, kAll, kAll, kNothing, kAll}},
        {"Skill_BuffSelfDuration", {kNothing, kAll, kAll, kNothing, kAll}},
        // The penalty while armed, the rest only while its buff runs.
        {"Skill_OnHitBuffSelf", {kNothing, kPenaltyOnly, kAll, kNothing, kPenaltyOnly}},
        {"Skill_OnHitAttackRadius", {kNothing, kAllButDamage, kAllButDamage, kNothing, kAllButDamage}},
        {"Skill_BuffAttackRadiusToggled", {kNothing, kAllButDamage, kAllButDamage, kNothing, kAllButDamage}},
        {"Skill_BuffAttackRadiusDuration", {kNothing, kAllButDamage, kAllButDamage, kNothing, kAllButDamage}},
        {"Skill_PassiveOnHitBuffSelf", {kNothing, kAllButPenalty, kAllButPenalty, kNothing, kAllButPenalty}},
        {"Skill_WeaponPool_ChargedLinear", {kNothing, kNothing, kNothing, kAll, kAll}},
        // Only while warming up, which none of these states is.
        {"Skill_AttackWeapon", {kNothing, kNothing, kNothing, kNothing, kNothing}},
    };
    Character* hero = Make("records/hero.dbr");
    ASSERT_NE(hero, nullptr);
    Drive(*hero);
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = "records/skills/kind" + std::to_string(index++) + ".dbr";
        Skill* skill = nullptr;
        if (std::string(c.kind) == "SkillBuff") {
            // A buff is carried, at the level it was given with.
            folder_.Write(name, std::string("Class,SkillBuff,\nskillMaxLevel,5,\n") + kEveryStore);
            hero->GetSkillManager().CreateOrRemoveBuff(name, 2, "", 0, "", 0, 5000, 0);
            skill = ObjectManager::Instance().GetObject<Skill>(hero->GetSkillManager().GetSkillIdByName(name));
        } else {
            skill = Learn(*hero, name, c.kind, 2, kEveryStore);
        }
        ASSERT_NE(skill, nullptr) << c.kind;
        hero->GetSkillManager().Update(16);
        for (size_t s = 0; s < states.size(); ++s) {
            skill->SetActiveState(*hero, states[s].state, true);
            EXPECT_EQ(Ask(*skill), c.expected[s]) << c.kind << " " << states[s].name;
        }
        skill->SetActiveState(*hero, {}, true);
    }
}

TEST_F(SkillContributionsTest, AWeaponAttackAddsItsDefensiveStoresWhileWarmingUp) {
    Character* hero = Make("records/hero.dbr");
    ASSERT_NE(hero, nullptr);
    Drive(*hero);
    auto* swing = Learn<Skill_AttackWeapon>(*hero, "records/skills/swing.dbr", "Skill_AttackWeapon", 2, kEveryStore);
    ASSERT_NE(swing, nullptr);
    hero->GetSkillManager().Update(16);
    EXPECT_EQ(Ask(*swing), kNothing);
    ASSERT_TRUE(swing->StartWarmUp(*hero));
    // The character attributes without their penalty, retaliation, defence and racial defence.
    EXPECT_EQ(Ask(*swing), (Added{true, false, false, false, false, true, true, false, true}));
    swing->StopWarmUp(*hero);
    EXPECT_EQ(Ask(*swing), kNothing);
}

} // namespace
} // namespace GAME
