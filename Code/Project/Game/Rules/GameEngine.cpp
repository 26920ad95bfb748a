#include "Game/Rules/GameEngine.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/WorldFrustum.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Attributes/CharacterBio.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/Team.h"
#include "Game/Items/ItemSet.h"
#include "Game/Items/TradeManager.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/GameUIInterface.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Game/Skills/SkillProfile.h"
#include "Utility/Threads/Thread.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <atomic>
#include <ctime>

namespace GAME {

GameEngine* gGameEngine = nullptr;

namespace {

/// The seed source of a level-loading thread. A character loaded there rolls its gear from a seed
/// drawn here, so that how far the loaders have got never moves the shared source the main thread
/// draws attacks and loot from. Each loader starts from a seed of its own.
RandomUniform& LoaderRandom() {
    static std::atomic<uint32_t> loadersSeen{0};
    thread_local RandomUniform own = [] {
        RandomUniform random;
        random.Seed(0x2545F491u + loadersSeen.fetch_add(1, std::memory_order_relaxed));
        return random;
    }();
    return own;
}

} // namespace

GameEngine::GameEngine()
    : defaultSkillProfile_(std::make_unique<SkillProfile>()), camera_(std::make_unique<GameCamera>()) {
    // The members above are built empty in declaration order; what follows depends on them.
    creatureDeathHandler_.SetOwner(nullptr);
    monsterAttributePak_ = std::make_unique<AttributePak>();
    playerAttributePak_ = std::make_unique<AttributePak>();
    petAttributePak_ = std::make_unique<AttributePak>();
    random_.Seed(static_cast<uint32_t>(std::time(nullptr)));
    ResetTutorialState();
    ReadConstants(kRecordName);
    overlayColour_ = {1.0f, 1.0f, 1.0f, 0.0f};
    ClearWorldNotReady();
    inbound_ = std::make_unique<GameEngineInboundInterface>();
    serverModuleBase_ = std::make_unique<GameEngineServerServicesModuleBase>();
    serverModule_ = std::make_unique<GameEngineServerServicesModule>();
    clientModule_ = std::make_unique<GameEngineClientServicesModule>();
    serverModuleBase_->SetNetworkInterface(&currentInterface_);
    serverModule_->SetNetworkInterface(&currentInterface_);
    clientModule_->SetNetworkInterface(&currentInterface_);
    teamTable_ = std::make_unique<TeamRelation>();
    partyManager_ = std::make_unique<PartyManager>();
    tradeManager_ = std::make_unique<TradeManager>();
    SetSinglePlayerMode();
    creatureDeathHandler_.SetOwner(this);
    // The class-name tags, race tags and action filter are constant tables (GameConstants.cpp).
    savingEnabled_ = true;
    transferActive_ = false;
    pendingTransfers_ = 0;
    // The balance packs and item sets every character's statistics read are new.
    CharacterBio::MarkAllStatsDirty();
}

GameEngine::~GameEngine() {
    creatureDeathHandler_.SetOwner(nullptr);
    CharacterBio::MarkAllStatsDirty();
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t* id : {&purchaseSoundId_, &saleSoundId_}) {
        if (Object* sound = objects.GetObject(*id); sound != nullptr) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
        *id = 0;
    }
}

// ---- Modes and the local player ----------------------------------------------------------------

void GameEngine::SetSinglePlayerMode() {
    mode_ = GameNetworkMode::SinglePlayer;
    currentInterface_ = inbound_.get();
    currentClientModule_ = clientModule_.get();
    currentServerModule_ = serverModule_.get();
}

void GameEngine::SetServerMode() {
    mode_ = GameNetworkMode::Server;
    currentInterface_ = outbound_.get();
    currentClientModule_ = clientModule_.get();
    currentServerModule_ = serverModule_.get();
}

void GameEngine::SetClientMode() {
    mode_ = GameNetworkMode::Client;
    currentInterface_ = outbound_.get();
    currentClientModule_ = clientModule_.get();
    currentServerModule_ = serverModuleBase_.get();
}

GameEngineNetworkInterface* GameEngine::GetNetworkInterface() const {
    return currentInterface_;
}

GameEngineInboundInterface* GameEngine::GetInboundInterface() const {
    return inbound_.get();
}

