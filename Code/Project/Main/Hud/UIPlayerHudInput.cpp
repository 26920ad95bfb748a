/*
 * Turns pointer events, gestures, keys and mapped actions into behaviour of the HUD. Input is
 * refused while the HUD is blocked and is otherwise offered from the top down: dialogs and the
 * modal windows come before the ordinary windows and widgets. Button presses arrive in
 * OnButtonEvent, which hands window toggles to RouteToggle, and OnWindowOpened carries a window's
 * state back to its toggle. Pointer handling leaves lastPointer_, currentRollover_ and
 * pointerCaptured_ behind; the first two feed the rollover box, the third lets the next event
 * follow a drag off the HUD.
 */
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UILayout.h"
#include "Utility/Time/Clocks.h"

namespace GAME {

namespace {

constexpr int32_t kHealthPotion = 0;
constexpr int32_t kManaPotion = 1;
constexpr float kPotionLow = 0.8f;
constexpr float kPotionHigh = 1.2f;
// Secondary cycling covers slot indices 0 to 9.
constexpr int32_t kSecondaryCycleLength = 10;

bool IsNetworkGame() {
    return TheEngine().IsNetworkGame();
}

// Brings a HUD rectangle to screen pixels, the measure of pointer events, so that the two can be
// compared directly.
Rect ToScreen(const Rect& rect, float s) {
    return rect.Scale(s, s);
}

} // namespace

// The flag reports that a hot slot option is waiting for a target, not that the line is visible.
// It stays true for a second finger and while the finger is still on the slot's own button, and
// RoutePointer then skips most of the HUD.
void UIPlayerHud::UpdateAimingLine(const InputDevice::PointerEvent& event, Vec2 scale, bool& aiming) {
    Player* player = FindPlayer();
    PlayerHotSlotCtrl* slots = player != nullptr ? &player->GetHotSlotCtrl() : nullptr;
    if (slots == nullptr || !slots->IsTargeting()) {
        aimingLine_.SetVisible(false);
        aiming = false;
        return;
    }
    aiming = true;
    // Only the finger that began the targeting moves the line. Events of other fingers leave it as
    // it was.
    if (static_cast<uint64_t>(event.fingerId) != slots->GetTargetingTouch()) {
        return;
    }
    const UIHotSlot* pending = nullptr;
    for (const UIHotSlot* slot : hotSlotList_) {
        if (slot->IsPending()) {
            pending = slot;
            break;
        }
    }
    const float s = std::min(scale.x, scale.y);
    // The line is laid out in HUD units, so screen pixels are divided by the scale: a pointer at x
    // = 300 with a scale of 1.5 lies at 200.
    const Vec2 point{event.x / s, event.y / s};
    // On the pending slot's own button there is no line yet, as the finger has not left the place
    // where it started. Targeting itself goes on.
    if (pending == nullptr || CircleInRectContainsPoint(pending->GetButtonRect(), point)) {
        aimingLine_.SetVisible(false);
        return;
    }
    // Without a camera the hero's place is unknown, so the line starts and ends at the pointer and
    // has no length.
    Vec2 hero = point;
    const GameCamera* camera = TheGameEngine().GetCamera();
    if (camera != nullptr) {
        const Vec2 screen = CurrentScreenSize();
        const IntRect viewport{0, 0, static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
        const Vec2 projected = camera->ProjectToScreen(player->GetCoords().GetOrigin(), viewport);
        // The projection is made for a viewport in screen pixels and needs the same division as
        // the pointer.
        hero = {projected.x / s, projected.y / s};
    }
    aimingLine_.SetSegment(hero, point);
    aimingLine_.SetVisible(true);
    // Reached only while the line is shown, so a finger resting on the slot button or a foreign
    // finger does not get this far.
    slots->UpdateSlowMotion();
}

// The order decides who sees the event: layer 1 dialogs, then the exit window, the options window
// and the help book, then layer 0 dialogs, and RoutePointer last. An open modal window ends the
// search even when it does not handle the event, so nothing below it reacts.
bool UIPlayerHud::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 /*origin*/, UIWidget** hitWidget,
                                     Vec2 scale) {
    // Where the event does not reach the HUD's own widgets, nothing of the HUD lies under the
    // pointer as far as its rollovers go: a box left standing would no longer follow the pointer
    // (a hero who fell with the pointer on his life bar kept its box, and its full life, until he
    // woke), so the rollover manager lets go of its widget.
    const auto notRouted = [this](bool handled) {
        rollOverManager_.SetRolloverWidget(nullptr);
        return handled;
    };
    if (IsInputBlocked()) {
        return notRouted(false);
    }
    // GetRolloverText later anchors the box at this point.
    lastPointer_ = {event.x, event.y};
    bool aiming = false;
    // Done before any dialog can take the event, so the line and the aiming flag are up to date on
    // every path below.
    UpdateAimingLine(event, scale, aiming);

    // The smaller scale is used on both axes to keep circles round: with scales of 2.0 and 1.5 the
    // widgets are tested at 1.5 by 1.5.
    const float s = std::min(scale.x, scale.y);
    const Vec2 uniform{s, s};
    // Layer 1 dialogs are asked before the pause test and even while aiming. Layer 0 dialogs come
    // after it and are passed over while aiming.
    dialogManager_.SetLayer(1);
    if (dialogManager_.HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, scale)) {
        pointerCaptured_ = true;
        // Both branches yield true. The comma expression merely adds that a press taken by a
        // dialog closes the slot list.
        return notRouted(event.kind == PointerKind::kPress ? (slotSelect_.SetOpen(false), true) : true);
    }
    if (exitWindow_.IsOpen()) {
        // The menu button stays live beside the open exit window: a pointer over it counts as
        // taken even if the window has no use for the event.
        const bool overMenu =
            menuButton_.ContainsPoint({event.x, event.y}, kButtonPlacedPosition, {0.0f, 0.0f}, uniform);
        if (overMenu) {
            currentRollover_ = toggles_[kOptionsToggle].rollover.get();
            // With the HUD itself as the rollover widget, the text comes from GetRolloverText,
            // which reads the currentRollover_ set just above.
            rollOverManager_.SetRolloverWidget(this);
        } else {
            rollOverManager_.SetRolloverWidget(nullptr);
        }
        const bool taken = exitWindow_.HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, scale);
        return overMenu || taken;
    }
    if (optionsWindow_.IsOpen()) {
        return notRouted(optionsWindow_.HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, scale));
    }
    // Asked before the pause test, so the book can still be used while game time stands still.
    if (helpBook_.IsOpen()) {
        return notRouted(helpBook_.HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, scale));
    }
    if (IsGameTimePaused()) {
        return notRouted(false);
    }
    dialogManager_.SetLayer(0);
    if (!aiming && dialogManager_.HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, scale)) {
        pointerCaptured_ = true;
        return notRouted(event.kind == PointerKind::kPress ? (slotSelect_.SetOpen(false), true) : true);
    }

    // A mouse hovering over the HUD is no input: the routing runs for the rollovers, but the event
    // is not taken, so that the stick held meanwhile keeps walking.
    const bool hover = event.kind == PointerKind::kMouseState;
    // RoutePointer overwrites the capture flag. The old value is kept so that a mouse merely
    // hovering does not end a drag that a press began on the HUD.
    const bool captured = pointerCaptured_;
    const bool handled = RoutePointer(event, hitWidget, scale, aiming);
    if (hover) {
        pointerCaptured_ = captured;
        return false;
    }
    if (event.kind == PointerKind::kPress) {
        // The list closes only after the routing, because a press on one of its own entries must
        // reach it first. RoutePointer leaves pointerCaptured_ equal to its result on every path,
        // so the value returned below is the routing's answer.
        slotSelect_.SetOpen(false);
        return pointerCaptured_;
    }
    return handled;
}

