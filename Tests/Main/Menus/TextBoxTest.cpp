// The menus' text entry: length limits, refused characters, the digits-only kind, selections made
// with Shift and the keys it leaves to others.
#include "MenuFixture.h"

#include "Main/Menus/MenuListeners.h"
#include "Main/Menus/MenuTextBox.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::KeyPress;

// Feeds key and pointer events straight to a single text box and checks its text, caret, selection
// and focus, and whether it took each event or let it pass on to others. A box starts without
// focus and ignores keys until it has it, so the tests set the focus before they type. A counting
// listener shows which edits are reported as changes. The last test compares whole drawn frames,
// since a mask alters what is shown and not what is held.
constexpr int32_t kHome = 120;
constexpr int32_t kLeft = 123;
constexpr int32_t kRight = 124;
constexpr int32_t kEnd = 125;
constexpr int32_t kDelete = 129;
constexpr int32_t kV = 47;

struct Changes : MenuTextBoxListener {
    void OnTextChanged(MenuTextBox* /*box*/) override { ++count; }
    int count = 0;
};

// Shift travels as a modifier on the key's own event, so no separate press of Shift is needed to
// select.
InputDevice::ButtonEvent Shifted(int32_t code) {
    InputDevice::ButtonEvent event = KeyPress(code);
    event.modifiers.shift = 1;
    return event;
}

class MenuTextEntry : public Testing::MenuScreen {
protected:
    MenuTextBox Box(bool digits) {
        return MenuTextBox(nullptr, "Menu/BorderTextBox*01.tex", "Fonts/linlibertine_r.fnt", Rect{10, 10, 260, 30},
                           digits, 24.0f);
    }
    // Each character arrives as an event of its own under the same key code, so what is entered
    // depends on the event's text and not on its key.
    void Type(MenuTextBox& box, const std::wstring& text) {
        for (const wchar_t c : text) {
            box.HandleButtonEvent(KeyPress(KeyCode::kA, std::wstring(1, c)));
        }
    }
};

TEST_P(MenuTextEntry, TypedTextStopsAtTheLimitAndRefusesSomeCharacters) {
    MenuTextBox box = Box(false);
    Changes changes;
    box.AddListener(&changes);
    EXPECT_FALSE(box.HandleButtonEvent(KeyPress(KeyCode::kA, L"x"))) << "keys pass by an unfocused box";
    box.SetFocus(true);
    box.SetMaxLength(14);
    Type(box, L"Ylva of Tarnvik");
    EXPECT_EQ(box.GetText(), L"Ylva of Tarnvi");
    // The typed text has 15 characters and the limit is 14, so the last one is dropped and must
    // not be reported as a change.
    EXPECT_EQ(changes.count, 14);

    box.SetText(L"abcdefghijklm");
    // Three characters arrive in one event with room for one: 13 + 3 is cut back to 14, which
    // keeps the x.
    EXPECT_TRUE(box.HandleButtonEvent(KeyPress(KeyCode::kA, L"xyz")));
    EXPECT_EQ(box.GetText(), L"abcdefghijklmx") << "the text is cut at the limit";
    // The caret stands before the x that was kept, not at the end of the text, which would be 14.
    EXPECT_EQ(box.GetCaret(), 13);

    box.SetText(L"ab");
    // One refused character turns away the whole event, so a_b adds neither of its letters. The
    // box still takes the event.
    for (const wchar_t* refused : {L"a_b", L"*", L"?", L"-", L"'"}) {
        EXPECT_TRUE(box.HandleButtonEvent(KeyPress(KeyCode::kA, refused)));
    }
    EXPECT_EQ(box.GetText(), L"ab");
    Type(box, L" ");
    EXPECT_EQ(box.GetText(), L"ab ");
    EXPECT_FALSE(box.HandleButtonEvent(KeyPress(KeyCode::kLeftShift))) << "a modifier alone passes on";
    EXPECT_TRUE(box.HandleButtonEvent(KeyPress(KeyCode::kA, L"q", true))) << "releases are taken";

    box.SetText(L"abcdef");
    // Lowering the limit also shortens the text already in the box.
    box.SetMaxLength(3);
    EXPECT_EQ(box.GetText(), L"abc");
    box.SetFocus(false);
}

TEST_P(MenuTextEntry, ADigitsBoxTakesOneDigitAtATime) {
    MenuTextBox box = Box(true);
    box.SetFocus(true);
    Type(box, L"5a");
    // Two digits in one event are refused together, not cut to the first, so the 5 typed before is
    // all that remains.
    box.HandleButtonEvent(KeyPress(KeyCode::kA, L"12"));
    EXPECT_EQ(box.GetText(), L"5");
    box.SetFocus(false);
}

