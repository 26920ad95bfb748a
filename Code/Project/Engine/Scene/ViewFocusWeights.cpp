/*
 * Turns the focus point and elapsed game time into one fade weight per region. Update sizes the
 * list from the world's region count, so until it has run with a region that belongs to a world,
 * every lookup gives 0.
 */
#include "Engine/Scene/ViewFocusWeights.h"

#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Time/Clocks.h"

#include <algorithm>

namespace GAME {

ViewFocusWeights::ViewFocusWeights() {
    timer_.Reset();
}

void ViewFocusWeights::SetClipPlanes(const WorldFrustum& planes) {
    if (&planes != &clipPlanes_) {
        clipPlanes_.Set(planes.GetRegion(), planes.GetPlanes());
    }
}

void ViewFocusWeights::Update(const WorldVec3& focus) {
    focus_ = focus;
    if (IsGameplayTimePaused()) {
        timer_.Reset();
    } else {
        timer_.Update(false);
    }
    const Region* region = focus.GetRegion();
    if (region == nullptr) {
        return;
    }
    const World* world = region->GetWorld();
    if (world != nullptr) {
        weights_.resize(static_cast<size_t>(world->GetNumRegions()), 0.0f);
    }
    // A delta of 35 ms gives a step of 0.1: the focus region at 0.95 stops at 1, while a region
    // being left at 0.4 drops to 0.3.
    const float step = static_cast<float>(timer_.GetDelta()) / static_cast<float>(fadeTimeMs_);
    const size_t focusIndex = region->GetIndex();
    for (size_t i = 0; i < weights_.size(); ++i) {
        weights_[i] = i == focusIndex ? std::min(weights_[i] + step, 1.0f) : std::max(weights_[i] - step, 0.0f);
    }
}

float ViewFocusWeights::GetRegionWeight(const Region* region) const {
    if (region == nullptr || region->GetIndex() >= weights_.size()) {
        return 0.0f;
    }
    return weights_[region->GetIndex()];
}

} // namespace GAME