// Windows are asked first; if none takes the event, the hero's portrait, the slot list, the
// rollover areas and the status portraits follow. Banners and the conversation window get it in
// either case, unless aiming. The HUD's own children come last and only if nobody has handled it.
// The result is true when the pointer is over the HUD or something took the event, and it is kept
// in pointerCaptured_ for the next event.
bool UIPlayerHud::RoutePointer(const InputDevice::PointerEvent& event, UIWidget** /*hitWidget*/, Vec2 scale,
                               bool aiming) {
    const float s = std::min(scale.x, scale.y);
    const Vec2 uniform{s, s};
    const Vec2 origin{0.0f, 0.0f};
    bool handledWindows = false;
    UIWidget* reported = nullptr;

    // While aiming, the windows are passed over so that the finger can choose a target through
    // them. Otherwise the first window to take the event ends the search.
    if (!aiming) {
        for (UIWidgetWindow* window : windows_) {
            if (window->HandlePointerEvent(event, origin, &reported, uniform)) {
                handledWindows = true;
                break;
            }
        }
    }
    if (!handledWindows) {
        const Player* player = FindPlayer();
        const Rect portrait = ToScreen(portrait_.GetRect(), s);
        // Only a release or a double tap counts. A press or a drag across the portrait must not
        // use up the waiting option.
        if (player != nullptr && player->GetHotSlotCtrl().IsTargeting() &&
            CircleInRectContainsPoint(portrait, {event.x, event.y}) &&
            (event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap)) {
            // A release on the hero's own portrait is a tap on the hero: the waiting option is used
            // on it.
            if (auto* brain = ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId())) {
                // The hero is made the picked object and the enemy target is set to 0 before the
                // tap, so that the tap does not act on an enemy chosen earlier.
                brain->SetPickedObject(player->GetObjectId());
                brain->SetEnemyTarget(0);
                WorldVec3 at = player->GetCoords().GetOrigin();
                uint32_t target = player->GetObjectId();
                brain->HandleTap(true, true, false, at, target);
            }
            // The event is taken even when the controller was not found, so it does not fall
            // through to whatever lies beneath the portrait.
            pointerCaptured_ = true;
            return true;
        }
        // Asked while aiming too. Returning here keeps the widgets beneath the open list from
        // reacting to the same event.
        if (slotSelect_.HandleListPointerEvent(event, origin, &reported, uniform)) {
            pointerCaptured_ = true;
            if (reported != nullptr) {
                rollOverManager_.SetRolloverWidget(reported);
            }
            return true;
        }
        if (!aiming) {
            // Worked out afresh for each event, and the first match wins. A point that lies both
            // in the health bar and in the portrait's circle gets the health text and does not
            // count as a touch on the portrait.
            currentRollover_ = nullptr;
            const Player* player = FindPlayer();
            if (RectContainsPoint(ToScreen(manaBar_.GetRect(), s), {event.x, event.y})) {
                currentRollover_ = &manaRollover_;
            } else if (RectContainsPoint(ToScreen(healthBar_.GetRect(), s), {event.x, event.y})) {
                currentRollover_ = &healthRollover_;
            } else if (RectContainsPoint(ToScreen(experienceBar_.GetRect(), s), {event.x, event.y})) {
                currentRollover_ = &experienceRollover_;
            } else if (CircleInRectContainsPoint(ToScreen(portrait_.GetRect(), s), {event.x, event.y})) {
                currentRollover_ = &experienceRollover_;
                // The portrait is not among the rectangles collected further down, so this flag
                // carries the hit to overHud, where it is cleared again.
                portraitTouched_ = true;
            } else if (Pulse(HudPulseKind::LevelUp).active &&
                       levelUpButton_.ContainsPoint({event.x, event.y}, kButtonPlacedPosition, origin, uniform)) {
                currentRollover_ = &levelUpRollover_;
            } else if (!portalStoneButton_.IsDisabled() &&
                       portalStoneButton_.ContainsPoint({event.x, event.y}, kButtonPlacedPosition, origin, uniform)) {
                currentRollover_ = &portalStoneRollover_;
            } else if (!weaponSwapButton_.IsDisabled() &&
                       weaponSwapButton_.ContainsPoint({event.x, event.y}, kButtonPlacedPosition, origin, uniform)) {
                // The special text is for a player whose second weapon set is not enabled. Without
                // a player the ordinary one is used.
                currentRollover_ = (player == nullptr || player->IsSecondWeaponSetEnabled())
                                       ? &weaponSwapRollover_
                                       : &weaponSwapRolloverSpecial_;
            }
        }
        // Also while aiming: a portrait released on becomes the target of the waiting option.
        handledWindows = statusManager_.HandlePointerEvent(event, origin, &reported, uniform);
        if (handledWindows && reported != nullptr) {
            rollOverManager_.SetRolloverWidget(reported); // a buff under the finger
        }
    }
    if (!aiming) {
        for (const auto& banner : banners_) {
            // The call stands to the left of the "or" so that each banner sees the event. The
            // other way round, the first banner to take it would cut off the rest.
            handledWindows = banner->HandlePointerEvent(event, origin, &reported, uniform) || handledWindows;
        }
        // The conversation window uses the vertical scale on both axes, not the smaller one: with
        // scales of 1.0 and 1.5 it is tested at 1.5 while the rest of the HUD is tested at 1.0.
        if (dialogWindow_ != nullptr) {
            handledWindows =
                dialogWindow_->HandlePointerEvent(event, origin, &reported, {scale.y, scale.y}) || handledWindows;
        }
    }

    // Taken at scale 1, because ToScreen applies the real scale at the hit test below. A scaled
    // rectangle here would be scaled twice.
    compassRect_ = compass_.GetScreenRect({0.0f, 0.0f}, {1.0f, 1.0f});
    bool overHud = portraitTouched_;
    portraitTouched_ = false;
    std::vector<Rect> areas;
    // Slots 4 to 7 are left out. FlipHotSlotPages shows them in turn with 0 to 3, and the
    // rectangles of the first page are tested whichever page is up.
    for (int32_t i : {0, 1, 2, 3, 8, 9}) {
        areas.push_back(hotSlots_[static_cast<size_t>(i)]->GetButtonRect());
    }
    areas.push_back(primaryHotSlot_.GetButtonRect());
    // While aiming, the bars and buttons do not count as HUD, so a target can be chosen through
    // them. Only the slots above and the status icons still do.
    if (!aiming) {
        for (const Rect& rect :
             {experienceBar_.GetRect(), weaponSwapButton_.GetRect(), portalStoneButton_.GetRect(),
              portalStoneOrangeButton_.GetRect(), statusArea_, healthBar_.GetRect(), manaBar_.GetRect(),
              menuButton_.GetRect(), altOffButton_.GetRect(), altOnButton_.GetRect(), pageSwapButton_.GetRect()}) {
            areas.push_back(rect);
        }
    }
    for (const Rect& rect : areas) {
        if (RectContainsPoint(ToScreen(rect, s), {event.x, event.y})) {
            overHud = true;
            break;
        }
    }
    if (!aiming && CircleInRectContainsPoint(ToScreen(compassRect_, s), {event.x, event.y})) {
        overHud = true;
    }
    if (statusIcons_.HitTest({event.x, event.y}, origin, uniform)) {
        overHud = true;
    }

    UIWidget* under = nullptr;
    if (!handledWindows) {
        // The flag still holds the answer to the previous event here. A drag that began on the HUD
        // therefore goes on reaching the children after it has left their area, and so does the
        // release that ends it.
        if (!aiming && (overHud || pointerCaptured_)) {
            for (UIWidget* child : children_) {
                // The return values are not used: overHud and the capture decide whether the event
                // is taken, and the children only report which widget lies under the pointer.
                child->HandlePointerEvent(event, origin, &under, uniform);
            }
        } else {
            // Over the open world, or while aiming, only the hot slots are told, so that one being
            // held can follow the finger.
            for (UIHotSlot* slot : hotSlotList_) {
                slot->HandlePointerEvent(event, origin, &under, uniform);
            }
            if (!aiming) {
                overHud = false;
            }
        }
    }
    UIWidget* rolloverWidget = nullptr;
    if (under != nullptr) {
        // For these six widgets the HUD itself is registered, and GetRolloverText answers with the
        // text chosen above. If none was chosen, the widget stands for itself.
        const bool barHit = under == &manaBar_ || under == &healthBar_ || under == &experienceBar_ ||
                            under == &levelUpButton_ || under == &portalStoneButton_ || under == &weaponSwapButton_;
        rolloverWidget = (barHit && currentRollover_ != nullptr) ? static_cast<UIWidget*>(this) : under;
    } else if (reported != nullptr) {
        rolloverWidget = reported;
    }
    // The open list stands for the slot it was opened for: the held slot's own box, above it,
    // would cover the list's lowest picks.
    const UIHotSlot* listed = slotSelect_.IsOpen() ? slotSelect_.GetTargetSlot() : nullptr;
    if (listed != nullptr && rolloverWidget == &listed->GetButton()) {
        rolloverWidget = nullptr;
    }
    // Reached with null when nothing lies under the pointer, which takes the last box down.
    rollOverManager_.SetRolloverWidget(rolloverWidget);

    const bool handled = overHud || handledWindows;
    pointerCaptured_ = handled;
    return handled;
}

