/*
 * Runs one window with two layouts that share the inventory pane: beside the character pane, or
 * beside a merchant's goods. IsMerchantMode picks the layout anew in Render, Update, OnOpen,
 * OnClose and HandlePointerEvent. The mode therefore has to stay the same from OnOpen to OnClose,
 * or the closing calls would go to a pane that was never opened. SetOpen surrounds this with the
 * effects on the game: gameplay is held while the window is open, and closing returns a carried
 * item and saves the player.
 */
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Hud/InGameUI.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Windows/UIInventoryItemCursor.h"

namespace GAME {

UIWindowCharacterMarket::UIWindowCharacterMarket() {
    closeGroup_.AddButton(&closeButton_, this);
    inventoryPane_.SetOwnerWindow(this);
    characterPane_.SetOwnerWindow(this);
    marketPane_.SetRolloverWindow(this);
    AddResourcePart(inventoryPane_);
    AddResourcePart(characterPane_);
    AddResourcePart(marketPane_);
    AddResourcePart(closeButton_);
    AddResourcePart(characterBackdrop_);
    AddResourcePart(marketBackdrop_);
}

UIWindowCharacterMarket::~UIWindowCharacterMarket() = default;

void UIWindowCharacterMarket::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    UIWidgetWindow::LoadFromRecord(recordName);
    // The window's record only names the records of its parts; a missing field gives an empty
    // name, which is passed on as it is.
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    inventoryPane_.LoadFromRecord(table.GetString("inventoryPane", ""));
    characterPane_.LoadFromRecord(table.GetString("characterPane", ""));
    marketPane_.LoadFromRecord(table.GetString("marketPane", ""));
    closeButton_.LoadFromRecord(table.GetString("characterMarketCloseButton", ""));
    // The offset is in unscaled units and is applied only in merchant mode; missing fields leave
    // the inventory at the content origin.
    inventoryOffsetWhenMarket_ = {static_cast<float>(table.GetInt("paneInventoryPosXWhenMarket", 0)),
                                  static_cast<float>(table.GetInt("paneInventoryPosYWhenMarket", 0))};
    characterBackdrop_.LoadFromRecord(table.GetString("characterDisplayBitmap", ""));
    marketBackdrop_.LoadFromRecord(table.GetString("marketBaseBitmap", ""));
    ReleaseResources();
}

UIInventoryItemCursor* UIWindowCharacterMarket::Cursor() const {
    // Without a cursor of its own, the in-game UI's.
    if (cursor_ != nullptr || GetInGameUI() == nullptr) {
        return cursor_;
    }
    return GetInGameUI()->GetItemCursor();
}

// The inventory pane and the merchant's grid get the same cursor, so an item picked up in one can
// be put down in the other. Cursor() returns it for the clean-up on closing.
void UIWindowCharacterMarket::SetItemCursor(UIInventoryItemCursor* cursor) {
    cursor_ = cursor;
    inventoryPane_.SetItemCursor(cursor);
    marketPane_.GetGrid().SetItemCursor(cursor);
}

void UIWindowCharacterMarket::SetInGameUI(InGameUI* inGameUI) {
    UIWidgetWindow::SetInGameUI(inGameUI);
    inventoryPane_.SetOwnerUI(inGameUI);
    characterPane_.SetOwnerUI(inGameUI);
    marketPane_.SetInGameUI(inGameUI);
}

void UIWindowCharacterMarket::SetPlayerId(uint32_t playerId) {
    inventoryPane_.SetPlayerId(playerId);
    characterPane_.SetPlayerId(playerId);
    marketPane_.SetPlayerId(playerId);
}

// The id is stored here and handed to both panes, so that all three refer to the same merchant.
void UIWindowCharacterMarket::SetMerchant(uint32_t merchantId) {
    merchantId_ = merchantId;
    inventoryPane_.SetMarketId(merchantId);
    marketPane_.SetMerchant(merchantId);
}

// Gives the place of the inventory pane for drawing and hit testing alike, so the two cannot drift
// apart. With the content at (100, 50), an offset of (400, 20) and a content scale of 0.5, the
// pane starts at (300, 60); outside merchant mode it starts at (100, 50).
Vec2 UIWindowCharacterMarket::InventoryOrigin(Vec2 origin, Vec2 scale) const {
    const Vec2 content = ContentOrigin(origin);
    if (!IsMerchantMode()) {
        return content;
    }
    const float s = ContentScale(scale);
    return {content.x + inventoryOffsetWhenMarket_.x * s, content.y + inventoryOffsetWhenMarket_.y * s};
}

