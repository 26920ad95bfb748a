/*
 * Exercises events with manual and automatic reset, group waits, the millisecond tick, GUID
 * generation, and file size and mapping helpers. A wait returns 0 when satisfied and WaitTimeout
 * otherwise, and a timeout of 0 polls, which the tests use to ask whether a signal is still there.
 * Such a poll also takes an automatic signal, so the order of the checks matters. The threaded
 * tests join their threads before the events they captured go out of scope.
 */
#include "Utility/Morvic/Morvic.h"
#include "Utility/Random/CRandom.h"

#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace GAME {
namespace {

using namespace std::chrono_literals;

using EventPtr = MorvicEventPtr;

// The returned pointer owns the event, so raw pointers taken with get() must not outlive it.
EventPtr MakeEvent(bool manualReset, bool signalled) {
    return EventPtr(Morvic_CreateEvent(manualReset, signalled));
}

TEST(MorvicEventTest, ManualResetSatisfiesEveryWaitUntilReset) {
    EventPtr event = MakeEvent(true, false);
    EXPECT_EQ(Morvic_WaitForEvent(event.get(), 0), WaitTimeout);
    Morvic_SetEvent(event.get());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Morvic_WaitForEvent(event.get(), 0), 0);
    }
    Morvic_ResetEvent(event.get());
    EXPECT_EQ(Morvic_WaitForEvent(event.get(), 0), WaitTimeout);
    // The temporary event lives until the end of the full expression, so it outlasts the wait.
    EXPECT_EQ(Morvic_WaitForEvent(MakeEvent(true, true).get(), 0), 0);
}

TEST(MorvicEventTest, AutoResetSatisfiesExactlyOneWait) {
    EventPtr event = MakeEvent(false, true);
    EXPECT_EQ(Morvic_WaitForEvent(event.get(), 0), 0);
    EXPECT_EQ(Morvic_WaitForEvent(event.get(), 0), WaitTimeout);
    Morvic_SetEvent(event.get());
    // The signal is already set, so this returns at once; a lost signal would hang the test here.
    EXPECT_EQ(Morvic_WaitForEvent(event.get(), InfiniteWait), 0);
    EXPECT_EQ(Morvic_WaitForEvent(event.get(), 5), WaitTimeout) << "a timed wait runs out";
}

TEST(MorvicEventTest, AutoResetWakesOneOfTwoSingleWaiters) {
    EventPtr event = MakeEvent(false, false);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i) {
        waiters.emplace_back([&] {
            // The long timeout is a safety limit: a lost signal ends in a failed count instead of
            // a hang.
            if (Morvic_WaitForEvent(event.get(), 20000) == 0) {
                ++woken;
            }
        });
    }
    // Gives both threads time to block. The expected counts hold even if one of them starts late,
    // because the signal stays set until a wait takes it.
    std::this_thread::sleep_for(20ms);
    Morvic_SetEvent(event.get());
    for (int i = 0; i < 5000 && woken == 0; ++i) {
        std::this_thread::sleep_for(1ms);
    }
    // The first waiter has been counted by now; the pause gives a wrongly woken second one time to
    // show up.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(woken, 1);
    // Releases the remaining waiter, without which join would last until its timeout.
    Morvic_SetEvent(event.get());
    for (std::thread& waiter : waiters) {
        waiter.join();
    }
    EXPECT_EQ(woken, 2);
}

TEST(MorvicEventTest, WaitAnyFindsAnAlreadySignalledEventAndItsIndex) {
    EventPtr a = MakeEvent(false, false);
    EventPtr b = MakeEvent(false, false);
    EventPtr c = MakeEvent(false, true);
    std::array<MorvicEvent*, 3> events = {a.get(), b.get(), c.get()};
    // Starts at a value no wait reports, so an index that is never written is noticed.
    int index = -5;
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), false, InfiniteWait, index), 0);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Morvic_WaitForEvent(c.get(), 0), WaitTimeout) << "the automatic-reset event was consumed";

    // The finished wait left records on a and b; setting a discards its record and keeps the signal.
    Morvic_SetEvent(a.get());
    EXPECT_EQ(Morvic_WaitForEvent(a.get(), 0), 0);
}

