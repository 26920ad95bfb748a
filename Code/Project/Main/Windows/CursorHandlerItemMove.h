// The cursor mode of an ordinary item the player picked up from a sack grid, an equipment box or
// the trade grid. While it is active the item is in no container: the mode puts it into a grid
// cell (swapping out what lay there), onto the body, into the trade, to the merchant, onto the
// ground or back to the player, and a potion stack travels whole. Owned by the item cursor.
// Main thread only.
#pragma once

#include "Main/Windows/CursorHandler.h"

#include <cstdint>
#include <vector>

namespace GAME {

class Item;

class CursorHandlerItemMove : public CursorHandler {
public:
    /// The message shown when an item swapped out of a cell or a slot has nowhere to go.
    static constexpr const char* kNoRoomTag = "tagMarketError02";

    CursorHandlerItemMove() = default;

    bool CanDropOnHotSlot() const override { return false; }
    bool CanDropOnInventory(int32_t /*sackIndex*/) const override { return true; }
    bool CanDropOnMarket() const override { return true; }
    bool CanDropOnEquipment() const override { return true; }
    bool CanDropOnTrade() const override { return true; }
    bool CanDropOnTrash() const override { return true; }
    bool CanDropOnCharacterView(Vec2 /*point*/) const override { return true; }
    bool CanDropOnExtraTarget() const override { return true; }
    bool IsAwaitingConfirmation() const override { return false; }

    void Render(GraphicsCanvas& canvas, Vec2 scale) override;
    bool IsFinished() const override { return itemId_ == 0; }
    bool HoldsItemOutOfPlace() const override { return itemId_ != 0 || !stackPotions_.empty(); }
    /// The item and every stack potion fall at the player's feet.
    void DropToWorld() override;
    bool ReturnToOwner() override;
    /// Quick selling to an open merchant.
    void OnSelected() override;
    /// Takes the item, with its stack, out of the sacks.
    void TakeFromInventory(uint32_t itemId) override;
    uint32_t GetItemId() const override { return itemId_; }
    void ComputeGridHighlights(GridHighlights& highlights, uint32_t& itemUnder) override;
    bool DropOnInventory() override;
    bool AltDropOnInventory() override;
    void TakeFromEquipment(int32_t slot, uint32_t itemId) override;
    bool CannotEquipIn(int32_t slot) override;
    bool EquipIn(int32_t slot) override;
    bool AltEquipIn(int32_t slot) override;
    bool DropOnTrade() override;
    bool DropOnMarket() override;
    bool AltDropOnMarket() override { return DropOnMarket(); }
    bool DropOnTrash() override;
    bool DropOnCharacterView() override;
    bool QuickAction() override;

    const std::vector<uint32_t>& GetStackPotions() const { return stackPotions_; }

private:
    void Clear();
    /// Sells the item and its stack at once when a merchant is open and "quickBuy" is on.
    bool QuickSell();
    /// Sells the item and its stack to the open merchant and takes them from the player; false,
    /// with nothing sold, when the merchant refuses the item.
    bool SellHeld();
    /// Sells the stack potions quietly and takes them from the player.
    void SellStackPotions();

    uint32_t itemId_ = 0;
    /// The other potions of a carried stack, in the order the sack gave them.
    std::vector<uint32_t> stackPotions_;
};

/// The equip-slot type of an item: 0 none, 1 head, 2 neck, 3 upper body (clothing too), 4 lower
/// body, 5 ring, 6 forearm, 7 shield, 8 weapon.
int32_t EquipSlotTypeOf(const Item& item);
/// The equipment slot a double tap puts an item of an equip-slot type into; 0 for none.
int32_t QuickEquipSlot(int32_t equipSlotType);

} // namespace GAME
