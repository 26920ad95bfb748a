// Records the named events of one kind that the engine sends while it lives: the fixture of the
// tests that watch what the rules tell the quest system and the HUD. Main thread only.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"

#include <vector>

namespace GAME::Testing {

/// Counts the named events of one kind.
template <class Event>
class EventLog : public EventHandlerInterface {
public:
    explicit EventLog(const char* name) : name_(name) { EventManager::Instance()->RegisterEventHandler(name_, this); }
    ~EventLog() override { EventManager::Instance()->UnregisterEventHandler(name_, this); }
    void HandleEvent(const GameEvent& event) override { events.push_back(static_cast<const Event&>(event)); }
    void SendEvent(const GameEvent& event) override { EventManager::Instance()->SendEvent(event, name_); }
    const char* GetOwnerTypeName() const override { return "EventLog"; }
    std::vector<Event> events;

private:
    const char* name_;
};

} // namespace GAME::Testing
