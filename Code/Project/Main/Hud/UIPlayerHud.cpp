/*
 * Runs the in-game HUD: Update carries the state of the player and the game engine into bars,
 * pulses, buttons and windows, PrepareSurfaces readies the portrait and the compass map, and
 * Render draws everything from back to front. The player is kept as an id and looked up when
 * needed, so code here has to cope with a null player. BuildLists gathers the member widgets into
 * plain pointer lists that Update walks. The functions that open a main window first close the
 * windows it cannot share the screen with. Pausing goes through SetPaused, which also sets the
 * target of the dim that Update fades and Render draws.
 */
#include "Main/Hud/UIPlayerHud.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUI.h"
#include "Utility/Strings/Strings.h"
#include "Utility/Time/Clocks.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr int32_t kMaxLifeAttribute = 4;
constexpr int32_t kMaxManaAttribute = 5;
constexpr int32_t kReservedManaAttribute = 8;
constexpr int32_t kReservedManaReduction = 9;
/// The dim fades at 1.0 a second; a frame without time moves it this much.
constexpr float kDimPerMs = 0.001f;
constexpr float kDimStillFrameStep = 0.05f;
constexpr float kCaptionGap = 10.0f;

/// The key-binding action of each window toggle's rollover.
constexpr std::array<int32_t, 9> kToggleActions{
    HudAction::kQuestWindow,   HudAction::kPartyWindow, HudAction::kCharacterWindow, HudAction::kSkillWindow, 0,
    HudAction::kOptionsWindow, HudAction::kMapWindow,   HudAction::kHelpWindow,      HudAction::kChatWindow};

bool IsNetworkGame() {
    return TheEngine().IsNetworkGame();
}

} // namespace

// Only the first call has an effect: a later one with another record changes neither the pulse nor
// the record that Restart builds from.
void HudPulse::Create(const std::string& recordName) {
    if (pulse == nullptr) {
        record = recordName;
        pulse = std::make_unique<ColorPulse>(recordName);
    }
}

// Builds a new ColorPulse from the remembered record, so pointers to the old one are no longer
// valid afterwards. Without a created pulse it does nothing.
void HudPulse::Restart() {
    if (pulse != nullptr) {
        pulse = std::make_unique<ColorPulse>(record);
    }
}

// Meant to be called every frame with the current condition. The pulse restarts only when the
// condition turns from false to true, which is why active is set after the test; restarting on
// every true would hold the pulse at its first moment.
void HudPulse::Follow(bool on) {
    if (on && !active) {
        Restart();
    }
    active = on;
}

// While inactive the pulse stands still and colour keeps its last value.
void HudPulse::Advance(int32_t elapsedMs) {
    if (active && pulse != nullptr) {
        colour = pulse->Update(elapsedMs);
    }
}

UIPlayerHud::UIPlayerHud() {
    for (int32_t i = 0; i < kHotSlotCount; ++i) {
        // Slot i listens to kHotSlotSelect1 + i, so the select actions have to be numbered without
        // gaps: slot 3 takes kHotSlotSelect1 + 3.
        hotSlots_[static_cast<size_t>(i)] = std::make_unique<UIHotSlot>(i, HudAction::kHotSlotSelect1 + i);
    }
    for (size_t i = 0; i < kToggleCount; ++i) {
        toggles_[i].rollover = i == kCompassToggle ? std::make_unique<UIHeadingPlusDescriptionRollover>()
                                                   : std::make_unique<UIButtonWithKeybindingRollover>();
        // The cast fails for the compass toggle, whose rollover has no key binding, so its entry
        // in kToggleActions is not read. The table needs an entry for every other index below
        // kToggleCount.
        if (auto* keyed = dynamic_cast<UIButtonWithKeybindingRollover*>(toggles_[i].rollover.get())) {
            keyed->SetKeyBindingAction(kToggleActions[i]);
        }
    }
    // Stays hidden until PulseQuestToggle(true) shows it.
    toggles_[kQuestToggle].button.SetHidden(true);
    RegisterGameEventHandlers();
    // Comes after the hot slots are made, because the lists store their addresses.
    BuildLists();

    momentaryGroup_.AddButton(&weaponSwapButton_, this);
    momentaryGroup_.AddButton(&portalStoneButton_, this);
    momentaryGroup_.AddButton(&portalStoneOrangeButton_, this);
    momentaryGroup_.AddButton(&mapButton_, this);
    momentaryGroup_.AddButton(&altOffButton_, this);
    momentaryGroup_.AddButton(&altOnButton_, this);
    momentaryGroup_.AddButton(&pageSwapButton_, this);
    momentaryGroup_.AddButton(&levelUpButton_, this);
    // The kind of game is read here and in BuildLists, at construction only, so it must be settled
    // before the HUD is made. Outside a network game the chat and party toggles are in neither the
    // button group nor the child list.
    if (IsNetworkGame()) {
        toggleGroup_.AddButton(&toggles_[kChatToggle].button, this);
        toggleGroup_.AddButton(&toggles_[kPartyToggle].button, this);
    }
    toggleGroup_.AddButton(&menuButton_, this);

    chatWindow_.SetOwner(this);
    characterWindow_.SetOwner(this);
    skillsWindow_.SetOwner(this);
    questWindow_.SetOwner(this);
    questWindow_.SetPlayerHud(this);
    tradeWindow_.SetOwner(this);
    tradeWindow_.SetPlayerHud(this);
    slotSelect_.SetOwner(this);
    slotSelect_.SetRollOverManager(&rollOverManager_);
    exitWindow_.SetOwner(this);
    exitWindow_.SetPlayerHud(this);
    partyWindow_.SetOwner(this);
    partyWindow_.SetPlayerHud(this);
    statusManager_.SetOwner(this);
    statusManager_.SetPlayerHud(this);
    detailMap_.SetOwner(this);
    worldMap_.SetOwner(this);
    optionsWindow_.SetOwner(this);
    optionsWindow_.SetPlayerHud(this);
    tutorialWindow_.SetOwner(this);
    helpBook_.SetOwner(this);
    helpBook_.SetPlayerHud(this);
    notifications_.SetOwner(this);
    notifications_.SetPlayerHud(this);
    dialogManager_.SetOwner(this);
    notifications_.SetOpen(true);

    portalStoneRollover_.SetKeyBindingAction(HudAction::kPortalStone);
    weaponSwapRollover_.SetKeyBindingAction(HudAction::kWeaponSwap);
    weaponSwapRolloverSpecial_.SetKeyBindingAction(HudAction::kWeaponSwap);
    // Counts updates, not milliseconds; Update takes one off in each frame in which input is not
    // blocked.
    networkStartCountdown_ = kNetworkStartCountdown;
    // Slots 4 to 7 start out hidden; the others keep the state they were made with.
    for (int32_t i = 4; i < 8; ++i) {
        hotSlots_[static_cast<size_t>(i)]->SetShown(false);
    }
    aimingLine_.SetVisible(false);
}

