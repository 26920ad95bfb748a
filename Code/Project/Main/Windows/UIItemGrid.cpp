/*
 * Holds the behaviour the item grids share: a look is read from a record, pointers are tested
 * against the scaled grid rectangle, and item widgets are set up and drawn. Players and
 * controllers are looked up by id when they are needed, so null results are ordinary. A grid turns
 * a pointer event into a local point with PointInGrid and forwards drops through PassDropToMode,
 * while PlaceItemWidget prepares the widgets that DrawItem later puts on the canvas.
 */
#include "Main/Windows/UIItemGrid.h"

#include "Engine/Input/InputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/InventorySack.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Windows/UIItem.h"

namespace GAME {

void ItemGridLook::Load(const LoadTable& table) {
    rect = {static_cast<float>(table.GetInt("inventoryX", 0)), static_cast<float>(table.GetInt("inventoryY", 0)),
            static_cast<float>(table.GetInt("inventoryXSize", 0)),
            static_cast<float>(table.GetInt("inventoryYSize", 0))};
    shadeColour = {table.GetFloat("backgroundShadeColorRed", 0.0f), table.GetFloat("backgroundShadeColorGreen", 0.0f),
                   table.GetFloat("backgroundShadeColorBlue", 0.0f), table.GetFloat("backgroundShadeColorAlpha", 0.0f)};
    failsColour = {
        table.GetFloat("failsRequirementsColorRed", 0.0f), table.GetFloat("failsRequirementsColorGreen", 0.0f),
        table.GetFloat("failsRequirementsColorBlue", 0.0f), table.GetFloat("failsRequirementsColorAlpha", 0.0f)};
    shadeReduction = table.GetInt("backgroundShadeReduction", 0);
}

// An id of 0 is not looked up at all, and the controller is sought only through a player that was
// found, so a non-null controller implies a non-null player.
GridOwner FindGridOwner(uint32_t playerId) {
    GridOwner owner;
    owner.player = playerId != 0 ? ObjectManager::Instance().GetObject<Player>(playerId) : nullptr;
    owner.controller = owner.player != nullptr
                           ? ObjectManager::Instance().GetObject<ControllerPlayer>(owner.player->GetControllerId())
                           : nullptr;
    return owner;
}

// With neither an own cursor nor an in-game UI the result is null, so callers have to test it.
UIInventoryItemCursor* GridCursor(UIInventoryItemCursor* own, InGameUI* inGameUI) {
    return own != nullptr || inGameUI == nullptr ? own : inGameUI->GetItemCursor();
}

void PassDropToMode(CursorHandler& handler, int32_t pointerKind, bool (CursorHandler::*altDrop)(),
                    bool (CursorHandler::*drop)()) {
    switch (pointerKind) {
    case kAlternatePress:
        (handler.*altDrop)();
        break;
    case PointerKind::kDoubleTap:
        handler.QuickAction();
        break;
    case PointerKind::kRelease:
        (handler.*drop)();
        break;
    default:
        break;
    }
}

void UIItemGridWidget::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    look_.Load(ObjectManager::Instance().LoadTable(recordName));
}

std::optional<Vec2> UIItemGridWidget::PointInGrid(const InputDevice::PointerEvent& event, Vec2 origin,
                                                  UIWidget** hitWidget, Vec2 scale) {
    // The answer stays in screen pixels and is not divided by the scale: with origin.x 100, rect.x
    // 20 and scale.x 1.5 the grid starts at 130, and a pointer at 160 gives 30.
    const Rect screen = look_.OnScreen(origin, scale);
    if (!RectContainsPoint(screen, Vec2{event.x, event.y})) {
        return std::nullopt;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    return Vec2{event.x - screen.x, event.y - screen.y};
}

void UIItemGridWidget::PlaceItemWidget(UIItem& widget, uint32_t itemId, const SackRect& place, bool playerOwned) {
    widget.SetItemById(itemId);
    widget.SetPosition(place.x, place.y);
    widget.ScaleSize(InventorySack::kPictureScale, InventorySack::kPictureScale);
    widget.SetPlayerOwned(playerOwned);
    widget.SetCompare(true);
}

void UIItemGridWidget::DrawItem(GraphicsCanvas& canvas, Vec2 grid, UIItem& widget, const std::array<float, 4>& shade,
                                Vec2 scale, float alpha) const {
    // The shade goes first because the picture has to lie on top of it.
    widget.DrawShade(canvas, grid, shade, scale, static_cast<float>(look_.shadeReduction));
    widget.Render(canvas, grid, scale, alpha);
}

} // namespace GAME
