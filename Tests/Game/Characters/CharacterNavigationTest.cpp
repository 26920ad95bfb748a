// A character in a small world with a baked navigation mesh: turning, path planning over the
// engine's path finder, and standing places that avoid dynamic obstacles.
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/AttackerRing.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/PathFollower.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME::Testing {
namespace {

// Puts characters into a small world with a loaded navigation mesh and checks where they turn,
// walk, stand and reappear. Place makes a character and adds it to the world; the tests then drive
// it directly or through its path follower and attacker ring, and compare the resulting places,
// given as x and z in region A. The world is reached through the global engine and obstacles
// through the one path finder, so characters and obstacles are taken out again when a test is
// done.
class CharacterNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        ASSERT_TRUE(world_.LoadMesh());
    }
    // Runs before world_ is destroyed, so the engine's world is still there to remove the
    // characters from. Each leaves the world before it is destroyed.
    void TearDown() override {
        for (Character* character : made_) {
            gEngine->GetWorld()->RemoveEntity(character);
            ObjectManager::Instance().DestroyObject(character);
        }
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    }
    // The character is created by class name without a record, so anything a record would set,
    // such as the ring's slot count, is up to the test.
    Character* Place(const WorldVec3& at) {
        auto* character = static_cast<Character*>(ObjectManager::Instance().CreateObjectByClassName("Character"));
        EXPECT_NE(character, nullptr);
        made_.push_back(character);
        // The coordinates hold a place but no rotation, so a new character faces along +z, which
        // Yaw reports as 0.
        EXPECT_TRUE(gEngine->GetWorld()->AddEntity(character, WorldCoords(at), true));
        return character;
    }
    // The angle of the forward axis about the vertical, from -pi to pi: facing (0, 0, 1) gives 0
    // and facing (1, 0, 0) gives about 1.571.
    static float Yaw(const Character& character) {
        const Vec3 facing = character.GetCoords().GetRow(2);
        return std::atan2(facing.x, facing.z);
    }

    NavigationWorld world_;
    std::vector<Character*> made_;
};

TEST_F(CharacterNavigationTest, TurningIsFastestTowardWhatIsBehindAndSnapsWhenNearlyAhead) {
    Character* character = Place(world_.InA(5, 10));
    const WorldVec3 here = character->GetCoords().GetOrigin();
    character->TurnTowards(16, Vec3{0, 0, -1}, here); // straight behind: 16 ms at 12 radians a second
    // Straight behind is equally far both ways round; the expected value also fixes that the turn
    // goes toward positive yaw.
    EXPECT_NEAR(Yaw(*character), 0.192f, 1e-4f);

    Place(world_.InA(8, 10));
    Character* second = made_.back();
    // The direction has length 1 and lies 0.05 radians off, less than the 0.192 a full-speed step
    // covers, so the turn must end exactly on it without overshooting.
    second->TurnTowards(16, Vec3{std::sin(0.05f), 0, std::cos(0.05f)}, second->GetCoords().GetOrigin());
    EXPECT_NEAR(Yaw(*second), 0.05f, 1e-5f);

    const float before = Yaw(*second);
    // The length is about 0.141. The direction points to a yaw of about 2.356, so if it were not
    // ignored the yaw would visibly change.
    second->TurnTowards(16, Vec3{0.1f, 0, -0.1f}, second->GetCoords().GetOrigin()); // shorter than 0.2
    EXPECT_EQ(Yaw(*second), before);
}

TEST_F(CharacterNavigationTest, APathGoesRoundTheWallAndAPrecomputedOneIsReused) {
    Character* character = Place(world_.InA(5, 10));
    PathFollower& follower = character->GetPathFollower();
    const WorldVec3 from = character->GetPosition();
    const WorldVec3 to = world_.InA(25, 10);
    bool there = false;
    ASSERT_TRUE(follower.PlanPath(from, to, there));
    EXPECT_FALSE(there);
    ASSERT_NE(follower.GetPath(), nullptr);
    EXPECT_GT(follower.GetPath()->GetLength(), 22.0f); // longer than the straight 20 units
    EXPECT_EQ(follower.GetDestination(), to);
    follower.Stop();
    EXPECT_EQ(follower.GetPath(), nullptr);

    // The reachability check leaves its path with the follower for later use, so it has to run
    // while the mesh is still loaded.
    ASSERT_TRUE(character->IsReachable(to, 0.5f));
    world_.UnloadMesh(); // the cached path needs no further search
    WorldVec3 other = from;
    other.TranslateLocal(Vec3{0.01f, 0, 0});
    // A start only 0.01 away does not match the cached path, so a new search is needed, and
    // without a mesh it fails.
    EXPECT_FALSE(follower.PlanPath(other, to, there));
    // The exact start and target still succeed, which also shows that the failed attempt did not
    // discard the cached path.
    EXPECT_TRUE(follower.PlanPath(from, to, there));
    EXPECT_NE(follower.GetPath(), nullptr);
}

