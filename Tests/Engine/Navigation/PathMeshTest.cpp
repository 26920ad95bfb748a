// The older path meshes and their finder: the PTH chunk read record by record against a small
// outside library that keeps what it is handed, the faults that fail the read, the height sources
// given for the flagged regions and the ground they answer, and the path-mesh finder, which holds
// portals, meshes and obstacles but finds no way itself.
#include "Engine/Navigation/PathMesh.h"

#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Engine/Terrain/TerrainFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace GAME {
namespace {

using Testing::Bytes;
using Testing::NavigationWorld;

/// An outside mesh that holds positions at heights 0 within its square of 40 x 40 units (in its
/// own units of the library's scale) and remembers its height sources.
class SquareMesh final : public PathMeshLibraryMesh {
public:
    explicit SquareMesh(int32_t side) : side_(side) {}
    void SetHeightSource(int32_t layer, PathMeshHeightSource* source) override {
        sources.resize(std::max(sources.size(), size_t(layer) + 1));
        sources[size_t(layer)] = source;
    }
    PathMeshPosition PositionFor(int32_t x, int32_t z, int32_t y) const override {
        ++exactQueries;
        return Inside(x, z) && y >= 0 && y <= 3 * 2 ? PathMeshPosition{1, x, z, 0} : PathMeshPosition{};
    }
    PathMeshPosition PositionNear(int32_t x, int32_t z, int32_t y, int32_t horizontal,
                                  int32_t vertical) const override {
        nearQueries.push_back({horizontal, vertical});
        return Inside(x, z) && std::abs(y) <= vertical ? PathMeshPosition{2, x, z, 0} : PathMeshPosition{};
    }
    std::unique_ptr<PathMeshLibraryContext> CreateContext() override { return nullptr; }

    std::vector<PathMeshHeightSource*> sources;
    mutable int exactQueries = 0;
    mutable std::vector<std::pair<int32_t, int32_t>> nearQueries;

private:
    bool Inside(int32_t x, int32_t z) const { return x >= 0 && z >= 0 && x < side_ && z < side_; }
    int32_t side_;
};

class RecordingLibrary final : public PathMeshLibrary {
public:
    std::unique_ptr<PathMeshLibraryMesh> LoadMesh(std::string_view format, std::span<const uint8_t> data) override {
        formats.emplace_back(format);
        meshData.assign(data.begin(), data.end());
        if (refuse) {
            return nullptr;
        }
        auto mesh = std::make_unique<SquareMesh>(80);
        last = mesh.get();
        return mesh;
    }
    std::vector<std::string> formats;
    std::vector<uint8_t> meshData;
    bool refuse = false;
    SquareMesh* last = nullptr;
};

/// The mesh record: the regions with their height flags, the box (centre 20 0 20, half extents
/// 20 10 20) and the library's bytes.
Bytes MeshRecord(const std::vector<std::pair<Guid, int32_t>>& regions, const std::vector<uint8_t>& tok) {
    Bytes body;
    body.U32(static_cast<uint32_t>(regions.size()));
    for (const auto& [id, flag] : regions) {
        for (uint32_t w : id.words) {
            body.U32(w);
        }
        body.I32(flag);
    }
    for (int32_t v : {20, 0, 20, 20, 10, 20}) {
        body.I32(v);
    }
    body.Raw(tok);
    Bytes record;
    record.I32(1).I32(static_cast<int32_t>(body.Size())).Raw(body.data);
    return record;
}

Bytes Chunk(const std::vector<Bytes>& records, char versionByte = 4) {
    Bytes chunk;
    chunk.U8('P').U8('T').U8('H').U8(static_cast<uint8_t>(versionByte));
    for (const Bytes& r : records) {
        chunk.Raw(r.data);
    }
    return chunk;
}

/// A type 2 to 4 record: its size counts four bytes more than its body.
Bytes LibraryRecord(int32_t type, size_t body) {
    Bytes r;
    r.I32(type).I32(static_cast<int32_t>(body + 4));
    r.Raw(std::vector<uint8_t>(body, 0xAB));
    return r;
}

class PathMeshTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world_.Ok()); }
    bool Read(PathMesh& mesh, const Bytes& chunk) {
        MemoryReader reader(chunk.data.data(), chunk.data.size());
        return mesh.Read(reader);
    }
    Guid IdA() const { return world_.A()->GetId(); }
    Guid IdB() const { return world_.B()->GetId(); }

    // Region A's ground rises one unit along each unit of x.
    NavigationWorld world_{[] {
        std::vector<float> heights;
        for (int z = 0; z < 33; ++z) {
            for (int x = 0; x < 33; ++x) {
                heights.push_back(float(x));
            }
        }
        Bytes terrain;
        terrain.I32(0).Raw(Testing::EditableChunk(33, 33, heights, {}, std::vector<int32_t>(32 * 32, 0)).data);
        return NavigationWorld::LevelChunk(6, terrain.data);
    }()};
    RecordingLibrary library_;
};

