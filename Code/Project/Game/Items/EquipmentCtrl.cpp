/*
 * Equipping runs in two steps: a query tells whether an item fits, then a swap stores its id and
 * has the controller attach or detach it. EquipmentCtrl handles body places itself and passes hand
 * requests to the active weapon set, or to the other set on request. Holding an item and having it
 * attached are separate states, and the refresh methods bring the second in line with the
 * requirements and the active set. Swaps do not repeat the fit tests, so callers must ask first.
 * Streaming walks places and sets in a fixed order and rebuilds the items on reading.
 */
#include "Game/Items/EquipmentCtrl.h"

#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Armor.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"

namespace GAME {

namespace {

// Id 0 means no item and skips the lookup. Callers must test the result for null.
Item* FindItem(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Item>(id) : nullptr;
}

Character* FindCharacter(uint32_t id) {
    return id != 0 ? ObjectManager::Instance().GetObject<Character>(id) : nullptr;
}

/// The attach slot types of the body places, in field order.
constexpr std::array<int32_t, EquipmentCtrl::kBodyPlaceCount> kPlaceSlots = {5, 6, 3, 4, 7, 7, 8};

/// The body place index of an equipment place 1..7 (the field order puts the forearm last).
int32_t PlaceIndexOf(int32_t place) {
    switch (static_cast<EquipPlace>(place)) {
    case EquipPlace::Head:
        return 0;
    case EquipPlace::Neck:
        return 1;
    case EquipPlace::UpperBody:
        return 2;
    case EquipPlace::LowerBody:
        return 3;
    case EquipPlace::Finger1:
        return 4;
    case EquipPlace::Finger2:
        return 5;
    case EquipPlace::Forearm:
        return 6;
    // The hand places 8 and 9 also end here, so callers sort them out first and must not index
    // places_ with the -1.
    default:
        return -1;
    }
}

/// The body places in the order the automatic equip and the queries test them.
constexpr std::array<int32_t, EquipmentCtrl::kBodyPlaceCount> kTestOrder = {0, 1, 2, 3, 6, 4, 5};

/// The equipment records of a save, read into an item; null for an empty record or one whose
/// item cannot be made.
Item* MakeSavedItem(const ItemReplicaInfo& info) {
    return info.baseName.empty() ? nullptr : Item::CreateFromReplicaInfo(info);
}

} // namespace

namespace HandKind {

// Kinds are matched as whole values, not bit by bit. A shield (32) gives 2 | 8 = 10, so a right
// melee weapon or a spear may join it, while a bow or staff gives 0 and leaves room for nothing.
// An empty hand has kind 0 and falls to the default, which restricts nothing.
int32_t OtherHandMask(int32_t kind) {
    switch (kind) {
    case kMeleeLeft:
        return kMeleeRight;
    case kMeleeRight:
        return kMeleeLeft | kShield;
    case kBow:
    case kStaff:
        return 0;
    case kSpear:
        return kShield;
    case kShield:
        return kMeleeRight | kSpear;
    default:
        return kAll;
    }
}

} // namespace HandKind

// ---- EquipmentHand -------------------------------------------------------------------------

bool EquipmentHand::MeetsRequirements(const Item& item) const {
    if (ignoreRequirements_) {
        return true;
    }
    Character* owner = FindCharacter(ownerId_);
    // Negative attribute values are raised to 0 before the cast, because converting a negative
    // float to an unsigned integer is undefined. Without an owner all three values count as 0.
    const auto value = [owner](int32_t attribute) {
        return owner != nullptr ? static_cast<uint32_t>(std::max(0.0f, owner->GetAttribute(attribute))) : 0u;
    };
    return item.MeetsRequirements(owner, value(1), value(2), value(3));
}

// Occupancy is tested first, then the kind bits against what the other hand permits, and the
// requirements last. Without strict, an occupied hand is acceptable as long as the swap displaces
// a single item.
bool EquipmentHand::CanEquip(uint32_t itemId, bool strict, bool right) const {
    const Hand& own = right ? right_ : left_;
    const Hand& other = right ? left_ : right_;
    const bool otherTwoHanded = HandKind::IsTwoHanded(other.kind) && other.itemId != 0;
    // A two-handed item fills both hands although only one of them stores it, so it blocks a
    // strict request for the empty hand too.
    if (strict && (own.itemId != 0 || otherTwoHanded)) {
        return false;
    }
    const Item* item = FindItem(itemId);
    if (item == nullptr) {
        return false;
    }
    const int32_t kind = right ? item->GetRightHandKind() : item->GetLeftHandKind();
    const bool twoHanded = HandKind::IsTwoHanded(kind);
    if (strict && twoHanded && (other.itemId != 0 || (HandKind::IsTwoHanded(own.kind) && own.itemId != 0))) {
        return false;
    }
    // Equip can hand back only one displaced id. With item 5 in one hand and item 7 in the other,
    // a bow would push out both, so it is refused even when not strict.
    if (twoHanded && own.itemId != 0 && other.itemId != 0 && own.itemId != other.itemId) {
        return false;
    }
    // kSingleWield is 62, which is every kind bit except kMeleeLeft (1). Without dual wield a left
    // melee weapon therefore gives 1 & 62 = 0 and is refused.
    int32_t allowed = dualWieldAllowed_ ? HandKind::kAll : HandKind::kSingleWield;
    // The other hand's mask matters only if its item stays. When either item is two-handed, the
    // swap removes the other one, so its mask must not block the request.
    if (!HandKind::IsTwoHanded(other.kind) && !twoHanded) {
        allowed &= other.otherHandMask;
    }
    // With a shield in the left hand, allowed becomes 62 & 10 = 10: a right melee weapon (2)
    // passes and a bow (4) would fail, were it not exempt from the mask above.
    if ((kind & allowed) == 0) {
        return false;
    }
    return MeetsRequirements(*item);
}

bool EquipmentHand::CanEquipRight(uint32_t itemId, bool strict) const {
    return CanEquip(itemId, strict, true);
}

bool EquipmentHand::CanEquipLeft(uint32_t itemId, bool strict) const {
    return CanEquip(itemId, strict, false);
}

uint32_t EquipmentHand::GetRightOccupant(uint32_t itemId) const {
    if (right_.itemId != 0) {
        return right_.itemId;
    }
    if (HandKind::IsTwoHanded(left_.kind)) {
        return left_.itemId;
    }
    // The right hand is empty here, yet a two-handed candidate would still push out the left item,
    // so that item is reported as the one in the way.
    const Item* item = FindItem(itemId);
    return item != nullptr && HandKind::IsTwoHanded(item->GetRightHandKind()) ? left_.itemId : 0;
}

uint32_t EquipmentHand::GetLeftOccupant(uint32_t itemId) const {
    if (left_.itemId != 0) {
        return left_.itemId;
    }
    if (HandKind::IsTwoHanded(right_.kind)) {
        return right_.itemId;
    }
    const Item* item = FindItem(itemId);
    return item != nullptr && HandKind::IsTwoHanded(item->GetLeftHandKind()) ? right_.itemId : 0;
}

// Resetting to a default Hand also restores kind 0 and the kAll mask, so the emptied hand no
// longer limits the other one. An alternate set sends no detach command, as its items are off the
// body.
void EquipmentHand::ClearHand(Hand& hand) {
    if (hand.itemId != 0 && !alternate_ && controller_ != nullptr) {
        controller_->DetachItem(hand.itemId);
    }
    hand = Hand();
}

// The id is both input and output. Passing 0 empties the hand, and a nonzero id that resolves to
// no item returns early with the hands and the id unchanged.
void EquipmentHand::Equip(uint32_t& itemId, bool quiet, bool right) {
    Hand& own = right ? right_ : left_;
    Hand& other = right ? left_ : right_;
    int32_t kind = 0;
    int32_t mask = HandKind::kAll;
    if (itemId != 0) {
        Item* item = FindItem(itemId);
        if (item == nullptr) {
            return;
        }
        if (!quiet) {
            item->PlayDropSound();
        }
        kind = right ? item->GetRightHandKind() : item->GetLeftHandKind();
        mask = HandKind::OtherHandMask(kind);
    }
    // The old id must be read before ClearHand wipes it. If this hand is empty but the other holds
    // a two-handed item, that item is the one displaced.
    uint32_t displaced = own.itemId;
    if (displaced == 0 && HandKind::IsTwoHanded(other.kind)) {
        displaced = other.itemId;
    }
    ClearHand(own);
    if (HandKind::IsTwoHanded(other.kind)) {
        ClearHand(other);
    }
    // This covers a two-handed item going into an empty hand while the other holds a one-handed
    // item. With right empty and left holding 7, equipping bow 9 on the right leaves 9 there,
    // empties the left and returns 7.
    if (displaced == 0 && HandKind::IsTwoHanded(kind) && other.itemId != 0) {
        displaced = other.itemId;
        ClearHand(other);
    }
    own.itemId = itemId;
    own.kind = kind;
    own.otherHandMask = mask;
    own.handNumber = itemId != 0 ? (right ? 1 : 2) : 0;
    // In an alternate set the item is stored but stays unattached. Refresh attaches it once the
    // set becomes active.
    if (itemId != 0 && !alternate_) {
        own.attached = true;
        if (controller_ != nullptr) {
            controller_->AttachItem(itemId, own.handNumber);
        }
    }
    itemId = displaced;
}

void EquipmentHand::EquipRight(uint32_t& itemId, bool quiet) {
    Equip(itemId, quiet, true);
}

void EquipmentHand::EquipLeft(uint32_t& itemId, bool quiet) {
    Equip(itemId, quiet, false);
}

// The item stays in the hand whatever the outcome. The attached flag is compared first, so the
// controller gets a command only when the state really changes and repeated refreshes send
// nothing.
void EquipmentHand::RefreshHand(Hand& hand) {
    const Item* item = FindItem(hand.itemId);
    if (item == nullptr) {
        return;
    }
    const bool off = alternate_ || (!ignoreRequirements_ && !MeetsRequirements(*item));
    if (off && hand.attached) {
        hand.attached = false;
        if (controller_ != nullptr) {
            controller_->DetachItem(hand.itemId);
        }
    } else if (!off && !hand.attached) {
        hand.attached = true;
        if (controller_ != nullptr) {
            controller_->AttachItem(hand.itemId, hand.handNumber);
        }
    }
}

void EquipmentHand::Refresh() {
    RefreshHand(right_);
    RefreshHand(left_);
}

void EquipmentHand::SetIgnoreRequirements(bool flag) {
    ignoreRequirements_ = flag;
    Refresh();
}

void EquipmentHand::SetDualWield(bool flag) {
    dualWieldAllowed_ = flag;
    Refresh();
}

void EquipmentHand::SetAlternate(bool flag) {
    alternate_ = flag;
    Refresh();
}

bool EquipmentHand::IsAttached(uint32_t itemId) const {
    if (itemId != 0 && right_.itemId == itemId) {
        return right_.attached;
    }
    if (itemId != 0 && left_.itemId == itemId) {
        return left_.attached;
    }
    return false;
}

// A local info and flag serve both directions: filled from the hand when writing, filled by the
// stream when reading. An empty hand still streams its record, which keeps the sequence aligned.
void EquipmentHand::StreamHand(IOStream& stream, Hand& hand, int32_t handNumber) {
    ItemReplicaInfo info;
    if (!stream.IsReading()) {
        if (const Item* item = FindItem(hand.itemId)) {
            item->GetReplicaInfo(info);
        }
    }
    bool attached = hand.attached;
    info.StreamAttached(stream, attached);
    if (!stream.IsReading()) {
        return;
    }
    Item* item = MakeSavedItem(info);
    if (item == nullptr) {
        // An empty record, or one whose item can no longer be made, leaves the hand empty.
        hand = Hand();
        return;
    }
    // The kind and mask are not streamed but worked out again from the rebuilt item, using the
    // hand it was saved in.
    const int32_t kind = handNumber == 1 ? item->GetRightHandKind() : item->GetLeftHandKind();
    hand.itemId = item->GetObjectId();
    hand.kind = kind;
    hand.otherHandMask = HandKind::OtherHandMask(kind);
    hand.handNumber = handNumber;
    hand.attached = attached;
    if (Character* owner = FindCharacter(ownerId_)) {
        // The item joins the inventory whether or not it was attached, and only an attached one is
        // also put on the character.
        owner->GetInventory().AddItem(hand.itemId, 1);
        if (attached) {
            owner->EquipItem(hand.itemId, handNumber);
        }
    }
}

void EquipmentHand::Stream(IOStream& stream) {
    stream.BeginBlock();
    // The flag comes before the two hands, right then left, and reading depends on that same
    // order.
    stream.StreamBool("alternate", alternate_);
    StreamHand(stream, right_, 1);
    StreamHand(stream, left_, 2);
    stream.EndBlock();
}

// ---- EquipmentCtrl -------------------------------------------------------------------------

EquipmentCtrl::EquipmentCtrl() {
    // Slot types are fixed per place and later passed to the controller on attach. Both finger
    // places share type 7, so the slot type alone does not identify a place.
    for (int32_t i = 0; i < kBodyPlaceCount; ++i) {
        places_[static_cast<size_t>(i)].slotType = kPlaceSlots[static_cast<size_t>(i)];
    }
}

void EquipmentCtrl::SetOwner(uint32_t ownerId, ControllerCharacter* controller) {
    ownerId_ = ownerId;
    controller_ = controller;
    setA_.SetOwner(ownerId, controller);
    setB_.SetOwner(ownerId, controller);
}

// The argument is the index 0..6, not the EquipPlace number, so 4 and 5 are the fingers and 6 is
// the forearm.
bool EquipmentCtrl::PlaceAccepts(int32_t placeIndex, const Item& item) const {
    switch (placeIndex) {
    case 0:
        return item.IsA<ArmorProtective_Head>();
    case 1:
        return item.IsA<ArmorJewelry_Amulet>();
    case 2:
        return item.IsA<ArmorProtective_UpperBody>() || item.IsA<ArmorMisc_Vestment>() ||
               item.IsA<ArmorMisc_Clothing>();
    case 3:
        return item.IsA<ArmorProtective_LowerBody>();
    case 4:
    case 5:
        return item.IsA<ArmorJewelry_Ring>();
    case 6:
        return item.IsA<ArmorProtective_Forearm>() || item.IsA<ArmorJewelry_Bracelet>();
    default:
        return false;
    }
}

bool EquipmentCtrl::MeetsRequirements(uint32_t itemId) const {
    if (ignoreRequirements_) {
        return true;
    }
    const Item* item = FindItem(itemId);
    if (item == nullptr) {
        return false;
    }
    Character* owner = FindCharacter(ownerId_);
    const auto value = [owner](int32_t attribute) {
        return owner != nullptr ? static_cast<uint32_t>(std::max(0.0f, owner->GetAttribute(attribute))) : 0u;
    };
    return item->MeetsRequirements(owner, value(1), value(2), value(3));
}

// The index must be 0..6, since it is used unchecked. Without strict an occupant is ignored,
// because the swap would hand it back.
bool EquipmentCtrl::CanEquipPlace(int32_t placeIndex, uint32_t itemId, bool strict) const {
    if (strict && places_[static_cast<size_t>(placeIndex)].itemId != 0) {
        return false;
    }
    const Item* item = FindItem(itemId);
    return item != nullptr && PlaceAccepts(placeIndex, *item) && MeetsRequirements(itemId);
}

// All tests are strict and the inactive weapon set is not asked. A ring is refused when both
// fingers are taken, even though it could replace one of them.
bool EquipmentCtrl::CanEquipItem(uint32_t itemId) const {
    if (FindItem(itemId) == nullptr) {
        return false;
    }
    for (int32_t index : kTestOrder) {
        if (CanEquipPlace(index, itemId, true)) {
            return true;
        }
    }
    return ActiveSet().CanEquipRight(itemId, true) || ActiveSet().CanEquipLeft(itemId, true);
}

bool EquipmentCtrl::CanEquipInPlace(int32_t place, uint32_t itemId) const {
    if (place == static_cast<int32_t>(EquipPlace::RightHand)) {
        return ActiveSet().CanEquipRight(itemId, false);
    }
    if (place == static_cast<int32_t>(EquipPlace::LeftHand)) {
        return ActiveSet().CanEquipLeft(itemId, false);
    }
    const int32_t index = PlaceIndexOf(place);
    return index >= 0 && CanEquipPlace(index, itemId, false);
}

bool EquipmentCtrl::CanEquipHand(uint32_t itemId, bool right, bool strict, bool otherSet) const {
    // The other set is whichever is not in use: A while the alternate is active, otherwise B.
    const EquipmentHand& set = otherSet ? (useAlternate_ ? setA_ : setB_) : ActiveSet();
    return right ? set.CanEquipRight(itemId, strict) : set.CanEquipLeft(itemId, strict);
}

void EquipmentCtrl::MarkAlternateUsed() {
    // Nothing happens unless the owner id resolves to a Player.
    if (Player* player = ownerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(ownerId_) : nullptr) {
        player->SetSecondWeaponSetEnabled(true);
    }
}

// On a swap the old item is detached before the new one is attached. With 40 in the place and 51
// passed in, the place ends with 51 and the id returns as 40, while passing 0 just empties it. A
// bad index or an unresolvable id changes nothing, and the caller keeps its id.
void EquipmentCtrl::EquipPlaceDirect(int32_t placeIndex, uint32_t& itemId, bool quiet) {
    if (placeIndex < 0 || placeIndex >= kBodyPlaceCount) {
        return;
    }
    Item* item = FindItem(itemId);
    if (itemId != 0 && item == nullptr) {
        return;
    }
    if (item != nullptr && !quiet) {
        item->PlayDropSound();
    }
    BodyPlace& place = places_[static_cast<size_t>(placeIndex)];
    const uint32_t old = place.itemId;
    if (old != 0 && controller_ != nullptr) {
        controller_->DetachItem(old);
    }
    place.attached = false;
    place.itemId = itemId;
    if (itemId != 0) {
        // Attached is set without a requirement test. RefreshAll takes the item off again if its
        // requirements are not met.
        place.attached = true;
        if (controller_ != nullptr) {
            controller_->AttachItem(itemId, place.slotType);
        }
    }
    itemId = old;
}

void EquipmentCtrl::EquipHand(bool right, uint32_t& itemId, bool otherSet, bool quiet) {
    EquipmentHand& set = otherSet ? (useAlternate_ ? setA_ : setB_) : ActiveSet();
    if (right) {
        set.EquipRight(itemId, quiet);
    } else {
        set.EquipLeft(itemId, quiet);
    }
    // Comparing addresses detects set B however it was reached, as the active set or as the other
    // one.
    if (&set == &setB_) {
        MarkAlternateUsed();
    }
}

void EquipmentCtrl::EquipInPlace(int32_t place, uint32_t& itemId) {
    if (place == static_cast<int32_t>(EquipPlace::RightHand) || place == static_cast<int32_t>(EquipPlace::LeftHand)) {
        EquipHand(place == static_cast<int32_t>(EquipPlace::RightHand), itemId, false, false);
        return;
    }
    // An unknown place gives index -1, which EquipPlaceDirect ignores, leaving the id untouched.
    EquipPlaceDirect(PlaceIndexOf(place), itemId, false);
}

bool EquipmentCtrl::EquipItem(uint32_t itemId) {
    Item* item = FindItem(itemId);
    if (item == nullptr) {
        return false;
    }
    // An item that has not yet rolled its values (one made here and never in the world) would be
    // judged on requirements it does not have yet, put on and taken off again at its first update.
    item->EnsureReplicaInfo();
    for (int32_t index : kTestOrder) {
        if (CanEquipPlace(index, itemId, true)) {
            // The swap overwrites its argument with the displaced id, so it gets a copy. The
            // strict test has ensured the place is empty, so the copy comes back as 0 and nothing
            // is lost.
            uint32_t id = itemId;
            EquipPlaceDirect(index, id, true);
            return true;
        }
    }
    EquipmentHand& set = ActiveSet();
    uint32_t id = itemId;
    if (set.CanEquipRight(itemId, true)) {
        set.EquipRight(id, true);
    } else if (set.CanEquipLeft(itemId, true)) {
        set.EquipLeft(id, true);
    } else {
        return false;
    }
    // The set was called directly rather than through EquipHand, so the use of set B has to be
    // marked here.
    if (useAlternate_) {
        MarkAlternateUsed();
    }
    return true;
}

bool EquipmentCtrl::UnequipItem(uint32_t itemId) {
    // Empty places store 0, so without this guard an id of 0 would match the first empty place and
    // report success.
    if (itemId == 0) {
        return false;
    }
    for (int32_t index : kTestOrder) {
        BodyPlace& place = places_[static_cast<size_t>(index)];
        if (place.itemId == itemId) {
            if (controller_ != nullptr) {
                controller_->DetachItem(itemId);
            }
            place.itemId = 0;
            place.attached = false;
            return true;
        }
    }
    for (EquipmentHand* set : {&setA_, &setB_}) {
        uint32_t none = 0;
        // Asking with 0 also finds a two-handed item held by the left hand. Equipping nothing on
        // the right then clears that left hand as well, so either hand can release it.
        if (set->GetRightOccupant(0) == itemId) {
            set->EquipRight(none, true);
            return true;
        }
        if (set->GetLeftOccupant(0) == itemId) {
            set->EquipLeft(none, true);
            return true;
        }
    }
    return false;
}

bool EquipmentCtrl::PlaceItem(int32_t place, uint32_t itemId) {
    // The candidate's id goes into GetItemInPlace so that a two-handed item counts the opposite
    // hand as occupied. Since the place is then free, the swap displaces nothing and the copied id
    // can be dropped.
    if (FindItem(itemId) == nullptr || place < static_cast<int32_t>(EquipPlace::Head) ||
        place > static_cast<int32_t>(EquipPlace::LeftHand) || GetItemInPlace(place, itemId) != 0 ||
        !CanEquipInPlace(place, itemId) || !MeetsRequirements(itemId)) {
        return false;
    }
    uint32_t id = itemId;
    EquipInPlace(place, id);
    return true;
}

uint32_t EquipmentCtrl::GetItemInPlace(int32_t place, uint32_t itemId) const {
    if (place == static_cast<int32_t>(EquipPlace::RightHand)) {
        return GetRightHandItem(itemId);
    }
    if (place == static_cast<int32_t>(EquipPlace::LeftHand)) {
        return GetLeftHandItem(itemId);
    }
    const int32_t index = PlaceIndexOf(place);
    return index >= 0 ? places_[static_cast<size_t>(index)].itemId : 0;
}

uint32_t EquipmentCtrl::GetRightHandItem(uint32_t itemId) const {
    return ActiveSet().GetRightOccupant(itemId);
}

uint32_t EquipmentCtrl::GetLeftHandItem(uint32_t itemId) const {
    return ActiveSet().GetLeftOccupant(itemId);
}

int32_t EquipmentCtrl::GetLeftHandKind() const {
    return ActiveSet().GetLeftHandKind();
}

bool EquipmentCtrl::IsAttached(uint32_t itemId) const {
    for (const BodyPlace& place : places_) {
        if (itemId != 0 && place.itemId == itemId) {
            return place.attached;
        }
    }
    for (const EquipmentHand* set : {&setA_, &setB_}) {
        // The occupant test only finds the set that holds the item; the set then answers from the
        // hand that stores it.
        if (set->GetRightOccupant(0) == itemId || set->GetLeftOccupant(0) == itemId) {
            return set->IsAttached(itemId);
        }
    }
    return false;
}

// Call this after anything that may change whether requirements are met. Places whose id resolves
// to no item are skipped with their state unchanged.
void EquipmentCtrl::RefreshAll() {
    for (BodyPlace& place : places_) {
        if (FindItem(place.itemId) == nullptr) {
            continue;
        }
        const bool off = !ignoreRequirements_ && !MeetsRequirements(place.itemId);
        if (off && place.attached) {
            place.attached = false;
            if (controller_ != nullptr) {
                controller_->DetachItem(place.itemId);
            }
        } else if (!off && !place.attached) {
            place.attached = true;
            if (controller_ != nullptr) {
                controller_->AttachItem(place.itemId, place.slotType);
            }
        }
    }
    setA_.Refresh();
    setB_.Refresh();
}

void EquipmentCtrl::SetIgnoreRequirements(bool flag) {
    ignoreRequirements_ = flag;
    RefreshAll();
    // Each set keeps its own copy of the flag and refreshes itself on receiving it, so both must
    // be told besides the body places.
    setA_.SetIgnoreRequirements(flag);
    setB_.SetIgnoreRequirements(flag);
}

// The sets get opposite values, so one is active and the other alternate. Items of the set going
// out of use stay in their hands but come off the body.
void EquipmentCtrl::SetUseAlternate(bool flag) {
    useAlternate_ = flag;
    setA_.SetAlternate(flag);
    setB_.SetAlternate(!flag);
    RefreshAll();
}

void EquipmentCtrl::SetDualWield(bool flag) {
    setA_.SetDualWield(flag);
    setB_.SetDualWield(flag);
    RefreshAll();
}

// The order is the flag, the body places in kTestOrder, then sets A and B. Reading and writing
// share this path, so a change to the sequence affects both.
void EquipmentCtrl::Stream(IOStream& stream) {
    stream.BeginBlock();
    stream.StreamBool("useAlternate", useAlternate_);
    Character* owner = FindCharacter(ownerId_);
    for (int32_t index : kTestOrder) {
        BodyPlace& place = places_[static_cast<size_t>(index)];
        ItemReplicaInfo info;
        if (!stream.IsReading()) {
            if (const Item* item = FindItem(place.itemId)) {
                item->GetReplicaInfo(info);
            }
        }
        bool attached = place.attached;
        info.StreamAttached(stream, attached);
        if (!stream.IsReading()) {
            continue;
        }
        // A record whose item cannot be made leaves its place empty and unattached.
        Item* item = MakeSavedItem(info);
        place.itemId = item != nullptr ? item->GetObjectId() : 0;
        place.attached = item != nullptr && attached;
        if (item != nullptr && owner != nullptr) {
            // The place is filled in before the character is touched. An item saved as unattached
            // goes to the inventory and keeps its place but is not put on.
            owner->GetInventory().AddItem(place.itemId, 1);
            if (attached) {
                owner->EquipItem(place.itemId, place.slotType);
            }
        }
    }
    setA_.Stream(stream);
    setB_.Stream(stream);
    stream.EndBlock();
}

} // namespace GAME
