#include "Engine/Network/NetworkEntityList.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"

#include <algorithm>

namespace GAME {

namespace {
const char* NameOf(const Entity* entity) {
    return entity != nullptr ? entity->GetObjectName() : "";
}
void LogError(std::string_view format, const char* name, int32_t hostId) {
    Engine::Log(Engine::kLogError, format, name, hostId);
}
} // namespace

void NetworkEntityList::Update(int /*elapsedMs*/) {}

void NetworkEntityList::AddHost(int32_t hostId, const WorldFrustum& view) {
    if (FindHost(hostId) != nullptr) {
        return;
    }
    auto entry = std::make_unique<NetworkHostEntry>();
    entry->hostId = hostId;
    entry->viewFrustum = view;
    hosts_.push_back(std::move(entry));
}

void NetworkEntityList::EnsureHost(int32_t hostId) {
    if (FindHost(hostId) == nullptr) {
        AddHost(hostId, WorldFrustum{});
    }
}

void NetworkEntityList::MarkHostReady(int32_t hostId) {
    if (NetworkHostEntry* entry = FindHost(hostId)) {
        entry->ready = true;
    }
}

NetworkHostEntry* NetworkEntityList::FindHost(int32_t hostId) const {
    for (const auto& entry : hosts_) {
        if (entry->hostId == hostId) {
            return entry.get();
        }
    }
    return nullptr;
}

void NetworkEntityList::RemoveHost(int32_t hostId) {
    std::erase_if(hosts_, [hostId](const auto& entry) { return entry->hostId == hostId; });
}

void NetworkEntityList::Clear() {
    hosts_.clear();
}

void NetworkEntityList::AddEntity(int32_t hostId, Entity* entity, int32_t state) {
    NetworkHostEntry* entry = FindHost(hostId);
    if (entry == nullptr) {
        LogError("NetworkEntityList::AddEntity - entity (%s) added to unknown host (%d).", NameOf(entity), hostId);
        return;
    }
    if (entry->entities.contains(entity)) {
        LogError("NetworkEntityList::AddEntity - attempt to add duplicate entity (%s) to host %d", NameOf(entity),
                 hostId);
        return;
    }
    entry->entities.emplace(entity, state);
}

void NetworkEntityList::AddEntityToAllHosts(Entity* /*entity*/) {}

void NetworkEntityList::RemoveEntity(int32_t hostId, Entity* entity) {
    NetworkHostEntry* entry = FindHost(hostId);
    if (entry == nullptr) {
        LogError("NetworkEntityList::RemoveEntity - entity (%s) removed from unknown host (%d).", NameOf(entity),
                 hostId);
        return;
    }
    if (entry->entities.erase(entity) == 0) {
        LogError("NetworkEntityList::RemoveEntity - attempt to remove nonexistent entity (%s) from host %d",
                 NameOf(entity), hostId);
    }
}

void NetworkEntityList::RemoveEntityFromAllHosts(Entity* entity) {
    for (const auto& entry : hosts_) {
        entry->entities.erase(entity);
    }
}

void NetworkEntityList::RegisterNewEntity(Entity* /*entity*/) {}

bool NetworkEntityList::IsEntityKnown(int32_t hostId, Entity* entity) const {
    const NetworkHostEntry* entry = FindHost(hostId);
    return entry != nullptr && entry->entities.contains(entity);
}

bool NetworkEntityList::IsEntityKnownToAnyHost(Entity* entity) const {
    return std::any_of(hosts_.begin(), hosts_.end(),
                       [entity](const auto& entry) { return entry->entities.contains(entity); });
}

void NetworkEntityList::AckEntity(int32_t hostId, Entity* entity) {
    NetworkHostEntry* entry = FindHost(hostId);
    if (entry == nullptr) {
        return;
    }
    auto it = entry->entities.find(entity);
    if (it == entry->entities.end()) {
        return;
    }
    it->second = kEntityConfirmed;
    Engine::Log(Engine::kLogInfo, "NetworkEntityList: Client %d acked entity %s.", hostId, NameOf(entity));
}

void NetworkEntityList::CollectClientViews(std::vector<WorldFrustum>& /*out*/) const {}

void NetworkEntityList::SetHostFrustum(int32_t /*hostId*/, const WorldFrustum& /*view*/) {}

bool NetworkEntityList::IsHostReady(int32_t hostId) const {
    const NetworkHostEntry* entry = FindHost(hostId);
    return entry != nullptr && entry->ready;
}

std::unique_ptr<NetworkHostEntry> NetworkEntityList::DetachHost(int32_t hostId) {
    for (auto it = hosts_.begin(); it != hosts_.end(); ++it) {
        if ((*it)->hostId == hostId) {
            std::unique_ptr<NetworkHostEntry> entry = std::move(*it);
            hosts_.erase(it);
            return entry;
        }
    }
    return nullptr;
}

void NetworkEntityList::AttachHost(std::unique_ptr<NetworkHostEntry> entry) {
    if (entry != nullptr) {
        hosts_.push_back(std::move(entry));
    }
}

} // namespace GAME
