// The rules of a running game: the game constants, the shared random source, the balance level
// and the progression equations, the message queue and the player inboxes, tutorial unlocks and
// hint timers, the entity groups and proxy picks, the skill profiles and item sets, the damage
// record of kills, player portals, and the services modules and network interfaces through which
// single player, host and client run the same rules. Every other part of the game asks it for the
// local player, the difficulty, the random source, the constants and the current network interface.
//
// One GameEngine exists, made by CreateGameEngine during game initialisation and reached through
// gGameEngine; the game's shutdown destroys it, before the engine. Game objects stay the
// ObjectManager's: the GameEngine holds them by id. It runs on the main thread, but records and
// entities also load on the level-loading thread and reach four members there, which are locked:
// the random source (on every draw), the skill-profile cache, the item sets and the proxy
// group-choice table.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Text/DesignerEquation.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Rules/GameConstants.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PlayerLevelStats.h"
#include "Utility/Assert.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/UniqueId.h"
#include "Utility/Random/RandomUniform.h"
#include "Utility/Threads/CriticalSection.h"
#include "Utility/Threads/OperatingSystem.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace GAME {

class Actor;
class AttributePak;
class Character;
class Entity;
class GameCamera;
class GameEngineClientServicesModule;
class GameEngineInboundInterface;
class GameEngineNetworkInterface;
class GameEngineServerServicesModule;
class GameEngineServerServicesModuleBase;
class GameUIInterface;
class InventorySack;
class ItemSet;
class Jukebox;
class LoadTable;
class MarketClient;
class Monster;
class NetworkRegionLoaderBase;
class PartyManager;
class Player;
class PlayerManagerClient;
class Skill;
class SkillProfile;
class SoundPak;
class Team;
class TeamRelation;
class TradeManager;
class WorldFrustum;
struct Bonus;
struct DescriptionLine;
struct ItemReplicaInfo;
struct MapMarker;

/// Which side of a network game this machine plays.
enum class GameNetworkMode : int32_t {
    SinglePlayer,
    Server,
    Client,
};

/// The four reasons the world can be held not ready (the loading activity, the loading screen,
/// the local teleport and the local respawn).
enum class WorldReadyKind : int32_t {
    Loading = 0,
    LoadingScreen = 1,
    Teleport = 2,
    Respawn = 3,
};

/// Which proxy group an actor belongs to.
enum class ProxyGroupKind : int32_t {
    None = 0,
    Unified = 1,
    Unique = 2,
};

/// The counters and flags behind the hint pages; all 0 after ResetTutorialState.
struct HintState {
    int32_t skillPointsSpent = 0;   ///< levels of the local player's skills that are not masteries
    int32_t masteryPointsSpent = 0; ///< levels of its masteries
    bool potionPickedUp = false;
    bool potionUsed = false;
    int32_t noQuestTimerMs = 0;
    bool questMarkerSeen = false;
    int32_t itemsPickedUp = 0;
    int32_t attributePointsTimerMs = 0;
    bool hotSlotsChanged = false; ///< the hot slots have left their starting layout
    int32_t skillUseTimerMs = 0;
    int32_t deaths = 0;
    int32_t skillPointsTimerMs = 0;
    bool skillRaised = false;
};

/// A player's own portal: a return point the whole party sees.
struct PlayerPortal {
    uint32_t portalId = 0; ///< object id of its teleporter
    uint32_t ownerId = 0;
    WorldCoords position;
    std::string mapName;
};

/// The attacks one creature has taken from one credited attacker, summed.
struct DamageEntry {
    uint32_t victimId = 0;
    uint32_t attackerId = 0;
    float damage = 0.0f;
};

class GameEngine : public EquationInterface_Algebra {
public:
    static constexpr const char* kRecordName = "Records/Game/GameEngine.dbr";
    static constexpr const char* kUnifiedProxies = "Unified Proxies";
    static constexpr const char* kUniqueProxies = "Unique Proxies";
    static constexpr const char* kPortalRecord = "Records/Item/Teleporters/ArtifactShrine.dbr";
    static constexpr int32_t kSeedMin = 1;
    static constexpr int32_t kSeedMax = 32767;
    static constexpr uint32_t kTutorialPageCount = 37;
    /// Message types the GameEngine asks under itself.
    static constexpr int32_t kBanQuestionType = 4;
    static constexpr int32_t kPortalQuestionType = 5;
    /// The reason a ban hands the connection manager: the word a banned client recognises.
    static constexpr const char* kBanReason = "ban";

