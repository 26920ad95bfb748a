/*
 * Ties the merchant's heading, the stock tabs and the stock grid together into one pane. The
 * selected page is held here and copied to the grid by SelectTab, which both opening the pane and
 * pressing a tab go through. Tabs and pages are numbered differently, so kTabPages and TabOfPage
 * have to stay inverses of each other. Children are drawn and hit-tested relative to the pane's
 * scaled corner, and the pointer position also chooses the rollover text.
 */
#include "Main/Windows/UIMarketPane.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/UIWidgetWindow.h"

namespace GAME {

UIMarketPane::UIMarketPane() {
    // The pane registers itself as the listener, which is how presses arrive in OnButtonEvent.
    for (UIButtonStatic& button : tabButtons_) {
        tabGroup_.AddButton(&button, this);
    }
}

UIMarketPane::~UIMarketPane() = default;

void UIMarketPane::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    paneRect_ = ReadPaneRect(table);
    // The order matters: headingKind_, taken from the merchant's type, is the index into this
    // array.
    headings_[0].LoadFromRecord(table.GetString("marketHeadingGeneric", ""));
    headings_[1].LoadFromRecord(table.GetString("marketHeadingMage", ""));
    headings_[2].LoadFromRecord(table.GetString("marketHeadingMelee", ""));
    heading1_.LoadFromRecord(table.GetString("marketHeading1Text", ""));
    heading2_.LoadFromRecord(table.GetString("marketHeading2Text", ""));
    headingRollover_.LoadFromRecord(table.GetString("marketHeadingRollover", ""));
    // Both name lists are in tab order, not page order: the first button opens page 2.
    static constexpr std::array<const char*, kTabCount> kButtons{
        "marketTab1Button", "marketTab2Button", "marketTab3Button", "marketTab4Button", "marketTab5Button"};
    static constexpr std::array<const char*, kTabCount> kRollovers{
        "marketTab1ButtonRollover", "marketTab2ButtonRollover", "marketTab3ButtonRollover", "marketTab4ButtonRollover",
        "marketTab5ButtonRollover"};
    for (size_t i = 0; i < kTabCount; ++i) {
        tabButtons_[i].LoadFromRecord(table.GetString(kButtons[i], ""));
        tabRollovers_[i].LoadFromRecord(table.GetString(kRollovers[i], ""));
    }
    title_.LoadFromRecord(table.GetString("marketWindowTitle", ""));
    grid_.LoadFromRecord(table.GetString("marketGrid", ""));
}

void UIMarketPane::SetPlayerId(uint32_t playerId) {
    playerId_ = playerId;
    grid_.SetPlayerId(playerId);
}

void UIMarketPane::SetInGameUI(InGameUI* inGameUI) {
    grid_.SetInGameUI(inGameUI);
}

void UIMarketPane::SetWindowOpen(bool open) {
    if (rolloverWindow_ != nullptr) {
        rolloverWindow_->SetOpen(open);
    }
}

void UIMarketPane::SetMerchant(uint32_t merchantId) {
    merchantId_ = merchantId;
    grid_.SetMerchantId(merchantId);
    // The grid has already been given the id; the lookup here serves only the heading, which falls
    // back to the first picture when no merchant is found.
    auto* merchant = merchantId != 0 ? ObjectManager::Instance().GetObject<NpcMerchant>(merchantId) : nullptr;
    if (merchant == nullptr) {
        headingKind_ = 0;
        return;
    }
    headingKind_ = static_cast<int32_t>(merchant->GetMerchantType());
    heading1_.SetText(merchant->GetDisplayName(false));
    // The type text is appended to what the string holds, so it starts out empty.
    std::wstring title;
    merchant->AppendMerchantTypeText(title);
    heading2_.SetText(title);
}

// Inverts kTabPages: page 1 gives tab 2, and kTabPages[2] is 1 again. Any page outside 1 to 4
// lands on tab 4, so SelectTab would turn an unexpected page 9 into page 5.
int32_t UIMarketPane::TabOfPage(int32_t page) {
    switch (page) {
    case 1:
        return 2;
    case 2:
        return 0;
    case 3:
        return 1;
    case 4:
        return 3;
    default:
        return 4;
    }
}

