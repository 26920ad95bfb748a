// Sliders, bar graphs, progress bars and pop-up menus on a 4:3 and a 16:9 screen: values set by
// dragging and by code, fills drawn where the value puts them, menu items picked by the finger.
#include "WidgetFixture.h"

#include "Main/Widgets/UIBarGraph.h"
#include "Main/Widgets/UIDropMenu.h"
#include "Main/Widgets/UISlider.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GAME {
namespace {

using Testing::Pixel;
constexpr Pixel kBlack{0, 0, 0, 255};

// Coordinates are screen pixels, so tests that think in layout units must scale them first.
InputDevice::PointerEvent Touch(int32_t kind, float x, float y) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

// Keeps every notified value in order, so its length tells how often the slider reported and not
// just what it ended on.
struct SliderRecorder : UISliderListener {
    void OnSliderChanged(UISlider* /*slider*/, float value) override { values.push_back(value); }
    std::vector<float> values;
};

// Selecting and closing are recorded apart, because a release can close the menu without choosing
// anything.
struct MenuRecorder : UIDropMenuListener {
    void OnItemSelected(const std::string& tag) override { selected.push_back(tag); }
    void OnMenuClosed() override { ++closed; }
    std::vector<std::string> selected;
    int closed = 0;
};

// Runs each test once per screen size. Positions are written in layout units and turned into
// pixels by the screen's scale, so the same numbers serve both screens.
class Values : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Values() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        const std::string cap = Texture("cap", 10, 10, {90, 90, 90, 255});
        const std::string wideCap = Texture("widecap", 20, 20, {90, 90, 90, 255});
        // Equal caps of 10 leave the centre piece at its full 200, from 110 to 310. The thumb is
        // 16 by 24 and centred on its point, so it is wider than a touch needs and taller than the
        // track.
        AddRecord("Records/UI/Slider.dbr", Record()
                                               .Text("bitmapSliderLeft", cap)
                                               .Text("bitmapSliderCenter", Texture("track", 8, 6, {0, 0, 160, 255}))
                                               .Text("bitmapSliderRight", cap)
                                               .Int("sliderPositionX", 100)
                                               .Int("sliderPositionY", 200)
                                               .Int("sliderSizeX", 200)
                                               .Int("sliderSizeY", 20)
                                               .Text("bitmapNameUp", Texture("thumb", 16, 24, {0, 200, 0, 255}))
                                               .Text("bitmapAlignX", "Center")
                                               .Text("bitmapAlignY", "Center"));
        // Caps 10 and 20 wide on a slider 10 wide: no centre left to drag along.
        AddRecord("Records/UI/Narrow.dbr", Record()
                                               .Text("bitmapSliderLeft", wideCap)
                                               .Text("bitmapSliderRight", cap)
                                               .Int("sliderPositionX", 100)
                                               .Int("sliderPositionY", 200)
                                               .Int("sliderSizeX", 10)
                                               .Int("sliderSizeY", 20)
                                               .Text("bitmapNameUp", Texture("thumb", 16, 24, {0, 200, 0, 255}))
                                               .Text("bitmapAlignX", "Center")
                                               .Text("bitmapAlignY", "Center"));
        // The two textures differ only in red, 60 for empty and 250 for full, so the checks need
        // to read just the first channel. The bar takes its size from them.
        const std::string empty = Texture("empty", 200, 20, {60, 0, 0, 255});
        const std::string full = Texture("full", 200, 20, {250, 0, 0, 255});
        AddRecord("Records/UI/Bar.dbr", Record()
                                            .Text("bitmapEmptyName", empty)
                                            .Text("bitmapFullName", full)
                                            .Int("bitmapPositionX", 100)
                                            .Int("bitmapPositionY", 50));
        AddRecord("Records/UI/Tall.dbr", Record()
                                             .Text("bitmapEmptyName", Texture("tallempty", 20, 100, {60, 0, 0, 255}))
                                             .Text("bitmapFullName", Texture("tallfull", 20, 100, {250, 0, 0, 255}))
                                             .Int("bitmapPositionX", 10)
                                             .Int("bitmapPositionY", 10));
        AddRecord(UIDropMenu::kNormalStyle, Record().Int("fontSize", 16));
        AddRecord(UIDropMenu::kBrightStyle, Record().Int("fontSize", 16).Float("fontColorBlue", 0.0f));
        AddRecord("Records/UI/FontStyles/Header.dbr", Record().Int("fontSize", 12));
        OpenRecords();
    }
    // Turns a layout point into screen pixels, with a separate factor for each axis as the two may
    // differ.
    Vec2 P(float x, float y) const { return {x * Scale().x, y * Scale().y}; }
    // The scaled point is cut down to a whole pixel, so samples should keep some distance from an
    // edge that is being checked.
    Pixel Seen(float x, float y) const { return At(static_cast<int>(x * Scale().x), static_cast<int>(y * Scale().y)); }
    // Sends a pointer event of the given kind, not just drags, at a layout point, and returns
    // whether the slider took it.
    bool Drag(UISlider& slider, int32_t kind, float x, float y) {
        const Vec2 p = P(x, y);
        return slider.HandlePointerEvent(Touch(kind, p.x, p.y), {0, 0}, nullptr, Scale());
    }
};