void GameEngine::SetOutboundInterface(std::unique_ptr<GameEngineNetworkInterface> outbound) {
    outbound_ = std::move(outbound);
    if (mode_ != GameNetworkMode::SinglePlayer) {
        currentInterface_ = outbound_.get();
    }
}

GameEngineClientServicesModule* GameEngine::GetClientServicesModule() const {
    return currentClientModule_;
}

GameEngineServerServicesModuleBase* GameEngine::GetServerServicesModule() const {
    return currentServerModule_;
}

PlayerManagerClient* GameEngine::GetPlayerManagerClient() const {
    return currentClientModule_ != nullptr ? currentClientModule_->GetPlayerManager() : nullptr;
}

bool GameEngine::IsServerAuthority() const {
    // The full server module, the one with a player manager, is current in single player and on
    // a host.
    return currentServerModule_ != nullptr && currentServerModule_->GetPlayerManager() != nullptr;
}

uint32_t GameEngine::GetLocalPlayerId() const {
    const PlayerManagerClient* players = GetPlayerManagerClient();
    return players != nullptr ? players->GetLocalPlayerId() : 0;
}

Player* GameEngine::GetLocalPlayer() const {
    const uint32_t id = GetLocalPlayerId();
    if (id == 0) {
        return nullptr;
    }
    return ObjectManager::Instance().GetObject<Player>(id);
}

// ---- Frame and game ----------------------------------------------------------------------------

void GameEngine::Update(int32_t elapsedMs) {
    Player* localPlayer = GetLocalPlayer();
    UpdateHintTimers(elapsedMs, localPlayer);
    partyManager_->Update();
    UpdatePendingPortal();
    UpdateMusicWatch();
    // The shared source moves on every frame, so that draws depend on when they happen.
    (void)random_.RandomInt(0, 100);
    UpdatePendingBan();
    GameActivityList::Get().Update(elapsedMs);
    if (const Player* player = localPlayer; player != nullptr) {
        const WorldCoords coords = player->GetCoords();
        if (SectorEnvironmentManager* environment = TheEngine().GetEnvironmentManager(); environment != nullptr) {
            environment->SetViewerPosition(coords.GetOrigin());
            environment->SampleAt(coords.GetOrigin());
            environment->SampleVisiblePortals(ComputeViewFrustum(coords));
        }
        // The level a joining character must come near, in the server announcement.
        TheEngine().GetGameInfo().SetHostLevel(player->GetLevel());
    }
    tradeManager_->Update();
    QuestRepository::Get().Update(elapsedMs);
    if (currentServerModule_ != nullptr) {
        currentServerModule_->Update(elapsedMs);
    }
    if (currentClientModule_ != nullptr) {
        currentClientModule_->Update(elapsedMs);
    }
}

void GameEngine::UpdatePendingPortal() {
    if (!pendingPortal_.pending || messages_.CountReplies(kPortalQuestionType) == 0) {
        return;
    }
    const uint64_t reply = messages_.TakeReply(kPortalQuestionType);
    if (ReplyAnswer(reply)) {
        SendPortal(pendingPortal_.position, pendingPortal_.ownerId, pendingPortal_.portalId, pendingPortal_.mapName, 0);
    }
    pendingPortal_ = PendingPortal();
}

void GameEngine::UpdatePendingBan() {
    if (pendingBanTarget_ == 0 || messages_.CountReplies(kBanQuestionType) == 0) {
        return;
    }
    const uint64_t reply = messages_.TakeReply(kBanQuestionType);
    const uint32_t target = pendingBanTarget_;
    pendingBanTarget_ = 0;
    if (ReplyAnswer(reply)) {
        AskBanPlayer(target, false);
    }
}

void GameEngine::UpdateMusicWatch() {
    // The boss theme ends on the death of either creature it watches. Without a jukebox nothing
    // is watched.
    if (!Jukebox::Exists()) {
        return;
    }
    Jukebox& jukebox = Jukebox::Get();
    ObjectManager& objects = ObjectManager::Instance();
    if (const uint32_t id = jukebox.GetPlayerId(); id != 0) {
        const Player* player = objects.GetObject<Player>(id);
        jukebox.SetPlayerDead(player == nullptr || !player->CanAct());
    }
    if (const uint32_t id = jukebox.GetBossId(); id != 0) {
        const Monster* monster = objects.GetObject<Monster>(id);
        jukebox.SetBossDead(monster == nullptr || !monster->CanAct());
    }
}

