/*
 * Keeps the running game activities and drives them each frame, and implements the loading screen
 * among them. New activities wait in a pending list until the next Update, which moves them over,
 * updates them and destroys those that report themselves finished. LoadingActivity steps through
 * fading out, loading, fading in and finished, marks the world unready meanwhile, and calls its
 * completion callback at most once per callback set.
 */
#include "Game/Rules/Activities/GameActivity.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/World/RegionLoader.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Rules/GameEngine.h"

#include <algorithm>

namespace GAME {

GameActivityList& GameActivityList::Get() {
    static GameActivityList list;
    return list;
}

void GameActivityList::AddActivity(std::unique_ptr<GameActivity> activity) {
    if (activity == nullptr) {
        return;
    }
    // Ids come from the counter that AddActivityNow also uses, so they do not clash between the
    // two lists.
    activity->SetId(++lastId_);
    pending_.push_back(std::move(activity));
}

// Skips the pending list, so Find and Render see the activity at once. The id is returned because
// ownership has passed to the list; 0 means nothing was added.
int32_t GameActivityList::AddActivityNow(std::unique_ptr<GameActivity> activity) {
    if (activity == nullptr) {
        return 0;
    }
    const int32_t id = ++lastId_;
    activity->SetId(id);
    running_.push_back(std::move(activity));
    return id;
}

void GameActivityList::Update(int32_t elapsedMs) {
    for (auto& activity : pending_) {
        running_.push_back(std::move(activity));
    }
    pending_.clear();
    // Indices, not iterators: an activity may add another while it updates, which lands in the
    // pending list and leaves this one alone.
    for (size_t i = 0; i < running_.size();) {
        GameActivity& activity = *running_[i];
        activity.Update(elapsedMs);
        if (activity.IsFinished()) {
            // Erasing moves the next activity into slot i, so i stays. With A, B, C and B finished
            // at index 1, C comes to index 1 and is updated next.
            running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void GameActivityList::Render(GraphicsCanvas& canvas, const Vec2& scale) {
    for (auto& activity : running_) {
        activity->Render(canvas, scale);
    }
}

// Looks at running activities only; one added with AddActivity is not found until the next Update.
GameActivity* GameActivityList::Find(int32_t id) const {
    const auto it =
        std::find_if(running_.begin(), running_.end(), [id](const auto& activity) { return activity->GetId() == id; });
    return it != running_.end() ? it->get() : nullptr;
}

// Includes the pending ones, unlike Find. The visitor must not add or clear activities, since that
// could invalidate the loop's iterators.
void GameActivityList::ForEachActivity(const std::function<void(GameActivity&)>& visit) const {
    for (const auto& activity : running_) {
        visit(*activity);
    }
    for (const auto& activity : pending_) {
        visit(*activity);
    }
}

void GameActivityList::Clear() {
    // Front first; moved out before deletion, so that a destructor that asks the list finds it
    // already empty.
    std::vector<std::unique_ptr<GameActivity>> running = std::move(running_);
    std::vector<std::unique_ptr<GameActivity>> pending = std::move(pending_);
    running_.clear();
    pending_.clear();
    for (auto& activity : running) {
        activity.reset();
    }
    for (auto& activity : pending) {
        activity.reset();
    }
}

// ---- LoadingActivity ---------------------------------------------------------------------------

LoadingActivity::LoadingActivity() = default;

LoadingActivity::~LoadingActivity() {
    // Whoever waits for the load is told even if the activity is destroyed before it finishes.
    NotifyDone();
}

void LoadingActivity::NotifyDone() {
    if (onDone_) {
        // Taken out and emptied before the call, so a callback that leads back here, or the later
        // destructor, cannot run it twice.
        auto onDone = std::move(onDone_);
        onDone_ = nullptr;
        onDone();
    }
}

void LoadingActivity::Start(const WorldFrustum& frustum) {
    regionLoader_ = std::make_unique<RegionLoader>(frustum, true);
    // During a load only the loader is exchanged; the fade and its clock go on undisturbed.
    if (state_ != State::Finished) {
        return;
    }
    state_ = State::FadingOut;
    elapsedMs_ = 0;
    timer_.Reset();
    TheGameEngine().SetWorldReady(false, static_cast<int32_t>(WorldReadyKind::Loading));
    wheel_.Show();
}

void LoadingActivity::Update(int32_t /*elapsedMs*/) {
    timer_.Update(false);
    // Time comes from the activity's own timer, and a step is capped so that one long frame during
    // loading cannot swallow a whole fade.
    const int32_t step = std::clamp(timer_.GetDelta(), 0, kMaxStepMs);
    elapsedMs_ += step;
    wheel_.Update(static_cast<uint32_t>(step));
    if (regionLoader_ != nullptr) {
        regionLoader_->Update();
    }
    switch (state_) {
    case State::FadingOut:
        if (elapsedMs_ > kFadeDurationMs) {
            state_ = State::Loading;
            elapsedMs_ = 0;
        }
        break;
    case State::Loading:
        // A missing loader counts as finished, so the screen cannot stay black for want of one.
        if (regionLoader_ == nullptr || regionLoader_->IsFinished()) {
            TheGameEngine().SetWorldReady(true, static_cast<int32_t>(WorldReadyKind::Loading));
            state_ = State::FadingIn;
            elapsedMs_ = 0;
            wheel_.Hide();
        }
        break;
    case State::FadingIn:
        if (elapsedMs_ > kFadeDurationMs) {
            state_ = State::Finished;
            elapsedMs_ = 0;
            NotifyDone();
        }
        break;
    case State::Finished:
        break;
    }
}

void LoadingActivity::Render(GraphicsCanvas& canvas, const Vec2& scale) {
    // The fade's progress from 0 to 1: halfway through the duration it is 0.5, which gives half
    // opacity in either direction.
    const float b = std::clamp(static_cast<float>(elapsedMs_) / static_cast<float>(kFadeDurationMs), 0.0f, 1.0f);
    float opacity = 0.0f;
    bool fill = false;
    switch (state_) {
    case State::FadingOut:
        opacity = b;
        fill = opacity > 0.0f;
        break;
    case State::Loading:
        opacity = 1.0f;
        fill = true;
        break;
    case State::FadingIn:
        opacity = 1.0f - b;
        fill = opacity > 0.0f;
        break;
    case State::Finished:
        break;
    }
    const auto width = static_cast<float>(canvas.GetDeviceWidth());
    const auto height = static_cast<float>(canvas.GetDeviceHeight());
    if (fill) {
        canvas.FillRect(Rect{0.0f, 0.0f, width, height}, CanvasColor{0.0f, 0.0f, 0.0f, opacity});
    }
    // Drawn after the black fill so that it stays visible. On a 1920 by 1080 canvas at scale 1 it
    // is placed at 1820, 980.
    wheel_.Render(canvas, Vec2{width - 100.0f * scale.x, height - 100.0f * scale.y}, scale);
}

} // namespace GAME
