// Timers over the process-wide clocks of Utility/Time/Clocks.h. An object that measures time holds
// the kind it needs and updates it once per frame: a timer keeps its start, the previous and the
// current reading, and a frame delta that can be averaged over the last ten frames. A timer
// belongs to its owner's thread; reading the clocks takes no lock.
#pragma once

#include <array>
#include <cstdint>

namespace GAME {

class Timer {
public:
    /// start, previous and current := the clock now; delta and history cleared.
    void Reset();
    /// Reads the clock and works out the delta (averaged over the last ten updates when asked;
    /// an update that does not average starts the history again); answers the new reading.
    int32_t Update(bool average);
    int32_t GetDelta() const { return delta_; }
    /// The clock now minus the start.
    int32_t GetElapsed() const;

    /// The clock's current value in whole milliseconds.
    virtual int32_t GetTime() const = 0;

protected:
    Timer() = default;
    ~Timer() = default;

private:
    static constexpr uint32_t kHistory = 10;

    int32_t start_ = 0;
    int32_t previous_ = 0;
    int32_t current_ = 0;
    int32_t delta_ = 0;
    uint32_t filled_ = 0;
    uint32_t index_ = 0;
    std::array<int32_t, kHistory> history_{};
};

/// Reads the game clock.
class GameTimer final : public Timer {
public:
    GameTimer() { Reset(); }
    int32_t GetTime() const override { return CurrentTime(); }
    /// The game time in whole milliseconds.
    static int32_t CurrentTime();
};

/// Reads the gameplay clock.
class GameplayTimer final : public Timer {
public:
    GameplayTimer() { Reset(); }
    int32_t GetTime() const override { return CurrentTime(); }
    /// The gameplay time in whole milliseconds.
    static int32_t CurrentTime();
};

/// Reads the system clock.
class SystemTimer final : public Timer {
public:
    SystemTimer() { Reset(); }
    int32_t GetTime() const override { return CurrentTime(); }
    /// The system time as of the last UpdateClocks.
    static int32_t CurrentTime();
    /// Real time since the clocks started, read now and not stored: for background threads and
    /// time-outs, where time must advance within one frame. Any thread.
    static int32_t ReadClock();
};

} // namespace GAME
