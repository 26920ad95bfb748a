// The process-wide engine object. It owns every engine service (database archive, resource loader
// and base resource manager, input device, sector environment and sector data, debug displays,
// the three connection managers and network shims, the options store, the display-widget list
// and the World), runs the fixed-order initialisation and the per-frame update, and offers the
// small services every subsystem reaches through the engine global.
//
// The application shell creates exactly one, stores it in gEngine, fills in its file names and
// calls Initialize once. Everything here runs on the main thread, except the forced-entity list,
// which has a lock of its own.
#pragma once

#include "Engine/Core/AchievementStore.h"
#include "Engine/Environment/SectorData.h"
#include "Engine/Network/GameInfo.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Threads/OperatingSystem.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace GAME {

struct RenderSettings;

class ClientConnectionManager;
class ClientNetworkShim;
class ConnectionManager;
class DatabaseArchive;
class DisplayWidget;
class EffectResource;
class FileSystem;
struct FontStyle;
class GraphicsCanvas;
class GraphicsEngine;
class GameOptions;
class IFilterFunction;
class InputDevice;
class NetworkController;
class NetworkEntityList;
class NetworkPacketCreatorBase;
class NetworkShim;
class NetPacket;
class ResetObject;
class PhysicsEngine;
class ResourceLoader;
class SectorEnvironmentManager;
class ServerConnectionManager;
class ServerNetworkShim;
class SoundManager;
class StatisticsDisplay;
class RenderDebugger;
class ProfileDisplay;
class StubConnectionManager;
class StubNetworkShim;
class World;
template <class T>
class ResourceManager;
class WorldFrustum;

/// An object the engine updates every frame and deletes when the world is reset.
class PerFrameObject {
public:
    virtual ~PerFrameObject() = default;
    virtual void Update(int elapsedMs) = 0;
    /// Drawn by the in-game interface with the 2D canvas and the screen scale pair.
    virtual void Render(GraphicsCanvas& canvas, const std::array<float, 2>& scale) = 0;
    bool IsDisabled() const { return disabled_; }
    void SetDisabled(bool disabled) { disabled_ = disabled; }

private:
    bool disabled_ = false;
};

class Engine {
public:
    /// Log levels of Engine::Log.
    static constexpr int kLogInfo = 0;
    static constexpr int kLogError = 1;
    static constexpr int kLogDetail = 2;

    /// The network slot of objects a client makes before a host has given it an id: one above
    /// the highest host id, so never the slot of a machine in the game.
    static constexpr int32_t kUnjoinedSlot = 15;
    static constexpr float kLoadingViewDistance = 55.0f;
    static constexpr float kViewDistance = 35.0f;
    static constexpr float kNetworkRelevanceDistance = 30.0f;
    static constexpr float kEntityActivityDistance = 15.0f;

    /// Sets every pointer to null and every flag to its default; creates no service.
    Engine();
    /// Tears the services down in the fixed order.
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// Creates every service in the fixed order; a render device or graphics start-up that fails
    /// ends the process. The render device comes from the factory the application installs
    /// (SetRenderDeviceFactory). A tool-mode engine given no window (the content tools, headless
    /// tests) has no screen to draw to and runs without a graphics engine. Answers true once
    /// every service exists. The identity text names this machine to hosts it joins (their ban
    /// lists go by its digest); it is kept with its letters lower-cased.
    virtual bool Initialize(SDL_Window* window, const RenderSettings& graphicsSettings, bool toolMode,
                            FileSystem* fileSystem, std::string_view identityText = {});
    virtual bool IsToolMode() const { return toolMode_; }
    /// The identity text given to Initialize, lower-cased; empty before.
    const std::string& GetIdentityText() const { return identityText_; }
    virtual bool IsSecondaryToolMode() const { return false; }

    /// A printf-style line through the log seam, level 0 information, 1 error, 2 detail. The
    /// seam is process-wide, so the engine need not exist yet.
    template <class... Args>
    static void Log(int level, std::string_view format, const Args&... args) {
        GAME::Log(ToLogLevel(level), format, args...);
    }
    template <class... Args>
    void LogToChannel(int level, int channel, std::string_view format, const Args&... args) {
        GAME::LogToChannel(ToLogLevel(level), GetLogChannelName(channel), format, args...);
    }

