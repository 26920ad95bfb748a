#include "Platform/Desktop/DesktopApp.h"

#include "Engine/Core/AchievementService.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Options/CloudOptionSync.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Options/SettingsTable.h"
#include "Main/App/Game.h"
#include "Main/App/Window.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "OpenGLES/OpenGLESShader.h"
#include "Platform/Desktop/Cloud.h"
#include "Platform/Desktop/GameCenter.h"
#include "Platform/Desktop/HeapSettings.h"
#include "Platform/Desktop/ToolBox.h"
#include "Platform/Desktop/XDisplayWatch.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Platform/Device.h"
#include "Utility/Threads/OperatingSystem.h"

#include <SDL.h>

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

namespace GAME {

namespace {

volatile std::sig_atomic_t gQuitSignalled = 0;

void OnQuitSignal(int /*signal*/) {
    gQuitSignalled = 1;
}

/// Finger ids of the mouse's two fingers and the touch device they claim to come from.
constexpr SDL_FingerID kLeftFinger = 1;
constexpr SDL_FingerID kStickFinger = 2;
constexpr SDL_TouchID kMouseTouchDevice = 0x6d6f757365; // "mouse"
/// Where the pointer is taken to rest once it has left the window: off the screen, over nothing.
constexpr int32_t kPointerNowhere = -1;
/// How far from the stick's centre the second finger rests, in layout units.
constexpr float kStickReach = 80.0f;

bool gStickHeld = false;
bool gLeftHeld = false;

/// Error lines go to standard error, so that what failed can be read off a terminal or a report;
/// every line still reaches the sink that listened before (a test's).
class StandardErrorLog final : public LogSink {
public:
    void Install() {
        if (!installed_) {
            previous_ = SetLogSink(this);
            installed_ = true;
        }
    }
    void Remove() {
        if (installed_) {
            SetLogSink(previous_);
            previous_ = nullptr;
            installed_ = false;
        }
    }
    void Write(const LogEntry& entry) override {
        if (entry.level == LogLevel::Error) {
            const std::string line = entry.channel.empty()
                                         ? Format("Oskavarden error: %s\n", entry.text)
                                         : Format("Oskavarden error [%s]: %s\n", entry.channel, entry.text);
            std::fputs(line.c_str(), stderr);
        }
        if (previous_ != nullptr) {
            previous_->Write(entry);
        }
    }

private:
    LogSink* previous_ = nullptr;
    bool installed_ = false;
};

StandardErrorLog gStandardErrorLog;

/// A fatal message in a box of its own, since the player who started the game from a menu sees no
/// terminal. Without a display SDL cannot show one, and the terminal line is all there is.
void ShowFatalErrorBox(const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Oskavarden", message.c_str(), nullptr) != 0) {
        std::fprintf(stderr, "Oskavarden: the message could not be shown in a window (%s).\n", SDL_GetError());
    }
}

/// The game service of this run of the game.
std::unique_ptr<GameCenter> gGameCenter;

/// The cloud of this run of the game, while cloud saves are on.
std::unique_ptr<Cloud> gCloudSaves;

/// Lets the platform's services deliver what they answer between frames.
void PollPlatformServices() {
    if (gGameCenter != nullptr) {
        gGameCenter->Poll();
    }
    if (gCloudSaves != nullptr) {
        gCloudSaves->Poll();
    }
}

/// This computer's name, as the cloud's versions name the computer that saved them.
std::string ComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') {
        return "Computer";
    }
    return name;
}

/// Turns cloud saves on when the settings name a cloud folder.
void InitCloud(const SettingsTable& configuration) {
    std::string folder;
    if (!configuration.GetString(kCloudFolderSetting, folder) || folder.empty()) {
        return;
    }
    Cloud::OptionFiles options;
    options.optionsPath = gGame != nullptr ? gGame->GetSettingsFolder() + "options.txt" : std::string();
    gCloudSaves = std::make_unique<Cloud>(folder, ComputerName(), ToolBox::Shared(), options);
    SetCloud(gCloudSaves.get());
    SetBoolOptionUploader(&UploadCloudBoolOption);
    // The launch wrote the options file before cloud saves were on: what that write sends goes
    // up now.
    TheEngine().GetOptions().UploadBoolOptions();
    ToolBox::Shared().SetCloud(gCloudSaves.get());
    Log(LogLevel::Information, "Cloud saves go to %s", folder);
}

