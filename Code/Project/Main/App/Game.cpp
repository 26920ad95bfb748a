#include "Main/App/Game.h"
#include "Engine/Core/TheEngine.h"
#include "Main/App/StateDump.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/PerformanceSampler.h"
#include "Engine/Core/ProfileSamples.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Options/SettingsTable.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Scene/WorldCamera.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Video/VideoPlayer.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/CrowdSeparator.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/StandingPlaceTeller.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/PauseWindowParts.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/SplashScreen.h"
#include "Main/Network/ClientNetworkController.h"
#include "Main/Network/GameEngineOutboundInterface.h"
#include "Main/Network/ServerNetworkController.h"
#include "Main/Network/StubNetworkController.h"
#include "Main/Widgets/WidgetConsole.h"
#include "Main/Widgets/WidgetCursor.h"
#include "Utility/Bytes/AtomicFile.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Platform/Device.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Strings/Strings.h"
#include "Utility/Threads/OperatingSystem.h"
#include "Utility/Time/Clocks.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace GAME {

Game* gGame = nullptr;

namespace {

FrameLoopStarter gFrameLoopStarter = nullptr;
CloudStarter gCloudStarter = nullptr;
/// The engine and the game GameMain made, which gEngine and gGame name.
std::unique_ptr<Engine> gEngineOwner;
std::unique_ptr<Game> gGameOwner;

constexpr const char* kLogos = "Videos/OVLogos.ogv";
constexpr const char* kCinematic = "Videos/OVCinematic.ogv";
constexpr const char* kLegal = "Videos/OVLegal.ogv";
constexpr const char* kNoVideo = "";
/// The picture that follows the start-up videos, and how long it stays unless a press skips it.
constexpr const char* kStartSplash = "Menu/Splash01.tex";
constexpr int32_t kStartSplashMs = 3000;

bool SameSwitch(std::string_view argument, std::string_view name) {
    if (argument.size() != name.size()) {
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(argument[i])) !=
            std::tolower(static_cast<unsigned char>(name[i]))) {
            return false;
        }
    }
    return true;
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

/// The module message callback of the application, the engine and the rules. Each module stores
/// it and nothing calls it: every message reaches the log through the log seam instead.
void ForwardModuleMessage(const char* text) {
    if (text != nullptr) {
        Engine::Log(Engine::kLogError, "%s", text);
    }
}

void InstallMessageCallbacks() {
    gGame->SetMessageCallback(&ForwardModuleMessage, 0, 0);
    TheEngine().SetMessageCallback(&ForwardModuleMessage, 0, 0);
    TheGameEngine().SetMessageCallback(&ForwardModuleMessage, 0, 0);
}

} // namespace

void SetFrameLoopStarter(FrameLoopStarter starter) {
    gFrameLoopStarter = starter;
}

void SetCloudStarter(CloudStarter starter) {
    gCloudStarter = starter;
}

Game::Game()
    : performanceSampler_(std::make_unique<PerformanceSampler>()), crowdSeparator_(std::make_unique<CrowdSeparator>()),
      standingPlaceTeller_(std::make_unique<StandingPlaceTeller>()) {
    endGameHandler_.SetOwner(this);
    exitGameHandler_.SetOwner(this);
    cameraShakeHandler_.SetOwner(this);
    screenFadeHandler_.SetOwner(this);
    teleportPlayerHandler_.SetOwner(this);
    videoPlayer_ = std::make_unique<VideoPlayer>();
    videoNames_ = {kLogos, kCinematic, kLegal};
}

Game::~Game() {
    endGameHandler_.SetOwner(nullptr);
    exitGameHandler_.SetOwner(nullptr);
    cameraShakeHandler_.SetOwner(nullptr);
    screenFadeHandler_.SetOwner(nullptr);
    teleportPlayerHandler_.SetOwner(nullptr);
    // The game object goes after the engine (see GameShutdown), which then no longer draws these.
    if (gEngine != nullptr && cursor_ != nullptr) {
        gEngine->RemoveDisplayWidget(cursor_.get());
    }
    if (gEngine != nullptr && console_ != nullptr) {
        gEngine->RemoveDisplayWidget(console_.get());
    }
    DestroyInGameUI();
    DestroyVideoPlayer();
    if (gGame == this) {
        gGame = nullptr;
    }
}

void Game::InitializeNetwork(const GameInfo& info) {
    InitializeNetworkObjects();
    TheEngine().SetPacketCreator(packetCreator_.get());
    if (!info.IsNetworkGame()) {
        SwitchToSinglePlayer();
    } else if (info.IsHost()) {
        SwitchToServer();
    } else {
        SwitchToClient();
    }
    Engine::Log(Engine::kLogInfo, "Network Initialized.");
}

void Game::InitializeNetworkObjects() {
    if (stubController_ == nullptr) {
        stubController_ = std::make_unique<StubNetworkController>();
        serverController_ = std::make_unique<ServerNetworkController>();
        clientController_ = std::make_unique<ClientNetworkController>();
    }
    if (packetCreator_ == nullptr) {
        packetCreator_ = std::make_unique<NetworkPacketCreator>();
    }
}