    /// 1 + the index of the name, appending it when missing.
    int RegisterLogChannel(std::string_view name);
    /// The name of a registered channel id; empty for an unknown id.
    std::string_view GetLogChannelName(int channel) const;
    static std::wstring GetVersionString() { return L"1.0.0"; }
    /// Appends the archive's records to the database archive.
    /// False when the archive is missing; a database that is there but does not load is fatal.
    bool OpenDatabaseArchive(const std::string& path);
    /// Ends the program with the fatal-error message naming the data file.
    [[noreturn]] static void FailOnDamagedDataFile(const std::string& path);
    static constexpr const char* kDamagedDataFileTag = "tagDataFileDamaged";
    /// Drops cached tables, opens a fresh "database.arz" (its checksum is stored), then the extra
    /// archive into the same database; answers the extra archive's result.
    bool ReopenDatabase(const std::string& extraArchive);

    // --- Frame ---

    /// One engine frame in the fixed order; streams the world around the viewpoints when asked.
    void Update(const WorldFrustum* frustum, bool updateWorld);
    void BeginFrame();
    void RenderAndPresent();
    void OnPreDeviceReset();
    void OnPostDeviceReset();
    /// Restarts the frame delta from now (after a pause or a device reset).
    void ResetGameTimer();
    bool IsDeviceResetting() const { return deviceResetting_; }
    uint32_t GetFrameNumber() const { return frameNumber_; }

    // --- File names set by the shell ---

    void SetLogFileName(std::string name) { logFileName_ = std::move(name); }
    void SetDumpFileName(std::string name) { dumpFileName_ = std::move(name); }
    void SetDefaultsFileName(std::string name) { defaultsFileName_ = std::move(name); }
    void SetOptionsFileName(std::string name) { optionsFileName_ = std::move(name); }
    void SetKeyBindingsFileName(std::string name) { keyBindingsFileName_ = std::move(name); }
    void SetUserFolder(std::string folder) { userFolder_ = std::move(folder); }
    const std::string& GetKeyBindingsFileName() const { return keyBindingsFileName_; }
    const std::string& GetDefaultsFileName() const { return defaultsFileName_; }
    const std::string& GetOptionsFileName() const { return optionsFileName_; }
    const std::string& GetUserFolder() const { return userFolder_; }

    // --- Accessors ---

    FileSystem* GetFileSystem() const { return fileSystem_; }
    /// Also installs it as the process-wide file system that record and text readers use.
    void SetFileSystem(FileSystem* fileSystem);
    DatabaseArchive* GetDatabaseArchive() const { return databaseArchive_.get(); }
    InputDevice* GetInputDevice() const { return inputDevice_.get(); }
    ResourceLoader* GetResourceLoader() const { return resourceLoader_.get(); }
    /// Null before initialisation and in a windowless tool-mode engine.
    GraphicsEngine* GetGraphicsEngine() const { return graphicsEngine_.get(); }
    /// Null before initialisation; silent (not running) when no sound output could be opened.
    SoundManager* GetSoundManager() const { return soundManager_.get(); }
    /// The engine-wide cache of effect files, bound to the resource loader; null before Initialize.
    ResourceManager<EffectResource>* GetResourceManager() const { return resourceManager_.get(); }
    World* GetWorld() const { return world_.get(); }
    /// The rigid-body simulation; null before Initialize.
    PhysicsEngine* GetPhysicsEngine() const { return physicsEngine_.get(); }
    SectorEnvironmentManager* GetEnvironmentManager() const { return environmentManager_.get(); }
    SectorDataSet& GetSectorData() { return sectorData_; }
    StatisticsDisplay* GetStatisticsDisplay() const { return statisticsDisplay_.get(); }
    /// The developer overlays; the render debugger exists only with an input device.
    RenderDebugger* GetRenderDebugger() const { return renderDebugger_.get(); }
    ProfileDisplay* GetProfileDisplay() const { return profileDisplay_.get(); }
    /// Set while a layer behind the developer overlays takes typed text (the open console): the
    /// overlays' own keys then give way, since typed characters arrive as key events too.
    void SetKeyboardTaken(bool taken) { keyboardTaken_ = taken; }
    bool IsKeyboardTaken() const { return keyboardTaken_; }
    GameInfo& GetGameInfo() { return gameInfo_; }
    int32_t GetFrameTime() const { return gameTimer_.GetDelta(); }
    const std::string& GetDebugFontStyleName() const { return debugFontStyleName_; }
    uint32_t GetDatabaseChecksum() const { return databaseChecksum_; }
    bool IsSingleProcessorMode() const { return singleProcessorMode_; }
    bool ReadsRecordsFromArchive() const { return !IsToolMode(); }
    float GetLoadingViewDistance() const { return kLoadingViewDistance; }
    float GetViewDistance() const { return kViewDistance; }
    float GetNetworkRelevanceDistance() const { return kNetworkRelevanceDistance; }
    float GetEntityActivityDistance() const { return kEntityActivityDistance; }