TEST_F(PathMeshTest, AMeshRecordLoadsThroughTheLibraryAndOtherRecordsAreSkipped) {
    PathMesh mesh(&library_, 0.5f);
    Bytes unknown;
    unknown.I32(9).I32(3).U8(1).U8(2).U8(3);
    const Bytes chunk = Chunk({MeshRecord({{IdA(), 1}, {IdB(), 0}}, {'t', 'o', 'k', '!'}), LibraryRecord(2, 6), unknown,
                               LibraryRecord(4, 0)});
    ASSERT_TRUE(Read(mesh, chunk));
    EXPECT_TRUE(mesh.IsLoaded());
    EXPECT_EQ(library_.formats, (std::vector<std::string>{"tok"}));
    EXPECT_EQ(library_.meshData, (std::vector<uint8_t>{'t', 'o', 'k', '!'}));
    EXPECT_EQ(mesh.GetRegionIds(), (std::vector<Guid>{IdA(), IdB()}));
    EXPECT_EQ(mesh.GetBox().GetCentre(), IntVec3(20, 0, 20));
    EXPECT_EQ(mesh.GetBox().GetHalfExtents(), IntVec3(20, 10, 20));
    // Only region A asked for its ground.
    ASSERT_EQ(library_.last->sources.size(), 1u);
    PathMeshHeightSource* ground = library_.last->sources[0];
    ASSERT_NE(ground, nullptr);
    // Mesh units of half a world unit from the corner (0, -10, 0): the ground at x = 2 stands
    // 12 world units, 24 mesh units, above the corner.
    EXPECT_FLOAT_EQ(ground->HeightAt(4, 6), 24.0f);
    EXPECT_FLOAT_EQ(ground->HeightAtWithOffset(4, 6, 2.0f, 0.0f), 26.0f);
    mesh.Clear();
    EXPECT_FALSE(mesh.IsLoaded());
    EXPECT_TRUE(mesh.GetRegionIds().empty());
}

