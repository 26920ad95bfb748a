/*
 * Drives skills through a character's SkillManager and checks what reaches the characters: damage,
 * mana, cooldowns, animations, pool choices, buffs, effects and description lines. Each test
 * writes small records, makes characters from them, has them learn skills and then issues the
 * command or active state by the skill's index. The outcome is read back from life, mana, colour,
 * equipment or the object manager. Text formats and game objects live in singletons shared by the
 * tests, and some steps depend on an update or on flushing pending destruction first.
 */
#include "Engine/Animation/AnimationSet.h"
#include "Engine/Physics/RagDollReaction.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Game/Characters/AmbientCharacter.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/PFxManager.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/Buffs/Skill_BuffSelf.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_AttackProjectile.h"
#include "Game/Skills/Skill_AttackWeapon.h"
#include "Game/Skills/Skill_WeaponPool.h"
#include "Tests/Game/Skills/SkillWorld.h"
#include "Tests/Support/AnimationFile.h"
#include "Tests/Support/LogCapture.h"

#include <algorithm>
#include <cmath>

namespace GAME {
namespace {

using Testing::LifeLostTo;

// Minimum and maximum are equal, so the damage roll has only one outcome and a test can expect
// exactly 40 life lost.
constexpr const char* kFire40 = "offensiveFireMin,40,\noffensiveFireMax,40,\n";

// Adds nothing of its own; the characters, the record folder and helpers such as Make, Learn,
// Drive and IndexOf come from SkillWorld.
class SkillUseTest : public Testing::SkillWorld {};

// What each attacking kind does to its targets when its command is executed, on every machine:
// the weapon kinds deal the record's damage to each target; the unarmed strike shares it.
TEST_F(SkillUseTest, AttackKindsDealTheirDamageToTheTargetsOfTheCommand) {
    // One attack and its result: lostEach is what every single defender loses, not the sum over
    // the targets.
    struct Case {
        const char* className;
        const char* damage;
        int32_t targets;
        bool melee;
        float lostEach;
    };
    // The 90 of the inherent attack is divided by the number of targets, 90 / 3 = 30 each or 90
    // for one alone, whereas the weapon attack takes the full 40 from both of its two.
    // Skill_E3FauxAttack takes nothing although its record lists damage.
    const Case cases[] = {
        {"Skill_AttackWeapon", "offensiveFireMin,40,\noffensiveFireMax,40,\n", 1, true, 40.0f},
        {"Skill_AttackWeapon", "offensiveFireMin,40,\noffensiveFireMax,40,\n", 2, false, 40.0f},
        {"Skill_AttackInherent", "offensiveFireMin,90,\noffensiveFireMax,90,\n", 3, true, 30.0f},
        {"Skill_AttackInherent", "offensiveFireMin,90,\noffensiveFireMax,90,\n", 1, true, 90.0f},
        {"Skill_WPAttack_BasicAttack", "offensiveFireMin,25,\noffensiveFireMax,25,\n", 1, true, 25.0f},
        {"Skill_E3FauxAttack", "offensiveFireMin,90,\noffensiveFireMax,90,\n", 2, false, 0.0f},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " x" + std::to_string(c.targets));
        // Gives each case its own record names, so no attacker, defender or skill record is shared
        // with the case before it.
        const std::string tag = std::to_string(serial++);
        Character* attacker = Make("records/attacker" + tag + ".dbr");
        std::vector<Character*> defenders;
        std::vector<uint32_t> ids;
        for (int32_t i = 0; i < c.targets; ++i) {
            defenders.push_back(Make("records/defender" + tag + "_" + std::to_string(i) + ".dbr", "TeamMajor_Monster"));
            ids.push_back(defenders.back()->GetObjectId());
        }
        Skill* skill = Learn(*attacker, "records/skills/attack" + tag + ".dbr", c.className, 1, c.damage);
        ASSERT_NE(skill, nullptr);
        // The last argument is the number of the hit within one use; 1 is the first hit.
        attacker->GetSkillManager().ExecuteAttack(IndexOf(*attacker, *skill), ids, attacker->GetCoords().GetOrigin(),
                                                  1234, 0, c.melee, 1);
        for (Character* defender : defenders) {
            // Characters start with 1000 life, so the difference is the damage that arrived.
            EXPECT_NEAR(1000.0f - defender->GetLife(), c.lostEach, 0.01f);
        }
    }
}

// The charge needs two conditions together, hit number 1 and at least one target. The calls below
// leave out one condition each before the third call meets both.
TEST_F(SkillUseTest, OnlyTheFirstHitOfAUseWithATargetPaysManaAndStartsTheCooldown) {
    Character* attacker = Make("records/attacker.dbr");
    Character* defender = Make("records/defender.dbr", "TeamMajor_Monster");
    auto* skill = Learn(*attacker, "records/skills/cleave.dbr", "Skill_AttackWeapon", 1,
                        std::string(kFire40) + "skillManaCost,10,\nskillCooldownTime,2,\n");
    ASSERT_NE(skill, nullptr);
    SkillManager& skills = attacker->GetSkillManager();
    const int32_t index = IndexOf(*attacker, *skill);
    const WorldVec3 at = attacker->GetCoords().GetOrigin();

    // Hit number 2 costs nothing but still strikes: its 40 damage is part of the total checked at
    // the end.
    skills.ExecuteAttack(index, {defender->GetObjectId()}, at, 1, 0, true, 2);
    EXPECT_EQ(skill->GetCooldownRemaining(), 0) << "a later hit of the use";
    skills.ExecuteAttack(index, {}, at, 1, 0, true, 1);
    EXPECT_EQ(skill->GetCooldownRemaining(), 0) << "a first hit that found nobody costs nothing";
    // Mana is read after the same long update here and after the paid hit, so the drop from 100 to
    // 90 can only be the cost of 10.
    attacker->GetBio().Update(attacker, 10000);
    EXPECT_FLOAT_EQ(attacker->GetMana(), 100.0f);

    skills.ExecuteAttack(index, {defender->GetObjectId()}, at, 1, 0, true, 1);
    // The record gives cooldowns in seconds and the skill counts them in milliseconds, so 2
    // becomes 2000.
    EXPECT_EQ(skill->GetCooldownRemaining(), 2000);
    attacker->GetBio().Update(attacker, 10000);
    EXPECT_FLOAT_EQ(attacker->GetMana(), 90.0f);
    // Two of the three calls had the defender as a target: 1000 - 2 * 40 = 920. The call with the
    // empty list did no damage.
    EXPECT_NEAR(defender->GetLife(), 920.0f, 0.01f) << "both hits struck";
}

TEST_F(SkillUseTest, StartingAsksForALearnedEnabledActivatedSkill) {
    Character* user = Make("records/user.dbr");
    // Each refusal has its own reason: this skill is at level 0, the passive one is learned but
    // cannot be activated, and 9999 is an index that belongs to no skill.
    auto* unlearned = Learn(*user, "records/skills/unlearned.dbr", "Skill_AttackWeapon", 0);
    auto* passive = Learn(*user, "records/skills/passive.dbr", "Skill_Passive", 1);
    ASSERT_TRUE(unlearned != nullptr && passive != nullptr);
    SkillManager& skills = user->GetSkillManager();
    // Opened after the skills are learned, so only messages from the refused calls would be
    // caught.
    Testing::LogCapture log;
    EXPECT_FALSE(skills.StartSkill(IndexOf(*user, *unlearned), 0, WorldVec3(), 1, SkillAimData{}));
    EXPECT_FALSE(skills.StartSkill(IndexOf(*user, *passive), 0, WorldVec3(), 1, SkillAimData{}));
    EXPECT_FALSE(skills.StartSkill(9999, 0, WorldVec3(), 1, SkillAimData{}));
    // A passive skill answers false even to "End", the event that finishes an activated skill's
    // action.
    EXPECT_FALSE(skills.OnAnimationEvent(IndexOf(*user, *passive), HashName("End"), 0, WorldVec3()));
    EXPECT_TRUE(log.Lines().empty()) << "a refused start logs nothing";
}

// A player striking at a foe well to its side plays the blow that turns that way and stops turning
// by itself; a foe ahead, a figure without turning blows or any other character gets the plain blow.
TEST_F(SkillUseTest, APlayerTurnsWithABlowAtAFoeToItsSide) {
    // Must be declared before the guard below: locals are destroyed in reverse order, so the guard
    // moves the characters out while the region still exists.
    Region region{AABB{{-500, -500, -500}, {500, 500, 500}}};
    // The characters outlive the test's region: they leave it before it goes.
    std::vector<Character*> placed;
    // Holds the list by reference, so characters added after it was created are covered too. Being
    // a destructor, it also runs when an ASSERT leaves the test early.
    struct LeaveRegion {
        std::vector<Character*>& placed;
        ~LeaveRegion() {
            for (Character* character : placed) {
                character->SetCoords(WorldCoords());
            }
        }
    } leave{placed};
    folder_.Write("anims/a.anm", Testing::AnimFile(10));
    // All blows use the same animation file. The cases therefore tell them apart by the kind the
    // animation set reports, not by what is played.
    const std::string plain = "unarmedAttackAnim1,anims/a.anm,\nunarmedAttackAnimWeight1,100,\n";
    const std::string turning =
        plain + "unarmedAttTurnLeft90Anim,anims/a.anm,\nunarmedAttTurnRight90Anim,anims/a.anm,\n";
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    placed.push_back(foe);
    struct Case {
        const char* className;
        bool turningBlows; ///< whether its figure has them
        float x, z;        ///< where the foe stands, the user at the origin facing +z
        int32_t kind;
    };
    // The angle follows from x and z: atan(1.73 / 1) is about 60 degrees and atan(0.5 / 2) about
    // 14. The last two cases keep the foe at 60 degrees and each take away one other condition,
    // the turning blows or the Player class.
    const Case cases[] = {
        {"Player", true, 1.73f, 1.0f, SkillAnimationKind::kAttackTurnLeft}, // 60 degrees towards +x
        {"Player", true, -1.73f, 1.0f, SkillAnimationKind::kAttackTurnRight},
        {"Player", true, 0.5f, 2.0f, SkillAnimationKind::kAttack}, // 14 degrees: straight ahead
        {"Player", false, 1.73f, 1.0f, SkillAnimationKind::kAttack},
        {"Character", true, 1.73f, 1.0f, SkillAnimationKind::kAttack},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.className << " " << c.x);
        const std::string name = "records/user" + std::to_string(serial++) + ".dbr";
        // The class changes from case to case, so the record is written and the character created
        // here. That is why the test also has to record the id and bring the character to life
        // itself.
        folder_.Write(name, std::string("Class,") + c.className + ",\ncharacterLife,1000,\n" +
                                (c.turningBlows ? turning : plain));
        auto* user = ObjectManager::Instance().CreateObjectFromFile<Character>(name);
        ASSERT_NE(user, nullptr);
        made_.push_back(user->GetObjectId());
        placed.push_back(user);
        user->SetLifeState(LifeState::Alive);
        user->SetCoords(WorldCoords(WorldVec3(&region, {0, 0, 0})));
        foe->SetCoords(WorldCoords(WorldVec3(&region, {c.x, 0, c.z})));
        auto* blow = Learn(*user, "records/skills/blow.dbr", "Skill_AttackWeapon", 1);
        ASSERT_NE(blow, nullptr);
        Drive(*user);
        user->GetSkillManager().Update(1);
        // Set before the start so that the check below can tell whether starting the blow cleared
        // it.
        user->SetRotateToTarget(true);
        ASSERT_TRUE(user->GetSkillManager().StartSkill(IndexOf(*user, *blow), foe->GetObjectId(),
                                                       foe->GetCoords().GetOrigin(), 1, SkillAimData{}));
        ASSERT_NE(user->GetAnimationSet(), nullptr);
        EXPECT_EQ(user->GetAnimationSet()->GetCurrentKind(), c.kind);
        // A turning blow clears the flag because its animation does the turning; with the plain
        // blow the character still has to turn, so the flag stays.
        EXPECT_EQ(user->GetRotateToTarget(), c.kind == SkillAnimationKind::kAttack);
    }
}

