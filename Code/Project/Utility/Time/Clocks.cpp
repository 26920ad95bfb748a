/*
 * Derives three clocks from one monotonic reading kept in a shared ClockState. UpdateClocks reads
 * the elapsed time once, adds the scaled step since each stamp to the game and gameplay totals
 * unless paused, then publishes all three values for the timers to read without the lock.
 * InitializeClocks must run first, as updates return early before it. Resuming a clock or setting
 * the scale also calls an installed hook, outside the locks.
 */
#include "Utility/Time/Clocks.h"

#include "Utility/Threads/CriticalSection.h"
#include "Utility/Time/MonotonicClock.h"
#include "Utility/Time/Timer.h"

#include <atomic>
#include <mutex>

namespace GAME {

namespace {

// Writers hold the clock lock (or run on the main thread); readers take single words.
struct ClockState {
    CriticalSection lock;
    std::atomic<bool> initialised{false};
    int64_t start = 0;
    std::atomic<int32_t> systemTime{0};
    std::atomic<int64_t> gameTime{0};
    std::atomic<int64_t> gameplayTime{0};
    int32_t lastGameStamp = 0;
    int32_t lastGameplayStamp = 0;
    std::atomic<bool> gamePaused{true};
    std::atomic<bool> gameplayPaused{false};
    std::atomic<float> timeScale{1.0f};

    // Guards the two hooks below, apart from the clock lock.
    std::mutex hooksLock;
    std::function<void()> resync;
    std::function<void(float)> scaleListener;
};

ClockState& State() {
    static ClockState state;
    return state;
}

int32_t ElapsedSinceStart(const ClockState& state) {
    if (!state.initialised.load(std::memory_order_acquire)) {
        return 0;
    }
    // Keeps the low 32 bits, so the reading turns negative after 2147483647 ms, about 24.8 days.
    return int32_t(uint32_t(uint64_t(MonotonicMilliseconds() - state.start)));
}

// Milliseconds from an earlier to a later system time, also across the wrap of the system clock
// after 2^31 ms.
int32_t Since(int32_t earlier, int32_t later) {
    // From 2147483647 to -2147483648 this gives 1; signed subtraction would overflow.
    return int32_t(uint32_t(later) - uint32_t(earlier));
}

// One scaled step in whole milliseconds: the product is formed in single precision and its
// fraction dropped, toward zero.
int64_t ScaledStep(int32_t elapsed, float scale) {
    // 17 ms at scale 0.5 is 8.5 and yields 8.
    return int64_t(float(elapsed) * scale);
}

void ResyncFrameTimer() {
    ClockState& state = State();
    std::function<void()> resync;
    {
        std::lock_guard guard(state.hooksLock);
        // Copied under the lock and called after it, so the hook may install another hook without
        // deadlocking on this mutex.
        resync = state.resync;
    }
    if (resync) {
        resync();
    }
}

int32_t Truncated(int64_t time) {
    return int32_t(uint32_t(uint64_t(time)));
}

} // namespace

void InitializeClocks() {
    ClockState& state = State();
    {
        CriticalSectionLock guard(state.lock);
        state.start = MonotonicMilliseconds();
        // Stored after start: the release pairs with the acquire in ElapsedSinceStart, so a thread
        // that sees true also sees the start value.
        state.initialised.store(true, std::memory_order_release);
    }
    UpdateClocks();
}

void UpdateClocks() {
    ClockState& state = State();
    CriticalSectionLock guard(state.lock);
    if (!state.initialised.load(std::memory_order_relaxed)) {
        return; // every clock reads 0 until the clocks are initialised
    }
    const int32_t now = ElapsedSinceStart(state);
    // Read once, so both clocks take this step at the same scale.
    const float scale = state.timeScale.load(std::memory_order_relaxed);

    int64_t game = state.gameTime.load(std::memory_order_relaxed);
    if (!state.gamePaused.load(std::memory_order_relaxed)) {
        game += ScaledStep(Since(state.lastGameStamp, now), scale);
    }
    // The stamp moves while paused too, so a resumed clock leaves out the updates it was paused
    // through.
    state.lastGameStamp = now;

    int64_t gameplay = state.gameplayTime.load(std::memory_order_relaxed);
    if (!state.gameplayPaused.load(std::memory_order_relaxed)) {
        gameplay += ScaledStep(Since(state.lastGameplayStamp, now), scale);
    }
    state.lastGameplayStamp = now;

    state.systemTime.store(now, std::memory_order_relaxed);
    state.gameTime.store(game, std::memory_order_relaxed);
    state.gameplayTime.store(gameplay, std::memory_order_relaxed);
}

void PauseGameTime() {
    ClockState& state = State();
    CriticalSectionLock guard(state.lock);
    state.gamePaused.store(true, std::memory_order_relaxed);
}

void ResumeGameTime() {
    ClockState& state = State();
    {
        CriticalSectionLock guard(state.lock);
        // Counting restarts at the last update, not at this call: after an update at 1000 and a
        // resume at 1010, an update at 1016 adds 16 ms at scale 1.
        state.lastGameStamp = state.systemTime.load(std::memory_order_relaxed);
        state.gamePaused.store(false, std::memory_order_relaxed);
    }
    ResyncFrameTimer();
}

void PauseGameplayTime() {
    State().gameplayPaused.store(true, std::memory_order_relaxed);
}

void ResumeGameplayTime() {
    // No stamp is needed here: UpdateClocks keeps lastGameplayStamp current during the pause.
    State().gameplayPaused.store(false, std::memory_order_relaxed);
    ResyncFrameTimer();
}

bool IsGameTimePaused() {
    return State().gamePaused.load(std::memory_order_relaxed);
}

bool IsGameplayTimePaused() {
    return State().gameplayPaused.load(std::memory_order_relaxed);
}

void SetTimeScale(float scale) {
    ClockState& state = State();
    state.timeScale.store(scale, std::memory_order_relaxed);
    std::function<void(float)> listener;
    {
        std::lock_guard guard(state.hooksLock);
        listener = state.scaleListener;
    }
    // Runs on the calling thread, even when the scale is unchanged.
    if (listener) {
        listener(scale);
    }
}

float GetTimeScale() {
    return State().timeScale.load(std::memory_order_relaxed);
}

void SetFrameTimerResync(std::function<void()> resync) {
    ClockState& state = State();
    std::lock_guard guard(state.hooksLock);
    state.resync = std::move(resync);
}

void SetTimeScaleListener(std::function<void(float)> listener) {
    ClockState& state = State();
    std::lock_guard guard(state.hooksLock);
    state.scaleListener = std::move(listener);
}

int32_t GameTimer::CurrentTime() {
    return Truncated(State().gameTime.load(std::memory_order_relaxed));
}

int32_t GameplayTimer::CurrentTime() {
    return Truncated(State().gameplayTime.load(std::memory_order_relaxed));
}

int32_t SystemTimer::CurrentTime() {
    return State().systemTime.load(std::memory_order_relaxed);
}

int32_t SystemTimer::ReadClock() {
    return ElapsedSinceStart(State());
}

} // namespace GAME
