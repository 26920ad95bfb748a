// A charging pool with a finale, made from its record: its pooled blows charge it, and once
// charged its next blow is its own finale, after which it starts charging again.
#include "Engine/World/Region.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/Skills/Skill_WeaponPool.h"
#include "Tests/Game/Skills/SkillWorld.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class SkillFinaleTest : public Testing::SkillWorld {};

TEST_F(SkillFinaleTest, PooledBlowsChargeTheFinaleThatThenStrikesInsteadOfThem) {
    Character* user = Make("records/user.dbr");
    Character* foe = Make("records/foe.dbr", "TeamMajor_Monster");
    Region region{AABB{{-500, -500, -500}, {500, 500, 500}}};
    // The characters outlive the test's region: they leave it before it goes.
    struct LeaveRegion {
        Character* user;
        Character* foe;
        ~LeaveRegion() {
            user->SetCoords(WorldCoords());
            foe->SetCoords(WorldCoords());
        }
    } leave{user, foe};
    user->SetCoords(WorldCoords(WorldVec3(&region, {0, 0, 0})));
    foe->SetCoords(WorldCoords(WorldVec3(&region, {0, 0, 1.5f})));
    auto* pool =
        Learn<Skill_WeaponPool_ChargedFinale>(*user, "records/skills/finale.dbr", "Skill_WeaponPool_ChargedFinale", 1,
                                              "skillChargeLevel,2,\nskillChargeDuration,5,\n"
                                              "offensiveFireMin,100,\noffensiveFireMax,100,\n");
    auto* blow = Learn<Skill_WPAttack>(*user, "records/skills/blow.dbr", "Skill_WPAttack_BasicAttack", 1,
                                       "offensiveFireMin,40,\noffensiveFireMax,40,\n");
    ASSERT_TRUE(pool != nullptr && blow != nullptr);
    blow->SetPoolSkillId(pool->GetObjectId());
    Drive(*user);
    SkillManager& skills = user->GetSkillManager();
    const WorldVec3 at = user->GetCoords().GetOrigin();
    for (int charge = 1; charge <= 2; ++charge) {
        skills.ExecuteAttack(IndexOf(*user, *blow), {foe->GetObjectId()}, at, 5, 0, true, 2);
        EXPECT_EQ(pool->GetActiveState().skillSubLevel, charge);
    }
    EXPECT_NEAR(foe->GetLife(), 920.0f, 0.01f) << "two pooled blows of 40";

    // Charged, the next hit is the finale's own blow of 100; then the charge starts again.
    skills.GetSkillServices()->ResetHitCounter();
    pool->OnHit(*user, HashName("RightHandHit"), foe->GetObjectId(), foe->GetCoords().GetOrigin());
    EXPECT_NEAR(foe->GetLife(), 820.0f, 0.01f);
    EXPECT_EQ(pool->GetActiveState().skillSubLevel, 0);

    // A charge that is not kept up lapses after its time.
    skills.ExecuteAttack(IndexOf(*user, *blow), {foe->GetObjectId()}, at, 5, 0, true, 2);
    ASSERT_EQ(pool->GetActiveState().skillSubLevel, 1);
    skills.Update(5001);
    EXPECT_EQ(pool->GetActiveState().skillSubLevel, 0);
}

} // namespace
} // namespace GAME
