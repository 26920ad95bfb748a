/*
 * Runs a tutorial pop-up that slides in from the bottom edge and turns through the unlocked pages.
 * An unlock rebuilds the page list, builds the newest page and calls SetOpen, which only starts a
 * slide; Update moves the window and does the real closing when a slide out ends. LoadFromRecord
 * must come first, as it supplies the sizes, resting place and slide time the rest relies on.
 * Render stores the rectangle that HandlePointerEvent tests, so input follows the last drawn
 * place.
 */
#include "Main/Hud/UITutorialWindow.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/PauseWindowParts.h"
#include "Main/Widgets/UISoundPacks.h"
#include "Main/Windows/UIInventoryItemCursor.h"

#include <algorithm>
#include <cmath>

namespace GAME {

using PauseWindowParts::LoadNamed;

UITutorialWindow::UITutorialWindow() {
    unlockHandler_.SetOwner(this);
    // One group serves the four buttons and reports to OnButtonEvent, which tells them apart by
    // address.
    for (UIButtonStatic* button : {&close_, &next_, &previous_, &autoPop_}) {
        buttons_.AddButton(button, this);
    }
}

UITutorialWindow::~UITutorialWindow() {
    DestroySoundPak(popupSound_);
}

void UITutorialWindow::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadLayout(table);
    // Keeps the resting place, because the slide overwrites position_ on every step.
    layoutPosition_ = position_;
    pageWidth_ = static_cast<float>(table.GetInt("PageWidth", 0));
    slideMs_ = table.GetInt("slideTime", 0);
    minCenterHeight_ = static_cast<float>(table.GetInt("MinCenterHeight", 100));
    maxCenterHeight_ = static_cast<float>(table.GetInt("MaxCenterHeight", 400));
    LoadNamed(indexText_, table, "TitleText");
    LoadNamed(title_, table, "WindowTitle");
    LoadNamed(close_, table, "CloseButton");
    LoadNamed(previous_, table, "PreviousButton");
    LoadNamed(next_, table, "NextButton");
    LoadNamed(autoPop_, table, "AutoPopButton");
    LoadNamed(autoPopCheck_, table, "AutoPopCheck");
    LoadNamed(autoPopText_, table, "AutoPopText");
    top_.SetBitmap(table.GetString("TopImage", ""));
    center_.SetBitmap(table.GetString("CenterImage", ""));
    bottom_.SetBitmap(table.GetString("BottomImage", ""));
    pages_.Load(table);
    LoadNamed(scrollArea_, table, "ScrollWindow");
    // A record that makes no sound pack leaves the pop-up silent.
    ReplaceSoundPak(popupSound_, table.GetString("PopupSound", ""));
    // With no pages this builds nothing and so lays nothing out, which is why Layout is called
    // again after it.
    ShowPage(0);
    Layout();
    // The window stays unloaded until it is needed. This also clears the page just built; SetOpen
    // builds it again on opening.
    ReleaseResources();
}

// Brings back pictures and buttons only. The page content that ReleaseResources clears returns
// through BuildCurrentPage.
void UITutorialWindow::LoadResources() {
    for (UIBitmap* picture : {&top_, &center_, &bottom_, static_cast<UIBitmap*>(&autoPopCheck_)}) {
        picture->ReloadTexture();
    }
    for (UIButtonStatic* button : {&close_, &next_, &previous_, &autoPop_}) {
        button->LoadResources();
    }
}

void UITutorialWindow::ReleaseResources() {
    for (UIBitmap* picture : {&top_, &center_, &bottom_, static_cast<UIBitmap*>(&autoPopCheck_)}) {
        picture->ReleaseTexture();
    }
    for (UIButtonStatic* button : {&close_, &next_, &previous_, &autoPop_}) {
        button->ReleaseResources();
    }
    pages_.Clear(scrollArea_);
}

void UITutorialWindow::ShowPage(int32_t index) {
    currentPage_ = index;
    if (index < 0 || static_cast<size_t>(index) >= pages_.GetCount()) {
        return;
    }
    BuildCurrentPage();
}

void UITutorialWindow::BuildCurrentPage() {
    if (currentPage_ < 0 || static_cast<size_t>(currentPage_) >= pages_.GetCount()) {
        return;
    }
    int32_t fadeSeconds = 0;
    const float height = pages_.Build(static_cast<size_t>(currentPage_), scrollArea_, pageWidth_, fadeSeconds);
    // Building a page starts its closing countdown, in milliseconds: 10 seconds become 10000.
    autoCloseMs_ = fadeSeconds * 1000;
    // The upper bound is raised to the lower one if needed, since std::clamp requires them in
    // order. With bounds 100 and 400, a page 520 high gives 400 and one 60 high gives 100; the
    // scroll area takes the rest.
    centerHeight_ =
        static_cast<int32_t>(std::clamp(height, minCenterHeight_, std::max(minCenterHeight_, maxCenterHeight_)));
    Layout();
}