UIPlayerHud::~UIPlayerHud() {
    // A window that hid the world must not leave it hidden for the next game.
    if (characterWindow_.IsOpen() || questWindow_.IsOpen() || skillsWindow_.IsOpen() || detailMap_.IsOpen()) {
        if (GraphicsEngine* graphics = GetGraphicsEngine()) {
            graphics->SetRenderingEnabled(true);
        }
    }
    // The rollover lets go of its widget before the banners and dialog windows are destroyed.
    rollOverManager_.SetRolloverWidget(nullptr);
    banners_.clear();
    deferredDelete_.clear();
    CloseDialogWindow(nullptr);
    closedDialogWindows_.clear();
}

// Fills the three lists of pointers to widgets that the HUD owns elsewhere. The order is the order
// of updating, and a widget left out of children_ and windows_ gets no update from those loops.
// Drawing does not use these lists: Render names its widgets one by one.
void UIPlayerHud::BuildLists() {
    levelUpButton_.SetHidden(false);
    children_ = {&statusIcons_, &manaReserveBar_, &manaBar_,   &healthBar_,        &experienceBar_,  &charLevelBox_,
                 &menuText_,    &attackText_,     &slotsText_, &weaponSwapButton_, &pageSwapButton_, &primaryHotSlot_};
    for (const auto& slot : hotSlots_) {
        children_.push_back(slot.get());
    }
    for (UIWidget* widget :
         std::initializer_list<UIWidget*>{&portalStoneButton_, &portalStoneOrangeButton_, &altOffButton_, &altOnButton_,
                                          &menuButton_, &mapButton_, &levelUpButton_}) {
        children_.push_back(widget);
    }
    children_.push_back(&portrait_);
    if (IsNetworkGame()) {
        children_.push_back(&toggles_[kPartyToggle].button);
        children_.push_back(&toggles_[kChatToggle].button);
    }
    children_.push_back(&toggles_[kHelpToggle].button);
    children_.push_back(&momentaryGroup_);
    children_.push_back(&toggleGroup_);
    compass_.SetCompassMode(true);
    compass_.SetOwnerHud(this);
    compass_.AdjustZoom(-100.0f);
    compass_.SetViewFactors({kCompassViewFactor, kCompassViewFactor});
    children_.push_back(&compass_);

    // The secondary hot slot is not in this list, so UpdateButtons has to lock it separately.
    hotSlotList_ = {&primaryHotSlot_};
    for (const auto& slot : hotSlots_) {
        hotSlotList_.push_back(slot.get());
    }
    // The trade window stands over the character window's statistics page: it takes the touches
    // on it first.
    windows_ = {&tutorialWindow_, &tradeWindow_, &characterWindow_, &questWindow_, &skillsWindow_,
                &detailMap_,      &exitWindow_,  &partyWindow_,     &worldMap_,    &notifications_,
                &optionsWindow_,  &chatWindow_,  &slotSelect_,      &helpBook_};
}

// Hands the root on by hand, widget by widget. A new window or rollover that needs the root has to
// be added here, just as a new window needs its SetOwner call in the constructor.
void UIPlayerHud::SetInGameUI(InGameUI* inGameUI) {
    UIWidgetWindow::SetInGameUI(inGameUI);
    primaryHotSlot_.SetInGameUI(inGameUI);
    secondaryHotSlot_.SetInGameUI(inGameUI);
    for (const auto& slot : hotSlots_) {
        slot->SetInGameUI(inGameUI);
    }
    statusIcons_.SetInGameUI(inGameUI);
    characterWindow_.SetInGameUI(inGameUI);
    questWindow_.SetInGameUI(inGameUI);
    tradeWindow_.SetInGameUI(inGameUI);
    skillsWindow_.SetInGameUI(inGameUI);
    exitWindow_.SetInGameUI(inGameUI);
    partyWindow_.SetInGameUI(inGameUI);
    statusManager_.SetInGameUI(inGameUI);
    tutorialWindow_.SetInGameUI(inGameUI);
    helpBook_.SetInGameUI(inGameUI);
    notifications_.SetInGameUI(inGameUI);
    optionsWindow_.SetInGameUI(inGameUI);
    dialogManager_.SetInGameUI(inGameUI);
    slotSelect_.SetInGameUI(inGameUI);
    detailMap_.SetInGameUI(inGameUI);
    chatWindow_.SetInGameUI(inGameUI);
    worldMap_.SetInGameUI(inGameUI);
    detailMap_.SetOwnerHud(this);
    for (UIRolloverDescription* rollover : std::initializer_list<UIRolloverDescription*>{
             &experienceRollover_, &manaRollover_, &healthRollover_, &levelUpRollover_, &portalStoneRollover_,
             &weaponSwapRollover_, &weaponSwapRolloverSpecial_}) {
        rollover->SetInGameUI(inGameUI);
    }
}

