// A marker whose radius bounds the area in which a wandering NPC picks its targets: the wander
// state draws the x and z offsets from the point each within the radius. Invisible in the game.
// Owned by the ObjectManager; main thread after the record load.
#pragma once

#include "Engine/Entities/Actor.h"

namespace GAME {

class NpcWanderPoint : public Actor {
    GAME_DECLARE_CLASS(NpcWanderPoint)

public:
    NpcWanderPoint();
    /// Leaves the editor filter.
    ~NpcWanderPoint() override;

    void Load(const LoadTable& record) override;
    /// A marker is never hit by rays in the game; an editor picking helpers hits its sphere.
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    void InitialUpdate() override;

    float GetRadius() const override { return radius_; }

private:
    float radius_ = 1.0f;
};

} // namespace GAME
