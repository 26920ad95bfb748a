/*
 * Keeps, for each remote host, the entities it has been told about, with a state that is either
 * confirmed or the milliseconds left for its acknowledgement. The base class does the bookkeeping
 * and leaves several operations empty for the derived lists to fill. ServerEntityList starts a
 * countdown when an entity is added to all hosts, AckEntity ends it, and Update drops entries
 * whose time runs out. ClientEntityList files new entities as confirmed under the host named in
 * their id and keeps the world's network update list in step. Entities are held as plain pointers,
 * so they must leave the lists before they are deleted.
 */
#include "Engine/Network/NetworkEntityList.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/World/World.h"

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

// Without a countdown of its own the base has nothing to advance; ServerEntityList times out
// unacknowledged entities in its version.
void NetworkEntityList::Update(int /*elapsedMs*/) {}

void NetworkEntityList::AddHost(int32_t hostId, const WorldFrustum& view) {
    // A host already listed keeps its view, its ready flag and its entities; the new view is
    // ignored.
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

// Null for an unknown host. Entries are allocated singly, so the pointer stays good while hosts_
// grows, but not after RemoveHost or Clear.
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

// The state is kEntityConfirmed or the milliseconds the host has left to acknowledge. A second add
// is logged and leaves the stored state alone, so it neither restarts a countdown nor undoes a
// confirmation.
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
    // Erasing by key also does the lookup: a count of 0 means the host never had the entity or has
    // already lost it, for example through a timeout.
    if (entry->entities.erase(entity) == 0) {
        LogError("NetworkEntityList::RemoveEntity - attempt to remove nonexistent entity (%s) from host %d",
                 NameOf(entity), hostId);
    }
}

// Logs nothing for hosts that lack the entity, unlike RemoveEntity, since an entity need not be
// known to every host.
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

// An acknowledgement for an unknown host or for an entity no longer listed is ignored, so one that
// comes after the timeout does not bring the entry back.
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

// Hands the whole entry to the caller with its view, ready flag and entity states. While it is
// detached, Update does not count it down and RemoveEntityFromAllHosts does not reach it.
std::unique_ptr<NetworkHostEntry> NetworkEntityList::DetachHost(int32_t hostId) {
    for (auto it = hosts_.begin(); it != hosts_.end(); ++it) {
        if ((*it)->hostId == hostId) {
            // The entry is moved out before the erase, which would otherwise destroy it along with
            // its slot.
            std::unique_ptr<NetworkHostEntry> entry = std::move(*it);
            hosts_.erase(it);
            return entry;
        }
    }
    return nullptr;
}

// Takes an entry back as it stands. The id is not compared with those already listed; with two
// alike, FindHost would answer only the earlier one.
void NetworkEntityList::AttachHost(std::unique_ptr<NetworkHostEntry> entry) {
    if (entry != nullptr) {
        hosts_.push_back(std::move(entry));
    }
}

void NetworkEntityList::DisplayDebugInfo() const {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    TheEngine().PrintStatistics("Network Client Updating:");
    DebugRenderManager& debug = DebugRenderManager::Instance();
    for (const auto& entry : hosts_) {
        const WorldFrustum& view = entry->viewFrustum;
        WorldFrustum widened;
        ConvexVolume planes;
        // The entity query uses the view grown by the relevance distance; the plain view is drawn
        // beside it for comparison.
        view.GetPlanes().CopyInflated(planes, TheEngine().GetNetworkRelevanceDistance());
        widened.Set(view.GetRegion(), planes);
        debug.AddFrustum(view.GetRegion(), view.GetPlanes().GetPlanes(), DebugColor{0.0f, 1.0f, 0.0f, 1.0f});
        debug.AddFrustum(view.GetRegion(), planes.GetPlanes(), DebugColor{1.0f, 1.0f, 1.0f, 1.0f});

        std::vector<Entity*> inside;
        // A view without a region cannot be searched, so its line reports 0 spawned and 0 total.
        if (view.GetRegion() != nullptr) {
            world->GetEntitiesInFrustum(inside, widened, false, 2, false);
        }
        // Each client's boxes have their own colour: the low three bits of its inverted id.
        const auto inverted = static_cast<uint32_t>(~entry->hostId);
        // Id 1 inverts to low bits 110, giving the components 1, 1, 0. Ids that differ by 8 share
        // a colour.
        const DebugColor colour{static_cast<float>((inverted >> 2) & 1u), static_cast<float>((inverted >> 1) & 1u),
                                static_cast<float>(inverted & 1u), 1.0f};
        int32_t spawned = 0;
        for (Entity* entity : inside) {
            if (!entity->IsReplicated()) {
                continue;
            }
            const float radius = entity->GetRadius();
            const WorldCoords coords = entity->GetCoords();
            debug.AddBox(coords.GetRegion(), OrientedBox(Vec3{radius, radius, radius}, coords.GetRegionCoords()),
                         colour);
            ++spawned;
        }
        TheEngine().PrintStatistics("Client %d: %d entities spawned, %d total, %d in list.", entry->hostId, spawned,
                                    static_cast<int32_t>(inside.size()), static_cast<int32_t>(entry->entities.size()));
    }
}

