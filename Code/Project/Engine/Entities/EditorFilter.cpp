/*
 * Keeps one map from entity id to filter type behind a singleton pointer that Get fills and
 * DestroyInstance empties. A Get after DestroyInstance therefore starts a fresh registry with no
 * entities in it.
 */
#include "Engine/Entities/EditorFilter.h"

namespace GAME {

namespace {
std::unique_ptr<EditorFilter>& Instance() {
    static std::unique_ptr<EditorFilter> instance;
    return instance;
}
} // namespace

EditorFilter& EditorFilter::Get() {
    std::unique_ptr<EditorFilter>& instance = Instance();
    if (!instance) {
        instance.reset(new EditorFilter());
    }
    return *instance;
}

void EditorFilter::DestroyInstance() {
    Instance().reset();
}

bool EditorFilter::Exists() {
    return Instance() != nullptr;
}

EditorFilter::EditorFilter() {
    // Seeds the keys 1 to 7 with 0, so GetFilterTypes has an entry for each kind before an entity
    // is added.
    for (int32_t type = static_cast<int32_t>(EditorFilterType::Volume);
         type <= static_cast<int32_t>(EditorFilterType::TeleportPoint); ++type) {
        filterTypes_[type] = 0;
    }
    timer_.Reset();
    timer_.Update(false);
}

void EditorFilter::AddEntity(uint32_t entityId, EditorFilterType type) {
    if (entityId == 0) {
        return;
    }
    entities_.erase(entityId);
    entities_[entityId] = Entry{0, static_cast<int32_t>(type)};
}

void EditorFilter::RemoveEntity(uint32_t entityId) {
    entities_.erase(entityId);
}

// On a miss the caller's type is left untouched, so the result must be tested first.
bool EditorFilter::FindEntity(uint32_t entityId, EditorFilterType& type) const {
    const auto found = entities_.find(entityId);
    if (found == entities_.end()) {
        return false;
    }
    type = static_cast<EditorFilterType>(found->second.type);
    return true;
}

} // namespace GAME
