/*
 * Eases an orbiting camera's distance, yaw and pitch towards their targets, shakes it, and works
 * out what hides its target. Zoom, SetLimits and ResetView change normalised axes, which Update
 * steps and converts into the distance and the angles in radians. UpdateView fetches the followed
 * entity's position, and GetTarget adds offset and shake to a copy of it. UpdateOccluders starts
 * from the same unshaken position, so while an entity is followed it is as fresh as the last
 * UpdateView.
 */
#include "Engine/Scene/GameCamera.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Level/Level.h"
#include "Engine/World/Region.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Time/Timer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace GAME {

// Maps from to 0 and to to 1, also when from is the larger: with 20 and 60, 30 gives 0.25. The
// result is not clamped, and SetLimits relies on that. Equal ends would divide by zero, so there
// the quantity is measured against from itself.
float CameraAxis::ToNormalised(float q) const {
    if (from == to) {
        return from != 0.0f ? q / from : 0.0f;
    }
    return (q - from) / (to - from);
}

bool CameraAxis::Step(float k) {
    const float d = target - value;
    if (std::fabs(d) > epsilon) {
        // The step is a share of the remaining way, so the motion slows down near the target, and
        // the min or max keeps a large k * rate from overshooting. Within epsilon the value snaps
        // to the target, since shares alone would hardly ever reach it.
        float step = d * k * rate;
        step = d > 0.0f ? std::min(step, d) : std::max(step, d);
        value += step;
        return true;
    }
    if (d != 0.0f) {
        value = target;
        return true;
    }
    return false;
}

GameCamera::GameCamera() : cameraPoint_(HashName("Camera")) {
    // The ranges must be in the axes before the first ToNormalised, which divides by them.
    distanceAxis_.from = minDistance_;
    distanceAxis_.to = maxDistance_;
    yawAxis_.from = minYaw_;
    yawAxis_.to = maxYaw_;
    pitchAxis_.from = minPitch_;
    pitchAxis_.to = maxPitch_;
    distanceAxis_.value = distanceAxis_.target = distanceAxis_.ToNormalised(distance_);
    yawAxis_.value = yawAxis_.target = yawAxis_.ToNormalised(RadiansToDegrees(yaw_));
    pitchAxis_.value = pitchAxis_.target = pitchAxis_.ToNormalised(RadiansToDegrees(pitch_));
    ResetView(true);
}

// The yaw and pitch axes count in degrees, the fields in radians.
void GameCamera::ApplyAxes() {
    distance_ = distanceAxis_.ToQuantity(distanceAxis_.value);
    yaw_ = DegreesToRadians(yawAxis_.ToQuantity(yawAxis_.value));
    pitch_ = DegreesToRadians(pitchAxis_.ToQuantity(pitchAxis_.value));
}

void GameCamera::SetLimits(float minDistance, float maxDistance, float minPitch, float maxPitch) {
    minDistance_ = minDistance;
    maxDistance_ = maxDistance;
    minPitch_ = minPitch;
    maxPitch_ = maxPitch;
    distanceAxis_.from = minDistance;
    distanceAxis_.to = maxDistance;
    pitchAxis_.from = minPitch;
    pitchAxis_.to = maxPitch;
    // The value is taken anew from the present distance, so the picture does not jump, and may lie
    // outside 0 to 1; the clamped target then draws it in. At distance 50 with new limits 10 and
    // 30 the value is 2 and the target 1, so Update eases towards 30. A zoom under way is dropped.
    distanceAxis_.value = distanceAxis_.ToNormalised(distance_);
    distanceAxis_.target = std::clamp(distanceAxis_.value, 0.0f, 1.0f);
    pitchAxis_.value = pitchAxis_.ToNormalised(RadiansToDegrees(pitch_));
    pitchAxis_.target = std::clamp(pitchAxis_.value, 0.0f, 1.0f);
}

void GameCamera::Zoom(float amount) {
    for (CameraAxis* axis : {&distanceAxis_, &yawAxis_, &pitchAxis_}) {
        // One unit moves the three targets by a tenth of their ranges, so distance, yaw and pitch
        // travel together; the values follow in Update.
        axis->target = std::clamp(axis->target + amount * 0.1f, 0.0f, 1.0f);
    }
}

