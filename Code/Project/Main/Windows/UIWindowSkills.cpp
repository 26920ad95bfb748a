/*
 * Runs a window of two tabs, each holding at most one pane: the skills of one mastery or the
 * choice of a mastery. Update first calls SyncPanes, which compares the player's masteries with
 * the panes and has SetPane build the missing ones; then only the current tab's pane is updated,
 * drawn and given input. A replaced pane is parked in retired_ until the next SyncPanes, so it
 * outlives the call that replaced it. Buttons come back through OnButtonEvent and close the window
 * through SetOpen, which also holds gameplay and ends reallocation.
 */
#include "Main/Windows/UIWindowSkills.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UISkillPane.h"

namespace GAME {

namespace {

/// The pane index of each mastery number.
constexpr std::array<int32_t, 8> kPaneOfMastery{6, 7, 4, 5, 3, 2, 1, 0};

} // namespace

UIWindowSkills::UIWindowSkills() {
    // The tabs sit in a group of their own, apart from the buttons that leave the window; both
    // groups report to OnButtonEvent.
    tabGroup_.AddButton(&tabButtons_[0], this);
    tabGroup_.AddButton(&tabButtons_[1], this);
    tabButtons_[0].SetDown(true);
    buttonGroup_.AddButton(&closeButton_, this);
    buttonGroup_.AddButton(&inventoryButton_, this);
    buttonGroup_.AddButton(&questButton_, this);
    AddResourcePart(baseBitmap_);
    AddResourcePart(reallocBaseBitmap_);
    for (size_t tab = 0; tab < 2; ++tab) {
        AddResourcePart(tabHide_[tab]);
        AddResourcePart(reallocTabHide_[tab]);
        AddResourcePart(tabButtons_[tab]);
    }
    AddResourcePart(closeButton_);
    AddResourcePart(inventoryButton_);
    AddResourcePart(questButton_);
    AddResourcePart(skillButton_);
    AddResourcePart(levelUpBitmap_);
}

UIWindowSkills::~UIWindowSkills() = default;

// Mastery 0 gives pane 6 and mastery 7 gives pane 0. A number outside 0 to 7 gives -1, which
// SetPane takes as a request to leave the tab empty.
int32_t UIWindowSkills::PaneIndexOfMastery(int32_t mastery) {
    return mastery >= 0 && mastery < static_cast<int32_t>(kPaneOfMastery.size())
               ? kPaneOfMastery[static_cast<size_t>(mastery)]
               : -1;
}

void UIWindowSkills::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    recordName_ = recordName;
    UIWidgetWindow::LoadFromRecord(recordName);
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    baseBitmap_.LoadFromRecord(table.GetString("skillsBaseBitmap", ""));
    reallocBaseBitmap_.LoadFromRecord(table.GetString("skillsReallocBaseBitmap", ""));
    tabHide_[0].LoadFromRecord(table.GetString("skillsTab1HideBitmap", ""));
    tabHide_[1].LoadFromRecord(table.GetString("skillsTab2HideBitmap", ""));
    reallocTabHide_[0].LoadFromRecord(table.GetString("skillsReallocTab1HideBitmap", ""));
    reallocTabHide_[1].LoadFromRecord(table.GetString("skillsReallocTab2HideBitmap", ""));
    tabButtons_[0].LoadFromRecord(table.GetString("skillsTab1Button", ""));
    tabButtons_[1].LoadFromRecord(table.GetString("skillsTab2Button", ""));
    closeButton_.LoadFromRecord(table.GetString("skillsCloseButton", ""));
    inventoryButton_.LoadFromRecord(table.GetString("inventoryButton", ""));
    questButton_.LoadFromRecord(table.GetString("questButton", ""));
    skillButton_.LoadFromRecord(table.GetString("skillButton", ""));
    activeLabels_[0].LoadFromRecord(table.GetString("skillsTab1ButtonTextActive", ""));
    activeLabels_[1].LoadFromRecord(table.GetString("skillsTab2ButtonTextActive", ""));
    inactiveLabels_[0].LoadFromRecord(table.GetString("skillsTab1ButtonTextDisabled", ""));
    inactiveLabels_[1].LoadFromRecord(table.GetString("skillsTab2ButtonTextDisabled", ""));
    // Emptied first so that names from an earlier record cannot linger when this one lacks the
    // lists.
    upNames_.clear();
    downNames_.clear();
    table.GetStringArray("skillsMasterySelectedButtonUpNames", upNames_);
    table.GetStringArray("skillsMasterySelectedButtonDownNames", downNames_);
    const std::string selectionPulse = table.GetString("skillsSelectedMasteryDescriptionPulseInfo", "");
    // A pulse is created once and survives a reload, so its running phase is kept.
    if (selectionPulse_ == nullptr && !selectionPulse.empty()) {
        selectionPulse_ = std::make_unique<ColorPulse>(selectionPulse);
    }
    levelUpBitmap_.LoadFromRecord(table.GetString("characterLvlUpBitmap", ""));
    levelUpBitmap_.ScaleSize(kLevelUpBitmapScale);
    const std::string levelUpPulse = table.GetString("lvlUpColorPulse", "");
    if (levelUpPulse_ == nullptr && !levelUpPulse.empty()) {
        levelUpPulse_ = std::make_unique<ColorPulse>(levelUpPulse);
    }
    // Entry 0 of both lists is the picture of the mastery choice; the tabs wear it until SetPane
    // gives them a mastery's own.
    for (size_t tab = 0; tab < 2; ++tab) {
        if (!upNames_.empty()) {
            tabButtons_[tab].SetUpBitmap(upNames_[0]);
        }
        if (!downNames_.empty()) {
            tabButtons_[tab].SetDownBitmap(downNames_[0]);
        }
    }
    // The order is that of the pane indexes, because SetPane picks the record of a pane by its
    // index alone.
    static constexpr std::array<const char*, kPaneRecordCount> kPaneKeys{
        "skillCtrlPane1", "skillCtrlPane2", "skillCtrlPane3", "skillCtrlPane4",     "skillCtrlPane5",
        "skillCtrlPane6", "skillCtrlPane7", "skillCtrlPane8", "masterySelectWindow"};
    for (size_t i = 0; i < kPaneRecordCount; ++i) {
        paneRecords_[i] = table.GetString(kPaneKeys[i], "");
    }
}

