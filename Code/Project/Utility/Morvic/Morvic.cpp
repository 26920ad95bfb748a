#include "Utility/Morvic/Morvic.h"

#include "Utility/Assert.h"
#include "Utility/Format.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/MonotonicClock.h"

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <time.h>
#include <vector>

namespace GAME {

namespace {

class Mutex {
public:
    Mutex() {
        [[maybe_unused]] const int result = pthread_mutex_init(&mutex_, nullptr);
        GAME_ASSERT(result == 0);
    }
    ~Mutex() {
        [[maybe_unused]] const int result = pthread_mutex_destroy(&mutex_);
        GAME_ASSERT(result == 0);
    }
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void Lock() {
        [[maybe_unused]] const int result = pthread_mutex_lock(&mutex_);
        GAME_ASSERT(result == 0);
    }
    bool TryLock() { return pthread_mutex_trylock(&mutex_) == 0; }
    void Unlock() {
        [[maybe_unused]] const int result = pthread_mutex_unlock(&mutex_);
        GAME_ASSERT(result == 0);
    }
    pthread_mutex_t* native() { return &mutex_; }

private:
    pthread_mutex_t mutex_;
};

// Timed waits run on the monotonic clock, so a change of the time of day neither ends nor
// stretches them.
class Condition {
public:
    Condition() {
        pthread_condattr_t attributes;
        [[maybe_unused]] int result = pthread_condattr_init(&attributes);
        GAME_ASSERT(result == 0);
        result = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
        GAME_ASSERT(result == 0);
        result = pthread_cond_init(&condition_, &attributes);
        GAME_ASSERT(result == 0);
        pthread_condattr_destroy(&attributes);
    }
    ~Condition() {
        [[maybe_unused]] const int result = pthread_cond_destroy(&condition_);
        GAME_ASSERT(result == 0);
    }
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    void Wait(Mutex& mutex) {
        [[maybe_unused]] const int tempResult = pthread_cond_wait(&condition_, mutex.native());
        GAME_ASSERT(tempResult == 0);
    }
    /// 0, or WaitTimeout once the deadline has passed.
    int WaitUntil(Mutex& mutex, const timespec& deadline) {
        const int tempResult = pthread_cond_timedwait(&condition_, mutex.native(), &deadline);
        GAME_ASSERT(tempResult == 0 || tempResult == WaitTimeout);
        return tempResult;
    }
    void Signal() {
        [[maybe_unused]] const int result = pthread_cond_signal(&condition_);
        GAME_ASSERT(result == 0);
    }
    void Broadcast() {
        [[maybe_unused]] const int result = pthread_cond_broadcast(&condition_);
        GAME_ASSERT(result == 0);
    }

private:
    pthread_cond_t condition_;
};

timespec DeadlineAfter(uint64_t milliseconds) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // A time-out of centuries is as good as forever; keep the seconds from overflowing.
    constexpr uint64_t kLongest = uint64_t(1) << 40;
    const uint64_t ms = std::min(milliseconds, kLongest);
    timespec deadline{};
    deadline.tv_sec = now.tv_sec + time_t(ms / 1000);
    long nanoseconds = now.tv_nsec + long(ms % 1000) * 1000000L;
    if (nanoseconds >= 1000000000L) {
        nanoseconds -= 1000000000L;
        ++deadline.tv_sec;
    }
    deadline.tv_nsec = nanoseconds;
    return deadline;
}

} // namespace

// One call of Morvic_WaitForMultipleEvents, shared by the caller and every event it registered
// on; the last holder frees it.
struct GroupWait {
    Mutex mutex;
    Condition condition;
    bool waitAll = false;
    bool stillWaiting = true;
    int firedIndex = -1; ///< wait-any: the event that fired
    bool poked = false;  ///< wait-all: an event it waits for was set since it last looked

    bool Satisfied() const { return firedIndex != -1; }
};

struct WaitRecord {
    std::shared_ptr<GroupWait> Waiter;
    int index = 0;
};

