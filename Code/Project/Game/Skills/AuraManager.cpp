/*
 * Tracks auras by entity id, so the entity is looked up again when its entry goes and one that has
 * vanished is skipped. Stopping an aura only marks its entries as expired; the next Update drops
 * them through Remove, the one place where an entry is erased and its entity detached and
 * destroyed.
 */
#include "Game/Skills/AuraManager.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

uint32_t AuraManager::AddAura(Entity& owner, const std::string& recordName, bool permanent, int32_t seconds) {
    if (recordName.empty()) {
        return 0;
    }
    auto* aura = ObjectManager::Instance().CreateObjectFromFile<Entity>(recordName);
    if (aura == nullptr) {
        Log(LogLevel::Error, "Aura was not an Entity (%s)", recordName);
        return 0;
    }
    // A timed aura of 5 seconds starts with 5000 ms; for a permanent one Update never reads the
    // time.
    auras_.push_back(AuraEntry{recordName, aura->GetObjectId(), permanent, seconds * 1000});
    owner.AttachEntity(aura, Coords::Identity(), "");
    return aura->GetObjectId();
}

void AuraManager::Remove(Entity& owner, size_t index) {
    // The id is copied first because the erase invalidates the entry.
    const uint32_t id = auras_[index].entityId;
    auras_.erase(auras_.begin() + static_cast<std::ptrdiff_t>(index));
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* aura = objects.GetObject<Entity>(id)) {
        owner.DetachEntity(aura);
    }
    if (Object* object = objects.GetObject(id)) {
        objects.DestroyObject(object, __FILE__, __LINE__);
    }
}

void AuraManager::Update(Entity& owner, int32_t elapsedMs) {
    for (size_t i = 0; i < auras_.size();) {
        AuraEntry& entry = auras_[i];
        if (entry.permanent) {
            ++i;
            continue;
        }
        entry.remainingMs -= elapsedMs;
        if (entry.remainingMs > 0) {
            ++i;
            continue;
        }
        // The index stays put, since the following entry slides into the freed slot.
        Remove(owner, i);
    }
}

void AuraManager::StopAura(uint32_t entityId) {
    for (AuraEntry& entry : auras_) {
        if (entry.entityId == entityId) {
            // Update skips permanent entries before it looks at the time, so clearing the time
            // alone would not stop them.
            entry.permanent = false;
            entry.remainingMs = 0;
        }
    }
}

void AuraManager::StopAuraByName(const std::string& recordName) {
    for (AuraEntry& entry : auras_) {
        if (entry.auraName == recordName) {
            entry.permanent = false;
            entry.remainingMs = 0;
        }
    }
}

void AuraManager::RemoveAll(Entity& owner) {
    while (!auras_.empty()) {
        Remove(owner, 0);
    }
}

bool AuraManager::HasAura(const std::string& recordName) const {
    return std::any_of(auras_.begin(), auras_.end(),
                       [&](const AuraEntry& entry) { return entry.auraName == recordName; });
}

} // namespace GAME
