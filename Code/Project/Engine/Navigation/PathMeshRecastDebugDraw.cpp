// The walkable polygons of a Recast path mesh's first layer, rebuilt from its compressed tiles for
// drawing: each tile is decompressed and taken through regions and contours to its polygon mesh,
// which the library's debug utilities describe to the draw target.
#include "Engine/Navigation/DebugDrawImpl.h"
#include "Engine/Navigation/PathMeshRecast.h"

#include <DetourDebugDraw.h>
#include <DetourTileCacheBuilder.h>

#include <array>

namespace GAME {

namespace {

/// The library's scratch objects of one tile, freed through the tile cache's allocator.
struct TileScratch {
    explicit TileScratch(dtTileCacheAlloc* alloc) : alloc(alloc) {}
    // This also runs on each early return, so a build that stops halfway gives back what it had
    // made, while pointers not reached yet are still null. The pieces go in the reverse of the
    // order they were built in.
    ~TileScratch() {
        dtFreeTileCachePolyMesh(alloc, polyMesh);
        dtFreeTileCacheContourSet(alloc, contours);
        dtFreeTileCacheLayer(alloc, layer);
    }
    // A copy would free the same three objects a second time.
    TileScratch(const TileScratch&) = delete;
    TileScratch& operator=(const TileScratch&) = delete;

    // Borrowed from the tile cache, which must outlive the scratch.
    dtTileCacheAlloc* alloc;
    dtTileCacheLayer* layer = nullptr;
    dtTileCacheContourSet* contours = nullptr;
    dtTileCachePolyMesh* polyMesh = nullptr;
};

/// What is drawn of each tile's build steps: only the finished polygon mesh.
constexpr bool kDrawAreas = false;
constexpr bool kDrawRegions = false;
constexpr bool kDrawContours = false;
constexpr bool kDrawPolyMesh = true;

} // namespace

// Works from the compressed tiles held by the cache, not from the navigation mesh, so obstacles
// cut into the mesh do not show here.
void PathMeshRecast::DebugDrawTileCache(const Coords& transform, GraphicsPrimitiveDrawer* drawer) const {
    duDebugDrawImpl target;
    target.SetTransform(transform);
    target.SetDrawer(drawer);
    const PathMeshRecastLayer& layer = layers_[0];
    dtTileCache* cache = layer.tileCache;
    if (cache == nullptr) {
        return;
    }
    const dtTileCacheParams& params = *cache->getParams();
    constexpr int kMaxTilesAt = 16;
    for (const CompressedTileRecord& record : layer.tiles) {
        std::array<dtCompressedTileRef, kMaxTilesAt> refs{};
        // A record only supplies the grid position. Several tiles may be stacked there, of which
        // at most 16 are taken.
        const int count = cache->getTilesAt(record.tx, record.ty, refs.data(), kMaxTilesAt);
        for (int i = 0; i < count; ++i) {
            const dtCompressedTile* tile = cache->getTileByRef(refs[size_t(i)]);
            if (tile == nullptr || tile->header == nullptr) {
                return;
            }
            dtTileCacheAlloc* alloc = cache->getAlloc();
            // The shared allocator is reset before the scratch exists, and the scratch dies at the
            // end of the iteration, before the next reset. In another order its objects would be
            // freed after their memory had been handed out again.
            alloc->reset();
            TileScratch scratch(alloc);
            if (dtStatusFailed(dtDecompressTileCacheLayer(alloc, cache->getCompressor(), tile->data, tile->dataSize,
                                                          &scratch.layer))) {
                return;
            }
            // Converts the climb height to whole height cells, rounding down: 0.9 over a cell
            // height of 0.2 is 4.5, hence 4.
            const auto climb = static_cast<int>(params.walkableClimb / params.ch);
            if constexpr (kDrawAreas) {
                duDebugDrawTileCacheLayerAreas(&target, *scratch.layer, params.cs, params.ch);
            }
            // Regions come first because the contours are traced around the region numbers this
            // writes into the layer.
            if (dtStatusFailed(dtBuildTileCacheRegions(alloc, *scratch.layer, climb))) {
                return;
            }
            if constexpr (kDrawRegions) {
                duDebugDrawTileCacheLayerRegions(&target, *scratch.layer, params.cs, params.ch);
            }
            scratch.contours = dtAllocTileCacheContourSet(alloc);
            if (scratch.contours == nullptr ||
                dtStatusFailed(dtBuildTileCacheContours(alloc, *scratch.layer, climb, params.maxSimplificationError,
                                                        *scratch.contours))) {
                return;
            }
            if constexpr (kDrawContours) {
                duDebugDrawTileCacheContours(&target, *scratch.contours, tile->header->bmin, params.cs, params.ch);
            }
            scratch.polyMesh = dtAllocTileCachePolyMesh(alloc);
            if (scratch.polyMesh == nullptr ||
                dtStatusFailed(dtBuildTileCachePolyMesh(alloc, *scratch.contours, *scratch.polyMesh))) {
                return;
            }
            if constexpr (kDrawPolyMesh) {
                // The polygon mesh counts in cells from the tile's corner. The header's bmin and
                // the cell sizes turn that into mesh coordinates, which the target's transform
                // then places.
                duDebugDrawTileCachePolyMesh(&target, *scratch.polyMesh, tile->header->bmin, params.cs, params.ch);
            }
        }
    }
}

} // namespace GAME
