// The menu widgets on a 4:3 and a 16:9 screen, with the sample game's art: buttons and check
// boxes, the drop box's list, the table's rows and header, the scroll bar, the slider and the
// progress bar. Hit tests are made where the widgets are drawn: positions in pixels, sizes scaled.
#include "MenuFixture.h"

#include "Engine/Sound/SoundDescriptor.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuListeners.h"
#include "Main/Menus/MenuScrollbar.h"
#include "Main/Menus/MenuSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace GAME {
namespace {

using Testing::KeyPress;
using Testing::Pointer;

// Feeds pointer events to menu widgets and compares what they report with what the test expects,
// once per screen in the parameter list. A test builds a small component tree, takes a point from
// a widget's own rectangle, sends the event through the root or straight to the widget, then reads
// the widget's state. The recorder here counts the reports and keeps what the widget held when it
// made them; tests that need it use a fresh one, so counts start at zero. The drop box and slider
// tests render before they read where the open list or the thumb is.
struct Heard : MenuButtonListener, MenuDropBoxListener, MenuListListener, MenuSliderListener {
    void OnButtonClicked(MenuButton* button) override { buttons.push_back(button); }
    // The selection is read inside the callback, so the box must have stored its new choice before
    // it tells its listeners; otherwise the old index would be recorded here.
    void OnDropBoxChanged(MenuDropBox* box) override { choices.push_back(box->GetSelection()); }
    void OnListEvent(MenuList* list) override { rows.push_back(list->GetSelection()); }
    void OnSliderChanged(MenuSlider* slider) override { values.push_back(slider->GetValue()); }
    std::vector<MenuButton*> buttons;
    std::vector<int32_t> choices;
    std::vector<int32_t> rows;
    std::vector<float> values;
};

// Adds nothing to the fixture it derives from, which supplies the scale, the canvas and the screen
// parameter; it gives these tests a suite name of their own to instantiate.
class MenuWidgets : public Testing::MenuScreen {};

TEST_P(MenuWidgets, AButtonClicksOnAReleaseOverItAfterAPressOverIt) {
    const ScreenScale s = Scale();
    MenuComponent root(nullptr);
    Heard heard;
    MenuButton* button = root.Make<MenuButton>("tagMenuButton09", "Menu/ButtonSmall*01.tex", "Fonts/linlibertine_r.fnt",
                                               MenuColor{0, 0, 0, 1}, std::string(), std::string(), 26.0f,
                                               100.0f * s[0], 200.0f * s[1], false, false, 0, false);
    // The button reports through this listener only, so the counts below are the test's evidence
    // of a click; IsPressed shows just the state between press and release.
    button->AddListener(&heard);
    // As large as its picture in layout units, so it can be pressed.
    ASSERT_FLOAT_EQ(button->GetWidth(), 150.0f);
    ASSERT_FLOAT_EQ(button->GetHeight(), 44.0f);
    const auto [x, y] = Middle(*button, s);
    // The far corner of the drawn button is still on it at 16:9.
    const float farX = button->GetRect().x + 149.0f * s[0];

    EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, farX, y), s));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kRelease, farX, y), s));
    EXPECT_EQ(heard.buttons.size(), 1u);

    // Dragged off before the release: no click.
    root.HandlePointerEvent(Pointer(PointerKind::kPress, x, y), s);
    // The drag goes 100 units below the middle of a button 44 units tall, well past its edge 22
    // units down. Leaving must clear the pressed state at once, not only at the release.
    root.HandlePointerEvent(Pointer(PointerKind::kDrag, x, y + 100.0f * s[1]), s);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(root.HandlePointerEvent(Pointer(PointerKind::kRelease, x, y + 100.0f * s[1]), s));
    // Pressed elsewhere and dragged on: no click either.
    root.HandlePointerEvent(Pointer(PointerKind::kPress, 5, 5), s);
    root.HandlePointerEvent(Pointer(PointerKind::kDrag, x, y), s);
    EXPECT_FALSE(root.HandlePointerEvent(Pointer(PointerKind::kRelease, x, y), s));
    // Still the one click from the start: neither the gesture that left the button nor the one
    // that entered it may add a second.
    EXPECT_EQ(heard.buttons.size(), 1u);

    button->Disable();
    // A disabled button must return false so that the press stays available to whatever else could
    // take it.
    EXPECT_FALSE(root.HandlePointerEvent(Pointer(PointerKind::kPress, x, y), s));
    // Hidden but enabled still reports: the screens test the flag themselves.
    button->Enable();
    button->Hide();
    root.HandlePointerEvent(Pointer(PointerKind::kPress, x, y), s);
    root.HandlePointerEvent(Pointer(PointerKind::kRelease, x, y), s);
    // Two in all: the first click and the one made while hidden. Hide alone therefore does not
    // stop input, while Disable does.
    EXPECT_EQ(heard.buttons.size(), 2u);
}

