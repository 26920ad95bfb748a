// One view: where the eye is, which way it looks and the shape of the view volume. A plain value,
// copied freely (the scene renderer, reflections, the primitive drawer and the world camera each
// keep their own); it holds no pointers and may be used on any thread that owns its copy.
//
// The camera looks along its local +Z; screen x grows towards camera -X and screen y (downwards)
// towards camera -Y. Normalised screen positions run 0..1 from the top-left corner.
#pragma once

#include "Utility/Math/Geometry.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <vector>

namespace GAME {

/// Sixteen floats row by row, applied to column vectors: clip = M x (x, y, z, 1).
using Matrix4 = Mat4;

class Camera {
public:
    static constexpr int32_t kPerspective = 0;
    static constexpr int32_t kOrthographic = 1;

    void SetProjection(int32_t projection) { projection_ = projection; }
    int32_t GetProjection() const { return projection_; }
    void SetFieldOfView(float radians) { fieldOfView_ = radians; }
    float GetFieldOfView() const { return fieldOfView_; }
    void SetOrthoWidth(float width) { orthoWidth_ = width; }
    void SetOrthoHeight(float height) { orthoHeight_ = height; }
    void SetTransform(const Coords& transform) { transform_ = transform; }
    const Coords& GetTransform() const { return transform_; }
    void SetNearDistance(float distance) { nearDistance_ = distance; }
    float GetNearDistance() const { return nearDistance_; }
    void SetFarDistance(float distance) { farDistance_ = distance; }
    float GetFarDistance() const { return farDistance_; }
    void SetAspectScale(float scale) { aspectScale_ = scale; }

    /// Pixel position relative to the viewport's top-left corner. No depth test.
    Vec2 ProjectToScreen(Vec3 point, const IntRect& viewport) const;
    /// Normalised (u, v) and a third component that is always 0.5.
    Vec3 ProjectToUnitScreen(Vec3 point, const IntRect& viewport) const;
    /// The point at depth 1 on the ray through the normalised position.
    Vec3 ScreenToWorldPoint(Vec2 unit, const IntRect& viewport) const;

    std::vector<Plane> GetFrustumPlanes(const IntRect& viewport) const;
    /// Planes of the part of the view behind the screen rectangle between the two corners.
    std::vector<Plane> GetFrustumPlanesForRect(Vec2 cornerA, Vec2 cornerB, const IntRect& viewport,
                                               float farDistance) const;
    /// Planes of the smallest screen rectangle covering every box moved by the offset.
    std::vector<Plane> GetFrustumPlanesForBoxes(const IntRect& viewport, Vec3 offset,
                                                const std::vector<AABB>& boxes) const;
    /// Depth runs 0..1 (near to far); the shader header maps it to GL's -1..1.
    void GetProjectionMatrix(Matrix4& out, const IntRect& viewport) const;

private:
    /// Carries a camera-space plane into the placement's space.
    Plane ToPlacement(Vec3 normal, float distance, const Coords& inverse) const;

    int32_t projection_ = kPerspective;
    Coords transform_;
    float fieldOfView_ = 1.04719755f;
    float orthoWidth_ = 1.0f;
    float orthoHeight_ = 1.0f;
    float nearDistance_ = 1.0f;
    float farDistance_ = 100.0f;
    float aspectScale_ = 1.0f;
};

} // namespace GAME
