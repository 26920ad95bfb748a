// The detail map window's scrolling, zooming, legend and pause, driven with pointer and gesture
// events on a hand-built window record; the expected values come from the stated rules.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Options/KeyBindings.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIDetailMap.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace GAME {
namespace {

// Drives the window through its public handlers and reads back scroll, drag offset, zoom and
// highlights. A drag or two-finger pan first collects in the drag offset, goes into the scroll
// when the fingers lift, and reaches the map widget at the next Update. Update also counts down
// the legend highlight and the hold on dragging after a pinch. The records are added before they
// are opened, and the window loads its own once the game engine exists. Opening the window pauses
// gameplay time, so the teardown closes it and resumes the clock.
class DetailMapWindow : public Testing::WidgetScreen {
protected:
    DetailMapWindow() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        // The layout is as large as the test screen, so its scale is 1 and pointer positions can
        // be read as layout positions. The pane covers 24 to 536 on both axes.
        AddRecord("Records/UI/Map.dbr", Record()
                                            .Int("windowDefaultExtentX", 1024)
                                            .Int("windowDefaultExtentY", 768)
                                            .Int("MapPaneX", 24)
                                            .Int("MapPaneY", 24)
                                            .Int("MapPaneWidth", 512)
                                            .Int("MapPaneHeight", 512));
        // The height is left out on purpose, so that the scale has to cope with a missing extent.
        AddRecord("Records/UI/NoExtent.dbr", Record().Int("windowDefaultExtentX", 800).Int("MapPaneWidth", 256));
        AddRecord("Records/UI/SmallMap.dbr", Record()
                                                 .Int("windowDefaultExtentX", 800)
                                                 .Int("windowDefaultExtentY", 600)
                                                 .Text("windowScreenAlignmentX", "Center")
                                                 .Text("windowScreenAlignmentY", "Center")
                                                 .Int("MapPaneX", 24)
                                                 .Int("MapPaneY", 24)
                                                 .Int("MapPaneWidth", 512)
                                                 .Int("MapPaneHeight", 512));
        // A 32-pixel button at 800, 100 has its centre at 816, 116, right of the pane. The legend
        // test presses there.
        AddRecord("Records/InGameUI/DetailMap/IconButtonQuest.dbr",
                  Record()
                      .Text("bitmapNameUp", Texture("quest", 32, 32, {200, 60, 40, 255}))
                      .Int("bitmapPositionX", 800)
                      .Int("bitmapPositionY", 100));
        // The teleports' and the respawn stones' buttons laid over each other, to show which is drawn last.
        AddRecord("Records/InGameUI/DetailMap/IconButtonTeleports.dbr",
                  Record()
                      .Text("bitmapNameUp", Texture("teleports", 32, 32, {40, 60, 220, 255}))
                      .Int("bitmapPositionX", 800)
                      .Int("bitmapPositionY", 300));
        AddRecord("Records/InGameUI/DetailMap/IconButtonRespawn.dbr",
                  Record()
                      .Text("bitmapNameUp", Texture("respawn", 32, 32, {40, 220, 60, 255}))
                      .Int("bitmapPositionX", 800)
                      .Int("bitmapPositionY", 300));
        AddRecord("Records/InGameUI/DetailMap/BackgroundImage.dbr",
                  Record().Text("bitmapName", Texture("panel", 1024, 768, {40, 30, 20, 255})));
        AddRecord("Records/InGameUI/DetailMap/CloseButton.dbr",
                  Record()
                      .Text("bitmapNameUp", Texture("close", 32, 32, {200, 200, 200, 255}))
                      .Int("bitmapPositionX", 980)
                      .Int("bitmapPositionY", 8));
        OpenRecords();
        rules_ = CreateGameEngine();
        map_->LoadFromRecord("Records/UI/Map.dbr");
    }
    void TearDown() override {
        map_->SetOpen(false);
        // The window's map picture lives on the device, so it goes before the device does.
        map_.reset();
        // The pause is not held by the window object, so it is lifted here whatever the test left
        // behind.
        ResumeGameplayTime();
        DestroyGameEngine();
        WidgetScreen::TearDown();
    }
    static InputDevice::PointerEvent Pointer(int32_t kind, float x, float y, bool down) {
        InputDevice::PointerEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        event.primary = down ? 1 : 0;
        return event;
    }
    // The centre is in the same pixels as a pointer position, and the spread is given for each
    // axis. `ended` marks the last sample of a gesture, the one that moves a pan into the scroll.
    static InputDevice::TwoFingerEvent Pinch(float x, float y, float spreadX, float spreadY, bool ended = false) {
        InputDevice::TwoFingerEvent gesture;
        gesture.kind = TwoFingerKind::kPinch;
        gesture.ended = ended ? 1 : 0;
        gesture.centreX = x;
        gesture.centreY = y;
        gesture.spreadX = spreadX;
        gesture.spreadY = spreadY;
        return gesture;
    }
    // Passes the event with the window at the origin and at scale 1, so x and y are used as given.
    // The result tells whether the window took the event.
    bool Point(int32_t kind, float x, float y, bool down) {
        return map_->HandlePointerEvent(Pointer(kind, x, y, down), {0.0f, 0.0f}, nullptr, {1.0f, 1.0f});
    }

