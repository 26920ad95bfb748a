// The main menu over the built sample game's menu art: where its panel stands, and the rating
// prompt it reads from and answers into the engine's options file.
#include "MenuFixture.h"

#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Utility/Platform/Device.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

class MainMenuScreen : public Testing::OptionsMenuScreen {
protected:
    // A failed ASSERT in the base SetUp returns only from that function, so the failure has to be
    // asked for here before going on.
    void SetUp() override {
        OptionsMenuScreen::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The prompt asks only where its Yes has a page to open; no test here answers Yes.
        SetStoreLinks("https://example.invalid/rate", std::string());
    }
    // Empties the links again, so that the address set for one test does not stay behind for the
    // next.
    void TearDown() override {
        SetStoreLinks(std::string(), std::string());
        OptionsMenuScreen::TearDown();
    }

    void Draw(MainMenu& menu) { menu.Render(*canvas_, Scale()); }

    MenuWindow root_{nullptr, nullptr};
};

TEST_P(MainMenuScreen, ThePanelStandsAtTheTopRight) {
    MainMenu menu(&root_, nullptr);
    // Margins and width all follow the smaller of the two scales. At a scale of 1 on a screen 1024
    // wide, the left edge would be 1024 - 25 - 420 = 579.
    const float s = std::min(Scale()[0], Scale()[1]);
    const Rect& rect = menu.GetRect();
    EXPECT_NEAR(MenuComponent::ScreenWidth() - (rect.x + rect.width), 25.0f * s, 0.01f);
    EXPECT_NEAR(rect.y, 88.0f * s, 0.01f);
    EXPECT_NEAR(rect.width, 420.0f * s, 0.01f);
}

TEST_P(MainMenuScreen, TheRatingPromptComesFromTheThirdLaunchAndItsAnswerIsWrittenToTheOptionsFile) {
    // The file must be written before the menu is made, as the prompt is already there after
    // construction.
    folder_.Write("options.txt", "askRating = true\nnbLaunch = 2\n");
    {
        MainMenu menu(&root_, nullptr);
        EXPECT_FALSE(menu.IsRatingPending()) << "not at the second launch";
        EXPECT_EQ(menu.GetCurrentDialog(), nullptr);
    }

    struct Case {
        bool third;
        const char* askRating;
        const char* nbLaunch;
    };
    // The third button keeps the question alive and starts the count again at 0; No ends the
    // asking and leaves the count at 3. Each pass rewrites the file, since the answer before
    // changed it.
    for (const Case c : {Case{true, "true", "0"}, Case{false, "false", "3"}}) {
        SCOPED_TRACE(c.third);
        folder_.Write("options.txt", "askRating = true\nnbLaunch = 3\n");
        MainMenu menu(&root_, nullptr);
        ASSERT_TRUE(menu.IsRatingPending());
        auto* prompt = dynamic_cast<ConfirmDialogWindow*>(menu.GetCurrentDialog());
        ASSERT_NE(prompt, nullptr);
        Draw(menu);
        EXPECT_TRUE(menu.IsRatingPending()) << "the prompt waits for its answer";
        // The click only finishes the dialog; the next drawing is what ends the pending state, so
        // the file is read after it.
        prompt->OnButtonClicked(c.third ? prompt->GetThirdButton() : prompt->GetCancelButton());
        Draw(menu);
        EXPECT_FALSE(menu.IsRatingPending());
        // The spaces before the equals sign are part of the match: the written file pads its
        // names, unlike the input above.
        EXPECT_NE(OptionsText().find(std::string("askRating                 = ") + c.askRating), std::string::npos)
            << OptionsText();
        EXPECT_NE(OptionsText().find(std::string("nbLaunch                  = ") + c.nbLaunch), std::string::npos)
            << OptionsText();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MainMenuScreen, Testing::kScreens);

} // namespace
} // namespace GAME
