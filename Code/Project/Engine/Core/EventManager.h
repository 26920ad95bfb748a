// The named game-event bus. Senders build a GameEvent subclass on the stack and hand it over with
// its name ("GameEvent_CreatureDeath" and the like); every handler registered under that name is
// called in registration order. Handlers are small objects embedded in their owners that register
// in their constructor and unregister in their destructor, so the bus never owns them.
//
// Threads: any thread. Every operation takes the bus lock, but SendEvent lets go of it while a
// handler runs, so a handler may take other locks (the object manager's, a repository's) without
// ordering them after the bus lock, and may send, register and unregister freely. Unregistering
// waits for a call of that handler running on another thread to end, so once it returns the
// handler is never called again and its owner may be destroyed. Events are sent from the main
// thread in practice.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <vector>

namespace GAME {

/// Base of every event object; each kind adds its own data.
class GameEvent {
public:
    virtual ~GameEvent() = default;
};

class EventHandlerInterface {
public:
    virtual ~EventHandlerInterface() = default;
    virtual void HandleEvent(const GameEvent& event) = 0;
    virtual void SendEvent(const GameEvent& event) = 0;
    /// The owner class's type-information name, for diagnostics.
    virtual const char* GetOwnerTypeName() const = 0;
};

class EventManager {
public:
    /// The one bus, created on first use behind a double-checked creation lock.
    static EventManager* Instance();

    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;
    virtual ~EventManager() = default;

    /// Appends the handler to the name's list; a handler registered twice is called twice.
    void RegisterEventHandler(std::string_view name, EventHandlerInterface* handler);
    /// Removes the first occurrence of the handler; nothing when it is not listed. Returns once no
    /// other thread is inside that handler.
    void UnregisterEventHandler(std::string_view name, EventHandlerInterface* handler);
    /// Calls every handler of the name once, in list order. A handler registered during the
    /// delivery is called in the same delivery; one unregistered before its turn is not called,
    /// and removing handlers never makes a still-registered handler miss the event.
    void SendEvent(const GameEvent& event, std::string_view name);

    /// The number of handlers listed under the name (0 for a name never seen).
    size_t GetHandlerCount(std::string_view name);
    /// True when the name has an entry (one is made the first time a handler registers or
    /// unregisters under it; sending never makes one).
    bool HasEntry(std::string_view name);

private:
    EventManager() = default;

    struct RunningCall {
        EventHandlerInterface* handler;
        std::thread::id thread;
    };

    std::mutex lock_;
    std::condition_variable callEnded_;
    std::map<std::string, std::vector<EventHandlerInterface*>, std::less<>> handlers_;
    /// Handlers being called right now, with the thread that calls each.
    std::vector<RunningCall> running_;
};

/// The common part of the handler templates: registers under the event name for its lifetime and
/// forwards to the owner once the owner has set itself with SetOwner.
template <class Owner>
class EventHandlerBase : public EventHandlerInterface {
public:
    explicit EventHandlerBase(const char* eventName) : eventName_(eventName) {
        EventManager::Instance()->RegisterEventHandler(eventName_, this);
    }
    ~EventHandlerBase() override { EventManager::Instance()->UnregisterEventHandler(eventName_, this); }
    EventHandlerBase(const EventHandlerBase&) = delete;
    EventHandlerBase& operator=(const EventHandlerBase&) = delete;

    void SetOwner(Owner* owner) { owner_ = owner; }
    Owner* GetOwner() const { return owner_; }

    void SendEvent(const GameEvent& event) override { EventManager::Instance()->SendEvent(event, eventName_); }
    const char* GetOwnerTypeName() const override { return typeid(Owner).name(); }
    const char* GetEventName() const { return eventName_; }

protected:
    Owner* owner_ = nullptr;

private:
    const char* eventName_;
};

} // namespace GAME

/// Declares the handler template of one event kind: `<Kind>Handler<Owner>` registers under
/// "GameEvent_<Kind>" and calls `Owner::On<Kind>(const GameEvent_<Kind>&)` once its owner is set.
/// The kind's event class must be declared before the owner's method is instantiated.
#define GAME_DECLARE_EVENT_HANDLER(Kind, EventClass)                                                                   \
    namespace GAME {                                                                                                   \
    template <class Owner>                                                                                             \
    class Kind##Handler : public EventHandlerBase<Owner> {                                                             \
    public:                                                                                                            \
        Kind##Handler() : EventHandlerBase<Owner>("GameEvent_" #Kind) {}                                               \
        void HandleEvent(const GameEvent& event) override {                                                            \
            if (this->owner_ != nullptr) {                                                                             \
                this->owner_->On##Kind(static_cast<const EventClass&>(event));                                         \
            }                                                                                                          \
        }                                                                                                              \
    };                                                                                                                 \
    }
