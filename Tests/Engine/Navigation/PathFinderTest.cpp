/*
 * Runs PathFinder and its Recast meshes against the fixture's walled ground: searches, obstacles,
 * portals, spawn positions, reading and writing of mesh bytes, and teardown. Most tests find a
 * path, let WalkPath use it up step by step, and judge the route by where it crossed the wall's
 * line. PathFinder is one shared instance that holds plain pointers to meshes, so tests that
 * register their own must remove them before they end. Obstacle changes reach the mesh when it is
 * updated, which is why Update stands between adding or removing an obstacle and the next search.
 */
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Core/Engine.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/PathFinderRecastImpl.h"
#include "Engine/Navigation/PathRecast.h"
#include "Engine/Navigation/PathStart.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <DetourTileCache.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <thread>

namespace GAME {
namespace {

using Testing::NavigationWorld;

/// World x and z of a position (region offset added).
Vec3 World(const WorldVec3& p) {
    // Without a region the offset is zero and the local coordinates pass through unchanged.
    Vec3 offset = p.GetRegion() != nullptr ? p.GetRegion()->GetOffset().ToVec3() : Vec3{};
    const Vec3& l = p.GetRegionPosition();
    return {l.x + offset.x, l.y + offset.y, l.z + offset.z};
}

/// What a walker sees of a path, in steps of 0.2.
struct Walk {
    std::vector<WorldVec3> positions;
    // Taken before the first step, because advancing uses the path up.
    float length = 0.0f;
    /// z where the walk crosses the wall's line x = 16, or NaN.
    float crossingZ = NAN;
    // True once a step lands strictly inside one of the wall's two blocks, seen from above.
    bool touchedWall = false;
    bool visitedA = false;
    bool visitedB = false;
};

// Walks the path to its end and records what it met. The path is spent afterwards, with a length
// of 0, so it can be walked just once.
Walk WalkPath(Path& path, Region* a, Region* b) {
    Walk walk;
    walk.length = path.GetLength();
    WorldVec3 position;
    Vec3 direction;
    float previousX = World(path.GetPosition()).x;
    // The limit allows 2000 * 0.2 = 400 units, far more than the paths here need, and ends the
    // loop even if a path never does.
    for (int step = 0; step < 2000; ++step) {
        // Returns the part of the step that found no path left: 0 on the way, more than 0 once the
        // end is reached.
        float left = path.Advance(position, direction, 0.2f);
        Vec3 w = World(position);
        walk.positions.push_back(position);
        walk.visitedA = walk.visitedA || position.GetRegion() == a;
        walk.visitedB = walk.visitedB || position.GetRegion() == b;
        // The wall's blocks cover z 0 to 18 and 22 to 34. The comparisons are strict, so sliding
        // along an edge does not count as touching.
        bool inWallZ = (w.z < 18.0f) || (w.z > 22.0f && w.z < 34.0f);
        if (w.x > 15.0f && w.x < 17.0f && inWallZ) {
            walk.touchedWall = true;
        }
        // Comparing sides of x = 16 catches a crossing in either direction, and the NaN check
        // keeps the first one. If none happens, crossingZ stays NaN and the tests' greater-than
        // and less-than checks fail, as they should.
        if ((previousX < 16.0f) != (w.x < 16.0f) && std::isnan(walk.crossingZ)) {
            walk.crossingZ = w.z;
        }
        previousX = w.x;
        if (left > 0.0f) {
            break;
        }
    }
    return walk;
}

class PathFinderTest : public ::testing::Test {
protected:
    // Runs before each test on a new world. The matching unload is in the world's destructor, so a
    // test may also unload the mesh itself.
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        ASSERT_TRUE(world_.LoadMesh());
    }

    std::unique_ptr<Path> Find(int size, const WorldVec3& from, const WorldVec3& to) {
        return PathFinder::Get().FindPath(size, from, to);
    }

    NavigationWorld world_;
};

TEST_F(PathFinderTest, PathGoesRoundTheWallAndAcrossTheRegionBorderForEverySize) {
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        std::unique_ptr<Path> path = Find(size, world_.InA(5, 10), world_.InB(30, 10));
        ASSERT_TRUE(path);
        Walk walk = WalkPath(*path, world_.A(), world_.B());
        EXPECT_FALSE(walk.touchedWall);
        // Through the near gap, not straight along z = 10.
        EXPECT_GT(walk.crossingZ, 18.0f);
        EXPECT_LT(walk.crossingZ, 22.0f);
        EXPECT_TRUE(walk.visitedA);
        EXPECT_TRUE(walk.visitedB);
        ASSERT_FALSE(walk.positions.empty());
        const WorldVec3& end = walk.positions.back();
        EXPECT_EQ(end.GetRegion(), world_.B());
        EXPECT_NEAR(end.GetRegionPosition().x, 30.0f, 0.1f);
        EXPECT_NEAR(end.GetRegionPosition().z, 10.0f, 0.1f);
        // Longer than the straight line, shorter than a detour through the far gap.
        EXPECT_GT(walk.length, 65.0f);
        // The straight line is 65 long, from x = 5 to 40 + 30 = 70. Round the near gap's corners
        // at (15, 18) and (17, 18) the way is about 68.4; through the far gap it would be about
        // 86.
        EXPECT_LT(walk.length, 75.0f);
        EXPECT_EQ(path->GetLength(), 0.0f);
    }
}

