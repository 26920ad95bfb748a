/*
 * Lays out the inventory window and passes everything on to its parts: the sack grids, equipment
 * boxes, weapon set buttons, sack tabs, trash area, gold count and character figure. The setters
 * copy the player, merchant, in-game UI and item cursor to the children, which look the objects up
 * by themselves. Update polls the player and brings the buttons and figure into line, so button
 * events change only the player's state and the display follows. Pointer events go to the focused
 * grid first, then to the trash, buttons, boxes and figure, and a carried item released where none
 * of them took it is given back to the player.
 */
#include "Main/Windows/UIInventoryPane.h"
#include "Main/Hud/InGameUI.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Main/Windows/CursorHandler.h"
#include "Main/Windows/UIInventoryItemCursor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace GAME {

UIInventoryPane::UIInventoryPane() {
    for (int32_t i = 0; i < kSackCount; ++i) {
        grids_[static_cast<size_t>(i)] = std::make_unique<UIInventory>(i);
    }
    // The group reports to this pane through OnButtonEvent. The first set starts pressed, and
    // Update corrects that when the player's active set differs from the one shown.
    weaponSetGroup_.AddButton(&weaponSetButtons_[0], this);
    weaponSetGroup_.AddButton(&weaponSetButtons_[1], this);
    weaponSetButtons_[0].SetDown(true);
}

UIInventoryPane::~UIInventoryPane() = default;

// An empty name leaves the pane as it is. The pane's record mostly names other records, one for
// each child; a missing key yields an empty name, which the sack grids, for example, ignore.
void UIInventoryPane::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    paneRect_ = ReadPaneRect(table);
    characterView_.LoadFromRecord(table.GetString("characterView", ""));
    for (int32_t i = 0; i < kSackCount; ++i) {
        grids_[static_cast<size_t>(i)]->LoadFromRecord(
            table.GetString(("inventoryGrid" + std::to_string(i)).c_str(), ""));
    }
    weaponSetButtons_[0].LoadFromRecord(table.GetString("equipSwap1LeftButton", ""));
    weaponSetButtons_[1].LoadFromRecord(table.GetString("equipSwap2RightButton", ""));
    const std::string swapRollover = table.GetString("equipSwapButtonRollover", "");
    // Stays null when the record names no rollover, which HandlePointerEvent checks before using
    // it.
    if (!swapRollover.empty()) {
        swapRollover_ = std::make_unique<UIHeadingPlusDescriptionRollover>();
        swapRollover_->LoadFromRecord(swapRollover);
    }
    head_.LoadFromRecord(table.GetString("equipHead", ""));
    neck_.LoadFromRecord(table.GetString("equipNeck", ""));
    upperBody_.LoadFromRecord(table.GetString("equipUpperBody", ""));
    lowerBody_.LoadFromRecord(table.GetString("equipLowerBody", ""));
    forearm_.LoadFromRecord(table.GetString("equipForearm", ""));
    hands_.Load(table.GetString("equipHandRight", ""), table.GetString("equipHandLeft", ""));
    finger1_.LoadFromRecord(table.GetString("equipFinger1", ""));
    finger2_.LoadFromRecord(table.GetString("equipFinger2", ""));
    static constexpr std::array<const char*, kSackCount> kTabKeys{"inventoryTab0Button", "inventoryTab1Button",
                                                                  "inventoryTab2Button", "inventoryTab3Button"};
    for (size_t i = 0; i < kTabKeys.size(); ++i) {
        tabButtons_[i].LoadFromRecord(table.GetString(kTabKeys[i], ""));
    }
    trashArea_.LoadFromRecord(table.GetString("garbageButton", ""));
    garbageActive_ = table.GetString("garbageActive", "");
    garbageInactive_ = table.GetString("garbageInactive", "");
    goldCount_.LoadFromRecord(table.GetString("characterGoldNumber", ""));
}

// The pane is scaled evenly by the smaller axis, so its offset must be too. With scale (2, 1.5),
// origin (0, 0) and a pane at (100, 40) the result is (150, 60). Render and HandlePointerEvent
// both start from this point, which keeps the drawn and the touched areas together.
Vec2 UIInventoryPane::PaneOrigin(Vec2 origin, Vec2 scale) const {
    const float s = std::min(scale.x, scale.y);
    return {origin.x + s * paneRect_.x, origin.y + s * paneRect_.y};
}