void StopCloud() {
    if (gCloudSaves == nullptr) {
        return;
    }
    // What this computer changed in the options goes out before the end.
    gCloudSaves->Synchronize();
    ToolBox::Shared().SetCloud(nullptr);
    SetBoolOptionUploader(nullptr);
    SetCloud(nullptr);
    gCloudSaves.reset();
}

void MakeFinger(SDL_Event& event, uint32_t type, SDL_FingerID finger, float x, float y, uint32_t windowId,
                uint32_t timestamp) {
    SDL_Event out{};
    out.tfinger.type = type;
    out.tfinger.timestamp = timestamp;
    out.tfinger.touchId = kMouseTouchDevice;
    out.tfinger.fingerId = finger;
    out.tfinger.x = std::clamp(x, 0.0f, 1.0f);
    out.tfinger.y = std::clamp(y, 0.0f, 1.0f);
    out.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    out.tfinger.windowID = windowId;
    event = out;
}

/// Where the stick finger rests for a pointer at (x, y), both in pixels, as a fraction of the window.
std::pair<float, float> StickPoint(int x, int y, int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const auto [centreX, centreY] =
        SDLInputDevice::StickCentre({w / SDLInputDevice::kLayoutWidth, h / SDLInputDevice::kLayoutHeight});
    float dx = static_cast<float>(x) - w / 2;
    float dy = static_cast<float>(y) - h / 2;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 1.0f) {
        return {centreX / w, centreY / h};
    }
    const float reach = kStickReach * h / SDLInputDevice::kLayoutHeight;
    dx = dx / length * reach;
    dy = dy / length * reach;
    return {(centreX + dx) / w, (centreY + dy) / h};
}

bool TranslateInFilter(SDL_Event& event) {
    int width = 0;
    int height = 0;
    uint32_t windowId = 0;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        windowId = event.motion.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        windowId = event.button.windowID;
        break;
    case SDL_WINDOWEVENT:
        windowId = event.window.windowID;
        break;
    default:
        return true;
    }
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (window == nullptr) {
        return true;
    }
    SDL_GetWindowSize(window, &width, &height);
    return TranslateMouseToTouch(event, width, height);
}

} // namespace

bool TranslateMouseToTouch(SDL_Event& event, int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) {
        return true;
    }
    const float w = static_cast<float>(windowWidth);
    const float h = static_cast<float>(windowHeight);
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const SDL_MouseButtonEvent button = event.button;
        if (button.which == SDL_TOUCH_MOUSEID) {
            return false; // SDL's copy of a real touch: the touch itself comes as a finger
        }
        const uint32_t type = event.type == SDL_MOUSEBUTTONDOWN ? SDL_FINGERDOWN : SDL_FINGERUP;
        if (button.button == SDL_BUTTON_LEFT) {
            gLeftHeld = type == SDL_FINGERDOWN;
            MakeFinger(event, type, kLeftFinger, static_cast<float>(button.x) / w, static_cast<float>(button.y) / h,
                       button.windowID, button.timestamp);
            return true;
        }
        if (button.button == SDL_BUTTON_RIGHT) {
            gStickHeld = type == SDL_FINGERDOWN;
            const auto [x, y] = StickPoint(button.x, button.y, windowWidth, windowHeight);
            MakeFinger(event, type, kStickFinger, x, y, button.windowID, button.timestamp);
            return true;
        }
        return true;
    }
    case SDL_WINDOWEVENT: {
        // The pointer gone from the window rests nowhere on the screen: as a finger lifted off a
        // touch screen, it leaves no rollover standing at the last place it crossed. A finger
        // the mouse holds down goes on with its drag; the window keeps sending it the motion.
        const SDL_WindowEvent window = event.window;
        if (window.event != SDL_WINDOWEVENT_LEAVE || gLeftHeld || gStickHeld) {
            return true;
        }
        event = SDL_Event{};
        event.motion.type = SDL_MOUSEMOTION;
        event.motion.timestamp = window.timestamp;
        event.motion.windowID = window.windowID;
        event.motion.x = kPointerNowhere;
        event.motion.y = kPointerNowhere;
        return true;
    }
    case SDL_MOUSEMOTION: {
        const SDL_MouseMotionEvent motion = event.motion;
        if (motion.which == SDL_TOUCH_MOUSEID) {
            return false;
        }
        if ((motion.state & SDL_BUTTON_RMASK) != 0 && gStickHeld) {
            const auto [x, y] = StickPoint(motion.x, motion.y, windowWidth, windowHeight);
            MakeFinger(event, SDL_FINGERMOTION, kStickFinger, x, y, motion.windowID, motion.timestamp);
            return true;
        }
        if ((motion.state & SDL_BUTTON_LMASK) != 0) {
            MakeFinger(event, SDL_FINGERMOTION, kLeftFinger, static_cast<float>(motion.x) / w,
                       static_cast<float>(motion.y) / h, motion.windowID, motion.timestamp);
            return true;
        }
        return true;
    }
    default:
        return true;
    }
}