TEST_F(PathMeshTest, DamagedChunksFailTheRead) {
    const Bytes good = MeshRecord({{IdA(), 1}}, {1, 2});
    const Guid nowhere(9u, 9u, 9u, 9u);
    Bytes tooLong;
    tooLong.I32(1).I32(1000).U32(0);
    struct Case {
        const char* name;
        Bytes chunk;
    };
    std::vector<Case> cases = {
        {"wrong tag",
         [] {
             Bytes b;
             b.U8('P').U8('T').U8('X').U8(4).U32(0);
             return b;
         }()},
        {"wrong version", Chunk({good}, 3)},
        {"shorter than eight bytes",
         [] {
             Bytes b;
             b.U8('P').U8('T').U8('H').U8(4);
             return b;
         }()},
        {"no mesh record", Chunk({LibraryRecord(7, 4)})},
        {"library data before the mesh", Chunk({LibraryRecord(2, 4), good})},
        {"a second mesh record", Chunk({good, good})},
        {"a region that does not exist", Chunk({MeshRecord({{nowhere, 1}}, {1})})},
        {"a record past the chunk", Chunk({tooLong})},
        {"library data shorter than its size's own four bytes", Chunk({good,
                                                                       [] {
                                                                           Bytes r;
                                                                           r.I32(2).I32(2).U32(0);
                                                                           return r;
                                                                       }()})},
        {"a region count past the record", Chunk({[] {
             Bytes r;
             r.I32(1).I32(4).U32(1000000);
             return r;
         }()})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathMesh mesh(&library_, 1.0f);
        EXPECT_FALSE(Read(mesh, c.chunk));
        EXPECT_FALSE(mesh.IsLoaded());
        EXPECT_TRUE(mesh.GetRegionIds().empty());
    }
    PathMesh withoutLibrary(nullptr, 1.0f);
    EXPECT_FALSE(Read(withoutLibrary, Chunk({good})));
    library_.refuse = true;
    PathMesh refused(&library_, 1.0f);
    EXPECT_FALSE(Read(refused, Chunk({good})));
}

TEST_F(PathMeshTest, PositionsAreSoughtRaisedFirstThenNearbyFloorByFloor) {
    PathMesh mesh(&library_, 0.5f);
    ASSERT_TRUE(Read(mesh, Chunk({MeshRecord({{IdA(), 0}}, {})})));
    // Region A's point (5, 0, 5) is (5, 10, 5) in the mesh: raised by 3 it is 26 units up, above
    // what the square answers exactly; the near queries then widen by a world unit at a time.
    EXPECT_FALSE(mesh.FindPositionNear({5.0f, 10.0f, 5.0f}, 2.0f, 2.0f).Found());
    EXPECT_EQ(library_.last->nearQueries, (std::vector<std::pair<int32_t, int32_t>>{{4, 0}, {4, 2}, {4, 4}}));
    EXPECT_TRUE(mesh.FindPositionNear({5.0f, 0.5f, 5.0f}, 2.0f, 2.0f).Found());
    EXPECT_TRUE(mesh.ContainsPoint(WorldVec3(world_.A(), {5.0f, -10.0f, 5.0f})));
    EXPECT_FALSE(mesh.ContainsPoint(WorldVec3(world_.A(), {50.0f, -10.0f, 5.0f})));
    EXPECT_FALSE(PathMesh().FindPositionNear({5.0f, 0.0f, 5.0f}, 2.0f, 2.0f).Found());
}

TEST_F(PathMeshTest, NearQueriesStopAtTheMeshsBoxWhateverTheVerticalRange) {
    PathMesh mesh(&library_, 0.5f);
    ASSERT_TRUE(Read(mesh, Chunk({MeshRecord({{IdA(), 0}}, {})})));
    std::vector<std::pair<int32_t, int32_t>>& asked = library_.last->nearQueries;
    constexpr float kInfinite = std::numeric_limits<float>::infinity();
    // The box's floor is at mesh height 0 and its ceiling at 20. A point 10 above the ceiling is
    // asked about with ranges from 10.01 (20 units) to 30.01 (60 units), the first that reaches
    // the square's floor: 21 queries, not an endless widening.
    EXPECT_TRUE(mesh.FindPositionNear({5.0f, 30.0f, 5.0f}, 2.0f, kInfinite).Found());
    ASSERT_EQ(asked.size(), 21u);
    EXPECT_EQ(asked.front(), (std::pair<int32_t, int32_t>{4, 20}));
    EXPECT_EQ(asked.back(), (std::pair<int32_t, int32_t>{4, 60}));
    // Off the square nothing is found: from 5 up, ranges stop once they pass the floor 5 below
    // and the ceiling 15 above, for a range of 2^24, where a float no longer grows by one, and
    // for an infinite one alike.
    for (const float range : {16777216.0f, kInfinite}) {
        asked.clear();
        EXPECT_FALSE(mesh.FindPositionNear({50.0f, 5.0f, 5.0f}, 2.0f, range).Found()) << range;
        ASSERT_EQ(asked.size(), 16u) << range;
        EXPECT_EQ(asked.back().second, 30) << range;
    }
    // A point that is not a number anywhere, or infinitely far, names no position to ask about.
    asked.clear();
    const int exact = library_.last->exactQueries;
    for (const Vec3& point :
         {Vec3{5.0f, std::nanf(""), 5.0f}, Vec3{kInfinite, 5.0f, 5.0f}, Vec3{5.0f, -kInfinite, 5.0f}}) {
        EXPECT_FALSE(mesh.FindPositionNear(point, 2.0f, kInfinite).Found());
    }
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(library_.last->exactQueries, exact);
}

TEST_F(PathMeshTest, ThePathMeshFinderKeepsPortalsMeshesAndObstaclesButFindsNoWay) {
    PathFinderImpl finder;
    const WorldVec3 at(world_.A(), {5.0f, -10.0f, 5.0f});
    EXPECT_EQ(finder.GetKind(), -1);
    EXPECT_FALSE(finder.IsDebugDrawEnabled());
    EXPECT_TRUE(finder.IsOffMesh(at));
    std::vector<WorldVec3> spawns;
    EXPECT_TRUE(finder.FindSpawnPositions(at, {1.0f, 2.0f, 3.0f}, spawns, true));
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0].GetRegion(), nullptr);

    PathMesh mesh(&library_, 0.5f);
    ASSERT_TRUE(Read(mesh, Chunk({MeshRecord({{IdA(), 0}}, {})})));
    finder.AddPathMesh(&mesh);
    EXPECT_FALSE(finder.IsOffMesh(at));
    EXPECT_EQ(finder.FindPath(1, at, at), nullptr);
    EXPECT_EQ(finder.FindFurthestPoint(1, at, at).GetRegion(), nullptr);

    EXPECT_EQ(finder.AddBoxObstacle(nullptr, OrientedBox{}), nullptr);
    OrientedBox crate;
    crate.center = {5.0f, 0.0f, 5.0f};
    crate.half = {1.0f, 1.0f, 1.0f};
    PathObstacle* obstacle = finder.AddBoxObstacle(world_.A(), crate);
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(finder.GetObstacleCount(), 1u);
    EXPECT_EQ(obstacle->GetPathMeshAgentCount(), 0u) << "the mesh makes no agents";
    finder.RemoveObstacle(&obstacle);
    EXPECT_EQ(obstacle, nullptr);
    EXPECT_EQ(finder.GetObstacleCount(), 0u);

    // A portal on the mesh is linked to it; one listed before the mesh came is linked when it
    // comes.
    Portal doorway;
    doorway.SetRegion(world_.A());
    doorway.SetPlacement(Coords::FromTranslation({6.0f, -10.0f, 6.0f}));
    finder.AddPortal(&doorway);
    EXPECT_EQ(finder.GetPortals(), (std::vector<Portal*>{&doorway}));
    EXPECT_EQ(mesh.GetPortals(), (std::vector<Portal*>{&doorway}));
    finder.RemovePathMesh(&mesh);
    EXPECT_TRUE(finder.IsOffMesh(at));
    PathMesh again(&library_, 0.5f);
    ASSERT_TRUE(Read(again, Chunk({MeshRecord({{IdA(), 0}}, {})})));
    finder.AddPathMesh(&again);
    EXPECT_EQ(again.GetPortals(), (std::vector<Portal*>{&doorway}));
    finder.RemovePortal(&doorway);
    EXPECT_TRUE(finder.GetPortals().empty());
    EXPECT_TRUE(again.GetPortals().empty());
    finder.RemovePathMesh(&again);
}

} // namespace
} // namespace GAME