// A blow whose animation says how it throws a rag doll passes that on to what it strikes: the
// animation's "TakeHit" pushing away from the striker and upwards, whatever the skill's record says.
TEST_F(SkillUseTest, TheStartedAnimationSaysHowItsBlowThrowsARagDoll) {
    Region region{AABB{{-500, -500, -500}, {500, 500, 500}}};
    // The rag doll text is appended straight after the animation's own data, in the same file.
    folder_.Write("anims/throw.anm",
                  Testing::AnimFile(10) +
                      "RagDollData { effectType = \"TakeHit\" direction = \"Push\" elevation = \"Upward\" }\n");
    Character* user = Make("records/user.dbr", "TeamMajor_Human",
                           "unarmedAttackAnim1,anims/throw.anm,\nunarmedAttackAnimWeight1,100,\n");
    // Takes the user out of the region before the region is destroyed, on an early return as well,
    // because it is declared later.
    struct LeaveRegion {
        Character* user;
        ~LeaveRegion() { user->SetCoords(WorldCoords()); }
    } leave{user};
    user->SetCoords(WorldCoords(WorldVec3(&region, {0, 0, 0})));
    // The record names an effect different from the animation's, so the two sources can be told
    // apart: kind 0 comes from the record and kind 1 from the animation.
    auto* blow = Learn(*user, "records/skills/blow.dbr", "Skill_AttackWeapon", 1, "ragDollEffect,Crumple,\n");
    ASSERT_NE(blow, nullptr);
    RagDollReaction before;
    // Asked before any start, when no animation has been chosen for the blow yet.
    blow->GetRagDollParameters(before, user->GetCoords(), WorldVec3(&region, {0, 0, 2}));
    EXPECT_EQ(before.kind, 0) << "the record's own word until an animation says otherwise";

    Drive(*user);
    user->GetSkillManager().Update(1);
    // Starts at a point without a target id, which is enough for the animation to be chosen and
    // its rag doll data to be taken over.
    ASSERT_TRUE(
        user->GetSkillManager().StartSkill(IndexOf(*user, *blow), 0, WorldVec3(&region, {0, 0, 2}), 1, SkillAimData{}));
    RagDollReaction thrown;
    blow->GetRagDollParameters(thrown, user->GetCoords(), WorldVec3(&region, {0, 0, 2}));
    EXPECT_EQ(thrown.kind, 1);
    // Away from the striker (0, 0, 1) and upwards (0, 3, 0), normalised.
    EXPECT_NEAR(thrown.direction.x, 0.0f, 1e-5f);
    // The sum is (0, 3, 1) with length sqrt(10), about 3.162, so y is about 0.949 and z about
    // 0.316.
    EXPECT_NEAR(thrown.direction.y, 3.0f / std::sqrt(10.0f), 1e-5f);
    EXPECT_NEAR(thrown.direction.z, 1.0f / std::sqrt(10.0f), 1e-5f);
}

