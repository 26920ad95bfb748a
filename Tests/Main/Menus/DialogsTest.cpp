// Windows and their dialogs: the size of a message box by the length of its text, the keys each
// kind of dialog takes, the three buttons of the yes/no/later question, and how a window swaps
// pending messages and queued dialogs after it is drawn.
#include "MenuFixture.h"

#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuTextBox.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

using Testing::KeyPress;
using Testing::Pointer;

// Without a tag the box takes a quarter of the screen height at both lengths tried. With one it
// grows in steps at 50 and 100 characters: at a height of 768 that is 192, then 249.6, then 384.
TEST(MessageBoxHeight, FollowsTheLengthOfTheText) {
    struct Case {
        size_t length;
        bool withTag;
        float share;
    };
    for (const Case& c : {Case{0, false, 0.25f}, Case{120, false, 0.25f}, Case{49, true, 0.25f}, Case{50, true, 0.325f},
                          Case{99, true, 0.325f}, Case{100, true, 0.5f}}) {
        EXPECT_FLOAT_EQ(MessageDialogWindow::BoxHeight(c.length, 768.0f, c.withTag), 768.0f * c.share)
            << c.length << " characters";
    }
}

class MenuDialogs : public Testing::MenuScreen {};

// Only presses count: a released key is not consumed by either dialog. A message also lets an
// ordinary letter through, while a confirmation consumes a pressed key it does not act on and
// stays open.
TEST_P(MenuDialogs, AMessageClosesOnSpaceAConfirmationOnlyOnEnterOrEscape) {
    MenuWindow window(nullptr, nullptr);
    MessageDialogWindow message(&window, nullptr, nullptr);
    EXPECT_FALSE(message.HandleButtonEvent(KeyPress(KeyCode::kSpace, {}, true)));
    EXPECT_FALSE(message.HandleButtonEvent(KeyPress(KeyCode::kA, L"a")));
    EXPECT_TRUE(message.HandleButtonEvent(KeyPress(KeyCode::kSpace)));
    EXPECT_TRUE(message.IsFinished());

    // Both start at values the dialog has to change, so that clearing the flag and writing the
    // answer can each be seen. The dialog writes through these pointers, so they must outlive it.
    int32_t result = -7;
    bool answered = true;
    ConfirmDialogWindow confirm(&window, nullptr, "tagMenuDelete01", &result, &answered, ConfirmStyle::kOkCancel);
    EXPECT_FALSE(answered) << "a tagged question clears the answered flag";
    EXPECT_TRUE(confirm.HandleButtonEvent(KeyPress(KeyCode::kSpace)));
    EXPECT_FALSE(confirm.IsFinished()) << "other keys are swallowed";
    EXPECT_FALSE(confirm.HandleButtonEvent(KeyPress(KeyCode::kReturn, {}, true)));
    EXPECT_TRUE(confirm.HandleButtonEvent(KeyPress(KeyCode::kEscape)));
    EXPECT_TRUE(confirm.IsFinished());
    EXPECT_EQ(result, DialogResult::kCancel);
    EXPECT_TRUE(answered);

    // The answered flag is optional. The result still holds kCancel from the dialog before, so kOk
    // can only come from this one.
    ConfirmDialogWindow yes(&window, nullptr, std::wstring(L"Sure?"), &result, nullptr, ConfirmStyle::kOkCancel);
    EXPECT_TRUE(yes.HandleButtonEvent(KeyPress(KeyCode::kReturn)));
    EXPECT_EQ(result, DialogResult::kOk);
}

TEST_P(MenuDialogs, TheYesNoLaterQuestionStandsItsButtonsLeftMiddleRight) {
    const ScreenScale s = Scale();
    MenuWindow window(nullptr, nullptr);
    int32_t result = -1;
    ConfirmDialogWindow ask(&window, nullptr, std::wstring(L"Rate?"), &result, nullptr, ConfirmStyle::kYesNoThird);
    ASSERT_NE(ask.GetThirdButton(), nullptr);
    const float yes = ask.GetOkButton()->GetRect().x;
    const float no = ask.GetCancelButton()->GetRect().x;
    const float later = ask.GetThirdButton()->GetRect().x;
    EXPECT_LT(yes, no);
    EXPECT_LT(no, later);
    const Rect box = ask.GetBox()->GetRect();
    // A button's rectangle starts at its pixel position, but its GetWidth is unscaled, so half of
    // it is multiplied by the smaller of the two scales to find the middle. The box's width is
    // used as it is.
    EXPECT_NEAR(no + ask.GetCancelButton()->GetWidth() * std::min(s[0], s[1]) / 2.0f, box.x + box.width / 2.0f, 1.0f);
    ask.OnButtonClicked(ask.GetThirdButton());
    EXPECT_EQ(result, DialogResult::kThird);
    EXPECT_TRUE(ask.IsFinished());
}

