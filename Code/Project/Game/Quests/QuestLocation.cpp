/*
 * Tells quest code by events when a marker object spawns, makes its first update and is destroyed;
 * each event carries the object's record name and id, so a receiver can match a record to a live
 * object.
 */
#include "Game/Quests/QuestLocation.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestLocation, Actor);

QuestLocation::QuestLocation() {
    SetPhysicsType(PhysicsType::None);
}

QuestLocation::~QuestLocation() {
    GameEvent_GenericEntityDestroy event;
    event.recordName = GetObjectNameString();
    event.objectId = GetObjectId();
    EventManager::Instance()->SendEvent(event, "GameEvent_GenericEntityDestroy");
}

void QuestLocation::Load(const LoadTable& record) {
    // Set before Actor::Load, so that the default is already in place while the record is read.
    SetDefaultMeshName(kMesh);
    Actor::Load(record);
    GameEvent_GenericEntitySpawn event;
    event.recordName = GetObjectNameString();
    event.objectId = GetObjectId();
    EventManager::Instance()->SendEvent(event, "GameEvent_GenericEntitySpawn");
}

void QuestLocation::InitialUpdate() {
    Actor::InitialUpdate();
    SetVisible(false);
    GameEvent_GenericEntityInitialUpdate event;
    event.recordName = GetObjectNameString();
    event.objectId = GetObjectId();
    EventManager::Instance()->SendEvent(event, "GameEvent_GenericEntityInitialUpdate");
}

} // namespace GAME
