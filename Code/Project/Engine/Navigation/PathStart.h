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

#include <cstdint>
#include <optional>
#include <vector>

namespace GAME {

class PathMeshRecast;

struct PathStart {
    WorldVec3 from;
    int layer = -1;
    uint64_t shapeVersion = 0;
    bool known = false;
    std::vector<PathMeshRecast*> meshes;
    /// The start polygon in each of the meshes, once a search there has asked for it.
    std::vector<std::optional<dtPolyRef>> polys;
};

} // namespace GAME
