/*
 * Shows a running trade and passes the player's input on to the trade manager, which holds both
 * offers. LoadFromRecord has to come first, as it binds the grids to the offers' sacks; SetOpen
 * then prepares portraits and gold entry. While the window is open, Update sends changed gold
 * amounts and reads back the partner's gold and both names, and Render draws the parts and records
 * the hit area that pointer events are tested against. Both closing buttons lead to
 * SetOpen(false), where a trade still running is cancelled and the player saved.
 */
#include "Main/Windows/UITradeWindow.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"

#include <limits>
#include <string>

namespace GAME {

namespace {

constexpr const char* kBackgroundRecord = "Records/InGameUI/TradeWindow/BackgroundImage.dbr";
constexpr const char* kCloseButtonRecord = "Records/InGameUI/TradeWindow/CloseButton.dbr";
constexpr const char* kTradeButtonRecord = "Records/InGameUI/TradeWindow/TradeButton.dbr";
constexpr const char* kCancelButtonRecord = "Records/InGameUI/TradeWindow/CancelButton.dbr";
constexpr const char* kGoldEntryRecord = "Records/InGameUI/TradeWindow/MyGoldEditBox.dbr";
constexpr const char* kPartnerGoldRecord = "Records/InGameUI/TradeWindow/HisGoldText.dbr";
constexpr const char* kMyNameRecord = "Records/InGameUI/TradeWindow/MyName.dbr";
constexpr const char* kPartnerNameRecord = "Records/InGameUI/TradeWindow/HisName.dbr";
constexpr const char* kTitleRecord = "Records/InGameUI/TradeWindow/WindowTitle.dbr";
constexpr const char* kPartnerGridRecord = "Records/InGameUI/TradeWindow/TradeInventoryHis.dbr";
constexpr const char* kMyGridRecord = "Records/InGameUI/TradeWindow/TradeInventoryMine.dbr";
constexpr const char* kMyPortraitRecord = "Records/InGameUI/TradeWindow/PlayerPortrait.dbr";
constexpr const char* kPartnerPortraitRecord = "Records/InGameUI/TradeWindow/OtherPlayerPortrait.dbr";

/// The veil over an accepted offer's grid.
constexpr CanvasColor kAcceptedColour{0.0f, 1.0f, 0.0f, 0.5f};
/// The longest narrow text the gold entry is read from.
constexpr size_t kGoldTextBytes = 500;

// Looked up on each use instead of being kept, and may be null, so callers check the result.
TradeManager* Trades() {
    return TheGameEngine().GetTradeManager();
}

// Without a client player manager the window shows the literal text ErrorName in place of a name.
std::wstring NameOf(uint32_t playerId) {
    const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
    return players != nullptr ? players->GetPlayerName(playerId) : std::wstring(L"ErrorName");
}

} // namespace

UITradeWindow::UITradeWindow() {
    buttons_.AddButton(&closeButton_, this);
    buttons_.AddButton(&cancelButton_, this);
    buttons_.AddButton(&tradeButton_, this);
    AddResourcePart(background_);
    AddResourcePart(closeButton_);
    AddResourcePart(tradeButton_);
    AddResourcePart(cancelButton_);
    goldEntry_.SetMaxLength(kGoldMaxLength);
    goldEntry_.SetNumericOnly(true);
}

UITradeWindow::~UITradeWindow() {
    if (TradeManager* trades = Trades(); trades != nullptr) {
        trades->Reset();
    }
}

void UITradeWindow::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    UIWidgetWindow::LoadFromRecord(recordName);
    background_.LoadFromRecord(kBackgroundRecord);
    goldEntry_.LoadFromRecord(kGoldEntryRecord);
    // Set again after the record is loaded, so that the limit of seven characters holds whatever
    // the load does to the entry.
    goldEntry_.SetMaxLength(kGoldMaxLength);
    closeButton_.LoadFromRecord(kCloseButtonRecord);
    cancelButton_.LoadFromRecord(kCancelButtonRecord);
    tradeButton_.LoadFromRecord(kTradeButtonRecord);
    myPortrait_.LoadFromRecord(kMyPortraitRecord);
    partnerPortrait_.LoadFromRecord(kPartnerPortraitRecord);
    partnerGold_.LoadFromRecord(kPartnerGoldRecord);
    partnerGrid_.LoadFromRecord(kPartnerGridRecord);
    // The rectangles are kept in unscaled window units; Render places the veils of accepted offers
    // with them.
    partnerGridRect_ = partnerGrid_.GetRect();
    myGrid_.LoadFromRecord(kMyGridRecord);
    myGridRect_ = myGrid_.GetRect();
    title_.LoadFromRecord(kTitleRecord);
    // This has to follow the loading of both grids, because SetOffer sizes each sack from its
    // grid's rectangle. The grids keep plain pointers into the manager's two states.
    if (TradeManager* trades = Trades(); trades != nullptr) {
        myGrid_.SetOffer(&trades->GetMyState().GetItems());
        partnerGrid_.SetOffer(&trades->GetPartnerState().GetItems());
    }
    myName_.LoadFromRecord(kMyNameRecord);
    partnerName_.LoadFromRecord(kPartnerNameRecord);
}

