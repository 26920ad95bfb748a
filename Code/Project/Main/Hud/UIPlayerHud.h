// The player's HUD: the bars, portrait, movement pad, action buttons and hot slots that stay on the
// screen while a game runs, and the owner of the in-game windows. Exactly one exists, a member of
// the in-game root, which builds it, lays it out from "Records/InGameUI/Player HUD/Hud.dbr"
// (UIPlayerHudLayout.cpp), gives it the player, updates and draws it every frame and offers it
// every input event before its own picking (UIPlayerHudInput.cpp).
// Layout is in the 1024 x 768 space; draw and input calls hand down the screen scale pair. Every
// frame the HUD updates every window it owns, open or not, because windows keep timers and queues
// running in the background; while the player's input is held back (a fall, a journey) only the
// bars, the status portraits and the tutorial window go on. Main thread only; the HUD takes no
// locks of its own.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Options/KeyBindings.h"
#include "Game/Rules/GameUIInterface.h"
#include "Main/Hud/HudBarManagers.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIDetailMap.h"
#include "Main/Hud/UIDetailMapWidget.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIHintPageView.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UINotificationManager.h"
#include "Main/Hud/UIPartyWindow.h"
#include "Main/Hud/UIStatusEffectIcons.h"
#include "Main/Hud/UIStatusManager.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Hud/UIWindowOptions.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Hud/UIWindowTutorial.h"
#include "Main/Hud/UIWorldMap.h"
#include "Main/Widgets/ColorPulse.h"
#include "Main/Widgets/UIBarGraph.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UITextContainers.h"
#include "Main/Widgets/UIWidgetWindow.h"
#include "Main/Windows/UISceneView.h"
#include "Main/Windows/UITradeWindow.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Item;
class Player;
class UIItem;
class UIDialogWindow;

/// The key-binding actions the HUD acts on.
namespace HudAction {
inline constexpr int32_t kCharacterWindow = 1;
inline constexpr int32_t kSkillWindow = 2;
inline constexpr int32_t kQuestWindow = 3;
inline constexpr int32_t kMapWindow = 4;
inline constexpr int32_t kChatWindow = 5;
inline constexpr int32_t kPartyWindow = 6;
inline constexpr int32_t kOptionsWindow = 7;
inline constexpr int32_t kHelpWindow = 8;
/// Hot slots 1 to 9 are 9 to 17, hot slot 10 is 18.
inline constexpr int32_t kHotSlotSelect1 = 9;
inline constexpr int32_t kCycleSecondaryNext = 19;
inline constexpr int32_t kCycleSecondaryPrev = 20;
inline constexpr int32_t kDrinkManaPotion = 26;
inline constexpr int32_t kDrinkHealthPotion = 27;
/// Brings the open detail map back to the hero.
inline constexpr int32_t kCenterMap = 28;
inline constexpr int32_t kPortalStone = 30;
inline constexpr int32_t kWeaponSwap = 31;
/// The three ground-item label keys suspend the hot slots while held.
inline constexpr int32_t kGroundItemsFirst = 32;
inline constexpr int32_t kGroundItemsLast = 34;
inline constexpr int32_t kTogglePets = 38;
inline constexpr int32_t kToggleParty = 39;
} // namespace HudAction

/// The picture of the action pad by what the automatic target is.
enum class HudPadMode : int32_t { Attack = 0, BowAttack = 1, MagicAttack = 2, Interaction = 3, Talk = 4 };

/// Compass sizes: small, large, off.
enum class CompassMode : int32_t { Small = 0, Large = 1, Off = 2 };

/// A colour pulse of the HUD with the record it restarts from, the colour it last gave and
/// whether it is flashing; absent until the layout makes it, and never flashing while absent.
struct HudPulse {
    std::unique_ptr<ColorPulse> pulse;
    std::string record;
    ColorPulse::Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
    bool active = false;

