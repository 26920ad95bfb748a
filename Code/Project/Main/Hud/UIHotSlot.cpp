/*
 * Puts one hot slot on the screen and turns touches on it into calls on the player's
 * PlayerHotSlotCtrl, which holds the options. The slot keeps no option itself: it looks the player
 * up by id and asks for the option whenever it needs it, so an absent player reads as an empty
 * slot. Update copies the option's state into the button, Render draws the result, and
 * HandlePointerEvent feeds the button group, whose events return through OnButtonEvent to activate
 * or cancel. The primary and secondary entries ask the controller through its own calls for them,
 * not by slot number.
 */
#include "Main/Hud/UIHotSlot.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UISoundPacks.h"
#include "Main/Windows/CursorHandler.h"
#include "Main/Windows/UIInventoryItemCursor.h"

namespace GAME {

namespace {

constexpr int32_t kEmptyTextStyle = 0;
// Only a filled slot sets this delay; the rollover of an empty slot leaves the delay it was given.
constexpr int32_t kHotSlotRolloverDelayMs = 1000;
constexpr CanvasColor kRefusedVeil{1.0f, 0.0f, 0.0f, 0.5f};
constexpr CanvasColor kAcceptedVeil{0.0f, 1.0f, 0.0f, 0.5f};
/// The option's name stands this far above the slot's centre.
constexpr float kNameLift = 50.0f;

std::string TextStyleName(int32_t style) {
    return TheGameEngine().GetTextStyle(style);
}

} // namespace

void DescribeHotSlotOption(const HotSlotOption& option, RolloverContent& content) {
    std::vector<DescriptionLine> description;
    option.AddRolloverLines(description);
    BuildRolloverLines(description, content.lines);
    // The two kinds size their box differently: a skill's lines wrap at the width of a skill
    // sample, while other options take the width of their widest fixed line.
    if (option.GetKind() == HotSlotKind::Skill) {
        WrapAtSkillSample(content);
    } else {
        content.widthMode = RolloverWidthMode::kWidestFixedLine;
    }
}

// --- The button ---

void UIHotSlotButton::LoadFromRecord(const std::string& recordName) {
    UIButtonStatic::LoadFromRecord(recordName);
    if (recordName.empty()) {
        return;
    }
    const std::string rollover = ObjectManager::Instance().LoadTable(recordName).GetString("buttonDefaultRollover", "");
    // A record without this key leaves an earlier default rollover in place; with none at all,
    // GetRolloverText falls back to a fixed hint line.
    if (!rollover.empty()) {
        defaultRollover_ = std::make_unique<UIHeadingPlusDescriptionRollover>();
        defaultRollover_->LoadFromRecord(rollover);
    }
}

void UIHotSlotButton::GetRolloverText(RolloverContent& content) {
    // The slot's HandlePointerEvent updates the focus with each event it accepts. Returning here
    // leaves the content untouched, so no lines are added.
    if (!inFocus_) {
        return;
    }
    const Rect rect = GetRect();
    // Position is scaled but size is not: x 10 at scale 2 and origin 100 gives 120, while a width
    // of 40 stays 40.
    const Rect anchor{lastOrigin_.x + rect.x * lastScale_.x, lastOrigin_.y + rect.y * lastScale_.y, rect.width,
                      rect.height};
    const HotSlotOption* option = owner_.ResolveOption();
    if (option != nullptr) {
        // A filled slot describes itself only while it can be used.
        if (owner_.GetState() != static_cast<int32_t>(HotSlotState::Ready)) {
            return;
        }
        DescribeHotSlotOption(*option, content);
        content.placement = RolloverPlacement::kAbove;
        content.delayMs = kHotSlotRolloverDelayMs;
        content.anchor = anchor;
        return;
    }
    content.placement = RolloverPlacement::kAbove;
    content.widthMode = RolloverWidthMode::kWidestLine;
    content.anchor = anchor;
    // Placement, width mode and anchor are set before this call, so the default rollover has the
    // last word on them.
    if (defaultRollover_ != nullptr) {
        defaultRollover_->GetRolloverText(content);
        return;
    }
    content.lines.emplace_back(TextStyleName(kEmptyTextStyle),
                               LocalizationManager::Instance().Format("SimpleStringFormat", "tagRightClickSlotOption"),
                               false, 0);
}

// --- The slot ---

UIHotSlot::UIHotSlot(int32_t widgetNumber, int32_t actionNumber)
    : widgetNumber_(widgetNumber), actionNumber_(actionNumber), button_(*this) {
    // Naming the slot as listener is what brings the button's presses, releases and clicks to
    // OnButtonEvent.
    group_.AddButton(&button_, this);
}

UIHotSlot::~UIHotSlot() {
    DestroySoundPak(dropSound_);
    DestroySoundPak(selectSound_);
}

void UIHotSlot::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    button_.LoadFromRecord(recordName);
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    // The old sounds go before their ids are overwritten, since afterwards nothing would be left
    // to destroy them by and a reload would leak them.
    DestroySoundPak(selectSound_);
    DestroySoundPak(dropSound_);
    selectSound_ = CreateSoundPak(table.GetString("slotSelectSound", ""));
    dropSound_ = CreateSoundPak(table.GetString("slotDropSound", ""));
    countText_.LoadFromTable(table);
    energyHighlightBitmap_.SetBitmap(table.GetString("highlightBlue", ""));
    energyHighlightBitmap_.SetPosition({0.0f, 0.0f}, true);
    unusableHighlightBitmap_.SetBitmap(table.GetString("highlightRed", ""));
    unusableHighlightBitmap_.SetPosition({0.0f, 0.0f}, true);
}

