/*
 * Runs the quests of a game: loads them from the world's quest files, updates their active
 * triggers and routes game events to the conditions and actions waiting for a record name. Update
 * drives the triggers first, then what a conversation held back, then the timed conditions. Fired
 * triggers and rewards are recorded as they happen, so that the replay functions can apply them
 * again after loading. The quests are owned here, and the trigger, listener and timer lists point
 * into them, so those lists are emptied first. Lists that a called trigger or action may change
 * are copied or swapped out before the walk.
 */
#include "Game/Quests/QuestRepository.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Characters/Monster.h"
#include "Game/Quests/CreatureActions.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/QuestStateSaveThread.h"
#include "Game/Quests/TriggerConditions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Bytes/Crc32.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

QuestRepository* gRepository = nullptr;

/// Hands every trigger of every step of the quests to the visit, the unfired ones when the flags
/// ask for them and the fired ones when they ask for those, in the quests' and steps' order.
template <class Visit>
void ForEachTriggerOf(const std::vector<std::unique_ptr<Quest>>& quests, uint32_t flags, Visit&& visit) {
    for (const auto& quest : quests) {
        for (int s = 0; s < quest->GetStepCount(); ++s) {
            const QuestStep& step = *quest->GetStep(s);
            for (int t = 0; t < step.GetTriggerCount(); ++t) {
                const Trigger& trigger = *step.GetTrigger(t);
                // A trigger is in one of the two states, so flags with neither bit visit nothing.
                // A step's own trigger is not among its numbered triggers and is not visited;
                // ReplayFiredTriggers deals with it separately.
                const uint32_t wanted =
                    trigger.HasFired() ? QuestRepository::kFiredTriggers : QuestRepository::kUnfiredTriggers;
                if ((flags & wanted) != 0) {
                    visit(trigger);
                }
            }
        }
    }
}

/// The listeners of a name, copied: a listener may register others while it is told.
template <class Map>
auto ListenersOf(const Map& map, const std::string& key) {
    auto found = map.find(key);
    // A name nobody waits for gives an empty list and leaves the map unchanged, where operator[]
    // would add an entry.
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}

} // namespace

struct QuestRepository::Handlers {
    explicit Handlers(QuestRepository* owner) {
        conversationBegin.SetOwner(owner);
        completeQuestNow.SetOwner(owner);
        creatureInitialUpdate.SetOwner(owner);
        enterBoundingVolume.SetOwner(owner);
        genericEntityInitialUpdate.SetOwner(owner);
        creatureDeath.SetOwner(owner);
        reward.SetOwner(owner);
    }
    ConversationBeginHandler<QuestRepository> conversationBegin;
    CompleteQuestNowHandler<QuestRepository> completeQuestNow;
    CreatureInitialUpdateHandler<QuestRepository> creatureInitialUpdate;
    EnterBoundingVolumeHandler<QuestRepository> enterBoundingVolume;
    GenericEntityInitialUpdateHandler<QuestRepository> genericEntityInitialUpdate;
    CreatureDeathHandler<QuestRepository> creatureDeath;
    RewardHandler<QuestRepository> reward;
};

QuestRepository& QuestRepository::Get() {
    if (gRepository == nullptr) {
        gRepository = new QuestRepository();
    }
    return *gRepository;
}

void QuestRepository::DestroyInstance() {
    // The pointer is cleared only after the delete, so a Get called while the quests are being
    // destroyed still yields this instance instead of creating a second one. A Get after this
    // function starts a new, empty repository.
    delete gRepository;
    gRepository = nullptr;
}

QuestRepository::QuestRepository()
    : saveThread_(std::make_unique<QuestStateSaveThread>()), handlers_(std::make_unique<Handlers>(this)) {
    saveThread_->Start();
    saveThread_->SetPriority(Thread::kPriorityMinimum);
}

QuestRepository::~QuestRepository() {
    // Listener lists point into the quests; empty them first.
    activeTriggers_.clear();
    conversationListeners_.clear();
    creatureInitialUpdateListeners_.clear();
    enterVolumeListeners_.clear();
    genericEntityInitialUpdateListeners_.clear();
    creatureDeathListeners_.clear();
    deferredActions_.clear();
    pendingTimedConditions_.clear();
    timedConditions_.clear();
    quests_.clear();
    saveThread_->Quit();
    handlers_.reset();
}