    /// Made from the record unless it exists already.
    void Create(const std::string& recordName);
    /// Starts its cycles again from the record.
    void Restart();
    /// Flashes while the condition holds, from the start of its cycles each time it begins to.
    void Follow(bool on);
    /// Advances the pulse and takes its colour while it flashes.
    void Advance(int32_t elapsedMs);
    /// Flashing with its cycles still running: what it lights takes its colour.
    bool IsTinting() const { return pulse != nullptr && active && pulse->IsActive(); }
    /// Draws what the pulse lights, in its colour while it tints and as it is otherwise.
    template <class Picture>
    void Light(Picture& picture, GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) const {
        if (IsTinting()) {
            picture.RenderBlended(canvas, origin, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, colour, scale);
        } else {
            picture.Render(canvas, origin, scale, 1.0f);
        }
    }
    explicit operator bool() const { return pulse != nullptr; }
    ColorPulse* operator->() const { return pulse.get(); }
};

/// The HUD's colour pulses: the portrait's two indicators, the two bars, then the four toggles
/// that flash, in the order of their toggles.
enum class HudPulseKind : size_t {
    LowHealth,
    LevelUp,
    Mana,
    Health,
    QuestToggle,
    PartyToggle,
    CharacterToggle,
    SkillsToggle,
    Count
};

/// A button that mirrors a window: pressed while the window is open, flashing to draw the eye.
/// Never loaded from a record nor drawn; it carries the state and the rollover of its action.
struct HudWindowToggle {
    UIButtonStatic button;
    std::unique_ptr<UIHeadingPlusDescriptionRollover> rollover;
    bool flashing = false;
};

/// The HUD is also the rules' game-UI interface (UIPlayerHudGameUI.cpp), and follows the merchant
/// market, teleport-menu, level-up and skill-up events.
class UIPlayerHud : public UIWidgetWindow, public UIButtonListener, public GameUIInterface {
public:
    static constexpr const char* kHudRecord = "Records/InGameUI/Player HUD/Hud.dbr";
    static constexpr const char* kBackgroundRecord = "Records/InGameUI/BasicBackground.dbr";
    static constexpr const char* kDialogManagerRecord = "Records/InGameUI/UIDialogManager.dbr";
    static constexpr const char* kTeleportOrangeButtonRecord =
        "Records/InGameUI/Player HUD/HudTeleportOrangeButton.dbr";
    static constexpr const char* kDetailMapRecord = "Records/InGameUI/DetailMap/DetailMap.dbr";
    static constexpr const char* kTeleportMapRecord = "Records/InGameUI/TeleportMap/TeleportMap.dbr";
    static constexpr const char* kTutorialRecord = "Records/InGameUI/TutorialWindow/TutorialWindow.dbr";
    static constexpr const char* kHelpBookRecord = "Records/InGameUI/TutorialWindow/Options/TutorialWindow.dbr";
    static constexpr const char* kCompassTextRecord = "Records/InGameUI/DetailMap/TextCompassMap.dbr";
    static constexpr const char* kCaptionStyle = "Records/UI/FontStyles/CinematicText.dbr";
    static constexpr const char* kCaptionLeftTexture = "InGameUI/CinematicText01.tex";
    static constexpr const char* kCaptionRightTexture = "InGameUI/CinematicText02.tex";
    static constexpr const char* kAimingLineTexture = "InGameUI/DottedLine.tex";
    static constexpr float kPausedDim = 0.7f;
    static constexpr int32_t kNetworkStartCountdown = 20;
    static constexpr int32_t kNetworkTutorialPage = 26;
    static constexpr int32_t kPortalStoneTutorialPage = 10;
    static constexpr int32_t kHotSlotCount = 10;
    /// Compass sizes by mode, and its margin from the top and right edges.
    static constexpr std::array<float, 3> kCompassSizes{110.0f, 160.0f, 0.0f};
    static constexpr float kCompassMargin = 5.0f;
    /// World units across the compass per unit of its zoom.
    static constexpr float kCompassViewFactor = 4.0f;

    UIPlayerHud();
    ~UIPlayerHud() override;

    // --- Set-up, in this order, by the in-game root ---

    void SetInGameUI(InGameUI* inGameUI) override;
    /// Reads the HUD record and every record it names (UIPlayerHudLayout.cpp).
    void LoadHudLayout();
    /// The local player (0 for none); every use looks it up again.
    void SetPlayer(uint32_t playerId);
    uint32_t GetPlayerId() const { return playerId_; }

    // --- Frame ---

