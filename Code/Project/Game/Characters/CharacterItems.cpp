// Equipping, dropping and using items, random gear, item sets and the collection of attribute
// contributions.
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/ItemEquipment.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

void Character::ThrowItemFromHand(Actor& item) {
    // TODO(wiring): Item, Inventory: toss the item from "L Hand" with a random yaw, an empty pose
    // and rigid-body physics; only when the world takes it do the velocities, Item::OnDropped,
    // Item::ClearDropFlag and the removal from the inventory follow.
    (void)item;
}

void Character::EquipItem(uint32_t itemId, int32_t slot) {
    GetInventory().RemoveItem(itemId);
    GetCombatManager().GetEquipManager().AttachItem(itemId, slot);
    if (CanAct() && actionState_ == ActionState::Attacking) {
        StopAndIdle();
    }
    // TODO(wiring): Character: mark the equipment changed, so that the statistics are rebuilt.
}

void Character::UnequipItem(uint32_t itemId) {
    EquipManager& equipment = GetCombatManager().GetEquipManager();
    if (!equipment.HasItem(itemId)) {
        return;
    }
    equipment.DetachItem(itemId);
    GetInventory().AddItem(itemId, 0);
    if (CanAct() && actionState_ == ActionState::Attacking) {
        StopAndIdle();
    }
}

void Character::RemoveItem(uint32_t itemId) {
    UnequipItem(itemId);
    GetInventory().RemoveItem(itemId);
    OnItemRemoved(itemId);
}

void Character::RemoveItemsByName(const std::string& recordName) {
    ObjectManager& objects = ObjectManager::Instance();
    std::vector<uint32_t> ids = GetInventory().GetItems();
    GetCombatManager().GetEquipManager().AppendItemIds(ids);
    for (uint32_t id : ids) {
        Object* item = objects.GetObject(id);
        if (item != nullptr && item->IsA<Item>() && IsSamePath(item->GetObjectNameString(), recordName)) {
            RemoveItem(id);
            objects.DestroyObject(item, __FILE__, __LINE__);
        }
    }
}

bool Character::HasItem(const std::string& recordName) const {
    auto& self = const_cast<Character&>(*this);
    return self.GetInventory().HasItemWithRecord(recordName) ||
           self.GetCombatManager().GetEquipManager().HasItemWithRecord(recordName);
}

void Character::UseItem(uint32_t itemId, bool consume) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* oneShot = itemId != 0 ? objects.GetObject<OneShot>(itemId) : nullptr;
    if (oneShot == nullptr) {
        return;
    }
    oneShot->Use(*this);
    // TODO(wiring): PlayStats: count drunk health and mana potions (PlayStats::OnItemUsed).
    if (consume) {
        GetInventory().RemoveItem(itemId);
        objects.DestroyObject(oneShot, __FILE__, __LINE__);
    }
}

void Character::UseRelic(uint32_t relicId, uint32_t targetItemId) {
    ObjectManager& objects = ObjectManager::Instance();
    auto* relic = relicId != 0 ? objects.GetObject<ItemRelic>(relicId) : nullptr;
    auto* target = targetItemId != 0 ? objects.GetObject<Item>(targetItemId) : nullptr;
    if (relic == nullptr || target == nullptr) {
        return;
    }
    // Only the machine of the player who combines hears it.
    const bool local = gGameEngine != nullptr && gGameEngine->GetLocalPlayerId() == GetObjectId();
    relic->CombineInto(target, local);
    if (relic->GetShardCount() == 0) {
        UnequipItem(relicId);
        GetInventory().RemoveItem(relicId);
        OnItemRemoved(relicId);
        objects.DestroyObject(relic, __FILE__, __LINE__);
    }
}

void Character::AddItemSetMember(const std::string& setName, const std::string& itemName) {
    std::string name = itemName;
    NormalizePath(name);
    itemSets_[setName].push_back(std::move(name));
}

void Character::RemoveItemSetMember(const std::string& setName, const std::string& itemName) {
    const auto set = itemSets_.find(setName);
    if (set == itemSets_.end()) {
        return;
    }
    std::string name = itemName;
    NormalizePath(name);
    auto& members = set->second;
    const auto it = std::find(members.begin(), members.end(), name);
    if (it != members.end()) {
        members.erase(it);
    }
}

std::vector<std::string> Character::GetItemSetMembers(const std::string& setName) const {
    const auto set = itemSets_.find(setName);
    return set != itemSets_.end() ? set->second : std::vector<std::string>();
}

} // namespace GAME
