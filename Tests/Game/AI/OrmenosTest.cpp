// The Ormenos and its drop zones: the weapon drop with its explosion and its saved flag, the
// attack that lasts while the telekinesis grab is under way, the resting objects that end with the
// Ormenos, and the zones that only the editor sees.
#include "Engine/Core/Engine.h"
#include "Engine/Effects/FxPak.h"
#include "Game/AI/Bosses/ControllerOrmenos.h"
#include "Game/Characters/BossMonsters.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Skills/Skill_AttackTelekinesis.h"
#include "Game/WorldObjects/BossMarkers.h"
#include "Game/WorldObjects/ProjectileTelekinesis.h"
#include "Tests/Game/AI/BossSkillWorld.h"
#include "Tests/Game/Attributes/AttributeRecords.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

class OrmenosTest : public BossSkillWorld {
protected:
    Ormenos* MakeOrmenos(const std::string& name, float x, float z) {
        folder_->Write("records/fx/sickleblast.dbr", "Class,FxPak,\n");
        auto* ormenos = PlaceAs<Ormenos>("Ormenos", name, x, z, "TeamMajor_Monster",
                                         "sickleExplosion,records/fx/sickleblast.dbr,\n");
        if (ormenos == nullptr) {
            return nullptr;
        }
        auto* brain =
            static_cast<ControllerOrmenos*>(ObjectManager::Instance().CreateObjectByClassName("ControllerOrmenos"));
        EXPECT_NE(brain, nullptr);
        made_.push_back(brain->GetObjectId());
        brain->Load(*Record(""));
        ormenos->SetControllerId(brain->GetObjectId());
        brain->SetParentId(ormenos->GetObjectId());
        brain->Initialize();
        return ormenos;
    }
    static ControllerOrmenos& Brain(Ormenos& ormenos) {
        return *ObjectManager::Instance().GetObject<ControllerOrmenos>(ormenos.GetControllerId());
    }
    /// The objects of the class made since the id was reserved.
    template <class T>
    std::vector<T*> MadeAfter(uint32_t reserved) {
        std::vector<T*> found;
        for (uint32_t id = reserved + 1; id < reserved + 100; ++id) {
            if (auto* object = ObjectManager::Instance().GetObject<T>(id)) {
                made_.push_back(id);
                found.push_back(object);
            }
        }
        return found;
    }
    ProjectileTelekinesis* Rock(float x, float z) {
        return static_cast<ProjectileTelekinesis*>(Marker("ProjectileTelekinesis", x, z));
    }
};

// Holding nothing in either hand the Ormenos still plays the drop's explosion, at its left hand,
// goes idle out of the attack it was in and is marked; a level saved after the drop removes the
// weapon again on loading without a second explosion.
TEST_F(OrmenosTest, TheWeaponDropExplodesIdlesAndIsKeptWithTheLevel) {
    Ormenos* ormenos = MakeOrmenos("records/bosses/ormenos.dbr", 10.0f, 10.0f);
    ASSERT_NE(ormenos, nullptr);
    EXPECT_EQ(ormenos->GetSickleExplosion(), "records/fx/sickleblast.dbr");
    Character* hero = Place("records/hero.dbr", 10.0f, 12.0f, "TeamMajor_Human");
    ASSERT_NE(hero, nullptr);
    AIStateParams params;
    params.targetId = hero->GetObjectId();
    Brain(*ormenos).SetState("Attack", params);
    ASSERT_EQ(Brain(*ormenos).GetCurrentStateName(), "Attack");

    uint32_t reserved = ObjectManager::Instance().NewObjectId();
    ormenos->DropSickle(true);
    EXPECT_TRUE(ormenos->IsSickleDropped());
    EXPECT_EQ(Brain(*ormenos).GetCurrentStateName(), "Idle");
    const std::vector<FxPak*> blasts = MadeAfter<FxPak>(reserved);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_TRUE(blasts[0]->IsInWorld());
    EXPECT_EQ(blasts[0]->GetCoords().GetOrigin(),
              ormenos->GetCombatManager().GetEquipManager().GetSlotCoords(2).GetOrigin());

    BinaryWriter writer(256);
    ormenos->SaveState(writer);
    Ormenos* reloaded = MakeOrmenos("records/bosses/ormenos.dbr", 20.0f, 10.0f);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_FALSE(reloaded->IsSickleDropped());
    reserved = ObjectManager::Instance().NewObjectId();
    MemoryReader reader(writer.GetData(), writer.GetSize());
    reloaded->LoadState(reader);
    EXPECT_TRUE(reader.Ok());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reloaded->IsSickleDropped());
    EXPECT_TRUE(MadeAfter<FxPak>(reserved).empty()) << "no second explosion";

    // A level saved before the drop keeps the weapon.
    BinaryWriter before(256);
    Ormenos* armed = MakeOrmenos("records/bosses/ormenos.dbr", 30.0f, 10.0f);
    ASSERT_NE(armed, nullptr);
    armed->SaveState(before);
    MemoryReader beforeReader(before.GetData(), before.GetSize());
    armed->LoadState(beforeReader);
    EXPECT_FALSE(armed->IsSickleDropped());
}

