/*
 * Runs a quest as a list of steps, each holding triggers that must all fire. A fired trigger
 * reports to its step, the last one completes the step, and the last step completes the quest,
 * which announces it by event. Map marker, dialog tab and action requests travel up the same
 * chain, because the quest knows its id and reaches the repository. The definition must be
 * streamed before the state, since the state is read into steps and triggers that already exist.
 * Changes at any level end in MarkChanged.
 */
#include "Game/Quests/Quest.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

// Shared by the step triggers of all steps; triggers read from a definition get ids built from the
// step id and their position.
constexpr uint32_t kStepTriggerId = 0xFFFFFFFFu;

// Looked up afresh on each call. The result may be null, which GetVariable treats as a player
// without the token.
Player* LocalPlayer() {
    return ObjectManager::Instance().GetObject<Player>(QuestLocalPlayerId());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// QuestStep

QuestStep::QuestStep(uint32_t id, Quest& quest, std::string questTitle)
    : id_(id), stepTrigger_(std::make_unique<Trigger>(kStepTriggerId)), quest_(quest),
      questTitle_(std::move(questTitle)) {
    stepTrigger_->SetQuestTitle(questTitle_);
    // The step trigger is never updated; when the step completes its actions run through the
    // step like those of the other triggers.
    stepTrigger_->SetOwner(this);
    // Gives a new step a compiled expression even if no definition is read afterwards; without one
    // IsEnabled returns false.
    CompileExpression();
}

QuestStep::~QuestStep() = default;

void QuestStep::StreamDefinition(IOStream& stream) {
    const bool reading = stream.IsReading();
    stream.BeginBlock();
    stream.StreamString("name", name_);
    stream.StreamString("enablingTokenFunction", enablingExpression_);
    if (reading) {
        CompileExpression();
    }
    stream.StreamString("nextTaskDescription", nextTaskDescription_);
    stream.EndBlock();

    stream.BeginBlock();
    // When writing, this is the number stored; when reading, the stream replaces it with the
    // stored number.
    auto count = static_cast<int32_t>(triggers_.size());
    stream.StreamInt32("max", count);
    if (reading) {
        // The position takes bits 8 to 15 of the id, so at most 256 triggers are read. In a step
        // with id 0x05030000, the trigger at position 2 gets 0x05030200.
        for (int32_t i = 0; i < count && triggers_.size() <= 0xff; ++i) {
            auto trigger = std::make_unique<Trigger>(id_ | (static_cast<uint32_t>(triggers_.size() & 0xff) << 8));
            trigger->SetQuestTitle(questTitle_);
            trigger->StreamDefinition(stream);
            Bind(*trigger);
            triggers_.push_back(std::move(trigger));
        }
    } else {
        for (auto& trigger : triggers_) {
            trigger->StreamDefinition(stream);
        }
    }
    stream.EndBlock();

    stream.BeginBlock();
    stepTrigger_->StreamDefinition(stream);
    stream.EndBlock();
}

// No trigger count or name is stored here, so the triggers must be the same and in the same order
// as when the state was written. The step trigger is left out; RebuildComplete restores its fired
// mark.
void QuestStep::StreamState(IOStream& stream) {
    stream.BeginBlock();
    stream.BeginBlock();
    stream.StreamString("comments", comments_);
    stream.EndBlock();
    stream.BeginBlock();
    for (auto& trigger : triggers_) {
        trigger->StreamState(stream);
    }
    stream.EndBlock();
    stream.EndBlock();
}

void QuestStep::SetEnablingExpression(std::string expression) {
    enablingExpression_ = std::move(expression);
    CompileExpression();
}

// Parses into a new equation and keeps it only on success. A failed parse drops the former one as
// well, which leaves the step disabled. An empty expression is compiled as the constant 1, and the
// step itself is passed in to supply variables through GetVariable.
void QuestStep::CompileExpression() {
    auto equation = std::make_unique<DesignerEquation_Boolean>();
    if (equation->Parse(enablingExpression_.empty() ? std::string_view("1") : std::string_view(enablingExpression_),
                        this)) {
        expression_ = std::move(equation);
    } else {
        expression_.reset();
        Engine::Log(Engine::kLogError, "A quest step equation for Quest \"%s\" failed.  Quest will not function.",
                    questTitle_);
    }
}

// Bind makes this the enabling check of the step's triggers. A completed step answers false
// whatever its expression says.
bool QuestStep::IsEnabled() {
    if (complete_ || expression_ == nullptr) {
        return false;
    }
    return expression_->Evaluate();
}

// Treats every name in the expression as a token of the local player and reports it as known. A
// token the player lacks therefore reads as false, not as an error.
bool QuestStep::GetVariable(const std::string& name, bool& value) {
    const Player* player = LocalPlayer();
    value = player != nullptr && player->HasTriggerToken(name);
    return true;
}

// The callbacks keep a raw pointer to the step, so a step must not move in memory. The quest holds
// its steps by unique_ptr, which keeps their addresses fixed when the list grows.
void QuestStep::Bind(Trigger& trigger) {
    trigger.SetEnablingFunction([this] { return IsEnabled(); });
    trigger.SetFiredCallback([this](Trigger& fired) { OnTriggerFired(fired); });
    trigger.SetOwner(this);
}

// Takes ownership; the trigger keeps the id it was built with. The reference stays valid when more
// triggers are added, but not after RemoveTrigger.
Trigger& QuestStep::AddTrigger(std::unique_ptr<Trigger> trigger) {
    trigger->SetQuestTitle(questTitle_);
    Bind(*trigger);
    triggers_.push_back(std::move(trigger));
    return *triggers_.back();
}

Trigger* QuestStep::GetTrigger(int index) const {
    return index >= 0 && index < GetTriggerCount() ? triggers_[static_cast<size_t>(index)].get() : nullptr;
}

void QuestStep::OnTriggerFired(Trigger& trigger) {
    int triggerIndex = -1;
    for (size_t i = 0; i < triggers_.size(); ++i) {
        if (triggers_[i].get() == &trigger) {
            triggerIndex = static_cast<int>(i);
        }
    }
    // Recorded before the completion check, so a firing that leaves the step unfinished is
    // recorded too. The index is -1 for a trigger outside the list.
    QuestRepository::Get().RecordFiredTrigger(quest_.GetQuestId(), quest_.IndexOfStep(this), triggerIndex,
                                              trigger.GetTarget());
    // The reporting trigger must already count as fired here, or the last of them could not
    // complete the step. With two of three fired, this returns; the third goes on to SetComplete.
    if (std::any_of(triggers_.begin(), triggers_.end(), [](const auto& each) { return !each->HasFired(); })) {
        return;
    }
    SetComplete(true, true, true);
}

// Takes effect once; later calls return at the first check. Without effects only the flag is set:
// no actions run, the task text stays, and the quest is not told.
void QuestStep::SetComplete(bool runEffects, bool flag1, bool flag2) {
    if (complete_) {
        return;
    }
    if (!runEffects) {
        complete_ = true;
        return;
    }
    stepTrigger_->SetTarget(QuestLocalPlayerId());
    stepTrigger_->Fire(true);
    complete_ = true;
    quest_.SetCurrentTaskText(nextTaskDescription_);
    quest_.MarkChanged();
    // Must follow the setting of complete_, because the quest now checks whether all its steps are
    // complete, this one included.
    quest_.OnStepCompleted(flag1, flag2);
}

void QuestStep::RebuildComplete() {
    // any_of is false for an empty list, so without the first test a step that has no triggers
    // would load as complete.
    if (triggers_.empty() ||
        std::any_of(triggers_.begin(), triggers_.end(), [](const auto& each) { return !each->HasFired(); })) {
        complete_ = false;
        return;
    }
    complete_ = true;
    // Only marks the step trigger as fired, so its actions do not run again on loading.
    stepTrigger_->SetHasFired(true);
}

// Destroys the trigger, so the caller's pointer is dangling afterwards. A pointer that is not in
// the list changes nothing.
void QuestStep::RemoveTrigger(Trigger* trigger) {
    std::erase_if(triggers_, [trigger](const auto& each) { return each.get() == trigger; });
}

// Moves the trigger one place and leaves the first where it is. The position is also the index
// given to RecordFiredTrigger and the order in which StreamState walks the triggers, so a move
// changes both.
void QuestStep::MoveTriggerUp(Trigger* trigger) {
    for (size_t i = 1; i < triggers_.size(); ++i) {
        if (triggers_[i].get() == trigger) {
            std::swap(triggers_[i], triggers_[i - 1]);
            return;
        }
    }
}

void QuestStep::MoveTriggerDown(Trigger* trigger) {
    // Written as i + 1 < size because size() - 1 would wrap to a huge value for an empty list.
    for (size_t i = 0; i + 1 < triggers_.size(); ++i) {
        if (triggers_[i].get() == trigger) {
            std::swap(triggers_[i], triggers_[i + 1]);
            return;
        }
    }
}

void QuestStep::UpdateMapMarker(const std::string& tag, const std::string& bitmap, int32_t a, int32_t b, int32_t c) {
    quest_.RaiseMapMarkerUpdate(tag, bitmap, a, b, c);
}

void QuestStep::UpdateDialogTab(const std::string& text) {
    quest_.RaiseDialogTabUpdate(text);
}

void QuestStep::ExecuteAction(TriggerAction& action, uint32_t target) {
    quest_.ExecuteAction(action, target);
}

// Progress on any trigger also starts the quest; after the first time SetStarted does nothing.
void QuestStep::AfterTriggerUpdate() {
    quest_.MarkChanged();
    quest_.SetStarted();
}

void QuestStep::OnTriggerStateChanged() {
    quest_.MarkChanged();
}

// ---------------------------------------------------------------------------------------------
// Quest

Quest::Quest(uint32_t id) : id_(id) {}

Quest::~Quest() = default;

// Normalizing first gives differently written forms of one path the same id. The 16 digest bytes
// become four words, lowest byte first on any platform: bytes 01 02 03 04 give 0x04030201.
UniqueId Quest::IdOfFileName(std::string_view fileName) {
    const Md5Digest digest = HashName(GetNormalizedPath(fileName));
    UniqueId id;
    for (int word = 0; word < 4; ++word) {
        const size_t at = static_cast<size_t>(word) * 4;
        id.SetWord(word, uint32_t(digest.bytes[at]) | uint32_t(digest.bytes[at + 1]) << 8 |
                             uint32_t(digest.bytes[at + 2]) << 16 | uint32_t(digest.bytes[at + 3]) << 24);
    }
    return id;
}

void Quest::StreamDefinition(IOStream& stream) {
    stream.BeginBlock();
    stream.StreamString("title", title_);
    stream.StreamString("rewardItemTag", rewardItemTag_[0]);
    stream.StreamInt32("rewardGold", rewardGold_[0]);
    stream.StreamInt32("rewardXP", rewardExperience_[0]);
    stream.StreamInt32("rewardSkill", rewardSkillPoints_);
    stream.StreamInt32("rewardAttr", rewardAttributePoints_);
    // The entry names of the second and third reward sets are part of the stored format and must
    // stay as spelled. Skill and attribute points have a single value.
    stream.StreamString("this->rewardItemTag[1]", rewardItemTag_[1]);
    stream.StreamInt32("this->rewardGold[1]", rewardGold_[1]);
    stream.StreamInt32("this->rewardXP[1]", rewardExperience_[1]);
    stream.StreamString("this->rewardItemTag[2]", rewardItemTag_[2]);
    stream.StreamInt32("this->rewardGold[2]", rewardGold_[2]);
    stream.StreamInt32("this->rewardXP[2]", rewardExperience_[2]);
    stream.EndBlock();

    stream.BeginBlock();
    auto count = static_cast<int32_t>(steps_.size());
    stream.StreamInt32("max", count);
    if (stream.IsReading()) {
        for (int32_t i = 0; i < count && steps_.size() <= 0xff; ++i) {
            // The step position takes bits 16 to 23, which the quest id must leave clear: quest
            // 0x05000000 gives its step at position 3 the id 0x05030000. The title is passed on
            // here, so it has to be read before the steps.
            const uint32_t stepId = id_ | (static_cast<uint32_t>(steps_.size()) << 16);
            steps_.push_back(std::make_unique<QuestStep>(stepId, *this, title_));
            steps_.back()->StreamDefinition(stream);
        }
    } else {
        for (auto& step : steps_) {
            step->StreamDefinition(stream);
        }
    }
    stream.EndBlock();
}

void Quest::StreamState(IOStream& stream) {
    stream.BeginBlock();
    stream.BeginBlock();
    stream.StreamString("comments", comments_);
    stream.StreamBool("active", started_);
    stream.EndBlock();
    stream.BeginBlock();
    for (auto& step : steps_) {
        step->StreamState(stream);
    }
    stream.EndBlock();
    stream.EndBlock();
    if (stream.IsReading()) {
        // Completion is not saved: a step whose triggers have all fired is complete again, and so
        // is a quest whose steps all are, without announcing it a second time.
        for (auto& step : steps_) {
            step->RebuildComplete();
        }
        // all_of is true for an empty list, so a quest without steps needs the extra test to stay
        // incomplete.
        complete_ = !steps_.empty() &&
                    std::all_of(steps_.begin(), steps_.end(), [](const auto& step) { return step->IsComplete(); });
    }
}

// CompleteNow compares this id with IdOfFileName, so it only matches if the id was made the same
// way. The repository receives a raw pointer to the quest.
void Quest::SetIdentity(const UniqueId& questId, std::string fileName) {
    questId_ = questId;
    fileName_ = std::move(fileName);
    QuestRepository::Get().RegisterQuest(questId_, this);
}

QuestStep* Quest::GetStep(int index) const {
    return index >= 0 && index < GetStepCount() ? steps_[static_cast<size_t>(index)].get() : nullptr;
}

int Quest::IndexOfStep(const QuestStep* step) const {
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (steps_[i].get() == step) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

QuestStep& Quest::AddStep() {
    const uint32_t stepId = id_ | (static_cast<uint32_t>(steps_.size() & 0xff) << 16);
    steps_.push_back(std::make_unique<QuestStep>(stepId, *this, title_));
    return *steps_.back();
}

void Quest::SetStarted() {
    if (!started_) {
        started_ = true;
        MarkChanged();
    }
}

// Counts changes instead of setting a flag, so a reader can tell a further change from one it has
// seen. The atomic increment loses no count between threads.
void Quest::MarkChanged() {
    saveMark_->changes.fetch_add(1, std::memory_order_acq_rel);
}

void Quest::OnStepCompleted(bool flag1, bool flag2) {
    // A step can complete before AfterTriggerUpdate has started the quest. The inherit event then
    // goes out first, ahead of a possible completion event.
    if (!started_) {
        GameEvent_InheritQuest event;
        event.questId = questId_;
        EventManager::Instance()->SendEvent(event, "GameEvent_InheritQuest");
        SetStarted();
    }
    if (std::all_of(steps_.begin(), steps_.end(), [](const auto& step) { return step->IsComplete(); })) {
        complete_ = true;
        MarkChanged();
        GameEvent_QuestComplete event;
        event.questId = questId_;
        event.flag1 = flag1 ? 1 : 0;
        event.flag2 = flag2 ? 1 : 0;
        // CompleteNow compares this counter before and after its loop to learn whether the event
        // was raised.
        ++completionsRaised_;
        EventManager::Instance()->SendEvent(event, "GameEvent_QuestComplete");
    }
}

void Quest::MarkUnsolvable() {
    if (unsolvable_) {
        return;
    }
    unsolvable_ = true;
    started_ = true;
    complete_ = true;
    for (auto& step : steps_) {
        // Completes the step without effects, so no completion event is sent for a quest that
        // failed. As completion is not saved, the triggers are fired too; RebuildComplete derives
        // it from them.
        step->SetComplete(false, false, false);
        for (int i = 0; i < step->GetTriggerCount(); ++i) {
            step->GetTrigger(i)->Fire(false);
        }
    }
    MarkChanged();
    GameEvent_QuestUnsolvable event;
    event.questId = questId_;
    EventManager::Instance()->SendEvent(event, "GameEvent_QuestUnsolvable");
}

void Quest::CompleteNow(const GameEvent_CompleteQuestNow& event) {
    if (!(IdOfFileName(event.questFile) == questId_)) {
        return;
    }
    const uint32_t raisedBefore = completionsRaised_;
    for (auto& step : steps_) {
        // Completing the step before firing its triggers means that an OnTriggerFired call from
        // them stops at SetComplete and runs the effects no second time.
        step->SetComplete(true, event.flag1 != 0, event.flag2 != 0);
        for (int i = 0; i < step->GetTriggerCount(); ++i) {
            step->GetTrigger(i)->Fire(false);
        }
    }
    // With one of two steps open, completing it raises the event and the counter differs, so this
    // is skipped. With both complete, SetComplete returned early and the counter is unchanged.
    if (completionsRaised_ == raisedBefore) {
        // The steps were complete already (a replay after loading): the quest still completes
        // and says so.
        complete_ = true;
        MarkChanged();
        GameEvent_QuestComplete completed;
        completed.questId = questId_;
        completed.flag1 = event.flag1;
        completed.flag2 = event.flag2;
        ++completionsRaised_;
        EventManager::Instance()->SendEvent(completed, "GameEvent_QuestComplete");
    }
}

void Quest::RaiseMapMarkerUpdate(const std::string& text1, const std::string& text2, int32_t a, int32_t b, int32_t c) {
    GameEvent_UpdateMapMarker event;
    event.questId = questId_;
    event.text1 = text1;
    event.text2 = text2;
    event.values = {a, b, c};
    EventManager::Instance()->SendEvent(event, "GameEvent_UpdateMapMarker");
}

void Quest::RaiseDialogTabUpdate(const std::string& text) {
    GameEvent_UpdateDialogTab event;
    event.questId = questId_;
    event.text = text;
    EventManager::Instance()->SendEvent(event, "GameEvent_UpdateDialogTab");
}

void Quest::ExecuteAction(TriggerAction& action, uint32_t target) {
    QuestRepository::Get().ExecuteAction(action, target);
}

// Appends to the caller's list without clearing it. The pointers remain owned by the steps and
// last only as long as the triggers do.
void Quest::CollectActiveTriggers(std::vector<Trigger*>& triggers) const {
    for (const auto& step : steps_) {
        for (int i = 0; i < step->GetTriggerCount(); ++i) {
            if (Trigger* trigger = step->GetTrigger(i); trigger->IsActive()) {
                triggers.push_back(trigger);
            }
        }
    }
}

} // namespace GAME