UIInventoryItemCursor* UIInventoryPane::Cursor() const {
    // Without a cursor of its own, the in-game UI's.
    if (cursor_ != nullptr || inGameUI_ == nullptr) {
        return cursor_;
    }
    return inGameUI_->GetItemCursor();
}

void UIInventoryPane::SetItemCursor(UIInventoryItemCursor* cursor) {
    cursor_ = cursor;
    for (auto& grid : grids_) {
        grid->SetItemCursor(cursor);
    }
    // The hand pair is missing from this list because it is a plain widget around two boxes and
    // not a box itself; it gets its own call below, here and in the other setters.
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_,
                                                              &finger1_, &finger2_}) {
        box->SetItemCursor(cursor);
    }
    hands_.SetItemCursor(cursor);
    characterView_.SetItemCursor(cursor);
}

void UIInventoryPane::SetWindowOpen(bool open) {
    if (window_ != nullptr) {
        window_->SetOpen(open);
    }
}

void UIInventoryPane::SetPlayerId(uint32_t playerId) {
    playerId_ = playerId;
    for (auto& grid : grids_) {
        grid->SetPlayerId(playerId);
    }
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_,
                                                              &finger1_, &finger2_}) {
        box->SetPlayerId(playerId);
    }
    hands_.SetPlayerId(playerId);
    characterView_.SetPlayerId(playerId);
    // An id of 0, or one that finds no player, clears the figure's region and actor, so the
    // preview does not go on showing the previous player.
    Player* player = playerId != 0 ? ObjectManager::Instance().GetObject<Player>(playerId) : nullptr;
    characterView_.SetRegion(player != nullptr ? player->GetPreviewRegion() : nullptr);
    characterView_.SetActor(player != nullptr ? player->GetPreviewActor() : nullptr);
    characterView_.SetPreviewPlayerId(playerId);
}

void UIInventoryPane::SetMarketId(uint32_t marketId) {
    marketId_ = marketId;
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    auto* controller =
        player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    // Only the grids of sacks the player has receive the merchant; without a controller just the
    // first one does. With two sacks, grids 2 and 3 are left untouched.
    const size_t sacks = controller != nullptr ? controller->GetInventoryCtrl().GetSackCount() : 1;
    for (size_t i = 0; i < grids_.size(); ++i) {
        if (i < sacks) {
            grids_[i]->SetMarketId(marketId);
        }
    }
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_,
                                                              &finger1_, &finger2_}) {
        box->SetMarketId(marketId);
    }
    hands_.SetMarketId(marketId);
}

void UIInventoryPane::SetOwnerUI(InGameUI* inGameUI) {
    inGameUI_ = inGameUI;
    for (auto& grid : grids_) {
        grid->SetInGameUI(inGameUI);
    }
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_,
                                                              &finger1_, &finger2_}) {
        box->SetOwnerUI(inGameUI);
    }
    hands_.SetOwnerUI(inGameUI);
    characterView_.SetOwnerUI(inGameUI);
}

void UIInventoryPane::LoadResources() {
    for (auto& grid : grids_) {
        grid->LoadResources();
    }
    for (UIButtonStatic& button : weaponSetButtons_) {
        button.LoadResources();
    }
    for (UIButtonStatic& button : tabButtons_) {
        button.LoadResources();
    }
}

void UIInventoryPane::ReleaseResources() {
    for (auto& grid : grids_) {
        grid->ReleaseResources();
    }
    for (UIButtonStatic& button : weaponSetButtons_) {
        button.ReleaseResources();
    }
    for (UIButtonStatic& button : tabButtons_) {
        button.ReleaseResources();
    }
}

// Taking the merchant away matters for the next opening: with a merchant id set, a double tap in a
// grid would try to sell the item instead of using it. The figure also faces its starting
// direction again.
void UIInventoryPane::OnClose() {
    characterView_.SetTurnAngle(0.0f);
    SetMarketId(0);
}

// The numbers are the slots the boxes were constructed with. 8 and 9 lead into the hand pair, and
// any other number outside 1 to 7 gives null, so callers have to check the result.
UIEquipBox* UIInventoryPane::GetBox(int32_t slot) {
    switch (slot) {
    case 1:
        return &head_;
    case 2:
        return &neck_;
    case 3:
        return &upperBody_;
    case 4:
        return &lowerBody_;
    case 5:
        return &finger1_;
    case 6:
        return &finger2_;
    case 7:
        return &forearm_;
    case 8:
        return &hands_.GetRight();
    case 9:
        return &hands_.GetLeft();
    default:
        return nullptr;
    }
}