TEST_F(PathFinderTest, TheWorldHandsPathSearchesToThePathFinder) {
    std::unique_ptr<Path> path = gEngine->GetWorld()->FindPath(1, world_.InA(5, 10), world_.InB(30, 10));
    ASSERT_TRUE(path);
    Walk walk = WalkPath(*path, world_.A(), world_.B());
    EXPECT_GT(walk.crossingZ, 18.0f);
    EXPECT_LT(walk.crossingZ, 22.0f);
    ASSERT_FALSE(walk.positions.empty());
    EXPECT_EQ(walk.positions.back().GetRegion(), world_.B());
    // Takes away the one registered mesh, which shows that World's search depends on the path
    // finder and has no answer of its own.
    world_.UnloadMesh();
    EXPECT_FALSE(gEngine->GetWorld()->FindPath(1, world_.InA(5, 10), world_.InB(30, 10)));
}

TEST_F(PathFinderTest, ABoxObstacleClosesTheGapAndItsRemovalOpensItAgain) {
    OrientedBox plug;
    plug.center = {16.0f, 1.0f, 20.0f};
    // Covers x 15 to 17 and z 17.5 to 22.5, half a unit more than the gap of 18 to 22 at each end,
    // so that no sliver stays open.
    plug.half = {1.0f, 1.0f, 2.5f};
    DynamicObstacle obstacle;
    obstacle.SetBox(world_.A(), plug);
    obstacle.Add();
    ASSERT_TRUE(obstacle.IsRegistered());
    // The obstacle is registered by now, but the mesh takes it in during Update; the searches must
    // come after it.
    world_.Mesh().Update(0.1f);
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        std::unique_ptr<Path> path = Find(size, world_.InA(5, 10), world_.InB(30, 10));
        ASSERT_TRUE(path);
        Walk walk = WalkPath(*path, world_.A(), world_.B());
        // The far gap is the one way left, at z 34 to 40.
        EXPECT_GT(walk.crossingZ, 34.0f) << "through the far gap";
        EXPECT_FALSE(walk.touchedWall);
    }
    obstacle.Remove();
    EXPECT_FALSE(obstacle.IsRegistered());
    world_.Mesh().Update(0.1f);
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        std::unique_ptr<Path> path = Find(size, world_.InA(5, 10), world_.InB(30, 10));
        ASSERT_TRUE(path);
        Walk walk = WalkPath(*path, world_.A(), world_.B());
        EXPECT_LT(walk.crossingZ, 22.0f) << "through the near gap again";
    }
}

TEST_F(PathFinderTest, WhatAWalkerKnowsOfItsStartIsLearntAgainOnceAnObstacleReshapesTheMesh) {
    PathFinderRecastImpl& finder = PathFinder::Get().GetRecastImpl();
    const WorldVec3 from = world_.InA(5, 10);
    const WorldVec3 to = world_.InA(10, 10);
    // Filled by the search with the meshes it started on and the start polygon in each; meshes and
    // polys share their index.
    PathStart start;
    ASSERT_TRUE(finder.FindPath(0, from, to, nullptr, &start));
    ASSERT_EQ(start.meshes.size(), 1u);
    ASSERT_TRUE(start.polys[0].has_value());
    // Copied, because later searches with the same PathStart may overwrite the entry.
    const dtPolyRef before = *start.polys[0];
    // Searches from the same place start from what was learnt.
    ASSERT_TRUE(finder.FindPath(0, from, world_.InA(8, 12), nullptr, &start));
    EXPECT_EQ(*start.polys[0], before);

    // A pillar beside the start rebuilds the tile it stands on, and its polygons get new names.
    PathObstacle* pillar = PathFinder::Get().AddCylinderObstacle(world_.A(), ObstacleCylinder{5.0f, 0.0f, 11.2f, 0.5f});
    world_.Mesh().Update(0.1f);
    // Makes sure that the remembered reference really is out of date; otherwise the checks below
    // would prove nothing. Detour puts a salt into its polygon references, so a rebuilt tile's
    // polygons no longer match old ones.
    ASSERT_NE(start.meshes[0]->StartPoly(0, from), before);
    // One search carries the stale start and the other has none. Both must succeed with equal
    // lengths, and the stale entry must have been replaced by the polygon now under the start.
    std::unique_ptr<PathRecast> kept = finder.FindPath(0, from, to, nullptr, &start);
    std::unique_ptr<PathRecast> fresh = finder.FindPath(0, from, to);
    ASSERT_TRUE(fresh);
    ASSERT_TRUE(kept) << "the old start polygon no longer names one";
    EXPECT_EQ(*start.polys[0], start.meshes[0]->StartPoly(0, from));
    EXPECT_EQ(kept->GetLength(), fresh->GetLength());
    PathFinder::Get().RemoveObstacle(&pillar);
}

