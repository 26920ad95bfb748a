// The HUD window in which the player spends skill points: two tabs, one per mastery the hero may
// hold, each showing the mastery-selection pane or the skill pane of a chosen mastery. In its
// reallocation mode, opened by a skill-reallocator character, points are taken back out of skills
// for gold. Open in single play, it stops the gameplay clock; closing it after a reallocation
// saves the player.
//
// Owned inline by the player HUD and opened and closed only through SetOpen; the panes are owned
// here and live only while the window is open. The player is held by id. Main thread only.
#pragma once

#include "Main/Widgets/ColorPulse.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Main/Windows/UISkillWindowPane.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UIWindowSkills : public UIWidgetWindow, public UIButtonListener {
public:
    static constexpr int32_t kSelectionPane = 8;
    static constexpr size_t kPaneRecordCount = 9;
    static constexpr uint32_t kReallocationTutorialPage = 35;
    static constexpr float kLevelUpBitmapScale = 0.6f;

    UIWindowSkills();
    ~UIWindowSkills() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    void OnClose() override;
    /// Also deletes both panes.
    void ReleaseResources() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    void Update(uint32_t elapsedMs) override;
    bool HandleAction(int32_t /*action*/) override { return false; }
    bool HandleCancel() override;
    Rect GetRect() const override;
    void SetInGameUI(InGameUI* inGameUI) override { UIWidgetWindow::SetInGameUI(inGameUI); }
    void SetOpen(bool open) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void SetPlayerId(uint32_t playerId);
    void SetReallocationMode(bool on);
    void SetReallocatorId(uint32_t npcId) { reallocatorId_ = npcId; }
    bool IsReallocationMode() const { return reallocation_; }
    /// Sets both labels of tab 0 or 1.
    void SetTabTitle(int32_t tab, const std::wstring& title);
    /// Gives a tab the pane of a pane index: -1 none, 8 the mastery selection, 0 to 7 a mastery.
    void SetPane(int32_t tab, int32_t paneIndex);
    /// Gives the tabs the panes the hero's masteries call for.
    void SyncPanes();
    /// The pane index of a mastery number; -1 outside 0 to 7.
    static int32_t PaneIndexOfMastery(int32_t mastery);

    UISkillWindowPane* GetPane(int32_t tab) const { return panes_[static_cast<size_t>(tab)].get(); }
    int32_t GetCurrentTab() const { return currentTab_; }
    UIButtonStatic& GetTabButton(int32_t tab) { return tabButtons_[static_cast<size_t>(tab)]; }
    UIButtonStatic& GetCloseButton() { return closeButton_; }
    UIButtonStatic& GetInventoryButton() { return inventoryButton_; }
    UIButtonStatic& GetQuestButton() { return questButton_; }
    const std::wstring& GetTabLabel(int32_t tab, bool active) const;
    bool IsTabLabelPulsing(int32_t tab) const;
    /// The pane's first-time help is finished; the skill pane turns it off when hidden.
    void SetHelpDone() { helpDone_ = true; }
    bool IsHelpDone() const { return helpDone_; }
    uint32_t GetPlayerId() const { return playerId_; }

private:
    void SelectTab(int32_t tab);

    uint32_t playerId_ = 0;
    UIBitmapSingle baseBitmap_;
    UIBitmapSingle reallocBaseBitmap_;
    std::array<UIBitmapSingle, 2> tabHide_;
    std::array<UIBitmapSingle, 2> reallocTabHide_;
    std::array<std::unique_ptr<UISkillWindowPane>, 2> panes_;
    std::vector<std::unique_ptr<UISkillWindowPane>> retired_;
    std::array<std::string, kPaneRecordCount> paneRecords_;
    UIButtonCtrlRadio tabGroup_;
    std::array<UIButtonStatic, 2> tabButtons_;
    UIButtonCtrlMomentary buttonGroup_;
    UIButtonStatic closeButton_;
    UIButtonStatic inventoryButton_;
    UIButtonStatic questButton_;
    UIBitmapSingle skillButton_;
    std::array<UITextString, 2> activeLabels_;
    std::array<UITextString, 2> inactiveLabels_;
    std::vector<std::string> upNames_;
    std::vector<std::string> downNames_;
    std::unique_ptr<ColorPulse> selectionPulse_;
    UIBitmapSingle levelUpBitmap_;
    std::unique_ptr<ColorPulse> levelUpPulse_;
    std::array<float, 4> levelUpColour_{1.0f, 1.0f, 1.0f, 1.0f};
    bool levelUpShown_ = false;
    int32_t currentTab_ = 0;
    bool reallocation_ = false;
    uint32_t reallocatorId_ = 0;
    bool helpDone_ = false;
    std::string recordName_;
};

} // namespace GAME