void Game::SelectNetworkController(NetworkController* controller) {
    InitializeNetworkObjects();
    currentController_ = controller;
    TheEngine().SetPacketCreator(packetCreator_.get());
    TheEngine().SetNetworkController(currentController_);
}

void Game::SwitchToSinglePlayer() {
    SelectNetworkController(stubController_.get());
    // A hosted game leaves the internet's lists as it ends.
    if (ConnectionManager* connection = TheEngine().GetConnectionManager(); connection != nullptr) {
        connection->ShutdownInternet();
    }
    TheEngine().SetSinglePlayerMode();
    TheGameEngine().SetSinglePlayerMode();
}

void Game::SwitchToServer() {
    SelectNetworkController(serverController_.get());
    TheEngine().SetServerMode();
    TheGameEngine().SetServerMode();
}

void Game::SwitchToClient() {
    SelectNetworkController(clientController_.get());
    TheEngine().SetClientMode();
    TheGameEngine().SetClientMode();
}

void Game::OnEndGame(const GameEvent& /*event*/) {
    SwitchToSinglePlayer();
    PauseGameTime();
    PauseGameplayTime();
}

void Game::OnExitGame(const GameEvent_ExitGame& event) {
    RequestExitToMenu(event.messageTag.empty() ? nullptr : event.messageTag.c_str());
}

void Game::OnCameraShake(const GameEvent_CameraShake& event) {
    if (GameCamera* camera = TheGameEngine().GetCamera(); camera != nullptr) {
        camera->StartShake(static_cast<int32_t>(event.duration), event.intensity);
    }
}

void Game::OnScreenFade(const GameEvent_ScreenFade& event) {
    if (inGameUI_ != nullptr) {
        inGameUI_->StartScreenFade(event.fadeMs, event.blackOutMs, event.colour, true);
    }
}

void Game::TeleportPlayer(const GameEvent_TeleportPlayer& event) {
    World* world = TheEngine().GetWorld();
    Region* region = world != nullptr ? world->GetRegion(event.region) : nullptr;
    if (region == nullptr) {
        // A script naming a region that does not exist must not send the player nowhere.
        Engine::Log(Engine::kLogError, "TeleportPlayer: no region %d.", event.region);
        return;
    }
    Player* player = TheGameEngine().GetLocalPlayer();
    if (player == nullptr) {
        return;
    }
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine(); graphics != nullptr) {
        graphics->ReloadResources(true);
    }
    player->Warp(WorldCoords(WorldVec3(region, Vec3{event.x, event.y, event.z})));
}

SDL_Window* Game::GetSDLWindow() const {
    return window_ != nullptr ? window_->GetSDLWindow() : nullptr;
}

std::string Game::GetUserFolder() const {
    return PlatformDocumentsPath() + "/My Games/Oskavarden/";
}

std::string Game::GetSettingsFolder() const {
    return GetUserFolder() + "Settings/";
}

std::string Game::GetSaveDataFolder() const {
    return GetUserFolder() + "SaveData/";
}

bool Game::IsQuitRequested() {
    if (window_ == nullptr) {
        return false;
    }
    SaveBeforeQuit();
    return window_->IsCloseRequested();
}

void Game::LoadTextureReduction() {
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    if (graphics == nullptr) {
        return;
    }
    ReadTextureReduction(fileSystem_, [graphics](const std::string& prefix, int level) {
        graphics->SetTextureReduction(prefix, level);
    });
}

void Game::MountDataFolders() {
    const std::string resources = PlatformResourcePath();
    fileSystem_.AddSource(1, resources + "Database", false, false);
    fileSystem_.AddSource(1, resources + "./Settings/", false, false);
    fileSystem_.AddSource(1, GetSettingsFolder(), false, false);
    fileSystem_.AddSource(1, resources, false, false);
    gEngine->SetFileSystem(&fileSystem_);
}

void Game::ParseCommandLine(int argc, const char* const* argv) {
    playerRecord_ = kDefaultPlayerRecord;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // A switch with a value takes the next argument; as the last argument it changes nothing.
        auto value = [&](std::string& out) {
            if (i + 1 < argc) {
                out = argv[++i];
            }
        };
        if (SameSwitch(argument, "/debug")) {
            debug_ = true;
        } else if (SameSwitch(argument, "/map")) {
            value(levelName_);
        } else if (SameSwitch(argument, "/player")) {
            value(playerRecord_);
        } else if (SameSwitch(argument, "/exec")) {
            value(execFile_);
        } else if (SameSwitch(argument, "/logPerformance")) {
            logPerformance_ = true;
            value(performanceLogFile_);
        } else if (SameSwitch(argument, "/pvp")) {
            pvp_ = true;
            gEngine->GetGameInfo().SetPvp(1);
        } else if (SameSwitch(argument, "/navigation")) {
            // A developer's view: the walkable ground is drawn over the world, with path ends.
            PathFinder::Get().GetImpl().SetDebugDrawEnabled(true);
        } else if (SameSwitch(argument, "/impassable")) {
            // A developer's view: the cells of editable ground that nobody may walk on, in red.
            showImpassableCells_ = true;
        }
    }
}