TEST_F(PathFinderTest, ObstacleFootprintIsTheBoxOutlineWidenedPerLayer) {
    OrientedBox cube;
    cube.center = {8.0f, 0.0f, 8.0f};
    cube.half = {1.0f, 1.0f, 1.0f};
    PathObstacle* handle = PathFinder::Get().AddBoxObstacle(world_.A(), cube);
    ASSERT_NE(handle, nullptr);
    // One entry for each mesh the obstacle was cut into, and one mesh is registered.
    ASSERT_EQ(handle->GetRecastEntries().size(), 1u);
    IntVec3 meshMin = world_.Mesh().GetMeshMin();
    for (int layer = 0; layer < 3; ++layer) {
        const auto& list = world_.Mesh().GetConvexObstacles(layer);
        ASSERT_EQ(list.size(), 1u);
        const ConvexTileObstacle& ob = list.front();
        // The box spans y -1 to 1, while the footprint starts at -2 and is 3 high, ending at 1: it
        // reaches one unit below the box and not above it. Heights are relative to the mesh's
        // minimum.
        EXPECT_FLOAT_EQ(ob.centre.y, -2.0f - static_cast<float>(meshMin.y));
        EXPECT_FLOAT_EQ(ob.height, 3.0f);
        ASSERT_EQ(ob.vertices.size(), 4u);
        // Corners move out along their diagonal, so each axis gets the widening divided by the
        // square root of 2. A widening of 0.5 would move a corner from 1 to about 1.354 on x and
        // z.
        float push = PathMeshRecast::kObstacleWidening[layer] / std::sqrt(2.0f);
        for (const Vec3& v : ob.vertices) {
            EXPECT_NEAR(std::fabs(v.x - ob.centre.x), 1.0f + push, 1e-4f);
            EXPECT_NEAR(std::fabs(v.z - ob.centre.z), 1.0f + push, 1e-4f);
        }
    }
    // Takes the address of the handle and sets the handle to null, which is what makes a repeated
    // call harmless.
    PathFinder::Get().RemoveObstacle(&handle);
    EXPECT_EQ(handle, nullptr);
    PathFinder::Get().RemoveObstacle(&handle); // a second removal does nothing
    EXPECT_TRUE(world_.Mesh().GetConvexObstacles(0).empty());
}

/// Obstacles the layer's tile cache still holds in any state.
int LiveObstacles(const PathMeshRecastLayer& layer) {
    int live = 0;
    // Detour's obstacle count is the size of its pool, not the number in use, so the slots have to
    // be told apart by their state.
    for (int i = 0; i < layer.tileCache->getObstacleCount(); ++i) {
        live += layer.tileCache->getObstacle(i)->state != DT_OBSTACLE_EMPTY ? 1 : 0;
    }
    return live;
}

TEST_F(PathFinderTest, RemovalsRefusedByAFullChangeQueueGoInAtTheNextUpdate) {
    // The tile cache takes at most 64 changes between updates: add in two batches, then remove
    // all 100 at once so that the last 36 are refused.
    std::vector<PathObstacle*> handles;
    for (int batch = 0; batch < 2; ++batch) {
        for (int i = 0; i < 50; ++i) {
            int n = batch * 50 + i;
            // A 10 by 10 field with 1.2 between centres: n = 37 stands at x = 2 + 7 * 1.2 = 10.4
            // and z = 2 + 3 * 1.2 = 5.6. With a radius of 0.3 the pillars do not overlap, and the
            // last column, at 12.8, stays clear of the wall.
            ObstacleCylinder pillar{2.0f + static_cast<float>(n % 10) * 1.2f, 0.0f,
                                    2.0f + static_cast<float>(n / 10) * 1.2f, 0.3f};
            handles.push_back(PathFinder::Get().AddCylinderObstacle(world_.A(), pillar));
            ASSERT_EQ(handles.back()->GetRecastEntries().size(), 1u);
        }
        // Empties the queue after each 50 additions, which keeps both batches below its limit of
        // 64.
        world_.Mesh().Update(0.1f);
    }
    // All 100 must be in every layer's cache first, or the count of 0 at the end could come from
    // obstacles that never went in.
    for (int layer = 0; layer < 3; ++layer) {
        ASSERT_EQ(LiveObstacles(world_.Mesh().GetLayer(layer)), 100);
    }
    // Loops by reference, since RemoveObstacle nulls the handle it is given.
    for (PathObstacle*& handle : handles) {
        PathFinder::Get().RemoveObstacle(&handle);
    }
    // The mesh's own list is empty at once, even though the tile caches have not yet carried out
    // the removals.
    EXPECT_TRUE(world_.Mesh().GetObstacles().empty());
    world_.Mesh().Update(0.1f);
    for (int layer = 0; layer < 3; ++layer) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(LiveObstacles(world_.Mesh().GetLayer(layer)), 0);
    }
}