// The id is stored first because RefreshPortrait, at the end, looks the player up through it.
// Widgets that keep an id of their own are told here, so the player must not be changed by writing
// playerId_ alone.
void UIPlayerHud::SetPlayer(uint32_t playerId) {
    playerId_ = playerId;
    healthBarManager_.SetTargetId(playerId);
    manaBarManager_.SetTargetId(playerId);
    experienceBarManager_.SetTargetId(playerId);
    primaryHotSlot_.SetPlayer(playerId);
    secondaryHotSlot_.SetPlayer(playerId);
    for (const auto& slot : hotSlots_) {
        slot->SetPlayer(playerId);
    }
    statusIcons_.SetPlayer(playerId);
    characterWindow_.SetPlayerId(playerId);
    skillsWindow_.SetPlayerId(playerId);
    slotSelect_.SetPlayer(playerId);
    RefreshPortrait();
}

void UIPlayerHud::RefreshPortrait() {
    // The player builds its preview anew when its looks change, so the portrait takes the current
    // one each time.
    const Player* player = FindPlayer();
    portrait_.SetRegion(player != nullptr ? player->GetPreviewRegion() : nullptr);
    portrait_.SetActor(player != nullptr ? player->GetPreviewActor() : nullptr);
    // The preview id depends on the object being found, not on the id being set: with an id whose
    // player does not exist yet, the portrait gets 0 along with its null region and actor.
    portrait_.SetPreviewPlayerId(player != nullptr ? playerId_ : 0);
    portrait_.MarkDirty();
}

// Null when no id is set or no such player exists at the moment. The pointer is meant for the
// current call only; the HUD keeps the id.
Player* UIPlayerHud::FindPlayer() const {
    return playerId_ == 0 ? nullptr : ObjectManager::Instance().GetObject<Player>(playerId_);
}

bool UIPlayerHud::IsInputBlocked() const {
    return TheGameEngine().IsPlayerInputBlocked();
}

// --- Frame ---

void UIPlayerHud::Update(uint32_t elapsedMs) {
    const auto dt = static_cast<int32_t>(elapsedMs);
    // Worked out in signed numbers so that a long frame ends at 0: with 10 ms left and a frame of
    // 16 ms, the -6 becomes 0.
    pageSwapGlowMs_ = std::max(0, pageSwapGlowMs_ - dt);
    Player* player = FindPlayer();
    // Update only ever hides the line; showing it is left to whoever aims.
    if (player == nullptr || !player->GetHotSlotCtrl().IsTargeting()) {
        aimingLine_.SetVisible(false);
    }
    UpdateBars(player);
    // Done once, in the first update that finds a player, since the state is kept on the player.
    // It is set one step back in the cycle 0, 1, 2 before the toggle is called: 0 becomes 2, 1
    // becomes 0 and 2 becomes 1.
    if (player != nullptr && !compassStarted_) {
        const int32_t mode = player->GetCompassState();
        player->SetCompassState(mode < 1 ? 2 : mode - 1);
        ToggleCompass();
        compassStarted_ = true;
    }

    // The bars, the status manager and the dim stand before the test for blocked input, so they go
    // on while the rest of the HUD is held.
    statusManager_.Update(elapsedMs);

    StepDim(dt);
    // While input is blocked the pause is lifted and, of the windows, only the tutorial is
    // updated. Pulses, buttons, banners and dialogs stay as they were until input returns.
    if (IsInputBlocked()) {
        tutorialWindow_.Update(elapsedMs);
        SetPaused(false);
        // No pointer event reaches the HUD while input is held back, so a box that stood when
        // the hero fell or set off would stay where the pointer no longer is, with what it said
        // then.
        rollOverManager_.SetRolloverWidget(nullptr);
        return;
    }

    if (networkStartCountdown_ > 0) {
        --networkStartCountdown_;
        // The counter stops at 0, so the page is unlocked once at most. A game that is not a
        // network game counts down too, but unlocks nothing.
        if (networkStartCountdown_ == 0 && IsNetworkGame()) {
            TheGameEngine().UnlockTutorial(kNetworkTutorialPage, true);
        }
    }

    // Banners and dialog windows put aside earlier are destroyed here, before this frame's updates
    // call into any widget, so none of them is deleted from inside its own update.
    deferredDelete_.clear();
    closedDialogWindows_.clear();

    // The trade window follows the trade manager every frame. Closing it by hand, as
    // CloseMainWindows does, lasts only until the next update if the trade is still going on.
    const TradeManager* trades = TheGameEngine().GetTradeManager();
    tradeWindow_.SetOpen(trades != nullptr && trades->IsTrading());

    const bool anyTutorial = !TheGameEngine().GetTutorialUnlockOrder().empty();
    toggles_[kHelpToggle].button.SetHidden(!anyTutorial);
    toggles_[kHelpToggle].button.SetDisabled(!anyTutorial, false);

    AdvancePulses(dt);
    // A tip would stand over a window in use and take its touches: it gives way to the windows
    // that fill the screen, and to the story text at the end of the game, which it would cover.
    const bool storyShown = dialogWindow_ != nullptr && dialogWindow_->IsNoInput() && dialogWindow_->IsShown();
    if (characterWindow_.IsOpen() || skillsWindow_.IsOpen() || questWindow_.IsOpen() || storyShown) {
        tutorialWindow_.CloseAtOnce();
    }

    for (UIWidget* child : children_) {
        child->Update(elapsedMs);
    }
    dialogManager_.Update(elapsedMs);
    for (UIWidgetWindow* window : windows_) {
        window->Update(elapsedMs);
    }

    // Runs after the windows, so that a window which opened or closed itself during its update
    // already counts in this frame's locks and pause.
    UpdateButtons(player);

    for (const auto& banner : banners_) {
        banner->Update(elapsedMs);
    }
    if (dialogWindow_ != nullptr) {
        dialogWindow_->Update(elapsedMs);
    }

    if (player != nullptr) {
        // A hero who may not choose any mastery yet has no skills toggle. Without a player the
        // button keeps its last state.
        toggles_[kSkillsToggle].button.SetHidden(player->GetSkillManager().GetMasteriesAllowed() == 0);
    }
    toggles_[kPartyToggle].button.SetHidden(!IsNetworkGame());

    rollOverManager_.Update(elapsedMs);
}

