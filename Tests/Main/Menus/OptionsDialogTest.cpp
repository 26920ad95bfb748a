// The front end's options screen over the built sample game's menu art and settings: what Cancel
// and OK write, the volumes that reach the live store while their sliders move, the unsaved-changes
// question, a page reset that also covers options without a control, and the wider developer box.
#include "MenuFixture.h"

#include "Engine/Core/Engine.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuSlider.h"
#include "Main/Menus/OptionsDialog.h"
#include "Tests/Support/Engine/OptionsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace GAME {
namespace {

using Testing::Pointer;

// Drives an options dialog with simulated clicks, slider calls and drawn frames, then compares
// three places where an option lives: the dialog's working copy, the engine's live options and the
// options file in the test's own folder. Changes gather in the working copy and reach the live
// options and the file through OK, while volumes also go live as their slider moves. Clicks and
// answers act on the dialog, and the tests draw a frame or two before they look for a finished
// dialog or a window opened over it. Every test builds its dialogs under the fixture's root
// window.
class OptionsScreen : public Testing::OptionsMenuScreen {
protected:
    void SetUp() override {
        OptionsMenuScreen::SetUp();
        // A failed ASSERT in the base setup returns from that function alone, so without this
        // check the rest would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        // OK writes the key bindings too. Pointing them into the test's folder lets the tests tell
        // by the file's existence whether anything was written.
        engine_.SetKeyBindingsFileName((folder_.path() / "keybindings.txt").string());
    }

    std::filesystem::path OptionsPath() const { return Testing::OptionsFileIn(folder_); }
    /// A press and a release in the middle of the component as drawn.
    void Click(OptionsDialog& dialog, const MenuComponent& component) {
        // The middle is found at the scale the dialog is drawn with, while the events carry the
        // plain screen scale, as they would when coming from the screen.
        const ScreenScale s = dialog.EffectiveScale(Scale());
        const auto [x, y] = Middle(component, s);
        dialog.HandlePointerEvent(Pointer(PointerKind::kPress, x, y), Scale());
        dialog.HandlePointerEvent(Pointer(PointerKind::kRelease, x, y), Scale());
    }
    void Draw(OptionsDialog& dialog) { dialog.Render(*canvas_, Scale()); }
    // Finds the box by the option it stands for, not by its place on the page. Returns null when
    // the page has no box for that option.
    static MenuCheckButton* CheckFor(const OptionsPage& page, int index) {
        for (MenuCheckButton* check : page.GetCheckButtons()) {
            if (page.GetOptionIndex(check) == index) {
                return check;
            }
        }
        return nullptr;
    }

    // Parent of the dialogs. As a fixture member it outlives them, since they are locals of the
    // test bodies.
    MenuWindow root_{nullptr, nullptr};
};

TEST_P(OptionsScreen, CancelAtOnceFinishesAndWritesNothing) {
    OptionsDialog dialog(&root_, nullptr);
    ASSERT_EQ(dialog.GetPages().size(), 3u);
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
    Click(dialog, *dialog.GetCancelButton());
    Draw(dialog);
    EXPECT_TRUE(dialog.IsFinished());
    EXPECT_EQ(dialog.GetCurrentDialog(), nullptr) << "nothing changed, so nothing is asked";
    EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "keybindings.txt"));
}