void Game::LoadSettings(RenderSettings& settings) const {
    GameOptions& options = gEngine->GetOptions();
    const auto [width, height] = options.GetIntPair(OptionIntPair::kResolution);
    if (width > 0 && height > 0) {
        settings.width = width;
        settings.height = height;
    }
    settings.fullscreen = options.GetBool(OptionBool::kFullscreen);
    settings.syncToRefresh = options.GetBool(OptionBool::kSyncToRefresh);
    settings.tripleBuffer = options.GetBool(OptionBool::kTripleBuffer);
    static constexpr const char* kRenderers[] = {"Direct3D", "OpenGL", "OpenGLES", "Angle"};
    const std::string device = options.GetString(OptionString::kDevice);
    int kind = 0;
    for (int i = 0; i < 4; ++i) {
        if (SameSwitch(device, kRenderers[i])) {
            kind = i;
        }
    }
    settings.rendererName = kRenderers[kind];
}

void Game::RecordScreenRect() {
    if (const GraphicsEngine* graphics = TheEngine().GetGraphicsEngine(); graphics != nullptr) {
        screenRect_ = {0, 0, graphics->GetScreenWidth(), graphics->GetScreenHeight()};
    }
}

void Game::ToggleFullscreen() {
    ApplyFullscreenOption(!fullscreen_);
}

void Game::ApplyFullscreenOption(bool on) {
    if (on == fullscreen_) {
        return;
    }
    fullscreen_ = on;
    GameOptions& options = gEngine->GetOptions();
    options.SetBool(OptionBool::kFullscreen, on);
    options.Save(GetSettingsFolder() + "options.txt", true);
    RecordScreenRect();
    if (window_ != nullptr) {
        window_->SetSize(screenRect_[2], screenRect_[3], on ? Window::kModeFullscreen : Window::kModeWindowed);
        window_->Center();
        window_->SetVisible(true);
        window_->Center();
    }
}

void Game::OnFocusLost() {
    if (!gEngine->IsNetworkGame()) {
        PauseGameTime();
        PauseGameplayTime();
        // The pause menu waits for the player's return, unless a map already holds the game still.
        if (inGameUI_ != nullptr && !inGameUI_->GetPlayerHud()->GetDetailMap().IsOpen()) {
            inGameUI_->GetPlayerHud()->OpenExitWindow();
        }
    }
    if (SoundManager* sound = gEngine->GetSoundManager(); sound != nullptr) {
        sound->PauseAll();
    }
}

void Game::OnFocusGained() {
    if (inGameUI_ != nullptr) {
        inGameUI_->ReleaseStationaryAttack();
    }
    ResumeGameTime();
    // Gameplay stays paused while a full-screen map or the pause menu that losing the focus opened
    // is open: the HUD would pause it again only after the rules had run a frame.
    UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr;
    if (hud == nullptr || (!hud->GetDetailMap().IsOpen() && !hud->GetExitWindow().IsOpen())) {
        ResumeGameplayTime();
    }
    if (SoundManager* sound = gEngine->GetSoundManager(); sound != nullptr) {
        sound->ResumeAll();
    }
}

void Game::SaveBeforeQuit() {
    if (quitUnsavedAsked_) {
        MessageQueue& queue = TheGameEngine().GetMessageQueue();
        // Asked whether to leave without the save: a yes, or closing the window once more, leaves.
        if (const std::optional<bool> yes = PauseWindowParts::TakeAnswer(queue, kQuitUnsavedType)) {
            quitUnsavedAsked_ = false;
            quitUnsaved_ = *yes;
            if (*yes) {
                window_->RequestClose();
            }
        } else if (window_->IsCloseRequested()) {
            quitUnsaved_ = true;
        }
        return;
    }
    if (!window_->IsCloseRequested() || quitSaved_ || quitUnsaved_ || !IsInPlay() || GetPlayer() == nullptr) {
        return;
    }
    // The save the end makes anyway is made now, while the player can still be told that it failed
    // (a full or read-only disk): afterwards there is no window left to tell him in.
    QuestRepository::Get().EndConversation();
    if (inGameUI_ != nullptr) {
        inGameUI_->GetItemCursor()->ReturnCarriedItem();
    }
    if (SaveCharacter() && SaveQuests(true)) {
        quitSaved_ = true;
        return;
    }
    Engine::Log(Engine::kLogError, "The hero could not be saved as the game ends; the player is asked first.");
    window_->WithdrawClose();
    quitUnsavedAsked_ = true;
    PauseWindowParts::Ask(TheGameEngine().GetMessageQueue(), kQuitUnsavedType, UIWindowExit::kLeaveUnsavedTag);
}

