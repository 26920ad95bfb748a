// Bringing a dead player back: the screen fades to black, the progress wheel turns while the
// regions around the respawn point load, then the screen fades back and the player's controller
// may revive the character (the activity prepares only the world and the screen). The local kinds
// run for this machine's own player, the non-local kind on the host for a client's player. Owned
// by the GameActivityList; main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Game/Rules/Activities/LoadingProgressWheel.h"
#include "Game/Rules/Activities/NetworkRegionLoader.h"

#include <cstdint>
#include <memory>

namespace GAME {

class RespawnActivityBase : public GameActivity {
public:
    enum class State : int32_t { FadingOut = 0, Loading = 1, FadingIn = 2 };
    static constexpr int32_t kSecondStepMs = 1000;

    RespawnActivityBase() = default;
    ~RespawnActivityBase() override = default;

    void Render(GraphicsCanvas& canvas, const Vec2& scale) override;
    /// Faded back after loading.
    bool IsFinished() const override { return state_ == State::FadingIn && opacity_ < 0.0001f; }

    void Start(const WorldVec3& position, uint32_t playerId);
    bool IsReadyToRespawn() const { return readyToRespawn_; }
    State GetState() const { return state_; }
    float GetOpacity() const { return opacity_; }
    int32_t GetElapsed() const { return elapsedMs_; }
    uint32_t GetPlayerId() const { return playerId_; }
    const NetworkRegionLoaderBase* GetRegionLoader() const { return regionLoader_.get(); }

protected:
    /// Makes the kind's region loader and begins it at the respawn position for the player.
    virtual void BeginLoading() = 0;
    void BeginLoader(std::unique_ptr<NetworkRegionLoaderBase> loader);
    /// The elapsed time, the loader, the wheel and the opacity: the part every kind shares.
    void UpdateCommon(int32_t elapsedMs);
    /// In state 1: waits for the regions, then for the next whole second; true when it is time to
    /// fade back.
    bool UpdateLoading();
    /// Turns to the fade back: wheel hidden, one update of delay, target 0.
    void BeginFadeIn();
    bool PlayerExists() const;

    State state_ = State::FadingOut;
    int32_t elapsedMs_ = 0;
    WorldVec3 position_;
    uint32_t playerId_ = 0;
    std::unique_ptr<NetworkRegionLoaderBase> regionLoader_;
    float targetOpacity_ = 0.0f;
    float opacity_ = 0.0f;
    bool destinationLoaded_ = false;
    bool readyToRespawn_ = false;
    /// Set by a start whose destination lies in no region.
    bool ended_ = false;
    int32_t delayUpdates_ = 0;
    LoadingProgressWheel wheel_{LoadingProgressWheel::kGreyArt, LoadingProgressWheel::kColouredArt};
    LoadingHintPage hintPage_;
};

/// A joined client's own player; also the base of the kind that runs where the rules are decided.
class RespawnLocalClientActivity : public RespawnActivityBase {
public:
    /// Marks a transfer active.
    RespawnLocalClientActivity();
    /// Undoes exactly what the activity did: the transfer, its pending transfer, the engine's
    /// in-transition flag and the world-ready mark it set.
    ~RespawnLocalClientActivity() override;

    void Update(int32_t elapsedMs) override;
    void PrintStatistics() override;

protected:
    void BeginLoading() override;

private:
    void EndTransition();

    bool pendingTransferAdded_ = false;
    bool inTransition_ = false;
    bool playerGoneHandled_ = false;
};

class RespawnLocalServerActivity : public RespawnLocalClientActivity {
public:
    void PrintStatistics() override;

protected:
    void BeginLoading() override;
};

/// A client's player, on the host: darkens the host's screen too, but touches no flag of the
/// host's own play and never says ready.
class RespawnNonLocalServerActivity : public RespawnActivityBase {
public:
    void Update(int32_t elapsedMs) override;
    void PrintStatistics() override;

protected:
    void BeginLoading() override;
};

} // namespace GAME