TEST_F(PathFinderTest, AnObstacleAddedBeforeItsMeshIsCutInWhenTheMeshArrives) {
    // SetUp has loaded the mesh already, so it is taken out to let the obstacle come first.
    world_.UnloadMesh();
    ObstacleCylinder pillar{8.0f, 0.0f, 8.0f, 1.0f};
    PathObstacle* handle = PathFinder::Get().AddCylinderObstacle(world_.A(), pillar);
    ASSERT_NE(handle, nullptr);
    // The obstacle is accepted and kept without being in a mesh; loading the mesh below gives it
    // its entry.
    EXPECT_TRUE(handle->GetRecastEntries().empty());
    ASSERT_TRUE(world_.LoadMesh());
    ASSERT_EQ(handle->GetRecastEntries().size(), 1u);
    EXPECT_FALSE(handle->GetRecastEntries()[0].convex);
    // A distant obstacle is not cut into the mesh.
    ObstacleCylinder far{500.0f, 0.0f, 500.0f, 1.0f};
    // The mesh covers about x 0 to 80 and z 0 to 40, so this one gets a handle but no entry. It
    // still has to be removed through that handle.
    PathObstacle* other = PathFinder::Get().AddCylinderObstacle(world_.A(), far);
    EXPECT_TRUE(other->GetRecastEntries().empty());
    PathFinder::Get().RemoveObstacle(&handle);
    PathFinder::Get().RemoveObstacle(&other);
}

TEST_F(PathFinderTest, UnreachableGoals) {
    // No mesh under the goal (or no region): no path, off mesh, no furthest point.
    EXPECT_EQ(Find(0, world_.InA(5, 10), world_.InA(5, 300)), nullptr);
    EXPECT_EQ(Find(0, world_.InA(5, 10), WorldVec3(nullptr, {5, 0, 10})), nullptr);
    EXPECT_TRUE(PathFinder::Get().IsOffMesh(world_.InA(5, 300)));
    EXPECT_TRUE(PathFinder::Get().IsOffMesh(WorldVec3(nullptr, {5, 0, 10})));
    EXPECT_FALSE(PathFinder::Get().IsOffMesh(world_.InA(5, 10)));
    // Sizes 0 to 2 are the ones the mesh has layers for; size 3 finds nothing even between
    // reachable points.
    EXPECT_EQ(Find(3, world_.InA(5, 10), world_.InB(30, 10)), nullptr);
    // The top of the wall is walkable ground no walker reaches: the search stops as near as it can,
    // at the foot of the wall.
    std::unique_ptr<Path> path = Find(0, world_.InA(5, 10), WorldVec3(world_.A(), {16.0f, 3.0f, 10.0f}));
    ASSERT_TRUE(path);
    Vec3 end = World(path->GetEnd());
    // The wall's face is at x = 15. The path must end before it, but less than 2 units away.
    EXPECT_LT(end.x, 15.0f);
    EXPECT_GT(end.x, 13.0f);
}

TEST_F(PathFinderTest, FurthestPointStopsAtTheWallAndReachesAClearTarget) {
    PathMeshRecast& mesh = world_.Mesh();
    // z = 20 runs through the middle of the near gap, so nothing stands in the line.
    WorldVec3 clear = mesh.FindFurthestPointInMesh(0, world_.InA(5, 20), world_.InA(30, 20));
    EXPECT_EQ(clear, world_.InA(30, 20)) << "a clear line gives the target itself";
    // z = 10 meets the wall at x = 15, so the result must stop shortly before it.
    WorldVec3 blocked = mesh.FindFurthestPointInMesh(0, world_.InA(5, 10), world_.InA(30, 10));
    ASSERT_EQ(blocked.GetRegion(), world_.A());
    EXPECT_LT(blocked.GetRegionPosition().x, 15.0f);
    EXPECT_GT(blocked.GetRegionPosition().x, 13.0f);
    // A start with no mesh under it gives a position without a region, which is how these queries
    // report failure.
    EXPECT_EQ(mesh.FindFurthestPointInMesh(0, world_.InA(5, 300), world_.InA(30, 10)).GetRegion(), nullptr);
    // The finder keeps a point only once it stands on the ground; these levels have none.
    EXPECT_EQ(PathFinder::Get().FindFurthestPoint(0, world_.InA(5, 10), world_.InA(30, 10)).GetRegion(), nullptr);
    EXPECT_EQ(PathFinder::Get().FindFurthestPoint(0, world_.InA(5, 10), WorldVec3()).GetRegion(), nullptr);
}

