/*
 * Holds quest journal rows as owned nodes and builds, draws, measures and hit-tests them. An event
 * enters at the tree, which finds the quest's root by location tag or searches by id, and the root
 * then passes the change to the matching child. A changed entry is also selected: Select calls the
 * tree's SetSelected, which copies the entry's texts and raises the flag that TakeSelectionChanged
 * reads and clears. Drawing and hit-testing walk the rows in the same order with one running y, so
 * a change to row height or column widths must be made in both.
 */
#include "Main/Hud/UITextListTree.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// Draws a placed widget so that its rectangle's corner lands on a screen point.
Vec2 OriginFor(const Rect& placed, Vec2 corner, Vec2 scale) {
    // The widget's own offset is taken off beforehand, because drawing adds it again. For a corner
    // at x 100, a placed x of 10 and scale 2, the origin is 80, and 80 + 10 * 2 lands on 100.
    return {corner.x - placed.x * scale.x, corner.y - placed.y * scale.y};
}

} // namespace

// --- UITextTreeNode ---

UITextTreeNode::UITextTreeNode(UITextListTree* tree, const UniqueId& id, const UIQuestBulletPoint& entry)
    : tree_(tree), id_(id), entry_(entry) {
    // The addresses of this node and its buttons are handed out here, so a node must stay where it
    // was built. The lists hold nodes by unique_ptr, which lets a vector grow without moving them.
    // The expand button gets a toggle group and the title a momentary one; both report to
    // OnButtonEvent.
    expandGroup_.AddButton(&expandButton_, this);
    textGroup_.AddButton(&textButton_, this);
}

// Must run before the node is drawn or measured, since the row height comes from the title text
// set here. The title is set only once: UpdateEntry accepts an update only when the title tag is
// equal, so the shown text stays right.
void UITextTreeNode::Setup(const TreeNodeSettings& settings) {
    icon_.LoadFromRecord(settings.iconRecord);
    expandButton_.LoadFromRecord(settings.expandButtonRecord);
    textButton_.LoadFromRecord(settings.textButtonRecord);
    indent_ = settings.indent;
    activeStyle_ = settings.activeStyle;
    inactiveStyle_ = settings.inactiveStyle;
    textButton_.UITextDisplayable::SetTextTag(entry_.GetTitleTag(), Placement::kLeft, Placement::kTop, std::nullopt);
    textButton_.SetTextStyle(inactiveStyle_);
}

void UITextTreeNode::Select() {
    // AddEntry makes roots not selectable, so pressing a quest's title ends here and the earlier
    // selection stays.
    if (notSelectable_ || tree_ == nullptr) {
        return;
    }
    tree_->SetSelected(this);
}

// Tries this node first, then its direct children by title tag. The call on a matching child
// succeeds in its own first test, so it goes no deeper. False tells AddEntry that the quest has no
// such entry yet and a child must be made.
bool UITextTreeNode::UpdateEntry(const GameEvent_UpdateJournal& update) {
    if (entry_.GetTitleTag() == update.titleTag) {
        completed_ = update.doComplete;
        entry_.SetTitleTag(update.titleTag);
        entry_.SetTextTag(update.fullTextTag);
        if (completed_) {
            entry_.SetChecked();
        }
        // Comes after the entry is changed, because selecting copies the texts; done earlier, the
        // tree would keep the old ones.
        Select();
        return true;
    }
    for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
        if (child->entry_.GetTitleTag() == update.titleTag) {
            return child->UpdateEntry(update);
        }
    }
    return false;
}

// Only the first node with the reward's title tag receives the line, and it is then selected so
// that the tree's copied lines include it. A reward that matches neither this node nor a direct
// child is dropped.
void UITextTreeNode::AppendLineToEntry(const GameEvent_Reward& reward) {
    if (entry_.GetTitleTag() == reward.titleTag) {
        entry_.AddReceivedReward(reward.text);
        Select();
        return;
    }
    for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
        if (child->entry_.GetTitleTag() == reward.titleTag) {
            child->entry_.AddReceivedReward(reward.text);
            child->Select();
            return;
        }
    }
}

bool UITextTreeNode::MarkUnsolvable(const UniqueId& id, const std::string& descriptionTag) {
    if (id_ == id) {
        expanded_ = false;
        // The new description replaces the entry's text and the reward lines go, both before
        // Select takes its copy.
        entry_.SetTextTag(descriptionTag);
        entry_.ClearRewardLines();
        Select();
        return true;
    }
    // any_of stops at the first child that reports a match, so at most one node under this one is
    // changed.
    return std::any_of(nodes_.begin(), nodes_.end(), [&](const std::unique_ptr<UITextTreeNode>& child) {
        return child->MarkUnsolvable(id, descriptionTag);
    });
}

