/*
 * Takes a spent effect out of its world and queues its destruction, and answers editor pick rays
 * against a sphere around an entity's origin.
 */
#include "Engine/Effects/EffectWorld.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

void RemoveAndDestroy(Entity& entity, const char* file, int line) {
    if (entity.IsInWorld()) {
        Region* region = entity.GetRegion();
        // A region that belongs to no world has to remove the entity itself.
        if (World* world = region->GetWorld()) {
            world->RemoveEntity(&entity);
        } else {
            region->RemoveEntity(&entity);
        }
    }
    ObjectManager::Instance().DestroyObject(&entity, file, line);
}

void PickEffectSphere(const Entity& entity, const Ray& ray, RayHit& hit, float radius) {
    // Written before the tool-mode check, so the early return and a miss both read as no hit.
    hit.distance = kNoHit;
    // Effects are picked only in the editor.
    if (!TheEngine().IsToolMode()) {
        return;
    }
    const Sphere sphere{entity.GetCoords().GetOrigin().GetRegionPosition(), radius};
    const float distance = sphere.IntersectRay(ray);
    if (distance != kNoHit) {
        hit.distance = distance;
        hit.point = ray.origin + ray.direction * distance;
    }
}

} // namespace GAME
