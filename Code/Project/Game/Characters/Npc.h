// The non-player character: a character the player talks to. It carries a conversation pack, a
// marker over its head telling whether it has something new to say, links to the quest trigger
// actions that drive it, boat passages, item hand-outs, a place in a herd and the attraction
// settings of wandering townsfolk. Its behaviour (idling, wandering, chatting, quest moves) belongs
// to its controller; the NPC holds the state that the controller, the quest triggers and the
// conversation window read and change. Much of that state belongs to the local player's NPC
// memory and is rebuilt from it whenever the NPC enters the world or its level state is read.
//
// Merchants and skill reallocators derive from it (NpcMerchant.h). Owned by the ObjectManager;
// records load on the level-loading thread, everything after placement runs on the main thread.
#pragma once

#include "Game/Characters/Character.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace GAME {

class DialogPak;
class GameUIInterface;
class Player;
class SoundDescriptor;
class TriggerAction;

/// The marker records an NPC shows over its head.
namespace NpcMarkers {
inline constexpr const char* kExclamation = "Records/Effects/ObjectEffects/Exclaimation02.dbr";
inline constexpr const char* kExclamationDone = "Records/Effects/ObjectEffects/Exclaimation03.dbr";
inline constexpr const char* kQuestion = "Records/Effects/ObjectEffects/Question01.dbr";
inline constexpr const char* kQuestionDone = "Records/Effects/ObjectEffects/Question03.dbr";
inline constexpr const char* kAnchor = "Records/Effects/ObjectEffects/Anchor01.dbr";
inline constexpr const char* kTertiaryEffect = "Records/Effects/EnvironmentFX/NPCEffect.dbr";
} // namespace NpcMarkers

/// How an NPC is lit up by the quest that needs it.
enum class NpcIllumination : int32_t { Primary = 1, Secondary = 2, Tertiary = 3, None = 4, Service = 5 };

class Npc : public Character {
    GAME_DECLARE_CLASS(Npc)

public:
    static constexpr const char* kNpcController = "Records/Controllers/Npc/Npc2Controller.dbr";
    static constexpr const char* kStubController = "Records/Controllers/Player/CharacterControllerStub.dbr";
    static constexpr int32_t kConversationCooldownMs = 1000;
    static constexpr float kMarkerHeight = 3.0f;

    Npc();
    ~Npc() override;

    // --- Entity ---

    void Load(const LoadTable& record) override;
    /// The NPC's own member keys, each with its default. The alert animation and the attraction
    /// times are read beside them: the one is a resource, the others are read only for an attractor.
    static std::span<const RecordKey<Npc>> RecordKeys();
    void AddMapMarkers(std::vector<MapMarker>& markers) override;
    void UpdateOutOfView(int elapsedMs) override;
    void InitialUpdate() override;
    void WriteReplicationData(NetPacketWriter& writer) const override;
    void ReadReplicationData(NetPacketReader& reader) override;
    void ApplyReplicationData() override;
    bool IsKeptInLevelState() const override { return stateChanged_; }
    void SaveState(BinaryWriter& writer) const override;
    void LoadState(MemoryReader& reader) override;
    bool IsUniqueByRecordName() const override { return true; }
    void Update(int elapsedMs) override;

    // --- Character ---

    bool CanBeLooted() const override;
    /// Appends the id to the partners, duplicates allowed.
    bool AddDialogCounter(uint32_t id) override;
    bool UsesLightweightSetup() const override;

    // --- Npc operations ---

    /// Creates the controller named by the controller record and empties that record.
    virtual void CreateController();
    /// A character engages the NPC: it talks, and the item waiting for it is thrown from the NPC's
    /// hand unless the local player already carries one of that record.
    virtual void Engage(uint32_t characterId, bool flag1, bool flag2);
    virtual void* GetAlertObject() const { return nullptr; }
    virtual Resource* GetAlertAnimation() const { return alertAnimation_; }
    virtual float GetAlertAnimSpeed() const { return alertAnimSpeed_; }
    virtual void SetNpcFlag(bool on) { npcFlag_ = on; }
    virtual bool GetNpcFlag() const { return npcFlag_; }
    virtual void StartConversation(uint32_t characterId);
    /// Offers the local player the passage this NPC keeps for him, when its end lies in a region.
    void StartBoatPassage(const Player& player) const;
    virtual bool IsMerchant() const { return false; }
    virtual void PlayDialogSound(const SoundDescriptor& sound) {}
    /// Installs the conversation pack of the record (none for an empty name) for the action;
    /// nothing while the local player keeps a boat passage with this NPC.
    virtual void SetDialogPak(const std::string& recordName, TriggerAction* action, bool noPrimaryDialog);
    virtual uint32_t GetFirstPartner() const { return partners_.empty() ? 0 : partners_.front(); }
    /// Appends the id unless it is listed already.
    virtual void AddPartner(uint32_t id);
    /// Removes the first occurrence of the id.
    virtual void RemovePartner(uint32_t id);
    virtual bool HasPartners() const { return !partners_.empty(); }
    virtual bool IsNpc() const { return true; }

    // --- Quest illumination and hand-outs ---