void GameCamera::ResetView(bool immediate) {
    targetOffset_ = Vec3{0.0f, 0.0f, 0.0f};
    distanceAxis_.target = std::clamp(distanceAxis_.ToNormalised(defaultDistance_), 0.0f, 1.0f);
    yawAxis_.target = std::clamp(yawAxis_.ToNormalised(kDefaultYawDegrees), 0.0f, 1.0f);
    pitchAxis_.target = std::clamp(pitchAxis_.ToNormalised(defaultPitch_), 0.0f, 1.0f);
    if (immediate) {
        distanceAxis_.value = distanceAxis_.ToNormalised(defaultDistance_);
        yawAxis_.value = yawAxis_.ToNormalised(kDefaultYawDegrees);
        pitchAxis_.value = pitchAxis_.ToNormalised(defaultPitch_);
    } else {
        // Starts the ease from the fields, not from the old axis values, because Update clamps
        // pitch_ and distance_ without telling the axes.
        distanceAxis_.value = distanceAxis_.ToNormalised(distance_);
        yawAxis_.value = yawAxis_.ToNormalised(RadiansToDegrees(yaw_));
        pitchAxis_.value = pitchAxis_.ToNormalised(RadiansToDegrees(pitch_));
    }
    ApplyAxes();
    fieldOfView_ = DefaultFieldOfView();
}

void GameCamera::PlaceAt(const WorldCoords& coords) {
    // Without this, the next UpdateView would overwrite the new position with the entity's.
    followedEntity_ = nullptr;
    targetPosition_ = coords.GetOrigin();
}

void GameCamera::StartShake(int32_t durationMs, float amplitude) {
    // Both get the full duration, as their quotient is the fade from 1 to 0. A new shake replaces
    // a running one.
    shakeRemainingMs_ = durationMs;
    shakeDurationMs_ = durationMs;
    shakeAmplitude_ = amplitude;
}

WorldVec3 GameCamera::GetTarget() const {
    if (targetPosition_.GetRegion() == nullptr) {
        return targetPosition_;
    }
    WorldVec3 target = targetPosition_;
    Vec3 local = target.GetRegionPosition() + targetOffset_;
    if (shakeRemainingMs_ > 0) {
        local = local + shakeOffset_;
    }
    // Offset and shake go into the copy; written to targetPosition_ they would add up from call to
    // call.
    target.SetRegionPosition(local);
    return target;
}

void GameCamera::UpdateView() {
    if (followedEntity_ != nullptr) {
        targetPosition_ = followedEntity_->GetAttachPointCoords(cameraPoint_).GetOrigin();
    }
    WorldCamera::UpdateView();
}

void GameCamera::Update() {
    if (IsGameTimePaused()) {
        // Keeps the paused time from arriving as one huge step in the first Update afterwards.
        timer_.Reset();
        return;
    }
    const auto elapsed = static_cast<float>(timer_.GetElapsed());
    timer_.Reset();
    // 16 ms give 0.064; from 250 ms on k stays at 1.
    const float k = std::clamp(elapsed * 0.004f, 0.0f, 1.0f);
    bool moved = distanceAxis_.Step(k);
    // Step stands before the || so that it runs even when an earlier axis has moved; the other way
    // round, short-circuiting would hold this axis back.
    moved = pitchAxis_.Step(k) || moved;
    moved = yawAxis_.Step(k) || moved;
    if (moved) {
        // Only the axes that moved are written back; an axis at rest keeps its field.
        distance_ = distanceAxis_.ToQuantity(distanceAxis_.value);
        pitch_ = DegreesToRadians(pitchAxis_.ToQuantity(pitchAxis_.value));
        yaw_ = DegreesToRadians(yawAxis_.ToQuantity(yawAxis_.value));
    }
    if (const InputDevice* device = TheEngine().GetInputDevice()) {
        const InputDevice& input = *device;
        if (input.IsKeyDown(kResetKeyA) && input.IsKeyDown(kResetKeyB)) {
            ResetView(false);
        }
    }
    // These fixed bounds hold whatever range SetLimits has given the axes, so they come after the
    // axes and the reset.
    pitch_ = std::clamp(pitch_, 0.0f, DegreesToRadians(kMaxPitchDegrees));
    distance_ = std::clamp(distance_, kMinDistance, kMaxDistance);

    if (shakeRemainingMs_ >= 1 && shakeDurationMs_ > 0) {
        // The strength falls in a straight line: amplitude 2 with 100 of 400 ms left gives 0.5.
        const float a = static_cast<float>(shakeRemainingMs_) / static_cast<float>(shakeDurationMs_) * shakeAmplitude_;
        const double now = static_cast<double>(GameTimer::CurrentTime());
        // Three different time bases keep the components from swinging in step.
        const std::array<double, 3> bases{now, now * 37.0 + 55500.0, now * 17.0 + 64600.0};
        std::array<float, 3> components{};
        constexpr double kPi = std::numbers::pi;
        for (size_t i = 0; i < 3; ++i) {
            const double t = (bases[i] + static_cast<double>(PresentationRand()) * 4.656613e-8) * 0.001;
            // The sines add at most 1.7 either way, so n stays within 1.3 and 4.7. Scaled and
            // shifted that is about -0.22 to 0.5, so a component never exceeds about half of a.
            const double n = 3.0 + 0.3 * std::sin(2.0 * kPi * t + 15.0) + 0.5 * std::sin(3.78 * kPi * t + 27.0) +
                             0.9 * std::sin(5.25 * kPi * t + 92.0);
            components[i] = static_cast<float>((n * 0.21276596 - 0.5) * static_cast<double>(a));
        }
        shakeOffset_ = Vec3{components[0], components[1], components[2]};
        shakeRemainingMs_ -= static_cast<int32_t>(elapsed);
    }
}

