#include "Game/Characters/NpcWanderPoint.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/EditorFilter.h"
#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcWanderPoint, Actor);

namespace {
bool InEditor() {
    return gEngine != nullptr && gEngine->IsEditorMode();
}
} // namespace

NpcWanderPoint::NpcWanderPoint() {
    // Wander points only bound where townsfolk walk; the game never shows them.
    if (!InEditor()) {
        SetVisible(false);
    }
}

NpcWanderPoint::~NpcWanderPoint() {
    if (InEditor() && EditorFilter::Exists()) {
        EditorFilter::Get().RemoveEntity(GetObjectId());
    }
}

void NpcWanderPoint::Load(const LoadTable& record) {
    Actor::Load(record);
    radius_ = record.GetFloat("radius", 1.0f);
}

void NpcWanderPoint::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    // Only the level editor picks wander points; in the game no ray hits them.
    hit = RayHit{};
    if ((flags & kRaySelectHelpers) == 0 || !InEditor()) {
        return;
    }
    const Sphere sphere{GetCoords().GetOrigin().GetRegionPosition(), radius_};
    if (const float distance = sphere.IntersectRay(ray); distance != kNoHit) {
        hit.distance = distance;
        hit.point = ray.origin + ray.direction * distance;
    }
}

void NpcWanderPoint::InitialUpdate() {
    Actor::InitialUpdate();
    if (InEditor()) {
        SetScale(radius_);
        EditorFilter::Get().AddEntity(GetObjectId(), EditorFilterType::WanderPoint);
    }
}

} // namespace GAME
