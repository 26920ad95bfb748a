/*
 * Fills the quest book's panes by polling. The base tab's Update advances its scroll window and
 * then calls UpdateTab, where a tab asks the quest window for the selected marker or entry and
 * sets its boxes from the answer. Widgets added to a scroll window belong to it, so the tabs keep
 * plain pointers beside it and take changing boxes out before they forget those pointers. The
 * dialog tab also carries a text timer and a playing flag from one update to the next, and the
 * journal list moves ownership of its two widgets in and out of the scroll window.
 */
#include "Main/Hud/UIQuestLogTabs.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Quests/DialogPak.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Utility/Strings/Strings.h"
#include "Utility/UniqueCast.h"

#include <algorithm>

namespace GAME {

namespace {

std::wstring TextOfTag(const std::string& tag) {
    return tag.empty() ? std::wstring() : LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

float BoxHeight(UIMeasureableTextBox& box) {
    return box.GetRect().height;
}

void PlaceBox(UIMeasureableTextBox& box, float x, float y) {
    box.GetTextBox().SetPosition({x, y});
}

/// Draws a bullet point's check box inside a scroll window that must not own it.
class CheckBitmapView : public UIWidget {
public:
    // Keeps a plain pointer, so the bitmap must outlive this view. The summary tab replaces its
    // views on each update, and RefreshLines removes them at once.
    explicit CheckBitmapView(UIBitmap* bitmap) : bitmap_(bitmap) {}
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override {
        bitmap_->Render(canvas, origin, scale, alpha);
    }
    bool HandlePointerEvent(const InputDevice::PointerEvent& /*event*/, Vec2 /*origin*/, UIWidget** /*hitWidget*/,
                            Vec2 /*scale*/) override {
        return false;
    }
    Rect GetRect() const override { return bitmap_->GetRect(); }

private:
    UIBitmap* bitmap_;
};

} // namespace

// --- Base ---

void UIQuestWindowTab::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    background_.LoadFromRecord(table.GetString("questTabBackground", ""));
    scroll_.LoadFromRecord(table.GetString("questTabScrollWindow", ""));
    position_ = {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))};
    // The tab's own keys come last, after the shared scroll window, background and position are
    // set.
    LoadTabRecord(recordName);
}

void UIQuestWindowTab::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (hidden_) {
        return;
    }
    const Vec2 at = TabOrigin(origin, scale);
    background_.Render(canvas, at, scale, alpha);
    // The scroll window is drawn at full opacity whatever alpha the caller passes; the background
    // alone follows it. RenderTab receives the unshifted origin, so an override has to apply
    // TabOrigin itself.
    scroll_.Render(canvas, at, scale, 1.0f);
    RenderTab(canvas, origin, scale);
}

bool UIQuestWindowTab::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                          Vec2 scale) {
    // Both handlers run before the results are joined. Calling them inside the || would skip the
    // tab's own handler whenever the scroll window took the event.
    const bool scrolled = scroll_.HandlePointerEvent(event, TabOrigin(origin, scale), hitWidget, scale);
    const bool own = HandleTabPointerEvent(event, origin, hitWidget, scale);
    return scrolled || own;
}

void UIQuestWindowTab::Update(uint32_t elapsedMs) {
    scroll_.Update(elapsedMs);
    UpdateTab(elapsedMs);
}

void UIQuestWindowTab::Show() {
    // The flag changes before the hook runs, so OnShow already sees the tab as visible. Hide keeps
    // the same order.
    hidden_ = false;
    OnShow();
}

void UIQuestWindowTab::Hide() {
    hidden_ = true;
    OnHide();
}

// --- Summary ---

