// The program started on the smallest data folder: it opens its window, runs frames, saves what
// focus loss saves and ends cleanly when asked to quit.
#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Main/App/Game.h"
#include "Main/App/Window.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <SDL.h>

namespace GAME::Testing {
namespace {

TEST(PlayStart, RunsFramesLosesFocusAndQuitsCleanly) {
    LogCapture log;
    PlayHarness play;
    ASSERT_EQ(play.Start(), 0);
    ASSERT_NE(gGame, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(gGame->GetSDLWindow(), &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);

    // Events nothing reads yet leave the queue, so they never fill it and crowd out touches.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    play.Push(wheel);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    play.Push(user);

    // The start-up video and the splash picture have run frames of their own before the menu.
    const uint32_t framesAtStart = gGame->GetFrameCounter();
    EXPECT_TRUE(play.RunFrames(5));
    EXPECT_EQ(gGame->GetFrameCounter(), framesAtStart + 5u);
    EXPECT_FALSE(SDL_HasEvent(SDL_MOUSEWHEEL));
    EXPECT_FALSE(SDL_HasEvents(SDL_USEREVENT, SDL_LASTEVENT));
    EXPECT_FALSE(play.Screenshot("play_start_empty_window").empty());

    // Focus loss is noticed by the next frame, which pauses the engine; focus gain undoes it.
    play.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(play.RunFrames(1));
    EXPECT_FALSE(gGame->HasFocusFlag());
    EXPECT_TRUE(gEngine->IsPaused());
    play.PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(play.RunFrames(1));
    EXPECT_TRUE(gGame->HasFocusFlag());
    EXPECT_FALSE(gEngine->IsPaused());

    play.PushQuit();
    EXPECT_FALSE(play.RunFrames(3));
    EXPECT_EQ(play.Stop(), 0);
    EXPECT_EQ(gGame, nullptr);
    EXPECT_EQ(gEngine, nullptr);

    // What start-up writes at once: the options with the launch counted, and the save folders.
    const std::string options = ReadFile(play.UserFolder() / "Settings" / "options.txt");
    EXPECT_NE(options.find("nbLaunch"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(play.UserFolder() / "SaveData"));
    EXPECT_TRUE(log.Contains("Game Initialized."));
    EXPECT_EQ(log.ErrorLines(), "");
}

TEST(PlayStart, SettingsTheMachineCannotHonourFallBackForTheRunAndStayAsWritten) {
    LogCapture log;
    PlayHarness play;
    // Neither a window this large nor unpacked data folders exist here: the texts too come only
    // as an archive, as the built game has them.
    std::filesystem::remove_all(play.DataFolder() / "Text" / "text_en");
    WriteFile(play.UserFolder() / "Settings" / "options.txt", "resolution = 100000 100000\nuseArchives = false\n");
    ASSERT_EQ(play.Start(), 0);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(gGame->GetSDLWindow(), &width, &height);
    EXPECT_EQ(width, Window::kFallbackWidth);
    EXPECT_EQ(height, Window::kFallbackHeight);
    EXPECT_TRUE(log.Contains("cannot be made"));
    EXPECT_TRUE(log.Contains("holds only archives"));
    // The archives were read: the menus find their fonts.
    ASSERT_NE(GetFileSystem(), nullptr);
    EXPECT_TRUE(GetFileSystem()->FileExists("Fonts/linlibertine_r.fnt"));
    EXPECT_TRUE(play.RunFrames(3));
    EXPECT_EQ(log.ErrorLines(), "");
    // What the player wrote stays: a later machine, or unpacked data, may honour it.
    const std::string options = ReadFile(play.UserFolder() / "Settings" / "options.txt");
    EXPECT_NE(options.find("100000 100000"), std::string::npos) << options;
    EXPECT_NE(options.find("useArchives               = false"), std::string::npos) << options;
    EXPECT_EQ(play.Stop(), 0);
}

/// Keeps every pointer event the engine hands to the widgets, passing each on.
class PointerRecorder : public DisplayWidget {
public:
    void Render(GraphicsCanvas& /*canvas*/, const ScreenScale& /*scale*/) override {}
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& /*scale*/) override {
        if (event.kind != PointerKind::kMouseState) {
            events.push_back(event);
        }
        return false;
    }
    std::vector<InputDevice::PointerEvent> events;
};

// The mouse reaches the game as the phone's finger would: a left click shorter than a frame is a
// press and then a release where the pointer was.
TEST(PlayStart, ALeftClickWithinOneFrameIsAFingerPressAndRelease) {
    PlayHarness play;
    ASSERT_EQ(play.Start(), 0);
    PointerRecorder recorder;
    gEngine->AddDisplayWidget(&recorder);
    // A release within 300 ms of the last one is a double tap; the input device counts from its
    // start.
    SDL_Delay(SDLInputDevice::kDoubleTapMs + 50);
    ASSERT_TRUE(play.RunFrames(1));
    for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 256;
        click.button.y = 576;
        play.Push(click);
    }
    ASSERT_TRUE(play.RunFrames(2));
    gEngine->RemoveDisplayWidget(&recorder);
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].kind, PointerKind::kPress);
    EXPECT_EQ(recorder.events[1].kind, PointerKind::kRelease);
    for (const InputDevice::PointerEvent& event : recorder.events) {
        EXPECT_NEAR(event.x, 256.0f, 1.0f);
        EXPECT_NEAR(event.y, 576.0f, 1.0f);
    }
    EXPECT_EQ(play.Stop(), 0);
}

// /debug is the console's switch: the engine still starts as a game, with its input device.
TEST(PlayStart, TheDebugSwitchKeepsTheInput) {
    PlayHarness play;
    ASSERT_EQ(play.Start({"/DEBUG"}), 0);
    EXPECT_TRUE(gGame->IsDebug());
    EXPECT_FALSE(gEngine->IsToolMode());
    EXPECT_NE(gEngine->GetInputDevice(), nullptr);
    EXPECT_EQ(play.Stop(), 0);
}

// The ground lays its terrain layers under what is drawn and reads them back from the frame's
// alpha, so the window's frame must keep what is written into its alpha channel.
TEST(PlayStart, TheWindowsFrameKeepsAlpha) {
    PlayHarness play;
    ASSERT_EQ(play.Start(), 0);
    ASSERT_TRUE(play.RunFrames(1));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint alphaBits = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &alphaBits);
    EXPECT_EQ(alphaBits, 8);
    glClearColor(0.25f, 0.5f, 0.75f, 0.25f);
    glClear(GL_COLOR_BUFFER_BIT);
    uint8_t pixel[4] = {};
    glReadPixels(512, 384, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[3], 64, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(play.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
