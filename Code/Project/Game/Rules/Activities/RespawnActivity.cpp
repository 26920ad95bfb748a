/*
 * Takes a dead player's return through three phases: the screen darkens, the destination loads
 * behind black, and the picture comes back. Start creates the region loader suited to the
 * machine's role, and each Update first runs the common step (clock, loader, wheel, opacity) and
 * then the phase logic. For a local player the activity also holds the engine in transition and
 * marks the world not ready while loading, and every such hold has to be undone, even when the
 * player vanishes or the activity is deleted midway.
 */
#include "Game/Rules/Activities/RespawnActivity.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/RegionLoader.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"

#include <cmath>

namespace GAME {

namespace {

constexpr int32_t kRespawnKind = static_cast<int32_t>(WorldReadyKind::Respawn);

void SetInTransition(bool on) {
    TheEngine().SetInTransition(on);
}

void SetRespawnWorldReady(bool ready) {
    TheGameEngine().SetWorldReady(ready, kRespawnKind);
}

} // namespace

// ---- Common ------------------------------------------------------------------------------------

void RespawnActivityBase::Start(const WorldVec3& position, uint32_t playerId) {
    position_ = position;
    playerId_ = playerId;
    if (position.GetRegion() == nullptr) {
        // No region could be loaded, so no loader waits on one: the activity is over before the
        // screen darkens, and the player's controller decides where the player comes back.
        Engine::Log(Engine::kLogInfo, "Respawn of player %d ends at once: its destination lies in no region.",
                    static_cast<int32_t>(playerId));
        // Makes the later updates stop after the common step; regionLoader_ stays null, which that
        // step allows for.
        ended_ = true;
        readyToRespawn_ = true;
        state_ = State::FadingIn;
        return;
    }
    BeginLoading();
}

void RespawnActivityBase::BeginLoader(std::unique_ptr<NetworkRegionLoaderBase> loader) {
    regionLoader_ = std::move(loader);
    regionLoader_->Start(position_, playerId_);
}

bool RespawnActivityBase::PlayerExists() const {
    // Looked up by id every time, as the player may be deleted between two updates and a kept
    // pointer would dangle.
    return ObjectManager::Instance().GetObject<Player>(playerId_) != nullptr;
}

void RespawnActivityBase::UpdateCommon(int32_t elapsedMs) {
    elapsedMs_ += elapsedMs;
    // Runs in every phase, so loading already begins while the screen is still darkening.
    if (regionLoader_ != nullptr && regionLoader_->IsStarted()) {
        regionLoader_->Update();
    }
    // A negative time cast to unsigned would become a huge one.
    wheel_.Update(static_cast<uint32_t>(std::max(0, elapsedMs)));
    if (opacity_ != targetOpacity_) {
        // Holds the opacity still for that many updates. The count also runs down when no fade is
        // in progress, in the branch below.
        if (delayUpdates_ > 0) {
            --delayUpdates_;
        } else {
            // A full fade takes 1000 ms: a frame of 20 ms moves the opacity by 0.02, and the last
            // step lands exactly on the target.
            const float step = static_cast<float>(elapsedMs) * 0.001f;
            if (std::fabs(targetOpacity_ - opacity_) < step) {
                opacity_ = targetOpacity_;
            } else {
                opacity_ += opacity_ < targetOpacity_ ? step : -step;
            }
        }
    } else if (delayUpdates_ > 0) {
        --delayUpdates_;
    }
}

// Answers true when the black phase may end, which is at a whole multiple of kSecondStepMs rather
// than the moment loading completes. If the loader finishes 300 ms past a multiple, the remainder
// of 300 is kept and the rest of that step is waited out. Without a loader it stays false.
bool RespawnActivityBase::UpdateLoading() {
    if (!destinationLoaded_) {
        if (regionLoader_ == nullptr || !regionLoader_->IsFinished()) {
            return false;
        }
        destinationLoaded_ = true;
        elapsedMs_ %= kSecondStepMs;
    }
    return elapsedMs_ >= kSecondStepMs;
}

void RespawnActivityBase::BeginFadeIn() {
    wheel_.Hide();
    // The update after a load is often a long one; skipping it keeps the fade from jumping ahead
    // by that whole frame.
    delayUpdates_ = 1;
    targetOpacity_ = 0.0f;
    state_ = State::FadingIn;
    elapsedMs_ = 0;
}

void RespawnActivityBase::Render(GraphicsCanvas& canvas, const Vec2& scale) {
    // Written as a negated comparison so that a NaN opacity draws nothing either.
    if (!(opacity_ > 0.0001f)) {
        return;
    }
    const auto width = static_cast<float>(canvas.GetDeviceWidth());
    const auto height = static_cast<float>(canvas.GetDeviceHeight());
    canvas.FillRect(Rect{0.0f, 0.0f, width, height}, CanvasColor{0.0f, 0.0f, 0.0f, opacity_});
    // The wheel has been gaining opacity since the fade-out began, but is shown only in this
    // phase. On a 1920 by 1080 canvas at scale 1 its centre is at 1820, 980.
    if (state_ == State::Loading) {
        wheel_.Render(canvas, Vec2{width - 100.0f * scale.x, height - 100.0f * scale.y}, scale);
        hintPage_.Render(canvas, scale.x, scale.y, opacity_);
    }
}

// ---- Local player ------------------------------------------------------------------------------

RespawnLocalClientActivity::RespawnLocalClientActivity() {
    // Paired with EndTransfer in the destructor, so the transfer lasts as long as this object.
    TheGameEngine().BeginTransfer();
}

RespawnLocalClientActivity::~RespawnLocalClientActivity() {
    // The rules clear their activities before they go, but an activity list dropped at exit may
    // outlive them.
    if (gGameEngine != nullptr) {
        gGameEngine->EndTransfer();
        // The flag pairs one removal with the one addition, which Update makes from either of two
        // places.
        if (pendingTransferAdded_) {
            gGameEngine->RemovePendingTransfer();
        }
    }
    // Deleted while the screen was held black (the end of a game): let the world be ready again.
    if (inTransition_) {
        EndTransition();
    }
}

void RespawnLocalClientActivity::EndTransition() {
    SetInTransition(false);
    SetRespawnWorldReady(true);
    // Keeps the destructor from ending the transition a second time.
    inTransition_ = false;
}

void RespawnLocalClientActivity::Update(int32_t elapsedMs) {
    UpdateCommon(elapsedMs);
    if (ended_) {
        return;
    }
    // Checked before the phases, so a player who disappears in any of them releases the world and
    // starts the fade back. readyToRespawn_ is not set on this path.
    if (!PlayerExists()) {
        // Once: afterwards the fade back simply runs out.
        if (playerGoneHandled_) {
            return;
        }
        // BeginFadeIn sets the one-update delay again; repeated on every update it would stop the
        // opacity from ever moving.
        playerGoneHandled_ = true;
        SetInTransition(false);
        SetRespawnWorldReady(true);
        inTransition_ = false;
        BeginFadeIn();
        // A player lost during the fade-out has no pending transfer yet, while one lost later
        // already has; the flag prevents a second.
        if (!pendingTransferAdded_) {
            TheGameEngine().AddPendingTransfer();
            pendingTransferAdded_ = true;
        }
        return;
    }
    switch (state_) {
    case State::FadingOut:
        wheel_.Show();
        targetOpacity_ = 1.0f;
        // The engine enters the transition only after the darkening time, so play stays visible
        // until then. The clock restarts to time the black phase by itself.
        if (elapsedMs_ > kSecondStepMs) {
            SetInTransition(true);
            SetRespawnWorldReady(false);
            inTransition_ = true;
            if (!pendingTransferAdded_) {
                TheGameEngine().AddPendingTransfer();
                pendingTransferAdded_ = true;
            }
            state_ = State::Loading;
            elapsedMs_ = 0;
        }
        break;
    case State::Loading:
        if (UpdateLoading()) {
            // The world is made ready again before the picture returns, and the respawn is allowed
            // only now that the destination is loaded.
            EndTransition();
            BeginFadeIn();
            readyToRespawn_ = true;
        }
        break;
    case State::FadingIn:
        break;
    }
}

void RespawnLocalClientActivity::BeginLoading() {
    BeginLoader(std::make_unique<ClientNetworkRegionLoader>());
}

void RespawnLocalClientActivity::PrintStatistics() {
    TheEngine().PrintStatistics("RespawnLocalClientActivity");
}

void RespawnLocalServerActivity::BeginLoading() {
    // This loader finishes on its own regions alone, so the respawn here waits for no other
    // machine.
    BeginLoader(std::make_unique<SoloNetworkRegionLoader>());
}

void RespawnLocalServerActivity::PrintStatistics() {
    TheEngine().PrintStatistics("RespawnLocalServerActivity");
}

// ---- A client's player, on the host ------------------------------------------------------------

void RespawnNonLocalServerActivity::Update(int32_t elapsedMs) {
    // Follows the same phases for a player on another machine, but leaves this machine's
    // transition, world-ready state and transfers untouched, so play here goes on.
    UpdateCommon(elapsedMs);
    if (ended_) {
        return;
    }
    if (!PlayerExists()) {
        // Starts the fade just once; starting it on every update would renew its delay and freeze
        // it.
        if (state_ != State::FadingIn) {
            BeginFadeIn();
        }
        return;
    }
    switch (state_) {
    case State::FadingOut:
        wheel_.Show();
        targetOpacity_ = 1.0f;
        if (elapsedMs_ > kSecondStepMs) {
            state_ = State::Loading;
            elapsedMs_ = 0;
        }
        break;
    case State::Loading:
        // The server loader is finished only when the client has reported its regions loaded and
        // no hold is left, so this phase lasts as long as the slower side.
        if (UpdateLoading()) {
            BeginFadeIn();
        }
        break;
    case State::FadingIn:
        break;
    }
}

void RespawnNonLocalServerActivity::BeginLoading() {
    BeginLoader(std::make_unique<ServerNetworkRegionLoader>());
}

void RespawnNonLocalServerActivity::PrintStatistics() {
    TheEngine().PrintStatistics("RespawnNonLocalServerActivity");
}

} // namespace GAME