    /// Builds every member in the order the rules depend on, reads the game constants record,
    /// seeds the random source from the wall clock and starts in single-player mode.
    GameEngine();
    ~GameEngine() override;
    GameEngine(const GameEngine&) = delete;
    GameEngine& operator=(const GameEngine&) = delete;

    // ---- Modes and the local player ----------------------------------------------------------

    void SetSinglePlayerMode();
    void SetServerMode();
    void SetClientMode();
    GameNetworkMode GetNetworkMode() const { return mode_; }
    /// The interface through which game-wide changes go: applied at once in single player, sent
    /// as packets otherwise.
    GameEngineNetworkInterface* GetNetworkInterface() const;
    /// Applies received packets locally, whatever the mode.
    GameEngineInboundInterface* GetInboundInterface() const;
    /// The application hands over the interface that turns calls into packets (the rules include
    /// no packet); it is current on the host and on a client. Without one nothing is sent.
    void SetOutboundInterface(std::unique_ptr<GameEngineNetworkInterface> outbound);
    GameEngineClientServicesModule* GetClientServicesModule() const;
    GameEngineServerServicesModuleBase* GetServerServicesModule() const;
    PlayerManagerClient* GetPlayerManagerClient() const;
    /// True where this machine runs the game rules: single player and host.
    bool IsServerAuthority() const;
    /// 0 when there is none.
    uint32_t GetLocalPlayerId() const;
    Player* GetLocalPlayer() const;

    // ---- Frame and game ------------------------------------------------------------------------

    /// Once per frame after the engine's update: hint timers, parties, the pending portal and
    /// ban answers, the music watch, one idle draw of the random source, the activities, the
    /// environment's view of the player, trade, quests and the services modules.
    void Update(int32_t elapsedMs);
    /// Returns the rules to an empty game (the return to the main menu): player lists, market
    /// servers, joined monsters and pets, sector state, placed unique creatures, portals, the
    /// questions still open (portal, ban, party and trade invitations), activities and the camera.
    void ClearGame();
    /// Camera to no region, the engine's world cleared and every pending destruction carried out.
    void ResetWorld();
    /// Stored trigger states, queued rewards and started animations of the quests, in that order.
    void ResumeQuests();

    void ClearWorldNotReady() { worldNotReady_.fill(false); }
    /// Kinds outside 0..3 change nothing.
    void SetWorldReady(bool ready, int32_t kind);
    bool IsWorldReady() const;
    /// Raised by the loading screen while it starts a game, until play begins or the start fails.
    void SetStarting(bool starting) { starting_ = starting; }
    bool IsStarting() const { return starting_; }
    void SetLoadingScreenShown(bool shown) { loadingScreenShown_ = shown; }
    bool IsLoadingScreenShown() const { return loadingScreenShown_; }
    void BeginTransfer() { transferActive_ = true; }
    void EndTransfer() { transferActive_ = false; }
    bool IsTransferActive() const { return transferActive_; }
    void AddPendingTransfer() { ++pendingTransfers_; }
    void RemovePendingTransfer() { --pendingTransfers_; }
    bool HasPendingTransfers() const { return pendingTransfers_ > 0; }
    /// True without a living local player, while the loading screen is up, or while it teleports.
    bool IsPlayerInputBlocked() const;
    /// A menu over the game stops or restarts the game and gameplay clocks and the sound. A network
    /// game runs on for the other players: nothing changes and the answer is false.
    bool SetGamePaused(bool paused);
    /// A window over the game (the character sheet, the skills, the map) holds the action still
    /// while it is open. In a network game this machine's copies of the other heroes and of the
    /// monsters must go on following their owners, and its own hero answers to them: nothing is
    /// held and the answer is false.
    bool HoldGameplay(bool held);
    void SetEndGameReached(bool reached) { endGameReached_ = reached; }
    bool IsEndGameReached() const { return endGameReached_; }
    void SetFinalBossDefeated(bool defeated) { finalBossDefeated_ = defeated; }
    bool IsFinalBossDefeated() const { return finalBossDefeated_; }
    void SetAutoSaveAllowed(bool allowed) { autoSaveAllowed_ = allowed; }
    bool IsAutoSaveAllowed() const { return autoSaveAllowed_; }
    void SetSavingEnabled(bool enabled) { savingEnabled_ = enabled; }
    void SetDebugSpheres(bool on) { debugSpheres_ = on; }
    bool GetDebugSpheres() const { return debugSpheres_; }

