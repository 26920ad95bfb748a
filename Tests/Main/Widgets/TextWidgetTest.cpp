// Text labels, wrapped and boxed texts, bordered labels, measurable boxes, text blocks, banners
// and the cursor layer, on a 4:3 screen.
#include "WidgetFixture.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextContainers.h"
#include "Main/Widgets/WidgetCursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace GAME {
namespace {

using Testing::Pixel;
// The tests pass a scale of {1, 1}, so a unit in a record or rectangle is one screen pixel in the
// checks on this style's texts.
constexpr const char* kStyle = "Records/UI/FontStyles/Label.dbr";
constexpr const char* kLarge = "Records/UI/FontStyles/Large.dbr";

// Reads back drawn pixels in a half-open area: {10, 10, 200, 40} covers columns 10 to 209 and rows
// 10 to 49. A pixel counts as lit when red, green or blue exceeds 100, so faint edges of glyphs do
// not count, and alpha is not looked at. An area with no width or height yields false, so a check
// that expects darkness proves something only when its area is not empty.
bool AnyLit(const Testing::GLContext& context, const Rect& area) {
    for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y) {
        for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
            const auto p = context.Pixel(x, y);
            if (p[0] > 100 || p[1] > 100 || p[2] > 100) {
                return true;
            }
        }
    }
    return false;
}

// Each test gets its own records and textures, all added before OpenRecords and before a widget
// loads from them. A new record belongs above that call too.
class Texts : public Testing::WidgetScreen {
protected:
    Texts() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord(kStyle, Record().Int("fontSize", 16));
        AddRecord(kLarge, Record().Int("fontSize", 20));
        // Names no font style on purpose, yet gives a colour, a size and a box, so a test can tell
        // values that were loaded from text that can be drawn.
        AddRecord("Records/UI/NoStyle.dbr", Record()
                                                .Float("fontColorRed", 1.0f)
                                                .Int("fontSize", 30)
                                                .Int("textBoxX", 10)
                                                .Int("textBoxY", 10)
                                                .Int("textBoxXSize", 200)
                                                .Int("textBoxYSize", 40));
        // Anchored to the right and bottom edges. Only the horizontal box alignment is given, so
        // the width is subtracted from the x position, while the height plays no part in y.
        AddRecord("Records/UI/RightLabel.dbr", Record()
                                                   .Text("style", kStyle)
                                                   .Int("textBoxX", 10)
                                                   .Int("textBoxY", 30)
                                                   .Int("textBoxXSize", 100)
                                                   .Int("textBoxYSize", 20)
                                                   .Text("textAlignmentX", "Middle")
                                                   .Text("boxAnchorX", "Right")
                                                   .Text("textBoxAlignmentX", "Right")
                                                   .Text("boxAnchorY", "Bottom"));
        AddRecord("Records/UI/Measured.dbr", Record().Text("fontStyle", kStyle).Int("positionX", 5));
        const std::string corner = Texture("labelcorner", 6, 6, {200, 40, 40, 255});
        const std::string edge = Texture("labeledge", 6, 6, {40, 200, 40, 255});
        // Corner and edge textures have different colours and the background is half transparent,
        // so the order in which fills, texts and borders are laid over each other changes the
        // pixels.
        AddRecord("Records/UI/Framed.dbr", Record()
                                               .Text("style", kStyle)
                                               .Float("backgroundColorBlue", 0.8f)
                                               .Float("backgroundColorAlpha", 0.6f)
                                               .BorderTextures(corner, edge));
        OpenRecords();
    }
};

