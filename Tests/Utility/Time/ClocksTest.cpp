/*
 * Drives the system, game and gameplay clocks and the timers built on them from a clock that moves
 * only when a test says so. A tick moves that clock and then updates the stored times, as one
 * frame would. The clocks keep their state between tests, so the fixture restores scale, pauses
 * and callbacks, and tests of the scaled clocks compare with a value read at their start instead
 * of with zero.
 */
#include "Utility/Time/Clocks.h"
#include "Utility/Time/Timer.h"

#include "Tests/Support/ManualClock.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// The clocks are process-wide: every test starts them afresh on its own manual clock and
// reads differences.
class ClocksTest : public ::testing::Test {
protected:
    // The scaled clocks are paused across the restart and resumed after it, since a resumed clock
    // counts only from its resume. Their first step then does not reach back to the previous
    // test's clock.
    void SetUp() override {
        SetTimeScale(1.0f);
        PauseGameTime();
        PauseGameplayTime();
        InitializeClocks();
        ResumeGameTime();
        ResumeGameplayTime();
    }
    void TearDown() override {
        // The callbacks hold references to locals of a test that has ended, so they must go before
        // SetTimeScale could call the listener.
        SetFrameTimerResync(nullptr);
        SetTimeScaleListener(nullptr);
        SetTimeScale(1.0f);
    }
    void Tick(int64_t ms) {
        clock_.Advance(ms);
        UpdateClocks();
    }
    Testing::ManualClock clock_;
};

TEST_F(ClocksTest, SystemClockCountsFromTheStart) {
    EXPECT_EQ(SystemTimer::CurrentTime(), 0);
    clock_.Advance(250);
    EXPECT_EQ(SystemTimer::CurrentTime(), 0) << "stored only by an update";
    EXPECT_EQ(SystemTimer::ReadClock(), 250) << "read now";
    UpdateClocks();
    EXPECT_EQ(SystemTimer::CurrentTime(), 250);
}

TEST_F(ClocksTest, HalfScaleDropsTheFractionOfEveryStep) {
    SetTimeScale(0.5f);
    const int32_t game = GameTimer::CurrentTime();
    const int32_t gameplay = GameplayTimer::CurrentTime();
    // Half of 1 ms is cut to 0 in each step and the rest is not carried over, so ten ticks add 0
    // and not 5.
    for (int i = 0; i < 10; ++i) {
        Tick(1);
    }
    EXPECT_EQ(GameTimer::CurrentTime(), game);
    EXPECT_EQ(GameplayTimer::CurrentTime(), gameplay);
    for (int i = 0; i < 10; ++i) {
        Tick(2);
    }
    EXPECT_EQ(GameTimer::CurrentTime(), game + 10);
    EXPECT_EQ(GameplayTimer::CurrentTime(), gameplay + 10);
    // 7 * 0.5 = 3.5 is cut to 3, which with the 10 from before makes 13.
    Tick(7);
    EXPECT_EQ(GameTimer::CurrentTime(), game + 13);
}

TEST_F(ClocksTest, APausedGameClockDoesNotCatchUp) {
    Tick(100);
    const int32_t game = GameTimer::CurrentTime();
    PauseGameTime();
    EXPECT_TRUE(IsGameTimePaused());
    // These 5,000 ms must be lost to the game clock, not added on resume.
    for (int i = 0; i < 50; ++i) {
        Tick(100);
    }
    EXPECT_EQ(GameTimer::CurrentTime(), game);
    ResumeGameTime();
    EXPECT_FALSE(IsGameTimePaused());
    Tick(16);
    EXPECT_EQ(GameTimer::CurrentTime(), game + 16);
}

TEST_F(ClocksTest, ResumingAfterAPauseWithoutUpdatesAddsOnlyTheTimeSinceResume) {
    Tick(10);
    const int32_t game = GameTimer::CurrentTime();
    PauseGameTime();
    clock_.Advance(5000); // the frames stop too, as when the application loses focus
    UpdateClocks();
    ResumeGameTime();
    Tick(20);
    EXPECT_EQ(GameTimer::CurrentTime(), game + 20);
}

TEST_F(ClocksTest, GameplayPausesOnItsOwn) {
    const int32_t game = GameTimer::CurrentTime();
    const int32_t gameplay = GameplayTimer::CurrentTime();
    PauseGameplayTime();
    EXPECT_TRUE(IsGameplayTimePaused());
    Tick(300);
    EXPECT_EQ(GameTimer::CurrentTime(), game + 300);
    EXPECT_EQ(GameplayTimer::CurrentTime(), gameplay);
    ResumeGameplayTime();
    Tick(40);
    EXPECT_EQ(GameplayTimer::CurrentTime(), gameplay + 40);
}

