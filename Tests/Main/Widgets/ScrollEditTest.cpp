// Scrolling windows with their scroll bar, and the edit box, on a 4:3 and a 16:9 screen: drags
// that scroll and clamp, clipped children that take no presses from outside the view, held
// arrows that repeat, typing, selecting and deleting, and where the caret and highlight are drawn.
#include "WidgetFixture.h"

#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIEditBox.h"
#include "Main/Widgets/UIHost.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Main/Widgets/WidgetCursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace GAME {
namespace {

using Testing::Pixel;
// The entry box and the Width helper share this style, so measured widths match the text being
// edited.
constexpr const char* kStyle = "Records/UI/FontStyles/Entry.dbr";
constexpr const char* kErrorStyle = "Records/UI/FontStyles/EntryError.dbr";

// A release reports the primary button as up and every other kind as down, so even a kDrag sent
// without an earlier press carries a held button.
InputDevice::PointerEvent Touch(int32_t kind, float x, float y) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.primary = kind == PointerKind::kRelease ? 0 : 1;
    return event;
}

// The key code and the typed text are separate: editing keys are sent with an empty text, and
// characters travel in the text whatever the code says.
InputDevice::ButtonEvent Key(int32_t code, const std::wstring& text = L"") {
    InputDevice::ButtonEvent event;
    event.keyCode = code;
    event.text = text;
    return event;
}

/// The in-game root as the widgets see it: text entry and cursor shape, no panel art.
struct Host : UIHost {
    void BeginTextEntry() override { typing = true; }
    void EndTextEntry() override { typing = false; }
    int32_t GetCursorType() const override { return cursor; }
    void SetCursorType(int32_t type) override { cursor = type; }
    void DrawPanel(GraphicsCanvas& /*canvas*/, Vec2 /*scale*/, const Rect& /*rect*/, float /*alpha*/) override {}
    bool typing = false;
    int32_t cursor = CursorType::kNormal;
};

struct EditRecorder : UIEditBoxListener {
    // Keeps the value behind the pointer, so the recorded list does not depend on how long the
    // event lives.
    void OnEditBoxEvent(const int32_t* event) override { events.push_back(*event); }
    std::vector<int32_t> events;
};

class Scrolling : public Testing::WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    Scrolling() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        // The arrows are 16 x 16. That size gives the bar its width and takes 16 from each end of
        // its track, which the expected numbers of the first test rest on.
        const std::string arrow = Texture("arrow", 16, 16, {120, 120, 120, 255});
        AddRecord("Records/UI/Arrow.dbr", Record().Text("bitmapNameUp", arrow).Text("bitmapNameDown", arrow));
        const std::string end = Texture("thumbend", 16, 4, {200, 200, 200, 255});
        AddRecord("Records/UI/Thumb.dbr", Record()
                                              .Text("firstEndTexture", end)
                                              .Text("middleTexture", Texture("thumbmid", 16, 8, {160, 160, 160, 255}))
                                              .Text("lastEndTexture", end));
        AddRecord("Records/UI/Bar.dbr", Record()
                                            .Text("upButton", "Records/UI/Arrow.dbr")
                                            .Text("downButton", "Records/UI/Arrow.dbr")
                                            .Text("scrollBar", "Records/UI/Thumb.dbr"));
        // The width of 216 is 200 for the content and 16 for the bar.
        AddRecord("Records/UI/View.dbr", Record()
                                             .Text("verticalScrollbar", "Records/UI/Bar.dbr")
                                             .Int("positionX", 100)
                                             .Int("positionY", 100)
                                             .Int("width", 216)
                                             .Int("height", 100));
        // No scroll bar here: this record is for alignment alone, with its position naming the
        // middle of the bottom edge.
        AddRecord("Records/UI/Centred.dbr", Record()
                                                .Int("positionX", 500)
                                                .Int("positionY", 300)
                                                .Int("width", 200)
                                                .Int("height", 100)
                                                .Text("alignmentX", "Center")
                                                .Text("alignmentY", "Bottom"));
        AddRecord(kStyle, Record().Int("fontSize", 16));
        AddRecord(kErrorStyle, Record().Int("fontSize", 16).Float("fontColorGreen", 0.0f));
        // Edit boxes read other field names than windows do: LocationX and Width here, positionX
        // and width above.
        AddRecord("Records/UI/Entry.dbr", Record()
                                              .Int("LocationX", 100)
                                              .Int("LocationY", 500)
                                              .Int("Width", 120)
                                              .Int("Height", 20)
                                              .Text("Style", kStyle)
                                              .Text("ErrorStyle", kErrorStyle));
        AddRecord("Records/UI/Digits.dbr", Record()
                                               .Int("LocationX", 100)
                                               .Int("LocationY", 500)
                                               .Int("Width", 120)
                                               .Int("Height", 20)
                                               .Bool("NumericOnly", true)
                                               .Text("Style", kStyle));
        OpenRecords();
    }
    // Turns a layout point into screen pixels, each axis by its own factor: at 1920 x 1080 (150,
    // 180) becomes (281.25, 253.125).
    Vec2 P(float x, float y) const { return {x * Scale().x, y * Scale().y}; }
    Pixel Seen(float x, float y) const { return At(static_cast<int>(x * Scale().x), static_cast<int>(y * Scale().y)); }
    // Sends one event at a layout point to a widget that has no parent offset, and returns whether
    // the widget claimed it.
    bool Send(UIWidget& widget, int32_t kind, float x, float y, UIWidget** hit = nullptr) {
        const Vec2 p = P(x, y);
        return widget.HandlePointerEvent(Touch(kind, p.x, p.y), {0, 0}, hit, Scale());
    }
    /// A window 200 wide and 100 high at (100, 100) over three rows of 100 buttons.
    void Fill(UIScrollableWindow& view, std::vector<UIButtonHidden*>& rows) {
        view.LoadFromRecord("Records/UI/View.dbr");
        for (int i = 0; i < 3; ++i) {
            auto row = std::make_unique<UIButtonHidden>();
            row->SetRect(0, static_cast<float>(i * 100), 200, 100);
            // The raw pointer is taken before ownership moves to the view; it stays good only as
            // long as the view keeps the row.
            rows.push_back(row.get());
            view.AddWidget(std::move(row));
        }
        // An update of no time lets the view take in its new children without advancing any timer.
        view.Update(0);
    }
};