TEST_F(PathFinderTest, SpawnPositionsKeepTheirSpacingUntilForgotten) {
    std::vector<WorldVec3> out;
    ASSERT_TRUE(PathFinder::Get().FindSpawnPositions(world_.InA(8, 8), {1.0f, 1.0f, 1.0f}, out, false));
    ASSERT_EQ(out.size(), 3u);
    std::vector<WorldVec3> more;
    // The second call uses the same centre and must also keep clear of the three positions handed
    // out by the first.
    ASSERT_TRUE(PathFinder::Get().FindSpawnPositions(world_.InA(8, 8), {1.0f, 1.0f}, more, false));
    out.insert(out.end(), more.begin(), more.end());
    // Compares each pair across both calls, using squared distances to match the squared constant.
    for (size_t i = 0; i < out.size(); ++i) {
        for (size_t k = i + 1; k < out.size(); ++k) {
            EXPECT_GE((out[i] - out[k]).LengthSquared(), PathFinderRecastImpl::kSpawnSpacingSquared);
        }
    }
    // Three from the first call and two from the second are remembered until the path finder's
    // Update clears them.
    EXPECT_EQ(PathFinder::Get().GetRecastImpl().GetPlacedPositions().size(), 5u);
    PathFinder::Get().Update();
    EXPECT_TRUE(PathFinder::Get().GetRecastImpl().GetPlacedPositions().empty());
    // The centre itself is the first try once forgotten.
    std::vector<WorldVec3> again;
    // With true as the last argument the result is not remembered: the list is still empty
    // afterwards, unlike after the calls with false.
    ASSERT_TRUE(PathFinder::Get().FindSpawnPositions(world_.InA(8, 8), {1.0f}, again, true));
    EXPECT_EQ(again[0], world_.InA(8, 8));
    EXPECT_TRUE(PathFinder::Get().GetRecastImpl().GetPlacedPositions().empty());
    // No mesh under the centre, or no region at all.
    std::vector<WorldVec3> none;
    EXPECT_FALSE(PathFinder::Get().FindSpawnPositions(world_.InA(5, 300), {1.0f}, none, false));
    EXPECT_TRUE(none.empty());
    EXPECT_FALSE(PathFinder::Get().FindSpawnPositions(WorldVec3(nullptr, {8, 0, 8}), {1.0f}, none, false));
}

TEST_F(PathFinderTest, RemovingTheSpawnMeshForgetsThePlacedPositions) {
    std::vector<WorldVec3> out;
    ASSERT_TRUE(PathFinder::Get().FindSpawnPositions(world_.InA(8, 8), {1.0f, 1.0f}, out, false));
    EXPECT_EQ(PathFinder::Get().GetRecastImpl().GetPlacedPositions().size(), 2u);
    // Remembered positions go with the mesh they were placed on, without waiting for an Update.
    world_.UnloadMesh();
    EXPECT_TRUE(PathFinder::Get().GetRecastImpl().GetPlacedPositions().empty());
}

TEST_F(PathFinderTest, APathWhoseMeshIsClearedEnds) {
    std::unique_ptr<Path> path = Find(0, world_.InA(5, 10), world_.InB(30, 10));
    ASSERT_TRUE(path);
    EXPECT_GT(path->GetLength(), 0.0f);
    // Unregisters and clears the mesh while the path is still held. The path must notice this and
    // behave as finished.
    world_.UnloadMesh();
    EXPECT_EQ(path->GetLength(), 0.0f);
    WorldVec3 position;
    Vec3 direction;
    // The whole step of 1.5 comes back as left over, the same signal WalkPath takes for the end of
    // a path.
    EXPECT_FLOAT_EQ(path->Advance(position, direction, 1.5f), 1.5f);
    EXPECT_EQ(path->GetEnd().GetRegion(), nullptr);
}

TEST_F(PathFinderTest, MeshPointsMapBackToTheirRegions) {
    PathMeshRecast& mesh = world_.Mesh();
    WorldVec3 out;
    // B's point lies at x = 50 along the row. The way back has to choose B and return the local x
    // of 10.
    ASSERT_TRUE(mesh.MeshToWorld(mesh.ToMeshSpace(world_.InB(10, 10)), out));
    EXPECT_EQ(out.GetRegion(), world_.B());
    EXPECT_NEAR(out.GetRegionPosition().x, 10.0f, 1e-4f);
    ASSERT_TRUE(mesh.MeshToWorld(mesh.ToMeshSpace(world_.InA(10, 10)), out));
    EXPECT_EQ(out.GetRegion(), world_.A());
    WorldVec3 untouched(world_.A(), {1, 2, 3});
    // The point lies outside both regions. On failure the output keeps its earlier value.
    EXPECT_FALSE(mesh.MeshToWorld({-500, 0, -500}, untouched));
    EXPECT_EQ(untouched.GetRegionPosition().y, 2.0f);
}

