// The screen layer of a running game: one display widget that the engine updates, draws and
// offers the input events the layers before it let through. It draws the world view and over it
// the floating texts, the ground item labels, the area title, the target's description, the
// player HUD, the controller's short messages, the carried item and the screen fade; it aims the
// hero by itself at the nearest suitable object, and turns the touches and keys that the HUD does
// not take into camera zoom and orders for the player controller: the virtual stick walks, the
// invisible attack button held with the stick attacks the automatic target, a tap on a ground
// label picks the item up, a tap aims a waiting hot-slot skill or commands the selected pets.
//
// The Game creates one when a game starts, after the player character exists, keeps the only
// pointer to it and deletes it when the game ends. The HUD, the item cursor and the other parts
// live exactly as long as the root. It is the widgets' UIHost. Main thread only.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Options/KeyBindings.h"
#include "Engine/Scene/ViewFocusWeights.h"
#include "Engine/World/WorldCoords.h"
#include "Main/Hud/FloatingText.h"
#include "Main/Hud/InGameUIPicking.h"
#include "Main/Hud/UIActorDescription.h"
#include "Main/Hud/UIPetManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIHost.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Utility/Math/Rect.h"
#include "Utility/Time/Timer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace GAME {

class Camera;
class ControllerPlayer;
class Entity;
class Player;
class PlayerHotSlotCtrl;
class Region;
class UIBitmap;
class UIButtonHidden;
class UIWorldDescManager;
class WidgetCursor;
class WorldCamera;
struct FontStyle;
struct WorldRayHit;

class InGameUI : public DisplayWidget, public UIButtonListener, public UIHost {
public:
    /// The record of the root's own settings and of the invisible attack button.
    static constexpr const char* kRecordName = "Records/InGameUI/InGameUI/InGameUI.dbr";
    static constexpr const char* kAttackButtonRecord = "Records/InGameUI/Player HUD/HudAttackButton.dbr";
    static constexpr const char* kDescriptionRecord = "Records/InGameUI/InGameUI/ActorDescriptionTextBox.dbr";
    static constexpr const char* kTitleStyle = "Records/UI/FontStyles/CinematicText.dbr";
    /// How long an automatic target is kept once chosen.
    static constexpr int32_t kRetargetHoldMs = 3000;
    /// How far behind the hero the stick's step is measured from, so that it crosses a doorway
    /// whose plane he stands on.
    static constexpr float kStickBackStep = 0.25f;
    /// The radius around the hero that the automatic target is chosen in.
    static constexpr float kAutoTargetRadius = 4.0f;
    /// How far the hero must move between two frames to count as moved away at once (woken or
    /// teleported) rather than walking or running, even in a long frame.
    static constexpr float kHeroJumpDistance = 2.0f * kAutoTargetRadius;

    /// The HUD's action pad: what the hero does with the attack button.
    enum class PadMode : int32_t { Attack = 0, BowAttack = 1, MagicAttack = 2, Interaction = 3, Talk = 4 };

    explicit InGameUI(WidgetCursor* cursor);
    ~InGameUI() override;
    InGameUI(const InGameUI&) = delete;
    InGameUI& operator=(const InGameUI&) = delete;