UIQuestLogSummaryTab::UIQuestLogSummaryTab(UIWindowQuest* window)
    : UIQuestWindowTab(window), title_(std::make_unique<UIMeasureableTextBox>()) {
    // The secondary and description boxes move into the scroll window below, so their plain
    // pointers are taken first. The title box stays owned by the tab, outside the scroll window.
    auto secondary = std::make_unique<UIMeasureableTextBox>();
    auto description = std::make_unique<UIMeasureableTextBox>();
    secondary_ = secondary.get();
    description_ = description.get();
    for (UIMeasureableTextBox* box : {title_.get(), secondary_, description_}) {
        box->GetTextBox().SetWidth(kBoxWidth, true);
    }
    description_->GetTextBox().SetWordWrap(true);
    scroll_.AddWidget(std::move(secondary));
    scroll_.AddWidget(std::move(description));
}

UIQuestLogSummaryTab::~UIQuestLogSummaryTab() {
    RefreshLines();
}

void UIQuestLogSummaryTab::LoadTabRecord(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    styleTitle_ = table.GetString("fontStyleTitle", "");
    styleSecondary_ = table.GetString("fontStyleSecondary", "");
    styleDescription_ = table.GetString("fontStyleDescription", "");
    styleMarker_ = table.GetString("fontStyleMapMarker", "");
    styleMarkerComplete_ = table.GetString("fontStyleMapMarkerComplete", "");
    if (!styleTitle_.empty()) {
        title_->GetTextBox().SetStyle(styleTitle_);
    }
    if (!styleSecondary_.empty()) {
        secondary_->GetTextBox().SetStyle(styleSecondary_);
    }
    if (!styleDescription_.empty()) {
        description_->GetTextBox().SetStyle(styleDescription_);
    }
    if (const std::string tag = table.GetString("defaultTextTag", ""); !tag.empty()) {
        defaultText_ = TextOfTag(tag);
        description_->GetTextBox().SetText(defaultText_);
    }
    // Replaces the kBoxWidth set in the constructor for all three boxes.
    const int32_t width = table.GetInt("textBoxWidth", 0);
    for (UIMeasureableTextBox* box : {title_.get(), secondary_, description_}) {
        box->GetTextBox().SetWidth(width, true);
    }
}

// The lines and check views must leave the scroll window while the lists still name them; once the
// lists are cleared nothing here could find them again. The bitmaps in checks_ are only forgotten,
// as they belong to the bullet points.
void UIQuestLogSummaryTab::RefreshLines() {
    for (UIMeasureableTextBox* line : lines_) {
        scroll_.RemoveWidget(line);
    }
    for (UIWidget* holder : checkHolders_) {
        scroll_.RemoveWidget(holder);
    }
    lines_.clear();
    checks_.clear();
    checkHolders_.clear();
}

void UIQuestLogSummaryTab::UpdateTab(uint32_t /*elapsedMs*/) {
    UIQuestMapMarker* marker = window_ != nullptr ? window_->GetSelectedMarker() : nullptr;
    // The lines are rebuilt from nothing on each update, so a newly checked or hidden objective
    // shows without any notification.
    RefreshLines();
    if (marker != nullptr) {
        // The default text lasts until a marker is first selected. After that, having no selection
        // leaves the description empty until the record is loaded again.
        defaultText_.clear();
        title_->GetTextBox().SetText(marker->GetButtonText() + L"^n");
        secondary_->GetTextBox().SetText(marker->GetDescriptionText());
        description_->GetTextBox().SetText(marker->GetObjectiveText());
        for (const std::unique_ptr<UIQuestBulletPoint>& point : marker->GetBulletPoints()) {
            if (!point->IsShown()) {
                continue;
            }
            auto line = std::make_unique<UIMeasureableTextBox>();
            line->GetTextBox().SetStyle(point->IsChecked() ? styleMarkerComplete_ : styleMarker_);
            line->GetTextBox().SetWidth(kLineWidth, true);
            line->GetTextBox().SetText(L"- " + point->GetTitleText());
            UIBitmap& check = point->GetCheckBitmap();
            auto holder = std::make_unique<CheckBitmapView>(&check);
            // The plain pointers are stored before the moves below empty the owners. All three
            // lists grow together, so one index names the same objective in each.
            lines_.push_back(line.get());
            checks_.push_back(&check);
            checkHolders_.push_back(holder.get());
            scroll_.AddWidget(std::move(line));
            scroll_.AddWidget(std::move(holder));
        }
    } else {
        title_->GetTextBox().SetText(L"");
        secondary_->GetTextBox().SetText(L"");
        description_->GetTextBox().SetText(defaultText_);
    }
    Layout();
}

