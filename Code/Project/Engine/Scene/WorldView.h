// What the in-game screen uses to draw the 3D world each frame. Given the camera's region, the
// camera and the viewport it picks the regions to draw (only portal-linked ones indoors), sets up
// one normal renderer with the sun, ambient colours, fog, reflections and the user's graphics
// switches, registers the regions and the dynamic objects standing just beyond their portals,
// clips at a portal the player is near, and renders. A value made on the stack for one frame.
// Main thread only.
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Rect.h"

#include <cstdint>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class GraphicsNormalRenderer;
class Portal;
class Region;
class ViewFocusWeights;
using RegionFadeState = ViewFocusWeights;

class WorldView {
public:
    static constexpr float kPortalNear = 8.0f;
    static constexpr float kPortalFar = 11.0f;
    /// The clip plane lies this far behind the portal plane.
    static constexpr float kClipPlaneOffset = 3.0f;

    struct ClipPortal {
        Portal* portal = nullptr;
        float fade = 0.0f;
    };

    WorldView(GraphicsCanvas* canvas, Region* region, const Camera& camera, const IntRect& viewport,
              bool linkedRegionsOnly);

    void SetRegionFade(const RegionFadeState* fade) { fade_ = fade; }
    void SetFillMode(int32_t mode) { fillMode_ = mode; }
    void Render();

    /// The first portal of the regions the player is near or that is in view; none without a
    /// fade state.
    ClipPortal FindClipPortal(const std::vector<Region*>& regions) const;
    /// 1 within 8 units of the portal, 0 beyond 11, linear between; from the plane and along it.
    float GetPortalFade(const Portal& portal, Vec3 point) const;
    void SetUpAndRender(const std::vector<Region*>& regions, const ClipPortal& clip);
    void AddPortalNeighbours(const std::vector<Region*>& regions, const std::vector<Plane>& frustum,
                             GraphicsNormalRenderer& renderer);

    const std::vector<Plane>& GetViewPlanes() const { return viewPlanes_; }

private:
    const RegionFadeState* fade_ = nullptr;
    GraphicsCanvas* canvas_;
    IntRect viewport_;
    Region* region_;
    Camera camera_;
    std::vector<Plane> viewPlanes_;
    float portalNear_ = kPortalNear;
    float portalFar_ = kPortalFar;
    bool linkedRegionsOnly_;
    bool debugRegions_ = false;
    int32_t fillMode_ = 0;
};

} // namespace GAME
