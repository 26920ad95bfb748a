// A doorway from one region into a portal of another. The two portals of a pair are matched by
// their anchor frames: a point at a given place relative to one anchor corresponds to the point at
// the same place relative to the other (no mirror turn). Owned by its region's portal list; made
// by a grid-region cell or a grid-entrance entity. Created and placed while a level loads (possibly
// on the level loading thread); queried on the main thread.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/UniqueId.h"

#include <array>
#include <vector>

namespace GAME {

class Region;
class GraphicsPrimitiveDrawer;

class Portal {
public:
    using Triangle = std::array<Vec3, 3>;

    /// A generated id; identity placement and anchor; no geometry or target.
    Portal();
    virtual ~Portal();
    Portal(const Portal&) = delete;
    Portal& operator=(const Portal&) = delete;

    void SetRegion(Region* region) { region_ = region; }
    Region* GetRegion() const { return region_; }
    void SetId(const UniqueId& id) { id_ = id; }
    const UniqueId& GetId() const { return id_; }
    void SetTargetRegionId(const Guid& id) { targetRegionId_ = id; }
    const Guid& GetTargetRegionId() const { return targetRegionId_; }
    void SetTargetPortalId(const UniqueId& id) { targetPortalId_ = id; }
    const UniqueId& GetTargetPortalId() const { return targetPortalId_; }
    /// Path finding leads through open portals only; a portal is open from its creation.
    void SetOpen(bool open) { open_ = open; }
    bool IsOpen() const { return open_; }

    /// Stores the frame from portal space into region coordinates and re-registers the portal
    /// with the path finder.
    void SetPlacement(const Coords& placement);
    const Coords& GetPlacement() const { return placement_; }
    /// Takes the polygon (triangles in portal space): local box grown by 0.1, anchor at its
    /// bottom centre.
    void SetGeometry(const std::vector<Triangle>& triangles);
    const std::vector<Triangle>& GetPolygon() const { return polygon_; }
    void SetAnchor(const Coords& anchor) { anchor_ = anchor; }
    const Coords& GetAnchor() const { return anchor_; }
    const AABB& GetLocalBox() const { return localBox_; }

    const OrientedBox& GetWorldBox() const { return worldBox_; }
    bool IntersectsFrustum(const ConvexVolume& planes) const;
    /// From the first triangle, in region coordinates; a portal without polygon has the zero plane.
    Plane GetPlane() const;
    /// normal · point + distance > 0.
    bool IsInFront(Vec3 point) const;
    /// The fraction of the segment vector at which its line crosses the polygon; kNoHit when it
    /// does not, or (unless bothSides) when the start is not in front.
    float CastRay(Vec3 start, Vec3 vector, bool bothSides) const;
    /// Region plus anchor then placement.
    WorldCoords GetWorldCoords() const;
    /// Debug drawing: each triangle's corners in reverse order, placed by the placement and
    /// then by the frame, as one primitive batch begun with the flag false.
    void DrawPolygon(GraphicsPrimitiveDrawer& drawer, const Coords& frame) const;

    /// The region named by the target id (cached while the cache's id still matches); null when unknown.
    Region* GetTargetRegion() const;
    /// The target region's portal with the target portal id; loads that region's level.
    Portal* GetTargetPortal() const;
    /// The transform from this portal's region into the target region; false, outputs untouched,
    /// when the target region or portal is missing.
    bool GetOtherSide(Coords& out, Region*& outRegion) const;
    /// The transform from the target region into this portal's region.
    bool GetTransformFromOtherSide(Coords& out, Region*& outRegion) const;

private:
    UniqueId id_;
    AABB localBox_;
    OrientedBox worldBox_;
    std::vector<Triangle> polygon_;
    Coords anchor_;
    Region* region_ = nullptr;
    Coords placement_;
    Guid targetRegionId_;
    UniqueId targetPortalId_;
    mutable Region* targetRegionCache_ = nullptr;
    bool open_ = true;
};

} // namespace GAME
