// Moving between the menus and a game in play: characters made in a save slot, a game started
// from a saved character and its map file, the switch to play, and the way back to the menus.
// Every game goes into play through StartFromSave and BeginPlay.
#include "Main/App/Game.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/PerformanceSampler.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Network/ServerNetworkController.h"
#include "Main/Widgets/ConsoleCommands.h"
#include "Main/Widgets/WidgetConsole.h"
#include "Main/Widgets/WidgetCursor.h"
#include "Utility/Strings/Strings.h"
#include "Utility/Time/Clocks.h"

#include <atomic>

namespace GAME {

namespace {

std::atomic<bool> gInPlay{false};

void DestroyPlayerObject(Player* player) {
    if (player == nullptr) {
        return;
    }
    if (World* world = TheEngine().GetWorld(); world != nullptr && player->IsInWorld()) {
        world->RemoveEntity(player);
    }
    ObjectManager::Instance().DestroyObject(player);
}

} // namespace

bool Game::IsInPlay() {
    return gInPlay.load();
}

bool Game::CreateCharacter(int32_t saveId, const std::wstring& playerName, int32_t female, bool mainCampaign,
                           int32_t textureIndex, int32_t difficulty) {
    const int32_t characterClass = female == 1 ? 2 : 0;
    if (mainCampaign) {
        return CreateCharacterInSlot(saveId, playerName, characterClass, GetDefaultMapName(), std::string(),
                                     textureIndex, difficulty);
    }
    return CreateCharacterInSlot(saveId, playerName, characterClass, std::string(), kCustomMapPlaceholder, textureIndex,
                                 difficulty);
}

bool Game::CreateCharacterInSlot(int32_t saveId, const std::wstring& playerName, int32_t characterClass,
                                 const std::string& mapPath, const std::string& customMapName, int32_t textureIndex,
                                 int32_t difficulty) {
    if (playerName.empty()) {
        return false;
    }
    const char* record = characterClass == 2 ? kFemalePlayerRecord : kMalePlayerRecord;
    const bool mainCampaign = customMapName.empty();
    const std::string path = GetCharacterFolder(saveId, mainCampaign) + kCharacterFile;
    Player* player = LoadCharacter(path, false, {}, {}, {}, mainCampaign, saveId);
    if (player == nullptr) {
        // A slot whose character cannot be read is not empty: writing a new one over it would
        // destroy what a repair might still save.
        std::unique_ptr<IOStreamRead> primary = OpenSaveRead(path, saveId);
        backupSave_ = true;
        std::unique_ptr<IOStreamRead> backup =
            OpenSaveRead(GetCharacterFolder(saveId, mainCampaign) + kCharacterFile, saveId);
        backupSave_ = false;
        if (primary->IsOpen() || backup->IsOpen()) {
            Engine::Log(Engine::kLogError, "The save slot %d holds a character that cannot be read.", saveId);
            return false;
        }
        player = ObjectManager::Instance().CreateObjectFromFile<Player>(record);
        if (player == nullptr) {
            return false;
        }
        player->SetSaveId(saveId);
        player->SetPlayerName(playerName);
        player->SetArchetypeIndex(characterClass);
        player->SetInMainQuest(mainCampaign);
        player->SetPlayerTexture(textureIndex);
        player->SetUnlockedDifficulty(0);
        TheGameEngine().ResetTutorialState();
    }
    QuestRepository::Get().Reset();
    // A hero of this slot may have played this map and difficulty already, with a map file that
    // was lost or damaged: fresh quests would then be written over his progress in both copies.
    const bool questsSaved = !mapPath.empty() && HoldsQuestSave(*player, mapPath, difficulty);
    if (questsSaved) {
        Engine::Log(Engine::kLogInfo, "Kept the quest saves of \"%s\" found for the character of slot %d.", mapPath,
                    saveId);
    }
    const bool written = WriteCharacter(player, mapPath, customMapName, difficulty) &&
                         (questsSaved || WriteQuests(player, mapPath, difficulty, false));
    DestroyPlayerObject(player);
    return written;
}

bool Game::HoldsQuestSave(const Player& player, const std::string& mapPath, int32_t difficulty) {
    const std::string primary = GetQuestFolder(difficulty, mapPath, player);
    backupSave_ = true;
    const std::string backup = GetQuestFolder(difficulty, mapPath, player);
    backupSave_ = false;
    for (const char* file : {kQuestTokenFile, kQuestFile}) {
        if (OpenSaveRead(primary + file, player.GetSaveId())->IsOpen() ||
            IOStreamRead(backup + file, IOStreamRead::kPlatformFile, false, 0).IsOpen()) {
            return true;
        }
    }
    return false;
}

bool Game::ImportCharacter(const std::wstring& sourceName, const std::wstring& newName) {
    // The import dialog names a campaign character; its folder is the one whose file carries that
    // name.
    std::vector<CharacterListEntry> characters;
    ListCharacters(characters);
    const CharacterListEntry* source = nullptr;
    for (const CharacterListEntry& entry : characters) {
        if (entry.customMapName.empty() && entry.playerName == sourceName &&
            entry.characterFolder.find("/Main/") != std::string::npos) {
            source = &entry;
            break;
        }
    }
    if (source == nullptr) {
        return false;
    }
    Player* player =
        LoadCharacter(source->characterFolder + "/" + kCharacterFile, false, {}, {}, {}, false, source->saveId);
    if (player == nullptr) {
        return false;
    }
    // Keep the stored save id unless a custom-map character already lives there; then the first
    // free slot, or no import at all.
    auto taken = [&](int32_t id) {
        std::unique_ptr<IOStreamRead> file = OpenSaveRead(GetCharacterFolder(id, false) + kCharacterFile, id);
        return file->IsOpen();
    };
    int32_t saveId = player->GetSaveId();
    if (taken(saveId)) {
        saveId = 0;
        for (int32_t id = SaveStore::kFirstSlot; id <= 5 && saveId == 0; ++id) {
            if (!taken(id)) {
                saveId = id;
            }
        }
    }
    bool written = false;
    if (saveId != 0) {
        player->SetSaveId(saveId);
        player->SetPlayerName(newName);
        player->SetInMainQuest(false);
        written = WriteCharacter(player, std::string(), std::string(), 0);
    } else {
        Engine::Log(Engine::kLogError, "No free save slot for the imported character.");
    }
    DestroyPlayerObject(player);
    return written;
}

bool Game::StartFromSave(const CharacterListEntry& entry, bool loadWorld) {
    TheGameEngine().ResetWorld();
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    if (!entry.customMapName.empty()) {
        if (!IsSafeCustomMapName(entry.customMapName)) {
            Engine::Log(Engine::kLogError, "Refused the custom map name \"%s\".", entry.customMapName);
            return false;
        }
        if (!gEngine->MountUserContent(entry.customMapName)) {
            return false;
        }
    }
    if (Player* old = GetPlayer(); old != nullptr) {
        DestroyInGameUI();
        DestroyPlayerObject(old);
    }
    playerId_ = 0;

    const std::string mapFile = GetMapSavePath(entry.saveId, entry.mapPath, entry.customMapName, entry.difficulty);
    if (mapFile.empty()) {
        return false;
    }
    // The character file falls back to its backup copy; its map file does likewise, when it is
    // missing or damaged.
    backupSave_ = true;
    const std::string backupFile = GetMapSavePath(entry.saveId, entry.mapPath, entry.customMapName, entry.difficulty);
    backupSave_ = false;
    std::unique_ptr<IOStreamRead> map = OpenWholeMapFile(mapFile, backupFile, entry.saveId);
    if (map == nullptr) {
        return false;
    }
    int32_t mapVersion = 2;
    map->StreamInt32("mapVersion", mapVersion);
    std::string mapPath;
    map->StreamString("mapPath", mapPath);
    std::string modName;
    if (mapVersion > 1) {
        map->StreamString("modName", modName);
    }
    bool streamSpawn = false;
    map->StreamBool("streamSpawnCoords", streamSpawn);

    World* world = gEngine->GetWorld();
    if (loadWorld) {
        if (world == nullptr || !world->LoadMap(mapPath, true)) {
            Engine::Log(Engine::kLogError, "Couldn't load world \"%s\"\n", mapPath);
            return false;
        }
        // The sound manager needs no word of the new world: 3D sounds wait until the camera has
        // placed the listener in it.
    }
    if (world == nullptr) {
        return false;
    }

    const std::string mapFolder = MakeMapFolderName(mapPath);
    if (mapFolder.empty()) {
        Engine::Log(Engine::kLogError, "Refused the map path \"%s\" as a save folder.", mapPath);
        return false;
    }
    const std::string questFolder = GetCharacterFolder(entry.saveId, modName.empty()) + mapFolder +
                                    std::string(GameEngine::GetDifficultyName(entry.difficulty)) + "/";
    Player* player = LoadCharacter(GetCharacterFolder(entry.saveId, entry.customMapName.empty()) + kCharacterFile, true,
                                   questFolder + kQuestTokenFile, questFolder, kQuestFile, entry.customMapName.empty(),
                                   entry.saveId);
    if (player == nullptr) {
        return false;
    }
    playerId_ = player->GetObjectId();
    TheGameEngine().SetCameraTarget(player);
    CreateInGameUI();

    startCoords_ = world->GetStartPoint(0);
    WorldCoords spawn;
    if (streamSpawn) {
        map->StreamWorldCoords("spawnCoords", spawn);
        if (spawn.GetRegion() != nullptr) {
            player->SetSpawnCoords(spawn);
            world->AddStartPoint(spawn);
        }
    }
    if (spawn.GetRegion() == nullptr) {
        player->SetSpawnCoords(startCoords_);
    }
    map->Close();
    if (startCoords_.GetRegion() == nullptr) {
        Engine::Log(Engine::kLogError, "World contains no spawn points");
        DestroyPlayerObject(player);
        playerId_ = 0;
        return false;
    }

    // The rules find the local player through the client player manager, in single play too.
    if (PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient(); players != nullptr) {
        players->SetLocalPlayer(player->GetObjectId());
    }
    world->GetLoadedLevel(world->GetRegionIndex(player->GetSpawnCoords().GetRegion()));
    world->AddEntity(player, player->GetSpawnCoords(), false);
    gEngine->GetGameInfo().SetLevelName(mapPath);
    UpdateGridRegionView(gEngine->GetFrameTime());

    if (!player->HasBeenInGame()) {
        player->SetHasBeenInGame(true);
        if (!gEngine->IsNetworkGame() && entry.customMapName.empty()) {
            QueueVideo(kIntroVideo, true);
            PlayNextQueuedVideo();
        }
    }
    return true;
}

void Game::BeginPlay(bool removeMenu) {
    if (IsGameTimePaused()) {
        ResumeGameTime();
        ResumeGameplayTime();
        if (SoundManager* sound = gEngine->GetSoundManager(); sound != nullptr) {
            sound->ResumeAll();
        }
    }
    if (removeMenu && menuManager_ != nullptr) {
        TheEngine().RemoveDisplayWidget(menuManager_.get());
    }
    gInPlay = true;
    GameEngine& rules = TheGameEngine();
    // Play begins once the loading screen is gone: from now on the player's input counts.
    rules.SetLoadingScreenShown(false);
    if (inGameUI_ != nullptr) {
        gEngine->RemoveDisplayWidget(inGameUI_.get());
        gEngine->AddDisplayWidget(inGameUI_.get());
    }
    if (Jukebox::Exists()) {
        Jukebox::Get().EnableMusic();
        Jukebox::Get().EnableAmbient();
    }
    rules.ResumeQuests();
    if (loadedFromBackup_ || questsFromBackup_) {
        // What the damaged copy held since the backup was written is gone; the player should
        // know why he finds his hero as he was a while ago.
        rules.GetMessageQueue().AddMessageTag(MessageButtons::Confirm, 0, 0, kFromBackupTag, false, 0, false);
    }
    EventManager::Instance()->SendEvent(GameEvent_PreRun{}, "GameEvent_PreRun");
    if (logPerformance_ && !performanceLogFile_.empty()) {
        performanceSampler_->LoadPositions(performanceLogFile_);
    }
    if (GameCamera* camera = rules.GetCamera(); camera != nullptr) {
        // The follow camera takes its target's place here; until then it stands nowhere, and the
        // frame neither views nor streams the world around the player.
        camera->Update();
        camera->UpdateView();
    }
    // A client's quests start from its own saves; what the host's game has met since it began
    // comes from the host.
    if (!rules.IsServerAuthority()) {
        QuestRepository::Get().RequestClientData();
    }
}

void Game::CreateInGameUI() {
    DestroyInGameUI();
    inGameUI_ = std::make_unique<InGameUI>(cursor_.get());
    TheGameEngine().SetGameUIInterface(inGameUI_->GetPlayerHud());
    if (console_ != nullptr) {
        console_->SetInGameUI(inGameUI_.get());
        console_->SetHud(inGameUI_->GetPlayerHud());
    }
}

void Game::DestroyInGameUI() {
    if (inGameUI_ == nullptr) {
        return;
    }
    // Also called as the game object goes, which is after the engine and the rules.
    if (gEngine != nullptr) {
        gEngine->RemoveDisplayWidget(inGameUI_.get());
    }
    if (gGameEngine != nullptr) {
        gGameEngine->SetGameUIInterface(nullptr);
    }
    if (console_ != nullptr) {
        console_->SetInGameUI(nullptr);
        console_->SetHud(nullptr);
    }
    inGameUI_.reset();
}

void Game::CreateUserInterface(const FontStyle& consoleStyle) {
    cursor_ = std::make_unique<WidgetCursor>();
    gEngine->AddDisplayWidget(cursor_.get());
    console_ = std::make_unique<WidgetConsole>();
    console_->SetFont(consoleStyle.font);
    RegisterConsoleCommands(*console_,
                            {gEngine->GetRenderDebugger(), gEngine->GetProfileDisplay(), gEngine->GetGraphicsEngine()});
    gEngine->AddDisplayWidget(console_.get());
    gEngine->InitAchievements(GetSDLWindow());
    CreateMenuManager();
}

void Game::CreateMenuManager() {
    if (menuManager_ != nullptr) {
        return;
    }
    menuManager_ = std::make_unique<MenuManager>();
    TheEngine().AddDisplayWidget(menuManager_.get());
    // A save slot set aside at start holds heroes the player would otherwise find gone or older.
    if (SaveStore* store = GetSaveStore(); store != nullptr && !store->TakeSetAsideFiles().empty()) {
        menuManager_->SetPendingMessage(kSetAsideTag);
    } else if (TheEngine().GetOptions().TakeSetAside()) {
        // The settings start again from the defaults; the player should know why.
        menuManager_->SetPendingMessage(kOptionsSetAsideTag);
    }
}

void Game::DeleteRetiredMenuManager() {
    retiredMenuManager_.reset();
}

void Game::DestroyMenuManager() {
    if (menuManager_ == nullptr) {
        return;
    }
    TheEngine().RemoveDisplayWidget(menuManager_.get());
    // The call may come from inside the front end's own update: it is deleted after the frame.
    retiredMenuManager_ = std::move(menuManager_);
}

void Game::RequestQuit() {
    DestroyMenuManager();
    quit_ = true;
}

void Game::RequestExitToMenu(const char* messageTag) {
    if (Jukebox::Exists()) {
        Jukebox::Get().FadeOutEventMusic(0);
        Jukebox::Get().DisableAmbient(0);
        Jukebox::Get().DisableMusic();
    }
    if (SoundManager* sound = TheEngine().GetSoundManager(); sound != nullptr) {
        sound->StopAll();
        sound->ResumeAll();
    }
    if (Jukebox::Exists()) {
        Jukebox::Get().ReleasePlaylists();
    }
    if (returnToMenusCountdown_ > 0 || returnMessagePending_) {
        return;
    }
    returnToMenusCountdown_ = kReturnToMenusFrames;
    if (messageTag != nullptr) {
        returnMessageTag_ = messageTag;
        returnMessagePending_ = true;
    }
}

void Game::ReturnToMenus(const std::string& messageTag) {
    gInPlay = false;
    // Leaving a network game closes its links before anything of the game is destroyed, so no
    // packet arrives for an object that is gone. The windows close after it: a trade that the
    // trade window cancels gives the offer back to the hero here and now, before it saves him,
    // rather than through a host that is gone or going. Only the partner of that trade is told
    // before the links close, so that he ends it too.
    GameEngine& rules = TheGameEngine();
    rules.GetTradeManager()->TellPartnerOfLeaving();
    TheEngine().StopNetwork();
    // A host's controller serves its next hosted game too: the clients of this one go from it now.
    if (currentController_ == serverController_.get() && serverController_ != nullptr) {
        static_cast<ServerNetworkController&>(*serverController_).RemoveAllClients();
    }
    SwitchToSinglePlayer();
    if (inGameUI_ != nullptr) {
        inGameUI_->GetPlayerHud()->CloseMainWindows();
        inGameUI_->GetPlayerHud()->GetExitWindow().SetOpen(false);
    }
    QuestRepository::Get().WaitForSave();
    loadedFromBackup_ = false;
    questsFromBackup_ = false;
    if (Player* player = GetPlayer(); player != nullptr) {
        rules.SetCameraTarget(nullptr);
        DestroyPlayerObject(player);
    }
    playerId_ = 0;
    QuestRepository::Get().Reset();
    DestroyInGameUI();
    rules.ClearGame();
    TheEngine().StopNetwork();
    rules.ResetWorld();
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // A front end kept aside when play began is replaced by a new one.
    DestroyMenuManager();
    CreateMenuManager();
    if (menuManager_ != nullptr) {
        if (rules.IsEndGameReached()) {
            menuManager_->SetNextMenu(MenuId::kCredits);
        }
        if (!messageTag.empty()) {
            static_cast<MenuWindow&>(*menuManager_).SetPendingMessage(messageTag);
        }
    }
    if (Jukebox::Exists()) {
        Jukebox::Get().FadeOutEventMusic(0);
        Jukebox::Get().FadeOut(0);
    }
    if (SoundManager* sound = TheEngine().GetSoundManager(); sound != nullptr) {
        sound->StopAll();
        sound->SetListenerPosition(WorldVec3{});
    }
    returnMessageTag_.clear();
    returnMessagePending_ = false;
}

void Game::ResetPlayerToStart() {
    if (Player* player = GetPlayer(); player != nullptr) {
        player->SetSpawnCoords(startCoords_);
        if (World* world = gEngine->GetWorld(); world != nullptr) {
            world->AddStartPoint(startCoords_);
        }
    }
}

void Game::PushViewpoint() {
    if (viewpoint_.GetRegion() == nullptr) {
        return;
    }
    World* world = gEngine->GetWorld();
    if (world == nullptr) {
        return;
    }
    // The view may be of a map that has been cleared since.
    for (int i = 0; i < world->GetNumRegions(); ++i) {
        if (world->GetRegion(i) == viewpoint_.GetRegion()) {
            world->AddViewpoint(viewpoint_);
            return;
        }
    }
}

} // namespace GAME