// ---------------------------------------------------------------------------------------------
// Loading and life

void QuestRepository::LoadQuestFiles() {
    World* current = TheEngine().GetWorld();
    if (current == nullptr) {
        return;
    }
    World& world = *current;
    for (int i = 0; i < world.GetNumQuestFiles(); ++i) {
        LoadQuestFile(world.QuestFileName(i));
    }
}

Quest* QuestRepository::LoadQuestFile(const std::string& fileName) {
    const UniqueId questId = Quest::IdOfFileName(fileName);
    // The id comes from the normalised name, so a second request for the same file returns the
    // quest already held, with its progress, and reads nothing.
    if (Quest* held = FindQuest(questId)) {
        return held;
    }
    uint32_t checksum = 0;
    {
        FileSystem* files = GetFileSystem();
        std::unique_ptr<File> file = files != nullptr ? files->OpenFile(fileName, 0) : nullptr;
        if (file == nullptr) {
            Engine::Log(Engine::kLogError, "Quest file '%s' could not be opened", fileName);
            return nullptr;
        }
        const uint32_t size = file->GetSize();
        const uint8_t* bytes = size > 0 ? file->MapAll() : nullptr;
        checksum = bytes != nullptr ? Crc32(bytes, static_cast<int>(size)) : 0;
        file->Unmap();
        files->CloseFile(file);
    }
    auto quest = MakeQuest();
    quest->SetFileChecksum(checksum);
    IOStreamRead stream(fileName, IOStreamRead::kGameFile, false, 0);
    quest->StreamDefinition(stream);
    // Bytes left over count as damage just as a failed read does: they mean that the file and
    // StreamDefinition disagree about the layout. The quest is not in quests_ yet, so a damaged
    // one is simply destroyed on return.
    const bool damaged = !stream.IsOpen() || stream.IsDamaged() || !stream.AtEnd();
    stream.Close();
    if (damaged) {
        // Half a quest would run steps out of order or never end; leave it out altogether.
        Engine::Log(Engine::kLogError, "Quest file '%s' is damaged and was not loaded", fileName);
        return nullptr;
    }
    return &AddQuest(std::move(quest), fileName);
}

std::unique_ptr<Quest> QuestRepository::MakeQuest() const {
    // The top byte of the id is the index the quest will have once AddQuest appends it, and
    // GetActionById and GetConditionById rely on that. With two quests held, the third gets
    // 0x02000000. So no other quest may be added between MakeQuest and AddQuest.
    return std::make_unique<Quest>(static_cast<uint32_t>(quests_.size() & 0xff) << 24);
}

Quest& QuestRepository::AddQuest(std::unique_ptr<Quest> quest, const std::string& fileName) {
    Quest& added = *quest;
    quests_.push_back(std::move(quest));
    // SetIdentity also registers the quest for FindQuest; until this call a second load of the
    // same file would not find it.
    added.SetIdentity(Quest::IdOfFileName(fileName), fileName);
    return added;
}

Quest* QuestRepository::GetQuest(int index) const {
    return index >= 0 && index < GetQuestCount() ? quests_[static_cast<size_t>(index)].get() : nullptr;
}

void QuestRepository::Reset() {
    {
        CriticalSectionLock lock(lock_);
        // The lists that point into the quests go before quests_ itself, so they hold no dangling
        // pointers while the quests are destroyed.
        activeTriggers_.clear();
        conversationListeners_.clear();
        questsByWord_.clear();
        creatureInitialUpdateListeners_.clear();
        enterVolumeListeners_.clear();
        genericEntityInitialUpdateListeners_.clear();
        creatureDeathListeners_.clear();
        deferredActions_.clear();
        pendingTimedConditions_.clear();
        timedConditions_.clear();
        quests_.clear();
        firedTriggers_.clear();
        loggedQuests_.clear();
        satisfiedConditions_.clear();
        discardedQuests_.clear();
        proxySpawnMessages_.clear();
        rewards_.clear();
        // Messages of the game that ended must not reach the next one.
        deferredMessages_.clear();
        conversationActive_ = false;
    }
    // Sent after the lock is released and with the lists already empty, so a handler can call back
    // into the repository and start filling it anew.
    GameEvent_QuestReset event;
    EventManager::Instance()->SendEvent(event, "GameEvent_QuestReset");
}