    // ---- Services and objects ------------------------------------------------------------------

    /// The shared random source of skills, loot and combat; any thread.
    RandomUniformLocked& GetRandom() { return random_; }
    /// A uniform integer in [1, 32767], masked to its low 16 bits; never 0. Drawn from the shared
    /// source on the main thread and from a source of its own on a level-loading thread.
    uint32_t GenerateRandomSeed();
    /// The difficulty (0 to 2) of the engine's game description; no copy is kept here.
    int32_t GetDifficulty() const;
    void SetDifficulty(int32_t difficulty);
    GameCamera* GetCamera() const;
    void SetCameraTarget(Entity* entity);
    /// The frustum of a 1024 by 768 view from a camera placed at the coordinates.
    WorldFrustum ComputeViewFrustum(const WorldCoords& coords) const;
    Jukebox& GetJukebox() const;
    PartyManager* GetPartyManager() const;
    TradeManager* GetTradeManager() const;
    TeamRelation* GetTeamTable() const;
    /// The game constants record, loaded into the table cache when needed.
    const LoadTable& GetGameEngineTable() const;
    const std::array<float, 4>& GetScreenOverlayColour() const { return overlayColour_; }
    std::array<float, 4>& GetScreenOverlayColour() { return overlayColour_; }
    /// The HUD's interface, not owned; null until the in-game interface registers it.
    void SetGameUIInterface(GameUIInterface* ui) { ui_ = ui; }
    GameUIInterface* GetGameUIInterface() const { return ui_; }
    bool HasGameUIInterface() const { return ui_ != nullptr; }
    /// One way: the player has used a key that shows the ground labels filtered.
    void SetFilteredLabelModeUsed() { filteredLabelModeUsed_ = true; }
    bool IsFilteredLabelModeUsed() const { return filteredLabelModeUsed_; }
    /// True without saving while saving is disabled; false without a registered interface.
    bool SavePlayer();
    /// As SavePlayer, but not held back by a carried item: it goes back to the player first.
    bool SavePlayerNow();
    bool SaveQuests(int32_t value);
    /// Not held back by the saving switch.
    bool SavePlayerForDifficulty(int32_t difficulty);
    /// Told to the player when an autosave fails.
    static constexpr const char* kAutosaveFailedTag = "tagGameAutosaveFailed";
    /// Hands the callback to the process-wide message forwarder.
    void SetMessageCallback(MessageCallback callback, uint8_t flag1, uint8_t flag2);
    /// Each id is listed once; removal takes every occurrence.
    void AddJoinedMonster(uint32_t id);
    void RemoveJoinedMonster(uint32_t id);
    bool IsJoinedMonster(uint32_t id) const;
    const std::vector<uint32_t>& GetJoinedMonsters() const { return joinedMonsters_; }
    /// The pets shown in the local player's status widgets; an id is listed once.
    void AddPlayerPet(uint32_t id);
    void RemovePlayerPet(uint32_t id);
    const std::vector<uint32_t>& GetPlayerPets() const { return playerPets_; }
    /// "map ~ level" from the game description, or the default map's text without a map.
    std::wstring GetGameTitle() const;

    // ---- Game constants ------------------------------------------------------------------------

