/*
 * Runs a paged help window: loads its pieces from a record, opens and closes it along with the
 * game's pause, and turns button clicks into page changes. SetOpen refreshes the page list and
 * hands the kept index to ShowPage, which fills the scroll area; the page buttons go through
 * ShowPage too. Update hides the page button that has nowhere to go, and the click handling relies
 * on that for its range. Drawing and pointer input share one content origin and scale, so what is
 * touched is what is seen.
 */
#include "Main/Hud/UIWindowTutorial.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/PauseWindowParts.h"
#include "Main/Hud/UIPlayerHud.h"

namespace GAME {

using PauseWindowParts::LoadNamed;

UIWindowTutorial::UIWindowTutorial() {
    buttons_.AddButton(&ok_, this);
    for (UIButtonStatic* button : {&next_, &previous_, &autoPop_}) {
        buttons_.AddButton(button, this);
    }
}

void UIWindowTutorial::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadLayout(table);
    LoadNamed(background_, table, "exitBaseBitmap");
    LoadNamed(top_, table, "TopImage");
    LoadNamed(center_, table, "CenterImage");
    LoadNamed(bottom_, table, "BottomImage");
    LoadNamed(ok_, table, "okButton");
    LoadNamed(next_, table, "nextButton");
    LoadNamed(previous_, table, "previousButton");
    LoadNamed(autoPop_, table, "AutoPopButton");
    LoadNamed(autoPopCheck_, table, "AutoPopCheck");
    LoadNamed(autoPopText_, table, "AutoPopText");
    LoadNamed(indexText_, table, "indexText");
    LoadNamed(scrollArea_, table, "scrollWindow");
    // The centre piece stretches from under the top piece down to the bottom piece.
    const Rect top = top_.GetRect();
    const Rect centre = center_.GetRect();
    // The height runs from the lower edge of the top piece to one unit past the bottom piece's
    // upper edge, so the two overlap at that seam. With the top at y 0 and 100 high and the bottom
    // at y 500 it is 500 + 1 - 100 = 401. The x is fixed at 512 whatever the record says; y and
    // width are the record's.
    center_.SetRect({512.0f, centre.y, centre.width, bottom_.GetRect().y + 1.0f - (top.y + top.height)});
    pageWidth_ = static_cast<float>(table.GetInt("PageWidth", 0));
    pages_.Load(table);
    CreateSidePanels(ContentOrigin({0.0f, 0.0f}).x);
    ReleaseResources();
}

void UIWindowTutorial::LoadResources() {
    for (UIBitmapSingle* piece : {&background_, &top_, &center_, &bottom_, &autoPopCheck_}) {
        piece->ReloadTexture();
    }
    ok_.LoadResources();
    for (UIButtonStatic* button : {&next_, &previous_, &autoPop_}) {
        button->LoadResources();
    }
}

void UIWindowTutorial::ReleaseResources() {
    for (UIBitmapSingle* piece : {&background_, &top_, &center_, &bottom_, &autoPopCheck_}) {
        piece->ReleaseTexture();
    }
    ok_.ReleaseResources();
    for (UIButtonStatic* button : {&next_, &previous_, &autoPop_}) {
        button->ReleaseResources();
    }
    // LoadResources does not bring these widgets back; the scroll area is filled again by the next
    // ShowPage.
    pages_.Clear(scrollArea_);
}

bool UIWindowTutorial::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

void UIWindowTutorial::SetOpen(bool open) {
    UIWidgetWindow::SetOpen(open);
    if (hud_ != nullptr) {
        hud_->SetPaused(open);
    }
    if (open) {
        ok_.Release(nullptr, false);
        // The list is rebuilt first because ShowPage checks the index against its count.
        pages_.Rebuild();
        ShowPage(currentPage_);
    }
}

void UIWindowTutorial::ShowPage(int32_t index) {
    // Stored before the range check, so an empty list keeps the index and leaves the scroll area
    // untouched.
    currentPage_ = index;
    if (index < 0 || static_cast<size_t>(index) >= pages_.GetCount()) {
        return;
    }
    int32_t fadeSeconds = 0;
    pages_.Build(static_cast<size_t>(index), scrollArea_, pageWidth_, fadeSeconds);
    scrollArea_.ScrollToTop();
}

void UIWindowTutorial::Update(uint32_t elapsedMs) {
    if (!IsOpen()) {
        return;
    }
    const auto count = static_cast<int32_t>(pages_.GetCount());
    // OnButtonEvent steps the index without a check, so these two flags keep it in range. With 3
    // pages, index 0 hides the previous button and index 2 hides the next one, as 2 + 1 < 3 fails.
    const bool hasPrevious = currentPage_ != 0;
    previous_.SetHidden(!hasPrevious);
    previous_.SetDisabled(!hasPrevious, false);
    const bool hasNext = currentPage_ + 1 < count;
    next_.SetHidden(!hasNext);
    next_.SetDisabled(!hasNext, false);
    buttons_.Update(elapsedMs);
    const int32_t shown = count == 0 ? 0 : currentPage_ + 1;
    indexText_.SetText(std::to_wstring(shown) + L" / " + std::to_wstring(count));
    scrollArea_.Update(elapsedMs);
}

void UIWindowTutorial::ReturnToMenu() {
    // Closing comes first because SetOpen(false) also lifts the pause; done after opening the exit
    // window, it would undo any pause that window had set.
    SetOpen(false);
    if (hud_ != nullptr) {
        hud_->OpenExitWindow();
    }
}

void UIWindowTutorial::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != ButtonEventKind::kClicked) {
        return;
    }
    if (button == &ok_) {
        ReturnToMenu();
    } else if (button == &previous_) {
        ShowPage(currentPage_ - 1);
    } else if (button == &next_) {
        ShowPage(currentPage_ + 1);
    } else if (button == &autoPop_) {
        GameEngine& rules = TheGameEngine();
        // No copy of the setting is kept here: RenderWindow asks the engine for it each time it
        // decides whether to draw the tick.
        rules.SetTutorialPopupsOff(!rules.GetTutorialPopupsOff());
    }
}

bool UIWindowTutorial::HandleCancel() {
    if (!IsOpen()) {
        return false;
    }
    ReturnToMenu();
    return true;
}

bool UIWindowTutorial::HandleWindowPointer(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    UIWidgetWindow::HandlePointerEvent(event, position, nullptr, scale);
    const float m = ContentScale(scale);
    const Vec2 o = ContentOrigin(position);
    buttons_.HandlePointerEvent(event, o, nullptr, {m, m});
    scrollArea_.HandlePointerEvent(event, o, nullptr, {m, m});
    return true;
}

void UIWindowTutorial::RenderWindow(GraphicsCanvas& canvas, Vec2 position, Vec2 scale) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, position, scale, 1.0f);
    const Vec2 o = ContentOrigin(position);
    const float m = ContentScale(scale);
    const Vec2 s{m, m};
    for (UIBitmapSingle* piece : {&background_, &top_, &center_, &bottom_}) {
        piece->Render(canvas, o, s, 1.0f);
    }
    scrollArea_.Render(canvas, o, s, 1.0f);
    ok_.Render(canvas, o, s, 1.0f);
    next_.Render(canvas, o, s, 1.0f);
    previous_.Render(canvas, o, s, 1.0f);
    indexText_.Render(canvas, o, s, 1.0f);
    autoPop_.Render(canvas, o, s, 1.0f);
    if (TheGameEngine().GetTutorialPopupsOff()) {
        autoPopCheck_.Render(canvas, o, s, 1.0f);
    }
    autoPopText_.Render(canvas, o, s, 1.0f);
}

} // namespace GAME
