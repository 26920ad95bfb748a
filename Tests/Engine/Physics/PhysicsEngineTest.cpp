/*
 * Drives the physics engine frame by frame with boxes, a mesh floor and a terrain, and checks what
 * the entities are told about collisions and about falling out. A body needs one frame before it
 * can join; it then waits as pending, is simulated from a later frame on, and leaves the simulated
 * set when it comes to rest or is removed. Other tests call the helpers that merge contacts and
 * that turn the words for a rag-doll blow into directions, comparing their results with values
 * worked out by hand.
 */
#include "Tests/Engine/Physics/PhysicsFixture.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Physics/PhysicsEngine.h"
#include "Engine/Physics/PhysicsRigidBody.h"
#include "Engine/Physics/RagDollReaction.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <ode/ode.h>

namespace GAME::Testing {

GAME_REGISTER_CLASS(PhysicsTestBox, Entity);

namespace {

// AddEntity turns a body away until a frame has updated it, and says so in the log. A second call
// for the same body succeeds without a second pending entry.
TEST_F(PhysicsTest, AddingNeedsAFirstUpdateAndAWorldPlace) {
    LogCapture log;
    PhysicsTestBox* body = Place({0, 5, 0}, {0.25f, 0.25f, 0.25f}, PhysicsType::RigidBody);
    EXPECT_FALSE(physics_->AddEntity(body));
    EXPECT_TRUE(log.Contains("before initialization"));
    Frame(16);
    EXPECT_TRUE(physics_->AddEntity(body));
    EXPECT_TRUE(body->HasPhysicsObject());
    EXPECT_TRUE(physics_->AddEntity(body)); // already simulated: nothing more
    EXPECT_EQ(physics_->GetPendingCount(), 1u);
    // A controlled entity is accepted but gets no physics object, and setting its spin does not
    // create one either.
    PhysicsTestBox* controlled = Place({5, 5, 0}, {0.25f, 0.25f, 0.25f}, PhysicsType::Controlled);
    EXPECT_TRUE(physics_->AddEntity(controlled));
    EXPECT_FALSE(controlled->HasPhysicsObject());
    physics_->SetAngularVelocity(controlled, {1, 0, 0});
    EXPECT_FALSE(controlled->HasPhysicsObject());
}

TEST_F(PhysicsTest, StepsWholeStepsOfTheFrameAndNoMoreThanSix) {
    PhysicsTestBox* body = Place({0, 10, 0}, {0.25f, 0.25f, 0.25f}, PhysicsType::RigidBody);
    Frame(0);
    physics_->SetLinearVelocity(body, {0, 0, 0});
    // The expected count is the frame time over 20 ms, rounded up and capped at 6: 21 ms gives 2,
    // 100 ms gives 5, and 500 ms would need 25 but gets 6. The cases run one after another on the
    // same engine, so 16 ms giving 1 right after 500 shows that the time cut off is not carried
    // over.
    const std::pair<int, int> cases[] = {{0, 0},  {15, 1},  {20, 1},  {21, 2},  {40, 2},
                                         {50, 3}, {100, 5}, {120, 6}, {500, 6}, {16, 1}};
    for (auto [ms, steps] : cases) {
        Frame(ms);
        EXPECT_EQ(physics_->GetLastStepCount(), steps) << ms;
    }
}

TEST_F(PhysicsTest, ChangingTheKindTwiceKeepsOneEntry) {
    PhysicsTestBox* body = Place({0, 10, 0}, {0.25f, 0.25f, 0.25f}, PhysicsType::RigidBody);
    // A frame of no length still counts as the first update, without which AddEntity would refuse
    // the body.
    Frame(0);
    ASSERT_TRUE(physics_->AddEntity(body));
    Frame(16);
    EXPECT_EQ(physics_->GetSimulatedCount(), 1u);
    body->SetPhysicsType(PhysicsType::RigidBody);
    body->SetPhysicsType(PhysicsType::RigidBody);
    EXPECT_TRUE(body->HasPhysicsObject());
    // The entry may be pending or simulated until the next frame has run, so it is the sum that
    // has to stay at 1.
    EXPECT_EQ(physics_->GetSimulatedCount() + physics_->GetPendingCount(), 1u);
    Frame(16);
    EXPECT_EQ(physics_->GetSimulatedCount(), 1u);
    physics_->RemoveEntity(body);
    EXPECT_FALSE(body->HasPhysicsObject());
    Frame(16);
    EXPECT_EQ(physics_->GetSimulatedCount(), 0u);
}

// Sizes are half extents: a floor centred at -0.5 with a half height of 0.5 has its top at 0, so a
// box of 0.25 rests with its centre at 0.25. The floor has no physics kind of its own and is still
// told of the collision, with the body as its partner.
TEST_F(PhysicsTest, AThrownBodyLandsReportsTheCollisionAndComesToRest) {
    PhysicsTestBox* floor = Place({0, -0.5f, 0}, {20, 0.5f, 20}, PhysicsType::None);
    PhysicsTestBox* body = Place({-2, 3, 0}, {0.25f, 0.25f, 0.25f}, PhysicsType::RigidBody);
    EXPECT_TRUE(ThrowUntilRest(body, {2, 1, 0})) << "the body never came to rest";
    EXPECT_GT(body->collisions, 0);
    EXPECT_EQ(body->lastOther, floor);
    EXPECT_GT(body->lastNormal.y, 0.9f);
    EXPECT_GT(floor->collisions, 0);
    EXPECT_EQ(floor->lastOther, body);
    const Vec3 p = body->GetCoords().GetOrigin().GetRegionPosition();
    EXPECT_NEAR(p.y, 0.25f, 0.05f);
    EXPECT_GT(p.x, -2.0f);
    // Coming to rest takes the body out of the simulated set, so none is left.
    EXPECT_EQ(physics_->GetSimulatedCount(), 0u);
}

/// A mesh of one quad whose collision chunk is a 20 by 20 floor at height 0, in two triangles;
/// the damaged one names a vertex that does not exist.
std::string FloorMesh(bool damaged = false) {
    Bytes collision;
    // The second and third numbers are the counts, two triangles and four vertices.
    collision.I32(1).I32(2).I32(4);
    // Each triangle is three vertex indices and a surface kind, here 3. The orders 0, 2, 1 and 0,
    // 3, 2 make both face up: the cross product of the edges from vertex 0 has a positive y.
    // Vertices run from 0 to 3, so index 4 in the damaged mesh points past the end.
    collision.I32(0).I32(2).I32(1).I32(3).I32(0).I32(3).I32(damaged ? 4 : 2).I32(3);
    for (Vec3 v : {Vec3{-10, 0, -10}, Vec3{10, 0, -10}, Vec3{10, 0, 10}, Vec3{-10, 0, 10}}) {
        collision.F32(v.x).F32(v.y).F32(v.z);
    }
    Bytes b = Header(11);
    b.Chunk(4, StaticVertices()).Chunk(5, Faces(kQuad, {{}})).Chunk(7, Materials(1));
    b.Chunk(10, Bounds({-10, -0.1f, -10}, {10, 0.1f, 10})).Chunk(2, collision.data);
    return b.AsString();
}

TEST_F(PhysicsTest, AThrownBodyLandsOnACollisionMesh) {
    WriteFile(dir_ / "meshes/floor.msh", FloorMesh());
    WriteFile(dir_ / "records/floor.dbr", "Class,Actor,\nmesh,meshes/floor.msh,\n");
    auto* floor = ObjectManager::Instance().CreateObjectFromFile<Actor>("records/floor.dbr");
    ASSERT_NE(floor, nullptr);
    ASSERT_TRUE(engine_->GetWorld()->AddEntity(floor, WorldCoords(region_, Coords::FromTranslation({0, 0, 0})), true));
    ASSERT_NE(floor->GetPhysicsMesh(), nullptr);
    MeshRayHit ray;
    // Straight down from height 5 to the floor at 0 is a distance of 5, and detail brings back the
    // 3 stored with the triangle that was hit.
    floor->GetMeshInstance()->RayCast(Ray{{1, 5, 1}, {0, -1, 0}}, ray, false);
    EXPECT_FLOAT_EQ(ray.distance, 5.0f);
    EXPECT_EQ(ray.detail, 3u); // the floor's surface kind
    floor->UpdateHierarchy(0);
    floor->UpdateBounds();

    PhysicsTestBox* body = Place({-2, 3, 0}, {0.25f, 0.25f, 0.25f}, PhysicsType::RigidBody);
    EXPECT_TRUE(ThrowUntilRest(body, {2, 1, 0})) << "the body never came to rest";
    EXPECT_GT(body->collisions, 0);
    EXPECT_EQ(body->lastOther, floor);
    EXPECT_GT(body->lastNormal.y, 0.9f);
    EXPECT_NEAR(body->GetCoords().GetOrigin().GetRegionPosition().y, 0.25f, 0.05f);

    // The test created this actor itself, so it also takes it out of the world before destroying
    // it; the world should not be left holding an object that is gone.
    engine_->GetWorld()->RemoveEntity(floor);
    ObjectManager::Instance().DestroyObject(floor);
}

// The actor is still created, but without a physics mesh, and the log tells why. It was not added
// to the world, so destroying it is enough.
TEST_F(PhysicsTest, ADamagedCollisionMeshFailsItsMesh) {
    LogCapture log;
    WriteFile(dir_ / "meshes/broken.msh", FloorMesh(true));
    WriteFile(dir_ / "records/broken.dbr", "Class,Actor,\nmesh,meshes/broken.msh,\n");
    auto* broken = ObjectManager::Instance().CreateObjectFromFile<Actor>("records/broken.dbr");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetPhysicsMesh(), nullptr);
    EXPECT_TRUE(log.Contains("damaged collision mesh"));
    ObjectManager::Instance().DestroyObject(broken);
}

/// The region's level carries a run-time terrain of 3 x 3 heights, all 1, over x and z 0 to 2.
class PhysicsTerrainTest : public PhysicsTest {
protected:
    std::vector<uint8_t> LevelData() override {
        Bytes terrain;
        terrain.I32(2).U32(1).U32(0).U32(3).U32(3).U32(0).U32(0).U32(0).U32(0);
        // Three heights a side span two cells, which is how the terrain reaches from 0 to 2.
        for (int i = 0; i < 9; ++i) {
            terrain.F32(1.0f);
        }
        terrain.U32(0);
        Bytes level;
        level.U8('L').U8('V').U8('L').U8(13);
        level.Chunk(6, terrain.data);
        return level.data;
    }
};

// The resting height is the terrain's 1 plus the half size 0.25. The ground ends at x 2, so the
// start at 0.6 and the throw have to keep the landing within it.
TEST_F(PhysicsTerrainTest, AThrownBodyLandsOnTheTerrain) {
    PhysicsTestBox* body = Place({0.6f, 3, 1}, {0.25f, 0.25f, 0.25f}, PhysicsType::RigidBody);
    EXPECT_TRUE(ThrowUntilRest(body, {1, 1, 0})) << "the body never came to rest";
    EXPECT_GT(body->collisions, 0);
    EXPECT_EQ(body->lastOther, nullptr); // the ground, not an entity
    EXPECT_GT(body->lastNormal.y, 0.9f);
    EXPECT_NEAR(body->GetCoords().GetOrigin().GetRegionPosition().y, 1.25f, 0.05f);
}

TEST_F(PhysicsTest, FallingPastTheKillHeightEndsTheBodyOnce) {
    PhysicsTestBox* body = Place({0, 10, 0}, {0.25f, 0.25f, 0.25f}, PhysicsType::RigidBody);
    Frame(0);
    physics_->SetLinearVelocity(body, {0, -25.1f, 0});
    // The body starts at height 10 and two short frames move it by about one unit, so its height
    // is nowhere near -25. What lies past the limit is its velocity, -25.1 along y.
    physics_->SetKillHeight(body, -25.0f);
    Frame(16);
    // A second frame shows that the end is reported once and not again.
    Frame(16);
    EXPECT_EQ(body->fellOut, 1);
    EXPECT_FALSE(body->HasPhysicsObject());
}

// The first two normals are 5 degrees apart and become one entry with a count of 2. The third is
// 10 degrees from the first and does not join them, although it is only 5 from the second. It and
// the water hit give one entry between them, so four hits end as two.
TEST(PhysicsRigidBodyTest, MergesHitsAtOnePointWithCloseNormals) {
    const float c5 = std::cos(DegreesToRadians(5.0f));
    const float s5 = std::sin(DegreesToRadians(5.0f));
    const float c10 = std::cos(DegreesToRadians(10.0f));
    const float s10 = std::sin(DegreesToRadians(10.0f));
    Contact hits[4];
    hits[0].normal = {0, 1, 0};
    hits[0].depth = 0.1f;
    hits[1].normal = {s5, c5, 0};
    hits[1].depth = 0.2f;
    hits[2].normal = {s10, c10, 0};
    hits[3].kind = kSurfaceWater;
    const auto merged = PhysicsRigidBody::MergeHits(hits, 4);
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0].count, 2);
    // The merged entry keeps the larger depth, not the first one's 0.1 and not the sum of 0.3.
    EXPECT_FLOAT_EQ(merged[0].depth, 0.2f);
}

