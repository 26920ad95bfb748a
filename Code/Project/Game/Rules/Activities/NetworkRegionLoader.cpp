/*
 * Runs the region loading for one player's move and exchanges progress with the other machine.
 * Start registers the loader, and Update, called every frame, then takes it from not started
 * through loading to done, at most one state per call, sending each new state. A client reports
 * done as soon as its own regions are in; the server loader waits for that report before sending
 * its own, so the two cannot wait for each other in a circle.
 */
#include "Game/Rules/Activities/NetworkRegionLoader.h"

#include "Engine/World/RegionLoader.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Rules/GameEngine.h"

namespace GAME {

NetworkRegionLoaderBase::~NetworkRegionLoaderBase() {
    // A loader dropped with the activity list at exit may outlive the rules.
    if (gGameEngine != nullptr) {
        gGameEngine->UnregisterRegionLoader(this);
    }
}

void NetworkRegionLoaderBase::Start(const WorldVec3& target, uint32_t loaderId) {
    // Reports are routed by this id. An id of 0 would leave IsStarted false, as it tests nothing
    // else.
    TheGameEngine().RegisterRegionLoader(loaderId, this);
    target_ = target;
    loaderId_ = loaderId;
}

// ---- Client and solo ---------------------------------------------------------------------------

ClientNetworkRegionLoader::ClientNetworkRegionLoader() = default;
// Defined here, where RegionLoader is a complete type, because the unique_ptr member has to delete
// one.
ClientNetworkRegionLoader::~ClientNetworkRegionLoader() = default;
SoloNetworkRegionLoader::~SoloNetworkRegionLoader() = default;
ServerNetworkRegionLoader::~ServerNetworkRegionLoader() = default;

void ClientNetworkRegionLoader::StartLoading() {
    // The region loader stays null, which AreRegionsLoaded takes as loaded, so the next Update
    // reports done.
    if (target_.GetRegion() == nullptr) {
        return;
    }
    const WorldFrustum view = TheGameEngine().ComputeViewFrustum(WorldCoords(target_));
    regionLoader_ = std::make_unique<RegionLoader>(view, true);
}

bool ClientNetworkRegionLoader::AreRegionsLoaded() const {
    return regionLoader_ == nullptr || regionLoader_->IsFinished();
}

void ClientNetworkRegionLoader::Update() {
    // Advanced before the state is examined, so a load that completes in this call is noticed at
    // once.
    if (regionLoader_ != nullptr) {
        regionLoader_->Update();
    }
    switch (localState_) {
    case kNotStarted:
        StartLoading();
        SendState(loaderId_, kLoading);
        SetLocalState(kLoading);
        break;
    case kLoading:
        if (AreRegionsLoaded()) {
            SendState(loaderId_, kDone);
            SetLocalState(kDone);
        }
        break;
    default:
        break;
    }
}

void ClientNetworkRegionLoader::SendState(uint32_t loaderId, int32_t state) {
    TheGameEngine().SendLoaderStateToHost(static_cast<int32_t>(loaderId), state);
}

void SoloNetworkRegionLoader::SendState(uint32_t loaderId, int32_t state) {
    TheGameEngine().SendLoaderStateToAll(static_cast<int32_t>(loaderId), state);
}

// ---- Server ------------------------------------------------------------------------------------

void ServerNetworkRegionLoader::Update() {
    if (regionLoader_ != nullptr) {
        regionLoader_->Update();
    }
    switch (localState_) {
    case kNotStarted:
        StartLoading();
        SendState(loaderId_, kLoading);
        SetLocalState(kLoading);
        break;
    case kLoading:
        if (!AreRegionsLoaded() || remoteState_ != kDone) {
            break;
        }
        if (!listenersNotified_) {
            // Set first, and needed because a held loader passes here on every update. The
            // listeners are plain pointers that must still be alive now, and a callback must not
            // add another, as that could invalidate the loop's iterators.
            listenersNotified_ = true;
            for (NRLoaderListener* listener : listeners_) {
                listener->OnRegionsLoaded();
            }
        }
        // Read after the callbacks, so a listener may call Hold from OnRegionsLoaded. After
        // Release the next Update sends done.
        if (!hold_) {
            SendState(loaderId_, kDone);
            SetLocalState(kDone);
        }
        break;
    default:
        break;
    }
}

void ServerNetworkRegionLoader::SendState(uint32_t loaderId, int32_t state) {
    TheGameEngine().SendLoaderStateToAll(static_cast<int32_t>(loaderId), state);
}

} // namespace GAME
