/*
 * Keeps the list of items worn on a character's body and keeps the mesh, the hands and the
 * animation style in step with it. AttachItem and DetachItem change entries_ first; UpdateHands
 * then moves a lone left weapon, and GetAnimationStyle reads the result, so that order matters.
 * Most queries walk entries_ in attach order, and the first match wins. Items are stored as ids
 * and looked up when needed, so an entry may outlive its item. Props and the weapon enchantment
 * act on the same entries. An owner must be set before anything can be attached.
 */
#include "Game/Items/EquipManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Items/Item.h"
#include "Game/Items/Weapon.h"
#include "Game/WorldObjects/Prop.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Log.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

namespace {

Item* FindItem(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Item>(id) : nullptr;
}

// Doubles as the test for "is this a weapon": callers read null as either no such object or an
// item of another type.
Weapon* FindWeapon(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Weapon>(id) : nullptr;
}

bool IsOneHandedMelee(int32_t kind) {
    return kind == static_cast<int32_t>(WeaponKind::Axe) || kind == static_cast<int32_t>(WeaponKind::Sword) ||
           kind == static_cast<int32_t>(WeaponKind::Mace);
}

} // namespace

// Neck, Finger, Other and unknown values have no point and give null.
const char* EquipManager::GetAttachPointName(int32_t slotType) {
    switch (static_cast<AttachSlot>(slotType)) {
    case AttachSlot::RightHand:
        return "R Hand";
    case AttachSlot::LeftHand:
        return "L Hand";
    case AttachSlot::UpperBody:
        return "Upper Body";
    case AttachSlot::LowerBody:
        return "Lower Body";
    case AttachSlot::Head:
        return "Head";
    case AttachSlot::Forearm:
        return "Forearm";
    default:
        return nullptr;
    }
}

// Gives neck and finger items a place on the body although they are attached without a point: a
// ring (7) is located at "R Hand". Other still yields null.
const char* EquipManager::GetCoordsPointName(int32_t slotType) {
    switch (static_cast<AttachSlot>(slotType)) {
    case AttachSlot::Neck:
        return "Head";
    case AttachSlot::Finger:
        return "R Hand";
    default:
        return GetAttachPointName(slotType);
    }
}

std::string_view EquipManager::GetPropPointName(int32_t slotType) {
    const char* name = GetAttachPointName(slotType);
    // A string_view must not be built from a null pointer, so null becomes an empty view here.
    return name != nullptr ? std::string_view(name) : std::string_view();
}

// Needs the owner to be set first, otherwise the record's head piece is not created.
void EquipManager::LoadFromRecord(const LoadTable& record) {
    const std::string name = record.GetString("defaultHeadPiece", "");
    if (name.empty() || owner_ == nullptr) {
        return;
    }
    ItemReplicaInfo info;
    info.baseName = name;
    if (Item* piece = Item::CreateFromReplicaInfo(info)) {
        // The piece is remembered by id only and gets no entry in entries_, so HasItem and the
        // slot queries do not report it.
        defaultHeadPieceId_ = piece->GetObjectId();
        owner_->AttachEntity(piece, Coords(), "Head");
    }
}

// Uses owner_ without a test, so callers must have checked it. Any name other than the attach
// event's sends a detach event.
void EquipManager::SendItemEvent(const char* eventName, uint32_t itemId) const {
    EventManager* events = EventManager::Instance();
    if (events == nullptr) {
        return;
    }
    if (std::string_view(eventName) == "GameEvent_ItemAttach") {
        GameEvent_ItemAttach event;
        event.ownerId = owner_->GetObjectId();
        event.itemId = itemId;
        events->SendEvent(event, eventName);
    } else {
        GameEvent_ItemDetach event;
        event.ownerId = owner_->GetObjectId();
        event.itemId = itemId;
        events->SendEvent(event, eventName);
    }
}

