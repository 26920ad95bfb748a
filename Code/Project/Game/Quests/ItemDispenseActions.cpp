/*
 * Hands out one item record, picked from three by difficulty, through creatures or a chest.
 * Execute raises the pending flag and tries at once, and a target that turns up later leads to the
 * same try. The creature actions walk the ids held by their base class, while the chest action
 * keeps a single id and its own flag. Only the drop creates an item here; NPCs, monsters and
 * chests are given the record to use later.
 */
#include "Game/Quests/ItemDispenseActions.h"

#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Items/Item.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/RewardActions.h"
#include "Game/Quests/TriggerMarkup.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/Proxy.h"

#include <algorithm>

namespace GAME {

namespace {

using TriggerMarkup::Bold;
using TriggerMarkup::RecordLabel;

// Clamped because the result indexes arrays of three: a difficulty of 3 gives 2, and -1 gives 0.
int Difficulty() {
    return std::clamp(TheGameEngine().GetDifficulty(), 0, 2);
}

std::string ItemNames(const std::array<std::string, 3>& items) {
    return RecordLabel(items[0]) + "," + RecordLabel(items[1]) + "," + RecordLabel(items[2]);
}

void StreamItems(IOStream& stream, std::array<std::string, 3>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        // The index becomes part of the key, item[0] to item[2], so a record's key decides the
        // difficulty it serves.
        stream.StreamString("item[" + std::to_string(i) + "]", items[i]);
    }
}

} // namespace

void CreatureItemActionBase::StreamKindDefinition(IOStream& stream) {
    StreamCharacterRecord(stream, "npc");
    StreamItems(stream, items_);
    ListenForCharacters();
}

void CreatureItemActionBase::Execute(uint32_t, bool) {
    // Raised before the try, because a successful try lowers it; in the other order a served
    // action would stay pending.
    SetPendingFire(true);
    Retry();
}

const std::string& CreatureItemActionBase::CurrentItem() const {
    // Looked up at each call, so a try made after the difficulty has changed uses the record of
    // the new one.
    return items_[static_cast<size_t>(Difficulty())];
}

std::string CreatureItemActionBase::ItemsText() const {
    return ItemNames(items_);
}

// ---- Dispense through an NPC or a monster ---------------------------------------------------

const std::string& Action_DispenseItemFromNpc::BuildDescription() {
    description_ = "Dispense Item " + Bold(ItemsText()) + " From NPC " + Bold(RecordLabel(GetNpcRecord()));
    return description_;
}

void Action_DispenseItemFromNpc::TryDispense() {
    ObjectManager& objects = ObjectManager::Instance();
    // The first creature served lowers the flag, but the loop goes on to the rest. If no id leads
    // to an NPC or a monster, the flag stays up for another try.
    for (uint32_t id : characterIds_) {
        if (Npc* npc = objects.GetObject<Npc>(id)) {
            // The NPC hands the item over at the local player's next visit, unless he carries
            // one of that record already.
            npc->AddPendingItem(TheGameEngine().GetLocalPlayerId(), CurrentItem());
            SetPendingFire(false);
            continue;
        }
        if (Monster* monster = objects.GetObject<Monster>(id)) {
            monster->SetTreasureProxyName(CurrentItem(), true);
            SetPendingFire(false);
        }
    }
}

// ---- Drop from a character ------------------------------------------------------------------

const std::string& Action_DropItemFromNpc::BuildDescription() {
    description_ = "Drop Item " + Bold(ItemsText()) + " From " + Bold(RecordLabel(GetNpcRecord()));
    return description_;
}

void Action_DropItemFromNpc::TryDrop() {
    const std::string& record = CurrentItem();
    // Leaving here keeps the order pending, so characters bound later can still drop the item.
    if (record.empty() || characterIds_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : characterIds_) {
        // Lowered before the lookup, so an id without an object, or a record that resolves to
        // nothing, still uses up the order.
        SetPendingFire(false);
        Character* character = objects.GetObject<Character>(id);
        if (character == nullptr) {
            continue;
        }
        ItemReplicaInfo info;
        // Resolved inside the loop, so one character's result does not carry over to the next.
        ResolveItem(record, info);
        if (info.baseName.empty()) {
            continue;
        }
        // Every copy gets its own id and seed, so two characters dropping the same record leave
        // two separate items.
        info.objectId = objects.NewObjectId();
        info.seed = static_cast<uint32_t>(TheGameEngine().GetRandom().RandomInt(0, 10000));
        if (Item* item = Item::CreateFromReplicaInfo(info)) {
            character->DropItem(*item, 0.0f, 0.0f);
        }
    }
}

// ---- Dispense from a chest --------------------------------------------------------------------

Action_DispenseItemFromChest::Action_DispenseItemFromChest(uint32_t id) : TriggerAction(id) {
    spawnHandler_.SetOwner(this);
}

const std::string& Action_DispenseItemFromChest::BuildDescription() {
    description_ = "Dispense Item " + Bold(ItemNames(items_)) + " From Chest " + Bold(RecordLabel(chest_));
    return description_;
}

void Action_DispenseItemFromChest::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("chest", chest_);
    StreamItems(stream, items_);
}

void Action_DispenseItemFromChest::StreamKindState(IOStream& stream) {
    stream.StreamBool("isPendingFire", isPendingFire_);
}

void Action_DispenseItemFromChest::Execute(uint32_t, bool) {
    SetPendingFire(true);
    TryDispense();
}

void Action_DispenseItemFromChest::OnFixedItemSpawn(const GameEvent_FixedItemSpawn& event) {
    if (chest_.empty() || !IsSamePath(event.recordName, chest_)) {
        return;
    }
    // Stored with or without a pending order, so an Execute that comes after the chest's spawn can
    // still reach it.
    chestId_ = event.objectId;
    if (isPendingFire_) {
        TryDispense();
    }
}

void Action_DispenseItemFromChest::TryDispense() {
    if (chestId_ == 0) {
        return;
    }
    FixedItem* chest = ObjectManager::Instance().GetObject<FixedItem>(chestId_);
    // With no chest under the id the flag stays up, and the next spawn of the record tries again.
    if (chest == nullptr) {
        return;
    }
    // The chest makes each copy with a new id and a fresh seed when it opens. An empty record
    // arms nothing, so a drop the chest's own record names stays.
    const std::string& record = items_[static_cast<size_t>(Difficulty())];
    if (!record.empty()) {
        ItemReplicaInfo extra;
        extra.baseName = record;
        chest->SetPartyDropDescription(extra);
    }
    // An empty record ends the order as well, so a difficulty without an item does not leave the
    // action pending.
    SetPendingFire(false);
}

void Action_DispenseItemFromChest::SetPendingFire(bool pending) {
    // Setting the value it already has marks nothing. An order served at once flips the flag
    // twice, up and down, and marks the state each time.
    if (isPendingFire_ != pending) {
        isPendingFire_ = pending;
        MarkStateChanged();
    }
}

} // namespace GAME