void UITradeWindow::SetInGameUI(InGameUI* inGameUI) {
    UIWidgetWindow::SetInGameUI(inGameUI);
    myGrid_.SetInGameUI(inGameUI);
    partnerGrid_.SetInGameUI(inGameUI);
    goldEntry_.SetHost(inGameUI);
}

// Returns either an amount from 0 up to the largest int32_t, or -1 for anything that cannot be
// offered. For example, "12a5" gives 12, "-5" gives -1, and a lone "-" gives 0 because no digit
// follows the sign.
int32_t UITradeWindow::ReadGoldEntry() const {
    // Read as a decimal number: an empty entry is 0, reading stops at the first non-digit, a minus
    // sign makes the amount negative and an amount past the purse's range counts as too much.
    const std::wstring& text = goldEntry_.GetText();
    const bool negative = !text.empty() && text.front() == L'-';
    std::string narrow;
    for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (narrow.size() >= kGoldTextBytes || c < L'0' || c > L'9') {
            break;
        }
        narrow.push_back(static_cast<char>(c));
    }
    if (negative && !narrow.empty()) {
        return -1;
    }
    int64_t value = 0;
    for (char c : narrow) {
        value = value * 10 + (c - '0');
        // Testing after each digit keeps the 64-bit value far from overflow however many digits
        // follow. With "2147483648" the first nine digits pass, the tenth takes the value one past
        // the limit, and the result is -1.
        if (value > std::numeric_limits<int32_t>::max()) {
            return -1;
        }
    }
    return static_cast<int32_t>(value);
}

// Runs on every Update but reaches the manager only when the amount read differs from the last one
// handled. With 500 in the purse, typing 600 sets the offer to 0 and marks the entry as wrong;
// changing it to 450 clears the mark and offers 450.
void UITradeWindow::OfferGold() {
    TradeManager* trades = Trades();
    if (trades == nullptr) {
        return;
    }
    const int32_t value = ReadGoldEntry();
    if (value == lastGold_) {
        return;
    }
    const Player* player = gGameEngine->GetLocalPlayer();
    const int32_t purse = player != nullptr ? player->GetMoney() : 0;
    if (value < 0 || value > purse) {
        // The offer drops to 0 so that an earlier valid amount does not stay on offer while the
        // entry shows one that was refused.
        trades->SetGold(0);
        goldEntry_.SetError(true);
    } else {
        goldEntry_.SetError(false);
        trades->SetGold(value);
    }
    // A refused amount is remembered as well; otherwise the manager would be called again on every
    // frame until the text changed.
    lastGold_ = value;
}