void UIInventoryPane::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Vec2 pane = PaneOrigin(origin, scale);
    const float u = std::min(scale.x, scale.y);
    // One factor for both axes, matching PaneOrigin; the children are drawn with it and never see
    // the uneven scale.
    const Vec2 s{u, u};
    // The figure is drawn first, so the buttons, boxes and grid come out on top of it.
    characterView_.RenderScene(canvas, pane, s);
    for (UIButtonStatic& button : weaponSetButtons_) {
        button.Render(canvas, pane, s, alpha);
    }
    trashArea_.Render(canvas, pane, s, alpha);
    goldCount_.Render(canvas, pane, s, alpha);
    for (UIWidget* box : std::initializer_list<UIWidget*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_, &hands_,
                                                          &finger1_, &finger2_}) {
        box->Render(canvas, pane, s, alpha);
    }
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    auto* controller =
        player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    const int32_t focused = controller != nullptr ? controller->GetInventoryCtrl().GetFocusedSack() : 0;
    // The focused sack is clamped because it serves as an array index. Without a controller the
    // first grid is drawn.
    grids_[static_cast<size_t>(std::clamp(focused, 0, kSackCount - 1))]->Render(canvas, pane, s, alpha);
    // Without a controller the count is 0, so the loop does not run and its uses of the controller
    // need no check. Tabs of sacks the player does not have are not drawn.
    const size_t sacks = controller != nullptr ? controller->GetInventoryCtrl().GetSackCount() : 0;
    for (size_t k = 0; k < std::min<size_t>(sacks, kSackCount); ++k) {
        tabButtons_[k].Render(canvas, pane, s, alpha);
        // A marked sack gets the pulsing colour over its tab until the tab is pressed, which
        // clears the marker in OnButtonEvent.
        if (controller->GetInventoryCtrl().GetSackMarker(static_cast<int32_t>(k))) {
            const Rect r = tabButtons_[k].GetRect();
            canvas.FillRect({pane.x + r.x * u, pane.y + r.y * u, r.width * u, r.height * u}, tabPulseColour_);
        }
    }
}

