#include "Engine/Video/OgvVideoPlayer.h"
#include "Engine/Video/VideoPlayer.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuManager.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace GAME::Testing {
namespace {

/// Frames at about the game's pace until the video ends or the real time runs out; its sound plays
/// in real time, so time, not frames, ends it.
bool WaitForTheVideo(PlayHarness& play, std::chrono::seconds limit) {
    return play.RunUntilDone([] { return !gGame->IsVideoPlaying(); }, limit,
                             [&play] {
                                 std::this_thread::sleep_for(
                                     std::chrono::milliseconds(PlayHarness::kFrameMilliseconds));
                                 return play.RunFrames(1);
                             });
}

TEST(PlayStartUpVideo, TheFirstRunPlaysItWholeThenTheSplashAndLaterRunsLetATapSkipBoth) {
    TempDir documents;
    {
        PlayHarness play(PlayHarness::Data::kBuilt, documents.path());
        if (!play.HasDatabase()) {
            GTEST_SKIP() << "the content target has not been built";
        }
        play.WatchStartUp();
        ASSERT_EQ(play.Start(), 0);
        ASSERT_TRUE(gGame->IsVideoPlaying());
        EXPECT_EQ(gGame->GetVideoPlayer().GetPlayer().GetWidth(), 320u);
        EXPECT_FALSE(std::filesystem::exists(play.UserFolder() / "OV.dhl"));
        // The first time the introduction cannot be skipped: a tap and a key go unheeded.
        PlayerSteps steps(play);
        steps.Tap({512.0f, 384.0f});
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.scancode = SDL_SCANCODE_SPACE;
        play.Push(key);
        ASSERT_TRUE(play.RunFrames(2));
        EXPECT_TRUE(gGame->IsVideoPlaying());
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitForTheVideo(play, std::chrono::seconds(20)));
        // The three seconds of sound play out (less what went by before the wait).
        EXPECT_GT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1500));
        // The splash picture follows the video, for three seconds of the game's time unless a
        // press ends it sooner (its own frames draw only the picture, which the menu tests look at).
        ASSERT_TRUE(gGame->IsSplashScreenShowing()) << "the splash follows the video";
        EXPECT_EQ(gGame->GetSplashImage(), "Menu/Splash01.tex");
        ASSERT_TRUE(play.RunFrames(45));
        EXPECT_TRUE(gGame->IsSplashScreenShowing()) << "three seconds are not yet over";
        // A key going up does not end it; a touch does, and the main menu behind it is not pressed.
        SDL_Event up{};
        up.type = SDL_KEYUP;
        up.key.keysym.scancode = SDL_SCANCODE_SPACE;
        play.Push(up);
        ASSERT_TRUE(play.RunFrames(2));
        EXPECT_TRUE(gGame->IsSplashScreenShowing());
        steps.Finger(SDL_FINGERDOWN, 1, {512.0f, 384.0f});
        steps.Finger(SDL_FINGERUP, 1, {512.0f, 384.0f});
        ASSERT_TRUE(play.RunFrames(3));
        EXPECT_FALSE(gGame->IsSplashScreenShowing()) << "a touch skips the splash";
        // The menus come back with input, and the main menu leaves the first-run marker.
        ASSERT_TRUE(play.RunFrames(5));
        ASSERT_NE(gGame->GetMenuManager(), nullptr);
        EXPECT_EQ(gGame->GetMenuManager()->GetCurrentMenu(), MenuId::kMain) << "the touch pressed nothing behind it";
        EXPECT_TRUE(std::filesystem::exists(play.UserFolder() / "OV.dhl"));
        EXPECT_FALSE(play.Screenshot("startup_video_then_menu").empty());
        EXPECT_EQ(play.Stop(), 0);
    }
    {
        PlayHarness play(PlayHarness::Data::kBuilt, documents.path());
        play.WatchStartUp();
        ASSERT_EQ(play.Start(), 0);
        ASSERT_TRUE(gGame->IsVideoPlaying());
        ASSERT_TRUE(play.RunFrames(3));
        EXPECT_TRUE(gGame->IsVideoPlaying());
        PlayerSteps steps(play);
        steps.Finger(SDL_FINGERDOWN, 1, {512.0f, 384.0f});
        ASSERT_TRUE(play.RunFrames(3));
        EXPECT_FALSE(gGame->IsVideoPlaying());
        steps.Finger(SDL_FINGERUP, 1, {512.0f, 384.0f});
        ASSERT_TRUE(play.RunFrames(3));
        // The splash comes on every start, and another touch skips it.
        EXPECT_TRUE(gGame->IsSplashScreenShowing());
        steps.Finger(SDL_FINGERDOWN, 1, {512.0f, 384.0f});
        steps.Finger(SDL_FINGERUP, 1, {512.0f, 384.0f});
        ASSERT_TRUE(play.RunFrames(3));
        EXPECT_FALSE(gGame->IsSplashScreenShowing());
        EXPECT_FALSE(play.Screenshot("startup_video_skipped").empty());
        EXPECT_EQ(play.Stop(), 0);
    }
}

} // namespace
} // namespace GAME::Testing
