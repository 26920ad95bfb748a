// FindPath through the path finder against bare Detour on the same mesh and end points: the
// nearest polygons, the corridor and the straight path of layer 0.
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Navigation/PathRecast.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using GAME::Testing::NavigationWorld;

/// Round the wall through the near gap and over the region border.
struct Ends {
    GAME::WorldVec3 from;
    GAME::WorldVec3 to;
};

void FindPath(benchmark::State& state) {
    NavigationWorld world;
    // The world and mesh are set up before the loop, so their cost stays out of the timing; a
    // failed setup returns before the path finder is used.
    if (!world.Ok() || !world.LoadMesh()) {
        state.SkipWithError("navigation world did not start");
        return;
    }
    Ends ends{world.InA(5, 10), world.InB(30, 10)};
    for (auto _ : state) {
        // The caller owns the returned path, so each pass also times its deletion.
        std::unique_ptr<GAME::Path> path(GAME::PathFinder::Get().FindPath(0, ends.from, ends.to));
        benchmark::DoNotOptimize(path.get());
    }
}
BENCHMARK(FindPath)->Unit(benchmark::kMicrosecond);

void FindPath_Reference(benchmark::State& state) {
    NavigationWorld world;
    if (!world.Ok() || !world.LoadMesh()) {
        state.SkipWithError("navigation world did not start");
        return;
    }
    GAME::PathMeshRecast& mesh = world.Mesh();
    const GAME::PathMeshRecastLayer& layer = mesh.GetLayer(0);
    // Converted once outside the loop, so this conversion is not part of the reference time.
    GAME::Vec3 s = mesh.ToMeshSpace(world.InA(5, 10));
    GAME::Vec3 e = mesh.ToMeshSpace(world.InB(30, 10));
    // Half sizes: the search box reaches 2 units either way, 4 across on each axis.
    const float extents[3] = {2.0f, 2.0f, 2.0f};
    dtQueryFilter filter;
    for (auto _ : state) {
        dtPolyRef startRef = 0;
        dtPolyRef endRef = 0;
        float nearest[3];
        // Detour reads three floats from `&s.x`, so x, y and z must lie next to each other in
        // Vec3.
        layer.query->findNearestPoly(&s.x, extents, &filter, &startRef, nearest);
        // Overwrites `nearest`, which is harmless because the later queries take `s` and `e`, not
        // the snapped points.
        layer.query->findNearestPoly(&e.x, extents, &filter, &endRef, nearest);
        dtPolyRef corridor[256];
        int count = 0;
        layer.query->findPath(startRef, endRef, &s.x, &e.x, &filter, corridor, &count, 256);
        // Three floats per point: 256 points need 768 floats.
        float straight[256 * 3];
        int points = 0;
        layer.query->findStraightPath(&s.x, &e.x, corridor, count, straight, nullptr, nullptr, &points, 256, 0);
        benchmark::DoNotOptimize(points);
    }
}
BENCHMARK(FindPath_Reference)->Unit(benchmark::kMicrosecond);

} // namespace