TEST_F(Texts, WithoutAStyleNothingIsDrawnButTouchesAreTaken) {
    UITextString text;
    text.LoadFromRecord("Records/UI/NoStyle.dbr");
    text.SetText(L"Invisible");
    text.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    // The area reaches past the box, which ends at 210 across and 50 down, so stray drawing just
    // outside it would be noticed as well.
    EXPECT_FALSE(AnyLit(context_, {0, 0, 250, 60}));
    EXPECT_EQ(text.GetFontSize(), 30);
    EXPECT_EQ(text.GetColor(), (CanvasColor{1, 0, 0, 1}));

    UITextString empty;
    // Neither text nor style is set: the rectangle alone decides the touch. It spans 100 up to but
    // not including 150, so a press at 120 is taken and one at 150 is not.
    empty.SetRect({100, 100, 50, 20});
    InputDevice::PointerEvent press;
    press.kind = PointerKind::kPress;
    press.x = 120;
    press.y = 110;
    UIWidget* hit = nullptr;
    EXPECT_TRUE(empty.HandlePointerEvent(press, {0, 0}, &hit, {1, 1}));
    EXPECT_EQ(hit, &empty);
    press.x = 150;
    EXPECT_FALSE(empty.HandlePointerEvent(press, {0, 0}, nullptr, {1, 1}));

    // With a style the text shows in its box.
    text.SetStyle(kStyle);
    // The text was set before the style and is not set again, so a later style must take effect on
    // text already held. The screen is not cleared in between, but the area was just found dark,
    // so what is lit now comes from this call.
    text.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    EXPECT_TRUE(AnyLit(context_, {10, 10, 200, 40}));
    EXPECT_FALSE(AnyLit(context_, {0, 52, 250, 20}));
}

TEST_F(Texts, AnchoredLabelsKeepTheirAnchorWhenResized) {
    UITextStaticString label;
    label.LoadFromRecord("Records/UI/RightLabel.dbr");
    // From the right edge, then aligned right: its right edge sits 10 units from the layout's.
    EXPECT_EQ(label.GetRect(), (Rect{1024 - 10 - 100, 768 - 30, 100, 20}));
    // A new size must work out the position again from the stored offsets: 1024 - 10 - 160 = 854.
    // The right edge stays at 1014, where it was with a width of 100.
    label.SetSize(160, 20);
    EXPECT_EQ(label.GetRect(), (Rect{1024 - 10 - 160, 768 - 30, 160, 20}));
    // The position is an offset from the anchored edges, not a screen point: {20, 40} gives x =
    // 1024 - 20 - 160 = 844 and y = 768 - 40 = 728.
    label.SetPosition({20, 40});
    EXPECT_EQ(label.GetRect(), (Rect{1024 - 20 - 160, 768 - 40, 160, 20}));
}

TEST_F(Texts, WrappedTextCentresItsBlock) {
    UITextStringWrapped wrapped;
    wrapped.SetStyle(kLarge);
    const FontStyle& large = FontStyleManager::Instance().GetStyle(kLarge);
    // The box is made just as wide as the longest word with its space, measured with the font
    // itself, so that each of the three words needs its own line whatever the glyph widths are.
    const int32_t width = GraphicsCanvas::MeasureText(large.font, L"three ", 20, 0);
    wrapped.SetRect({100, 200, static_cast<float>(width), 100});
    wrapped.SetText(L"one two three");
    ASSERT_EQ(wrapped.GetLines().size(), 3u);
    // The line height is the font size and a tenth: 20 gives 22. Three lines make a block of 66,
    // half of which is the 33 used below.
    EXPECT_FLOAT_EQ(wrapped.GetLineHeight(), 22.0f);
    wrapped.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    // The first line starts 33 units above the centre (250), the last ends 33 below.
    EXPECT_FALSE(AnyLit(context_, {100, 200, static_cast<float>(width), 250 - 33 - 200}));
    EXPECT_TRUE(AnyLit(context_, {100, 250 - 33, static_cast<float>(width), 22}));
    // The block ends at 283; the check starts two pixels lower to leave room for soft glyph edges.
    EXPECT_FALSE(AnyLit(context_, {100, 250 + 33 + 2, static_cast<float>(width), 10}));
}

