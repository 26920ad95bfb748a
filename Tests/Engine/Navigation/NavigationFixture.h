// A small world for the navigation tests: two regions side by side (A at offset 0, B 40 units east
// along x), each 40 × 40 units of flat ground; a world asked for more regions goes on east in
// steps of 40 units with more flat ground, and one asked for another region size lays its square
// regions that far apart. Region A holds a wall along x = 15..17 with two gaps, z 18..22 (the near
// one) and z 34..40 (the far one), unless a world is asked for without it, and the ground of all is
// baked into one Recast mesh that spans the borders. The engine runs with a world loaded from a hand-written
// map file; the mesh is read from the baked REC bytes and registered with the path finder.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/World/WorldCoords.h"
#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {

/// Builds (once per process) and owns the test world.
class NavigationWorld {
public:
    static constexpr float kRegionSize = 40.0f;
    static constexpr int32_t kRegionBOffset = 40;
    static constexpr int kDefaultRegionCount = 2;

    static constexpr int kDefaultRegionSide = 40;

    /// levelAChunks: chunks appended to region A's level data (none: an empty level); regionCount
    /// regions in a row along x, at least two, each regionSide units square; everyLevelChunks:
    /// chunks appended to every region's level data (before region A's own); wallInA: region A's
    /// wall in the baked ground (without it every region's ground is open).
    explicit NavigationWorld(const std::vector<uint8_t>& levelAChunks = {}, int regionCount = kDefaultRegionCount,
                             int regionSide = kDefaultRegionSide, const std::vector<uint8_t>& everyLevelChunks = {},
                             bool wallInA = true);
    ~NavigationWorld();

    Region* A() const;
    Region* B() const;
    /// The region of that place in the row, null past its end.
    Region* At(int index) const;
    int RegionCount() const { return regionCount_; }
    /// The side of every region, and the distance from one region's offset to the next.
    int RegionSide() const { return regionSide_; }
    WorldVec3 InA(float x, float z) const { return WorldVec3(A(), {x, 0.0f, z}); }
    WorldVec3 InB(float x, float z) const { return WorldVec3(B(), {x, 0.0f, z}); }
    /// A point given along the whole row (x from 0 to the region side x the region count) in its region.
    WorldVec3 InRow(float x, float z) const;

    /// The baked REC bytes of the test ground (baked once per process, region count, side and
    /// wall; empty when baking failed).
    static const std::vector<uint8_t>& RecBytes(int regionCount = kDefaultRegionCount,
                                                int regionSide = kDefaultRegionSide, bool wallInA = true);
    static NavigationBakeInput GroundInput(int regionCount = kDefaultRegionCount, int regionSide = kDefaultRegionSide,
                                           bool wallInA = true);
    /// A level chunk: id, size, bytes.
    static std::vector<uint8_t> LevelChunk(int32_t id, const std::vector<uint8_t>& bytes);

    PathMeshRecast& Mesh() { return *mesh_; }
    /// The engine started, the map loaded and the ground baked.
    bool Ok() const { return ok_; }
    /// Reads the REC bytes into the mesh and registers it.
    bool LoadMesh();
    void UnloadMesh();

private:
    TempDir dir_;
    FileSystem files_;
    FileSystem* previousFiles_ = nullptr;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<PathMeshRecast> mesh_;
    int regionCount_ = kDefaultRegionCount;
    int regionSide_ = kDefaultRegionSide;
    bool wallInA_ = true;
    bool registered_ = false;
    bool ok_ = false;
};

} // namespace GAME::Testing