TEST_F(ClocksTest, StaysExactLongAfterSingleFloatsWouldHaveLostMilliseconds) {
    // 2^26 is 67,108,864. Single floats of that size lie 8 apart, so adding 1 to one would give
    // the same number again.
    Tick(int64_t(1) << 26); // some 18.6 hours of play
    const int32_t game = GameTimer::CurrentTime();
    const int32_t gameplay = GameplayTimer::CurrentTime();
    for (int i = 0; i < 25; ++i) {
        Tick(1);
    }
    EXPECT_EQ(GameTimer::CurrentTime(), game + 25);
    EXPECT_EQ(GameplayTimer::CurrentTime(), gameplay + 25);
}

TEST_F(ClocksTest, ScaledClocksStepOnWhenTheSystemClockWraps) {
    Tick(2147483647 - 5); // some 24.8 days
    const int32_t game = GameTimer::CurrentTime();
    const int32_t gameplay = GameplayTimer::CurrentTime();
    // 2147483642 + 10 passes the largest int32 and comes out as -2147483644.
    Tick(10);
    EXPECT_LT(SystemTimer::CurrentTime(), 0) << "the system clock wrapped";
    // The scaled clocks may wrap as well, so the difference is taken unsigned, where wrapping is
    // defined.
    EXPECT_EQ(int32_t(uint32_t(GameTimer::CurrentTime()) - uint32_t(game)), 10);
    EXPECT_EQ(int32_t(uint32_t(GameplayTimer::CurrentTime()) - uint32_t(gameplay)), 10);
}

TEST_F(ClocksTest, ResumeResynchronisesTheFrameTimerAndScaleReachesTheListener) {
    int resyncs = 0;
    float heard = 0.0f;
    SetFrameTimerResync([&] { ++resyncs; });
    SetTimeScaleListener([&](float scale) { heard = scale; });
    PauseGameTime();
    ResumeGameTime();
    PauseGameplayTime();
    ResumeGameplayTime();
    // One call for each of the two resumes; those in SetUp came before the callback was set.
    EXPECT_EQ(resyncs, 2);
    SetTimeScale(0.25f);
    EXPECT_EQ(heard, 0.25f);
    EXPECT_EQ(GetTimeScale(), 0.25f);
}

TEST_F(ClocksTest, NewTimerHasNoDeltaAndNoElapsedTime) {
    Tick(500);
    SystemTimer timer;
    EXPECT_EQ(timer.GetDelta(), 0);
    EXPECT_EQ(timer.GetElapsed(), 0);
    Tick(30);
    EXPECT_EQ(timer.GetElapsed(), 30);
    // Update returns the clock's time, 500 + 30, while the delta counts from the timer's creation.
    EXPECT_EQ(timer.Update(false), 530);
    EXPECT_EQ(timer.GetDelta(), 30);
}

TEST_F(ClocksTest, AveragingCoversTheLastTenDeltas) {
    SystemTimer timer;
    for (int64_t step : {10, 20, 30}) {
        Tick(step);
        timer.Update(true);
    }
    // (10 + 20 + 30) / 3: a history not yet full is divided by the deltas it holds, not by ten.
    EXPECT_EQ(timer.GetDelta(), 20);

    // Ten more of 5: the first three are replaced, the history holds ten fives.
    for (int i = 0; i < 10; ++i) {
        Tick(5);
        timer.Update(true);
    }
    EXPECT_EQ(timer.GetDelta(), 5);
    Tick(15);
    timer.Update(true);
    EXPECT_EQ(timer.GetDelta(), 6) << "(9 * 5 + 15) / 10";

    Tick(50);
    // An update without averaging gives the plain step and also empties the history.
    timer.Update(false);
    EXPECT_EQ(timer.GetDelta(), 50);
    Tick(7);
    timer.Update(true);
    EXPECT_EQ(timer.GetDelta(), 7) << "the history restarted";
}

TEST_F(ClocksTest, AveragesRoundDown) {
    GameTimer timer;
    for (int64_t step : {1, 2}) {
        Tick(step);
        timer.Update(true);
    }
    // (1 + 2) / 2 = 1.5, cut to 1.
    EXPECT_EQ(timer.GetDelta(), 1);
}

} // namespace
} // namespace GAME