// The return value says whether the action is over. Only "End" gives true here; a hit event and an
// unknown name both give false, so neither can cut a swing short. The events are handed in
// directly, without starting the skill first.
TEST_F(SkillUseTest, TheEndEventEndsTheActionAndAHitEventNeverDoes) {
    Character* user = Make("records/user.dbr");
    auto* skill = Learn(*user, "records/skills/cleave.dbr", "Skill_AttackWeapon", 1, kFire40);
    ASSERT_NE(skill, nullptr);
    SkillManager& skills = user->GetSkillManager();
    const int32_t index = IndexOf(*user, *skill);
    EXPECT_TRUE(skills.OnAnimationEvent(index, HashName("End"), 0, WorldVec3()));
    EXPECT_FALSE(skills.OnAnimationEvent(index, HashName("RightHandHit"), 0, WorldVec3()));
    EXPECT_FALSE(skills.OnAnimationEvent(index, HashName("Unknown"), 0, WorldVec3()));
}

/// A source that draws the values it is given, in turn.
class ScriptedRandom : public RandomUniform {
public:
    explicit ScriptedRandom(int32_t value) : value_(value) {}
    // Ignores the minimum and returns the same value at each call without fitting it to the
    // bounds, so a test can place the roll exactly. The maximum is kept because it reveals the
    // total weight the caller rolled over.
    int32_t RandomInt(int32_t min, int32_t max) override {
        lastMax_ = max;
        return value_;
    }
    int32_t value_;
    // Stays -1 until a draw has been asked for.
    int32_t lastMax_ = -1;
};

// The basic attack takes the larger of 100 minus the pool weights and its own weight.
TEST_F(SkillUseTest, ThePoolChoiceLeavesTheBasicAttackItsShare) {
    // firstBound and secondBound are the highest rolls that still pick the first and the second
    // attack. A firstBound of -1 marks a case in which only the basic attack is checked.
    struct Case {
        int32_t first;
        int32_t second;
        int32_t basic;
        int32_t total;
        int32_t firstBound;
        int32_t secondBound;
    };
    // With 30 and 50 the rest is 100 - 80 = 20, more than the basic weight of 10, so the total is
    // 100. With 70 and 60 the rest would be -30, so the weight of 10 counts and the total is 140.
    // With no weights at all the basic attack has the full 100.
    const Case cases[] = {
        {30, 50, 10, 100, 30, 80},
        {70, 60, 10, 140, 70, 130},
        {0, 0, 0, 100, -1, -1},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(serial);
        const std::string tag = std::to_string(serial++);
        Character* user = Make("records/user" + tag + ".dbr");
        // The default records have fixed names, so each case writes them again with its own
        // weight. This has to happen before CreateDefaultSkills makes the skills from them.
        folder_.Write("records/skills/default/defaultwpbasicattack.dbr",
                      "Class,Skill_WPAttack_BasicAttack,\nskillMaxLevel,1,\nskillChanceWeight," +
                          std::to_string(c.basic) + ",\n");
        folder_.Write("records/skills/default/defaultweaponattack.dbr",
                      "Class,Skill_WeaponPool_Default,\nskillMaxLevel,1,\n");
        SkillManager& skills = user->GetSkillManager();
        ASSERT_NE(skills.CreateDefaultSkills(), 0u);
        Skill* first = Learn(*user, "records/skills/a" + tag + ".dbr", "Skill_WPAttack", 1,
                             "skillChanceWeight," + std::to_string(c.first) + ",\n");
        Skill* second = Learn(*user, "records/skills/b" + tag + ".dbr", "Skill_WPAttack", 1,
                              "skillChanceWeight," + std::to_string(c.second) + ",\n");
        first->RestoreState(SkillState{1, true}, true);
        second->RestoreState(SkillState{1, true}, true);
        const uint32_t basic = skills.GetBasicAttackId();
        ASSERT_NE(basic, 0u);

        // A roll equal to the total lies past both pooled attacks, so it must fall to the basic
        // one.
        ScriptedRandom top(c.total);
        EXPECT_EQ(skills.PickWeaponPoolAttack(top), basic);
        EXPECT_EQ(top.lastMax_, c.total);
        if (c.firstBound >= 0) {
            // The bounds are inclusive. In the first case a roll of 30 still picks the first
            // attack, 31 the second, and 81 is one past the second's 80 and goes to the basic
            // attack.
            ScriptedRandom atFirst(c.firstBound);
            EXPECT_EQ(skills.PickWeaponPoolAttack(atFirst), first->GetObjectId());
            ScriptedRandom pastFirst(c.firstBound + 1);
            EXPECT_EQ(skills.PickWeaponPoolAttack(pastFirst), second->GetObjectId());
            ScriptedRandom pastSecond(c.secondBound + 1);
            EXPECT_EQ(skills.PickWeaponPoolAttack(pastSecond), basic);
        }
    }
}

