/*
 * Walks paths made of mesh segments and direct segments: each Advance call spends distance along
 * them, writes position and direction to the caller's variables and returns what could not be
 * walked. Walking uses the path up, so GetLength tells the distance still ahead and the order of
 * the Advance calls matters. Mesh segments take points in mesh space, direct ones world positions.
 * The last test follows a dropped path's point storage into the next path.
 */
#include "Engine/Navigation/PathRecast.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Utility/ReusedStorage.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::NavigationWorld;

// With no segments there is nothing to spend distance on, so all 2.5 units come back, and the end
// and position have no region.
TEST(PathRecast, ANewPathHasNoLengthAndGivesBackTheWholeDistance) {
    PathRecast path;
    EXPECT_EQ(path.GetLength(), 0.0f);
    WorldVec3 position;
    Vec3 direction;
    EXPECT_EQ(path.Advance(position, direction, 2.5f), 2.5f);
    EXPECT_EQ(path.GetEnd().GetRegion(), nullptr);
    EXPECT_EQ(path.GetPosition().GetRegion(), nullptr);
}

class PathRecastWorld : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use Mesh() without
    // checking that it loaded.
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        ASSERT_TRUE(world_.LoadMesh());
    }
    NavigationWorld world_;
};

TEST_F(PathRecastWorld, WalkingExactlyToTheEndAndBeyond) {
    PathMeshRecast& mesh = world_.Mesh();
    PathRecast path;
    // Three units along x and four along z make a leg of length 5 with heading (0.6, 0.8); walking
    // 2 of it reaches x = 3.2.
    path.AddMeshSegment(&mesh, nullptr, {mesh.ToMeshSpace(world_.InA(2, 2)), mesh.ToMeshSpace(world_.InA(5, 6))});
    EXPECT_FLOAT_EQ(path.GetLength(), 5.0f);
    WorldVec3 position;
    Vec3 direction;
    EXPECT_EQ(path.Advance(position, direction, 2.0f), 0.0f);
    EXPECT_NEAR(position.GetRegionPosition().x, 2.0f + 0.6f * 2.0f, 1e-4f);
    EXPECT_NEAR(direction.x, 0.6f, 1e-5f);
    EXPECT_NEAR(direction.z, 0.8f, 1e-5f);
    EXPECT_FLOAT_EQ(path.GetLength(), 3.0f);
    // Exactly the rest: the end point, nothing left over.
    EXPECT_NEAR(path.Advance(position, direction, 3.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(position.GetRegionPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(position.GetRegionPosition().z, 6.0f, 1e-4f);
    EXPECT_EQ(position.GetRegion(), world_.A());
    // Past the end, the distance comes back unchanged.
    EXPECT_EQ(path.Advance(position, direction, 1.25f), 1.25f);
}

TEST_F(PathRecastWorld, ASurplusIsReturnedAndAZeroLengthLegKeepsTheHeading) {
    PathMeshRecast& mesh = world_.Mesh();
    Vec3 a = mesh.ToMeshSpace(world_.InA(2, 2));
    Vec3 b = mesh.ToMeshSpace(world_.InA(6, 2));
    PathRecast path;
    // The legs are 4 and 0 long, so 6 units leave 2 over. Normalising the zero leg would divide by
    // zero, hence the check for a finite direction.
    path.AddMeshSegment(&mesh, nullptr, {a, b, b});
    WorldVec3 position;
    Vec3 direction;
    EXPECT_NEAR(path.Advance(position, direction, 6.0f), 2.0f, 1e-4f);
    EXPECT_NEAR(direction.x, 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(direction.x) && std::isfinite(direction.z));
    EXPECT_NEAR(position.GetRegionPosition().x, 6.0f, 1e-4f);
}

TEST_F(PathRecastWorld, DirectSegmentsStayInOneRegionAndJoinAfterMeshSegments) {
    PathRecast path;
    // A segment across two regions, or from a position without one, is dropped and adds nothing to
    // the list.
    path.AppendDirectSegment(world_.InA(1, 1), world_.InB(1, 1));
    EXPECT_TRUE(path.GetSegments().empty());
    path.AppendDirectSegment(WorldVec3(), world_.InA(1, 1));
    EXPECT_TRUE(path.GetSegments().empty());

    PathMeshRecast& mesh = world_.Mesh();
    path.AddMeshSegment(&mesh, nullptr, {mesh.ToMeshSpace(world_.InA(2, 2)), mesh.ToMeshSpace(world_.InA(2, 5))});
    PathRecast tail;
    tail.AppendDirectSegment(world_.InA(2, 5), world_.InA(6, 5));
    path.AppendPath(tail);
    EXPECT_TRUE(tail.GetSegments().empty());
    ASSERT_EQ(path.GetSegments().size(), 2u);
    EXPECT_FLOAT_EQ(path.GetLength(), 7.0f);
    EXPECT_EQ(path.GetEnd(), world_.InA(6, 5));
    WorldVec3 position;
    Vec3 direction;
    // Five units use up the mesh segment's 3 and go 2 into the direct one, so x = 2 + 2 = 4. Two
    // remain, and asking for 4 returns 2.
    EXPECT_EQ(path.Advance(position, direction, 5.0f), 0.0f);
    EXPECT_EQ(path.GetCurrentSegment(), 1);
    EXPECT_NEAR(position.GetRegionPosition().x, 4.0f, 1e-4f);
    EXPECT_NEAR(path.Advance(position, direction, 4.0f), 2.0f, 1e-4f);
    path.Clear();
    EXPECT_EQ(path.GetLength(), 0.0f);
}

TEST_F(PathRecastWorld, APathMadeAfterAnotherWasDroppedStartsEmptyInTheRoomThatOneGrewTo) {
    if (!GAME::kKeepsScratchStorage) {
        GTEST_SKIP() << "the address sanitizer's build frees each path's storage";
    }
    PathMeshRecast& mesh = world_.Mesh();
    std::vector<Vec3> points;
    for (int i = 0; i < 12; ++i) {
        points.push_back(mesh.ToMeshSpace(world_.InA(2, 2.0f + static_cast<float>(i))));
    }
    const Vec3* room = nullptr;
    {
        auto first = std::make_unique<PathRecast>();
        first->AppendDirectSegment(world_.InA(1, 1), world_.InA(2, 1));
        first->AddMeshSegment(&mesh, nullptr, points);
        ASSERT_EQ(first->GetSegments().size(), 2u);
        // Only the address is kept for comparison; nothing may be read through it once the first
        // path is destroyed. The 12-point list is chosen because its room also holds the next
        // path's four points.
        room = first->GetSegments()[1].points.data();
    }
    auto next = std::make_unique<PathRecast>();
    EXPECT_TRUE(next->GetSegments().empty()) << "nothing of the dropped path is left";
    EXPECT_EQ(next->GetLength(), 0.0f);
    next->AddMeshSegment(&mesh, nullptr, {points[0], points[1], points[2], points[3]});
    ASSERT_EQ(next->GetSegments().size(), 1u);
    EXPECT_FLOAT_EQ(next->GetLength(), 3.0f);
    EXPECT_EQ(next->GetSegments()[0].points.data(), room)
        << "the new segment's points lie where the dropped path's longest list did";
}

} // namespace
} // namespace GAME