// Works without a player too: the bars and their pulses are set from the bar managers, and only
// the level box and the rollover figures keep their old values.
void UIPlayerHud::UpdateBars(Player* player) {
    const float health = healthBarManager_.GetFraction();
    healthBar_.SetValue(health);
    // The limit itself counts as low: with a ratio of 0.3, a health of exactly 0.3 flashes. The
    // same test drives both the bar's pulse and the low-health picture.
    const bool healthLow = health <= healthFlashRatio_;
    Pulse(HudPulseKind::Health).Follow(healthLow);
    Pulse(HudPulseKind::LowHealth).Follow(healthLow);

    const float mana = manaBarManager_.GetFraction();
    manaBar_.SetValue(mana);
    Pulse(HudPulseKind::Mana).Follow(mana <= manaFlashRatio_);
    manaReserveBar_.SetValue(manaBarManager_.GetSecondaryFraction());
    experienceBar_.SetValue(experienceBarManager_.GetFraction());

    if (player == nullptr) {
        return;
    }
    charLevelBox_.SetValue(player->GetLevel());
    healthRollover_.SetValue(static_cast<float>(player->GetLifeForDisplay()));
    healthRollover_.SetMaximum(player->GetAttribute(kMaxLifeAttribute));
    manaRollover_.SetValue(player->GetMana());
    manaRollover_.SetMaximum(player->GetAttribute(kMaxManaAttribute));
    // The reduction is a percentage: 200 reserved with a reduction of 25 shows 200 * (1 - 0.25) =
    // 150.
    manaRollover_.SetThirdValue(player->GetAttribute(kReservedManaAttribute) *
                                (1.0f - player->GetAttribute(kReservedManaReduction) / 100.0f));
    const uint32_t experience = player->GetExperience();
    const uint32_t next = player->GetNextLevelExperience();
    experienceRollover_.SetValue(static_cast<float>(experience));
    // The maximum shown is what is still missing, not the next level's total: 900 of 1000 gives
    // 100. Both numbers are unsigned, so without the comparison an experience above the next
    // level's would wrap round to a huge value; it gives 0 instead.
    experienceRollover_.SetMaximum(static_cast<float>(next > experience ? next - experience : 0));
    experienceRollover_.SetAtLevelCap(player->GetExperienceControl().IsMaxLevel());
    // Sets active directly instead of through Follow, so this pulse carries on from where it
    // stopped and does not start over when new points arrive.
    Pulse(HudPulseKind::LevelUp).active = player->GetAttributePoints() != 0 || player->GetSkillPoints() != 0;
}

// Moves the dim by one step towards its target and lands on it exactly once less than a step
// remains. A frame of 16 ms steps 0.016, so 0.49 on the way to 0.5 goes straight to 0.5. The fixed
// step for a frame of 0 ms keeps the fade going when no time is reported.
void UIPlayerHud::StepDim(int32_t elapsedMs) {
    if (dimCurrent_ != dimTarget_) {
        const float step = elapsedMs == 0 ? kDimStillFrameStep : static_cast<float>(elapsedMs) * kDimPerMs;
        if (std::fabs(dimCurrent_ - dimTarget_) >= step) {
            dimCurrent_ += dimCurrent_ < dimTarget_ ? step : -step;
        } else {
            dimCurrent_ = dimTarget_;
        }
    }
    // The caption is allowed again only when the dim has gone completely. A menu that switched it
    // off therefore does not make it appear while the screen is still brightening.
    if (dimCurrent_ == 0.0f && dimTarget_ == 0.0f) {
        captionShown_ = true;
    }
}

void UIPlayerHud::AdvancePulses(int32_t elapsedMs) {
    for (size_t i = 0; i < kFirstTogglePulse; ++i) {
        pulses_[i].Advance(elapsedMs);
    }
    // Unlike the pulses above, a toggle's pulse can run out. Once it reports that it is no longer
    // active, the toggle stops flashing, and the next FlashToggle starts it afresh.
    for (size_t toggle = 0; toggle < kPulsedToggles; ++toggle) {
        HudPulse& pulse = TogglePulse(toggle);
        if (!pulse.active || !pulse) {
            continue;
        }
        if (pulse->IsActive()) {
            pulse.colour = pulse->Update(elapsedMs);
        } else {
            pulse.active = false;
            toggles_[toggle].flashing = false;
        }
    }
}