    /// Reads the constants record into the tables, sounds, equations, camera and attribute packs.
    void ReadConstants(std::string_view recordName);
    const GameConstants& GetConstants() const { return constants_; }
    float GetArmorDefensiveAbsorption() const { return constants_.armorDefensiveAbsorption; }
    float GetMeleeRange() const { return constants_.ranges[0]; }
    float GetShortRange() const { return constants_.ranges[1]; }
    float GetModerateRange() const { return constants_.ranges[2]; }
    float GetLongRange() const { return constants_.ranges[3]; }
    float GetMaximumRange() const { return constants_.ranges[4]; }
    float GetMinRotationSpeed() const { return constants_.minRotationSpeed; }
    float GetMaxRotationSpeed() const { return constants_.maxRotationSpeed; }
    float GetPathSlowdownLength() const { return constants_.pathSlowdownLength; }
    float GetMinPlayerRotationSpeed() const { return constants_.minPlayerRotationSpeed; }
    float GetMaxPlayerRotationSpeed() const { return constants_.maxPlayerRotationSpeed; }
    float GetPlayerPathSlowdownLength() const { return constants_.playerPathSlowdownLength; }
    /// Plays the merchant's purchase or sale sound once, unpositioned, when the record names one.
    void PlayPurchaseSound();
    void PlaySaleSound();
    const std::string& GetItemForearmAnimationName() const { return constants_.itemForearmAnimationName; }
    static ItemRarity ParseItemRarity(std::string_view name) { return GAME::ParseItemRarity(name); }
    const std::wstring& GetRarityColor(int32_t rarity) const;
    int32_t GetRarityTextStyle(int32_t rarity) const;
    const std::string& GetRaritySparkle(int32_t rarity) const;
    static MonsterClassification ParseMonsterClassification(std::string_view name) {
        return GAME::ParseMonsterClassification(name);
    }
    static MonsterClassification ParseLootClassification(std::string_view name) {
        return GAME::ParseLootClassification(name);
    }
    const std::wstring& GetMonsterClassColor(int32_t classification) const {
        return constants_.GetMonsterClassColor(classification);
    }
    /// Copy the five values into `out` when the classification has an entry; `out` is left alone
    /// otherwise.
    void GetCreatureLootModifiers(int32_t classification, LootRandomizerModifiers& out) const;
    void GetChestLootModifiers(int32_t classification, LootRandomizerModifiers& out) const;
    AttributePak* GetMonsterAttributePak() const;
    AttributePak* GetPlayerAttributePak() const;
    AttributePak* GetPetAttributePak() const;
    /// Cells across and down of the second inventory sack when true, of the first otherwise.
    const std::array<float, 2>& GetSackDimensions(bool secondSack) const {
        return secondSack ? constants_.sack1Dimensions : constants_.sack0Dimensions;
    }
    static std::string_view GetClassTag(int32_t mastery) { return GAME::GetClassTag(mastery); }
    static std::string_view GetClassTag(int32_t first, int32_t second) { return GAME::GetClassTag(first, second); }
    static std::string_view GetRaceTag(std::string_view race) { return GAME::GetRaceTag(race); }
    static std::string_view GetRaceTagPlural(std::string_view race) { return GAME::GetRaceTagPlural(race); }
    static ActionFilter GetActionFilter(int32_t requestedType, int32_t currentType) {
        return GAME::GetActionFilter(requestedType, currentType);
    }
    const std::string& GetTextStyle(int32_t style) const { return constants_.textStyles.GetName(style); }
    float GetTextStyleIndent(int32_t style) const { return constants_.textStyles.GetIndent(style); }

    // ---- Balance level and progression ---------------------------------------------------------

    /// Stores the level and sends "GameEvent_GameBalanceLevel" with it.
    void SetBalanceLevel(int32_t level);
    int32_t GetBalanceLevel() const { return balanceLevel_; }
    /// "Normal", "Epic", "Legendary"; "Invalid" otherwise.
    static std::string_view GetDifficultyName(int32_t difficulty);
    /// Average, lowest, highest and count over the listed players, and the difficulty.
    void GetPlayerLevelStats(PlayerLevelStats& out) const;
    /// What a kill of a monster of that level and experience gives the player: the experience
    /// equation over the player's party level, or the monster's experience without an equation.
    uint32_t ComputeKillExperience(uint32_t monsterLevel, uint32_t playerId, uint32_t monsterExperience);
    /// The experience the dying player loses, bounded by "deathPenaltyMin" and then
    /// "deathPenaltyMax". A killer that is a character gives the monster level and experience.
    int32_t ComputeDeathPenalty(const Character& player, uint32_t killerId);
    /// The equations' variables ("averagePlayerLevel" ... "currentPlayerLevel"); 0 and false for
    /// any other name.
    bool GetVariable(const std::string& name, float& value) override;
    /// The values the last computation set; they stay until the next one.
    const PlayerLevelStats& GetEquationLevelStats() const { return levelStats_; }
    /// For the computations' own callers and tests: the values the next evaluation reads.
    void SetEquationValues(uint32_t monsterLevel, uint32_t averagePartyLevel, uint32_t monsterExperience,
                           uint32_t currentPlayerLevel);
    bool HasExperienceEquation() const { return experienceEquation_ != nullptr; }
    bool HasDeathPenaltyEquation() const { return deathPenaltyEquation_ != nullptr; }

    // ---- Entity groups, proxy picks and actor queries ------------------------------------------

