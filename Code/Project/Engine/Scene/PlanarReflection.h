// Planar water reflections. Before a frame's scene is drawn the world view gathers the reflective
// water surfaces in view, merges those lying in one plane (normals within dot 0.95, heights within
// 0.25), and renders the scene mirrored in each plane into a 512 x 512 target of the canvas, which
// every surface of the plane then samples. The plane list lives for one frame; the surfaces belong
// to the water and keep their reflection texture only for the frame it was rendered in (the
// canvas recycles its temporary targets), so EndReflectionFrame clears them. Main thread only.
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Engine/World/LightDescription.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Rect.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class Region;
class RenderSurface;

/// One water surface as the reflections see it (owned by the water data).
struct ReflectiveSurface {
    /// The plane normal . x + distance = 0, in the surface's region.
    Vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    AABB box;
    Region* region = nullptr;
    /// The target the water samples; valid in the frame it was rendered in.
    RenderSurface* reflectionTexture = nullptr;
};

/// One plane of the frame's reflections, holding the surfaces that lie in it.
struct ReflectionPlane {
    static constexpr size_t kReservedSurfaces = 10;
    static constexpr size_t kReservedBoxes = 100;

    Vec3 normal;
    float distance = 0.0f;
    /// The union of its surfaces' boxes, in the plane's region.
    AABB box;
    Region* region = nullptr;
    RenderSurface* reflectionTarget = nullptr;
    std::vector<ReflectiveSurface*> surfaces;
    /// The visible water pieces of its surfaces, in the plane's region.
    std::vector<AABB> boxes;
};

using ReflectionPlaneList = std::vector<ReflectionPlane>;

/// What the world view hands over.
struct ReflectionView {
    Camera camera;
    Region* region = nullptr;
    IntRect viewport{0, 0, 0, 0};
    LightDescription sun;
    std::array<float, 4> skyAmbient{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> groundAmbient{0.0f, 0.0f, 0.0f, 1.0f};
};

/// Reflections are drawn into targets of this size.
inline constexpr int32_t kReflectionSize = 512;

/// Files the surface under the first plane it fits, or a new plane. Nothing without a region.
void AddReflectiveSurface(ReflectionPlaneList& list, ReflectiveSurface* surface);
/// Adds a water piece's box (in the surface's region) to the plane holding the surface.
void AddReflectionBox(ReflectionPlaneList& list, const ReflectiveSurface* surface, const AABB& box);
/// Fills the list from the levels of the regions in view.
void CollectReflectionPlanes(ReflectionPlaneList& list, const ReflectionView& view);
/// Collects, renders every plane and answers how many were rendered.
int32_t RenderPlanarReflections(ReflectionPlaneList& list, GraphicsCanvas& canvas, const ReflectionView& view);
void RenderPlanarReflection(ReflectionPlane& plane, GraphicsCanvas& canvas, const ReflectionView& view);
/// The camera mirrored in the plane (n, d) given in camera-region coordinates; the mirror keeps
/// a proper rotation by turning the up axis over.
Coords MirrorCameraFrame(const Coords& frame, Vec3 normal, float distance);
/// Clears the reflection texture of every surface of the list: the canvas drops the targets
/// when the frame ends.
void EndReflectionFrame(ReflectionPlaneList& list);

} // namespace GAME