// Stacks the parts from the top down, so it must run again whenever centerHeight_ changes. With a
// top picture 40 high and a centre of 200, the bottom picture starts at 240 and the scroll area at
// 35 with a height of 212, slightly overlapping both pictures.
void UITutorialWindow::Layout() {
    const Rect topRect = top_.GetRect();
    const Rect centerRect = center_.GetRect();
    const auto centre = static_cast<float>(centerHeight_);
    top_.SetPosition({0.0f, 0.0f}, true);
    center_.SetRect({0.0f, topRect.height, centerRect.width, centre});
    center_.SetPosition({0.0f, topRect.height}, true);
    bottom_.SetPosition({0.0f, topRect.height + centre}, true);
    scrollArea_.SetPosition({12.0f, topRect.height - 5.0f});
    scrollArea_.SetSize({pageWidth_, centre + 12.0f});
    const float areaBottom = scrollArea_.GetPosition().y + scrollArea_.GetHeight();
    autoPopCheck_.SetPosition({18.0f, areaBottom + 15.0f}, true);
    // The same corner as the check mark, which Render draws after the button so that it lies on
    // top.
    autoPop_.SetPosition({18.0f, areaBottom + 15.0f}, kButtonPlacedPosition);
    autoPopText_.SetPosition({68.0f, areaBottom + 32.0f});
}

void UITutorialWindow::OnTutorialUnlock(const GameEvent_TutorialUnlock& event) {
    // Comes first so that the page just unlocked is in the list when HasPage looks for it.
    pages_.Rebuild();
    // An unlock this window has no page for raises nothing: the newest page it would show is an
    // older tip, which every such unlock (a first chat, a first look at a window) brought back.
    if (pages_.GetCount() == 0 || !pages_.HasPage(event.pageId)) {
        return;
    }
    // The newest page is the last: with 4 pages, index 3. It is chosen even when pop-ups are off,
    // so a later opening starts there.
    ShowPage(static_cast<int32_t>(pages_.GetCount()) - 1);
    if (TheGameEngine().GetTutorialPopupsOff()) {
        return;
    }
    if (SoundPak* sound = FindSoundPak(popupSound_)) {
        sound->Play(false, nullptr, 1.0f);
    }
    SetOpen(true);
}

void UITutorialWindow::SetOpen(bool open) {
    // The first call picks up pages unlocked before any event reached this window and starts at
    // the newest.
    if (firstCall_) {
        firstCall_ = false;
        pages_.Rebuild();
        // With no page unlocked the index stays 0 and nothing is built.
        currentPage_ = pages_.GetCount() == 0 ? 0 : static_cast<int32_t>(pages_.GetCount()) - 1;
    }
    if (open) {
        BuildCurrentPage();
    }
    // The base window is not closed here, because Update does nothing for a closed window and the
    // slide out would never run. Update closes it when the time is used up.
    slideLeftMs_ = slideMs_;
    opening_ = open;
    sliding_ = true;
    // Opening has to take effect at once for the same reason. With no pages the window stays as it
    // is.
    if (open && pages_.GetCount() != 0) {
        UIWidgetWindow::SetOpen(true);
    }
}

void UITutorialWindow::Update(uint32_t elapsedMs) {
    if (!IsOpen()) {
        return;
    }
    const auto dt = static_cast<int32_t>(elapsedMs);
    const auto count = static_cast<int32_t>(pages_.GetCount());
    // With three pages, index 0 hides the previous button and index 2 hides the next one. With
    // none, both are hidden, as 0 is not below -1.
    const bool hasPrevious = currentPage_ != 0;
    previous_.SetHidden(!hasPrevious);
    previous_.SetDisabled(!hasPrevious, false);
    const bool hasNext = currentPage_ < count - 1;
    next_.SetHidden(!hasNext);
    next_.SetDisabled(!hasNext, false);

    if (sliding_) {
        slideLeftMs_ -= dt;
        // A slide time of 0 or less ends the slide at once instead of dividing by it.
        float t = slideMs_ > 0 ? std::clamp(static_cast<float>(slideLeftMs_) / static_cast<float>(slideMs_), 0.0f, 1.0f)
                               : 0.0f;
        // t is the share of the way towards the resting place. With 100 of 400 ms left it is 0.25
        // when closing and 0.75 when opening.
        if (opening_) {
            t = 1.0f - t;
        }
        // Same x as the resting place and y at the screen's height, so the slide is vertical. It
        // is read on each step and so follows a change of screen size.
        offScreen_ = {layoutPosition_.x, CurrentScreenSize().y};
        position_ = {offScreen_.x + t * (layoutPosition_.x - offScreen_.x),
                     offScreen_.y + t * (layoutPosition_.y - offScreen_.y)};
        Layout();
        if ((slideLeftMs_ <= 0 || slideMs_ <= 0) && count != 0) {
            if (!opening_) {
                UIWidgetWindow::SetOpen(false);
            }
            sliding_ = false;
        }
    }

    buttons_.Update(elapsedMs);
    indexText_.SetText(std::to_wstring(currentPage_ + 1) + L" / " + std::to_wstring(count));
    scrollArea_.Update(elapsedMs);

    // IsOpen is asked again because the slide above may just have closed the window. -1 means no
    // countdown.
    if (autoCloseMs_ != -1 && IsOpen()) {
        autoCloseMs_ -= dt;
        if (autoCloseMs_ <= 0) {
            // Switched off before closing, or each later Update would restart the slide out.
            autoCloseMs_ = -1;
            SetOpen(false);
        }
    }
}