// From (1, 1) to (4, 5) in x and z is (3, 4), of length 5, which gives (0.6, 0.8). Pull is the
// same direction reversed, and an unknown word gives a zero vector.
TEST_F(PhysicsTest, RagDollPushAndPullPointAlongTheLineOfTheBlow) {
    const WorldVec3 attacker(region_, Vec3{1, 0, 1});
    const WorldVec3 target(region_, Vec3{4, 0, 5});
    const Vec3 push = RagDollDirectionFromPushPull("Push", attacker, target);
    EXPECT_NEAR(push.x, 0.6f, 1e-5f);
    EXPECT_NEAR(push.z, 0.8f, 1e-5f);
    const Vec3 pull = RagDollDirectionFromPushPull("Pull", attacker, target);
    EXPECT_NEAR(pull.x, -0.6f, 1e-5f);
    EXPECT_NEAR(pull.z, -0.8f, 1e-5f);
    EXPECT_EQ(RagDollDirectionFromPushPull("Shove", attacker, target), (Vec3{0, 0, 0}));
}

TEST(RagDollReactionTest, NamesAndDirections) {
    EXPECT_EQ(RagDollReactionFromString("Crumple"), 0);
    EXPECT_EQ(RagDollReactionFromString("TakeHit"), 1);
    EXPECT_EQ(RagDollReactionFromString("random"), 2);
    EXPECT_EQ(RagDollReactionFromString(""), 2);
    // Not a unit vector: its length is 3, and an unknown word again gives zero.
    EXPECT_EQ(RagDollDirectionFromUpDown("Upward"), (Vec3{0, 3, 0}));
    EXPECT_EQ(RagDollDirectionFromUpDown("Sideways"), (Vec3{0, 0, 0}));
    WorldCoords attacker;
    // With the attacker's frame left as constructed, "Right" comes out along negative x.
    EXPECT_EQ(RagDollDirectionFromLeftRight("Right", attacker), (Vec3{-1, 0, 0}));
    // Without regions the positions have no difference to take a direction from.
    EXPECT_EQ(RagDollDirectionFromPushPull("Push", WorldVec3(), WorldVec3()), (Vec3{0, 0, 0}));
    // A reaction nobody has filled in has kind 2, the same as "random", and points straight up at
    // speed 1.
    RagDollReaction reaction;
    EXPECT_EQ(reaction.kind, 2);
    EXPECT_EQ(reaction.direction, (Vec3{0, 1, 0}));
    EXPECT_EQ(reaction.speed, 1.0f);
}

} // namespace
} // namespace GAME::Testing
