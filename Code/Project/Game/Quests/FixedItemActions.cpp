/*
 * Changes doors and locks and spawns entities for quest triggers, whether the order or the object
 * comes first. Execute raises a pending flag and calls Apply, which does nothing until an object
 * id is known too. Spawn events, entity updates and proxy reports supply ids or another chance to
 * try, and lead back to Apply. The door and lock actions hold their own flag, while spawning at a
 * location uses the one in its base class.
 */
#include "Game/Quests/FixedItemActions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Quests/QuestLocation.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/TriggerMarkup.h"
#include "Game/Rules/Commands/ConfigCommands.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Game/WorldObjects/Proxy.h"

#include <memory>

namespace GAME {

namespace {

using TriggerMarkup::Bold;
using TriggerMarkup::RecordLabel;

bool RunsGameRules() {
    return TheGameEngine().IsServerAuthority();
}

// False in a single-player game whatever the authority, and false on the machine that holds server
// authority.
bool IsNetworkClient() {
    return TheEngine().IsNetworkGame() && !RunsGameRules();
}

} // namespace

// ---- Doors ----------------------------------------------------------------------------------

DoorActionBase::DoorActionBase(uint32_t id, uint32_t doorState) : TriggerAction(id), doorState_(doorState) {}

const std::string& DoorActionBase::BuildDescription() {
    description_ = DescriptionVerb() + Bold(RecordLabel(door_));
    return description_;
}

void DoorActionBase::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("door", door_);
    // Normalised in place right after streaming, so the description and the later path comparison
    // both work from the forward-slash form.
    ToForwardSlashes(door_);
    stream.StreamBool("canReFire", canReFire_);
}

void DoorActionBase::Execute(uint32_t, bool isReplay) {
    // A refused replay leaves before the pending flag is set, so a door that spawns afterwards is
    // not changed by it either.
    if (isReplay && !MayReplay()) {
        return;
    }
    // Held in a member because Apply may run later from a spawn event, where the replay argument
    // is no longer at hand.
    isReplay_ = isReplay;
    isPendingFire_ = true;
    Apply();
}

void DoorActionBase::OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event) {
    if (door_.empty() || !IsSamePath(event.recordName, door_)) {
        return;
    }
    // A later spawn of the same record replaces the id, so the action follows the latest door.
    // Apply returns at once if no order is pending.
    doorId_ = event.objectId;
    Apply();
}

void DoorActionBase::Apply() {
    if (!isPendingFire_ || door_.empty() || doorId_ == 0) {
        return;
    }
    FixedItemDoorBase* door = ObjectManager::Instance().GetObject<FixedItemDoorBase>(doorId_);
    // The flag stays up when the id finds no door, so the next matching spawn tries again.
    if (door == nullptr) {
        return;
    }
    // A door changed again by the replay after loading moves without its sound and effect.
    door->SubmitConfigCommand(std::make_unique<FixedItemStateChangeConfigCmd>(
        door->GetObjectId(), static_cast<int32_t>(doorState_), 0, isReplay_ ? 0 : 1));
    isPendingFire_ = false;
}

Action_OpenDoor::Action_OpenDoor(uint32_t id) : DoorActionBase(id, FixedItemStates::kDoorOpenForGood) {
    spawnHandler_.SetOwner(this);
}

bool Action_OpenDoor::MayReplay() const {
    return CanReFire() && RunsGameRules();
}

Action_CloseDoor::Action_CloseDoor(uint32_t id) : DoorActionBase(id, FixedItemStates::kDoorClosed) {
    spawnHandler_.SetOwner(this);
}

// ---- Locks ----------------------------------------------------------------------------------

FixedItemLockActionBase::FixedItemLockActionBase(uint32_t id, bool locked) : TriggerAction(id), locked_(locked) {}

Action_LockFixedItem::Action_LockFixedItem(uint32_t id) : FixedItemLockActionBase(id, true) {
    spawnHandler_.SetOwner(this);
}

Action_UnlockFixedItem::Action_UnlockFixedItem(uint32_t id) : FixedItemLockActionBase(id, false) {
    spawnHandler_.SetOwner(this);
}

