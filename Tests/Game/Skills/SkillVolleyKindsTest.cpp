// The shooting kinds: the weapon attacks and pools that follow the bow in hand, a volley that fans
// out from the line of fire, and a shot that summons pets where it lands; each made from its
// record and shot in the world.
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Weapon.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillServices.h"
#include "Game/WorldObjects/ProjectileBase.h"
#include "Tests/Game/Skills/SkillArena.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

class SkillVolleyKindsTest : public SkillArena {};

// A weapon attack and a weapon pool follow the weapon in hand: with a bow they take the long
// distance profile and look for a foe farther off (twice the range for the attack, three times for
// the pool), without one they keep to melee. An arrow of theirs that hits reports its target,
// which takes the bow's damage, and pays nothing.
TEST_F(SkillVolleyKindsTest, WeaponAttacksAndPoolsFollowTheBowInHandAndReportItsArrowsHits) {
    struct Case {
        const char* className;
        float reach; ///< how far a foe may stand, in ranges, for a bow user to choose it
    };
    const Case cases[] = {{"Skill_AttackWeapon", 2.0f}, {"Skill_WeaponPool_ChargedFinale", 3.0f}};
    folder_->Write("records/items/bow.dbr",
                   "Class,WeaponHunting_Bow,\noffensivePhysicalMin,25,\noffensivePhysicalMax,25,\n");
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const float x = 10.0f + 20.0f * static_cast<float>(serial);
        const std::string tag = std::to_string(serial++);
        Character* archer = Place("records/archer" + tag + ".dbr", x, 10.0f, "TeamMajor_Human");
        // Beyond the range but within the reach.
        const float range = 4.0f;
        Character* foe = Place("records/foe" + tag + ".dbr", x, 10.0f + range * (c.reach - 0.5f), "TeamMajor_Monster");
        Skill* skill = Learn(*archer, "records/skills/shot" + tag + ".dbr", c.className, "skillManaCost,10,\n");
        ASSERT_NE(skill, nullptr);
        const WorldVec3 from = archer->GetCoords().GetOrigin();
        uint32_t chosen = 0;
        EXPECT_EQ(skill->GetDistanceProfile(), SkillDistanceProfile::Melee);
        EXPECT_TRUE(skill->ChooseTarget(*archer, chosen, from, true, range));
        EXPECT_EQ(chosen, 0u) << "in melee the foe is out of range";

        auto* bow = ObjectManager::Instance().CreateObjectFromFile<Weapon>("records/items/bow.dbr");
        ASSERT_NE(bow, nullptr);
        made_.push_back(bow->GetObjectId());
        bow->EnsureReplicaInfo();
        archer->EquipItem(bow->GetObjectId(), static_cast<int32_t>(AttachSlot::LeftHand));
        archer->GetSkillManager().Update(1);
        EXPECT_EQ(skill->GetDistanceProfile(), SkillDistanceProfile::Long);
        EXPECT_TRUE(skill->ChooseTarget(*archer, chosen, from, true, range));
        EXPECT_EQ(chosen, foe->GetObjectId());
        // A shorter range that leaves the foe half a range beyond the reach finds nobody.
        const float shorter = range * (c.reach - 0.5f) / (c.reach + 0.5f);
        chosen = 0;
        EXPECT_TRUE(skill->ChooseTarget(*archer, chosen, from, true, shorter));
        EXPECT_EQ(chosen, 0u) << "a foe beyond the reach is not chosen";

        ProjectileLaunchInfo arrow;
        arrow.skillId = skill->GetObjectId();
        arrow.attackerId = archer->GetObjectId();
        arrow.weaponId = bow->GetObjectId();
        arrow.launchCoords = archer->GetCoords();
        skill->OnTargetsHit(arrow, foe->GetCoords(), {foe->GetObjectId()});
        EXPECT_NEAR(foe->GetLife(), 975.0f, 0.01f);
        archer->GetBio().Update(archer, 10);
        EXPECT_FLOAT_EQ(archer->GetMana(), 100.0f) << "an arrow's hit is not paid for";

        arrow.attackerId = 0; // an archer who is gone reports nothing
        skill->OnTargetsHit(arrow, foe->GetCoords(), {foe->GetObjectId()});
        EXPECT_NEAR(foe->GetLife(), 975.0f, 0.01f);
    }
}