TEST_F(SkillUseTest, TheDefaultPoolIsAlwaysUsableAndAPoolAttackIgnoresManaAndCooldown) {
    Character* user = Make("records/user.dbr");
    // The cost of 500 is far more than the 100 mana a character made here has, and a cooldown is
    // started as well, so an ordinary check would have two reasons to refuse.
    auto* pool = Learn(*user, "records/skills/pool.dbr", "Skill_WeaponPool_Default", 1, "skillManaCost,500,\n");
    auto* attack = Learn(*user, "records/skills/wp.dbr", "Skill_WPAttack", 1, "skillManaCost,500,\n");
    ASSERT_TRUE(pool != nullptr && attack != nullptr);
    pool->StartCooldown(5000.0f);
    EXPECT_TRUE(pool->CheckUsable(0, false));
    EXPECT_EQ(pool->GetUseFailure(), SkillUseFailure::Usable);
    attack->StartCooldown(5000.0f);
    EXPECT_TRUE(attack->CheckUsable(0, false));
}

// A linear pool rises with each pooled hit that found a target and grants its bonuses at the
// charge; a pooled hit with nobody neither pays nor charges.
TEST_F(SkillUseTest, APooledHitReportsToItsPool) {
    Character* user = Make("records/user.dbr");
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    auto* pool =
        Learn<Skill_WeaponPool_ChargedLinear>(*user, "records/skills/linear.dbr", "Skill_WeaponPool_ChargedLinear", 1,
                                              "skillChargeLevel,3,\nskillChargeDuration,5;4;3,\n"
                                              "skillCooldownTime,1,\n");
    auto* attack = Learn<Skill_WPAttack>(*user, "records/skills/pooled.dbr", "Skill_WPAttack_BasicAttack", 1, kFire40);
    ASSERT_TRUE(pool != nullptr && attack != nullptr);
    // The attack knows its pool by object id. This link is what lets a hit of the attack charge
    // the pool's cooldown.
    attack->SetPoolSkillId(pool->GetObjectId());
    SkillManager& skills = user->GetSkillManager();
    const WorldVec3 at = user->GetCoords().GetOrigin();
    // An empty target list on hit number 1: the pool must stay free of cooldown, so that the 1000
    // seen after the next call belongs to the hit that found the foe.
    skills.ExecuteAttack(IndexOf(*user, *attack), {}, at, 5, 0, true, 1);
    EXPECT_EQ(pool->GetCooldownRemaining(), 0);
    skills.ExecuteAttack(IndexOf(*user, *attack), {foe->GetObjectId()}, at, 5, 0, true, 1);
    EXPECT_EQ(pool->GetCooldownRemaining(), 1000) << "the pool pays for the pooled hit";
    EXPECT_NEAR(foe->GetLife(), 960.0f, 0.01f);

    Drive(*user);
    skills.ExecuteAttack(IndexOf(*user, *attack), {foe->GetObjectId()}, at, 5, 0, true, 2);
    EXPECT_EQ(pool->GetChargeCount(), 1);
}

// A charge state from a peer shows at most the record's highest charge, whatever number it carries.
TEST_F(SkillUseTest, AReceivedChargeBeyondTheRecordMakesNoMoreEffectsThanItsCharges) {
    Character* user = Make("records/user.dbr");
    // At level 2 the second entry of skillChargeLevel applies, so the highest charge is 3, and
    // there is one aura for each of the three charges.
    auto* pool =
        Learn<Skill_WeaponPool_ChargedLinear>(*user, "records/skills/linear.dbr", "Skill_WeaponPool_ChargedLinear", 2,
                                              "skillChargeLevel,2;3,\nskillChargeAura,a.dbr;b.dbr;c.dbr,\n");
    ASSERT_NE(pool, nullptr);
    SkillActiveState state;
    // The number arrives from outside and must not decide how many effects are made: 50000000 is
    // held to 3.
    state.Set(50000000, true, false);
    pool->SetActiveState(*user, state, true);
    EXPECT_EQ(pool->GetChargeEffectCount(), 3u);
    state.Set(1, true, false);
    pool->SetActiveState(*user, state, true);
    // A lower charge does not take away effects already made, so the count remains 3.
    EXPECT_EQ(pool->GetChargeEffectCount(), 3u);
}

// ---- Self buffs --------------------------------------------------------------------------------

TEST_F(SkillUseTest, AToggledSelfBuffFiltersDamageOnlyWhileItIsOn) {
    Character* owner = Make("records/owner.dbr");
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    auto* buff = Learn<Skill_BuffSelfToggled>(*owner, "records/skills/stance.dbr", "Skill_BuffSelfToggled", 1,
                                              "damageAbsorption,30,\nskillManaCost,5,\nskillCooldownTime,3,\n");
    ASSERT_NE(buff, nullptr);
    // The measure without the buff: all 50 gets through. The same call after switching off must
    // give this value again.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 50.0f), 50.0f);

    SkillManager& skills = owner->GetSkillManager();
    SkillActiveState on;
    on.Set(0, true, false);
    skills.SetSkillActiveState(IndexOf(*owner, *buff), on);
    EXPECT_FLOAT_EQ(buff->GetAbsorption(), 30.0f);
    // The absorption is taken off each hit, 50 - 30 = 20, and is not used up. A hit of 20 is
    // smaller than the absorption and ends at 0, never below, so it cannot heal.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 50.0f), 20.0f) << "30 of each hit is absorbed";
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 20.0f), 0.0f);
    EXPECT_EQ(buff->GetCooldownRemaining(), 0) << "a toggled buff's cooldown starts when it ends";

    // A default state has skillActive false, so passing it switches the buff off. That is the
    // moment the cooldown of 3 seconds begins.
    skills.SetSkillActiveState(IndexOf(*owner, *buff), SkillActiveState{});
    EXPECT_EQ(buff->GetCooldownRemaining(), 3000);
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 50.0f), 50.0f);
}

TEST_F(SkillUseTest, AShieldPoolIsUsedUpAndADurationBuffsCooldownStartsWhenSwitchedOn) {
    Character* owner = Make("records/owner.dbr");
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    auto* shield = Learn<Skill_BuffSelfShield>(*owner, "records/skills/shield.dbr", "Skill_BuffSelfShield", 1,
                                               "damageAbsorption,100,\ndamageAbsorptionPercent,20,\n"
                                               "fireDamageQualifier,1,\n");
    auto* haste = Learn<Skill_BuffSelfDuration>(*owner, "records/skills/haste.dbr", "Skill_BuffSelfDuration", 1,
                                                "skillCooldownTime,4,\nskillActiveDuration,3,\n");
    ASSERT_TRUE(shield != nullptr && haste != nullptr);
    SkillManager& skills = owner->GetSkillManager();
    SkillActiveState on;
    on.Set(0, true, false);
    skills.SetSkillActiveState(IndexOf(*owner, *shield), on);
    // The percentage is applied before the pool: 50 * 0.8 = 40 comes out of the 100 and leaves 60.
    // In the other order the hit would use up 50 of the pool.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 50.0f), 0.0f) << "50 less 20 % is 40, all absorbed";
    EXPECT_FLOAT_EQ(shield->GetAbsorption(), 60.0f);
    // The progress shown is what is left of the pool, measured against the full 100, so it falls
    // as the shield is used.
    EXPECT_FLOAT_EQ(shield->GetProgressValue(), 60.0f);
    EXPECT_FLOAT_EQ(shield->GetProgressMax(), 100.0f);

    skills.SetSkillActiveState(IndexOf(*owner, *haste), on);
    // The 4 seconds run from switching on, alongside the active time of 3 seconds, unlike the
    // toggled buff, whose cooldown waits for its end.
    EXPECT_EQ(haste->GetCooldownRemaining(), 4000);
}