// The choice is written when the drop box changes, not on OK. OK with nothing chosen therefore
// leaves the 5 in place, though it still counts as answered.
TEST_P(MenuDialogs, ASelectionLeavesTheResultAloneUntilAChoiceOrCancel) {
    MenuWindow window(nullptr, nullptr);
    int32_t result = 5;
    bool answered = true;
    ConfirmSelectDialogWindow select(&window, nullptr, "tagMenuDelete01", {"first", "second"}, &result, &answered);
    EXPECT_FALSE(answered);
    select.OnButtonClicked(select.GetOkButton());
    EXPECT_EQ(result, 5);
    EXPECT_TRUE(answered);
    // The test reports the change itself after setting the selection. The result becomes the
    // entry's index, 1 for "second", and cancelling later overwrites it with -1.
    select.GetDropBox()->SetSelection(1);
    select.OnDropBoxChanged(select.GetDropBox());
    EXPECT_EQ(result, 1);
    select.OnButtonClicked(select.GetCancelButton());
    EXPECT_EQ(result, -1);
}

TEST_P(MenuDialogs, TextTypedIntoTheQuestionStaysWithIt) {
    MenuWindow window(nullptr, nullptr);
    int32_t result = -1;
    ConfirmWithTextDialogWindow ask(&window, nullptr, "tagMenuCreate01", "tagMenuCreate02", &result);
    ask.GetTextBox()->SetFocus(true);
    // The character comes from the event's text and not from its key code, which is why kA enters
    // a Y. The key goes in through the dialog, which passes it to the focused box and stays open.
    EXPECT_TRUE(ask.HandleButtonEvent(KeyPress(KeyCode::kA, L"Y")));
    EXPECT_EQ(ask.GetText(), L"Y");
    EXPECT_FALSE(ask.IsFinished());
    ask.SetText(L"Brand");
    // Setting the text puts the caret behind its last character: five for "Brand".
    EXPECT_EQ(ask.GetTextBox()->GetCaret(), 5);
    ask.GetTextBox()->SetFocus(false);
}

TEST_P(MenuDialogs, AWindowShowsTheLastMessageAndPrefersAQueuedDialog) {
    const ScreenScale s = Scale();
    MenuWindow window(nullptr, nullptr);
    window.SetRect(0, 0, 1024.0f * s[0], 768.0f * s[1]);
    // A window keeps one pending message, so the second call replaces the first. The dialog itself
    // is looked for only after Render.
    window.SetPendingMessage("tagMenuError08");
    window.SetPendingMessage("tagMenuError38");
    window.Render(*canvas_, s);
    auto* shown = dynamic_cast<MessageDialogWindow*>(window.GetCurrentDialog());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(window.GetChildren().size(), 1u) << "only the second message is shown";

    // A dialog that answers is drawn once more and then removed in the same pass.
    shown->HandleButtonEvent(KeyPress(KeyCode::kReturn));
    window.Render(*canvas_, s);
    EXPECT_EQ(window.GetCurrentDialog(), nullptr);
    EXPECT_TRUE(window.GetChildren().empty());

    // With a message and a dialog both waiting, one drawing shows the queued dialog alone: a
    // single child, and the very object that was queued.
    window.SetPendingMessage("tagMenuError08");
    auto queued = std::make_unique<DialogWindow>(&window, nullptr);
    // The plain pointer is taken before the move, which leaves the unique_ptr empty.
    DialogWindow* expected = queued.get();
    window.QueueDialog(std::move(queued));
    window.Render(*canvas_, s);
    EXPECT_EQ(window.GetCurrentDialog(), expected);
    EXPECT_EQ(window.GetChildren().size(), 1u);

    // A full-screen dialog makes the window take every press; a plain window only those on it.
    MenuWindow small(nullptr, nullptr);
    // The window covers 100 up to but not including 150 on each axis, so a press at 120 is taken
    // and one at x = 150 falls through.
    small.SetRect(100, 100, 50, 50);
    EXPECT_TRUE(small.HandlePointerEvent(Pointer(PointerKind::kPress, 120, 120), s));
    EXPECT_FALSE(small.HandlePointerEvent(Pointer(PointerKind::kPress, 150, 120), s));
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuDialogs, Testing::kScreens);

} // namespace
} // namespace GAME