TEST_P(Values, ASliderFollowsTheDraggedThumbAndEndsOnEitherRelease) {
    UISlider slider;
    SliderRecorder listener;
    slider.LoadFromRecord("Records/UI/Slider.dbr");
    slider.AddListener(&listener);
    // Centre piece from 110, 200 wide; value 0 puts the thumb at its start.
    EXPECT_TRUE(Drag(slider, PointerKind::kPress, 200, 210)); // the track, away from the thumb
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_TRUE(listener.values.empty());

    // At value 0 the thumb is centred on 110, 210 and covers 102 to 118 across, so this press
    // grabs it two units off its centre.
    EXPECT_TRUE(Drag(slider, PointerKind::kPress, 112, 212));
    EXPECT_TRUE(slider.IsDragging());
    EXPECT_TRUE(slider.GetThumb().IsDown());
    EXPECT_TRUE(listener.values.empty());                    // a press changes no value
    EXPECT_TRUE(Drag(slider, PointerKind::kDrag, 210, 400)); // far below: still ours while dragging
    // The value comes from the pointer alone: (210 - 110) / 200 = 0.5. The two units between the
    // grab point and the thumb's centre are not carried along, or the result would be 0.49.
    EXPECT_NEAR(slider.GetValue(), 0.5f, 1e-4f);
    Drag(slider, PointerKind::kDrag, 50, 210);
    EXPECT_EQ(slider.GetValue(), 0.0f);
    // Past either end the value is clamped: 50 lies left of 110 and gives 0, 400 lies right of 310
    // and gives 1.
    Drag(slider, PointerKind::kDrag, 400, 210);
    EXPECT_EQ(slider.GetValue(), 1.0f);
    // One notice for each of the three drags, and none from the presses.
    EXPECT_EQ(listener.values.size(), 3u);

    // A quick lift ends the drag like any release: later moves change nothing.
    Drag(slider, PointerKind::kDoubleTap, 400, 600);
    EXPECT_FALSE(slider.IsDragging());
    EXPECT_FALSE(slider.GetThumb().IsDown());
    EXPECT_FALSE(Drag(slider, PointerKind::kDrag, 150, 600));
    EXPECT_EQ(slider.GetValue(), 1.0f);

    // The drawn thumb sits where the value puts it.
    slider.SetValue(0.25f);
    ClearScreen();
    slider.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // A value of 0.25 puts the thumb's centre at 110 + 0.25 * 200 = 160, reaching from 152 to 168.
    // The next two samples hit the bare centre piece and the left cap.
    EXPECT_EQ(Seen(160, 205), (Pixel{0, 200, 0, 255}));
    EXPECT_EQ(Seen(250, 210), (Pixel{0, 0, 160, 255}));
    EXPECT_EQ(Seen(105, 210), (Pixel{90, 90, 90, 255}));
    slider.SetValue(1.5f); // stored as given until a drag clamps it
    EXPECT_EQ(slider.GetValue(), 1.5f);
}

