// The rating prompt in the real program: after enough launches the main menu asks the player to
// rate the game, but only where config.txt names the rating page that its Yes opens. Without the
// link the prompt stays hidden, as does the button for the maker's other games without theirs.
#include "Engine/Options/GameOptions.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuManager.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace GAME::Testing {
namespace {

namespace fs = std::filesystem;

class RatingPromptPlay : public ::testing::Test {
protected:
    /// Starts the program after enough launches for the prompt, with config.txt holding `config`,
    /// and waits for the main menu.
    MainMenu* StartWith(const std::string& config) {
        const fs::path settings = play_.UserFolder() / "Settings";
        fs::create_directories(settings);
        WriteFile(settings / "options.txt", "resolution = 1024 768\naskRating = true\nnbLaunch = 5\n");
        WriteFile(settings / "config.txt", config);
        EXPECT_EQ(play_.Start(), 0);
        MenuManager* menus = gGame->GetMenuManager();
        EXPECT_TRUE(play_.RunUntilDone([&] { return menus->IsSceneReady() && menus->GetMainMenu() != nullptr; }));
        return menus->GetMainMenu();
    }
    std::string SavedOptions() const { return ReadFile(play_.UserFolder() / "Settings" / "options.txt"); }
    void TearDown() override { EXPECT_EQ(play_.Stop(), 0); }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
};

TEST_F(RatingPromptPlay, WithoutARatingPageThePromptStaysHidden) {
    MainMenu* main = StartWith("// no store links here\n");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(play_.RunFrames(10));
    EXPECT_FALSE(main->IsRatingPending());
    EXPECT_EQ(main->GetCurrentDialog(), nullptr);
    EXPECT_EQ(main->GetMoreGamesButton(), nullptr);
    EXPECT_NE(SavedOptions().find("askRating                 = true"), std::string::npos)
        << "the question is kept for a later launch with a page: " << SavedOptions();
    EXPECT_FALSE(steps_.Picture("rating_without_link").empty());
}

TEST_F(RatingPromptPlay, ARatingPageInTheConfigurationShowsThePromptAndNoEndsIt) {
    const fs::path page = play_.UserFolder() / "rate.html";
    MainMenu* main = StartWith("ratingPage = " + page.string() + "\n");
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(play_.RunFrames(10));
    EXPECT_TRUE(main->IsRatingPending());
    ASSERT_NE(dynamic_cast<ConfirmDialogWindow*>(main->GetCurrentDialog()), nullptr);
    EXPECT_EQ(main->GetMoreGamesButton(), nullptr) << "only the rating page is configured";
    EXPECT_FALSE(steps_.Picture("rating_with_link").empty());

    steps_.Key(SDL_SCANCODE_ESCAPE); // answers No
    ASSERT_TRUE(play_.RunUntil([&] { return !main->IsRatingPending(); }, 60));
    EXPECT_NE(SavedOptions().find("askRating                 = false"), std::string::npos) << SavedOptions();
}

} // namespace
} // namespace GAME::Testing