TEST_P(Scrolling, RecordsPlaceTheViewAndItsBarAlongTheRightEdge) {
    UIScrollableWindow view;
    view.LoadFromRecord("Records/UI/View.dbr");
    EXPECT_EQ(view.GetRect(), (Rect{100, 100, 216, 100}));
    // The width reported is that of the content, 216 - 16, while the rectangle above includes the
    // bar.
    EXPECT_EQ(view.GetWidth(), 200);
    // The bar's rectangle is relative to the window, so its x is 200 and not 300.
    EXPECT_EQ(view.GetScrollbar().GetRect(), (Rect{200, 0, 16, 100}));
    // 100 less an arrow of 16 at each end leaves 68 for the thumb to travel in.
    EXPECT_EQ(view.GetScrollbar().GetUsableLength(), 68);

    UIScrollableWindow centred;
    centred.LoadFromRecord("Records/UI/Centred.dbr");
    // Centred across and resting on its bottom: 500 - 200 / 2 = 400 and 300 - 100 = 200.
    EXPECT_EQ(centred.GetPosition(), (Vec2{400, 200}));
    centred.SetSize({100, 50});
    // A new size is placed from the record's position again, not from the old corner: 500 - 50 =
    // 450 and 300 - 50 = 250.
    EXPECT_EQ(centred.GetPosition(), (Vec2{450, 250}));

    // Adding a child twice keeps one; removing hands it back undeleted.
    auto child = std::make_unique<UIButtonHidden>();
    UIButtonHidden* raw = child.get();
    view.AddWidget(std::move(child));
    EXPECT_EQ(view.GetWidgetCount(), 1u);
    std::unique_ptr<UIWidget> back = view.RemoveWidget(raw);
    EXPECT_EQ(back.get(), raw);
    // The child is still alive in `back`, so the pointer is valid, but the view no longer knows it
    // and returns null.
    EXPECT_EQ(view.RemoveWidget(raw), nullptr);
}