void Game::SaveForFocusLoss() {
    // Rewards held back by an open conversation are not saved themselves: carry them out first.
    QuestRepository::Get().EndConversation();
    // An item on the finger lies in no sack or slot: it goes back to the player before the save.
    if (inGameUI_ != nullptr) {
        inGameUI_->GetItemCursor()->ReturnCarriedItem();
    }
    // The quests follow the character only once it is kept, so that a failed save leaves the
    // last one whole; the player finds the failure told over the pause menu on coming back.
    if (GetPlayer() != nullptr && !(SaveCharacter() && SaveQuests(true))) {
        // Also on the way out, where nobody sees the notice: the line reaches standard error.
        Engine::Log(Engine::kLogError, "The hero could not be saved: the progress since the last save is lost.");
        UIWindowExit::NoticeSaveFailed();
    }
    if (World* world = gEngine->GetWorld(); world != nullptr) {
        world->SaveAllFogOfWar();
    }
    OnFocusLost();
}

void Game::SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2) {
    GAME::SetMessageCallback(callback, flag1, flag2);
}

void Game::RestoreResources() {
    GameEngine& rules = TheGameEngine();
    if (rules.IsPlayerInputBlocked()) {
        return;
    }
    const Character* player = ObjectManager::Instance().GetObject<Character>(rules.GetLocalPlayerId());
    if (player == nullptr) {
        return;
    }
    const WorldFrustum frustum = rules.ComputeViewFrustum(player->GetCoords());
    // The world is loaded again behind a black screen: the view keeps no planes of the old one.
    if (inGameUI_ != nullptr) {
        inGameUI_->ResetViewFocusPlanes();
    }
    if (loadingActivity_ == nullptr) {
        auto activity = std::make_unique<LoadingActivity>();
        activity->SetOnDone([this] { ForgetLoadingActivity(); });
        loadingActivity_ = activity.get();
        GameActivityList::Get().AddActivity(std::move(activity));
    }
    loadingActivity_->Start(frustum);
}

WorldCamera* Game::GetActiveCamera() const {
    WorldCamera* camera = viewCamera_;
    if (camera == nullptr) {
        camera = TheGameEngine().GetCamera();
    }
    return camera != nullptr && camera->GetRegion() != nullptr ? camera : nullptr;
}

void Game::UpdateGridRegionView(int elapsedMs) {
    WorldCamera* camera = GetActiveCamera();
    if (camera == nullptr || gEngine->GetWorld() == nullptr) {
        return;
    }
    camera->CallUpdate();
    camera->UpdateView();
    camera->UpdateSoundListener();
    // In a grid-built level the walls the game camera cut away between it and the hero fade, and
    // those no longer in the way come back.
    GameCamera* game = TheGameEngine().GetCamera();
    Region* region = game != nullptr ? game->GetCutAwayRegion() : nullptr;
    // The camera may still name a region of a world that has since been cleared.
    World* world = gEngine->GetWorld();
    bool inWorld = false;
    for (int i = 0; region != nullptr && i < world->GetNumRegions() && !inWorld; ++i) {
        inWorld = world->GetRegion(i) == region;
    }
    if (inWorld && region->IsLevelLoaded()) {
        if (GridRegion* grid = region->GetLoadedLevel(false)->GetGridRegion()) {
            grid->UpdateTransparency(game->GetCutAwayVolumes(), GameCamera::kCutAwayVolumes, elapsedMs);
            // The floor the hero stands on, in whole storeys of the grid.
            Player* player = gGameEngine->GetLocalPlayer();
            const float storey = grid->GetCellSpacing().y;
            if (player != nullptr && player->GetPosition().GetRegion() == region && storey > 0.0f) {
                grid->SetCurrentFloor(SaturatingCast<int32_t>(player->GetPosition().GetRegionPosition().y / storey));
            }
        }
    }
}

void Game::ShowSplashScreen(const std::string& imageName, int32_t milliseconds) {
    if (splash_ != nullptr) {
        return;
    }
    splash_ = std::make_unique<SplashScreen>(imageName, kSplashFadeMs, true);
    splashImage_ = imageName;
    splashRemainingMs_ = milliseconds;
}

void Game::RunSplashFrame() {
    // A long frame must not eat the splash: it never advances by more than the cap.
    const int32_t step = std::min(gEngine->GetFrameTime(), kSplashStepCapMs);
    splashRemainingMs_ -= step;
    if (frameCounter_ > 0) {
        gEngine->BeginFrame();
    }
    GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    if (GraphicsCanvas* canvas = graphics != nullptr ? graphics->GetCanvas() : nullptr; canvas != nullptr) {
        splash_->AddTime(step);
        splash_->Render(*canvas, ScreenScale{1.0f, 1.0f});
        canvas->Flush(true);
        canvas->Present(true);
    }
    if (splash_->IsSkipRequested() || splashRemainingMs_ < 1) {
        splash_.reset();
        splashImage_.clear();
    }
    // The press that skips the picture must not also press a button of the menus behind it: they
    // take input again only after the update that dispatched this frame's events.
    if (menuManager_ != nullptr) {
        menuManager_->SetInputEnabled(false);
    }
    gEngine->Update(nullptr, false);
    if (menuManager_ != nullptr && splash_ == nullptr) {
        menuManager_->SetInputEnabled(true);
    }
}

