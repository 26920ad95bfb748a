/*
 * Swaps a hand-driven clock in on construction and restores the replaced source on destruction.
 */
#include "Tests/Support/ManualClock.h"

namespace GAME::Testing {

ManualClock::ManualClock(int64_t startMs) : now_(startMs), previous_(SetMonotonicClockSource(this)) {}

ManualClock::~ManualClock() {
    SetMonotonicClockSource(previous_);
}

} // namespace GAME::Testing