// Derives the state of the buttons anew each frame from the open windows and the player, so a lock
// or disabled state set elsewhere on these widgets is overwritten at the next update.
void UIPlayerHud::UpdateButtons(Player* player) {
    const bool menuOpen = optionsWindow_.IsOpen() || exitWindow_.IsOpen();
    const bool skillsOpen = skillsWindow_.IsOpen();
    if (player != nullptr) {
        const bool swapDisabled = menuOpen || !player->IsSecondWeaponSetEnabled();
        weaponSwapButton_.SetDisabled(swapDisabled, swapDisabled);
    }

    // An open menu or skills window locks the hot slots whatever hotSlotSuspendKey_ says;
    // otherwise that flag alone decides.
    const bool locked = (menuOpen || skillsOpen) ? true : hotSlotSuspendKey_;
    for (UIHotSlot* slot : hotSlotList_) {
        slot->SetLocked(locked);
    }
    secondaryHotSlot_.SetLocked(locked);
    if (player != nullptr) {
        // The player's own hot slot control gets the same lock as the widgets, so the two do not
        // disagree.
        player->GetHotSlotCtrl().SetLocked(locked);
        ApplyPortalStoneButtons(*player, menuOpen);
    }

    // The two buttons are opposites: one is shown and enabled while the other is hidden and
    // disabled. Without a root the labels count as off, which shows altOffButton_.
    const bool labelsOn = inGameUI_ != nullptr && inGameUI_->AreGroundItemLabelsOn();
    altOffButton_.SetHidden(labelsOn);
    altOffButton_.SetDisabled(labelsOn, false);
    altOnButton_.SetHidden(!labelsOn);
    altOnButton_.SetDisabled(!labelsOn, false);

    toggles_[kOptionsToggle].button.SetDown(menuOpen);
    menuButton_.SetDown(menuOpen);
    // The pause is asked for in every frame with a menu open, but nothing here lifts it when the
    // menu closes. The caption is switched off so that it does not stand behind the menu.
    if (menuOpen) {
        SetPaused(true);
        captionShown_ = false;
    }
}

// Shows exactly one of the two stones. Without a teleport point on the current difficulty it is
// the plain one, disabled; with a portal open it is the orange one, or the plain one disabled
// while a menu is open; otherwise it is the plain one, enabled unless a menu is open. Each branch
// sets both buttons, because they still hold the state of the frame before.
void UIPlayerHud::ApplyPortalStoneButtons(const Player& player, bool menuOpen) {
    const int32_t difficulty = TheGameEngine().GetDifficulty();
    const bool known = !player.GetTeleportPoints(difficulty).empty();
    // The glowing stone stands for a portal of the local player's that is open in the world, not
    // for the question of replacing one.
    const bool pending = TheGameEngine().HasLocalPortal();
    if (!known) {
        portalStoneOrangeButton_.SetHidden(true);
        portalStoneOrangeButton_.SetDisabled(true, false);
        portalStoneButton_.SetHidden(false);
        portalStoneButton_.SetDisabled(true, true);
    } else if (pending) {
        portalStoneButton_.SetDisabled(true, true);
        if (menuOpen) {
            portalStoneButton_.SetHidden(false);
            portalStoneOrangeButton_.SetHidden(true);
            portalStoneOrangeButton_.SetDisabled(true, false);
        } else {
            portalStoneButton_.SetHidden(true);
            portalStoneOrangeButton_.SetHidden(false);
            portalStoneOrangeButton_.SetDisabled(false, false);
        }
    } else {
        portalStoneButton_.SetHidden(false);
        portalStoneButton_.SetDisabled(menuOpen, menuOpen);
        portalStoneOrangeButton_.SetHidden(true);
        portalStoneOrangeButton_.SetDisabled(true, false);
    }
}

void UIPlayerHud::SetPaused(bool paused) {
    // The dim changes its target only when the engine answers true, so a request it turns down
    // leaves the screen as it is.
    if (TheGameEngine().SetGamePaused(paused)) {
        dimTarget_ = paused ? kPausedDim : 0.0f;
    }
}

namespace {

/// Lets the driver finish with the surfaces drawn so far, so that the HUD's drawing that reads
/// them after the world need not wait for the whole world to be drawn. The software rasteriser
/// was seen to hold the targets of its last four scenes, and a draw that reads a held target
/// waits until everything it was given is drawn: two empty scenes on surfaces of a few pixels
/// push the surfaces' scenes out before the two of the world's shadow map and the screen come.
/// That count is what was measured, not a promise of the driver: a driver that holds more scenes
/// makes the HUD wait as before, and one that holds none gains nothing; the picture is the same
/// either way. Each frame it costs two clears of 4 x 4 pixels and the two small surfaces, which
/// the canvas makes for the frame and frees at its end. Leaves the default target bound.
void RetireSurfaceScenes(GraphicsCanvas& canvas) {
    constexpr int32_t kScenes = 2;
    constexpr int32_t kSize = 4;
    for (int32_t i = 0; i < kScenes; ++i) {
        // If no surface is to be had the round is skipped; only waiting time is at stake, not the
        // picture.
        if (RenderSurface* scratch = canvas.AcquireTempSurface(kSize, kSize, 2, 0)) {
            canvas.SetRenderTargetAndClear(scratch, {0.0f, 0.0f, 0.0f, 0.0f}, ClearFlags::kColor);
        }
    }
    canvas.SetRenderTarget(nullptr);
}

} // namespace