TEST_F(SkillUseTest, AnInvulnerableBuffIgnoresTheListedRacesOnly) {
    Character* owner = Make("records/owner.dbr");
    Character* undead = Make("records/undead.dbr", "TeamMajor_Monster", "characterRacialProfile,Undead,\n");
    Character* beast = Make("records/beast.dbr", "TeamMajor_Monster", "characterRacialProfile,Beast,\n");
    // The list on the buff names the attackers it stops. The two foes differ only in their race,
    // so the different outcome can come from nothing else.
    auto* ward = Learn(*owner, "records/skills/ward.dbr", "Skill_BuffSelfInvulnerable", 1, "racialProfile,Undead,\n");
    ASSERT_NE(ward, nullptr);
    SkillActiveState on;
    on.Set(0, true, false);
    owner->GetSkillManager().SetSkillActiveState(IndexOf(*owner, *ward), on);
    EXPECT_FLOAT_EQ(LifeLostTo(*undead, *owner, 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(LifeLostTo(*beast, *owner, 50.0f), 50.0f);
}

// A self buff refunded to level 0 while on leaves its owner's list: it must take its filter
// with it, and a skill destroyed with its owner leaves no filter behind.
TEST_F(SkillUseTest, ASelfBuffThatLeavesTheLearnedListTakesItsFilterAlong) {
    Character* owner = Make("records/owner.dbr");
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    auto* buff = Learn<Skill_BuffSelfToggled>(*owner, "records/skills/stance.dbr", "Skill_BuffSelfToggled", 1,
                                              "damageAbsorption,30,\n");
    ASSERT_NE(buff, nullptr);
    SkillActiveState on;
    on.Set(0, true, false);
    owner->GetSkillManager().SetSkillActiveState(IndexOf(*owner, *buff), on);
    // The only level is taken away while the buff is on, so losing it has to do the work of
    // switching off. The skill object itself still exists afterwards and can be asked for its
    // state.
    ASSERT_TRUE(buff->RemoveLevel());
    EXPECT_FALSE(buff->GetActiveState().skillActive);
    // The full 50 arrives, so the absorption of 30 is no longer applied to the former owner.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 50.0f), 50.0f);
}

// The newest list of effect packs is the one shown: a later push hides the earlier packs, and
// popping it shows them again.
TEST_F(SkillUseTest, TheNewestEffectPacksShowAndThePreviousComeBackWhenTheyArePopped) {
    Character* owner = Make("records/owner.dbr");
    folder_.Write("records/fx/red.dbr", "Class,CharFxPak,\nuseTintColor,1,\ncolorRed,0.5,\n");
    folder_.Write("records/fx/dim.dbr", "Class,CharFxPak,\nuseTintColor,1,\ncolorRed,0.25,\n");
    SkillManager& skills = owner->GetSkillManager();
    // The number identifies who pushed the list and is needed to pop it again. The blank name in
    // the list is passed over and the red pack after it still shows.
    skills.PushCharFxPaks(7, {"", "records/fx/red.dbr"});
    EXPECT_FLOAT_EQ(owner->GetColor()[0], 0.5f);
    skills.PushCharFxPaks(8, {"records/fx/dim.dbr"});
    EXPECT_FLOAT_EQ(owner->GetColor()[0], 0.25f);
    // List 7 lies beneath list 8, so taking it away must leave the colour alone, yet it must not
    // come back once 8 is popped.
    skills.PopCharFxPaks(7);
    EXPECT_FLOAT_EQ(owner->GetColor()[0], 0.25f) << "an older list changes nothing shown";
    // Pushed again, 7 is now the newest and covers 8. Popping it has to uncover 0.25 and not the
    // untinted 1.
    skills.PushCharFxPaks(7, {"records/fx/red.dbr"});
    skills.PopCharFxPaks(7);
    EXPECT_FLOAT_EQ(owner->GetColor()[0], 0.25f);
    skills.PopCharFxPaks(8);
    EXPECT_FLOAT_EQ(owner->GetColor()[0], 1.0f) << "nothing is left to show";
}

// The newest enchantment is the one the owner's weapons carry; popping it brings back the one
// pushed before, wherever it stands in the stack.
TEST_F(SkillUseTest, TheNewestEnchantmentIsTheOneTheWeaponsCarry) {
    Character* owner = Make("records/owner.dbr");
    SkillManager& skills = owner->GetSkillManager();
    // A reference to the owner's own equipment, so each check sees what the latest push or pop
    // left on the weapons.
    const EquipManager& equipment = owner->GetCombatManager().GetEquipManager();
    skills.PushWeaponEnchantment(7, "records/items/frost.dbr");
    skills.PushWeaponEnchantment(8, "records/items/flame.dbr");
    EXPECT_EQ(equipment.GetWeaponEnchantment(), "records/items/flame.dbr");
    skills.PopWeaponEnchantment(8);
    EXPECT_EQ(equipment.GetWeaponEnchantment(), "records/items/frost.dbr");
    skills.PushWeaponEnchantment(8, "records/items/flame.dbr");
    // Removes the entry from beneath the top: flame stays on the weapons, and frost can no longer
    // return when flame goes.
    skills.PopWeaponEnchantment(7);
    EXPECT_EQ(equipment.GetWeaponEnchantment(), "records/items/flame.dbr") << "an older entry goes unseen";
    // Nothing was pushed under 9, so the pop must neither fail nor disturb the entry on top.
    skills.PopWeaponEnchantment(9);
    EXPECT_EQ(equipment.GetWeaponEnchantment(), "records/items/flame.dbr");
    skills.PopWeaponEnchantment(8);
    EXPECT_EQ(equipment.GetWeaponEnchantment(), "");
}

// A self buff shows its effect pack and its weapon enchantment while on, a carried buff its pack
// for others while carried, and a use's particle events start and stop the skill's effect.
TEST_F(SkillUseTest, BuffsShowTheirPacksAndEnchantmentWhileOnAndUsesTheirParticleEffects) {
    Character* owner = Make("records/owner.dbr");
    folder_.Write("records/fx/glow.dbr", "Class,CharFxPak,\nuseTintColor,1,\ncolorRed,0.5,\n");
    folder_.Write("records/fx/sickly.dbr", "Class,CharFxPak,\nuseTintColor,1,\ncolorGreen,0.75,\n");
    folder_.Write("records/fx/sparks.dbr", "Class,EffectEntity,\n");
    // One skill carries all three kinds of display. The pack and the enchantment follow its active
    // state, while the particle effect with its attach point is controlled by animation events
    // alone.
    auto* stance = Learn<Skill_BuffSelfToggled>(*owner, "records/skills/stance.dbr", "Skill_BuffSelfToggled", 1,
                                                "charFxPakSelfNames,records/fx/glow.dbr,\n"
                                                "weaponEnchantment,records/items/flame.dbr,\n"
                                                "particleEffectName1,records/fx/sparks.dbr,\n"
                                                "particleEffectAttachPoint1,R Hand,\n");
    ASSERT_NE(stance, nullptr);
    SkillManager& skills = owner->GetSkillManager();
    SkillActiveState on;
    on.Set(0, true, false);
    // Set on the buff itself and not through the manager by index; the pack and the enchantment
    // still have to reach the owner's manager and equipment.
    stance->SetActiveState(*owner, on, true);
    EXPECT_FLOAT_EQ(owner->GetColor()[0], 0.5f);
    EXPECT_EQ(skills.GetWeaponEnchantment(), "records/items/flame.dbr");
    EXPECT_EQ(owner->GetCombatManager().GetEquipManager().GetWeaponEnchantment(), "records/items/flame.dbr");
    // Both displays must go with the same call, or the owner would stay tinted or keep the
    // enchantment after the stance ends.
    stance->SetActiveState(*owner, SkillActiveState{}, true);
    EXPECT_FLOAT_EQ(owner->GetColor()[0], 1.0f);
    EXPECT_EQ(skills.GetWeaponEnchantment(), "");

    // A carried buff takes its pack from charFxPakOtherNames. It tints green so that the check
    // cannot be confused with the red of the stance.
    folder_.Write("records/skills/plague.dbr", "Class,SkillBuff_Debuf,\nskillMaxLevel,1,\n"
                                               "charFxPakOtherNames,records/fx/sickly.dbr,\n");
    skills.CreateOrRemoveBuff("records/skills/plague.dbr", 1, "", 0, "", 0, 5000, 0);
    EXPECT_FLOAT_EQ(owner->GetColor()[1], 0.75f);
    // The same call with level 0 takes the buff off, and the tint goes with it.
    skills.CreateOrRemoveBuff("records/skills/plague.dbr", 0, "", 0, "", 0, 0, 0);
    EXPECT_FLOAT_EQ(owner->GetColor()[1], 1.0f);

    const PFxManager& effects = owner->GetEffectManager();
    // The count is compared with this value and not with zero, since the owner may already have
    // effects.
    const size_t before = effects.GetParticleEffects().size();
    const int32_t index = IndexOf(*owner, *stance);
    skills.OnAnimationEvent(index, HashName("PS1Start"), 0, WorldVec3());
    ASSERT_EQ(effects.GetParticleEffects().size(), before + 1);
    // The last entry is taken as the one just made. Both names refer into the container, so the
    // entry has to remain there for the checks that follow.
    const auto& [id, record] = *effects.GetParticleEffects().rbegin();
    EXPECT_EQ(record.attachPoint, "R Hand");
    EXPECT_TRUE(record.active);
    // The end event only marks the effect inactive. The entry keeps its id, and the next start
    // switches the same one on again.
    skills.OnAnimationEvent(index, HashName("PS1End"), 0, WorldVec3());
    EXPECT_FALSE(effects.GetParticleEffects().at(id).active);
    skills.OnAnimationEvent(index, HashName("PS1Start"), 0, WorldVec3());
    EXPECT_EQ(effects.GetParticleEffects().size(), before + 1) << "the effect is made once";
    EXPECT_TRUE(effects.GetParticleEffects().at(id).active);
}

// A summon's level lines tell how long its pets live and what they are, and the next level's when
// it brings another kind of pet.
TEST_F(SkillUseTest, ASummonTellsHowLongItsPetsLive) {
    LocalizationManager::Instance().ParseLine("tagSkillPetTimeToLive=lives %.0f0 s", "test",
                                              LocalizationManager::Table::Main);
    LocalizationManager::Instance().ParseLine("SkillPetDescriptionHealth=health %.0f", "test",
                                              LocalizationManager::Table::Main);
    folder_.Write("records/wolf.dbr", "Class,Monster,\ncharacterLife,100,\n");
    folder_.Write("records/bear.dbr", "Class,Monster,\ncharacterLife,300,\n");
    Character* owner = Make("records/owner.dbr");
    // Both lists run by level: at level 1 a wolf with 100 life that lives 20 seconds, at level 2 a
    // bear with 300 life that lives 30.
    Skill* summon = Learn(*owner, "records/skills/summon.dbr", "Skill_SpawnPet", 1,
                          "spawnObjects,records/wolf.dbr;records/bear.dbr,\nspawnObjectsTimeToLive,20;30,\n");
    ASSERT_NE(summon, nullptr);
    ASSERT_NE(summon->GetSpawnTemplate(), nullptr);
    owner->GetSkillManager().Update(0); // the templates' first update builds their figures
    // Looks for one whole line among the others, so the order and number of the remaining lines do
    // not matter.
    const auto has = [](const DescriptionLineList& lines, const std::wstring& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const DescriptionLine& line) { return line.text == text; });
    };
    DescriptionLineList current;
    summon->AddLevelValueLines(0, current);
    EXPECT_TRUE(has(current, L"lives 20 s"));
    EXPECT_TRUE(has(current, L"health 100")) << "then the pet describes itself";
    DescriptionLineList next;
    // The skill is at level 1, so these lines must come from the second entries, the bear's life
    // included, although no bear has been summoned.
    summon->AddNextLevelValueLines(next);
    EXPECT_TRUE(has(next, L"lives 30 s"));
    EXPECT_TRUE(has(next, L"health 300"));
    // The formats were added to a singleton; destroying it keeps them out of the tests that
    // follow.
    LocalizationManager::DestroyInstance();
}

