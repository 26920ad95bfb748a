#include "Game/Quests/ItemDispenseActions.h"

#include "Engine/Core/GameEvents.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Npc.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/RewardActions.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/Proxy.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

std::string RecordShown(const std::string& record) {
    return record.empty() ? std::string("[empty]") : GetFileName(record, true);
}

std::string Bold(const std::string& text) {
    return "{B" + text + "}";
}

} // namespace

void CreatureItemActionBase::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("npc", npc_);
    for (size_t i = 0; i < items_.size(); ++i) {
        stream.StreamString("item[" + std::to_string(i) + "]", items_[i]);
    }
    QuestRepository& quests = QuestRepository::Get();
    quests.AddCreatureInitialUpdateListener(npc_, this);
    quests.AddGenericEntityInitialUpdateListener(npc_, this);
}

void CreatureItemActionBase::StreamKindState(IOStream& stream) {
    stream.StreamBool("isPendingFire", isPendingFire_);
}

void CreatureItemActionBase::Execute(uint32_t, bool) {
    SetPendingFire(true);
    Retry();
}

void CreatureItemActionBase::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (npc_.empty() || !IsSamePath(event.recordName, npc_)) {
        return;
    }
    characterIds_.push_back(event.objectId);
    if (isPendingFire_) {
        Retry();
    }
}

void CreatureItemActionBase::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (npc_.empty() || !IsSamePath(event.recordName, npc_)) {
        return;
    }
    if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
        proxy->GetSpawnedIds(characterIds_);
        if (isPendingFire_) {
            Retry();
        }
    }
}

void CreatureItemActionBase::OnProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    characterIds_ = message.GetCreatureIds();
    if (isPendingFire_) {
        Retry();
    }
}

const std::string& CreatureItemActionBase::CurrentItem() const {
    const int difficulty = gGameEngine != nullptr ? std::clamp(gGameEngine->GetDifficulty(), 0, 2) : 0;
    return items_[static_cast<size_t>(difficulty)];
}

std::string CreatureItemActionBase::ItemsText() const {
    return RecordShown(items_[0]) + "," + RecordShown(items_[1]) + "," + RecordShown(items_[2]);
}

void CreatureItemActionBase::SetPendingFire(bool pending) {
    if (isPendingFire_ != pending) {
        isPendingFire_ = pending;
        MarkStateChanged();
    }
}

// ---- Dispense through an NPC or a monster ---------------------------------------------------

const std::string& Action_DispenseItemFromNpc::BuildDescription() {
    description_ = "Dispense Item " + Bold(ItemsText()) + " From NPC " + Bold(RecordShown(GetNpcRecord()));
    return description_;
}

void Action_DispenseItemFromNpc::TryDispense() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : characterIds_) {
        if (Npc* npc = objects.GetObject<Npc>(id)) {
            // The NPC hands the item over at the local player's next visit, unless he carries
            // one of that record already.
            npc->AddPendingItem(gGameEngine != nullptr ? gGameEngine->GetLocalPlayerId() : 0, CurrentItem());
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
    description_ = "Drop Item " + Bold(ItemsText()) + " From " + Bold(RecordShown(GetNpcRecord()));
    return description_;
}

void Action_DropItemFromNpc::TryDrop() {
    const std::string& record = CurrentItem();
    if (record.empty() || characterIds_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : characterIds_) {
        SetPendingFire(false);
        Character* character = objects.GetObject<Character>(id);
        if (character == nullptr) {
            continue;
        }
        ItemReplicaInfo info;
        ResolveItem(record, info);
        if (info.baseName.empty()) {
            continue;
        }
        info.objectId = objects.NewObjectId();
        info.seed = gGameEngine != nullptr ? static_cast<uint32_t>(gGameEngine->GetRandom().RandomInt(0, 10000)) : 0;
        if (Item* item = Item::CreateFromReplicaInfo(info)) {
            character->DropItem(*item, 0.0f, 0.0f);
        }
    }
}

} // namespace GAME