struct MorvicEvent {
    bool autoReset = false;
    bool signalled = false;
    Condition condition;
    Mutex mutex;
    std::deque<WaitRecord> waits; ///< group waits registered here, oldest first
};

namespace {

/// True when the record's group wait has ended, so the record may go. A group wait that is busy
/// at this instant keeps its record: under an event's mutex other waiters are only tried.
bool RemoveExpiredWaitHelper(const WaitRecord& record) {
    GroupWait& waiter = *record.Waiter;
    if (!waiter.mutex.TryLock()) {
        return false;
    }
    const bool gone = !waiter.stillWaiting;
    waiter.mutex.Unlock();
    return gone;
}

void DropExpiredWaits(MorvicEvent& event) {
    std::erase_if(event.waits, RemoveExpiredWaitHelper);
}

/// Tells the group wait that one of its events was set. A wait-any is over; a wait-all only looks
/// again, since it takes its events all at once or not at all. Called with the waiter's mutex held.
void Fire(GroupWait& waiter, int index) {
    if (waiter.waitAll) {
        waiter.poked = true;
    } else {
        waiter.firedIndex = index;
        waiter.stillWaiting = false;
    }
}

} // namespace

MorvicEvent* Morvic_CreateEvent(bool manualReset, bool initiallySignalled) {
    auto* event = new MorvicEvent;
    event->autoReset = !manualReset;
    if (initiallySignalled) {
        Morvic_SetEvent(event);
    }
    return event;
}

int Morvic_DestroyEvent(MorvicEvent* event) {
    if (!event) {
        return 0;
    }
    event->mutex.Lock();
    DropExpiredWaits(*event);
    event->mutex.Unlock();
    // Records of group waits still running are let go; those waits keep their own reference.
    delete event;
    return 0;
}

int Morvic_SetEvent(MorvicEvent* event) {
    event->mutex.Lock();
    event->signalled = true;
    if (event->autoReset) {
        while (!event->waits.empty()) {
            const WaitRecord record = std::move(event->waits.front());
            event->waits.pop_front();
            GroupWait& waiter = *record.Waiter;
            waiter.mutex.Lock();
            if (waiter.stillWaiting && !waiter.waitAll) {
                event->signalled = false;
                Fire(waiter, record.index);
                waiter.mutex.Unlock();
                waiter.condition.Signal();
                event->mutex.Unlock();
                return 0;
            }
            // A wait-all takes the signal only together with all its others: it is told to look
            // again, and the signal stays for whoever comes first.
            const bool wake = waiter.stillWaiting;
            if (wake) {
                Fire(waiter, record.index);
            }
            waiter.mutex.Unlock();
            if (wake) {
                waiter.condition.Signal();
            }
        }
        event->mutex.Unlock();
        event->condition.Signal();
        return 0;
    }
    for (const WaitRecord& record : event->waits) {
        GroupWait& waiter = *record.Waiter;
        waiter.mutex.Lock();
        if (waiter.stillWaiting) {
            Fire(waiter, record.index);
        }
        waiter.mutex.Unlock();
        waiter.condition.Signal();
    }
    event->waits.clear();
    event->mutex.Unlock();
    event->condition.Broadcast();
    return 0;
}

int Morvic_ResetEvent(MorvicEvent* event) {
    event->mutex.Lock();
    event->signalled = false;
    event->mutex.Unlock();
    return 0;
}

int Morvic_WaitForEvent(MorvicEvent* event, uint64_t milliseconds) {
    // Even a poll takes the mutex, so that it reports the event's state rather than a time-out
    // whenever another thread happens to be setting or testing the event.
    event->mutex.Lock();
    int result = 0;
    if (!event->signalled) {
        if (milliseconds == 0) {
            result = WaitTimeout;
        } else if (milliseconds == InfiniteWait) {
            while (!event->signalled) {
                event->condition.Wait(event->mutex);
            }
        } else {
            const timespec deadline = DeadlineAfter(milliseconds);
            while (!event->signalled && result == 0) {
                result = event->condition.WaitUntil(event->mutex, deadline);
            }
            if (event->signalled) {
                result = 0;
            }
        }
    }
    if (result == 0 && event->autoReset) {
        event->signalled = false;
    }
    event->mutex.Unlock();
    return result;
}

