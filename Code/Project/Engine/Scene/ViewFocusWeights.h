// Where the camera looks, for the world renderer: the focus point, the distance from the eye to
// it, the clip planes of the game camera, and a weight per region of the world that fades in over
// 350 ms for the region of the focus point and out over 350 ms for every other region. The
// in-game screen root owns one, updates it every frame and hands it to the world view, which uses
// it as its region fade state. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <vector>

namespace GAME {

class Region;

class ViewFocusWeights {
public:
    static constexpr int32_t kFadeTimeMs = 350;

    ViewFocusWeights();

    /// Copies the region and planes (the game camera's clip planes; empty to reset).
    void SetClipPlanes(const WorldFrustum& planes);
    /// Stores the point and fades the weights by the game time since the last update; while
    /// gameplay time is paused they stay as they are.
    void Update(const WorldVec3& focus);
    void SetDistance(float distance) { distance_ = distance; }

    /// The record itself; its first member is the focus point.
    const ViewFocusWeights& GetFocus() const { return *this; }
    const WorldVec3& GetFocusPoint() const { return focus_; }
    const WorldFrustum& GetClipPlanes() const { return clipPlanes_; }
    /// 0 for a null region or one whose index lies beyond the list.
    float GetRegionWeight(const Region* region) const;
    float GetDistance() const { return distance_; }
    size_t GetWeightCount() const { return weights_.size(); }

private:
    WorldVec3 focus_;
    std::vector<float> weights_;
    float distance_ = 0.0f;
    int32_t fadeTimeMs_ = kFadeTimeMs;
    GameTimer timer_;
    WorldFrustum clipPlanes_;
};

/// The renderer's name for the record it reads.
using RegionFadeState = ViewFocusWeights;

} // namespace GAME
