// The invisible markers that level designers place for boss fights:
// - BandariTeleportPoint: a place the Bandari teleports to, in the "Bandari Teleport Points" group;
// - OrmenosDropZone: an area where the Ormenos's telekinesis drop may come down, of a record radius;
// - LightOfRaMarker: a place the Aktaios's light of Ra strikes.
// None of them is seen in the game; the drop zone is picked as a sphere and shows its extent in
// the editor.
//
// Game objects owned by the object manager and placed in the level. Main thread only.
#pragma once

#include "Engine/Entities/Actor.h"

namespace GAME {

class BandariTeleportPoint : public Actor {
    GAME_DECLARE_CLASS(BandariTeleportPoint)

public:
    BandariTeleportPoint();
};

class OrmenosDropZone : public Actor {
    GAME_DECLARE_CLASS(OrmenosDropZone)

public:
    static constexpr float kDefaultRadius = 1.0f;

    OrmenosDropZone();

    /// The actor's keys, then "radius".
    void Load(const LoadTable& record) override;
    /// Never blocks a line of attack, a path or an approach point.
    bool BlocksPathing() const override { return false; }
    bool CanCollideWith(const Entity& other) const override { return false; }
    /// Only in the editor, and only for a picking ray: a sphere of the radius.
    void IntersectRay(const Ray& ray, RayHit& hit, uint32_t flags) const override;
    /// In the editor the marker mesh is scaled to the radius.
    void InitialUpdate() override;

    float GetRadius() const override { return radius_; }

private:
    float radius_ = kDefaultRadius;
};

class LightOfRaMarker : public Actor {
    GAME_DECLARE_CLASS(LightOfRaMarker)

public:
    LightOfRaMarker();
};

} // namespace GAME
