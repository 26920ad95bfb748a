// Skills used by characters standing in a small world: the hit events of a use choose their
// targets where the characters stand, and the commands they send strike, pay and buff.
#include "Engine/Effects/Lightning.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Team.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/Buffs/Skill_BuffSelf.h"
#include "Game/Skills/SkillActivated.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_AttackSpell.h"
#include "Game/Skills/Skill_BuffOthers.h"
#include "Game/Skills/Skill_OnHit.h"
#include "Game/Skills/Skill_Secondary.h"
#include "Game/Skills/Skill_SpawnPet.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Game/WorldObjects/ProjectileKinds.h"
#include "Tests/Game/Skills/SkillArena.h"
#include "Tests/Game/Skills/SkillWorld.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME::Testing {
namespace {

// Plays out skill uses from start to end: a test places characters on fixed coordinates, writes
// the records it needs, has a character learn the skills, sends a hit event and reads life, mana,
// cooldowns, buffs or projectiles back. The geometry and the record values are chosen together, so
// moving a character or changing a range can alter who is struck. Time passes only when a test
// calls Update, and a changed mana value is read after the bio has been updated. Objects a test
// creates outside the placing helper have their ids added to made_, the list shared with the
// arena.
class SkillFightTest : public SkillArena {
protected:
    /// A hero whose swing carries a chain of lightning of two links at most, each within 4 of
    /// the last, and a foe in front of it with two more beyond, the second farther off. An arc
    /// lives 100 ms and is fully drawn after a quarter of that.
    struct ChainScene {
        Character* hero = nullptr;
        Character* front = nullptr;
        Character* first = nullptr;
        Character* second = nullptr;
        Skill* swing = nullptr;
        SkillSecondary_ChainLightning* chain = nullptr;
    };
    // Appends sparkDamage to the spark's record as further lines, so a caller decides whether the
    // links hurt; an empty string gives a chain that is drawn but has no damage lines. With a gap
    // of 4 both further foes are in reach: front to first is about 2.2, first to second about 1.8.
    ChainScene MakeChainScene(const std::string& sparkDamage) {
        ChainScene scene;
        scene.hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
        scene.front = Place("records/front.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
        scene.first = Place("records/first.dbr", 12.0f, 12.5f, "TeamMajor_Monster");
        scene.second = Place("records/second.dbr", 13.0f, 14.0f, "TeamMajor_Monster");
        folder_->Write("records/fx/arc.dbr", "Class,Lightning,\nnumberOfBolts,1,\ntimeMin,0.1,\ntimeMax,0.1,\n");
        folder_->Write("records/skills/swing.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,5,\n");
        folder_->Write("records/skills/spark.dbr",
                       "Class,SkillSecondary_ChainLightning,\nskillMaxLevel,5,\nsparkChance,101,\nsparkGap,4,\n"
                       "sparkMaxNumber,2,\nlightningName,records/fx/arc.dbr,\n" +
                           sparkDamage);
        // The order of the list matters: the results are read back by position, swing first and
        // spark second, and the spark is learned along with the swing it is to follow.
        const std::vector<Skill*> learned =
            LearnList(*scene.hero, {"records/skills/swing.dbr", "records/skills/spark.dbr"});
        scene.swing = learned[0];
        // The cast gives null when the second skill is missing or of another class, so callers
        // assert on swing and chain before they use the scene.
        scene.chain = dynamic_cast<SkillSecondary_ChainLightning*>(learned[1]);
        return scene;
    }
};

TEST_F(SkillFightTest, ASwingStrikesTheEnemiesInFrontAndPaysOnTheFirstHitOnly) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* front = Place("records/front.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    // Stands 1.2 to the right and 1.2 ahead, which is 45 degrees off the line to the front foe and
    // about 1.7 away. Being struck with skillTargetangle 60 shows that the angle reaches at least
    // 45 degrees to one side.
    Character* side = Place("records/side.dbr", 11.2f, 11.2f, "TeamMajor_Monster");
    Character* behind = Place("records/behind.dbr", 10.0f, 8.5f, "TeamMajor_Monster");
    // Closer than either struck foe, about 1.1 from the hero and ahead of it, so only its team can
    // be what spares it.
    Character* ally = Place("records/ally.dbr", 9.5f, 11.0f, "TeamMajor_Human");
    Skill* swing = Learn(*hero, "records/skills/swing.dbr", "Skill_AttackWeapon",
                         "offensiveFireMin,40,\noffensiveFireMax,40,\nskillManaCost,10,\nskillCooldownTime,2,\n"
                         "skillTargetangle,60,\n");
    ASSERT_NE(swing, nullptr);
    Hit(*hero, *swing, front->GetObjectId());
    EXPECT_NEAR(front->GetLife(), 960.0f, 0.01f);
    EXPECT_NEAR(side->GetLife(), 960.0f, 0.01f);
    EXPECT_FLOAT_EQ(behind->GetLife(), 1000.0f);
    EXPECT_FLOAT_EQ(ally->GetLife(), 1000.0f);
    // Records give cooldowns in seconds and the skill counts in milliseconds, so 2 in the record
    // reads as 2000 here, with no update having run since the hit.
    EXPECT_EQ(swing->GetCooldownRemaining(), 2000);

    // A second hit event of the same use strikes again and costs nothing more.
    hero->GetSkillManager().OnAnimationEvent(IndexOf(*hero, *swing), HashName("LeftHandHit"), front->GetObjectId(),
                                             WorldVec3());
    EXPECT_NEAR(front->GetLife(), 920.0f, 0.01f);
    // The payment shows in the mana once the bio has been updated. Of 100 mana 90 are left: two
    // hit events, one cost of 10.
    hero->GetBio().Update(hero, 10000);
    EXPECT_FLOAT_EQ(hero->GetMana(), 90.0f);

    // The cooldown keeps the skill from being used until it has passed.
    hero->GetSkillManager().Update(16);
    // After 16 ms about 1984 of the 2000 are still to run, so the refusal comes from the cooldown
    // and not from mana, of which 90 are left against a cost of 10.
    EXPECT_FALSE(swing->IsEnabledAndLearned());
    EXPECT_EQ(swing->GetUseFailure(), SkillUseFailure::Recharging);
    hero->GetSkillManager().Update(2000);
    EXPECT_TRUE(swing->IsEnabledAndLearned());
}

TEST_F(SkillFightTest, ABlowAddsTheWeaponInTheStrikingHandAndABareHandItsOwnDamage) {
    Character* hero =
        Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human", "handHitDamageMin,6.5,\nhandHitDamageMax,6.5,\n");
    Character* front = Place("records/front.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    // The skill has no damage lines of its own, so whatever life the foe loses comes from the hand
    // that strikes.
    Skill* plain = Learn(*hero, "records/skills/plain.dbr", "Skill_AttackWeapon", "");
    ASSERT_NE(plain, nullptr);
    folder_->Write("records/items/blade.dbr", "Class,WeaponMelee_Sword,\noffensiveFireMin,25,\noffensiveFireMax,25,\n");
    auto* blade = ObjectManager::Instance().CreateObjectFromFile<Weapon>("records/items/blade.dbr");
    ASSERT_NE(blade, nullptr);
    // The blade is created straight from its record and not placed as a character, so its id has
    // to be put on the list here.
    made_.push_back(blade->GetObjectId());
    blade->EnsureReplicaInfo();
    hero->EquipItem(blade->GetObjectId(), static_cast<int32_t>(AttachSlot::RightHand));
    // Checked before any blow: were the blade not the main weapon, the figures below would say
    // nothing about it.
    ASSERT_EQ(hero->GetSkillManager().GetMainWeaponId(), blade->GetObjectId());

    // The right hand's blow carries the blade's fire, as the blade rolled it within its jitter,
    // and nothing of the bare hand.
    Hit(*hero, *plain, front->GetObjectId(), "RightHandHit");
    // Kept for the second half of the test, where the life already lost to the blade has to be
    // taken off again.
    const float struck = 1000.0f - front->GetLife();
    // The record says 25, and the bounds leave 5 either way for the roll. A bare hand added on top
    // would usually go past 30: 25 + 6.5 = 31.5.
    EXPECT_GE(struck, 20.0f);
    EXPECT_LE(struck, 30.0f);
    // Tells fire from a mixture even at a low roll: 21 of fire with the hand's 6.5 makes 27.5,
    // which lies inside the bounds but is not whole.
    EXPECT_EQ(struck, std::round(struck)) << "fire alone, in whole points";
    // The left hand holds nothing: its blow is the bare hand's 6.5.
    Hit(*hero, *plain, front->GetObjectId(), "LeftHandHit");
    // The foe is not healed in between, so 1000 less the first blow less the life now left is the
    // second blow alone.
    EXPECT_NEAR(1000.0f - struck - front->GetLife(), 6.5f, 0.01f);
}

// What the owner wears counts in its skills' own attributes: a blade that halves mana costs makes
// every use cheaper while it is worn.
TEST_F(SkillFightTest, WornItemsLowerTheCostOfSkills) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* front = Place("records/front.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    Skill* swing = Learn(*hero, "records/skills/swing.dbr", "Skill_AttackWeapon", "skillManaCost,12,\n");
    ASSERT_NE(swing, nullptr);
    // The full cost before anything is worn, the value the skill must come back to at the end.
    EXPECT_FLOAT_EQ(swing->GetManaCost(), 12.0f);
    folder_->Write("records/items/thrifty.dbr", "Class,WeaponMelee_Sword,\nskillManaCostReduction,50,\n");
    auto* blade = ObjectManager::Instance().CreateObjectFromFile<Weapon>("records/items/thrifty.dbr");
    ASSERT_NE(blade, nullptr);
    made_.push_back(blade->GetObjectId());
    blade->EnsureReplicaInfo();
    hero->EquipItem(blade->GetObjectId(), static_cast<int32_t>(AttachSlot::RightHand));
    // The manager is updated after the equipment changes and before the cost is read, here and
    // again after the blade is taken off.
    hero->GetSkillManager().Update(1);
    // The blade rolled its reduction within its jitter.
    const float cost = swing->GetManaCost();
    // An exact 50 percent would make the cost 6. The bounds of 3 and 9 stand for reductions of 75
    // and 25 percent, wide enough for the roll and still clearly below 12.
    EXPECT_GT(cost, 3.0f);
    EXPECT_LT(cost, 9.0f);

    Hit(*hero, *swing, front->GetObjectId(), "RightHandHit");
    hero->GetBio().Update(hero, 10000);
    // Compares with the cost read above and not with a fixed number, because the rolled reduction
    // differs from blade to blade. It shows that the use pays the lowered cost and that the
    // lowered figure is not just for display.
    EXPECT_NEAR(hero->GetMana(), 100.0f - cost, 0.01f);

    hero->UnequipItem(blade->GetObjectId());
    hero->GetSkillManager().Update(1);
    EXPECT_FLOAT_EQ(swing->GetManaCost(), 12.0f) << "the reduction comes off with the blade";
}

TEST_F(SkillFightTest, AStrikeLimitedToOneTargetTakesTheMainTargetOnly) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* main = Place("records/main.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    // Nearer to the hero than the main target, about 1.1 against 1.5, and well inside the angle. A
    // strike that took the closest foe would hit this one, so the test shows that the target named
    // in the event comes first.
    Character* other = Place("records/other.dbr", 10.5f, 11.0f, "TeamMajor_Monster");
    Skill* swing = Learn(*hero, "records/skills/swing.dbr", "Skill_AttackWeapon",
                         "offensiveFireMin,40,\noffensiveFireMax,40,\nskillTargetangle,60,\nskillTargetNumber,1,\n");
    Hit(*hero, *swing, main->GetObjectId());
    EXPECT_NEAR(main->GetLife(), 960.0f, 0.01f);
    EXPECT_FLOAT_EQ(other->GetLife(), 1000.0f);
}

TEST_F(SkillFightTest, ASkillWithoutManaCannotBeUsedAndASwingAtNobodyCostsNothing) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Skill* costly = Learn(*hero, "records/skills/costly.dbr", "Skill_AttackWeapon", "skillManaCost,500,\n");
    // The hero has 100 mana against a cost of 500. No use is attempted: the skill already reports
    // itself as unusable.
    EXPECT_FALSE(costly->IsEnabledAndLearned());
    EXPECT_EQ(costly->GetUseFailure(), SkillUseFailure::NotEnoughMana);

    Skill* swing =
        Learn(*hero, "records/skills/swing.dbr", "Skill_AttackWeapon", "skillManaCost,10,\nskillCooldownTime,2,\n");
    // Target id 0 names nobody and the hero stands alone, so the swing finds no one to strike. The
    // cooldown starts when a use pays, so its staying at 0 is the sign that nothing was paid.
    Hit(*hero, *swing, 0);
    EXPECT_EQ(swing->GetCooldownRemaining(), 0);
}

TEST_F(SkillFightTest, ASpellStrikesItsTargetWithinRangeAndABuffAttackCursesIt) {
    Character* mage = Place("records/mage.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* near = Place("records/near.dbr", 14.0f, 10.0f, "TeamMajor_Monster");
    // 25 away from the mage along z, where the near foe is 4 away along x.
    Character* far = Place("records/far.dbr", 10.0f, 35.0f, "TeamMajor_Monster");
    Skill* bolt = Learn(*mage, "records/skills/bolt.dbr", "Skill_AttackSpell",
                        "offensiveColdMin,25,\noffensiveColdMax,25,\nskillManaCost,5,\n");
    Hit(*mage, *bolt, near->GetObjectId(), "Hit");
    EXPECT_NEAR(near->GetLife(), 975.0f, 0.01f);
    // The same skill and event as before with a target out of reach. The spell has no cooldown
    // line, so a cooldown left from the first cast is not what stops this one.
    Hit(*mage, *bolt, far->GetObjectId(), "Hit");
    EXPECT_FLOAT_EQ(far->GetLife(), 1000.0f) << "beyond 20 the spell is not cast";

    folder_->Write("records/skills/weakness.dbr", "Class,SkillBuff_Debuf,\nskillMaxLevel,5,\n"
                                                  "skillActiveDuration,4,\n");
    // The attack and what it leaves behind are two records: the curse names the weakness by path,
    // and it is the weakness that ends up on the target.
    folder_->Write("records/skills/curse.dbr", "Class,Skill_AttackBuff,\n"
                                               "buffSkillName,records/skills/weakness.dbr,\n");
    uint32_t mastery = 0;
    uint32_t parent = 0;
    mage->GetSkillManager().CreateSkill("records/skills/curse.dbr", 1, mastery, parent);
    // The curse is created through the manager and not with Learn, so it has to be fetched by its
    // record name. The pointer is null if the creation failed.
    Skill* curse = ObjectManager::Instance().GetObject<Skill>(
        mage->GetSkillManager().GetSkillIdByName("records/skills/curse.dbr"));
    ASSERT_NE(curse, nullptr);
    // The target's own machine judges the curse: here the monster is driven too.
    near->GetSkillManager().CreateSkillServices();
    Hit(*mage, *curse, near->GetObjectId(), "Hit");
    ASSERT_TRUE(near->GetSkillManager().HasBuff("records/skills/weakness.dbr"));
    // A buff received from someone else is found by record name in the same manager that finds
    // learned skills.
    auto* weakness = ObjectManager::Instance().GetObject<SkillBuff>(
        near->GetSkillManager().GetSkillIdByName("records/skills/weakness.dbr"));
    ASSERT_NE(weakness, nullptr);
    EXPECT_EQ(weakness->GetCasterId(), mage->GetObjectId());
    EXPECT_EQ(weakness->GetDurationMs(), 4000);
    // One step just past the 4000 ms the weakness lasts. It is the target's manager that runs the
    // time down, not the mage's.
    near->GetSkillManager().Update(4001);
    EXPECT_FALSE(near->GetSkillManager().HasBuff("records/skills/weakness.dbr")) << "the curse ends by itself";
}

TEST_F(SkillFightTest, ADurationBuffStartsOnTheHitAndEndsWhenItsTimeIsUp) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    // A static cast does not check the class, so the class name given to Learn and the type here
    // have to be changed together. A null result stays null and is caught by the assertion.
    auto* haste = static_cast<Skill_BuffSelfDuration*>(
        Learn(*hero, "records/skills/haste.dbr", "Skill_BuffSelfDuration",
              "skillActiveDuration,3,\nskillManaCost,20,\nskillCooldownTime,10,\n"));
    ASSERT_NE(haste, nullptr);
    Hit(*hero, *haste, 0, "Hit");
    EXPECT_TRUE(haste->IsActive());
    EXPECT_TRUE(haste->GetActiveState().skillActive);
    // Here the cooldown starts with the buff, unlike the toggled kind, and so overlaps the 3
    // seconds the buff runs.
    EXPECT_EQ(haste->GetCooldownRemaining(), 10000);
    // 2999 and then 1 ms bring the buff to exactly 3000, which pins the end to the moment the
    // duration is reached and not one update later.
    hero->GetSkillManager().Update(2999);
    EXPECT_TRUE(haste->GetActiveState().skillActive);
    hero->GetSkillManager().Update(1);
    EXPECT_FALSE(haste->GetActiveState().skillActive);
    hero->GetBio().Update(hero, 10000);
    EXPECT_FLOAT_EQ(hero->GetMana(), 80.0f);
}

TEST_F(SkillFightTest, AToggledBuffRunsOutOfManaAndSwitchesItselfOff) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    auto* stance = static_cast<Skill_BuffSelfToggled*>(
        Learn(*hero, "records/skills/stance.dbr", "Skill_BuffSelfToggled",
              "skillManaCost,75,\nskillActiveManaCost,10,\nskillCooldownTime,5,\n"));
    ASSERT_NE(stance, nullptr);
    Hit(*hero, *stance, 0, "Hit");
    ASSERT_TRUE(stance->GetActiveState().skillActive);
    EXPECT_EQ(stance->GetCooldownRemaining(), 0) << "a toggled buff's cooldown waits for its end";
    // Lets the 75 for switching on leave the mana first, so that the loop starts from 25 and
    // measures the drain alone.
    hero->GetBio().Update(hero, 10);
    // 25 mana are left, 10 drain each second.
    for (int frame = 0; frame < 20 && stance->GetActiveState().skillActive; ++frame) {
        hero->GetSkillManager().Update(250);
        hero->GetBio().Update(hero, 250);
    }
    EXPECT_FALSE(stance->GetActiveState().skillActive);
    // The exact value depends on the frame in which the mana ran out, so the test asks only that
    // the cooldown has begun by the time the loop ends.
    EXPECT_GT(stance->GetCooldownRemaining(), 0);
}

// A chain that always jumps strikes further enemies near the hit one, each once, never the
// parent's own target again and never an ally; a fork strikes from the hit point at once.
TEST_F(SkillFightTest, ChainAndForkLightningJumpToFurtherEnemies) {
    struct Case {
        const char* className;
        int32_t maxNumber;
        // How many of the three further enemies must have lost life; the parent's own target is
        // not counted.
        int32_t struckBeyond;
    };
    // The first two cases are held back by their maximum, with three enemies to choose from. The
    // fork may take four but finds only three, so there the number of enemies is the limit.
    const Case cases[] = {
        {"SkillSecondary_ChainLightning", 2, 2},
        {"SkillSecondary_ChainLightning", 1, 1},
        {"SkillSecondary_ForkLightning", 4, 3},
    };
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // Each case stands apart from the others, 12 further along x.
        const float x = 4.0f + 12.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial++);
        Character* hero = Place("records/hero" + tag + ".dbr", x, 10.0f, "TeamMajor_Human");
        Character* front = Place("records/front" + tag + ".dbr", x, 11.5f, "TeamMajor_Monster");
        std::vector<Character*> others = {Place("records/o1" + tag + ".dbr", x + 2.0f, 12.5f, "TeamMajor_Monster"),
                                          Place("records/o2" + tag + ".dbr", x + 3.0f, 14.0f, "TeamMajor_Monster"),
                                          Place("records/o3" + tag + ".dbr", x - 2.0f, 13.0f, "TeamMajor_Monster")};
        // Only 1.5 from the struck foe and so nearer to it than any of the others: a spark that
        // ignored teams would find this one first.
        Character* ally = Place("records/ally" + tag + ".dbr", x, 13.0f, "TeamMajor_Human");
        folder_->Write("records/skills/swing" + tag + ".dbr",
                       "Class,Skill_AttackWeapon,\nskillMaxLevel,5,\noffensiveFireMin,40,\noffensiveFireMax,40,\n");
        // No lightningName is given, so there is no arc to wait for and the single 16 ms update
        // below is enough for both links of the chain to land.
        folder_->Write("records/skills/spark" + tag + ".dbr",
                       std::string("Class,") + c.className +
                           ",\nskillMaxLevel,5,\nsparkChance,101,\nsparkGap,6,\nsparkMaxNumber," +
                           std::to_string(c.maxNumber) + ",\noffensiveLightningMin,15,\noffensiveLightningMax,15,\n");
        SkillManager& skills = hero->GetSkillManager();
        Skill* swing =
            LearnList(*hero, {"records/skills/swing" + tag + ".dbr", "records/skills/spark" + tag + ".dbr"})[0];
        ASSERT_NE(swing, nullptr);
        // Learning the two together has tied the spark to the swing. Without that tie the swing
        // would still strike and the counts below would fail for an unclear reason.
        ASSERT_EQ(swing->GetSecondarySkillIds().size(), 1u);
        Hit(*hero, *swing, front->GetObjectId());
        skills.Update(16);
        EXPECT_NEAR(front->GetLife(), 960.0f, 0.01f) << "the chain never comes back to the parent's target";
        int32_t struck = 0;
        for (Character* other : others) {
            const float lost = 1000.0f - other->GetLife();
            // Either untouched or struck once. A second jump to the same enemy would show as 30
            // and fail here, even if the count of struck enemies came out right.
            EXPECT_TRUE(lost == 0.0f || std::abs(lost - 15.0f) < 0.01f) << lost;
            struck += lost > 0.0f ? 1 : 0;
        }
        EXPECT_EQ(struck, c.struckBeyond);
        EXPECT_FLOAT_EQ(ally->GetLife(), 1000.0f);
    }
}