void UIMarketPane::SelectTab(int32_t tab, bool fromCode) {
    // The tab indexes the array unchecked and must lie in 0 to 4.
    page_ = kTabPages[static_cast<size_t>(tab)];
    grid_.SetPage(page_);
    // Code that changes the page has to set the buttons itself, putting one down and the rest up.
    // For a press, which comes through the tab group, the buttons are left alone.
    if (fromCode) {
        for (size_t i = 0; i < kTabCount; ++i) {
            tabButtons_[i].SetDown(static_cast<int32_t>(i) == tab);
        }
    }
}

void UIMarketPane::OnOpen() {
    // The merchant's client may show another page when the asked one is empty.
    int32_t page = page_;
    // The local copy may come back changed, so the tab is chosen from it afterwards; SelectTab
    // then stores the page in page_ and in the grid.
    TheGameEngine().SetMarketSackView(static_cast<int32_t>(merchantId_), page);
    SelectTab(TabOfPage(page), true);
    TheGameEngine().UnlockTutorial(kTutorialPage, true);
}

void UIMarketPane::OnClose() {
    TheGameEngine().ClearMarketMarks(static_cast<int32_t>(merchantId_));
}

void UIMarketPane::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != 0) {
        return;
    }
    // The button is identified by its address, so an event from a button outside the array selects
    // nothing.
    for (size_t i = 0; i < kTabCount; ++i) {
        if (button == &tabButtons_[i]) {
            SelectTab(static_cast<int32_t>(i), false);
        }
    }
}

void UIMarketPane::LoadResources() {
    for (UIBitmapSingle& heading : headings_) {
        heading.ReloadTexture();
    }
    for (UIButtonStatic& button : tabButtons_) {
        button.LoadResources();
    }
}

void UIMarketPane::ReleaseResources() {
    for (UIBitmapSingle& heading : headings_) {
        heading.ReleaseTexture();
    }
    for (UIButtonStatic& button : tabButtons_) {
        button.ReleaseResources();
    }
    // The widgets can be dropped here because the grid's next Update builds them again from the
    // merchant's page.
    grid_.ReleaseItems();
}

void UIMarketPane::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Vec2 pane{origin.x + paneRect_.x * scale.x, origin.y + paneRect_.y * scale.y};
    // The kind is a cast merchant type, so it is clamped to the three pictures: a type of 5 would
    // show the last one.
    headings_[static_cast<size_t>(std::clamp(headingKind_, 0, 2))].Render(canvas, pane, scale, alpha);
    heading1_.Render(canvas, pane, scale, alpha);
    heading2_.Render(canvas, pane, scale, alpha);
    for (UIButtonStatic& button : tabButtons_) {
        button.Render(canvas, pane, scale, alpha);
    }
    grid_.Render(canvas, pane, scale, alpha);
    title_.Render(canvas, pane, scale, alpha);
}

bool UIMarketPane::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                      Vec2 scale) {
    // For example, an origin.x of 50 with paneRect_.x 10 and scale.x 2 puts the pane's left edge
    // at 70.
    const Vec2 pane{origin.x + paneRect_.x * scale.x, origin.y + paneRect_.y * scale.y};
    const Rect screen{pane.x, pane.y, paneRect_.width * scale.x, paneRect_.height * scale.y};
    const Vec2 point{event.x, event.y};
    if (!RectContainsPoint(screen, point)) {
        return true;
    }
    // The tabs and the grid both see the event whatever either returns, and the rollover choice
    // below still runs afterwards.
    tabGroup_.HandlePointerEvent(event, pane, hitWidget, scale);
    grid_.HandlePointerEvent(event, pane, hitWidget, scale);
    if (rolloverWindow_ == nullptr) {
        return true;
    }
    // The heading's rectangle is relative to the pane, so it is scaled and shifted as the pane
    // was. It is tested before the tabs and wins where they overlap.
    const Rect heading = headings_[static_cast<size_t>(std::clamp(headingKind_, 0, 2))].GetRect();
    if (RectContainsPoint({pane.x + heading.x * scale.x, pane.y + heading.y * scale.y, heading.width * scale.x,
                           heading.height * scale.y},
                          point)) {
        rolloverWindow_->SetRolloverSource(&headingRollover_);
        return true;
    }
    for (size_t i = 0; i < kTabCount; ++i) {
        if (tabButtons_[i].ContainsPoint(point, kButtonPlacedPosition, pane, scale)) {
            rolloverWindow_->SetRolloverSource(&tabRollovers_[i]);
            return true;
        }
    }
    // The pointer is over neither the heading nor a tab, so the source set by an earlier event is
    // taken away.
    rolloverWindow_->SetRolloverSource(nullptr);
    return true;
}

} // namespace GAME