void UITextTreeNode::Update(uint32_t elapsedMs) {
    // Every title goes back to the inactive style here; the tree's Update gives the selected one
    // its active style afterwards. That order keeps a title from staying highlighted once another
    // is selected.
    textButton_.SetTextStyle(inactiveStyle_);
    for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
        child->Update(elapsedMs);
    }
    // Points into this node's own entry, so it lives as long as the node. It is null until the
    // first Update, and until then the row has no check box and reserves no width for one.
    checkBitmap_ = &entry_.GetCheckBitmap();
}

// Adds the same column widths as the cursor in RenderNode and HitNode. With a 16 wide icon, a 12
// wide check box and scale 2, the title starts (16 + 12 + 3) * 2 = 62 to the right of the row's
// edge.
float UITextTreeNode::TitleOffset(Vec2 scale) {
    float x = 0.0f;
    if (icon_.HasTexture()) {
        x += icon_.GetRect().width * scale.x;
    }
    if (!nodes_.empty()) {
        x += expandButton_.UIButton::GetRect().width * scale.x;
    } else if (checkBitmap_ != nullptr && checkBitmap_->HasTexture()) {
        x += (checkBitmap_->GetRect().width + 3.0f) * scale.x;
    }
    return x;
}

void UITextTreeNode::RenderNode(GraphicsCanvas& canvas, float x, float& y, Vec2 scale) {
    // A row spans its title's height from y down, as measured; the title is drawn about the row's
    // middle line and the icon, expand button and check box start at the row's left edge,
    // centred on that line, so that nothing of the first row reaches above or left of the tree.
    float cursor = x;
    // Taken before y moves on, so the whole row shares one line. HitNode uses the same function
    // for its row.
    const float middle = RowMiddle(y, scale);
    if (icon_.HasTexture()) {
        const Rect r = icon_.GetRect();
        icon_.Render(canvas, OriginFor(r, {cursor, middle - r.height / 2.0f * scale.y}, scale), scale, 1.0f);
        cursor += r.width * scale.x;
    }
    if (!nodes_.empty()) {
        const Rect r = expandButton_.UIButton::GetRect();
        expandButton_.Render(canvas, OriginFor(r, {cursor, middle - r.height / 2.0f * scale.y}, scale), scale, 1.0f);
        cursor += r.width * scale.x;
    } else if (checkBitmap_ != nullptr && checkBitmap_->HasTexture()) {
        const Rect r = checkBitmap_->GetRect();
        checkBitmap_->Render(canvas, OriginFor(r, {cursor, middle - r.height / 2.0f * scale.y}, scale), scale, 1.0f);
        cursor += (r.width + 3.0f) * scale.x;
    }
    textButton_.Render(canvas, {cursor, middle}, scale, 1.0f);
    // y belongs to the caller and carries the next row's top through the whole walk. It is cut to
    // whole pixels after each row: from 10, with a title 15 high at scale 1.5, it becomes 35.5 and
    // then 35. HitNode must round at the same point or the rows drift apart.
    y = std::trunc(y + (TextHeight() + 2.0f) * scale.y);
    // A closed node neither draws its children nor moves y for them, so the next row follows
    // directly.
    if (expanded_) {
        for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
            child->RenderNode(canvas, x + static_cast<float>(indent_), y, scale);
        }
    }
}

// Passes the event to the buttons of this row and then of the visible rows below it. Every kind of
// event is passed on, but only a press on a title ends the walk; selecting is done by
// OnButtonEvent, not by the returned node.
UITextTreeNode* UITextTreeNode::HitNode(const InputDevice::PointerEvent& event, Vec2& position, UIWidget** hitWidget,
                                        Vec2 scale) {
    // A slot of our own: callers may pass none, and the title press is recognised through it.
    UIWidget* slot = hitWidget != nullptr ? *hitWidget : nullptr;
    const float x = position.x;
    float cursor = x;
    if (icon_.HasTexture()) {
        cursor += icon_.GetRect().width * scale.x;
    }
    // Must be worked out before position.y is moved to the next row.
    const float middle = RowMiddle(position.y, scale);
    if (!nodes_.empty()) {
        const Rect r = expandButton_.UIButton::GetRect();
        expandGroup_.HandlePointerEvent(event, OriginFor(r, {cursor, middle - r.height / 2.0f * scale.y}, scale), &slot,
                                        scale);
        cursor += r.width * scale.x;
    } else if (checkBitmap_ != nullptr && checkBitmap_->HasTexture()) {
        cursor += (checkBitmap_->GetRect().width + 3.0f) * scale.x;
    }
    textGroup_.HandlePointerEvent(event, {cursor, middle}, &slot, scale);
    const bool found = event.kind == PointerKind::kPress && slot == &textButton_;
    if (hitWidget != nullptr) {
        *hitWidget = slot;
    }
    // The same step as in RenderNode, made before the early return so that position has passed
    // this row even on a hit.
    position.y = std::trunc(position.y + (TextHeight() + 2.0f) * scale.y);
    if (found) {
        return this;
    }
    if (expanded_) {
        for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
            // Set again for each child, because a child's own walk may have moved position.x to a
            // deeper indent.
            position.x = x + static_cast<float>(indent_);
            if (UITextTreeNode* hit = child->HitNode(event, position, hitWidget, scale)) {
                return hit;
            }
        }
    }
    return nullptr;
}