// Stacks the boxes from y = 0 downwards: secondary text, description, then the objectives. It
// needs the texts, styles and widths set beforehand, since each position follows from the measured
// heights above it.
void UIQuestLogSummaryTab::Layout() {
    float y = 0.0f;
    PlaceBox(*secondary_, 0.0f, y);
    y += BoxHeight(*secondary_);
    PlaceBox(*description_, 0.0f, y);
    y += BoxHeight(*description_);
    if (checks_.size() != lines_.size() || lines_.empty()) {
        return;
    }
    for (size_t i = lines_.size(); i-- > 0;) {
        checks_[i]->SetPosition({0.0f, y}, true);
        PlaceBox(*lines_[i], checks_[i]->GetRect().width + 3.0f, y);
        y += BoxHeight(*lines_[i]);
    }
}

// --- Dialog ---

UIQuestLogDialogTab::UIQuestLogDialogTab(UIWindowQuest* window) : UIQuestWindowTab(window) {
    auto text = std::make_unique<UIMeasureableTextBox>();
    text_ = text.get();
    scroll_.AddWidget(std::move(text));
}

UIQuestLogDialogTab::~UIQuestLogDialogTab() = default;

void UIQuestLogDialogTab::LoadTabRecord(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    text_->LoadFromRecord(table.GetString("dialogTextBox", ""));
    // A record without the key would freeze the text: the reveal runs at normal speed then.
    scrollSpeedScale_ = table.GetFloat("scrollSpeedScale", 1.0f);
}

// Called on each update, so the text is set again just when the marker brings a different line. A
// marker without a line leaves the current one in place, while having no marker clears both the
// line and the text.
Dialog* UIQuestLogDialogTab::RefreshDialog() {
    UIQuestMapMarker* marker = window_ != nullptr ? window_->GetSelectedMarker() : nullptr;
    if (marker == nullptr) {
        dialog_ = nullptr;
        text_->GetTextBox().SetText(L"");
        return nullptr;
    }
    if (Dialog* line = marker->GetDialog(); line != nullptr && line != dialog_) {
        dialog_ = line;
        text_->GetTextBox().SetText(line->GetText());
    }
    return dialog_;
}

// dialog_ is a plain pointer, so this has to run before the line is deleted. Any other line, or
// null, changes nothing.
void UIQuestLogDialogTab::ForgetDialog(const Dialog* dialog) {
    if (dialog != nullptr && dialog_ == dialog) {
        dialog_ = nullptr;
        text_->GetTextBox().SetText(L"");
        text_->StartTimer(0.0f, scrollSpeedScale_);
        // With the flag down, UpdateTab does not carry out the end-of-reveal scroll for a line
        // that is gone.
        playing_ = false;
    }
}

void UIQuestLogDialogTab::StopDialog() {
    if (Dialog* line = RefreshDialog()) {
        line->Stop();
    }
}

int32_t UIQuestLogDialogTab::LineHeight() {
    return text_->GetTextBox().GetFontSize();
}

// Counts the font size as the height of a line: 30 lines at size 20 make 600.
int32_t UIQuestLogDialogTab::TotalHeight() {
    return text_->GetTextBox().GetLineCount() * LineHeight();
}

int32_t UIQuestLogDialogTab::ViewHeight() const {
    return static_cast<int32_t>(scroll_.GetHeight());
}

float UIQuestLogDialogTab::Progress() const {
    return text_->GetTimerProgress().x;
}

