#include "Engine/Core/EventManager.h"

#include "Engine/Core/GameEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace GAME {
namespace {

struct TestEvent : GameEvent {
    int value = 0;
};

/// A handler whose reaction a test chooses, recording every call in a shared log.
class ScriptedHandler : public EventHandlerInterface {
public:
    ScriptedHandler(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void HandleEvent(const GameEvent& /*event*/) override {
        log_.push_back(name_);
        if (onEvent) {
            onEvent();
        }
    }
    void SendEvent(const GameEvent& event) override { EventManager::Instance()->SendEvent(event, channel); }
    const char* GetOwnerTypeName() const override { return "ScriptedHandler"; }

    std::function<void()> onEvent;
    std::string channel;

private:
    std::string name_;
    std::vector<std::string>& log_;
};

/// A unique event name per test, since the bus lives for the whole process.
std::string Name(const char* suffix) {
    return std::string("GameEvent_Test_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

TEST(EventManager, DeliversInRegistrationOrderAndTwiceWhenRegisteredTwice) {
    EventManager& bus = *EventManager::Instance();
    const std::string name = Name("");
    std::vector<std::string> log;
    ScriptedHandler a("a", log), b("b", log);
    bus.RegisterEventHandler(name, &a);
    bus.RegisterEventHandler(name, &b);
    bus.RegisterEventHandler(name, &a);
    bus.SendEvent(TestEvent{}, name);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a"}));
    for (int i = 0; i < 2; ++i) {
        bus.UnregisterEventHandler(name, &a);
    }
    bus.UnregisterEventHandler(name, &b);
}

TEST(EventManager, SendingAnUnknownNameCreatesNoEntry) {
    EventManager& bus = *EventManager::Instance();
    const std::string name = Name("");
    bus.SendEvent(TestEvent{}, name);
    EXPECT_FALSE(bus.HasEntry(name));
    std::vector<std::string> log;
    ScriptedHandler a("a", log);
    bus.UnregisterEventHandler(name, &a);
    EXPECT_TRUE(bus.HasEntry(name));
    EXPECT_EQ(bus.GetHandlerCount(name), 0u);
}

// Handlers that change the list while an event is delivered: every handler that is still
// registered is called exactly once, and handlers added meanwhile are called too.
TEST(EventManager, ChangesDuringDeliveryMissNoHandler) {
    EventManager& bus = *EventManager::Instance();
    const std::string name = Name("");
    std::vector<std::string> log;
    ScriptedHandler a("a", log), b("b", log), c("c", log), d("d", log), late("late", log);
    for (ScriptedHandler* h : {&a, &b, &c, &d}) {
        bus.RegisterEventHandler(name, h);
    }
    // b removes itself and the already-called a; c adds a latecomer.
    b.onEvent = [&] {
        bus.UnregisterEventHandler(name, &b);
        bus.UnregisterEventHandler(name, &a);
    };
    c.onEvent = [&] { bus.RegisterEventHandler(name, &late); };
    bus.SendEvent(TestEvent{}, name);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d", "late"}));

    // A handler removed before its turn is not called.
    log.clear();
    c.onEvent = [&] { bus.UnregisterEventHandler(name, &d); };
    bus.SendEvent(TestEvent{}, name);
    EXPECT_EQ(log, (std::vector<std::string>{"c", "late"}));
    bus.UnregisterEventHandler(name, &c);
    bus.UnregisterEventHandler(name, &late);
}

TEST(EventManager, HandlerMaySendFurtherEvents) {
    EventManager& bus = *EventManager::Instance();
    const std::string first = Name("A");
    const std::string second = Name("B");
    std::vector<std::string> log;
    ScriptedHandler a("a", log), b("b", log), c("c", log);
    a.channel = second;
    a.onEvent = [&] { a.SendEvent(TestEvent{}); };
    bus.RegisterEventHandler(first, &a);
    bus.RegisterEventHandler(first, &c);
    bus.RegisterEventHandler(second, &b);
    bus.SendEvent(TestEvent{}, first);
    // The inner delivery keeps its own account of whom it called: the outer goes on with c.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
    bus.SendEvent(TestEvent{}, first);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    bus.UnregisterEventHandler(first, &a);
    bus.UnregisterEventHandler(first, &c);
    bus.UnregisterEventHandler(second, &b);
}

// A handler may take a lock that another thread holds while that thread registers: delivery
// does not keep the bus locked around the call, so neither thread waits for the other.
TEST(EventManager, AHandlerTakingALockHeldByARegisteringThreadDoesNotDeadlock) {
    EventManager& bus = *EventManager::Instance();
    const std::string name = Name("");
    std::vector<std::string> log;
    std::mutex world;
    std::promise<void> inHandler;
    ScriptedHandler a("a", log), b("b", log);
    a.onEvent = [&] {
        inHandler.set_value();
        std::lock_guard<std::mutex> hold(world);
    };
    bus.RegisterEventHandler(name, &a);
    std::thread other([&] {
        std::lock_guard<std::mutex> hold(world);
        inHandler.get_future().wait();
        bus.RegisterEventHandler(name, &b);
    });
    bus.SendEvent(TestEvent{}, name);
    other.join();
    EXPECT_EQ(log[0], "a");
    bus.UnregisterEventHandler(name, &a);
    bus.UnregisterEventHandler(name, &b);
}

// Once unregistering returns the owner may be destroyed, so it waits for a call of that handler
// still running on another thread; a handler that removes itself does not wait for itself.
TEST(EventManager, UnregisteringWaitsForACallRunningOnAnotherThread) {
    EventManager& bus = *EventManager::Instance();
    const std::string name = Name("");
    std::vector<std::string> log;
    std::atomic<bool> finished{false};
    std::promise<void> entered;
    ScriptedHandler slow("slow", log);
    slow.onEvent = [&] {
        entered.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    };
    bus.RegisterEventHandler(name, &slow);
    std::thread sender([&] { bus.SendEvent(TestEvent{}, name); });
    entered.get_future().wait();
    bus.UnregisterEventHandler(name, &slow);
    EXPECT_TRUE(finished) << "returned while the handler was still running";
    sender.join();

    ScriptedHandler self("self", log);
    self.onEvent = [&] { bus.UnregisterEventHandler(name, &self); };
    bus.RegisterEventHandler(name, &self);
    bus.SendEvent(TestEvent{}, name);
    EXPECT_EQ(bus.GetHandlerCount(name), 0u);
}

struct Owner;
struct GameEvent_TestKind : GameEvent {
    int value = 0;
};
} // namespace
} // namespace GAME

GAME_DECLARE_EVENT_HANDLER(TestKind, GameEvent_TestKind)

namespace GAME {
namespace {

struct Owner {
    void OnTestKind(const GameEvent_TestKind& event) { received.push_back(event.value); }
    std::vector<int> received;
    TestKindHandler<Owner> handler;
};

TEST(EventManager, HandlerTemplateForwardsOnlyOnceItsOwnerIsSet) {
    auto owner = std::make_unique<Owner>();
    GameEvent_TestKind event;
    event.value = 7;
    EventManager::Instance()->SendEvent(event, "GameEvent_TestKind");
    EXPECT_TRUE(owner->received.empty());
    owner->handler.SetOwner(owner.get());
    owner->handler.SendEvent(event);
    EXPECT_EQ(owner->received, std::vector<int>{7});
    EXPECT_STREQ(owner->handler.GetEventName(), "GameEvent_TestKind");
    owner.reset();
    EXPECT_EQ(EventManager::Instance()->GetHandlerCount("GameEvent_TestKind"), 0u);
}

} // namespace
} // namespace GAME

namespace GAME {
namespace {

/// An owner of two of the engine's handler templates.
struct DeathWatcher {
    DeathWatcher() {
        deaths.SetOwner(this);
        fades.SetOwner(this);
    }
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) { killers.push_back(event.killerId); }
    void OnScreenFade(const GameEvent_ScreenFade& event) { fadeMs = event.fadeMs; }
    std::vector<uint32_t> killers;
    int32_t fadeMs = 0;
    CreatureDeathHandler<DeathWatcher> deaths;
    ScreenFadeHandler<DeathWatcher> fades;
};

// Each template listens under "GameEvent_" and its kind, and hands its owner the payload.
TEST(EventManager, EngineHandlerTemplatesListenUnderTheirEventNames) {
    DeathWatcher watcher;
    GameEvent_CreatureDeath death;
    death.recordName = "records/creature/wolf.dbr";
    death.killerId = 42;
    death.deadId = 7;
    EventManager::Instance()->SendEvent(death, "GameEvent_CreatureDeath");
    GameEvent_ScreenFade fade;
    fade.fadeMs = 300;
    watcher.fades.SendEvent(fade);
    EXPECT_EQ(watcher.killers, std::vector<uint32_t>{42});
    EXPECT_EQ(watcher.fadeMs, 300);
    EXPECT_STREQ(watcher.deaths.GetEventName(), "GameEvent_CreatureDeath");
    EXPECT_STREQ(watcher.deaths.GetOwnerTypeName(), typeid(DeathWatcher).name());
}

} // namespace
} // namespace GAME