TEST_P(OptionsScreen, ACheckBoxTakesEffectWhenOkWritesTheFile) {
    // The expectations are written against this value and its opposite, so the test holds
    // whichever way the option is set by default.
    const bool before = engine_.GetOptions().GetBool(OptionBool::kDisplayDamage);
    OptionsDialog dialog(&root_, nullptr);
    OptionsPage* gameplay = dialog.GetPages()[0];
    ASSERT_EQ(dialog.GetCurrentPage(), gameplay);
    MenuCheckButton* damage = CheckFor(*gameplay, OptionBool::kDisplayDamage);
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->IsChecked(), before);

    Click(dialog, *dialog.GetOkButton());
    EXPECT_FALSE(std::filesystem::exists(OptionsPath())) << "a disabled OK does nothing";

    Click(dialog, *damage);
    EXPECT_EQ(damage->IsChecked(), !before);
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
    // The click has changed the box and the dialog's working copy, not the options the game runs
    // with.
    EXPECT_EQ(engine_.GetOptions().GetBool(OptionBool::kDisplayDamage), before) << "not before OK";

    Click(dialog, *dialog.GetOkButton());
    Draw(dialog);
    EXPECT_TRUE(dialog.IsFinished());
    // The search includes the padding before the equals sign, so it also fixes the file's column
    // layout. An option that was true must be written as false, and the other way round.
    EXPECT_NE(OptionsText().find(std::string("displayDamage             = ") + (before ? "false" : "true")),
              std::string::npos)
        << OptionsText();
    EXPECT_EQ(engine_.GetOptions().GetBool(OptionBool::kDisplayDamage), !before);
    EXPECT_TRUE(std::filesystem::exists(folder_.path() / "keybindings.txt"));
    // Once the changes are written there is nothing left to save, so OK goes back to disabled.
    EXPECT_FALSE(dialog.GetOkButton()->IsEnabled());
}

TEST_P(OptionsScreen, AFailedWriteKeepsTheChangesForThisGameAndSaysSoBeforeClosing) {
    // The game reads its options as it starts; a folder that appears where the file should be
    // afterwards keeps them from being written.
    static_cast<void>(engine_.GetOptions());
    // A folder under the file's own name cannot be opened as a file for writing, so the save
    // fails.
    std::filesystem::create_directory(OptionsPath());
    // Both ways to save are tried: OK itself, then Cancel with the unsaved-changes question
    // answered by OK.
    for (bool throughQuestion : {false, true}) {
        SCOPED_TRACE(throughQuestion);
        OptionsDialog dialog(&root_, nullptr);
        // Read anew in each round, because the first round leaves the live option flipped.
        const bool before = dialog.GetWorkingCopy().GetBool(OptionBool::kDisplayDamage);
        Click(dialog, *CheckFor(*dialog.GetPages()[0], OptionBool::kDisplayDamage));
        if (throughQuestion) {
            Click(dialog, *dialog.GetCancelButton());
            Draw(dialog);
            auto* question = dynamic_cast<ConfirmDialogWindow*>(dialog.GetCurrentDialog());
            ASSERT_NE(question, nullptr);
            question->OnButtonClicked(question->GetOkButton());
            Draw(dialog);
        } else {
            Click(dialog, *dialog.GetOkButton());
        }
        // In the round that clicks OK no frame is drawn before this check, so the click itself
        // must record the failure.
        EXPECT_TRUE(dialog.IsNotSaved());
        EXPECT_EQ(engine_.GetOptions().GetBool(OptionBool::kDisplayDamage), !before)
            << "the running game takes the change all the same";
        Draw(dialog);
        auto* notice = dynamic_cast<MessageDialogWindow*>(dialog.GetCurrentDialog());
        ASSERT_NE(notice, nullptr) << "the player is told the options were not kept";
        EXPECT_EQ(notice->GetLabel()->GetText(), LocalizationManager::Instance().Format(OptionsDialog::kNotSavedTag));
        EXPECT_FALSE(dialog.IsFinished()) << "not before the notice is answered";
        // The notice looks the same in both rounds, so one picture for each screen size is enough.
        if (!throughQuestion) {
            canvas_->Clear(1);
            Draw(dialog);
            canvas_->Flush(true);
            Screenshot("options-not-saved-" + std::to_string(GetParam().first) + "x" +
                       std::to_string(GetParam().second));
        }
        notice->OnButtonClicked(notice->GetOkButton());
        Draw(dialog);
        Draw(dialog);
        EXPECT_TRUE(dialog.IsFinished());
    }
}