TEST_F(PathFinderTest, WriteThenReadGivesTheSameChunk) {
    BinaryWriter writer(1024);
    // The mesh is freshly read and has met no obstacles, so writing it must give back exactly the
    // bytes it came from. The fixture uses the default world, which is why RecBytes() without
    // arguments is the right comparison.
    world_.Mesh().Write(writer);
    std::vector<uint8_t> written(writer.GetData(), writer.GetData() + writer.GetSize());
    EXPECT_EQ(written, NavigationWorld::RecBytes());
}

/// The REC bytes with one change.
std::vector<uint8_t> Damaged(size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = NavigationWorld::RecBytes();
    bytes[at] = value;
    return bytes;
}

/// Reads the bytes into a fresh mesh; a failed read must leave nothing the level would register.
bool ReadBytes(const std::vector<uint8_t>& bytes) {
    // A new mesh for each attempt, so that nothing from an earlier successful read can hide a
    // failure.
    PathMeshRecast mesh;
    MemoryReader reader(bytes.data(), bytes.size());
    bool ok = mesh.Read(reader);
    EXPECT_EQ(mesh.IsLoaded(), ok);
    return ok;
}

TEST_F(PathFinderTest, ADamagedChunkFailsItsLoad) {
    const std::vector<uint8_t>& good = NavigationWorld::RecBytes();
    EXPECT_TRUE(ReadBytes(good));
    // Byte 3 follows the three tag bytes and holds the version.
    EXPECT_FALSE(ReadBytes(Damaged(3, 1))) << "version 1";
    EXPECT_FALSE(ReadBytes(Damaged(3, 3))) << "version 3";
    EXPECT_FALSE(ReadBytes(Damaged(0, 'X'))) << "tag";
    EXPECT_FALSE(ReadBytes(std::vector<uint8_t>(good.begin(), good.begin() + 7))) << "under 8 bytes";
    EXPECT_FALSE(ReadBytes(std::vector<uint8_t>(good.begin(), good.end() - 9))) << "truncated";
    // Byte 16 opens the first region's id: 4 bytes of tag and version, 8 of record type and size,
    // and 4 of region count come before it.
    EXPECT_FALSE(ReadBytes(Damaged(16, 0x99))) << "unknown region";
    // Record body: 4-byte count, 2 ids, 6 box values, then layer 0's 13 parameters and tile count;
    // the first tile's size, then its bytes: its header's magic, then its compressed cells.
    const size_t firstTile = 4 + 8 + 4 + 32 + 24 + 13 * 4 + 4;
    // The sum above is 128, where the tile's four-byte size stands, so the magic begins at 132.
    EXPECT_FALSE(ReadBytes(Damaged(firstTile + 4, 0x00))) << "tile magic";
    // Past the tile header the compressed stream begins with a literal run; a control byte
    // that asks for a match before the start cannot decompress.
    int32_t tileSize;
    // Copied out with memcpy because the bytes carry no alignment guarantee for an int32_t.
    std::memcpy(&tileSize, &good[firstTile], 4);
    bool someFailed = false;
    // A changed byte need not break decompression at each place, so the loop tries one position
    // after another and asks for a single failure, stopping at the first.
    for (size_t at = firstTile + 4 + 32; at < firstTile + 4 + static_cast<size_t>(tileSize); ++at) {
        if (!ReadBytes(Damaged(at, 0xFF))) {
            someFailed = true;
            break;
        }
    }
    EXPECT_TRUE(someFailed);
}

TEST_F(PathFinderTest, RecordsOfOtherTypesAreSkipped) {
    const std::vector<uint8_t>& good = NavigationWorld::RecBytes();
    std::vector<uint8_t> bytes(good.begin(), good.begin() + 4);
    // A record of type 7 with size 3 and three body bytes, put between the four opening bytes and
    // the first real record. The reader has to use the size to step over it, or it would take the
    // body for the next record.
    for (uint8_t b : {7, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3}) {
        bytes.push_back(b);
    }
    bytes.insert(bytes.end(), good.begin() + 4, good.end());
    EXPECT_TRUE(ReadBytes(bytes));
}