void QuestRepository::Update(int elapsedMs) {
    // The saver works from snapshots, so the lock guards only the list itself: triggers fire
    // events, whose handlers take their own locks and come back here.
    std::vector<Trigger*> active;
    {
        CriticalSectionLock lock(lock_);
        active = activeTriggers_;
    }
    for (Trigger* trigger : active) {
        trigger->Update(false);
    }
    if (!conversationActive_) {
        // While a conversation runs the queues are kept; EndConversation, or the first Update
        // after it, empties them.
        ProcessDeferred();
    }
    // New timers join before the time is subtracted: a condition scheduled for 1.0 s stands at
    // 0.75 s after an Update of 250 ms, and one scheduled with 0 s is due in this same call.
    for (auto& pending : pendingTimedConditions_) {
        timedConditions_.push_back(pending);
    }
    pendingTimedConditions_.clear();
    const float elapsed = static_cast<float>(elapsedMs) * 0.001f;
    // A condition updating its trigger may schedule more; those wait in the pending list.
    std::vector<std::pair<TriggerCondition*, float>> timed;
    timed.swap(timedConditions_);
    for (auto& [condition, seconds] : timed) {
        seconds -= elapsed;
        if (seconds > 0.0f) {
            timedConditions_.emplace_back(condition, seconds);
        } else if (!condition->IsSatisfied()) {
            // The flag must be set before the trigger looks at its conditions. A condition that
            // was satisfied by other means in the meantime does not get here, so its trigger is
            // not updated again on the timer's account.
            condition->SetSatisfied(true);
            condition->UpdateTrigger(false);
        }
    }
}

void QuestRepository::ProcessDeferred() {
    std::vector<std::pair<TriggerAction*, uint32_t>> actions;
    // Swapping first leaves the member list empty, so an action deferred while these run starts a
    // new queue instead of changing the one being walked.
    actions.swap(deferredActions_);
    for (auto& [action, target] : actions) {
        // Executed directly and not through ExecuteAction, which would put it back in the queue if
        // a conversation had begun again.
        action->Execute(target, false);
    }
    std::vector<std::pair<std::unique_ptr<QuestNetMsg>, uint32_t>> messages;
    messages.swap(deferredMessages_);
    for (auto& [message, recipient] : messages) {
        SendQuestNetMsg(*message, recipient);
    }
}

void QuestRepository::EndConversation() {
    // Cleared before the queues run, since actions set off by them may come through ExecuteAction
    // and would otherwise be deferred again.
    conversationActive_ = false;
    ProcessDeferred();
}

void QuestRepository::RebuildActiveTriggers() {
    CriticalSectionLock lock(lock_);
    activeTriggers_.clear();
    for (auto& quest : quests_) {
        quest->CollectActiveTriggers(activeTriggers_);
    }
}

// ---------------------------------------------------------------------------------------------
// Trigger support

void QuestRepository::ExecuteAction(TriggerAction& action, uint32_t target) {
    if (conversationActive_ && action.IsDeferredDuringConversation()) {
        // Keeps the action's address, not a copy, so the action must live until the queue is run
        // or Reset empties it.
        deferredActions_.emplace_back(&action, target);
        return;
    }
    action.Execute(target, false);
}

void QuestRepository::RecordFiredTrigger(const UniqueId& questId, int32_t stepIndex, int32_t triggerIndex,
                                         uint32_t target) {
    CriticalSectionLock lock(lock_);
    const FiredTrigger record{questId, stepIndex, triggerIndex, target};
    // The target is part of the record. An equal record is dropped, so that ReplayFiredTriggers
    // does not run the same actions twice.
    if (std::find(firedTriggers_.begin(), firedTriggers_.end(), record) == firedTriggers_.end()) {
        firedTriggers_.push_back(record);
    }
}

void QuestRepository::ScheduleConditionSatisfied(TriggerCondition* condition, float seconds) {
    if (condition != nullptr) {
        pendingTimedConditions_.emplace_back(condition, seconds);
    }
}