// The entry is stored before the hands and the style are worked out, because both are derived from
// entries_. A second attach of the same id stops before anything changes, which keeps ids unique
// in the list.
void EquipManager::AttachItem(uint32_t itemId, int32_t slotType) {
    Item* item = FindItem(itemId);
    if (item == nullptr || owner_ == nullptr) {
        return;
    }
    if (HasItem(itemId)) {
        Log(LogLevel::Detail, "EquipManager: Attempt to attach item twice (ID:%d)", static_cast<int32_t>(itemId));
        return;
    }
    EquipSlotEntry entry;
    entry.itemId = itemId;
    entry.slotType = slotType;
    // The weapon flags are taken once, at attach time; for an item that is no weapon they stay
    // false.
    if (const Weapon* weapon = FindWeapon(itemId)) {
        const int32_t kind = weapon->GetWeaponKind();
        entry.oneHandedMelee = IsOneHandedMelee(kind);
        entry.bowOrStaff =
            kind == static_cast<int32_t>(WeaponKind::Bow) || kind == static_cast<int32_t>(WeaponKind::Staff);
    }
    entries_.push_back(entry);
    owner_->GetBio().MarkStatsDirty();
    // An item that still lies in the world here (the wear command names a bare id, and this
    // machine's copy may not have been taken up) leaves the world first: worn, it would stay in
    // its level and keep its place there, and the world would refuse it when it is let go again.
    if (World* world = item->IsInWorld() ? TheEngine().GetWorld() : nullptr) {
        world->RemoveEntity(item);
    }
    item->AttachTo(*owner_, GetAttachPointName(slotType));
    if (slotType == static_cast<int32_t>(AttachSlot::RightHand) ||
        slotType == static_cast<int32_t>(AttachSlot::LeftHand)) {
        // Runs after AttachTo because it may move the item again. A sword put in an empty left
        // hand first goes to "L Hand" and is then moved to "R Hand"; a later right-hand item sends
        // it back.
        UpdateHands();
    }
    if (slotType == static_cast<int32_t>(AttachSlot::Head)) {
        if (Item* piece = FindItem(defaultHeadPieceId_)) {
            // The default head piece stays attached and is only hidden, so DetachItem can simply
            // show it again.
            piece->SetVisible(false);
        }
    }
    SendItemEvent("GameEvent_ItemAttach", itemId);
    // Must follow UpdateHands, since the style depends on heldInRightHand.
    owner_->SetWeaponStyle(GetAnimationStyle());
    if (Weapon* weapon = FindWeapon(itemId)) {
        // A weapon put on later takes up the enchantment already in force, which may be the empty
        // name.
        weapon->SetEnchantment(*owner_, weaponEnchantment_);
    }
}

// An id without an entry skips only the bookkeeping; the item is still detached from the owner and
// the event is still sent.
void EquipManager::DetachItem(uint32_t itemId) {
    Item* item = FindItem(itemId);
    if (item == nullptr || owner_ == nullptr) {
        return;
    }
    if (Weapon* weapon = FindWeapon(itemId)) {
        // The enchantment is cleared while the weapon is still attached to the owner.
        weapon->SetEnchantment(*owner_, "");
    }
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [itemId](const EquipSlotEntry& entry) { return entry.itemId == itemId; });
    if (it != entries_.end()) {
        // The slot type has to be read before the erase below, which invalidates the iterator.
        if (it->slotType == static_cast<int32_t>(AttachSlot::Head)) {
            if (Item* piece = FindItem(defaultHeadPieceId_)) {
                piece->SetVisible(true);
            }
        }
        entries_.erase(it);
        owner_->GetBio().MarkStatsDirty();
    }
    item->DetachFrom(*owner_);
    // With the entry gone, the right hand may now be free, so a remaining left sword moves over to
    // it before the style is computed.
    UpdateHands();
    owner_->SetWeaponStyle(GetAnimationStyle());
    SendItemEvent("GameEvent_ItemDetach", itemId);
}

// The pointer leads into entries_ and is valid only until an entry is added or removed.
const EquipSlotEntry* EquipManager::FirstLeftEntry() const {
    for (const EquipSlotEntry& entry : entries_) {
        if (entry.slotType == static_cast<int32_t>(AttachSlot::LeftHand)) {
            return &entry;
        }
    }
    return nullptr;
}

EquipSlotEntry* EquipManager::FirstLeftEntry() {
    // The inner cast selects the const overload, without which this method would call itself; the
    // outer one removes the const again.
    return const_cast<EquipSlotEntry*>(static_cast<const EquipManager*>(this)->FirstLeftEntry());
}

