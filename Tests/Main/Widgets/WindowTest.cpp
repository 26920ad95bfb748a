// Windows fitted to a 4:3 and a 16:9 screen, their open state, pinch zoom and edge pan, side
// panels and the layout conversion.
#include "WidgetFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace GAME {
namespace {

/// Records what a window is told, in order.
class TracedWindow : public UIWidgetWindow {
public:
    void OnWindowOpened(UIWidgetWindow* window, bool open) override {
        calls.push_back(std::string(open ? "opened " : "closed ") + (window == this ? "self" : "child"));
    }
    void LoadResources() override { calls.emplace_back("load"); }
    void ReleaseResources() override { calls.emplace_back("release"); }
    void OnOpen() override { calls.emplace_back("open"); }
    void OnClose() override { calls.emplace_back("close"); }
    void Update(uint32_t elapsedMs) override { calls.push_back("update " + std::to_string(elapsedMs)); }
    using UIWidgetWindow::EdgePan;

    std::vector<std::string> calls;
};

InputDevice::TwoFingerEvent Pinch(float spreadX, float spreadY, float centreX = 0, float centreY = 0) {
    InputDevice::TwoFingerEvent event;
    event.kind = TwoFingerKind::kPinch;
    event.spreadX = spreadX;
    event.spreadY = spreadY;
    event.centreX = centreX;
    event.centreY = centreY;
    return event;
}

class Windows : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Windows() : WidgetScreen(GetParam().first, GetParam().second) {}
    float W() const { return static_cast<float>(GetParam().first); }
    float H() const { return static_cast<float>(GetParam().second); }
};

TEST_P(Windows, LayoutFitsTheRecordToTheScreenShape) {
    AddRecord("Records/UI/Centred.dbr", Record()
                                            .Int("windowDefaultExtentX", 400)
                                            .Int("windowDefaultExtentY", 300)
                                            .Text("windowScreenAlignmentX", "Center")
                                            .Text("windowScreenAlignmentY", "Center"));
    AddRecord("Records/UI/Corner.dbr", Record()
                                           .Int("windowDefaultX", 10)
                                           .Int("windowDefaultY", 20)
                                           .Int("windowDefaultExtentX", 200)
                                           .Int("windowDefaultExtentY", 100)
                                           .Text("windowScreenAlignmentX", "Right")
                                           .Text("windowScreenAlignmentY", "Bottom"));
    AddRecord("Records/UI/NoSize.dbr", Record().Int("windowDefaultX", 5));
    OpenRecords();
    const Vec2 s = Scale();
    const float m = std::min(s.x, s.y);

    UIWidgetWindow centred;
    centred.LoadFromRecord("Records/UI/Centred.dbr");
    EXPECT_FLOAT_EQ(centred.GetZoom().x, std::min(W() / (s.x * 400), H() / (s.y * 300)));
    EXPECT_FLOAT_EQ(centred.GetPosition().x, (W() - 400 * m) * 0.5f);
    EXPECT_FLOAT_EQ(centred.GetPosition().y, (H() - 300 * m) * 0.5f);
    EXPECT_EQ(centred.GetDefaultPosition().x, centred.GetPosition().x);
    EXPECT_FALSE(centred.IsOpen());

    // Margins from the right and bottom edges, in pixels.
    UIWidgetWindow corner;
    corner.LoadFromRecord("Records/UI/Corner.dbr");
    EXPECT_FLOAT_EQ(corner.GetPosition().x, W() - 200 * m - 10);
    EXPECT_FLOAT_EQ(corner.GetPosition().y, H() - 100 * m - 20);
    // Zoom and re-align without margins.
    corner.SetZoomAndAlign({2, 2});
    EXPECT_FLOAT_EQ(corner.GetPosition().x, W() - 400);
    EXPECT_FLOAT_EQ(corner.GetPosition().y, H() - 200);

    // No extents: the unit zoom, never a division by zero.
    UIWidgetWindow noSize;
    noSize.LoadFromRecord("Records/UI/NoSize.dbr");
    EXPECT_EQ(noSize.GetZoom().x, 1.0f);
    EXPECT_EQ(noSize.GetZoom().y, 1.0f);
    EXPECT_EQ(noSize.GetPosition().x, 5.0f);
}

