// The kinds that do little of their own, each made from its record: a passive with a shield's
// record that still gives its values as a passive, a plain secondary that leaves its parent's
// targets as the parent left them, and an animation-only skill that nothing can use.
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Tests/Game/Skills/SkillArena.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class SkillQuietKindsTest : public SkillArena {};

TEST_F(SkillQuietKindsTest, APassiveShieldGivesItsValuesLikeAPassiveAndAbsorbsNothing) {
    Character* owner = Place("records/owner.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 12.0f, "TeamMajor_Monster");
    Skill* shield =
        Learn(*owner, "records/skills/shield.dbr", "Skill_PassiveShield", "defensiveFire,50,\ndamageAbsorption,100,\n");
    ASSERT_NE(shield, nullptr);
    // The resistance of 50 halves the hit of 40 to 20. Had the absorption of 100 counted as well,
    // the loss would be smaller.
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 20.0f) << "its resistance, but no absorption";
    // Taking the level away brings back the full loss of 40, which shows that the reduction came
    // from the skill and not from the owner.
    ASSERT_TRUE(shield->RemoveLevel());
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 40.0f);
}

TEST_F(SkillQuietKindsTest, APlainSecondaryLeavesItsParentsTargetsAsTheParentLeftThem) {
    Character* hero = Place("records/hero.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* front = Place("records/front.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    // Stands about 1.1 from front, close enough to reveal an effect that spreads from the struck
    // target.
    Character* beside = Place("records/beside.dbr", 11.0f, 12.0f, "TeamMajor_Monster");
    folder_->Write("records/skills/swing.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,3,\n"
                                               "offensiveFireMin,40,\noffensiveFireMax,40,\n");
    folder_->Write("records/skills/mark.dbr", "Class,SkillSecondary,\nskillMaxLevel,3,\n"
                                              "offensiveFireMin,15,\noffensiveFireMax,15,\nsparkChance,101,\n");
    SkillManager& skills = hero->GetSkillManager();
    Skill* swing = LearnList(*hero, {"records/skills/swing.dbr", "records/skills/mark.dbr"})[0];
    ASSERT_NE(swing, nullptr);
    // Makes sure mark really is attached to swing; otherwise the life checks below would pass
    // without testing the secondary at all.
    ASSERT_EQ(swing->GetSecondarySkillIds().size(), 1u);
    Hit(*hero, *swing, front->GetObjectId());
    // Runs the manager once after the hit, so that effects it applies on update show before life
    // is read.
    skills.Update(16);
    // 1000 less the swing's 40 is 960; mark's own 15 would have brought it to 945.
    EXPECT_NEAR(front->GetLife(), 960.0f, 0.01f) << "the swing alone";
    EXPECT_FLOAT_EQ(beside->GetLife(), 1000.0f);
}

TEST_F(SkillQuietKindsTest, AnAnimationOnlySkillCannotBeUsed) {
    Character* owner = Place("records/owner.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Skill* flourish = Learn(*owner, "records/skills/flourish.dbr", "Skill_PlayAttackAnimation", "");
    ASSERT_NE(flourish, nullptr);
    EXPECT_EQ(flourish->GetSkillLevel(), 1) << "it is always at its first level";
    // The skill is learned and at level 1, so the refusal is not due to a missing skill or a level
    // of 0.
    EXPECT_FALSE(owner->GetSkillManager().StartSkill(IndexOf(*owner, *flourish), 0, WorldVec3(), 1, SkillAimData{}));
}

} // namespace
} // namespace GAME::Testing
