// The one clock the system measures time with: milliseconds of a steady clock, so a change of the
// time of day never moves it backwards. Tests replace it with a clock they advance by hand
// (Tests/Support/ManualClock.h). Any thread.
#pragma once

#include <cstdint>

namespace GAME {

/// A replacement time source. Its reading must never decrease.
class MonotonicClockSource {
public:
    virtual ~MonotonicClockSource() = default;
    virtual int64_t NowMilliseconds() const = 0;
};

/// Milliseconds since an arbitrary origin; only differences mean anything.
int64_t MonotonicMilliseconds();

/// Installs a replacement (null restores the steady clock) and answers the previous one. The
/// source must outlive its installation.
MonotonicClockSource* SetMonotonicClockSource(MonotonicClockSource* source);

} // namespace GAME
