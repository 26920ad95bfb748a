/*
 * Bakes triangles into compressed navigation tiles for three walker sizes and writes them as one
 * chunk. BakeNavigation first finds an integer box around all corners, then moves the corners into
 * a space that starts at the box's minimum. BakeLayer runs once per walker size over that shared
 * geometry, voxelising it tile by tile. The compressed tiles stay owned by BakeNavigation, which
 * writes them only if all three sizes succeed and frees them either way.
 */
#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"

#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Navigation/TileCacheGlue.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Format.h"

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace GAME {

namespace {

// Lets unique_ptr release the three Recast types with their matching free functions, so the early
// returns in the tile loop leak none of them.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

/// Mesh-space geometry: every corner moved by its region's offset minus the mesh minimum.
struct MeshGeometry {
    // Three floats a corner, with corners not shared between triangles, so the indices simply
    // count up from 0.
    std::vector<float> vertices;
    std::vector<int> indices;
    std::vector<uint8_t> regionAreas; ///< 1 + region index per triangle
    // Tight bounds of the moved corners, not the integer box. The minimum becomes the origin of
    // the tile grid.
    float bmin[3];
    float bmax[3];
};

// Bakes all tiles for one walker size. On success it fills params and tiles; on failure it sets
// the error and may leave finished tiles in the list, which the caller must still free.
bool BakeLayer(const MeshGeometry& geometry, const NavigationAgent& agent, dtTileCacheParams& params,
               std::vector<CompressedTileRecord>& tiles, std::string& error) {
    using Input = NavigationBakeInput;
    rcContext context(false);
    OVCompressor compressor;
    const int triangleCount = static_cast<int>(geometry.regionAreas.size());
    const int vertexCount = static_cast<int>(geometry.vertices.size() / 3);

    int gridWidth = 0;
    int gridHeight = 0;
    rcCalcGridSize(geometry.bmin, geometry.bmax, Input::kCellSize, &gridWidth, &gridHeight);
    // Rounds up so that a partly covered last tile is baked too: 130 cells give (130 + 63) / 64 =
    // 3 tiles.
    const int tilesX = (gridWidth + Input::kTileCells - 1) / Input::kTileCells;
    const int tilesZ = (gridHeight + Input::kTileCells - 1) / Input::kTileCells;

    rcConfig cfg{};
    cfg.cs = Input::kCellSize;
    cfg.ch = Input::kCellHeight;
    cfg.walkableSlopeAngle = Input::kMaxSlopeDegrees;
    // Recast wants these in voxels. Height and radius round up and climb rounds down, so the voxel
    // walker is no smaller and no better at climbing than the real one. The small walker (0.4,
    // 2.0, 0.5) becomes radius 2, height 20 and climb 5.
    cfg.walkableHeight = static_cast<int>(std::ceil(agent.height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(agent.climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(agent.radius / cfg.cs));
    cfg.maxSimplificationError = Input::kMaxSimplificationError;
    cfg.tileSize = Input::kTileCells;
    // Margin of extra cells around the tile, so that erosion and the ledge filter see the ground
    // beyond its edge; without it each tile seam would be treated as a drop or a wall. For the
    // small walker it is 2 + 3 = 5 cells, and the heightfield is 64 + 10 = 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    // Slope test first, then the region's area id on every walkable triangle.
    std::vector<uint8_t> areas(static_cast<size_t>(triangleCount), RC_NULL_AREA);
    // Relies on the corner order: a triangle counts as walkable only if its normal points up
    // steeply enough. The others keep the null area but are still rasterised, which is how walls
    // block.
    rcMarkWalkableTriangles(&context, cfg.walkableSlopeAngle, geometry.vertices.data(), vertexCount,
                            geometry.indices.data(), triangleCount, areas.data());
    for (int i = 0; i < triangleCount; ++i) {
        if (areas[static_cast<size_t>(i)] != RC_NULL_AREA) {
            areas[static_cast<size_t>(i)] = geometry.regionAreas[static_cast<size_t>(i)];
        }
    }

    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            float tileMin[3] = {geometry.bmin[0] + static_cast<float>(tx * cfg.tileSize) * cfg.cs, geometry.bmin[1],
                                geometry.bmin[2] + static_cast<float>(tz * cfg.tileSize) * cfg.cs};
            float tileMax[3] = {geometry.bmin[0] + static_cast<float>((tx + 1) * cfg.tileSize) * cfg.cs,
                                geometry.bmax[1],
                                geometry.bmin[2] + static_cast<float>((tz + 1) * cfg.tileSize) * cfg.cs};
            rcVcopy(cfg.bmin, tileMin);
            rcVcopy(cfg.bmax, tileMax);
            // Only x and z grow by the margin; the height range is the same for all tiles.
            cfg.bmin[0] -= static_cast<float>(cfg.borderSize) * cfg.cs;
            cfg.bmin[2] -= static_cast<float>(cfg.borderSize) * cfg.cs;
            cfg.bmax[0] += static_cast<float>(cfg.borderSize) * cfg.cs;
            cfg.bmax[2] += static_cast<float>(cfg.borderSize) * cfg.cs;

            std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
            if (!solid ||
                !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
                error = "out of memory for a heightfield";
                return false;
            }
            // Passes the whole triangle list for each tile and lets Recast clip it to the tile's
            // box, so the work grows with tiles times triangles.
            if (!rcRasterizeTriangles(&context, geometry.vertices.data(), vertexCount, geometry.indices.data(),
                                      areas.data(), triangleCount, *solid, cfg.walkableClimb)) {
                error = "triangles do not rasterise";
                return false;
            }
            // The order matters. The first filter may make a low obstacle walkable again, such as
            // a kerb within climb height, so it must run before the ledge filter removes spans
            // beside a drop. The last one removes spans without headroom for the walker.
            rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
            rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
            rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);
            // The compact form holds the open space above the solid spans. Erosion then pulls the
            // walkable area back from walls and edges by the walker's radius, so the layers
            // describe where the walker's centre may be.
            std::unique_ptr<rcCompactHeightfield, HeightfieldDeleter> compact(rcAllocCompactHeightfield());
            if (!compact ||
                !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact) ||
                !rcErodeWalkableArea(&context, cfg.walkableRadius, *compact)) {
                error = "compact heightfield fails";
                return false;
            }
            std::unique_ptr<rcHeightfieldLayerSet, HeightfieldDeleter> layers(rcAllocHeightfieldLayerSet());
            if (!layers || !rcBuildHeightfieldLayers(&context, *compact, cfg.borderSize, cfg.walkableHeight, *layers)) {
                error = "height layers fail";
                return false;
            }
            // Floors above one another in the same tile come out as separate layers, each stored
            // as its own tile with the same tx and tz. A tile with no walkable ground adds
            // nothing.
            for (int i = 0; i < layers->nlayers; ++i) {
                const rcHeightfieldLayer& layer = layers->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                // The tile cache's second grid axis is the mesh's z axis.
                header.ty = tz;
                header.tlayer = i;
                rcVcopy(header.bmin, layer.bmin);
                rcVcopy(header.bmax, layer.bmax);
                // The layer no longer includes the margin, so its sizes are at most 64 cells and
                // fit a byte.
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int size = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights, layer.areas, layer.cons,
                                                         &data, &size))) {
                    error = "a tile layer does not compress";
                    return false;
                }
                // The record takes over the buffer allocated by Detour; BakeNavigation releases
                // it.
                tiles.push_back({data, size, tx, tz});
            }
        }
    }
    if (tiles.empty()) {
        error = "no walkable ground";
        return false;
    }
    if (static_cast<int>(tiles.size()) > Input::kMaxTiles) {
        error = Format("%d tile layers, more than %d", static_cast<int>(tiles.size()), Input::kMaxTiles);
        return false;
    }
    params = dtTileCacheParams{};
    rcVcopy(params.orig, geometry.bmin);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.width = cfg.tileSize;
    params.height = cfg.tileSize;
    // In world units here, unlike the voxel counts in cfg.
    params.walkableHeight = agent.height;
    params.walkableRadius = agent.radius;
    params.walkableClimb = agent.climb;
    params.maxSimplificationError = cfg.maxSimplificationError;
    int maxTiles = 1;
    // Rounds the tile count up to a power of two: 5 tiles give 8. The limit of 4096 is itself a
    // power of two, so the result stays within it.
    while (maxTiles < static_cast<int>(tiles.size())) {
        maxTiles *= 2;
    }
    params.maxTiles = maxTiles;
    params.maxObstacles = Input::kMaxObstacles;
    return true;
}

} // namespace

