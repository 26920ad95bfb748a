// What the effect entities share about their place in the world: an effect that has played out
// takes itself out of its region's world and hands itself to the object manager's deferred queue,
// and effects are picked as a unit sphere around their origin, in the editor only. Main thread
// only.
#pragma once

#include <cstdint>

namespace GAME {

class Entity;
struct Ray;
struct RayHit;

/// Removes the entity from the world when it is in one, then queues its destruction.
void RemoveAndDestroy(Entity& entity, const char* file, int line);

/// The ray pick of Fx and EffectEntity (and of lights, with their radius): with the engine in its
/// tool mode, the distance along the ray to a sphere of the radius at the entity's origin and the
/// point hit; otherwise, and on a miss, no hit.
void PickEffectSphere(const Entity& entity, const Ray& ray, RayHit& hit, float radius = 1.0f);

} // namespace GAME