// A chain draws one arc at a time, each from where the last one struck; the drawn arcs stay at full
// length until every link has landed, and only once they have all run out can a new chain start.
TEST_F(SkillFightTest, AChainHoldsItsArcsUntilEveryLinkHasLanded) {
    const ChainScene scene = MakeChainScene("offensiveLightningMin,15,\noffensiveLightningMax,15,\n");
    Character* hero = scene.hero;
    Character* front = scene.front;
    Character* first = scene.first;
    Character* second = scene.second;
    SkillManager& skills = hero->GetSkillManager();
    ObjectManager& objects = ObjectManager::Instance();
    Skill* swing = scene.swing;
    SkillSecondary_ChainLightning* chain = scene.chain;
    ASSERT_NE(swing, nullptr);
    ASSERT_NE(chain, nullptr);
    // Gives null both for a link that does not exist and for one whose arc is not there, so the
    // checks below need no test of the list's size.
    const auto arc = [&](size_t link) {
        return link < chain->GetLinks().size() ? objects.GetObject<Lightning>(chain->GetLinks()[link].arcId) : nullptr;
    };
    // 50 ms frames of the arcs, then of the skills.
    const auto frame = [&] {
        for (size_t link = 0; link < chain->GetLinks().size(); ++link) {
            // A link may be waiting for its turn or have lost its arc already, and is then
            // skipped.
            if (Lightning* drawn = arc(link)) {
                drawn->Update(50);
            }
        }
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        skills.Update(50);
    };

    Hit(*hero, *swing, front->GetObjectId());
    // Both targets are chosen at the hit itself, although only the first link has an arc so far.
    ASSERT_EQ(chain->GetLinks().size(), 2u);
    ASSERT_NE(arc(0), nullptr);
    EXPECT_EQ(arc(1), nullptr) << "one arc at a time";
    EXPECT_FLOAT_EQ(first->GetLife(), 1000.0f) << "nothing lands before its arc is drawn";
    // An arc of 100 ms is drawn after 25, so one frame of 50 ms is enough to complete the first
    // and let its link land.
    frame();
    EXPECT_NEAR(first->GetLife(), 985.0f, 0.01f);
    EXPECT_FLOAT_EQ(second->GetLife(), 1000.0f);
    // Starts at 1 for the frame just run, since the total is used below as the age of the first
    // arc.
    int frames = 1;
    // Runs until the second foe loses any life; the limit of 10 frames keeps a chain that has
    // stalled from looping for ever.
    while (second->GetLife() == 1000.0f && frames < 10) {
        frame();
        ++frames;
        // The second arc appears somewhere within this loop, so its start is compared in whichever
        // frames it exists.
        if (arc(1) != nullptr) {
            EXPECT_EQ(arc(1)->GetStartPoint(), chain->GetLinks()[0].endPoint) << "it starts where the last struck";
        }
    }
    EXPECT_NEAR(second->GetLife(), 985.0f, 0.01f);
    // Past its 100 ms the first arc would have run out; held, it is still drawn in full.
    EXPECT_GT(frames * 50, 100);
    ASSERT_NE(arc(0), nullptr);
    EXPECT_TRUE(arc(0)->IsFullyDrawn());

    // Released one after another, the arcs run out by themselves and the chain is free again.
    for (int i = 0; i < 20 && !chain->GetLinks().empty(); ++i) {
        frame();
    }
    EXPECT_TRUE(chain->GetLinks().empty());
    EXPECT_NEAR(first->GetLife(), 985.0f, 0.01f) << "each link lands once";
    EXPECT_NEAR(second->GetLife(), 985.0f, 0.01f);
}