    GameEngine* rules_ = nullptr;
    // The window is constructed together with the fixture, before SetUp has a screen, records or
    // rules. Loading it therefore waits until the end of SetUp.
    std::unique_ptr<UIDetailMap> map_ = std::make_unique<UIDetailMap>();
};

TEST_F(DetailMapWindow, AWindowRecordWithoutAnExtentKeepsScaleOneAndAFiniteZoom) {
    UIDetailMap other;
    other.LoadFromRecord("Records/UI/NoExtent.dbr");
    EXPECT_EQ(other.GetWindowScale(), 1.0f) << "an extent of 0 would give an infinite scale";
    EXPECT_TRUE(std::isfinite(other.ContentScaleFor({1.0f, 1.0f})));
    EXPECT_EQ(map_->GetWindowScale(), 1.0f) << "1024 x 768 fits the layout as it stands";
    UIDetailMap empty;
    empty.LoadFromRecord("");
    EXPECT_EQ(empty.GetWindowScale(), 1.0f);
}

TEST_F(DetailMapWindow, ARecordLaidOutSmallerThanTheScreenIsScaledUpAndStaysCentred) {
    UIDetailMap small;
    small.LoadFromRecord("Records/UI/SmallMap.dbr");
    // 800 x 600 fits 1024 x 768 at 1.28, which fills the screen: the window's corner is the
    // screen's, and the pane grows with it.
    EXPECT_FLOAT_EQ(small.GetWindowScale(), 1.28f);
    EXPECT_FLOAT_EQ(small.GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(small.GetPosition().y, 0.0f);
    // The pane starts at 24 * 1.28 = 30.72 and is 512 * 1.28 = 655.36 wide, so its right edge at
    // 686.08 stays on the screen.
    const Rect pane = small.PaneOnScreen({0.0f, 0.0f}, {1.0f, 1.0f});
    EXPECT_FLOAT_EQ(pane.x, 24.0f * 1.28f);
    EXPECT_FLOAT_EQ(pane.y, 24.0f * 1.28f);
    EXPECT_FLOAT_EQ(pane.width, 512.0f * 1.28f);
    EXPECT_LE(pane.x + pane.width, 1024.0f);
}

TEST_F(DetailMapWindow, OpeningStopsGameplayAndClosingBringsTheViewBackToTheHero) {
    // The result matters to the caller: false leaves the cancel and the touch to whatever lies
    // behind, so a closed window must not claim them.
    EXPECT_FALSE(map_->HandleCancel()) << "closed, the cancel goes on to the next window";
    EXPECT_FALSE(Point(PointerKind::kPress, 100.0f, 100.0f, true)) << "a closed map takes nothing";
    map_->SetOpen(true);
    EXPECT_TRUE(IsGameplayTimePaused());
    map_->Update(16);

    // One finger drags 64 pixels right and 128 down: the 512-pixel pane shows 2 x 40 = 80 units.
    EXPECT_TRUE(Point(PointerKind::kPress, 200.0f, 200.0f, true));
    EXPECT_TRUE(map_->IsDragging());
    EXPECT_TRUE(Point(PointerKind::kDrag, 264.0f, 328.0f, true));
    // One pixel is 80 / 512 = 0.15625 units, so 64 pixels give 10 and 128 give 20.
    EXPECT_FLOAT_EQ(map_->GetDragOffset().x, 64.0f * 80.0f / 512.0f);
    EXPECT_FLOAT_EQ(map_->GetDragOffset().z, 128.0f * 80.0f / 512.0f);
    // The travel is the pointer's own, not rounded to whole pixels.
    EXPECT_TRUE(Point(PointerKind::kDrag, 264.5f, 328.25f, true));
    EXPECT_FLOAT_EQ(map_->GetDragOffset().x, 64.5f * 80.0f / 512.0f);
    EXPECT_FLOAT_EQ(map_->GetDragOffset().z, 128.25f * 80.0f / 512.0f);
    // Back to the earlier point, so that the release leaves exactly 10 and 20 in the scroll.
    EXPECT_TRUE(Point(PointerKind::kDrag, 264.0f, 328.0f, true));
    EXPECT_TRUE(Point(PointerKind::kRelease, 264.0f, 328.0f, false));
    EXPECT_FALSE(map_->IsDragging());
    EXPECT_FLOAT_EQ(map_->GetScroll().x, 10.0f) << "the drag went into the scroll";
    EXPECT_FLOAT_EQ(map_->GetScroll().z, 20.0f);
    // The widget gets the new scroll at an update, not at the release itself.
    map_->Update(16);
    EXPECT_FLOAT_EQ(map_->GetMapWidget().scrollOffset_.x, 10.0f);
    // The pane ends at 536 on both axes. A press beyond it is still taken, so it cannot reach what
    // lies behind the window.
    EXPECT_TRUE(Point(PointerKind::kPress, 900.0f, 600.0f, true)) << "the open map takes every event";
    EXPECT_FALSE(map_->IsDragging()) << "outside the pane nothing is dragged";
    Point(PointerKind::kRelease, 900.0f, 600.0f, false);

    EXPECT_TRUE(map_->HandleCancel());
    EXPECT_FALSE(map_->IsOpen());
    EXPECT_FALSE(IsGameplayTimePaused());
    EXPECT_EQ(map_->GetScroll().x, 0.0f) << "reopened, the map is centred again";
    EXPECT_EQ(map_->GetScroll().z, 0.0f);
}

TEST_F(DetailMapWindow, PinchingZoomsWithinItsBoundsAndAZeroSpreadNeverSpoilsTheZoom) {
    map_->SetOpen(true);
    UIDetailMapWidget& widget = map_->GetMapWidget();
    // Set by hand to a value between the bounds, so that a change either way can be seen.
    widget.zoom_ = 70.0f;
    // A spread of 0 on both axes gives nothing to divide by, so the following sample can only
    // serve as a new starting point.
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.2f, 0.1f)));
    EXPECT_EQ(widget.zoom_, 70.0f) << "after a sample with no spread the next one is only recorded";
    // One axis level before: only the other counts. 0.1 to 0.11 is r = 1.1, so the zoom drops by 20.
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.0f, 0.11f)));
    EXPECT_NEAR(widget.zoom_, 70.0f + (1.0f - 0.11f / 0.1f) * 200.0f, 1e-3f);
    // The x spread was 0 in the sample before, and 0.3 / 0 would be infinite. The y spread is
    // unchanged, a ratio of 1 that moves nothing.
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.3f, 0.11f)));
    EXPECT_TRUE(std::isfinite(widget.zoom_)) << "a previous spread of 0 on one axis is skipped";
    // Spreading the fingers to twice their distance lowers the zoom by 200 before the bounds.
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.6f, 0.22f)));
    EXPECT_EQ(widget.zoom_, UIDetailMapWidget::kMinZoom);
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.6f, 0.22f, true)));
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.6f, 0.2f)));
    // The spread falls to a tenth on both axes: (1 - 0.1) * 200 = 180 upwards, past the upper
    // bound.
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.06f, 0.02f)));
    EXPECT_EQ(widget.zoom_, UIDetailMapWidget::kMaxZoom) << "closing the fingers goes no farther than 100";
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(300.0f, 300.0f, 0.06f, 0.02f, true)));
    EXPECT_FALSE(map_->IsPanning());
}