namespace {

/// Waits until every event is signalled at one instant, then takes them together: a wait-all
/// that ends without all of them consumes none, so an automatic signal it saw is left for the
/// next waiter. left receives the number of events not signalled when it last looked.
int WaitForAll(MorvicEvent* const* events, size_t count, uint64_t milliseconds, int& left) {
    // Every event is locked at once to look, always in address order, so two wait-alls over the
    // same events never hold one each. Setters hold one event and then a waiter, never two events.
    std::vector<MorvicEvent*> lockOrder(events, events + count);
    std::sort(lockOrder.begin(), lockOrder.end());
    lockOrder.erase(std::unique(lockOrder.begin(), lockOrder.end()), lockOrder.end());

    auto groupWait = std::make_shared<GroupWait>();
    groupWait->waitAll = true;
    const bool timed = milliseconds != 0 && milliseconds != InfiniteWait;
    const timespec deadline = timed ? DeadlineAfter(milliseconds) : timespec{};
    bool timeRanOut = milliseconds == 0;
    int result = 0;
    for (;;) {
        for (MorvicEvent* event : lockOrder) {
            event->mutex.Lock();
            DropExpiredWaits(*event);
        }
        left = int(std::count_if(events, events + count, [](const MorvicEvent* event) { return !event->signalled; }));
        if (left == 0 || timeRanOut) {
            if (left == 0) {
                for (MorvicEvent* event : lockOrder) {
                    if (event->autoReset) {
                        event->signalled = false;
                    }
                }
            } else {
                result = WaitTimeout;
            }
            groupWait->mutex.Lock();
            groupWait->stillWaiting = false;
            groupWait->mutex.Unlock();
            for (MorvicEvent* event : lockOrder) {
                event->mutex.Unlock();
            }
            return result;
        }
        groupWait->mutex.Lock();
        groupWait->poked = false;
        groupWait->mutex.Unlock();
        for (size_t i = 0; i < count; ++i) {
            MorvicEvent& event = *events[i];
            std::erase_if(event.waits, [&](const WaitRecord& record) { return record.Waiter == groupWait; });
        }
        for (size_t i = 0; i < count; ++i) {
            if (!events[i]->signalled) {
                events[i]->waits.push_back(WaitRecord{groupWait, int(i)});
            }
        }
        for (MorvicEvent* event : lockOrder) {
            event->mutex.Unlock();
        }

        groupWait->mutex.Lock();
        if (timed) {
            int waitResult = 0;
            while (!groupWait->poked && waitResult == 0) {
                waitResult = groupWait->condition.WaitUntil(groupWait->mutex, deadline);
            }
            // Look once more when the time has run out: the last event may have come just then.
            timeRanOut = waitResult != 0;
        } else {
            while (!groupWait->poked) {
                groupWait->condition.Wait(groupWait->mutex);
            }
        }
        groupWait->mutex.Unlock();
    }
}

} // namespace