// Works in unscaled units and only ever enlarges extent. The gap of 2 moves y but is not part of
// the extent: a title 15 high at y 10 reaches 25, and the next row starts at 27.
void UITextTreeNode::MeasureNode(Vec2& extent, int32_t x, int32_t& y) {
    float w = icon_.HasTexture() ? icon_.GetRect().width : 0.0f;
    if (!nodes_.empty()) {
        w += expandButton_.UIButton::GetRect().width;
    }
    extent.x = std::max(extent.x, std::trunc(static_cast<float>(x) + w));
    extent.y = std::max(extent.y, std::trunc(static_cast<float>(y) + TextHeight()));
    y = static_cast<int32_t>(static_cast<float>(y) + TextHeight() + 2.0f);
    if (expanded_) {
        for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
            child->MeasureNode(extent, x + indent_, y);
        }
    }
}

void UITextTreeNode::OnButtonEvent(int32_t kind, UIButton* button) {
    if (button == &expandButton_) {
        // The toggle group reports its two states as pressed and released, which open and close
        // the node.
        if (kind == ButtonEventKind::kPressed) {
            expanded_ = true;
        } else if (kind == ButtonEventKind::kReleased) {
            expanded_ = false;
        }
    } else if (button == &textButton_ && kind == ButtonEventKind::kPressed) {
        Select();
    }
}

void UITextTreeNode::ReleaseNodeResources() {
    icon_.ReleaseTexture();
    expandButton_.ReleaseResources();
    entry_.ReleaseResources();
    // Children are visited even when the node is closed, so opening it later needs no loading
    // step; LoadNodeResources does the same.
    for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
        child->ReleaseNodeResources();
    }
}

void UITextTreeNode::LoadNodeResources() {
    icon_.ReloadTexture();
    expandButton_.LoadResources();
    entry_.LoadResources();
    for (const std::unique_ptr<UITextTreeNode>& child : nodes_) {
        child->LoadNodeResources();
    }
}

// --- UITextListTree ---

void UITextListTree::LoadFromRecord(const std::string& recordName) {
    // An empty name keeps the present settings.
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    rootIconRecord_ = table.GetString("rootNodeIcon", "");
    childIconRecord_ = table.GetString("childNodeIcon", "");
    // These settings are copied into nodes as they are made, so nodes that already exist keep what
    // they were set up with.
    settings_.expandButtonRecord = table.GetString("expandCollapseButton", "");
    settings_.textButtonRecord = table.GetString("sampleTextButton", "");
    settings_.activeStyle = table.GetString("activeTextStyle", "");
    settings_.inactiveStyle = table.GetString("inactiveTextStyle", "");
    settings_.indent = table.GetInt("childNodeIndentSize", 0);
    position_ = {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))};
}

// The node must not be null. Texts and lines are copied, so they outlive the node, and a later
// change to the entry shows only after it is selected again.
void UITextListTree::SetSelected(UITextTreeNode* node) {
    selected_ = node;
    const UIQuestBulletPoint& entry = node->GetEntry();
    selectedTitle_ = entry.GetTitleText();
    selectedDescription_ = entry.GetText();
    selectedHasAppendedLines_ = entry.HasReceivedRewards();
    selectedLines_ = entry.GetRewardLines();
    selectionChanged_ = true;
}

bool UITextListTree::TakeSelectionChanged() {
    // Each change is reported once. The flag starts as true, so the first call reports a change
    // even when nothing was selected.
    const bool changed = selectionChanged_;
    selectionChanged_ = false;
    return changed;
}

