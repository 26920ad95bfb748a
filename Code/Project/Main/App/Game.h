// The application object above the engine: it mounts the game's files, reads the options,
// opens the window, starts the engine and runs one frame per call of the platform's frame loop.
// One Game exists, created by GameMain. Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Options/SettingsTable.h"
#include "Main/App/Window.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace GAME {

class Engine;
class CrowdSeparator;
class LoadingActivity;
class NetworkController;
class WorldCamera;
struct RenderSettings;

/// An object the engine tells before and after a graphics-device reset.
class ResetObject {
public:
    virtual ~ResetObject() = default;
    virtual void ReleaseResources() = 0;
    virtual void RestoreResources() = 0;
};

/// The function the platform's frame loop calls once a frame.
using FrameCallback = void (*)();
/// How the platform starts its frame loop; installed by the platform before GameMain.
using FrameLoopStarter = void (*)(FrameCallback callback);
void SetFrameLoopStarter(FrameLoopStarter starter);

class Game : public WindowEventHandler, public ResetObject {
public:
    static constexpr const char* kDefaultPlayerRecord = "Records\\Creature\\PC\\FemalePC01.dbr";
    static constexpr const char* kDefaultLevel = "max.lvl";

    Game();
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // WindowEventHandler
    void ToggleFullscreen() override;
    void OnFocusLost() override;
    void OnFocusGained() override;
    // ResetObject
    void ReleaseResources() override {}
    void RestoreResources() override;

    /// Makes the user, save and settings folders (and every folder above them).
    void CreateSaveFolders();
    /// Mounts the database, the two settings folders and the resource folder as plain folders.
    void MountDataFolders();
    /// Hands each path prefix of "textureReduction.txt" with its level to the graphics engine.
    void LoadTextureReduction();
    /// Reads the switches from the second argument on, without regard to letter case.
    void ParseCommandLine(int argc, const char* const* argv);
    /// Fills the render settings from the options.
    void LoadSettings(RenderSettings& settings) const;
    /// Does nothing when unchanged; otherwise stores it, writes the options and resizes the window.
    void ApplyFullscreenOption(bool on);
    /// The work of losing focus that keeps the player's progress: the saves, then OnFocusLost.
    void SaveForFocusLoss();

    /// Appends a video and starts the next one when none plays.
    void QueueVideo(const char* fileName, bool skippable);
    void PlayNextQueuedVideo();
    bool IsVideoPlaying() const { return false; }

    Window* GetWindow() const { return window_.get(); }
    SDL_Window* GetSDLWindow() const;
    FileSystem& GetFileSystem() { return fileSystem_; }
    std::string GetUserFolder() const;
    std::string GetSettingsFolder() const;
    std::string GetSaveDataFolder() const;
    static std::string GetBundleSettingsFolder() { return "./Settings/"; }
    std::array<int, 4> GetScreenRect() const { return screenRect_; }

    const std::string& GetPlayerRecord() const { return playerRecord_; }
    const std::string& GetLevelName() const { return levelName_; }
    const std::string& GetExecFile() const { return execFile_; }
    bool IsDebug() const { return debug_; }
    bool IsPerformanceLogOn() const { return logPerformance_; }
    const std::string& GetPerformanceLogFile() const { return performanceLogFile_; }

    /// Single play from now on: the stub controller current, engine and rules in single-player
    /// mode.
    void SwitchToSinglePlayer();
    /// Warps the local player to the position in the region of the event's index; an index that
    /// names no region is logged and ignored.
    void TeleportPlayer(const GameEvent_TeleportPlayer& event);

    // The named events the game listens to.
    void OnEndGame(const GameEvent& event);
    void OnExitGame(const GameEvent_ExitGame& event);
    void OnCameraShake(const GameEvent_CameraShake& event);
    void OnScreenFade(const GameEvent_ScreenFade& event);
    void OnTeleportPlayer(const GameEvent_TeleportPlayer& event) { TeleportPlayer(event); }
    bool IsPvp() const { return pvp_; }
    bool IsFullscreen() const { return fullscreen_; }
    bool HasFocusFlag() const { return focus_; }
    uint32_t GetFrameCounter() const { return frameCounter_; }
    /// True once the window's close was asked for (window manager, quit event, or a signal).
    bool IsQuitRequested() const;