TEST_P(MenuWidgets, ACheckBoxFlipsOnThePressAndLetsTheReleaseGoOn) {
    const ScreenScale s = Scale();
    MenuComponent root(nullptr);
    Heard heard;
    MenuCheckButton* box = root.Make<MenuCheckButton>(nullptr, "Menu/ButtonGem*01.tex", "Fonts/linlibertine_r.fnt",
                                                      MenuColor{1, 1, 1, 1}, 0, false, 26.0f, 300.0f, 300.0f);
    box->AddListener(&heard);
    ASSERT_FLOAT_EQ(box->GetWidth(s), 1.5f * 32.0f);
    // The lower right of the box as drawn takes the press at any scale.
    const float x = box->GetRect().x + 31.0f * s[0];
    const float y = box->GetRect().y + 31.0f * s[1];
    // The events go to the box itself and not through the root, so the return values are the box's
    // own answer: true for the press it takes, false for the release it leaves to others.
    EXPECT_TRUE(box->HandlePointerEvent(Pointer(PointerKind::kPress, x, y), s));
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(box->HandlePointerEvent(Pointer(PointerKind::kRelease, x, y), s));
    EXPECT_TRUE(box->HandlePointerEvent(Pointer(PointerKind::kPress, x, y), s));
    EXPECT_FALSE(box->IsChecked());
    // Two presses make two reports, one for checking and one for unchecking; the release between
    // them adds none.
    EXPECT_EQ(heard.buttons.size(), 2u);
}

