// The shadow casters of one shadowed light in one frame, with the box around them, and the
// drawing of a directional light's shadow map fitted to what the camera sees: the view volume is
// cut to the casters' box, extruded towards the light, and projected with a light-space
// perspective warp along the view direction. Made on the stack by the normal renderer; the caster
// list is process-wide and emptied by each new set. Main thread only.
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Engine/World/LightDescription.h"
#include "Utility/Math/Geometry.h"

#include <array>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class Region;
class RenderSurface;

class ShadowCasterSet {
public:
    static constexpr size_t kReservedCasters = 512;
    static constexpr int32_t kMethodLightSpacePerspective = 1;

    ShadowCasterSet(const LightDescription& light, Region* region);

    /// False (nothing changed) when the item's box is not finite.
    bool AddCaster(const RenderItem& item);
    /// Draws the map into the surface; false when there is no surface, or when the volume or the
    /// matrix is not finite (then the light stays unshadowed and out is not written).
    bool RenderDirectionalShadow(GraphicsCanvas& canvas, const Camera& camera, const std::vector<Plane>& viewPlanes,
                                 int32_t method, RenderSurface* surface, Matrix4& worldToShadow);
    /// The light-space perspective matrix for the camera, light direction and volume.
    static Matrix4 FitLightSpacePerspective(const Camera& camera, Vec3 lightDirection,
                                            const std::vector<Plane>& planes);

    const Coords& GetLightFrame() const { return lightFrame_; }
    /// Min x, y, z then max x, y, z.
    const std::array<float, 6>& GetCasterBox() const { return casterBox_; }
    size_t GetCasterCount() const;
    /// Whether the last directional render drew a map (false: only cleared, or abandoned).
    bool DrewMap() const { return drewMap_; }

private:
    LightDescription light_;
    Region* region_;
    Coords lightFrame_;
    Coords lightFrameInverse_;
    std::array<float, 6> casterBox_;
    bool drewMap_ = false;
};

/// M (p, 1); w receives the fourth component.
Vec3 TransformHomogeneous(const Matrix4& m, Vec3 p, float& w);

} // namespace GAME
