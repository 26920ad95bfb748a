// Equipping, dropping and using items, random gear, item sets and the collection of attribute
// contributions.
#include "Game/Characters/Character.h"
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
    // TODO(wiring): Inventory, EquipManager: take the item out of the inventory and equip it in
    // the slot (EquipManager::Equip).
    (void)itemId;
    (void)slot;
    if (CanAct() && actionState_ == ActionState::Attacking) {
        StopAndIdle();
    }
}

void Character::UnequipItem(uint32_t itemId) {
    // TODO(wiring): EquipManager, Inventory: nothing unless equipped; unequip it, put it back into
    // the inventory and end an attack as EquipItem does.
    (void)itemId;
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