TriggerAction* QuestRepository::GetActionById(uint32_t id) const {
    // The four bytes are indexes from the quest down to the action: 0x02010300 is quest 2, step 1,
    // trigger 3, action 0. A first byte beyond the held quests gives null, and each further level
    // is tried only when the one above it exists.
    const Quest* quest = GetQuest(static_cast<int>(id >> 24));
    const QuestStep* step = quest != nullptr ? quest->GetStep(static_cast<int>((id >> 16) & 0xff)) : nullptr;
    const Trigger* trigger = step != nullptr ? step->GetTrigger(static_cast<int>((id >> 8) & 0xff)) : nullptr;
    return trigger != nullptr ? trigger->GetAction(static_cast<int>(id & 0xff)) : nullptr;
}

TriggerCondition* QuestRepository::GetConditionById(uint32_t id) const {
    // The layout is that of GetActionById, so one id may name both an action and a condition; the
    // caller must know which kind it holds.
    const Quest* quest = GetQuest(static_cast<int>(id >> 24));
    const QuestStep* step = quest != nullptr ? quest->GetStep(static_cast<int>((id >> 16) & 0xff)) : nullptr;
    const Trigger* trigger = step != nullptr ? step->GetTrigger(static_cast<int>((id >> 8) & 0xff)) : nullptr;
    return trigger != nullptr ? trigger->GetCondition(static_cast<int>(id & 0xff)) : nullptr;
}

Quest* QuestRepository::FindQuest(const UniqueId& questId) const {
    auto found = questsByWord_.find(questId.GetWord(0));
    if (found == questsByWord_.end()) {
        return nullptr;
    }
    // The map is keyed by the first word of the id alone, so several quests can share an entry and
    // the full id decides.
    for (Quest* quest : found->second) {
        if (quest->GetQuestId() == questId) {
            return quest;
        }
    }
    return nullptr;
}

void QuestRepository::RegisterQuest(const UniqueId& questId, Quest* quest) {
    std::vector<Quest*>& list = questsByWord_[questId.GetWord(0)];
    // A pointer already listed is not added again, so registering the same quest twice under one
    // id does no more than registering it once.
    if (std::find(list.begin(), list.end(), quest) == list.end()) {
        list.push_back(quest);
    }
}

std::vector<TriggerAction*> QuestRepository::FindActions(std::string_view className, uint32_t flags) const {
    std::vector<TriggerAction*> found;
    ForEachTriggerOf(quests_, flags, [&](const Trigger& trigger) {
        for (int a = 0; a < trigger.GetActionCount(); ++a) {
            // The match is on the exact type name, which is what lets CompleteAnimationConditions
            // cast the results statically to the class it asked for.
            if (className == trigger.GetAction(a)->GetTypeName()) {
                found.push_back(trigger.GetAction(a));
            }
        }
    });
    return found;
}

std::vector<TriggerCondition*> QuestRepository::FindConditions(std::string_view className, uint32_t flags) const {
    std::vector<TriggerCondition*> found;
    ForEachTriggerOf(quests_, flags, [&](const Trigger& trigger) {
        for (int c = 0; c < trigger.GetConditionCount(); ++c) {
            TriggerCondition* condition = trigger.GetCondition(c);
            // The flags need a bit from each of two pairs: fired or unfired for the trigger,
            // satisfied or unsatisfied for the condition. With either pair left out, nothing is
            // found.
            const bool wanted = condition->IsSatisfied() ? (flags & kSatisfied) != 0 : (flags & kUnsatisfied) != 0;
            if (wanted && className == condition->GetTypeName()) {
                found.push_back(condition);
            }
        }
    });
    return found;
}

void QuestRepository::AddLoggedQuest(const UniqueId& questId) {
    if (std::find(loggedQuests_.begin(), loggedQuests_.end(), questId) == loggedQuests_.end()) {
        loggedQuests_.push_back(questId);
    }
}

template <class Listener>
void QuestRepository::AddListener(ListenerMap<Listener>& map, std::string_view record, Listener* listener) {
    if (listener == nullptr) {
        return;
    }
    // The key is normalised here and again when an event arrives, so differing spellings of one
    // record meet in the same list; a listener registered twice for it is told once.
    std::vector<Listener*>& list = map[GetNormalizedPath(record)];
    if (std::find(list.begin(), list.end(), listener) == list.end()) {
        list.push_back(listener);
    }
}