TEST_P(Windows, OpeningAndClosingTellTheOwnerOnce) {
    TracedWindow owner;
    TracedWindow window;
    window.SetOwner(&owner);
    window.SetZoomAndAlign({1.5f, 1.5f});
    window.SetOpen(true);
    window.SetOpen(true);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.GetZoom().x, 1.0f); // every opening resets zoom and pan
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"opened child"}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"load", "open", "update 0"}));
    window.SetOpen(false);
    window.SetOpen(false);
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"opened child", "closed child"}));
    EXPECT_EQ(window.calls, (std::vector<std::string>{"load", "open", "update 0", "close", "release"}));
}

/// A part that says when the window hands it its resources.
class TracedPart : public UIWidget {
public:
    explicit TracedPart(std::vector<std::string>& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void LoadResources() override { calls_.push_back("load " + name_); }
    void ReleaseResources() override { calls_.push_back("release " + name_); }

private:
    std::vector<std::string>& calls_;
    std::string name_;
};

/// A window whose parts follow its open state through the base's list.
class WindowWithParts : public UIWidgetWindow {
public:
    explicit WindowWithParts(const std::string& texture) {
        bitmap.SetBitmap(texture);
        bitmap.ReleaseTexture();
        AddResourcePart(first);
        AddResourcePart(bitmap);
        AddResourcePart(second);
    }

    std::vector<std::string> calls;
    TracedPart first{calls, "first"};
    UIBitmap bitmap;
    TracedPart second{calls, "second"};
};

TEST_P(Windows, TheResourcePartsComeWithOpeningAndGoWithClosing) {
    WindowWithParts window(Texture("part", 16, 16, {255, 0, 0, 255}));
    EXPECT_FALSE(window.bitmap.HasTexture());
    window.SetOpen(true);
    EXPECT_TRUE(window.bitmap.HasTexture());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"load first", "load second"}));
    window.SetOpen(false);
    EXPECT_FALSE(window.bitmap.HasTexture());
    EXPECT_EQ(window.calls, (std::vector<std::string>{"load first", "load second", "release first", "release second"}));
}

TEST_P(Windows, PinchZoomStaysBetweenOneAndTwo) {
    struct Case {
        Vec2 start;
        Vec2 next;
        float zoom;
    };
    const Case cases[] = {
        {{0.2f, 0.2f}, {0.5f, 0.5f}, 2.0f},   // 2.5 is held at 2
        {{0.2f, 0.2f}, {0.18f, 0.18f}, 1.0f}, // 0.9 is held at 1
        {{0.2f, 0.2f}, {0.3f, 0.1f}, 1.5f},   // the larger spread wins
        {{0.2f, 0.0f}, {0.3f, 0.1f}, 1.5f},   // fingers level: the vertical axis says nothing
        {{0.0f, 0.2f}, {0.1f, 0.3f}, 1.5f},   {{0.0f, 0.0f}, {0.3f, 0.3f}, 1.0f}, // no spread at all: no change
    };
    for (const Case& c : cases) {
        UIWidgetWindow window;
        EXPECT_FALSE(window.HandlePinchGesture(Pinch(c.start.x, c.start.y))); // not enabled
        window.EnableEdgePan();
        EXPECT_TRUE(window.HandlePinchGesture(Pinch(c.start.x, c.start.y)));
        EXPECT_EQ(window.GetZoom().x, 1.0f); // the first record only remembers
        EXPECT_TRUE(window.HandlePinchGesture(Pinch(c.next.x, c.next.y)));
        EXPECT_FLOAT_EQ(window.GetZoom().x, c.zoom) << c.start.x << " " << c.next.x;
        EXPECT_FLOAT_EQ(window.GetZoom().y, c.zoom);
        EXPECT_TRUE(std::isfinite(window.GetPan().x) && std::isfinite(window.GetPan().y));
        auto ended = Pinch(0, 0);
        ended.ended = 1;
        EXPECT_FALSE(window.HandlePinchGesture(ended));
        EXPECT_FALSE(window.IsPinchActive());
    }
    // One component below 1 sets both to 1.
    UIWidgetWindow uneven;
    uneven.EnableEdgePan();
    uneven.SetZoomAndAlign({1.5f, 0.95f});
    uneven.HandlePinchGesture(Pinch(0.2f, 0.2f));
    uneven.HandlePinchGesture(Pinch(0.2f, 0.2f));
    EXPECT_EQ(uneven.GetZoom().x, 1.0f);
    EXPECT_EQ(uneven.GetZoom().y, 1.0f);
    // Swipes do not zoom and report the pinch state unchanged: this pinch is still under way.
    auto swipe = Pinch(0.5f, 0.5f);
    swipe.kind = TwoFingerKind::kDragUp;
    EXPECT_TRUE(uneven.HandlePinchGesture(swipe));
    EXPECT_EQ(uneven.GetZoom().x, 1.0f);
}

