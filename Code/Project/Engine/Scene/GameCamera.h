// The camera the player sees the world through: it follows an entity's "Camera" point (or looks
// at a fixed position), glides its distance, heading and elevation toward targets set by zooming
// and resets, within limits from the game constants, shakes on request, and each frame tells the
// world what stands between the eye and the player. The game rules own one; a second, temporary
// one with the defaults gives the view frustum around a position for region loading. The followed
// entity is not owned: whoever sets it clears it when the entity goes. Main thread only.
#pragma once

#include "Engine/Scene/WorldCamera.h"
#include "Utility/Hash/MD5.h"

#include <cstdint>

namespace GAME {

class Entity;
class GridRegion;
class Region;

/// One quantity the camera glides: a normalised value moving toward a normalised target, mapped
/// linearly onto from..to.
struct CameraAxis {
    float value = 0.0f;
    float target = 0.0f;
    float rate = 0.5f;
    float epsilon = 0.001f;
    float from = 0.0f;
    float to = 1.0f;

    float ToQuantity(float n) const { return from + (to - from) * n; }
    /// When from equals to, q / from.
    float ToNormalised(float q) const;
    /// Moves toward the target by the fraction; false when the axis was already there.
    bool Step(float k);
};

class GameCamera : public WorldCamera {
public:
    static constexpr float kShakeAmplitude = 0.12f;
    static constexpr float kDefaultYawLimitDegrees = 50.0f;
    static constexpr float kMinDistance = 1.0f;
    static constexpr float kMaxDistance = 1000.0f;
    static constexpr float kMaxPitchDegrees = 89.0f;
    /// Tab and V together bring the view back to its defaults.
    static constexpr int32_t kResetKeyA = 15;
    static constexpr int32_t kResetKeyB = 47;

    GameCamera();

    void UpdateView() override;
    WorldVec3 GetTarget() const override;
    void Update() override;

    void SetFollowedEntity(Entity* entity) { followedEntity_ = entity; }
    Entity* GetFollowedEntity() const { return followedEntity_; }
    void SetTargetPosition(const WorldVec3& position) { targetPosition_ = position; }
    /// Distances in units, pitches in degrees; the camera does not move.
    void SetLimits(float minDistance, float maxDistance, float minPitch, float maxPitch);
    /// amount × 0.1 onto each axis's target, kept in 0..1.
    void Zoom(float amount);
    /// Back to the default distance, heading and pitch: at once, or gliding there.
    void ResetView(bool immediate);
    void StartShake(int32_t durationMs, float amplitude);
    bool IsShaking() const { return shakeRemainingMs_ > 0; }
    void UpdateOccluders(const IntRect& viewport);
    const WorldFrustum& GetOccluderFrustum() const { return occluderFrustum_; }
    /// The two volumes around the grid walls across x and across z between the eye and the target,
    /// in the target's region, which UpdateOccluders marked in its grid; empty volumes when the
    /// target stands in no grid-built level.
    const ConvexVolume* GetCutAwayVolumes() const { return cutAway_; }
    Region* GetCutAwayRegion() const { return cutAwayRegion_; }
    static constexpr int kCutAwayVolumes = 2;
    /// Widens the wall span at lattice column x, level y from half-cell start..end along z (along
    /// x for the other) to the empty lattice points on either side, as the cut-away needs; false
    /// (nothing widened) for a span outside the grid.
    static bool FindGridWallSpanZ(const GridRegion& grid, int x, int y, int& start, int& end);
    static bool FindGridWallSpanX(const GridRegion& grid, int z, int y, int& start, int& end);
    float GetOccluderHeight() const { return occluderHeight_; }
    /// Places the camera at the coordinates' position with nothing followed (the origin of no
    /// region clears it).
    void PlaceAt(const WorldCoords& coords);
    const CameraAxis& GetDistanceAxis() const { return distanceAxis_; }
    const CameraAxis& GetPitchAxis() const { return pitchAxis_; }
    const CameraAxis& GetYawAxis() const { return yawAxis_; }

private:
    void ApplyAxes();

    Entity* followedEntity_ = nullptr;
    WorldVec3 targetPosition_;
    int32_t shakeRemainingMs_ = 0;
    int32_t shakeDurationMs_ = 0;
    float shakeAmplitude_ = kShakeAmplitude;
    WorldFrustum occluderFrustum_;
    float occluderHeight_ = 0.0f;
    ConvexVolume cutAway_[kCutAwayVolumes];
    Region* cutAwayRegion_ = nullptr;
    Vec3 targetOffset_{0.0f, 0.0f, 0.0f};
    float minDistance_ = kMinDistance;
    float maxDistance_ = kMaxDistance;
    float minYaw_ = kDefaultYawLimitDegrees;
    float maxYaw_ = kDefaultYawLimitDegrees;
    float minPitch_ = 0.0f;
    float maxPitch_ = kMaxPitchDegrees;
    CameraAxis distanceAxis_;
    CameraAxis yawAxis_;
    CameraAxis pitchAxis_;
    Md5Digest cameraPoint_;
};

} // namespace GAME
