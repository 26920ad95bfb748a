// The boxes that show what the player wears in one equipment slot and take items dropped to put
// them on. A box tints itself green when the carried item fits, red when it does not, and in the
// fails-requirements colour while the worn item is out of effect; a press on the worn item takes
// it off into a cursor mode. What fits where is the player's EquipmentCtrl's rule, asked through
// the active mode or directly for the worn item. The two hand boxes sit in a UIEquipBoxHand pair
// that lets a drop on either hand try the other one.
//
// Owned by the inventory pane; the player and the merchant are held by id. Main thread only.
#pragma once

#include "Main/Widgets/UIWidget.h"
#include "Main/Windows/UIItem.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class ControllerPlayer;
class EquipmentCtrl;
class InGameUI;
class Item;
class UIInventoryItemCursor;

class UIEquipBox : public UIWidget {
public:
    static constexpr std::array<float, 4> kBlockedColour{1.0f, 0.0f, 0.0f, 0.5f};
    static constexpr std::array<float, 4> kAcceptsColour{0.0f, 1.0f, 0.0f, 0.5f};

    explicit UIEquipBox(int32_t slot);
    ~UIEquipBox() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    Rect GetRect() const override { return boxRect_; }

    virtual void SetPlayerId(uint32_t playerId) { playerId_ = playerId; }
    virtual void SetMarketId(uint32_t marketId);
    virtual void SetOwnerUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    /// The box's answer to a pointer event inside it; true when it accepts.
    virtual bool HandleBoxPointer(bool pickUp, bool primary, UIWidget** hitWidget, bool drop);
    virtual bool GetRolloverOrderFlag() const { return true; }
    virtual uint32_t GetEquippedItemId() const;
    virtual bool CanEquipItem(uint32_t itemId) const;
    virtual void EquipItem(uint32_t itemId);
    /// The worn item of the slot, whether an item may go into it, and the swap into it.
    virtual uint32_t GetSlotItem(const EquipmentCtrl& equipment) const;
    virtual bool CanEquipInSlot(const EquipmentCtrl& equipment, uint32_t itemId) const;
    virtual void EquipInSlot(EquipmentCtrl& equipment, uint32_t& itemId);

    /// The box shows an item of the given item's equip-slot type.
    bool IsSameSlotType(const Item& item) const;
    UIItemEquipped& GetItemWidget() { return itemWidget_; }
    int32_t GetSlot() const { return slot_; }
    /// The item cursor the box works with; by default the in-game UI's.
    void SetItemCursor(UIInventoryItemCursor* cursor) { cursor_ = cursor; }

    struct Highlight {
        bool blocked = false;
        bool accepts = false;
        bool failsRequirements = false;
    };
    const Highlight& GetHighlight() const { return highlight_; }
    void ClearHighlight() { highlight_ = {}; }
    void CopyDropHighlight(const UIEquipBox& other) {
        highlight_.blocked = other.highlight_.blocked;
        highlight_.accepts = other.highlight_.accepts;
    }
    /// The box's screen rectangles that take the pointer (the hand boxes add their decorations).
    virtual bool ContainsPoint(Vec2 point, Vec2 origin, Vec2 scale) const;
    /// The pointer flags of an event kind: press, alternate press, release, double tap.
    static void FlagsOf(int32_t kind, bool& pickUp, bool& primary, bool& drop);

protected:
    /// The fill of the box, when one applies.
    bool FillColour(std::array<float, 4>& colour) const;
    ControllerPlayer* FindController() const;
    UIInventoryItemCursor* Cursor() const;

    Rect boxRect_{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 centre_{0.0f, 0.0f};
    InGameUI* inGameUI_ = nullptr;
    UIInventoryItemCursor* cursor_ = nullptr;
    uint32_t playerId_ = 0;
    uint32_t marketId_ = 0;
    Highlight highlight_;
    /// A SoundPak object, owned; 0 when none.
    uint32_t pickUpSoundId_ = 0;
    UIItemEquipped itemWidget_;
    int32_t slot_;
    std::array<float, 4> shadeColour_{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<float, 4> failsColour_{0.0f, 0.0f, 0.0f, 0.0f};
};

class UIEquipBoxHead : public UIEquipBox {
public:
    UIEquipBoxHead() : UIEquipBox(1) {}
};
class UIEquipBoxNeck : public UIEquipBox {
public:
    UIEquipBoxNeck() : UIEquipBox(2) {}
};
class UIEquipBoxUpperBody : public UIEquipBox {
public:
    UIEquipBoxUpperBody() : UIEquipBox(3) {}
};
class UIEquipBoxLowerBody : public UIEquipBox {
public:
    UIEquipBoxLowerBody() : UIEquipBox(4) {}
};
class UIEquipBoxFinger1 : public UIEquipBox {
public:
    UIEquipBoxFinger1() : UIEquipBox(5) {}
};
class UIEquipBoxFinger2 : public UIEquipBox {
public:
    UIEquipBoxFinger2() : UIEquipBox(6) {}
};
class UIEquipBoxForearm : public UIEquipBox {
public:
    UIEquipBoxForearm() : UIEquipBox(7) {}
};

/// A hand box with decorations above and below it that take the pointer too.
class UIEquipBoxHandBase : public UIEquipBox {
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool ContainsPoint(Vec2 point, Vec2 origin, Vec2 scale) const override;

protected:
    explicit UIEquipBoxHandBase(int32_t slot) : UIEquipBox(slot) {}

    Rect fancyTop_{0.0f, 0.0f, 0.0f, 0.0f};
    Rect fancyBottom_{0.0f, 0.0f, 0.0f, 0.0f};
};

/// The right hand of the active weapon set.
class UIEquipBoxHandRight : public UIEquipBoxHandBase {
public:
    UIEquipBoxHandRight() : UIEquipBoxHandBase(8) {}
    bool GetRolloverOrderFlag() const override { return false; }
};

/// The left hand of the active weapon set.
class UIEquipBoxHandLeft : public UIEquipBoxHandBase {
public:
    UIEquipBoxHandLeft() : UIEquipBoxHandBase(9) {}
};

/// The two hand boxes; a drop that does not fit the pointed hand is tried on the other.
class UIEquipBoxHand : public UIWidget {
public:
    /// The pair is read with Load, from the two boxes' records.
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Load(const std::string& rightRecord, const std::string& leftRecord);
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void Update(uint32_t elapsedMs) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;

    void SetPlayerId(uint32_t playerId);
    void SetMarketId(uint32_t marketId);
    void SetOwnerUI(InGameUI* inGameUI);
    void SetItemCursor(UIInventoryItemCursor* cursor);
    /// Offers a routed press to the empty left hand first when the right one is full.
    bool RouteToHands(bool pickUp, bool primary, UIWidget** hitWidget);
    bool IsSameSlotType(const Item& item) const;
    void CollectSameSlotType(const Item& item, std::vector<UIItem*>& list);

    UIEquipBoxHandRight& GetRight() { return right_; }
    UIEquipBoxHandLeft& GetLeft() { return left_; }

private:
    uint32_t playerId_ = 0;
    InGameUI* inGameUI_ = nullptr;
    UIEquipBoxHandRight right_;
    UIEquipBoxHandLeft left_;
};

} // namespace GAME
