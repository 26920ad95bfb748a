// What a walker's searches have learnt of the place they start from: the meshes that hold it,
// nearest first, and the polygon each search starts on there. A walker that searches again and
// again from where it stands (a monster trying points round it, one that waits in place) looks
// the place up once; the finder takes it again only while the start, the layer and the meshes'
// shape count are those it was found under.
//
// Owned by the walker that searches; filled by PathFinderRecastImpl. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <DetourNavMesh.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace GAME {

class PathMeshRecast;

struct PathStart {
    /// Meshes that hold one place at most, as the levels lay them out, for which the lists have
    /// room from the start, so that a walker's first search in a fight does not grow them.
    static constexpr std::size_t kMeshesReserved = 4;

    PathStart() {
        meshes.reserve(kMeshesReserved);
        polys.reserve(kMeshesReserved);
    }

    WorldVec3 from;
    int layer = -1;
    uint64_t shapeVersion = 0;
    bool known = false;
    std::vector<PathMeshRecast*> meshes;
    /// The start polygon in each of the meshes, once a search there has asked for it.
    std::vector<std::optional<dtPolyRef>> polys;
};

} // namespace GAME
