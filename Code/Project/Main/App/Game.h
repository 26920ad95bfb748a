// The application object above the engine: it mounts the game's files, reads the options,
// opens the window, starts the engine and runs one frame per call of the platform's frame loop.
// One Game exists, created by GameMain. Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Objects/ResetObject.h"
#include "Engine/Options/SettingsTable.h"
#include "Engine/World/WorldCoords.h"
#include "Engine/World/WorldFrustum.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Window.h"
#include "Utility/Threads/OperatingSystem.h"

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace GAME {

class Engine;
class GameInfo;
class IOStream;
class IOStreamRead;
class InGameUI;
class Player;
class CrowdSeparator;
class StandingPlaceTeller;
class LoadingActivity;
class MenuManager;
class NetworkController;
class NetworkPacketCreator;
class SplashScreen;
class VideoPlayer;
class PerformanceSampler;
class WidgetConsole;
class WidgetCursor;
class WorldCamera;
struct FontStyle;
struct RenderSettings;

/// The function the platform's frame loop calls once a frame.
using FrameCallback = void (*)();
/// How the platform starts its frame loop; installed by the platform before GameMain.
using FrameLoopStarter = void (*)(FrameCallback callback);
void SetFrameLoopStarter(FrameLoopStarter starter);
/// How the platform starts its cloud saves once the game's settings are read; installed by the
/// platform before GameMain. Without one the saves stay on this computer.
using CloudStarter = void (*)(const SettingsTable& configuration);
void SetCloudStarter(CloudStarter starter);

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
    void OnPreDeviceReset() override { ReleaseResources(); }
    void OnPostDeviceReset() override { RestoreResources(); }
    /// Nothing of the application's own lives on the device.
    void ReleaseResources() {}
    /// Starts loading the regions around the player again, when a living player is in play and
    /// neither a loading screen nor a teleport holds his input.
    void RestoreResources();
    /// Drops the reference to the loading activity of device resets; the activity asks for it
    /// when it finishes or is deleted, so the next reset makes a new one.
    void ForgetLoadingActivity() { loadingActivity_ = nullptr; }
    /// Stores the application's module message callback and its two flag bytes in the
    /// process-wide record, as the engine and the rules do.
    void SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2);

    /// Makes the user, save and settings folders (and every folder above them); with a player
    /// also its character folder and, with a map path, its map and quest folders. False without a
    /// player, for a map path that names no folder, or when a folder could not be made.
    bool CreateSaveFolders(const Player* player = nullptr, const std::string& mapPath = {}, int32_t difficulty = 0);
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
    /// The work of losing focus that keeps the player's progress: the rewards an open conversation
    /// holds back are given, a carried item goes back to the player, the character and then its
    /// quests are saved (a failure is told over the pause menu), the fog of war is saved, then
    /// OnFocusLost.
    void SaveForFocusLoss();

    /// Appends a video and starts the next one when none plays.
    void QueueVideo(const char* fileName, bool skippable);
    void PlayNextQueuedVideo();
    bool IsVideoPlaying() const;
    VideoPlayer& GetVideoPlayer() { return *videoPlayer_; }
    /// Shows the picture for the given time instead of the world, fading in over a second and
    /// skippable; nothing while a splash is already showing.
    void ShowSplashScreen(const std::string& imageName, int32_t milliseconds);
    bool IsSplashScreenShowing() const { return splash_ != nullptr; }
    const std::string& GetSplashImage() const { return splashImage_; }

    /// The settings of config.txt.
    const SettingsTable& GetConfiguration() const { return configuration_; }
    Window* GetWindow() const { return window_.get(); }
    /// The pointer-cursor layer, first of the layers the game adds; null before start-up.
    WidgetCursor* GetCursor() const { return cursor_.get(); }
    /// The developer console layer, after the cursor; null before start-up.
    WidgetConsole* GetConsole() const { return console_.get(); }
    /// The screen layer of the game in play; null outside a game.
    InGameUI* GetInGameUI() const { return inGameUI_.get(); }
    /// Replaces the in-game screen with a new one for the current player, linked to the rules and
    /// the console; it joins the display widgets when play begins.
    void CreateInGameUI();
    /// Takes the in-game screen off the display widgets, unlinks it and deletes it.
    void DestroyInGameUI();
    /// The front end while no game is in play; null during play.
    MenuManager* GetMenuManager() const { return menuManager_.get(); }
    /// Creates the pointer cursor, then the console with the given font, then the front end, and
    /// adds them to the display widgets in that order, so that both draw over the front end and
    /// hear input before it.
    void CreateUserInterface(const FontStyle& consoleStyle);
    /// Builds the front end and adds it to the display widgets after the console; a save slot or
    /// options file set aside at start is told in it.
    void CreateMenuManager();
    /// Deletes a front end that was taken off the display widgets; the frame calls it once its
    /// widget passes are over, so a menu that ends the front end is not deleted under itself.
    void DeleteRetiredMenuManager();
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
    /// Whether the in-game screen draws the impassable cells of editable ground over the world.
    bool ShowsImpassableCells() const { return showImpassableCells_; }
    void SetShowsImpassableCells(bool on) { showImpassableCells_ = on; }
    const std::string& GetPerformanceLogFile() const { return performanceLogFile_; }

    // --- Save folders and markers (GameSaveFolders.cpp) ---

    static constexpr const char* kCharacterMarker = "SavingChar.txt";
    static constexpr const char* kQuestMarker = "SavingQuest.txt";
    static constexpr const char* kCharacterFile = "Player.chr";
    /// Told in play when the hero came from his backup copy.
    static constexpr const char* kFromBackupTag = "tagGameFromBackup";
    /// Told in the menus when a save slot was found damaged and set aside.
    static constexpr const char* kSetAsideTag = "tagMenuSaveSetAside";
    /// Told in the menus when the options file could not be read and was set aside.
    static constexpr const char* kOptionsSetAsideTag = "tagMenuOptionsSetAside";
    static constexpr const char* kMapFile = "map.dat";
    static constexpr const char* kQuestTokenFile = "QuestToken.myw";
    static constexpr const char* kQuestFile = "Quest.myw";

    /// The save folder, "Main/" or "User/", "_save<id>/", and "backup/" while backup saving.
    std::string GetCharacterFolder(int32_t saveId, bool mainCampaign) const;
    std::string GetMapFolder(const std::string& mapPath, const Player& player) const;
    std::string GetQuestFolder(int32_t difficulty, const std::string& mapPath, const Player& player) const;
    /// The map file of the map and difficulty; empty when the map gives no usable folder name.
    std::string GetMapSavePath(int32_t saveId, const std::string& mapPath, const std::string& customMapName,
                               int32_t difficulty) const;
    /// The part of the map path after its last "/" with each "\\" made "_", and a "/"; empty for
    /// a name that would leave its folder ("." or "..") or an empty one.
    static std::string MakeMapFolderName(const std::string& mapPath);
    /// Whether a custom-map name can name a folder: not empty, ".", ".." nor holding a separator.
    static bool IsSafeCustomMapName(const std::string& name);
    /// Write the marker with 1 or 0 through the save store; nothing while backup saving. False
    /// when the store did not take it.
    bool SetSaveMarker(const std::string& folder, const char* marker, int32_t saveId);
    bool ClearSaveMarker(const std::string& folder, const char* marker, int32_t saveId);
    /// True when the marker cannot be read or holds 0.
    bool IsSaveMarkerClear(const std::string& folder, const char* marker, int32_t saveId) const;
    bool IsBackupSaving() const { return backupSave_; }
    /// True when either copy of the quest folder of this map and difficulty holds quest saves.
    bool HoldsQuestSave(const Player& player, const std::string& mapPath, int32_t difficulty);
    /// The first whole copy of a map file: the primary copy in the save store, else the plain
    /// backup copy (none when the path is empty); null when neither is whole. The reader stops
    /// before the copy's seal.
    static std::unique_ptr<IOStreamRead> OpenWholeMapFile(const std::string& primaryPath, const std::string& backupPath,
                                                          int32_t saveId);
    /// When the window is asked to close in play, saves the hero first; when that fails, keeps the
    /// game running and asks the player whether to leave without the save.
    void SaveBeforeQuit();
    /// The message type of that question; no other message uses it.
    static constexpr int32_t kQuitUnsavedType = 18;
    bool IsLoadedFromBackup() const { return loadedFromBackup_; }
    /// True when the last character loaded took its quest saves from their backup, because the
    /// main copies were interrupted or damaged.
    bool AreQuestsFromBackup() const { return questsFromBackup_; }

    // --- Character file and list (GameCharacterFile.cpp) ---

    /// Player.chr, then map.dat when a map path is given, between the two marker writes; outside
    /// backup saving the slot is committed. False without a player or when a step failed, which
    /// is logged.
    bool WriteCharacter(Player* player, const std::string& mapPath, const std::string& customMapName,
                        int32_t difficulty);
    /// The player read from the file (or its backup copy), or null.
    Player* LoadCharacter(const std::string& path, bool withQuests, const std::string& questTokenPath,
                          const std::string& questFolder, const std::string& questFileName, bool mainCampaign,
                          int32_t saveId);
    static void WriteCharacterHeader(IOStream& stream, UniqueId& uniqueId, const std::string& className);
    /// False when the version is 0 or the signature is not that of the id read.
    static bool ReadCharacterHeader(IOStream& stream, UniqueId& uniqueId, std::string& className);
    static void ReadCharacterSummary(IOStream& stream, std::wstring& name, int32_t& saveId);
    /// Whether a character file's bytes end with the signature of everything before it.
    static bool IsCharacterFileWhole(const uint8_t* data, size_t size);
    /// Which copy of a character file a listing read.
    enum class CharacterCopy : uint8_t { kPrimary, kBackup, kNeither };
    /// Opens the whole copy of the character in the folder (no trailing "/") for listing, the
    /// primary one through the save store first, then its backup, and reads its header. When
    /// neither is whole, a copy whose header reads is still handed back, with kNeither; null
    /// when no header reads at all.
    static std::unique_ptr<IOStreamRead> OpenListedCharacter(const std::string& characterFolder, int32_t slot,
                                                             UniqueId& uniqueId, std::string& className,
                                                             CharacterCopy& copy);
    void ListCharacters(std::vector<CharacterListEntry>& out) const;
    void AddCharacterListEntries(std::vector<CharacterListEntry>& out, const std::string& mapFolder, int32_t saveId,
                                 const std::wstring& name, bool classFlag, const std::string& characterFolder,
                                 const UniqueId& uniqueId) const;

    // --- Saving in play (GameSaving.cpp) ---

    /// The local player for the current map and difficulty: primary copy, then the backup copy.
    /// True when the primary copy was written, whatever became of the backup. While an item is
    /// carried the save waits (true) and is made once the item has landed.
    bool SaveCharacter();
    /// SaveCharacter for a save that must stand before the game goes on: the carried item goes
    /// back to the player first. False when the file was not written, also when an item is still
    /// carried (a mode waiting for a confirmation keeps it).
    bool SaveCharacterNow();
    bool SaveQuests(bool synchronous);
    /// The character, then on success the quests; true only when both were saved.
    bool SaveCharacterAndQuests();
    bool SaveBackup();
    bool SaveCharacterForDifficulty(int32_t difficulty);
    /// Writes the backup copy once the primary one stands and logs which copies were saved.
    void WriteBackupAfterPrimary(Player* player, const std::string& mapPath, const std::string& customMapName,
                                 int32_t difficulty);
    /// QuestToken.myw between the two quest marker writes, then its backup copy, then the quest
    /// state (on the quest thread when `threaded`); the slot is committed. True, writing nothing,
    /// without a map path.
    bool WriteQuests(Player* player, const std::string& mapPath, int32_t difficulty, bool threaded);
    /// Removes only this character's stored files and its folder; a character of the other
    /// campaign with the same save id stays.
    bool DeleteCharacter(const std::string& nameText, int32_t saveId, bool mainCampaign);

    // --- Character slots and the start of play (GameStart.cpp) ---

    static constexpr const char* kMalePlayerRecord = "Records/Creature/PC/MalePC01.dbr";
    static constexpr const char* kFemalePlayerRecord = "Records/Creature/PC/FemalePC01.dbr";
    static constexpr const char* kIntroVideo = "Videos/OVGameIntro.ogv";
    static constexpr const char* kCustomMapPlaceholder = "DummyMod";
    static constexpr int32_t kReturnToMenusFrames = 10;

    static std::string GetDefaultMapName() { return "Levels/World/World01.map"; }
    bool CreateCharacter(int32_t saveId, const std::wstring& playerName, int32_t female, bool mainCampaign,
                         int32_t textureIndex, int32_t difficulty);
    bool CreateCharacterInSlot(int32_t saveId, const std::wstring& playerName, int32_t characterClass,
                               const std::string& mapPath, const std::string& customMapName, int32_t textureIndex,
                               int32_t difficulty);
    /// Loads the campaign character of that name from its folder under "Main/" and writes it as a
    /// custom-map character under the new name.
    bool ImportCharacter(const std::wstring& sourceName, const std::wstring& newName);
    /// True when the map file and the saved player were read and the player was put at his spawn
    /// point in the world.
    bool StartFromSave(const CharacterListEntry& entry, bool loadWorld);
    void BeginPlay(bool removeMenu);
    void DestroyMenuManager();
    /// Closes a video still open and lets go of the player, whose frames live on the render device.
    void DestroyVideoPlayer();
    void RequestQuit();
    void RequestExitToMenu(const char* messageTag);
    void ReturnToMenus(const std::string& messageTag);
    void ResetPlayerToStart();
    /// Hands the view of the last normal frame to the world, which keeps streaming around it
    /// from then on; nothing before a frame has looked at a region, or when that region is of a
    /// world cleared since.
    void PushViewpoint();
    /// The view the last normal frame streamed the world around.
    const WorldFrustum& GetViewpoint() const { return viewpoint_; }
    /// The player of the game in play, or null.
    Player* GetPlayer() const;
    static bool IsInPlay();
    const std::string& GetReturnMessageTag() const { return returnMessageTag_; }
    int GetReturnToMenusCountdown() const { return returnToMenusCountdown_; }

    /// Single play from now on: the stub controller current, engine and rules in single-player
    /// mode; a hosted game leaves the internet's lists.
    void SwitchToSinglePlayer();
    /// This machine hosts from now on: the host's controller current, engine and rules in server
    /// mode.
    void SwitchToServer();
    /// This machine has joined a host: the client's controller current, engine and rules in client
    /// mode.
    void SwitchToClient();
    /// Makes the three controllers and the packet creator once, then chooses the mode the game
    /// description asks for: single play, hosting or joining.
    void InitializeNetwork(const GameInfo& info);
    /// The controller of the current mode.
    NetworkController* GetNetworkController() const { return currentController_; }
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
    /// True when the window was asked to close (window manager or quit event) and the game may
    /// end: in play only once the hero is saved, or the player chose to leave without the save
    /// (SaveBeforeQuit).
    bool IsQuitRequested();

    /// The camera the normal frame streams the world around and places the sound listener at:
    /// while it looks at a position in a region, each frame hands its view frustum (over the
    /// screen) to the engine's update, then runs the camera's motion, view and listener steps.
    /// Borrowed. Without one (the default) the rules' game camera takes its place; while neither
    /// looks at a region, the engine streams around the first region as it does without a view.
    void SetViewCamera(WorldCamera* camera) { viewCamera_ = camera; }
    WorldCamera* GetViewCamera() const { return viewCamera_; }
    /// The borrowed view camera, else the rules' game camera; null when neither looks at a region.
    WorldCamera* GetActiveCamera() const;

    /// The reason start-up failed, for the platform to print.
    const std::string& GetStartupError() const { return startupError_; }

