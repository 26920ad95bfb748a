/*
 * Checks the lock, thread, event and operating system helpers with real threads. Where a test
 * needs another thread to have reached some point, it spins on an atomic counter or waits on an
 * event; short sleeps serve to give a thread that must stay blocked the chance to show that it
 * does not. Two small workers carry the thread tests: one is held at a gate the test opens, the
 * other loops until it is told to stop. Both stop themselves in their own destructors.
 */
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Threads/Event.h"
#include "Utility/Threads/OperatingSystem.h"
#include "Utility/Threads/Thread.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>

namespace GAME {
namespace {

using namespace std::chrono_literals;

TEST(CriticalSectionTest, EnteringTwiceOnOneThreadKeepsOthersOutUntilBothEntriesAreLeft) {
    CriticalSection section;
    std::atomic<bool> otherEntered{false};
    section.Enter();
    section.Enter(); // would deadlock if the section were not recursive
    std::thread other([&] {
        CriticalSectionLock lock(section);
        otherEntered = true;
    });
    // Gives the other thread time to try the lock. A slow start can only let this check pass
    // early, it cannot make it fail.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(otherEntered);
    section.Leave();
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(otherEntered) << "one entry is still held";
    section.Leave();
    other.join();
    EXPECT_TRUE(otherEntered);
}

/// Runs until told to finish, counting its runs.
class GatedWorker : public Thread {
public:
    // Run waits at the gate without looking at the stop flag, so the gate must open before Stop
    // joins it, or the join would not end. Both happen here because the gate is already destroyed
    // when the base destructor runs.
    ~GatedWorker() override {
        gate.Set();
        Stop();
    }
    Event gate;
    std::atomic<int> runs{0};
    std::atomic<int> finished{0};
    // Starts as true, so reading false later proves that Run stored it.
    std::atomic<bool> wasMain{true};

protected:
    void Run() override {
        wasMain = Thread::IsMainThread();
        ++runs;
        gate.Wait();
        ++finished;
    }
};

/// Loops until stopped.
class LoopingWorker : public Thread {
public:
    // Stops while the counters that Run touches still exist; they are destroyed before the base
    // destructor begins.
    ~LoopingWorker() override { Stop(); }
    std::atomic<int> runs{0};
    std::atomic<int> loops{0};

protected:
    void Run() override {
        ++runs;
        while (!StopRequested()) {
            ++loops;
            std::this_thread::yield();
        }
    }
};

TEST(ThreadTest, StopAnswersWhetherThereWasARunToJoin) {
    GatedWorker worker;
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.Stop()) << "never started";