// Works in two passes over the triangles, since the corners can be moved only once the box of all
// of them is known. Nothing is written when a step fails.
bool BakeNavigation(const NavigationBakeInput& input, BinaryWriter& writer, std::string& error) {
    if (input.triangles.empty() || input.regions.empty()) {
        error = "no triangles";
        return false;
    }
    // The mesh box: the integer hull of every corner in world-integer coordinates.
    int64_t lo[3] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(),
                     std::numeric_limits<int64_t>::max()};
    int64_t hi[3] = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min(),
                     std::numeric_limits<int64_t>::min()};
    for (const NavigationTriangle& t : input.triangles) {
        // Checked before the index is used for the lookup. The upper bound also keeps 1 + index
        // from wrapping in a byte, as index 0 must give 1 and no region may land on the null area
        // 0.
        if (t.regionIndex >= input.regions.size() || t.regionIndex >= 254) {
            error = "a triangle names no region";
            return false;
        }
        const IntVec3& o = input.regions[t.regionIndex].offset;
        for (const Vec3& c : t.corners) {
            // The sum is made in 64 bits, so a large region offset plus a corner does not
            // overflow.
            int64_t w[3] = {o.x + static_cast<int64_t>(std::floor(c.x)), o.y + static_cast<int64_t>(std::floor(c.y)),
                            o.z + static_cast<int64_t>(std::floor(c.z))};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], w[a]);
                // Adding 1 after the floor covers the fraction: a corner at 3.7 spans 3 to 4.
                hi[a] = std::max(hi[a], w[a] + 1);
            }
        }
    }
    // Whole units, even spans, so that centre − half is the minimum exactly.
    IntVec3 centre;
    IntVec3 half;
    int32_t* cs[3] = {&centre.x, &centre.y, &centre.z};
    int32_t* hs[3] = {&half.x, &half.y, &half.z};
    for (int a = 0; a < 3; ++a) {
        // Leaves a spare unit on each side. With lo = -3 and hi = 8 the span is 13, made even as
        // 14, so half is 7, the centre is -4 + 7 = 3 and the minimum is -4.
        int64_t span = hi[a] - lo[a] + 2;
        if (span % 2 != 0) {
            ++span;
        }
        *hs[a] = static_cast<int32_t>(span / 2);
        *cs[a] = static_cast<int32_t>(lo[a] - 1 + span / 2);
    }
    IntBox box(centre, half);
    IntVec3 meshMin = IntVec3::Difference(centre, half);

    MeshGeometry geometry;
    for (int a = 0; a < 3; ++a) {
        geometry.bmin[a] = std::numeric_limits<float>::max();
        geometry.bmax[a] = -std::numeric_limits<float>::max();
    }
    for (const NavigationTriangle& t : input.triangles) {
        // Subtracts as integers before converting to float, so regions far from the world's origin
        // keep their precision. With a minimum of -4 and an offset of 0, a corner at 1.5 moves to
        // 5.5.
        Vec3 shift = IntVec3::Difference(input.regions[t.regionIndex].offset, meshMin).ToVec3();
        for (const Vec3& c : t.corners) {
            float p[3] = {c.x + shift.x, c.y + shift.y, c.z + shift.z};
            geometry.indices.push_back(static_cast<int>(geometry.vertices.size() / 3));
            for (int a = 0; a < 3; ++a) {
                geometry.vertices.push_back(p[a]);
                geometry.bmin[a] = std::min(geometry.bmin[a], p[a]);
                geometry.bmax[a] = std::max(geometry.bmax[a], p[a]);
            }
        }
        geometry.regionAreas.push_back(static_cast<uint8_t>(1 + t.regionIndex));
    }
    // Adds headroom for the tallest walker above the highest corner; a flat floor would otherwise
    // give a box of no height. All three sizes share it.
    geometry.bmax[1] += NavigationBakeInput::kAgents[2].height;

    std::array<dtTileCacheParams, 3> params{};
    std::array<std::vector<CompressedTileRecord>, 3> tiles;
    bool ok = true;
    // Stops at the first size that fails, so the error keeps that size's reason.
    for (size_t i = 0; i < 3 && ok; ++i) {
        ok = BakeLayer(geometry, NavigationBakeInput::kAgents[i], params[i], tiles[i], error);
    }
    if (ok) {
        // Keeps the order of the regions, because area id 1 + index refers to a position in this
        // list.
        std::vector<Guid> ids;
        for (const NavigationBakeRegion& r : input.regions) {
            ids.push_back(r.id);
        }
        PathMeshRecast::WriteData(writer, ids, box, {&params[0], &params[1], &params[2]},
                                  {&tiles[0], &tiles[1], &tiles[2]});
    }
    // Must come after WriteData, which is handed these buffers. It also runs after a failure, when
    // earlier sizes or tiles may already have allocated some.
    for (auto& list : tiles) {
        for (CompressedTileRecord& t : list) {
            dtFree(t.data);
        }
    }
    return ok;
}

} // namespace GAME
