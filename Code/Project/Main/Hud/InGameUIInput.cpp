// The in-game root's four input operations: keys, pointer events, the virtual stick and the
// two-finger pinch. The HUD sees every event first; what it leaves goes to the item cursor, the
// ground labels, the invisible attack button and the world.
#include "Main/Hud/InGameUI.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIWorldDescManager.h"
#include "Main/Widgets/UIButton.h"
#include "Utility/Time/Clocks.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr int32_t kRightArrowKey = 124;

namespace Action {
constexpr int kCameraZoomIn = 21;
constexpr int kCameraZoomOut = 22;
constexpr int kCameraMaxZoomIn = 23;
constexpr int kCameraMaxZoomOut = 24;
constexpr int kCameraDefaultZoom = 25;
constexpr int kTargetPet = 35;
constexpr int kStationaryAttack = 36;
} // namespace Action

bool IsGroundLabelAction(int action) {
    return action == UIWorldDescManager::kModeNoFilter || action == UIWorldDescManager::kModeFilterBroken ||
           action == UIWorldDescManager::kModeFilterBrokenAndCommon;
}

GameCamera* RulesCamera() {
    return TheGameEngine().GetCamera();
}

} // namespace

WorldVec3 InGameUI::WorldPointAt(Vec2 screenPoint) const {
    GameCamera* camera = RulesCamera();
    if (camera == nullptr || viewport_.width <= 0 || viewport_.height <= 0) {
        return {};
    }
    const Vec2 unit{(screenPoint.x - static_cast<float>(viewport_.x)) / static_cast<float>(viewport_.width),
                    (screenPoint.y - static_cast<float>(viewport_.y)) / static_cast<float>(viewport_.height)};
    return camera->ScreenToWorldPoint(unit, viewport_);
}

bool InGameUI::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    const bool pressed = event.released == 0;
    ControllerPlayer* controller = GetController();
    Player* hero = GetPlayer();
    if (pressed && event.keyCode == kRightArrowKey && controller != nullptr && hero != nullptr) {
        GameCamera* camera = RulesCamera();
        World* world = TheEngine().GetWorld();
        if (camera != nullptr && camera->GetRegion() != nullptr && camera->GetDistance() > 0.0f) {
            const Vec2 hero2d = camera->ProjectToScreen(hero->GetCoords().GetOrigin(), viewport_);
            const Vec2 point{hero2d.x + 6000.0f / camera->GetDistance(), hero2d.y};
            const WorldVec3 eye = camera->GetWorldPosition().GetOrigin();
            const WorldRay ray{eye, (WorldPointAt(point) - eye).Normalized()};
            if (world != nullptr) {
                WorldRayHit hit;
                CastRayThroughPortals(ray, hit);
                if (!std::isfinite(hit.distance)) {
                    highlight_.Clear();
                    return false;
                }
                targetPosition_ = hit.position;
            }
            uint32_t targetId = 0;
            actionResult_ = controller->HandleTap(true, false, false, targetPosition_, targetId);
        }
    }
    const int action = keyBindings_.GetActionForKey(static_cast<uint32_t>(event.keyCode));
    if (!pressed && action == Action::kTargetPet) {
        targetPet_ = false;
    }
    if (!pressed && action == Action::kStationaryAttack) {
        stationaryAttack_ = false;
    }
    if (IsGameTimePaused()) {
        if (pressed && event.keyCode == KeyCode::kEscape) {
            return hud_.HandleCancel();
        }
        if (pressed && hud_.GetOptionsWindow().IsOpen()) {
            return !textEntryActive_ && hud_.HandleButtonEvent(event);
        }
        return false;
    }
    // Only the label keys switch the ground labels: any other key, or a turn of the wheel, would
    // otherwise hide the labels the HUD's button showed until a label key came.
    const bool labelKey = IsGroundLabelAction(action);
    if (labelKey) {
        groundLabelsOn_ = pressed;
    }
    bool result = false;
    if (pressed) {
        if (event.keyCode == KeyCode::kEscape) {
            if (pets_.HasSelection()) {
                pets_.ClearSelection();
                return true;
            }
            // A cancelled cursor mode still lets the key reach the labels, the cursor and the HUD.
            if (itemCursor_.Cancel()) {
                result = true;
            } else if (hud_.HandleCancel()) {
                return true;
            }
        } else if (!textEntryActive_ && action != 0 && hud_.HandleAction(action)) {
            return true;
        }
    }
    if (pressed && !hud_.GetOptionsWindow().IsOpen()) {
        GameCamera* camera = RulesCamera();
        switch (action) {
        case Action::kCameraZoomIn:
        case Action::kCameraZoomOut:
            // Over the detail map the wheel and the zoom keys zoom the map, not the camera.
            if (hud_.GetDetailMap().IsOpen()) {
                hud_.GetDetailMap().ZoomStep(action == Action::kCameraZoomIn);
            } else if (camera != nullptr) {
                camera->Zoom(action == Action::kCameraZoomIn ? -8.0f : 8.0f);
            }
            break;
        case Action::kCameraMaxZoomIn:
            if (camera != nullptr) {
                camera->Zoom(-10000.0f);
            }
            break;
        case Action::kCameraMaxZoomOut:
            if (camera != nullptr) {
                camera->Zoom(10000.0f);
            }
            break;
        case Action::kCameraDefaultZoom:
            if (camera != nullptr) {
                camera->ResetView(false);
            }
            break;
        case Action::kTargetPet:
            targetPet_ = true;
            break;
        case Action::kStationaryAttack:
            stationaryAttack_ = true;
            break;
        default:
            break;
        }
    }
    groundLabels_->SetSuspended(textEntryActive_);
    if (!textEntryActive_ && labelKey) {
        groundLabels_->SetMode(pressed ? action : 0, event.modifiers);
    }
    itemCursor_.HandleAction(pressed ? action : 0);
    hud_.HandleButtonEvent(event);
    return result;
}