    /// The named groups and the classes that may join them; once, right after creation.
    static void RegisterEntityGroups();
    ProxyGroupKind GetProxyGroupKind(Actor& actor) const;
    /// Whether the actor is the member its first group chose; the pick is made on first asking.
    bool IsChosenGroupMember(Actor& actor);
    /// The pool entry the actor's first group chose, when one is stored; any thread.
    bool GetGroupChoice(Actor& actor, int32_t& out) const;
    void SetGroupChoice(Actor& actor, int32_t value);
    void AddPlacedUniqueCreature(const std::string& recordName);
    void RemovePlacedUniqueCreature(const std::string& recordName);
    bool IsUniqueCreaturePlaced(const std::string& recordName) const;
    /// The living, targetable characters (no non-player characters) near the position that are
    /// the team's allies (no barriers) or enemies, appended by id; `excludedId` is left out.
    void GetActorsInRadius(const Team& team, const WorldVec3& position, std::vector<uint32_t>& out, uint32_t excludedId,
                           bool allies, float radius);
    void GetActorsInRadiusAnySide(const Team& team, const WorldVec3& position, std::vector<uint32_t>& out,
                                  uint32_t excludedId, float radius);
    void GetActorsInRadiusByDistance(const Team& team, const WorldVec3& position, std::vector<uint32_t>& out,
                                     uint32_t excludedId, bool allies, float radius);
    void GetActorsOnRay(const Team& team, const WorldRay& ray, std::vector<uint32_t>& out, uint32_t excludedId,
                        bool allies, float length);
    void GetActorsInCone(const Team& team, const WorldVec3& position, const Vec3& direction, std::vector<uint32_t>& out,
                         uint32_t excludedId, bool allies, float angleDegrees, float length);
    void CollectMapMarkers(std::vector<MapMarker>& out, const WorldFrustum& frustum);
    /// One of the candidates that are not excluded, drawn uniformly; 0, without a draw, when none.
    uint32_t PickRandomTarget(const std::vector<uint32_t>& candidates, const std::vector<uint32_t>& excluded);

    // ---- Skill profiles, item sets and skill texts ---------------------------------------------

    /// The profile of the skill record, parsed on first request; any thread.
    SkillProfile* GetOrCreateSkillProfile(const Md5Digest& skillKey, const LoadTable& record);
    /// The cached profile, or the default one; never null.
    SkillProfile* FindSkillProfile(const Md5Digest& skillKey);
    SkillProfile* GetDefaultSkillProfile() const;
    /// 0 for tier 0 or without tiers; the last tier's level past the end.
    int32_t GetMasteryTierLevel(int32_t tier) const;
    void RegisterItemSet(const std::string& recordName);
    ItemSet* GetItemSet(const std::string& recordName) const;
    /// The rollover of a skill pane's plus or minus button; `flags` may be null.
    void BuildSkillButtonText(const Skill* skill, std::vector<DescriptionLine>& lines, const std::array<bool, 9>* flags,
                              bool suppressNextLevel, bool reclaimMode, int32_t reclaimCost);
    void BuildSkillHotSlotText(const Skill& skill, std::vector<DescriptionLine>& lines);

    // ---- Tutorial unlocks and hint timers ------------------------------------------------------

    /// Pages past 36 and pages already unlocked are ignored; a new page is recorded and, when
    /// asked, announced as "GameEvent_TutorialUnlock".
    void UnlockTutorial(uint32_t page, bool raiseEvent);
    const std::vector<int32_t>& GetTutorialUnlockOrder() const { return tutorialOrder_; }
    bool IsTutorialUnlocked(uint32_t page) const { return page < kTutorialPageCount && tutorialUnlocked_[page]; }
    bool GetTutorialPopupsOff() const { return tutorialPopupsOff_; }
    void SetTutorialPopupsOff(bool off) { tutorialPopupsOff_ = off; }
    /// Hint block, unlock order, unlocked pages and the pop-ups switch back to a new character's.
    void ResetTutorialState();
    HintState& GetHintState() { return hints_; }
    const HintState& GetHintState() const { return hints_; }

    // ---- Message queue and player notices ------------------------------------------------------

