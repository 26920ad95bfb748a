// The player's sacks: a main sack and up to three extra sacks, where a new item goes, the potion
// groups, the removal and re-adding of items for the cursor modes of the inventory windows, and
// the sack contents inside the character save. Taking an item first offers it to the equipment
// (EquipmentCtrl::EquipItem), then here with any sack allowed.
//
// Owned by the player controller; the sacks are owned, the character and the items are held by
// id. Main thread only.
#pragma once

#include "Game/Items/InventorySack.h"
#include "Game/Items/PotionStack.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class ControllerPlayer;
class IOStream;
class Item;
class OneShot_Potion;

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

    // --- Potion groups ---

    /// A placed potion heads a new stack of its group; true when the group was founded.
    bool AddPotion(const std::string& name, OneShot_Potion& potion);
    /// Fills a group from the potion, with one stack headed by it unless withoutStack; an existing
    /// name keeps its group.
    void CreatePotionGroup(const std::string& name, OneShot_Potion& potion, bool withoutStack);
    /// A picked-up potion joins the first stack of its group that is not full.
    bool StackPotion(OneShot_Potion& potion);
    void PushOntoStack(const std::string& name, uint32_t headId, uint32_t itemId);
    /// The head's stacked ids, oldest first.
    void CollectStackIds(const std::string& name, uint32_t headId, std::vector<uint32_t>& out) const;
    /// The stack headed by the potion leaves its group; its stacked ids are appended.
    void RemoveStackFromGroup(const std::string& name, const OneShot_Potion& potion, std::vector<uint32_t>& out);
    /// Potions of a kind (0 health, 1 mana) in all stacks of all groups.
    uint32_t CountPotions(int32_t kind) const;
    int32_t GetPotionCooldownTotal(int32_t kind) const;
    int32_t GetPotionCooldownRemaining(int32_t kind) const;
    void UpdateCooldowns(int32_t elapsedMs);
    /// The best potion of the kind for the missing life or mana between low and high times the
    /// maximum; false when none is drunk.
    bool ChoosePotion(int32_t kind, float low, float high);
    /// Drinks one potion of the group; false while the kind cools down or when it has none.
    bool UsePotionGroup(const std::string& name);
    /// The newest potion of the first stack not full (or of the last stack); null when none.
    OneShot_Potion* TakePotionFromGroup(PotionGroup& group, bool& wasHead);
    const std::map<std::string, PotionGroup>& GetPotionGroups() const { return potionGroups_; }
    /// The group key of a potion: its record name, normalised.
    static std::string PotionKey(const Item& potion);

private:
    int32_t ClampSackIndex(int32_t index) const;
    /// The main-sack or extra-sack size from the game rules, in pixels.
    static void GetSackPixelSize(size_t index, int32_t& width, int32_t& height);
    bool TryAddToSack(size_t index, Item& item);
    /// A potion placed on a sack cell joins or founds its group.
    void JoinPotionGroup(Item& item);
    /// The group a kind's cooldown is read from: the first in key order whose value is not 0.
    const PotionGroup* CooldownGroup(int32_t kind, bool remaining) const;

    uint32_t ownerId_ = 0;
    ControllerPlayer* controller_ = nullptr;
    int32_t focusedSack_ = 0;
    int32_t selectedSack_ = 0;
    std::vector<std::unique_ptr<InventorySack>> sacks_;
    std::map<std::string, PotionGroup> potionGroups_;
};

} // namespace GAME
