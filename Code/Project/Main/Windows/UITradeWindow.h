// The window of a running trade between the local player and another player: both names and
// portraits, the partner's offered items and gold, the local offer's items, the entry for the
// local gold offer, and the trade, cancel and close buttons. The trade itself belongs to the trade
// manager; the window shows its state and turns the player's actions into its calls. Items are
// offered by carrying them from the inventory onto the local grid with the item cursor.
//
// Owned inline by the player HUD, which opens it while a trade runs and closes it when the trade
// ends. Opening it holds the hero's saves back; closing it cancels the trade when it still runs,
// lets the saves go on and saves. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIEditBox.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Main/Windows/UISceneView.h"
#include "Main/Windows/UITradeInventory.h"

#include <cstdint>
#include <string>

namespace GAME {

class UIPlayerHud;

class UITradeWindow : public UIWidgetWindow, public UIButtonListener {
public:
    /// The window's place on the screen; the parts have records of their own beside it.
    static constexpr const char* kRecord = "Records/InGameUI/TradeWindow/TradeWindow.dbr";
    /// The tutorial page of the first trade.
    static constexpr uint32_t kTradeTutorialPage = 27;
    static constexpr uint32_t kGoldMaxLength = 7;

    UITradeWindow();
    /// Ends whatever the trade manager still holds, without telling anybody.
    ~UITradeWindow() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    void OnClose() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// Keys go to the gold entry; never consumed.
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    /// While open, presses the close button; never consumed.
    bool HandleCancel() override;
    void SetInGameUI(InGameUI* inGameUI) override;
    void SetOpen(bool open) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }
    /// The item cursor the local grid works with; by default the in-game UI's.
    void SetItemCursor(UIInventoryItemCursor* cursor) { myGrid_.SetItemCursor(cursor); }

    UIButtonStaticText& GetTradeButton() { return tradeButton_; }
    UIButtonStaticText& GetCancelButton() { return cancelButton_; }
    UIButtonStatic& GetCloseButton() { return closeButton_; }
    UIEditBox& GetGoldEntry() { return goldEntry_; }
    UITradeInventory& GetMyGrid() { return myGrid_; }
    UITradeInventory& GetPartnerGrid() { return partnerGrid_; }
    const UITextString& GetPartnerGoldText() const { return partnerGold_; }
    const UITextString& GetMyNameText() const { return myName_; }
    const UITextString& GetPartnerNameText() const { return partnerName_; }
    /// Where the window is drawn, from the origin and scale the HUD gives it.
    Vec2 WindowOrigin(Vec2 origin) const { return ContentOrigin(origin); }
    float WindowScale(Vec2 scale) const { return ContentScale(scale); }

private:
    /// The gold entry read as a decimal number: empty is 0, reading stops at the first non-digit.
    int32_t ReadGoldEntry() const;
    void OfferGold();
    void ShowPartnerPortrait();

    UIPlayerHud* hud_ = nullptr;
    UIBitmapSingle background_;
    /// The background's last drawn rectangle on the screen: the window's hit area.
    Rect hitArea_{0.0f, 0.0f, 0.0f, 0.0f};
    UIButtonStatic closeButton_;
    UIButtonStaticText tradeButton_;
    UIButtonStaticText cancelButton_;
    UIButtonCtrlMomentary buttons_;
    UIEditBox goldEntry_;
    int32_t lastGold_ = -1;
    UITextString partnerGold_;
    UITextString myName_;
    UITextString partnerName_;
    UITextStaticString title_;
    UITradeInventory partnerGrid_;
    UITradeInventory myGrid_;
    Rect partnerGridRect_{0.0f, 0.0f, 0.0f, 0.0f};
    Rect myGridRect_{0.0f, 0.0f, 0.0f, 0.0f};
    UISceneView myPortrait_;
    UISceneView partnerPortrait_;
    bool myPortraitSet_ = false;
};

} // namespace GAME