TEST_F(Texts, ABoxedTextSitsBesideItsAnchorInsideTheBox) {
    UITextBox box;
    box.SetStyle(kStyle);
    box.SetBoxRect({100, 100, 300, 200});
    box.SetText(L"Near the left", {110, 120});
    const FontStyle& style = FontStyleManager::Instance().GetStyle(kStyle);
    // The expected width is the measured text and 15 units of padding. The height adds the same 15
    // to a line of 16 * 1.1 = 17.6, taken as 18, which makes 33.
    const float width = static_cast<float>(GraphicsCanvas::MeasureText(style.font, L"Near the left", 16, 0)) + 15;
    // Left of the anchor would leave the box, so it goes right of it; the box's middle holds it.
    EXPECT_EQ(box.GetRect(), (Rect{110, 200, width, 15 + 18}));
    // From 390 there is room to the left inside the box, so the text now ends at the anchor
    // instead of starting there.
    box.SetText(L"Near the left", {390, 290});
    EXPECT_EQ(box.GetRect().x, 390 - width);
    // With a height of 40 the middle is 120, and 120 + 33 = 153 lies past the bottom at 140. The
    // anchor's y of 130 is then used as given, without another fit against the bottom.
    box.SetBoxRect({100, 100, 300, 40});
    box.SetText(L"Near the left", {390, 130});
    EXPECT_EQ(box.GetRect().y, 130); // its middle would pass the bottom: the top goes to the anchor
    box.SetText(L"", {0, 0});
    EXPECT_TRUE(box.GetLines().empty());
}

TEST_F(Texts, MeasurableBoxesAndTheirTimer) {
    UIMeasureableTextBox measured;
    // A box that has loaded nothing starts at a width of 150; loading a record replaces that even
    // when the record is silent about the width.
    EXPECT_EQ(measured.GetTextBox().GetWidth(), 150);
    measured.LoadFromRecord("Records/UI/Measured.dbr");
    // No width in the record: 0, not "unset", so every word is cut away.
    EXPECT_EQ(measured.GetTextBox().GetWidth(), 0);
    measured.GetTextBox().SetText(L"Nothing fits");
    EXPECT_EQ(measured.GetRect().width, 0.0f);
    EXPECT_EQ(measured.GetRect().x, 5.0f);

    // A duration of zero does not start the timer. Durations are in seconds while Update takes
    // milliseconds: 19 steps of 100 are 1900 of 2000, or 0.95, and the twentieth ends it. Progress
    // stays at 1 afterwards rather than returning to 0.
    measured.StartTimer(0, 1);
    EXPECT_FALSE(measured.IsTimerActive());
    measured.StartTimer(2, 1);
    for (int i = 0; i < 19; ++i) {
        measured.Update(100);
    }
    EXPECT_TRUE(measured.IsTimerActive());
    EXPECT_NEAR(measured.GetTimerProgress().x, 0.95f, 1e-5f);
    measured.Update(100);
    EXPECT_FALSE(measured.IsTimerActive());
    EXPECT_FLOAT_EQ(measured.GetTimerProgress().x, 1.0f);
}

TEST_F(Texts, BorderedLabelsFillTheirPixelRectangle) {
    UIBorderedText label;
    label.SetStyle(kStyle);
    label.SetRect({50, 50, 80, 30});
    label.SetText(L"Tag");
    label.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    EXPECT_TRUE(AnyLit(context_, {50, 50, 80, 30}));
    // The label ends at 130; the strip begins ten pixels further right, so a spill of the text
    // past the rectangle would show.
    EXPECT_FALSE(AnyLit(context_, {140, 50, 40, 30}));
}