// Compares the wanted hand with heldInRightHand and acts only when they differ, so repeated calls
// change nothing. Slot types are never altered: a moved weapon remains a LeftHand entry.
void EquipManager::UpdateHands() {
    EquipSlotEntry* left = FirstLeftEntry();
    if (left == nullptr || owner_ == nullptr) {
        return;
    }
    // Whatever is in the right slot counts, weapon or not. The moved left weapon does not count,
    // otherwise it would push itself back.
    const bool rightOccupied = std::any_of(entries_.begin(), entries_.end(), [](const EquipSlotEntry& entry) {
        return entry.slotType == static_cast<int32_t>(AttachSlot::RightHand);
    });
    Item* item = FindItem(left->itemId);
    if (item == nullptr) {
        return;
    }
    if (rightOccupied && left->heldInRightHand) {
        left->heldInRightHand = false;
        owner_->DetachEntity(item);
        owner_->AttachEntity(item, Coords(), "L Hand");
    } else if (!rightOccupied && !left->heldInRightHand && left->oneHandedMelee) {
        left->heldInRightHand = true;
        owner_->DetachEntity(item);
        owner_->AttachEntity(item, Coords(), "R Hand");
    }
}

// The left hand is asked first. A one-handed weapon really held there means two weapons, as
// UpdateHands would have moved a lone one. With a left item of another kind the right hand
// decides, so a sword beside it gives RightHand.
int32_t EquipManager::GetAnimationStyle() const {
    const EquipSlotEntry* left = FirstLeftEntry();
    if (left != nullptr && !left->heldInRightHand) {
        if (const Weapon* weapon = FindWeapon(left->itemId)) {
            const int32_t kind = weapon->GetWeaponKind();
            if (IsOneHandedMelee(kind)) {
                return static_cast<int32_t>(WeaponAnimationStyle::DualMelee);
            }
            if (kind == static_cast<int32_t>(WeaponKind::Bow)) {
                return static_cast<int32_t>(WeaponAnimationStyle::Bow);
            }
            if (kind == static_cast<int32_t>(WeaponKind::Staff)) {
                return static_cast<int32_t>(WeaponAnimationStyle::Staff);
            }
        }
    }
    const uint32_t rightId = GetRightHandWeapon();
    if (const Weapon* weapon = FindWeapon(rightId)) {
        // Kinds not listed, such as 6, fall through to None.
        switch (weapon->GetWeaponKind()) {
        case 2:
        case 3:
        case 4:
        case 8:
            return static_cast<int32_t>(WeaponAnimationStyle::RightHand);
        case 5:
            return static_cast<int32_t>(WeaponAnimationStyle::Spear);
        case 7:
            return static_cast<int32_t>(WeaponAnimationStyle::Staff);
        default:
            break;
        }
    }
    return static_cast<int32_t>(WeaponAnimationStyle::None);
}

// Goes by the slot type given at attach, not by the hand that shows the item. With two rings under
// Finger, the one attached first is returned; 0 means the slot is empty.
uint32_t EquipManager::GetItemInSlot(int32_t slotType) const {
    for (const EquipSlotEntry& entry : entries_) {
        if (entry.slotType == slotType) {
            return entry.itemId;
        }
    }
    return 0;
}

WorldCoords EquipManager::GetSlotCoords(int32_t slotType) const {
    if (owner_ == nullptr) {
        return {};
    }
    const char* point = GetCoordsPointName(slotType);
    // A slot without a point is placed at the owner's own coordinates.
    return point != nullptr ? owner_->GetAttachPointCoords(HashName(point)) : owner_->GetCoords();
}

bool EquipManager::HasItem(uint32_t itemId) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [itemId](const EquipSlotEntry& entry) { return entry.itemId == itemId; });
}

bool EquipManager::HasItemWithRecord(const std::string& recordName) const {
    for (const EquipSlotEntry& entry : entries_) {
        const Item* item = FindItem(entry.itemId);
        if (item != nullptr && IsSamePath(item->GetObjectNameString(), recordName)) {
            return true;
        }
    }
    return false;
}