TEST_F(DetailMapWindow, TwoFingersPanAndTheFingersJustLiftedFromAPinchDoNotDrag) {
    map_->SetOpen(true);
    map_->LoadResources();
    map_->Update(16);
    // The first sample only fixes where the pan starts. The spread stays at 0.2 throughout, so the
    // zoom and with it the units per pixel do not change.
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(200.0f, 200.0f, 0.2f, 0.2f)));
    EXPECT_TRUE(map_->IsPanning());
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(232.0f, 200.0f, 0.2f, 0.2f)));
    // The centre moved 32 pixels: 32 * 80 / 512 = 5 units, which the ending sample then puts into
    // the scroll.
    EXPECT_FLOAT_EQ(map_->GetDragOffset().x, 32.0f * 80.0f / 512.0f);
    EXPECT_TRUE(map_->HandlePinchGesture(Pinch(232.0f, 200.0f, 0.2f, 0.2f, true)));
    EXPECT_FLOAT_EQ(map_->GetScroll().x, 5.0f);
    // A gesture on the window holds one-finger drags off for ten updates.
    EXPECT_EQ(map_->GetPinchCountdown(), UIDetailMap::kPinchCountdown);
    // The countdown starts when the gesture ends. Nine updates leave one to go, so the next press
    // is taken by the window but starts no drag.
    for (int i = 0; i < 9; ++i) {
        map_->Update(16);
    }
    EXPECT_TRUE(Point(PointerKind::kPress, 300.0f, 300.0f, true));
    EXPECT_FALSE(map_->IsDragging()) << "the ninth update after the pinch";
    Point(PointerKind::kRelease, 300.0f, 300.0f, false);
    // The finger was lifted above because a drag begins with a press. This tenth update ends the
    // hold, and a fresh press is needed to show it.
    map_->Update(16);
    EXPECT_TRUE(Point(PointerKind::kPress, 300.0f, 300.0f, true));
    EXPECT_TRUE(map_->IsDragging()) << "the tenth lets the finger drag again";
    Point(PointerKind::kRelease, 300.0f, 300.0f, false);
}

