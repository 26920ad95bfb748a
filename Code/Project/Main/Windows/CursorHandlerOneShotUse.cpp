/*
 * Uses the carried item, then clears its id so the mode ends even without an inventory.
 */
#include "Main/Windows/CursorHandlerOneShotUse.h"

#include "Game/Items/PlayerInventoryCtrl.h"

namespace GAME {

void CursorHandlerOneShotUse::OnSelected() {
    if (PlayerInventoryCtrl* inventory = GetInventoryCtrl()) {
        inventory->UseItem(itemId_);
    }
    itemId_ = 0;
}

} // namespace GAME