TEST_P(MenuWidgets, ADropBoxTakesTheEntryUnderThePressNotTheOneHoveredLast) {
    const ScreenScale s = Scale();
    MenuComponent root(nullptr);
    MenuComponent* panel = root.Make<MenuComponent>();
    Heard heard;
    MenuDropBox* box =
        panel->Make<MenuDropBox>("Menu/DropBoxButtonDown.tex", SoundDescriptor{}, "DropBoxSkin.uis", 100.0f * s[0],
                                 100.0f * s[1], 200.0f, 46.0f, 300.0f * s[0], 102.0f * s[1], 44.0f, 32.0f);
    // Made after the drop box, so it starts out last among the panel's children. That gives the
    // order check below something to prove: the box must move behind it in the list when it opens.
    MenuComponent* sibling = panel->Make<MenuComponent>();
    for (const char* entry : {"2", "3", "4", "5", "6"}) {
        box->AddItem(std::string(entry));
    }
    box->AddListener(&heard);
    ASSERT_GT(box->RowHeight(), 0.0f) << "the skin gives the list its frame";

    const auto [bx, by] = Middle(*box, s);
    (void)bx;
    const float boxX = box->GetBoxRect().x + 20.0f * s[0];
    const float boxY = box->GetBoxRect().y + 20.0f * s[1];
    EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, boxX, boxY), s));
    ASSERT_TRUE(box->IsOpen());
    // The last child is the one drawn on top, so opening has to reorder the panel's children. Code
    // that keeps an index into that list across a press may find another component there.
    EXPECT_EQ(panel->GetChildren().back().get(), box) << "an open list is drawn above its neighbours";
    (void)sibling;
    canvas_->Clear(1);
    root.Render(*canvas_, s);

    // Entry 3 ("5") where it is drawn: text top plus half a row.
    const Rect list = box->GetDrawnListRect();
    // The 3 and the 6 are the space above the first text, then come three whole rows and half of
    // the fourth. With rows of 34 units that is 9 + 102 + 17 = 128 units below the list's top,
    // scaled to pixels.
    const float entryY = list.y + s[1] * (3.0f + 6.0f + 3.0f * box->RowHeight() + box->RowHeight() / 2.0f);
    EXPECT_EQ(box->EntryAt(entryY, s), 3);
    // No drag or hover comes before this press, so the entry has to be worked out from the press
    // position and not from a remembered highlight.
    EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, list.x + 10.0f * s[0], entryY), s));
    EXPECT_EQ(box->GetSelection(), 3);
    EXPECT_EQ(box->GetSelectedText(), L"5");
    // Exactly one report, with the new index: opening the list and closing it again are not
    // changes of choice.
    EXPECT_EQ(heard.choices, std::vector<int32_t>{3});
    EXPECT_FALSE(box->IsOpen());

    // A press outside an open list closes it and goes on to what lies beneath.
    root.HandlePointerEvent(Pointer(PointerKind::kPress, boxX, boxY), s);
    ASSERT_TRUE(box->IsOpen());
    EXPECT_FALSE(root.HandlePointerEvent(Pointer(PointerKind::kPress, 2, 2), s));
    EXPECT_FALSE(box->IsOpen());

    // An index past the end is held at the last entry: with five entries, 9 becomes 4.
    box->SetSelection(9);
    EXPECT_EQ(box->GetSelection(), 4);
    MenuDropBox empty(nullptr, "Menu/DropBoxButtonDown.tex", SoundDescriptor{}, "DropBoxSkin.uis", 0, 0, 10, 10, 0, 0,
                      1, 1);
    // With no entries there is no last index to hold to, so the selection stays 0 and the text is
    // empty. Callers cannot take 0 as proof that an entry exists.
    empty.SetSelection(3);
    EXPECT_EQ(empty.GetSelection(), 0);
    EXPECT_EQ(empty.GetSelectedText(), L"");
}

TEST_P(MenuWidgets, AnOpenListStaysInsideTheWindowThatHoldsTheBox) {
    const ScreenScale s = Scale();
    // Five entries of 34 units with the frame: a list 184 units tall under a box 46 tall.
    struct Case {
        const char* where;
        float windowHeight;
        float boxY;
        bool below;
        bool above;
    };
    // In units from the window's top, the first box ends at 86 and leaves 314 below, enough for
    // 184. The second ends at 286 of 300, leaving 14 below but 240 above. The third has 147 above
    // and 300 - 193 = 107 below, so the list fits on neither side.
    for (const Case& c :
         {Case{"room below", 400.0f, 40.0f, true, false}, Case{"room above only", 300.0f, 240.0f, false, true},
          Case{"room on neither side", 300.0f, 147.0f, false, false}}) {
        SCOPED_TRACE(c.where);
        MenuComponent root(nullptr);
        MenuComponent* window = root.Make<MenuComponent>();
        // The window's width and height are given in pixels here, already multiplied by the scale,
        // unlike the box's sizes, which are passed in layout units.
        window->SetRect(100.0f * s[0], 50.0f * s[1], 450.0f * s[0], c.windowHeight * s[1]);
        MenuColorDropBox* box = window->Make<MenuColorDropBox>(
            "Menu/DropBoxButtonDown.tex", SoundDescriptor{}, "DropBoxSkin.uis", 250.0f * s[0], c.boxY * s[1], 56.0f,
            46.0f, 306.0f * s[0], (c.boxY + 2.0f) * s[1], 44.0f, 32.0f);
        for (int i = 0; i < 5; ++i) {
            // All five entries share one name and differ in their red part, so the choice checked
            // below can only be told by its index.
            box->AddColor("c", {0.2f * static_cast<float>(i), 0.5f, 0.5f, 1.0f});
        }
        const Rect at = box->GetBoxRect();
        ASSERT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, at.x + 10.0f * s[0], at.y + 10.0f * s[1]), s));
        canvas_->Clear(1);
        root.Render(*canvas_, s);
        const Rect list = box->GetDrawnListRect();
        const Rect w = window->GetRect();
        EXPECT_GE(list.y, w.y);
        // The list's height is in units and gets scaled, while the window's is in pixels already
        // and must not be scaled again. The half pixel allows for rounding.
        EXPECT_LE(list.y + list.height * s[1], w.y + w.height + 0.5f);
        EXPECT_LE(list.x + list.width * s[0], w.x + w.width + 0.5f);
        // Compared for equality with the flag, so the check works both ways: the list must be
        // below when there is room and must not be when there is none.
        EXPECT_EQ(list.y >= at.y + at.height * s[1] - 0.5f, c.below) << "below the box";
        EXPECT_EQ(list.y + list.height * s[1] <= at.y + 0.5f, c.above) << "above the box";
        if (!c.below && !c.above) {
            // The arrow ends at 306 + 44 = 350 of the window's 450 units, which leaves 100 units
            // beside it for the list.
            EXPECT_GE(list.x, box->GetArrowRect().x + box->GetArrowRect().width * s[0]) << "beside the arrow";
        }

        // Wherever it is, a press on an entry as drawn chooses that entry.
        const float third = list.y + s[1] * (3.0f + 6.0f + 2.5f * box->RowHeight());
        // Two and a half rows down is the middle of the third entry, index 2. The same sum holds
        // in all three placements because it starts from the list's drawn top.
        EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, list.x + 20.0f * s[0], third), s));
        EXPECT_EQ(box->GetSelection(), 2);
        EXPECT_FALSE(box->IsOpen());
    }
}