bool UIPlayerHud::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    for (UIWidgetWindow* window : windows_) {
        if (window->HandlePinchGesture(gesture)) {
            return true;
        }
    }
    return false;
}

// Only places the drawn pad. The result is false on every path, so the gesture is never reported
// as taken here.
bool UIPlayerHud::HandlePanGesture(const InputDevice::StickEvent& gesture, Vec2 scale) {
    if (gesture.outside != 0) {
        return false;
    }
    // The stick's points are screen pixels measured from the top, as every pointer is here. The
    // pad is drawn at the uniform scale, as the rest of the HUD, and its middle is put back under
    // the stick's centre.
    const float s = std::min(scale.x, scale.y);
    // A scale of zero would mean dividing by zero; the pad then goes to the top left corner,
    // subject to the limits below.
    float x = s != 0.0f ? gesture.centreX / s : 0.0f;
    float y = s != 0.0f ? gesture.centreY / s : 0.0f;
    const Rect base = padMoveBG_.GetRect();
    // The position is the pad's middle, so half its width must fit to the left of it: with a width
    // of 200, a touch at x = 60 puts the middle at 100. The top edge is treated alike; the right
    // and bottom edges are not limited.
    if (x - base.width / 2.0f < 0.0f) {
        x = base.width / 2.0f;
    }
    if (y - base.height / 2.0f < 0.0f) {
        y = base.height / 2.0f;
    }
    // The knob is drawn up to a few units off the middle: a direction of (0.6, -0.8) moves it by
    // (3, -4). When the gesture ends the factor is 0 and the knob returns to the middle.
    const float k = gesture.ended != 0 ? 0.0f : 5.0f;
    padMoveFG_.SetPosition({x + gesture.directionX * k, y + gesture.directionY * k}, false);
    padMoveBG_.SetPosition({x, y}, false);
    return false;
}

