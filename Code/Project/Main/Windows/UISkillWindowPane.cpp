/*
 * Places the panes of the skills window, manages their rollovers, and runs the pane on which the
 * player picks a mastery. A record supplies parallel lists of buttons, names, pictures and
 * description tags, and an entry's position in them is the pane index finally handed to the
 * window. A press stores the selection, the next Update turns it into picture and description, and
 * the confirm button passes it to SetPane, which replaces this pane. Selection panes share one
 * file-level flag that decides whether a pane without a selection shows the default text. Once a
 * pane is retired, its update, drawing and input handlers return at once.
 */
#include "Main/Windows/UISkillWindowPane.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Windows/UIWindowSkills.h"

namespace GAME {

namespace {

/// Whether a chosen mastery has been shown since a selection pane was last made or shown.
bool gSelectionShown = false;

} // namespace

void UISkillWindowPane::LoadPanePosition(const LoadTable& table) {
    panePosition_ = {static_cast<float>(table.GetInt("panePosX", 0)), static_cast<float>(table.GetInt("panePosY", 0))};
}

// The origin is already in screen units, so only the pane's own offset is scaled: origin 100,
// offset 40 and scale 1.5 give 160.
Vec2 UISkillWindowPane::PaneOrigin(Vec2 origin, Vec2 scale) const {
    return {origin.x + panePosition_.x * scale.x, origin.y + panePosition_.y * scale.y};
}

// A consumed event shows the hit widget's rollover. An unconsumed one clears the rollover only
// while the pointer is inside the parent window, so a pointer elsewhere leaves the current
// rollover alone.
void UISkillWindowPane::ShowRollover(bool consumed, UIWidget* hit, const InputDevice::PointerEvent& event, Vec2 origin,
                                     Vec2 scale) {
    UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr;
    if (hud == nullptr) {
        return;
    }
    if (consumed) {
        hud->GetRollOverManager().SetRolloverWidget(hit);
        return;
    }
    if (parent_ != nullptr) {
        const Rect r = parent_->GetRect();
        if (RectContainsPoint(
                {origin.x + r.x * scale.x, origin.y + r.y * scale.y, r.width * scale.x, r.height * scale.y},
                Vec2{event.x, event.y})) {
            hud->GetRollOverManager().SetRolloverWidget(nullptr);
        }
    }
}

// Making a selection pane resets the shared flag, so the default text can appear again. The
// confirm button starts disabled because nothing has been picked yet.
UIMasteryPane::UIMasteryPane() : UISkillWindowPane(Kind::MasterySelection) {
    gSelectionShown = false;
    confirmButton_.SetDisabled(true, true);
    confirmGroup_.AddButton(&confirmButton_, this);
    descriptionText_.GetTextBox().SetWordWrap(true);
}

UIMasteryPane::~UIMasteryPane() = default;

bool UIMasteryPane::IsSelectionShown() {
    return gSelectionShown;
}

std::wstring UIMasteryPane::GetDescription() const {
    return const_cast<UIMeasureableTextBox&>(descriptionText_).GetTextBox().GetText();
}

void UIMasteryPane::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadPanePosition(table);
    baseBitmap_.LoadFromRecord(table.GetString("masteryBaseBitmap", ""));
    defaultTextTag_ = table.GetString("masteryDefaultTextTag", "");
    const std::string title = table.GetString("masteryTabTitle", "");
    if (parent_ != nullptr && !title.empty()) {
        parent_->SetTabTitle(tabIndex_, LocalizationManager::Instance().LookupTag(title));
    }
    selectedBitmap_.LoadFromRecord(table.GetString("masterySelectedMasteryBitmap", ""));
    confirmButton_.LoadFromRecord(table.GetString("masteryConfirmSelectionButton", ""));
    // Disabled again after loading, so the button stays locked until a mastery button reports an
    // event.
    confirmButton_.SetDisabled(true, true);
    descriptionWindow_.LoadFromRecord(table.GetString("masterySelectedMasteryDescriptionScrollWindow", ""));
    descriptionText_.LoadFromRecord(table.GetString("masterySelectedMasteryDescription", ""));
    descriptionText_.GetTextBox().SetWordWrap(true);
    // Keeps the record's wrap width, which Update restores before it sets the text.
    descriptionWidth_ = descriptionText_.GetTextBox().GetWidth();
    std::vector<std::string> buttons;
    std::vector<std::string> labels;
    std::vector<std::string> bitmaps;
    std::vector<std::string> tags;
    table.GetStringArray("masteryMasteryButtons", buttons);
    table.GetStringArray("masteryMasteryText", labels);
    table.GetStringArray("masteryMasterySelectedBitmapNames", bitmaps);
    table.GetStringArray("masteryMasterySelectedDescriptionTags", tags);
    // These three lists are read by the same index, so a length mismatch leaves the existing
    // entries as they are.
    if (buttons.size() != bitmaps.size() || buttons.size() != tags.size()) {
        return;
    }
    entries_.clear();
    // Labels are not part of the length check but do bound the loop: with 8 buttons and 6 labels,
    // at most 6 entries are made.
    for (size_t i = 0; i < buttons.size() && i < labels.size() && entries_.size() < kMaxEntries; ++i) {
        Entry entry;
        entry.button = std::make_unique<UIButtonStatic>();
        entry.button->LoadFromRecord(buttons[i]);
        entry.label = std::make_unique<UITextStaticString>();
        entry.label->LoadFromRecord(labels[i]);
        entry.descriptionTag = tags[i];
        entry.bitmapName = bitmaps[i];
        // The group is given the button's raw address. The button lives on the heap, so moving the
        // entry into the vector, or the vector growing, does not change that address.
        masteryGroup_.AddButton(entry.button.get(), this);
        entries_.push_back(std::move(entry));
    }
}