/// The test ground of one region alone, baked into a mesh of its own.
std::vector<uint8_t> OneRegionRec(uint32_t region) {
    NavigationBakeInput all = NavigationWorld::GroundInput();
    NavigationBakeInput in;
    // Keeps the region's identity and offset, so B's mesh still lies at x = 40 and just touches
    // A's.
    in.regions = {all.regions[region]};
    for (NavigationTriangle t : all.triangles) {
        if (t.regionIndex == region) {
            // The region list now has one entry, so a triangle that said 1 must say 0.
            t.regionIndex = 0;
            in.triangles.push_back(t);
        }
    }
    BinaryWriter writer(1024);
    std::string error;
    // EXPECT rather than ASSERT, because GoogleTest's fatal checks can be used only in functions
    // that return void.
    EXPECT_TRUE(BakeNavigation(in, writer, error)) << error;
    return std::vector<uint8_t>(writer.GetData(), writer.GetData() + writer.GetSize());
}

TEST(PathFinderPortals, APathCrossesFromOneMeshIntoTheNextThroughAPortalPair) {
    NavigationWorld world;
    ASSERT_TRUE(world.Ok());
    // Declared after the world and therefore destroyed before it, so the meshes must be taken out
    // of the path finder before the test ends.
    std::array<PathMeshRecast, 2> meshes;
    for (uint32_t i = 0; i < 2; ++i) {
        std::vector<uint8_t> bytes = OneRegionRec(i);
        MemoryReader reader(bytes.data(), bytes.size());
        ASSERT_TRUE(meshes[i].Read(reader));
        PathFinder::Get().AddRecastMesh(&meshes[i]);
    }
    auto find = [&world](int size) { return PathFinder::Get().FindPath(size, world.InA(5, 10), world.InB(30, 10)); };
    EXPECT_EQ(find(0), nullptr) << "no portal joins the meshes yet";

    // A portal near A's east edge at z = 28, and its partner just inside B.
    Portal* out = world.A()->AddPortal();
    Portal* in = world.B()->AddPortal();
    out->SetId(UniqueId(1, 0, 0, 1));
    in->SetId(UniqueId(2, 0, 0, 2));
    // The link is set in both directions, each side naming the other's region and portal. It is
    // complete before the portals are placed, since placing them registers them.
    out->SetTargetRegionId(world.B()->GetId());
    out->SetTargetPortalId(in->GetId());
    in->SetTargetRegionId(world.A()->GetId());
    in->SetTargetPortalId(out->GetId());
    // Placing a portal registers it with the path finder.
    out->SetPlacement(Coords::FromTranslation({37.0f, 0.0f, 28.0f}));
    in->SetPlacement(Coords::FromTranslation({3.0f, 0.0f, 28.0f}));
    // Each mesh lists just the portal that stands on its own ground: x = 37 is in A, and B's local
    // 3 is 43 along the row.
    EXPECT_EQ(meshes[0].GetPortals(), std::vector<Portal*>{out});
    EXPECT_EQ(meshes[1].GetPortals(), std::vector<Portal*>{in});

    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        std::unique_ptr<Path> path = find(size);
        ASSERT_TRUE(path);
        Walk walk = WalkPath(*path, world.A(), world.B());
        EXPECT_FALSE(walk.touchedWall);
        EXPECT_GT(walk.crossingZ, 18.0f);
        EXPECT_LT(walk.crossingZ, 22.0f);
        bool nearPortal = false;
        for (const WorldVec3& p : walk.positions) {
            Vec3 w = World(p);
            // The tolerance equals one step of the walk, so a walker passing through the portal
            // cannot step over the spot unseen.
            nearPortal = nearPortal || (std::fabs(w.x - 37.0f) < 0.2f && std::fabs(w.z - 28.0f) < 0.2f);
        }
        EXPECT_TRUE(nearPortal) << "the walk passes the portal";
        ASSERT_FALSE(walk.positions.empty());
        EXPECT_EQ(walk.positions.back().GetRegion(), world.B());
        EXPECT_NEAR(walk.positions.back().GetRegionPosition().x, 30.0f, 0.1f);
        EXPECT_NEAR(walk.positions.back().GetRegionPosition().z, 10.0f, 0.1f);
    }

    // A closed portal, or a closed partner, is never used.
    for (Portal* closed : {out, in}) {
        closed->SetOpen(false);
        EXPECT_EQ(find(0), nullptr) << (closed == out ? "the way out is closed" : "the way in is closed");
        closed->SetOpen(true);
    }
    EXPECT_NE(find(0), nullptr) << "open again";

    // Portals leave the path finder first, then the meshes, and the regions give up the portals
    // last, when the path finder no longer refers to them.
    PathFinder::Get().RemovePortal(out);
    PathFinder::Get().RemovePortal(in);
    EXPECT_TRUE(meshes[0].GetPortals().empty());
    EXPECT_EQ(find(0), nullptr);
    for (PathMeshRecast& mesh : meshes) {
        PathFinder::Get().RemoveRecastMesh(&mesh);
        mesh.Clear();
    }
    world.A()->RemovePortal(out);
    world.B()->RemovePortal(in);
}

