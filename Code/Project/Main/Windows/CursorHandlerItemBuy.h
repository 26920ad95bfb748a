// The cursor mode of an item taken from a merchant's stock. The item stays the merchant's until a
// purchase succeeds: dropped into a sack grid it is bought into that place, onto an equipment box
// straight into that slot, with a double tap to wherever it fits. Dropping it back on the stock,
// on the world or cancelling buys nothing. The price check and its messages are the merchant's
// client's. Owned by the item cursor. Main thread only.
#pragma once

#include "Main/Windows/CursorHandler.h"

#include <cstdint>

namespace GAME {

class CursorHandlerItemBuy : public CursorHandler {
public:
    static constexpr const char* kNoRoomTag = "tagMarketError02";

    CursorHandlerItemBuy() = default;

    bool CanDropOnHotSlot() const override { return false; }
    bool CanDropOnInventory(int32_t /*sackIndex*/) const override { return true; }
    bool CanDropOnMarket() const override { return true; }
    bool CanDropOnEquipment() const override { return true; }
    bool CanDropOnTrade() const override { return false; }
    bool CanDropOnTrash() const override { return false; }
    bool CanDropOnCharacterView(Vec2 /*point*/) const override { return false; }
    bool CanDropOnExtraTarget() const override { return true; }
    bool IsAwaitingConfirmation() const override { return false; }

    void Render(GraphicsCanvas& canvas, Vec2 scale) override;
    bool IsFinished() const override { return itemId_ == 0; }
    /// Nothing: a release over the world leaves the mode active.
    void DropToWorld() override {}
    /// Forgets the item; nothing is bought.
    bool ReturnToOwner() override;
    /// The item stays in the merchant's stock.
    void TakeFromInventory(uint32_t itemId) override { itemId_ = itemId; }
    uint32_t GetItemId() const override { return itemId_; }
    void ComputeGridHighlights(GridHighlights& highlights, uint32_t& itemUnder) override;
    bool DropOnInventory() override;
    bool CannotEquipIn(int32_t slot) override;
    bool EquipIn(int32_t slot) override;
    bool DropOnMarket() override { return ReturnToOwner(); }
    bool AltDropOnMarket() override { return DropOnMarket(); }
    bool QuickAction() override;

private:
    /// The merchant still offers the item.
    bool IsForSale() const;
    void QueueNoRoomMessage() const;

    uint32_t itemId_ = 0;
};

} // namespace GAME