// An open options window keeps each key to itself, whereas the chat window stops only the keys it
// uses. After that the event is shared out, not given to the first taker.
bool UIPlayerHud::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    if (IsInputBlocked()) {
        return false;
    }
    if (optionsWindow_.IsOpen()) {
        return optionsWindow_.HandleButtonEvent(event);
    }
    if (chatWindow_.IsOpen() && chatWindow_.HandleButtonEvent(event)) {
        return true;
    }
    bool handled = false;
    for (UIWidget* child : children_) {
        // The call comes before the "or" so that a child still hears of the key after another has
        // handled it. The windows and the conversation window below are asked in the same way.
        handled = child->HandleButtonEvent(event) || handled;
    }
    for (UIWidgetWindow* window : windows_) {
        handled = window->HandleButtonEvent(event) || handled;
    }
    const int32_t action = keyBindings_.GetActionForKey(static_cast<uint32_t>(event.keyCode));
    if (action >= HudAction::kGroundItemsFirst && action <= HudAction::kGroundItemsLast) {
        // True while a ground item key is held. Its release clears the flag, and so does an event
        // of any other key, pressed or released.
        hotSlotSuspendKey_ = event.released == 0;
    } else {
        hotSlotSuspendKey_ = false;
    }
    // Pets and party switch on the press alone; reacting to the release as well would switch them
    // straight back. Neither marks the event as handled.
    if (event.released == 0 && action == HudAction::kTogglePets) {
        statusManager_.TogglePets();
    } else if (event.released == 0 && action == HudAction::kToggleParty) {
        statusManager_.ToggleParty();
    }
    if (dialogWindow_ != nullptr) {
        handled = dialogWindow_->HandleButtonEvent(event) || handled;
    }
    return handled;
}

