// The abstract camera of the streamed world. It orbits a target at a distance, a heading (yaw)
// and an elevation (pitch), keeps a Camera aimed at the target, and answers the view queries in
// world terms: region-tagged frustums for culling and streaming, projection of world positions to
// pixels, pick rays, the placement, and the 3D sound listener. A concrete camera supplies the
// target and the per-frame motion. Region-relative geometry is in the target region's
// coordinates. Owned by the game; main thread only.
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Rect.h"
#include "Utility/Time/Timer.h"

#include <vector>

namespace GAME {

class Region;

class WorldCamera {
public:
    static constexpr float kDefaultDistance = 40.0f;
    static constexpr float kDefaultPitchDegrees = 40.0f;
    static constexpr float kDefaultYawDegrees = 50.0f;
    static constexpr float kFieldOfViewDegrees = 30.0f;
    static constexpr float kFarDistance = 750.0f;
    static constexpr float kNearDistance = 1.0f;
    /// Smoothing applies to corrections shorter than this.
    static constexpr float kSmoothingLimit = 10.0f;

    WorldCamera();
    virtual ~WorldCamera() = default;

    /// Recomputes the camera's placement; run once per frame before rendering.
    virtual void UpdateView();
    virtual WorldVec3 GetTarget() const = 0;
    /// target + distance (cos pitch sin yaw, sin pitch, cos pitch cos yaw), in the target's region.
    virtual WorldVec3 GetEyePosition(const WorldVec3& target) const;
    /// One motion step of the concrete camera.
    virtual void Update() = 0;

    void CallUpdate() { Update(); }
    Region* GetRegion() const;
    WorldCoords GetWorldPosition() const;
    WorldFrustum GetWorldFrustum(const IntRect& viewport) const;
    std::vector<Plane> GetFrustumPlanes(const IntRect& viewport) const;
    WorldFrustum GetWorldFrustumForRect(Vec2 minCorner, Vec2 maxCorner, const IntRect& viewport,
                                        float farDistance) const;
    Vec2 ProjectToScreen(const WorldVec3& position, const IntRect& viewport) const;
    WorldVec3 ScreenToWorldPoint(Vec2 unit, const IntRect& viewport) const;
    WorldRay GetPickRay(Vec2 unit, const IntRect& viewport) const;
    void UpdateSoundListener();

    Camera& GetCamera() { return camera_; }
    const Camera& GetCamera() const { return camera_; }
    SystemTimer& GetTimer() { return timer_; }
    Vec3& GetShakeOffset() { return shakeOffset_; }
    float GetDistance() const { return distance_; }
    void SetDistance(float distance) { distance_ = distance; }
    float GetYaw() const { return yaw_; }
    void SetYaw(float radians) { yaw_ = radians; }
    float GetPitch() const { return pitch_; }
    void SetPitch(float radians) { pitch_ = radians; }
    void SetFieldOfView(float radians) { fieldOfView_ = radians; }
    float GetDefaultDistance() const { return defaultDistance_; }
    void SetDefaultDistance(float distance) { defaultDistance_ = distance; }
    float GetDefaultPitch() const { return defaultPitch_; }
    void SetDefaultPitch(float degrees) { defaultPitch_ = degrees; }
    void SetSmoothing(float fraction) { smoothing_ = fraction; }
    float GetSmoothing() const { return smoothing_; }

protected:
    /// The 30-degree field of view, in radians.
    static float DefaultFieldOfView();

    float defaultDistance_ = kDefaultDistance;
    float defaultPitch_ = kDefaultPitchDegrees;
    float distance_ = kDefaultDistance;
    float yaw_;
    float pitch_;
    float fieldOfView_;
    float farDistance_ = kFarDistance;
    float nearDistance_ = kNearDistance;
    Vec3 shakeOffset_{0.0f, 0.0f, 0.0f};
    Camera camera_;
    SystemTimer timer_;
    float smoothing_ = 0.0f;
};

} // namespace GAME