void FixedItemLockActionBase::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("fixedItem", fixedItem_);
    StreamExtraDefinition(stream);
    // Must follow the streaming of the name, which is the record the action registers for.
    QuestRepository::Get().AddGenericEntityInitialUpdateListener(fixedItem_, this);
}

void FixedItemLockActionBase::Execute(uint32_t, bool isReplay) {
    if (isReplay && !MayReplay()) {
        return;
    }
    isPendingFire_ = true;
    Apply();
}

void FixedItemLockActionBase::OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event) {
    if (fixedItem_.empty() || !IsSamePath(event.recordName, fixedItem_)) {
        return;
    }
    // Ids add up here, unlike the single door id, so two items of one record are both changed. Ids
    // already served stay in the list, and a later order goes through them again.
    fixedItemIds_.push_back(event.objectId);
    Apply();
}

void FixedItemLockActionBase::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (fixedItem_.empty() || !IsSamePath(event.recordName, fixedItem_)) {
        return;
    }
    if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
        proxy->GetFixedItemIds(fixedItemIds_);
        Apply();
    }
}

void FixedItemLockActionBase::OnProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    // The reported list replaces the ids gathered so far, whereas a spawn event adds one.
    fixedItemIds_ = message.GetFixedItemIds();
    Apply();
}

void FixedItemLockActionBase::Apply() {
    if (!isPendingFire_ || fixedItemIds_.empty()) {
        return;
    }
    const bool client = IsNetworkClient();
    for (uint32_t id : fixedItemIds_) {
        // A network client passes the change to the network interface and also sets it on its
        // local object, if there is one. Other machines change the object alone.
        if (GameEngineNetworkInterface* network = TheGameEngine().GetNetworkInterface(); client && network != nullptr) {
            network->QuestCommandLockFixedItem(id, locked_);
        }
        if (FixedItem* item = ObjectManager::Instance().GetObject<FixedItem>(id)) {
            item->SetLocked(locked_);
        }
    }
    // One pass ends the order, even if some ids had no object. With items 5 and 8 known, both are
    // handled; item 9 spawning later is only stored, and changes at the next Execute.
    isPendingFire_ = false;
}

const std::string& Action_LockFixedItem::BuildDescription() {
    description_ = "Lock Fixed Item " + Bold(RecordLabel(GetFixedItemName()));
    return description_;
}

const std::string& Action_UnlockFixedItem::BuildDescription() {
    description_ = "Unlock Fixed Item " + Bold(RecordLabel(GetFixedItemName())) + " and " +
                   Bold(canReFire_ ? "Refire" : "Don't Refire");
    return description_;
}

void Action_UnlockFixedItem::StreamExtraDefinition(IOStream& stream) {
    stream.StreamBool("canReFire", canReFire_);
}

// ---- Spawning at a quest location -----------------------------------------------------------

const std::string& Action_SpawnEntityAtLocation::BuildDescription() {
    description_ = "Spawn " + Bold(RecordLabel(entity_)) + " At " + Bold(RecordLabel(GetEntityRecord()));
    return description_;
}

void Action_SpawnEntityAtLocation::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("entity", entity_);
    // Besides reading the name, this registers the action for the location's initial update, which
    // is what brings Apply back when the location appears late.
    StreamEntityRecord(stream, "location");
}

void Action_SpawnEntityAtLocation::Apply() {
    if (entity_.empty() || GetEntityId() == 0) {
        return;
    }
    // The cast gives null both for an id without an object and for an object of another type;
    // either way the order stays pending.
    const auto* location = dynamic_cast<const QuestLocation*>(ObjectManager::Instance().GetObject(GetEntityId()));
    if (location == nullptr) {
        return;
    }
    if (RunsGameRules()) {
        gGameEngine->SpawnObject(entity_, location->GetCoords(), ObjectManager::Instance().NewObjectId());
    }
    // Reached without server authority too: such a machine spawns nothing but counts the order as
    // served.
    SetPendingFire(false);
}

} // namespace GAME