// The player is kept as an id and looked up on each call, so no pointer to it is held between
// frames. Id 0 means no player has been set.
Player* UIHotSlot::FindPlayer() const {
    return playerId_ == 0 ? nullptr : ObjectManager::Instance().GetObject<Player>(playerId_);
}

PlayerHotSlotCtrl* UIHotSlot::FindHotSlots() const {
    Player* player = FindPlayer();
    return player != nullptr ? &player->GetHotSlotCtrl() : nullptr;
}

// The primary and secondary options are stored once per weapon set, so the active set is added to
// their base index: with set 1 the primary widget maps to kPrimarySlot + 1. Other widgets use
// their own number whatever the set. Without a player, set 0 is assumed.
int32_t UIHotSlot::StorageIndex() const {
    const Player* player = FindPlayer();
    const int32_t set = player != nullptr ? player->GetActiveWeaponSet() : 0;
    if (widgetNumber_ == kPrimaryWidget) {
        return PlayerHotSlotCtrl::kPrimarySlot + set;
    }
    if (widgetNumber_ == kSecondaryWidget) {
        return PlayerHotSlotCtrl::kSecondarySlot + set;
    }
    return widgetNumber_;
}

HotSlotOption* UIHotSlot::ResolveOption() const {
    const PlayerHotSlotCtrl* slots = FindHotSlots();
    if (slots == nullptr) {
        return nullptr;
    }
    if (widgetNumber_ == kPrimaryWidget) {
        return slots->GetPrimary();
    }
    if (widgetNumber_ == kSecondaryWidget) {
        return slots->GetSecondary();
    }
    return slots->GetSlot(widgetNumber_);
}

int32_t UIHotSlot::GetCount() const {
    const HotSlotOption* option = ResolveOption();
    // -1 marks an empty slot. Update and Render treat a negative count as nothing to show, whereas
    // 0 is a real count and is drawn.
    return option != nullptr ? option->GetCount() : -1;
}

bool UIHotSlot::IsPending() const {
    const PlayerHotSlotCtrl* slots = FindHotSlots();
    return slots != nullptr && slots->IsSlotPending(widgetNumber_);
}

int32_t UIHotSlot::GetState() const {
    const PlayerHotSlotCtrl* slots = FindHotSlots();
    return slots != nullptr ? slots->GetSlotState(widgetNumber_) : 0;
}

float UIHotSlot::GetRechargeFraction() const {
    const HotSlotOption* option = ResolveOption();
    return option != nullptr ? option->GetRechargeFraction() : 0.0f;
}

// The storage index is worked out at the moment of use, so a change of weapon set takes effect on
// the next activation.
void UIHotSlot::Activate(bool allowTargeting, uint64_t touch) {
    if (PlayerHotSlotCtrl* slots = FindHotSlots()) {
        slots->ActivateSlot(StorageIndex(), allowTargeting, touch);
    }
}

void UIHotSlot::SetOption(const HotSlotOption* option) {
    PlayerHotSlotCtrl* slots = FindHotSlots();
    if (slots == nullptr) {
        return;
    }
    if (widgetNumber_ == kSecondaryWidget) {
        slots->SetSecondary(option);
    } else if (widgetNumber_ == kPrimaryWidget) {
        slots->SetPrimary(option);
    } else {
        slots->SetSlot(widgetNumber_, option);
    }
}