// A summon places its pets round its owner; beyond the limit the oldest goes, and a pet whose
// object is gone no longer counts.
TEST_F(SkillFightTest, ASummonKeepsItsPetsWithinTheLimit) {
    ASSERT_TRUE(world_.LoadMesh());
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    folder_->Write("records/wolf.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    // Three pets come in one burst against a limit of two, so the limit has to act within a single
    // use. The cast relies on the class name passed beside it.
    auto* summon = static_cast<Skill_SpawnPet*>(Learn(*hero, "records/skills/summon.dbr", "Skill_SpawnPet",
                                                      "spawnObjects,records/wolf.dbr,\npetBurstSpawn,3,\n"
                                                      "petLimit,2,\nskillManaCost,30,\nskillCooldownTime,8,\n"));
    ASSERT_NE(summon, nullptr);
    Hit(*hero, *summon, 0, "Hit");
    ASSERT_EQ(summon->GetPetIds().size(), 2u) << "three came, the oldest was released";
    for (uint32_t id : summon->GetPetIds()) {
        // The skill made the pets, not the test, so their ids are added here by hand.
        made_.push_back(id);
        auto* pet = ObjectManager::Instance().GetObject<Monster>(id);
        ASSERT_NE(pet, nullptr);
        EXPECT_NE(pet->GetRegion(), nullptr) << "the pet stands in the world";
        EXPECT_EQ(pet->GetLeaderId(), hero->GetObjectId());
    }
    EXPECT_EQ(summon->GetCooldownRemaining(), 8000);
    hero->GetBio().Update(hero, 10000);
    // 100 less 30: the cost is for the use and not for each of the three pets.
    EXPECT_FLOAT_EQ(hero->GetMana(), 70.0f);

    // The id is copied out before the pet goes, and the pointer below is not used again once the
    // pending objects are destroyed.
    const uint32_t gone = summon->GetPetIds().front();
    auto* pet = ObjectManager::Instance().GetObject<Monster>(gone);
    // The pet leaves the world before it is destroyed. Destruction has two steps, the request and
    // then the clearing of pending objects, and the second must run before the summon is updated.
    gEngine->GetWorld()->RemoveEntity(pet);
    ObjectManager::Instance().DestroyObject(pet);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The summon keeps ids and not pointers, and its update is where an id without an object is
    // dropped.
    hero->GetSkillManager().Update(16);
    EXPECT_EQ(summon->GetPetIds().size(), 1u);
}

// The command a dying monster sends for its last skill sets off the skill at its index at once;
// an index that names no skill sets off nothing.
TEST_F(SkillFightTest, AnActivateCommandSetsOffTheSkillAtItsIndex) {
    ASSERT_TRUE(world_.LoadMesh());
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    folder_->Write("records/wolf.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    // The limit of 3 is deliberately above what the test expects: a second pet from the bad index
    // would push the count to 2 and not be hidden by the release of the oldest.
    auto* summon = static_cast<Skill_SpawnPet*>(
        Learn(*hero, "records/skills/summon.dbr", "Skill_SpawnPet", "spawnObjects,records/wolf.dbr,\npetLimit,3,\n"));
    ASSERT_NE(summon, nullptr);
    const uint32_t id = hero->GetObjectId();
    const WorldVec3 at = hero->GetCoords().GetOrigin();
    // The hero is both the user and the target, at its own position. The command is handed over as
    // a unique pointer, and the pet is looked for right after, with no update in between.
    hero->SubmitConfigCommand(std::make_unique<ActivateSkillConfigCmd>(id, IndexOf(*hero, *summon), id, at));
    // Done before the count is asserted, so the pets are on the list even if that assertion ends
    // the test.
    for (uint32_t pet : summon->GetPetIds()) {
        made_.push_back(pet);
    }
    ASSERT_EQ(summon->GetPetIds().size(), 1u) << "the summon went off";
    // The hero has learned a single skill here, so 999 lies far outside its list.
    hero->SubmitConfigCommand(std::make_unique<ActivateSkillConfigCmd>(id, 999, id, at));
    EXPECT_EQ(summon->GetPetIds().size(), 1u);
}

// An aura hands its short buff to the allies in reach each second, never to enemies.
TEST_F(SkillFightTest, ARadiusBuffKeepsItsBuffOnTheAlliesInReach) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* ally = Place("records/ally.dbr", 12.0f, 10.0f, "TeamMajor_Human");
    Character* far = Place("records/far.dbr", 30.0f, 30.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 12.0f, "TeamMajor_Monster");
    // Buffs are accepted on the receiver's side, which needs services of its own. The far ally and
    // the foe get them too, so that a missing buff there comes from distance or team and not from
    // a character unable to take one.
    for (Character* other : {ally, far, foe}) {
        other->GetSkillManager().CreateSkillServices();
    }
    // Radius, duration and cost stand in the buff's record, while the aura's own record only names
    // that buff. The radius of 5 takes in the ally at 2 and leaves out the far one at about 28.
    folder_->Write("records/skills/ward.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,5,\nskillTargetRadius,5,\n"
                                              "skillActiveDuration,10,\nskillManaCost,10,\n");
    Skill* aura =
        Learn(*hero, "records/skills/aura.dbr", "Skill_BuffRadius", "buffSkillName,records/skills/ward.dbr,\n");
    ASSERT_NE(aura, nullptr);
    // The hash is that of the path written with backslashes, although the record was named with
    // forward slashes.
    EXPECT_EQ(aura->GetNameHash(), HashName("records\\skills\\ward.dbr")) << "the aura is known by its buff";
    Hit(*hero, *aura, 0, "Hit");
    EXPECT_TRUE(aura->IsActive());
    EXPECT_TRUE(aura->GetActiveState().skillActive);
    // One full second, after which the first round of buffs has been handed out.
    hero->GetSkillManager().Update(1000);
    EXPECT_TRUE(ally->GetSkillManager().HasBuff("records/skills/ward.dbr"));
    EXPECT_TRUE(hero->GetSkillManager().HasBuff("records/skills/ward.dbr")) << "the user is its own ally";
    EXPECT_FALSE(far->GetSkillManager().HasBuff("records/skills/ward.dbr"));
    EXPECT_FALSE(foe->GetSkillManager().HasBuff("records/skills/ward.dbr"));
    auto* ward = ObjectManager::Instance().GetObject<SkillBuff>(
        ally->GetSkillManager().GetSkillIdByName("records/skills/ward.dbr"));
    ASSERT_NE(ward, nullptr);
    // The ally's buff ages by 900 ms before the aura's next round reaches it. Without this step a
    // restart could not be told from a buff that had not aged.
    ally->GetSkillManager().Update(900);
    hero->GetSkillManager().Update(1000);
    // Compares the object itself: a buff that had been replaced would have another address or be
    // missing.
    EXPECT_EQ(ObjectManager::Instance().GetObject<SkillBuff>(
                  ally->GetSkillManager().GetSkillIdByName("records/skills/ward.dbr")),
              ward)
        << "the same request only restarts the buff";
    // The restart puts the buff back to 1500 ms; left alone, it would have 600 after those 900.
    // Since 1500 is longer than the second between two rounds, an ally in reach has no gap.
    EXPECT_EQ(ward->GetRemainingMs(), 1500);
    // With the two seconds already run this makes 11 in all, past the aura's 10.
    hero->GetSkillManager().Update(9000);
    EXPECT_FALSE(aura->GetActiveState().skillActive) << "the run ends after its duration";
}

TEST_F(SkillFightTest, ADispelTakesBlessingsOffEnemiesAndCursesOffAllies) {
    Character* mage = Place("records/mage.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 12.0f, 10.0f, "TeamMajor_Monster");
    Character* friendly = Place("records/friend.dbr", 8.0f, 10.0f, "TeamMajor_Human");
    folder_->Write("records/skills/bless.dbr", "Class,SkillBuff_Passive,\nskillMaxLevel,1,\n");
    folder_->Write("records/skills/curse.dbr", "Class,SkillBuff_Debuf,\nskillMaxLevel,1,\n");
    // Foe and friend are given the same pair of buffs, so the difference afterwards can come only
    // from whose side they are on.
    for (Character* target : {foe, friendly}) {
        SkillManager& skills = target->GetSkillManager();
        skills.CreateSkillServices();
        for (const char* name : {"records/skills/bless.dbr", "records/skills/curse.dbr"}) {
            SkillBuffRequest request;
            request.buffName = name;
            request.buffLevel = 1;
            // The buffs are sent straight to the target's services, with no skill or caster needed
            // to lay them.
            skills.GetSkillServices()->SendCreateSkillBuff(request, {}, false);
        }
        // Both must be there first, or a buff that never arrived would pass for one that was
        // dispelled.
        ASSERT_EQ(skills.GetBuffIds().size(), 2u);
    }
    Skill* dispel =
        Learn(*mage, "records/skills/dispel.dbr", "Skill_DispelMagic", "offensiveFireMin,10,\noffensiveFireMax,10,\n");
    Hit(*mage, *dispel, foe->GetObjectId(), "Hit");
    EXPECT_FALSE(foe->GetSkillManager().HasBuff("records/skills/bless.dbr"));
    EXPECT_TRUE(foe->GetSkillManager().HasBuff("records/skills/curse.dbr"));
    EXPECT_NEAR(foe->GetLife(), 990.0f, 0.01f);
    Hit(*mage, *dispel, friendly->GetObjectId(), "Hit");
    EXPECT_TRUE(friendly->GetSkillManager().HasBuff("records/skills/bless.dbr"));
    EXPECT_FALSE(friendly->GetSkillManager().HasBuff("records/skills/curse.dbr"));
    EXPECT_FLOAT_EQ(friendly->GetLife(), 1000.0f) << "an ally is not attacked";
}

TEST_F(SkillFightTest, ARefreshShortensEveryCooldownButItsOwn) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Skill* slow = Learn(*hero, "records/skills/slow.dbr", "Skill_AttackWeapon", "");
    Skill* quick = Learn(*hero, "records/skills/quick.dbr", "Skill_AttackWeapon", "");
    // At the level learned here the refresh takes 10 seconds off, as the drop of slow from 25000
    // to 15000 shows.
    Skill* refresh = Learn(*hero, "records/skills/refresh.dbr", "Skill_RefreshCooldown",
                           "refreshTime,10;0,\nskillCooldownTime,30,\n");
    Skill* other = Learn(*hero, "records/skills/other.dbr", "Skill_RefreshCooldown", "refreshTime,10,\n");
    // Cooldowns are set by hand, in milliseconds, so no targets or uses are needed to bring them
    // about.
    slow->StartCooldown(25000.0f);
    quick->StartCooldown(4000.0f);
    other->StartCooldown(20000.0f);
    Hit(*hero, *refresh, 0, "Hit");
    EXPECT_EQ(slow->GetCooldownRemaining(), 15000);
    // 4 seconds less 10 stops at 0 and does not go negative.
    EXPECT_EQ(quick->GetCooldownRemaining(), 0);
    EXPECT_EQ(other->GetCooldownRemaining(), 20000) << "refreshes never shorten each other";
    EXPECT_EQ(refresh->GetCooldownRemaining(), 30000) << "the use pays and starts its own cooldown";
}

// An on-hit buff switched on triggers on the first hit with a sure chance, not again until its
// buff has run out and one cooldown has passed.
TEST_F(SkillFightTest, AnOnHitBuffTriggersOnAHitAndRearmsAfterItsCooldown) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 12.0f, "TeamMajor_Monster");
    auto* rage = static_cast<Skill_OnHitBuffSelf*>(
        Learn(*hero, "records/skills/rage.dbr", "Skill_OnHitBuffSelf",
              "onHitActivationChance,100,\nskillActiveDuration,2,\nskillCooldownTime,3,\n"));
    ASSERT_NE(rage, nullptr);
    // Called here only for the hit it causes; the life it returns is not looked at. The same hit
    // later sets the buff off, so here the missing switch is what prevents it.
    LifeLostTo(*foe, *hero, 10.0f);
    EXPECT_FALSE(rage->GetActiveState().skillTransition) << "not armed before it is switched on";
    Hit(*hero, *rage, 0, "Hit");
    // Being on and being triggered are two states: skillActive tells that the skill is switched
    // on, skillTransition that its buff is running.
    ASSERT_TRUE(rage->IsOnHitArmed());
    LifeLostTo(*foe, *hero, 10.0f);
    EXPECT_TRUE(rage->GetActiveState().skillTransition);
    EXPECT_EQ(rage->GetBuffRemainingMs(), 2000);
    // Exactly the 2 seconds of the buff. The skill's cooldown of 3 seconds is counted from here
    // and not from the hit.
    hero->GetSkillManager().Update(2000);
    EXPECT_FALSE(rage->GetActiveState().skillTransition) << "the buff ends, the skill stays on";
    EXPECT_TRUE(rage->GetActiveState().skillActive);
    // The chance is 100, so a hit that does nothing here is due to the cooldown and not to luck.
    LifeLostTo(*foe, *hero, 10.0f);
    EXPECT_FALSE(rage->GetActiveState().skillTransition) << "re-arming";
    // The full 3 seconds pass in one step, and the next hit must trigger again without the skill
    // being switched on anew.
    hero->GetSkillManager().Update(3000);
    LifeLostTo(*foe, *hero, 10.0f);
    EXPECT_TRUE(rage->GetActiveState().skillTransition);
}

