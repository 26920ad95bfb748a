// The rules side of a character's equipment: seven body places (head, neck, upper body, lower
// body, two fingers, forearm) and two weapon sets of a right and a left hand. It decides which
// item classes each place accepts, checks requirements, swaps items in and out, keeps the
// inactive weapon set and items whose requirements fail off the body without emptying their
// places, and saves the whole equipment in the character save. In play it never touches the body:
// attach and detach go as configuration commands through its controller, which end in the
// character's equip and unequip on every machine. Only a save being read puts the worn items on
// the character directly.
//
// Owned by its character controller, which outlives it; the character and the items are held by
// id. Main thread only.
#pragma once

#include <array>
#include <cstdint>

namespace GAME {

class Character;
class ControllerCharacter;
class IOStream;
class Item;
struct ItemReplicaInfo;

/// The hand kind bits.
namespace HandKind {
constexpr int32_t kMeleeLeft = 1;
constexpr int32_t kMeleeRight = 2;
constexpr int32_t kBow = 4;
constexpr int32_t kSpear = 8;
constexpr int32_t kStaff = 16;
constexpr int32_t kShield = 32;
constexpr int32_t kAll = -1;
/// Without dual wield bit 1 is missing.
constexpr int32_t kSingleWield = 62;
constexpr bool IsTwoHanded(int32_t kind) {
    return kind == kBow || kind == kStaff;
}
/// The bits the opposite hand may hold beside a kind.
int32_t OtherHandMask(int32_t kind);
} // namespace HandKind

/// Equipment places as the windows, cursor handlers and the network number them.
enum class EquipPlace : int32_t {
    Head = 1,
    Neck = 2,
    UpperBody = 3,
    LowerBody = 4,
    Finger1 = 5,
    Finger2 = 6,
    Forearm = 7,
    RightHand = 8,
    LeftHand = 9,
};

/// One weapon set.
class EquipmentHand {
public:
    struct Hand {
        uint32_t itemId = 0;
        bool attached = false;
        int32_t handNumber = 0; ///< 1 right, 2 left while filled
        int32_t kind = 0;
        int32_t otherHandMask = HandKind::kAll;
    };

    explicit EquipmentHand(bool alternate) : alternate_(alternate) {}
    virtual ~EquipmentHand() = default;

    void SetOwner(uint32_t ownerId, ControllerCharacter* controller) {
        ownerId_ = ownerId;
        controller_ = controller;
    }

    /// Strict also refuses an occupied hand.
    bool CanEquipRight(uint32_t itemId, bool strict) const;
    bool CanEquipLeft(uint32_t itemId, bool strict) const;
    /// With 0: the item shown in that hand, a two-handed item of the other hand included.
    uint32_t GetRightOccupant(uint32_t itemId) const;
    uint32_t GetLeftOccupant(uint32_t itemId) const;
    int32_t GetLeftHandKind() const { return left_.kind; }
    /// On return the id holds the displaced item, 0 when none.
    void EquipRight(uint32_t& itemId, bool quiet);
    void EquipLeft(uint32_t& itemId, bool quiet);
    void SetIgnoreRequirements(bool flag);
    void SetDualWield(bool flag);
    void SetAlternate(bool flag);
    bool IsAlternate() const { return alternate_; }
    /// Takes items off the body that should be off and puts back those that should be on.
    void Refresh();
    bool IsAttached(uint32_t itemId) const;
    const Hand& GetRight() const { return right_; }
    const Hand& GetLeft() const { return left_; }
    /// "alternate", then the right and left records; the same calls read and write.
    void Stream(IOStream& stream);

private:
    bool CanEquip(uint32_t itemId, bool strict, bool right) const;
    void Equip(uint32_t& itemId, bool quiet, bool right);
    void ClearHand(Hand& hand);
    bool MeetsRequirements(const Item& item) const;
    void RefreshHand(Hand& hand);
    void StreamHand(IOStream& stream, Hand& hand, int32_t handNumber);

    uint32_t ownerId_ = 0;
    ControllerCharacter* controller_ = nullptr;
    bool ignoreRequirements_ = false;
    bool alternate_;
    bool dualWieldAllowed_ = false;
    Hand right_;
    Hand left_;
};

class EquipmentCtrl {
public:
    static constexpr int32_t kBodyPlaceCount = 7;

    struct BodyPlace {
        uint32_t itemId = 0;
        bool attached = false;
        int32_t slotType = 0;
    };

    EquipmentCtrl();
    virtual ~EquipmentCtrl() = default;

    void SetOwner(uint32_t ownerId, ControllerCharacter* controller);

    /// Some place takes the item now without displacing anything.
    bool CanEquipItem(uint32_t itemId) const;
    /// Not strict; places 8 and 9 ask the active set.
    bool CanEquipInPlace(int32_t place, uint32_t itemId) const;
    bool CanEquipHand(uint32_t itemId, bool right, bool strict, bool otherSet) const;
    bool MeetsRequirements(uint32_t itemId) const;
    /// Swaps without class or requirement tests; the id comes back as the displaced item.
    void EquipInPlace(int32_t place, uint32_t& itemId);
    /// Body place index 0..6 in field order (head, neck, upper body, lower body, finger 1,
    /// finger 2, forearm).
    void EquipPlaceDirect(int32_t placeIndex, uint32_t& itemId, bool quiet);
    void EquipHand(bool right, uint32_t& itemId, bool otherSet, bool quiet);
    /// Into the first free place that takes it.
    bool EquipItem(uint32_t itemId);
    /// Into equipment place 1..9 when that place is free and takes the item; false otherwise,
    /// and the caller finds the item another home.
    bool PlaceItem(int32_t place, uint32_t itemId);
    bool UnequipItem(uint32_t itemId);
    uint32_t GetItemInPlace(int32_t place, uint32_t itemId) const;
    uint32_t GetRightHandItem(uint32_t itemId) const;
    uint32_t GetLeftHandItem(uint32_t itemId) const;
    int32_t GetLeftHandKind() const;
    bool IsAttached(uint32_t itemId) const;
    void SetIgnoreRequirements(bool flag);
    void SetUseAlternate(bool flag);
    bool GetUseAlternate() const { return useAlternate_; }
    void SetDualWield(bool flag);
    void RefreshAll();
    /// "useAlternate", seven place records, set A and set B; the same calls read and write.
    void Stream(IOStream& stream);

    const BodyPlace& GetBodyPlace(int32_t placeIndex) const { return places_[placeIndex]; }
    const EquipmentHand& GetSetA() const { return setA_; }
    const EquipmentHand& GetSetB() const { return setB_; }

private:
    bool PlaceAccepts(int32_t placeIndex, const Item& item) const;
    bool CanEquipPlace(int32_t placeIndex, uint32_t itemId, bool strict) const;
    EquipmentHand& ActiveSet() { return useAlternate_ ? setB_ : setA_; }
    const EquipmentHand& ActiveSet() const { return useAlternate_ ? setB_ : setA_; }
    void MarkAlternateUsed();

    uint32_t ownerId_ = 0;
    ControllerCharacter* controller_ = nullptr;
    bool ignoreRequirements_ = false;
    bool useAlternate_ = false;
    std::array<BodyPlace, kBodyPlaceCount> places_;
    EquipmentHand setA_{false};
    EquipmentHand setB_{true};
};

} // namespace GAME