Rect UIWindowSkills::GetRect() const {
    // The normal base bitmap gives the bounds in reallocation mode as well, although another one
    // is drawn then.
    return baseBitmap_.GetRect();
}

void UIWindowSkills::SetTabTitle(int32_t tab, const std::wstring& title) {
    if (tab != 0 && tab != 1) {
        return;
    }
    // Both labels get the same text because Render switches between them as the tab becomes active
    // or inactive.
    activeLabels_[static_cast<size_t>(tab)].SetText(title);
    inactiveLabels_[static_cast<size_t>(tab)].SetText(title);
}

// Replaces the pane of a tab. The old pane is retired before the index is checked, so an index out
// of range empties the tab, and a tab other than 0 or 1 changes nothing.
void UIWindowSkills::SetPane(int32_t tab, int32_t paneIndex) {
    if (tab != 0 && tab != 1) {
        return;
    }
    auto& slot = panes_[static_cast<size_t>(tab)];
    if (slot != nullptr) {
        slot->Retire();
        // The old pane may be the one whose code is running now, so it is parked instead of
        // destroyed. The move leaves the slot null.
        retired_.push_back(std::move(slot));
    }
    if (paneIndex < 0 || paneIndex > kSelectionPane) {
        return;
    }
    size_t bitmapEntry = 0;
    if (paneIndex == kSelectionPane) {
        slot = std::make_unique<UIMasteryPane>();
    } else {
        slot = std::make_unique<UISkillPane>(paneIndex);
        // Shifted by one because entry 0 belongs to the mastery choice: mastery 0 has pane 6 and
        // so uses entry 7.
        bitmapEntry = static_cast<size_t>(paneIndex) + 1;
    }
    slot->SetParentWindow(this);
    slot->SetTabIndex(tab);
    slot->LoadFromRecord(paneRecords_[static_cast<size_t>(paneIndex)]);
    // This is the only place where a pane learns its player, and a mode set before the pane
    // existed reaches it here too.
    slot->SetPlayerId(playerId_);
    slot->SetInterface(GetInGameUI());
    slot->SetReallocationMode(reallocation_);
    // Tells a new choice in the second tab at once which mastery the first tab holds; later
    // changes are passed on by SyncPanes.
    if (tab == 1 && paneIndex == kSelectionPane && panes_[0] != nullptr) {
        slot->SetOtherTabMastery(panes_[0]->GetMasteryIndex());
    }
    // A list too short for the entry gives the tab no picture of its own.
    if (bitmapEntry < downNames_.size()) {
        tabButtons_[static_cast<size_t>(tab)].SetDownBitmap(downNames_[bitmapEntry]);
    }
    if (bitmapEntry < upNames_.size()) {
        tabButtons_[static_cast<size_t>(tab)].SetUpBitmap(upNames_[bitmapEntry]);
    }
}