void Game::DestroyVideoPlayer() {
    // Also called as the game object goes, which is after the engine.
    if (gEngine != nullptr) {
        gEngine->RemoveVideoPlayer(this);
    }
    videoPlayer_.reset();
}

void Game::QueueVideo(const char* fileName, bool skippable) {
    videoQueue_.push_back({fileName, skippable});
    PlayNextQueuedVideo();
}

void Game::PlayNextQueuedVideo() {
    if (!IsVideoPlaying() && !videoQueue_.empty()) {
        const QueuedVideo next = videoQueue_.front();
        videoQueue_.pop_front();
        PlayVideo(next.fileName, next.skippable);
        if (menuManager_ != nullptr) {
            menuManager_->SetInputEnabled(!IsVideoPlaying());
        }
    }
}

bool Game::IsVideoPlaying() const {
    return videoPlayer_ != nullptr && videoPlayer_->IsPlaying();
}

bool Game::PlayVideo(const std::string& fileName, bool skippable) {
    // A video may be skipped only once the player has seen the introduction on an earlier run.
    const std::string marker = GetUserFolder() + MainMenu::kFirstRunMarker;
    const bool seen = std::ifstream(marker, std::ios::binary).is_open();
    if (videoPlayer_ != nullptr && videoPlayer_->Open(fileName, skippable && seen, true)) {
        if (cursor_ != nullptr) {
            cursor_->SetEnabled(false);
        }
        return true;
    }
    Engine::Log(Engine::kLogDetail, "Couldn't load video '%s'", fileName);
    return false;
}

void Game::RunVideoFrame(bool focusGained, bool focusLost) {
    if (focus_) {
        if (focusGained) {
            videoPlayer_->SetPaused(false);
        }
        videoPlayer_->Update();
        if (InputDevice* input = gEngine->GetInputDevice(); input != nullptr) {
            input->Poll();
        }
        if (SoundManager* sound = gEngine->GetSoundManager(); sound != nullptr) {
            sound->Update();
        }
        if (frameCounter_ > 0) {
            gEngine->BeginFrame();
        }
        videoPlayer_->Render();
        cursorRestore_ = true;
    } else if (focusLost) {
        videoPlayer_->SetPaused(true);
    }
    gEngine->Update(nullptr, false);
}

namespace {

/// Names the matchmaking service over the configuration file's setting.
constexpr const char* kMatchmakingVariable = "OSKAVARDEN_MATCHMAKING";
/// Names the STUN server over the configuration file's setting.
constexpr const char* kStunVariable = "OSKAVARDEN_STUN";

/// Whether the folder holds ".arc" archives and nothing else to read from.
bool HoldsOnlyArchives(const std::string& folder) {
    std::error_code error;
    bool anyArchive = false;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().find(".arc") == std::string::npos) {
            return false;
        }
        anyArchive = true;
    }
    return anyArchive;
}

} // namespace