TEST_P(Scrolling, DraggingScrollsTheContentAndClampsAtBothEnds) {
    UIScrollableWindow view;
    std::vector<UIButtonHidden*> rows;
    Fill(view, rows);
    EXPECT_TRUE(view.IsScrollNeeded());
    // Three rows of 100 in a view of 100 leave 300 - 100 = 200 to scroll.
    EXPECT_EQ(view.GetMaximumOffset(), 200);

    // The press lands on a row, yet the view starts its drag as well, so content made up of
    // buttons can still be dragged.
    EXPECT_TRUE(Send(view, PointerKind::kPress, 150, 180));
    EXPECT_TRUE(view.IsDragging());
    EXPECT_TRUE(Send(view, PointerKind::kDrag, 150, 130)); // finger up 50: content up 50
    // The tolerance of 1 allows for rounding between screen pixels and layout units.
    EXPECT_NEAR(view.GetScrollOffset(), 50, 1);
    Send(view, PointerKind::kDrag, 150, 400 - 600); // far above the window: still dragging
    // The finger went from 130 to -200, which asks for 50 + 330 = 380; the offset stops at 200.
    EXPECT_EQ(view.GetScrollOffset(), 200);
    Send(view, PointerKind::kDrag, 150, 700);
    // Back down by 900, the offset stops at 0 instead of pulling the content off the top.
    EXPECT_EQ(view.GetScrollOffset(), 0);
    // A quick lift inside ends the drag too; the next press outside is not claimed.
    EXPECT_TRUE(Send(view, PointerKind::kDoubleTap, 150, 150));
    EXPECT_FALSE(view.IsDragging());
    // With the drag over, a pointer outside the view belongs to someone else.
    EXPECT_FALSE(Send(view, PointerKind::kDrag, 150, 500));

    // A drag whose release another window took: the next press elsewhere ends it unclaimed, and
    // the pointer moving on is not claimed either.
    EXPECT_TRUE(Send(view, PointerKind::kPress, 150, 180));
    ASSERT_TRUE(view.IsDragging());
    // The press is outside, so it has to be left for other widgets even though it ends this view's
    // drag. A view that stayed in the drag would go on claiming the pointer.
    EXPECT_FALSE(Send(view, PointerKind::kPress, 150, 600));
    EXPECT_FALSE(view.IsDragging());
    EXPECT_FALSE(Send(view, PointerKind::kDrag, 150, 620));

    // Content exactly as tall as the window needs no scrolling.
    UIScrollableWindow exact;
    exact.LoadFromRecord("Records/UI/View.dbr");
    auto one = std::make_unique<UIButtonHidden>();
    one->SetRect(0, 0, 200, 100);
    exact.AddWidget(std::move(one));
    exact.Update(0);
    EXPECT_FALSE(exact.IsScrollNeeded());
    Send(exact, PointerKind::kPress, 150, 150);
    Send(exact, PointerKind::kDrag, 150, 110);
    // The range is 100 - 100 = 0, so a drag of 40 has nowhere to go.
    EXPECT_EQ(exact.GetScrollOffset(), 0);

    // Locked by the host, a drag scrolls nothing; unlocked again, it does.
    view.SetContentHeight(0);
    // A content height of 0 means locked, and -1 lifts the lock again.
    EXPECT_TRUE(view.IsScrollLocked());
    view.SetContentHeight(-1);
    EXPECT_FALSE(view.IsScrollLocked());
}

