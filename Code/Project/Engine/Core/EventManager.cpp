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
    CriticalSectionLock guard(lock_);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        it = handlers_.emplace(std::string(name), std::vector<EventHandlerInterface*>{}).first;
    }
    it->second.push_back(handler);
}

void EventManager::UnregisterEventHandler(std::string_view name, EventHandlerInterface* handler) {
    CriticalSectionLock guard(lock_);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        it = handlers_.emplace(std::string(name), std::vector<EventHandlerInterface*>{}).first;
    }
    auto& list = it->second;
    auto found = std::find(list.begin(), list.end(), handler);
    if (found != list.end()) {
        list.erase(found);
    }
}

void EventManager::SendEvent(const GameEvent& event, std::string_view name) {
    CriticalSectionLock guard(lock_);
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        return;
    }
    // Handlers may change the list while they run. Rather than trusting a position, each step
    // calls the first listed handler that this delivery has not yet called, matching calls
    // against entries one for one, so a handler listed twice still runs twice.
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
        next->HandleEvent(event);
    }
}

size_t EventManager::GetHandlerCount(std::string_view name) {
    CriticalSectionLock guard(lock_);
    auto it = handlers_.find(name);
    return it == handlers_.end() ? 0 : it->second.size();
}

bool EventManager::HasEntry(std::string_view name) {
    CriticalSectionLock guard(lock_);
    return handlers_.find(name) != handlers_.end();
}

} // namespace GAME