// A life buff starts when life falls to its threshold, shields while it runs, and its time only
// runs once life has risen above the threshold again.
TEST_F(SkillFightTest, AnOnLifeBuffShieldsFromTheThresholdOn) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 12.0f, "TeamMajor_Monster");
    auto* guard = static_cast<Skill_PassiveOnLifeBuffSelf*>(
        Learn(*hero, "records/skills/guard.dbr", "Skill_PassiveOnLifeBuffSelf",
              "lifeMonitorPercent,30,\nskillActiveDuration,2,\ndamageAbsorption,25,\n"));
    ASSERT_NE(guard, nullptr);
    // Leaves 310 of 1000 life, one step above the threshold of 30 percent.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *hero, 690.0f), 690.0f);
    // Life is looked at in the update and not in the blow, so an update has to follow each hit
    // before the trigger is checked.
    hero->GetSkillManager().Update(16);
    EXPECT_FALSE(guard->IsTriggered()) << "31 percent is above the threshold";
    // Brings life to 300, exactly 30 percent, which already counts as having fallen to the
    // threshold. This blow is taken in full because the shield starts with the update after it.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *hero, 10.0f), 10.0f);
    hero->GetSkillManager().Update(16);
    ASSERT_TRUE(guard->IsTriggered());
    // 30 less 25 leaves 5, so life goes on to 295 and stays below the threshold for the last
    // check.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *hero, 30.0f), 5.0f) << "25 of the hit is absorbed";
    // Far longer than the 2 seconds of the duration, which would have ended the buff had its time
    // been running.
    hero->GetSkillManager().Update(5000);
    EXPECT_TRUE(guard->IsTriggered()) << "held while life stays low";
}

