// Morvic is the port layer: the Win32-style primitives the engine was written against, over POSIX.
// Event objects with manual or automatic reset, waited on singly or in groups; a millisecond tick;
// a random 16-byte identifier; the size of an open file; thin wrappers of memory mapping and
// locking. Any thread.
//
// An event is owned by its creator until Morvic_DestroyEvent; no wait may be running on it then.
// The mutex and condition calls are expected to succeed: a failure is a programming error and
// stops the process through GAME_ASSERT.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace GAME {

struct MorvicEvent;

/// The time-out that waits forever.
inline constexpr uint64_t InfiniteWait = ~uint64_t(0);
/// The result of a wait whose time ran out.
inline constexpr int WaitTimeout = ETIMEDOUT;

/// Creates an event, signalled when asked. An event created with manualReset false clears itself
/// when one wait is satisfied by it.
MorvicEvent* Morvic_CreateEvent(bool manualReset, bool initiallySignalled);
int Morvic_DestroyEvent(MorvicEvent* event);

/// Holds an event and destroys it with Morvic_DestroyEvent.
struct MorvicEventDeleter {
    void operator()(MorvicEvent* event) const { Morvic_DestroyEvent(event); }
};
using MorvicEventPtr = std::unique_ptr<MorvicEvent, MorvicEventDeleter>;

/// Signals the event and wakes its waiters. An automatic-reset event is consumed by the first
/// wait-any still waiting on it, else wakes one single waiter; a manual-reset event serves every
/// waiter and stays signalled. A wait-all is only woken to look again.
int Morvic_SetEvent(MorvicEvent* event);
int Morvic_ResetEvent(MorvicEvent* event);

/// Waits for the event: 0 when it is or becomes signalled (clearing an automatic-reset event),
/// WaitTimeout when the time runs out. A time-out of 0 never sleeps and reports the event's
/// true state.
int Morvic_WaitForEvent(MorvicEvent* event, uint64_t milliseconds);

/// Waits for any one (waitAll false) or every one of the events: 0 when satisfied, WaitTimeout when
/// the time runs out. A wait-all is satisfied only when all its events are signalled at once, and
/// only then clears the automatic-reset ones: one that times out leaves every signal in place.
/// index receives the fired event's index for wait-any (-1 when it ends with none), for wait-all
/// the number of events that were not signalled when it last looked. A wait-any over no events
/// answers WaitTimeout at once.
int Morvic_WaitForMultipleEvents(MorvicEvent* const* events, size_t count, bool waitAll, uint64_t milliseconds,
                                 int& index);
int Morvic_WaitForMultipleEvents(MorvicEvent* const* events, size_t count, bool waitAll, uint64_t milliseconds);

/// Milliseconds of the monotonic clock, wrapping at 2^32; only differences of two readings mean
/// anything.
uint32_t GetTickCountMs();

/// Fills 16 bytes in the layout of a version-1 identifier from the C library's generator (CRand):
/// bytes 0-3 a random value, most significant byte first; bytes 4-9 time and clock fields with the
/// version nibble 1 and the variant bit; bytes 10-15 a random node. Answers the last value drawn.
int32_t GenerateGuid(uint8_t* out);

/// The size of the stream's file in bytes, leaving its position as it was; 0 for null.
int64_t GetFileSize(FILE* file);

/// mmap; on failure prints the error number to standard output and answers null.
void* MapFileRegion(void* hint, size_t length, int protection, int flags, int descriptor, int64_t offset);
/// munmap's result.
int UnmapFileRegion(void* address, size_t length);
/// mlock's and munlock's results. Locking may fail for want of rights or limits; callers treat
/// that as a lost hint, not an error.
int LockMemoryRegion(const void* address, size_t length);
int UnlockMemoryRegion(const void* address, size_t length);

} // namespace GAME
