// The quest journal as a two-level list that opens and closes: each root node is a quest, each
// child one journal entry of it. A node shows an optional icon, an expand button when it has
// children or a check box when it has none, and its title as a text button. Pressing an entry's
// title selects it; the quest window then reads the selected entry's title, text and lines to
// show beside the list. The quest window feeds the tree from the quest events and forwards
// drawing, touches and updates through its scrolling view. Nodes are owned by their parent list.
// Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Main/Hud/UIQuestBulletPoint.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UITextButtons.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UITextListTree;
class UITextTreeNode;

/// An owned, ordered list of nodes: the tree's roots or a node's children.
class UITreeNodeCollection {
public:
    virtual ~UITreeNodeCollection() = default;
    std::vector<std::unique_ptr<UITextTreeNode>>& GetNodes() { return nodes_; }
    const std::vector<std::unique_ptr<UITextTreeNode>>& GetNodes() const { return nodes_; }

protected:
    std::vector<std::unique_ptr<UITextTreeNode>> nodes_;
};

/// What every node of a tree is made from, copied from the tree's record.
struct TreeNodeSettings {
    std::string iconRecord;
    std::string expandButtonRecord;
    std::string textButtonRecord;
    std::string activeStyle;
    std::string inactiveStyle;
    int32_t indent = 0;
};

class UITextTreeNode : public UIWidget, public UITreeNodeCollection, public UIButtonListener {
public:
    UITextTreeNode(UITextListTree* tree, const UniqueId& id, const UIQuestBulletPoint& entry);

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    /// Nodes are drawn through RenderNode.
    void Render(GraphicsCanvas& /*canvas*/, Vec2 /*origin*/, Vec2 /*scale*/, float /*alpha*/) override {}
    void Update(uint32_t elapsedMs) override;
    virtual void RenderNode(GraphicsCanvas& canvas, float x, float& y, Vec2 scale);
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void Setup(const TreeNodeSettings& settings);
    void Select();
    bool UpdateEntry(const GameEvent_UpdateJournal& update);
    void AppendLineToEntry(const GameEvent_Reward& reward);
    /// Depth first; true at the first node of that id.
    bool MarkUnsolvable(const UniqueId& id, const std::string& descriptionTag);
    /// The node whose title a press landed on, or null; `position` moves down past this node.
    UITextTreeNode* HitNode(const InputDevice::PointerEvent& event, Vec2& position, UIWidget** hitWidget, Vec2 scale);
    void MeasureNode(Vec2& extent, int32_t x, int32_t& y);
    void ReleaseNodeResources();
    void LoadNodeResources();

    const UIQuestBulletPoint& GetEntry() const { return entry_; }
    UIQuestBulletPoint& GetEntry() { return entry_; }
    const UniqueId& GetId() const { return id_; }
    bool IsExpanded() const { return expanded_; }
    void SetSelectable(bool selectable) { notSelectable_ = !selectable; }
    UIButtonStatic& GetExpandButton() { return expandButton_; }
    UIButtonHiddenText& GetTextButton() { return textButton_; }

private:
    float TextHeight() const { return textButton_.GetTextRect().height; }
    /// The screen y of the middle line of a row whose top lies at y.
    float RowMiddle(float y, Vec2 scale) const { return std::trunc(y + TextHeight() / 2.0f * scale.y); }
    /// The x of the title: past the icon, the expand button or the check box, as drawn.
    float TitleOffset(Vec2 scale);

    UITextListTree* tree_ = nullptr;
    UniqueId id_;
    UIQuestBulletPoint entry_;
    UIBitmapSingle icon_;
    UIButtonStatic expandButton_;
    UIButtonCtrlToggle expandGroup_;
    UIButtonHiddenText textButton_;
    UIButtonCtrlMomentary textGroup_;
    UIBitmap* checkBitmap_ = nullptr;
    bool expanded_ = false;
    bool completed_ = false;
    bool notSelectable_ = false;
    int32_t indent_ = 0;
    std::string activeStyle_;
    std::string inactiveStyle_;

    friend class UITextListTree;
};

class UITextListTree : public UIWidget, public UITreeNodeCollection {
public:
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// True when a press landed on a title: an entry's selects it, a quest's selects nothing.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// Covers the icon and button columns and reaches the last visible title.
    Rect GetRect() const override;

    void AddEntry(const GameEvent_UpdateJournal& update);
    void AppendLine(const GameEvent_Reward& reward);
    void MarkUnsolvable(const UniqueId& id, const std::string& descriptionTag);
    void Clear();
    bool HasEntries() const { return !nodes_.empty(); }
    bool TakeSelectionChanged();
    bool SelectedHasAppendedLines() const { return selectedHasAppendedLines_; }
    const std::vector<std::wstring>& GetSelectedLines() const { return selectedLines_; }
    std::wstring GetSelectedTitle() const { return selectedTitle_; }
    std::wstring GetSelectedDescription() const { return selectedDescription_; }
    void SetOwnerWindow(UIWidget* window) { ownerWindow_ = window; }
    void ReleaseNodeResources();
    void LoadNodeResources();
    UITextTreeNode* GetSelectedNode() const { return selected_; }
    void SetPosition(Vec2 position) { position_ = position; }

private:
    friend class UITextTreeNode;
    void SetSelected(UITextTreeNode* node);

    Vec2 position_{0.0f, 0.0f};
    TreeNodeSettings settings_;
    std::string rootIconRecord_;
    std::string childIconRecord_;
    UIWidget* ownerWindow_ = nullptr;
    UITextTreeNode* selected_ = nullptr;
    bool selectionChanged_ = true;
    bool selectedHasAppendedLines_ = false;
    std::vector<std::wstring> selectedLines_;
    std::wstring selectedTitle_;
    std::wstring selectedDescription_;
};

} // namespace GAME
