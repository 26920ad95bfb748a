// The body side of a character's equipment: which item hangs on which attachment point of the
// mesh ("R Hand", "L Hand", "Upper Body", "Lower Body", "Head", "Forearm"). It hides the default
// head piece under a helmet, shows a lone one-handed weapon of the left hand in the right hand,
// derives the weapon animation style from what the hands hold, hides equipment under props that
// skills attach to the body, and carries a weapon enchantment onto every attached weapon. It
// raises "GameEvent_ItemAttach" and "GameEvent_ItemDetach".
//
// A member of every character's combat manager; its owner pointer is the character that contains
// it. Items are held by id. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class Character;
class LoadTable;
class Prop;

/// Attach slot types, also the slot argument of the attach command.
enum class AttachSlot : int32_t {
    RightHand = 1,
    LeftHand = 2,
    UpperBody = 3,
    LowerBody = 4,
    Head = 5,
    Neck = 6,
    Finger = 7,
    Forearm = 8,
    Other = 9,
};

/// The weapon animation styles handed to the owner.
enum class WeaponAnimationStyle : int32_t { None = 0, RightHand = 1, DualMelee = 2, Bow = 3, Spear = 4, Staff = 5 };

/// One item attached through the manager, in attach order.
struct EquipSlotEntry {
    uint32_t itemId = 0;
    int32_t slotType = 0;
    bool oneHandedMelee = false;  ///< a weapon of kind 2, 3 or 4
    bool heldInRightHand = false; ///< a left-hand entry shown in the right hand
    bool bowOrStaff = false;      ///< a weapon of kind 6 or 7
};

class EquipManager {
public:
    EquipManager() = default;

    /// The attachment point an attach uses for a slot type; null attaches invisibly.
    static const char* GetAttachPointName(int32_t slotType);
    /// The point whose coordinates stand for the slot; null: the owner's own.
    static const char* GetCoordsPointName(int32_t slotType);
    /// The point that props hide; empty for the invisible slots.
    static std::string_view GetPropPointName(int32_t slotType);

    void SetOwner(Character* owner) { owner_ = owner; }
    Character* GetOwner() const { return owner_; }
    /// Reads "defaultHeadPiece" and attaches that item at "Head".
    void LoadFromRecord(const LoadTable& record);

    /// Nothing unless the id names an item and the owner is set; twice is logged and refused.
    void AttachItem(uint32_t itemId, int32_t slotType);
    void DetachItem(uint32_t itemId);
    /// Moves a lone one-handed left weapon to "R Hand" and back.
    void UpdateHands();
    int32_t GetAnimationStyle() const;

    uint32_t GetItemInSlot(int32_t slotType) const;
    WorldCoords GetSlotCoords(int32_t slotType) const;
    bool HasItem(uint32_t itemId) const;
    /// Record names compared as paths; entries whose item is gone are skipped.
    bool HasItemWithRecord(const std::string& recordName) const;
    void AppendItemIds(std::vector<uint32_t>& out) const;
    const std::vector<EquipSlotEntry>& GetSlots() const { return entries_; }
    uint32_t GetUpperBodyItem() const;
    uint32_t GetShieldId() const;
    uint32_t GetRightHandWeapon() const;
    uint32_t GetLeftHandWeapon() const;
    /// The entries whose item is no weapon or no longer exists.
    void CollectNonWeaponSlots(std::vector<EquipSlotEntry>& out) const;
    /// Bows and staves preload their resources.
    void PreloadResources(bool withTextures) const;

    /// Hides the items at the prop's point and lets the prop attach itself.
    void AttachProp(Prop& prop);
    /// Shows the items at the prop's point again and lets the prop detach itself.
    void DetachProp(uint32_t propId);

    /// Applies the enchantment to every attached weapon; the same name again does nothing.
    void SetWeaponEnchantment(const std::string& recordName);
    const std::string& GetWeaponEnchantment() const { return weaponEnchantment_; }
    uint32_t GetDefaultHeadPieceId() const { return defaultHeadPieceId_; }

private:
    const EquipSlotEntry* FirstLeftEntry() const;
    EquipSlotEntry* FirstLeftEntry();
    void SetItemsAtPointVisible(std::string_view pointName, bool visible) const;
    void SendItemEvent(const char* eventName, uint32_t itemId) const;

    Character* owner_ = nullptr;
    std::vector<EquipSlotEntry> entries_;
    uint32_t defaultHeadPieceId_ = 0;
    std::map<uint32_t, std::string> props_;
    std::string weaponEnchantment_;
};

} // namespace GAME