bool InGameUI::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    World* world = TheEngine().GetWorld();
    if (TheGameEngine().IsPlayerInputBlocked() || !TheGameEngine().IsWorldReady() || world == nullptr ||
        pinch_.active) {
        return false;
    }
    lastPointer_ = {event.x, event.y};
    if (event.kind == PointerKind::kMiddleDown || event.kind == PointerKind::kMiddleUp ||
        event.kind == PointerKind::kWheelUp || event.kind == PointerKind::kWheelDown) {
        InputDevice::ButtonEvent key;
        key.modifiers = event.modifiers;
        InputDevice::ButtonEventFromPointer(event, key);
        HandleButtonEvent(key);
        return true;
    }
    const bool noMessages = TheGameEngine().GetMessageQueue().GetCount() == 0;
    if (noMessages) {
        itemCursor_.TrackPointer(event);
    }
    // The mouse's state comes every frame: taken by the HUD or not, it says nothing about where
    // the fingers are, so it neither stops nor frees the stick.
    const bool hover = event.kind == PointerKind::kMouseState;
    if (hud_.HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, {scale[0], scale[1]})) {
        if (!hover) {
            hudConsumed_ = true;
        }
        groundLabels_->ClearLabels();
        return true;
    }
    if (!hover) {
        hudConsumed_ = false;
    }
    if (IsGameTimePaused()) {
        return false;
    }
    if (noMessages && itemCursor_.HandlePointerEvent(event)) {
        return true;
    }
    if (itemCursor_.GetCursorHandler() != nullptr) {
        hudConsumed_ = true;
    }
    Player* hero = GetPlayer();
    if (hero != nullptr && !IsHotSlotTargeting() && groundLabels_->HandlePointerEvent(event, {scale[0], scale[1]})) {
        return true;
    }
    ControllerPlayer* controller = GetController();
    if (controller == nullptr) {
        return false;
    }
    const float m = std::min(scale[0], scale[1]);
    attackGroup_.HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, {m, m});
    if (pets_.HasSelection() && event.kind == PointerKind::kPress) {
        if (!PickAtPointer(event, scale)) {
            highlight_.Clear();
            return false;
        }
        pets_.CommandSelectedPets(controller->GetEnemyTarget(), targetPosition_);
        pets_.ClearSelection();
        actionResult_ = false;
        return true;
    }
    PlayerHotSlotCtrl* slots = GetHotSlots();
    const bool lifted = event.kind == PointerKind::kRelease || event.kind == PointerKind::kDoubleTap;
    const bool aimingFinger =
        slots != nullptr && slots->IsTargeting() && static_cast<uint64_t>(event.fingerId) == slots->GetTargetingTouch();
    // The action button means what it has at hand, also for a skill that waits for its target:
    // pressed, or the aiming finger let go on it, it gives the skill that target. Aimed at the
    // ground under the button, the skill would walk the hero off toward the screen's corner.
    if (slots != nullptr && slots->IsTargeting() && (event.kind == PointerKind::kPress || (aimingFinger && lifted)) &&
        IsOnAttackButton(event, scale)) {
        UseWaitingSkillAtHand();
        return true;
    }
    if (aimingFinger) {
        if (!PickAtPointer(event, scale)) {
            highlight_.Clear();
            if (lifted) {
                slots->CancelPending(true);
            }
            return false;
        }
        if (lifted) {
            uint32_t targetId = highlight_.GetId();
            controller->HandlePendingSkill(stationaryAttack_, false, targetPosition_, targetId);
            actionResult_ = false;
        }
        return true;
    }
    return false;
}