    /// The layout comes from LoadHudLayout.
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Update(uint32_t elapsedMs) override;
    /// Draws the HUD and its windows; `scale` is the screen scale pair.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Draws the portrait's scene at the scale Render will be given and the compass's map into
    /// their surfaces, before the world is drawn: Render then shows them without waiting for the
    /// world's drawing to be done.
    void PrepareSurfaces(GraphicsCanvas& canvas, Vec2 scale);
    /// Dims the screen and stops the game clocks and sounds (never in a network game).
    virtual void SetPaused(bool paused);

    // --- Input (UIPlayerHudInput.cpp) ---

    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Offered to the windows in list order.
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    /// Moves the movement pad after the stick; never consumes.
    virtual bool HandlePanGesture(const InputDevice::StickEvent& gesture, Vec2 scale);
    bool HandleButtonEvent(const InputDevice::ButtonEvent& event) override;
    bool HandleAction(int32_t action) override;
    /// The back key: closes what is open, else opens the exit window, else resumes.
    bool HandleCancel() override;
    void GetRolloverText(RolloverContent& content) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;
    /// A window of the HUD opened or closed: its toggle follows it.
    void OnWindowOpened(UIWidgetWindow* window, bool open) override;
    /// Steps the secondary hot slot to the next (or previous) hot slot holding a potion.
    void CycleSecondaryHotSlot(bool forward);

    // --- Windows, for the other parts of the interface ---

    void OpenCharacterWindow();
    void OpenQuestWindow();
    void OpenSkillsWindow();
    void OpenCharacterPaneForTrade();
    /// Closes the detail map, world map, character, skills, party, quest, trade and hot-slot
    /// selection windows.
    void CloseMainWindows();
    void OpenMerchantWindow(uint32_t merchantId);
    /// Nothing while the player's input is blocked.
    void OpenExitWindow();
    void OpenHelpWindow();
    void OpenOptionsWindow();
    /// Opens the selection list above the slot; nothing for null.
    void OpenHotSlotSelection(UIHotSlot* hotSlot);
    bool IsHotSlotSelectionOpenFor(const UIHotSlot* hotSlot) const;
    void OpenDetailMap();
    /// On: shows the quest toggle and lets it flash. Off: the flashing stops.
    void PulseQuestToggle(bool on);
    void OnWindowToggled() {}
    bool SyncDetailMapWithWindow(bool closed);
    /// The open and close steps of the quest, party and trade windows: an open detail map notes
    /// that another window opened or closed (UIDetailMap::NoteWindowOpened, NoteWindowClosed).
    void OnSideWindowOpen(bool open) {
        OnWindowToggled();
        SyncDetailMapWithWindow(!open);
    }
    /// Lets the given toggle pulse fall into step with another flashing toggle.
    void SyncTogglePulse(ColorPulse& pulse);
    /// Steps the player's compass mode and places the compass.
    void ToggleCompass();
    /// The nine-part panel around a rectangle in screen pixels.
    void DrawBackgroundBox(GraphicsCanvas& canvas, Vec2 scale, float x, float y, float width, float height,
                           float alpha) const;
    /// The base picture's height + 10; 0 without a base picture. Windows centred on the screen
    /// keep their bottom this far above the screen bottom.
    float GetHudBaseHeight() const;
    /// (0, 0, screen width, screen height) in pixels.
    void GetScreenRect(Rect& out) const;
    /// Takes a finished banner out of the list; it is deleted at the next update.
    void RemoveBanner(UITextBanner* banner);
    /// Adds a banner to those drawn, updated and offered pointer events.
    void AddBanner(std::unique_ptr<UITextBanner> banner);

    // --- The rules' game-UI interface (UIPlayerHudGameUI.cpp) ---

    void AddStatusIcon(uint32_t skillId) override;
    void RemoveStatusIcon(uint32_t skillId) override;
    void OpenNpcDialogWindow(uint32_t npcId, uint32_t playerId, Speakable* conversation) override;
    void OpenEndGameDialogWindow(Speakable* conversation) override;
    void CloseDialogWindow(Speakable* conversation) override;
    bool IsDialogWindowShown() const override;
    bool IsDialogWindowFrom(const Speakable* conversation) const override;
    void DetachDialogSource() override;
    void GiveSourceToDialogWindow(std::unique_ptr<Speakable> source) override;
    bool OpenSkillReclaim(uint32_t npcId) override;
    void ShowTextBanner(const std::wstring& text, const std::array<float, 4>& colour, float x, float y) override;
    void QueueVideo(const char* videoName, bool skippable) override;
    void ShowSplashScreen(const std::string& pictureName, int32_t value) override;
    bool SaveCharacter() override;
    bool SaveCharacterNow() override;
    bool SaveCharacterForDifficulty(int32_t difficulty) override;
    bool SaveQuests(bool synchronous) override;
    bool SaveCharacterAndQuests() override;
    void RequestLeaveGame() override;
    void RequestSinglePlayerMenu() override;
    void PushGameViewpoint() override;
    void ResetPlayerToStart() override;
    void RenderHintPage(const LoadingHintPage& page, GraphicsCanvas& canvas, float scale, float opacity) override;