int StartDesktopGame(int argc, const char* const* argv) {
    KeepLargeBlocksMapped();
    gQuitSignalled = 0;
    gStandardErrorLog.Install();
    SetFatalErrorPresenter(&ShowFatalErrorBox);
    std::signal(SIGINT, &OnQuitSignal);
    std::signal(SIGTERM, &OnQuitSignal);
    SetRenderDeviceFactory(&CreateOpenGLESDevice);
    // A shader that does not compile leaves the screen black, the texts or the figures missing:
    // the game stops there, saying which file is damaged, rather than run on half drawn.
    SetShaderCompileFailureHandler([](const std::string& path) { Engine::FailOnDamagedDataFile(path); });
    SetSaveStore(&ToolBox::Shared());
    gGameCenter = std::make_unique<GameCenter>(PlatformDocumentsPath(), GameCenter::DesktopPlayerName());
    SetAchievementService(gGameCenter.get());
    SetFrameLoopStarter(&StartFrameLoop);
    SetCloudStarter(&InitCloud);
    Window::SetEventTranslator(&TranslateInFilter);
    const int status = GameMain(argc, argv);
    if (status != 0) {
        gStandardErrorLog.Remove();
        return status;
    }
    if (gGame != nullptr && gGame->GetWindow() != nullptr) {
        WatchXDisplay(gGame->GetWindow()->GetSDLWindow());
    }
    return status;
}

void RunDesktopFrame() {
    PollPlatformServices();
    ToolBox::Shared().Tick();
}

bool DesktopGameKeepsRunning() {
    return gQuitSignalled == 0 && !IsXDisplayLost() && !IsXWindowGone() && gGame != nullptr &&
           !gGame->IsQuitRequested();
}

int StopDesktopGame() {
    if (gGameCenter != nullptr) {
        gGameCenter->Detach();
    }
    // A window destroyed from outside is left alone as a lost display is: taking it or its
    // contexts down would work on drawables that are gone.
    GameShutdown(IsXDisplayLost() || IsXWindowGone());
    StopCloud();
    Window::SetEventTranslator(nullptr);
    SetSaveStore(nullptr);
    SetAchievementService(nullptr);
    gGameCenter.reset();
    SetRenderDeviceFactory(nullptr);
    ToolBox::Shared().StartGame(nullptr);
    gStandardErrorLog.Remove();
    return 0;
}

int RunDesktopGame() {
    ToolBox::Shared().RunFrameLoop([] {
        PollPlatformServices();
        return DesktopGameKeepsRunning();
    });
    return StopDesktopGame();
}

int DesktopMain(int argc, const char* const* argv) {
    if (const int status = StartDesktopGame(argc, argv); status != 0) {
        return status;
    }
    return RunDesktopGame();
}

void RequestDesktopQuit() {
    gQuitSignalled = 1;
}

} // namespace GAME