// The flag says that the request reached the player's controller, not that a potion was drunk:
// what ChoosePotion achieves is not looked at.
void UIPlayerHud::DrinkPotion(int32_t kind, bool& handled) {
    Player* player = FindPlayer();
    auto* controller =
        player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId()) : nullptr;
    if (controller == nullptr) {
        handled = false;
        return;
    }
    controller->GetInventoryCtrl().ChoosePotion(kind, kPotionLow, kPotionHigh);
    handled = true;
}

// Open exit and options windows keep the action whatever they make of it, and the chat window has
// first refusal. Cases that leave the switch with a break pass the action on to the children and
// then to the windows, where the first taker ends the search.
bool UIPlayerHud::HandleAction(int32_t action) {
    if (IsInputBlocked()) {
        return false;
    }
    if (exitWindow_.IsOpen()) {
        return exitWindow_.HandleAction(action);
    }
    if (optionsWindow_.IsOpen()) {
        return optionsWindow_.HandleAction(action);
    }
    if (chatWindow_.IsOpen() && chatWindow_.HandleAction(action)) {
        return true;
    }
    bool handled = false;
    switch (action) {
    case HudAction::kCharacterWindow:
        PressToggleThroughGroup(kCharacterToggle);
        return true;
    case HudAction::kSkillWindow:
        // With its toggle hidden the skills window cannot be opened by key either. The action is
        // then offered to the other widgets.
        if (!toggles_[kSkillsToggle].button.IsHidden()) {
            PressToggleThroughGroup(kSkillsToggle);
            return true;
        }
        break;
    case HudAction::kQuestWindow:
        PressToggleThroughGroup(kQuestToggle);
        return true;
    case HudAction::kMapWindow:
        PressToggleThroughGroup(kMapToggle);
        return true;
    case HudAction::kChatWindow:
        PressToggleThroughGroup(kChatToggle);
        return true;
    case HudAction::kPartyWindow:
        // The party toggle counts only in a network game and while it is visible; otherwise the
        // action moves on.
        if (IsNetworkGame() && !toggles_[kPartyToggle].button.IsHidden()) {
            PressToggleThroughGroup(kPartyToggle);
            return true;
        }
        break;
    case HudAction::kOptionsWindow:
        PressToggleThroughGroup(kOptionsToggle);
        return true;
    case HudAction::kHelpWindow:
        PressToggleThroughGroup(kHelpToggle);
        return true;
    case HudAction::kCycleSecondaryNext:
        CycleSecondaryHotSlot(true);
        return true;
    case HudAction::kCycleSecondaryPrev:
        CycleSecondaryHotSlot(false);
        return true;
    case HudAction::kDrinkManaPotion:
    case HudAction::kDrinkHealthPotion:
        DrinkPotion(action == HudAction::kDrinkManaPotion ? kManaPotion : kHealthPotion, handled);
        if (handled) {
            return true;
        }
        break;
    case HudAction::kPortalStone:
        // The orange button stands in while the normal one is disabled. OnButtonEvent treats the
        // two alike.
        momentaryGroup_.ActivateButton(
            portalStoneButton_.IsDisabled() ? &portalStoneOrangeButton_ : &portalStoneButton_, true);
        return true;
    case HudAction::kWeaponSwap:
        momentaryGroup_.ActivateButton(&weaponSwapButton_, true);
        return true;
    default:
        break;
    }
    for (UIWidget* child : children_) {
        if (child->HandleAction(action)) {
            return true;
        }
    }
    for (UIWidgetWindow* window : windows_) {
        handled = window->HandleAction(action);
        if (handled) {
            return true;
        }
    }
    return handled;
}