// The tab must be 0 or 1, since currentTab_ indexes panes_ unchecked elsewhere.
void UIWindowSkills::SelectTab(int32_t tab) {
    currentTab_ = tab;
    tabButtons_[0].SetDown(tab == 0);
    tabButtons_[1].SetDown(tab == 1);
}

// Fills empty tabs only; a pane that exists is never rebuilt here, just told the mastery of the
// other tab. With two masteries allowed and one learned, tab 0 gets its skills and tab 1 the
// choice. With none learned both tabs get the choice, and with one allowed tab 1 stays empty.
void UIWindowSkills::SyncPanes() {
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    if (player != nullptr) {
        SkillManager& skills = player->GetSkillManager();
        std::vector<int32_t> masteries;
        skills.GetLearnedMasteryKinds(masteries);
        const auto allowed = static_cast<int32_t>(skills.GetMasteriesAllowed());
        if (panes_[0] == nullptr) {
            if (!masteries.empty()) {
                SetPane(0, PaneIndexOfMastery(masteries[0]));
            } else if (allowed > 0) {
                SetPane(0, kSelectionPane);
            }
        } else if (panes_[1] != nullptr) {
            panes_[0]->SetOtherTabMastery(panes_[1]->GetMasteryIndex());
        }
        if (panes_[1] == nullptr) {
            if (masteries.size() >= 2) {
                SetPane(1, PaneIndexOfMastery(masteries[1]));
            } else if (allowed > 1) {
                SetPane(1, kSelectionPane);
                // A second choice has just become available beside a learned mastery, so the
                // window turns to it. When the first tab is itself a choice, the current tab
                // stays.
                if (panes_[0] != nullptr && panes_[0]->GetKind() == UISkillWindowPane::Kind::Skill) {
                    SelectTab(1);
                }
            }
        } else if (panes_[0] != nullptr) {
            panes_[1]->SetOtherTabMastery(panes_[0]->GetMasteryIndex());
        }
    }
    // Runs even without a player. Update calls this before any pane code, so panes replaced during
    // the last frame or event are no longer in use here.
    retired_.clear();
}

void UIWindowSkills::SetPlayerId(uint32_t playerId) {
    playerId_ = playerId;
    SyncPanes();
    // Panes hold the id they were built with, so they are dropped; the next Update of the open
    // window builds new ones for this player.
    ReleaseResources();
}

// Reaches the panes that exist; SetPane hands the stored mode to later ones. The buttons are not
// touched here but in SetOpen, so the mode has to be set before opening.
void UIWindowSkills::SetReallocationMode(bool on) {
    reallocation_ = on;
    for (auto& pane : panes_) {
        if (pane != nullptr) {
            pane->SetReallocationMode(on);
        }
    }
}

void UIWindowSkills::OnOpen() {
    for (auto& pane : panes_) {
        if (pane != nullptr) {
            pane->OnOpen();
        }
    }
    Player* player = playerId_ != 0 ? ObjectManager::Instance().GetObject<Player>(playerId_) : nullptr;
    // Taken once at opening, so points gained or spent while the window stays open do not change
    // the picture.
    levelUpShown_ = player != nullptr && player->GetAttributePoints() > 0;
}

void UIWindowSkills::OnClose() {
    for (auto& pane : panes_) {
        if (pane != nullptr) {
            pane->OnClose();
        }
    }
}

void UIWindowSkills::ReleaseResources() {
    UIWidgetWindow::ReleaseResources();
    // The panes are destroyed on the spot, without passing through retired_, so this must not be
    // called from a pane's own code.
    panes_[0].reset();
    panes_[1].reset();
}

