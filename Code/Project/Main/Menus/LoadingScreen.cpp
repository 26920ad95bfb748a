// The loading screen's state machine, its fade, spinner and hint page.
#include "Main/Menus/LoadingScreen.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Network/NetworkController.h"
#include "Engine/Network/ServerConnectionManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/KeyBindings.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionLoader.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/Activities/LoadingHintPage.h"
#include "Game/Rules/Activities/LoadingProgressWheel.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/UIHintPageView.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Time/Clocks.h"

#include <algorithm>

namespace GAME {

namespace {

/// One time for every loading screen, so that a new screen does not restart the spinner's step.
int32_t gLastUpdateMs = -1;

// Fade start, fade progress and spinner step all read this one clock, so their differences can be
// compared with durations in milliseconds.
int32_t Now() {
    return SystemTimer::ReadClock();
}

} // namespace

// The order matters: the scroll window must exist before LoadPageList loads its record, and the
// key bindings must be loaded before ShowPage, whose layout reads them. The game info is held by
// reference and must outlive the screen.
LoadingScreen::LoadingScreen(MenuComponent* parent, MenuManager* owner, GameInfo& gameInfo)
    : DialogWindow(parent, owner), gameInfo_(gameInfo) {
    abortHandler_.SetOwner(this);
    spinner_ =
        std::make_unique<LoadingProgressWheel>(LoadingProgressWheel::kGreyArt, LoadingProgressWheel::kColouredArt);
    scrollWindow_ = std::make_unique<UIScrollableWindow>();
    keyBindings_ = std::make_unique<KeyBindings>();
    // Done before the state machine runs, because kWaitJoinAck later asks this same controller
    // whether the join is complete.
    if (NetworkController* network = TheEngine().GetNetworkController(); network != nullptr) {
        network->ResetJoinState();
    }
    // The fade counts from construction, so time spent below on loading the page is already part
    // of it.
    fadeStart_ = Now();
    fadeDuration_ = kFadeMs;
    startSound_ = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(kStartSound);
    keyBindings_->Load(TheEngine().GetKeyBindingsFileName());
    pageIndex_ = 0;
    LoadPageList(kPageList);
    if (pages_.empty()) {
        // No pages: nothing is shown and the spinner turns on its own.
        pageIndex_ = 0;
    } else {
        // The cast comes before the remainder, which keeps the index within the list whatever the
        // sign of the random number. A draw of 17 with 5 pages gives page 2.
        pageIndex_ = static_cast<size_t>(CRand()) % pages_.size();
    }
    // With an empty page list the index 0 is already out of range, and ShowPage returns without
    // loading anything.
    ShowPage(pageIndex_);
}

LoadingScreen::~LoadingScreen() {
    // The handler is detached first, so that it no longer points at a screen that is being torn
    // down.
    abortHandler_.SetOwner(nullptr);
    // The sound is a raw pointer obtained from the object manager, so it has to be given back
    // there. The members held by unique_ptr go by themselves.
    if (startSound_ != nullptr) {
        ObjectManager::Instance().DestroyObject(startSound_, __FILE__, __LINE__);
    }
}

// Reverses the two engine flags that StartByMode set, then lets Update stop running the state
// machine. state_ keeps the step at which the abort came.
void LoadingScreen::OnNetworkConnectAbort(const GameEvent_NetworkConnectAbort& /*event*/) {
    Engine::Log(Engine::kLogDetail, "Start game aborted.");
    TheGameEngine().SetWorldReady(true, 1);
    TheGameEngine().SetStarting(false);
    aborted_ = true;
}

// Replaces the page list but neither picks nor loads a page: the caller does that with ShowPage.
// The scroll window's own record is optional, and a missing width reads as 0.
void LoadingScreen::LoadPageList(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    const std::string scroll = table.GetString("scrollWindow", "");
    if (!scroll.empty()) {
        scrollWindow_->LoadFromRecord(scroll);
    }
    pageWidth_ = static_cast<float>(table.GetInt("PageWidth", 0));
    pages_.clear();
    table.GetStringArray("PageInstanceArray", pages_);
}

void LoadingScreen::ShowPage(size_t index) {
    pageIndex_ = index;
    // An index past the end is still stored. Render makes the same range test, so no hint page is
    // drawn for it.
    if (index >= pages_.size()) {
        return;
    }
    const LoadTable& page = ObjectManager::Instance().LoadTable(pages_[index]);
    nuggets_.clear();
    page.GetStringArray("NuggetArray", nuggets_);
    // The widget list holds plain pointers, so it is cleared together with the window's widgets;
    // otherwise it would keep pointers to deleted ones.
    scrollWindow_->DeleteAllWidgets();
    pageWidgets_.clear();
    LayoutPage();
}

// Lays out the nuggets that ShowPage read last, with the player's key bindings at hand for the
// hint text. ShowPage empties the window and pageWidgets_ beforehand.
float LoadingScreen::LayoutPage() {
    return UIHintPageView::AddNuggets(*scrollWindow_, pageWidgets_,
                                      LoadingHintPage::ReadNuggets(nuggets_, *keyBindings_), pageWidth_);
}

float LoadingScreen::FadeAlpha(int32_t nowMs) const {
    // The clamp holds the value at 1 once the time is up. At 600 ms of 1500, c is 0.4, which gives
    // an alpha of 0.4 while fading in and 0.6 while fading out.
    const float c = std::clamp(static_cast<float>(nowMs - fadeStart_) / static_cast<float>(fadeDuration_), 0.0f, 1.0f);
    switch (state_) {
    case kFadeIn:
        return c;
    // The fade-out has ended by now, so the black stays away until the screen is deleted.
    case kRemoveFrontEnd:
        return 0.0f;
    case kFadeOut:
        return 1.0f - c;
    // The loading and waiting states keep the screen fully black, which hides the world while it
    // is put together.
    default:
        return 1.0f;
    }
}

void LoadingScreen::Update() {
    MenuWindow::Update();
    const int32_t now = Now();
    // The first update counts as no time. A clock that runs backwards is also held at 0, because a
    // negative difference would turn into a huge step in the unsigned casts below.
    const int32_t elapsed = gLastUpdateMs < 0 ? 0 : std::max(0, now - gLastUpdateMs);
    gLastUpdateMs = now;
    spinner_->Update(static_cast<uint32_t>(elapsed));
    scrollWindow_->Update(static_cast<uint32_t>(elapsed));
    // After an abort the spinner and hints still move, but neither the loader nor the state
    // machine advances.
    if (aborted_) {
        return;
    }
    // The loader works before the state machine looks at it, so regions finished in this update
    // are noticed in the same one.
    if (regionLoader_ != nullptr) {
        regionLoader_->Update();
    }
    RunState();
}

// Runs one state per update, except that kPlaySound falls through to the fade. Host and
// single-player starts go through kLoadRegions and kWaitRegions, with kWaitHost added for an
// internet host. A join goes through kWaitConnection, the two client region states and
// kWaitJoinAck. Both routes meet in kBeginPlay, then count down, fade out and remove the front
// end.
void LoadingScreen::RunState() {
    MenuManager& manager = *GetOwner();
    // Guards the waiting states against a missing loader. The switch to kIllegal takes effect on
    // the next update, which logs an error and goes to the main menu.
    const auto needLoader = [this]() {
        if (regionLoader_ == nullptr) {
            state_ = kIllegal;
            return false;
        }
        return true;
    };
    switch (state_) {
    case kPlaySound:
        if (startSound_ != nullptr) {
            startSound_->Play(true, nullptr, 1.0f);
        }
        state_ = kFadeIn;
        [[fallthrough]];
    case kFadeIn:
        spinner_->Show();
        // The heavy work waits until the fade time has passed, so the old picture is fully covered
        // before loading starts.
        if (Now() - fadeStart_ > fadeDuration_) {
            state_ = kStartByMode;
        }
        break;
    case kStartByMode:
        StartByMode();
        break;
    case kLoadRegions:
        // StartRegionLoading creates the loader that kWaitRegions polls, and a false result leads
        // to the error message and the play menu.
        state_ = StartRegionLoading() ? kWaitRegions : kFailed;
        break;
    case kWaitRegions:
        if (!needLoader()) {
            break;
        }
        if (regionLoader_->IsFinished()) {
            // Readiness is announced only once the regions around the player are loaded.
            if (ConnectionManager* connection = gEngine->GetConnectionManager(); connection != nullptr) {
                connection->SetReady(true);
            }
            // Only a game that was started as a host waits for its host (a single-player start
            // of a host's settings has no server to wait for).
            const bool internetHost = manager.GetGameMode() == GameMode::kHost &&
                                      manager.GetNetworkKind() == NetworkKind::kInternet && gEngine->IsServer();
            if (auto* server = dynamic_cast<ServerConnectionManager*>(gEngine->GetConnectionManager());
                internetHost && server != nullptr && !server->IsListedOnInternet()) {
                // Listing waits until the regions are in, and the test above keeps a server that
                // is already listed from being listed again.
                server->StartInternetListing();
            }
            state_ = internetHost ? kWaitHost : kBeginPlay;
        }
        break;
    case kBeginPlay:
        // These calls undo what StartByMode set, and they come before BeginPlay so that play
        // starts with the world marked ready.
        TheGameEngine().SetWorldReady(true, 1);
        TheGameEngine().SetStarting(false);
        if (gGame != nullptr) {
            gGame->BeginPlay(false);
        }
        // The join route does not pass through kWaitRegions, so this is where its connection is
        // marked ready. For a host it repeats the earlier call.
        if (ConnectionManager* connection = gEngine->GetConnectionManager(); connection != nullptr) {
            connection->SetReady(true);
        }
        // Play has begun but the screen stays black for a few more updates: the counter drops from
        // 5 to 0, and the fifth one starts the fade-out.
        countdown_ = kEndCountdown;
        state_ = kCountDown;
        break;
    case kWaitHost:
        // Nothing in this system raises a host-ready flag: a host that has started its
        // connection manager is ready to take players.
        if (ConnectionManager* connection = gEngine->GetConnectionManager();
            connection == nullptr || connection->IsStarted()) {
            state_ = kBeginPlay;
        } else {
            // The manager is driven from here until it reports that it has started.
            connection->Update(gEngine->GetFrameTime());
        }
        break;
    case kWaitConnection:
        if (ConnectionManager* connection = gEngine->GetConnectionManager(); connection != nullptr) {
            connection->Update(gEngine->GetFrameTime());
            if (connection->IsConnected()) {
                state_ = kClientLoadRegions;
            }
        }
        break;
    case kClientLoadRegions:
        // The result is not used here. If no loader was made, needLoader catches that in the next
        // state.
        StartRegionLoading();
        state_ = kClientWaitRegions;
        break;
    case kClientWaitRegions:
        if (!needLoader()) {
            break;
        }
        if (regionLoader_->IsFinished()) {
            if (GameCamera* camera = TheGameEngine().GetCamera(); camera != nullptr) {
                camera->Update();
            }
            if (NetworkController* network = gEngine->GetNetworkController(); network != nullptr) {
                network->SendJoinData(15);
                network->SendClientReady();
            }
            state_ = kWaitJoinAck;
        }
        break;
    case kWaitJoinAck:
        // Without a network controller there is no reply to wait for, so play begins at once.
        if (NetworkController* network = gEngine->GetNetworkController();
            network == nullptr || network->IsJoinComplete()) {
            state_ = kBeginPlay;
        }
        break;
    case kRemoveFrontEnd:
        // The manager, and this screen with it, are deleted once the frame's widget pass is over.
        if (gGame != nullptr) {
            gGame->DestroyMenuManager();
        }
        break;
    case kCountDown:
        if (--countdown_ <= 0) {
            state_ = kFadeOut;
            // The fade-out uses the same start time as the fade-in, so the clock must be set again
            // or the fade would count as finished immediately.
            fadeStart_ = Now();
        }
        break;
    case kFadeOut:
        spinner_->Hide();
        if (Now() - fadeStart_ > fadeDuration_) {
            state_ = kRemoveFrontEnd;
        }
        break;
    case kFailed:
        // A start that failed is no longer under way.
        TheGameEngine().SetStarting(false);
        // The player is told, or a Start that leads back to the same menu looks like nothing at all.
        manager.SetPendingMessage("tagMenuError08");
        manager.SetNextMenu(MenuId::kPlaySingle);
        break;
    default:
        Engine::Log(Engine::kLogError, "Illegal state in Loading screen.");
        manager.SetNextMenu(MenuId::kMain);
        break;
    }
}

// Marks the world as not ready and a start as under way, then puts the engine into the chosen
// mode. Each branch sets the state that RunState continues with on the next update.
void LoadingScreen::StartByMode() {
    TheGameEngine().SetWorldReady(false, 1);
    TheGameEngine().SetStarting(true);
    const MenuManager& manager = *GetOwner();
    switch (manager.GetGameMode()) {
    case GameMode::kHost: {
        gameInfo_.SetSinglePlayer(false);
        gameInfo_.SetHost(true);
        // A host starts from a clean network side: no client link, and the host's manager, which
        // stays started once it has hosted, starts anew for every game and so drops the entries
        // and links of the clients of the game it hosted before.
        gEngine->StopNetwork();
        if (gGame != nullptr) {
            gGame->SwitchToServer();
        }
        // The player limit is set before the manager starts. A local game is activated at once,
        // while an internet game is listed later, from kWaitRegions.
        if (ConnectionManager* connection = gEngine->GetConnectionManager(); connection != nullptr) {
            connection->SetMaxPlayers(static_cast<int32_t>(gameInfo_.GetMaxPlayers()));
            connection->Start();
            if (manager.GetNetworkKind() == NetworkKind::kLocal) {
                connection->Activate();
            }
        }
        state_ = kLoadRegions;
        // The next state is set first and overwritten when no saved game can be found or made.
        if (!FetchSaveGame(entry_, true)) {
            state_ = kFailed;
        }
        return;
    }
    case GameMode::kJoin:
        gameInfo_.SetSinglePlayer(false);
        gameInfo_.SetHost(false);
        // An engine that is already a client is not switched again, and a connection that is
        // already started is left as it is.
        if (!gEngine->IsClient() && gGame != nullptr) {
            gGame->SwitchToClient();
        }
        if (ConnectionManager* connection = gEngine->GetConnectionManager();
            connection != nullptr && !connection->IsStarted()) {
            connection->Start();
            connection->Activate();
        }
        // No saved game is fetched yet: StartRegionLoading does that for a join, once the
        // connection stands.
        state_ = kWaitConnection;
        return;
    default:
        gameInfo_.SetSinglePlayer(true);
        gameInfo_.SetHost(false);
        if (gGame != nullptr) {
            gGame->SwitchToSinglePlayer();
        }
        state_ = kLoadRegions;
        if (!FetchSaveGame(entry_, true)) {
            // Without a saved game there is nothing to start from.
            state_ = kFailed;
        }
        return;
    }
}

// Looks for the chosen hero among the saved ones and, if allowed, creates it and searches once
// more. The second search forbids creation, so the recursion ends after one step. On failure the
// output is left unchanged.
bool LoadingScreen::FetchSaveGame(CharacterListEntry& out, bool createAllowed) {
    if (gGame == nullptr) {
        return false;
    }
    std::vector<CharacterListEntry> characters;
    gGame->ListCharacters(characters);
    for (const CharacterListEntry& entry : characters) {
        // All four values must match, so the same hero name on another map or difficulty counts as
        // a different save.
        if (entry.playerName == gameInfo_.GetPlayerName() && entry.mapPath == gameInfo_.GetLevelName() &&
            entry.customMapName == gameInfo_.GetModName() && entry.difficulty == gameInfo_.GetDifficulty()) {
            out = entry;
            return true;
        }
    }
    if (createAllowed) {
        gGame->CreateCharacterInSlot(gameInfo_.GetSaveSlot(), gameInfo_.GetPlayerName(),
                                     gameInfo_.GetCharacterIsMale() == 0 ? 2 : 0, gameInfo_.GetLevelName(),
                                     gameInfo_.GetModName(), gameInfo_.GetCharacterColor(), gameInfo_.GetDifficulty());
        // The new save is looked up through the list again, so its entry is filled the same way as
        // that of an older save.
        return FetchSaveGame(out, false);
    }
    Engine::Log(Engine::kLogError, "Failed to get save game for player '%s'", gameInfo_.GetPlayerName());
    return false;
}

bool LoadingScreen::StartRegionLoading() {
    // StartByMode fetches the entry only for host and single-player starts, so a join has to do it
    // here.
    if (GetOwner()->GetGameMode() == GameMode::kJoin) {
        FetchSaveGame(entry_, true);
    }
    // The start from the save must come first, because the player and the region asked for below
    // are needed to place the view.
    if (gGame == nullptr || !gGame->StartFromSave(entry_, true)) {
        return false;
    }
    Player* player = gGame->GetPlayer();
    if (player == nullptr || player->GetRegion() == nullptr) {
        return false;
    }
    const WorldFrustum frustum = TheGameEngine().ComputeViewFrustum(player->GetCoords());
    ConvexVolume planes;
    // The view volume is widened by the loading distance, so regions just outside the picture are
    // loaded too.
    frustum.GetPlanes().CopyInflated(planes, gEngine->GetLoadingViewDistance());
    std::vector<Region*> regions;
    if (World* world = gEngine->GetWorld(); world != nullptr) {
        // The search begins at the player's region. Without a world the list stays empty, but a
        // loader is still made.
        world->GetRegionsInFrustum(regions, player->GetRegion(), planes, false);
    }
    CreateRegionLoader(gEngine->GetResourceLoader(), regions);
    regionLoader_->SetView(frustum);
    return true;
}

// Any earlier loader is destroyed when the new one takes its place.
void LoadingScreen::CreateRegionLoader(ResourceLoader* loader, const std::vector<Region*>& regions) {
    regionLoader_ = std::make_unique<RegionLoader>(loader, regions, true);
}

void LoadingScreen::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float alpha = FadeAlpha(Now());
    const float W = ScreenWidth();
    const float H = ScreenHeight();
    if (alpha > 0.0f) {
        // The black goes down first, so the spinner, the hints and the child widgets are drawn on
        // top of it.
        canvas.FillRect({0.0f, 0.0f, W, H}, {0.0f, 0.0f, 0.0f, alpha});
    }
    // The spinner sits 100 layout units from the right and bottom edges. On a 2048 x 1536 screen
    // with a scale of 2, that is the point 1848, 1336.
    spinner_->Render(canvas, {W - 100.0f * scale[0], H - 100.0f * scale[1]}, {scale[0], scale[1]});
    // The smaller of the two scales is used both ways, so the hint page keeps its proportions on a
    // wide or tall screen.
    const float s = std::min(scale[0], scale[1]);
    const float c = std::clamp(static_cast<float>(Now() - fadeStart_) / static_cast<float>(fadeDuration_), 0.0f, 1.0f);
    if (pageIndex_ < pages_.size()) {
        scrollWindow_->Render(canvas, {W / 2.0f, H / 2.0f}, {s, s}, c);
    }
    MenuWindow::Render(canvas, scale);
}

} // namespace GAME
