// The navigation baked for a grid-built level: two rooms of three by three cells with one doorway
// in the wall between them. Walkers go round the wall through the doorway, an obstacle standing in
// the doorway's way is walked round, and a grid with its doorway closed gives no way through.
#include "Tools/ContentBuilder/Navigation/GridNavigation.h"

#include "Engine/Level/GridRegion.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/ArzFixture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace GAME {
namespace {

using Testing::FloatBits;
using Testing::NavigationWorld;

constexpr const char* kPieces = "records\\cells.dbr";
constexpr float kSpacing = 4.0f;

class GridNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        Testing::ArzBuilder arz;
        arz.Add(kPieces, Testing::RecordBytes()
                             .Entry(2, arz.Str("Class"), {arz.Str("GridSystem")})
                             .Entry(1, arz.Str("cellSpacingX"), {FloatBits(kSpacing)})
                             .Entry(1, arz.Str("cellSpacingY"), {FloatBits(kSpacing)})
                             .Entry(1, arz.Str("cellSpacingZ"), {FloatBits(kSpacing)}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    void TearDown() override {
        if (registered_) {
            PathFinder::Get().RemoveRecastMesh(&mesh_);
            mesh_.Clear();
        }
        grid_.reset();
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    }

    /// Rooms at cells x 0..2 and 3..5, z 0..2; the edge from corner (3, 1) to (3, 2) open when asked.
    void Build(bool doorway) {
        grid_ = std::make_unique<GridRegion>(world_.A());
        grid_->SetGridSystem(kPieces);
        grid_->SetSize(6, 1, 3);
        auto wall = [this](int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
            for (int32_t i = 2 * std::min(x0, x1); i <= 2 * std::max(x0, x1); ++i) {
                for (int32_t k = 2 * std::min(z0, z1); k <= 2 * std::max(z0, z1); ++k) {
                    grid_->SetLatticeValue(i, 0, k, 1);
                }
            }
        };
        wall(0, 0, 6, 0);
        wall(0, 3, 6, 3);
        wall(0, 0, 0, 3);
        wall(6, 0, 6, 3);
        wall(3, 0, 3, 3);
        if (doorway) {
            grid_->SetLatticeValue(6, 0, 3, 0);
        }
        BinaryWriter writer(1024);
        std::string error;
        ASSERT_TRUE(BakeGridNavigation(*grid_, {world_.A()->GetId(), {0, 0, 0}}, writer, error)) << error;
        MemoryReader reader(writer.GetData(), writer.GetSize());
        ASSERT_TRUE(mesh_.Read(reader));
        PathFinder::Get().AddRecastMesh(&mesh_);
        registered_ = true;
    }

    struct Walk {
        float length = 0.0f;
        float crossingZ = NAN;           ///< z where the walk crosses the wall between the rooms
        float lowestZPastX16 = INFINITY; ///< the nearest the walk comes to z 0 over x 16..18
        Vec3 end;
    };
    static Walk WalkAlong(Path& path) {
        Walk walk;
        WorldVec3 position = path.GetPosition();
        Vec3 direction;
        Vec3 previous = position.GetRegionPosition();
        for (int step = 0; step < 4000; ++step) {
            const float left = path.Advance(position, direction, 0.25f);
            const Vec3 p = position.GetRegionPosition();
            walk.length += std::hypot(p.x - previous.x, p.z - previous.z);
            if ((previous.x < 12.0f) != (p.x < 12.0f) && std::isnan(walk.crossingZ)) {
                walk.crossingZ = p.z;
            }
            if (p.x > 16.0f && p.x < 18.0f) {
                walk.lowestZPastX16 = std::min(walk.lowestZPastX16, p.z);
            }
            previous = p;
            if (left > 0.0f) {
                break;
            }
        }
        walk.end = previous;
        return walk;
    }

    NavigationWorld world_;
    DatabaseArchive archive_;
    std::unique_ptr<GridRegion> grid_;
    PathMeshRecast mesh_;
    bool registered_ = false;
};

TEST_F(GridNavigationTest, FloorsAndWallSlabsFollowTheLattice) {
    Build(true);
    std::vector<NavigationTriangle> triangles;
    AddGridNavigationTriangles(*grid_, 3, triangles);
    // 18 floor squares; walls: 6 + 6 edges along x, 3 + 3 + 2 along z (one edge is the doorway);
    // two triangles a square, ten a slab.
    EXPECT_EQ(triangles.size(), 18u * 2 + 20u * 10);
    float highest = 0.0f;
    for (const NavigationTriangle& t : triangles) {
        EXPECT_EQ(t.regionIndex, 3u);
        for (const Vec3& c : t.corners) {
            highest = std::max(highest, c.y);
            EXPECT_GE(c.x, -kGridWallThickness);
            EXPECT_LE(c.x, 6 * kSpacing + kGridWallThickness);
        }
    }
    EXPECT_EQ(highest, kSpacing);
}

TEST_F(GridNavigationTest, APathLeadsThroughTheDoorwayAndRoundAnObstacle) {
    Build(true);
    const WorldVec3 from(world_.A(), {2.0f, 0.0f, 2.0f});
    const WorldVec3 to(world_.A(), {22.0f, 0.0f, 2.0f});
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        std::unique_ptr<Path> path(PathFinder::Get().FindPath(size, from, to));
        ASSERT_TRUE(path);
        const Walk walk = WalkAlong(*path);
        EXPECT_GT(walk.crossingZ, 4.0f);
        EXPECT_LT(walk.crossingZ, 8.0f);
        EXPECT_NEAR(walk.end.x, 22.0f, 0.1f);
        EXPECT_NEAR(walk.end.z, 2.0f, 0.1f);
        // The doorway's near post keeps the walker a radius above z 4.25: longer than the
        // straight 20.
        EXPECT_GT(walk.length, 20.5f);
        EXPECT_LT(walk.length, 22.0f);
    }
    // A crate in the second room, across the line from the doorway to the goal.
    OrientedBox crate;
    crate.center = {17.0f, 1.0f, 4.0f};
    crate.half = {1.0f, 1.0f, 4.5f};
    DynamicObstacle obstacle;
    obstacle.SetBox(world_.A(), crate);
    obstacle.Add();
    ASSERT_TRUE(obstacle.IsRegistered());
    mesh_.Update(0.1f);
    std::unique_ptr<Path> path(PathFinder::Get().FindPath(1, from, to));
    ASSERT_TRUE(path);
    const Walk walk = WalkAlong(*path);
    EXPECT_GT(walk.crossingZ, 4.0f);
    EXPECT_LT(walk.crossingZ, 8.0f);
    EXPECT_NEAR(walk.end.x, 22.0f, 0.1f);
    // Round the crate's far end at z 8.5, back down to the goal.
    EXPECT_GT(walk.lowestZPastX16, 8.5f);
    EXPECT_GT(walk.length, 24.0f);
    obstacle.Remove();
    mesh_.Update(0.1f);
}

TEST_F(GridNavigationTest, AClosedWallGivesNoWayIntoTheOtherRoom) {
    Build(false);
    std::unique_ptr<Path> path(PathFinder::Get().FindPath(1, WorldVec3(world_.A(), {2.0f, 0.0f, 2.0f}),
                                                          WorldVec3(world_.A(), {22.0f, 0.0f, 2.0f})));
    if (path) {
        const Walk walk = WalkAlong(*path);
        EXPECT_LT(walk.end.x, 12.0f) << "the walk must end in the first room";
    }
}

} // namespace
} // namespace GAME
