/*
 * Holds item ids and resolves them through the ObjectManager when an object is needed, so an item
 * destroyed elsewhere leaves a stale id that lookups pass over. RemoveItem drops the id and leaves
 * the object alive, while DestroyAllItems, which the destructor also runs, takes the objects with
 * it. The owner id and body type must be set before AddItem, which uses the values held at that
 * moment.
 */
#include "Game/Items/Inventory.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/ItemRelic.h"
#include "Game/Items/OneShot.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

Inventory::Inventory() {
    itemAddHandler_.SetOwner(this);
}

Inventory::~Inventory() {
    DestroyAllItems();
}

void Inventory::AddItem(uint32_t itemId, uint8_t flag) {
    ObjectManager& objects = ObjectManager::Instance();
    Item* item = objects.GetObject<Item>(itemId);
    GameEngine& rules = TheGameEngine();
    // A local player id of 0 counts as a match, so hints are also fed before a local player is
    // known.
    if (rules.GetLocalPlayerId() == 0 || rules.GetLocalPlayerId() == ownerId_) {
        ++rules.GetHintState().itemsPickedUp;
        if (item != nullptr && (item->IsA<OneShot_PotionHealth>() || item->IsA<OneShot_PotionMana>())) {
            rules.GetHintState().potionPickedUp = true;
            rules.UnlockTutorial(kPotionTutorialPage, true);
        } else if (item != nullptr && item->IsA<OneShot_Sack>()) {
            rules.UnlockTutorial(kSackTutorialPage, true);
        } else if (item != nullptr && item->IsA<ItemRelic>()) {
            rules.UnlockTutorial(kRelicTutorialPage, true);
        }
    }
    if (item != nullptr) {
        item->SetOwnerBodyType(ownerBodyType_);
    }
    if (itemId == 0 || HasItem(itemId)) {
        return;
    }
    GameEvent_ItemAdd event;
    event.ownerId = ownerId_;
    event.itemId = itemId;
    event.flag = flag;
    // The event goes out before the id is appended, so a handler that runs during the send does
    // not yet find the item with HasItem.
    itemAddHandler_.SendEvent(event);
    items_.push_back(itemId);
}

void Inventory::RemoveItem(uint32_t itemId) {
    if (itemId != 0) {
        std::erase(items_, itemId);
    }
}

bool Inventory::HasItem(uint32_t itemId) const {
    return std::find(items_.begin(), items_.end(), itemId) != items_.end();
}

bool Inventory::HasItemWithRecord(const std::string& recordName) const {
    // Ids of items destroyed meanwhile are passed over: a later item may still match.
    for (uint32_t id : items_) {
        const Item* item = ObjectManager::Instance().GetObject<Item>(id);
        if (item != nullptr && IsSamePath(item->GetObjectNameString(), recordName)) {
            return true;
        }
    }
    return false;
}

void Inventory::DestroyAllItems() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : items_) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object, __FILE__, __LINE__);
        }
    }
    items_.clear();
}

} // namespace GAME
