/*
 * Shows one page of a merchant's sack and turns pointer events over it into hovering, buying or
 * dropping. Update rebuilds the entries from the page, and Render and the rollover lookup then
 * work from those entries, while hit tests ask the sack itself. What a pointer event does depends
 * on the cursor: with no active handler it inspects or picks up the item under it, otherwise it
 * goes to the handler as a possible drop.
 */
#include "Main/Windows/UIMarketInventory.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/InventorySack.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Windows/CursorHandlerItemBuy.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UIItemGrid.h"

namespace GAME {

UIMarketInventory::UIMarketInventory() = default;
UIMarketInventory::~UIMarketInventory() = default;

InventorySack* UIMarketInventory::Page() const {
    return merchantId_ != 0 ? TheGameEngine().GetMarketSack(static_cast<int32_t>(merchantId_), page_) : nullptr;
}

void UIMarketInventory::Update(uint32_t /*elapsedMs*/) {
    // The entries are rebuilt on every update, so a pointer to an entry's widget must not be kept
    // across calls. Clearing before the checks leaves the grid empty when the controller or the
    // page is gone.
    entries_.clear();
    ControllerPlayer* controller = FindGridOwner(playerId_).controller;
    InventorySack* page = Page();
    if (controller == nullptr || page == nullptr) {
        return;
    }
    // Items without a place are given one first, since the loop below only sees placements.
    page->PlaceUnplacedItems();
    for (const auto& [id, rect] : page->GetPlacements()) {
        Entry entry;
        entry.widget = std::make_unique<UIItemMarket>();
        entry.widget->SetMarketId(merchantId_);
        PlaceItemWidget(*entry.widget, id, rect, false);
        entry.failsRequirements = !controller->GetEquipmentCtrl().MeetsRequirements(id);
        entries_.push_back(std::move(entry));
    }
}

void UIMarketInventory::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Rect screen = look_.OnScreen(origin, scale);
    const Vec2 grid{screen.x, screen.y};
    UIInventoryItemCursor* cursor = Cursor();
    // Stays 0 when nothing is carried.
    const uint32_t carried =
        cursor != nullptr && cursor->GetCursorHandler() != nullptr ? cursor->GetCursorHandler()->GetItemId() : 0;
    for (const Entry& entry : entries_) {
        const uint32_t id = entry.widget->GetItemId();
        // Only items in state 1 are drawn; the pointer code below applies the same test, so an
        // item that is not drawn for its state cannot be hovered or picked up either.
        if (TheGameEngine().GetMarketItemState(static_cast<int32_t>(merchantId_), id) != 1 || id == carried) {
            continue;
        }
        DrawItem(canvas, grid, *entry.widget, entry.failsRequirements ? look_.failsColour : look_.shadeColour, scale,
                 alpha);
    }
}

bool UIMarketInventory::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                           Vec2 scale) {
    const std::optional<Vec2> local = PointInGrid(event, origin, hitWidget, scale);
    if (!local) {
        return false;
    }
    InventorySack* page = Page();
    if (page == nullptr) {
        return true;
    }
    UIInventoryItemCursor* cursor = Cursor();
    CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
    if (handler == nullptr) {
        // Both flags are reset before the item lookup, so moving from a costly item to an empty
        // cell clears the mark even though the function returns early there.
        unaffordable_ = false;
        if (cursor != nullptr) {
            cursor->SetUnaffordable(false);
        }
        const uint32_t under = page->FindItemAt(local->x, local->y, scale.x, scale.y);
        if (under == 0 || TheGameEngine().GetMarketItemState(static_cast<int32_t>(merchantId_), under) != 1) {
            return true;
        }
        unaffordable_ = !TheGameEngine().CanAffordMarketItem(static_cast<int32_t>(merchantId_), under);
        if (cursor != nullptr) {
            cursor->SetUnaffordable(unaffordable_);
        }
        if (event.kind == PointerKind::kPress || event.kind == kAlternatePress) {
            Player* player = FindGridOwner(playerId_).player;
            if (player != nullptr && cursor != nullptr) {
                // The mode gets its owner and merchant before it takes the item, and is moved into
                // the cursor only once it is complete.
                auto buy = std::make_unique<CursorHandlerItemBuy>();
                buy->SetOwner(player);
                buy->SetMarketId(merchantId_);
                buy->TakeFromInventory(under);
                cursor->SetCursorHandler(std::move(buy), true);
            }
            return true;
        }
        ShowRolloverOf(entries_, under, rolloverItem_, hitWidget);
        return true;
    }
    if (handler->CanDropOnMarket()) {
        // The point is set before the event is passed on, so a drop works with the position of
        // this event and not an earlier one.
        handler->SetGridPoint(*local, scale);
        PassDropToMode(*handler, event.kind, &CursorHandler::AltDropOnMarket, &CursorHandler::DropOnMarket);
    }
    return true;
}

} // namespace GAME
