/*
 * Carries an item the player already owns and settles where it ends up. Picking up takes the item
 * out of its sack or slot, with its stacked potions kept in stackPotions_, so from then on this
 * mode alone knows of them. Each way out must therefore place, sell, trade, use or drop both the
 * item and the stack before the ids are cleared. Refused drops go through ReturnToOwner, which
 * falls back to dropping on the ground. With a market id set, some gestures sell instead of
 * moving.
 */
#include "Main/Windows/CursorHandlerItemMove.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"

namespace GAME {

namespace {

Item* ItemOf(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Item>(id) : nullptr;
}

void QueueMessage(const char* tag) {
    TheGameEngine().GetMessageQueue().AddMessageTag(MessageButtons::Confirm, 0, 0, tag, false, 0, false);
}

bool QuickBuyOn() {
    return TheEngine().GetOptions().GetBool(OptionBool::kQuickBuy);
}

/// The overlap test of a drop at the grid point: the snapped footprint and the stored items it
/// covers, with their rectangles scaled like the footprint.
struct DropTest {
    // False when the item has no valid footprint at the point; the other fields are not to be used
    // then.
    bool valid = false;
    SackRect footprint;
    std::vector<uint32_t> overlaps;
    // Runs parallel to overlaps, so its size is the number of covered items: 0 is a free place, 1
    // a swap, 2 or more a refusal.
    std::vector<SackRect> rects;
};

DropTest TestDrop(const InventorySack& sack, Item& item, Vec2 point, Vec2 scale) {
    DropTest test;
    test.valid = sack.GetDropRectangle(point, scale, item, test.overlaps, test.footprint);
    for (uint32_t id : test.overlaps) {
        // The ids have to come from this same sack, because at() throws for one that has no
        // placement.
        const SackRect& placed = sack.GetPlacements().at(id);
        test.rects.push_back({placed.x * scale.x, placed.y * scale.y, placed.width * scale.x, placed.height * scale.y});
    }
    return test;
}

Rect ToRect(const SackRect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}

} // namespace

int32_t EquipSlotTypeOf(const Item& item) {
    const int32_t location = item.GetBodyLocation();
    // Clothing goes on the upper body.
    return location == 9 ? 3 : location;
}

// Types 1 to 5 double as slot numbers, while 6 to 8 are mapped to named places. Clothing with
// location 9 becomes type 3 and so slot 3. Any other type gives 0, which QuickAction reads as no
// slot to equip.
int32_t QuickEquipSlot(int32_t equipSlotType) {
    switch (equipSlotType) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return equipSlotType;
    case 6:
        return static_cast<int32_t>(EquipPlace::Forearm);
    case 7:
        return static_cast<int32_t>(EquipPlace::LeftHand);
    case 8:
        return static_cast<int32_t>(EquipPlace::RightHand);
    default:
        return 0;
    }
}

void CursorHandlerItemMove::Render(GraphicsCanvas& canvas, Vec2 scale) {
    RenderItemAtPointer(canvas, scale, itemId_);
}

void CursorHandlerItemMove::Clear() {
    itemId_ = 0;
    stackPotions_.clear();
}

// Replaces whatever was carried, so callers must save the old ids first. RemoveItem fills
// stackPotions_ with the potions stacked with the item. An id of 0 just empties the mode, which
// DropOnInventory uses when nothing is displaced.
void CursorHandlerItemMove::TakeFromInventory(uint32_t itemId) {
    itemId_ = itemId;
    stackPotions_.clear();
    if (itemId == 0) {
        return;
    }
    if (PlayerInventoryCtrl* inventory = GetInventoryCtrl()) {
        inventory->RemoveItem(itemId, stackPotions_);
    }
}

void CursorHandlerItemMove::DropToWorld() {
    ControllerPlayer* controller = GetPlayerController();
    // Without a controller nothing can be dropped, and the ids are kept so the item is not
    // forgotten.
    if (controller == nullptr) {
        return;
    }
    // The stack potions fall too when the top potion already went back to the player.
    if (itemId_ != 0) {
        controller->DropItem(itemId_);
    }
    for (uint32_t potion : stackPotions_) {
        controller->DropItem(potion);
    }
    Clear();
}

// Gives back the top item first, then the potions from the front of the stack. The first potion
// refused sends everything still held to the ground, including a top item that was refused
// earlier; what was already taken stays with the player. A refused top item without a stack
// reaches the last DropToWorld. False means that not everything went back.
bool CursorHandlerItemMove::ReturnToOwner() {
    ControllerPlayer* controller = GetPlayerController();
    bool mainDone = itemId_ == 0;
    if (!mainDone && controller != nullptr && controller->TakeItem(itemId_)) {
        itemId_ = 0;
        mainDone = true;
    }
    while (!stackPotions_.empty()) {
        if (controller == nullptr || !controller->TakeItem(stackPotions_.front())) {
            DropToWorld();
            return false;
        }
        // Removed only once it has been taken, so DropToWorld finds exactly the potions that still
        // need a place.
        stackPotions_.erase(stackPotions_.begin());
    }
    if (mainDone) {
        return true;
    }
    DropToWorld();
    return false;
}

