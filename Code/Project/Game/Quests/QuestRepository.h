// The owner of every quest of the loaded map and the hub of quest logic: it reads the quest files
// the world lists, updates the active triggers once per frame, holds back actions while a
// conversation is open, counts down timed conditions, routes the world's named events to the
// conditions and actions that registered for them by record name, keeps what a saved game needs
// beyond the per-quest state and replays it after loading, and carries the quest messages of a
// network game. One instance, made on first use; main thread, except the save thread, which only
// sees snapshots the main thread took (see QuestStateSaveThread).
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Utility/Math/UniqueId.h"
#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Condition_ConversationStart;
class Condition_EnterVolume;
class CreatureDeathListener;
class CreatureInitialUpdateListener;
class GenericEntityInitialUpdateListener;
class IOStream;
class Quest;
class QuestStateSaveThread;
class Trigger;
class TriggerAction;
class TriggerCondition;
struct QuestSaveRequest;

class QuestRepository {
public:
    /// A fired trigger with the target it fired for, replayed after loading.
    struct FiredTrigger {
        UniqueId questId;
        int32_t stepIndex = 0;
        int32_t triggerIndex = 0;
        uint32_t target = 0;
        bool operator==(const FiredTrigger&) const = default;
    };
    /// A reward announced to the player, announced again after loading.
    struct Reward {
        UniqueId questId;
        int32_t region = 0;
        std::string locationTag;
        std::string titleTag;
        std::wstring text;
    };
    /// Flags of FindActions and FindConditions.
    static constexpr uint32_t kUnfiredTriggers = 1;
    static constexpr uint32_t kFiredTriggers = 2;
    static constexpr uint32_t kUnsatisfied = 4;
    static constexpr uint32_t kSatisfied = 8;

    static QuestRepository& Get();
    /// Ends the instance (program end and tests): quests are deleted and the save thread joined.
    static void DestroyInstance();
    ~QuestRepository();
    QuestRepository(const QuestRepository&) = delete;
    QuestRepository& operator=(const QuestRepository&) = delete;

    // Life and loading.
    /// Reads the quests the world lists for the loaded map.
    void LoadQuestFiles();
    /// Reads one listed quest file; a file that cannot be read or is damaged is logged and skipped.
    Quest* LoadQuestFile(const std::string& fileName);
    /// Drops all quests and all state, then raises "GameEvent_QuestReset".
    void Reset();
    void Update(int elapsedMs);
    void ReplayFiredTriggers();
    void ReplayRewards();
    void CompleteAnimationConditions();

    // Saves (the folders end with their separator).
    void SaveQuests(const std::string& mainFolder, const std::string& backupFolder, const std::string& listFileName,
                    uint32_t saveSlot, const std::string& playerName, bool threaded);
    /// Reads all quest state. Every file must be whole (its seal matches, or, for a file saved
    /// before seals, it reads to its end): a main folder with an interrupted save or any damaged
    /// file is left aside whole and the backup folder read instead, which answers true. A damaged
    /// file of the backup folder is not applied: that quest starts afresh.
    bool LoadQuests(const std::string& folder, const std::string& listFileName, uint32_t saveSlot, bool fromBackup);
    /// Returns once no save is waiting or running.
    void WaitForSave();
    /// Reads (or writes at once) the per-quest files of the folder.
    void SaveQuestStates(const std::string& folder, bool writing, uint32_t saveSlot, bool backupPass);
    /// Writes the quest list, or reads it; a reader that finds a record cut short keeps the lists
    /// as they were and answers false.
    bool StreamQuestList(IOStream& stream);
    void StreamQuestFileState(IOStream& stream, Quest& quest);
    void DiscardQuestState(Quest& quest);
    /// "%08x%08x%08x%08x.que" of the quest id's words.
    static std::string StateFileName(const UniqueId& questId);
    /// The backup folder of a main folder: "/backup" before the third "/" from the end.
    static std::string BackupFolderOf(const std::string& folder);

    // Conversation gate.
    void SetConversationActive(bool active) { conversationActive_ = active; }
    void EndConversation();
    bool IsConversationActive() const { return conversationActive_; }
    void ProcessDeferred();

    // Trigger support.
    void ExecuteAction(TriggerAction& action, uint32_t target);
    void RecordFiredTrigger(const UniqueId& questId, int32_t stepIndex, int32_t triggerIndex, uint32_t target);
    void ScheduleConditionSatisfied(TriggerCondition* condition, float seconds);
    TriggerAction* GetActionById(uint32_t id) const;
    TriggerCondition* GetConditionById(uint32_t id) const;
    Quest* FindQuest(const UniqueId& questId) const;
    void RegisterQuest(const UniqueId& questId, Quest* quest);
    std::vector<TriggerAction*> FindActions(std::string_view className, uint32_t flags) const;
    std::vector<TriggerCondition*> FindConditions(std::string_view className, uint32_t flags) const;
    void AddLoggedQuest(const UniqueId& questId);
    const std::vector<UniqueId>& GetLoggedQuests() const { return loggedQuests_; }

    void AddConversationListener(std::string_view personRecord, Condition_ConversationStart* condition);
    void AddCreatureInitialUpdateListener(std::string_view creatureRecord, CreatureInitialUpdateListener* listener);
    void AddEnterVolumeListener(std::string_view volumeRecord, Condition_EnterVolume* condition);
    void AddGenericEntityInitialUpdateListener(std::string_view entityRecord,
                                               GenericEntityInitialUpdateListener* listener);
    void AddCreatureDeathListener(std::string_view creatureRecord, CreatureDeathListener* listener);