// Each call undoes one thing, from the top down: a layer 1 dialog, the options window, the exit
// window, then a layer 0 dialog, a child or a window. When nothing is left to close, the exit
// window is brought up instead.
bool UIPlayerHud::HandleCancel() {
    dialogManager_.SetLayer(1);
    if (dialogManager_.HandleCancel()) {
        return true;
    }
    if (optionsWindow_.IsOpen()) {
        return optionsWindow_.HandleCancel();
    }
    if (exitWindow_.IsOpen()) {
        exitWindow_.SetOpen(false);
        // The window is closed directly and not through its button, so the toggle has to be
        // released by hand.
        toggles_[kOptionsToggle].button.SetDown(false);
        return true;
    }
    // A pause normally shuts out everything below, but an open help book lets the search go on so
    // that it can be closed.
    if (!IsGameTimePaused() || helpBook_.IsOpen()) {
        dialogManager_.SetLayer(0);
        if (dialogManager_.HandleCancel()) {
            return true;
        }
        for (UIWidget* child : children_) {
            if (child->HandleCancel()) {
                return true;
            }
        }
        for (UIWidgetWindow* window : windows_) {
            if (window->HandleCancel()) {
                return true;
            }
        }
        if (!IsInputBlocked()) {
            ShowExitWindow();
        }
        toggles_[kOptionsToggle].button.SetDown(true);
        return true;
    }
    // Reached only with game time paused and the help book closed: cancelling then lifts the
    // pause.
    SetPaused(false);
    return true;
}

void UIPlayerHud::GetRolloverText(RolloverContent& content) {
    // The window toggles' rollovers are never read from a record (the options toggle's shows over
    // the menu button while the pause menu is open): such a rollover has nothing to say.
    if (currentRollover_ == nullptr || !currentRollover_->IsLoaded()) {
        return;
    }
    currentRollover_->SetInGameUI(inGameUI_);
    currentRollover_->GetRolloverText(content);
    // The box hangs from the pointer itself, so the anchor gets the last pointer position and no
    // width.
    content.anchor.x = lastPointer_.x;
    content.anchor.y = lastPointer_.y;
    content.anchor.width = 0.0f;
}

// A button that is no toggle gives kToggleCount, one past the last valid index. Callers must test
// for it before indexing toggles_.
UIPlayerHud::ToggleIndex UIPlayerHud::ToggleOf(const UIButton* button) const {
    for (size_t i = 0; i < kToggleCount; ++i) {
        if (&toggles_[i].button == button) {
            return static_cast<ToggleIndex>(i);
        }
    }
    return kToggleCount;
}

