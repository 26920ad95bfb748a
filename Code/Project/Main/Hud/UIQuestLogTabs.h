// The panes inside the quest book. On the log page of the current region two tabs share one area:
// the summary tab lists the texts and objectives of the marker selected on the region's quest map,
// the dialog tab plays the marker's spoken line and scrolls its text in step with the voice. On
// the journal page the region's journal list window holds the journal tree (or a default message
// while the tree is empty) and the entry tab shows the selected entry with its rewards. One
// summary, dialog and entry tab serve all three regions; each region has its own list window. The
// quest window owns them all. Main thread only.
#pragma once

#include "Main/Hud/UITextListTree.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UIText.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Dialog;
class UIWindowQuest;

/// The common part of the three tabs: a scroll window, a background, a position and a hidden flag
/// that only suppresses drawing (a hidden tab still updates and takes pointer events).
class UIQuestWindowTab : public UIWidget {
public:
    explicit UIQuestWindowTab(UIWindowQuest* window) : window_(window) {}

    /// Reads "questTabBackground", "questTabScrollWindow", "positionX", "positionY", then the
    /// tab's own keys.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;

    virtual void LoadTabRecord(const std::string& recordName) = 0;
    virtual bool HandleTabPointerEvent(const InputDevice::PointerEvent& /*event*/, Vec2 /*origin*/,
                                       UIWidget** /*hitWidget*/, Vec2 /*scale*/) {
        return false;
    }
    virtual void RenderTab(GraphicsCanvas& /*canvas*/, Vec2 /*origin*/, Vec2 /*scale*/) {}
    virtual void UpdateTab(uint32_t /*elapsedMs*/) {}
    virtual void OnHide() {}
    virtual void OnShow() {}

    void Show();
    void Hide();
    bool IsHidden() const { return hidden_; }
    void ScrollToTop() { scroll_.ScrollToTop(); }
    UIScrollableWindow& GetScrollWindow() { return scroll_; }
    UIBitmapSingle& GetBackground() { return background_; }
    Vec2 GetPosition() const { return position_; }

protected:
    Vec2 TabOrigin(Vec2 origin, Vec2 scale) const {
        return {origin.x + position_.x * scale.x, origin.y + position_.y * scale.y};
    }

    UIScrollableWindow scroll_;
    UIBitmapSingle background_;
    Vec2 position_{0.0f, 0.0f};
    bool hidden_ = false;
    UIWindowQuest* window_ = nullptr;
};

class UIQuestLogSummaryTab : public UIQuestWindowTab {
public:
    static constexpr int32_t kLineWidth = 450;
    static constexpr int32_t kBoxWidth = 470;

    explicit UIQuestLogSummaryTab(UIWindowQuest* window);
    ~UIQuestLogSummaryTab() override;

    /// "fontStyleTitle", "fontStyleSecondary", "fontStyleDescription", "fontStyleMapMarker",
    /// "fontStyleMapMarkerComplete", "defaultTextTag", "textBoxWidth".
    void LoadTabRecord(const std::string& recordName) override;
    void UpdateTab(uint32_t elapsedMs) override;
    /// Drops the objective lines; the next update builds them again.
    void RefreshLines();

    UIMeasureableTextBox& GetTitleBox() { return *title_; }
    UIMeasureableTextBox& GetSecondaryBox() { return *secondary_; }
    UIMeasureableTextBox& GetDescriptionBox() { return *description_; }
    /// The objective line boxes in the order they were added (the last stands at the top).
    const std::vector<UIMeasureableTextBox*>& GetLineBoxes() const { return lines_; }
    const std::vector<UIBitmap*>& GetCheckBitmaps() const { return checks_; }

private:
    void Layout();

    std::string styleTitle_;
    std::string styleSecondary_;
    std::string styleDescription_;
    std::string styleMarker_;
    std::string styleMarkerComplete_;
    std::unique_ptr<UIMeasureableTextBox> title_;
    /// Both owned by the scroll window, and destroyed with it.
    UIMeasureableTextBox* secondary_ = nullptr;
    UIMeasureableTextBox* description_ = nullptr;
    std::wstring defaultText_;
    std::vector<UIMeasureableTextBox*> lines_;
    std::vector<UIBitmap*> checks_;
    /// The check bitmaps belong to their bullet points: the scroll window holds stand-ins that
    /// draw them.
    std::vector<UIWidget*> checkHolders_;
};