void UIQuestLogDialogTab::OnShow() {
    StopDialog();
    Dialog* line = RefreshDialog();
    if (line == nullptr) {
        return;
    }
    line->Play([](int) {});
    const int32_t length = line->GetPlayLength();
    // The play length is in milliseconds, the timer in seconds: 4200 becomes 4.2. Without a usable
    // length the text is given one second per ten characters in whole-number division, so 57
    // characters get 5 seconds and fewer than ten get 0.
    const float duration = length >= 1 ? static_cast<float>(length) * 0.001f
                                       : static_cast<float>(static_cast<int32_t>(line->GetText().size()) / 10);
    text_->StartTimer(duration, scrollSpeedScale_);
    scroll_.ScrollToTop();
    // The real content height is set when the reveal ends, by UpdateTab or by FinishScrolling.
    scroll_.SetContentHeight(0);
    // Marks a reveal whose end has not been handled yet.
    playing_ = true;
}

void UIQuestLogDialogTab::OnHide() {
    StopDialog();
    scroll_.ScrollToTop();
}

void UIQuestLogDialogTab::UpdateTab(uint32_t /*elapsedMs*/) {
    RefreshDialog();
    const int32_t total = TotalHeight();
    const int32_t view = ViewHeight();
    if (text_->IsTimerActive()) {
        // Keeps the line now being revealed at the lower edge of the view and stops at the end of
        // the text. With line height 20, total 600 and view 200, half progress gives 20 - 200 +
        // 300 = 120; full progress gives 420, cut to 400. Early values are negative: -180 at the
        // start.
        const int32_t offset =
            std::min(LineHeight() - view + static_cast<int32_t>(static_cast<float>(total) * Progress()), total - view);
        scroll_.SetScrollOffset(offset, false);
    } else if (playing_) {
        // Runs once after the timer ends, to set the full height and show the last lines. Clearing
        // playing_ then leaves the offset alone, so later updates do not undo the player's own
        // scrolling.
        scroll_.SetContentHeight(total);
        scroll_.SetScrollOffset(total - view, false);
        playing_ = false;
    }
}

bool UIQuestLogDialogTab::HandleTabPointerEvent(const InputDevice::PointerEvent& event, Vec2 origin,
                                                UIWidget** hitWidget, Vec2 scale) {
    // The scroll window's rectangle is relative to the tab, so it is brought to screen space with
    // the same shifted origin used for drawing.
    const Rect view = ScreenRect(scroll_.GetRect(), TabOrigin(origin, scale), {0.0f, 0.0f}, scale);
    if (!RectContainsPoint(view, {event.x, event.y})) {
        return false;
    }
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    // A press during the reveal ends it. Any event inside the view counts as handled, whether or
    // not a reveal is running.
    if (event.kind == PointerKind::kPress && text_->IsTimerActive()) {
        FinishScrolling();
    }
    return true;
}

void UIQuestLogDialogTab::FinishScrolling() {
    const int32_t total = TotalHeight();
    const int32_t view = ViewHeight();
    // Progress has to be read before the timer is restarted below. With total 600 and view 200,
    // half progress gives 300 - 200 = 100, and a fifth gives -80, raised to 0. Text shorter than
    // the view, say 100, gives -100.
    const int32_t offset =
        total > view ? std::max(static_cast<int32_t>(static_cast<float>(total) * Progress()) - view, 0) : total - view;
    scroll_.SetContentHeight(total);
    scroll_.SetScrollOffset(offset, false);
    text_->StartTimer(0.0f, scrollSpeedScale_);
    // Otherwise the next update would take the stopped timer for a finished reveal and jump to the
    // end.
    playing_ = false;
}

// --- Journal list ---

UIQuestJournalListWindow::UIQuestJournalListWindow()
    : treeOwned_(std::make_unique<UITextListTree>()), messageOwned_(std::make_unique<UIMeasureableTextBox>()) {
    // These pointers stay valid through every swap, because moving a unique_ptr leaves the object
    // where it is. They let the tree and the message box be used whoever owns them.
    tree_ = treeOwned_.get();
    message_ = messageOwned_.get();
}

