/*
 * These tests pin down positions and frames that are stored relative to a region, together with
 * the frustum planes and temporary level files that regions handle. The plain tests build Region
 * objects by hand with no world behind them, so the arithmetic rests on the region offsets alone.
 * The WorldPositionTest cases use WorldFixture, and the first of them loads a small map because
 * moving into a neighbour needs a world to search. A point's world position is its region's offset
 * plus its region position, and most of the expected numbers follow from that sum.
 */
#include "Engine/World/WorldCoords.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Strings/Paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

namespace GAME::Testing {
namespace {

// Centre, then half extents: the box runs from -50 to 50 on each axis.
const AABB kBox{{0, 0, 0}, {50, 50, 50}};

TEST(WorldCoordsTest, DifferencesAcrossRegionsAddTheOffsets) {
    Region a(nullptr, 0, "a", kBox, {0, 0, 0}, Guid(1, 0, 0, 0), 0, 0);
    Region b(nullptr, 1, "b", kBox, {100, 0, 0}, Guid(2, 0, 0, 0), 0, 0);
    const WorldVec3 p(&a, {10, 0, 0});
    // In world terms p is at x = 10 and q at 100 - 95 = 5, so p - q is 5 although the raw region
    // positions differ by 105.
    const WorldVec3 q(&b, {-95, 0, 0});
    EXPECT_EQ(p - q, Vec3(5, 0, 0));
    EXPECT_EQ(q - p, Vec3(-5, 0, 0));
    // A position without a region has no place in the world, so the difference is infinite on
    // every axis rather than some plausible number.
    const Vec3 none = p - WorldVec3();
    EXPECT_TRUE(std::isinf(none.x) && std::isinf(none.y) && std::isinf(none.z));
    WorldVec3 moved = q;
    // Changing the region keeps the world point and rewrites the region position: -95 + 100 - 0 =
    // 5.
    moved.ChangeRegion(&a);
    EXPECT_EQ(moved.GetRegion(), &a);
    EXPECT_EQ(moved.GetRegionPosition(), Vec3(5, 0, 0));
    // The translation is a's offset minus b's, 0 - 100: the origin of a lies at x = -100 as seen
    // from b.
    EXPECT_EQ(a.GetTransformTo(&b).t, Vec3(-100, 0, 0));
}

TEST(WorldCoordsTest, EqualityIgnoresPositionsWithoutRegion) {
    Region a(nullptr, 0, "a", kBox, {0, 0, 0}, Guid(1, 0, 0, 0), 0, 0);
    EXPECT_EQ(WorldVec3(nullptr, {1, 2, 3}), WorldVec3(nullptr, {4, 5, 6}));
    EXPECT_FALSE(WorldVec3(&a, {1, 2, 3}) == WorldVec3(&a, {1, 2, 3.5f}));
    EXPECT_FALSE(WorldVec3(&a, {1, 2, 3}) == WorldVec3(nullptr, {1, 2, 3}));
}

TEST(WorldCoordsTest, LookAtBuildsRowsAndDegeneratesToZero) {
    Region a(nullptr, 0, "a", kBox, {0, 0, 0}, Guid(1, 0, 0, 0), 0, 0);
    const WorldVec3 eye(&a, {0, 0, 0});
    // With eye and target in one place there is no direction to normalise. Zero rows are the
    // agreed result, and a caller can test for them, which NaN would make awkward.
    const WorldCoords same = WorldCoords::MakeLookAt(eye, eye, {0, 1, 0});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(same.GetRow(i), Vec3(0, 0, 0));
    }
    // Row 2 is the forward direction F, row 0 is up × F, and row 1 completes the frame.
    const WorldCoords look = WorldCoords::MakeLookAt(eye, WorldVec3(&a, {0, 0, 10}), {0, 1, 0});
    EXPECT_EQ(look.GetRow(2), Vec3(0, 0, 1));
    EXPECT_EQ(look.GetRow(0), Vec3(1, 0, 0)); // up × F
    EXPECT_EQ(look.GetRow(1), Vec3(0, 1, 0));
    // The target is 10 up and 10 ahead. The level form drops the height before normalising, so
    // forward is (0, 0, 1) and not (0, 0.707, 0.707).
    const WorldCoords level = WorldCoords::MakeLookAtLevel(eye, WorldVec3(&a, {0, 10, 10}), {0, 1, 0});
    EXPECT_EQ(level.GetRow(2), Vec3(0, 0, 1));
}

TEST(WorldCoordsTest, InterpolationTakesTheShortWayRound) {
    Region a(nullptr, 0, "a", kBox, {0, 0, 0}, Guid(1, 0, 0, 0), 0, 0);
    // 170 degrees and -170 degrees about y: the short way passes through 180, not 0.
    const Coords r1 = Coords::FromAxisAngle({0, 1, 0}, 2.9670597f);
    const Coords r2 = Coords::FromAxisAngle({0, 1, 0}, -2.9670597f);
    const WorldCoords c1(&a, r1);
    const WorldCoords c2(&a, r2);
    // -170 degrees is the same turn as 190, and halfway from 170 to 190 is 180. A blend the long
    // way would end at 0 degrees, where both checked elements are +1.
    const WorldCoords mid = c1.Interpolate(c2, 0.5f);
    // At 180 degrees row 0 is (-1, 0, 0).
    EXPECT_NEAR(mid.GetRow(0).x, -1.0f, 1e-4);
    EXPECT_NEAR(mid.GetRow(2).z, -1.0f, 1e-4);
}

TEST(WorldCoordsTest, LocalTransformsAndOrthonormalisation) {
    Region a(nullptr, 0, "a", kBox, {0, 0, 0}, Guid(1, 0, 0, 0), 0, 0);
    const WorldCoords base(&a, Coords::FromAxisAngle({0, 1, 0}, 1.5707964f));
    Coords local = Coords::FromTranslation({1, 0, 0});
    const WorldCoords moved = base * local;
    // The step of 1 along x is taken in the turned axes of base. Comparing with RotateVector keeps
    // the check independent of which way a positive angle turns.
    EXPECT_NEAR(moved.GetOrigin().GetRegionPosition().z, base.RotateVector({1, 0, 0}).z, 1e-6);
    // The rows start far from a frame: row 0 · row 1 is 2, row 1 · row 2 is 3, and row 2 is about
    // 5.1 long.
    WorldCoords skewed(WorldVec3(&a, {0, 0, 0}), {2, 0, 0}, {1, 3, 0}, {0, 1, 5});
    skewed.Orthonormalize();
    EXPECT_NEAR(Dot(skewed.GetRow(0), skewed.GetRow(1)), 0.0f, 1e-6);
    EXPECT_NEAR(Dot(skewed.GetRow(1), skewed.GetRow(2)), 0.0f, 1e-6);
    EXPECT_NEAR(skewed.GetRow(2).Length(), 1.0f, 1e-6);
}

class WorldPositionTest : public WorldFixture {};

TEST_F(WorldPositionTest, MovesIntoTheNeighbourOrKeepsItsRegionInEmptySpace) {
    MapBuilder map;
    // Each box spans 0 to 100 in its own region, and the second region is offset by 100, so the
    // two meet at world x = 100.
    map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {0, 0, 0}, Guid(3, 0, 0, 1), "", "a.lvl"});
    map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {100, 0, 0}, Guid(3, 0, 0, 2), "", "b.lvl"});
    Put("w.map", map.Build());
    World world;
    ASSERT_TRUE(world.LoadMap("w.map", false));
    Region* a = world.GetRegion(0);
    Region* b = world.GetRegion(1);
    WorldVec3 p(a, {95, 0, 50});
    // 95 + 10 = 105 is past a's box; less b's offset of 100 it is 5 in b.
    p.Translate({10, 0, 0}, false);
    EXPECT_EQ(p.GetRegion(), b);
    EXPECT_EQ(p.GetRegionPosition(), Vec3(5, 0, 50));
    WorldVec3 q(a, {50, 0, 95});
    q.Translate({0, 0, 10}, false);
    EXPECT_EQ(q.GetRegion(), a) << "no region there: it stays, outside its box";
    EXPECT_EQ(q.GetRegionPosition(), Vec3(50, 0, 105));
    EXPECT_EQ(world.FindRegionContaining(WorldVec3(a, {150, 0, 50})), b);
    // Takes a world position. Because a's offset is zero, the numbers match the region position on
    // the line above.
    EXPECT_EQ(world.GetRegionAtOffset(150, 0, 50), b);
    EXPECT_EQ(world.GetRegionById(Guid(3, 0, 0, 2), true), b) << "found among all when not loaded";
    EXPECT_EQ(world.GetRegionById(Guid(3, 0, 0, 9), true), nullptr);
}