TEST(MorvicEventTest, WaitAnyTimesOutAndLeavesLaterSignalsForTheNextWaiter) {
    EventPtr a = MakeEvent(false, false);
    EventPtr b = MakeEvent(true, false);
    std::array<MorvicEvent*, 2> events = {a.get(), b.get()};
    int index = 7;
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), false, 5, index), WaitTimeout);
    // A wait-any that times out overwrites the index with -1.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), false, 0), WaitTimeout);
    Morvic_SetEvent(a.get());
    EXPECT_EQ(Morvic_WaitForEvent(a.get(), 0), 0) << "the timed-out waiter did not take the signal";
}

TEST(MorvicEventTest, WaitAnyIsWokenBySetAndConsumesAnAutomaticSignal) {
    EventPtr a = MakeEvent(true, false);
    EventPtr b = MakeEvent(false, false);
    std::array<MorvicEvent*, 2> events = {a.get(), b.get()};
    // The set may come before or after the wait begins; the wait must report index 1 and consume
    // the signal in both cases.
    std::thread setter([&] {
        std::this_thread::sleep_for(10ms);
        Morvic_SetEvent(b.get());
    });
    int index = -1;
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), false, InfiniteWait, index), 0);
    setter.join();
    EXPECT_EQ(index, 1);
    EXPECT_EQ(Morvic_WaitForEvent(b.get(), 0), WaitTimeout);
}

TEST(MorvicEventTest, WaitAllWithTimeoutZeroClearsOnlyTheAutomaticEvents) {
    EventPtr manual = MakeEvent(true, true);
    EventPtr automatic = MakeEvent(false, true);
    std::array<MorvicEvent*, 2> events = {manual.get(), automatic.get()};
    // For a wait-all the last argument receives the number of events that have not fired, not an
    // index.
    int left = -1;
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), true, 0, left), 0);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Morvic_WaitForEvent(manual.get(), 0), 0);
    EXPECT_EQ(Morvic_WaitForEvent(automatic.get(), 0), WaitTimeout);

    // The manual event is still set and the automatic one was cleared by the first wait, so one is
    // left.
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), true, 0, left), WaitTimeout);
    EXPECT_EQ(left, 1) << "one event has not fired";
}

TEST(MorvicEventTest, WaitAllWaitsForEveryEvent) {
    // The third event is signalled from the start, so the waiter depends on the first two alone.
    std::array<EventPtr, 3> owned = {MakeEvent(true, false), MakeEvent(false, false), MakeEvent(true, true)};
    std::array<MorvicEvent*, 3> events = {owned[0].get(), owned[1].get(), owned[2].get()};
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), true, InfiniteWait), 0);
        returned = true;
    });
    std::this_thread::sleep_for(10ms);
    Morvic_SetEvent(events[0]);
    std::this_thread::sleep_for(10ms);
    // Two of three events are set by now. The pause before this check gives a wait that ends too
    // early time to show itself.
    EXPECT_FALSE(returned);
    Morvic_SetEvent(events[1]);
    waiter.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(Morvic_WaitForEvent(events[1], 0), WaitTimeout) << "the waiter consumed the automatic signal";
}

// Runs the same failing wait as a poll and as a blocking wait, since either could take the fired
// signal before finding that the other event is missing.
TEST(MorvicEventTest, AWaitAllThatEndsWithoutEveryEventTakesNoSignal) {
    EventPtr fired = MakeEvent(false, true);
    EventPtr quiet = MakeEvent(false, false);
    std::array<MorvicEvent*, 2> events = {fired.get(), quiet.get()};
    for (const uint64_t timeout : {uint64_t(0), uint64_t(20)}) {
        int left = -1;
        EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), true, timeout, left), WaitTimeout);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(Morvic_WaitForEvent(fired.get(), 0), 0) << "time-out " << timeout << " consumed the signal";
        // The check above took the signal, so it is set again for the next round.
        Morvic_SetEvent(fired.get());
    }
    // The time-outs left records on the quiet event: setting it later must not feed a wait that left.
    Morvic_SetEvent(quiet.get());
    EXPECT_EQ(Morvic_WaitForEvent(quiet.get(), 0), 0);
}

