/*
 * Gives effect entities their placement, picking and grass response, and runs the fade timing that
 * a mesh effect uses. FxFade is a small state machine: Begin loads the fade-in time, and each
 * Advance counts the one shared timer down, loading the next state's time when it runs out.
 */
#include "Engine/Effects/Fx.h"

#include "Engine/Effects/EffectWorld.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

#include <algorithm>

namespace GAME {

GAME_REGISTER_CLASS(Fx, Entity);

Fx::Fx() = default;
Fx::~Fx() = default;

void Fx::Load(const LoadTable& record) {
    Entity::Load(record);
    disturbanceRadius_ = record.GetFloat("disturbanceRadius", 0.0f);
}

WorldCoords Fx::GetRegionCoords() const {
    return followed_ != nullptr ? followed_->GetCoords() : GetCoords();
}

WorldCoords Fx::GetWorldCoords() const {
    return followed_ != nullptr ? followed_->GetCoords() : GetCoords();
}

void Fx::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    PickEffectSphere(*this, ray, hit);
}

void Fx::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Entity::OnAnimationEvent(source, event);
    static const Md5Digest kDisplaceGrass = HashName("DisplaceGrass");
    if (event == kDisplaceGrass) {
        const WorldCoords coords = GetCoords();
        if (Region* region = coords.GetRegion(); region != nullptr && region->GetWorld() != nullptr) {
            region->GetWorld()->ApplyTerrainInfluence(coords.GetOrigin(), 0, disturbanceRadius_, kGrassStrength);
        }
    }
}

void FxFade::Begin() {
    timerMs = fadeInMs;
    tint = 1.0f;
    state = (fadeInMs > 0 || fadeOutMs > 0 || sustainMs > 0) ? State::FadingIn : State::None;
}

// With a 1000 ms fade-in, a first step of 250 ms leaves 750 on the timer and gives a tint of 0.25.
// Time beyond the end of a state is not carried over, and at most one state changes per call, so a
// fade-in or sustain time of 0 still takes one update.
bool FxFade::Advance(int32_t elapsedMs) {
    timerMs -= elapsedMs;
    switch (state) {
    case State::FadingIn:
        // Without a fade-in time the effect shows at full tint at once.
        tint = fadeInMs > 0 ? std::clamp(1.0f - static_cast<float>(timerMs) / static_cast<float>(fadeInMs), 0.0f, 1.0f)
                            : 1.0f;
        if (timerMs <= 0) {
            timerMs = sustainMs;
            state = State::Sustaining;
        }
        return true;
    case State::Sustaining:
        if (timerMs <= 0) {
            timerMs = fadeOutMs;
            // Skipping FadingOut for a time of 0 also keeps the division in that state from having
            // a zero divisor.
            state = fadeOutMs > 0 ? State::FadingOut : State::None;
        }
        return false;
    case State::FadingOut:
        tint = std::clamp(static_cast<float>(timerMs) / static_cast<float>(fadeOutMs), 0.0f, 1.0f);
        if (timerMs <= 0) {
            timerMs = 0;
            state = State::None;
        }
        return true;
    case State::None:
        break;
    }
    return false;
}

} // namespace GAME