void UIWindowSkills::SetOpen(bool open) {
    // Only a real change goes on, so that each hold of gameplay is matched by one release.
    if (open == IsOpen()) {
        return;
    }
    UIWidgetWindow::SetOpen(open);
    TheGameEngine().HoldGameplay(open);
    for (auto& pane : panes_) {
        if (pane != nullptr) {
            // Done on opening and on closing alike, so pending changes never carry over from one
            // session to the next.
            pane->ClearPendingChanges();
        }
    }
    if (!open) {
        // The mode ends with the window, so the next opening is a normal one unless the mode is
        // set again.
        SetReallocationMode(false);
        if (reallocatorId_ != 0) {
            if (auto* npc = ObjectManager::Instance().GetObject<NpcSkillReallocator>(reallocatorId_)) {
                npc->SayGoodbye();
            }
            // Cleared so that a later normal closing neither says goodbye nor saves. The save
            // itself happens even when the character can no longer be found.
            reallocatorId_ = 0;
            TheGameEngine().SavePlayer();
        }
        return;
    }
    // Reallocation has to be finished or left through the close button, so the ways to the other
    // windows are disabled; a normal opening enables them again.
    if (reallocation_) {
        TheGameEngine().UnlockTutorial(kReallocationTutorialPage, true);
        inventoryButton_.SetDisabled(true, true);
        questButton_.SetDisabled(true, true);
    } else {
        inventoryButton_.SetDisabled(false, false);
        questButton_.SetDisabled(false, false);
    }
    for (auto& pane : panes_) {
        if (pane != nullptr) {
            pane->OnOpen();
        }
    }
}

void UIWindowSkills::Update(uint32_t elapsedMs) {
    if (!IsOpen()) {
        return;
    }
    // Comes before the pane is fetched, because it may create the pane or change the current tab.
    SyncPanes();
    if (UISkillWindowPane* pane = panes_[static_cast<size_t>(currentTab_)].get()) {
        pane->Update(elapsedMs);
    }
    // Read before the pulse advances, so the labels go by its state at the start of this update.
    const bool pulsing = selectionPulse_ != nullptr && selectionPulse_->IsActive();
    std::array<float, 4> pulseColour{1.0f, 1.0f, 1.0f, 1.0f};
    if (selectionPulse_ != nullptr) {
        pulseColour = selectionPulse_->Update(static_cast<int32_t>(elapsedMs));
    }
    for (int32_t tab = 0; tab < 2; ++tab) {
        const UISkillWindowPane* pane = panes_[static_cast<size_t>(tab)].get();
        // Only a tab that offers a choice and is not in front pulses. The colour is stored in both
        // labels but takes effect only where the own colour is switched on.
        const bool waiting = pane != nullptr && pane->GetKind() == UISkillWindowPane::Kind::MasterySelection &&
                             pulsing && currentTab_ != tab;
        UITextString& label = inactiveLabels_[static_cast<size_t>(tab)];
        label.SetColor(pulseColour);
        label.SetUseOwnColor(waiting);
    }
    // The panes are asked for the mode here, not the window's own flag, so nothing happens while
    // both tabs are empty.
    const bool reallocating = (panes_[0] != nullptr && panes_[0]->IsReallocationMode()) ||
                              (panes_[1] != nullptr && panes_[1]->IsReallocationMode());
    if (reallocating) {
        for (int32_t tab = 0; tab < 2; ++tab) {
            const UISkillWindowPane* pane = panes_[static_cast<size_t>(tab)].get();
            if (pane != nullptr && pane->GetKind() == UISkillWindowPane::Kind::MasterySelection) {
                tabButtons_[static_cast<size_t>(tab)].SetDisabled(true, true);
                // Moves away from a tab that offers a choice. If both tabs do, tab 0 first hands
                // over to tab 1, which then hands back, so the window ends on tab 0.
                if (currentTab_ == tab) {
                    SelectTab(1 - tab);
                }
            }
        }
    }
    if (levelUpPulse_ != nullptr) {
        levelUpColour_ = levelUpPulse_->Update(static_cast<int32_t>(elapsedMs));
    }
}

bool UIWindowSkills::IsTabLabelPulsing(int32_t tab) const {
    // The label's own-colour flag doubles as the pulsing state, so the answer dates from the last
    // Update while open. The tab must be 0 or 1.
    return inactiveLabels_[static_cast<size_t>(tab)].GetUseOwnColor();
}

const std::wstring& UIWindowSkills::GetTabLabel(int32_t tab, bool active) const {
    return (active ? activeLabels_ : inactiveLabels_)[static_cast<size_t>(tab)].GetText();
}