TEST_P(Windows, EdgePanStaysWithinTheZoomedScreen) {
    TracedWindow window;
    window.EnableEdgePan();
    const Vec2 s = Scale();
    for (int i = 0; i < 50; ++i) {
        window.EdgePan(2, 2, s);
        window.EdgePan(W() - 2, H() - 2, s);
    }
    EXPECT_EQ(window.GetPan().x, 0.0f);
    EXPECT_EQ(window.GetPan().y, 0.0f);
    window.SetZoomAndAlign({2, 2});
    window.EdgePan(W() - 2, H() / 2, s);
    EXPECT_FLOAT_EQ(window.GetPan().x, -40.96f * s.y / 2);
    EXPECT_EQ(window.GetPan().y, 0.0f);
    for (int i = 0; i < 200; ++i) {
        window.EdgePan(W() - 2, H() - 2, s);
    }
    EXPECT_FLOAT_EQ(window.GetPan().x, -W() / 2);
    EXPECT_FLOAT_EQ(window.GetPan().y, -H() / 2);
    // Without an item carried the pointer pass pans nothing and consumes nothing.
    InputDevice::PointerEvent edge;
    edge.x = 1;
    edge.y = 1;
    EXPECT_FALSE(window.HandlePointerEvent(edge, {0, 0}, nullptr, s));
    EXPECT_FLOAT_EQ(window.GetPan().x, -W() / 2);
}

/// A rollover source that says who asked it and where it was placed.
class PlacedSource : public UIRolloverDescription {
public:
    void GetRolloverText(RolloverContent& content) override {
        content.lines.emplace_back();
        ++asked;
    }
    int asked = 0;
};

// A window with a rollover source describes itself through it above the point the window keeps
// for its rollover; a change of the shown rollover restarts the box's delay once, not on every
// later event.
TEST_P(Windows, ARolloverSourceFillsTheWindowsRolloverAboveTheAnchor) {
    TracedWindow window;
    RolloverContent none;
    window.GetRolloverText(none);
    EXPECT_TRUE(none.lines.empty()) << "nothing without a source";

    PlacedSource source;
    window.SetRolloverSource(&source);
    window.ShowRollover(nullptr);
    window.SetRolloverAnchor({120.0f, 80.0f});
    RolloverContent first;
    first.anchor = Rect{5.0f, 6.0f, 30.0f, 40.0f};
    window.GetRolloverText(first);
    EXPECT_EQ(source.asked, 1);
    EXPECT_TRUE(first.restart) << "the rollover changed";
    EXPECT_EQ(first.placement, RolloverPlacement::kAbove);
    EXPECT_EQ(first.anchor.x, 120.0f);
    EXPECT_EQ(first.anchor.y, 80.0f);
    EXPECT_EQ(first.anchor.width, 0.0f);
    EXPECT_EQ(first.anchor.height, 0.0f);

    RolloverContent again;
    window.GetRolloverText(again);
    EXPECT_FALSE(again.restart) << "the delay runs on while the finger stays";
    EXPECT_EQ(source.asked, 2);
}