bool InGameUI::IsOnAttackButton(const InputDevice::PointerEvent& event, const ScreenScale& scale) const {
    const float m = std::min(scale[0], scale[1]);
    return attackButton_->HandlePointerEvent(event, {0.0f, 0.0f}, nullptr, {m, m});
}

bool InGameUI::HandlePanGesture(const InputDevice::StickEvent& event, const ScreenScale& scale) {
    if (pinch_.active) {
        return false;
    }
    if (hudConsumed_) {
        stationaryAttack_ = false;
        return false;
    }
    const bool force = stationaryAttack_;
    const bool lifted = event.ended != 0;
    if (lifted && (event.directionX != 0.0f || event.directionY != 0.0f)) {
        actionResult_ = false;
    }
    hud_.HandlePanGesture(event, {scale[0], scale[1]});
    stickThisFrame_ = true;
    return OrderFromStick({event.directionX, event.directionY}, lifted, force, scale[1]);
}

void InGameUI::HoldStationaryAttackWithoutStick() {
    const bool stick = stickThisFrame_;
    stickThisFrame_ = false;
    // Held on a phone, the action button's own finger brings a pan event every frame; the key
    // held on a desktop brings none, so the frame gives the order a thumb at rest would.
    if (!stationaryAttack_ || stick || hudConsumed_ || pinch_.active || IsGameTimePaused() ||
        TheGameEngine().IsPlayerInputBlocked() || !TheGameEngine().IsWorldReady()) {
        return;
    }
    OrderFromStick({0.0f, 0.0f}, false, true, 1.0f);
}