    void SetIlluminationType(int32_t type) { illuminationType_ = type; }
    int32_t GetIlluminationType() const { return illuminationType_; }
    /// Lights the NPC up for the action (null: none), or deluminates it when the action is done.
    void Illuminate(TriggerAction* action);
    void Deluminate();
    void AddBoatPassage(const std::string& tag, int32_t x, int32_t y, int32_t z);
    /// Inserts or replaces the item that the character receives when engaging.
    void AddPendingItem(uint32_t characterId, const std::string& itemRecord);
    const std::map<uint32_t, std::string>& GetPendingItems() const { return pendingItems_; }
    /// Distance to the local player's actor; 0 without a local player.
    float GetDistanceToLocalPlayer() const;
    bool CanBeAttracted() const { return canBeAttracted_; }
    bool IsAttractor() const { return isNpcAttractor_; }
    /// 0 for no attractor, else milliseconds drawn from the attraction time range.
    int32_t RollAttractionTime() const;
    /// Replaces the controller by one of the record (the herd manager swaps controllers).
    void SetController(const std::string& recordName);
    /// Restores the illumination, dialog and boat links of the local player's NPC memory.
    void RestorePlayerLinks();
    /// Shows the marker of the record; an empty name or the current record changes nothing.
    void SetMarker(const std::string& recordName);
    void RemoveMarker();
    void ShowTertiaryEffect();
    void RemoveTertiaryEffect();

    // --- Read by the controller, the conversation window and tests ---

    const std::vector<uint32_t>& GetPartners() const { return partners_; }
    const std::string& GetDialogPakName() const { return dialogPakName_; }
    int32_t GetDialogCountdown() const { return dialogCountdownMs_; }
    int32_t GetConversationCooldown() const { return conversationCooldownMs_; }
    bool IsStateChanged() const { return stateChanged_; }
    const std::string& GetMarkerRecord() const { return markerEffectRecord_; }
    uint32_t GetMarkerId() const { return markerEffectId_; }
    uint32_t GetTertiaryEffectId() const { return tertiaryEffectId_; }
    const std::string& GetMessageFileName() const { return messageFileName_; }
    const std::string& GetMessageDialogTag() const { return messageDialogTag_; }
    float GetMessageScrollRate() const { return messageScrollRate_; }
    const std::string& GetAIType() const { return aiType_; }
    bool IsIncludedInMap() const { return includeInMap_; }
    bool IsAvailableForConversations() const { return availableForConversations_; }
    bool IsInHerd() const { return isInHerd_; }
    const std::string& GetHerderFor() const { return herderFor_; }
    const std::string& GetControllerRecord() const { return controllerRecord_; }
    /// The quest actions the NPC acts for, looked up by id: a reset of the quests deletes them.
    TriggerAction* GetIlluminationAction() const;
    TriggerAction* GetDialogAction() const;
    /// The conversation pack, or null.
    DialogPak* GetDialogPak() const { return dialogPak_.get(); }

protected:
    void SetStateChanged() { stateChanged_ = true; }
    void SetDialogCountdown(int32_t ms) { dialogCountdownMs_ = ms; }
    void SetDialogAction(TriggerAction* action);
    void AppendPartner(uint32_t id) { partners_.push_back(id); }
    /// The marker of a deluminated NPC, by illumination type.
    void ShowDeluminatedMarker();
    /// A non-player character speaks through an NpcDialogPak; merchants make their own kind.
    virtual std::unique_ptr<DialogPak> MakeDialogPak(const std::string& recordName) const;
    /// The rules' game-UI interface, when one is registered.
    static GameUIInterface* ConversationWindows();
    /// Hands the pack to the conversation window that shows it; false when none does.
    bool HandPakToDialogWindow();
    /// The old pack goes and one is made from the record (none when it does not exist).
    void ReplaceDialogPak(const std::string& recordName);
    /// Turns the marker about the vertical axis towards the camera.
    void FaceMarkerToCamera();

private:
    std::vector<uint32_t> partners_;
    std::string dialogPakName_;
    /// Made from dialogPakName_; null when that record does not exist.
    std::unique_ptr<DialogPak> dialogPak_;
    int32_t illuminationType_ = static_cast<int32_t>(NpcIllumination::None);
    int32_t dialogCountdownMs_ = -1;
    bool stateChanged_ = false;
    static constexpr uint32_t kNoAction = 0xFFFFFFFFu;
    uint32_t illuminationActionId_ = kNoAction;
    uint32_t dialogActionId_ = kNoAction;
    std::string messageFileName_;
    std::string messageDialogTag_;
    float messageScrollRate_{};
    std::string aiType_;
    Resource* alertAnimation_ = nullptr;
    float alertAnimSpeed_{};
    bool npcFlag_ = true;
    bool includeInMap_{};
    std::string tertiaryEffectRecord_;
    uint32_t tertiaryEffectId_ = 0;
    uint32_t markerEffectId_ = 0;
    std::string markerEffectRecord_;
    bool availableForConversations_{};
    int32_t conversationCooldownMs_ = 0;
    bool isInHerd_{};
    std::string herderFor_;
    bool isNpcAttractor_{};
    int32_t attractionTimeMin_ = 0;
    int32_t attractionTimeMax_ = 0;
    bool canBeAttracted_{};
    std::string controllerRecord_;
    std::map<uint32_t, std::string> pendingItems_;
    uint16_t replicatedSeed_ = 0;
    std::array<uint32_t, Character::kRandomGearSlots> replicatedGear_{};
    bool hasReplicatedGear_ = false;
};

} // namespace GAME