// Whichever of the tree and the message box is shown belongs to the scroll window, the other to
// this window: each is deleted once.
UIQuestJournalListWindow::~UIQuestJournalListWindow() = default;

void UIQuestJournalListWindow::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    UIScrollableWindow::LoadFromRecord(recordName);
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    tree_->LoadFromRecord(table.GetString("journalTextTree", ""));
    message_->LoadFromRecord(table.GetString("defaultMessageBox", ""));
}

void UIQuestJournalListWindow::Swap(bool tree) {
    // The count matters on the first call: treeIn_ starts false although nothing has been added
    // yet, so an empty tree would otherwise never bring the message box in.
    if (tree == treeIn_ && GetWidgetCount() > 0) {
        return;
    }
    // Takes back ownership of the widget going out before the other goes in. The casts hold
    // because treeIn_ tells which of the two was asked for. When nothing was inside, both owners
    // still have their widgets.
    if (std::unique_ptr<UIWidget> out = RemoveWidget(treeIn_ ? static_cast<UIWidget*>(tree_) : message_)) {
        if (treeIn_) {
            treeOwned_ = StaticUniqueCast<UITextListTree>(std::move(out));
        } else {
            messageOwned_ = StaticUniqueCast<UIMeasureableTextBox>(std::move(out));
        }
    }
    if (tree) {
        AddWidget(std::move(treeOwned_));
    } else {
        AddWidget(std::move(messageOwned_));
    }
    treeIn_ = tree;
}

void UIQuestJournalListWindow::Update(uint32_t elapsedMs) {
    // The swap waits until the base update is over, so the window's content does not change during
    // that pass.
    UIScrollableWindow::Update(elapsedMs);
    Swap(tree_->HasEntries());
}

// --- Journal entry ---

UIQuestJournalEntryTab::UIQuestJournalEntryTab(UIWindowQuest* window) : UIQuestWindowTab(window) {
    auto text = std::make_unique<UIMeasureableTextBox>();
    auto title = std::make_unique<UIMeasureableTextBox>();
    auto heading = std::make_unique<UIMeasureableTextBox>();
    text_ = text.get();
    title_ = title.get();
    heading_ = heading.get();
    entryScroll_.AddWidget(std::move(text));
    entryScroll_.AddWidget(std::move(title));
    entryScroll_.AddWidget(std::move(heading));
}

UIQuestJournalEntryTab::~UIQuestJournalEntryTab() = default;

void UIQuestJournalEntryTab::LoadTabRecord(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    for (UIMeasureableTextBox* box : {text_, title_}) {
        // UpdateTab starts its layout from the title's position, so this also fixes the top left
        // corner of the whole entry.
        box->GetTextBox().SetPosition({0.0f, 0.0f});
        box->GetTextBox().SetWordWrap(true);
        box->GetTextBox().SetWidth(kWidth, true);
        box->GetTextBox().SetText(L"");
    }
    if (const std::string style = table.GetString("FontStyle", ""); !style.empty()) {
        text_->GetTextBox().SetStyle(style);
    }
    styleTitle_ = table.GetString("DescriptionTitleStyle", "");
    styleReward_ = table.GetString("RewardFontStyle", "");
    styleRewardTitle_ = table.GetString("RewardTitleFontStyle", "");
    entryScroll_.LoadFromRecord(table.GetString("ScrollWindow", ""));
}

void UIQuestJournalEntryTab::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    UIQuestWindowTab::Render(canvas, origin, scale, alpha);
    // Unlike the base scroll window, the entry window is drawn at the caller's origin, without the
    // tab's position. Pointer events below use the same origin, so hits match what is drawn.
    entryScroll_.Render(canvas, origin, scale, alpha);
}