// Adds to the end of the list without clearing it, and includes ids whose item is gone.
void EquipManager::AppendItemIds(std::vector<uint32_t>& out) const {
    for (const EquipSlotEntry& entry : entries_) {
        out.push_back(entry.itemId);
    }
}

uint32_t EquipManager::GetUpperBodyItem() const {
    return GetItemInSlot(static_cast<int32_t>(AttachSlot::UpperBody));
}

// Only one-handed melee weapons are ever moved to the right hand, so a moved entry cannot be a
// shield.
uint32_t EquipManager::GetShieldId() const {
    const EquipSlotEntry* left = FirstLeftEntry();
    if (left == nullptr || left->heldInRightHand) {
        return 0;
    }
    const uint32_t id = left->itemId;
    return id != 0 && ObjectManager::Instance().GetObject<WeaponArmor_Shield>(id) != nullptr ? id : 0;
}

// A lone left sword shown in the right hand is reported here, and GetLeftHandWeapon then returns
// 0, so one weapon never counts for both hands.
uint32_t EquipManager::GetRightHandWeapon() const {
    for (const EquipSlotEntry& entry : entries_) {
        const bool leftInRight = entry.slotType == static_cast<int32_t>(AttachSlot::LeftHand) && entry.heldInRightHand;
        if (entry.slotType == static_cast<int32_t>(AttachSlot::RightHand) || leftInRight) {
            // The first entry in the right hand settles the answer, even when it is no weapon and
            // the result is 0.
            return FindWeapon(entry.itemId) != nullptr ? entry.itemId : 0;
        }
    }
    return 0;
}

uint32_t EquipManager::GetLeftHandWeapon() const {
    const EquipSlotEntry* left = FirstLeftEntry();
    if (left == nullptr || left->heldInRightHand) {
        return 0;
    }
    return FindWeapon(left->itemId) != nullptr ? left->itemId : 0;
}

void EquipManager::CollectNonWeaponSlots(std::vector<EquipSlotEntry>& out) const {
    for (const EquipSlotEntry& entry : entries_) {
        if (FindWeapon(entry.itemId) == nullptr) {
            out.push_back(entry);
        }
    }
}

void EquipManager::PreloadResources(bool withTextures) const {
    for (const EquipSlotEntry& entry : entries_) {
        if (!entry.bowOrStaff) {
            continue;
        }
        if (Item* item = FindItem(entry.itemId)) {
            item->PreloadResources(withTextures);
        }
    }
}

// Matches by point name, so an empty name selects the entries without a point, such as rings.
void EquipManager::SetItemsAtPointVisible(std::string_view pointName, bool visible) const {
    for (const EquipSlotEntry& entry : entries_) {
        if (GetPropPointName(entry.slotType) == pointName) {
            if (Item* item = FindItem(entry.itemId)) {
                item->SetVisible(visible);
            }
        }
    }
}

void EquipManager::AttachProp(Prop& prop) {
    if (owner_ == nullptr) {
        return;
    }
    SetItemsAtPointVisible(prop.GetAttachPoint(), false);
    prop.AttachTo(*owner_);
    // The point is stored with the id so that DetachProp can show the items again even when the
    // prop itself no longer exists.
    props_.emplace(prop.GetObjectId(), prop.GetAttachPoint());
}

void EquipManager::DetachProp(uint32_t propId) {
    const auto it = props_.find(propId);
    if (it == props_.end()) {
        return;
    }
    SetItemsAtPointVisible(it->second, true);
    if (Prop* prop = ObjectManager::Instance().GetObject<Prop>(propId); prop != nullptr && owner_ != nullptr) {
        prop->DetachFrom(*owner_);
    }
}

void EquipManager::SetWeaponEnchantment(const std::string& recordName) {
    if (recordName == weaponEnchantment_) {
        return;
    }
    // Stored before the owner test, so a name set without an owner still reaches weapons attached
    // later.
    weaponEnchantment_ = recordName;
    if (owner_ == nullptr) {
        return;
    }
    for (const EquipSlotEntry& entry : entries_) {
        if (Weapon* weapon = FindWeapon(entry.itemId)) {
            weapon->SetEnchantment(*owner_, weaponEnchantment_);
        }
    }
}

} // namespace GAME
