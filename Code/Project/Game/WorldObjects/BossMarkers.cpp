/*
 * Hides three kinds of marker actor on construction; in the editor the drop zone and the light
 * marker stay visible, and the drop zone can be picked and is scaled.
 */
#include "Game/WorldObjects/BossMarkers.h"

#include "Engine/Core/Engine.h"
#include "Engine/Records/LoadTable.h"
#include "Utility/Math/Geometry.h"

namespace GAME {

GAME_REGISTER_CLASS(BandariTeleportPoint, Actor);
GAME_REGISTER_CLASS(OrmenosDropZone, Actor);
GAME_REGISTER_CLASS(LightOfRaMarker, Actor);

namespace {

bool InEditor() {
    return gEngine != nullptr && gEngine->IsEditorMode();
}

} // namespace

BandariTeleportPoint::BandariTeleportPoint() {
    SetVisible(false);
}

LightOfRaMarker::LightOfRaMarker() {
    if (!InEditor()) {
        SetVisible(false);
    }
}

OrmenosDropZone::OrmenosDropZone() {
    if (!InEditor()) {
        SetVisible(false);
    }
}

void OrmenosDropZone::Load(const LoadTable& record) {
    Actor::Load(record);
    // A record without the key gives a radius of 1.
    radius_ = record.GetFloat("radius", kDefaultRadius);
}

void OrmenosDropZone::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    // Set first, so that each early return already reports a miss.
    hit.distance = kNoHit;
    if (flags == 0 || !InEditor()) {
        return;
    }
    const Sphere sphere{GetCoords().GetOrigin().GetRegionPosition(), radius_};
    hit.distance = sphere.IntersectRay(ray);
    if (hit.distance < kNoHit) {
        hit.point = ray.origin + ray.direction * hit.distance;
        hit.detail = 0;
    }
}

void OrmenosDropZone::InitialUpdate() {
    Actor::InitialUpdate();
    if (InEditor()) {
        // Uses the radius read by Load; before that it would be the default.
        SetScale(radius_);
    }
}

} // namespace GAME