// A pet describes itself with its life, the skills it shows as a pet and, only when it shows
// none, its hand damage: the monsters that summons bring and the ambient creatures alike.
TEST_F(SkillUseTest, APetDescribesTheSkillsItShowsInsteadOfItsDamage) {
    LocalizationManager& texts = LocalizationManager::Instance();
    // Both damage formats begin with the same word, so one search finds the damage line whether or
    // not the minimum and maximum differ.
    for (const char* line : {"SimpleStringFormat=%s0", "tagHowl=Howl", "SkillPetDescriptionHealth=health %.0f",
                             "SkillPetDescriptionMana=mana %.0f", "SkillPetDescriptionDamageMinOnly=damage %.0f",
                             "SkillPetDescriptionDamageMinMax=damage %.0f to %.0f"}) {
        texts.ParseLine(line, "test", LocalizationManager::Table::Main);
    }
    // Matches the start of a line only: rfind with position 0 cannot find the text any further in.
    const auto has = [](const DescriptionLineList& lines, const std::wstring& start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const DescriptionLine& line) { return line.text.rfind(start, 0) == 0; });
    };
    for (const std::string kind : {"Monster", "AmbientCharacter"}) {
        SCOPED_TRACE(kind);
        const std::string name = kind == "Monster" ? "wolf" : "deer";
        const std::string record = "records/" + name + ".dbr";
        folder_.Write(record, "Class," + kind + ",\ncharacterLife,200,\ncharacterMana,50,\n");
        auto* pet = ObjectManager::Instance().CreateObjectFromFile<Character>(record);
        ASSERT_NE(pet, nullptr);
        made_.push_back(pet->GetObjectId());
        // The pet is created directly from its record, so its life and mana are set up by hand.
        // The update of zero time lets the values settle without any time passing.
        pet->GetBio().Initialize(pet);
        pet->GetBio().Update(pet, 0);
        // Builds a fresh list at each call, so the pet can be described before and after it learns
        // the skill.
        const auto describe = [&] {
            DescriptionLineList lines;
            if (auto* monster = dynamic_cast<Monster*>(pet)) {
                monster->AppendRolloverText(0, lines);
            } else {
                // The cast is valid because the loop has only two kinds and the Monster was
                // handled above.
                static_cast<AmbientCharacter*>(pet)->AppendRolloverText(0, lines);
            }
            return lines;
        };
        // The damage line is checked for this kind before the skill is learned, so its absence
        // later is shown to be the work of the skill.
        if (kind == "AmbientCharacter") {
            EXPECT_TRUE(has(describe(), L"damage")) << "without a skill to show";
        }
        // Being passive would not bring the skill into the text; isPetDisplayable marks it as one
        // the pet shows. One such skill is enough to replace the damage line.
        ASSERT_NE(Learn(*pet, "records/skills/" + name + "howl.dbr", "Skill_Passive", 1,
                        "isPetDisplayable,1,\nskillDisplayName,tagHowl,\n"),
                  nullptr);
        const DescriptionLineList lines = describe();
        EXPECT_TRUE(has(lines, L"health 200"));
        EXPECT_TRUE(has(lines, L"Howl"));
        EXPECT_FALSE(has(lines, L"damage"));
    }
    LocalizationManager::DestroyInstance();
}