bool UIHotSlot::AcceptsSkill(const Skill& skill) const {
    Player* player = FindPlayer();
    if (player == nullptr) {
        return false;
    }
    // A skill needs at least one level and must fit an attack or a skill button. The primary
    // widget then also demands a primary attack, but it alone takes the default weapon attack and
    // the basic attack. The numbered slots and the secondary refuse those two: a basic attack of
    // level 1 can go on the primary and nowhere else.
    const bool usable = skill.GetSkillLevel() > 0 && (skill.CanBePrimaryAttack() || skill.CanBeOnSkillButton());
    const SkillManager& skills = player->GetSkillManager();
    const uint32_t id = skill.GetObjectId();
    const bool notDefault = id != skills.GetDefaultWeaponAttackId() && id != skills.GetBasicAttackId();
    if (widgetNumber_ == kPrimaryWidget) {
        return usable && skill.CanBePrimaryAttack();
    }
    if ((widgetNumber_ >= 0 && widgetNumber_ < PlayerHotSlotCtrl::kHudSlotCount) || widgetNumber_ == kSecondaryWidget) {
        return usable && notDefault;
    }
    // A widget number that is neither primary, secondary nor within the HUD's slots accepts no
    // skill.
    return false;
}

bool UIHotSlot::AcceptsPotions() const {
    return (widgetNumber_ >= 0 && widgetNumber_ < PlayerHotSlotCtrl::kHudSlotCount) ||
           widgetNumber_ == kSecondaryWidget;
}

void UIHotSlot::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!shown_) {
        return;
    }
    // The rectangle is scaled first and then moved: x 20 at scale 1.5 and origin 100 lands at 130.
    // HandlePointerEvent repeats this sum, and the two must agree for touches to match the
    // picture.
    const Rect rect = GetButtonRect().Scale(scale.x, scale.y);
    const Rect slot{rect.x + origin.x, rect.y + origin.y, rect.width, rect.height};
    const Vec2 textPosition{slot.x, slot.y};
    if (ResolveOption() != nullptr) {
        button_.Render(canvas, origin, scale, 1.0f);
    }
    if (GetCount() >= 0) {
        countText_.Render(canvas, textPosition, scale, 1.0f);
    }
    // At most one overlay is drawn. Feedback for a carried item hides the energy and unusable
    // highlights, which return once the drop flags are cleared.
    if (dropRefused_) {
        canvas.FillRect(slot, kRefusedVeil);
    } else if (dropAccepted_) {
        canvas.FillRect(slot, kAcceptedVeil);
    } else if (energyHighlight_) {
        energyHighlightBitmap_.Render(canvas, textPosition, scale, 1.0f);
    } else if (unusableHighlight_) {
        unusableHighlightBitmap_.Render(canvas, textPosition, scale, 1.0f);
    }
}

void UIHotSlot::Update(uint32_t /*elapsedMs*/) {
    // Both highlights are worked out afresh on each update, so one whose cause has passed
    // disappears without being switched off elsewhere.
    energyHighlight_ = false;
    unusableHighlight_ = false;
    const HotSlotOption* option = ResolveOption();
    button_.SetUpBitmap(option != nullptr ? option->GetUpBitmapName() : std::string());
    button_.SetDownBitmap(option != nullptr ? option->GetDownBitmapName() : std::string());
    // Clearing the flag applies a requested scale once, not on every update.
    if (scalePending_) {
        button_.ScaleSize(buttonScale_.x, buttonScale_.y);
        scalePending_ = false;
    }
    bool ready = false;
    switch (static_cast<HotSlotState>(GetState())) {
    case HotSlotState::Ready:
        // The button is not enabled yet, because the lock below can still take readiness back.
        ready = true;
        break;
    case HotSlotState::Recharging:
        button_.SetRadialFraction(GetRechargeFraction());
        button_.SetDisabled(true, true);
        break;
    case HotSlotState::NotEnoughEnergy:
        button_.SetRadialFraction(0.0f);
        button_.SetDisabled(true, false);
        energyHighlight_ = true;
        break;
    case HotSlotState::NotUsableNow:
        button_.SetRadialFraction(0.0f);
        button_.SetDisabled(true, false);
        unusableHighlight_ = true;
        break;
    default:
        button_.SetRadialFraction(0.0f);
        button_.SetDisabled(true, true);
        break;
    }
    // The lock overrides the state found above: a slot that is Ready but locked ends up disabled,
    // with its recharge sweep at 0, and loses any pending option.
    if (locked_) {
        button_.SetRadialFraction(0.0f);
        button_.SetDisabled(true, true);
        ready = false;
    }
    if (ready) {
        button_.SetDisabled(false, false);
    } else if (IsPending()) {
        // A pending option whose slot went out of use is dropped at once.
        if (PlayerHotSlotCtrl* slots = FindHotSlots()) {
            slots->CancelPending(false);
        }
    }
    // Pending is asked again because the cancel above may have just ended it; the button then
    // comes up in this same update.
    button_.SetDown(IsPending());
    // For an empty slot the old number stays in the text, which does no harm as Render skips it.
    if (const int32_t count = GetCount(); count >= 0) {
        countText_.SetValue(count);
    }
}