TEST_F(DetailMapWindow, AQuestLegendButtonHighlightsQuestIconsForOneSecond) {
    map_->SetOpen(true);
    // The row is tied to its kind by the assertion, so a reordered legend fails here and not in
    // the checks that follow.
    const size_t questRow = 8;
    ASSERT_EQ(UIDetailMap::kLegend[questRow].kind, MapMarkerKind::QuestItem);
    EXPECT_TRUE(Point(PointerKind::kPress, 816.0f, 116.0f, true));
    // The highlight starts with the press, before the release. It is kept for each marker kind, so
    // the merchants checked at the end stay at 0.
    EXPECT_EQ(HighlightOf(map_->GetLegendHighlight(), MapMarkerKind::QuestItem), 1000);
    EXPECT_EQ(MapIconSize(HighlightOf(map_->GetLegendHighlight(), MapMarkerKind::QuestItem)), 44);
    Point(PointerKind::kRelease, 816.0f, 116.0f, false);
    map_->Update(500);
    EXPECT_EQ(HighlightOf(map_->GetLegendHighlight(), MapMarkerKind::QuestItem), 500);
    map_->Update(500);
    // One update more than the 1000 ms need: the time left stops at 0 and does not turn negative.
    map_->Update(16);
    EXPECT_EQ(HighlightOf(map_->GetLegendHighlight(), MapMarkerKind::QuestItem), 0);
    EXPECT_EQ(HighlightOf(map_->GetLegendHighlight(), MapMarkerKind::Merchant), 0);
    EXPECT_TRUE(map_->HandleAction(HudAction::kCenterMap)) << "the centring key";
    // Ties the binding's name to the index the window acts on, so the two cannot drift apart
    // unnoticed.
    EXPECT_EQ(KeyBindings::GetActionIndex("MapWindow_CenterMap"), HudAction::kCenterMap);
    // An action that is not the window's own is refused, which leaves it to others.
    EXPECT_FALSE(map_->HandleAction(4));
}

TEST_F(DetailMapWindow, TheTeleportsButtonIsDrawnAfterTheRespawnAndShrineButtons) {
    map_->SetOpen(true);
    map_->Update(16);
    ClearScreen();
    map_->Render(*canvas_, {0.0f, 0.0f}, {1.0f, 1.0f}, 1.0f);
    // Drawing still held by the canvas is carried out before the pixel is read back.
    canvas_->Flush(false);
    // Both buttons lie at 800, 300 and are 32 pixels wide, so this is the centre of each. Their
    // pictures are opaque and drawn at full alpha, so the pixel has exactly the colour of the one
    // drawn last.
    const Testing::Pixel p = At(816, 316);
    EXPECT_EQ(p[0], 40);
    EXPECT_EQ(p[1], 60) << "the respawn stones' green lies under the teleports' blue";
    EXPECT_EQ(p[2], 220);
}

} // namespace
} // namespace GAME
