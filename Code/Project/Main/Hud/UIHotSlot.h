// The HUD's hot slots: a circular button that shows the skill or potion kind the player has put
// there, starts it when tapped, shows its recharge sweep and potion count, and opens the hot-slot
// selection list when held. A slot holds no assignment: it asks the player's PlayerHotSlotCtrl for
// the option of its slot every time it draws, updates or is touched. Widget numbers 0 to 9 are
// hot slots 1 to 10, 10 the primary and 11 the secondary attack entry. The HUD owns all twelve,
// gives them the player id and the in-game root, writes their locked flag every update, pages
// them in and out, draws them and routes input to them. Main thread only.
#pragma once

#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIText.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class HotSlotOption;
class InGameUI;
class Player;
class PlayerHotSlotCtrl;
class Skill;
class UIHotSlot;

/// Fills a rollover with a hot-slot option's description, as wide as a sample line for a skill
/// and as its widest fixed line for anything else: so the slots and the picks of their choice
/// list describe an option.
void DescribeHotSlotOption(const HotSlotOption& option, RolloverContent& content);

/// The button inside every hot slot; its default rollover describes an empty slot.
class UIHotSlotButton : public UIButtonStatic {
public:
    explicit UIHotSlotButton(UIHotSlot& owner) : owner_(owner) {}

    /// The button's record, then "buttonDefaultRollover".
    void LoadFromRecord(const std::string& recordName) override;
    /// While the button is in focus: the option's description when its slot is ready, and for an
    /// empty slot the default rollover (or the hint to fill it).
    void GetRolloverText(RolloverContent& content) override;

    void SetInFocus(bool inFocus) { inFocus_ = inFocus; }
    bool IsInFocus() const { return inFocus_; }
    UIHeadingPlusDescriptionRollover* GetDefaultRollover() const { return defaultRollover_.get(); }

private:
    UIHotSlot& owner_;
    std::unique_ptr<UIHeadingPlusDescriptionRollover> defaultRollover_;
    bool inFocus_ = false;
};

class UIHotSlot : public UIWidget, public UIButtonListener, public UIRollOverRenderFunction {
public:
    static constexpr int32_t kPrimaryWidget = 10;
    static constexpr int32_t kSecondaryWidget = 11;
    /// Holding a slot at least this long opens the selection list.
    static constexpr int32_t kHoldForSelectionMs = 1001;

    UIHotSlot(int32_t widgetNumber, int32_t actionNumber);
    ~UIHotSlot() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Follows the option's look and state.
    void Update(uint32_t elapsedMs) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    /// The slot's key-binding action clicks it as a tap would.
    bool HandleAction(int32_t action) override;
    bool HandleCancel() override { return false; }
    void SetScaleExempt(bool value, uint32_t parts) override;
    Rect GetRect() const override { return GetButtonRect(); }

    virtual void SetPlayer(uint32_t playerId) { playerId_ = playerId; }
    virtual void SetInGameUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    void OnButtonEvent(int32_t kind, UIButton* button) override;
    /// The option's name 50 units above the slot's centre.
    void Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) override;
    virtual bool IsPending() const;
    virtual void Activate(bool allowTargeting, uint64_t touch);
    virtual int32_t GetState() const;
    virtual float GetRechargeFraction() const;

    /// The option this slot shows, or null.
    HotSlotOption* ResolveOption() const;
    int32_t GetCount() const;
    Rect GetButtonRect() const { return button_.GetRect(); }
    /// May the selection list offer the skill for this slot.
    bool AcceptsSkill(const Skill& skill) const;
    bool AcceptsPotions() const;
    /// The selection list's choice; null clears the slot.
    void SetOption(const HotSlotOption* option);

    int32_t GetWidgetNumber() const { return widgetNumber_; }
    int32_t GetActionNumber() const { return actionNumber_; }
    void SetLocked(bool locked) { locked_ = locked; }
    bool IsLocked() const { return locked_; }
    /// Paging: a slot that is not shown draws nothing and takes no touch.
    void SetShown(bool shown) {
        shown_ = shown;
        acceptsInput_ = shown;
    }
    bool IsShown() const { return shown_; }
    bool AcceptsInput() const { return acceptsInput_; }
    void SetButtonScale(Vec2 scale) {
        buttonScale_ = scale;
        scalePending_ = true;
    }
    bool IsEnergyHighlighted() const { return energyHighlight_; }
    bool IsUnusableHighlighted() const { return unusableHighlight_; }
    bool IsDropRefused() const { return dropRefused_; }
    bool IsDropAccepted() const { return dropAccepted_; }
    UIHotSlotButton& GetButton() { return button_; }
    const UIHotSlotButton& GetButton() const { return button_; }
    UITextNumberInt& GetCountText() { return countText_; }

protected:
    Player* FindPlayer() const;
    PlayerHotSlotCtrl* FindHotSlots() const;
    /// The controller's index of this widget: the number itself, or the entry of the active set.
    int32_t StorageIndex() const;
    /// Whether the HUD's selection list, reached through the in-game root, is open for this slot.
    bool IsSelectionOpenHere() const;
    void OpenSelectionHere();

    int32_t widgetNumber_;
    int32_t actionNumber_;
    InGameUI* inGameUI_ = nullptr;
    uint32_t playerId_ = 0;
    UIButtonCtrlMomentary group_;
    UIHotSlotButton button_;
    bool locked_ = false;
    bool dropAccepted_ = false;
    bool dropRefused_ = false;
    bool energyHighlight_ = false;
    bool unusableHighlight_ = false;
    UITextNumberInt countText_;
    uint32_t dropSound_ = 0;
    uint32_t selectSound_ = 0;
    UIBitmap energyHighlightBitmap_;
    UIBitmap unusableHighlightBitmap_;
    Vec2 buttonScale_{1.0f, 1.0f};
    bool scalePending_ = true;
    bool shown_ = true;
    bool acceptsInput_ = true;
    /// The finger holding the slot opened its list: its release chooses nothing here.
    bool heldForSelection_ = false;
};

/// The primary attack entry of the active weapon set.
class UIHotSlotPrimary : public UIHotSlot {
public:
    UIHotSlotPrimary() : UIHotSlot(kPrimaryWidget, 0) {}

    /// Drops a pending option.
    bool HandleCancel() override;
    bool IsPending() const override;
    int32_t GetState() const override;
    virtual void ActivateEntry();
};

/// The secondary entry of the active weapon set (a potion or skill the attack button uses).
class UIHotSlotSecondary : public UIHotSlot {
public:
    UIHotSlotSecondary() : UIHotSlot(kSecondaryWidget, 0) {}

    bool IsPending() const override;
    int32_t GetState() const override;
    virtual void ActivateEntry();
};

} // namespace GAME
