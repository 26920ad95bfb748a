// For every other machine of a network game, which entities it has been told about and whether it
// has confirmed them. Each connection manager owns one: the stub a plain list, the host a
// ServerEntityList that counts down unconfirmed entities, a client a ClientEntityList that keeps
// the entities it was sent in their level's network update list. The list holds entity pointers
// without owning them: every path that takes an entity out of the world calls
// RemoveEntityFromAllHosts first. Main thread only.
#pragma once

#include "Engine/World/WorldFrustum.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace GAME {

class Entity;

/// State of an entity that the machine has confirmed; other values are milliseconds left.
inline constexpr int32_t kEntityConfirmed = -1;

struct NetworkHostEntry {
    int32_t hostId = 0;
    WorldFrustum viewFrustum;
    std::map<Entity*, int32_t> entities;
    bool ready = false;
};

class NetworkEntityList {
public:
    NetworkEntityList() = default;
    virtual ~NetworkEntityList() = default;
    NetworkEntityList(const NetworkEntityList&) = delete;
    NetworkEntityList& operator=(const NetworkEntityList&) = delete;

    virtual void Update(int elapsedMs);
    virtual void AddHost(int32_t hostId, const WorldFrustum& view);
    virtual void EnsureHost(int32_t hostId);
    virtual void MarkHostReady(int32_t hostId);
    virtual NetworkHostEntry* FindHost(int32_t hostId) const;
    virtual void RemoveHost(int32_t hostId);
    virtual void Clear();
    virtual void AddEntity(int32_t hostId, Entity* entity, int32_t state);
    virtual void AddEntityToAllHosts(Entity* entity);
    virtual void RemoveEntity(int32_t hostId, Entity* entity);
    virtual void RemoveEntityFromAllHosts(Entity* entity);
    virtual void RegisterNewEntity(Entity* entity);
    virtual bool IsEntityKnown(int32_t hostId, Entity* entity) const;
    virtual bool IsEntityKnownToAnyHost(Entity* entity) const;
    virtual void AckEntity(int32_t hostId, Entity* entity);
    /// Appends the views of the remote players this list knows.
    virtual void CollectClientViews(std::vector<WorldFrustum>& out) const;
    virtual void SetHostFrustum(int32_t hostId, const WorldFrustum& view);

    bool IsHostReady(int32_t hostId) const;
    /// Takes the entry out without freeing it; null when absent.
    std::unique_ptr<NetworkHostEntry> DetachHost(int32_t hostId);
    void AttachHost(std::unique_ptr<NetworkHostEntry> entry);

    size_t GetHostCount() const { return hosts_.size(); }
    int32_t GetAckTimeout() const { return ackTimeout_; }

protected:
    std::vector<std::unique_ptr<NetworkHostEntry>> hosts_;
    int32_t ackTimeout_ = 1000;
};

// TODO(multiplayer): ServerEntityList and ClientEntityList.

} // namespace GAME