int Morvic_WaitForMultipleEvents(MorvicEvent* const* events, size_t count, bool waitAll, uint64_t milliseconds,
                                 int& index) {
    if (waitAll) {
        return WaitForAll(events, count, milliseconds, index);
    }
    if (count == 0) {
        index = -1;
        return WaitTimeout; // nothing could ever end the wait
    }
    auto groupWait = std::make_shared<GroupWait>();
    index = -1;

    // Locks are always taken event first, then group wait, as Morvic_SetEvent takes them; holding
    // the group wait's mutex while visiting the events could deadlock two group waits that list
    // the same events in different orders. Setters may fire this wait while it still registers.
    for (size_t i = 0; i < count; ++i) {
        MorvicEvent& event = *events[i];
        event.mutex.Lock();
        DropExpiredWaits(event);
        groupWait->mutex.Lock();
        if (groupWait->firedIndex != -1) {
            groupWait->mutex.Unlock();
            event.mutex.Unlock();
            break; // an event registered on earlier has fired
        }
        if (event.signalled) {
            if (event.autoReset) {
                event.signalled = false;
            }
            // Over at once, so that a setter of an event registered on earlier leaves its
            // signal alone rather than consume a second one.
            groupWait->firedIndex = int(i);
            groupWait->stillWaiting = false;
            groupWait->mutex.Unlock();
            event.mutex.Unlock();
            break;
        }
        groupWait->mutex.Unlock();
        event.waits.push_back(WaitRecord{groupWait, int(i)});
        event.mutex.Unlock();
    }

    groupWait->mutex.Lock();
    int result = 0;
    if (!groupWait->Satisfied()) {
        if (milliseconds == 0) {
            result = WaitTimeout;
        } else if (milliseconds == InfiniteWait) {
            while (!groupWait->Satisfied()) {
                groupWait->condition.Wait(groupWait->mutex);
            }
        } else {
            const timespec deadline = DeadlineAfter(milliseconds);
            while (!groupWait->Satisfied() && result == 0) {
                result = groupWait->condition.WaitUntil(groupWait->mutex, deadline);
            }
            if (groupWait->Satisfied()) {
                result = 0;
            }
        }
    }
    index = groupWait->firedIndex;
    groupWait->stillWaiting = false;
    groupWait->mutex.Unlock();
    return result;
}

int Morvic_WaitForMultipleEvents(MorvicEvent* const* events, size_t count, bool waitAll, uint64_t milliseconds) {
    int index = -1;
    return Morvic_WaitForMultipleEvents(events, count, waitAll, milliseconds, index);
}

uint32_t GetTickCountMs() {
    return uint32_t(uint64_t(MonotonicMilliseconds()));
}

int32_t GenerateGuid(uint8_t* out) {
    // The nine draws of one identifier stay together, so identifiers made on several threads at
    // once never share draws.
    static std::mutex drawLock;
    std::lock_guard guard(drawLock);
    std::array<uint8_t, 6> node{};
    for (uint8_t& byte : node) {
        byte = uint8_t(CRand() & 0xFF);
    }
    const uint32_t r1 = uint32_t(CRand());
    const uint32_t r2 = uint32_t(CRand());
    const int32_t r3 = CRand();
    out[0] = uint8_t(r2 >> 24);
    out[1] = uint8_t(r2 >> 16);
    out[2] = uint8_t(r2 >> 8);
    out[3] = uint8_t(r2);
    out[4] = uint8_t(r1 >> 8);
    out[5] = uint8_t(r1);
    out[6] = uint8_t(0x10 | ((r1 >> 24) & 0x0F));
    out[7] = uint8_t(r1 >> 16);
    out[8] = uint8_t(((uint32_t(r3) >> 8) & 0xFF) | 0x80);
    out[9] = uint8_t(r3);
    std::copy(node.begin(), node.end(), out + 10);
    return r3;
}

int64_t GetFileSize(FILE* file) {
    if (!file) {
        return 0;
    }
    const off_t position = ftello(file);
    fseeko(file, 0, SEEK_END);
    const off_t size = ftello(file);
    fseeko(file, position, SEEK_SET);
    return int64_t(size);
}

void* MapFileRegion(void* hint, size_t length, int protection, int flags, int descriptor, int64_t offset) {
    void* address = mmap(hint, length, protection, flags, descriptor, off_t(offset));
    if (address == MAP_FAILED) {
        std::fputs(Format("%d", errno).c_str(), stdout);
        std::fflush(stdout);
        return nullptr;
    }
    return address;
}

int UnmapFileRegion(void* address, size_t length) {
    return munmap(address, length);
}

int LockMemoryRegion(const void* address, size_t length) {
    return mlock(address, length);
}

int UnlockMemoryRegion(const void* address, size_t length) {
    return munlock(address, length);
}

} // namespace GAME