    // --- Network mode ---

    ConnectionManager* GetConnectionManager() const { return currentConnectionManager_; }
    NetworkShim* GetNetworkShim() const { return currentShim_; }
    /// The current connection manager's replication list, or null without a current manager.
    NetworkEntityList* GetNetworkEntityList() const;
    NetworkController* GetNetworkController() const { return networkController_; }
    void SetNetworkController(NetworkController* controller) { networkController_ = controller; }
    void SetPacketCreator(NetworkPacketCreatorBase* creator) { packetCreator_ = creator; }
    void SetSinglePlayerMode();
    void SetClientMode();
    void SetServerMode();
    bool IsClient() const;
    bool IsServer() const;
    bool IsNetworkGame() const { return networkGame_; }
    /// Set while a respawn or teleport moves the local player between places of the world.
    void SetInTransition(bool on) { inTransition_ = on; }
    bool IsInTransition() const { return inTransition_; }
    /// A new packet from the packet creator, or null when none is set.
    [[nodiscard]] std::unique_ptr<NetPacket> CreatePacket(uint32_t typeId);
    /// Stops the client and the stub manager, closes the host's links (its manager stays started),
    /// then selects single play.
    void StopNetwork();
    /// A host that has left a network game sees its last packets through to its clients for a
    /// while (ServerConnectionManager::IsSeeingOff). A program that ends meanwhile waits here until
    /// that is done, at most as long as the seeing off may take. Main thread only.
    void FinishSeeingOff();
    /// On the host: records the client's view and brings its known entities up to date.
    void SetClientView(int32_t clientId, const WorldFrustum& view);
    void UpdateClientEntities(int32_t clientId);
    /// On the host, draws every client's view and the entities it was offered, once per frame.
    void SetNetworkDebugDisplay(bool on) { networkDebugDisplay_ = on; }
    bool IsNetworkDebugDisplayOn() const { return networkDebugDisplay_; }
    /// Set where levels are edited rather than played: markers that the game hides show there.
    void SetEditorMode(bool on) { editorMode_ = on; }
    bool IsEditorMode() const { return editorMode_; }

    // --- Frame lists ---

    /// Any thread.
    void AddForcedEntity(uint32_t objectId);
    /// Any thread.
    void RemoveForcedEntity(uint32_t objectId);
    std::vector<uint32_t> GetForcedEntities();
    void AddDisplayWidget(DisplayWidget* widget);
    /// Puts the layer first in the list, above every other, unless it is there already.
    void AddDisplayWidgetOnTop(DisplayWidget* widget);
    void RemoveDisplayWidget(DisplayWidget* widget);
    const std::vector<DisplayWidget*>& GetDisplayWidgets() const { return displayWidgets_; }
    /// Holders of device objects (the application, video players) hear of device resets; the
    /// list borrows them.
    void AddVideoPlayer(ResetObject* player) { videoPlayers_.push_back(player); }
    /// Removes every occurrence.
    void RemoveVideoPlayer(ResetObject* player) { std::erase(videoPlayers_, player); }
    size_t GetVideoPlayerCount() const { return videoPlayers_.size(); }
    /// Holders of device objects hear of device resets; the list borrows them.
    void AddResetObject(ResetObject* object) { resetObjects_.push_back(object); }
    /// Removes every occurrence.
    void RemoveResetObject(ResetObject* object) { std::erase(resetObjects_, object); }
    const std::vector<ResetObject*>& GetResetObjects() const { return resetObjects_; }
    /// Takes ownership of an object updated every frame until the world is reset.
    void AddPerFrameObject(std::unique_ptr<PerFrameObject> object);
    size_t GetPerFrameObjectCount() const { return perFrameObjects_.size(); }