class UIQuestLogDialogTab : public UIQuestWindowTab {
public:
    explicit UIQuestLogDialogTab(UIWindowQuest* window);
    ~UIQuestLogDialogTab() override;

    /// "dialogTextBox", "scrollSpeedScale" (1 when the record does not give it).
    void LoadTabRecord(const std::string& recordName) override;
    bool HandleTabPointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                               Vec2 scale) override;
    void UpdateTab(uint32_t elapsedMs) override;
    void OnHide() override;
    void OnShow() override;

    /// Follows the selected marker's line and returns the current one.
    Dialog* RefreshDialog();
    void StopDialog();
    /// Stops the automatic scrolling where it is; the voice goes on.
    void FinishScrolling();
    /// Forgets the line when it is the one given (its pack is being deleted).
    void ForgetDialog(const Dialog* dialog);

    Dialog* GetCurrentDialog() const { return dialog_; }
    bool IsPlaying() const { return playing_; }
    float GetScrollSpeedScale() const { return scrollSpeedScale_; }
    UIMeasureableTextBox& GetTextBox() { return *text_; }

private:
    int32_t LineHeight();
    int32_t TotalHeight();
    int32_t ViewHeight() const;
    float Progress() const;

    UIMeasureableTextBox* text_ = nullptr;
    Dialog* dialog_ = nullptr;
    float scrollSpeedScale_ = 1.0f;
    bool playing_ = false;
};

class UIQuestJournalListWindow : public UIScrollableWindow {
public:
    UIQuestJournalListWindow();
    ~UIQuestJournalListWindow() override;

    /// The scroll window's keys, then "journalTextTree" and "defaultMessageBox".
    void LoadFromRecord(const std::string& recordName) override;
    /// Shows the tree while it has entries, the message box otherwise.
    void Update(uint32_t elapsedMs) override;

    UITextListTree& GetTree() { return *tree_; }
    const UITextListTree& GetTree() const { return *tree_; }
    UIMeasureableTextBox& GetMessageBox() { return *message_; }
    bool ShowsTree() const { return treeIn_; }

private:
    void Swap(bool tree);

    std::unique_ptr<UITextListTree> treeOwned_;
    std::unique_ptr<UIMeasureableTextBox> messageOwned_;
    UITextListTree* tree_ = nullptr;
    UIMeasureableTextBox* message_ = nullptr;
    bool treeIn_ = false;
};

class UIQuestJournalEntryTab : public UIQuestWindowTab {
public:
    static constexpr int32_t kWidth = 450;

    explicit UIQuestJournalEntryTab(UIWindowQuest* window);
    ~UIQuestJournalEntryTab() override;

    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// "FontStyle", "DescriptionTitleStyle", "RewardFontStyle", "RewardTitleFontStyle",
    /// "ScrollWindow".
    void LoadTabRecord(const std::string& recordName) override;
    void UpdateTab(uint32_t elapsedMs) override;

    /// Equal reward lines folded into the first with a count.
    static std::vector<std::wstring> MergeRewardLines(std::vector<std::wstring> lines);

    UIScrollableWindow& GetEntryWindow() { return entryScroll_; }
    UIMeasureableTextBox& GetTitleBox() { return *title_; }
    UIMeasureableTextBox& GetTextBox() { return *text_; }
    UIMeasureableTextBox& GetHeadingBox() { return *heading_; }
    const std::vector<UIMeasureableTextBox*>& GetRewardBoxes() const { return rewards_; }

private:
    UIScrollableWindow entryScroll_;
    UIMeasureableTextBox* title_ = nullptr;
    UIMeasureableTextBox* text_ = nullptr;
    UIMeasureableTextBox* heading_ = nullptr;
    std::vector<UIMeasureableTextBox*> rewards_;
    std::string styleTitle_;
    std::string styleReward_;
    std::string styleRewardTitle_;
};

} // namespace GAME