    MessageQueue& GetMessageQueue() { return messages_; }
    /// Asking queues the question and remembers the player; confirming tells the other players and
    /// bans the asked player's own network slot, never the host's.
    void AskBanPlayer(uint32_t playerId, bool ask);
    uint32_t GetPendingBanTarget() const { return pendingBanTarget_; }
    /// A notification equal to the last one queued is dropped; replace all empties the list first.
    void AddNotification(int32_t kind, const std::wstring& text, bool replaceAll);
    void AddNotificationLines(int32_t kind, const std::vector<std::wstring>& lines, bool replaceAll);
    size_t GetNotificationCount() const { return notifications_.size(); }
    /// A copy of the first notification, which is removed; only while the count is above 0.
    Notification TakeFirstNotification();
    void AddChatLine(const std::wstring& sender, const std::wstring& line, uint32_t channel);
    /// All chat lines, in order, into `out` (replacing its contents); the inbox is emptied.
    void TakeChatLines(std::vector<ChatLine>& out);
    void PushPartyNotice(uint32_t playerId, uint8_t flag);
    size_t GetPartyNoticeCount() const { return partyNotices_.size(); }
    /// The oldest notice, removed; only while the count is above 0.
    PartyNotice PopPartyNotice();

    // ---- Player portals ------------------------------------------------------------------------

    void OpenPortal();
    void AddPortal(const WorldCoords& position, uint32_t ownerId, uint32_t portalId, const std::string& mapName);
    /// Every portal whose id or owner is the id.
    void RemovePortal(uint32_t id);
    void RemovePlayerPortal(uint32_t ownerId);
    void ClosePortal(uint32_t id);
    void SendPlayerPortals(uint32_t recipientId);
    bool HasLocalPortal() const;
    int32_t GetLocalPortalZone() const;
    bool IsPortal(uint32_t id) const;
    const PlayerPortal* FindPortal(uint32_t portalId) const;
    const std::vector<PlayerPortal>& GetPortals() const { return portals_; }
    bool HasPendingPortal() const { return pendingPortal_.pending; }

    // ---- Creature death and damage record ------------------------------------------------------

    /// On the machine that runs the rules: damage to a creature that is no player, credited to a
    /// pet's master.
    void RecordDamage(uint32_t victimId, uint32_t attackerId, float damage);
    float GetTotalDamageTaken(uint32_t victimId) const;
    float GetDamageDealt(uint32_t attackerId, uint32_t victimId) const;
    /// Dealt over taken; 0 without a record, an entry or any damage.
    float GetDamageShare(uint32_t attackerId, uint32_t victimId) const;
    void ClearDamageRecord(uint32_t victimId);
    /// The award of a kill goes to the server player manager; the victim's record is dropped.
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);
    void ShareBonus(const Bonus& award, const WorldVec3& position, uint32_t earnerId);
    void ApplySharedBonus(const Bonus& award, const WorldVec3& position, uint32_t earnerId);

    // ---- Network forwarding, teleports and respawns --------------------------------------------

    void CreateItemInWorld(const WorldCoords& position, const ItemReplicaInfo& item);
    void CreateItem(uint32_t ownerId, const WorldCoords& position, const ItemReplicaInfo& item, bool flag);
    /// An object id of 0 is replaced by a new one first.
    void SpawnObject(const std::string& recordName, const WorldCoords& position, uint32_t objectId);
    void SendQuestMessage(bool conditionSet, const std::vector<uint32_t>& data, uint32_t receiverId);
    void SetPartyId(uint32_t playerId, uint32_t partyId);
    void SendPlayerMessage(uint32_t recipientId, uint32_t subjectPlayerId, bool chat, const std::string& textTag);
    void SendPlayerText(uint32_t recipientId, int32_t kind, const std::wstring& text);
    void SendChatMessage(const std::wstring& sender, const std::wstring& text, uint32_t channel,
                         const std::vector<uint32_t>& recipients);
    void SendTaskToLocation(uint32_t creatureId, int32_t value, const WorldCoords& position, bool flag);
    void SendPlayAnimation(uint32_t creatureId, int32_t value, bool flag1, bool flag2);
    void SendFireSkill(uint32_t creatureId, const std::string& skillRecord, uint32_t targetId, bool flag);
    void SendLockFixedItem(uint32_t fixedItemId, bool locked);
    void InviteToParty(uint32_t targetId, uint32_t inviterId);
    /// Empty when the player is not listed.
    std::wstring GetPlayerName(uint32_t playerId) const;
    Player* GetPlayerOfSlot(int32_t networkSlot) const;
    void RemovePlayersOfSlot(int32_t networkSlot);
    void SendPartyResponse(uint32_t inviteeId, uint32_t inviterId, bool accepted);
    void OpenSkillReclaim(uint32_t npcId);
    MarketClient* GetOrCreateMarketClient(int32_t merchantId);
    void RemoveMarketClient(int32_t merchantId);
    // The market forwarders: each passes its arguments to the merchant's market client, and
    // answers 0 or does nothing when the merchant has none.
    int32_t GetMarketItemState(int32_t merchantId, uint32_t itemId);
    /// Pages 1 to 4; any other page gives the default sack.
    InventorySack* GetMarketSack(int32_t merchantId, int32_t page);
    bool CanAffordMarketItem(int32_t merchantId, uint32_t itemId);
    void SetMarketSackView(int32_t merchantId, int32_t& page);
    void ClearMarketMarks(int32_t merchantId);
    void DescribeMarketSellValue(int32_t merchantId, uint32_t itemId, std::vector<DescriptionLine>& lines);
    void DescribeMarketBuyCost(int32_t merchantId, uint32_t itemId, std::vector<DescriptionLine>& lines);
    bool BuyFromMarket(int32_t merchantId, uint32_t itemId);
    bool BuyFromMarketAt(int32_t merchantId, uint32_t itemId, const std::array<int32_t, 2>& sackPosition,
                         InventorySack* sack);
    bool BuyFromMarketInto(int32_t merchantId, uint32_t itemId, int32_t equipPlace);
    bool SellToMarket(int32_t merchantId, uint32_t itemId, bool quiet);
    void StartTeleport(uint32_t playerId, float x, float y, float z);
    void TeleportLocalPlayer(float x, float y, float z);
    void SendTeleportToOthers(uint32_t playerId, float x, float y, float z);
    void SendTeleportToAll(uint32_t playerId, float x, float y, float z);
    void SendTeleportToHost(uint32_t playerId, float x, float y, float z);
    /// The id of the local respawn activity, which runs from this frame on.
    int32_t StartLocalRespawn(const WorldVec3& position);
    void StartRespawnForPlayer(uint32_t playerId, const WorldVec3& position);
    void RegisterRegionLoader(uint32_t regionId, NetworkRegionLoaderBase* loader);
    void UnregisterRegionLoader(NetworkRegionLoaderBase* loader);
    /// The other side's loader state goes to the first loader registered under the id that has
    /// not heard that state yet, else to the first registered under it.
    void DispatchRegionLoaderPacket(uint32_t loaderId, int32_t state);
    void SendLoaderStateToHost(int32_t first, int32_t second);
    void SendLoaderStateToAll(int32_t first, int32_t second);

