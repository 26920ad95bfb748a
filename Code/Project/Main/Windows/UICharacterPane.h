// The statistics side of the character window: the statistics page and the two buttons that go
// to the skills and the quest windows, with a pulsing mark while skill points wait to be spent.
//
// Owned by UIWindowCharacterMarket, which places, opens and feeds it; the player is held by id.
// Main thread only.
#pragma once

#include "Main/Widgets/ColorPulse.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIWidget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class InGameUI;
class UICharStatsTab;
class UICharStatsTab1;
class UICharStatsTab2;
class UIWidgetWindow;

class UICharacterPane : public UIWidget, public UIButtonListener {
public:
    static constexpr float kLevelUpBitmapScale = 0.6f;
    static constexpr uint32_t kTutorialPage = 15;

    UICharacterPane();
    ~UICharacterPane() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    void OnClose() override {}
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    bool HandleCancel() override { return false; }
    void LoadResources() override;
    void ReleaseResources() override;
    Rect GetRect() const override { return paneRect_; }

    virtual void SetWindowOpen(bool open);
    void OnButtonEvent(int32_t kind, UIButton* button) override;
    virtual void SetPlayerId(uint32_t playerId);
    virtual void SetOwnerUI(InGameUI* inGameUI);
    virtual void SetOwnerWindow(UIWidgetWindow* window) { window_ = window; }

    UICharStatsTab1& GetTab1() { return *tab1_; }
    UICharStatsTab2& GetTab2() { return *tab2_; }
    UIButtonStatic& GetSkillButton() { return skillButton_; }
    UIButtonStatic& GetQuestButton() { return questButton_; }
    bool IsLevelUpShown() const { return levelUpShown_; }
    bool DidTabConsume() const { return tabConsumed_; }

private:
    UICharStatsTab* SelectedTab() const;

    uint32_t playerId_ = 0;
    std::unique_ptr<UICharStatsTab1> tab1_;
    std::unique_ptr<UICharStatsTab2> tab2_;
    std::vector<UICharStatsTab*> tabs_;
    size_t selectedTab_ = 0;
    bool tabConsumed_ = false;
    UIButtonCtrlMomentary buttons_;
    UIButtonStatic skillButton_;
    UIButtonStatic questButton_;
    UIBitmapSingle inventoryButton_;
    UIBitmapSingle levelUpBitmap_;
    bool levelUpShown_ = false;
    UIWidgetWindow* window_ = nullptr;
    InGameUI* inGameUI_ = nullptr;
    Rect paneRect_{0.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<ColorPulse> pulse_;
    std::array<float, 4> pulseColour_{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace GAME