bool GameInitialize(Game& game, int argc, const char* const* argv, const std::string& /*commandLine*/) {
    const std::string resources = PlatformResourcePath();
    if (!std::filesystem::exists(resources + "Database/database.arz")) {
        game.startupError_ = "no game data in " + resources +
                             " (Database/database.arz is missing; build the content or set OSKAVARDEN_RESOURCES)";
        return false;
    }
    game.MountDataFolders();
    GameOptions& options = gEngine->GetOptions();

    RenderSettings settings;
    game.LoadSettings(settings);
    game.fullscreen_ = settings.fullscreen;

    game.configuration_.LoadFile("config.txt", game.fileSystem_);
    // The control port, the link's pass phrase and the silence check are settings of the
    // configuration table; the connection managers and links pick them up when they start.
    ConnectionSettings::Current().Read(game.configuration_);
    // The matchmaking service may also be named for one run, as ./run.sh does.
    if (const char* service = std::getenv(kMatchmakingVariable); service != nullptr && *service != '\0') {
        ConnectionSettings::Current().matchmakingService = service;
    }
    if (const char* stun = std::getenv(kStunVariable); stun != nullptr && *stun != '\0') {
        ConnectionSettings::Current().stunService = stun;
    }
    LinkSettings::Current().Read(game.configuration_);
    // What the rating prompt and the button for the maker's other games open; without a link
    // neither shows.
    std::string ratingPage;
    std::string makerPage;
    game.configuration_.GetString("ratingPage", ratingPage);
    game.configuration_.GetString("makerStorePage", makerPage);
    SetStoreLinks(ratingPage, makerPage);

    const bool archives = options.GetBool(OptionBool::kUseArchives);
    for (const char* folder : {"Resource", "Audio", "Text"}) {
        if (archives || HoldsOnlyArchives(resources + folder)) {
            if (!archives) {
                // The option asks for unpacked folders that are not there; the game could find
                // nothing. The option itself stays as the player set it.
                Engine::Log(Engine::kLogInfo, "useArchives is off, but %s%s holds only archives: reading those.",
                            resources, std::string(folder));
            }
            game.fileSystem_.AddSource(1, resources + folder, true, false);
        } else {
            // Below the resource folder, so that the data is found from any working folder.
            game.fileSystem_.AddSource(1, resources + folder, false, false);
        }
    }
    gEngine->SetFileSystem(&game.fileSystem_);

    game.ParseCommandLine(argc, argv);

    const std::string optionsPath = game.GetSettingsFolder() + "options.txt";
    CreateDirectories(game.GetSettingsFolder().c_str());
    options.SetInt(OptionInt::kNbLaunch, options.GetInt(OptionInt::kNbLaunch) + 1);
    options.Save(optionsPath, true);

    game.window_ = std::make_unique<Window>();
    const int mode = game.fullscreen_ ? Window::kModeFullscreen : Window::kModeWindowed;
    if (!game.window_->Open("Oskavarden", settings.width, settings.height, "icon.bmp", mode)) {
        game.startupError_ = game.window_->GetError();
        return false;
    }
    game.window_->SetEventHandler(&game);
    if (mode == Window::kModeWindowed) {
        // The window takes another size than the settings asked for when theirs does not fit.
        settings.width = game.window_->GetWidth();
        settings.height = game.window_->GetHeight();
    }

    // The engine's third argument is its tool mode, which drops the input device; /debug is the
    // console's switch, so the game always starts the engine with tool mode off.
    if (!gEngine->Initialize(game.window_->GetSDLWindow(), settings, false, &game.fileSystem_)) {
        game.startupError_ = "the engine could not be started";
        return false;
    }
    // A data archive that would not open leaves the game without its levels, pictures or texts.
    if (const auto& failed = game.fileSystem_.GetFailedArchives(); !failed.empty()) {
        Engine::FailOnDamagedDataFile(std::filesystem::path(failed.front()).filename().string());
    }
    game.RecordScreenRect();
    if (game.screenRect_[2] > 0 && game.screenRect_[3] > 0) {
        game.window_->SetSize(game.screenRect_[2], game.screenRect_[3], mode);
    }
    game.window_->Center();
    game.window_->SetVisible(true);

    // Chance rolls of the controllers and the effects differ from one run to the next.
    const auto now = static_cast<uint32_t>(std::time(nullptr));
    SeedCRand(now);
    SeedPresentationRand(now);
    const FontStyle& consoleStyle = FontStyleManager::Instance().GetStyle(gEngine->GetDebugFontStyleName());

    for (int pass = 0; pass < 2; ++pass) {
        options.Load("defaults.txt");
        options.LoadOptionsFile(optionsPath);
    }
    if (options.GetBool(OptionBool::kFullscreen)) {
        game.window_->Maximize();
    }
    game.LoadTextureReduction();

    gEngine->GetGameInfo().SetLevelName(game.levelName_.empty() ? Game::kDefaultLevel : game.levelName_);

    CreateGameEngine();
    gGameEngine->SetOutboundInterface(std::make_unique<GameEngineOutboundInterface>());
    // The description at start-up is a default one, so the game always starts in single play.
    game.InitializeNetwork(GameInfo{});
    game.CreateUserInterface(consoleStyle);
    game.console_->ExecuteFile("autorun.txt");
    if (!game.execFile_.empty()) {
        game.console_->ExecuteFile(game.execFile_);
    }
    Engine::Log(Engine::kLogInfo, "Game Initialized.");

    game.QueueVideo(kLogos, true);
    game.QueueVideo(kCinematic, true);
    game.QueueVideo(kLegal, false);
    game.QueueVideo(kNoVideo, false);
    gEngine->AddVideoPlayer(&game);
    // The frame plays the queued videos before it shows a splash, so the picture follows them.
    game.ShowSplashScreen(kStartSplash, kStartSplashMs);
    return true;
}

void GameRun(Game& game) {
    game.frameCounter_ = 0;
    game.cursorRestore_ = false;
    game.CreateSaveFolders();
    if (gFrameLoopStarter != nullptr) {
        gFrameLoopStarter(&GameFrameCallback);
    }
}

void GameFrameCallback() {
    if (gGame != nullptr) {
        GameFrame(*gGame);
    }
}