private:
    struct PendingPortal {
        bool pending = false;
        WorldCoords position;
        uint32_t ownerId = 0;
        uint32_t portalId = 0;
        std::string mapName;
    };

    void UpdateHintTimers(int32_t elapsedMs, Player* localPlayer);
    void UpdatePendingPortal();
    void UpdatePendingBan();
    void UpdateMusicWatch();
    void AddNotificationRecord(Notification notification, bool replaceAll);
    void SendPortal(const WorldCoords& position, uint32_t ownerId, uint32_t portalId, const std::string& mapName,
                    uint32_t recipientId);
    void PlaySound(uint32_t soundId);
    /// The search sphere of an actor query, while debug spheres are on.
    void DrawQuerySphere(const WorldVec3& position, float radius) const;
    static uint32_t ToUnsignedRounded(float value);

    GameNetworkMode mode_ = GameNetworkMode::SinglePlayer;
    RandomUniformLocked random_;
    HintState hints_;
    std::vector<int32_t> tutorialOrder_;
    std::bitset<kTutorialPageCount> tutorialUnlocked_;
    bool tutorialPopupsOff_ = false;

    MessageQueue messages_;
    std::vector<Notification> notifications_;
    std::vector<ChatLine> chatLines_;
    std::vector<PartyNotice> partyNotices_;
    uint32_t pendingBanTarget_ = 0;

    std::vector<PlayerPortal> portals_;
    PendingPortal pendingPortal_;
    /// The damage record, by creature id and, within a creature, in the order its attackers first
    /// struck it: one vector for all creatures, whose room a fight reuses as creatures die and
    /// new ones are struck.
    std::vector<DamageEntry> damageRecord_;

    std::array<float, 4> overlayColour_{1.0f, 1.0f, 1.0f, 0.0f};
    GameConstants constants_;
    uint32_t purchaseSoundId_ = 0; ///< SoundPak objects of the ObjectManager, 0 when none
    uint32_t saleSoundId_ = 0;

    mutable CriticalSection skillProfileLock_;
    /// Never loaded: what a skill without a profile reads.
    std::unique_ptr<SkillProfile> defaultSkillProfile_;
    /// Keyed by the first 32-bit word of the record name's digest; guarded by skillProfileLock_.
    std::unordered_map<uint32_t, std::unique_ptr<SkillProfile>> skillProfiles_;
    /// The item sets by normalised record name, made when their first member is rebuilt, which
    /// may be on a level-loading thread; guarded by itemSetLock_.
    mutable CriticalSection itemSetLock_;
    std::map<std::string, std::unique_ptr<ItemSet>> itemSets_;
    /// The bonuses of monsters, players and pets, loaded from the records the constants name.
    std::unique_ptr<AttributePak> monsterAttributePak_;
    std::unique_ptr<AttributePak> playerAttributePak_;
    std::unique_ptr<AttributePak> petAttributePak_;
    /// The game's camera, set up from the constants' camera keys.
    std::unique_ptr<GameCamera> camera_;
    GameUIInterface* ui_ = nullptr;
    bool filteredLabelModeUsed_ = false;

    mutable CriticalSection groupPickLock_;
    /// Keyed per group (its tag, or its id when the tag is empty), so that every group picks on
    /// its own.
    std::map<std::string, UniqueId> chosenMembers_;
    std::map<std::string, int32_t> groupChoices_;
    std::set<std::string> placedUniqueCreatures_;

    std::unique_ptr<DesignerEquation_Algebra> experienceEquation_;
    std::unique_ptr<DesignerEquation_Algebra> deathPenaltyEquation_;
    PlayerLevelStats levelStats_;
    uint32_t monsterLevel_ = 0;
    uint32_t averagePartyLevel_ = 0;
    uint32_t monsterExperience_ = 0;
    uint32_t currentPlayerLevel_ = 0;
    int32_t balanceLevel_ = 0;

    CreatureDeathHandler<GameEngine> creatureDeathHandler_;

    std::unique_ptr<GameEngineNetworkInterface> outbound_;
    std::unique_ptr<GameEngineInboundInterface> inbound_;
    std::unique_ptr<GameEngineServerServicesModuleBase> serverModuleBase_;
    std::unique_ptr<GameEngineServerServicesModule> serverModule_;
    std::unique_ptr<GameEngineClientServicesModule> clientModule_;
    /// Read by the services modules at every use, so that a mode switch takes effect at once.
    GameEngineNetworkInterface* currentInterface_ = nullptr;
    GameEngineClientServicesModule* currentClientModule_ = nullptr;
    GameEngineServerServicesModuleBase* currentServerModule_ = nullptr;
    std::unique_ptr<TeamRelation> teamTable_;
    std::unique_ptr<PartyManager> partyManager_;
    std::unique_ptr<TradeManager> tradeManager_;

    std::vector<uint32_t> joinedMonsters_;
    std::vector<uint32_t> playerPets_;
    std::array<bool, 4> worldNotReady_{};
    int32_t pendingTransfers_ = 0;
    bool transferActive_ = false;
    bool endGameReached_ = false;
    bool finalBossDefeated_ = false;
    bool loadingScreenShown_ = true;
    bool starting_ = false;
    bool autoSaveAllowed_ = true;
    bool savingEnabled_ = false;
    /// Tells the player of a failed autosave (once until one succeeds); answers saved.
    bool NoteAutosave(bool saved);
    /// An autosave failed and the player was told; cleared by the next one that succeeds.
    bool autosaveFailureTold_ = false;
    bool debugSpheres_ = false;
    std::vector<std::pair<NetworkRegionLoaderBase*, uint32_t>> regionLoaders_;
};

/// The one GameEngine, set by CreateGameEngine and cleared by DestroyGameEngine.
extern GameEngine* gGameEngine;

/// Makes the GameEngine, stores it in gGameEngine and registers the named entity groups. Called
/// once by the game's initialisation, after the engine exists; a second call returns the first.
GameEngine* CreateGameEngine();
/// Ends the GameEngine (program end and tests); gGameEngine becomes null.
void DestroyGameEngine();

/// The GameEngine of the running game. Code that runs only inside a game (the HUD, the windows,
/// the game's rules) reaches it here, and there it always exists.
inline GameEngine& TheGameEngine() {
    GAME_ASSERT(gGameEngine != nullptr);
    return *gGameEngine;
}

} // namespace GAME
