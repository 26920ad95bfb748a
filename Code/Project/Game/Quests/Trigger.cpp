/*
 * Runs a trigger through its life: it is built from a definition, restored from saved state,
 * tested on each update and fired. Conditions and actions are created by class name through their
 * registries and belong to the trigger, while the container it points to is not owned and may be
 * null. When firing, actions go through the container's ExecuteAction; only the replay after
 * loading calls them directly. The hasFired_ flag ties the paths together, since it stops further
 * updates and its changes are reported to the container. The definition has to be read before the
 * state, because the state is matched to the existing conditions and actions by position.
 */
#include "Game/Quests/Trigger.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"

namespace GAME {

Trigger::~Trigger() {
    // Conditions unregister their event adapters as they go; none must call back into us.
    conditions_.clear();
    // Left to the compiler, actions_ would be destroyed first, as members go in reverse order of
    // declaration. Clearing here puts the conditions first and keeps the trigger's other members
    // alive meanwhile.
    actions_.clear();
}

// Reading appends to the lists without clearing them, so it is meant for a fresh trigger. The
// quest title must be set beforehand: it is copied into each condition and action here, and a
// later SetQuestTitle on the trigger does not reach them.
void Trigger::StreamDefinition(IOStream& stream) {
    const bool reading = stream.IsReading();
    stream.BeginBlock();
    stream.StreamString("displayTag", displayTag_);
    stream.StreamString("displayBitmap", displayBitmap_);
    stream.StreamString("comments", comments_);
    stream.StreamBool("isActive", isActive_);
    stream.EndBlock();

    stream.BeginBlock();
    auto conditionCount = static_cast<int32_t>(conditions_.size());
    stream.StreamInt32("conditionCount", conditionCount);
    if (reading) {
        for (int32_t i = 0; i < conditionCount; ++i) {
            std::string className;
            if (!stream.StreamString("conditionClassName", className)) {
                break;
            }
            // The position goes into the low byte of the trigger's id: in trigger 0x1200 the third
            // condition gets 0x1202. The trigger's own low byte must be 0 for this to work. A
            // class that was not found takes no position.
            const uint32_t id = id_ | static_cast<uint32_t>(conditions_.size() & 0xff);
            std::unique_ptr<TriggerCondition> condition = ConditionProducerRegistry::Instance().Create(className, id);
            if (condition == nullptr) {
                Engine::Log(Engine::kLogError, "Couldn't Find Trigger Condition : %s", className);
            } else {
                condition->SetOwner(this);
                condition->SetQuestTitle(questTitle_);
            }
            // The block is opened and closed even for an unknown class, so that its body is passed
            // over as a unit and the next class name is read from the right place.
            stream.BeginBlock();
            if (condition != nullptr) {
                condition->StreamDefinition(stream);
            }
            stream.EndBlock();
            if (condition != nullptr) {
                conditions_.push_back(std::move(condition));
            }
        }
    } else {
        for (auto& condition : conditions_) {
            std::string className = condition->GetTypeName();
            stream.StreamString("conditionClassName", className);
            stream.BeginBlock();
            condition->StreamDefinition(stream);
            stream.EndBlock();
        }
    }
    stream.EndBlock();

    stream.BeginBlock();
    auto actionCount = static_cast<int32_t>(actions_.size());
    stream.StreamInt32("actionCount", actionCount);
    if (reading) {
        for (int32_t i = 0; i < actionCount; ++i) {
            std::string className;
            if (!stream.StreamString("actionClassName", className)) {
                break;
            }
            // Numbered like the conditions, from 0 again, so the first action and the first
            // condition of a trigger share an id.
            const uint32_t id = id_ | static_cast<uint32_t>(actions_.size() & 0xff);
            std::unique_ptr<TriggerAction> action = ActionProducerRegistry::Instance().Create(className, id);
            if (action == nullptr) {
                Engine::Log(Engine::kLogError, "Couldn't Find Trigger Action : %s", className);
            } else {
                action->SetOwner(this);
                action->SetQuestTitle(questTitle_);
            }
            stream.BeginBlock();
            if (action != nullptr) {
                action->StreamDefinition(stream);
            }
            stream.EndBlock();
            if (action != nullptr) {
                // Remembered while loading so that HasJournalAction needs no walk over the
                // actions. It is asked after StreamDefinition, once the action has its data.
                hasJournalAction_ = hasJournalAction_ || action->HasJournalFlag();
                actions_.push_back(std::move(action));
            }
        }
    } else {
        for (auto& action : actions_) {
            std::string className = action->GetTypeName();
            stream.StreamString("actionClassName", className);
            stream.BeginBlock();
            action->StreamDefinition(stream);
            stream.EndBlock();
        }
    }
    stream.EndBlock();
}

void Trigger::StreamState(IOStream& stream) {
    stream.BeginBlock();
    // Written straight into the field, past SetHasFired, so loading a state does not report a
    // change to the owner.
    stream.StreamBool("hasFired", hasFired_);
    stream.EndBlock();

    stream.BeginBlock();
    auto conditionCount = static_cast<int32_t>(conditions_.size());
    stream.StreamInt32("conditionCount", conditionCount);
    // A saved count beyond our conditions is not applied past the last one.
    const int32_t conditions = std::min(conditionCount, static_cast<int32_t>(conditions_.size()));
    for (int32_t i = 0; i < conditions; ++i) {
        stream.BeginBlock();
        // States carry no class name, only their place in the list; reordering the conditions of a
        // definition would hand old saved states to the wrong ones. With fewer saved states than
        // conditions, the last ones keep what they have.
        conditions_[static_cast<size_t>(i)]->StreamState(stream);
        stream.EndBlock();
    }
    stream.EndBlock();

    stream.BeginBlock();
    auto actionCount = static_cast<int32_t>(actions_.size());
    stream.StreamInt32("actionCount", actionCount);
    const int32_t actions = std::min(actionCount, static_cast<int32_t>(actions_.size()));
    for (int32_t i = 0; i < actions; ++i) {
        stream.BeginBlock();
        actions_[static_cast<size_t>(i)]->StreamState(stream);
        stream.EndBlock();
    }
    stream.EndBlock();
}

void Trigger::Update(bool skipConditions) {
    if (hasFired_) {
        return;
    }
    // Without an enabling function the trigger counts as enabled. isActive_ is not tested here;
    // choosing the active triggers is up to the caller.
    bool fire = !enabling_ || enabling_();
    if (fire && !skipConditions) {
        bool result = true;
        // The walk stops at the first condition that sets the result to false, so later ones are
        // not evaluated in that update. An empty list leaves the result true and the trigger
        // fires.
        for (size_t i = 0; i < conditions_.size() && result; ++i) {
            conditions_[i]->Evaluate(result);
        }
        fire = result;
    }
    if (fire) {
        // Set before the actions run: if one of them leads back to Update on this trigger, the
        // check at the top returns and nothing runs twice.
        SetHasFired(true);
        // Actions may fire other triggers or raise events; walk by index so that nothing they do
        // to other lists disturbs this walk.
        for (size_t i = 0; i < actions_.size(); ++i) {
            if (owner_ != nullptr) {
                owner_->ExecuteAction(*actions_[i], target_);
            }
        }
        // Called after the last action, and also when there is no owner and the actions were
        // skipped.
        if (fired_) {
            fired_(*this);
        }
    }
    if (owner_ != nullptr) {
        owner_->AfterTriggerUpdate();
    }
    GameEvent_QuestUpdate event;
    event.flag = 0;
    EventManager::Instance()->SendEvent(event, "GameEvent_QuestUpdate");
}

// Does not check hasFired_, so a second call with runActions runs the actions again. Unlike Update
// it calls neither the fired callback nor AfterTriggerUpdate and sends no quest event.
void Trigger::Fire(bool runActions) {
    SetHasFired(true);
    if (runActions && owner_ != nullptr) {
        for (size_t i = 0; i < actions_.size(); ++i) {
            owner_->ExecuteAction(*actions_[i], target_);
        }
    }
}

void Trigger::ReplayActions(uint32_t target) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (actions_[i]->IsReplayedOnLoad()) {
            // Uses the target passed in, not the stored one, and leaves hasFired_ untouched.
            actions_[i]->Execute(target, true);
        }
    }
}