bool UITutorialWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                          Vec2 scale) {
    if (!IsOpen() || !RectContainsPoint(hitRect_, {event.x, event.y})) {
        return false;
    }
    if (event.kind == PointerKind::kPress) {
        // A press anywhere on the window shows the player is using it, so it no longer closes by
        // itself.
        autoCloseMs_ = -1;
    }
    // The same origin and scale as in Render, so buttons respond where they are drawn.
    const Vec2 o = DrawOrigin(origin);
    const float m = ContentScale(scale);
    scrollArea_.HandlePointerEvent(event, o, hitWidget, {m, m});
    buttons_.HandlePointerEvent(event, o, hitWidget, {m, m});
    // Letting go of a carried item over this window sends it back. The event counts as handled
    // either way.
    if (event.kind == PointerKind::kRelease && inGameUI_ != nullptr && inGameUI_->GetItemCursor()->IsCarrying()) {
        inGameUI_->GetItemCursor()->ReturnCarriedItem();
    }
    return true;
}

void UITutorialWindow::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind == ButtonEventKind::kReleased && button == &close_) {
        SetOpen(false);
        // Must follow SetOpen, which sets the full slide time. With 0 left, the next Update goes
        // straight to the end position instead of sliding.
        slideLeftMs_ = 0;
        return;
    }
    if (kind != ButtonEventKind::kPressed) {
        return;
    }
    if (button == &previous_) {
        ShowPage(currentPage_ - 1);
    } else if (button == &next_) {
        ShowPage(currentPage_ + 1);
    } else if (button == &autoPop_) {
        GameEngine& rules = TheGameEngine();
        rules.SetTutorialPopupsOff(!rules.GetTutorialPopupsOff());
    } else {
        return;
    }
    // Must follow ShowPage, which starts a new countdown when it builds a page. A page the player
    // turned to stays open.
    autoCloseMs_ = -1;
}

bool UITutorialWindow::HandleCancel() {
    if (IsOpen()) {
        // Goes through the close button, so cancelling takes the same path as pressing it.
        buttons_.ActivateButton(&close_, false);
    }
    return false;
}

Vec2 UITutorialWindow::DrawOrigin(Vec2 origin) const {
    // Whole pixels keep the parts aligned while the slide passes through fractions: a y of 310.7
    // is drawn at 310.
    return {origin.x + std::floor(position_.x), origin.y + std::floor(position_.y)};
}

void UITutorialWindow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!IsOpen()) {
        return;
    }
    const Vec2 o = DrawOrigin(origin);
    const float m = ContentScale(scale);
    const Vec2 s{m, m};
    top_.Render(canvas, o, s, 1.0f);
    center_.Render(canvas, o, s, 1.0f);
    bottom_.Render(canvas, o, s, 1.0f);
    for (UIButtonStatic* button : {&close_, &previous_, &next_}) {
        button->Render(canvas, o, s, 1.0f);
    }
    const float height = top_.GetRect().height + static_cast<float>(centerHeight_) + bottom_.GetRect().height;
    // Stored in screen coordinates with the content scale applied, for the next pointer event. The
    // height is the sum of the three stacked pictures.
    hitRect_ = {o.x, o.y, center_.GetRect().width * m, height * m};
    indexText_.Render(canvas, o, s, 1.0f);
    autoPop_.Render(canvas, o, s, 1.0f);
    // Read from the game engine on each draw, so the mark follows the setting wherever it is
    // changed.
    if (TheGameEngine().GetTutorialPopupsOff()) {
        autoPopCheck_.Render(canvas, o, s, 1.0f);
    }
    autoPopText_.Render(canvas, o, s, 1.0f);
    scrollArea_.Render(canvas, o, s, 1.0f);
    title_.Render(canvas, o, s, 1.0f);
}

} // namespace GAME
