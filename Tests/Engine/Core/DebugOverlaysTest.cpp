// The render debugger's rates, draw-call slider and switches, and the profile display's ring of
// frames and averaged sample list.
#include "Engine/Core/DebugOverlays.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/ProfileSamples.h"
#include "Tests/Support/ManualClock.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

/// The overlays read the frame number and the keys from the engine: a bare one, at frame 0 and
/// without an input device.
class OverlayTest : public ::testing::Test {
protected:
    // The overlays are locals of the test bodies, so they are built after this pointer is set and
    // destroyed before TearDown clears it.
    void SetUp() override { gEngine = &engine_; }
    void TearDown() override { gEngine = nullptr; }

    Engine engine_;
};
using RenderDebuggerTest = OverlayTest;
using ProfileDisplayTest = OverlayTest;

InputDevice::PointerEvent Pointer(int32_t kind, float x, float y) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

TEST_F(RenderDebuggerTest, FrameRateKeepsItsLastFigureWhenNoTimePassed) {
    ManualClock clock;
    InitializeClocks();
    RenderDebugger debugger("");
    // At the engine's frame 0 every update counts as a fifteenth frame.
    clock.Advance(300);
    UpdateClocks();
    debugger.Update();
    // Fifteen frames in 300 ms: 15 / 0.3 s = 50.
    EXPECT_FLOAT_EQ(debugger.GetFramesPerSecond(), 50.0f);
    // The clocks were not updated in between, so the elapsed time is 0; dividing by it would turn
    // the rates into infinity or NaN.
    debugger.Update();
    EXPECT_FLOAT_EQ(debugger.GetFramesPerSecond(), 50.0f);
    EXPECT_TRUE(std::isfinite(debugger.GetFacesPerSecond()));
}

TEST_F(RenderDebuggerTest, OffItTakesNoInputAndOnItsKnobDragsTheLimit) {
    RenderDebugger debugger("");
    InputDevice::ButtonEvent key;
    key.keyCode = RenderDebugger::kSwitchAKey;
    EXPECT_FALSE(debugger.HandleButtonEvent(key));
    // While it is off, both handlers return false, which leaves the event to whoever comes next.
    EXPECT_FALSE(debugger.HandlePointerEvent(Pointer(PointerKind::kPress, 5, 5), {1, 1}));
    debugger.SetEnabled(true);
    EXPECT_TRUE(debugger.HandleButtonEvent(key));
    // A pointer moving before the first drawing leaves the frame without a limit.
    EXPECT_FALSE(debugger.HandlePointerEvent(Pointer(PointerKind::kMouseState, 300, 300), {1, 1}));
    EXPECT_EQ(debugger.GetDrawCallLimit(), -1);

    RenderDebugger::Slider slider;
    slider.x = 5;
    slider.y = 700;
    slider.width = 1015;
    slider.height = 25;
    slider.range = 100;
    slider.value = 50;
    // The knob is 15 pixels wide, which leaves 1015 - 15 = 1000 pixels of travel; value 50 of 100
    // puts it at 500, so on screen it starts at x = 5 + 500 = 505.
    EXPECT_EQ(slider.KnobOffset(), 500);
    EXPECT_FALSE(slider.HandlePointerEvent(Pointer(PointerKind::kPress, 100, 710))) << "off the knob";
    // A drag starts only on the knob: 510 lies within its 505 to 520, while 100 above is on the
    // track but beside the knob.
    EXPECT_TRUE(slider.HandlePointerEvent(Pointer(PointerKind::kPress, 510, 710)));
    // x = 255 is 250 pixels from the left edge, a quarter of the 1000 of travel, hence 25 of 100.
    EXPECT_TRUE(slider.HandlePointerEvent(Pointer(PointerKind::kMouseState, 255, 710)));
    EXPECT_EQ(slider.value, 25);
    // A drag past the right end is still consumed, and the value stops at the range.
    EXPECT_TRUE(slider.HandlePointerEvent(Pointer(PointerKind::kMouseState, 5000, 710)));
    EXPECT_EQ(slider.value, 100);
    // A double tap ends the drag and is itself consumed; the move after it is refused because
    // nothing is being dragged.
    EXPECT_TRUE(slider.HandlePointerEvent(Pointer(PointerKind::kDoubleTap, 5000, 710)));
    EXPECT_FALSE(slider.dragging);
    EXPECT_FALSE(slider.HandlePointerEvent(Pointer(PointerKind::kMouseState, 5, 710)));
    // A range of 0 keeps the knob at the left end; a slider no wider than the knob takes drags
    // without moving.
    slider.range = 0;
    EXPECT_EQ(slider.KnobOffset(), 0);
    // 15 - 15 leaves no travel, so a position cannot be turned into a value and the old one stays.
    // The dragging flag is set by hand to reach that case without a press.
    slider.width = 15;
    slider.range = 10;
    slider.dragging = true;
    slider.value = 3;
    EXPECT_TRUE(slider.HandlePointerEvent(Pointer(PointerKind::kMouseState, 500, 710)));
    EXPECT_EQ(slider.value, 3);
}