void UITradeWindow::Update(uint32_t elapsedMs) {
    if (!IsOpen()) {
        return;
    }
    buttons_.Update(elapsedMs);
    goldEntry_.Update(elapsedMs);
    myGrid_.Update(elapsedMs);
    partnerGrid_.Update(elapsedMs);
    // This follows the entry's own update, so the amount is read from the text as that update
    // leaves it.
    OfferGold();
    TradeManager* trades = Trades();
    if (trades == nullptr) {
        return;
    }
    partnerGold_.SetText(std::to_wstring(trades->GetPartnerState().GetGold()));
    myName_.SetText(NameOf(gGameEngine->GetLocalPlayerId()));
    partnerName_.SetText(NameOf(trades->GetPartnerId()));
}

void UITradeWindow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!IsOpen()) {
        return;
    }
    const Vec2 at = ContentOrigin(origin);
    // One factor serves both axes, so the parts keep their proportions. HandlePointerEvent derives
    // the same origin and factor, which keeps hit tests in line with the drawing.
    const float u = ContentScale(scale);
    const Vec2 s{u, u};
    background_.Render(canvas, at, s, alpha);
    // Pointer events are tested against the rectangle of the last drawn frame. Until the first
    // Render it is a zero rectangle at the origin.
    hitArea_ = ScreenRect(background_.GetRect(), at, {0.0f, 0.0f}, s);
    closeButton_.Render(canvas, at, s, alpha);
    tradeButton_.Render(canvas, at, s, alpha);
    cancelButton_.Render(canvas, at, s, alpha);
    goldEntry_.Render(canvas, at, s, alpha);
    myGrid_.Render(canvas, at, s, alpha);
    partnerGrid_.Render(canvas, at, s, alpha);
    partnerGold_.Render(canvas, at, s, alpha);
    myName_.Render(canvas, at, s, alpha);
    partnerName_.Render(canvas, at, s, alpha);
    myPortrait_.RenderScene(canvas, at, s);
    partnerPortrait_.RenderScene(canvas, at, s);
    title_.Render(canvas, at, s, alpha);
    const TradeManager* trades = Trades();
    if (trades == nullptr) {
        return;
    }
    // The veils are drawn after all the parts, so they tint the offered items as well. Each side
    // has its own, since one player can accept before the other.
    if (trades->GetPartnerState().IsAccepted()) {
        canvas.FillRect(ScreenRect(partnerGridRect_, at, {0.0f, 0.0f}, s), kAcceptedColour);
    }
    if (trades->GetMyState().IsAccepted()) {
        canvas.FillRect(ScreenRect(myGridRect_, at, {0.0f, 0.0f}, s), kAcceptedColour);
    }
}

bool UITradeWindow::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                       Vec2 scale) {
    if (!IsOpen() || !RectContainsPoint(hitArea_, Vec2{event.x, event.y})) {
        return false;
    }
    const Vec2 at = ContentOrigin(origin);
    const float u = ContentScale(scale);
    const Vec2 s{u, u};
    // Starting with the window itself gives the background a hit widget too; a child that takes
    // the pointer replaces it. The event goes to every child in turn, with no early exit.
    UIWidget* hit = this;
    ClearRolloverSource();
    buttons_.HandlePointerEvent(event, at, &hit, s);
    goldEntry_.HandlePointerEvent(event, at, &hit, s);
    myGrid_.HandlePointerEvent(event, at, &hit, s);
    // The partner's grid gets only the hover call, so a press there cannot take anything out of
    // his offer.
    partnerGrid_.HandleHover(event, at, &hit, s);
    ShowRollover(hit);
    if (hitWidget != nullptr) {
        *hitWidget = hit;
    }
    return true;
}

bool UITradeWindow::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    goldEntry_.HandleButtonEvent(event);
    return false;
}

bool UITradeWindow::HandleCancel() {
    ClickCloseOnCancel(buttons_, closeButton_);
    return false;
}