TriggerCondition* Trigger::GetCondition(int index) const {
    // An index outside the list, negative ones included, gives null. The trigger keeps ownership
    // of what is returned.
    return index >= 0 && index < GetConditionCount() ? conditions_[static_cast<size_t>(index)].get() : nullptr;
}

TriggerAction* Trigger::GetAction(int index) const {
    return index >= 0 && index < GetActionCount() ? actions_[static_cast<size_t>(index)].get() : nullptr;
}

// A null pointer is ignored. The condition keeps the id it was made with; it is not renumbered to
// its place in the list.
void Trigger::AddCondition(std::unique_ptr<TriggerCondition> condition) {
    if (condition != nullptr) {
        condition->SetOwner(this);
        condition->SetQuestTitle(questTitle_);
        conditions_.push_back(std::move(condition));
    }
}

void Trigger::AddAction(std::unique_ptr<TriggerAction> action) {
    if (action != nullptr) {
        action->SetOwner(this);
        action->SetQuestTitle(questTitle_);
        // The flag only ever goes from false to true here, so one journal action is enough to set
        // it for good.
        hasJournalAction_ = hasJournalAction_ || action->HasJournalFlag();
        actions_.push_back(std::move(action));
    }
}

void Trigger::UpdateMapMarker(const std::string& tag, const std::string& bitmap, int32_t a, int32_t b, int32_t c) {
    // Conditions and actions reach the container through their trigger; without an owner the
    // request is dropped.
    if (owner_ != nullptr) {
        owner_->UpdateMapMarker(tag, bitmap, a, b, c);
    }
}

void Trigger::UpdateDialogTab(const std::string& text) {
    if (owner_ != nullptr) {
        owner_->UpdateDialogTab(text);
    }
}

void Trigger::MarkStateChanged() {
    if (owner_ != nullptr) {
        owner_->OnTriggerStateChanged();
    }
}

void Trigger::SetHasFired(bool fired) {
    // Only a real change is reported, so firing an already fired trigger does not notify the owner
    // again.
    if (hasFired_ != fired) {
        hasFired_ = fired;
        MarkStateChanged();
    }
}

} // namespace GAME