    // --- Display widget ---
    void Update() override;
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) override;
    /// The virtual stick.
    bool HandlePanGesture(const InputDevice::StickEvent& event, const ScreenScale& scale) override;
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& event, const ScreenScale& scale) override;

    // --- Button listener: the invisible attack button ---
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    // --- Widget host ---
    void BeginTextEntry() override { SetTextEntryActive(); }
    void EndTextEntry() override { ClearTextEntryActive(); }
    int32_t GetCursorType() const override;
    void SetCursorType(int32_t type) override { SetCursorType(type, 0); }
    /// Sets the cursor shape unless a required shape is given that the cursor does not show.
    void SetCursorType(int32_t type, int32_t requiredShape);
    void DrawPanel(GraphicsCanvas& canvas, Vec2 scale, const Rect& rect, float alpha) override;

    // --- For the rest of the game ---
    /// Never null.
    UIPlayerHud* GetPlayerHud() { return &hud_; }
    /// Never null.
    UIInventoryItemCursor* GetItemCursor() { return &itemCursor_; }
    /// The in-game key bindings, read from the player's key-binding file.
    const KeyBindings& GetKeyBindings() const { return keyBindings_; }
    void ResetCursorType();
    /// The cursor becomes the normal one and the game is left at the next update.
    void RequestLeaveGame();
    bool IsLeaveGameRequested() const { return leaveGameRequested_; }
    void ReleaseStationaryAttack() { stationaryAttack_ = false; }
    void SetTextEntryActive() { textEntryActive_ = true; }
    void ClearTextEntryActive() { textEntryActive_ = false; }
    bool IsTextEntryActive() const { return textEntryActive_; }
    void SetMarketHover(bool hovered) { marketHovered_ = hovered; }
    /// The game's player character, or null.
    Player* GetPlayer() const;
    const IntRect& GetViewport() const { return viewport_; }
    /// Flips the ground-label flag; on (the mode of action 33), every item in view whose class the
    /// item options let through has a label, off only the target's.
    void ToggleGroundItemLabels();
    bool AreGroundItemLabelsOn() const { return groundLabelsOn_; }
    bool IsPetSelected(uint32_t id) const { return pets_.IsSelected(id); }
    void TogglePetSelection(uint32_t id) { pets_.TogglePetById(id); }
    /// Ignored while a fade runs: towards the colour over the duration, held for the delay, back
    /// over the duration; the sound fades with it when asked.
    virtual void StartScreenFade(int32_t durationMs, int32_t delayMs, const std::array<float, 4>& colour,
                                 bool fadeSound);
    bool IsScreenFadeRunning() const { return fade_.running; }
    const std::array<float, 4>& GetScreenFadeColour() const { return fade_.colour; }

    // --- Picking and targeting ---
    /// Casts over the world and, when that hits nothing, on through the portals of the regions in
    /// view; the nearest hit is kept.
    void CastRayThroughPortals(const WorldRay& ray, WorldRayHit& hit);
    /// Names, highlights and sets the action pad for the object (null clears).
    void ShowTargetInfo(Entity* object);
    /// The pad of the hero's main weapon: magic for a staff, bow for a bow, else attack.
    PadMode GetAttackPadForWeapon() const;
    /// The pointer pick at the event's point; false when nothing was picked and no ground hit.
    bool PickAtPointer(const InputDevice::PointerEvent& event, const ScreenScale& scale);

    // --- State the HUD and tests read ---
    FloatingText& GetFloatingText() { return floatingText_; }
    /// Where the camera looks and the regions' fades toward its focus, as the world view reads them.
    const ViewFocusWeights& GetViewFocus() const { return viewFocus_; }
    /// Gives the view focus an empty plane set (the Game does so when it reloads the world).
    void ResetViewFocusPlanes() { viewFocus_.SetClipPlanes(WorldFrustum()); }
    UIWorldDescManager& GetGroundLabels() { return *groundLabels_; }
    const UIActorHighlight& GetHighlight() const { return highlight_; }
    UIActorHighlight& GetHighlight() { return highlight_; }
    bool IsStationaryAttack() const { return stationaryAttack_; }
    bool IsTargetPet() const { return targetPet_; }
    bool IsPinchActive() const { return pinch_.active; }
    bool IsHudConsumed() const { return hudConsumed_; }
    int32_t GetRetargetHold() const { return retargetHoldMs_; }
    const WorldVec3& GetTargetPosition() const { return targetPosition_; }
    PadMode GetPadMode() const { return padMode_; }
    bool IsControllerMessageShown() const { return message_.shown; }
    const std::string& GetControllerMessage() const { return message_.text; }
    UIButtonHidden& GetAttackButton() { return *attackButton_; }
    UIActorDescription& GetActorDescription() { return description_; }
    /// Where the description box was drawn in the last frame, in screen pixels; empty when it was not.
    const Rect& GetDescriptionScreenRect() const { return descriptionRect_; }
    UIPetManager& GetPetManager() { return pets_; }

    /// The floating-text event's receiver.
    void OnFloatingText(const GameEvent_FloatingText& event);