TEST_P(MenuWidgets, AListPicksTheRowDrawnUnderThePress) {
    const ScreenScale s = Scale();
    MenuComponent root(nullptr);
    Heard heard;
    MenuList* list = root.Make<MenuList>(SoundDescriptor{}, true, 50.0f * s[0], 60.0f * s[1], 400.0f, 300.0f);
    list->AddListener(&heard);
    list->AddColumn(200, "tagMenuButton01", MenuList::SortKind::kNumber, MenuAlign::kLeft);
    list->AddColumn(180, "tagMenuButton03", MenuList::SortKind::kText, MenuAlign::kLeft);
    for (const auto& [number, word] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
             {L"10", L"hero"}, {L"9", L"Hero"}, {L"x", L"heroes"}, {L"-2", L"Her"}, {L"y", L"a"}}) {
        const int32_t row = list->AddRow();
        list->SetCell(row, 0, number);
        list->SetCell(row, 1, word);
    }
    // Adding the first row selects it and reports it; the four rows added later must leave the
    // selection alone and stay silent.
    EXPECT_EQ(heard.rows, std::vector<int32_t>{0}) << "only the first row is chosen for the list";
    // 276 / 18 is 15.33, cut down to 15: a row that would show only in part is not counted as
    // visible.
    EXPECT_EQ(list->GetVisibleRowCount(), static_cast<int32_t>((300.0f - 24.0f) / 18.0f));

    // Row 3 is drawn from content y + sy (1 + 18·3) to content y + sy (19 + 18·3).
    const Rect content = list->GetContentRect();
    // The middle of row 3: 10 + 54 = 64 units, halfway between its edges at 55 and 73.
    const float rowY = content.y + s[1] * (10.0f + 18.0f * 3.0f);
    // 250 units lies past the first column's 200 and within the second's 180, so the clicked
    // column is 1.
    const float secondColumn = content.x + 250.0f * s[0];
    EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, secondColumn, rowY), s));
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(list->GetClickedColumn(), 1);
    EXPECT_FALSE(list->IsRepeatPress());
    // The same row pressed again with no clock change between makes a double click; the first
    // press on it must not count as a repeat.
    EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, secondColumn, rowY), s));
    EXPECT_TRUE(list->IsDoubleClicked());
    // Below the last row: taken, nothing changes.
    EXPECT_TRUE(root.HandlePointerEvent(Pointer(PointerKind::kPress, secondColumn, content.y + s[1] * 200.0f), s));
    EXPECT_EQ(list->GetSelection(), 3);

    // Header presses: the first chooses the column, the next sorts it descending, then ascending.
    const float headerY = list->GetRect().y + 10.0f * s[1];
    const float firstHeader = list->GetRect().x + 20.0f * s[0];
    // A header press returns false although it acts on the list, so the return value cannot be
    // used to tell whether the header was hit.
    EXPECT_FALSE(root.HandlePointerEvent(Pointer(PointerKind::kPress, firstHeader, headerY), s));
    EXPECT_EQ(list->GetCell(0, 0), L"10");
    root.HandlePointerEvent(Pointer(PointerKind::kPress, firstHeader, headerY), s);
    EXPECT_TRUE(list->IsDescending());
    root.HandlePointerEvent(Pointer(PointerKind::kPress, firstHeader, headerY), s);
    EXPECT_FALSE(list->IsDescending());
    // Numbers: -2, then the two without digits in their order, then 9 before 10.
    std::vector<std::wstring> numbers;
    for (int32_t r = 0; r < list->GetRowCount(); ++r) {
        numbers.push_back(list->GetCell(r, 0));
    }
    // Cells without digits land where 0 would, between -2 and 9, and x stays ahead of y as they
    // were added. A text sort would have put 10 before 9.
    EXPECT_EQ(numbers, (std::vector<std::wstring>{L"-2", L"x", L"y", L"9", L"10"}));
    // Text, by another header: capitals first, a word before the longer ones it starts.
    root.HandlePointerEvent(Pointer(PointerKind::kPress, list->GetRect().x + 250.0f * s[0], headerY), s);
    std::vector<std::wstring> words;
    for (int32_t r = 0; r < list->GetRowCount(); ++r) {
        words.push_back(list->GetCell(r, 1));
    }
    // The order follows character codes: H is 72, a is 97 and h is 104, so Hero comes before a,
    // and a before hero.
    EXPECT_EQ(words, (std::vector<std::wstring>{L"Her", L"Hero", L"a", L"hero", L"heroes"}));

    list->SetSelection(40);
    // 40 is held at the last of five rows, index 4. Once the rows are cleared the list reports -1
    // for no selection, unlike the drop box, which reports 0 when empty.
    EXPECT_EQ(list->GetSelection(), 4);
    list->ClearRows();
    EXPECT_EQ(list->GetSelection(), -1);
}