void CursorHandlerItemMove::SellStackPotions() {
    ControllerPlayer* controller = GetPlayerController();
    for (uint32_t potion : stackPotions_) {
        TheGameEngine().SellToMarket(static_cast<int32_t>(marketId_), potion, true);
        if (controller != nullptr) {
            controller->RemoveItem(potion);
        }
    }
}

// The held item decides the sale: when it is refused, nothing has changed and the caller can still
// return it. The ids are cleared last because removing the items from the controller and selling
// the stack still need them.
bool CursorHandlerItemMove::SellHeld() {
    if (!TheGameEngine().SellToMarket(static_cast<int32_t>(marketId_), itemId_, false)) {
        return false;
    }
    if (ControllerPlayer* controller = GetPlayerController()) {
        controller->RemoveItem(itemId_);
    }
    SellStackPotions();
    Clear();
    return true;
}

// Sells only with a market open, the quick buy option on and an item in hand. False leaves the
// item carried, so AltDropOnInventory can return it instead.
bool CursorHandlerItemMove::QuickSell() {
    if (marketId_ == 0 || !QuickBuyOn() || itemId_ == 0) {
        return false;
    }
    return SellHeld();
}

void CursorHandlerItemMove::OnSelected() {
    QuickSell();
}

void CursorHandlerItemMove::ComputeGridHighlights(GridHighlights& highlights, uint32_t& itemUnder) {
    itemUnder = 0;
    InventorySack* sack = CurrentSack();
    Item* item = ItemOf(itemId_);
    if (sack == nullptr) {
        return;
    }
    itemUnder = sack->FindItemAt(gridPoint_.x, gridPoint_.y, gridScale_.x, gridScale_.y);
    if (item == nullptr) {
        return;
    }
    const DropTest test = TestDrop(*sack, *item, gridPoint_, gridScale_);
    if (!test.valid) {
        return;
    }
    // The same limit as in DropOnInventory, so the highlight shows a placement only where a drop
    // would be tried.
    if (test.rects.size() < 2) {
        for (const SackRect& rect : test.rects) {
            highlights.swap.push_back(ToRect(rect));
        }
        highlights.placement.push_back(ToRect(test.footprint));
    } else {
        for (const SackRect& rect : test.rects) {
            highlights.blocked.push_back(ToRect(rect));
        }
    }
}

// Puts the carried item down and hands whatever lay there to the player. The order matters: the
// displaced item leaves the sack first to free the cells, then the carried one goes in, and only
// then does the displaced one look for room elsewhere. If it finds none, the swap is undone. True
// means the drop was handled, which includes an undone swap.
bool CursorHandlerItemMove::DropOnInventory() {
    ControllerPlayer* controller = GetPlayerController();
    InventorySack* sack = CurrentSack();
    Item* item = ItemOf(itemId_);
    if (controller == nullptr || sack == nullptr || item == nullptr) {
        return false;
    }
    PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
    const int32_t sackIndex = inventory.GetSelectedSack();
    // The carried ids are copied because TakeFromInventory(b) overwrites both members.
    const uint32_t a = itemId_;
    const std::vector<uint32_t> stackA = stackPotions_;
    const DropTest test = TestDrop(*sack, *item, gridPoint_, gridScale_);
    // Nothing in the sack has been touched yet, so the item can simply go back to the player.
    if (!test.valid || test.rects.size() >= 2) {
        ReturnToOwner();
        return false;
    }
    const SackRect formerB = test.rects.empty() ? SackRect{} : test.rects.front();
    // A covered item is searched at its own corner, since the pointer may lie beside it while the
    // footprint overlaps it.
    const uint32_t b = test.rects.empty() ? sack->FindItemAt(gridPoint_.x, gridPoint_.y, gridScale_.x, gridScale_.y)
                                          : sack->FindItemAt(formerB.x, formerB.y, gridScale_.x, gridScale_.y);
    // The mode now carries the displaced item and its stack.
    TakeFromInventory(b);
    if (stackA.empty()) {
        inventory.AddItemAt(gridScale_, a, sackIndex, test.footprint.x, test.footprint.y);
    } else {
        inventory.AddItemAtWithStack(gridScale_, a, stackA, sackIndex, test.footprint.x, test.footprint.y);
    }
    if (b != 0) {
        // Copied because the undo below loads a's stack into stackPotions_ and still needs b's.
        const std::vector<uint32_t> stackB = stackPotions_;
        bool taken = controller->TakeItem(b);
        size_t given = 0;
        for (; taken && given < stackB.size(); ++given) {
            taken = controller->TakeItem(stackB[given]);
        }
        if (!taken) {
            // Undo the swap: whatever of b's stack was given goes back to b, b to its place,
            // and a as a whole to the player.
            std::vector<uint32_t> ignored;
            for (size_t i = 0; i < given; ++i) {
                inventory.RemoveItem(stackB[i], ignored);
            }
            // Picks the item up again with its stack, which frees the place for b and lets
            // ReturnToOwner handle the whole of a.
            TakeFromInventory(a);
            if (stackB.empty()) {
                inventory.AddItemAt(gridScale_, b, sackIndex, formerB.x, formerB.y);
            } else {
                inventory.AddItemAtWithStack(gridScale_, b, stackB, sackIndex, formerB.x, formerB.y);
            }
            ReturnToOwner();
            QueueMessage(kNoRoomTag);
        }
    }
    Clear();
    return true;
}