// A creature whose summon makes creatures of its own record gets one template, not an endless
// chain of them.
TEST_F(SkillFightTest, ASummonOfItsOwnKindMakesNoEndlessTemplates) {
    // The two records name each other: the golem has the skill split, and split makes golems.
    // Following them without a stop would never end.
    folder_->Write("records/golem.dbr", "Class,Monster,\ncharacterLife,100,\n"
                                        "skillName1,records/skills/split.dbr,\nskillLevel1,1,\n");
    folder_->Write("records/skills/split.dbr", "Class,Skill_SpawnPet,\nskillMaxLevel,3,\n"
                                               "spawnObjects,records/golem.dbr,\n");
    auto* golem = ObjectManager::Instance().CreateObjectFromFile<Monster>("records/golem.dbr");
    ASSERT_NE(golem, nullptr);
    made_.push_back(golem->GetObjectId());
    Skill* split = ObjectManager::Instance().GetObject<Skill>(
        golem->GetSkillManager().GetSkillIdByName("records/skills/split.dbr"));
    ASSERT_NE(split, nullptr);
    // The template is a whole golem made from the record, with a split skill of its own, and that
    // inner skill is the one looked at next.
    Character* spawn = split->GetSpawnTemplate();
    ASSERT_NE(spawn, nullptr);
    Skill* inner = ObjectManager::Instance().GetObject<Skill>(
        spawn->GetSkillManager().GetSkillIdByName("records/skills/split.dbr"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetSpawnTemplate(), nullptr) << "the record is already being made further up";
    // The radius is that of the creature to be made plus a margin of 2.
    EXPECT_FLOAT_EQ(split->GetSpawnTemplateRadius(), spawn->GetRadius() + 2.0f);
}

// The projectile spells make real projectiles under the reserved ids: each carries the launch
// record and the skill's own modification, flies into the world and strikes what it reaches.
TEST_F(SkillFightTest, ProjectileSpellsLaunchProjectilesThatStrikeWhatTheyReach) {
    // What a class of spell must make from the same record lines, with the lines added for that
    // class alone.
    struct Case {
        const char* className;
        const char* lines;
        size_t projectiles;
        // Whole seconds: a duration of 2.7 in the record arrives in the launch record as 2, cut
        // off and not rounded.
        int32_t areaSeconds;
        int32_t frames; ///< 100 ms frames run after the hit
    };
    const Case cases[] = {
        {"Skill_AttackProjectile", "", 1, 0, 0},
        {"Skill_AttackProjectileAreaEffect", "skillActiveDuration,2.7,\n", 1, 2, 0},
        {"Skill_AttackProjectileRing", "projectileLaunchRotation,360,\nprojectileLaunchNumber,4,\n", 4, 0, 0},
        {"Skill_AttackProjectileFan", "projectileLaunchRotation,90,\nprojectileLaunchNumber,3,\n", 3, 0, 0},
        // One shot at the hit, the others one per frame after it.
        {"Skill_AttackProjectileBurst", "projectileLaunchRotation,10,\nprojectileLaunchNumber,3,\n", 3, 0, 4},
    };
    folder_->Write("records/fx/bolt.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        // Sets the cases 10 apart along x, well beyond the explosion radius of 1.5, so a burst in
        // one cannot reach the characters of another.
        const float x = 5.0f + 10.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial++);
        Character* mage = Place("records/mage" + tag + ".dbr", x, 10.0f, "TeamMajor_Human");
        Character* foe = Place("records/foe" + tag + ".dbr", x, 14.0f, "TeamMajor_Monster");
        Character* ally = Place("records/ally" + tag + ".dbr", x, 11.0f, "TeamMajor_Human");
        Skill* spell = Learn(*mage, "records/skills/spell" + tag + ".dbr", c.className,
                             std::string("skillProjectileName,records/fx/bolt.dbr,\noffensiveFireMin,30,\n"
                                         "offensiveFireMax,30,\nskillManaCost,10,\nprojectilePiercing,15,\n"
                                         "projectileExplosionRadius,1.5,\n") +
                                 c.lines);
        ASSERT_NE(spell, nullptr);
        // Takes a fresh id just before the hit as a mark. Projectiles from earlier cases have
        // lower ids, so the search after the mark finds this spell's alone.
        const uint32_t reserved = ObjectManager::Instance().NewObjectId();
        Hit(*mage, *spell, foe->GetObjectId(), "Hit");
        // For the burst this releases the two shots still to come, with two frames to spare; the
        // other classes run no frame and must have launched everything at the hit.
        for (int frame = 0; frame < c.frames; ++frame) {
            mage->GetSkillManager().Update(100);
        }
        const std::vector<ProjectileBase*> projectiles = ProjectilesAfter(reserved);
        ASSERT_EQ(projectiles.size(), c.projectiles);
        for (ProjectileBase* projectile : projectiles) {
            EXPECT_TRUE(projectile->IsA<ProjectileFireballLike>());
            EXPECT_TRUE(projectile->IsInWorld());
            const ProjectileLaunchInfo& info = projectile->GetLaunchInfo();
            EXPECT_EQ(info.skillId, spell->GetObjectId());
            EXPECT_EQ(info.attackerId, mage->GetObjectId());
            EXPECT_EQ(info.attackerTeam, mage->GetTeam());
            EXPECT_FLOAT_EQ(info.piercingChance, 15.0f);
            EXPECT_EQ(info.areaDurationSeconds, c.areaSeconds);
            // A single entry, the spell's own, since no modifier skill was learned.
            ASSERT_EQ(projectile->GetModifierValues().size(), 1u);
            EXPECT_EQ(projectile->GetModifierValues()[0].skillId, spell->GetObjectId());
            EXPECT_FLOAT_EQ(projectile->GetModifierValues()[0].explosionRadius, 1.5f);
        }
        // Paid once however many were launched: the ring of four and the burst spread over frames
        // both leave 90 of 100.
        mage->GetBio().Update(mage, 10);
        EXPECT_FLOAT_EQ(mage->GetMana(), 90.0f) << "the cast pays once";

        // Where the projectile aimed ahead bursts, the skill's explosion radius takes the foe and
        // spares the ally beside it. (Direct hits test the bodies' meshes, which these have none of.)
        ProjectileBase* ahead = projectiles.front();
        for (ProjectileBase* projectile : projectiles) {
            // Row 2 is taken as the direction of flight, and the foe lies along z. A value above
            // 0.9 means within about 25 degrees of it; a shot turned by 45 degrees has about 0.71
            // and is passed over.
            if (projectile->GetCoords().GetRow(2).z > 0.9f) {
                ahead = projectile;
            }
        }
        // Flying 3.5 from about z 10 ends near 13.5: the foe at 14 is within the radius of 1.5,
        // the ally at 11 some 2.5 away.
        Fly(*ahead, 3.5f);
        // The burst is set off by hand, for this one projectile, so the foe loses 30 once even
        // when several were launched.
        EXPECT_TRUE(ahead->Explode(false, ahead->GetCoords()));
        EXPECT_NEAR(foe->GetLife(), 970.0f, 0.01f);
        EXPECT_FLOAT_EQ(ally->GetLife(), 1000.0f);
    }
}

