// The player's sacks: a main sack and up to three extra sacks, where a new item goes, the potion
// groups, the removal and re-adding of items for the cursor modes of the inventory windows, and
// the sack contents inside the character save. Taking an item first offers it to the equipment
// (EquipmentCtrl::EquipItem), then here with any sack allowed.
//
// Owned by the player controller; the sacks are owned, the character and the items are held by
// id. Main thread only.
#pragma once

#include "Game/Items/InventorySack.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class ControllerPlayer;
class IOStream;
class Item;

class PlayerInventoryCtrl {
public:
    static constexpr size_t kMaxSacks = 4;

    /// The main sack, focused and selected.
    PlayerInventoryCtrl();
    virtual ~PlayerInventoryCtrl();

    void SetOwner(uint32_t ownerId, ControllerPlayer* controller);
    uint32_t GetOwnerId() const { return ownerId_; }

    /// Refuses a fifth sack. Index 0 takes the main-sack size, others the extra-sack size; the
    /// second sack becomes the selected one.
    bool AddSack();
    /// One-shots first (sacks, gold, instant rewards, potions on stacks), then the main sack, and
    /// with anySack the selected sack and the others in index order.
    bool AddItem(uint32_t itemId, bool anySack);
    /// At a scaled position of a sack (-1 the focused one), not quiet.
    bool AddItemAt(const Vec2& scale, uint32_t itemId, int32_t sackIndex, float x, float y);
    bool AddItemAtWithStack(const Vec2& scale, uint32_t itemId, const std::vector<uint32_t>& stackedIds,
                            int32_t sackIndex, float x, float y);
    /// From the first sack holding it; the ids of potions stacked on it are appended. The item
    /// stays in the character's Inventory.
    bool RemoveItem(uint32_t itemId, std::vector<uint32_t>& stackedIds);
    /// False when the item does not exist.
    bool CanFitAnywhere(uint32_t itemId) const;
    bool CanFit(Item& item) const;
    uint32_t FindItemAt(int32_t sackIndex, float x, float y, float scaleX, float scaleY) const;
    /// True when the drop would cover placed items, and for an item that does not exist.
    bool GetDropOverlaps(const Vec2& scale, uint32_t itemId, std::vector<uint32_t>& overlaps, SackRect& out,
                         int32_t sackIndex, float x, float y) const;
    std::pair<float, float> SnapDropPosition(const Vec2& scale, Item& item, int32_t sackIndex, float x, float y) const;
    const std::map<uint32_t, SackRect>* GetSackPlacements(int32_t sackIndex) const;
    bool GetSackMarker(int32_t sackIndex) const;
    void SetSackMarker(bool value, int32_t sackIndex);

    size_t GetSackCount() const { return sacks_.size(); }
    /// The sack of an index, -1 the focused one; null outside.
    InventorySack* GetSack(int32_t sackIndex);
    const InventorySack* GetSack(int32_t sackIndex) const;
    /// Both setters clamp an index not below the sack count (as an unsigned number) to count - 1.
    void SetFocusedSack(int32_t index);
    void SetSelectedSack(int32_t index);
    int32_t GetFocusedSack() const { return focusedSack_; }
    int32_t GetSelectedSack() const { return selectedSack_; }
    /// A potion through its group; anything else leaves the sacks and is used at once.
    void UseItem(uint32_t itemId);
    /// One block of the character save; the same calls read and write. Reading stops adding
    /// sacks at four and passes over further sack blocks.
    void Stream(IOStream& stream);

private:
    int32_t ClampSackIndex(int32_t index) const;
    /// The main-sack or extra-sack size from the game rules, in pixels.
    static void GetSackPixelSize(size_t index, int32_t& width, int32_t& height);
    bool TryAddToSack(size_t index, Item& item);

    uint32_t ownerId_ = 0;
    ControllerPlayer* controller_ = nullptr;
    int32_t focusedSack_ = 0;
    int32_t selectedSack_ = 0;
    std::vector<std::unique_ptr<InventorySack>> sacks_;
    // TODO(wiring): PotionGroup: the potion groups, an ordered map from the normalised potion
    // record name to its group, joined by AddItem, AddItemAt and the sack loading.
};

} // namespace GAME
