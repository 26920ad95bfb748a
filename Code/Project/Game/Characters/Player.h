// The character a human drives: the local hero, and in a network game the other players' heroes
// as this machine sees them. On top of the character it carries the hero's name and skin, the
// warning sounds of refused actions, the quest tokens, the strategic-movement points found per
// difficulty, the hot slots, the active weapon set, what non-player characters remember of the
// hero, a preview copy for the interface's 3D views, the automatic potions, the automatic save
// and the play statistics of kills and deaths.
//
// Owned by the ObjectManager like every game object; created from a character record. Its sound
// packs are game objects held by id and destroyed with it; the preview region and the pending
// replication record are its own. Main thread only.
//
// Sources: Player.cpp (construction, record, control, updates, texts, events), PlayerSave.cpp
// (the save blocks), PlayerReplication.cpp (replication and the network summary),
// PlayerProgress.cpp (tokens, strategic movement, NPC memory), PlayerPreview.cpp (the preview
// copy) and PlayerRules.cpp (potions, refusal sounds, items, death, kills, caps, music).
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Characters/PlayerRefusalSounds.h"
#include "Game/Characters/PlayerTraits.h"
#include "Game/Quests/TriggerToken.h"
#include "Utility/Math/UniqueId.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace GAME {

class ControllerPlayer;
class IOStream;
class Region;

/// The interface selections a character file carries; every save writes the defaults.
struct SelectionBlock {
    static constexpr int kSkillSlots = 5;

    struct SkillPair {
        std::string primary;
        std::string secondary;
        bool active = false;
    };

    /// Fills the record with its defaults: everything empty or off except the first pair's
    /// active flag.
    static void SetDefaults(SelectionBlock& block);

    bool equipmentSelection = false;
    uint32_t skillWindowSelection = 0;
    bool skillSettingValid = false;
    std::array<SkillPair, kSkillSlots> skills{};

    SelectionBlock() { SetDefaults(*this); }
};

/// Receives the selections read from a save (the in-game interface). Not owned.
class PlayerSelectionListener {
public:
    virtual ~PlayerSelectionListener() = default;
    virtual void RestoreSelections(const SelectionBlock& selections) = 0;
};

/// A boat passage an NPC offered, kept while the NPC is unloaded and created again.
struct BoatPassage {
    std::string npcName;
    std::string textTag;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

/// An NPC's link to a trigger action (-1: none).
struct NpcLink {
    std::string npcName;
    int32_t actionId = -1;
};

/// A received replication record, kept from ReadReplicationData to ApplyReplicationData.
struct PlayerReplicationRecord;

/// The sound packs of the record, the refusals and the pick-up, in the order of their keys.
enum class PlayerSound : int32_t {
    InventoryFull = 0,
    PickUp,
    LockedChest,
    LockedShrine,
    LockedDoor,
    LockedQuestObject,
    NotEnoughMana,
    InvalidEquipment,
    SkillCooldown,
    Count
};

class Player : public Character {
    GAME_DECLARE_CLASS(Player)

public:
    static constexpr const char* kDefaultName = "Halvorin";
    static constexpr const char* kControllerRecord = "Records/Controllers/Player/PlayerController.dbr";
    static constexpr const char* kStubControllerRecord = "Records/Controllers/Player/CharacterControllerStub.dbr";
    static constexpr int32_t kAutosaveIntervalMs = 60000;
    static constexpr int kDifficultyCount = 3;
    static constexpr int32_t kUnlockedDifficultyUnset = 3;
    static constexpr uint32_t kPlayerVersion = 5;
    static constexpr int32_t kPreviewSettleUpdates = 60;
    static constexpr int kSkillTreeCount = 10;
    static constexpr int32_t kSkillTreeEntries = 25;
    static constexpr float kPathMass = 3.0f;

    Player();
    ~Player() override;

    // --- Character operations ---