// A chain whose user goes while its arcs are held lets them run out by themselves.
TEST_F(SkillFightTest, AChainWhoseUserGoesLetsItsHeldArcsRunOut) {
    // No damage lines are needed, as this test follows the arc and not the life of the foes.
    const ChainScene scene = MakeChainScene("");
    Character* hero = scene.hero;
    Character* front = scene.front;
    SkillManager& skills = hero->GetSkillManager();
    ObjectManager& objects = ObjectManager::Instance();
    Skill* swing = scene.swing;
    SkillSecondary_ChainLightning* chain = scene.chain;
    ASSERT_TRUE(swing != nullptr && chain != nullptr);
    Hit(*hero, *swing, front->GetObjectId());
    ASSERT_FALSE(chain->GetLinks().empty());
    // The id is copied because the chain goes with its user, and its list of links must not be
    // read after that.
    const uint32_t arcId = chain->GetLinks()[0].arcId;
    ASSERT_NE(objects.GetObject<Lightning>(arcId), nullptr);
    // Two updates of 50 ms with one of the skills between them: the arc is drawn, its link lands,
    // and the arc reaches its 100 ms while the chain holds it. Only then does the user's going
    // test the release.
    objects.GetObject<Lightning>(arcId)->Update(50); // drawn
    skills.Update(50);                               // its link lands
    objects.GetObject<Lightning>(arcId)->Update(50); // and it is held

    // From the destruction on, the hero and what hangs on it, the skill manager and both skills,
    // are no longer touched; the arc is followed by id alone.
    gEngine->GetWorld()->RemoveEntity(hero);
    objects.DestroyObject(hero);
    objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The arc is looked up afresh in each round, since it may be destroyed at the end of the one
    // before. Ten rounds give it 500 ms to go.
    for (int frame = 0; frame < 10 && objects.GetObject<Lightning>(arcId) != nullptr; ++frame) {
        objects.GetObject<Lightning>(arcId)->Update(50);
        objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
    }
    EXPECT_EQ(objects.GetObject<Lightning>(arcId), nullptr);
}