TEST(MorvicEventTest, AnAutomaticSignalSetWhileAWaitAllWaitsStaysForOthersUntilAllHaveFired) {
    EventPtr a = MakeEvent(false, false);
    EventPtr b = MakeEvent(false, false);
    std::array<MorvicEvent*, 2> events = {a.get(), b.get()};
    // -1 marks a wait that has not returned yet.
    std::atomic<int> result{-1};
    std::thread waiter(
        [&] { result = Morvic_WaitForMultipleEvents(events.data(), events.size(), true, InfiniteWait); });
    std::this_thread::sleep_for(10ms);
    Morvic_SetEvent(a.get());
    std::this_thread::sleep_for(10ms);
    // A wait-all must not collect signals one by one: while b is missing, a's signal stays free
    // for others, and this poll takes it.
    EXPECT_EQ(Morvic_WaitForEvent(a.get(), 0), 0) << "the waiting wait-all took a's signal alone";
    Morvic_SetEvent(b.get());
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(result, -1) << "a was taken by another waiter, so the wait-all goes on";
    // b is still set from before, so setting a again completes the pair. The wait then takes both
    // signals together, as the two polls below confirm.
    Morvic_SetEvent(a.get());
    waiter.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Morvic_WaitForEvent(a.get(), 0), WaitTimeout);
    EXPECT_EQ(Morvic_WaitForEvent(b.get(), 0), WaitTimeout);
}

TEST(MorvicEventTest, ATimedWaitAllEndsWhenItsLastEventArrives) {
    EventPtr a = MakeEvent(false, true);
    EventPtr b = MakeEvent(true, false);
    std::array<MorvicEvent*, 2> events = {a.get(), b.get()};
    std::thread setter([&] {
        std::this_thread::sleep_for(10ms);
        Morvic_SetEvent(b.get());
    });
    int left = -1;
    // The 10 seconds are an upper limit; the wait should end as soon as b is set, about 10 ms in.
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), true, 10000, left), 0);
    setter.join();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(Morvic_WaitForEvent(a.get(), 0), WaitTimeout);
    EXPECT_EQ(Morvic_WaitForEvent(b.get(), 0), 0);
}

// Two threads wait on a then b and two on b then a while both events are set without pause. If a
// group wait locked events in the order listed, two of them could each hold one lock and wait for
// the other. The real check is that the test finishes.
TEST(MorvicEventTest, GroupWaitsListingEventsInOppositeOrdersNeverDeadlock) {
    EventPtr a = MakeEvent(false, false);
    EventPtr b = MakeEvent(false, false);
    const std::array<MorvicEvent*, 2> forward = {a.get(), b.get()};
    const std::array<MorvicEvent*, 2> backward = {b.get(), a.get()};
    std::atomic<bool> done{false};
    std::atomic<int> satisfied{0};
    auto waiter = [&](const std::array<MorvicEvent*, 2>& events, bool waitAll) {
        for (int i = 0; i < 3000; ++i) {
            // The 1 ms timeout bounds each wait, so time-outs and arriving signals also cross each
            // other often.
            if (Morvic_WaitForMultipleEvents(events.data(), events.size(), waitAll, 1) == 0) {
                ++satisfied;
            }
        }
    };
    auto setter = [&](MorvicEvent* event) {
        while (!done) {
            Morvic_SetEvent(event);
        }
    };
    std::thread setA(setter, a.get());
    std::thread setB(setter, b.get());
    std::thread first(waiter, forward, false);
    std::thread second(waiter, backward, false);
    std::thread third(waiter, forward, true);
    std::thread fourth(waiter, backward, true);
    first.join();
    second.join();
    third.join();
    fourth.join();
    // The setters loop until this flag is set, so it must come after the waiters are joined and
    // before the setters are.
    done = true;
    setA.join();
    setB.join();
    EXPECT_GT(satisfied, 0);
}