TEST_P(MenuWidgets, AScrollBarStepsPagesAndSnapsWhereItIsDrawn) {
    const ScreenScale s = Scale();
    MenuComponent parent(nullptr);
    parent.SetRect(100.0f * s[0], 100.0f * s[1], 300.0f, 200.0f);
    MenuScrollbar bar(&parent, "Menu/Scrollbar_Up_ButtonUp.tex", "Menu/Scrollbar_Up_ButtonDown.tex",
                      "Menu/Scrollbar_Up_Disabled.tex", "Menu/Scrollbar_Down_ButtonUp.tex",
                      "Menu/Scrollbar_Down_ButtonDown.tex", "Menu/Scrollbar_Down_Disabled.tex", 200.0f, 300.0f * s[0],
                      0.0f, "Menu/Scrollbar_Slider.tex", "DropBoxSkin.uis");
    bar.SetStep(20.0f);
    bar.SetTotal(10.0f);
    bar.SetPageSize(4.0f);
    // The value runs in steps, not items: (10 - 4) items beyond the page times 20 gives 120.
    EXPECT_FLOAT_EQ(bar.GetMaximum(), 120.0f);
    bar.SetValue(119.0f);
    // 119 / 20 is 5.95 and the position is cut to 5, not rounded to 6, so the last position is
    // reached only at the full 120.
    EXPECT_EQ(bar.GetPosition(), 5);
    bar.SetValue(0.0f);

    // The bar stands inside the parent's right edge as drawn.
    EXPECT_NEAR(bar.GetBarRect().x + bar.GetWidth() * s[0], parent.GetRect().x + 300.0f * s[0], 0.01f);
    // The button rectangles are in layout units from the bar's own top, so a place in them is
    // scaled and then added to the bar's pixel position.
    const Rect bottom = bar.GetDownButton();
    const float barX = bar.GetBarRect().x + bar.GetWidth() * s[0] / 2.0f;
    // Five units above the down button is bare track below the thumb, where a press moves a whole
    // page.
    const float pageDownY = bar.GetBarRect().y + s[1] * (bottom.y - 5.0f);
    EXPECT_TRUE(bar.HandlePointerEvent(Pointer(PointerKind::kPress, barX, pageDownY), s));
    // A page is four items of 20, so the value goes from 0 to 80. The next page would reach 160
    // and is held at 120.
    EXPECT_FLOAT_EQ(bar.GetValue(), 80.0f);
    bar.HandlePointerEvent(Pointer(PointerKind::kRelease, barX, pageDownY), s);
    EXPECT_TRUE(bar.HandlePointerEvent(Pointer(PointerKind::kPress, barX, pageDownY), s));
    EXPECT_FLOAT_EQ(bar.GetValue(), 120.0f);
    bar.HandlePointerEvent(Pointer(PointerKind::kRelease, barX, pageDownY), s);
    // The down button at its drawn place steps no further than the end.
    EXPECT_TRUE(
        bar.HandlePointerEvent(Pointer(PointerKind::kPress, barX, bar.GetBarRect().y + s[1] * (bottom.y + 2.0f)), s));
    EXPECT_FLOAT_EQ(bar.GetValue(), 120.0f);
    EXPECT_FALSE(bar.HandlePointerEvent(Pointer(PointerKind::kRelease, barX, 0), s));

    // A drag ends on a whole step.
    const Rect thumb = bar.GetThumb();
    const float thumbY = bar.GetBarRect().y + s[1] * (thumb.y + thumb.height / 2.0f);
    ASSERT_TRUE(bar.HandlePointerEvent(Pointer(PointerKind::kPress, barX, thumbY), s));
    ASSERT_TRUE(bar.IsDragging());
    bar.HandlePointerEvent(Pointer(PointerKind::kDrag, barX, thumbY - 7.0f * s[1]), s);
    // Only the direction is checked during the drag, since the value may lie between steps until
    // the release.
    EXPECT_LT(bar.GetValue(), 120.0f);
    bar.HandlePointerEvent(Pointer(PointerKind::kRelease, barX, thumbY - 7.0f * s[1]), s);
    // Any multiple of 20 passes, so the test does not fix which step a drag of 7 units ends on.
    EXPECT_FLOAT_EQ(std::fmod(bar.GetValue(), 20.0f), 0.0f);

    // Fewer items than a page: nothing to scroll, and a smaller total re-clamps the value.
    bar.SetTotal(3.0f);
    // Three items on a page of four would give (3 - 4) · 20 = -20; the maximum is held at 0. The
    // old value is brought down by SetTotal itself, with no SetValue call.
    EXPECT_FLOAT_EQ(bar.GetMaximum(), 0.0f);
    EXPECT_FLOAT_EQ(bar.GetValue(), 0.0f);
}

