// The cursor mode a double tap on a potion or a dye starts: it uses the item at once and ends on
// the next pointer event. It never draws and never drops anything; the item stays in its sack
// until used. Owned by the item cursor. Main thread only.
#pragma once

#include "Main/Windows/CursorHandler.h"

#include <cstdint>

namespace GAME {

class CursorHandlerOneShotUse : public CursorHandler {
public:
    bool CanDropOnHotSlot() const override { return false; }
    bool CanDropOnInventory(int32_t /*sackIndex*/) const override { return true; }
    bool CanDropOnMarket() const override { return false; }
    bool CanDropOnEquipment() const override { return false; }
    bool CanDropOnTrade() const override { return false; }
    bool CanDropOnTrash() const override { return false; }
    bool CanDropOnCharacterView(Vec2 /*point*/) const override { return false; }
    bool CanDropOnExtraTarget() const override { return false; }
    bool IsAwaitingConfirmation() const override { return false; }

    void Render(GraphicsCanvas& /*canvas*/, Vec2 /*scale*/) override {}
    bool IsFinished() const override { return itemId_ == 0; }
    void DropToWorld() override {}
    bool ReturnToOwner() override { return false; }
    /// Uses the item (a potion is drunk through its group, a dye recolours the hero).
    void OnSelected() override;
    void TakeFromInventory(uint32_t itemId) override { itemId_ = itemId; }

private:
    uint32_t itemId_ = 0;
};

} // namespace GAME