void GameEngine::ClearGame() {
    if (currentServerModule_ != nullptr && currentServerModule_->GetPlayerManager() != nullptr) {
        currentServerModule_->GetPlayerManager()->Clear();
    }
    // Markets are kept by merchant id, and merchants get new ids in every game, so a server left
    // here would outlive its merchant for good.
    serverModule_->ClearMarkets();
    if (PlayerManagerClient* players = GetPlayerManagerClient(); players != nullptr) {
        players->Clear();
    }
    joinedMonsters_.clear();
    playerPets_.clear();
    if (SectorEnvironmentManager* environment = TheEngine().GetEnvironmentManager()) {
        environment->Reset();
    }
    {
        // A level may still be loading on its own thread, and its proxies read the set.
        CriticalSectionLock guard(groupPickLock_);
        placedUniqueCreatures_.clear();
    }
    portals_.clear();
    // A question asked in this game must not be answered in the next one: its position lies in
    // a destroyed region and its player may be gone. An invitation accepted there would put the
    // player into a party, or a trade, of someone who is not in the next game or is there anew.
    pendingPortal_ = PendingPortal();
    pendingBanTarget_ = 0;
    partyManager_->ForgetInvitations();
    messages_.RemoveType(kPortalQuestionType);
    messages_.RemoveType(kBanQuestionType);
    messages_.RemoveType(PartyManager::kInviteQuestionType);
    messages_.RemoveType(TradeManager::kInviteQuestionType);
    GameActivityList::Get().Clear();
    camera_->ResetView(true);
}

void GameEngine::ResetWorld() {
    camera_->PlaceAt(WorldCoords());
    TheEngine().ResetWorld();
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
}

void GameEngine::ResumeQuests() {
    QuestRepository& quests = QuestRepository::Get();
    quests.ReplayFiredTriggers();
    quests.ReplayRewards();
    quests.CompleteAnimationConditions();
}

void GameEngine::SetWorldReady(bool ready, int32_t kind) {
    if (kind >= 0 && kind < static_cast<int32_t>(worldNotReady_.size())) {
        worldNotReady_[static_cast<size_t>(kind)] = !ready;
    }
}

bool GameEngine::IsWorldReady() const {
    return std::none_of(worldNotReady_.begin(), worldNotReady_.end(), [](bool notReady) { return notReady; });
}

bool GameEngine::SetGamePaused(bool paused) {
    if (TheEngine().IsNetworkGame()) {
        return false;
    }
    SoundManager* sounds = GetSoundManager();
    if (paused) {
        PauseGameTime();
        PauseGameplayTime();
        if (sounds != nullptr) {
            sounds->Pause();
        }
    } else {
        ResumeGameTime();
        ResumeGameplayTime();
        if (sounds != nullptr) {
            sounds->ResumeAll();
        }
    }
    return true;
}

bool GameEngine::HoldGameplay(bool held) {
    if (mode_ != GameNetworkMode::SinglePlayer) {
        return false;
    }
    if (held) {
        PauseGameplayTime();
    } else {
        ResumeGameplayTime();
    }
    return true;
}

bool GameEngine::IsPlayerInputBlocked() const {
    const Player* player = GetLocalPlayer();
    if (player == nullptr || loadingScreenShown_ || player->GetLifeState() != LifeState::Alive) {
        return true;
    }
    return player->IsTeleporting();
}

// ---- Services and objects ----------------------------------------------------------------------

uint32_t GameEngine::GenerateRandomSeed() {
    RandomUniform& source = Thread::IsMainThread() ? static_cast<RandomUniform&>(random_) : LoaderRandom();
    return static_cast<uint32_t>(source.RandomInt(kSeedMin, kSeedMax)) & 0xFFFFu;
}

int32_t GameEngine::GetDifficulty() const {
    return TheEngine().GetGameInfo().GetDifficulty();
}

void GameEngine::SetDifficulty(int32_t difficulty) {
    TheEngine().GetGameInfo().SetDifficulty(difficulty);
}

GameCamera* GameEngine::GetCamera() const {
    return camera_.get();
}

void GameEngine::SetCameraTarget(Entity* entity) {
    camera_->SetFollowedEntity(entity);
}

WorldFrustum GameEngine::ComputeViewFrustum(const WorldCoords& coords) const {
    GameCamera camera;
    camera.SetTargetPosition(coords.GetOrigin());
    camera.UpdateView();
    return camera.GetWorldFrustum(IntRect{0, 0, 1024, 768});
}

