/*
 * Draws one trade offer as a grid of item widgets and turns pointer input on it into calls on the
 * trade manager. Update rebuilds the widgets from the placements of the bound sack, and Render
 * draws that list. Hit tests ask the sack itself, using the same screen rectangle that Render
 * draws to. HandlePointerEvent can change the offer, while HandleHover only shows rollovers.
 */
#include "Main/Windows/UITradeInventory.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Items/InventorySack.h"
#include "Game/Items/Item.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Windows/CursorHandler.h"
#include "Main/Windows/UIInventoryItemCursor.h"

namespace GAME {

UITradeInventory::UITradeInventory() = default;
UITradeInventory::~UITradeInventory() = default;

// The sack takes its cell area from the grid's own rectangle, so the widget's record has to be
// loaded before an offer is bound.
void UITradeInventory::SetOffer(InventorySack* sack) {
    sack_ = sack;
    if (sack_ != nullptr) {
        sack_->SetSize(static_cast<int32_t>(look_.rect.width), static_cast<int32_t>(look_.rect.height),
                       SackPlacement::RowByRow);
    }
}

void UITradeInventory::Update(uint32_t /*elapsedMs*/) {
    if (sack_ == nullptr) {
        return;
    }
    // The list is built anew on each call, so items added to, moved in or taken out of the sack
    // need no separate notice.
    entries_.clear();
    for (const auto& [id, rect] : sack_->GetPlacements()) {
        Entry entry;
        entry.widget = std::make_unique<UIItem>();
        PlaceItemWidget(*entry.widget, id, rect, false);
        entries_.push_back(std::move(entry));
    }
}

void UITradeInventory::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Rect screen = look_.OnScreen(origin, scale);
    const Vec2 grid{screen.x, screen.y};
    for (const Entry& entry : entries_) {
        DrawItem(canvas, grid, *entry.widget, look_.shadeColour, scale, alpha);
    }
}

bool UITradeInventory::HandleHover(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                   Vec2 scale) {
    const Rect screen = look_.OnScreen(origin, scale);
    if (sack_ == nullptr || !RectContainsPoint(screen, Vec2{event.x, event.y})) {
        return false;
    }
    // The point is made relative to the grid's top left corner but stays in screen pixels, which
    // is why the scale goes along.
    const uint32_t under = sack_->FindItemAt(event.x - screen.x, event.y - screen.y, scale.x, scale.y);
    ShowRolloverOf(entries_, under, rolloverItem_, hitWidget);
    return true;
}

bool UITradeInventory::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                          Vec2 scale) {
    const std::optional<Vec2> local = PointInGrid(event, origin, hitWidget, scale);
    if (!local) {
        return false;
    }
    TradeManager* trades = TheGameEngine().GetTradeManager();
    UIInventoryItemCursor* cursor = Cursor();
    // From here on every path returns true: the pointer is on the grid, so the event counts as
    // used even when nothing can be done with it.
    if (sack_ == nullptr || trades == nullptr || cursor == nullptr) {
        return true;
    }
    CursorHandler* handler = cursor->GetCursorHandler();
    if (handler == nullptr) {
        const uint32_t under = sack_->FindItemAt(local->x, local->y, scale.x, scale.y);
        if (event.kind != PointerKind::kPress) {
            ShowRolloverOf(entries_, under, rolloverItem_, hitWidget);
            return true;
        }
        // A press takes the item under it back out of the offer; one that hits nothing still
        // withdraws both acceptances and tells the partner.
        trades->RemoveItem(under);
        return true;
    }
    // A refused drop changes nothing here, so the cursor goes on carrying the item.
    if (!handler->CanDropOnTrade()) {
        return true;
    }
    // Quest items stay with their owner.
    const Item* carried = ObjectManager::Instance().GetObject<Item>(handler->GetItemId());
    if (carried != nullptr && carried->GetClassification() == static_cast<int32_t>(ItemClassification::Quest)) {
        return true;
    }
    PassDropToMode(*handler, event.kind, &CursorHandler::DropOnTrade, &CursorHandler::DropOnTrade);
    return true;
}

} // namespace GAME