TEST_F(ProfileDisplayTest, RecordsFramesInARingAndAveragesTheCurrentFramesSamples) {
    ManualClock clock;
    InitializeClocks();
    // The sample table is static and shared by the tests, so leftovers of an earlier one would
    // enter the sums below.
    ProfileSamples::Clear();
    ProfileDisplay display("");
    display.RecordFrame();
    EXPECT_EQ(display.GetCurrentFrame(), 0) << "off, nothing is recorded";
    display.SetEnabled(true);
    for (int frame = 0; frame < 5; ++frame) {
        ProfileSamples::Add(1, 2, 1);
        if (frame == 4) {
            ProfileSamples::Add(2, 9, 3);
        }
        clock.Advance(45);
        // The clocks must be updated before the frame is recorded, since the record takes its 45
        // ms from them.
        UpdateClocks();
        display.RecordFrame();
    }
    // Recording moves the index on from 0, so the fifth frame is record 5.
    EXPECT_EQ(display.GetCurrentFrame(), 5);
    EXPECT_EQ(display.GetRecord(5).timeMs, 45);
    const auto averaged = display.AveragedSamples(5);
    ASSERT_EQ(averaged.size(), 2u);
    // Key 1 sums five frames (10 ms, 5 calls); key 2, only in the current frame, stays 9 ms.
    EXPECT_EQ(averaged[0].key, 1u) << "largest time first";
    EXPECT_FLOAT_EQ(averaged[0].timeMs, 10.0f);
    EXPECT_EQ(averaged[0].hits, 5u);
    EXPECT_EQ(averaged[1].key, 2u);
    EXPECT_FLOAT_EQ(averaged[1].timeMs, 9.0f);
    // With one frame key 1 has only its 2 ms against the 9 ms of key 2, so the order turns round.
    EXPECT_EQ(display.AveragedSamples(1)[0].key, 2u) << "one frame: no averaging";

    InputDevice::ButtonEvent space;
    space.keyCode = ProfileDisplay::kPauseKey;
    // The pause key takes effect although the handler returns false, so the same key press still
    // reaches other layers.
    EXPECT_FALSE(display.HandleButtonEvent(space));
    EXPECT_TRUE(display.IsPaused());
    ProfileSamples::Add(3, 1, 1);
    // Recording while paused still empties the sample table; otherwise the samples would pile up
    // and be charged to the first frame after the pause.
    display.RecordFrame();
    EXPECT_EQ(display.GetCurrentFrame(), 5) << "paused, the ring stands still";
    std::vector<CollectedSample> left;
    ProfileSamples::Collect(left);
    EXPECT_TRUE(left.empty()) << "the paused frame's samples are dropped";
}

TEST_F(ProfileDisplayTest, ShowingItCollectsNamedSamplesFromAFreshTable) {
    ManualClock clock;
    InitializeClocks();
    // Switched on first, so that the check below shows the constructor switching it off.
    ProfileSamples::SetEnabled(true);
    ProfileDisplay display("");
    EXPECT_FALSE(ProfileSamples::IsEnabled()) << "made, the display switches collection off";
    const uint64_t key = ProfileSamples::RegisterName("Region update");
    ProfileSamples::Add(key, 50, 1);
    // Showing the display empties the samples but keeps the registered names: the key made before
    // this still resolves to its name below.
    display.SetEnabled(true);
    EXPECT_TRUE(ProfileSamples::IsEnabled());
    ProfileSamples::Add(key, 3, 1);
    UpdateClocks();
    display.RecordFrame();
    const auto samples = display.AveragedSamples(1);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_FLOAT_EQ(samples[0].timeMs, 3.0f) << "the 50 ticks from before it was shown are gone";
    EXPECT_EQ(SampleName(samples[0].key), "Region update");
    // The number is written as 16 hexadecimal digits, padded with zeros on the left.
    EXPECT_EQ(SampleName(0xabcull), "0000000000000abc") << "a key without a name shows as its number";
    display.SetEnabled(false);
    EXPECT_FALSE(ProfileSamples::IsEnabled());
}

} // namespace
} // namespace GAME::Testing
