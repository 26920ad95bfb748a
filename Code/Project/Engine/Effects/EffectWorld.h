// What the effect entities share about leaving the world: an effect that has played out takes
// itself out of its region's world and hands itself to the object manager's deferred queue.
// Main thread only.
#pragma once

namespace GAME {

class Entity;

/// Removes the entity from the world when it is in one, then queues its destruction.
void RemoveAndDestroy(Entity& entity, const char* file, int line);

} // namespace GAME
