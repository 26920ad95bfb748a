// The registry in which, in editor mode only, placed helpers that the game never shows (trigger
// volumes, sound objects, proxies, lights, patrol points, wander points, teleport points) enter
// themselves under a filter type, so that an editor can show or hide each kind. The game itself
// never reads it. A singleton made on first use and deleted by the engine's teardown; main thread
// only, so it takes no lock.
#pragma once

#include "Utility/Time/Timer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

namespace GAME {

/// The flag of Entity::IntersectRay by which an editor asks to pick helpers that are otherwise
/// never hit.
inline constexpr uint32_t kRaySelectHelpers = 1;

/// The kinds an editor can filter; the values are the filter types stored with each entity.
enum class EditorFilterType : int32_t {
    Volume = 1,
    Sound = 2,
    Proxy = 3,
    Light = 4,
    PatrolPoint = 5,
    WanderPoint = 6,
    TeleportPoint = 7,
};

class EditorFilter {
public:
    /// The registry, made on first use.
    static EditorFilter& Get();
    /// Deletes the registry when there is one.
    static void DestroyInstance();
    /// True while a registry exists.
    static bool Exists();

    virtual ~EditorFilter() = default;
    EditorFilter(const EditorFilter&) = delete;
    EditorFilter& operator=(const EditorFilter&) = delete;

    /// Enters the entity with state 0 and the type, replacing an earlier entry; id 0 is ignored.
    void AddEntity(uint32_t entityId, EditorFilterType type);
    void RemoveEntity(uint32_t entityId);

    /// The filter type of a registered entity; false when it is not registered.
    bool FindEntity(uint32_t entityId, EditorFilterType& type) const;
    size_t GetEntityCount() const { return entities_.size(); }
    const std::map<int32_t, int32_t>& GetFilterTypes() const { return filterTypes_; }

private:
    EditorFilter();

    struct Entry {
        int32_t state = 0;
        int32_t type = 0;
    };

    std::map<int32_t, int32_t> filterTypes_;
    std::map<uint32_t, Entry> entities_;
    SystemTimer timer_;
};

} // namespace GAME
