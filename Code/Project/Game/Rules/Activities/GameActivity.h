// Game activities: sequences that run over many frames on top of play and usually own the screen
// while they run (reloading the world behind a black screen, bringing a dead player back). The one
// GameActivityList owns every activity, numbers it, advances it from the GameEngine's update,
// draws it from the in-game interface's render pass and deletes it in the update in which it
// reports that it has finished. Activities keep their state here; the interface only draws them.
// Main thread only.
#pragma once

#include "Game/Rules/Activities/LoadingProgressWheel.h"
#include "Utility/Math/Vector.h"
#include "Utility/Time/Timer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class RegionLoader;
class WorldFrustum;

class GameActivity {
public:
    GameActivity() = default;
    virtual ~GameActivity() = default;
    GameActivity(const GameActivity&) = delete;
    GameActivity& operator=(const GameActivity&) = delete;

    virtual void Update(int32_t elapsedMs) = 0;
    /// `scale` is the user-interface scale, x then y.
    virtual void Render(GraphicsCanvas& canvas, const Vec2& scale) = 0;
    virtual bool IsFinished() const = 0;
    /// A line about the activity on the engine's statistics display.
    virtual void PrintStatistics() {}

    /// 0 until the list takes the activity.
    int32_t GetId() const { return id_; }
    void SetId(int32_t id) { id_ = id; }

private:
    int32_t id_ = 0;
};

class GameActivityList {
public:
    static GameActivityList& Get();

    /// Numbers the activity and starts it at the next update; null is ignored.
    void AddActivity(std::unique_ptr<GameActivity> activity);
    /// Numbers the activity and runs it from now on, so that Find sees it this frame. Answers the
    /// id, 0 for null.
    int32_t AddActivityNow(std::unique_ptr<GameActivity> activity);
    /// Starts the pending activities, then updates the running ones in order and deletes each that
    /// has finished.
    void Update(int32_t elapsedMs);
    void Render(GraphicsCanvas& canvas, const Vec2& scale);
    /// A running activity, or null; pending ones are not found.
    GameActivity* Find(int32_t id) const;
    /// Calls the visitor with each running activity in order, then with each pending one (added,
    /// to run from the next update); it must not add or remove any.
    void ForEachActivity(const std::function<void(GameActivity&)>& visit) const;
    /// Deletes every activity, running and pending (an activity left pending would run with
    /// positions in regions that no longer exist).
    void Clear();
    size_t GetRunningCount() const { return running_.size(); }
    size_t GetPendingCount() const { return pending_.size(); }

private:
    std::vector<std::unique_ptr<GameActivity>> running_;
    std::vector<std::unique_ptr<GameActivity>> pending_;
    int32_t lastId_ = 0;
};

/// Reloads the world around the player behind a black screen: fades to black for a second, loads
/// the regions of a view, fades back. The Game creates it and keeps a reference that the activity
/// clears when it finishes or is deleted.
class LoadingActivity : public GameActivity {
public:
    enum class State : int32_t { FadingOut = 0, Loading = 1, FadingIn = 2, Finished = 3 };
    static constexpr int32_t kFadeDurationMs = 1000;
    static constexpr int32_t kMaxStepMs = 50;

    LoadingActivity();
    ~LoadingActivity() override;

    /// Loads the regions of the view; starts the fade unless the activity is already running.
    void Start(const WorldFrustum& frustum);
    void Update(int32_t elapsedMs) override;
    void Render(GraphicsCanvas& canvas, const Vec2& scale) override;
    bool IsFinished() const override { return state_ == State::Finished; }

    /// Called once when the activity finishes or is deleted, whichever comes first.
    void SetOnDone(std::function<void()> onDone) { onDone_ = std::move(onDone); }
    State GetState() const { return state_; }
    int32_t GetElapsed() const { return elapsedMs_; }

private:
    void NotifyDone();

    /// Ignores the list's elapsed time: a frame stalled by loading counts at most 50 ms.
    SystemTimer timer_;
    State state_ = State::Finished;
    int32_t elapsedMs_ = 0;
    std::unique_ptr<RegionLoader> regionLoader_;
    LoadingProgressWheel wheel_{LoadingProgressWheel::kGreyArt, LoadingProgressWheel::kColouredArt};
    std::function<void()> onDone_;
};

} // namespace GAME