// ---- Carried buffs -----------------------------------------------------------------------------

TEST_F(SkillUseTest, ACarriedBuffShieldsRaisesSkillsAndComesOffAgain) {
    Character* carrier = Make("records/carrier.dbr");
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    // The ultimate level of 8 leaves room for the two added levels. Without room, a limit on the
    // level could hide the bonus.
    Skill* learned = Learn(*carrier, "records/skills/a.dbr", "Skill_Passive", 1, "skillUltimateLevel,8,\n");
    Skill* unlearned = Learn(*carrier, "records/skills/b.dbr", "Skill_Passive", 0, "skillUltimateLevel,8,\n");
    folder_.Write("records/skills/blessing.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,3,\n"
                                                 "damageAbsorption,30,\nallSkillEnhancement,2,\n");
    SkillManager& skills = carrier->GetSkillManager();
    // The name is given with capitals and slashes and looked up below with backslashes, then
    // removed in lower case. All spellings must mean the same buff.
    skills.CreateOrRemoveBuff("Records/Skills/Blessing.dbr", 1, "", 0, "", 0, 5000, foe->GetObjectId());
    ASSERT_TRUE(skills.HasBuff("records\\skills\\blessing.dbr"));
    ASSERT_EQ(skills.GetBuffIds().size(), 1u);
    auto* buff = ObjectManager::Instance().GetObject<SkillBuff>(skills.GetBuffIds().front());
    ASSERT_NE(buff, nullptr);
    EXPECT_EQ(buff->GetSkillLevel(), 1);
    EXPECT_EQ(buff->GetCasterId(), foe->GetObjectId());
    // The enhancement adds 2 to the level 1 already learned. A skill at level 0 gets nothing, so a
    // buff cannot teach a skill the carrier never learned.
    EXPECT_EQ(learned->GetSkillLevel(), 3);
    EXPECT_EQ(unlearned->GetSkillLevel(), 0);
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *carrier, 50.0f), 20.0f);
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *carrier, 20.0f), 0.0f) << "the cap applies to every hit";

    // Level 0 removes the buff. Its two effects must both be undone: the skill falls from 3 back
    // to 1 and the absorption ends.
    skills.CreateOrRemoveBuff("records/skills/blessing.dbr", 0, "", 0, "", 0, 0, 0);
    EXPECT_FALSE(skills.HasBuff("records/skills/blessing.dbr"));
    EXPECT_EQ(learned->GetSkillLevel(), 1);
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *carrier, 50.0f), 50.0f);
}

TEST_F(SkillUseTest, ADebuffTicksInTheCastersNameOnItsFirstUpdateAndEverySecond) {
    Character* carrier = Make("records/carrier.dbr");
    Character* caster = Make("records/caster.dbr", "TeamMajor_Monster");
    folder_.Write("records/skills/burn.dbr", "Class,SkillBuff_Debuf,\nskillMaxLevel,3,\n"
                                             "offensiveFireMin,10;20,\noffensiveFireMax,10;20,\n");
    SkillManager& skills = carrier->GetSkillManager();
    // Level 2 uses the second damage entry, 20 per tick. The duration of 0 means no limit, so the
    // curse cannot run out during the test.
    skills.CreateOrRemoveBuff("records/skills/burn.dbr", 2, "", 0, "", 0, 0, caster->GetObjectId());
    // The first tick comes with the first update however short it is: 16 ms already cost 20 life.
    skills.Update(16);
    EXPECT_NEAR(carrier->GetLife(), 980.0f, 0.01f);
    skills.Update(500);
    EXPECT_NEAR(carrier->GetLife(), 980.0f, 0.01f);
    // The second is counted from the first tick: 500 + 500 = 1000 ms brings the next one and life
    // drops to 960. The update before it was only half way.
    skills.Update(500);
    EXPECT_NEAR(carrier->GetLife(), 960.0f, 0.01f);
    // Two ticks of 20 are credited to the caster, although the curse is carried and updated by its
    // victim.
    EXPECT_FLOAT_EQ(gGameEngine->GetDamageDealt(caster->GetObjectId(), carrier->GetObjectId()), 40.0f);

    // The caster may go while its curse still burns: the ticks go on in its name.
    ObjectManager::Instance().DestroyObject(caster);
    // Destruction is only queued until this call, so without it the caster would still exist
    // during the next tick.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // One more second gives one more tick, 960 - 20 = 940, with only the caster's id left to name
    // it.
    skills.Update(1000);
    EXPECT_NEAR(carrier->GetLife(), 940.0f, 0.01f);
}