TEST_P(MenuWidgets, ASliderFollowsTheFingerAndHoldsAtItsEnds) {
    const ScreenScale s = Scale();
    MenuComponent root(nullptr);
    Heard heard;
    MenuSlider* slider = root.Make<MenuSlider>(Rect{100.0f * s[0], 100.0f * s[1], 300.0f, 32.0f});
    slider->AddListener(&heard);
    slider->SetValue(0.0f);
    // The thumb's rectangle is read after a render at both ends of the track, so that it reflects
    // the value just set.
    root.Render(*canvas_, s);
    EXPECT_FLOAT_EQ(slider->GetThumbRect().x, slider->GetRect().x);
    const Rect thumb = slider->GetThumbRect();
    ASSERT_TRUE(root.HandlePointerEvent(
        Pointer(PointerKind::kPress, thumb.x + thumb.width / 2.0f, thumb.y + thumb.height / 2.0f), s));
    // 5000 is far beyond the track's right end; the slider keeps following the drag out there and
    // holds the value at 1.
    root.HandlePointerEvent(Pointer(PointerKind::kDrag, 5000.0f, thumb.y), s);
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_FALSE(root.HandlePointerEvent(Pointer(PointerKind::kRelease, 5000.0f, thumb.y), s));
    // One report for the whole test so far, counting the SetValue call above, the press, the drag
    // and the release together.
    EXPECT_EQ(heard.values.size(), 1u);
    root.Render(*canvas_, s);
    EXPECT_NEAR(slider->GetThumbRect().x + slider->GetThumbRect().width, slider->GetRect().x + 300.0f * s[0], 1.0f);

    // An empty range leaves the thumb at the left end rather than nowhere.
    slider->SetMin(0.5f);
    slider->SetMax(0.5f);
    slider->SetValue(0.5f);
    // With both ends at 0.5 the plain sum is 0 / 0, which is not a number and would spread into
    // the thumb's position, so the fraction has to be a definite 0.
    EXPECT_FLOAT_EQ(slider->Fraction(), 0.0f);
    root.Render(*canvas_, s);
    EXPECT_FALSE(std::isnan(slider->GetThumbRect().x));
}

