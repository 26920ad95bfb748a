// What the two item grids, a sack of the player's (UIInventory) and a page of a merchant's stock
// (UIMarketInventory), have in common: where the grid lies and how an item is shaded in it, the
// player they show for, and how a pointer event over the grid reaches the carried item's mode.
// Main thread only.
#pragma once

#include "Main/Windows/CursorHandler.h"
#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>

namespace GAME {

class ControllerPlayer;
class InGameUI;
class LoadTable;
class Player;
class UIInventoryItemCursor;
class UIWidget;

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

} // namespace GAME
