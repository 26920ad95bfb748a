#include "Utility/Threads/Event.h"

#include "Utility/Morvic/Morvic.h"

#include <vector>

namespace GAME {

Event::Event(bool initiallySet) : event_(Morvic_CreateEvent(true, initiallySet)) {}

Event::~Event() {
    Morvic_DestroyEvent(event_);
    event_ = nullptr;
}

void Event::Set() {
    Morvic_SetEvent(event_);
}

void Event::Reset() {
    Morvic_ResetEvent(event_);
}

bool Event::IsSet() const {
    return Morvic_WaitForEvent(event_, 0) == 0;
}

void Event::Wait() const {
    Morvic_WaitForEvent(event_, InfiniteWait);
}

void Event::WaitForAny(std::span<Event* const> events) {
    std::vector<MorvicEvent*> handles;
    handles.reserve(events.size());
    for (const Event* event : events) {
        handles.push_back(event->event_);
    }
    Morvic_WaitForMultipleEvents(handles.data(), handles.size(), false, InfiniteWait);
}

} // namespace GAME
