/*
 * Gathers the object ids of one record's characters and hands them to a derived action. The
 * record's name comes in with the definition, ListenForCharacters then registers under it, and
 * each matching event updates characterIds_ and calls Apply while the action is pending. The name
 * must therefore be streamed before the action is registered.
 */
#include "Game/Quests/CreatureListAction.h"

#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

void CreatureListAction::StreamKindState(IOStream& stream) {
    stream.StreamBool("isPendingFire", isPendingFire_);
}

void CreatureListAction::StreamCharacterRecord(IOStream& stream, const char* key) {
    stream.StreamString(key, record_);
}

void CreatureListAction::ListenForCharacters() {
    QuestRepository& quests = QuestRepository::Get();
    quests.AddCreatureInitialUpdateListener(record_, this);
    quests.AddGenericEntityInitialUpdateListener(record_, this);
}

// An empty record name matches nothing here, so such an action gets no ids from the initial
// updates.
void CreatureListAction::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (record_.empty() || !IsSamePath(event.recordName, record_)) {
        return;
    }
    characterIds_.push_back(event.objectId);
    if (isPendingFire_) {
        Apply();
    }
}

void CreatureListAction::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (record_.empty() || !IsSamePath(event.recordName, record_)) {
        return;
    }
    if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
        proxy->GetSpawnedIds(characterIds_);
        if (isPendingFire_) {
            Apply();
        }
    }
}

// No record is compared here, so the message must already be meant for this action's record. The
// assignment drops ids gathered earlier.
void CreatureListAction::OnProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    characterIds_ = message.GetCreatureIds();
    if (isPendingFire_) {
        Apply();
    }
}

// Only a real change of the flag marks the state as changed.
void CreatureListAction::SetPendingFire(bool pending) {
    if (isPendingFire_ != pending) {
        isPendingFire_ = pending;
        MarkStateChanged();
    }
}

} // namespace GAME