bool UIQuestJournalEntryTab::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin,
                                                UIWidget** hitWidget, Vec2 scale) {
    const bool base = UIQuestWindowTab::HandlePointerEvent(event, origin, hitWidget, scale);
    const bool entry = entryScroll_.HandlePointerEvent(event, origin, hitWidget, scale);
    return base || entry;
}

void UIQuestJournalEntryTab::Update(uint32_t elapsedMs) {
    UIQuestWindowTab::Update(elapsedMs);
    entryScroll_.Update(elapsedMs);
}

// Works on its own copy and keeps the order of first appearance. The lines A, B, A, A become A
// with "{^y}{ x 3}" and a line break appended, then B unchanged.
std::vector<std::wstring> UIQuestJournalEntryTab::MergeRewardLines(std::vector<std::wstring> lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t removed = 0;
        for (size_t j = i + 1; j < lines.size();) {
            if (lines[j] == lines[i]) {
                // The next line slides into position j, so j advances only when nothing was
                // erased.
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
                ++removed;
            } else {
                ++j;
            }
        }
        if (removed > 0) {
            // Added after the inner loop, so the comparisons for this line see its plain text. The
            // count includes the line that stays, hence removed + 1.
            std::wstring suffix = L"{^y}{ x %d}\n";
            suffix.replace(suffix.find(L"%d"), 2, IntToWideString(static_cast<int>(removed + 1)));
            lines[i] += suffix;
        }
    }
    return lines;
}

void UIQuestJournalEntryTab::UpdateTab(uint32_t /*elapsedMs*/) {
    if (window_ == nullptr) {
        return;
    }
    const std::wstring title = window_->GetSelectedEntryTitle();
    const std::wstring text = window_->GetSelectedEntryText();
    const std::vector<std::wstring> rewards = MergeRewardLines(window_->GetSelectedEntryRewardLines());
    const bool rewarded = window_->IsSelectedEntryRewarded();

    if (!styleTitle_.empty()) {
        title_->GetTextBox().SetStyle(styleTitle_);
    }
    title_->GetTextBox().SetText(title);
    text_->GetTextBox().SetText(text);
    // From here y runs down the entry: title, text, heading, then the reward lines, each placed
    // below the measured height of the one before.
    const float x = title_->GetTextBox().GetPosition().x;
    float y = title_->GetTextBox().GetPosition().y;
    y += BoxHeight(*title_);
    PlaceBox(*text_, x, y);
    y += BoxHeight(*text_);

    if (!styleRewardTitle_.empty()) {
        heading_->GetTextBox().SetStyle(styleRewardTitle_);
    }
    PlaceBox(*heading_, x, y);
    heading_->GetTextBox().SetWidth(kWidth, true);
    if (text.empty() || rewards.empty()) {
        heading_->GetTextBox().SetText(L"");
    } else {
        heading_->GetTextBox().SetText(TextOfTag(rewarded ? "tagLogRewardComplete" : "tagLogReward"));
    }
    y += BoxHeight(*heading_);

    // The reward boxes of the previous update go before new ones are added; otherwise they would
    // pile up in the entry window.
    for (UIMeasureableTextBox* box : rewards_) {
        entryScroll_.RemoveWidget(box);
    }
    rewards_.clear();
    // Scrolling back is tied to a changed selection. Doing it on each update would keep the player
    // from scrolling a long entry.
    if (window_->TakeSelectedEntryChanged()) {
        entryScroll_.ScrollToTop();
    }
    for (const std::wstring& line : rewards) {
        auto box = std::make_unique<UIMeasureableTextBox>();
        if (!styleReward_.empty()) {
            box->GetTextBox().SetStyle(styleReward_);
        }
        PlaceBox(*box, x, y);
        box->GetTextBox().SetWidth(kWidth, true);
        box->GetTextBox().SetText(line);
        y += BoxHeight(*box);
        rewards_.push_back(box.get());
        entryScroll_.AddWidget(std::move(box));
    }
}

} // namespace GAME