TEST(MorvicEventTest, WaitAnyTakesOneAutomaticSignalWhileAnotherArrives) {
    // The second event is signalled when the wait starts; the first is set while the wait runs.
    // However the two meet, the wait takes one of the signals and the other stays.
    std::atomic<MorvicEvent*> toSet{nullptr};
    std::atomic<bool> finished{false};
    std::thread setter([&] {
        while (!finished) {
            if (MorvicEvent* event = toSet.load()) {
                Morvic_SetEvent(event);
                // Cleared after the set has returned, so a null tells the main thread that the
                // setter is done with the event.
                toSet = nullptr;
            }
        }
    });
    // The window in which the two signals meet is narrow, hence the large number of rounds with
    // fresh events.
    for (int round = 0; round < 150000; ++round) {
        EventPtr first = MakeEvent(false, false);
        EventPtr second = MakeEvent(false, true);
        std::array<MorvicEvent*, 2> events = {first.get(), second.get()};
        toSet = first.get();
        int index = -1;
        const int result = Morvic_WaitForMultipleEvents(events.data(), events.size(), false, InfiniteWait, index);
        // Without this wait the polls below could miss a late signal, and the event could be
        // destroyed while the setter still uses it.
        while (toSet.load() != nullptr) {
        }
        const bool firstLeft = Morvic_WaitForEvent(first.get(), 0) == 0;
        const bool secondLeft = Morvic_WaitForEvent(second.get(), 0) == 0;
        // If the wait took the second event, index is 1 and the first is left. Both left would
        // mean that no signal was consumed, and neither left that two were taken for one wait.
        if (result != 0 || firstLeft == secondLeft || index != (firstLeft ? 1 : 0)) {
            ADD_FAILURE() << "round " << round << ": result " << result << ", index " << index << ", first left "
                          << firstLeft << ", second left " << secondLeft;
            // Leaves the loop but not the test: returning here would destroy a joinable thread,
            // which ends the program.
            break;
        }
    }
    finished = true;
    setter.join();
}

