// The Game's command line and folders.
#include "Main/App/Game.h"
#include "Engine/Core/Engine.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

// Feeds hand-made argument lists to the parser and reads the results back through the getters,
// then checks the folder names and the splash screen. Each test has its own Game, so several
// parses within one test act on the same object. The global engine pointer is set to a bare Engine
// for the length of the test and cleared afterwards.
class GameCommandLine : public ::testing::Test {
protected:
    void SetUp() override { gEngine = &engine_; }
    void TearDown() override { gEngine = nullptr; }
    void Parse(std::vector<const char*> arguments) {
        // The program name goes in front, as it does in main's arguments, so the tests list only
        // the switches.
        arguments.insert(arguments.begin(), "oskavarden");
        game_.ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
    }
    Engine engine_;
    Game game_;
};

TEST_F(GameCommandLine, SwitchesMatchInAnyCaseAndTakeTheirValues) {
    // Switches with a value take the next argument. The last word belongs to no switch, and the
    // values checked below stay as given.
    Parse({"/DEBUG", "/Map", "hills.lvl", "/player", "Records\\P.dbr", "/exec", "run.txt", "/logperformance",
           "perf.csv", "/PvP", "stray"});
    EXPECT_TRUE(game_.IsDebug());
    EXPECT_EQ(game_.GetLevelName(), "hills.lvl");
    EXPECT_EQ(game_.GetPlayerRecord(), "Records\\P.dbr");
    EXPECT_EQ(game_.GetExecFile(), "run.txt");
    EXPECT_TRUE(game_.IsPerformanceLogOn());
    EXPECT_EQ(game_.GetPerformanceLogFile(), "perf.csv");
    EXPECT_TRUE(game_.IsPvp());
}

TEST_F(GameCommandLine, ASwitchWithoutItsValueChangesNothing) {
    Parse({"/map"});
    EXPECT_EQ(game_.GetLevelName(), "");
    Parse({"/player"});
    EXPECT_EQ(game_.GetPlayerRecord(), Game::kDefaultPlayerRecord);
    EXPECT_FALSE(game_.IsDebug());
}

TEST_F(GameCommandLine, FoldersHangBelowTheDocumentsFolder) {
    // The user folder ends in a slash, so the other folder names are appended to it directly.
    const std::string user = game_.GetUserFolder();
    EXPECT_TRUE(user.ends_with("/My Games/Oskavarden/"));
    EXPECT_EQ(game_.GetSettingsFolder(), user + "Settings/");
    EXPECT_EQ(game_.GetSaveDataFolder(), user + "SaveData/");
    EXPECT_EQ(Game::GetBundleSettingsFolder(), "./Settings/");
}

// A splash asked for while one shows is not queued: the first stays until skipped or run out.
TEST_F(GameCommandLine, ASplashScreenShowsOneAtATime) {
    EXPECT_FALSE(game_.IsSplashScreenShowing());
    game_.ShowSplashScreen("Menu/First.tex", 3000);
    EXPECT_TRUE(game_.IsSplashScreenShowing());
    EXPECT_EQ(game_.GetSplashImage(), "Menu/First.tex");
    game_.ShowSplashScreen("Menu/Second.tex", 500);
    EXPECT_EQ(game_.GetSplashImage(), "Menu/First.tex");
}

} // namespace
} // namespace GAME::Testing