TEST_P(Values, ASliderWithoutACentrePieceKeepsItsValue) {
    UISlider slider;
    SliderRecorder listener;
    slider.LoadFromRecord("Records/UI/Narrow.dbr");
    slider.AddListener(&listener);
    // With a centre of no width the value cannot shift the thumb, so it stays at 120 even for 0.4.
    slider.SetValue(0.4f);
    // The thumb sits at the centre start, 120; the centre is 10 + (10 - 20) = 0 wide.
    EXPECT_TRUE(Drag(slider, PointerKind::kPress, 120, 210));
    ASSERT_TRUE(slider.IsDragging());
    Drag(slider, PointerKind::kDrag, 200, 210);
    // Turning a position into a value would divide by a width of zero. The drag must leave the
    // value alone and send no notice.
    EXPECT_EQ(slider.GetValue(), 0.4f);
    EXPECT_TRUE(listener.values.empty());
}

TEST_P(Values, BarsFillFromTheirSideAndClampTheirValue) {
    UIBarGraphHorizontal bar;
    bar.LoadFromRecord("Records/UI/Bar.dbr");
    EXPECT_EQ(bar.GetRect(), (Rect{100, 50, 200, 20}));
    bar.SetValue(0.25f);
    ClearScreen();
    bar.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // A quarter of 200 is 50 units, so the fill ends at 150; the samples lie ten units to either
    // side of that edge.
    EXPECT_EQ(Seen(140, 60)[0], 250);
    EXPECT_EQ(Seen(160, 60)[0], 60);

    UIBarGraphHorizontalReverse reverse;
    reverse.LoadFromRecord("Records/UI/Bar.dbr");
    reverse.SetValue(0.25f);
    ClearScreen();
    reverse.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // Drawn plainly, the reverse bar keeps its fill at the right: 250 to 300 at the same value,
    // with the edge again between the samples.
    EXPECT_EQ(Seen(240, 60)[0], 60);
    EXPECT_EQ(Seen(260, 60)[0], 250);
    // Blended, the reverse bar fills from the left.
    ClearScreen();
    reverse.RenderBlended(*canvas_, {0, 0}, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, {1, 1, 1, 1}, Scale());
    EXPECT_EQ(Seen(140, 60)[0], 250);

    UIBarGraphVertical tall;
    tall.LoadFromRecord("Records/UI/Tall.dbr");
    tall.SetValue(0.3f);
    ClearScreen();
    tall.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // Fills from the bottom up: 0.3 of 100 units covers 80 to 110, so 100 is full and 70 is still
    // empty.
    EXPECT_EQ(Seen(20, 100)[0], 250);
    EXPECT_EQ(Seen(20, 70)[0], 60);

    // Unlike the slider's SetValue, a bar clamps when the value is stored, so GetValue never gives
    // back the -0.5 or 1.5 handed in here.
    for (const auto& [given, stored] : {std::pair{-0.5f, 0.0f}, std::pair{1.5f, 1.0f}, std::pair{0.7f, 0.7f}}) {
        bar.SetValue(given);
        EXPECT_EQ(bar.GetValue(), stored);
    }
    bar.SetValue(0.0f);
    ClearScreen();
    bar.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // One unit inside the left edge, where even a sliver of fill at value 0 would show.
    EXPECT_EQ(Seen(101, 60)[0], 60);

    UIWidget* hit = nullptr;
    const Vec2 inside = P(299, 69);
    // The bar's value is still 0, so this shows that the whole rectangle takes touches and not
    // just the filled part. 299, 69 is just inside its far corner and 301 is just past the right
    // edge.
    EXPECT_TRUE(bar.HandlePointerEvent(Touch(PointerKind::kDrag, inside.x, inside.y), {0, 0}, &hit, Scale()));
    EXPECT_EQ(hit, &bar);
    const Vec2 outside = P(301, 60);
    EXPECT_FALSE(bar.HandlePointerEvent(Touch(PointerKind::kPress, outside.x, outside.y), {0, 0}, nullptr, Scale()));
}