bool InGameUI::OrderFromStick(Vec2 direction, bool lifted, bool force, float scaleY) {
    Player* hero = GetPlayer();
    ControllerPlayer* controller = GetController();
    if (hero == nullptr || controller == nullptr || IsHotSlotTargeting()) {
        return false;
    }
    GameCamera* camera = RulesCamera();
    World* world = TheEngine().GetWorld();
    if (camera == nullptr || camera->GetRegion() == nullptr || camera->GetDistance() <= 0.0f) {
        return false;
    }
    const Vec2 s = camera->ProjectToScreen(hero->GetCoords().GetOrigin(), viewport_);
    const float d = 40.0f / camera->GetDistance();
    const Vec2 t{s.x + direction.x * 150.0f * scaleY * d, s.y + direction.y * 150.0f * scaleY * d};
    WorldVec3 p = hero->GetCoords().GetOrigin();
    if (t.x != s.x || t.y != s.y) {
        Vec3 along = WorldPointAt(t) - WorldPointAt(s);
        along.y = 0.0f;
        along = along.Normalized();
        if (std::isfinite(along.x) && std::isfinite(along.z)) {
            // Paths into a doorway end on its plane, and a move that starts on the plane is not in
            // front of it, so it would never cross: a hero brought there would stand at the
            // doorway for good. The step is measured from a little behind him.
            p.Translate(along * -kStickBackStep, true);
            p.Translate(along * (3.0f + kStickBackStep), false);
        }
    }
    WorldVec3 q = p;
    q.TranslateLocal(Vec3(0.0f, 5.0f * hero->GetBounds(false).half.y, 0.0f));
    if (world != nullptr) {
        const Vec3 down = p - q;
        const float length = down.Length();
        WorldRayHit hit;
        if (length > 0.0f && std::isfinite(length)) {
            CastRayThroughPortals({q, down * (1.0f / length)}, hit);
        }
        if (!std::isfinite(hit.distance)) {
            highlight_.Clear();
            return false;
        }
        targetPosition_ = hit.position;
    }
    if (lifted) {
        return true;
    }
    if (targetPet_) {
        pets_.TogglePetById(controller->GetPickedObject());
    }
    const bool keepGoing = actionResult_ || stationaryAttack_;
    uint32_t targetId = stationaryAttack_ ? highlight_.GetId() : 0;
    actionResult_ = controller->HandleDrag(true, force, keepGoing, targetPosition_, targetId);
    auto* actor = ObjectManager::Instance().GetObject<Actor>(targetId);
    if (actor != nullptr) {
        retargetHoldMs_ = kRetargetHoldMs;
    }
    ShowTargetInfo(actor);
    return true;
}

bool InGameUI::HandlePinchGesture(const InputDevice::TwoFingerEvent& event, const ScreenScale& scale) {
    (void)scale;
    if (IsHotSlotTargeting()) {
        return false;
    }
    if (!IsZoomBlockingWindowOpen() && event.kind == TwoFingerKind::kPinch) {
        const IntRect screen = GetViewport();
        const float w = static_cast<float>(screen.width);
        const float h = static_cast<float>(screen.height);
        const Rect middle{0.2f * w, 0.1f * h, 0.6f * w, 0.8f * h};
        auto inside = [&middle](float x, float y) {
            return x >= middle.x && x < middle.x + middle.width && y >= middle.y && y < middle.y + middle.height;
        };
        if (inside(event.firstX, event.firstY) && inside(event.secondX, event.secondY) && event.ended == 0) {
            pinch_.active = true;
            if (pinch_.firstFrame) {
                pinch_.firstFrame = false;
            } else {
                // A separation of 0 on an axis (fingers level or in line) gives no ratio on it.
                const bool useX = pinch_.lastDx != 0.0f;
                const bool useY = pinch_.lastDy != 0.0f;
                if (useX || useY) {
                    const float rx = useX ? event.spreadX / pinch_.lastDx : 0.0f;
                    const float ry = useY ? event.spreadY / pinch_.lastDy : 0.0f;
                    const float m = std::fabs(rx) > std::fabs(ry) ? std::fabs(rx) : std::fabs(ry);
                    if (GameCamera* camera = RulesCamera(); camera != nullptr && std::isfinite(m)) {
                        camera->Zoom(8.0f - 8.0f * m);
                    }
                }
            }
            pinch_.lastDx = event.spreadX;
            pinch_.lastDy = event.spreadY;
        } else {
            pinch_.active = false;
            pinch_.firstFrame = true;
        }
    }
    // The end of a pinch always ends the zoom, even when a window opened during it: otherwise
    // every pointer and stick event would be declined from then on.
    if (event.ended != 0) {
        pinch_.active = false;
        pinch_.firstFrame = true;
    }
    if (hud_.HandlePinchGesture(event)) {
        hudConsumed_ = true;
        return true;
    }
    return false;
}

} // namespace GAME
