// The engine-wide map from an entity's persistent UniqueId to the entity. Entities enter it when
// they get an id and leave it when they are destroyed; controllers and the world map look
// waypoints, leaders and listed objects up here and then test the class of what they find. The
// map does not own the entities.
//
// Threads: every find, insert and erase takes the map's lock, so level-loading threads may
// register the entities they read.
#pragma once

#include "Utility/Math/UniqueId.h"
#include "Utility/Threads/CriticalSection.h"

#include <map>

namespace GAME {

class Entity;

class EntityGuidMap {
public:
    /// The map, created on first use (creation is guarded, so any thread may be first).
    static EntityGuidMap& Instance();
    /// Deletes the map (engine teardown); a later Instance makes a new, empty one.
    static void Destroy();

    /// Inserts the pair unless the id is already present; the first entity then stays. Ids are
    /// told apart by all four words.
    void Add(const UniqueId& id, Entity* entity);
    /// The entity of the id, or null.
    [[nodiscard]] Entity* Find(const UniqueId& id);
    /// Erases the id when present, whoever it names.
    void Remove(const UniqueId& id);
    /// Erases the id only when it names this entity, so that an entity refused as a duplicate
    /// cannot take the first entity's entry with it.
    void Remove(const UniqueId& id, const Entity* entity);

    size_t GetCount();

private:
    EntityGuidMap() = default;

    CriticalSection lock_;
    std::map<UniqueId, Entity*> entries_;
};

} // namespace GAME