private:
    void InitializeNetworkObjects();
    /// Makes the controller current here and in the engine.
    void SelectNetworkController(NetworkController* controller);
    /// Adds the frame just drawn to the performance log while one is open.
    void SamplePerformance();

    friend bool GameInitialize(Game& game, int argc, const char* const* argv, const std::string& commandLine);
    friend void GameRun(Game& game);
    friend bool GameFrame(Game& game);

    struct QueuedVideo {
        std::string fileName;
        bool skippable;
    };

    void RecordScreenRect();
    bool PlayVideo(const std::string& fileName, bool skippable);
    /// One frame of the playing video in place of the world; the focus flags say whether focus
    /// came back or went in this frame.
    void RunVideoFrame(bool focusGained, bool focusLost);
    /// After the frame's update: the camera's motion and placement, and the sound listener at it;
    /// in a grid-built level also the walls cut away and the hero's storey.
    void UpdateGridRegionView(int elapsedMs);
    /// One frame of the splash screen in place of the world.
    void RunSplashFrame();
    static constexpr int32_t kSplashFadeMs = 1000;
    static constexpr int32_t kSplashStepCapMs = 40;

    /// Opens the save stream of a primary copy (the store's slot) or, while backup saving, of
    /// the plain file.
    std::unique_ptr<IOStreamRead> OpenSaveRead(const std::string& path, int32_t saveId) const;
    bool CloseSaveWrite(IOStream& stream, const std::string& path) const;
    bool WriteMapFile(Player& player, const std::string& mapPath, const std::string& customMapName, int32_t difficulty);
    /// One copy of the character file: the primary, or the backup while backup saving.
    Player* LoadCharacterCopy(const std::string& path, bool withQuests, const std::string& questTokenPath,
                              const std::string& questFolder, const std::string& questFileName, bool mainCampaign,
                              int32_t saveId);
    bool CommitSlot(Player& player);

    FileSystem fileSystem_;
    uint32_t playerId_ = 0;
    bool backupSave_ = false;
    bool loadedFromBackup_ = false;
    bool questsFromBackup_ = false;
    /// The player was asked whether to quit without the save that failed, and has not answered.
    bool quitUnsavedAsked_ = false;
    /// The player chose to quit although the save failed.
    bool quitUnsaved_ = false;
    /// The hero was saved for the close the window was asked for.
    bool quitSaved_ = false;
    /// Set by a copy refused because it is no main-campaign character; no backup is tried then.
    bool lastLoadWrongCampaign_ = false;
    WorldCoords startCoords_;
    std::string returnMessageTag_;
    bool returnMessagePending_ = false;
    SettingsTable configuration_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<WidgetCursor> cursor_;
    std::unique_ptr<WidgetConsole> console_;
    std::unique_ptr<InGameUI> inGameUI_;
    std::unique_ptr<MenuManager> menuManager_;
    std::unique_ptr<MenuManager> retiredMenuManager_;
    /// One controller per mode, made at network set-up and kept for the life of the process.
    std::unique_ptr<NetworkController> stubController_;
    std::unique_ptr<NetworkController> serverController_;
    std::unique_ptr<NetworkController> clientController_;
    NetworkController* currentController_ = nullptr;
    /// Made at network set-up and kept for the life of the process.
    std::unique_ptr<NetworkPacketCreator> packetCreator_;
    std::string playerRecord_ = kDefaultPlayerRecord;
    std::string levelName_;
    std::string execFile_;
    bool debug_ = false;
    bool pvp_ = false;
    bool logPerformance_ = false;
    bool showImpassableCells_ = false;
    std::string performanceLogFile_;
    std::unique_ptr<PerformanceSampler> performanceSampler_;
    /// When the last frame of play began, for the performance log.
    std::chrono::steady_clock::time_point lastSampledFrame_{};
    std::array<int, 4> screenRect_{0, 0, 0, 0};
    bool fullscreen_ = false;
    std::unique_ptr<VideoPlayer> videoPlayer_;
    std::deque<QueuedVideo> videoQueue_;
    std::unique_ptr<SplashScreen> splash_;
    std::string splashImage_;
    int32_t splashRemainingMs_ = 0;
    std::vector<const char*> videoNames_;
    bool quit_ = false;
    int quitCountdown_ = 0;
    int returnToMenusCountdown_ = 0;
    bool focus_ = true;
    uint32_t frameCounter_ = 0;
    bool cursorRestore_ = false;
    std::string startupError_;
    WorldCamera* viewCamera_ = nullptr;
    WorldFrustum viewpoint_;
    /// The loading activity this game made; the activity list owns it and it clears this when it
    /// finishes or is deleted.
    LoadingActivity* loadingActivity_ = nullptr;
    EndGameHandler<Game> endGameHandler_;
    ExitGameHandler<Game> exitGameHandler_;
    CameraShakeHandler<Game> cameraShakeHandler_;
    ScreenFadeHandler<Game> screenFadeHandler_;
    TeleportPlayerHandler<Game> teleportPlayerHandler_;
    std::unique_ptr<CrowdSeparator> crowdSeparator_;
    std::unique_ptr<StandingPlaceTeller> standingPlaceTeller_;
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
/// Ends a running game: saves as on focus loss unless the focus has gone already (which saved),
/// leaves a network game, then destroys the game and the engine (which joins their threads). With
/// the window's display lost, the window is left to the process's end.
void GameShutdown(bool displayLost = false);

} // namespace GAME
