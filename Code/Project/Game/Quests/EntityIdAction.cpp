/*
 * Lets a quest action act on one entity whether the order or the entity comes first. An order
 * raises the pending flag and calls Apply; while the flag stays up, a matching entity update or a
 * proxy report calls Apply again.
 */
#include "Game/Quests/EntityIdAction.h"

#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Game/Quests/QuestRepository.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

void EntityIdAction::Execute(uint32_t, bool) {
    SetPendingFire(true);
    Apply();
}

void EntityIdAction::StreamKindState(IOStream& stream) {
    stream.StreamBool("isPendingFire", isPendingFire_);
}

void EntityIdAction::StreamEntityRecord(IOStream& stream, const char* key) {
    stream.StreamString(key, record_);
    QuestRepository::Get().AddGenericEntityInitialUpdateListener(record_, this);
}

void EntityIdAction::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (record_.empty() || !IsSamePath(event.recordName, record_)) {
        return;
    }
    // Kept even when nothing is pending, so an order given later can act at once.
    entityId_ = event.objectId;
    if (isPendingFire_) {
        Apply();
    }
}

void EntityIdAction::OnProxySpawn(const QuestNetMsg_ProxySpawn&) {
    if (isPendingFire_) {
        Apply();
    }
}

void EntityIdAction::SetPendingFire(bool pending) {
    if (isPendingFire_ != pending) {
        isPendingFire_ = pending;
        MarkStateChanged();
    }
}

} // namespace GAME
