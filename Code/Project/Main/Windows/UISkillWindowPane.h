// The panes a tab of the skills window shows: UISkillWindowPane is their common base, and
// UIMasteryPane the pane in which the player chooses a mastery from a list, sees its picture and
// description, and confirms to replace the pane by that mastery's skill pane. Choosing here only
// changes the display; the mastery is learned with its first point in the skill pane.
//
// Panes are owned by UIWindowSkills; a replaced pane is retired (it ignores everything) until the
// window deletes it on its next sync. The player is held by id. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Widgets/UIWidget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class InGameUI;
class LoadTable;
class UIWindowSkills;

class UISkillWindowPane : public UIWidget, public UIButtonListener {
public:
    enum class Kind : int32_t { Skill = 0, MasterySelection = 1 };

    explicit UISkillWindowPane(Kind kind) : kind_(kind) {}

    virtual void LoadPanePosition(const LoadTable& table);
    virtual void SetPlayerId(uint32_t playerId) { playerId_ = playerId; }
    virtual void SetInterface(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    virtual void SetParentWindow(UIWindowSkills* window) { parent_ = window; }
    virtual void SetTabIndex(int32_t tab) { tabIndex_ = tab; }
    virtual void SetReallocationMode(bool /*on*/) {}
    virtual bool IsReallocationMode() const { return false; }
    virtual void ClearPendingChanges() {}
    virtual int32_t GetMasteryIndex() const { return -1; }
    virtual void SetOtherTabMastery(int32_t /*paneIndex*/) {}
    virtual void Retire() { retired_ = true; }

    Kind GetKind() const { return kind_; }
    bool IsRetired() const { return retired_; }
    int32_t GetTabIndex() const { return tabIndex_; }
    Vec2 GetPanePosition() const { return panePosition_; }
    UIWindowSkills* GetParentWindow() const { return parent_; }

protected:
    /// Where the pane draws: the window origin plus its position times the scale.
    Vec2 PaneOrigin(Vec2 origin, Vec2 scale) const;
    /// The panes' rollover rule: a consumed event shows the widget under the pointer, an event
    /// inside the window that nothing took clears the rollover.
    void ShowRollover(bool consumed, UIWidget* hit, const InputDevice::PointerEvent& event, Vec2 origin, Vec2 scale);

    uint32_t playerId_ = 0;
    InGameUI* inGameUI_ = nullptr;
    int32_t tabIndex_ = -1;
    UIWindowSkills* parent_ = nullptr;
    Vec2 panePosition_{0.0f, 0.0f};
    bool retired_ = false;
    Kind kind_;
};

class UIMasteryPane : public UISkillWindowPane {
public:
    /// The most entries a pane takes.
    static constexpr size_t kMaxEntries = 51;
    static constexpr std::array<float, 4> kGreyLabel{0.5f, 0.5f, 0.5f, 1.0f};

    struct Entry {
        std::unique_ptr<UIButtonStatic> button;
        std::unique_ptr<UITextStaticString> label;
        std::string descriptionTag;
        std::string bitmapName;
    };

    /// Clears the shared selection-shown flag.
    UIMasteryPane();
    ~UIMasteryPane() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Clears the shared selection-shown flag.
    void OnOpen() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;
    void SetOtherTabMastery(int32_t paneIndex) override;

    int32_t GetSelection() const { return selection_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }
    UIButtonStaticText& GetConfirmButton() { return confirmButton_; }
    std::wstring GetDescription() const;
    /// The flag all selection panes share: a chosen mastery has been shown.
    static bool IsSelectionShown();

private:
    int32_t selection_ = -1;
    UIBitmapSingle baseBitmap_;
    UIBitmapSingle selectedBitmap_;
    UIButtonStaticText confirmButton_;
    UIScrollableWindow descriptionWindow_;
    UIMeasureableTextBox descriptionText_;
    /// The description's wrap width as its record gives it.
    int32_t descriptionWidth_ = -1;
    std::string defaultTextTag_;
    UIButtonCtrlRadio masteryGroup_;
    UIButtonCtrlMomentary confirmGroup_;
    std::vector<Entry> entries_;
};

} // namespace GAME
