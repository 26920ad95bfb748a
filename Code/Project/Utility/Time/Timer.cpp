/*
 * Measures frame steps as differences between clock readings, keeping a ring of recent steps whose
 * mean Update can report as the delta.
 */
#include "Utility/Time/Timer.h"

#include <algorithm>

namespace GAME {

void Timer::Reset() {
    start_ = GetTime();
    previous_ = start_;
    current_ = start_;
    delta_ = 0;
    filled_ = 0;
    index_ = 0;
}

int32_t Timer::Update(bool average) {
    previous_ = current_;
    current_ = GetTime();
    const int32_t step = int32_t(uint32_t(current_) - uint32_t(previous_));
    if (!average) {
        delta_ = step;
        filled_ = 0;
        index_ = 0;
        return current_;
    }
    if (index_ >= kHistory) {
        index_ = 0;
    }
    history_[index_] = step;
    ++index_;
    // Only filled slots count: after steps of 10, 20 and 33 the sum 63 over 3 gives 21.
    filled_ = std::max(filled_, index_);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < filled_; ++i) {
        sum += uint32_t(history_[i]);
    }
    delta_ = int32_t(sum / filled_);
    return current_;
}

int32_t Timer::GetElapsed() const {
    return int32_t(uint32_t(GetTime()) - uint32_t(start_));
}

} // namespace GAME