// The first arrow of a spread flies at the foe; the others, aimed at where it stood, drift to
// either side of the line of fire in turn, and only the first can pay for the volley.
TEST_F(SkillVolleyKindsTest, ASpreadVolleyFansOutToEitherSideOfItsTarget) {
    folder_->Write("records/fx/arrow.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    folder_->Write("records/items/bow.dbr", "Class,WeaponHunting_Bow,\nbasicProjectileName,records/fx/arrow.dbr,\n");
    Character* archer = Place("records/archer.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 18.0f, "TeamMajor_Monster");
    auto* bow = ObjectManager::Instance().CreateObjectFromFile<Weapon>("records/items/bow.dbr");
    ASSERT_NE(bow, nullptr);
    made_.push_back(bow->GetObjectId());
    bow->EnsureReplicaInfo();
    archer->EquipItem(bow->GetObjectId(), static_cast<int32_t>(AttachSlot::LeftHand)); // a bow is held left
    Skill* volley = Learn(*archer, "records/skills/volley.dbr", "Skill_AttackWeaponRangedSpread",
                          "skillProjectileNumber,3,\ndriftMin,1,\ndriftMax,2,\nskillManaCost,10,\n");
    ASSERT_NE(volley, nullptr);
    ASSERT_TRUE(archer->GetSkillManager().IsRangedWeaponEquipped());

    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*archer, *volley, foe->GetObjectId(), "LeftHandHit"); // the hand that holds the bow
    const std::vector<ProjectileBase*> arrows = ProjectilesAfter(reserved);
    ASSERT_EQ(arrows.size(), 3u);
    const WorldVec3 at = foe->GetCoords().GetOrigin();
    EXPECT_EQ(arrows[0]->GetLaunchInfo().targetId, foe->GetObjectId());
    EXPECT_LT((arrows[0]->GetLaunchInfo().targetPosition - at).Length(), 0.001f);
    const float side1 = (arrows[1]->GetLaunchInfo().targetPosition - at).x;
    const float side2 = (arrows[2]->GetLaunchInfo().targetPosition - at).x;
    EXPECT_EQ(arrows[1]->GetLaunchInfo().targetId, 0u);
    EXPECT_GE(std::abs(side1), 1.0f);
    EXPECT_LE(std::abs(side1), 2.0f);
    EXPECT_LT(side1 * side2, 0.0f) << "one to each side";
    archer->GetBio().Update(archer, 10000);
    EXPECT_FLOAT_EQ(archer->GetMana(), 90.0f) << "the volley is paid once";
}

// A summoning shot brings its burst of pets when it lands, each a follower of the shooter.
TEST_F(SkillVolleyKindsTest, ASummoningShotBringsItsPetsWhenItLands) {
    ASSERT_TRUE(world_.LoadMesh());
    folder_->Write("records/fx/seed.dbr", "Class,ProjectileFireballLike,\nprojectileDistance,20,\n");
    folder_->Write("records/wolf.dbr", "Class,Monster,\ncharacterLife,100,\nunloadedBoundingBoxExtents,0.3,\n");
    Character* druid = Place("records/druid.dbr", 10.0f, 10.0f, "TeamMajor_Human");
    Character* foe = Place("records/foe.dbr", 10.0f, 16.0f, "TeamMajor_Monster");
    Skill* sow = Learn(*druid, "records/skills/sow.dbr", "Skill_AttackProjectileSpawnPet",
                       "skillProjectileName,records/fx/seed.dbr,\nspawnObjects,records/wolf.dbr,\n"
                       "petBurstSpawn,2,\npetLimit,3,\nprojectileExplosionRadius,2,\n");
    ASSERT_NE(sow, nullptr);
    const uint32_t reserved = ObjectManager::Instance().NewObjectId();
    Hit(*druid, *sow, foe->GetObjectId(), "Hit");
    const std::vector<ProjectileBase*> flying = ProjectilesAfter(reserved);
    ASSERT_EQ(flying.size(), 1u);
    Fly(*flying.front(), 5.0f);
    flying.front()->Explode(false, foe->GetCoords());
    int pets = 0;
    for (uint32_t id = reserved + 1; id < reserved + 200; ++id) {
        auto* wolf = ObjectManager::Instance().GetObject<Monster>(id);
        if (wolf == nullptr) {
            continue;
        }
        made_.push_back(id);
        ++pets;
        EXPECT_EQ(wolf->GetLeaderId(), druid->GetObjectId());
    }
    EXPECT_EQ(pets, 2);
}

} // namespace
} // namespace GAME::Testing