void UIPlayerHud::PressToggleThroughGroup(ToggleIndex toggle) {
    // The group holds the menu button always, chat and party in a network game; the options toggle
    // goes through the menu button.
    UIButton* button = toggle == kOptionsToggle ? static_cast<UIButton*>(&menuButton_) : &toggles_[toggle].button;
    // Group buttons are pressed through the group, so that it can keep its own record of which one
    // is down.
    if (button == &menuButton_ || (IsNetworkGame() && (toggle == kChatToggle || toggle == kPartyToggle))) {
        toggleGroup_.ActivateButton(button, true);
        return;
    }
    // The character, skills, quest, map and help keys would otherwise open nothing, as their
    // toggles are in no group: a key press flips the toggle as a tap on it would, opening or
    // closing its window.
    if ((toggle == kCharacterToggle || toggle == kSkillsToggle || toggle == kQuestToggle || toggle == kMapToggle ||
         toggle == kHelpToggle) &&
        !toggles_[toggle].button.IsHidden()) {
        // The toggle's present state picks the event: one that is down gets a release, which
        // closes its window, and one that is up gets a press. The state is only read here;
        // OnWindowOpened sets it to match the window.
        OnButtonEvent(toggles_[toggle].button.IsDown() ? ButtonEventKind::kReleased : ButtonEventKind::kPressed,
                      button);
    }
}

// A toggle reports a press when it goes down and a release when it comes up, which open and close
// its window. The other buttons, apart from the menu button, act on the press alone, and clicks
// are ignored so that one tap does not count twice.
void UIPlayerHud::OnButtonEvent(int32_t kind, UIButton* button) {
    if (IsInputBlocked() || kind == ButtonEventKind::kClicked || optionsWindow_.IsOpen()) {
        return;
    }
    const bool down = kind == ButtonEventKind::kPressed;
    const ToggleIndex toggle = ToggleOf(button);
    if (button == &menuButton_ || toggle == kOptionsToggle) {
        if (down) {
            ShowExitWindow();
        } else {
            exitWindow_.SetOpen(false);
            captionShown_ = false;
        }
        return;
    }
    // The menu button was dealt with above and can still close the exit window. All other buttons
    // are dead while it is open.
    if (exitWindow_.IsOpen()) {
        return;
    }
    if (!down) {
        if (toggle != kToggleCount) {
            RouteToggle(toggle, false);
        }
        return;
    }
    Player* player = FindPlayer();
    if (button == &weaponSwapButton_) {
        if (player != nullptr && player->CanAct()) {
            // Flips between sets 0 and 1: 1 - 0 = 1 and 1 - 1 = 0.
            player->SetActiveWeaponSet(1 - player->GetActiveWeaponSet());
        }
    } else if (button == &portalStoneButton_ || button == &portalStoneOrangeButton_) {
        GameEngine& rules = TheGameEngine();
        // A portal needs somewhere to lead, so the player must have at least one teleport point in
        // the current difficulty, and the world map must be closed.
        if (!worldMap_.IsOpen() && player != nullptr && !player->GetTeleportPoints(rules.GetDifficulty()).empty()) {
            rules.UnlockTutorial(kPortalStoneTutorialPage, true);
            rules.OpenPortal();
        }
    } else if (button == &mapButton_) {
        CloseCharacterRoad();
        detailMap_.SetOpen(true);
    } else if (button == &levelUpButton_) {
        CloseCharacterRoad();
        // The same window also serves merchants, so the page is chosen before it opens.
        characterWindow_.SetMode(UIWindowCharacterMarket::Mode::Character);
        characterWindow_.SetOpen(true);
        ClearTogglePulse(kSkillsToggle);
    } else if (button == &altOffButton_ || button == &altOnButton_) {
        if (inGameUI_ != nullptr) {
            inGameUI_->ToggleGroundItemLabels();
        }
    } else if (button == &pageSwapButton_) {
        FlipHotSlotPages();
    } else if (toggle != kToggleCount) {
        RouteToggle(toggle, true);
    }
}