// Has to run before Render, which draws the results. The portrait is prepared with the same
// smaller scale factor that Render draws it with. The empty scenes come last, since they can only
// push out scenes that were given to the driver before them.
void UIPlayerHud::PrepareSurfaces(GraphicsCanvas& canvas, Vec2 scale) {
    const float s = std::min(scale.x, scale.y);
    portrait_.PrepareScene(canvas, {s, s});
    compass_.PrepareMap(canvas);
    RetireSurfaceScenes(canvas);
}

// The order of the calls is the layering: what is drawn later covers what came before. The HUD's
// own widgets use the smaller of the two scale factors on both axes and so keep their shape: a
// scale of 1.5 by 1.2 draws them at 1.2. Most of the large windows take the full scale and may
// stretch.
void UIPlayerHud::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    const float s = std::min(scale.x, scale.y);
    const Vec2 uniform{s, s};
    for (const auto& banner : banners_) {
        banner->Render(canvas, origin, uniform, 1.0f);
    }
    statusManager_.Render(canvas, origin, uniform, 1.0f);
    Pulse(HudPulseKind::Mana).Light(manaBar_, canvas, origin, uniform);
    manaReserveBar_.Render(canvas, origin, uniform, 1.0f);
    Pulse(HudPulseKind::Health).Light(healthBar_, canvas, origin, uniform);
    healthBarOverlay_.Render(canvas, origin, uniform, 1.0f);
    manaBarOverlay_.Render(canvas, origin, uniform, 1.0f);
    portrait_.RenderScene(canvas, origin, uniform);
    if (const HudPulse& lowHealth = Pulse(HudPulseKind::LowHealth); lowHealth && lowHealth.active) {
        lowHealth.Light(lowHealthBitmap_, canvas, origin, uniform);
    }
    // The level-up button is drawn only while its pulse is active, that is, while there are points
    // to spend, although it is updated in every frame as one of the children.
    if (const HudPulse& levelUp = Pulse(HudPulseKind::LevelUp); levelUp && levelUp.active) {
        levelUpBitmap_.RenderBlended(canvas, origin, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, levelUp.colour,
                                     uniform);
        levelUpButton_.Render(canvas, origin, uniform, 1.0f);
    }
    topBitmap_.Render(canvas, origin, uniform, 1.0f);
    charLevelBox_.Render(canvas, origin, uniform, 1.0f);
    statusIcons_.Render(canvas, origin, uniform, 1.0f);
    compass_.Render(canvas, origin, uniform, 1.0f);
    if (dialogWindow_ != nullptr) {
        // The root has drawn the name plate of the thing at hand already; the bubble stays off it.
        dialogWindow_->SetKeepClear(GetInGameUI() != nullptr ? GetInGameUI()->GetDescriptionScreenRect() : Rect{});
        dialogWindow_->Render(canvas, origin, uniform, 1.0f);
    }

    // Of the padActions_ pictures only the one for the current padMode_ is drawn; the rest of the
    // list is fixed.
    for (UIBitmapSingle* picture : {&padAltAddon_, &padMoveBG_, &padMoveFG_, &portalSwitch_, &padSkillAddon_,
                                    &padSkillSwap_, &padActions_[static_cast<size_t>(padMode_)], &padSkills_[0],
                                    &padSkills_[1], &padSkills_[2], &padSkills_[3], &padPotions_}) {
        picture->Render(canvas, origin, uniform, 1.0f);
    }
    // Draws the same picture a second time with additive blending, which brightens the one already
    // drawn in the loop above.
    if (IsPageSwapLit()) {
        padSkillSwap_.RenderBlended(canvas, origin, BlendFactor::SrcAlpha, BlendFactor::One, {0.6f, 0.6f, 0.6f, 1.0f},
                                    uniform);
    }
    portalStoneButton_.Render(canvas, origin, uniform, 1.0f);
    portalStoneOrangeButton_.Render(canvas, origin, uniform, 1.0f);
    weaponSwapButton_.Render(canvas, origin, uniform, 1.0f);
    altOffButton_.Render(canvas, origin, uniform, 1.0f);
    altOnButton_.Render(canvas, origin, uniform, 1.0f);
    primaryHotSlot_.Render(canvas, origin, uniform, 1.0f);
    for (const auto& slot : hotSlots_) {
        slot->Render(canvas, origin, uniform, 1.0f);
    }
    slotSelect_.RenderList(canvas, origin, uniform);
    partyWindow_.Render(canvas, origin, uniform, 1.0f);
    chatWindow_.Render(canvas, origin, uniform, 1.0f);
    notifications_.Render(canvas, origin, uniform, 1.0f);
    experienceBar_.Render(canvas, origin, uniform, 1.0f);
    questWindow_.Render(canvas, origin, scale, 1.0f);
    characterWindow_.Render(canvas, origin, scale, 1.0f);
    tradeWindow_.Render(canvas, origin, scale, 1.0f);
    skillsWindow_.Render(canvas, origin, scale, 1.0f);
    detailMap_.Render(canvas, origin, scale, 1.0f);
    worldMap_.Render(canvas, origin, scale, 1.0f);
    rollOverManager_.Render(canvas, origin, scale, 1.0f);
    tutorialWindow_.Render(canvas, origin, uniform, 1.0f);
    // The dialog manager is drawn twice. Layer 0 comes before the pause dim and is darkened by it;
    // layer 1 comes after the exit, options and help windows and stands above them.
    dialogManager_.SetLayer(0);
    dialogManager_.Render(canvas, origin, scale, 1.0f);
    // Darkens everything drawn so far, so the menu windows that follow stay at full brightness.
    RenderPauseDim(canvas, scale);
    exitWindow_.Render(canvas, origin, scale, 1.0f);
    optionsWindow_.Render(canvas, origin, scale, 1.0f);
    helpBook_.Render(canvas, origin, scale, 1.0f);
    dialogManager_.SetLayer(1);
    dialogManager_.Render(canvas, origin, scale, 1.0f);
    aimingLine_.Render(canvas, origin, uniform, 1.0f);
}

