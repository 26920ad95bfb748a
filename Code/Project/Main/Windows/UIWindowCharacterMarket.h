// The HUD window of the hero's belongings, in two modes: in character mode the statistics and the
// inventory side by side, in merchant mode the merchant's stock beside the inventory. Buying,
// selling and putting back are done by carrying items with the item cursor. Opening the window
// stops the gameplay clock in single play; closing it gives back any item still carried, starts the
// clock again and saves the player.
//
// Owned inline by the player HUD and opened and closed only through SetOpen; the player and the
// merchant are held by id. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Main/Windows/UICharacterPane.h"
#include "Main/Windows/UIInventoryPane.h"
#include "Main/Windows/UIMarketPane.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class Item;
class UIInventoryItemCursor;

class UIWindowCharacterMarket : public UIWidgetWindow, public UIButtonListener {
public:
    enum class Mode : int32_t { Character = 0, Merchant = 1 };

    UIWindowCharacterMarket();
    ~UIWindowCharacterMarket() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    void OnClose() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    void Update(uint32_t elapsedMs) override;
    bool HandleCancel() override;
    void SetInGameUI(InGameUI* inGameUI) override;
    void SetOpen(bool open) override;

    void OnButtonEvent(int32_t kind, UIButton* button) override;
    void SetPlayerId(uint32_t playerId);
    void SetMerchant(uint32_t merchantId);
    void SetMode(Mode mode) { mode_ = mode; }
    bool IsMerchantMode() const { return mode_ == Mode::Merchant; }
    bool IsCharacterMode() const { return mode_ == Mode::Character; }
    uint32_t GetMerchantId() const { return merchantId_; }
    /// The HUD's forwarders: the worn items beside an item's rollover, and a press routed to the
    /// box of an equip-slot type.
    void CollectComparisonWidgets(const Item& item, std::vector<UIItem*>& list) {
        inventoryPane_.CollectComparisonWidgets(item, list);
    }
    bool RouteToEquipBox(int32_t slotType, bool pickUp, bool primary, UIWidget** hitWidget) {
        return inventoryPane_.RouteToEquipBox(slotType, pickUp, primary, hitWidget);
    }
    /// The item cursor the panes work with; by default the in-game UI's.
    void SetItemCursor(UIInventoryItemCursor* cursor);

    UIInventoryPane& GetInventoryPane() { return inventoryPane_; }
    UICharacterPane& GetCharacterPane() { return characterPane_; }
    UIMarketPane& GetMarketPane() { return marketPane_; }
    UIButtonStatic& GetCloseButton() { return closeButton_; }
    /// Where the inventory pane is drawn in merchant mode, relative to the window origin.
    Vec2 InventoryOrigin(Vec2 origin, Vec2 scale) const;

private:
    UIInventoryItemCursor* Cursor() const;

    Mode mode_ = Mode::Character;
    uint32_t merchantId_ = 0;
    UIBitmapSingle characterBackdrop_;
    UIBitmapSingle marketBackdrop_;
    UIInventoryPane inventoryPane_;
    UICharacterPane characterPane_;
    UIMarketPane marketPane_;
    Vec2 inventoryOffsetWhenMarket_{0.0f, 0.0f};
    UIButtonCtrlMomentary closeGroup_;
    UIButtonStatic closeButton_;
    UIInventoryItemCursor* cursor_ = nullptr;
};

} // namespace GAME