// While the telekinesis grab is under way an "End" of the attack animation does not end the
// attack; once the skill is idle again the next one does.
TEST_F(OrmenosTest, TheAttackLastsWhileTheGrabIsUnderWay) {
    Ormenos* ormenos = MakeOrmenos("records/bosses/ormenos.dbr", 10.0f, 10.0f);
    ASSERT_NE(ormenos, nullptr);
    Character* hero = Place("records/hero.dbr", 10.0f, 16.0f, "TeamMajor_Human");
    ASSERT_NE(hero, nullptr);
    ProjectileTelekinesis* rock = Rock(12.0f, 10.0f);
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(rock->IsIdle());
    auto* grab = dynamic_cast<Skill_AttackTelekinesis*>(
        Learn(*ormenos, "records/skills/grab.dbr", "Skill_AttackTelekinesis", "headVelocity,1,\n"));
    ASSERT_NE(grab, nullptr);

    AIStateParams params;
    params.targetId = hero->GetObjectId();
    params.value = static_cast<int32_t>(grab->GetObjectId());
    ControllerOrmenos& brain = Brain(*ormenos);
    brain.SetState("Attack", params);
    ASSERT_EQ(brain.GetCurrentStateName(), "Attack");
    grab->OnSwipe(*ormenos, HashName("Swipe"), hero->GetObjectId(), hero->GetPosition());
    ASSERT_FALSE(grab->IsIdle());
    ASSERT_EQ(grab->GetHeldId(), rock->GetObjectId());

    brain.GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_EQ(brain.GetCurrentStateName(), "Attack") << "the grab is still reaching";
    brain.GetCurrentState()->OnAnimationEvent(HashName("RightHandHit"));
    EXPECT_EQ(brain.GetCurrentStateName(), "Attack");

    // Let go, the grab is over at the skill's next update.
    grab->Deactivate(*ormenos);
    ormenos->GetSkillManager().Update(16);
    ASSERT_TRUE(grab->IsIdle());
    brain.GetCurrentState()->OnAnimationEvent(HashName("End"));
    EXPECT_NE(brain.GetCurrentStateName(), "Attack");
}

// At the Ormenos's death the objects lying at rest within 30 vanish, of whoever threw them; one
// that is held stays, and so does one lying farther off.
TEST_F(OrmenosTest, ItsDeathEndsTheObjectsLyingAtRestAroundIt) {
    Ormenos* ormenos = MakeOrmenos("records/bosses/ormenos.dbr", 10.0f, 10.0f);
    ASSERT_NE(ormenos, nullptr);
    ProjectileTelekinesis* resting = Rock(14.0f, 10.0f);
    ProjectileTelekinesis* held = Rock(10.0f, 14.0f);
    ProjectileTelekinesis* far = Rock(10.0f, 45.0f);
    ASSERT_NE(resting, nullptr);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(far, nullptr);
    held->Lift(ormenos->GetObjectId());

    ormenos->Die();
    EXPECT_EQ(resting->GetState(), ProjectileTelekinesis::State::Vanishing);
    EXPECT_FALSE(resting->IsVisible());
    EXPECT_EQ(held->GetState(), ProjectileTelekinesis::State::Lifted);
    EXPECT_TRUE(far->IsIdle());
    resting->Update(16);
    EXPECT_EQ(resting->GetState(), ProjectileTelekinesis::State::Finished);
}

// A drop zone is never seen, picked or collided with in the game; in the editor it is picked as
// a sphere of its radius, and only by a picking ray.
TEST_F(OrmenosTest, ADropZoneIsPickedAsASphereOnlyInTheEditor) {
    folder_->Write("records/bosses/zone.dbr", "Class,OrmenosDropZone,\nradius,3,\n");
    auto* zone = ObjectManager::Instance().CreateObjectFromFile<OrmenosDropZone>("records/bosses/zone.dbr");
    ASSERT_NE(zone, nullptr);
    made_.push_back(zone->GetObjectId());
    EXPECT_FLOAT_EQ(zone->GetRadius(), 3.0f);
    EXPECT_FALSE(zone->IsVisible());
    EXPECT_FALSE(zone->BlocksPathing());
    Character* hero = Place("records/hero.dbr", 10.0f, 12.0f, "TeamMajor_Human");
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(zone->CanCollideWith(*hero));
    ASSERT_TRUE(gEngine->GetWorld()->AddEntity(zone, WorldCoords(world_.InA(10.0f, 20.0f)), true));
    zone->Update(1);

    const Vec3 centre = zone->GetCoords().GetOrigin().GetRegionPosition();
    const Ray ray{centre + Vec3{-10.0f, 0.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}};
    RayHit hit;
    zone->IntersectRay(ray, hit, 1);
    EXPECT_EQ(hit.distance, kNoHit) << "not in the game";

    gEngine->SetEditorMode(true);
    zone->IntersectRay(ray, hit, 0);
    EXPECT_EQ(hit.distance, kNoHit) << "not for a ray that is no pick";
    zone->IntersectRay(ray, hit, 1);
    EXPECT_NEAR(hit.distance, 7.0f, 0.001f);
    EXPECT_NEAR(hit.point.x, centre.x - 3.0f, 0.001f);
    EXPECT_EQ(hit.detail, 0u);
    const Ray past{centre + Vec3{-10.0f, 5.0f, 0.0f}, Vec3{1.0f, 0.0f, 0.0f}};
    zone->IntersectRay(past, hit, 1);
    EXPECT_EQ(hit.distance, kNoHit);

    auto* seen = ObjectManager::Instance().CreateObjectFromFile<OrmenosDropZone>("records/bosses/zone.dbr");
    ASSERT_NE(seen, nullptr);
    made_.push_back(seen->GetObjectId());
    EXPECT_TRUE(seen->IsVisible()) << "the editor shows the zone";
    gEngine->SetEditorMode(false);
}

} // namespace
} // namespace GAME::Testing