TEST_P(OptionsScreen, TabsShowOnePageAndPressOnlyTheirOwnButton) {
    OptionsDialog dialog(&root_, nullptr);
    ASSERT_EQ(dialog.GetTabs().size(), 3u);
    // Page 0 is open at the start, so beginning with 1 and ending with 0 makes every click a real
    // change of page.
    for (size_t tab : {1u, 2u, 0u}) {
        Click(dialog, *dialog.GetTabs()[tab]);
        EXPECT_EQ(dialog.GetCurrentPage(), dialog.GetPages()[tab]);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(dialog.GetTabs()[i]->IsPressed(), i == tab) << "tab " << i << " after " << tab;
            // Only the shown page is a child of the box. The others stay in the dialog's page
            // list, so their controls can still be counted below.
            EXPECT_EQ(dialog.GetBox()->HasChild(dialog.GetPages()[i]), i == tab);
        }
        canvas_->Clear(1);
        Draw(dialog);
        canvas_->Flush(true);
        Screenshot("options-page" + std::to_string(tab) + "-" + std::to_string(GetParam().first) + "x" +
                   std::to_string(GetParam().second));
    }
    EXPECT_EQ(dialog.GetPages()[1]->GetSliders().size(), 4u);
    EXPECT_EQ(dialog.GetPages()[2]->GetCheckButtons().size(), 6u);
    EXPECT_EQ(dialog.GetPages()[0]->GetCheckButtons().size(), 5u);
}

TEST_P(OptionsScreen, AVolumeIsLiveWhileItsSliderMovesAndCancelAsks) {
    OptionsDialog dialog(&root_, nullptr);
    Click(dialog, *dialog.GetTabs()[1]);
    OptionsPage* audio = dialog.GetPages()[1];
    MenuSlider* music = audio->GetSliders()[1];
    // Confirms that the slider at index 1 is the music volume, which the loop below relies on when
    // it takes the same index.
    ASSERT_EQ(audio->GetOptionIndex(music), OptionFloat::kMusicVolume);
    music->SetValue(0.125f);
    // The page is told by hand, which stands in for dragging the slider. OK is not pressed, yet
    // the value must arrive in the live options.
    audio->OnSliderChanged(music);
    EXPECT_FLOAT_EQ(engine_.GetOptions().GetFloat(OptionFloat::kMusicVolume), 0.125f);

    // Cancel has to come first: it expects no options file, and the file written by the OK round
    // would still be there if the order were turned round.
    for (int32_t answer : {DialogResult::kCancel, DialogResult::kOk}) {
        SCOPED_TRACE(answer);
        OptionsDialog again(&root_, nullptr);
        Click(again, *again.GetTabs()[1]);
        MenuSlider* slider = again.GetPages()[1]->GetSliders()[1];
        slider->SetValue(0.25f);
        again.GetPages()[1]->OnSliderChanged(slider);
        Click(again, *again.GetCancelButton());
        Draw(again);
        // The second round must ask as well, although the first has already left 0.25 live: a live
        // volume does not count as a saved one.
        ASSERT_NE(again.GetCurrentDialog(), nullptr) << "unsaved changes are asked about";
        EXPECT_FALSE(again.IsFinished());
        auto* question = dynamic_cast<ConfirmDialogWindow*>(again.GetCurrentDialog());
        ASSERT_NE(question, nullptr);
        question->OnButtonClicked(answer == DialogResult::kOk ? question->GetOkButton() : question->GetCancelButton());
        // Two frames are allowed for the answer to be taken up and the dialog to finish.
        Draw(again);
        Draw(again);
        EXPECT_TRUE(again.IsFinished());
        EXPECT_EQ(std::filesystem::exists(OptionsPath()), answer == DialogResult::kOk);
        EXPECT_FLOAT_EQ(engine_.GetOptions().GetFloat(OptionFloat::kMusicVolume), 0.25f)
            << "the live store keeps the slider's volume either way";
    }
    EXPECT_NE(OptionsText().find("musicVolume               = 0.25"), std::string::npos) << OptionsText();
}