void QuestRepository::AddConversationListener(std::string_view personRecord, Condition_ConversationStart* condition) {
    AddListener(conversationListeners_, personRecord, condition);
}

void QuestRepository::AddCreatureInitialUpdateListener(std::string_view creatureRecord,
                                                       CreatureInitialUpdateListener* listener) {
    AddListener(creatureInitialUpdateListeners_, creatureRecord, listener);
}

void QuestRepository::AddEnterVolumeListener(std::string_view volumeRecord, Condition_EnterVolume* condition) {
    AddListener(enterVolumeListeners_, volumeRecord, condition);
}

void QuestRepository::AddGenericEntityInitialUpdateListener(std::string_view entityRecord,
                                                            GenericEntityInitialUpdateListener* listener) {
    AddListener(genericEntityInitialUpdateListeners_, entityRecord, listener);
}

void QuestRepository::AddCreatureDeathListener(std::string_view creatureRecord, CreatureDeathListener* listener) {
    AddListener(creatureDeathListeners_, creatureRecord, listener);
}

// ---------------------------------------------------------------------------------------------
// Replays after loading

void QuestRepository::ReplayFiredTriggers() {
    // Replayed actions raise events whose handlers may record again: act on a copy, unlocked.
    std::vector<FiredTrigger> records;
    {
        CriticalSectionLock lock(lock_);
        records = firedTriggers_;
    }
    for (const FiredTrigger& record : records) {
        Quest* quest = FindQuest(record.questId);
        // A record whose quest is not loaded, for instance because its file was damaged, is
        // skipped.
        if (quest == nullptr) {
            continue;
        }
        // Comes before the replay, so that the actions find the quest started, and holds even when
        // the record's step or trigger cannot be found.
        quest->SetStarted();
        QuestStep* step = quest->GetStep(record.stepIndex);
        Trigger* trigger = step != nullptr ? step->GetTrigger(record.triggerIndex) : nullptr;
        if (trigger != nullptr) {
            trigger->ReplayActions(record.target);
        }
    }
    // A step's own trigger fired when the step completed, against the local player, but is kept
    // in no record: without this, what it changed lastingly (the words a quest gives a
    // townsperson, a door it opened) would be lost with every load, and a quest could no longer be
    // finished in a game that was continued.
    const uint32_t localPlayer = TheGameEngine().GetLocalPlayerId();
    for (int q = 0; q < GetQuestCount(); ++q) {
        Quest* quest = GetQuest(q);
        for (int s = 0; quest != nullptr && s < quest->GetStepCount(); ++s) {
            QuestStep* step = quest->GetStep(s);
            if (step != nullptr && step->IsComplete()) {
                step->GetStepTrigger().ReplayActions(localPlayer);
            }
        }
    }
}

void QuestRepository::ReplayRewards() {
    std::vector<Reward> rewards;
    {
        CriticalSectionLock lock(lock_);
        rewards = rewards_;
    }
    for (const Reward& reward : rewards) {
        GameEvent_Reward event;
        // Marks the event as a replay, so that OnReward does not record the reward a second time.
        event.replay = 1;
        event.questId = reward.questId;
        event.region = reward.region;
        event.locationTag = reward.locationTag;
        event.titleTag = reward.titleTag;
        event.text = reward.text;
        EventManager::Instance()->SendEvent(event, "GameEvent_Reward");
    }
}

