// The kinds that ride on another skill or on what happens to their owner, each made from its
// record and set off in the world: secondaries of a parent's use, a wall raised at a point of the
// ground, and a passive that answers a blow with a shield.
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Skills/Buffs/SkillBuff.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_AttackSpell.h"
#include "Tests/Game/Skills/SkillArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

class SkillRidingKindsTest : public SkillArena {};

// A chain of bonuses jumps from the parent's hit between friends within its gap, the owner among
// them, healing each once; a friend out of reach and the foe struck get nothing.
TEST_F(SkillRidingKindsTest, AChainBonusHealsTheFriendsItJumpsBetween) {
    Character* healer = Place("records/healer.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    Character* near = Place("records/near.dbr", 12.0f, 11.0f, "TeamMajor_Human");
    Character* far = Place("records/far.dbr", 30.0f, 10.0f, "TeamMajor_Human");
    for (Character* friendly : {healer, near, far}) {
        LifeLostTo(*foe, *friendly, 300.0f);
    }
    folder_->Write("records/skills/swing.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,3,\n");
    folder_->Write("records/skills/mercy.dbr", "Class,SkillSecondary_ChainBonus,\nskillMaxLevel,3,\n"
                                               "sparkChance,101,\nsparkGap,4,\nsparkMaxNumber,3,\n"
                                               "skillLifeBonus,100,\n");
    const std::vector<Skill*> made = LearnList(*healer, {"records/skills/swing.dbr", "records/skills/mercy.dbr"});
    ASSERT_TRUE(made[0] != nullptr && made[1] != nullptr);
    Hit(*healer, *made[0], foe->GetObjectId());
    healer->GetSkillManager().Update(16);
    EXPECT_NEAR(healer->GetLife(), 800.0f, 0.01f);
    EXPECT_NEAR(near->GetLife(), 800.0f, 0.01f);
    EXPECT_NEAR(far->GetLife(), 700.0f, 0.01f) << "beyond every gap";
    EXPECT_FLOAT_EQ(foe->GetLife(), 1000.0f) << "the swing has no damage and the bonus is for friends";
}

// A buff radius riding on a wave hands an opening bonus and then, every second, its short buff to
// the friends around the place of the cast; a friend that walks away keeps it only for its time.
TEST_F(SkillRidingKindsTest, ABuffRadiusPulsesItsBuffOnTheFriendsAroundItsParentsCast) {
    Character* caster = Place("records/caster.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* friendly = Place("records/friend.dbr", 11.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 11.0f, "TeamMajor_Monster");
    LifeLostTo(*foe, *friendly, 300.0f);
    for (Character* carrier : {caster, friendly, foe}) {
        carrier->GetSkillManager().CreateSkillServices();
    }
    folder_->Write("records/skills/ward.dbr", "Class,SkillBuff,\nskillMaxLevel,3,\nskillTargetRadius,3,\n"
                                              "skillLifeBonus,50,\n");
    folder_->Write("records/skills/nova.dbr", "Class,Skill_AttackRadius,\nskillMaxLevel,3,\nskillTargetRadius,4,\n");
    folder_->Write("records/skills/haven.dbr", "Class,SkillSecondary_BuffRadius,\nskillMaxLevel,3,\n"
                                               "buffSkillName,records/skills/ward.dbr,\n");
    const std::vector<Skill*> made = LearnList(*caster, {"records/skills/nova.dbr", "records/skills/haven.dbr"});
    ASSERT_TRUE(made[0] != nullptr && made[1] != nullptr);
    ASSERT_EQ(made[0]->GetSecondarySkillIds().size(), 1u);

    Hit(*caster, *made[0], 0, "Hit");
    EXPECT_TRUE(made[1]->GetActiveState().skillActive);
    EXPECT_NEAR(friendly->GetLife(), 750.0f, 0.01f) << "the opening bonus of the buff's record";
    EXPECT_FALSE(friendly->GetSkillManager().HasBuff("records/skills/ward.dbr")) << "the buff comes with the pulse";
    caster->GetSkillManager().Update(1000);
    EXPECT_TRUE(friendly->GetSkillManager().HasBuff("records/skills/ward.dbr"));
    EXPECT_TRUE(caster->GetSkillManager().HasBuff("records/skills/ward.dbr")) << "the caster stands in it too";
    EXPECT_FALSE(foe->GetSkillManager().HasBuff("records/skills/ward.dbr"));

    // Out of reach, the buff runs out 1500 ms after the last pulse that reached it.
    gEngine->GetWorld()->MoveEntity(friendly, WorldCoords(world_.InA(20.0f, 10.0f)));
    for (int second = 0; second < 2; ++second) {
        caster->GetSkillManager().Update(1000);
        friendly->GetSkillManager().Update(1000);
    }
    EXPECT_FALSE(friendly->GetSkillManager().HasBuff("records/skills/ward.dbr"));
    EXPECT_TRUE(caster->GetSkillManager().HasBuff("records/skills/ward.dbr")) << "renewed every second";
}

// A pet modifier riding on a summon raises the named skill of each pet it brings by its own level;
// pets without that skill are left as they are.
TEST_F(SkillRidingKindsTest, APetModifierRaisesTheSkillOfTheFreshPets) {
    ASSERT_TRUE(world_.LoadMesh());
    Character* master = Place("records/master.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    folder_->Write("records/skills/bite.dbr", "Class,Skill_AttackWeapon,\nskillMaxLevel,5,\n");
    folder_->Write("records/wolf.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n"
                                       "skillName1,records/skills/bite.dbr,\nskillLevel1,1,\n");
    folder_->Write("records/skills/nova.dbr", "Class,Skill_AttackRadius,\nskillMaxLevel,3,\nskillTargetRadius,4,\n");
    folder_->Write("records/skills/pack.dbr", "Class,SkillSecondary_PetSpawn,\nskillMaxLevel,3,\n"
                                              "spawnObjects,records/wolf.dbr,\npetLimit,2,\n");
    folder_->Write("records/skills/fangs.dbr", "Class,SkillSecondary_PetModifier,\nskillMaxLevel,3,\n"
                                               "petSkillName,records/skills/bite.dbr,\n");
    const std::vector<Skill*> made =
        LearnList(*master, {"records/skills/nova.dbr", "records/skills/pack.dbr", "records/skills/fangs.dbr"});
    ASSERT_TRUE(made[0] != nullptr && made[1] != nullptr && made[2] != nullptr);
    ASSERT_EQ(made[1]->GetSecondarySkillIds().size(), 1u) << "the modifier rides on the summon";
    master->GetSkillManager().AddSkillLevels(made[2]->GetObjectId(), 1);
    ASSERT_EQ(made[2]->GetSkillLevel(), 2);

    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*master, *made[0], 0, "Hit");
    int pets = 0;
    for (uint32_t id = reserved + 1; id < reserved + 200; ++id) {
        auto* wolf = ObjectManager::Instance().GetObject<Monster>(id);
        if (wolf == nullptr) {
            continue;
        }
        made_.push_back(id);
        ++pets;
        auto* bite = ObjectManager::Instance().GetObject<Skill>(
            wolf->GetSkillManager().GetSkillIdByName("records/skills/bite.dbr"));
        ASSERT_NE(bite, nullptr);
        EXPECT_EQ(bite->GetLevel(), 3) << "its own level and the modifier's two";
    }
    EXPECT_EQ(pets, 2);
}

// The ground wall raises its rings round the point aimed at, not round its user.
TEST_F(SkillRidingKindsTest, AGroundWallRingsThePointAimedAt) {
    ASSERT_TRUE(world_.LoadMesh());
    folder_->Write("records/stone.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    Character* mason = Place("records/mason.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    auto* wall =
        static_cast<Skill_DefensiveWall*>(Learn(*mason, "records/skills/ground.dbr", "Skill_DefensiveGround",
                                                "spawnObjects,records/stone.dbr,\nspawnObjectsNumberOfRings,1,\n"
                                                "spawnObjectsDistanceInnerCircle,1,\nspawnObjectsSpacingAngle,90,\n"));
    ASSERT_NE(wall, nullptr);
    const WorldVec3 point = world_.InA(16.0f, 14.0f);
    mason->GetSkillManager().GetSkillServices()->ResetHitCounter();
    mason->OnSkillAnimationEvent(IndexOf(*mason, *wall), HashName("Hit"), 0, point);
    ASSERT_EQ(wall->GetWallObjectIds().size(), 4u);
    for (uint32_t id : wall->GetWallObjectIds()) {
        made_.push_back(id);
        auto* piece = ObjectManager::Instance().GetObject<Character>(id);
        ASSERT_NE(piece, nullptr);
        const Vec3 offset = piece->GetCoords().GetOrigin() - point;
        EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.z * offset.z), std::sqrt(2.0f), 0.05f);
    }
}

// An on-hit passive answers a blow with its shield for its time: the next blows are lessened by its
// absorption, and once the time is up its cooldown holds it back and blows land in full.
TEST_F(SkillRidingKindsTest, AnOnHitPassiveShieldsAfterABlowForItsTime) {
    Character* owner = Place("records/owner.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 11.5f, "TeamMajor_Monster");
    Skill* guard = Learn(*owner, "records/skills/guard.dbr", "Skill_PassiveOnHitBuffSelf",
                         "onHitActivationChance,100,\nskillActiveDuration,2,\nskillCooldownTime,5,\n"
                         "damageAbsorption,30,\n");
    ASSERT_NE(guard, nullptr);
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 40.0f) << "the blow that sets it off lands in full";
    ASSERT_TRUE(guard->GetActiveState().skillActive);
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 10.0f);
    owner->GetSkillManager().Update(2001);
    EXPECT_FALSE(guard->GetActiveState().skillActive);
    owner->GetSkillManager().Update(16);
    EXPECT_FLOAT_EQ(LifeLostTo(*foe, *owner, 40.0f), 40.0f) << "held back by its cooldown";
    EXPECT_FALSE(guard->GetActiveState().skillActive);
}

} // namespace
} // namespace GAME::Testing
