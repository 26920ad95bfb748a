// Loads the regions around the destination of a player's teleport or respawn and agrees with the
// other side of a network game that both are ready. Each side walks its state 0 (not started) ->
// 1 (loading) -> 2 (done) once and reports it; the other side's reports arrive through the
// GameEngine, which routes them by the player id the loader registered under. The client loader
// waits for the host; the solo loader (single play and the host's own player) only for its own
// regions. Owned by the activity that drives it; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class RegionLoader;

/// Told once when both sides have loaded (the host's loader for a client's player).
class NRLoaderListener {
public:
    virtual ~NRLoaderListener() = default;
    virtual void OnRegionsLoaded() = 0;
};

class NetworkRegionLoaderBase {
public:
    enum State : int32_t { kNotStarted = 0, kLoading = 1, kDone = 2 };

    NetworkRegionLoaderBase() = default;
    /// Removes every registration of this loader from the GameEngine.
    virtual ~NetworkRegionLoaderBase();
    NetworkRegionLoaderBase(const NetworkRegionLoaderBase&) = delete;
    NetworkRegionLoaderBase& operator=(const NetworkRegionLoaderBase&) = delete;

    virtual void Update() {}
    virtual void SetRemoteState(int32_t state) { remoteState_ = localState_ = state; }
    virtual bool IsFinished() const { return remoteState_ == kDone && localState_ == kDone; }
    virtual void SetLocalState(int32_t state) { localState_ = state; }
    virtual void SendState(uint32_t /*loaderId*/, int32_t /*state*/) {}
    virtual void StartLoading() {}

    /// Registers under the player id and keeps the destination.
    void Start(const WorldVec3& target, uint32_t loaderId);
    bool IsStarted() const { return loaderId_ != 0; }
    int32_t GetRemoteState() const { return remoteState_; }
    int32_t GetLocalState() const { return localState_; }
    const WorldVec3& GetTarget() const { return target_; }
    uint32_t GetLoaderId() const { return loaderId_; }

protected:
    int32_t remoteState_ = kNotStarted;
    int32_t localState_ = kNotStarted;
    WorldVec3 target_;
    uint32_t loaderId_ = 0;
};

class ClientNetworkRegionLoader : public NetworkRegionLoaderBase {
public:
    ClientNetworkRegionLoader();
    ~ClientNetworkRegionLoader() override;

    void Update() override;
    void SetRemoteState(int32_t state) override { remoteState_ = state; }
    /// Reports to the host.
    void SendState(uint32_t loaderId, int32_t state) override;
    /// The regions a view at the destination meets, grown by the loading distance; nothing when
    /// the destination has no region, and the loader then counts as loaded.
    void StartLoading() override;
    RegionLoader* GetRegionLoader() const { return regionLoader_.get(); }

protected:
    /// True once the regions are in (or when there was nothing to load).
    bool AreRegionsLoaded() const;

    std::unique_ptr<RegionLoader> regionLoader_;
};

class SoloNetworkRegionLoader : public ClientNetworkRegionLoader {
public:
    ~SoloNetworkRegionLoader() override;
    bool IsFinished() const override { return localState_ == kDone; }
    /// Reports to every client; in single play nothing leaves the machine.
    void SendState(uint32_t loaderId, int32_t state) override;
};

class ServerNetworkRegionLoader : public ClientNetworkRegionLoader {
public:
    ~ServerNetworkRegionLoader() override;
    void Update() override;
    void SendState(uint32_t loaderId, int32_t state) override;
    void AddListener(NRLoaderListener* listener) { listeners_.push_back(listener); }
    void Hold() { hold_ = true; }
    void Release() { hold_ = false; }
    bool AreListenersNotified() const { return listenersNotified_; }

private:
    std::vector<NRLoaderListener*> listeners_;
    bool hold_ = false;
    bool listenersNotified_ = false;
};

} // namespace GAME