    // Network.
    void SendQuestNetMsg(const QuestNetMsg& message, uint32_t recipient);
    void DeferQuestNetMsg(const QuestNetMsg& message, uint32_t recipient);
    /// The sender is the packet's: a peer speaks only for itself, and only the host for kills,
    /// satisfied conditions and proxy spawns.
    void ReceiveQuestNetMsg(const std::vector<uint32_t>& list, uint32_t sender);
    void HandleNetMessage(const QuestNetMsg& message);
    void SendSatisfiedConditions(uint32_t player);
    void ReceiveSatisfiedConditions(const std::vector<uint32_t>& list, uint32_t sender);
    void MergeSatisfiedConditions(const std::set<uint32_t>& conditions);
    void CheckCriticalConditions(bool stateSync);
    void HandleProxySpawn(const QuestNetMsg_ProxySpawn& message);
    void RequestClientData();

    // Event routing (the handlers call these).
    void OnConversationBegin(const GameEvent_ConversationBegin& event);
    void OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event);
    void OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event);
    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event);
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);
    void OnCreatureDeath(const GameEvent_CreatureDeath& event);
    void OnReward(const GameEvent_Reward& event);

    int GetQuestCount() const { return static_cast<int>(quests_.size()); }
    Quest* GetQuest(int index) const;
    /// Appends a quest made in code (tools, tests) as if read from a file of that name.
    Quest& AddQuest(std::unique_ptr<Quest> quest, const std::string& fileName);
    /// A new, empty quest whose id fits the next place in the list.
    std::unique_ptr<Quest> MakeQuest() const;
    void RebuildActiveTriggers();
    const std::vector<Trigger*>& GetActiveTriggers() const { return activeTriggers_; }
    const std::vector<FiredTrigger>& GetFiredTriggers() const { return firedTriggers_; }
    const std::vector<Reward>& GetRewards() const { return rewards_; }
    const std::set<uint32_t>& GetSatisfiedConditions() const { return satisfiedConditions_; }
    const std::vector<UniqueId>& GetDiscardedQuests() const { return discardedQuests_; }
    size_t GetDeferredActionCount() const { return deferredActions_.size(); }
    size_t GetDeferredMessageCount() const { return deferredMessages_.size(); }
    CriticalSection& GetLock() { return lock_; }

private:
    QuestRepository();
    struct Handlers;
    template <class Listener>
    using ListenerMap = std::map<std::string, std::vector<Listener*>, std::less<>>;

    template <class Listener>
    static void AddListener(ListenerMap<Listener>& map, std::string_view record, Listener* listener);
    /// The state of every changed quest and the quest list, streamed into save writers now.
    std::unique_ptr<QuestSaveRequest> TakeSnapshot(const std::string& mainFolder, const std::string& backupFolder,
                                                   const std::string& listFileName, uint32_t saveSlot,
                                                   const std::string& playerName);
    bool IsDiscarded(const UniqueId& questId) const;
    enum class FileRead { kApplied, kMissing, kDamaged };
    /// Applies one per-quest file when it is whole; a damaged one leaves the quest as it was.
    FileRead ReadQuestStateFile(const std::string& path, bool handOff, uint32_t saveSlot, Quest& quest);
    /// Reads every file of the folder; false at the first damaged file, with the quests, the
    /// lists and the discarded quests put back as they were before.
    bool ReadFolderWhole(const std::string& folder, const std::string& listFileName, uint32_t saveSlot, bool handOff);
    /// Reads every file of the folder that is whole and passes over the damaged ones.
    void ReadFolderBestEffort(const std::string& folder, const std::string& listFileName, uint32_t saveSlot,
                              bool handOff);
    Quest* FindQuestOf(const TriggerCondition& condition) const;

    CriticalSection lock_;
    std::unique_ptr<QuestStateSaveThread> saveThread_;
    std::vector<std::unique_ptr<Quest>> quests_;
    std::vector<FiredTrigger> firedTriggers_;
    std::vector<Trigger*> activeTriggers_;
    std::vector<UniqueId> loggedQuests_;
    std::set<uint32_t> satisfiedConditions_;
    std::vector<UniqueId> discardedQuests_;
    std::vector<std::unique_ptr<QuestNetMsg_ProxySpawn>> proxySpawnMessages_;
    std::vector<std::pair<TriggerAction*, uint32_t>> deferredActions_;
    bool conversationActive_ = false;
    std::vector<std::pair<std::unique_ptr<QuestNetMsg>, uint32_t>> deferredMessages_;
    std::vector<std::pair<TriggerCondition*, float>> pendingTimedConditions_;
    std::vector<std::pair<TriggerCondition*, float>> timedConditions_;
    ListenerMap<Condition_ConversationStart> conversationListeners_;
    std::map<uint32_t, std::vector<Quest*>> questsByWord_;
    ListenerMap<CreatureInitialUpdateListener> creatureInitialUpdateListeners_;
    ListenerMap<Condition_EnterVolume> enterVolumeListeners_;
    ListenerMap<GenericEntityInitialUpdateListener> genericEntityInitialUpdateListeners_;
    ListenerMap<CreatureDeathListener> creatureDeathListeners_;
    std::vector<Reward> rewards_;
    std::unique_ptr<Handlers> handlers_;
};

} // namespace GAME