Jukebox& GameEngine::GetJukebox() const {
    return Jukebox::Get();
}

PartyManager* GameEngine::GetPartyManager() const {
    return partyManager_.get();
}

TradeManager* GameEngine::GetTradeManager() const {
    return tradeManager_.get();
}

TeamRelation* GameEngine::GetTeamTable() const {
    return teamTable_.get();
}

const LoadTable& GameEngine::GetGameEngineTable() const {
    return ObjectManager::Instance().LoadTable(kRecordName);
}

bool GameEngine::SavePlayer() {
    if (!savingEnabled_) {
        return true;
    }
    const QuietErrorsScope told(autosaveFailureTold_);
    return ui_ != nullptr && NoteAutosave(ui_->SaveCharacter());
}

bool GameEngine::SavePlayerNow() {
    if (!savingEnabled_) {
        return true;
    }
    const QuietErrorsScope told(autosaveFailureTold_);
    return ui_ != nullptr && NoteAutosave(ui_->SaveCharacterNow());
}

bool GameEngine::SaveQuests(int32_t value) {
    if (!savingEnabled_) {
        return true;
    }
    const QuietErrorsScope told(autosaveFailureTold_);
    return ui_ != nullptr && NoteAutosave(ui_->SaveQuests(value != 0));
}

bool GameEngine::SavePlayerForDifficulty(int32_t difficulty) {
    const QuietErrorsScope told(autosaveFailureTold_);
    return ui_ != nullptr && NoteAutosave(ui_->SaveCharacterForDifficulty(difficulty));
}

bool GameEngine::NoteAutosave(bool saved) {
    // Quests save as often as once a frame while one waits: a full disk is told once, and again
    // only after a save has gone through since. The saves in between log their errors quietly.
    if (saved) {
        autosaveFailureTold_ = false;
    } else if (!autosaveFailureTold_) {
        autosaveFailureTold_ = true;
        Log(LogLevel::Error, "An autosave failed: the progress since the last save is not kept.");
        messages_.AddMessageTag(MessageButtons::Confirm, 0, 0, kAutosaveFailedTag, false, 0, false);
    }
    return saved;
}

void GameEngine::SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2) {
    GAME::SetMessageCallback(callback, flag1, flag2);
}

void GameEngine::AddJoinedMonster(uint32_t id) {
    if (!IsJoinedMonster(id)) {
        joinedMonsters_.push_back(id);
    }
}

void GameEngine::RemoveJoinedMonster(uint32_t id) {
    std::erase(joinedMonsters_, id);
}

void GameEngine::AddPlayerPet(uint32_t id) {
    if (std::find(playerPets_.begin(), playerPets_.end(), id) == playerPets_.end()) {
        playerPets_.push_back(id);
    }
}

void GameEngine::RemovePlayerPet(uint32_t id) {
    std::erase(playerPets_, id);
}

bool GameEngine::IsJoinedMonster(uint32_t id) const {
    return std::find(joinedMonsters_.begin(), joinedMonsters_.end(), id) != joinedMonsters_.end();
}

std::wstring GameEngine::GetGameTitle() const {
    LocalizationManager& texts = LocalizationManager::Instance();
    const GameInfo& info = TheEngine().GetGameInfo();
    // The map of a game is the custom content it mounted; the bundled world has none.
    std::wstring map;
    info.GetModName(map);
    if (map.empty()) {
        return texts.Format("SimpleStringFormat", "tagDefaultMap");
    }
    const std::string& level = info.GetLevelName();
    const size_t slash = level.rfind('/');
    const std::string part = slash == std::string::npos ? level : level.substr(slash + 1);
    return map + L" ~ " + Utf8ToWide(part);
}

// ---- Creation ----------------------------------------------------------------------------------

GameEngine* CreateGameEngine() {
    if (gGameEngine == nullptr) {
        gGameEngine = new GameEngine();
        CharacterBio::MarkAllStatsDirty();
        GameEngine::RegisterEntityGroups();
    }
    return gGameEngine;
}

void DestroyGameEngine() {
    // Activities read the rules while they are deleted.
    GameActivityList::Get().Clear();
    delete gGameEngine;
    gGameEngine = nullptr;
    CharacterBio::MarkAllStatsDirty();
}

} // namespace GAME
