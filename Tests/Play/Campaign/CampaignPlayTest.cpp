// The sample game played as a newcomer plays it, by input alone, from the main menu to the end of
// its first quest: a hero is made and taken through the loading screen into the village, where the
// elder gives the hunt for a wolf's fang. Every step goes through the program's own input path, as
// fingers, clicks, typed text and keys; the game's state is read only to steer and to check. A
// picture of every screen goes to the screenshot folder as campaign_<step>.png.
#include "Engine/Core/Engine.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/Quest.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Random/CRandom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kElder = "Records/Quests/ElderFang/Elder.dbr";
constexpr const char* kQuestFile = "Quests/Valley/ElderFang.qst";

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        SeedCRand(17);
        ASSERT_TRUE(std::filesystem::exists(play_.DataFolder() / "Database" / "database.arz"))
            << "build the content target first";
        const std::filesystem::path settings = play_.UserFolder() / "Settings";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "options.txt") << "resolution = 1024 768\n";
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override {
        EXPECT_EQ(ErrorLines(), "");
        EXPECT_EQ(play_.Stop(), 0);
    }

    /// The error lines of the log; the animation placeholder that the sample game has no file for
    /// is expected.
    std::string ErrorLines() const {
        std::string out;
        for (const auto& line : log_.Lines()) {
            if (line.level == LogLevel::Error &&
                line.text != "Couldn't load resource '?DefaultAnim' (file not found)") {
                out += line.text + "\n";
            }
        }
        return out;
    }
    void Picture(const std::string& step) { ASSERT_FALSE(steps_.Picture("campaign_" + step).empty()) << step; }

    /// Starts the hero the play menu has selected and waits, through the loading screen, until
    /// the hero stands in the world and its controller has begun.
    void StartSelectedHero(PlayMenu& menu, const std::string& loadingPicture) {
        const float s = steps_.Uniform();
        ASSERT_TRUE(menu.GetStartButton()->IsEnabled());
        steps_.Click(*menu.GetStartButton(), {s, s});
        ASSERT_TRUE(steps_.Until([&] { return steps_.Menus() != nullptr && steps_.Menus()->GetLoadingScreen(); }, 5));
        if (!loadingPicture.empty()) {
            steps_.Steps(38);
            Picture(loadingPicture);
        }
        ASSERT_TRUE(play_.RunUntilDone([&] { return steps_.Menus() == nullptr; }, std::chrono::seconds(120)));
        ASSERT_TRUE(Game::IsInPlay());
        ASSERT_NE(steps_.Hero(), nullptr);
        ASSERT_TRUE(steps_.Until(
            [&] {
                return steps_.Hero()->GetLifeState() == LifeState::Alive &&
                       steps_.Brain()->GetCurrentStateName() != "Startup";
            },
            300));
    }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
};

TEST_F(Play, Campaign) {
    // The main menu, and the play menu that asks for a first hero.
    ASSERT_TRUE(
        play_.RunUntilDone([&] { return steps_.Menus()->IsSceneReady() && steps_.Menus()->GetMainMenu() != nullptr; }));
    steps_.Steps(10);
    Picture("01_main_menu");
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    const float s = steps_.Uniform();
    steps_.Type("Ylva");
    steps_.Click(*menu->GetFemaleCheck(), {s, s});
    ASSERT_TRUE(menu->GetCreateOkButton()->IsEnabled());
    Picture("02_create_hero");
    steps_.Click(*menu->GetCreateOkButton(), {s, s});
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    steps_.Steps(30);
    Picture("03_play_menu");

    // Through the loading screen into the village.
    StartSelectedHero(*menu, "04_loading");
    Player* hero = steps_.Hero();
    EXPECT_EQ(hero->GetPlayerName(), L"Ylva");
    EXPECT_EQ(hero->GetLevel(), 1);
    steps_.Steps(20);
    Picture("05_village");

    // The elder waits before his door and gives the hunt.
    ASSERT_TRUE(steps_.WalkThrough({{14.0f, 33.0f}, {17.0f, 35.0f}}));
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    steps_.Steps(30);
    Picture("06_elder");
    Quest* quest = PlayerSteps::QuestOfFile(kQuestFile);
    ASSERT_NE(quest, nullptr);
    ASSERT_TRUE(steps_.Until([&] { return hero->HasTriggerToken("elderFangGiven"); }, 120))
        << "the elder gives the hunt";
    EXPECT_TRUE(quest->IsStarted());
}

} // namespace
} // namespace GAME::Testing