void UIPlayerHud::RenderPauseDim(GraphicsCanvas& canvas, Vec2 scale) const {
    if (dimCurrent_ <= 0.0001f) {
        return;
    }
    const auto width = static_cast<float>(canvas.GetDeviceWidth());
    const auto height = static_cast<float>(canvas.GetDeviceHeight());
    canvas.FillRect({0.0f, 0.0f, width, height}, {0.0f, 0.0f, 0.0f, dimCurrent_});
    if (!captionShown_) {
        return;
    }
    const std::wstring text = LocalizationManager::Instance().Format("SimpleStringFormat", "tagGamePaused");
    const FontStyle& style = FontStyleManager::Instance().GetStyle(kCaptionStyle);
    // The size follows the vertical scale and is cut to a whole number: a style size of 15 at a
    // scale of 1.5 gives 22.
    const auto size = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
    const auto w = static_cast<float>(GraphicsCanvas::MeasureText(style.font, text, size, style.attributes));
    // One line is as high as the text size and each line break adds another plus one pixel: at
    // size 24, a text with one break is 24 + 25 = 49 high.
    const auto h = static_cast<float>(size + (size + 1) * CountLineBreaks(text));
    // The caption fades along with the dim: it is half transparent when the dim is halfway to
    // kPausedDim, and opaque when the dim is complete.
    const float alpha = dimCurrent_ / kPausedDim;
    const CanvasColor tint{1.0f, 1.0f, 1.0f, alpha};
    // The caption and its ornaments are placed in device pixels, centred on the screen.
    const float textX = width / 2.0f - w / 2.0f;
    const float textY = height / 2.0f - h / 2.0f;
    // An ornament without a texture is left out and the caption keeps its place. The ornaments are
    // drawn at the size of their own rectangles, not scaled like the text.
    if (GraphicsTexture* left = captionLeft_.GetTexture()) {
        const Rect rect = captionLeft_.GetRect();
        canvas.DrawTexture(
            {textX - kCaptionGap - rect.width, height / 2.0f - rect.height / 2.0f, rect.width, rect.height},
            {0.0f, 0.0f, rect.width, rect.height}, left, tint, false);
    }
    if (GraphicsTexture* right = captionRight_.GetTexture()) {
        const Rect rect = captionRight_.GetRect();
        canvas.DrawTexture({textX + w + kCaptionGap, height / 2.0f - rect.height / 2.0f, rect.width, rect.height},
                           {0.0f, 0.0f, rect.width, rect.height}, right, tint, false);
    }
    canvas.RenderTextAligned({style.colour[0], style.colour[1], style.colour[2], alpha}, text, style.font, size, 0, 0,
                             style.dropShadow, {textX, textY, w, h}, style.shadowDistance, style.attributes,
                             style.filter);
}

// --- Windows ---

void UIPlayerHud::OpenCharacterWindow() {
    // The character window is itself among those closed, so an open one is closed before it is
    // opened again on the hero's page.
    CloseCharacterRoad();
    // The window keeps the merchant page of the last visit to a merchant: opened from here it
    // shows the hero's own.
    characterWindow_.SetMode(UIWindowCharacterMarket::Mode::Character);
    characterWindow_.SetOpen(true);
    ClearTogglePulse(kCharacterToggle);
}

void UIPlayerHud::OpenQuestWindow() {
    CloseQuestRoad();
    questWindow_.SetOpen(true);
    ClearTogglePulse(kQuestToggle);
}

void UIPlayerHud::OpenSkillsWindow() {
    CloseMainWindows();
    skillsWindow_.SetOpen(true);
    ClearTogglePulse(kSkillsToggle);
}

// Closes nothing, unlike OpenCharacterWindow, and leaves the toggle's pulse alone.
void UIPlayerHud::OpenCharacterPaneForTrade() {
    characterWindow_.SetMode(UIWindowCharacterMarket::Mode::Character);
    characterWindow_.SetOpen(true);
}

// Leaves the exit, options, help, chat, tutorial and notification windows as they are.
void UIPlayerHud::CloseMainWindows() {
    worldMap_.SetOpen(false);
    detailMap_.SetOpen(false);
    partyWindow_.SetOpen(false);
    tradeWindow_.SetOpen(false);
    characterWindow_.SetOpen(false);
    skillsWindow_.SetOpen(false);
    questWindow_.SetOpen(false);
    slotSelect_.SetOpen(false);
}

// Closes less than CloseMainWindows: the party, trade and quest windows and the hot slot selection
// stay open, so the hero's page can be used beside them.
void UIPlayerHud::CloseCharacterRoad() {
    worldMap_.SetOpen(false);
    detailMap_.SetOpen(false);
    characterWindow_.SetOpen(false);
    skillsWindow_.SetOpen(false);
}

// Leaves the detail map and the hot slot selection as they are; the other windows that
// CloseMainWindows closes are closed here too.
void UIPlayerHud::CloseQuestRoad() {
    partyWindow_.SetOpen(false);
    tradeWindow_.SetOpen(false);
    questWindow_.SetOpen(false);
    worldMap_.SetOpen(false);
    characterWindow_.SetOpen(false);
    skillsWindow_.SetOpen(false);
}

void UIPlayerHud::OpenMerchantWindow(uint32_t merchantId) {
    CloseMainWindows();
    // Merchant and mode are set while the window is closed, so that it opens on the right page.
    characterWindow_.SetMerchant(merchantId);
    characterWindow_.SetMode(UIWindowCharacterMarket::Mode::Merchant);
    characterWindow_.SetOpen(true);
}