    // With the gate open beforehand the run passes straight through, and the loop below waits
    // until its work is done but not joined.
    worker.gate.Set();
    worker.Start();
    EXPECT_TRUE(worker.IsRunning());
    while (worker.finished == 0) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(worker.IsRunning()) << "a finished run counts until it is joined";
    EXPECT_TRUE(worker.Stop());
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_FALSE(worker.Stop());
    EXPECT_FALSE(worker.wasMain);
}

TEST(ThreadTest, StartingAgainWaitsForThePreviousRun) {
    GatedWorker worker;
    worker.Start();
    // Once runs is 1 the first run is past its count and cannot end before the gate opens, so the
    // second Start has something to wait for.
    while (worker.runs == 0) {
        std::this_thread::yield();
    }
    std::atomic<bool> restarted{false};
    std::thread controller([&] {
        worker.Start();
        restarted = true;
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(restarted);
    EXPECT_EQ(worker.runs, 1);
    // One Set serves both runs: the event stays set, so the second run passes the gate too.
    worker.gate.Set();
    controller.join();
    EXPECT_TRUE(restarted);
    // Stop joins the second run, which makes both counters final before they are compared.
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.runs, 2);
    EXPECT_EQ(worker.finished, 2);
}

TEST(ThreadTest, StopFlagStaysSetOnceALoopingWorkerHasBeenStopped) {
    LoopingWorker worker;
    worker.Start();
    // Run counts itself before its first loop, so the first run is certainly counted when it is
    // stopped.
    while (worker.loops == 0) {
        std::this_thread::yield();
    }
    worker.Start(); // joins the loop by setting the flag; the new run sees it at once
    EXPECT_TRUE(worker.Stop());
    EXPECT_EQ(worker.runs, 2);
}

TEST(ThreadTest, PriorityLevelsMapOntoThePolicyRange) {
    struct Case {
        int level, minimum, maximum, expected;
    };
    // Levels 0 and 2 give the ends of the range. The other levels here give the middle with its
    // fraction cut toward zero: (1 + 98) / 2 = 49 and (-5 + 0) / 2 = -2. Level 7 is treated as the
    // middle too, 5 in 0..10.
    for (const Case& c : {Case{0, 1, 99, 1}, Case{2, 1, 99, 99}, Case{1, 1, 99, 50}, Case{1, 1, 98, 49},
                          Case{1, -5, 0, -2}, Case{7, 0, 10, 5}, Case{1, 0, 0, 0}}) {
        EXPECT_EQ(Thread::PriorityForLevel(c.level, c.minimum, c.maximum), c.expected)
            << c.level << " in " << c.minimum << ".." << c.maximum;
    }
}

TEST(ThreadTest, SetPriorityIsHarmlessWhetherRunningOrNot) {
    LoopingWorker worker;
    worker.SetPriority(Thread::kPriorityMaximum); // not running: nothing happens
    worker.Start();
    for (int level : {Thread::kPriorityMinimum, Thread::kPriorityHalfway, Thread::kPriorityMaximum}) {
        worker.SetPriority(level);
    }
    EXPECT_TRUE(worker.Stop());
}

TEST(ThreadTest, TheTestRunnerIsTheMainThread) {
    EXPECT_TRUE(Thread::IsMainThread());
    // Starts as true so that false can only come from the other thread; the join makes its write
    // visible here.
    bool inOther = true;
    std::thread([&] { inOther = Thread::IsMainThread(); }).join();
    EXPECT_FALSE(inOther);
}

TEST(EventTest, ACreatedSetEventStaysSetThroughAnyNumberOfWaits) {
    Event event(true);
    for (int i = 0; i < 3; ++i) {
        event.Wait();
        EXPECT_TRUE(event.IsSet());
    }
    event.Reset();
    EXPECT_FALSE(event.IsSet());
    Event clear;
    EXPECT_FALSE(clear.IsSet());
}

TEST(EventTest, WaitReturnsOnceAnotherThreadSets) {
    Event event;
    std::thread setter([&] {
        std::this_thread::sleep_for(10ms);
        event.Set();
    });
    event.Wait();
    EXPECT_TRUE(event.IsSet());
    setter.join();
}

TEST(EventTest, WaitForAnyReturnsAsSoonAsEitherIsSet) {
    for (int which = 0; which < 2; ++which) {
        // New events for each pass, because a wait leaves them set and a reused pair would let the
        // second pass return at once.
        Event first;
        Event second;
        std::array<Event*, 2> events = {&first, &second};
        std::thread setter([&] {
            std::this_thread::sleep_for(5ms);
            events[size_t(which)]->Set();
        });
        Event::WaitForAny(events);
        EXPECT_TRUE(events[size_t(which)]->IsSet());
        EXPECT_FALSE(events[size_t(1 - which)]->IsSet());
        setter.join();
    }
    Event first(true);
    Event second(true);
    std::array<Event*, 2> both = {&first, &second};
    Event::WaitForAny(both);
    EXPECT_TRUE(first.IsSet() && second.IsSet()) << "waiting clears nothing";
}

TEST(EventTest, IsSetSeesASetEventWhileOtherThreadsUseIt) {
    Event event(true);
    std::atomic<bool> done{false};
    // The event is set from the start and nobody resets it, so IsSet may not answer false even for
    // a moment. An IsSet that took a busy lock for "not set" would add misses here.
    std::thread busy([&] {
        while (!done) {
            event.Set();
            (void)event.IsSet();
        }
    });
    int misses = 0;
    for (int i = 0; i < 20000; ++i) {
        misses += event.IsSet() ? 0 : 1;
    }
    done = true;
    busy.join();
    EXPECT_EQ(misses, 0);
}

TEST(OperatingSystemTest, Helpers) {
    EXPECT_EQ(GetDefaultLanguageName(), "English");
    const size_t page = GetPageSize();
    EXPECT_GE(page, 4096u);
    // A power of two shares no bit with the number below it: 4096 & 4095 is 0.
    EXPECT_EQ(page & (page - 1), 0u);
    EXPECT_GE(GetProcessorCount(), 1);
    EXPECT_EQ(GetProcessorCount(), GetProcessorCount());
    EXPECT_TRUE(ShouldOpenWindow());
    EXPECT_GT(GetPhysicalMemoryUsed(), 0u);
}

TEST(OperatingSystemTest, ThreadNamesAreCutToWhatLinuxKeeps) {
    std::array<char, 32> name{};
    // Runs on a thread of its own so that the test runner keeps its name. Linux holds 16 bytes for
    // a name including the closing zero, and "Resource Loader" is exactly the 15 characters that
    // fit.
    std::thread([&] {
        SetCurrentThreadName("Resource Loader Thread");
        pthread_getname_np(pthread_self(), name.data(), name.size());
    }).join();
    EXPECT_STREQ(name.data(), "Resource Loader");
}

TEST(OperatingSystemDeathTest, FatalErrorPrintsTheMessageAndExitsWithMinusOne) {
    Testing::TempDir folder;
    // A death test matches standard error only, so the child sends its standard output to this
    // file and the parent reads it afterwards.
    const std::string output = folder / "stdout.txt";
    EXPECT_EXIT(
        {
            std::freopen(output.c_str(), "w", stdout);
            FatalError(L"Grafik startet nicht: \u00fc");
        },
        ::testing::ExitedWithCode(255), "");
    // The wide character U+00FC must arrive as its two UTF-8 bytes, C3 BC.
    EXPECT_EQ(Testing::ReadFile(output), "\nFatal Error : Grafik startet nicht: \xc3\xbc");
}

} // namespace
} // namespace GAME