// A use aimed at a point of the ground, with no target, carries that point from the attack to the
// hit event, and the shot flies there; a use at a target aims where the target stands now.
TEST_F(SkillFightTest, AShotAtTheGroundFliesToThePointOfTheUse) {
    folder_->Write("records/fx/bolt.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    Character* mage = Place("records/mage.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 12.0f, 14.0f, "TeamMajor_Monster");
    Skill* spell = Learn(*mage, "records/skills/spell.dbr", "Skill_AttackProjectile",
                         "skillProjectileName,records/fx/bolt.dbr,\n");
    ASSERT_NE(spell, nullptr);
    const WorldVec3 point = world_.InA(8.0f, 15.0f);
    struct Case {
        uint32_t targetId;
        WorldVec3 expected;
    };
    // Both uses are sent with the same ground point. In the second the foe stands elsewhere, at
    // 12, 14 against 8, 15, so hitting the expected spot shows that a target takes precedence over
    // the point.
    const Case cases[] = {{0, point}, {foe->GetObjectId(), foe->GetCoords().GetOrigin()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetId);
        const uint32_t reserved = ObjectManager::Instance().NewObjectId();
        // The event is sent directly because it has to carry a point of its own. The counter is
        // reset first so that each case counts as a new use.
        mage->GetSkillManager().GetSkillServices()->ResetHitCounter();
        mage->OnSkillAnimationEvent(IndexOf(*mage, *spell), HashName("Hit"), c.targetId, point);
        const std::vector<ProjectileBase*> projectiles = ProjectilesAfter(reserved);
        ASSERT_EQ(projectiles.size(), 1u);
        // Measured as a distance with a small tolerance, as the position passes through
        // floating-point steps on its way.
        const Vec3 aimed = projectiles[0]->GetLaunchInfo().targetPosition - c.expected;
        EXPECT_LT(aimed.Length(), 0.001f);
    }
}