TEST_P(Windows, SidePanelsFillTheGapsBesideAWindow) {
    folder_.Write("ingameui/shadowcacheside.tex", Testing::SolidDds(8, 64, {0, 0, 255, 255}));
    folder_.Write("ingameui/tilecacheside.tex", Testing::SolidDds(16, 64, {0, 255, 0, 255}));
    UIWidgetWindow none;
    none.CreateSidePanels(0);
    EXPECT_FALSE(none.HasSidePanels());
    none.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    EXPECT_EQ(At(2, 2), (Testing::Pixel{0, 0, 0, 255}));

    UIWidgetWindow window;
    window.CreateSidePanels(100);
    ASSERT_TRUE(window.HasSidePanels());
    // Drawn with the vertical screen scale only, as the panels are laid out in pixels.
    window.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    EXPECT_EQ(At(10, 10), (Testing::Pixel{0, 255, 0, 255})); // left tiles
    EXPECT_EQ(At(96, 10), (Testing::Pixel{0, 0, 255, 255})); // shadow ending at the gap
    EXPECT_EQ(At(110, 10), (Testing::Pixel{0, 0, 0, 255}));  // the window's own area
    EXPECT_EQ(At(GetParam().first - 96, 10), (Testing::Pixel{0, 0, 255, 255}));
    EXPECT_EQ(At(GetParam().first - 10, 10), (Testing::Pixel{0, 255, 0, 255}));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_P(Windows, LayoutRectanglesOnlyShrinkOnSmallScreens) {
    UIWidgetWindow window;
    window.SetScreenAlignment(ScreenAlign::kCenter, ScreenAlign::kCenter);
    const Rect in{0, 0, 400, 300};
    Rect out = in;
    window.ConvertRectToScreen(in, out, false, true);
    EXPECT_EQ(out, (Rect{std::floor((W() - 400) * 0.5f + 0.5f), std::floor((H() - 300) * 0.5f + 0.5f), 400, 300}));
    EXPECT_TRUE(window.GetConvertedParts().All());
    // Remembered: a second conversion leaves the copy as it is.
    Rect again = in;
    window.ConvertRectToScreen(in, again, false, true);
    EXPECT_EQ(again, in);
    window.SetScaleExempt(true, RectPart::kPosition);
    window.ConvertRectToScreen({3, 4, 10, 10}, again, true, false);
    EXPECT_EQ(again.x, 0.0f); // exempt: the copy's position stays
}

class SmallScreen : public Testing::WidgetScreen {
protected:
    SmallScreen() : WidgetScreen(800, 600) {}
};

TEST_F(SmallScreen, LayoutRectanglesShrinkWithTheScreen) {
    UIWidgetWindow window;
    window.SetScreenAlignment(ScreenAlign::kCenter, ScreenAlign::kCenter);
    Rect out{100, 50, 400, 300};
    window.ConvertRectToScreen({100, 50, 400, 300}, out, false, false);
    // 400 x 800/1024 = 312.5 and 300 x 600/768 = 234.375; the margins shrink alike, then all
    // four values are snapped to whole pixels.
    EXPECT_EQ(out, (Rect{322, 222, 313, 234}));
    EXPECT_FALSE(window.GetConvertedParts().width); // not remembered
    window.SetScreenAlignment(ScreenAlign::kRight, ScreenAlign::kBottom);
    out = {100, 50, 400, 300};
    window.ConvertRectToScreen({100, 50, 400, 300}, out, false, true);
    EXPECT_EQ(
        out, (Rect{std::floor(800 - 312.5f - 78.125f + 0.5f), std::floor(600 - 234.375f - 39.0625f + 0.5f), 313, 234}));
    window.SetScaleExempt(true, RectPart::kWidth | RectPart::kHeight);
    out = {0, 0, 400, 300};
    window.ConvertRectToScreen({0, 0, 400, 300}, out, true, false);
    EXPECT_EQ(out.width, 400.0f);
    EXPECT_EQ(out.height, 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, Windows, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
