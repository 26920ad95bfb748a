/*
 * Keeps one shared id-to-entity table behind two locks. The creation mutex guards making and
 * deleting the table, and the table's own lock, which cannot exist before it does, guards the
 * entries.
 */
#include "Engine/Entities/EntityGuidMap.h"

#include <memory>
#include <mutex>

namespace GAME {

namespace {
// A function-local static is built on first call, so the lock is ready even during static
// initialisation.
std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}
std::unique_ptr<EntityGuidMap>& Slot() {
    static std::unique_ptr<EntityGuidMap> map;
    return map;
}
} // namespace

EntityGuidMap& EntityGuidMap::Instance() {
    std::lock_guard<std::mutex> guard(CreationLock());
    auto& slot = Slot();
    if (!slot) {
        slot.reset(new EntityGuidMap());
    }
    return *slot;
}

// References obtained earlier from Instance dangle after this, so their users must have finished.
void EntityGuidMap::Destroy() {
    std::lock_guard<std::mutex> guard(CreationLock());
    Slot().reset();
}

void EntityGuidMap::Add(const UniqueId& id, Entity* entity) {
    CriticalSectionLock guard(lock_);
    entries_.emplace(id, entity);
}

// The lock covers only the lookup; it does not keep the returned entity alive.
Entity* EntityGuidMap::Find(const UniqueId& id) {
    CriticalSectionLock guard(lock_);
    auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second;
}

void EntityGuidMap::Remove(const UniqueId& id) {
    CriticalSectionLock guard(lock_);
    entries_.erase(id);
}

void EntityGuidMap::Remove(const UniqueId& id, const Entity* entity) {
    CriticalSectionLock guard(lock_);
    auto it = entries_.find(id);
    if (it != entries_.end() && it->second == entity) {
        entries_.erase(it);
    }
}

size_t EntityGuidMap::GetCount() {
    CriticalSectionLock guard(lock_);
    return entries_.size();
}

} // namespace GAME