void UIWindowSkills::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, origin, scale, alpha);
    const Vec2 content = ContentOrigin(origin);
    const float u = ContentScale(scale);
    // The content is scaled by one factor on both axes, and HandlePointerEvent derives the same
    // origin and factor, so hits match what is drawn.
    const Vec2 s{u, u};
    (reallocation_ ? reallocBaseBitmap_ : baseBitmap_).Render(canvas, content, s, alpha);
    tabButtons_[0].Render(canvas, content, s, alpha);
    tabButtons_[1].Render(canvas, content, s, alpha);
    // Labels are drawn after the pane so that they stay on top. Without a second pane, tab 1 is
    // covered by a hide bitmap in place of its label.
    if (currentTab_ == 1) {
        if (panes_[1] != nullptr) {
            panes_[1]->Render(canvas, content, s, alpha);
        }
        inactiveLabels_[0].Render(canvas, content, s, alpha);
        activeLabels_[1].Render(canvas, content, s, alpha);
    } else {
        if (panes_[0] != nullptr) {
            panes_[0]->Render(canvas, content, s, alpha);
        }
        activeLabels_[0].Render(canvas, content, s, alpha);
        if (panes_[1] != nullptr) {
            inactiveLabels_[1].Render(canvas, content, s, alpha);
        } else {
            (reallocation_ ? reallocTabHide_[1] : tabHide_[1]).Render(canvas, content, s, alpha);
        }
    }
    // Covers the tabs that offer a choice and leaves only the close button; the early return skips
    // the other window buttons and the level-up picture.
    if (reallocation_) {
        for (size_t tab = 0; tab < 2; ++tab) {
            if (panes_[tab] != nullptr && panes_[tab]->GetKind() == UISkillWindowPane::Kind::MasterySelection) {
                reallocTabHide_[tab].Render(canvas, content, s, alpha);
            }
        }
        closeButton_.Render(canvas, content, s, alpha);
        return;
    }
    inventoryButton_.Render(canvas, content, s, alpha);
    skillButton_.Render(canvas, content, s, alpha);
    questButton_.Render(canvas, content, s, alpha);
    if (levelUpShown_) {
        // The pulse's alpha replaces the window's, so the picture fades at its own pace.
        levelUpBitmap_.Render(canvas, content, s, levelUpColour_[3]);
    }
    closeButton_.Render(canvas, content, s, alpha);
}

bool UIWindowSkills::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                        Vec2 scale) {
    if (!IsOpen()) {
        return false;
    }
    // A running pinch swallows the event, so that moving fingers press no button.
    if (IsPinchActive()) {
        return true;
    }
    const Vec2 content = ContentOrigin(origin);
    const float u = ContentScale(scale);
    const Vec2 s{u, u};
    const Rect base = baseBitmap_.GetRect();
    // The window claims the hit first; the buttons and the pane get the same pointer afterwards
    // and can put a more exact widget in its place.
    if (hitWidget != nullptr && RectContainsPoint(ScreenRect(base, content, {0.0f, 0.0f}, s), Vec2{event.x, event.y})) {
        *hitWidget = this;
    }
    UIWidgetWindow::HandlePointerEvent(event, origin, hitWidget, scale);
    tabGroup_.HandlePointerEvent(event, content, hitWidget, s);
    buttonGroup_.HandlePointerEvent(event, content, hitWidget, s);
    // Read after the tab buttons have had the event, so a switch made while they handled it
    // decides which pane gets it.
    if (UISkillWindowPane* pane = panes_[static_cast<size_t>(currentTab_)].get()) {
        pane->HandlePointerEvent(event, content, hitWidget, s);
    }
    // An open window takes every pointer event, even one beside its base bitmap.
    return true;
}

bool UIWindowSkills::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

bool UIWindowSkills::HandleCancel() {
    // Cancel works through the close button instead of closing directly, so both ways out share
    // one path.
    return ClickCloseOnCancel(buttonGroup_, closeButton_);
}

void UIWindowSkills::OnButtonEvent(int32_t kind, UIButton* button) {
    UIPlayerHud* hud = GetInGameUI() != nullptr ? GetInGameUI()->GetPlayerHud() : nullptr;
    if (kind == 1) {
        if (button == &closeButton_) {
            SetOpen(false);
        } else if (button == &inventoryButton_) {
            // Closes first, so gameplay is released and any reallocation ended before the next
            // window opens. This half works without a HUD.
            SetOpen(false);
            if (hud != nullptr) {
                hud->OpenCharacterWindow();
            }
        } else if (button == &questButton_) {
            SetOpen(false);
            if (hud != nullptr) {
                hud->OpenQuestWindow();
            }
        }
        return;
    }
    if (kind == 0) {
        if (button == &tabButtons_[0]) {
            SelectTab(0);
        } else if (button == &tabButtons_[1]) {
            // With no second pane the press falls back to tab 0, and SelectTab then puts both
            // buttons back in the right state.
            SelectTab(panes_[1] != nullptr ? 1 : 0);
        }
    }
}

} // namespace GAME