private:
    struct ControllerMessage {
        GameTimer timer;
        int32_t remainingMs = 0;
        std::string text;
        bool shown = false;
    };

    struct ScreenFade {
        int32_t durationMs = 0;
        int32_t delayMs = 0;
        int32_t elapsedMs = 0;
        std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 0.0f};
        bool running = false;
        bool secondPhase = false;
        bool sound = true;
        bool soundUp = true;
    };

    struct PinchState {
        bool active = false;
        bool firstFrame = true;
        float lastDx = 0.0f;
        float lastDy = 0.0f;
    };

    ControllerPlayer* GetController() const;
    PlayerHotSlotCtrl* GetHotSlots() const;
    bool IsHotSlotTargeting() const;
    /// The order of the stick pushed in the direction (0, 0 at rest), or of a lifted thumb:
    /// toward the point 3 units ahead, or on what the held action button has at hand.
    bool OrderFromStick(Vec2 direction, bool lifted, bool force, float scaleY);
    /// The held stationary-attack key's order in a frame that brought no pan event.
    void HoldStationaryAttackWithoutStick();
    /// What the action button may act on around the hero: a foe to strike, or a person to talk to
    /// or a thing to use.
    enum class AtHand { Enemy, Usable };
    /// The nearby scan, or the refresh of the held target.
    void UpdateAutomaticTarget();
    /// What the nearby scan takes an entity for; none when the action button cannot act on it.
    std::optional<AtHand> KindAtHand(Entity& entity, const Player& hero, ControllerPlayer* controller) const;
    /// What the action button would act on around the hero: the nearest it can act on, or null.
    Entity* FindAtHand(const Player& hero, ControllerPlayer* controller, std::optional<AtHand>& rank) const;
    /// Whether the pointer lies on the action button at the scale it is drawn.
    bool IsOnAttackButton(const InputDevice::PointerEvent& event, const ScreenScale& scale) const;
    /// Uses the skill waiting on a hot slot on what the action button has at hand, or where the
    /// hero stands when nothing is.
    void UseWaitingSkillAtHand();
    /// Whether the hero has gone from where it stood last frame farther than it can walk: it woke
    /// at its respawn point or was teleported. Remembers where it stands now.
    bool HeroJumped(const Player& hero);
    /// Lets go of what was chosen around the hero: the hold, the highlight, the enemy target, the
    /// talk or hand on the action pad and the name in the description box.
    void DropTarget();
    void UpdateCursorShape();
    void UpdateControllerMessage();
    /// The view focus from the game camera: its planes, its focus point and the eye's distance.
    void UpdateViewFocus();
    void RenderAreaTitle(GraphicsCanvas& canvas, const ScreenScale& scale);
    void RenderControllerMessage(GraphicsCanvas& canvas, const ScreenScale& scale);
    void RenderScreenFade(GraphicsCanvas& canvas);
    /// Draws the world through the camera; false when nothing of it is drawn (no region yet, or a
    /// window that covers the world has switched rendering off), the screen cleared instead.
    bool RenderWorld(GraphicsCanvas& canvas);
    /// The walkable polygons of the camera region's navigation mesh, over the world.
    void DrawNavigationMesh(GraphicsCanvas& canvas, Region& region, const Camera& camera);
    /// The impassable cells of the camera region's ground, when it is editable, over the world.
    void DrawImpassableCells(GraphicsCanvas& canvas, Region& region, const Camera& camera);
    /// The world point under a screen point.
    WorldVec3 WorldPointAt(Vec2 screenPoint) const;
    void SetPadMode(PadMode mode);
    /// True when one of the HUD's windows that block the camera zoom is open.
    bool IsZoomBlockingWindowOpen();

    InGameUIActorFilteringFunction filterAll_;
    InGameUIActorFilteringFunctionItems filterItems_;
    InGameUIActorFilteringFunctionPlayers filterPlayers_;
    InGameUIActorFilteringFunctionFriends filterFriends_;
    InGameUIActorFilteringFunctionFriendsNotSelf filterFriendsNotSelf_;
    InGameUIActorFilteringFunctionEnemies filterEnemies_;
    IntRect viewport_{0, 0, 0, 0};
    bool textEntryActive_ = false;
    WidgetCursor* cursor_ = nullptr;
    Vec2 lastPointer_{0.0f, 0.0f};
    std::string messageStyleName_;
    bool groundLabelsOn_ = false;
    bool hudConsumed_ = false;
    bool actionResult_ = false;
    /// A pan event came since the last update.
    bool stickThisFrame_ = false;
    bool leaveGameRequested_ = false;
    UIInventoryItemCursor itemCursor_;
    std::unique_ptr<UIWorldDescManager> groundLabels_;
    ControllerMessage message_;
    UIActorHighlight highlight_;
    UIActorDescription description_;
    Rect descriptionRect_;
    WorldVec3 targetPosition_;
    UIPlayerHud hud_;
    PadMode padMode_ = PadMode::Attack;
    GameTimer frameTimer_;
    KeyBindings keyBindings_;
    ScreenFade fade_;
    std::unique_ptr<UIBitmap> titleLeft_;
    std::unique_ptr<UIBitmap> titleRight_;
    bool talkablePicked_ = false;
    bool merchantPicked_ = false;
    bool enemyPicked_ = false;
    bool marketHovered_ = false;
    int32_t retargetHoldMs_ = 0;
    /// The hero the last frame's position belongs to, and that position.
    uint32_t lastHeroId_ = 0;
    WorldVec3 lastHeroPosition_;
    bool stationaryAttack_ = false;
    bool targetPet_ = false;
    UIPetManager pets_;
    FloatingTextHandler<InGameUI> floatingTextHandler_;
    FloatingText floatingText_;
    ViewFocusWeights viewFocus_;
    UIButtonCtrlMomentary attackGroup_;
    std::unique_ptr<UIButtonHidden> attackButton_;
    PinchState pinch_;
};

} // namespace GAME
