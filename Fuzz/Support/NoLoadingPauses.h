// For the entries that read levels: the level reader pauses a millisecond after each entity it
// makes, so that a loading thread leaves the main thread time to draw. A fuzz entry reads on one
// thread with nothing to give way to, and those pauses were nearly all of the time an input of
// the sample's levels took (a level of 160 entities 375 ms, 14 ms without them). In a program
// that includes this, a sleep of a millisecond or less only yields the processor; longer ones,
// the cycles of the engine's worker threads, still sleep. Include it from one source of the
// program only: it stands in for the C library's usleep in the whole process.
#pragma once

#include <sched.h>
#include <time.h>
#include <unistd.h>

extern "C" int usleep(useconds_t microseconds) {
    if (microseconds <= 1000) {
        sched_yield();
        return 0;
    }
    const timespec wait{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
    return nanosleep(&wait, nullptr);
}
