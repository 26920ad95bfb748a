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

void UIMarketInventory::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    look_.Load(ObjectManager::Instance().LoadTable(recordName));
}

UIInventoryItemCursor* UIMarketInventory::Cursor() const {
    return GridCursor(cursor_, inGameUI_);
}

InventorySack* UIMarketInventory::Page() const {
    return merchantId_ != 0 ? TheGameEngine().GetMarketSack(static_cast<int32_t>(merchantId_), page_) : nullptr;
}

void UIMarketInventory::Update(uint32_t /*elapsedMs*/) {
    entries_.clear();
    ControllerPlayer* controller = FindGridOwner(playerId_).controller;
    InventorySack* page = Page();
    if (controller == nullptr || page == nullptr) {
        return;
    }
    page->PlaceUnplacedItems();
    for (const auto& [id, rect] : page->GetPlacements()) {
        Entry entry;
        entry.widget = std::make_unique<UIItemMarket>();
        entry.widget->SetMarketId(merchantId_);
        entry.widget->SetItemById(id);
        entry.widget->SetPosition(rect.x, rect.y);
        entry.widget->SetPlayerOwned(false);
        entry.widget->SetCompare(true);
        entry.widget->ScaleSize(InventorySack::kPictureScale, InventorySack::kPictureScale);
        entry.failsRequirements = !controller->GetEquipmentCtrl().MeetsRequirements(id);
        entries_.push_back(std::move(entry));
    }
}

void UIMarketInventory::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Rect screen = look_.OnScreen(origin, scale);
    const Vec2 grid{screen.x, screen.y};
    UIInventoryItemCursor* cursor = Cursor();
    const uint32_t carried =
        cursor != nullptr && cursor->GetCursorHandler() != nullptr ? cursor->GetCursorHandler()->GetItemId() : 0;
    for (const Entry& entry : entries_) {
        const uint32_t id = entry.widget->GetItemId();
        if (TheGameEngine().GetMarketItemState(static_cast<int32_t>(merchantId_), id) != 1 || id == carried) {
            continue;
        }
        entry.widget->DrawShade(canvas, grid, entry.failsRequirements ? look_.failsColour : look_.shadeColour, scale,
                                static_cast<float>(look_.shadeReduction));
        entry.widget->Render(canvas, grid, scale, alpha);
    }
}

bool UIMarketInventory::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                           Vec2 scale) {
    const Rect screen = look_.OnScreen(origin, scale);
    if (!RectContainsPoint(screen, Vec2{event.x, event.y})) {
        return false;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    const Vec2 local{event.x - screen.x, event.y - screen.y};
    InventorySack* page = Page();
    if (page == nullptr) {
        return true;
    }
    UIInventoryItemCursor* cursor = Cursor();
    CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
    if (handler == nullptr) {
        unaffordable_ = false;
        if (cursor != nullptr) {
            cursor->SetUnaffordable(false);
        }
        const uint32_t under = page->FindItemAt(local.x, local.y, scale.x, scale.y);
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
        handler->SetGridPoint(local, scale);
        PassDropToMode(*handler, event.kind, &CursorHandler::AltDropOnMarket, &CursorHandler::DropOnMarket);
    }
    return true;
}

} // namespace GAME
