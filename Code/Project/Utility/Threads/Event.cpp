/*
 * Forwards each operation to the platform's event calls on one held handle; IsSet and Wait share a
 * wait call and differ in the timeout.
 */
#include "Utility/Threads/Event.h"

#include <vector>

namespace GAME {

Event::Event(bool initiallySet) : event_(Morvic_CreateEvent(true, initiallySet)) {}

Event::~Event() = default;

void Event::Set() {
    Morvic_SetEvent(event_.get());
}

void Event::Reset() {
    Morvic_ResetEvent(event_.get());
}

bool Event::IsSet() const {
    // The zero timeout makes this a poll that does not block.
    return Morvic_WaitForEvent(event_.get(), 0) == 0;
}

void Event::Wait() const {
    Morvic_WaitForEvent(event_.get(), InfiniteWait);
}

void Event::WaitForAny(std::span<Event* const> events) {
    std::vector<MorvicEvent*> handles;
    handles.reserve(events.size());
    // Each entry is dereferenced, so none may be null.
    for (const Event* event : events) {
        handles.push_back(event->event_.get());
    }
    Morvic_WaitForMultipleEvents(handles.data(), handles.size(), false, InfiniteWait);
}

} // namespace GAME