void UIInventoryPane::Update(uint32_t elapsedMs) {
    UIInventoryItemCursor* cursor = Cursor();
    CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
    // The reply to the trash question arrives through the message queue, some time after the drop
    // that asked it. It is taken only while a mode exists to act on it: yes drops the item on the
    // trash, no gives it back to the player.
    if (handler != nullptr && TheGameEngine().GetMessageQueue().CountReplies(kTrashDialogType) != 0) {
        if (ReplyAnswer(TheGameEngine().GetMessageQueue().TakeReply(kTrashDialogType))) {
            handler->DropOnTrash();
        } else {
            handler->ReturnToOwner();
        }
        trashHovered_ = false;
    }
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    auto* controller =
        player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    if (controller == nullptr) {
        return;
    }
    PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
    const size_t sacks = inventory.GetSackCount();
    // Tabs join the button group as the player gains sacks, and tabsJoined_ makes sure each is
    // added once. If the count goes from 1 to 3, this pass adds tabs 1 and 2. Tabs are not taken
    // out again when the count falls.
    while (tabsJoined_ < std::min<size_t>(sacks, kSackCount)) {
        tabGroup_.AddButton(&tabButtons_[tabsJoined_], this);
        ++tabsJoined_;
    }
    // The first grid is updated even when it is hidden, the others only while focused; the test
    // below prevents a second update of grid 0 in the same pass.
    grids_[0]->Update(elapsedMs);
    const int32_t focused = std::clamp(inventory.GetFocusedSack(), 0, kSackCount - 1);
    if (focused != 0) {
        grids_[static_cast<size_t>(focused)]->Update(elapsedMs);
    }
    // The buttons are touched only when the focus changes, so this also picks up a focus set by
    // other code than the tab buttons.
    if (focused != focusedShown_) {
        focusedShown_ = focused;
        for (size_t k = 0; k < tabButtons_.size(); ++k) {
            tabButtons_[k].SetDown(static_cast<int32_t>(k) == focused);
        }
    }
    trashArea_.Update(elapsedMs);

    tabPulseMs_ -= static_cast<int32_t>(elapsedMs);
    // The weight falls from 1 to 0 over one period and is mirrored in the next, so the colour runs
    // to and fro without a jump. With a quarter of the period left w is 0.25, or 0.75 in a
    // reversed period. The clamp covers an update longer than the time left, which makes the
    // counter negative.
    float w = std::clamp(static_cast<float>(tabPulseMs_) / static_cast<float>(kTabPulseMs), 0.0f, 1.0f);
    if (tabPulseReversed_) {
        w = 1.0f - w;
    }
    for (size_t i = 0; i < 4; ++i) {
        tabPulseColour_[i] = kTabPulseFrom[i] + w * (kTabPulseTo[i] - kTabPulseFrom[i]);
    }
    if (tabPulseMs_ < 1) {
        tabPulseMs_ = kTabPulseMs;
        tabPulseReversed_ = !tabPulseReversed_;
    }

    // While a turn is held the figure moves one step each time the countdown drops below zero, and
    // at most one step per update, however long that update was. Left wins if both flags are set.
    if (turnLeft_ || turnRight_) {
        turnCountdownMs_ -= static_cast<int32_t>(elapsedMs);
        if (turnCountdownMs_ < 0) {
            characterView_.SetTurnAngle(characterView_.GetTurnAngle() + (turnLeft_ ? kTurnStep : -kTurnStep));
            turnCountdownMs_ = kTurnStepMs;
        }
    }
    // The player needs no check of its own here, because a controller could only be found through
    // it.
    goldCount_.SetValue(player->GetMoney());
    if (player->GetActiveWeaponSet() != weaponSetShown_) {
        weaponSetShown_ = player->GetActiveWeaponSet();
        weaponSetButtons_[0].SetDown(weaponSetShown_ == 0);
        weaponSetButtons_[1].SetDown(weaponSetShown_ == 1);
    }
    for (UIWidget* box : std::initializer_list<UIWidget*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_, &hands_,
                                                          &finger1_, &finger2_}) {
        box->Update(elapsedMs);
    }
    // The player's preview actor can be replaced while the pane is shown. The region is set along
    // with it, so the two always come from the same player state.
    if (characterView_.GetActor() != player->GetPreviewActor()) {
        characterView_.SetRegion(player->GetPreviewRegion());
        characterView_.SetActor(player->GetPreviewActor());
    }
    characterView_.Update(elapsedMs);
}

// Returns whether the pointer is inside the pane, not whether a child used the event. A drag of
// the figure that has left the pane is still followed, but the result is then false.
bool UIInventoryPane::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                         Vec2 scale) {
    const float u = std::min(scale.x, scale.y);
    const Vec2 s{u, u};
    const Vec2 pane = PaneOrigin(origin, scale);
    const Rect screen{pane.x, pane.y, paneRect_.width * u, paneRect_.height * u};
    const Vec2 point{event.x, event.y};
    const bool inside = RectContainsPoint(screen, point);
    UIInventoryItemCursor* cursor = Cursor();
    if (inside) {
        Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
        auto* controller = player != nullptr
                               ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId())
                               : nullptr;
        const int32_t focused =
            controller != nullptr ? std::clamp(controller->GetInventoryCtrl().GetFocusedSack(), 0, kSackCount - 1) : 0;
        // Only the focused sack receives events, as it is the only one drawn.
        grids_[static_cast<size_t>(focused)]->HandlePointerEvent(event, pane, hitWidget, s);
        const Rect trash = trashArea_.GetRect();
        const bool overTrash =
            RectContainsPoint({pane.x + trash.x * u, pane.y + trash.y * u, trash.width * u, trash.height * u}, point);
        // Fetched after the grid had the event, because a press there may just have started a new
        // mode.
        CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
        if (overTrash && handler != nullptr && handler->CanDropOnTrash()) {
            // The flag also keeps the release at the end of this method from giving the item back
            // while the trash deals with it.
            trashHovered_ = true;
            if (event.kind == PointerKind::kRelease) {
                handler->DropOnTrash();
            }
        } else if (!overTrash) {
            trashHovered_ = false;
        }
        // The hit goes into a local variable, so pressing a weapon set button does not change the
        // caller's hit widget.
        UIWidget* buttonHit = nullptr;
        weaponSetGroup_.HandlePointerEvent(event, pane, &buttonHit, s);
        const bool overSetButton = weaponSetButtons_[0].ContainsPoint(point, kButtonPlacedPosition, pane, s) ||
                                   weaponSetButtons_[1].ContainsPoint(point, kButtonPlacedPosition, pane, s);
        // The rollover source is set again on every event, so moving off the buttons removes the
        // text at once.
        if (!overSetButton && window_ != nullptr) {
            window_->SetRolloverSource(nullptr);
        } else if (overSetButton && window_ != nullptr && swapRollover_ != nullptr) {
            window_->SetRolloverSource(swapRollover_.get());
        }
        tabGroup_.HandlePointerEvent(event, pane, hitWidget, s);
        // The same event goes to each box in turn; a box is not skipped because an earlier one
        // reacted.
        for (UIWidget* box : std::initializer_list<UIWidget*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_,
                                                              &hands_, &finger1_, &finger2_}) {
            box->HandlePointerEvent(event, pane, hitWidget, s);
        }
        characterView_.HandlePointerEvent(event, pane, hitWidget, s);
    } else if (characterView_.IsDragging()) {
        // A drag that leaves the figure keeps turning it until the release.
        characterView_.HandlePointerEvent(event, pane, hitWidget, s);
    }
    if (!trashHovered_) {
        // The mode is fetched once more, since a box or the grid may have replaced it during this
        // event.
        CursorHandler* handler = cursor != nullptr ? cursor->GetCursorHandler() : nullptr;
        // A release inside the pane that no part took gives the item back. The order of the tests
        // matters: ReturnToOwner acts, so it stands last and runs only for an unfinished mode that
        // may drop in the inventory and waits for no answer. The message is posted only when the
        // return fails.
        if (inside && handler != nullptr && handler->CanDropOnInventory(-1) && !handler->IsAwaitingConfirmation() &&
            event.kind == PointerKind::kRelease && !handler->IsFinished() && !handler->ReturnToOwner()) {
            TheGameEngine().GetMessageQueue().AddMessageTag(MessageButtons::Confirm, 0, 0, kNoRoomTag, false, 0, false);
        }
    }
    return inside;
}