    void OnActivateNPCMarket(const GameEvent_ActivateNPCMarket& event);
    void OnActivateTeleportMenu(const GameEvent_ActivateTeleportMenu& event);
    void OnPlayerLevelUp(const GameEvent_PlayerLevelUp& event);
    void OnPlayerSkillUp(const GameEvent_PlayerSkillUp& event);
    /// The conversation window, or null.
    UIDialogWindow* GetDialogWindow() const { return dialogWindow_.get(); }
    const UIHintPageView& GetHintPageView() const { return hintPageView_; }

    // --- State for the in-game root and the tests ---

    void SetPadMode(HudPadMode mode) { padMode_ = mode; }
    HudPadMode GetPadMode() const { return padMode_; }
    bool IsPointerCaptured() const { return pointerCaptured_; }
    bool IsCaptionShown() const { return captionShown_; }
    float GetDimAlpha() const { return dimCurrent_; }
    float GetDimTarget() const { return dimTarget_; }
    bool IsLevelUpShown() const { return Pulse(HudPulseKind::LevelUp).active; }
    bool IsHealthLow() const { return Pulse(HudPulseKind::Health).active; }
    bool IsManaLow() const { return Pulse(HudPulseKind::Mana).active; }
    bool IsQuestToggleFlashing() const { return toggles_[kQuestToggle].flashing; }
    bool IsHotSlotSuspendKeyHeld() const { return hotSlotSuspendKey_; }
    const UIRepeatBitmap& GetAimingLine() const { return aimingLine_; }
    const Rect& GetToolbarRect() const { return toolbarRect_; }
    const Rect& GetStatusArea() const { return statusArea_; }
    Vec2 GetPortraitOrigin() const { return portraitOrigin_; }

