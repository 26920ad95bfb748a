#include "Engine/Core/EventManager.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace GAME {

namespace {
std::atomic<EventManager*> gEventManager{nullptr};
std::mutex& CreationLock() {
    static std::mutex lock;
    return lock;
}
/// The lists one delivery keeps of the handlers it has called, kept for each depth of deliveries
/// nested in handlers on a thread so that a steady stream of events makes no allocation. Each
/// depth's lists are held apart so that growing the stack moves none of them.
struct DeliveryLists {
    std::vector<EventHandlerInterface*> called;
    std::vector<EventHandlerInterface*> unmatched;
};

class DeliveryDepth {
public:
    DeliveryDepth() {
        if (depth_ == stack_.size()) {
            stack_.push_back(std::make_unique<DeliveryLists>());
        }
        lists_ = stack_[depth_++].get();
        lists_->called.clear();
    }
    ~DeliveryDepth() { --depth_; }
    DeliveryDepth(const DeliveryDepth&) = delete;
    DeliveryDepth& operator=(const DeliveryDepth&) = delete;

    DeliveryLists& Lists() { return *lists_; }

private:
    static thread_local std::vector<std::unique_ptr<DeliveryLists>> stack_;
    static thread_local size_t depth_;
    DeliveryLists* lists_ = nullptr;
};

thread_local std::vector<std::unique_ptr<DeliveryLists>> DeliveryDepth::stack_;
thread_local size_t DeliveryDepth::depth_ = 0;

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
    DeliveryDepth depth;
    std::vector<EventHandlerInterface*>& called = depth.Lists().called;
    std::vector<EventHandlerInterface*>& unmatched = depth.Lists().unmatched;
    for (;;) {
        unmatched.assign(called.begin(), called.end());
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