TEST_F(SkillUseTest, ADispelRemovesBlessingsAndACleanseCurses) {
    Character* carrier = Make("records/carrier.dbr");
    Drive(*carrier);
    folder_.Write("records/skills/bless.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,1,\n");
    folder_.Write("records/skills/curse.dbr", "Class,SkillBuff_Debuf,\nskillMaxLevel,1,\n");
    // A blessing like the first, but marked notDispelable, so it should survive the dispel, and
    // the cleanse as well, since it is no curse.
    folder_.Write("records/skills/oath.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,1,\nnotDispelable,1,\n");
    SkillManager& skills = carrier->GetSkillManager();
    for (const char* name : {"records/skills/bless.dbr", "records/skills/curse.dbr", "records/skills/oath.dbr"}) {
        SkillBuffRequest request;
        request.buffName = name;
        request.buffLevel = 1;
        // The request leaves a record with the services and the next call puts the buff on the
        // carrier. The test needs both, because the removals are read from the records.
        skills.GetSkillServices()->SendCreateSkillBuff(request, {}, false);
        skills.CreateOrRemoveBuff(name, 1, "", 0, "", 0, 0, 0);
    }
    auto* services = static_cast<SkillServices_Character*>(skills.GetSkillServices());
    ASSERT_EQ(services->GetBuffRecords().size(), 3u);
    // Takes only the blessing that may be dispelled. The others keep their order, so the curse
    // moves to the front.
    skills.Dispel();
    ASSERT_EQ(services->GetBuffRecords().size(), 2u) << "the blessing is asked to go";
    EXPECT_EQ(services->GetBuffRecords()[0].buffName, "records/skills/curse.dbr");
    skills.Cleanse();
    ASSERT_EQ(services->GetBuffRecords().size(), 1u);
    EXPECT_EQ(services->GetBuffRecords()[0].buffName, "records/skills/oath.dbr");
}

TEST_F(SkillUseTest, CarriedBuffsTravelWithTheirTimeLeftAndAreMadeAgainOnTheReceiver) {
    Character* carrier = Make("records/carrier.dbr");
    Character* copy = Make("records/copy.dbr");
    folder_.Write("records/skills/haste.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,3,\n");
    folder_.Write("records/skills/aura.dbr", "Class,SkillBuff,\nskillMaxLevel,3,\n");
    folder_.Write("records/skills/hastemod.dbr", "Class,Skill_Modifier,\nskillMaxLevel,3,\n");
    SkillManager& skills = carrier->GetSkillManager();
    // Level 2 with one modifier at level 1, 5000 ms to run and caster 77. The id is only a number
    // that has to travel along; no such character is made here.
    skills.CreateOrRemoveBuff("records/skills/haste.dbr", 2, "records/skills/hastemod.dbr", 1, "", 0, 5000, 77);
    skills.CreateOrRemoveBuff("records/skills/aura.dbr", 1, "", 0, "", 0, 0, 0);
    // Lets time pass before writing, so that the remaining time can be told from the original:
    // 5000 - 1500 = 3500.
    skills.Update(1500);

    std::vector<BuffCreationRecord> entries;
    skills.WriteBuffs(entries);
    ASSERT_EQ(entries.size(), 2u);
    // Recognises the entries by name and not by position. The buff's own name comes out with
    // backslashes, while the modifier's name is kept as it was given.
    for (const BuffCreationRecord& entry : entries) {
        if (entry.buffName == "records\\skills\\haste.dbr") {
            EXPECT_EQ(entry.durationMs, 3500);
            // The buff's level travels in the sub-level of its active state.
            EXPECT_EQ(entry.buffActiveState.skillSubLevel, 2);
            EXPECT_EQ(entry.modifierName1, "records/skills/hastemod.dbr");
            EXPECT_EQ(entry.casterId, 77u);
        } else {
            // Here 0 stands for no limit, so the 1500 ms that passed must not turn it into a
            // negative or expired time.
            EXPECT_EQ(entry.durationMs, 0) << "an unlimited buff stays unlimited";
        }
    }
    SkillManager& received = copy->GetSkillManager();
    // Applying the same entries again must match them with the buffs already carried; otherwise
    // their effects would count twice.
    received.ApplyBuffs(entries);
    received.ApplyBuffs(entries);
    EXPECT_EQ(received.GetBuffIds().size(), 2u) << "a buff received twice is carried once";
    EXPECT_TRUE(received.HasBuff("records/skills/haste.dbr"));
}

// A carrier destroyed while it carries buffs and has a buff switched on leaves nothing behind
// that still points at it.
TEST_F(SkillUseTest, ACarrierDestroyedInMidBuffLeavesNothingDangling) {
    Character* carrier = Make("records/carrier.dbr");
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    folder_.Write("records/skills/shield.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,1,\ndamageAbsorption,5,\n");
    // Puts on both kinds of absorption, one from a carried buff and one below from the carrier's
    // own skill, since each has to be taken down separately.
    carrier->GetSkillManager().CreateOrRemoveBuff("records/skills/shield.dbr", 1, "", 0, "", 0, 1000, 0);
    auto* stance = Learn(*carrier, "records/skills/stance.dbr", "Skill_BuffSelfToggled", 1, "damageAbsorption,5,\n");
    SkillActiveState on;
    on.Set(0, true, false);
    carrier->GetSkillManager().SetSkillActiveState(IndexOf(*carrier, *stance), on);
    // The ids are noted while the objects exist. After the flush the pointers can no longer be
    // used, but an id can still be looked up.
    const uint32_t carrierId = carrier->GetObjectId();
    const uint32_t stanceId = stance->GetObjectId();
    const uint32_t buffId = carrier->GetSkillManager().GetBuffIds().at(0);
    ObjectManager::Instance().DestroyObject(carrier);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The carrier's own skill and the buff it carried must go with it, although only the carrier
    // was asked to be destroyed.
    for (uint32_t id : {carrierId, stanceId, buffId}) {
        EXPECT_EQ(ObjectManager::Instance().GetObject(id), nullptr);
    }
    // A fresh hit on another character gives any filter left behind a chance to act. All 10 must
    // arrive, with neither absorption of 5 taken off.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *Make("records/other.dbr"), 10.0f), 10.0f);
}

} // namespace
} // namespace GAME
