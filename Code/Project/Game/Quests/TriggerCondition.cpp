/*
 * Holds the satisfied flag of a quest condition, folds it into the trigger's result and streams
 * it. Changes and updates go through the owning trigger, and without one they do nothing.
 */
#include "Game/Quests/TriggerCondition.h"

#include "Engine/Files/IOStream.h"
#include "Game/Quests/Trigger.h"

namespace GAME {

void TriggerCondition::Evaluate(bool& result) {
    // An earlier false stays false, so several conditions combine as one AND. With satisfied and
    // isNot both true, true != true gives false.
    result = result && (satisfied_ != isNot_);
}

void TriggerCondition::CollectProgressText(std::vector<std::string>&) const {}

bool TriggerCondition::ReferencesToken(const std::string&) const {
    return false;
}

void TriggerCondition::ClearTokenReference(const std::string&) {}

void TriggerCondition::StreamKindState(IOStream&) {}

void TriggerCondition::SetSatisfied(bool satisfied) {
    if (satisfied_ != satisfied) {
        satisfied_ = satisfied;
        MarkStateChanged();
    }
}

void TriggerCondition::UpdateTrigger(bool skipConditions) {
    if (owner_ != nullptr) {
        owner_->Update(skipConditions);
    }
}

void TriggerCondition::MarkStateChanged() {
    if (owner_ != nullptr) {
        owner_->MarkStateChanged();
    }
}

bool TriggerCondition::OwnerHasFired() const {
    return owner_ != nullptr && owner_->HasFired();
}

void TriggerCondition::StreamDefinition(IOStream& stream) {
    stream.StreamString("comments", comments_);
    stream.StreamBool("isNot", isNot_);
    stream.StreamBool("isResettable", isResettable_);
    stream.StreamBool("isQuestCritical", isQuestCritical_);
    StreamKindDefinition(stream);
}

void TriggerCondition::StreamState(IOStream& stream) {
    stream.StreamBool("isSatisfied", satisfied_);
    stream.StreamString("comments", comments_);
    StreamKindState(stream);
    // The saved flag has to be read first to keep the stream in step, and only then is it
    // discarded. Writing leaves the flag as it is.
    if (stream.IsReading() && isResettable_) {
        satisfied_ = false;
        if (owner_ != nullptr) {
            owner_->SetHasFired(false);
        }
    }
}

} // namespace GAME