TEST_P(Scrolling, ChildrenScrolledOutOfViewTakeNoPressesFromOutsideIt) {
    UIScrollableWindow view;
    std::vector<UIButtonHidden*> rows;
    Fill(view, rows);
    view.SetScrollOffset(100, true); // the second row fills the view, the first lies above it
    UIWidget* hit = nullptr;
    // The first row is now at y 0..100 on the layout, above the view: it must not take this press.
    EXPECT_FALSE(Send(view, PointerKind::kPress, 150, 50, &hit));
    // The out parameter must stay untouched as well, or the caller would take the unseen row for
    // the target.
    EXPECT_EQ(hit, nullptr);
    EXPECT_TRUE(Send(view, PointerKind::kPress, 150, 150, &hit));
    // At offset 100 the second row covers 100 to 200 on the layout, so the press at 150 reaches
    // it.
    EXPECT_EQ(hit, rows[1]);
    Send(view, PointerKind::kRelease, 150, 150);

    // What is drawn is clipped to the view.
    folder_.Write("ui/row.dds", Testing::SolidDds(200, 100, {0, 180, 0, 255}));
    auto picture = std::make_unique<UIBitmap>();
    picture->SetBitmap("UI/row.dds");
    picture->SetPosition({0, 0}, true);
    UIScrollableWindow drawn;
    drawn.LoadFromRecord("Records/UI/View.dbr");
    drawn.AddWidget(std::move(picture));
    auto tall = std::make_unique<UIButtonHidden>();
    // This invisible child makes the content 300 high. With the picture alone, 100 high, there
    // would be no range and the offset of 50 could not be held.
    tall->SetRect(0, 0, 10, 300);
    drawn.AddWidget(std::move(tall));
    drawn.Update(0);
    // The picture now spans 50 to 150 on the layout, of which the view shows 100 to 150.
    drawn.SetScrollOffset(50, true);
    ClearScreen();
    drawn.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    EXPECT_EQ(Seen(150, 120)[1], 180);
    EXPECT_EQ(Seen(150, 160)[1], 0); // the picture ends 50 below the view's top
    // The picture does reach y = 90, so black here comes from the clipping and not from an empty
    // spot.
    EXPECT_EQ(Seen(150, 90)[1], 0);  // clipped above the view
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_P(Scrolling, AHeldArrowStepsAtOnceThenRepeatsAfterItsDelay) {
    UIScrollableWindow view;
    std::vector<UIButtonHidden*> rows;
    Fill(view, rows);
    UIScrollbarVertical& bar = view.GetScrollbar();
    // The down arrow sits at the bottom of the bar: layout (300..316, 184..200).
    const Vec2 arrow = P(308, 192);
    // The bar is called directly, without its window, so the window's scaled position has to be
    // passed as the origin that the bar's own rectangle is relative to.
    const Vec2 origin{view.GetPosition().x * Scale().x, view.GetPosition().y * Scale().y};
    bar.HandlePointerEvent(Touch(PointerKind::kPress, arrow.x, arrow.y), origin, nullptr, Scale());
    // The press itself moves the content one step of 5, before any time passes.
    EXPECT_EQ(view.GetScrollOffset(), 5);
    EXPECT_TRUE(bar.IsHeld());
    for (int t = 0; t < 10; ++t) {
        bar.Update(50); // 500 ms in all
    }
    // Repeats at 300, 400 and 500 ms.
    EXPECT_EQ(view.GetScrollOffset(), 20);
    EXPECT_GT(bar.GetThumbPosition(), 0);
    bar.HandlePointerEvent(Touch(PointerKind::kRelease, arrow.x, arrow.y), origin, nullptr, Scale());
    EXPECT_FALSE(bar.IsHeld());
    bar.Update(500);
    // After the release even 500 ms more add no step.
    EXPECT_EQ(view.GetScrollOffset(), 20);

    // Short content and a scroll to the end: the offset goes negative, against the bottom edge.
    UIScrollableWindow brief;
    brief.LoadFromRecord("Records/UI/View.dbr");
    auto line = std::make_unique<UIButtonHidden>();
    line->SetRect(0, 0, 10, 40);
    brief.AddWidget(std::move(line));
    brief.Update(0);
    brief.ScrollToFraction(1.0f);
    // 40 of content in a view of 100 gives 40 - 100 = -60, which moves the line down by 60 so that
    // it ends at the view's bottom.
    EXPECT_EQ(brief.GetScrollOffset(), -60);
}

// Reuses the records and helpers of the scrolling fixture, and adds an entry box wired to a host
// and a listener that record what it reports.
class Editing : public Scrolling {
protected:
    void SetUp() override {
        // The base has to run first, as it makes the records that the box loads from.
        Scrolling::SetUp();
        box_.LoadFromRecord("Records/UI/Entry.dbr");
        box_.SetHost(&host_);
        box_.SetListener(&listener_);
    }
    // Sends one event for each character and expects each to be claimed, so the box must have the
    // focus. The key code is the same for all; the text alone decides what is entered.
    void Type(const std::wstring& text) {
        for (wchar_t c : text) {
            EXPECT_TRUE(box_.HandleButtonEvent(Key(KeyCode::kA, std::wstring(1, c))));
        }
    }
    // Measures in layout units with a separate text box, so that expected positions do not come
    // from the edit box under test.
    float Width(const std::wstring& text) const {
        UISimpleTextBox measure;
        measure.SetStyle(kStyle);
        return static_cast<float>(measure.MeasureString(text));
    }
    UIEditBox box_;
    Host host_;
    EditRecorder listener_;
};

TEST_P(Editing, APressFocusesTheBoxAndPutsTheCaretByTheNearerHalfOfACharacter) {
    EXPECT_FALSE(box_.HandleButtonEvent(Key(KeyCode::kA, L"x"))); // not focused yet
    // No press came before, so this is a pointer passing over the box: it changes the cursor
    // without giving the focus.
    Send(box_, PointerKind::kDrag, 110, 510);
    EXPECT_EQ(host_.cursor, CursorType::kTextEdit);
    EXPECT_TRUE(Send(box_, PointerKind::kPress, 110, 510));
    EXPECT_TRUE(box_.IsFocused());
    EXPECT_TRUE(host_.typing);
    Send(box_, PointerKind::kRelease, 110, 510);
    Type(L"Hello");
    EXPECT_EQ(box_.GetText(), L"Hello");
    EXPECT_EQ(box_.GetSelectionEnd(), 5u);

    const float before = Width(L"Hell");
    const float after = Width(L"Hello");
    const float sy = Scale().y;
    const float left = 100 * Scale().x;
    // Presses and releases at a distance from the text's start and returns the caret's index. The
    // box's left edge scales by x, but distances within the text scale by y, as glyphs keep their
    // shape.
    auto pressAt = [&](float textX) {
        box_.HandlePointerEvent(Touch(PointerKind::kPress, left + textX * sy, 510 * sy), {0, 0}, nullptr, Scale());
        box_.HandlePointerEvent(Touch(PointerKind::kRelease, left + textX * sy, 510 * sy), {0, 0}, nullptr, Scale());
        return box_.GetSelectionStart();
    };
    // The points lie 80% and 20% of the way across the final o: past its middle the caret goes
    // behind it, to 5, before the middle in front of it, to 4.
    EXPECT_EQ(pressAt(before + (after - before) * 0.8f), 5u);
    EXPECT_EQ(pressAt(before + (after - before) * 0.2f), 4u);

    // Dragging from a press selects the span; typing replaces it.
    box_.HandlePointerEvent(Touch(PointerKind::kPress, left + 0.5f, 510 * sy), {0, 0}, nullptr, Scale());
    box_.HandlePointerEvent(Touch(PointerKind::kMouseState, left + (before + 1) * sy, 510 * sy), {0, 0}, nullptr,
                            Scale());
    EXPECT_EQ(box_.GetSelectionStart(), 0u);
    // One unit beyond "Hell" is still in the first half of the o, so the selection ends at 4.
    EXPECT_EQ(box_.GetSelectionEnd(), 4u);
    Type(L"J");
    // The typed J takes the place of characters 0 to 3, and the o remains.
    EXPECT_EQ(box_.GetText(), L"Jo");

    // A press elsewhere gives the focus up and the normal cursor back.
    EXPECT_FALSE(Send(box_, PointerKind::kPress, 600, 100));
    EXPECT_FALSE(box_.IsFocused());
    EXPECT_FALSE(host_.typing);
    EXPECT_EQ(host_.cursor, CursorType::kNormal);
}

TEST_P(Editing, DeleteBackspaceReturnAndCancel) {
    box_.Focus();
    Type(L"abcd");
    box_.SetSelection(0, 0);
    // At the start there is nothing to delete, but the key is still claimed, so it does not pass
    // on to other handlers.
    EXPECT_TRUE(box_.HandleButtonEvent(Key(KeyCode::kBackspace)));
    EXPECT_EQ(box_.GetText(), L"abcd");
    EXPECT_EQ(box_.GetSelectionStart(), 0u);
    box_.MoveCaretToEnd();
    box_.HandleButtonEvent(Key(UIEditBox::kDeleteKey));
    EXPECT_EQ(box_.GetText(), L"abcd");
    // The end is exclusive: 1 to 3 covers "bc" and leaves "ad".
    box_.SetSelection(1, 3);
    box_.HandleButtonEvent(Key(UIEditBox::kDeleteKey));
    EXPECT_EQ(box_.GetText(), L"ad");
    box_.SetSelection(2, 2);
    box_.HandleButtonEvent(Key(KeyCode::kBackspace));
    EXPECT_EQ(box_.GetText(), L"a");
    // The caret steps back with the deleted character, from 2 to 1.
    EXPECT_EQ(box_.GetSelectionEnd(), 1u);
    InputDevice::ButtonEvent up = Key(KeyCode::kA, L"z");
    // A key coming up carries its text too; were it taken, each character would be entered twice.
    up.released = 1;
    EXPECT_FALSE(box_.HandleButtonEvent(up));

    EXPECT_TRUE(box_.HandleButtonEvent(Key(KeyCode::kReturn)));
    // Return submits and also gives up the focus, which is why the cancel that follows has no one
    // to tell.
    EXPECT_FALSE(box_.IsFocused());
    EXPECT_FALSE(box_.HandleCancel()); // not focused: nothing told
    box_.Focus();
    // The listener is told, yet the cancel is not claimed, so the caller can still act on it.
    EXPECT_FALSE(box_.HandleCancel());
    // Exactly two events: the cancel without focus must not have added a third.
    EXPECT_EQ(listener_.events, (std::vector<int32_t>{EditBoxEvent::kSubmitted, EditBoxEvent::kCancelled}));
    EXPECT_FALSE(host_.typing);
}

TEST_P(Editing, NumbersOnlyLimitsAndAShorterTextKeepTheSelectionInside) {
    UIEditBox digits;
    digits.LoadFromRecord("Records/UI/Digits.dbr");
    digits.Focus();
    digits.SetMaxLength(3);
    // Refused in turn are a letter, a digit outside 0 to 9, a text of two characters and, once
    // three are in, the 6. What remains is 7, 4 and 5.
    for (const wchar_t* typed : {L"7", L"x", L"\u0663", L"12", L"4", L"5", L"6"}) {
        digits.HandleButtonEvent(Key(KeyCode::kA, typed));
    }
    EXPECT_EQ(digits.GetText(), L"745");

    box_.Focus();
    box_.SetText(L"a long line of text");
    box_.SetSelection(10, 19);
    // The new text has 5 characters while the selection ran from 10 to 19, so it has to be pulled
    // in before the next key uses it as a range.
    box_.SetText(L"short");
    EXPECT_LE(box_.GetSelectionEnd(), 5u);
    Type(L"!");
    // The mark lands at the end and replaces nothing, so the start of the selection was brought in
    // to 5 as well.
    EXPECT_EQ(box_.GetText(), L"short!");
}

TEST_P(Editing, ALongTextKeepsItsEndAtTheRightEdgeWithTheCaretAfterIt) {
    box_.Focus();
    box_.SetText(L"The wolves came down from the ridge");
    box_.MoveCaretToEnd();
    box_.Update(500); // not yet: a toggle needs more than the period
    // The caret starts out hidden, and exactly 500 ms do not show it; the one more millisecond
    // does.
    EXPECT_FALSE(box_.IsCaretVisible());
    box_.Update(1);
    ASSERT_TRUE(box_.IsCaretVisible());
    const float width = Width(box_.GetText());
    ASSERT_GT(width, 120.0f);
    // The scroll is the box's width less the text's, negative for a long text: a text of 200 would
    // give 120 - 200 = -80 and end at the right edge.
    EXPECT_FLOAT_EQ(box_.GetScroll(), 120 - width);
    ClearScreen();
    box_.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    // The caret is the one white column at the box's right edge, at any drawing scale.
    const float caretX = 100 * Scale().x + 120 * Scale().y;
    EXPECT_EQ(At(static_cast<int>(caretX), static_cast<int>(505 * Scale().y)), (Pixel{255, 255, 255, 255}));

    // A selection draws its highlight over the selected characters only.
    box_.SetText(L"ab");
    // An update of no time lets the box settle on the shorter text without moving the caret's
    // timer.
    box_.Update(0);
    box_.SetSelection(0, 1);
    ClearScreen();
    box_.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    const float a = Width(L"a");
    const float sy = Scale().y;
    // The point is below the letters, 2 units above the box's bottom, so the brightness comes from
    // the highlight and not from a glyph.
    EXPECT_GE(At(static_cast<int>(100 * Scale().x + a * sy / 2), static_cast<int>(518 * sy))[0], 120);
    // Well to the right of the selected a, where the highlight must have ended.
    EXPECT_EQ(At(static_cast<int>(100 * Scale().x + (a + 3) * sy + 30), static_cast<int>(518 * sy))[0], 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, Scrolling, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));
// The derived fixture needs its own instantiation: the one for Scrolling does not run the Editing
// tests.
INSTANTIATE_TEST_SUITE_P(Screens, Editing, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