TEST_P(Values, ProgressBarsSplitTheirWidthIntoFilledAndRemainingParts) {
    // Written in lower case but named with capitals below, so the lookup has to match names
    // regardless of case.
    folder_.Write("ui/filled.dds", Testing::SolidDds(8, 12, {0, 250, 0, 255}));
    folder_.Write("ui/left.dds", Testing::SolidDds(8, 12, {0, 0, 250, 255}));
    UIProgressBar progress(101, "UI/filled.dds", "UI/left.dds");
    progress.SetPosition({100, 300});
    progress.SetProgress(0.5f);
    // An odd width shows the rounding: 101 * 0.5 = 50.5 is cut to 50, and the remainder is taken
    // from the total, 101 - 50 = 51. The parts add up to the full width with neither gap nor
    // overlap.
    EXPECT_EQ(progress.GetFilledWidth(), 50);
    EXPECT_EQ(progress.GetRemainingWidth(), 51);
    EXPECT_EQ(progress.GetHeight(), 12);
    ClearScreen();
    // The scale comes before the origin here, the other way round from the other widgets' Render.
    // Both are pairs of floats, so swapped arguments could easily go unnoticed.
    progress.Render(*canvas_, Scale(), {0, 0});
    EXPECT_EQ(Seen(140, 305), (Pixel{0, 250, 0, 255}));
    EXPECT_EQ(Seen(160, 305), (Pixel{0, 0, 250, 255}));
    progress.SetProgress(0.0f);
    ClearScreen();
    progress.Render(*canvas_, Scale(), {0, 0});
    EXPECT_EQ(Seen(101, 305), (Pixel{0, 0, 250, 255}));
}

TEST_P(Values, MenuItemsArePickedOnlyUnderTheFinger) {
    UIDropMenu menu;
    MenuRecorder listener;
    menu.SetListener(&listener);
    menu.SetPosition({200, 100});
    for (const char* tag : {"tagTrade", "tagChat", "tagRemove"}) {
        menu.AddItem(tag);
    }
    // Drawing comes before the measurements and touches, which rely on the menu's rectangle and
    // line height.
    menu.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    // A line is the font size of 16 and 3 more. Three items make 57, and the menu is centred on
    // its position: 100 - 57 / 2 = 71.5.
    EXPECT_EQ(menu.GetLineHeight(), 19.0f);
    EXPECT_EQ(menu.GetMenuRect().height, 57.0f);
    EXPECT_EQ(menu.GetMenuRect().y, 71.5f);
    EXPECT_GE(menu.GetMenuRect().width, 70.0f);

    const float midX = 200;
    // Rows start at 71.5, 90.5 and 109.5, so 80 lies on the first item, while the release at 110
    // further down just reaches the third.
    EXPECT_TRUE(menu.HandlePointerEvent(Touch(PointerKind::kDrag, midX, 80), {0, 0}, nullptr, {1, 1}));
    EXPECT_TRUE(menu.IsHighlighted(0));
    // Dragging off the menu clears the highlight and is not taken, but it does not close the menu.
    EXPECT_FALSE(menu.HandlePointerEvent(Touch(PointerKind::kDrag, 10, 10), {0, 0}, nullptr, {1, 1}));
    EXPECT_FALSE(menu.IsHighlighted(0));
    EXPECT_TRUE(menu.HandlePointerEvent(Touch(PointerKind::kRelease, midX, 110), {0, 0}, nullptr, {1, 1}));
    EXPECT_EQ(listener.selected, (std::vector<std::string>{"tagRemove"}));
    EXPECT_EQ(listener.closed, 1);
    // A double tap picks like a release. Closing is only reported to the listener; the menu object
    // itself goes on answering touches.
    EXPECT_TRUE(menu.HandlePointerEvent(Touch(PointerKind::kDoubleTap, midX, 72), {0, 0}, nullptr, {1, 1}));
    EXPECT_EQ(listener.selected.back(), "tagTrade");
    EXPECT_FALSE(menu.HandlePointerEvent(Touch(PointerKind::kRelease, 10, 10), {0, 0}, nullptr, {1, 1}));
    EXPECT_EQ(listener.selected.size(), 2u);
    // All three lifts closed the menu, including the last one outside it, which chose nothing and
    // was not taken.
    EXPECT_EQ(listener.closed, 3);
}