bool UIHotSlot::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                   Vec2 scale) {
    if (!acceptsInput_) {
        return false;
    }
    // Drop feedback lasts only until the next event, which sets it again if the item is still over
    // the slot.
    dropAccepted_ = false;
    dropRefused_ = false;
    const Rect rect = GetButtonRect().Scale(scale.x, scale.y);
    const Rect slot{rect.x + origin.x, rect.y + origin.y, rect.width, rect.height};
    bool consumed = false;
    if (!RectContainsPoint(slot, {event.x, event.y})) {
        // The group also hears events outside the slot, so the button can follow a touch that
        // began on it and slid off. The event is not consumed, leaving it for other widgets.
        group_.HandlePointerEvent(event, origin, hitWidget, scale);
    } else {
        consumed = true;
        CursorHandler* carried = inGameUI_ != nullptr ? inGameUI_->GetItemCursor()->GetCursorHandler() : nullptr;
        // Without a player the slot still consumes the touch but does nothing with it.
        if (FindPlayer() == nullptr) {
        } else if (carried != nullptr) {
            // An item carried over the slot: none of this game's cursor modes lets one go onto a
            // hot slot, so the slot shows the red overlay and nothing else happens.
            if (!carried->CanDropOnHotSlot()) {
                dropRefused_ = true;
            } else {
                dropAccepted_ = true;
                // Only a press assigns the potion; other events over the slot merely show the
                // green veil.
                HotSlotOptionPotion* option = event.kind == PointerKind::kPress ? carried->GetHotSlotPotion() : nullptr;
                if (option != nullptr) {
                    SetOption(option);
                    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(dropSound_)) {
                        sound->Play(true, nullptr, 1.0f);
                    }
                    // The cursor is told last because the potion option came from it and has to
                    // stay usable until SetOption is done.
                    carried->OnHotSlotAssigned(true);
                }
            }
        } else {
            switch (event.kind) {
            case PointerKind::kPress:
                heldForSelection_ = false;
                // While the list is open for this slot its button gets no presses or releases, so
                // a tap here cannot also use the option.
                if (!IsSelectionOpenHere()) {
                    group_.HandlePointerEvent(event, origin, hitWidget, scale);
                }
                break;
            case PointerKind::kRelease:
            case PointerKind::kDoubleTap:
                if (heldForSelection_) {
                    // The hold that opened the list ends here: lifting the finger on the slot
                    // closes the list without using what the slot holds.
                    heldForSelection_ = false;
                    button_.SetDown(false);
                } else if (!IsSelectionOpenHere()) {
                    group_.HandlePointerEvent(event, origin, hitWidget, scale);
                }
                break;
            case PointerKind::kDrag:
                // The flag makes one long hold open the list once, although drag events keep
                // coming. The press that began the hold may have left the option pending, so that
                // is cancelled before the list opens.
                if (event.duration >= kHoldForSelectionMs && !heldForSelection_) {
                    if (PlayerHotSlotCtrl* slots = FindHotSlots()) {
                        slots->CancelPending(false);
                    }
                    heldForSelection_ = true;
                    OpenSelectionHere();
                }
                break;
            default:
                break;
            }
        }
    }
    UIWidget* hit = nullptr;
    // The button is asked directly, besides the group, to learn whether the touch is on it. A
    // local hit pointer keeps the caller's value unless the button really reports a hit.
    button_.SetInFocus(button_.HandlePointerEvent(event, origin, &hit, scale));
    if (hit != nullptr && hitWidget != nullptr) {
        *hitWidget = hit;
    }
    return consumed;
}