TEST_P(MenuWidgets, AProgressBarFillsFromItsPixelPositionByItsScaledWidth) {
    const ScreenScale s = Scale();
    MenuComponent root(nullptr);
    // Declared before the dialog, which is given its address and clears it on cancel, so the flag
    // outlives the dialog.
    bool keepRunning = true;
    ProgressDialogWindow dialog(&root, nullptr, nullptr, &keepRunning);
    ProgressBar& bar = *dialog.GetProgressBar();
    dialog.SetCurrent(5);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.0f) << "no total yet: nothing done";
    dialog.SetTotal(4);
    // The current 5 set earlier is kept and counted against the new total: 5 / 4 is 1.25, held at
    // 1. A current of -1 is likewise held at 0.
    EXPECT_FLOAT_EQ(bar.GetFraction(), 1.0f);
    dialog.SetCurrent(-1);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.0f);
    dialog.SetCurrent(2);
    EXPECT_FLOAT_EQ(bar.GetFraction(), 0.5f);

    // The bar is centred in the box as drawn, and stays on the screen at 16:9.
    const Rect box = dialog.GetBox()->GetRect();
    const Rect r = bar.GetRect();
    // Compares the gap left of the bar with the gap right of it. The box's width is in pixels and
    // the bar's is in units, so only the bar's is scaled.
    EXPECT_NEAR(r.x - box.x, box.x + box.width - (r.x + r.width * s[0]), 1.0f);
    EXPECT_LT(r.x + r.width * s[0], static_cast<float>(GetParam().first));
    canvas_->Clear(1);
    dialog.Render(*canvas_, s);
    const auto [cx, cy] = Middle(bar, s);
    (void)cx;
    // One sample is taken halfway along the filled part and the other 40 units past its end, both
    // at the bar's middle height, clear of the border between them.
    const int filledX = static_cast<int>(r.x + bar.FillWidth() * s[0] / 2.0f);
    const int emptyX = static_cast<int>(r.x + (bar.FillWidth() + 40.0f) * s[0]);
    const auto filled = context_.Pixel(filledX, static_cast<int>(cy));
    const auto empty = context_.Pixel(emptyX, static_cast<int>(cy));
    EXPECT_GT(filled[1], empty[1] + 40) << "the green fill covers the done half only";

    // The click is delivered by calling the listener directly, so this checks what cancelling does
    // and not the button's hit test: the caller's flag is cleared and the dialog finishes.
    dialog.OnButtonClicked(dialog.GetCancelButton());
    EXPECT_FALSE(keepRunning);
    EXPECT_TRUE(dialog.IsFinished());
}

// The tests above take their screen from a parameter, so their bodies run only through this line,
// once for each entry of the screen list.
INSTANTIATE_TEST_SUITE_P(Screens, MenuWidgets, Testing::kScreens);

} // namespace
} // namespace GAME