TEST_P(Values, AReleaseOverTheHeadersOrInAnEmptyMenuSelectsNothing) {
    // The mark ^n breaks the line: two lines of 12 with one unit between them make 25, and 3 more
    // give 28. A lone ^ at the end starts no new line, and an empty text has no height at all.
    EXPECT_EQ(UIDropMenu::TextHeight(L"a^nb", 12) + 3, 28.0f);
    EXPECT_EQ(UIDropMenu::TextHeight(L"", 12), 0.0f);
    EXPECT_EQ(UIDropMenu::TextHeight(L"a^", 12), 12.0f);

    UIDropMenu menu;
    MenuRecorder listener;
    menu.SetListener(&listener);
    // The menu's position is given in screen pixels, so the point is scaled here even though
    // Render receives the scale as well.
    menu.SetPosition({P(500, 400).x, P(500, 400).y});
    menu.AddHeaderLine(L"Brannoc", "Records/UI/FontStyles/Header.dbr");
    menu.AddItem("tagTrade");
    menu.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    const Rect r = menu.GetMenuRect();
    const float centreX = r.x + r.width / 2;
    // The rectangle is in pixels too, so its edges can be used directly as touch points. Two
    // pixels from the top lies on the header: the touch is taken and closes the menu without a
    // selection.
    EXPECT_TRUE(menu.HandlePointerEvent(Touch(PointerKind::kRelease, centreX, r.y + 2), {0, 0}, nullptr, Scale()));
    EXPECT_TRUE(listener.selected.empty());
    EXPECT_EQ(listener.closed, 1);
    // Below the header the item is picked.
    EXPECT_TRUE(
        menu.HandlePointerEvent(Touch(PointerKind::kRelease, centreX, r.y + r.height - 2), {0, 0}, nullptr, Scale()));
    EXPECT_EQ(listener.selected, (std::vector<std::string>{"tagTrade"}));

    UIDropMenu empty;
    // Shares the listener with the menu above, so the counts carry on from one selection and two
    // closings.
    empty.SetListener(&listener);
    empty.SetPosition({100, 100});
    empty.AddHeaderLine(L"Nobody", "Records/UI/FontStyles/Header.dbr");
    empty.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    empty.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    const Rect e = empty.GetMenuRect();
    // Aims at the bottom, where the item was picked in the other menu. With no items the release
    // must not index into the empty list; it is still taken and closes the menu.
    EXPECT_TRUE(
        empty.HandlePointerEvent(Touch(PointerKind::kRelease, 100, e.y + e.height - 1), {0, 0}, nullptr, {1, 1}));
    EXPECT_EQ(listener.selected.size(), 1u);
    EXPECT_EQ(listener.closed, 3);
}

INSTANTIATE_TEST_SUITE_P(Screens, Values, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
