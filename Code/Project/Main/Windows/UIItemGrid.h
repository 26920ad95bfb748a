// What the item grids, a sack of the player's (UIInventory), a page of a merchant's stock
// (UIMarketInventory) and an offer of a trade (UITradeInventory), have in common: where the grid
// lies and how an item is shaded in it, the in-game UI and item cursor they work with, the player
// they show for, how a pointer event over the grid reaches the carried item's mode, and how an
// item widget is placed in the grid and drawn. Main thread only.
#pragma once

#include "Main/Widgets/UIWidget.h"
#include "Main/Windows/CursorHandler.h"
#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace GAME {

class ControllerPlayer;
class InGameUI;
class LoadTable;
class Player;
class UIInventoryItemCursor;
class UIItem;
struct SackRect;

/// The grid's rectangle and the shade drawn under its items, as the grid's record gives them.
struct ItemGridLook {
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> shadeColour{0.0f, 0.0f, 0.0f, 0.0f};
    /// The shade of an item the player does not meet the requirements of.
    std::array<float, 4> failsColour{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t shadeReduction = 0;

    void Load(const LoadTable& table);
    /// The grid on the screen.
    Rect OnScreen(Vec2 origin, Vec2 scale) const {
        return {origin.x + rect.x * scale.x, origin.y + rect.y * scale.y, rect.width * scale.x, rect.height * scale.y};
    }
};

/// The player of the id and its controller; the controller is null when either is gone.
struct GridOwner {
    Player* player = nullptr;
    ControllerPlayer* controller = nullptr;
};
GridOwner FindGridOwner(uint32_t playerId);

/// The grid's own item cursor or, without one, the in-game UI's.
UIInventoryItemCursor* GridCursor(UIInventoryItemCursor* own, InGameUI* inGameUI);

/// Hands an alternate press, a double tap or a release over the grid to the carried item's mode,
/// as the grid's own alternate drop, quick action or drop; other events are not the mode's.
void PassDropToMode(CursorHandler& handler, int32_t pointerKind, bool (CursorHandler::*altDrop)(),
                    bool (CursorHandler::*drop)());

/// Copies the widget of the entry that shows the item into the rollover widget, which becomes the
/// widget hit; false when no entry shows it.
template <class Entries, class Rollover>
bool ShowRolloverOf(const Entries& entries, uint32_t itemId, Rollover& rollover, UIWidget** hitWidget) {
    if (itemId == 0) {
        return false;
    }
    for (const auto& entry : entries) {
        if (entry.widget->GetItemId() == itemId) {
            rollover.CopyFrom(*entry.widget);
            if (hitWidget != nullptr) {
                *hitWidget = &rollover;
            }
            return true;
        }
    }
    return false;
}

/// The base of the item grids: the look read from the grid's record, the in-game UI and the item
/// cursor. The grid's owner keeps it; the objects it shows are held by id.
class UIItemGridWidget : public UIWidget {
public:
    /// The rectangle and the shade from the record; nothing for an empty name.
    void LoadFromRecord(const std::string& recordName) override;
    Rect GetRect() const override { return look_.rect; }

    void SetInGameUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    /// The item cursor the grid works with; by default the in-game UI's.
    void SetItemCursor(UIInventoryItemCursor* cursor) { cursor_ = cursor; }

protected:
    UIInventoryItemCursor* Cursor() const { return GridCursor(cursor_, inGameUI_); }
    /// A pointer event over the grid makes the grid the widget hit and answers the point within
    /// the grid (screen pixels); nothing when the pointer is outside.
    std::optional<Vec2> PointInGrid(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                    Vec2 scale);
    /// Shows the stored item at its place in the grid, with its picture grown by the sacks'
    /// picture scale and compared with what the player wears.
    static void PlaceItemWidget(UIItem& widget, uint32_t itemId, const SackRect& place, bool playerOwned);
    /// Draws an item over its shade, at the grid's top-left corner on the screen.
    void DrawItem(GraphicsCanvas& canvas, Vec2 grid, UIItem& widget, const std::array<float, 4>& shade, Vec2 scale,
                  float alpha) const;

    ItemGridLook look_;
    InGameUI* inGameUI_ = nullptr;
    UIInventoryItemCursor* cursor_ = nullptr;
};

} // namespace GAME