// A projectile modifier of a spell adds its own contribution to each of the spell's projectiles,
// after the spell's own; unlearned, it adds nothing.
TEST_F(SkillFightTest, AProjectileModifierAddsItsOwnContributionToTheSpellsProjectiles) {
    folder_->Write("records/fx/bolt.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    folder_->Write("records/skills/volley.dbr", "Class,Skill_AttackProjectile,\nskillMaxLevel,3,\n"
                                                "skillProjectileName,records/fx/bolt.dbr,\n"
                                                "projectilePiercingChance,10,\n");
    folder_->Write("records/skills/shards.dbr", "Class,Skill_ProjectileModifier,\nskillMaxLevel,3,\n"
                                                "projectileExplosionRadius,2,\nprojectileFragmentsName,"
                                                "records/fx/bolt.dbr,\nprojectileFragmentsLaunchNumberMin,2,\n"
                                                "projectileFragmentsLaunchNumberMax,4,\n");
    Character* mage = Place("records/mage.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 14.0f, "TeamMajor_Monster");
    const std::vector<Skill*> learned = LearnList(*mage, {"records/skills/volley.dbr", "records/skills/shards.dbr"});
    Skill* volley = learned[0];
    Skill* shards = learned[1];
    ASSERT_TRUE(volley != nullptr && shards != nullptr);
    // The modifier has been tied to the spell by being learned after it in the same list; the
    // projectile's values below depend on this link.
    ASSERT_EQ(volley->GetModifierSkillIds(), std::vector<uint32_t>{shards->GetObjectId()});

    uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*mage, *volley, foe->GetObjectId(), "Hit");
    std::vector<ProjectileBase*> projectiles = ProjectilesAfter(reserved);
    ASSERT_EQ(projectiles.size(), 1u);
    const std::vector<ProjectileModifier>& values = projectiles.front()->GetModifierValues();
    // Contributions are kept side by side and not merged, so the spell's entry has no fragments
    // and the modifier's carries its own skill id.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].skillId, volley->GetObjectId());
    EXPECT_FLOAT_EQ(values[0].piercingChance, 10.0f);
    EXPECT_TRUE(values[0].fragmentsName.empty());
    EXPECT_EQ(values[1].skillId, shards->GetObjectId());
    EXPECT_FLOAT_EQ(values[1].explosionRadius, 2.0f);
    EXPECT_EQ(values[1].fragmentsName, "records/fx/bolt.dbr");
    EXPECT_EQ(values[1].fragmentsMin, 2);
    EXPECT_EQ(values[1].fragmentsMax, 4);

    // Level 0 stands for unlearned. The skill object and its tie to the spell stay, so it is the
    // level that must keep it from adding anything.
    shards->SetLevel(0);
    // A new mark, or the projectile of the first cast would be found again and the count would be
    // 2.
    reserved = ObjectManager::Instance().NewObjectId();
    Hit(*mage, *volley, foe->GetObjectId(), "Hit");
    projectiles = ProjectilesAfter(reserved);
    ASSERT_EQ(projectiles.size(), 1u);
    EXPECT_EQ(projectiles.front()->GetModifierValues().size(), 1u) << "an unlearned modifier adds nothing";
}

// A debuff shot lays its buff where it bursts instead of dealing damage.
TEST_F(SkillFightTest, ADebuffShotLaysItsBuffOnWhatItBursts) {
    folder_->Write("records/fx/bolt.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    // The shot takes its values from its buff's record.
    folder_->Write("records/skills/blight.dbr", "Class,SkillBuff_Debuf,\nskillMaxLevel,3,\nskillActiveDuration,2,\n"
                                                "projectileExplosionRadius,1.5,\noffensiveFireMin,30,\n"
                                                "offensiveFireMax,30,\n");
    Character* mage = Place("records/mage.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 14.0f, "TeamMajor_Monster");
    // The foe needs its own services to accept the buff that the burst lays on it.
    foe->GetSkillManager().CreateSkillServices();
    Skill* shot = Learn(*mage, "records/skills/shot.dbr", "Skill_AttackProjectileDebuf",
                        "projectileNames,records/fx/bolt.dbr,\nbuffSkillName,records/skills/blight.dbr,\n");
    ASSERT_NE(shot, nullptr);
    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*mage, *shot, foe->GetObjectId(), "Hit");
    const std::vector<ProjectileBase*> projectiles = ProjectilesAfter(reserved);
    ASSERT_EQ(projectiles.size(), 1u);
    // The burst comes about 0.5 short of the foe, within the 1.5 that the shot takes from its
    // buff's record.
    Fly(*projectiles.front(), 3.5f);
    EXPECT_TRUE(projectiles.front()->Explode(false, projectiles.front()->GetCoords()));
    EXPECT_TRUE(foe->GetSkillManager().HasBuff("records/skills/blight.dbr"));
    EXPECT_FLOAT_EQ(foe->GetLife(), 1000.0f) << "the shot itself does no damage";
}

// A record that makes no projectile is named in the log, and the cast still pays.
TEST_F(SkillFightTest, AProjectileRecordOfAnotherClassIsLoggedAndDestroyed) {
    // A valid record of a class that can be created but is no projectile, so the failure comes
    // from the class and not from a missing file.
    folder_->Write("records/fx/rock.dbr", "Class,Character,\n");
    Character* mage = Place("records/mage.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 14.0f, "TeamMajor_Monster");
    Skill* spell = Learn(*mage, "records/skills/spell.dbr", "Skill_AttackProjectile",
                         "skillProjectileName,records/fx/rock.dbr,\nskillManaCost,10,\n");
    ASSERT_NE(spell, nullptr);
    // Must exist before the hit, since the message is written while the spell is being cast.
    LogCapture log;
    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*mage, *spell, foe->GetObjectId(), "Hit");
    EXPECT_TRUE(ProjectilesAfter(reserved).empty());
    // The message names the projectile's record first and the skill's second, which lets a wrong
    // entry be traced to the skill that refers to it.
    EXPECT_TRUE(log.Contains("Failed to spawn projectile (records/fx/rock.dbr) (records/skills/spell.dbr)"));
    mage->GetBio().Update(mage, 10);
    EXPECT_FLOAT_EQ(mage->GetMana(), 90.0f);
}

} // namespace
} // namespace GAME::Testing
