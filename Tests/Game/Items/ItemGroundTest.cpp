// An item lying in the shared small world over region A's flat ground, as the physics simulation
// moves it.
#include "Engine/Physics/PhysicsEngine.h"
#include "Game/Items/Item.h"
#include "Tests/Support/Game/CharacterWorld.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

class ItemGroundTest : public CharacterWorldTest {
protected:
    ItemGroundTest() : CharacterWorldTest(FlatGround()) {}
    void Frame(int ms) {
        clock_.Advance(ms);
        UpdateClocks();
        gEngine->GetPhysicsEngine()->Update(world_.InA(20, 20));
    }
};

// A dropped item that falls through the ground and past its kill speed comes back on the ground
// below the point where it fell out.
TEST_F(ItemGroundTest, AnItemThatFallsThroughTheGroundComesBackOnIt) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* item = static_cast<Item*>(objects.CreateObjectByClassName("Item"));
    ASSERT_NE(item, nullptr);
    item->Load(*Record("unloadedBoundingBoxExtents,0.2,\n"));
    // A hero keeps the level loaded; the simulation takes bodies once it has a reference point.
    Place(world_.InA(30, 30), Heroes());
    Frame(0);
    item->SetPhysicsType(PhysicsType::RigidBody);
    ASSERT_TRUE(gEngine->GetWorld()->AddEntity(item, WorldCoords(WorldVec3(world_.A(), {6.0f, -1.5f, 7.0f})), false));
    PhysicsEngine& physics = *gEngine->GetPhysicsEngine();
    ASSERT_TRUE(physics.AddEntity(item));
    Frame(16);
    ASSERT_TRUE(item->HasPhysicsObject());
    physics.SetKillHeight(item, -25.0f);
    physics.SetLinearVelocity(item, {0.0f, -30.0f, 0.0f});
    for (int frame = 0; frame < 5; ++frame) {
        Frame(16);
    }
    const Vec3 at = item->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_NEAR(at.x, 6.0f, 0.01f);
    EXPECT_NEAR(at.y, 0.0f, 0.01f) << "on the ground";
    EXPECT_NEAR(at.z, 7.0f, 0.01f);
    EXPECT_FALSE(item->HasPhysicsObject()) << "at rest";
    gEngine->GetWorld()->RemoveEntity(item);
    objects.DestroyObject(item);
}

} // namespace
} // namespace GAME::Testing
