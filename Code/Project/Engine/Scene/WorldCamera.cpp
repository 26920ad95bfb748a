/*
 * Keeps a Camera placed on an orbit around the target and answers view queries from that
 * placement. UpdateView reads the target, derives the eye, smooths and shakes it, then stores the
 * result; the frustum, projection and pick queries read that stored placement, so they show the
 * target as it was at the last UpdateView. They tag results with the target's current region,
 * which is the frame the placement is expressed in.
 */
#include "Engine/Scene/WorldCamera.h"

#include "Engine/Sound/SoundManager.h"
#include "Engine/World/Region.h"
#include "Utility/Math/Scalar.h"

#include <cmath>

namespace GAME {
namespace {

float ToRadians(float degrees) {
    return degrees * 3.14159265358979f / 180.0f;
}

} // namespace

float WorldCamera::DefaultFieldOfView() {
    static const float radians = ToRadians(kFieldOfViewDegrees);
    return radians;
}

WorldCamera::WorldCamera()
    : yaw_(ToRadians(kDefaultYawDegrees)), pitch_(ToRadians(kDefaultPitchDegrees)), fieldOfView_(DefaultFieldOfView()) {
    timer_.Reset();
}

// With the defaults (distance 40, pitch 40 degrees, yaw 50 degrees) the offset is about (23.5,
// 25.7, 19.7). At pitch 0 the eye is level with the target.
WorldVec3 WorldCamera::GetEyePosition(const WorldVec3& target) const {
    const float c = std::cos(pitch_);
    const Vec3 offset{c * std::sin(yaw_), std::sin(pitch_), c * std::cos(yaw_)};
    return {target.GetRegion(), target.GetRegionPosition() + distance_ * offset};
}

void WorldCamera::UpdateView() {
    camera_.SetFieldOfView(fieldOfView_);
    camera_.SetFarDistance(farDistance_);
    camera_.SetNearDistance(nearDistance_);
    const WorldVec3 target = GetTarget();
    // Without a region the lens settings above still apply, but the last placement is kept.
    if (target.GetRegion() == nullptr) {
        return;
    }
    WorldVec3 eye = GetEyePosition(target);
    if (smoothing_ != 0.0f) {
        // The current eye is the placement's origin, which lies in the target's region.
        WorldVec3 current(target.GetRegion(), camera_.GetTransform().t);
        const Vec3 d = eye - current;
        const float length = d.Length();
        // With smoothing 0.25, an eye that is 8 units off moves 2 units this frame. A correction
        // of 10 units or more skips smoothing and jumps straight to the new eye.
        if (length > 0.0f && length < kSmoothingLimit) {
            current.TranslateLocal(smoothing_ * d);
            eye = current;
        }
    }
    // The eye stays in the target's region so that both positions share one frame.
    const Vec3 eyeLocal = target.GetRegion()->ToLocalCoords(eye) + shakeOffset_;
    camera_.SetTransform(Coords::LookAt(eyeLocal, target.GetRegionPosition(), {0.0f, 1.0f, 0.0f}));
}

Region* WorldCamera::GetRegion() const {
    return GetTarget().GetRegion();
}

WorldCoords WorldCamera::GetWorldPosition() const {
    return WorldCoords(GetRegion(), camera_.GetTransform());
}

WorldFrustum WorldCamera::GetWorldFrustum(const IntRect& viewport) const {
    WorldFrustum frustum;
    ConvexVolume planes;
    planes.GetPlanes() = camera_.GetFrustumPlanes(viewport);
    frustum.Set(GetRegion(), planes);
    return frustum;
}

std::vector<Plane> WorldCamera::GetFrustumPlanes(const IntRect& viewport) const {
    return camera_.GetFrustumPlanes(viewport);
}

WorldFrustum WorldCamera::GetWorldFrustumForRect(Vec2 minCorner, Vec2 maxCorner, const IntRect& viewport,
                                                 float farDistance) const {
    WorldFrustum frustum;
    ConvexVolume planes;
    planes.GetPlanes() = camera_.GetFrustumPlanesForRect(minCorner, maxCorner, viewport, farDistance);
    frustum.Set(GetRegion(), planes);
    return frustum;
}

Vec2 WorldCamera::ProjectToScreen(const WorldVec3& position, const IntRect& viewport) const {
    const Region* region = GetRegion();
    // The placement is in the target region's coordinates, so the position is converted to them
    // first; with no region it is used as it stands.
    const Vec3 local = region != nullptr ? region->ToLocalCoords(position) : position.GetRegionPosition();
    return camera_.ProjectToScreen(local, viewport);
}

WorldVec3 WorldCamera::ScreenToWorldPoint(Vec2 unit, const IntRect& viewport) const {
    return {GetRegion(), camera_.ScreenToWorldPoint(unit, viewport)};
}

WorldRay WorldCamera::GetPickRay(Vec2 unit, const IntRect& viewport) const {
    const WorldVec3 eye(GetRegion(), camera_.GetTransform().t);
    const WorldVec3 point = ScreenToWorldPoint(unit, viewport);
    return {eye, (point - eye).Normalized()};
}

void WorldCamera::UpdateSoundListener() {
    SoundManager* sound = GetSoundManager();
    if (sound == nullptr) {
        return;
    }
    const WorldVec3 target = GetTarget();
    if (target.GetRegion() != nullptr) {
        // The listener stands at the target, raised by the listener height, rather than at the
        // orbiting eye.
        sound->SetListenerPosition(
            {target.GetRegion(), target.GetRegionPosition() + Vec3{0.0f, sound->GetListenerHeight(), 0.0f}});
    }
    Vec3 forward = camera_.GetTransform().row2;
    // Dropping the vertical part keeps the camera's pitch from tilting the listener.
    forward.y = 0.0f;
    sound->SetListenerOrientation({0.0f, -1.0f, 0.0f}, forward.Normalized());
}

} // namespace GAME