TEST_P(MenuTextEntry, ShiftSelectsAndEditingKeysActAtTheCaret) {
    MenuTextBox box = Box(false);
    Changes changes;
    box.AddListener(&changes);
    box.SetFocus(true);
    box.SetText(L"abcdef");
    box.HandleButtonEvent(KeyPress(kHome));
    box.HandleButtonEvent(KeyPress(kRight));
    box.HandleButtonEvent(KeyPress(kRight));
    ASSERT_EQ(box.GetCaret(), 2);
    // The caret moves from 2 to 4 while the selection stays anchored at 2.
    box.HandleButtonEvent(Shifted(kRight));
    box.HandleButtonEvent(Shifted(kRight));
    EXPECT_EQ(box.GetSelectionStart(), 2);
    EXPECT_EQ(box.GetSelectionEnd(), 4);
    // The anchor at 2 holds while the caret jumps to 0. Start and end come back in ascending order
    // even though the caret is now in front of the anchor.
    box.HandleButtonEvent(Shifted(kHome));
    EXPECT_EQ(box.GetSelectionStart(), 0);
    EXPECT_EQ(box.GetSelectionEnd(), 2);
    box.HandleButtonEvent(Shifted(kEnd));
    EXPECT_EQ(box.GetSelectionStart(), 2);
    EXPECT_EQ(box.GetSelectionEnd(), 6);

    // Control and V only takes the selection away: there is nothing to paste from.
    InputDevice::ButtonEvent paste = KeyPress(kV, L"v");
    paste.modifiers.ctrl = 1;
    box.HandleButtonEvent(paste);
    // The selection from 2 to 6 is removed, and the v is not typed, because Control is held.
    EXPECT_EQ(box.GetText(), L"ab");
    EXPECT_FALSE(box.HasSelection());

    const int before = changes.count;
    box.HandleButtonEvent(KeyPress(kHome));
    box.HandleButtonEvent(KeyPress(KeyCode::kBackspace));
    box.HandleButtonEvent(KeyPress(kEnd));
    box.HandleButtonEvent(KeyPress(kDelete));
    EXPECT_EQ(changes.count, before) << "nothing to delete at either end";
    // From the end of ab the caret steps back to 1, so Delete removes the b behind it.
    box.HandleButtonEvent(KeyPress(kLeft));
    box.HandleButtonEvent(KeyPress(kDelete));
    EXPECT_EQ(box.GetText(), L"a");

    // Return ends the focus: later keys go on to other components.
    EXPECT_TRUE(box.HandleButtonEvent(KeyPress(KeyCode::kReturn)));
    EXPECT_FALSE(box.HasFocus());
    EXPECT_FALSE(box.HandleButtonEvent(KeyPress(KeyCode::kA, L"z")));
}

TEST_P(MenuTextEntry, APressOnTheBoxAsDrawnGivesItTheFocus) {
    const ScreenScale s = Scale();
    MenuTextBox box = Box(false);
    const Rect r = box.GetRect();
    // The press is let through even though it gives the box the focus. The offsets are scaled, so
    // the point lies inside the box as drawn, near its lower right corner.
    EXPECT_FALSE(
        box.HandlePointerEvent(Testing::Pointer(PointerKind::kPress, r.x + 250.0f * s[0], r.y + 25.0f * s[1]), s));
    EXPECT_TRUE(box.HasFocus());
    // The box is 260 units wide, so 270 lies beyond its right edge, and a press elsewhere takes
    // the focus away.
    box.HandlePointerEvent(Testing::Pointer(PointerKind::kPress, r.x + 270.0f * s[0], r.y + 5.0f), s);
    EXPECT_FALSE(box.HasFocus());
}

// A masked box is edited like any other and hands out what was typed, but draws exactly what a
// box of as many mask characters draws, and not the text.
TEST_P(MenuTextEntry, AMaskedBoxDrawsOneMaskCharacterForEachCharacter) {
    const ScreenScale s = Scale();
    // Whole frames can be compared because all the boxes share one rectangle and the canvas is
    // cleared before each.
    auto drawn = [&](MenuTextBox& box) {
        canvas_->Clear(1);
        box.Render(*canvas_, s);
        return context_.ReadAll();
    };
    MenuTextBox masked = Box(false);
    masked.SetMasked(true);
    masked.SetFocus(true);
    Type(masked, L"open sesame");
    EXPECT_EQ(masked.GetText(), L"open sesame");
    // The space is masked too, which makes 11 mask characters.
    EXPECT_EQ(masked.GetShownText(), std::wstring(11, MenuTextBox::kMaskCharacter));
    // The other boxes never have the focus, so this one gives it up to be drawn in the same state.
    masked.SetFocus(false);

    MenuTextBox bullets = Box(false);
    bullets.SetText(std::wstring(11, MenuTextBox::kMaskCharacter));
    MenuTextBox plain = Box(false);
    plain.SetText(L"open sesame");
    MenuTextBox empty = Box(false);
    const std::vector<uint8_t> maskedPixels = drawn(masked);
    EXPECT_EQ(maskedPixels, drawn(bullets));
    EXPECT_NE(maskedPixels, drawn(plain));
    // Without this a mask that draws nothing would pass, as the box of mask characters would be
    // just as blank.
    EXPECT_NE(maskedPixels, drawn(empty)) << "the mask shows";
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuTextEntry, Testing::kScreens);

} // namespace
} // namespace GAME
