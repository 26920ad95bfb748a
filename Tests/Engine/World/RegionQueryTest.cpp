/*
 * Checks a ray against a box, then runs region queries on a loaded map: reachability by
 * connections, gathering of neighbours, culling by planes, and reading a box while another thread
 * writes it. The fixture builds a map file, loads it into its own world and clears that world
 * before the base fixture is torn down. The tests name regions by map index, so the expected
 * results depend on the order of the offsets.
 */
#include "Engine/Level/BoxTests.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/World/WorldFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace GAME::Testing {
namespace {

TEST(RayIntersectsBoxTest, SlabsGiveTheEntryDistance) {
    // Centre and half extents: the box spans -1 to 1 on each axis.
    const AABB box{{0, 0, 0}, {1, 1, 1}};
    struct Case {
        const char* what;
        Vec3 origin;
        Vec3 direction;
        // Counted in multiples of the direction, not in units: (1, 1, 0) from (-5, -5, 0) meets
        // the corner at 4, though it lies about 5.66 units away.
        float distance;
    } cases[] = {
        {"from inside", {0.5f, -0.5f, 0.2f}, {1, 0, 0}, 0.0f},
        {"straight at a face", {-5, 0, 0}, {1, 0, 0}, 4.0f},
        {"pointing away", {-5, 0, 0}, {-1, 0, 0}, kNoHit},
        {"grazing an edge", {-5, 1, 0}, {1, 0, 0}, 4.0f},
        {"just past the edge", {-5, 1.01f, 0}, {1, 0, 0}, kNoHit},
        {"the farther slab decides", {-5, -5, 0}, {0.6f, 0.8f, 0}, 4.0f / 0.6f},
        {"at a corner, a tie of slabs", {-5, -5, 0}, {1, 1, 0}, 4.0f},
        {"beside the box, parallel to it", {-3, 0, 0}, {0, 1, 0}, kNoHit},
        {"from above, down onto the top", {0.5f, 10, 0.5f}, {0, -1, 0}, 9.0f},
    };
    for (const Case& c : cases) {
        const float got = RayIntersectsBox(box, Ray{c.origin, c.direction});
        // A miss must return the marker exactly; the tolerance is for computed distances only.
        if (c.distance == kNoHit) {
            EXPECT_EQ(got, kNoHit) << c.what;
        } else {
            EXPECT_NEAR(got, c.distance, 1e-4f) << c.what;
        }
    }
}

/// Ten regions in a row, each 100 units wide and 1 unit from the next, and two far off the row.
class RegionQueryTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MapBuilder map;
        // Centre 50 and half extent 50 span 0 to 100, so a step of 101 leaves a gap of 1, close
        // enough to connect. The last two, indices 10 and 11, touch nothing.
        const IntVec3 offsets[] = {{0, 0, 0},   {101, 0, 0}, {202, 0, 0}, {303, 0, 0}, {404, 0, 0},  {505, 0, 0},
                                   {606, 0, 0}, {707, 0, 0}, {808, 0, 0}, {909, 0, 0}, {0, 0, 5000}, {0, 0, 9000}};
        uint32_t n = 0;
        for (const IntVec3& offset : offsets) {
            map.regions.push_back({{50, 0, 50}, {50, 20, 50}, offset, Guid(4, 0, 0, ++n), "", "none.lvl"});
        }
        Put("world.map", map.Build());
        // A fatal failure in SetUp keeps the test body from running, so R(i) is not used on a map
        // that failed to load.
        ASSERT_TRUE(world_.LoadMap("world.map", true));
        ASSERT_EQ(world_.GetNumRegions(), 12);
    }
    void TearDown() override {
        // The member world_ is destroyed only after TearDown returns, so it is emptied while the
        // base fixture is still up.
        world_.Clear();
        WorldFixture::TearDown();
    }
    Region* R(int i) { return world_.GetRegion(i); }
    World world_;
};