    // --- Pause, options, folders, saves ---

    /// Ignored while hosting and when unchanged; moves the main thread's priority.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }
    /// The options store, made on first use from the defaults file, then the options file.
    GameOptions& GetOptions();
    void SetSaveFolder(std::string folder) { saveFolder_ = std::move(folder); }
    const std::string& GetSaveFolder() const { return saveFolder_; }
    /// Mounts a custom map's archives and database over the file system; answers true.
    bool MountUserContent(const std::string& mapName);
    /// The 20-byte signature a save carries of the bytes: their SHA-1 digest.
    std::array<uint8_t, 20> GetSaveSignature(const void* data, size_t length) const;
    /// Whether a stored signature is the one fixed value that saves carried before they were
    /// signed by their bytes; such a save cannot be checked and is taken as it stands.
    static bool IsLegacySaveSignature(std::string_view stored);
    /// Drops the current world: listener, world, playlists, environment, per-frame objects.
    void ResetWorld();

    // --- Messages, statistics, texts ---

    /// Forwards to the process-wide message callback store.
    void SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2);

    template <class... Args>
    void PrintStatistics(std::string_view format, const Args&... args) {
        if (statisticsDisplay_ != nullptr) {
            std::string text = GAME::Format(format, args...);
            if (text.size() > 1023) {
                text.resize(1023);
            }
            AddStatisticsText(text);
        }
    }
    void AddStatisticsLine(const std::string& text, const std::array<float, 4>& colour, float value);
    void EnableTextMarkup() { textMarkupEnabled_ = true; }
    void DisableTextMarkup() { textMarkupEnabled_ = false; }
    bool AreTextMarkupsEnabled() const { return textMarkupEnabled_; }
    void SetAreaTitle(const std::string& title, float opacity) {
        areaTitle_ = title;
        areaTitleOpacity_ = opacity;
    }
    std::string GetAreaTitle() const { return areaTitle_; }
    float GetAreaTitleOpacity() const { return areaTitleOpacity_; }
    void SetEnvironmentFlag(bool flag) { environmentFlag_ = flag; }
    bool GetEnvironmentFlag() const { return environmentFlag_; }
    void SetTeleportPending(bool pending) { teleportPending_ = pending; }
    bool IsTeleportPending() const { return teleportPending_; }
    /// Entities the filter rejects are left out of the scene the levels collect; none by
    /// default. Not owned: whoever sets a filter clears it before the filter goes.
    void SetRenderFilter(IFilterFunction* filter) { renderFilter_ = filter; }
    IFilterFunction* GetRenderFilter() const { return renderFilter_; }
    /// The space between the eye and the player, whose see-through actors the levels fade while
    /// they collect the scene; none by default. Not owned: whoever sets it clears it before the
    /// volume goes.
    void SetOccluderFrustum(const WorldFrustum* occluders) { occluderFrustum_ = occluders; }
    const WorldFrustum* GetOccluderFrustum() const { return occluderFrustum_; }

    /// Where a downloaded patch of the game lies; empty while there is none.
    const std::string& GetPatchFilePath() const { return patchFilePath_; }
    void SetPatchFilePath(std::string path) { patchFilePath_ = std::move(path); }

    // --- Achievements ---

    void SetAchievementsFile(std::string path) { achievements_.SetFile(std::move(path)); }
    /// Signs the local player in to the platform's game service, then reads the achievement file.
    void InitAchievements(SDL_Window* window) { achievements_.Initialize(window); }
    /// Shows the platform's view of the achievements.
    void ShowAchievements(SDL_Window* window) { achievements_.Show(window); }
    /// Clamps to [0, 100], reports the value to the game service, keeps the highest value and
    /// saves the achievement file.
    void ReportAchievementProgress(const std::string& achievementId, float percent) {
        achievements_.Report(achievementId, percent);
    }
    /// The highest progress recorded for the achievement (0 when none).
    float GetAchievementProgress(const std::string& achievementId) const {
        return static_cast<float>(achievements_.GetPercent(achievementId));
    }
    AchievementStore& GetAchievements() { return achievements_; }