    /// The camera the normal frame streams the world around and places the sound listener at:
    /// while it looks at a position in a region, each frame hands its view frustum (over the
    /// screen) to the engine's update, then runs the camera's motion, view and listener steps.
    /// Borrowed; null (the default) streams around the first region as the engine does without a
    /// view.
    /// Without one, the rules' game camera takes its place once it looks at a place in a region.
    void SetViewCamera(WorldCamera* camera) { viewCamera_ = camera; }
    WorldCamera* GetViewCamera() const { return viewCamera_; }
    /// The borrowed view camera, else the rules' game camera; null when neither looks at a region.
    WorldCamera* GetActiveCamera() const;

    /// The reason start-up failed, for the platform to print.
    const std::string& GetStartupError() const { return startupError_; }

private:
    friend bool GameInitialize(Game& game, int argc, const char* const* argv, const std::string& commandLine);
    friend void GameRun(Game& game);
    friend bool GameFrame(Game& game);

    struct QueuedVideo {
        const char* fileName;
        bool skippable;
    };

    void RecordScreenRect();
    bool PlayVideo(const char* fileName, bool skippable);
    /// After the frame's update: the camera's motion and placement, and the sound listener at it.
    // TODO(wiring): Player: with the player in a region whose level holds a grid region, the
    // see-through state between camera and player and the current floor at the player's height.
    void UpdateGridRegionView(int elapsedMs);

    FileSystem fileSystem_;
    SettingsTable configuration_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<NetworkController> networkController_;
    std::string playerRecord_ = kDefaultPlayerRecord;
    std::string levelName_;
    std::string execFile_;
    bool debug_ = false;
    bool pvp_ = false;
    bool logPerformance_ = false;
    std::string performanceLogFile_;
    std::array<int, 4> screenRect_{0, 0, 0, 0};
    bool fullscreen_ = false;
    std::deque<QueuedVideo> videoQueue_;
    std::vector<const char*> videoNames_;
    bool quit_ = false;
    int quitCountdown_ = 0;
    int returnToMenusCountdown_ = 0;
    bool focus_ = true;
    uint32_t frameCounter_ = 0;
    bool cursorRestore_ = false;
    std::string startupError_;
    WorldCamera* viewCamera_ = nullptr;
    /// The loading activity this game made; the activity list owns it and it clears this when it
    /// finishes or is deleted.
    LoadingActivity* loadingActivity_ = nullptr;
    EndGameHandler<Game> endGameHandler_;
    ExitGameHandler<Game> exitGameHandler_;
    CameraShakeHandler<Game> cameraShakeHandler_;
    ScreenFadeHandler<Game> screenFadeHandler_;
    TeleportPlayerHandler<Game> teleportPlayerHandler_;
    std::unique_ptr<CrowdSeparator> crowdSeparator_;
};

/// The one Game, set by GameMain.
extern Game* gGame;

/// Builds the engine and the game, names the program's files, initialises and starts the frame
/// loop. 0 when the game runs; non-zero, with the reason on standard error, when it cannot start.
int GameMain(int argc, const char* const* argv);
/// False, with GetStartupError set, when the data, the window, its GL context or the engine could
/// not be set up.
bool GameInitialize(Game& game, int argc, const char* const* argv, const std::string& commandLine);
/// Resets the frame counter, makes the save folders and starts the platform's frame loop.
void GameRun(Game& game);
/// One frame; always true.
bool GameFrame(Game& game);
/// Runs GameFrame on the one Game.
void GameFrameCallback();
/// Ends a running game: saves as on focus loss, then destroys the game and the engine (which
/// joins their threads).
void GameShutdown();

} // namespace GAME