void UIWindowCharacterMarket::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!IsOpen()) {
        return;
    }
    // The base class gets the origin and scale as they came in; the panes get the content origin
    // and a single factor for both axes.
    UIWidgetWindow::Render(canvas, origin, scale, alpha);
    const Vec2 content = ContentOrigin(origin);
    const float u = ContentScale(scale);
    const Vec2 s{u, u};
    if (IsMerchantMode()) {
        marketBackdrop_.Render(canvas, content, s, alpha);
        marketPane_.Render(canvas, content, s, alpha);
        inventoryPane_.Render(canvas, InventoryOrigin(origin, scale), s, alpha);
    } else {
        characterBackdrop_.Render(canvas, content, s, alpha);
        inventoryPane_.Render(canvas, content, s, alpha);
        characterPane_.Render(canvas, content, s, alpha);
    }
    // Drawn last, so the panes of either layout cannot cover the button.
    closeButton_.Render(canvas, content, s, alpha);
}

void UIWindowCharacterMarket::OnOpen() {
    if (IsMerchantMode()) {
        marketPane_.OnOpen();
        inventoryPane_.OnOpen();
    } else {
        inventoryPane_.OnOpen();
        characterPane_.OnOpen();
    }
}

void UIWindowCharacterMarket::OnClose() {
    if (IsMerchantMode()) {
        marketPane_.OnClose();
        inventoryPane_.OnClose();
    } else {
        inventoryPane_.OnClose();
        characterPane_.OnClose();
    }
}

bool UIWindowCharacterMarket::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin,
                                                 UIWidget** hitWidget, Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    // While a pinch is under way the event is swallowed, so the finger movements do not also press
    // or drag something in the panes.
    if (IsPinchActive()) {
        return true;
    }
    const Vec2 content = ContentOrigin(origin);
    const float u = ContentScale(scale);
    const Vec2 s{u, u};
    UIWidget* hit = nullptr;
    // The character backdrop's rectangle decides in both layouts whether the window itself counts
    // as hit; the panes test their own areas below.
    const Rect backdrop = characterBackdrop_.GetRect();
    if (RectContainsPoint(ScreenRect(backdrop, content, {0.0f, 0.0f}, s), Vec2{event.x, event.y})) {
        hit = this;
    }
    ClearRolloverSource();
    UIWidgetWindow::HandlePointerEvent(event, origin, &hit, scale);
    if (IsMerchantMode()) {
        marketPane_.HandlePointerEvent(event, content, &hit, s);
        inventoryPane_.HandlePointerEvent(event, InventoryOrigin(origin, scale), &hit, s);
    } else {
        inventoryPane_.HandlePointerEvent(event, content, &hit, s);
        characterPane_.HandlePointerEvent(event, content, &hit, s);
    }
    // The close button comes after the panes, so its hit replaces one that a pane has already
    // reported.
    closeGroup_.HandlePointerEvent(event, content, &hit, s);
    ShowRollover(hit);
    // The caller's widget is overwritten only when something was hit. The event counts as used in
    // either case: while open, the window returns true even for a point outside its backdrop.
    if (hitWidget != nullptr && hit != nullptr) {
        *hitWidget = hit;
    }
    return true;
}

bool UIWindowCharacterMarket::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

void UIWindowCharacterMarket::Update(uint32_t elapsedMs) {
    if (!IsOpen()) {
        return;
    }
    if (IsMerchantMode()) {
        marketPane_.Update(elapsedMs);
        inventoryPane_.Update(elapsedMs);
    } else {
        inventoryPane_.Update(elapsedMs);
        characterPane_.Update(elapsedMs);
    }
}

// A cancel is turned into a click on the close button, so both ways of leaving end in the same
// closing steps.
bool UIWindowCharacterMarket::HandleCancel() {
    return ClickCloseOnCancel(closeGroup_, closeButton_);
}

void UIWindowCharacterMarket::SetOpen(bool open) {
    // Leaving early when nothing changes keeps the HoldGameplay calls paired: one hold for each
    // opening and one release for each closing.
    if (open == IsOpen()) {
        return;
    }
    if (!open) {
        // What the finger still carries goes back before the window's panes close and the
        // player is saved.
        if (UIInventoryItemCursor* cursor = Cursor()) {
            cursor->ReturnCarriedItem();
        }
    }
    UIWidgetWindow::SetOpen(open);
    // Opening passes true and closing passes false, so gameplay is released before the player is
    // saved below.
    TheGameEngine().HoldGameplay(open);
    if (!open) {
        TheGameEngine().SavePlayer();
    }
}

void UIWindowCharacterMarket::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind == 1 && button == &closeButton_) {
        // SetOpen does the whole closing, including the return of a carried item and the save, so
        // nothing more is needed here.
        SetOpen(false);
    }
}

} // namespace GAME