void UIHotSlot::OnButtonEvent(int32_t kind, UIButton* button) {
    switch (kind) {
    // A press activates with targeting allowed and passes the touch id on, so the controller can
    // tell which finger is aiming. A click activates with targeting off and touch 0.
    case ButtonEventKind::kPressed:
        if (button == &button_) {
            Activate(true, static_cast<uint64_t>(button->GetTouchId()));
        }
        break;
    case ButtonEventKind::kReleased:
        // Lifting the finger drops a pending option, except during targeting, where the option
        // must outlive the release.
        if (PlayerHotSlotCtrl* slots = FindHotSlots(); slots != nullptr && !slots->IsTargeting()) {
            slots->CancelPending(false);
        }
        break;
    case ButtonEventKind::kClicked:
        if (button == &button_) {
            Activate(false, 0);
        }
        break;
    default:
        break;
    }
}

void UIHotSlot::Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) {
    const HotSlotOption* option = ResolveOption();
    if (option == nullptr || fontStyle_ == nullptr) {
        return;
    }
    std::wstring name;
    option->GetName(name);
    if (name.empty()) {
        return;
    }
    // The name is aligned on a point, hence the zero size. A rectangle at x 100, y 200, 40 wide
    // and 40 high, with origin 0, gives x 120 and y 200 - 50 + 20 = 170.
    const Rect point{rect.x + rect.width / 2.0f + origin.x, rect.y - kNameLift + rect.height / 2.0f + origin.y, 0.0f,
                     0.0f};
    canvas.RenderTextAligned({colour_[0], colour_[1], colour_[2], 1.0f}, name, fontStyle_->font, fontStyle_->size, 2, 2,
                             fontStyle_->dropShadow, point, fontStyle_->shadowDistance, fontStyle_->attributes,
                             fontStyle_->filter);
}

bool UIHotSlot::HandleAction(int32_t action) {
    // Action number 0 means the slot answers to no action, so even an incoming action 0 is turned
    // away.
    if (actionNumber_ == 0 || action != actionNumber_) {
        return false;
    }
    group_.ActivateButton(&button_, true);
    return true;
}

// The button and the count are members with their own exemption, so the setting has to be handed
// on or they would scale differently from the slot.
void UIHotSlot::SetScaleExempt(bool value, uint32_t parts) {
    UIWidget::SetScaleExempt(value, parts);
    button_.SetScaleExempt(value, parts);
    countText_.SetScaleExempt(value, parts);
}

bool UIHotSlot::IsSelectionOpenHere() const {
    const UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr;
    // The list may be open for another slot, in which case this one still handles its touches
    // normally.
    return hud != nullptr && hud->IsHotSlotSelectionOpenFor(this);
}

void UIHotSlot::OpenSelectionHere() {
    if (UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr) {
        hud->OpenHotSlotSelection(this);
    }
}

// --- The primary and secondary entries ---

bool UIHotSlotPrimary::HandleCancel() {
    PlayerHotSlotCtrl* slots = FindHotSlots();
    // The result tells the caller whether the controller took the cancel; without a player it is
    // false, so the cancel can go elsewhere.
    return slots != nullptr && slots->CancelPending(false);
}

bool UIHotSlotPrimary::IsPending() const {
    const PlayerHotSlotCtrl* slots = FindHotSlots();
    return slots != nullptr && slots->IsPrimaryPending();
}

int32_t UIHotSlotPrimary::GetState() const {
    const PlayerHotSlotCtrl* slots = FindHotSlots();
    return slots != nullptr ? slots->GetPrimaryState() : 0;
}

void UIHotSlotPrimary::ActivateEntry() {
    if (PlayerHotSlotCtrl* slots = FindHotSlots()) {
        // Unlike Activate, this passes neither a storage index nor a touch, leaving the choice of
        // option to the controller.
        slots->ActivatePrimary();
    }
}

bool UIHotSlotSecondary::IsPending() const {
    const PlayerHotSlotCtrl* slots = FindHotSlots();
    // The secondary entry mirrors the primary one: without a player it is not pending, its state
    // is 0 and activating it does nothing.
    return slots != nullptr && slots->IsSecondaryPending();
}

int32_t UIHotSlotSecondary::GetState() const {
    const PlayerHotSlotCtrl* slots = FindHotSlots();
    return slots != nullptr ? slots->GetSecondaryState() : 0;
}

void UIHotSlotSecondary::ActivateEntry() {
    if (PlayerHotSlotCtrl* slots = FindHotSlots()) {
        slots->ActivateSecondary();
    }
}

} // namespace GAME