// ---- The host's list ---------------------------------------------------------------------------

void ServerEntityList::Update(int elapsedMs) {
    for (const auto& entry : hosts_) {
        // Expired entities are gathered first because RemoveEntity erases from the map being
        // walked.
        std::vector<Entity*> expired;
        for (auto& [entity, state] : entry->entities) {
            if (state == kEntityConfirmed) {
                continue;
            }
            // The state is a reference into the map, so the countdown is kept between calls: 40 ms
            // left with steps of 16 gives 24, 8, then -8, and the entity goes on the third call.
            state -= elapsedMs;
            if (state <= 0) {
                expired.push_back(entity);
            }
        }
        for (Entity* entity : expired) {
            Engine::Log(Engine::kLogInfo, "NetworkEntityList: Removing entity (%s) from client %d due to timeout.",
                        NameOf(entity), entry->hostId);
            RemoveEntity(entry->hostId, entity);
        }
    }
    if (joinWindowOpen_) {
        if (joinTimer_.GetElapsed() >= kJoinWindowMs) {
            joinWindowOpen_ = false;
            // Only entities added from now on get the normal time; those added during the window
            // keep what is left of the longer one.
            ackTimeout_ = kNormalAckTimeoutMs;
            Engine::Log(Engine::kLogDetail, "NetworkEntityList: Increased entity timeout ended.");
        }
    }
}

// Each call restarts the timer, so the window ends kJoinWindowMs after the latest join. Countdowns
// already running are not extended.
void ServerEntityList::OpenJoinWindow() {
    joinTimer_.Reset();
    joinWindowOpen_ = true;
    ackTimeout_ = kJoinAckTimeoutMs;
    Engine::Log(Engine::kLogDetail, "NetworkEntityList: increasing timeout for client join.");
}

void ServerEntityList::AddHost(int32_t hostId, const WorldFrustum& view) {
    NetworkEntityList::AddHost(hostId, view);
    OpenJoinWindow();
}

void ServerEntityList::EnsureHost(int32_t hostId) {
    // The window opens even when the host was already listed.
    NetworkEntityList::EnsureHost(hostId);
    OpenJoinWindow();
}

void ServerEntityList::AddEntityToAllHosts(Entity* entity) {
    // AddEntity may log, but never adds or removes a host, so the walk is safe.
    for (const auto& entry : hosts_) {
        // Every host gets its own countdown, starting from the timeout in force at this moment.
        AddEntity(entry->hostId, entity, ackTimeout_);
    }
}

void ServerEntityList::RegisterNewEntity(Entity* entity) {
    AddEntityToAllHosts(entity);
}

void ServerEntityList::CollectClientViews(std::vector<WorldFrustum>& out) const {
    // Views are appended; what the caller already had in the vector stays.
    out.reserve(out.size() + hosts_.size());
    for (const auto& entry : hosts_) {
        // A host can be listed before it is ready or before its view has a region; it contributes
        // nothing until both hold.
        if (entry->ready && entry->viewFrustum.GetRegion() != nullptr) {
            out.push_back(entry->viewFrustum);
        }
    }
}

void ServerEntityList::SetHostFrustum(int32_t hostId, const WorldFrustum& view) {
    bool found = false;
    for (const auto& entry : hosts_) {
        if (entry->hostId == hostId) {
            entry->viewFrustum = view;
            found = true;
        }
    }
    if (!found) {
        // A first view from an unknown host lists it and opens the join window; later views only
        // replace the stored one.
        AddHost(hostId, view);
    }
}

// ---- A client's list ---------------------------------------------------------------------------

void ClientEntityList::AddEntity(int32_t hostId, Entity* entity, int32_t state) {
    NetworkEntityList::AddEntity(hostId, entity, state);
    // This runs even when the base refused the entry as a duplicate, and is skipped while there is
    // no world.
    if (World* world = TheEngine().GetWorld(); world != nullptr && entity != nullptr) {
        world->AddToNetworkUpdateList(entity);
    }
}

void ClientEntityList::RemoveEntity(int32_t hostId, Entity* entity) {
    NetworkEntityList::RemoveEntity(hostId, entity);
    if (World* world = TheEngine().GetWorld(); world != nullptr && entity != nullptr) {
        world->RemoveFromNetworkUpdateList(entity);
    }
}

void ClientEntityList::RemoveEntityFromAllHosts(Entity* entity) {
    NetworkEntityList::RemoveEntityFromAllHosts(entity);
    // Silent like the base: an entity outside every region is in no level's list to leave.
    if (World* world = TheEngine().GetWorld();
        world != nullptr && entity != nullptr && entity->GetRegion() != nullptr) {
        world->RemoveFromNetworkUpdateList(entity);
    }
}

void ClientEntityList::RegisterNewEntity(Entity* entity) {
    if (entity == nullptr) {
        return;
    }
    // The top four bits of the object id name the owning host: 0x30000012 gives host 3.
    const auto owner = static_cast<int32_t>(entity->GetObjectId() >> 28);
    // The owner must be listed first, or AddEntity would log an unknown host and store nothing.
    EnsureHost(owner);
    AddEntity(owner, entity, kEntityConfirmed);
}

} // namespace GAME