    UIBarGraphHorizontal& GetHealthBar() { return healthBar_; }
    UIBarGraphHorizontal& GetManaBar() { return manaBar_; }
    UIBarGraphHorizontalReverse& GetManaReserveBar() { return manaReserveBar_; }
    UIBarGraphHorizontal& GetExperienceBar() { return experienceBar_; }
    UITextNumberInt& GetCharLevelBox() { return charLevelBox_; }
    UIBitmapSingle& GetPadKnob() { return padMoveFG_; }
    UIBitmapSingle& GetPadBase() { return padMoveBG_; }
    UIStatusEffectIcons& GetStatusIcons() { return statusIcons_; }
    UIHotSlot& GetHotSlot(int32_t index) { return *hotSlots_[static_cast<size_t>(index)]; }
    UIHotSlotPrimary& GetPrimaryHotSlot() { return primaryHotSlot_; }
    UIHotSlotSecondary& GetSecondaryHotSlot() { return secondaryHotSlot_; }
    UIWindowHudSlotSelect& GetSlotSelectWindow() { return slotSelect_; }
    UIRollOverManager& GetRollOverManager() { return rollOverManager_; }
    /// The rollover of the experience bar, which the statistics page shows for its experience.
    UIExperienceDescriptionRollover& GetExperienceRollover() { return experienceRollover_; }
    UIWindowExit& GetExitWindow() { return exitWindow_; }
    UIDetailMapWidget& GetCompass() { return compass_; }
    UIDetailMap& GetDetailMap() { return detailMap_; }
    UIWorldMap& GetWorldMap() { return worldMap_; }
    UIWindowOptions& GetOptionsWindow() { return optionsWindow_; }
    UITutorialWindow& GetTutorialWindow() { return tutorialWindow_; }
    UIWindowTutorial& GetHelpBook() { return helpBook_; }
    UIWindowCharacterMarket& GetCharacterWindow() { return characterWindow_; }
    UIWindowSkills& GetSkillsWindow() { return skillsWindow_; }
    UISceneView& GetPortrait() { return portrait_; }
    /// The worn items that compare with the item, for its rollover.
    void CollectEquippedItemsFor(const Item& item, std::vector<UIItem*>& list);
    UIWindowQuest& GetQuestWindow() { return questWindow_; }
    UIPartyWindow& GetPartyWindow() { return partyWindow_; }
    UIStatusManager& GetStatusManager() { return statusManager_; }
    UINotificationManager& GetNotifications() { return notifications_; }
    UIChatWindow& GetChatWindow() { return chatWindow_; }
    UITradeWindow& GetTradeWindow() { return tradeWindow_; }
    UIDialogManager& GetDialogManager() { return dialogManager_; }
    /// The NPC dialog window; the game-UI operations make and close it.
    std::unique_ptr<UIDialogWindow>& GetDialogWindowSlot() { return dialogWindow_; }
    const std::string& GetNpcDialogRecord() const { return npcDialogRecord_; }
    const std::string& GetEndGameDialogRecord() const { return endGameDialogRecord_; }
    UIButtonStatic& GetWeaponSwapButton() { return weaponSwapButton_; }
    UIButtonStatic& GetPortalStoneButton() { return portalStoneButton_; }
    UIButtonStatic& GetPortalStoneHighlightButton() { return portalStoneOrangeButton_; }
    UIButtonStatic& GetAltOffButton() { return altOffButton_; }
    UIButtonStatic& GetAltOnButton() { return altOnButton_; }
    UIButtonHidden& GetPageSwapButton() { return pageSwapButton_; }
    /// Whether the page-swap arrows show lit, as they do while pressed and briefly after a flip.
    bool IsPageSwapLit() const { return pageSwapButton_.IsDown() || pageSwapGlowMs_ > 0; }
    UIButtonHidden& GetMenuButton() { return menuButton_; }
    UIButtonHidden& GetMapButton() { return mapButton_; }
    UIButtonHidden& GetLevelUpButton() { return levelUpButton_; }
    const HealthBarManager& GetHealthBarManager() const { return healthBarManager_; }
    const ManaBarManager& GetManaBarManager() const { return manaBarManager_; }
    const ExperienceBarManager& GetExperienceBarManager() const { return experienceBarManager_; }
    const std::vector<std::unique_ptr<UITextBanner>>& GetBanners() const { return banners_; }
    const std::vector<UIWidget*>& GetChildren() const { return children_; }
    const std::vector<UIWidgetWindow*>& GetWindows() const { return windows_; }
    const UIRolloverDescription* GetCurrentRollover() const { return currentRollover_; }

private:
    /// The window toggles, in the order of their pulses where they have one.
    enum ToggleIndex : size_t {
        kQuestToggle,
        kPartyToggle,
        kCharacterToggle,
        kSkillsToggle,
        kCompassToggle,
        kOptionsToggle,
        kMapToggle,
        kHelpToggle,
        kChatToggle,
        kToggleCount
    };
    /// The four toggles that flash with a pulse of their own.
    static constexpr size_t kPulsedToggles = 4;
    static constexpr size_t kFirstTogglePulse = static_cast<size_t>(HudPulseKind::QuestToggle);

    HudPulse& Pulse(HudPulseKind kind) { return pulses_[static_cast<size_t>(kind)]; }
    const HudPulse& Pulse(HudPulseKind kind) const { return pulses_[static_cast<size_t>(kind)]; }
    HudPulse& TogglePulse(size_t toggle) { return pulses_[kFirstTogglePulse + toggle]; }