void UIPlayerHud::CollectEquippedItemsFor(const Item& item, std::vector<UIItem*>& list) {
    characterWindow_.CollectComparisonWidgets(item, list);
}

// Refuses while input is blocked. ShowExitWindow does the same work without that test.
void UIPlayerHud::OpenExitWindow() {
    if (IsInputBlocked()) {
        return;
    }
    ShowExitWindow();
}

void UIPlayerHud::ShowExitWindow() {
    // The item cursor and the children drop what they were in the middle of before the window
    // opens. The root may not be set yet, hence the test.
    if (GetInGameUI() != nullptr) {
        GetInGameUI()->GetItemCursor()->Cancel();
    }
    for (UIWidget* child : children_) {
        child->HandleCancel();
    }
    exitWindow_.SetOpen(true);
    captionShown_ = false;
}

// Does not pause by itself, and UpdateButtons does not count the help book as an open menu.
void UIPlayerHud::OpenHelpWindow() {
    helpBook_.SetOpen(true);
    captionShown_ = false;
}

void UIPlayerHud::OpenOptionsWindow() {
    optionsWindow_.SetOpen(true);
    // Pauses at once; UpdateButtons would otherwise do so only in the next update.
    SetPaused(true);
    captionShown_ = false;
}

void UIPlayerHud::OpenHotSlotSelection(UIHotSlot* hotSlot) {
    if (hotSlot == nullptr) {
        return;
    }
    SetTimeScale(1.0f);
    const Rect rect = hotSlot->GetButtonRect();
    // The list is placed at the slot's corner and told its target before it opens. The slot is the
    // one that IsHotSlotSelectionOpenFor compares with afterwards.
    slotSelect_.SetPosition({rect.x, rect.y});
    slotSelect_.SetTargetSlot(hotSlot);
    slotSelect_.SetOpen(true);
}

bool UIPlayerHud::IsHotSlotSelectionOpenFor(const UIHotSlot* hotSlot) const {
    return slotSelect_.IsOpen() && slotSelect_.GetTargetSlot() == hotSlot;
}

void UIPlayerHud::OpenDetailMap() {
    detailMap_.SetOpen(true);
}

// Switching on also reveals the toggle, which the constructor hid. Switching off stops the
// flashing but leaves the button visible.
void UIPlayerHud::PulseQuestToggle(bool on) {
    if (!on) {
        ClearTogglePulse(kQuestToggle);
        return;
    }
    toggles_[kQuestToggle].button.SetHidden(false);
    FlashToggle(kQuestToggle);
}

void UIPlayerHud::FlashToggle(ToggleIndex toggle) {
    // A pulse that is already running is not restarted, so repeated calls do not make it jump. The
    // toggle must be one of the first kPulsedToggles, as the others have no pulse.
    if (!TogglePulse(toggle).active) {
        StartTogglePulse(toggle);
    }
    TogglePulse(toggle).active = true;
    toggles_[toggle].flashing = true;
}

void UIPlayerHud::StartTogglePulse(ToggleIndex toggle) {
    HudPulse& pulse = TogglePulse(toggle);
    if (pulse) {
        pulse.Restart();
        // The pulse is fetched after Restart, which has replaced the object.
        SyncTogglePulse(*pulse.pulse);
    }
}

// Brings a newly started pulse into step with the first other toggle that is flashing, so that
// they flash together. If there is none, it keeps its own start.
void UIPlayerHud::SyncTogglePulse(ColorPulse& pulse) {
    for (size_t i = 0; i < kPulsedToggles; ++i) {
        const HudPulse& candidate = TogglePulse(i);
        const ColorPulse* other = candidate.pulse.get();
        if (other != nullptr && other != &pulse && candidate.active && other->IsActive()) {
            pulse.SyncWith(*other);
            return;
        }
    }
}

void UIPlayerHud::ClearTogglePulse(ToggleIndex toggle) {
    // Toggles from kPulsedToggles on have no pulse, only the flashing flag, so the index is tested
    // before the pulse is touched.
    if (toggle < kPulsedToggles) {
        TogglePulse(toggle).active = false;
    }
    toggles_[toggle].flashing = false;
}

// False whenever the detail map is closed; otherwise the map's own answer to the window having
// closed or opened.
bool UIPlayerHud::SyncDetailMapWithWindow(bool closed) {
    if (!detailMap_.IsOpen()) {
        return false;
    }
    return closed ? detailMap_.NoteWindowClosed() : detailMap_.NoteWindowOpened();
}

void UIPlayerHud::GetScreenRect(Rect& out) const {
    const Vec2 screen = CurrentScreenSize();
    out = {0.0f, 0.0f, screen.x, screen.y};
}

// The HUD takes the banner over. It must not be null, because Update and Render call each entry
// without a test.
void UIPlayerHud::AddBanner(std::unique_ptr<UITextBanner> banner) {
    banners_.push_back(std::move(banner));
}

void UIPlayerHud::RemoveBanner(UITextBanner* banner) {
    const auto found =
        std::find_if(banners_.begin(), banners_.end(), [banner](const auto& entry) { return entry.get() == banner; });
    // A banner that is not in the list, such as one already removed, is ignored.
    if (found == banners_.end()) {
        return;
    }
    // The banner may be calling from its own update: it lives until the next HUD update.
    deferredDelete_.push_back(std::move(*found));
    // The move has left a null entry behind, which has to go at once for the same reason that
    // AddBanner takes no null.
    banners_.erase(found);
}

} // namespace GAME