// The press counts as used either way, whether the item was sold or given back.
bool CursorHandlerItemMove::AltDropOnInventory() {
    if (!QuickSell()) {
        ReturnToOwner();
    }
    return true;
}

// The slot is not needed, as the item is unequipped by its id. The stack is emptied so that no
// potions from an earlier item stay attached.
void CursorHandlerItemMove::TakeFromEquipment(int32_t /*slot*/, uint32_t itemId) {
    itemId_ = itemId;
    stackPotions_.clear();
    if (EquipmentCtrl* equipment = GetEquipmentCtrl()) {
        equipment->UnequipItem(itemId);
    }
}

bool CursorHandlerItemMove::CannotEquipIn(int32_t slot) {
    return !EquipmentTakes(slot, itemId_);
}

bool CursorHandlerItemMove::EquipIn(int32_t slot) {
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    if (inventory == nullptr || !EquipmentTakes(slot, itemId_)) {
        return false;
    }
    EquipmentCtrl* equipment = GetEquipmentCtrl();
    const uint32_t worn = equipment->GetItemInPlace(slot, 0);
    // Room for the worn item is checked before the exchange, because once it is off it has to go
    // into a sack.
    if (worn == 0 || inventory->CanFitAnywhere(worn)) {
        // Goes in as the carried item; a nonzero value afterwards is an item the slot gave up, and
        // it is stored in the sacks.
        uint32_t swapped = itemId_;
        equipment->EquipInPlace(slot, swapped);
        if (swapped != 0) {
            inventory->AddItem(swapped, true);
        }
        Clear();
    } else {
        ReturnToOwner();
        QueueMessage(kNoRoomTag);
    }
    return true;
}

bool CursorHandlerItemMove::AltEquipIn(int32_t slot) {
    if (marketId_ == 0) {
        return EquipIn(slot);
    }
    return QuickSell();
}

// Offers the top item, then the potions from the back of the stack. With top item t and stack p1,
// p2 the order is t, p2, p1. If p2 is refused, p2 and p1 return to the player while t stays in the
// trade. The result is false only when the top item itself was not accepted.
bool CursorHandlerItemMove::DropOnTrade() {
    TradeManager* trades = TheGameEngine().GetTradeManager();
    if (trades == nullptr || !trades->AddItem(itemId_)) {
        ReturnToOwner();
        return false;
    }
    while (true) {
        itemId_ = 0;
        if (stackPotions_.empty()) {
            break;
        }
        // The potion becomes the held item before it is offered, so a refusal lets ReturnToOwner
        // treat it and the remaining stack alike.
        itemId_ = stackPotions_.back();
        stackPotions_.pop_back();
        if (!trades->AddItem(itemId_)) {
            // The refused potion and the rest of its stack go back.
            ReturnToOwner();
            return true;
        }
    }
    Clear();
    return true;
}

bool CursorHandlerItemMove::DropOnMarket() {
    if (!SellHeld()) {
        ReturnToOwner();
        return false;
    }
    return true;
}

bool CursorHandlerItemMove::DropOnTrash() {
    DropToWorld();
    return true;
}

// Only a dye is used up here; anything else goes back to the player and the drop counts as
// refused.
bool CursorHandlerItemMove::DropOnCharacterView() {
    Item* item = ItemOf(itemId_);
    PlayerInventoryCtrl* inventory = GetInventoryCtrl();
    if (item != nullptr && item->IsA<OneShot_Dye>() && inventory != nullptr) {
        inventory->UseItem(itemId_);
        Clear();
        return true;
    }
    ReturnToOwner();
    return false;
}

// With a market open a double tap sells, without asking for the quick buy option. Otherwise it
// equips, and an item without a quick slot stays in hand.
bool CursorHandlerItemMove::QuickAction() {
    if (marketId_ != 0) {
        return DropOnMarket();
    }
    Item* item = ItemOf(itemId_);
    if (item == nullptr) {
        return false;
    }
    const int32_t slot = QuickEquipSlot(EquipSlotTypeOf(*item));
    if (slot == 0) {
        return false;
    }
    return EquipIn(slot);
}

} // namespace GAME
