/*
 * Checks that TakeLines hands over the collected lines and empties the list in one step, also
 * while other threads are adding.
 */
#include "Engine/Core/StatisticsDisplay.h"

#include <gtest/gtest.h>

#include <thread>

namespace GAME {
namespace {

TEST(StatisticsDisplay, LinesAreTakenOnceAndKeepTheirBars) {
    StatisticsDisplay display;
    display.AddLine("plain");
    display.AddBarLine("bar", {1, 0, 0, 1}, 40.0f);
    const auto lines = display.TakeLines();
    ASSERT_EQ(lines.size(), 2u);
    // A plain line has a bar of length zero.
    EXPECT_EQ(lines[0].barLength, 0.0f);
    EXPECT_EQ(lines[1].barLength, 40.0f);
    EXPECT_EQ(lines[1].colour[0], 1.0f);
    EXPECT_TRUE(display.TakeLines().empty());
}

// Lines added from other threads while the list is taken out are neither lost nor repeated.
TEST(StatisticsDisplay, AddingFromThreadsWhileTakingLosesNothing) {
    StatisticsDisplay display;
    constexpr int kPerThread = 2000;
    std::thread a([&] {
        for (int i = 0; i < kPerThread; ++i) {
            display.AddLine("a");
        }
    });
    std::thread b([&] {
        for (int i = 0; i < kPerThread; ++i) {
            display.AddLine("b");
        }
    });
    size_t taken = 0;
    // Ends by count alone, so a lost line would leave it waiting for ever.
    while (taken < 2 * kPerThread) {
        taken += display.TakeLines().size();
    }
    a.join();
    b.join();
    // A repeated line would push the sum past 4000, whether it was already taken or still in the
    // list.
    EXPECT_EQ(taken + display.GetLineCount(), 2u * kPerThread);
}

} // namespace
} // namespace GAME
