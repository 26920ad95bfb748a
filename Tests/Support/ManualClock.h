// A clock the test advances by hand, installed as the monotonic clock for its lifetime, so that
// time-dependent code runs without sleeping.
#pragma once

#include "Utility/Time/MonotonicClock.h"

#include <atomic>
#include <cstdint>

namespace GAME::Testing {

class ManualClock : public MonotonicClockSource {
public:
    explicit ManualClock(int64_t startMs = 1000000);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    int64_t NowMilliseconds() const override { return now_.load(); }
    void Advance(int64_t ms) { now_ += ms; }
    void Set(int64_t ms) { now_ = ms; }

private:
    std::atomic<int64_t> now_;
    MonotonicClockSource* previous_;
};

} // namespace GAME::Testing
