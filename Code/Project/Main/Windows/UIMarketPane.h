// The merchant's side of the merchant window: the heading picture of the merchant's kind with the
// name and title, five tab buttons for the stock pages with their rollovers, the window title and
// the stock grid. Opening it asks the merchant's client for the page last shown (the client may
// pick another when that one is empty) and unlocks the merchant's tutorial page; closing tells
// the client that the pane closed.
//
// Owned by UIWindowCharacterMarket; the player and the merchant are held by id. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidget.h"
#include "Main/Windows/UIMarketInventory.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class InGameUI;
class UIWidgetWindow;

class UIMarketPane : public UIWidget, public UIButtonListener {
public:
    static constexpr int32_t kTabCount = 5;
    /// The market page of each tab button.
    static constexpr std::array<int32_t, kTabCount> kTabPages{2, 3, 1, 4, 5};
    static constexpr uint32_t kTutorialPage = 8;

    UIMarketPane();
    ~UIMarketPane() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    void OnClose() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override { grid_.Update(elapsedMs); }
    bool HandleCancel() override { return false; }
    void LoadResources() override;
    void ReleaseResources() override;
    Rect GetRect() const override { return paneRect_; }

    void OnButtonEvent(int32_t kind, UIButton* button) override;
    virtual void SetPlayerId(uint32_t playerId);
    virtual void SetInGameUI(InGameUI* inGameUI);
    virtual void SetWindowOpen(bool open);
    virtual void SetMerchant(uint32_t merchantId);
    virtual void SetRolloverWindow(UIWidgetWindow* window) { rolloverWindow_ = window; }

    /// The tab of a market page.
    static int32_t TabOfPage(int32_t page);
    UIMarketInventory& GetGrid() { return grid_; }
    int32_t GetPage() const { return page_; }
    int32_t GetHeadingKind() const { return headingKind_; }
    UIButtonStatic& GetTabButton(int32_t tab) { return tabButtons_[static_cast<size_t>(tab)]; }
    const std::wstring& GetMerchantName() const { return heading1_.GetText(); }
    /// The second heading line: what the merchant trades in.
    const std::wstring& GetMerchantTrade() const { return heading2_.GetText(); }

private:
    void SelectTab(int32_t tab, bool fromCode);

    uint32_t playerId_ = 0;
    uint32_t merchantId_ = 0;
    Rect paneRect_{0.0f, 0.0f, 0.0f, 0.0f};
    std::array<UIBitmapSingle, 3> headings_;
    int32_t headingKind_ = 0;
    UITextString heading1_;
    UITextString heading2_;
    UIHeadingPlusDescriptionRollover headingRollover_;
    UIButtonCtrlRadio tabGroup_;
    std::array<UIButtonStatic, kTabCount> tabButtons_;
    std::array<UIHeadingPlusDescriptionRollover, kTabCount> tabRollovers_;
    int32_t page_ = 1;
    UITextStaticString title_;
    UIMarketInventory grid_;
    UIWidgetWindow* rolloverWindow_ = nullptr;
};

} // namespace GAME