// Three cases: a known quest with a known title is updated in place, a known quest with a new
// title gains a child, and an unknown quest gains a root as well. The notice is sent in all three.
void UITextListTree::AddEntry(const GameEvent_UpdateJournal& update) {
    // A root is built from this same key, with the location tag in the title's place, which is why
    // comparing tags finds the quest.
    const UIQuestBulletPoint key(update.locationTag, "", "", 0, 0, 0, 0);
    auto sameQuest = [&](const std::unique_ptr<UITextTreeNode>& root) { return root->GetEntry().HasSameTags(key); };
    const auto existing = std::find_if(nodes_.begin(), nodes_.end(), sameQuest);
    if (existing == nodes_.end() || !(*existing)->UpdateEntry(update)) {
        std::unique_ptr<UITextTreeNode> created;
        UITextTreeNode* root = existing != nodes_.end() ? existing->get() : nullptr;
        if (root == nullptr) {
            created = std::make_unique<UITextTreeNode>(this, UniqueId{}, key);
            TreeNodeSettings settings = settings_;
            settings.iconRecord.clear();
            created->Setup(settings);
            root = created.get();
        }
        UIQuestBulletPoint data(update.titleTag, update.fullTextTag, update.rewardItemTag, update.rewardGold,
                                update.rewardExperience, update.rewardSkillPoints, update.rewardAttributePoints);
        if (update.doComplete) {
            data.SetChecked();
        }
        auto child = std::make_unique<UITextTreeNode>(this, update.questId, data);
        TreeNodeSettings settings = settings_;
        settings.iconRecord = childIconRecord_;
        child->Setup(settings);
        child->completed_ = update.doComplete;
        // The tree keeps a raw pointer to the child here. Moving the unique_ptr into the list next
        // leaves the node itself in place, so the pointer holds.
        child->Select();
        root->GetNodes().push_back(std::move(child));
        // A new root joins the list only once its child is in it. This may reallocate the list and
        // end the iterator found above, which is not used again.
        if (created) {
            nodes_.push_back(std::move(created));
        }
    }
    GameEvent_UpdatedQuestUI notice;
    notice.entryId = update.questId;
    notice.flags = {update.playSound, false, true, false};
    EventManager::Instance()->SendEvent(notice, "GameEvent_UpdatedQuestUI");
    // New nodes start out selectable, so the roots are barred after each addition.
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        root->SetSelectable(false);
    }
}

void UITextListTree::AppendLine(const GameEvent_Reward& reward) {
    const UIQuestBulletPoint key(reward.locationTag, "", "", 0, 0, 0, 0);
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        if (root->GetEntry().HasSameTags(key)) {
            root->AppendLineToEntry(reward);
            return;
        }
    }
}

void UITextListTree::MarkUnsolvable(const UniqueId& id, const std::string& descriptionTag) {
    // Every root is searched, even after one has matched.
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        root->MarkUnsolvable(id, descriptionTag);
    }
}

void UITextListTree::Clear() {
    nodes_.clear();
    // The selected node was destroyed with the list, and Update would otherwise follow a dangling
    // pointer. The copied title and texts stay.
    selected_ = nullptr;
}

void UITextListTree::Update(uint32_t elapsedMs) {
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        root->Update(elapsedMs);
    }
    // Must follow the loop, which has just set this title to the inactive style.
    if (selected_ != nullptr) {
        selected_->textButton_.SetTextStyle(selected_->activeStyle_);
    }
}

void UITextListTree::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const float x = std::trunc(origin.x + position_.x * scale.x);
    float y = std::trunc(origin.y + position_.y * scale.y);
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        root->RenderNode(canvas, x, y, scale);
    }
}

bool UITextListTree::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                        Vec2 scale) {
    // The same whole-pixel start as the drawing, so that titles are hit where they are drawn.
    const float x = std::trunc(origin.x + position_.x * scale.x);
    Vec2 position{x, std::trunc(origin.y + position_.y * scale.y)};
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        // HitNode changes position.x for children, so each root starts again at the left edge,
        // while position.y runs on from row to row.
        position.x = x;
        if (root->HitNode(event, position, hitWidget, scale) != nullptr) {
            return true;
        }
    }
    return false;
}

Rect UITextListTree::GetRect() const {
    // Starting at the tree's own position gives an empty tree a width and height of 0.
    Vec2 extent = position_;
    const auto x = static_cast<int32_t>(position_.x);
    auto y = static_cast<int32_t>(position_.y);
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        root->MeasureNode(extent, x, y);
    }
    return {position_.x, position_.y, extent.x - position_.x, extent.y - position_.y};
}

void UITextListTree::ReleaseNodeResources() {
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        root->ReleaseNodeResources();
    }
}

void UITextListTree::LoadNodeResources() {
    for (const std::unique_ptr<UITextTreeNode>& root : nodes_) {
        root->LoadNodeResources();
    }
}

} // namespace GAME