void UIPlayerHud::RouteToggle(ToggleIndex toggle, bool down) {
    switch (toggle) {
    case kCompassToggle:
        // The compass flips on the press. The release does nothing, or it would undo the flip.
        if (down) {
            ToggleCompass();
        }
        break;
    case kCharacterToggle:
        if (down) {
            OpenCharacterWindow();
        } else {
            // Closing puts the window back on its character page, so that a merchant's page does
            // not linger behind the toggle.
            characterWindow_.SetMode(UIWindowCharacterMarket::Mode::Character);
            characterWindow_.SetOpen(false);
            ClearTogglePulse(kCharacterToggle);
        }
        break;
    case kQuestToggle:
        if (down) {
            OpenQuestWindow();
        } else {
            questWindow_.SetOpen(false);
            ClearTogglePulse(kQuestToggle);
        }
        break;
    case kSkillsToggle:
        if (down) {
            OpenSkillsWindow();
        } else {
            skillsWindow_.SetOpen(false);
            ClearTogglePulse(kSkillsToggle);
        }
        break;
    case kHelpToggle:
        if (down) {
            tutorialWindow_.SetOpen(true);
            // A tutorial opened by hand stays up until the player closes it.
            tutorialWindow_.StopAutoClose();
        } else {
            tutorialWindow_.SetOpen(false);
        }
        break;
    case kPartyToggle:
        if (down) {
            CloseQuestRoad();
            partyWindow_.SetOpen(true);
        } else {
            partyWindow_.SetOpen(false);
        }
        // The party pulse ends on opening as well as on closing, while the character, quest and
        // skills branches clear theirs here only on closing.
        ClearTogglePulse(kPartyToggle);
        break;
    case kMapToggle:
        if (down) {
            CloseCharacterRoad();
            detailMap_.SetOpen(true);
        } else {
            detailMap_.SetOpen(false);
        }
        break;
    case kChatToggle:
        // Outside a network game the chat toggle has no effect.
        if (IsNetworkGame()) {
            chatWindow_.SetOpen(down);
        }
        break;
    default:
        break;
    }
}

// The way back from window to toggle: however a window was opened or closed, its button is set to
// match. Chat, party, tutorial and unlisted windows return early, because they leave the world's
// rendering as it is.
void UIPlayerHud::OnWindowOpened(UIWidgetWindow* window, bool open) {
    if (window == &chatWindow_) {
        toggles_[kChatToggle].button.SetDown(open);
        return;
    }
    if (window == &partyWindow_) {
        toggles_[kPartyToggle].button.SetDown(open);
        return;
    }
    if (window == &characterWindow_) {
        // On its merchant page the window is the merchant's, not the character toggle's.
        if (characterWindow_.IsCharacterMode() || !open) {
            toggles_[kCharacterToggle].button.SetDown(open);
        }
        RefreshPortrait();
    } else if (window == &questWindow_) {
        toggles_[kQuestToggle].button.SetDown(open);
    } else if (window == &skillsWindow_) {
        toggles_[kSkillsToggle].button.SetDown(open);
    } else if (window == &detailMap_) {
        toggles_[kMapToggle].button.SetDown(open);
    } else if (window == &optionsWindow_) {
        toggles_[kOptionsToggle].button.SetDown(open);
        // The options toggle is worked through the menu button, so both must show the same state.
        menuButton_.SetDown(open);
    } else if (window == &tutorialWindow_) {
        toggles_[kHelpToggle].button.SetDown(open);
        return;
    } else {
        return;
    }
    // These windows cover the world, which is not drawn while one is open.
    if (GraphicsEngine* graphics = GetGraphicsEngine()) {
        graphics->SetRenderingEnabled(!open);
    }
}

void UIPlayerHud::CycleSecondaryHotSlot(bool forward) {
    Player* player = FindPlayer();
    if (player == nullptr) {
        return;
    }
    PlayerHotSlotCtrl& slots = player->GetHotSlotCtrl();
    // Ten steps make one full round. If no slot holds a potion, an index that began at 3 is back
    // at 3 and the secondary slot stays as it was.
    for (int32_t tries = 0; tries < kSecondaryCycleLength; ++tries) {
        if (forward) {
            // Steps from 9 to 0, and the branch below from 0 to 9. The comparisons also bring an
            // index outside that range back into it.
            secondaryCycleIndex_ = secondaryCycleIndex_ >= kSecondaryCycleLength - 1 ? 0 : secondaryCycleIndex_ + 1;
        } else {
            secondaryCycleIndex_ = secondaryCycleIndex_ <= 0 ? kSecondaryCycleLength - 1 : secondaryCycleIndex_ - 1;
        }
        const HotSlotOption* option = slots.GetSlot(secondaryCycleIndex_);
        // Empty slots and options of other kinds are stepped over.
        if (option != nullptr && option->GetKind() == HotSlotKind::Potion) {
            slots.SetSecondary(option);
            return;
        }
    }
}

void UIPlayerHud::FlipHotSlotPages() {
    pageSwapGlowMs_ = kPageSwapGlowMs;
    // Tells which page was up before the flip, judged by slot 0 alone. If slot 0 is shown the
    // value is false, so slots 0 to 3 are hidden and 4 to 7 shown; the next flip reverses this.
    const bool pageTwoShown = !hotSlots_[0]->IsShown();
    for (int32_t i = 0; i < 4; ++i) {
        hotSlots_[static_cast<size_t>(i)]->SetShown(pageTwoShown);
        hotSlots_[static_cast<size_t>(i + 4)]->SetShown(!pageTwoShown);
    }
}

} // namespace GAME