bool GameFrame(Game& game) {
    Window& window = *game.window_;
    window.PollAppEvents();

    if (game.returnToMenusCountdown_ > 0) {
        // Clocks, music and sound keep running while the world is emptied.
        UpdateClocks();
        Jukebox::Get().Update();
        if (SoundManager* sound = gEngine->GetSoundManager(); sound != nullptr) {
            sound->Update();
        }
        if (gEngine->IsDeviceResetting()) {
            if (game.returnToMenusCountdown_ > 1) {
                --game.returnToMenusCountdown_;
            }
            gEngine->RenderAndPresent();
        } else if (--game.returnToMenusCountdown_ == 0) {
            game.ReturnToMenus(game.returnMessageTag_);
        }
        SleepMs(10);
        return true;
    }

    bool focusGained = false;
    bool focusLost = false;
    if (window.HasFocus()) {
        if (!game.focus_) {
            game.OnFocusGained();
            gEngine->SetPaused(false);
            focusGained = true;
        }
        game.focus_ = true;
    } else {
        if (game.focus_) {
            game.SaveForFocusLoss();
            gEngine->SetPaused(true);
            focusLost = true;
        }
        game.focus_ = false;
        if (!gEngine->IsServer()) {
            SleepMs(10);
        }
    }

    game.ApplyFullscreenOption(gEngine->GetOptions().GetBool(OptionBool::kFullscreen));
    game.PlayNextQueuedVideo();

    if (game.IsVideoPlaying()) {
        game.RunVideoFrame(focusGained, focusLost);
    } else if (game.splash_ != nullptr) {
        game.RunSplashFrame();
    } else if (game.quit_) {
        if (SoundManager* sound = gEngine->GetSoundManager(); sound != nullptr) {
            sound->PauseAll();
        }
        game.quitCountdown_ = 10;
        window.RequestClose();
    } else {
        // A frame that showed a video hid the pointer; the next normal frame shows it again.
        if (game.cursorRestore_ && game.cursor_ != nullptr) {
            game.cursor_->SetEnabled(true);
        }
        static const uint64_t kNetworkSample = ProfileSamples::RegisterName("Network controller");
        static const uint64_t kRulesSample = ProfileSamples::RegisterName("Game rules");
        if (NetworkController* network = gEngine->GetNetworkController(); network != nullptr) {
            const ProfileScope measure(kNetworkSample);
            network->Update();
        }
        WorldFrustum view;
        const WorldFrustum* frustum = nullptr;
        if (WorldCamera* camera = game.GetActiveCamera(); camera != nullptr) {
            const std::array<int, 4>& screen = game.screenRect_;
            view = camera->GetWorldFrustum(IntRect{screen[0], screen[1], screen[2], screen[3]});
            frustum = &view;
            game.viewpoint_ = view;
        }
        gEngine->Update(frustum, true);
        {
            const ProfileScope measure(kRulesSample);
            TheGameEngine().Update(gEngine->GetFrameTime());
        }
        // An open console takes the keys, so the view stays where it is.
        if (game.console_ == nullptr || !game.console_->IsOpen()) {
            game.UpdateGridRegionView(gEngine->GetFrameTime());
        }
        if (GameCamera* camera = TheGameEngine().GetCamera();
            TheGameEngine().GetLocalPlayerId() != 0 && camera != nullptr && camera->GetRegion() != nullptr) {
            const std::array<int, 4>& screen = game.screenRect_;
            game.crowdSeparator_->Update(*camera, IntRect{0, 0, screen[2], screen[3]});
        }
        game.standingPlaceTeller_->Update(gEngine->GetFrameTime());
        if (game.frameCounter_ > 0) {
            gEngine->BeginFrame();
        }
        gEngine->RenderAndPresent();
        game.SamplePerformance();
        StateDump::Get().Update(gEngine->GetFrameTime());
    }
    game.DeleteRetiredMenuManager();
    ++game.frameCounter_;
    return true;
}

void Game::SamplePerformance() {
    if (!performanceSampler_->IsActive() || !IsInPlay()) {
        return;
    }
    // The log measures the machine, so it reads the real clock rather than the game's.
    const auto now = std::chrono::steady_clock::now();
    PerformanceSampler::Frame frame;
    if (lastSampledFrame_ != std::chrono::steady_clock::time_point{}) {
        frame.frameMs = std::chrono::duration<double, std::milli>(now - lastSampledFrame_).count();
    }
    lastSampledFrame_ = now;
    if (Player* player = TheGameEngine().GetLocalPlayer(); player != nullptr) {
        frame.position = player->GetPosition();
    }
    frame.memoryUsedBytes = GetPhysicalMemoryUsed();
    if (GraphicsEngine* graphics = gEngine->GetGraphicsEngine(); graphics != nullptr) {
        if (const RenderDevice* device = graphics->GetRenderDevice(); device != nullptr) {
            frame.videoMemoryFreeBytes = device->GetFreeVideoMemory();
        }
        frame.triangles = graphics->GetLastFrameFaces();
        frame.drawCalls = graphics->GetLastFrameDrawCalls();
    }
    performanceSampler_->Sample(frame);
}

