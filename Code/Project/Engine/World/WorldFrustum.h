// A view volume in a world of regions: a plane list and the region whose frame the planes are in.
// The camera's view, the streaming viewpoints, the views of network clients and the renderers'
// frustums travel in this form; planes move into another region's frame by the difference of the
// two regions' integer offsets (normals stay, distances change). A plain value.
#pragma once

#include "Utility/Math/Geometry.h"

namespace GAME {

class Region;

class WorldFrustum {
public:
    /// No region, no planes.
    void Clear();
    /// Takes the region and a copy of the planes.
    void Set(Region* region, const ConvexVolume& planes);
    /// As Set, but copies nothing when the list given is this frustum's own.
    void Assign(Region* region, const ConvexVolume& planes);

    Region* GetRegion() const { return region_; }
    const ConvexVolume& GetPlanes() const { return planes_; }
    ConvexVolume& GetPlanes() { return planes_; }

    /// The planes expressed in the target's frame. A null target, or a frustum without a region,
    /// leaves the output untouched.
    void GetPlanesInRegion(const Region* target, ConvexVolume& out) const;

private:
    Region* region_ = nullptr;
    ConvexVolume planes_;
};

} // namespace GAME
