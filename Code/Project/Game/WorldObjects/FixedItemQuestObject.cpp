/*
 * Ties an item's look to its lock: the look is loaded and preloaded with the item, set to its last
 * frame on the first update and played in full by SetLocked. Use leaves the lock as it is and only
 * sends an event.
 */
#include "Game/WorldObjects/FixedItemQuestObject.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"

namespace GAME {

GAME_REGISTER_CLASS(FixedItemQuestObject, FixedItem);
GAME_REGISTER_CLASS(FixedItemWell, FixedItem);

void FixedItemQuestObject::Load(const LoadTable& record) {
    FixedItem::Load(record);
    look_.Load(record, 0.0f);
}

void FixedItemQuestObject::PreloadResources(bool withTextures) {
    FixedItem::PreloadResources(withTextures);
    look_.RequestLoad();
}

void FixedItemQuestObject::InitialUpdate() {
    FixedItem::InitialUpdate();
    look_.ShowLastFrame(*this, IsLocked());
}

void FixedItemQuestObject::Use(uint32_t userId) {
    if (!IsLocked()) {
        return;
    }
    GameEvent_FixedItemUse use;
    use.userId = userId;
    use.objectId = GetObjectId();
    use.recordName = GetObjectNameString();
    EventManager::Instance()->SendEvent(use, "GameEvent_FixedItemUse");
}

void FixedItemQuestObject::SetLocked(bool locked) {
    FixedItem::SetLocked(locked);
    // Not compared with the previous lock, so setting the same value again replays the look.
    look_.Show(*this, locked, false);
}

} // namespace GAME