TEST(MorvicEventTest, GroupWaitsOverNoEvents) {
    int index = 3;
    // With no events a wait-all is satisfied at once with 0 left, while a wait-any can never be
    // satisfied and reports a timeout, even with InfiniteWait, instead of blocking for good.
    EXPECT_EQ(Morvic_WaitForMultipleEvents(nullptr, 0, true, InfiniteWait, index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Morvic_WaitForMultipleEvents(nullptr, 0, false, InfiniteWait, index), WaitTimeout);
    EXPECT_EQ(index, -1);
}

TEST(MorvicEventTest, DestroyingAnEventWithRecordsOfFinishedWaitsIsClean) {
    EventPtr signalled = MakeEvent(true, true);
    // Held as a raw pointer because the test destroys it itself and checks the result; an owning
    // pointer would destroy it a second time.
    MorvicEvent* quiet = Morvic_CreateEvent(false, false);
    std::array<MorvicEvent*, 2> events = {quiet, signalled.get()};
    EXPECT_EQ(Morvic_WaitForMultipleEvents(events.data(), events.size(), false, 0), 0);
    EXPECT_EQ(Morvic_DestroyEvent(quiet), 0);
}

TEST(MorvicTickTest, DifferencesFollowTheMonotonicClockAcrossTheWrap) {
    // The start is 296 ms short of 2^32 = 4294967296, so after 1500 ms the reading is 1204.
    // Unsigned subtraction still gives 1500, which is why elapsed time must come from a difference
    // and not from comparing two readings.
    Testing::ManualClock clock(4294967000);
    const uint32_t before = GetTickCountMs();
    clock.Advance(1500);
    EXPECT_EQ(uint32_t(GetTickCountMs() - before), 1500u);
    EXPECT_LT(GetTickCountMs(), before) << "the reading wrapped at 2^32";
}

TEST(MorvicGuidTest, LayoutOfTheDrawnValues) {
    SeedCRand(20240601);
    // Replays the draws that GenerateGuid makes from the shared generator: six for the node, then
    // r1, r2 and r3. An extra draw between seeding and the call would shift them all.
    CRandom reference(20240601);
    std::array<uint8_t, 6> node{};
    for (uint8_t& byte : node) {
        byte = uint8_t(reference.Next());
    }
    const uint32_t r1 = uint32_t(reference.Next());
    const uint32_t r2 = uint32_t(reference.Next());
    const uint32_t r3 = uint32_t(reference.Next());

    std::array<uint8_t, 16> guid{};
    // The return value is the last draw, reinterpreted as a signed number.
    EXPECT_EQ(GenerateGuid(guid.data()), int32_t(r3));
    // r2 fills the first four bytes, highest first. For r1 = 0x12345678 the next four are 56 78 12
    // 34 in hexadecimal: the low half, then a byte whose high four bits are set to 1, then bits 16
    // to 23.
    const std::array<uint8_t, 16> expected = {uint8_t(r2 >> 24),
                                              uint8_t(r2 >> 16),
                                              uint8_t(r2 >> 8),
                                              uint8_t(r2),
                                              uint8_t(r1 >> 8),
                                              uint8_t(r1),
                                              uint8_t(0x10 | ((r1 >> 24) & 0xF)),
                                              uint8_t(r1 >> 16),
                                              uint8_t((r3 >> 8) | 0x80),
                                              uint8_t(r3),
                                              node[0],
                                              node[1],
                                              node[2],
                                              node[3],
                                              node[4],
                                              node[5]};
    EXPECT_EQ(guid, expected);
    EXPECT_EQ(guid[6] >> 4, 1) << "version 1";
    EXPECT_NE(guid[8] & 0x80, 0);

    std::array<uint8_t, 16> next{};
    GenerateGuid(next.data());
    EXPECT_NE(guid, next);
}

TEST(MorvicFileTest, FileSizeLeavesThePositionAlone) {
    Testing::TempDir folder;
    const std::string path = folder / "hundred.bin";
    Testing::WriteFile(path, std::string(100, 'x'));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Moves off the start, so a size measured from the current position, or a position left at the
    // end, would be noticed.
    std::fseek(file, 10, SEEK_SET);
    EXPECT_EQ(GetFileSize(file), 100);
    EXPECT_EQ(std::ftell(file), 10);
    std::fclose(file);
    // A null file counts as empty and is not an error.
    EXPECT_EQ(GetFileSize(nullptr), 0);
}

TEST(MorvicFileTest, MapsAFileAndReportsAFailedMappingOnStandardOutput) {
    Testing::TempDir folder;
    const std::string path = folder / "mapped.bin";
    Testing::WriteFile(path, "mapped bytes");
    const int descriptor = open(path.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    void* address = MapFileRegion(nullptr, 12, PROT_READ, MAP_PRIVATE, descriptor, 0);
    // A failed mapping is reported as null, not as the MAP_FAILED value that mmap itself returns.
    ASSERT_NE(address, nullptr);
    // The mapping has no terminating zero, so the length has to be passed explicitly.
    EXPECT_EQ(std::string(static_cast<const char*>(address), 12), "mapped bytes");
    const int locked = LockMemoryRegion(address, 12); // may be refused by limits; either is fine
    if (locked == 0) {
        EXPECT_EQ(UnlockMemoryRegion(address, 12), 0);
    }
    EXPECT_EQ(UnmapFileRegion(address, 12), 0);
    close(descriptor);

    ::testing::internal::CaptureStdout();
    // A file mapping with descriptor -1 fails with EBADF. The helper then prints the bare error
    // number, with no text or line break around it.
    EXPECT_EQ(MapFileRegion(nullptr, 12, PROT_READ, MAP_PRIVATE, -1, 0), nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::to_string(EBADF));
}

} // namespace
} // namespace GAME
