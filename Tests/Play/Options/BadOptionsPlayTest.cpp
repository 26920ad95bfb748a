// The real program started on a damaged options file: settings out of range or a file that
// cannot be read. Each start opens a window the menus fit in, the main menu's options open from
// it, and what the program writes back is in range; an unreadable file is set aside and the
// player is told so.
#include "Engine/Files/FileSystem.h"
#include "Engine/Options/GameOptions.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/OptionsDialog.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>

namespace GAME::Testing {
namespace {

// One way the options file can be damaged before the program starts. The suite at the end of the
// file lists the cases, and the test body is the same for them all but for the part that setAside
// switches on.
struct BadOptions {
    // Becomes part of the test's name and of the picture names, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    // Gets the path of the options file, whose parent folder exists by then. It may put anything
    // at that path, a folder as well as a file.
    std::function<void(const std::filesystem::path&)> write;
    // True where the start is expected to rename what it found, log an error and open a message;
    // false where the file reads and only its values are out of range.
    bool setAside;
};

class BadOptionsPlay : public ::testing::TestWithParam<BadOptions> {};

TEST_P(BadOptionsPlay, StartsInAWindowTheMenusFitAndTheOptionsOpen) {
    PlayHarness play(PlayHarness::Data::kBuilt);
    ASSERT_TRUE(play.HasDatabase()) << "build the content target first";
    PlayerSteps steps(play);
    LogCapture log;
    const std::filesystem::path options = play.UserFolder() / "Settings" / "options.txt";
    std::filesystem::create_directories(options.parent_path());
    // The damage has to be in place before Start, for the test looks at what a start makes of it.
    GetParam().write(options);

    ASSERT_EQ(play.Start(), 0);
    MenuManager* menus = nullptr;
    ASSERT_TRUE(play.RunUntilDone([&] {
        menus = gGame->GetMenuManager();
        return menus != nullptr && menus->IsSceneReady() && menus->GetMainMenu() != nullptr;
    }));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(gGame->GetSDLWindow(), &width, &height);
    // The tiny_window case asks for 1 by 1, so here the window must have come out larger than the
    // file says.
    EXPECT_GE(width, GameOptions::kMinimumWidth);
    EXPECT_GE(height, GameOptions::kMinimumHeight);

    MainMenu& main = *menus->GetMainMenu();
    if (GetParam().setAside) {
        // The message lies over the main menu and has to be closed with OK first, or the options
        // button below could not be reached.
        ASSERT_TRUE(steps.Until([&] { return main.GetCurrentDialog() != nullptr; }, 10)) << "the player is told";
        play.Screenshot(std::string("bad_options_told_") + GetParam().name);
        auto* told = dynamic_cast<MessageDialogWindow*>(main.GetCurrentDialog());
        ASSERT_NE(told, nullptr);
        steps.Click(*told->GetOkButton(), {1.0f, 1.0f});
        ASSERT_TRUE(steps.Until([&] { return main.GetCurrentDialog() == nullptr; }, 10));
        // The suffix goes after the whole file name, extension included.
        EXPECT_TRUE(std::filesystem::exists(options.string() + GameOptions::kSetAsideSuffix));
        EXPECT_TRUE(log.Contains("could not be read")) << log.ErrorLines();
    }
    steps.Click(*main.GetOptionsButton(), {1.0f, 1.0f});
    ASSERT_TRUE(steps.Until([&] { return menus->GetOptionsDialog() != nullptr; }, 10));
    play.RunFrames(15);
    play.Screenshot(std::string("bad_options_") + GetParam().name);
    EXPECT_EQ(play.Stop(), 0);

    // The start wrote the options back: a file again, every value one the game can use.
    ASSERT_TRUE(std::filesystem::is_regular_file(options));
    // A second GameOptions reads the file by itself after the program has stopped, so these checks
    // see what was stored and not what the game held in memory.
    FileSystem files;
    files.AddSource(0, options.parent_path().string() + "/", false, false);
    GameOptions reread(&files);
    EXPECT_TRUE(reread.LoadOptionsFile(options.string()));
    const auto [storedWidth, storedHeight] = reread.GetIntPair(OptionIntPair::kResolution);
    // A stored 0 by 0 passes too, but a pair with only one zero does not, nor does 1 by 1.
    EXPECT_TRUE((storedWidth == 0 && storedHeight == 0) ||
                (storedWidth >= GameOptions::kMinimumWidth && storedHeight >= GameOptions::kMinimumHeight))
        << storedWidth << " x " << storedHeight;
    // A stored nan fails here as well, since both comparisons with it are false.
    for (int volume = 0; volume < OptionFloat::kCount; ++volume) {
        const float value = reread.GetFloat(volume);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << volume << ": " << value;
    }
}

void Write(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, text);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadOptionsPlay,
    ::testing::Values(
        BadOptions{"tiny_window",
                   [](const std::filesystem::path& p) { Write(p, "resolution = 1 1\nfullscreen = false\n"); }, false},
        BadOptions{"volumes",
                   [](const std::filesystem::path& p) {
                       // The volumes lie below zero, far below it, far above one and at no number
                       // at all, while the resolution is a usable one, so that only the volumes
                       // are at fault.
                       Write(p, "masterVolume = -5\nmusicVolume = -1e9\neffectsVolume = 1e30\n"
                                "dialogVolume = nan\nresolution = 1024 768\n");
                   },
                   false},
        BadOptions{"binary", [](const std::filesystem::path& p) { Write(p, std::string("\x00\x9f\xff=\x01\x02", 6)); },
                   true},
        BadOptions{"folder", [](const std::filesystem::path& p) { std::filesystem::create_directories(p / "x"); },
                   true}),
    [](const ::testing::TestParamInfo<BadOptions>& info) { return std::string(info.param.name); });

} // namespace
} // namespace GAME::Testing