    Player* FindPlayer() const;
    /// The four event handlers hear their events from now on.
    void RegisterGameEventHandlers();
    bool IsInputBlocked() const;
    /// Moves a widget placed by its own record by a panel origin.
    template <typename Widget>
    static void MoveBy(Widget& widget, Vec2 origin);
    /// The background box and pause caption pictures, loaded by the layout step.
    void LoadBackground();
    void BuildLists();
    void ApplyPortalStoneButtons(const Player& player, bool menuOpen);
    void RenderPauseDim(GraphicsCanvas& canvas, Vec2 scale) const;
    void ClearTogglePulse(ToggleIndex toggle);
    /// Sets a toggle flashing, its pulse restarted in step with the others unless it flashes
    /// already.
    void FlashToggle(ToggleIndex toggle);
    void StartTogglePulse(ToggleIndex toggle);
    /// The bars, their pulses' flags and the player's figures.
    void UpdateBars(Player* player);
    /// The pause dim follows its target.
    void StepDim(int32_t elapsedMs);
    /// The pulses that flash advance; a toggle's ends with its cycles.
    void AdvancePulses(int32_t elapsedMs);
    /// Weapon swap, hot-slot locks, portal stone, alt buttons and the menu buttons.
    void UpdateButtons(Player* player);
    void FlipHotSlotPages();
    /// How long the page-swap arrows stay lit after a flip, so that a quick click shows too.
    static constexpr int32_t kPageSwapGlowMs = 200;
    /// The portrait shows the player's current preview figure.
    void RefreshPortrait();
    /// What the character window, the map and the level-up button close before they open: the
    /// detail and world maps, the character and the skills windows.
    void CloseCharacterRoad();
    /// What the quest and party windows close before they open: the party, quest, trade, world
    /// map, character and skills windows.
    void CloseQuestRoad();
    /// Cancels the item cursor and every child, then opens the exit window.
    void ShowExitWindow();
    /// The toggle (or another button) that a HUD button event names.
    ToggleIndex ToggleOf(const UIButton* button) const;
    /// Presses a toggle through the toggle group where the group holds it.
    void PressToggleThroughGroup(ToggleIndex toggle);
    void RouteToggle(ToggleIndex toggle, bool down);
    /// The main pointer routing after the modal layers (steps that may set the captured flag).
    bool RoutePointer(const InputDevice::PointerEvent& event, UIWidget** hitWidget, Vec2 scale, bool aiming);
    void UpdateAimingLine(const InputDevice::PointerEvent& event, Vec2 scale, bool& aiming);
    void DrinkPotion(int32_t kind, bool& handled);

    uint32_t playerId_ = 0;
    UIRolloverDescription* currentRollover_ = nullptr;
    KeyBindings keyBindings_;

    // Fixed pictures.
    UIBitmapSingle baseBitmap_;
    UIBitmapSingle overlayBitmap_;
    UIBitmapSingle topBitmap_;
    UIBitmapSingle padMoveBG_;
    UIBitmapSingle padMoveFG_;
    UIBitmapSingle padAltAddon_;
    UIBitmapSingle portalSwitch_;
    UIBitmapSingle padSkillAddon_;
    UIBitmapSingle padSkillSwap_;
    UIBitmapSingle padPotions_;
    std::array<UIBitmapSingle, 4> padSkills_;
    /// Indexed by HudPadMode.
    std::array<UIBitmapSingle, 5> padActions_;
    HudPadMode padMode_ = HudPadMode::Attack;
    UIBitmapSingle levelUpBitmap_;
    UIBitmapSingle lowHealthBitmap_;
    UIRepeatBitmap aimingLine_{kAimingLineTexture};
    /// The nine background-box pictures in the order of UIWidgetBackground::Piece.
    std::array<UIBitmap, 9> backgroundPieces_;
    int32_t backgroundPadding_ = 0;
    UIBitmap captionLeft_;
    UIBitmap captionRight_;

    // Portrait, bars and texts.
    /// The hero's likeness in the portrait ring, tested as the circle inside its rectangle.
    UISceneView portrait_;
    UIBarGraphHorizontal experienceBar_;
    UIBarGraphHorizontal manaBar_;
    UIBarGraphHorizontal healthBar_;
    UIBarGraphHorizontalReverse manaReserveBar_;
    UIBitmapSingle manaBarOverlay_;
    UIBitmapSingle healthBarOverlay_;
    UIExperienceDescriptionRollover experienceRollover_;
    UIManaDescriptionRollover manaRollover_;
    UIHealthDescriptionRollover healthRollover_;
    UIRolloverDescription levelUpRollover_;
    float manaFlashRatio_ = 0.0f;
    float healthFlashRatio_ = 0.0f;
    std::array<HudPulse, static_cast<size_t>(HudPulseKind::Count)> pulses_;
    UITextNumberInt charLevelBox_;
    UITextStaticString menuText_;
    UITextStaticString attackText_;
    UITextStaticString slotsText_;
    HealthBarManager healthBarManager_;
    ManaBarManager manaBarManager_;
    ExperienceBarManager experienceBarManager_;
    RenderString renderString_;

