/*
 * Reads an installed replacement source if there is one, otherwise the steady clock cut to whole
 * milliseconds.
 */
#include "Utility/Time/MonotonicClock.h"

#include <atomic>
#include <chrono>

namespace GAME {

namespace {

std::atomic<MonotonicClockSource*> gSource{nullptr};

} // namespace

int64_t MonotonicMilliseconds() {
    if (const MonotonicClockSource* source = gSource.load(std::memory_order_acquire)) {
        return source->NowMilliseconds();
    }
    const auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(sinceOrigin).count();
}

MonotonicClockSource* SetMonotonicClockSource(MonotonicClockSource* source) {
    // The exchange swaps in one step, so concurrent installers each get back the source they
    // displaced.
    return gSource.exchange(source, std::memory_order_acq_rel);
}

} // namespace GAME