void QuestRepository::CompleteAnimationConditions() {
    std::vector<std::string> animated;
    // Actions of fired triggers stand for animations already started. An unsatisfied condition
    // that waits for the end of an animation of the same character is handed a made-up completion
    // event below, as if the animation had just ended.
    for (TriggerAction* action : FindActions("Action_NpcPlayAnimation", kFiredTriggers)) {
        animated.push_back(GetNormalizedPath(static_cast<Action_NpcPlayAnimation*>(action)->GetNpcRecord()));
    }
    for (TriggerCondition* condition :
         FindConditions("Condition_AnimationCompleted", kUnfiredTriggers | kUnsatisfied)) {
        auto* animation = static_cast<Condition_AnimationCompleted*>(condition);
        const std::string name = GetNormalizedPath(animation->GetCharacterRecord());
        if (std::find(animated.begin(), animated.end(), name) != animated.end()) {
            GameEvent_AnimationCompleted event;
            event.recordName = animation->GetCharacterRecord();
            animation->OnAnimationCompleted(event);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Event routing

void QuestRepository::OnConversationBegin(const GameEvent_ConversationBegin& event) {
    for (Condition_ConversationStart* condition :
         ListenersOf(conversationListeners_, GetNormalizedPath(event.npcRecordName))) {
        condition->OnConversationBegin(event.npcRecordName, event.characterId);
    }
}

void QuestRepository::OnCompleteQuestNow(const GameEvent_CompleteQuestNow& event) {
    const UniqueId questId = Quest::IdOfFileName(event.questFile);
    auto found = questsByWord_.find(questId.GetWord(0));
    if (found == questsByWord_.end()) {
        return;
    }
    // Every quest whose id begins with the same word is asked; CompleteNow ignores those the event
    // does not name. The list is copied, so that effects of completing a quest cannot change it
    // during the walk.
    const std::vector<Quest*> quests = found->second;
    for (Quest* quest : quests) {
        quest->CompleteNow(event);
    }
}

void QuestRepository::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    for (CreatureInitialUpdateListener* listener :
         ListenersOf(creatureInitialUpdateListeners_, GetNormalizedPath(event.recordName))) {
        listener->OnCreatureInitialUpdate(event);
    }
}

void QuestRepository::OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& event) {
    // The event carries object ids but the listeners are filed by record name, so the volume must
    // still exist to be looked up.
    const Object* volume = ObjectManager::Instance().GetObject(event.volumeId);
    if (volume == nullptr) {
        return;
    }
    for (Condition_EnterVolume* condition :
         ListenersOf(enterVolumeListeners_, GetNormalizedPath(volume->GetObjectNameString()))) {
        condition->OnEnterVolume(event.volumeId, event.entityId);
    }
}

void QuestRepository::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    for (GenericEntityInitialUpdateListener* listener :
         ListenersOf(genericEntityInitialUpdateListeners_, GetNormalizedPath(event.recordName))) {
        listener->OnGenericEntityInitialUpdate(event);
        // Past this point only a machine with server authority goes on, and only for objects that
        // are proxies: it reports what the proxy spawned. A client stops here and learns of the
        // spawn by message.
        if (!TheGameEngine().IsServerAuthority()) {
            continue;
        }
        const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId);
        if (proxy == nullptr) {
            continue;
        }
        std::vector<uint32_t> creatures;
        proxy->GetSpawnedIds(creatures);
        std::vector<uint32_t> fixedItems;
        proxy->GetFixedItemIds(fixedItems);
        QuestNetMsg_ProxySpawn message(gGameEngine->GetLocalPlayerId(),
                                       static_cast<int32_t>(RecordNameToIndex(proxy->GetObjectNameString())),
                                       std::move(creatures), std::move(fixedItems));
        // Set before the copy is kept below. The wire form leaves the proxy id out, so a receiver
        // sees 0 while the kept message knows it.
        message.SetProxyId(event.objectId);
        SendQuestNetMsg(message, 0);
        proxySpawnMessages_.push_back(std::make_unique<QuestNetMsg_ProxySpawn>(message));
    }
}

void QuestRepository::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    auto listeners = ListenersOf(creatureDeathListeners_, GetNormalizedPath(event.recordName));
    if (listeners.empty()) {
        // No listener waits for the creature's own record, so the name of the proxy that spawned
        // it is tried instead. A dead object that is no monster, or has no proxy name, ends the
        // search.
        const auto* monster = ObjectManager::Instance().GetObject<Monster>(event.deadId);
        if (monster == nullptr || monster->GetSpawnProxyName().empty()) {
            return;
        }
        listeners = ListenersOf(creatureDeathListeners_, GetNormalizedPath(monster->GetSpawnProxyName()));
    }
    for (CreatureDeathListener* listener : listeners) {
        listener->OnCreatureDeath(event);
    }
}

void QuestRepository::OnReward(const GameEvent_Reward& event) {
    // ReplayRewards sends the stored rewards through this same event. Recording them again would
    // double the list with each replay: 3 rewards would become 6.
    if (event.replay != 0) {
        return;
    }
    CriticalSectionLock lock(lock_);
    rewards_.push_back(Reward{event.questId, event.region, event.locationTag, event.titleTag, event.text});
}

} // namespace GAME