    // Buttons and groups.
    UIButtonCtrlMomentary momentaryGroup_;
    UIButtonCtrlToggle toggleGroup_;
    UIButtonStatic weaponSwapButton_;
    UIButtonStatic portalStoneButton_;
    UIButtonStatic portalStoneOrangeButton_;
    UIButtonHidden mapButton_;
    UIButtonStatic altOffButton_;
    UIButtonStatic altOnButton_;
    UIButtonHidden pageSwapButton_;
    /// Time left of the glow that shows a flip of the hot-slot pages was taken.
    int32_t pageSwapGlowMs_ = 0;
    UIButtonHidden levelUpButton_;
    UIButtonHidden menuButton_;
    UIButtonWithKeybindingRollover portalStoneRollover_;
    UIButtonWithKeybindingRollover weaponSwapRollover_;
    UIButtonWithKeybindingRollover weaponSwapRolloverSpecial_;
    std::array<HudWindowToggle, kToggleCount> toggles_;

    // Compass and hot slots.
    /// The detail-map widget in its compass form, placed by ToggleCompass.
    UIDetailMapWidget compass_;
    Rect compassRect_{};
    UIHotSlotPrimary primaryHotSlot_;
    UIHotSlotSecondary secondaryHotSlot_;
    std::array<std::unique_ptr<UIHotSlot>, kHotSlotCount> hotSlots_;
    /// The primary hot slot, then hot slots 1 to 10.
    std::vector<UIHotSlot*> hotSlotList_;
    bool hotSlotSuspendKey_ = false;

    // Windows.
    UIWindowCharacterMarket characterWindow_;
    UIWindowSkills skillsWindow_;
    UITradeWindow tradeWindow_;
    UIDetailMap detailMap_;
    UIWorldMap worldMap_;
    UIPartyWindow partyWindow_;
    UIStatusManager statusManager_;
    UIWindowQuest questWindow_;
    UIWindowExit exitWindow_;
    UIWindowOptions optionsWindow_;
    UIChatWindow chatWindow_;
    UITutorialWindow tutorialWindow_;
    UIWindowTutorial helpBook_;
    UIStatusEffectIcons statusIcons_;
    UINotificationManager notifications_;
    UIWindowHudSlotSelect slotSelect_;
    UIDialogManager dialogManager_;
    /// The speech bubble of a non-player character, made when a conversation starts.
    std::unique_ptr<UIDialogWindow> dialogWindow_;
    UIHintPageView hintPageView_;
    UIRollOverManager rollOverManager_;
    std::string npcDialogRecord_;
    std::string endGameDialogRecord_;
    /// Closed conversation windows, deleted at the next update (one may close from its own).
    std::vector<std::unique_ptr<UIDialogWindow>> closedDialogWindows_;
    ActivateNPCMarketHandler<UIPlayerHud> marketHandler_;
    ActivateTeleportMenuHandler<UIPlayerHud> teleportMenuHandler_;
    PlayerLevelUpHandler<UIPlayerHud> levelUpHandler_;
    PlayerSkillUpHandler<UIPlayerHud> skillUpHandler_;

    // Lists (not owning, but the banners).
    std::vector<UIWidget*> children_;
    std::vector<UIWidgetWindow*> windows_;
    std::vector<std::unique_ptr<UITextBanner>> banners_;
    std::vector<std::unique_ptr<UITextBanner>> deferredDelete_;

    // Geometry kept by the layout.
    Vec2 portraitOrigin_{0.0f, 0.0f};
    Vec2 toolbarOrigin_{0.0f, 0.0f};
    Rect toolbarRect_{};
    Rect statusArea_{};

    // Other state.
    float dimCurrent_ = 0.0f;
    float dimTarget_ = 0.0f;
    bool captionShown_ = true;
    bool compassStarted_ = false;
    int32_t networkStartCountdown_ = kNetworkStartCountdown;
    int32_t secondaryCycleIndex_ = 0;
    bool pointerCaptured_ = false;
    bool portraitTouched_ = false;
    Vec2 lastPointer_{0.0f, 0.0f};
};

} // namespace GAME