TEST_F(Texts, BorderedLabelsWhoseDrawingsDoNotMeetDrawAPartAtATimeAsTheyDrawWhole) {
    UIBorderedText label;
    label.LoadFromTable(ObjectManager::Instance().LoadTable("Records/UI/Framed.dbr"));
    label.SetText(L"Cap");
    using Part = UIBorderedText::Part;
    // Draws the same label at several places and returns the whole screen. By parts, all fills
    // come first, then all texts, then all borders; otherwise one label is finished before the
    // next begins. The rectangle must be set before each call because a single widget stands in
    // for every label.
    auto picture = [&](const std::vector<Rect>& rects, bool byParts) {
        ClearScreen();
        if (byParts) {
            for (const Part part : {Part::Fill, Part::Text, Part::Border}) {
                for (const Rect& rect : rects) {
                    label.SetRect(rect);
                    label.RenderPart(part, *canvas_, {0, 0}, {1, 1});
                }
            }
        } else {
            for (const Rect& rect : rects) {
                label.SetRect(rect);
                label.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
            }
        }
        return context_.ReadAll();
    };
    // Moves the shared label as a side effect, which is harmless to the pictures because they set
    // the rectangle again before drawing.
    auto bounds = [&](const Rect& rect) {
        label.SetRect(rect);
        return label.GetDrawnBounds({1, 1});
    };
    // Stacked as the ground labels are, four pixels apart: the borders reach into the other
    // label, so their drawings meet and the order of the parts shows.
    const std::vector<Rect> stacked{{100, 100, 80, 24}, {100, 128, 80, 24}};
    EXPECT_TRUE(RectsOverlap(bounds(stacked[0]), bounds(stacked[1])));
    EXPECT_NE(picture(stacked, false), picture(stacked, true));
    // Clear of each other's borders, the picture is the same whichever way they are drawn, and
    // nothing is drawn outside the bounds.
    const std::vector<Rect> apart{{100, 100, 80, 24}, {100, 150, 80, 24}, {200, 100, 80, 24}};
    // Each pair is compared once. The equality of the two pictures below is expected only when no
    // two drawings meet, so this condition is checked first.
    for (size_t i = 0; i < apart.size(); ++i) {
        for (size_t j = i + 1; j < apart.size(); ++j) {
            EXPECT_FALSE(RectsOverlap(bounds(apart[i]), bounds(apart[j]))) << i << " and " << j;
        }
    }
    const std::vector<uint8_t> whole = picture(apart, false);
    EXPECT_EQ(whole, picture(apart, true));
    const int width = context_.Width();
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < context_.Height(); ++y) {
        for (int x = 0; x < width; ++x) {
            // Four bytes per pixel, row after row, with y counted as in the label rectangles.
            // Black pixels are skipped as untouched background.
            const uint8_t* p = &whole[4 * (static_cast<size_t>(y) * width + x)];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                continue;
            }
            const bool within = std::ranges::any_of(apart, [&](const Rect& rect) {
                // Half a pixel is added to test the pixel's centre, so that a bound lying on a
                // pixel edge gives a clear answer.
                return RectContainsPoint(bounds(rect), {static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
            });
            (within ? inside : outside) += 1;
        }
    }
    // Without this an entirely blank picture would also satisfy the check that nothing lies
    // outside.
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

TEST_F(Texts, GizmosWrapToTheirWidthLessTheMargins) {
    WrappedTextGizmo gizmo;
    gizmo.SetText(L"", kStyle, {0, 10}, 200);
    EXPECT_TRUE(gizmo.GetLines().empty());
    EXPECT_EQ(gizmo.GetRect().height, 0.0f);
    const FontStyle& style = FontStyleManager::Instance().GetStyle(kStyle);
    // The margins take 8 units in all, so this width leaves exactly the room of the first word and
    // its space, and the second word must wrap.
    const float width = static_cast<float>(GraphicsCanvas::MeasureText(style.font, L"first ", 16, 0)) + 8;
    gizmo.SetText(L"first second", kStyle, {0, 10}, width);
    EXPECT_EQ(gizmo.GetLines().size(), 2u);
    EXPECT_FLOAT_EQ(gizmo.GetRect().height, 2 * 17.6f);
    gizmo.SetColor({0, 1, 0, 1});
    gizmo.Render(*canvas_, {300, 300}, {1, 1}, 1.0f);
    // The drawing origin and the gizmo's own offset add up: 300 + 10 = 310 down, with 4 units of
    // margin at the left. A height of 36 covers the two lines' 35.2.
    EXPECT_TRUE(AnyLit(context_, {304, 310, width, 36}));
}

TEST_F(Texts, BannersFadeInHoldFadeOutAndFinishOnce) {
    int finished = 0;
    // The callback counts into a local, which is declared before the banner and so outlives it.
    UITextBanner banner(L"Level up", {1, 1, 1, 0}, [&finished](UITextBanner&) { ++finished; });
    banner.SetFadeInTime(400);
    banner.SetHoldTime(2300);
    banner.SetFadeOutTime(400);
    banner.Update(100);
    EXPECT_FALSE(banner.IsActive()); // not started
    banner.Start();
    // A quarter of the 400 millisecond fade gives an alpha of 0.25. Time passed to Update before
    // Start did not count towards it.
    banner.Update(100);
    EXPECT_FLOAT_EQ(banner.GetAlpha(), 0.25f);
    banner.Update(1000); // the fade-in ends; the rest of the frame is dropped
    EXPECT_FLOAT_EQ(banner.GetAlpha(), 1.0f);
    // These steps use up the whole 2300 of the hold. Had the surplus of the long frame been
    // carried over, the fade-out would already have begun here.
    for (int i = 0; i < 23; ++i) {
        banner.Update(100);
    }
    EXPECT_FLOAT_EQ(banner.GetAlpha(), 1.0f);
    banner.Update(100);
    EXPECT_FLOAT_EQ(banner.GetAlpha(), 0.75f);
    banner.Update(300);
    EXPECT_FLOAT_EQ(banner.GetAlpha(), 0.0f);
    // Reaching zero alpha does not finish the banner yet; the next Update does, whatever its
    // length, and later ones must not call back again.
    EXPECT_EQ(finished, 0);
    banner.Update(16);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(banner.IsActive());
    banner.Update(16);
    EXPECT_EQ(finished, 1);

    // With no times set every phase is empty, and a single Update after Start runs through to the
    // callback.
    UITextBanner instant(L"x", {1, 1, 1, 1}, [&finished](UITextBanner&) { ++finished; });
    instant.Start();
    instant.Update(16);
    EXPECT_EQ(finished, 2);
}

TEST_F(Texts, TheCursorFollowsThePointerAndNeverConsumes) {
    WidgetCursor cursor;
    const RenderDevice& device = *engine_->GetRenderDevice();
    InputDevice::PointerEvent state;
    state.x = 300;
    state.y = 200;
    // The kind is left at its default here, and such an event moves the cursor. A press, tried
    // next, leaves the position at 300 although it lies at 10. Both return false, so the widgets
    // behind still get the event.
    EXPECT_FALSE(cursor.HandlePointerEvent(state, {1, 1}));
    EXPECT_EQ(cursor.GetPosition().x, 300);
    EXPECT_EQ(device.GetCursorState().position.y, 200);
    InputDevice::PointerEvent press = state;
    press.kind = PointerKind::kPress;
    press.x = 10;
    EXPECT_FALSE(cursor.HandlePointerEvent(press, {1, 1}));
    EXPECT_EQ(cursor.GetPosition().x, 300);

    // Disabled: the type is only recorded; enabling later does not send it.
    cursor.SetSlotTexture(8, TextureRef::Load(Texture("caret", 4, 16, {255, 255, 255, 255})));
    cursor.SetCursorType(CursorType::kTextEdit);
    EXPECT_EQ(cursor.GetCursorType(), CursorType::kTextEdit);
    EXPECT_FALSE(device.GetCursorState().shown);
    // A type reaches the device only when it is set while the cursor is enabled, so the earlier
    // choice stays unseen until it is made again below.
    cursor.SetEnabled(true);
    EXPECT_FALSE(device.GetCursorState().shown);
    cursor.SetCursorType(CursorType::kNormal);
    EXPECT_FALSE(device.GetCursorState().shown); // slot 0 holds no artwork
    cursor.SetCursorType(CursorType::kTextEdit);
    // The type and its slot are linked by the shape table: artwork put in slot 8 is what the text
    // cursor shows, with that shape's own hot spot.
    EXPECT_TRUE(device.GetCursorState().shown);
    EXPECT_EQ(device.GetCursorState().hotX, 2);
    EXPECT_EQ(device.GetCursorState().hotY, 9);
    // ShapeOf takes a plain number and must answer for ones such as -4 without reading outside its
    // table.
    EXPECT_EQ(WidgetCursor::ShapeOf(13).slot, 0u);
    EXPECT_EQ(WidgetCursor::ShapeOf(-4).hotX, 0);
    EXPECT_EQ(WidgetCursor::ShapeOf(8).hotY, 30);
}

} // namespace
} // namespace GAME