TEST_F(CharacterNavigationTest, ThePointBeforeATargetLiesThatFarAlongThePath) {
    Character* character = Place(world_.InA(5, 10));
    PathFollower& follower = character->GetPathFollower();
    // The target is 8 units from the character along z, so 3 units before it is about (5, 5).
    const WorldVec3 target = world_.InA(5, 2);
    const WorldVec3 before = follower.PointBefore(target, 3.0f);
    EXPECT_NEAR((before - target).Length(), 3.0f, 0.05f);
    EXPECT_EQ(follower.PointBefore(target, 0.0f), target);
    EXPECT_EQ(follower.PointBefore(target, 50.0f), follower.GetPosition()); // longer than the path
}

TEST_F(CharacterNavigationTest, SetPositionMovesTheCharacterAndItsFollower) {
    Character* character = Place(world_.InA(5, 10));
    character->SetPosition(world_.InA(9, 12));
    EXPECT_EQ(character->GetCoords().GetOrigin(), world_.InA(9, 12));
    EXPECT_EQ(character->GetPosition(), world_.InA(9, 12));
    // An offset of 0.3 on both axes, about 0.42 in all, still counts as being there; 0.5 on both,
    // about 0.71, does not.
    EXPECT_TRUE(character->IsAtPathPosition(world_.InA(9.3f, 12.3f)));
    EXPECT_FALSE(character->IsAtPathPosition(world_.InA(9.5f, 12.5f)));
}

TEST_F(CharacterNavigationTest, ASlotInsideADynamicObstacleIsNeverGiven) {
    Character* owner = Place(world_.InA(8, 10));
    owner->GetAttackerRing().SetSlotCount(4);        // made by class name, so no record gave it slots
    Character* attacker = Place(world_.InA(12, 10)); // nearest to slot 0, at (11, 10)
    // The box spans x from 10.5 to 11.5 and z from 9.5 to 10.5, so it covers slot 0, which lies 3
    // units from the owner at (8, 10).
    OrientedBox block;
    block.center = {11.0f, 1.0f, 10.0f};
    block.half = {0.5f, 1.0f, 0.5f};
    DynamicObstacle obstacle;
    obstacle.SetBox(world_.A(), block);
    obstacle.Add();
    ASSERT_TRUE(obstacle.IsRegistered());
    EXPECT_TRUE(PathFinder::Get().IsInsideObstacle(world_.InA(11.2f, 10.3f)));
    // This point is 0.2 beyond the box's edge at 11.5.
    EXPECT_FALSE(PathFinder::Get().IsInsideObstacle(world_.InA(11.7f, 10.0f)));

    WorldVec3 out;
    owner->GetAttackerRing().TakeSlot(out, attacker->GetObjectId(), false, 3.0f);
    // A place with a region shows that another slot was given; without this check, the two below
    // would also pass if no slot had been found.
    ASSERT_NE(out.GetRegion(), nullptr);
    EXPECT_EQ(owner->GetAttackerRing().GetOccupant(0), 0u);
    EXPECT_NE(out, world_.InA(11, 10));
    // The path finder is shared with later tests, so the obstacle must not stay registered.
    obstacle.Remove();
}

TEST_F(CharacterNavigationTest, RespawnMovesTheBodyFreesItAndMarksItRespawning) {
    Character* character = Place(world_.InA(5, 10));
    // Trapped and dead first, so that the respawn has both states to undo.
    character->StartTrap();
    character->SetLifeState(LifeState::Dead);
    character->Respawn(WorldCoords(world_.InA(20, 30)));
    EXPECT_EQ(character->GetLifeState(), LifeState::Respawning);
    EXPECT_FALSE(character->IsTrapped());
    // The trap is already gone here, so it is the respawning state that keeps the character from
    // acting until SetAlive.
    EXPECT_FALSE(character->CanAct());
    const Vec3 at = character->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_FLOAT_EQ(at.x, 20.0f);
    EXPECT_FLOAT_EQ(at.z, 30.0f);
    EXPECT_EQ(character->GetPosition(), character->GetCoords().GetOrigin());
    character->SetAlive();
    EXPECT_TRUE(character->CanAct());
}

TEST_F(CharacterNavigationTest, WarpingARunningCharacterStopsItsMove) {
    Character* character = Place(world_.InA(5, 10));
    bool there = false;
    // The warp needs a path to drop, so one is planned before the running state is set by hand.
    ASSERT_TRUE(character->GetPathFollower().PlanPath(character->GetPosition(), world_.InA(25, 10), there));
    character->SetActionState(ActionState::Running);
    character->Warp(WorldCoords(world_.InA(6, 30)));
    EXPECT_EQ(character->GetActionState(), ActionState::Stopped);
    EXPECT_EQ(character->GetPath(), nullptr);
    EXPECT_FLOAT_EQ(character->GetPosition().GetRegionPosition().z, 30.0f);
}

} // namespace
} // namespace GAME::Testing
