#include "Game/Characters/NpcWanderPoint.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

GAME_REGISTER_CLASS(NpcWanderPoint, Actor);

NpcWanderPoint::NpcWanderPoint() {
    // Wander points only bound where townsfolk walk; the game never shows them.
    SetVisible(false);
}

void NpcWanderPoint::Load(const LoadTable& record) {
    Actor::Load(record);
    radius_ = record.GetFloat("radius", 1.0f);
}

void NpcWanderPoint::IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const {
    // Only the level editor picks wander points; in the game no ray hits them.
    hit = RayHit{};
}

void NpcWanderPoint::InitialUpdate() {
    Actor::InitialUpdate();
}

} // namespace GAME