// Events of a kind other than 0 are ignored, and the button is recognised by its address. The
// pressed state is not set here; Update does that from the player's state.
void UIInventoryPane::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != 0) {
        return;
    }
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    if (player == nullptr) {
        return;
    }
    if (button == &weaponSetButtons_[0]) {
        player->SetActiveWeaponSet(0);
        return;
    }
    if (button == &weaponSetButtons_[1]) {
        player->SetActiveWeaponSet(1);
        // Choosing the second set also enables it for the player; choosing the first leaves that
        // setting alone.
        player->SetSecondWeaponSetEnabled(true);
        return;
    }
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId());
    for (size_t k = 0; k < tabButtons_.size(); ++k) {
        if (button == &tabButtons_[k] && controller != nullptr) {
            // Focusing a sack clears its marker, which stops the pulsing of its tab.
            controller->GetInventoryCtrl().SetFocusedSack(static_cast<int32_t>(k));
            controller->GetInventoryCtrl().SetSackMarker(false, static_cast<int32_t>(k));
        }
    }
}

// Appends to the list without emptying it, in the order armour, hands, rings. Two boxes can match
// one item, so the caller must expect more than one entry. The pointers lead to widgets inside the
// pane and must not outlive it.
void UIInventoryPane::CollectComparisonWidgets(const Item& item, std::vector<UIItem*>& list) {
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&head_, &neck_, &upperBody_, &lowerBody_, &forearm_}) {
        if (box->IsSameSlotType(item)) {
            list.push_back(&box->GetItemWidget());
        }
    }
    hands_.CollectSameSlotType(item, list);
    for (UIEquipBox* box : std::initializer_list<UIEquipBox*>{&finger1_, &finger2_}) {
        if (box->IsSameSlotType(item)) {
            list.push_back(&box->GetItemWidget());
        }
    }
}

// Passes a press to the box of a slot type without a pointer position. Both hand slots go to the
// pair, which chooses the hand itself, so 8 and 9 behave alike. A type outside 1 to 9 returns
// false.
bool UIInventoryPane::RouteToEquipBox(int32_t slotType, bool pickUp, bool primary, UIWidget** hitWidget) {
    if (slotType == 8 || slotType == 9) {
        return hands_.RouteToHands(pickUp, primary, hitWidget);
    }
    UIEquipBox* box = slotType >= 1 && slotType <= 7 ? GetBox(slotType) : nullptr;
    return box != nullptr && box->HandleBoxPointer(pickUp, primary, hitWidget, false);
}

} // namespace GAME