private:
    static LogLevel ToLogLevel(int level) {
        return level == kLogError ? LogLevel::Error : level == kLogDetail ? LogLevel::Detail : LogLevel::Information;
    }
    void AddStatisticsText(const std::string& text);
    /// The calling thread's priority within its scheduling policy: the maximum, or the midpoint
    /// of the policy's range.
    static void SetMainThreadPriority(bool maximum);
    /// Points the record tables at the current database archive.
    void ConnectTableDepot();
    void UpdateForcedEntities();
    void DispatchInput();

    SectorDataSet sectorData_;
    std::vector<std::unique_ptr<PerFrameObject>> perFrameObjects_;
    std::unique_ptr<SectorEnvironmentManager> environmentManager_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SoundManager> soundManager_;
    std::string logFileName_;
    std::string dumpFileName_;
    std::string defaultsFileName_;
    std::string optionsFileName_;
    std::string keyBindingsFileName_;
    std::string userFolder_;
    bool singleProcessorMode_ = false;
    std::string debugFontStyleName_ = "Records/UI/FontStyles/WhiteArial.dbr";
    bool networkDebugDisplay_ = false;
    bool editorMode_ = false;
    bool deviceResetting_ = false;
    std::vector<ResetObject*> videoPlayers_;
    std::vector<ResetObject*> resetObjects_;
    std::unique_ptr<ResourceManager<EffectResource>> resourceManager_;
    IFilterFunction* renderFilter_ = nullptr;
    const WorldFrustum* occluderFrustum_ = nullptr;
    std::unique_ptr<PhysicsEngine> physicsEngine_;
    std::unique_ptr<GraphicsEngine> graphicsEngine_;
    std::unique_ptr<InputDevice> inputDevice_;
    std::unique_ptr<ResourceLoader> resourceLoader_;
    std::FILE* logFile_ = nullptr;
    std::string saveFolder_;
    std::vector<std::string> logChannelNames_;
    bool toolMode_ = false;
    std::string identityText_;
    /// Set by Initialize: process-wide services made there are torn down with the engine.
    bool initialized_ = false;
    SystemTimer systemTimer_;
    bool timerAveraging_ = true;
    GameTimer gameTimer_;
    FileSystem* fileSystem_ = nullptr;
    std::unique_ptr<DatabaseArchive> databaseArchive_;
    const FontStyle* debugFontStyle_ = nullptr;
    std::unique_ptr<GameOptions> options_;
    std::vector<DisplayWidget*> displayWidgets_;
    uint32_t widgetCursor_ = 0;
    std::unique_ptr<StatisticsDisplay> statisticsDisplay_;
    std::unique_ptr<RenderDebugger> renderDebugger_;
    std::unique_ptr<ProfileDisplay> profileDisplay_;
    GameInfo gameInfo_;
    uint32_t frameNumber_ = 0;
    ConnectionManager* currentConnectionManager_ = nullptr;
    std::string patchFilePath_;
    std::unique_ptr<ClientConnectionManager> clientConnectionManager_;
    std::unique_ptr<ServerConnectionManager> serverConnectionManager_;
    std::unique_ptr<StubConnectionManager> stubConnectionManager_;
    NetworkShim* currentShim_ = nullptr;
    std::unique_ptr<ClientNetworkShim> clientShim_;
    std::unique_ptr<ServerNetworkShim> serverShim_;
    std::unique_ptr<StubNetworkShim> stubShim_;
    bool networkGame_ = false;
    bool inTransition_ = false;
    NetworkController* networkController_ = nullptr;
    NetworkPacketCreatorBase* packetCreator_ = nullptr;
    CriticalSection forcedEntitiesLock_;
    std::vector<uint32_t> forcedEntities_;
    std::string areaTitle_;
    float areaTitleOpacity_ = 0.0f;
    bool environmentFlag_ = false;
    bool teleportPending_ = false;
    bool paused_ = false;
    bool keyboardTaken_ = false;
    bool textMarkupEnabled_ = true;
    uint32_t databaseChecksum_ = 0;
    AchievementStore achievements_;
};

/// The one engine, set by the application shell (and by tests) before anything reads it.
extern Engine* gEngine;

} // namespace GAME