void GameCamera::UpdateOccluders(const IntRect& viewport) {
    Region* region = targetPosition_.GetRegion();
    if (region == nullptr) {
        return;
    }
    const Vec3 p = targetPosition_.GetRegionPosition();
    const Vec3 f = camera_.GetTransform().row2;
    Vec3 h{f.x, 0.0f, f.z};
    const float length = h.Length();
    // A view straight up or down has no heading; +z stands in and avoids a division by zero.
    h = length > 0.0f ? h * (1.0f / length) : Vec3{0.0f, 0.0f, 1.0f};

    // Emptied first, so a box from an earlier call does not survive when there is no grid or the
    // heading lacks that component.
    for (ConvexVolume& volume : cutAway_) {
        volume.GetPlanes().clear();
    }
    cutAwayRegion_ = region;
    Level* level = region->IsLevelLoaded() ? region->GetLoadedLevel(false) : nullptr;
    if (GridRegion* grid = level != nullptr ? level->GetGridRegion() : nullptr) {
        const Vec3 c = grid->GetCellSpacing();
        const float m = p.x / c.x;
        const float g = p.z / c.z;
        // floor, not a bare cast: -0.5 must become -1, which the span search rejects, and not
        // storey 0.
        const int storey = static_cast<int>(std::floor(p.y / c.y));
        const auto box = [](ConvexVolume& volume, Vec3 low, Vec3 high) {
            std::vector<Plane>& planes = volume.GetPlanes();
            // Inside is n.x + d >= 0, so (-1,0,0) with high.x reads x <= high.x.
            planes = {Plane(Vec3{-1, 0, 0}, high.x), Plane(Vec3{1, 0, 0}, -low.x), Plane(Vec3{0, 1, 0}, -low.y),
                      Plane(Vec3{0, -1, 0}, high.y), Plane(Vec3{0, 0, 1}, -low.z), Plane(Vec3{0, 0, -1}, high.z)};
        };
        // The wall across x: the column of lattice points the view crosses first, where its line
        // meets the cell border.
        if (h.x != 0.0f) {
            const float fm = std::floor(m);
            // The lattice has two steps to a cell, so even indices are cell borders. At m = 3.25 a
            // positive f.x picks 6, the low border, and a negative one 8, the high border.
            const int xi = f.x >= 0.0f ? 2 * static_cast<int>(fm) : 2 * static_cast<int>(fm) + 2;
            const float w = (f.x >= 0.0f ? m - fm : std::ceil(m) - m) * h.z / h.x + g;
            // The half cell around w: 2.3 gives 4 and 5. If the search below fails, both stay as
            // they are and the box covers just this piece.
            int start = static_cast<int>(std::floor(2.0f * w));
            int end = static_cast<int>(std::ceil(2.0f * w));
            FindGridWallSpanZ(*grid, xi, storey, start, end);
            const Vec3 a{static_cast<float>(xi) * c.x * 0.5f, static_cast<float>(storey) * c.y,
                         static_cast<float>(start) * c.z * 0.5f};
            const Vec3 b{a.x, a.y, static_cast<float>(end) * c.z * 0.5f};
            box(cutAway_[0], {a.x - 1.5f, a.y, a.z}, {b.x + 1.5f, b.y + 5.0f, b.z});
            grid->MarkOccluders(cutAway_[0]);
        }
        // The wall across z, measured to the next cell border upwards.
        if (h.z != 0.0f) {
            const float w = (std::ceil(g) - g) * h.x / h.z + m;
            int start = static_cast<int>(std::floor(2.0f * w));
            int end = static_cast<int>(std::ceil(2.0f * w));
            const int zi = f.z >= 0.0f ? 2 * static_cast<int>(std::floor(g)) : 2 * static_cast<int>(std::floor(g)) + 2;
            const int at = f.z >= 0.0f ? 0 : storey;
            FindGridWallSpanX(*grid, zi, at, start, end);
            const Vec3 a{static_cast<float>(start) * c.x * 0.5f, static_cast<float>(at) * c.y,
                         static_cast<float>(zi) * c.z * 0.5f};
            const Vec3 b{static_cast<float>(end) * c.x * 0.5f, a.y, a.z};
            box(cutAway_[1], {a.x, a.y, a.z - 1.5f}, {b.x, b.y + 5.0f, b.z + 1.5f});
            grid->MarkOccluders(cutAway_[1]);
        }
    }

    WorldFrustum frustum = GetWorldFrustumForRect(Vec2{0.45f, 0.45f}, Vec2{0.55f, 0.55f}, viewport, 2.0f * distance_);
    ConvexVolume planes = frustum.GetPlanes();
    const Vec3 below = p - Vec3{0.0f, 1.0f, 0.0f};
    // Keeps what lies at least 3 units before the target along the heading: with the target at 10,
    // points up to 7. The target and what is behind it stay out.
    planes.GetPlanes().push_back(Plane(h * -1.0f, Dot(h, below) - 3.0f));
    if (followedEntity_ != nullptr) {
        // While following, things lower than 2 units above the target do not count as occluders;
        // the plane and occluderHeight_ must agree.
        occluderHeight_ = p.y + 2.0f;
        planes.GetPlanes().push_back(Plane(Vec3{0.0f, 1.0f, 0.0f}, -occluderHeight_));
    } else {
        occluderHeight_ = 0.0f;
    }
    occluderFrustum_.Set(region, planes);
}