TEST_F(RegionQueryTest, ReachableWithinTheGivenNumberOfConnections) {
    EXPECT_TRUE(world_.IsRegionReachable(R(0), R(0), 8));
    EXPECT_TRUE(world_.IsRegionReachable(R(0), R(1), 1));
    EXPECT_TRUE(world_.IsRegionReachable(R(0), R(8), 8)) << "eight connections away";
    EXPECT_FALSE(world_.IsRegionReachable(R(0), R(9), 8)) << "nine connections away";
    EXPECT_TRUE(world_.IsRegionReachable(R(9), R(1), 8));
    // The limit of 20 exceeds any path among twelve regions, so only the missing link can make
    // this false.
    EXPECT_FALSE(world_.IsRegionReachable(R(0), R(10), 20)) << "not connected at all";
    EXPECT_FALSE(world_.IsRegionReachable(nullptr, R(0), 8));

    std::set<Region*> near;
    world_.CollectConnectedRegions(R(4), near, 1);
    // The region, its neighbours, and one expansion beyond them.
    EXPECT_EQ(near, (std::set<Region*>{R(2), R(3), R(4), R(5), R(6)}));
}

TEST_F(RegionQueryTest, FrustumCullingCompactsSurvivorsFromTheEnd) {
    std::vector<Region*> got;
    world_.GetRegionsInFrustum(got, R(0), ConvexVolume(), false);
    std::vector<Region*> all;
    for (int i = 0; i < 12; ++i) {
        all.push_back(R(i));
    }
    EXPECT_EQ(got, all) << "no planes: every region, in map order";

    // x ≤ 450 in region 0's frame keeps regions 0 to 4 and the two far ones (10, 11). The five
    // removed places 5 to 9 are filled from the end: 5 takes 11, 6 takes 10.
    ConvexVolume planes;
    planes.SetPlaneCount(1);
    // Inside means -x + 450 >= 0. Region 4 starts at 404 and straddles the plane, so it stays;
    // region 5 starts at 505 and goes.
    planes.SetPlane(0, Plane({-1, 0, 0}, 450.0f));
    got.clear();
    world_.GetRegionsInFrustum(got, R(0), planes, false);
    EXPECT_EQ(got, (std::vector<Region*>{R(0), R(1), R(2), R(3), R(4), R(11), R(10)}));

    got.clear();
    world_.GetRegionsInFrustum(got, R(0), planes, true);
    EXPECT_EQ(got, (std::vector<Region*>{R(0), R(1), R(2), R(3), R(4)})) << "only the connected ones";

    got.clear();
    world_.GetRegionsInFrustum(got, nullptr, planes, false);
    EXPECT_TRUE(got.empty());
}

} // namespace
TEST_F(RegionQueryTest, ABoxReadWhileTheLoaderReplacesItIsTheOldOrTheNewOneWhole) {
    // The loading thread replaces a region's box as it reads the level while the main thread's
    // queries read it; a read must never mix floats of two boxes.
    const AABB a{{1, 2, 3}, {4, 5, 6}};
    // Differs from a in all six floats, so a mix of any of them matches neither box.
    const AABB b{{-10, -20, -30}, {40, 50, 60}};
    Region& region = *R(0);
    // Set before the writer starts, or an early read could find the map's own box and count as
    // mixed.
    region.SetBoundingBox(a);
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; i < 200000 && !stop.load(); ++i) {
            region.SetBoundingBox(i % 2 == 0 ? b : a);
        }
        stop.store(true);
    });
    int mixed = 0;
    int reads = 0;
    while (!stop.load()) {
        const AABB box = region.GetBoundingBox();
        const bool isA = box.center == a.center && box.half == a.half;
        const bool isB = box.center == b.center && box.half == b.half;
        mixed += isA || isB ? 0 : 1;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
    // The writer's last pass, i = 199999, is odd and stores a, so b is a real change.
    region.SetBoundingBox(b);
    EXPECT_EQ(region.GetBoundingBox().half, b.half);
}

} // namespace GAME::Testing
