// The achievements in the real program: the achievement file the last run left is read at start
// and, once the desktop's game service has signed the player in, reported to it again; the main
// menu's achievements button shows the service's page over the menu, a tap closes it, and an
// achievement completed in the game shows the service's banner. Pictures go to the screenshot
// folder as achievements_<step>.png.
#include "Engine/Core/AchievementService.h"
#include "Engine/Core/AchievementStore.h"
#include "Engine/Core/Engine.h"
#include "Main/App/Game.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Platform/Desktop/AchievementsView.h"
#include "Platform/Desktop/GameCenter.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kPrefix = "com.morvic.oskavarden.";

/// How many pixels of the last picture are near the colour.
size_t PixelsNear(const std::vector<uint8_t>& picture, int r, int g, int b) {
    size_t count = 0;
    for (size_t i = 0; i + 3 < picture.size(); i += 4) {
        if (std::abs(picture[i] - r) < 12 && std::abs(picture[i + 1] - g) < 12 && std::abs(picture[i + 2] - b) < 12) {
            ++count;
        }
    }
    return count;
}

class AchievementsPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        play_.WriteResolution(1024, 768);
        AchievementStore::Progress progress;
        progress[std::string(kPrefix) + "firstmastery"] = 100;
        progress[std::string(kPrefix) + "kill10monsters"] = 30;
        std::string text = AchievementStore::ToText(progress);
        std::vector<uint8_t> bytes(text.begin(), text.end());
        AchievementStore::Scramble(bytes);
        WriteFile(play_.UserFolder() / "achievements.txt", std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override { EXPECT_EQ(play_.Stop(), 0); }

    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    GameCenter* Service() const { return dynamic_cast<GameCenter*>(GetAchievementService()); }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    LogCapture log_;
};

TEST_F(AchievementsPlay, TheButtonShowsTheKeptAchievementsAndACompletedOneShowsItsBanner) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    ASSERT_NE(Service(), nullptr);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_TRUE(Service()->IsUserAuthenticated());
    EXPECT_EQ(Service()->GetAchievementsDictionary().at(std::string(kPrefix) + "kill10monsters"), 30.0);
    EXPECT_EQ(Service()->GetAchievementsDictionary().at(std::string(kPrefix) + "firstmastery"), 100.0);

    MainMenu& main = *Menus()->GetMainMenu();
    ASSERT_NE(main.GetAchievementsButton(), nullptr);
    EXPECT_EQ(main.GetMoreGamesButton(), nullptr) << "no link to the maker's games is configured";
    steps_.Click(*main.GetAchievementsButton(), {1.0f, 1.0f});
    ASSERT_TRUE(play_.RunFrames(3));
    AchievementsView* view = Service()->GetView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsPageShown());
    ASSERT_FALSE(play_.Screenshot("achievements_view").empty());
    // The completed one's bar is drawn in gold, the other's in blue.
    EXPECT_GT(PixelsNear(play_.LastPicture(), 217, 173, 64), 500u);
    EXPECT_GT(PixelsNear(play_.LastPicture(), 115, 140, 191), 100u);

    // The page takes the tap that closes it; the menu behind stays where it was.
    steps_.Click(Vec2{100.0f, 100.0f});
    ASSERT_TRUE(play_.RunFrames(3));
    EXPECT_FALSE(view->IsPageShown());
    EXPECT_EQ(Menus()->GetMainMenu(), &main);
    EXPECT_EQ(Menus()->GetNextMenu(), MenuId::kNone);

    gEngine->ReportAchievementProgress(std::string(kPrefix) + "unlockmastery", 100.0f);
    ASSERT_TRUE(play_.RunFrames(20));
    EXPECT_TRUE(view->IsBannerShown());
    ASSERT_FALSE(play_.Screenshot("achievements_banner").empty());
    EXPECT_GT(PixelsNear(play_.LastPicture(), 20, 18, 15), 5000u);
    ASSERT_TRUE(play_.RunFrames(AchievementsView::kBannerMs / PlayHarness::kFrameMilliseconds + 10));
    EXPECT_FALSE(view->IsBannerShown());
    EXPECT_EQ(gEngine->GetAchievementProgress(std::string(kPrefix) + "unlockmastery"), 100.0f);
    EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
}

} // namespace
} // namespace GAME::Testing