void UIMasteryPane::OnOpen() {
    gSelectionShown = false;
}

void UIMasteryPane::Update(uint32_t elapsedMs) {
    if (retired_) {
        return;
    }
    UISimpleTextBox& box = descriptionText_.GetTextBox();
    box.SetWidth(descriptionWidth_, false);
    LocalizationManager& texts = LocalizationManager::Instance();
    if (selection_ >= 0 && static_cast<size_t>(selection_) < entries_.size()) {
        const Entry& entry = entries_[static_cast<size_t>(selection_)];
        // Picture and text are set from the selection on each update, so the pointer code only has
        // to change selection_.
        selectedBitmap_.SetBitmap(entry.bitmapName);
        box.SetText(texts.LookupTag(entry.descriptionTag));
        gSelectionShown = true;
    } else if (!gSelectionShown) {
        // No selection pane has shown a choice since the flag was last reset, so the default
        // prompt is displayed.
        box.SetText(texts.LookupTag(defaultTextTag_));
    } else {
        // This pane has no selection but the flag is set, so the description is blanked instead of
        // prompting again.
        box.SetText(L" ");
    }
    descriptionWindow_.Update(elapsedMs);
}

void UIMasteryPane::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (retired_) {
        return;
    }
    const Vec2 pane = PaneOrigin(origin, scale);
    baseBitmap_.Render(canvas, pane, scale, alpha);
    confirmButton_.Render(canvas, pane, scale, alpha);
    selectedBitmap_.Render(canvas, pane, scale, alpha);
    descriptionWindow_.Render(canvas, pane, scale, alpha);
    const Rect window = descriptionWindow_.GetRect();
    // The text is drawn relative to the scroll window, not the pane: a window at x 20 with scale
    // 1.5 shifts it 30 to the right of the pane origin.
    descriptionText_.Render(canvas, {pane.x + window.x * scale.x, pane.y + window.y * scale.y}, scale, alpha);
    for (const Entry& entry : entries_) {
        entry.button->Render(canvas, pane, scale, alpha);
        entry.label->Render(canvas, pane, scale, alpha);
    }
}

// The scroll window and both button groups see the event before the entries are checked. Only an
// entry under the pointer makes the result true; a hit on another widget is still reported through
// hitWidget.
bool UIMasteryPane::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                       Vec2 scale) {
    if (retired_) {
        return false;
    }
    const Vec2 pane = PaneOrigin(origin, scale);
    UIWidget* hit = nullptr;
    descriptionWindow_.HandlePointerEvent(event, pane, &hit, scale);
    masteryGroup_.HandlePointerEvent(event, pane, &hit, scale);
    confirmGroup_.HandlePointerEvent(event, pane, &hit, scale);
    bool consumed = false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        UIButtonStatic& button = *entries_[i].button;
        // Skipping a disabled entry here blocks its name as well as its picture, so a mastery
        // greyed by SetOtherTabMastery cannot be selected.
        if (button.IsDisabled()) {
            continue;
        }
        const bool onButton = button.ContainsPoint({event.x, event.y}, kButtonPlacedPosition, pane, scale);
        // The name beside the picture chooses the mastery as the picture does.
        const bool onLabel = !onButton && entries_[i].label->HandlePointerEvent(event, pane, nullptr, scale);
        if (onButton || onLabel) {
            // The group has already handled the event for the picture, but a press on the name
            // lies outside the button, so the button is activated explicitly to keep the group in
            // step with selection_.
            if (onLabel && event.kind == PointerKind::kPress) {
                masteryGroup_.ActivateButton(&button, true);
            }
            // Pressing the mastery that is already selected changes nothing, which keeps the
            // reader's scroll position in the description.
            if (static_cast<int32_t>(i) != selection_ && event.kind == PointerKind::kPress) {
                selection_ = static_cast<int32_t>(i);
                descriptionWindow_.ScrollToTop();
            }
            consumed = true;
            hit = &button;
            break;
        }
    }
    ShowRollover(consumed, hit, event, origin, scale);
    if (hitWidget != nullptr && hit != nullptr) {
        *hitWidget = hit;
    }
    return consumed;
}

void UIMasteryPane::OnButtonEvent(int32_t kind, UIButton* button) {
    if (retired_) {
        return;
    }
    // An event of kind 0 from one of the mastery buttons unlocks confirmation; other buttons are
    // ignored.
    if (kind == 0) {
        for (const Entry& entry : entries_) {
            if (button == entry.button.get()) {
                confirmButton_.SetDisabled(false, false);
            }
        }
        return;
    }
    if (kind == 1 && button == &confirmButton_ && parent_ != nullptr) {
        // The window replaces this pane; nothing of it is touched afterwards.
        parent_->SetPane(tabIndex_, selection_ >= 0 && selection_ < UIWindowSkills::kSelectionPane ? selection_ : -1);
    }
}

// Every entry is enabled before one is greyed, so a mastery the other tab gives up becomes
// available again: a call with 3 and then 5 leaves only entry 5 disabled. An index outside the
// list, such as -1, leaves all of them enabled.
void UIMasteryPane::SetOtherTabMastery(int32_t paneIndex) {
    for (Entry& entry : entries_) {
        entry.button->SetDisabled(false, false);
        entry.label->SetUseOwnColor(false);
    }
    if (paneIndex >= 0 && static_cast<size_t>(paneIndex) < entries_.size()) {
        Entry& entry = entries_[static_cast<size_t>(paneIndex)];
        entry.button->SetDisabled(true, true);
        entry.label->SetColor(kGreyLabel);
        entry.label->SetUseOwnColor(true);
    }
}

} // namespace GAME
