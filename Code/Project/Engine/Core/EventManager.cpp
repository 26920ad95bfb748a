#include "Engine/Core/EventManager.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace GAME {

namespace {
std::atomic<EventManager*> gEventManager{nullptr};
std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}
} // namespace

EventManager* EventManager::Instance() {
    EventManager* manager = gEventManager.load(std::memory_order_acquire);
    if (manager != nullptr) {
        return manager;
    }
    std::lock_guard<std::mutex> guard(CreationLock());
    manager = gEventManager.load(std::memory_order_relaxed);
    if (manager == nullptr) {
        manager = new EventManager();
        gEventManager.store(manager, std::memory_order_release);
    }
    return manager;
}

void EventManager::RegisterEventHandler(std::string_view name, EventHandlerInterface* handler) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        it = handlers_.emplace(std::string(name), std::vector<EventHandlerInterface*>{}).first;
    }
    it->second.push_back(handler);
}

void EventManager::UnregisterEventHandler(std::string_view name, EventHandlerInterface* handler) {
    std::unique_lock<std::mutex> guard(lock_);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        it = handlers_.emplace(std::string(name), std::vector<EventHandlerInterface*>{}).first;
    }
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), handler);
    if (found != list.end()) {
        list.erase(found);
    }
    // The owner usually goes away right after this: let a call on another thread finish first. A
    // handler that unregisters itself from inside its own call does not wait for itself.
    const std::thread::id self = std::this_thread::get_id();
    callEnded_.wait(guard, [&] {
        return std::none_of(running_.begin(), running_.end(),
                            [&](const RunningCall& call) { return call.handler == handler && call.thread != self; });
    });
}

void EventManager::SendEvent(const GameEvent& event, std::string_view name) {
    std::unique_lock<std::mutex> guard(lock_);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        return;
    }
    // Entries are never removed, so the list outlives the delivery; its contents may change
    // whenever the lock is let go. Rather than trusting a position, each step calls the first
    // listed handler that this delivery has not yet called, matching calls against entries one
    // for one, so a handler listed twice still runs twice.
    const std::vector<EventHandlerInterface*>& list = it->second;
    std::vector<EventHandlerInterface*> called;
    for (;;) {
        std::vector<EventHandlerInterface*> unmatched = called;
        EventHandlerInterface* next = nullptr;
        for (EventHandlerInterface* handler : list) {
            auto match = std::find(unmatched.begin(), unmatched.end(), handler);
            if (match != unmatched.end()) {
                unmatched.erase(match);
                continue;
            }
            next = handler;
            break;
        }
        if (next == nullptr) {
            return;
        }
        called.push_back(next);
        running_.push_back({next, std::this_thread::get_id()});
        // The handler runs without the bus lock: it may take any other lock, and a thread that
        // holds one of those may still register or unregister meanwhile.
        struct CallScope {
            EventManager& bus;
            std::unique_lock<std::mutex>& guard;
            EventHandlerInterface* handler;
            explicit CallScope(EventManager& owner, std::unique_lock<std::mutex>& held, EventHandlerInterface* h)
                : bus(owner), guard(held), handler(h) {
                guard.unlock();
            }
            ~CallScope() {
                guard.lock();
                const std::thread::id self = std::this_thread::get_id();
                auto mine = std::find_if(bus.running_.rbegin(), bus.running_.rend(), [&](const RunningCall& call) {
                    return call.handler == handler && call.thread == self;
                });
                if (mine != bus.running_.rend()) {
                    bus.running_.erase(std::next(mine).base());
                }
                bus.callEnded_.notify_all();
            }
            CallScope(const CallScope&) = delete;
            CallScope& operator=(const CallScope&) = delete;
        };
        CallScope scope(*this, guard, next);
        next->HandleEvent(event);
    }
}

size_t EventManager::GetHandlerCount(std::string_view name) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = handlers_.find(name);
    return it == handlers_.end() ? 0 : it->second.size();
}

bool EventManager::HasEntry(std::string_view name) {
    std::lock_guard<std::mutex> guard(lock_);
    return handlers_.find(name) != handlers_.end();
}

} // namespace GAME
