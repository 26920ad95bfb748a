// A manual-reset signal between threads: once set it stays set, and any number of waits succeed,
// until Reset. Worker threads and the main thread hand-shake through these (for example at the
// frame boundary). Any thread may call any operation.
#pragma once

#include "Utility/Morvic/Morvic.h"

#include <span>

namespace GAME {

class Event {
public:
    /// Creates the event set or clear.
    explicit Event(bool initiallySet = false);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Sets the event and wakes every waiter.
    void Set();
    void Reset();
    /// Polls the state; never blocks.
    bool IsSet() const;
    /// Blocks until the event is set; does not clear it.
    void Wait() const;

    /// Blocks until at least one of the events is set. It gives no index: the caller tests each
    /// event with IsSet afterwards (several may be set). Over no events it returns at once.
    static void WaitForAny(std::span<Event* const> events);

private:
    MorvicEventPtr event_;
};

} // namespace GAME