namespace {

/// Widens [start, end] along one lattice axis to the empty points on either side: the start
/// walks down at most start steps (to 0 when it finds none), the end up to the bound.
bool WidenSpan(const std::function<int8_t(int)>& at, int bound, int& start, int& end) {
    // Refuses before anything is read or changed. start needs no upper test, because the callers
    // pass the floor and ceil of one number, so it is not above end.
    if (start < 0 || end < 0 || end > bound) {
        return false;
    }
    // The original start is the number of steps down to index 0, so start - i never goes negative.
    // With points 4 and 3 filled and 2 empty, a start of 4 becomes 2.
    const int steps = start;
    int found = 0;
    for (int i = 0; i <= steps; ++i) {
        if (at(start - i) == 0) {
            found = start - i;
            break;
        }
    }
    start = found;
    // The bound is tested first, so the point at the bound is not read here and end stops there at
    // the latest.
    while (end < bound && at(end) != 0) {
        ++end;
    }
    return true;
}

} // namespace

bool GameCamera::FindGridWallSpanZ(const GridRegion& grid, int x, int y, int& start, int& end) {
    // Size cells have 2 * size + 1 lattice points across: 8 cells allow x from 0 to 16. Storeys
    // are not doubled.
    if (x < 0 || y < 0 || x >= 2 * grid.GetSizeX() + 1 || y >= grid.GetSizeY()) {
        return false;
    }
    return WidenSpan([&](int k) { return grid.GetLatticeValue(x, y, k); }, 2 * grid.GetSizeZ(), start, end);
}

bool GameCamera::FindGridWallSpanX(const GridRegion& grid, int z, int y, int& start, int& end) {
    if (z < 0 || y < 0 || z >= 2 * grid.GetSizeZ() + 1 || y >= grid.GetSizeY()) {
        return false;
    }
    return WidenSpan([&](int i) { return grid.GetLatticeValue(i, y, z); }, 2 * grid.GetSizeX(), start, end);
}

} // namespace GAME