int GameMain(int argc, const char* const* argv) {
    std::printf("Oskavarden architecture: %lu-bits.\n", static_cast<unsigned long>(64));
#if defined(__arm__) || defined(__aarch64__)
    SDL_Log("ARM's NEON extensions: %s", SDL_HasNEON() == SDL_TRUE ? "yes" : "no");
#else
    // Only an ARM processor has NEON; elsewhere the log names the vector extensions there are.
    SDL_Log("Vector extensions: SSE2 %s, SSE4.2 %s, AVX2 %s", SDL_HasSSE2() == SDL_TRUE ? "yes" : "no",
            SDL_HasSSE42() == SDL_TRUE ? "yes" : "no", SDL_HasAVX2() == SDL_TRUE ? "yes" : "no");
#endif
    SDL_Log("Display scaling: %s", "disabled");
    SDL_Log("Geometry hacks: %s", "enabled");
    SDL_Log("Point lights hack: %s", "enabled");

    gEngineOwner = std::make_unique<Engine>();
    gEngine = gEngineOwner.get();
    gGameOwner = std::make_unique<Game>();
    gGame = gGameOwner.get();
    const std::string user = gGame->GetUserFolder();
    // The log file opens in the user folder before the save folders are made.
    CreateDirectories(user.c_str());
    // A kill in the middle of replacing a file leaves its temporary file beside it, which would
    // stay until that file is saved again. Nothing of this run writes yet.
    if (const int left = RemoveLeftTemporaryFiles(user); left > 0) {
        Log(LogLevel::Information, "Removed %d temporary files a run that was stopped left behind", left);
    }
    gEngine->SetUserFolder(user);
    gEngine->SetLogFileName(user + "log.html");
    gEngine->SetDumpFileName(user + "main.dmp");
    gEngine->SetAchievementsFile(user + "achievements.txt");
    gEngine->SetDefaultsFileName("defaults.txt");
    gEngine->SetOptionsFileName(gGame->GetSettingsFolder() + "options.txt");
    gEngine->SetKeyBindingsFileName(gGame->GetSettingsFolder() + "keybindings.txt");
    gEngine->SetSaveFolder(gGame->GetSaveDataFolder());

    if (!GameInitialize(*gGame, argc, argv, std::string())) {
        std::fprintf(stderr, "Oskavarden cannot start: %s\n", gGame->GetStartupError().c_str());
        GameShutdown();
        return 1;
    }
    InstallMessageCallbacks();
    if (gCloudStarter != nullptr) {
        gCloudStarter(gGame->GetConfiguration());
    }
    GameRun(*gGame);
    return 0;
}

// The order of shut-down, and so what exists while each part goes:
//   1. the hero is saved as on a loss of focus, while everything still stands;
//   2. the in-game screen goes, then the front end and the video player, each while the engine
//      and the rules exist;
//   3. the rules go (gGameEngine becomes null), while the engine still holds their objects;
//   4. the engine goes (gEngine becomes null), while the window's context still takes its draws;
//   5. the window is left to a lost display, and the game object goes (gGame becomes null): its
//      destructor, and the in-game screen's and video player's releases it calls, run without
//      the engine and the rules, and test for them.
// A start that failed part way also ends here, from GameMain: the window, the world or the rules
// may never have been made. A stop that follows it, or a second stop, finds nothing left; so every
// step asks for what it needs.
void GameShutdown(bool displayLost) {
    if (gGame != nullptr && gEngine != nullptr && gGame->GetWindow() != nullptr && gEngine->GetWorld() != nullptr) {
        if (gGame->HasFocusFlag()) {
            gGame->SaveForFocusLoss();
        }
    }
    // A network game the program ends in is left, once the hero is saved, as the menus leave it:
    // the partner of an open trade is told, and the links close. A host, also one that left
    // shortly before, then sees its last packets through to its clients before its links go.
    if (gEngine != nullptr && (gEngine->IsServer() || gEngine->IsClient())) {
        if (gGameEngine != nullptr) {
            gGameEngine->GetTradeManager()->TellPartnerOfLeaving();
        }
        gEngine->StopNetwork();
    }
    if (gEngine != nullptr) {
        gEngine->FinishSeeingOff();
    }
    // The in-game screen holds textures and fonts of the graphics engine and links to the rules.
    if (gGame != nullptr) {
        gGame->DestroyInGameUI();
    }
    // The front end holds the engine's textures, sounds and objects; it goes first.
    if (gGame != nullptr) {
        gGame->DestroyMenuManager();
        gGame->DeleteRetiredMenuManager();
    }
    // The video player's frame texture belongs to the render device, which goes with the engine.
    if (gGame != nullptr) {
        gGame->DestroyVideoPlayer();
    }
    // The rules go before the engine, whose object manager holds the objects they own; the engine
    // goes before the window: it still draws through the window's context while it shuts down.
    DestroyGameEngine();
    if (gEngine != nullptr) {
        gEngine->SetNetworkController(nullptr);
    }
    gEngineOwner.reset();
    gEngine = nullptr;
    if (displayLost && gGame != nullptr && gGame->GetWindow() != nullptr) {
        gGame->GetWindow()->AbandonToLostDisplay();
    }
    gGameOwner.reset();
    gGame = nullptr;
    // SDL's video would take its windows down through the display; without one it is left as is.
    if (!displayLost) {
        SDL_Quit();
    }
}

} // namespace GAME
