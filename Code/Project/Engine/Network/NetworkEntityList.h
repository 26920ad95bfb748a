// For every other machine of a network game, which entities it has been told about and whether it
// has confirmed them. Each connection manager owns one: the stub a plain list, the host a
// ServerEntityList that counts down unconfirmed entities, a client a ClientEntityList that keeps
// the entities it was sent in their level's network update list. The list holds entity pointers
// without owning them: every path that takes an entity out of the world calls
// RemoveEntityFromAllHosts first. Main thread only.
#pragma once

#include "Engine/World/WorldFrustum.h"
#include "Utility/Time/Timer.h"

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

    /// The host's view of the network: prints the statistics lines and draws every entry's view
    /// and the replicable entities inside it with the debug renderer.
    void DisplayDebugInfo() const;

protected:
    std::vector<std::unique_ptr<NetworkHostEntry>> hosts_;
    int32_t ackTimeout_ = 1000;
};

/// The host's list: it offers entities created here to every client and takes back those a
/// client does not confirm in time. While a client joins (20 s from the last host added) new
/// entities get 15 s for their confirmation instead of 1 s.
class ServerEntityList : public NetworkEntityList {
public:
    static constexpr int32_t kJoinAckTimeoutMs = 15000;
    static constexpr int32_t kNormalAckTimeoutMs = 1000;
    static constexpr int32_t kJoinWindowMs = 20000;

    /// Counts down the unconfirmed entities and closes the join window when it has run out.
    void Update(int elapsedMs) override;
    void AddHost(int32_t hostId, const WorldFrustum& view) override;
    void EnsureHost(int32_t hostId) override;
    void AddEntityToAllHosts(Entity* entity) override;
    void RegisterNewEntity(Entity* entity) override;
    void CollectClientViews(std::vector<WorldFrustum>& out) const override;
    void SetHostFrustum(int32_t hostId, const WorldFrustum& view) override;

    bool IsJoinWindowOpen() const { return joinWindowOpen_; }

private:
    void OpenJoinWindow();

    SystemTimer joinTimer_;
    bool joinWindowOpen_ = false;
};

/// A client's list: which machine each entity it holds came from. An entity recorded here is also
/// kept in its level's network update list, where the level updates it as a replica.
class ClientEntityList : public NetworkEntityList {
public:
    void AddEntity(int32_t hostId, Entity* entity, int32_t state) override;
    void RemoveEntity(int32_t hostId, Entity* entity) override;
    void RemoveEntityFromAllHosts(Entity* entity) override;
    /// Records the entity as confirmed under the machine its object id names.
    void RegisterNewEntity(Entity* entity) override;
};

} // namespace GAME