void UITradeWindow::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != ButtonEventKind::kPressed) {
        return;
    }
    if (button == &tradeButton_) {
        // While the entry is marked as wrong the offer stands at 0 gold, so finalizing then would
        // trade on an amount other than the one shown.
        if (!goldEntry_.IsError()) {
            if (TradeManager* trades = Trades(); trades != nullptr) {
                trades->Finalize();
            }
        }
    } else if (button == &closeButton_ || button == &cancelButton_) {
        // Closing goes through SetOpen, which also ends the trade, so the manager needs no
        // separate cancel call here.
        SetOpen(false);
    }
}

void UITradeWindow::OnOpen() {
    if (hud_ != nullptr) {
        hud_->OnSideWindowOpen(true);
    }
}

void UITradeWindow::OnClose() {
    if (hud_ != nullptr) {
        hud_->OnSideWindowOpen(false);
    }
}

// Runs at each opening, as the partner can be a different player each time. If his object cannot
// be found, nothing is changed and the tutorial page is not unlocked either.
void UITradeWindow::ShowPartnerPortrait() {
    const TradeManager* trades = Trades();
    Player* partner = trades != nullptr ? ObjectManager::Instance().GetObject<Player>(trades->GetPartnerId()) : nullptr;
    if (partner == nullptr) {
        return;
    }
    gGameEngine->UnlockTutorial(kTradeTutorialPage, true);
    // The preview has to exist before its region and actor are read below, so it is built here
    // when there is none yet.
    if (partner->GetPreviewRegion() == nullptr) {
        partner->RebuildPreview();
    }
    partnerPortrait_.SetRegion(partner->GetPreviewRegion());
    partnerPortrait_.SetActor(partner->GetPreviewActor());
    partnerPortrait_.SetPreviewPlayerId(partner->GetObjectId());
    partnerPortrait_.MarkDirty();
}

// A call that asks for the present state does nothing, so a second close neither cancels nor saves
// again.
void UITradeWindow::SetOpen(bool open) {
    if (open == IsOpen()) {
        return;
    }
    TradeManager* trades = Trades();
    if (open) {
        // The local player's portrait is set once, at the first opening that finds a local player;
        // without one, the flag stays false and the next opening tries again.
        if (!myPortraitSet_) {
            if (const Player* player = gGameEngine->GetLocalPlayer(); player != nullptr) {
                myPortrait_.SetRegion(player->GetPreviewRegion());
                myPortrait_.SetActor(player->GetPreviewActor());
                myPortrait_.SetPreviewPlayerId(player->GetObjectId());
                myPortrait_.MarkDirty();
                myPortraitSet_ = true;
            }
        }
        ShowPartnerPortrait();
        if (hud_ != nullptr) {
            hud_->CloseMainWindows();
            hud_->OpenCharacterPaneForTrade();
        }
        goldEntry_.SetText(L"0");
        goldEntry_.SetError(false);
        // ReadGoldEntry gives 0 for the fresh text, which differs from -1, so the next Update
        // sends 0 to the manager even when the last trade also ended at 0.
        lastGold_ = -1;
        UIWidgetWindow::SetOpen(true);
        gGameEngine->SetAutoSaveAllowed(false);
        return;
    }
    // The window is marked closed before the trade is cancelled, so a SetOpen(false) that arrives
    // during the cancel returns at the first test.
    UIWidgetWindow::SetOpen(false);
    // Typing ends with the window, so that the keys work the game again.
    goldEntry_.HandleCancel();
    // A trade that has already ended is left alone: a cancel now would also drop an invitation
    // that came in since.
    if (trades != nullptr && trades->IsTrading()) {
        trades->Cancel(trades->GetPartnerId());
    }
    // Saving is allowed again before the explicit save, and both follow the cancel, so the save
    // holds what the ended trade has left the player with.
    gGameEngine->SetAutoSaveAllowed(true);
    gGameEngine->SavePlayer();
}

} // namespace GAME