TEST_F(WorldPositionTest, StoredFormsAreLittleEndianWordsAndUnknownRegionsReadAsNone) {
    Region a(nullptr, 0, "a", kBox, {0, 0, 0}, Guid(0x01020304, 5, 6, 7), 0, 0);
    BinaryWriter writer(64);
    const WorldCoords c(WorldVec3(&a, {1, 2, 3}), {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    c.Write(writer);
    // 36 bytes of rows, 12 of position and 16 of id make 64.
    ASSERT_EQ(writer.GetSize(), 64u);
    const uint8_t* d = writer.GetData();
    // Rows (36 bytes), position (12), then the Guid words in order 0 to 3.
    EXPECT_EQ(d[48], 0x04);
    EXPECT_EQ(d[51], 0x01);
    EXPECT_EQ(d[52], 5);
    MemoryReader reader(d, writer.GetSize());
    WorldCoords back;
    // Region a was built by hand and belongs to no world, so its id cannot be found again. The
    // position is still read and kept.
    back.Read(reader);
    EXPECT_TRUE(reader.Ok());
    EXPECT_EQ(back.GetRegion(), nullptr) << "the engine's world has no such region";
    EXPECT_EQ(back.GetOrigin().GetRegionPosition(), Vec3(1, 2, 3));
}

TEST(WorldFrustumTest, PlanesMoveByTheOffsetDifferenceAndNeedARegionOfTheirOwn) {
    Region from(nullptr, 0, "from", kBox, {100, 0, -50}, Guid(1, 0, 0, 1), 0, 0);
    Region to(nullptr, 1, "to", kBox, {0, 0, 0}, Guid(1, 0, 0, 2), 0, 0);
    ConvexVolume planes;
    planes.SetPlaneCount(2);
    planes.SetPlane(0, Plane({1, 0, 0}, 10.0f));
    planes.SetPlane(1, Plane({0, 0, 1}, 10.0f));
    WorldFrustum frustum;
    // Seen from the target, points shift by (100, 0, -50), and d changes by minus normal · shift:
    // 10 - 100 = -90 for the x plane and 10 + 50 = 60 for the z plane.
    frustum.Set(&from, planes);
    ConvexVolume out;
    frustum.GetPlanesInRegion(&to, out);
    ASSERT_EQ(out.GetPlaneCount(), 2);
    EXPECT_FLOAT_EQ(out.GetPlane(0).d, -90.0f);
    EXPECT_FLOAT_EQ(out.GetPlane(1).d, 60.0f);
    // Besides checking the zero shift, this leaves 10 in the output, so the calls below would show
    // up if they wrote -90 over it.
    frustum.GetPlanesInRegion(&from, out);
    EXPECT_FLOAT_EQ(out.GetPlane(0).d, 10.0f);

    // Without a region of its own (or without a target) the output stays as it was.
    WorldFrustum loose;
    loose.Set(nullptr, planes);
    loose.GetPlanesInRegion(&to, out);
    frustum.GetPlanesInRegion(nullptr, out);
    ASSERT_EQ(out.GetPlaneCount(), 2);
    EXPECT_FLOAT_EQ(out.GetPlane(0).d, 10.0f);

    // A region handed a view list with a loose frustum skips it and keeps the others.
    std::vector<ConvexVolume> local;
    std::vector<uint8_t> valid;
    const WorldFrustum views[2] = {loose, frustum};
    // A skipped view keeps its slot, so results stay aligned with the input: the second view's
    // planes are in local[1], not local[0].
    to.ToLocalVolumes(views, 2, local, valid);
    ASSERT_EQ(valid.size(), 2u);
    EXPECT_EQ(valid[0], 0);
    EXPECT_EQ(valid[1], 1);
    EXPECT_FLOAT_EQ(local[1].GetPlane(0).d, -90.0f);
}

TEST(RegionTest, TemporaryLevelFilesArePrivateUniqueAndRemovedWithTheRegion) {
    namespace fs = std::filesystem;
    std::string pathA;
    std::string pathB;
    {
        // Both names end in the same file name, one behind backslash folders, so the paths can
        // differ only in what precedes "_Market.lvl". The inner scope ends both regions before the
        // final checks.
        Region a(nullptr, 0, "Levels\\Town\\Market.lvl", kBox, {0, 0, 0}, Guid(2, 0, 0, 1), 0, 0);
        Region b(nullptr, 1, "Market.lvl", kBox, {0, 0, 0}, Guid(2, 0, 0, 2), 0, 0);
        pathA = a.GetTempLevelPath();
        pathB = b.GetTempLevelPath();
        EXPECT_EQ(a.GetTempLevelPath(), pathA) << "one path for the life of the region";
        EXPECT_NE(pathA, pathB);
        for (const std::string& path : {pathA, pathB}) {
            const fs::path folder = fs::path(path).parent_path();
            EXPECT_EQ(folder.parent_path(), fs::path(GetTempFolder())) << path;
            EXPECT_EQ(folder.filename().string().rfind("oskavarden-levels-", 0), 0u) << path;
            // Masking with perms::all drops the special mode bits, then equality demands full
            // owner access and nothing for group or others.
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << path;
            const std::string file = fs::path(path).filename().string();
            EXPECT_TRUE(file.ends_with("_Market.lvl")) << file;
            // The temporary stream closes at the end of the statement, so a finished file is there
            // for the region's destructor to remove.
            std::ofstream(path) << "level";
            EXPECT_TRUE(fs::exists(path));
        }
    }
    EXPECT_FALSE(fs::exists(pathA));
    EXPECT_FALSE(fs::exists(pathB));
}

} // namespace
} // namespace GAME::Testing
