/*
 * Turns a drop of a merchant's item into a purchase. While carried, the item is just an id in
 * itemId_, so giving up means zeroing that id. Each drop first checks for room, then asks whether
 * the item is still for sale, and only then calls the game engine to buy. Drops onto an occupied
 * place move the player's own item aside first and put it back when the purchase is refused. The
 * market id has to be set beforehand, since the offer check and the purchases use it.
 */
#include "Main/Windows/CursorHandlerItemBuy.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Utility/Strings/Paths.h"

#include <cmath>

namespace GAME {

namespace {

// Id 0 is answered without a lookup, so callers need to test only the pointer.
Item* ItemOf(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Item>(id) : nullptr;
}

/// Whether a bought item let go on the placed item joins its stack: both draughts of one record,
/// the stack with room for one more.
bool JoinsStack(const Item& bought, uint32_t placedId) {
    // Both sides have to be potions. An id of 0 or a stored item of another kind leaves a pointer
    // null and the answer false, before the stack or the names are looked at.
    const auto* potion = dynamic_cast<const OneShot_Potion*>(&bought);
    const auto* placed = placedId != 0 ? ObjectManager::Instance().GetObject<OneShot_Potion>(placedId) : nullptr;
    return potion != nullptr && placed != nullptr && !placed->IsStackFull() &&
           IsSamePath(potion->GetObjectNameString(), placed->GetObjectNameString());
}

} // namespace

void CursorHandlerItemBuy::Render(GraphicsCanvas& canvas, Vec2 scale) {
    RenderItemAtPointer(canvas, scale, itemId_);
}

// There is nothing to hand back, because the item never left the stock, so this cannot fail. The
// zero id also makes IsFinished true.
bool CursorHandlerItemBuy::ReturnToOwner() {
    itemId_ = 0;
    return true;
}

// Asked again right before each purchase call, because the item stays in the stock while it is
// carried and its state there may change.
bool CursorHandlerItemBuy::IsForSale() const {
    return TheGameEngine().GetMarketItemState(static_cast<int32_t>(marketId_), itemId_) == 1;
}

void CursorHandlerItemBuy::QueueNoRoomMessage() const {
    TheGameEngine().GetMessageQueue().AddMessageTag(MessageButtons::Confirm, 0, 0, kNoRoomTag, false, 0, false);
}

void CursorHandlerItemBuy::ComputeGridHighlights(GridHighlights& highlights, uint32_t& itemUnder) {
    itemUnder = 0;
    InventorySack* sack = CurrentSack();
    if (sack == nullptr) {
        return;
    }
    // Set before the carried item is looked up, so the item under the pointer is reported even
    // when the drop test fails.
    itemUnder = sack->FindItemAt(gridPoint_.x, gridPoint_.y, gridScale_.x, gridScale_.y);
    Item* item = ItemOf(itemId_);
    std::vector<uint32_t> overlaps;
    SackRect footprint;
    if (item == nullptr || !sack->GetDropRectangle(gridPoint_, gridScale_, *item, overlaps, footprint)) {
        return;
    }
    // One covered item can be swapped out, two or more cannot. With no overlap the swap list is
    // chosen but gets nothing, and only the footprint is added below.
    std::vector<Rect>& list = overlaps.size() < 2 ? highlights.swap : highlights.blocked;
    for (uint32_t id : overlaps) {
        // Placements are kept unscaled, so they are multiplied by the grid scale to match the
        // footprint, which already comes back scaled.
        const SackRect& placed = sack->GetPlacements().at(id);
        list.push_back({placed.x * gridScale_.x, placed.y * gridScale_.y, placed.width * gridScale_.x,
                        placed.height * gridScale_.y});
    }
    if (overlaps.size() < 2) {
        highlights.placement.push_back({footprint.x, footprint.y, footprint.width, footprint.height});
    }
}

bool CursorHandlerItemBuy::DropOnInventory() {
    ControllerPlayer* controller = GetPlayerController();
    InventorySack* sack = CurrentSack();
    Item* item = ItemOf(itemId_);
    if (controller == nullptr || sack == nullptr || item == nullptr) {
        return false;
    }
    PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
    EquipmentCtrl& equipment = controller->GetEquipmentCtrl();
    const int32_t sackIndex = inventory.GetSelectedSack();
    const uint32_t a = itemId_;
    std::vector<uint32_t> overlaps;
    SackRect footprint;
    // A footprint that does not fit, or one covering two or more items, ends the mode without a
    // purchase.
    if (!sack->GetDropRectangle(gridPoint_, gridScale_, *item, overlaps, footprint) || overlaps.size() >= 2) {
        ReturnToOwner();
        return false;
    }
    // A draught let go on a stack of the same draught goes onto it, as a carried one does: bought
    // into the place itself it would lie there as a second stack over the first.
    if (overlaps.size() == 1 && JoinsStack(*item, overlaps.front())) {
        if (!IsForSale() || !TheGameEngine().BuyFromMarket(static_cast<int32_t>(marketId_), a)) {
            ReturnToOwner();
            return false;
        }
        itemId_ = 0;
        return true;
    }
    SackRect former;
    // The place is copied while the item still lies in the sack, because it is needed for putting
    // the item back after its removal.
    if (!overlaps.empty()) {
        const SackRect& placed = sack->GetPlacements().at(overlaps.front());
        former = {placed.x * gridScale_.x, placed.y * gridScale_.y, placed.width, placed.height};
    }
    // With an overlap the search uses the corner of the covered item, not the pointer: the
    // footprint can cover an item that the pointer itself is not over.
    const uint32_t c = overlaps.empty() ? sack->FindItemAt(gridPoint_.x, gridPoint_.y, gridScale_.x, gridScale_.y)
                                        : sack->FindItemAt(former.x, former.y, gridScale_.x, gridScale_.y);
    // Receives the potions stacked with c. Whether it is empty decides below between the plain and
    // the stack calls.
    std::vector<uint32_t> stackC;
    if (c != 0) {
        inventory.RemoveItem(c, stackC);
    }
    // Restores the displaced item with its stack to its former corner. It does nothing when the
    // place was free, so the failure branches can call it without a test.
    const auto putBackC = [&] {
        if (c == 0) {
            return;
        }
        if (stackC.empty()) {
            inventory.AddItemAt(gridScale_, c, sackIndex, former.x, former.y);
        } else {
            inventory.AddItemAtWithStack(gridScale_, c, stackC, sackIndex, former.x, former.y);
        }
    };
    // The purchase is tried in place first, to see whether the displaced items then have room.
    inventory.AddItemAt(gridScale_, a, sackIndex, footprint.x, footprint.y);
    bool ok = true;
    if (c != 0) {
        // Room is measured while the purchase occupies its place, otherwise c could be promised
        // the very cells it has just left. An item that can be worn passes without sack room.
        ok = equipment.CanEquipItem(c) || inventory.CanFitAnywhere(c);
        for (uint32_t potion : stackC) {
            ok = ok && inventory.CanFitAnywhere(potion);
        }
    }
    std::vector<uint32_t> ignored;
    // The trial placement is taken out before buying, since the item still belongs to the merchant
    // and BuyFromMarketAt is given the position itself.
    inventory.RemoveItem(a, ignored);
    if (ok && IsForSale()) {
        // The purchase takes whole unscaled coordinates. A footprint x of 96 at scale 1.5 gives
        // 64; rounding keeps a quotient such as 63.99 from being cut to 63.
        const std::array<int32_t, 2> position{static_cast<int32_t>(std::lround(footprint.x / gridScale_.x)),
                                              static_cast<int32_t>(std::lround(footprint.y / gridScale_.y))};
        if (TheGameEngine().BuyFromMarketAt(static_cast<int32_t>(marketId_), a, position, sack)) {
            // The displaced item is handed out only after the purchase went through; until then it
            // is in no sack, and a refusal returns it to its old place.
            if (c != 0) {
                if (stackC.empty()) {
                    controller->TakeItem(c);
                } else {
                    inventory.AddItem(c, true);
                    for (uint32_t potion : stackC) {
                        inventory.AddItem(potion, true);
                    }
                }
            }
        } else {
            putBackC();
        }
    } else {
        putBackC();
        ReturnToOwner();
        QueueNoRoomMessage();
    }
    itemId_ = 0;
    return true;
}

bool CursorHandlerItemBuy::CannotEquipIn(int32_t slot) {
    return !EquipmentTakes(slot, itemId_);
}

bool CursorHandlerItemBuy::EquipIn(int32_t slot) {
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    if (inventory == nullptr || !EquipmentTakes(slot, itemId_)) {
        return false;
    }
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    const uint32_t worn = equipment->GetItemInPlace(slot, 0);
    // The room check for the worn item comes before it is taken off, so a full inventory leaves
    // the equipment untouched.
    if ((worn == 0 || inventory->CanFitAnywhere(worn)) && IsForSale()) {
        // The slot is emptied into the sacks only for the purchase, so that the bought item goes
        // into it; a refused purchase puts the worn item back on, so it is never both worn and
        // stored.
        if (worn != 0) {
            equipment->UnequipItem(worn);
            inventory->AddItem(worn, true);
        }
        if (TheGameEngine().BuyFromMarketInto(static_cast<int32_t>(marketId_), itemId_, slot)) {
            itemId_ = 0;
        } else if (worn != 0) {
            std::vector<uint32_t> ignored;
            inventory->RemoveItem(worn, ignored);
            // EquipInPlace takes a variable it can write to, so it gets a copy and worn stays
            // constant.
            uint32_t back = worn;
            equipment->EquipInPlace(slot, back);
        }
        return true;
    }
    ReturnToOwner();
    QueueNoRoomMessage();
    return true;
}

bool CursorHandlerItemBuy::QuickAction() {
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    // Either a free way to wear the item or room in a sack is enough, as no particular place is
    // asked for.
    if (equipment != nullptr && inventory != nullptr &&
        (equipment->CanEquipItem(itemId_) || inventory->CanFitAnywhere(itemId_)) && IsForSale()) {
        if (!TheGameEngine().BuyFromMarket(static_cast<int32_t>(marketId_), itemId_)) {
            ReturnToOwner();
            return false;
        }
        itemId_ = 0;
        return true;
    }
    QueueNoRoomMessage();
    ReturnToOwner();
    return false;
}

} // namespace GAME