    void Load(const LoadTable& record) override;
    /// The player's own member keys, each with its default; the idle timer keeps its key in its own
    /// table.
    static std::span<const RecordKey<Player>> RecordKeys();
    const LongIdleTimer& GetLongIdleTimer() const { return longIdle_; }
    void PreloadResources(bool withTextures) override;
    void InitialUpdate() override;
    void Update(int elapsedMs) override;
    void WriteReplicationData(NetPacketWriter& writer) const override;
    void ReadReplicationData(NetPacketReader& reader) override;
    void ApplyReplicationData() override;
    /// Name, " - ", class name, " (", level, ")".
    std::wstring GetDisplayName(bool flag) const override;
    /// Stores the flag and replaces the controller: the player controller when local, the stub
    /// otherwise. A local player also gets its skill services.
    void SetLocallyControlled(bool on) override;
    /// The path follower's test with the maximum move ratio as the detour limit.
    bool IsReachable(const WorldVec3& point, float tolerance) override;
    void ThrowItemFromHand(Actor& item) override;
    void OnItemPickedUp(Actor& item) override;
    /// Into the carried list and, with a controller, onto the body or into a sack; beside the
    /// player when neither has room.
    bool ReceiveItem(Actor& item) override;
    /// As ReceiveItem, trying a position of the focused sack first.
    bool ReceiveItemInSack(Actor& item, float x, float y);
    /// As ReceiveItem, trying equipment place 1..9 first.
    bool ReceiveItemInPlace(Actor& item, int32_t place);
    void OnItemRemoved(uint32_t itemId) override;
    float GetDefenseCap() const override;
    float CapRunSpeed(float speed) const override;
    float CapSpellCastSpeed(float speed) const override;
    float CapAttackSpeed(float speed) const override;
    void ApplyBalanceCharAttributes(CharacterStats& stats) override;
    void ApplyBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) override;
    void ApplyBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) override;
    void ApplyBalanceDamageAttributes(CombatAttributeAccumulator& accumulator) override;
    void ApplyBalanceModifierAttributes(CombatAttributeAccumulator& accumulator) override;
    void ApplyBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) override;
    /// The character's step, then the preview copy wears a copy of the item.
    void EquipItem(uint32_t itemId, int32_t slot) override;
    /// The character's step, then the preview copy takes its copy off and destroys it.
    void UnequipItem(uint32_t itemId) override;
    /// The character's death, then the experience penalty and the death count.
    void Die() override;
    bool UsesAllWeaponStyles() const override { return true; }
    bool UsesLightweightSetup() const override { return false; }
    int32_t ComputeKnockdownTime(float a, float b, float c, float d) override;
    bool CanDistressCall() const override { return true; }

    /// "MenuName", the name, "^n" and "MenuLevel" with the level.
    virtual std::wstring GetMenuDescription() const;
    virtual bool IsPlayerCharacter() const { return true; }
    /// Some sack of the controller's inventory holds the item; false without a controller.
    virtual bool HasItemInSacks(uint32_t itemId) const;
    /// The controller's equipment test; false without a controller.
    virtual bool CanEquipItem(uint32_t itemId) const;

    // --- Identity and settings ---

    const std::wstring& GetPlayerName() const { return playerName_; }
    void SetPlayerName(const std::wstring& name) { playerName_ = name; }
    int32_t GetSaveId() const { return saveId_; }
    void SetSaveId(int32_t id) { saveId_ = id; }
    /// 0 "Warrior", 1 "Archer", 2 "Sorceress", -1 any other text.
    void SetArchetype(const std::string& archetype);
    void SetArchetypeIndex(int32_t index) { archetype_ = index; }
    int32_t GetArchetypeIndex() const { return archetype_; }
    bool IsInMainQuest() const { return inMainQuest_; }
    void SetInMainQuest(bool on) { inMainQuest_ = on; }
    void SetSaveHeaderId(const UniqueId& id) { saveHeaderId_ = id; }
    const UniqueId& GetSaveHeaderId() const { return saveHeaderId_; }
    int32_t GetActiveWeaponSet() const { return activeWeaponSet_; }
    /// Stores the set and switches the controller's equipment to it.
    void SetActiveWeaponSet(int32_t set);
    bool IsSecondWeaponSetEnabled() const { return secondWeaponSetEnabled_; }
    /// On for a new character: the skills window explains itself until the first skill is raised.
    /// Kept in the save.
    bool HasSkillHelp() const { return skillHelp_; }
    void SetSkillHelp(bool on) { skillHelp_ = on; }
    void SetSecondWeaponSetEnabled(bool on) { secondWeaponSetEnabled_ = on; }
    PlayerHotSlotCtrl& GetHotSlotCtrl() { return hotSlots_; }
    const PlayerHotSlotCtrl& GetHotSlotCtrl() const { return hotSlots_; }
    /// 0 when the player is in no party.
    uint32_t GetPartyId() const;
    void SetSelectionListener(PlayerSelectionListener* listener) { selectionListener_ = listener; }
    /// Picks a texture of "playerTextures" (clamped) and applies it.
    void SetPlayerTexture(int32_t index);
    /// Uses the record name as the skin (dye items) and applies it.
    void SetPlayerTextureName(const std::string& name);
    const std::string& GetPlayerTextureName() const { return playerTexture_; }
    const std::vector<std::string>& GetPlayerTextures() const { return playerTextures_; }
    int32_t GetCompassState() const { return compassState_; }
    void SetCompassState(int32_t state) { compassState_ = state; }
    uint32_t GetLightId() const { return lightId_; }
    float GetMaxMoveRatio() const { return maxMoveRatio_; }
    bool IsSavePending() const { return savePending_; }
    void RaiseSavePending() { savePending_ = true; }
    int32_t GetAutosaveCountdown() const { return autosaveCountdownMs_; }
    bool IsQuestSaveRequested() const { return questSaveRequested_; }
    bool GetQuestSaveFlag() const { return questSaveFlag_; }

    // --- Texts ---

    /// The class-tag table's entry for the masteries; empty without one or for an index outside
    /// the table.
    std::string GetClassTag() const;
    /// The class tag through "SimpleStringFormat"; empty for an empty tag.
    std::wstring GetClassName() const;
    /// Name, " ~ ", class name; just the name without a class.
    std::wstring GetNameWithClass() const;
    /// The name, a space and "tagCharLevel" with the level, cut to 255 bytes.
    std::string GetNameAndLevelText() const;
    /// The length of the attack animation of the first animation set (style 0), else of the
    /// current set; 1 without a set.
    float GetAttackAnimationLength() const;
    WorldCoords GetPortalPosition() const { return GetCoords(); }
    /// The player controller back to "Idle".
    void StopControllerAction();

    // --- Gameplay rules (PlayerRules.cpp) ---

    /// 0 no player controller, 4 no potion of the kind, 2 cooling down, 1 ready.
    int32_t GetPotionState(int32_t kind) const;
    void PlayLockedChestSound();
    void PlayLockedShrineSound();
    void PlayLockedDoorSound();
    void PlayNotEnoughManaSound(uint32_t skillId);
    void PlaySkillCooldownSound(uint32_t skillId);
    void PlayInventoryFullSound();
    void ResetRefusalSounds();
    /// Credits a kill of the monster to the play statistics.
    void RecordMonsterKill(uint32_t monsterId);
    /// Asked each frame by a monster with music near the local player.
    void RequestMonsterMusic(uint32_t monsterId, const std::string& musicRecord);
    const PlayerRefusalSounds& GetRefusalSounds() const { return refusals_; }

    // --- Save blocks (PlayerSave.cpp) ---

    void StreamCharacterBlock(IOStream& stream);
    void StreamSelectionBlock(IOStream& stream);
    void StreamControllerBlock(IOStream& stream);
    /// What the local player's trades owe him, and what his load found no room for, written only
    /// while something is owed. Read, it is given to him; an item that finds no room stays owed.
    void StreamOwedGoods(IOStream& stream);
    /// Puts an item into the equipment or the sacks; false, with the item left alone, when
    /// neither has room. A drop beside the hero needs the world, which a load is not in yet.
    bool TakeItemIfRoom(Item& item);
    /// The trigger-token block of "QuestToken.myw". A reader appends the tokens only when every
    /// one of them was read whole, and answers whether they were.
    bool StreamTriggerTokens(IOStream& stream);

    // --- Replication (PlayerReplication.cpp) ---

    void FillNetBasicInfo(PlayerNetBasicInfo& info) const;
    void FillNetBasicInfoCommon(PlayerNetHeartbeatInfo& info) const;
    bool HasPendingReplication() const { return pendingReplication_ != nullptr; }

    // --- Progress and NPC memory (PlayerProgress.cpp) ---

    /// Queues the token; the next update takes it over and announces it.
    void AddTriggerToken(const TriggerToken& token);
    void RemoveTriggerToken(const TriggerToken& token);
    /// Owned tokens only.
    bool HasTriggerToken(const std::string& name) const;
    const std::vector<TriggerToken>& GetTriggerTokens() const { return ownedTokens_; }
    const std::vector<TriggerToken>& GetPendingTriggerTokens() const { return pendingTokens_; }
    void AddTeleportPoint(const UniqueId& id);
    bool HasTeleportPoint(const UniqueId& id) const;
    const std::vector<UniqueId>& GetTeleportPoints() const;
    const std::vector<UniqueId>& GetTeleportPoints(int32_t difficulty) const;
    void AddMarker(const UniqueId& id);
    bool HasMarker(const UniqueId& id) const;
    const std::vector<UniqueId>& GetMarkers(int32_t difficulty) const;
    void SetRespawnPoint(const UniqueId& id);
    bool HasRespawnPoint(const UniqueId& id) const;
    bool IsCurrentRespawnPoint(const UniqueId& id) const;
    const std::vector<UniqueId>& GetRespawnPoints(int32_t difficulty) const;
    const UniqueId& GetCurrentRespawnPoint(int32_t difficulty) const;
    /// The spawn coordinates, moved to the chosen respawn shrine when it can be found.
    WorldCoords GetRespawnCoords() const;
    /// The stored value; the never-set 3 reads as 0.
    int32_t GetUnlockedDifficulty() const;
    void SetUnlockedDifficulty(int32_t value) { unlockedDifficulty_ = value; }
    bool HasBeenInGame() const { return hasBeenInGame_; }
    void SetHasBeenInGame(bool on) { hasBeenInGame_ = on; }

    void AddBoatPassage(const BoatPassage& passage);
    bool HasBoatPassage(const std::string& npcName) const;
    void GetBoatPassage(const std::string& npcName, std::vector<BoatPassage>& out) const;
    void SetNpcDialogLink(const std::string& npcName, int32_t actionId);
    void RemoveNpcDialogLink(const std::string& npcName);
    bool HasNpcDialogLink(const std::string& npcName) const;
    void GetNpcDialogLink(const std::string& npcName, std::vector<NpcLink>& out) const;
    void SetNpcIlluminationLink(const std::string& npcName, int32_t actionId);
    void RemoveNpcIlluminationLink(const std::string& npcName);
    bool HasNpcIlluminationLink(const std::string& npcName) const;
    void GetNpcIlluminationLink(const std::string& npcName, std::vector<NpcLink>& out) const;

    // --- Preview copy (PlayerPreview.cpp) ---

    Region* GetPreviewRegion() const { return previewRegion_.get(); }
    Player* GetPreviewActor() const;
    /// Replaces the preview region and copy.
    void RebuildPreview();
    /// A new Player made from this one through its replication record; null on failure.
    Player* CloneForPreview() const;
    /// A new copy of the item through its replication record; null when the item is gone or its
    /// record makes no entity.
    Entity* CreatePreviewItem(uint32_t itemId) const;
    /// Detaches and destroys the light; the id is cleared in any case.
    void RemoveLight();
    bool IsPreviewCopy() const { return isPreviewCopy_; }
    void SetPreviewCopy(bool on) { isPreviewCopy_ = on; }
    const std::map<uint32_t, uint32_t>& GetPreviewItemMap() const { return previewItems_; }
    int32_t GetPreviewSettleCount() const { return previewSettleCount_; }

    // --- Events ---

    void OnQuestComplete(const GameEvent_QuestComplete& event);
    void OnQuestUpdate(const GameEvent_QuestUpdate& event);
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);

