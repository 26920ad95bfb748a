/*
 * Gives the optional action hooks neutral defaults, so a kind overrides just those it needs, and
 * streams the shared comments text before the kind's own entries. Reported state changes are
 * passed up to the owning trigger.
 */
#include "Game/Quests/TriggerAction.h"

#include "Engine/Files/IOStream.h"
#include "Game/Quests/Trigger.h"

namespace GAME {

void TriggerAction::Execute(uint32_t, bool) {}

bool TriggerAction::ReferencesToken(const std::string&) const {
    return false;
}

void TriggerAction::ClearTokenReference(const std::string&) {}

bool TriggerAction::IsReplayedOnLoad() const {
    return false;
}

bool TriggerAction::IsDeferredDuringConversation() const {
    return false;
}

void TriggerAction::StreamKindState(IOStream&) {}

void TriggerAction::StreamDefinition(IOStream& stream) {
    stream.StreamString("comments", comments_);
    StreamKindDefinition(stream);
}

void TriggerAction::StreamState(IOStream& stream) {
    stream.StreamString("comments", comments_);
    StreamKindState(stream);
}

void TriggerAction::MarkStateChanged() {
    // An action not yet attached to a trigger has nobody to tell, so the call does nothing.
    if (owner_ != nullptr) {
        owner_->MarkStateChanged();
    }
}

} // namespace GAME