TEST_F(PathFinderTest, PortalRegistrationReachesBothImplementations) {
    // Has not been placed, so it is not registered yet and AddPortal is called by hand.
    Portal* portal = world_.A()->AddPortal();
    PathFinder::Get().AddPortal(portal);
    // Recast is in use here, as the other tests' paths show, yet the list read is GetImpl's:
    // registration does not depend on which implementation answers searches.
    EXPECT_EQ(PathFinder::Get().GetImpl().GetPortals().size(), 1u);
    PathFinder::Get().RemovePortal(portal);
    EXPECT_TRUE(PathFinder::Get().GetImpl().GetPortals().empty());
    world_.A()->RemovePortal(portal);
}

TEST_F(PathFinderTest, WithoutRecastTheQueriesAnswerNothing) {
    PathFinder::Get().SetUseRecast(false);
    EXPECT_EQ(Find(0, world_.InA(5, 10), world_.InA(8, 10)), nullptr);
    EXPECT_EQ(PathFinder::Get().FindFurthestPoint(0, world_.InA(5, 10), world_.InA(8, 10)).GetRegion(), nullptr);
    std::vector<WorldVec3> out;
    // Reports success and fills one position per requested entry, but the first has no region. A
    // caller has to check the region and not just the return value.
    EXPECT_TRUE(PathFinder::Get().FindSpawnPositions(world_.InA(5, 10), {1.0f, 2.0f}, out, false));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].GetRegion(), nullptr);
    PathFinder::Get().SetUseRecast(true);
}

TEST(PathFinderSingleton, ConcurrentFirstCallsMakeOneInstance) {
    const Testing::ProcessEngine engine;
    // Removes an instance left from earlier, so that the threads below really compete to make the
    // first one.
    PathFinder::Destroy();
    PathFinder* seen[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // i is captured by value because the loop changes it. Each thread writes its own slot, and
        // the slots are read after all joins, so the array needs no lock.
        threads.emplace_back([&seen, i] { seen[i] = &PathFinder::Get(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (PathFinder* p : seen) {
        EXPECT_EQ(p, seen[0]);
    }
    PathFinder::Destroy();
}

TEST(PathMeshRecastDeleteThread, FreesEverythingPendingWhenStopped) {
    auto thread = std::make_unique<PathMeshRecastDeleteThread>();
    PathMeshRecast first;
    PathMeshRecast second;
    // Queued before Start, so nothing can be freed yet and the count is exactly 2.
    thread->Queue(first);
    thread->Queue(second);
    EXPECT_EQ(thread->GetPendingCount(), 2u);
    thread->Start();
    // The stop may be requested before the thread has done anything; whatever is pending must
    // still be freed by the time Stop returns.
    thread->RequestStop();
    thread->Stop();
    EXPECT_EQ(thread->GetPendingCount(), 0u);
}

// Emptying a mesh hands its layers to the path finder's thread only when there is a path finder:
// making one just for that (a level unloaded by a tool, or after the engine ended) would leave its
// thread running to the end of the process.
TEST(PathMeshWithoutPathFinder, EmptyingAMeshFreesItsLayersWithoutMakingAPathFinder) {
    NavigationWorld world;
    ASSERT_TRUE(world.Ok());
    // Must come before the mesh is read and cleared, so that a path finder found afterwards could
    // only have been made by those calls.
    PathFinder::Destroy();
    PathMeshRecast& mesh = world.Mesh();
    // Reads directly instead of through LoadMesh, which would call PathFinder::Get() and so make
    // an instance.
    MemoryReader reader(NavigationWorld::RecBytes().data(), NavigationWorld::RecBytes().size());
    ASSERT_TRUE(mesh.Read(reader));
    ASSERT_TRUE(mesh.IsLoaded());
    mesh.Clear();
    EXPECT_FALSE(mesh.IsLoaded());
    // Existing looks for the instance without creating it; Get would make this check meaningless.
    EXPECT_EQ(PathFinder::Existing(), nullptr);

    // With a path finder, the layers still go to its thread.
    MemoryReader again(NavigationWorld::RecBytes().data(), NavigationWorld::RecBytes().size());
    // Needs a second reader, since the first has been read to its end.
    ASSERT_TRUE(mesh.Read(again));
    PathFinder& finder = PathFinder::Get();
    mesh.Clear();
    EXPECT_EQ(PathFinder::Existing(), &finder);
    EXPECT_FALSE(mesh.IsLoaded());
    PathFinder::Destroy();
    EXPECT_EQ(PathFinder::Existing(), nullptr);
}

} // namespace
} // namespace GAME