TEST_P(OptionsScreen, AGameplayResetAlsoCoversOptionsWithoutAControl) {
    // Written before the dialog is built so that its working copy starts from these values. The
    // assertion on quickBuy below shows that the file was read.
    folder_.Write("options.txt", "quickBuy = false\ndayNightCycle = false\nnetworkSpeed = high\nautoPotion = true\n"
                                 "itemRareFilter = false\n");
    OptionsDialog dialog(&root_, nullptr);
    GameOptions& copy = dialog.GetWorkingCopy();
    ASSERT_FALSE(copy.GetBool(OptionBool::kQuickBuy));
    OptionsPage* gameplay = dialog.GetPages()[0];
    ASSERT_TRUE(CheckFor(*gameplay, OptionBool::kAutoPotion)->IsChecked());
    Click(dialog, *gameplay->GetResetButton());
    EXPECT_TRUE(dialog.GetOkButton()->IsEnabled());
    // Compared with the default the options report, not with a fixed value, so a changed default
    // does not break the test.
    EXPECT_EQ(copy.GetBool(OptionBool::kQuickBuy), copy.GetDefaultBool(OptionBool::kQuickBuy));
    EXPECT_EQ(copy.GetBool(OptionBool::kDayNightCycle), copy.GetDefaultBool(OptionBool::kDayNightCycle));
    EXPECT_EQ(copy.GetQuality(OptionQualityIndex::kNetworkSpeed),
              copy.GetDefaultQuality(OptionQualityIndex::kNetworkSpeed));
    // Looks at the control rather than the copy: a reset must also bring the page's boxes up to
    // date.
    EXPECT_FALSE(CheckFor(*gameplay, OptionBool::kAutoPotion)->IsChecked()) << "defaults.txt turns it off";
    EXPECT_FALSE(copy.GetBool(OptionBool::kItemRareFilter)) << "another page is left alone";
}

TEST_P(OptionsScreen, TheDeveloperBoxIsWiderAndItsPagesHaveNoTopEdgeGap) {
    // Both directions use the smaller factor, so the box keeps its shape on a screen of other
    // proportions.
    const float s = std::min(Scale()[0], Scale()[1]);
    {
        OptionsDialog dialog(&root_, nullptr);
        EXPECT_NEAR(dialog.GetBox()->GetRect().width, 780.0f * s, 0.01f);
        // The box is centred. At a scale of 1 on a 1024 by 768 screen its left edge is at (1024 -
        // 780) / 2 = 122 and its top at (768 - 500) / 2 = 134.
        EXPECT_NEAR(dialog.GetBox()->GetRect().x, (MenuComponent::ScreenWidth() - 780.0f * s) / 2.0f, 0.01f);
        EXPECT_NEAR(dialog.GetBox()->GetRect().y, (MenuComponent::ScreenHeight() - 500.0f * s) / 2.0f, 0.01f);
        EXPECT_NEAR(dialog.GetPages()[0]->GetRect().width, 750.0f * s, 0.01f);
    }
    // Written after the first dialog has gone, so the second must pick up the file as it stands
    // when it is built.
    folder_.Write("options.txt", "developer = true\n");
    OptionsDialog dialog(&root_, nullptr);
    EXPECT_NEAR(dialog.GetBox()->GetRect().width, 878.0f * s, 0.01f);
    // The page stays 30 units narrower than its box, as in the normal layout: 878 - 848 and 780 -
    // 750.
    EXPECT_NEAR(dialog.GetPages()[2]->GetRect().width, 848.0f * s, 0.01f);
}

// Runs each test once for every listed screen size; the pair is the width and height used in the
// picture names.
INSTANTIATE_TEST_SUITE_P(Screens, OptionsScreen, Testing::kScreens);

} // namespace
} // namespace GAME