private:
    /// The shared steps of the three ReceiveItem forms; place is tried before the usual order.
    bool ReceiveItemWith(Actor& item, const std::function<bool(ControllerPlayer&)>& place);
    /// Takes the preview copy out of its region, destroys it with the item copies it wears and
    /// drops the region.
    void DestroyPreview();
    SoundPak* GetPlayerSound(PlayerSound sound) const;
    void PlayLockedSound(PlayerSound sound, PlayerRefusalSounds::Locked kind);
    bool PlaySkillRefusal(PlayerSound sound, PlayerRefusalSounds::Skill line, uint32_t skillId);
    /// The player and then each preview copy along the chain wear the player texture.
    void ApplyPlayerTexture();
    void CreateController(const char* recordName);
    void UseAutomaticPotion(int32_t kind);
    void MergePendingTokens();
    void UpdateMonsterMusic();
    float CapSpeed(float value, const char* minKey, const char* maxKey, int32_t baseStat) const;
    int32_t CurrentDifficulty() const;
    bool IsLocalPlayer() const;
    void StreamStrategicList(IOStream& stream, const char* versionKey, const char* sizeKey, const char* idKey,
                             std::array<std::vector<UniqueId>, kDifficultyCount>& lists);
    static bool StreamSelections(IOStream& stream, SelectionBlock& block);
    static void SetLink(std::vector<NpcLink>& list, const std::string& npcName, int32_t actionId);
    static void RemoveLink(std::vector<NpcLink>& list, const std::string& npcName);
    static bool HasLink(const std::vector<NpcLink>& list, const std::string& npcName);
    static void GetLink(const std::vector<NpcLink>& list, const std::string& npcName, std::vector<NpcLink>& out);

    PlayerSelectionListener* selectionListener_ = nullptr;
    int32_t saveId_ = 0;
    std::wstring playerName_;
    uint32_t lightId_ = 0;
    std::array<uint32_t, static_cast<size_t>(PlayerSound::Count)> sounds_{};
    PlayerRefusalSounds refusals_;
    LongIdleTimer longIdle_;
    std::vector<TriggerToken> ownedTokens_;
    std::vector<TriggerToken> pendingTokens_;
    QuestCompleteHandler<Player> questCompleteHandler_;
    QuestUpdateHandler<Player> questUpdateHandler_;
    CreatureDeathHandler<Player> creatureDeathHandler_;
    int32_t archetype_ = -1;
    std::array<std::vector<UniqueId>, kDifficultyCount> teleportPoints_;
    std::array<std::vector<UniqueId>, kDifficultyCount> markers_;
    std::array<std::vector<UniqueId>, kDifficultyCount> respawnPoints_;
    std::array<UniqueId, kDifficultyCount> currentRespawnPoints_{};
    int32_t activeWeaponSet_ = 0;
    bool secondWeaponSetEnabled_ = false;
    bool skillHelp_ = true;
    PlayerHotSlotCtrl hotSlots_;
    std::string playerTexture_;
    std::vector<std::string> playerTextures_;
    bool savePending_ = false;
    int32_t autosaveCountdownMs_ = kAutosaveIntervalMs;
    bool questSaveRequested_ = false;
    bool questSaveFlag_ = false;
    bool inMainQuest_ = true;
    std::unique_ptr<PlayerReplicationRecord> pendingReplication_;
    bool isPreviewCopy_ = false;
    std::string lastBossMusic_;
    std::string requestedBossMusic_;
    uint32_t previewCopyId_ = 0;
    std::unique_ptr<Region> previewRegion_;
    std::map<uint32_t, uint32_t> previewItems_;
    int32_t previewSettleCount_ = 0;
    int32_t unlockedDifficulty_ = kUnlockedDifficultyUnset;
    bool hasBeenInGame_ = false;
    UniqueId saveHeaderId_;
    float maxMoveRatio_{};
    int32_t compassState_ = 1;
    std::vector<BoatPassage> boatPassages_;
    std::vector<NpcLink> dialogLinks_;
    std::vector<NpcLink> illuminationLinks_;
};

} // namespace GAME
