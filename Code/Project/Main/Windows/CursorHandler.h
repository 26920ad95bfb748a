// A cursor mode: what the finger carries while the player moves, buys, uses or combines an item,
// and the answer to every drop target about that item. Exactly one mode is active at a time, held
// by the UIInventoryItemCursor of the in-game UI. Grids, equipment boxes, the trash area, the
// character preview and the hot slots never look at the carried item: they ask the mode whether
// it may be dropped on them and tell it when it is. What leaves the player's hands goes through
// the player's controller, so a network game replicates it.
//
// Items answer with a cursor kind (ItemCursorKind); MakeCursorHandler and MakeUseCursorHandler
// turn that kind into the mode a press or a double tap starts. A mode is owned by the item cursor
// and holds the carrying character and the items by id. Main thread only.
#pragma once

#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class Character;
class ControllerPlayer;
class EquipmentCtrl;
class GraphicsCanvas;
class HotSlotOptionPotion;
class InventorySack;
class Item;
class PlayerInventoryCtrl;

/// The pointer cursor shapes a mode shows (CursorType in WidgetCursor.h).
namespace ItemCursorType {
inline constexpr int32_t kNormal = 1;
inline constexpr int32_t kRelic = 7;
} // namespace ItemCursorType

/// The alternate press the windows take besides the pointer kinds of the touch device, which
/// never produces it.
inline constexpr int32_t kAlternatePress = 2;

/// Rectangles a grid draws while an item is carried over it, in screen units relative to the
/// grid's top-left corner.
struct GridHighlights {
    std::vector<Rect> placement;
    std::vector<Rect> swap;
    std::vector<Rect> blocked;

    void Clear() {
        placement.clear();
        swap.clear();
        blocked.clear();
    }
    bool Empty() const { return placement.empty() && swap.empty() && blocked.empty(); }
};

class CursorHandler {
public:
    CursorHandler() = default;
    /// Destroys the activation sound.
    virtual ~CursorHandler();
    CursorHandler(const CursorHandler&) = delete;
    CursorHandler& operator=(const CursorHandler&) = delete;

    /// The pointer relative to the top-left corner of the grid under it, and the grid's scale.
    virtual void SetGridPoint(Vec2 point, Vec2 scale);
    /// The pointer in screen units.
    virtual void SetPosition(Vec2 position) { position_ = position; }
    /// Plays the activation sound when the mode has one.
    virtual void Activate();

    // Whether the carried item may go onto a kind of target; every mode answers for itself.
    virtual bool CanDropOnHotSlot() const = 0;
    virtual bool CanDropOnInventory(int32_t sackIndex) const = 0;
    virtual bool CanDropOnMarket() const = 0;
    virtual bool CanDropOnEquipment() const = 0;
    virtual bool CanDropOnTrade() const = 0;
    virtual bool CanDropOnTrash() const = 0;
    virtual bool CanDropOnCharacterView(Vec2 point) const = 0;
    /// Part of every mode's answers; no widget asks it.
    virtual bool CanDropOnExtraTarget() const = 0;
    virtual bool IsAwaitingConfirmation() const = 0;

    /// Draws the carried item at the pointer.
    virtual void Render(GraphicsCanvas& canvas, Vec2 scale) = 0;
    virtual void Update() {}
    /// True once the item was placed, sold, bought, used or dropped.
    virtual bool IsFinished() const = 0;
    /// True while the carried item lies in none of the player's sacks or slots, so that a save
    /// made now would leave it out. A mode whose item stays where it was answers false.
    virtual bool HoldsItemOutOfPlace() const { return false; }
    virtual void DropToWorld() = 0;
    /// Gives the carried item back to the player; false when the player had no room for it.
    virtual bool ReturnToOwner() = 0;
    /// The Escape key: returns the item; true when the key was used.
    virtual bool Cancel();
    virtual int32_t GetCursorType() const { return ItemCursorType::kNormal; }
    virtual void OnPickedUp() {}
    virtual void OnSelected() {}
    virtual void TakeFromInventory(uint32_t itemId) {}
    virtual void OnHotSlotAssigned(bool assigned) {}
    /// The carried item; 0 when nothing is carried.
    virtual uint32_t GetItemId() const { return 0; }
    virtual HotSlotOptionPotion* GetHotSlotPotion() { return nullptr; }
    /// Where the carried item would land in the current sack, what it would swap with, and the
    /// stored item under the pointer (0 when none).
    virtual void ComputeGridHighlights(GridHighlights& highlights, uint32_t& itemUnder) { itemUnder = 0; }
    virtual bool DropOnInventory() { return false; }
    virtual bool AltDropOnInventory() { return false; }
    virtual void TakeFromEquipment(int32_t slot, uint32_t itemId) {}
    virtual bool CannotEquipIn(int32_t slot) { return false; }
    virtual bool EquipIn(int32_t slot) { return false; }
    virtual bool AltEquipIn(int32_t slot) { return false; }
    virtual bool DropOnTrade() { return false; }
    virtual bool DropOnMarket() { return false; }
    virtual bool AltDropOnMarket() { return false; }
    virtual bool DropOnTrash() { return false; }
    virtual bool DropOnCharacterView() { return false; }
    /// A double tap while carrying.
    virtual bool QuickAction() { return false; }

    void SetOwner(Character* owner);
    /// The carrying character, looked up by id; null when it is gone.
    Character* GetOwner() const;
    uint32_t GetOwnerId() const { return ownerId_; }
    void SetMarketId(uint32_t marketId) { marketId_ = marketId; }
    uint32_t GetMarketId() const { return marketId_; }
    Vec2 GetPosition() const { return position_; }
    Vec2 GetGridPoint() const { return gridPoint_; }
    Vec2 GetGridScale() const { return gridScale_; }

    /// The owner's controller when it is a ControllerPlayer; looked up afresh on every call.
    ControllerPlayer* GetPlayerController() const;
    PlayerInventoryCtrl* GetInventoryCtrl() const;
    EquipmentCtrl* GetEquipmentCtrl() const;

protected:
    /// Whether the owner's equipment takes the item in the place; false without equipment.
    bool EquipmentTakes(int32_t slot, uint32_t itemId) const;
    /// The sack the grid under the pointer shows (the inventory's current sack).
    InventorySack* CurrentSack() const;
    /// The carried item's picture at 1.25 times its size, centred on the pointer.
    void RenderItemAtPointer(GraphicsCanvas& canvas, Vec2 scale, uint32_t itemId) const;
    /// Keeps the sound object when it is a SoundPak, destroys it otherwise.
    void SetActivationSound(uint32_t soundId);

    Vec2 position_{0.0f, 0.0f};
    Vec2 gridPoint_{0.0f, 0.0f};
    Vec2 gridScale_{1.0f, 1.0f};
    uint32_t ownerId_ = 0;
    /// A SoundPak object, owned; 0 when none.
    uint32_t activationSoundId_ = 0;
    uint32_t marketId_ = 0;
};

/// The mode a press on the item starts: carrying it, or the relic mode for relics and charms;
/// null for an item that offers none.
std::unique_ptr<CursorHandler> MakeCursorHandler(const Item& item);
/// The mode a double tap starts: the one-shot use of potions and dyes; null for everything else.
std::unique_ptr<CursorHandler> MakeUseCursorHandler(const Item& item);

} // namespace GAME
