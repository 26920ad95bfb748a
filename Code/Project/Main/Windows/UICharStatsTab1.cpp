/*
 * Runs a single scrolling statistics page: it loads its layout, draws the rows, finds the row
 * under the pointer and spends or takes back attribute points. The table kRows describes each row,
 * and rows_ holds the built rows at the same indexes, so a StatRowId addresses both. Render and
 * HandlePointerEvent subtract the same scroll offset, which keeps the drawn and the clickable
 * places together. Clicks arrive through buttonGroup_ at OnButtonEvent, which calls the
 * character's controller and counts the steps for undo. LoadFromRecord has to run first, because
 * the page rectangle, clip rectangle and scroll limit come from the record.
 */
#include "Main/Windows/UICharStatsTab1.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/Characters/Player.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Utility/Platform/Device.h"

#include <algorithm>

namespace GAME {

namespace {

using K = StatValueKind;
using R = StatRolloverKind;

// Indexed by StatRowId, so the entries must stand in the order of the enumerators; an entry in the
// wrong place shows one statistic under another's label. The fields are label, value, value kind,
// rollover, rollover kind, icon and icon scale. An entry with only a label is a heading, and one
// with a null label shows just its value or icon. The tab1 and tab2 keys are all read from the
// same record. Armor has no rollover here because it opens armorWindow_, and Experience has none
// because its rollover belongs to the HUD.
constexpr std::array<StatRowKeys, static_cast<size_t>(StatRowId::Count)> kRows{{
    {nullptr, "tab1CharacterName", K::Text},
    {nullptr, "tab1CharacterLevel", K::Text},
    {nullptr, "tab1ClassText", K::Text},
    {nullptr, "tab1XPText", K::Text},
    {"tab1AttributesText"},
    {"tab1LifeText", "tab1LifeNumber", K::Text, "tab1LifeRollover", R::BasePlusBonus},
    {"tab1ManaText", "tab1ManaNumber", K::Text, "tab1ManaRollover", R::BasePlusBonus},
    {"tab1StrengthText", "tab1StrengthNumber", K::Integer, "tab1StrengthRollover", R::BasePlusBonus},
    {"tab1DexterityText", "tab1DexterityNumber", K::Integer, "tab1DexterityRollover", R::BasePlusBonus},
    {"tab1IntelligenceText", "tab1IntelligenceNumber", K::Integer, "tab1IntelligenceRollover", R::BasePlusBonus},
    {nullptr, "tab1UnusedPointsText", K::Text},
    {"tab1ResistancesText"},
    {nullptr, "tab1FireResistanceNumber", K::Text, "tab1FireResistanceRollover", R::BaseValuePercentage,
     "tab1FireResistanceBitmap", 1.5f},
    {nullptr, "tab1IceResistanceNumber", K::Text, "tab1IceResistanceRollover", R::BaseValuePercentage,
     "tab1IceResistanceBitmap", 1.5f},
    {nullptr, "tab1LightningResistanceNumber", K::Text, "tab1LightningResistanceRollover", R::BaseValuePercentage,
     "tab1LightningResistanceBitmap", 1.5f},
    {nullptr, "tab1PoisonResistanceNumber", K::Text, "tab1PoisonResistanceRollover", R::BaseValuePercentage,
     "tab1PoisonResistanceBitmap", 1.5f},
    {nullptr, "tab1PiercingResistanceNumber", K::Text, "tab1PiercingResistanceRollover", R::BaseValuePercentage,
     "tab1PiercingResistanceBitmap", 1.5f},
    {"tab1OffenseText"},
    {"tab1TotalDamageText", "tab1TotalDamageNumber", K::Integer, "tab1TotalDamageRollover", R::BasePlusBonus},
    {"tab1AttackSpeedText", "tab1AttackSpeedNumber", K::Text, "tab1AttackSpeedRollover", R::BaseValuePercentage},
    {"tab1DPSText", "tab1DPSNumber", K::Integer, "tab1DPSRollover", R::BaseValue},
    {"tab1DefenseText"},
    {"tab1CombinedArmorText", "tab1CombinedArmorNumber", K::Integer},
    {"tab1BlockPercentText", "tab1BlockPercentNumber", K::Text, "tab1BlockPercentRollover", R::BasePlusBonusPercentage},
    {"tab1DamageBlockedText", "tab1DamageBlockedNumber", K::Integer, "tab1DamageBlockedRollover", R::BaseValue},
    {"tab2LifeRegenText", "tab2LifeRegenNumber", K::Text, "tab2LifeRegenRollover", R::BasePlusBonusPrecision},
    {"tab2ManaRegenText", "tab2ManaRegenNumber", K::Text, "tab2ManaRegenRollover", R::BasePlusBonusPrecision},
    {"tab2OffensiveAbilityText", "tab2OffensiveAbilityNumber", K::Integer, "tab2OffensiveAbilityRollover",
     R::BaseValue},
    {"tab2DefensiveAbilityText", "tab2DefensiveAbilityNumber", K::Integer, "tab2DefensiveAbilityRollover",
     R::BaseValue},
    {"tab2CastSpeedText", "tab2CastSpeedNumber", K::Text, "tab2CastSpeedRollover", R::BaseValuePercentage},
    {"tab2RunSpeedText", "tab2RunSpeedNumber", K::Text, "tab2RunSpeedRollover", R::BaseValuePercentage},
    {"tab2ResistanceSecondaryText"},
    {nullptr, "tab2ResistanceBleedingNumber", K::Text, "tab2ResistanceBleedingRollover", R::BaseValuePercentage,
     "tab2ResistanceBleedingBitmap", 1.5f},
    {nullptr, "tab2ResistanceLifeNumber", K::Text, "tab2ResistanceLifeRollover", R::BaseValuePercentage,
     "tab2ResistanceLifeBitmap", 1.5f},
    {nullptr, "tab2ResistanceSpiritNumber", K::Text, "tab2ResistanceSpiritRollover", R::BaseValuePercentage,
     "tab2ResistanceSpiritBitmap", 1.5f},
    {nullptr, "tab2ResistanceStunNumber", K::Text, "tab2ResistanceStunRollover", R::BaseValuePercentage,
     "tab2ResistanceStunBitmap", 1.5f},
    {nullptr, "tab2ResistanceDisruptionNumber", K::Text, "tab2ResistanceDisruptionRollover", R::BaseValuePercentage,
     "tab2ResistanceDisruptionBitmap", 1.5f},
    {"tab2GreatestMonsterKilledText", "tab2GreatestMonsterKilledName", K::Text, "tab2GreatestMonsterKilledRollover",
     R::HeadingPlusDescription},
    {nullptr, "tab2GreatestMonsterKilledLevel", K::Text},
    {"tab2MonstersKilledText", "tab2MonstersKilledNumber", K::Integer, "tab2MonstersKilledRollover", R::BaseValue},
    {"tab2GreatestDamageDealtText", "tab2GreatestDamageDealtNumber", K::Integer, "tab2GreatestDamageDealtRollover",
     R::BaseValue},
    {"tab2TotalPlaytimeText", "tab2TotalPlaytimeNumber", K::Text, "tab2TotalPlaytimeRollover", R::BaseValue},
    {"tab2TotalDeathsText", "tab2TotalDeathsNumber", K::Integer, "tab2TotalDeathsRollover", R::BaseValue},
}};

// Same order as attributeButtons_, counters_ and the two step tables in OnButtonEvent: life, mana,
// strength, dexterity, intelligence. A change of order in one of them must be made in all.
constexpr std::array<const char*, UICharStatsTab1::kAttributeCount> kButtonKeys{
    "tab1LifeButton", "tab1ManaButton", "tab1StrengthButton", "tab1DexterityButton", "tab1IntelligenceButton"};

/// The order in which the pointer looks for a row under it.
constexpr std::array<StatRowId, 36> kPickOrder{
    StatRowId::Life,
    StatRowId::Mana,
    StatRowId::Strength,
    StatRowId::Dexterity,
    StatRowId::Intelligence,
    StatRowId::Pierce,
    StatRowId::Poison,
    StatRowId::Lightning,
    StatRowId::Cold,
    StatRowId::Fire,
    StatRowId::TotalDamage,
    StatRowId::AttackSpeed,
    StatRowId::Dps,
    StatRowId::BlockChance,
    StatRowId::DamageBlocked,
    StatRowId::Armor,
    StatRowId::Experience,
    StatRowId::LifeRegen,
    StatRowId::ManaRegen,
    StatRowId::OffensiveAbility,
    StatRowId::DefensiveAbility,
    StatRowId::CastSpeed,
    StatRowId::RunSpeed,
    StatRowId::Bleeding,
    StatRowId::LifeDrain,
    StatRowId::SpiritDrain,
    StatRowId::Stun,
    StatRowId::Disruption,
    StatRowId::GreatestMonster,
    StatRowId::GreatestMonsterLevel,
    StatRowId::MonstersKilled,
    StatRowId::GreatestDamage,
    StatRowId::PlayTime,
    StatRowId::Deaths,
    StatRowId::Count,
    StatRowId::Count,
};

} // namespace

// There is no range check, so the row must be below StatRowId::Count, which is the size of the
// table.
const StatRowKeys& StatRowKeysOf(StatRowId row) {
    return kRows[static_cast<size_t>(row)];
}

UICharStatsTab1::UICharStatsTab1() {
    // Pushed in table order, which is what makes a StatRowId a valid index into rows_.
    for (size_t i = 0; i < kRows.size(); ++i) {
        rows_.push_back(std::make_unique<StatRow>(kRows[i]));
    }
    // The page registers itself as the listener, so the buttons report to OnButtonEvent.
    buttonGroup_.AddButton(&undoButton_, this);
    for (UIButtonStatic& button : attributeButtons_) {
        buttonGroup_.AddButton(&button, this);
        // The attribute buttons start out disabled, before the page has a character.
        button.SetDisabled(true, false);
    }
}

UICharStatsTab1::~UICharStatsTab1() {
    // Destroys the pulse before the remaining members, whatever their order of declaration.
    pulse_.reset();
}

void UICharStatsTab1::LoadFromRecord(const std::string& recordName) {
    // An empty name leaves the page as it was.
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadTabRect(table);
    // Relative to the page rectangle: Render adds tabRect_ to it before scaling.
    clipRect_ = {static_cast<float>(table.GetInt("clipRectX", 0)), static_cast<float>(table.GetInt("clipRectY", 0)),
                 static_cast<float>(table.GetInt("clipRectWidth", 0)),
                 static_cast<float>(table.GetInt("clipRectHeight", 0))};
    // The size of the whole scrolled content. Its height less the clip height is the furthest the
    // page can scroll.
    maxSize_ = {static_cast<float>(table.GetInt("maxWidth", 0)), static_cast<float>(table.GetInt("maxHeight", 0))};
    for (size_t i = 0; i < kRows.size(); ++i) {
        // The same table entry that built the row is passed again, as StatRow::Load requires. The
        // true applies the icon factor, 1.5 for the resistance icons.
        rows_[i]->Load(table, kRows[i], true);
    }
    // Made once and kept: a second load does not replace a pulse that exists. Without a name in
    // the record pulse_ stays null.
    if (pulse_ == nullptr) {
        const std::string pulse = table.GetString("tab1UnusedPointsTextColorPulse", "");
        if (!pulse.empty()) {
            pulse_ = std::make_unique<ColorPulse>(pulse);
        }
    }
    undoButton_.LoadFromRecord(table.GetString("tab1UndoButton", ""));
    if (GetDeviceLanguage() == "Russian") {
        // Follows the button's own load so that nothing read from the record can override this
        // place.
        undoButton_.SetPosition({260.0f, 82.0f}, 0);
    }
    for (size_t i = 0; i < kAttributeCount; ++i) {
        attributeButtons_[i].LoadFromRecord(table.GetString(kButtonKeys[i], ""));
    }
    attributeBars_[0].LoadFromRecord(table.GetString("tab1UpperBarBitmap", ""));
    attributeBars_[1].LoadFromRecord(table.GetString("tab1LowerBarBitmap", ""));
    secondaryBars_[0].LoadFromRecord(table.GetString("tab2UpperBarBitmap", ""));
    secondaryBars_[1].LoadFromRecord(table.GetString("tab2MiddleBarBitmap", ""));
    secondaryBars_[2].LoadFromRecord(table.GetString("tab2LowerBarBitmap", ""));
    for (UIBitmapSingle& bar : attributeBars_) {
        bar.ScaleSize(1.8f);
    }
    for (UIBitmapSingle& bar : secondaryBars_) {
        bar.ScaleSize(1.8f);
    }
    armorWindow_.LoadFromRecord(table.GetString("tab1CombinedArmorRollover", ""));
}

// Lets go of the textures while keeping the widgets, rows and scroll position. ReloadTextures
// walks the same buttons, bars and row icons, so a widget added to one of the two methods must be
// added to the other.
void UICharStatsTab1::ReleaseTextures() {
    undoButton_.ReleaseResources();
    for (UIButtonStatic& button : attributeButtons_) {
        button.ReleaseResources();
    }
    for (UIBitmapSingle& bar : attributeBars_) {
        bar.ReleaseTexture();
    }
    for (UIBitmapSingle& bar : secondaryBars_) {
        bar.ReleaseTexture();
    }
    for (auto& row : rows_) {
        if (row->icon != nullptr) {
            row->icon->ReleaseTexture();
        }
    }
}

void UICharStatsTab1::ReloadTextures() {
    undoButton_.LoadResources();
    for (UIButtonStatic& button : attributeButtons_) {
        button.LoadResources();
    }
    for (UIBitmapSingle& bar : attributeBars_) {
        bar.ReloadTexture();
    }
    for (UIBitmapSingle& bar : secondaryBars_) {
        bar.ReloadTexture();
    }
    for (auto& row : rows_) {
        // Many rows have no icon: those whose table entry names none.
        if (row->icon != nullptr) {
            row->icon->ReloadTexture();
        }
    }
}

void UICharStatsTab1::OnOpen() {
    // Makes the next RefillCheck refill at once instead of waiting for the refresh interval.
    valuesDirty_ = true;
    undoAvailable_ = false;
    // Undo therefore reaches back only to the last opening: points spent before it can no longer
    // be taken back with the button.
    counters_.fill(0);
}

// Issues the draw calls for the lower part of the page through the callback, whose flags stand for
// label, value and icon. It knows neither canvas nor scroll offset; the caller's lambda supplies
// both. Rows are visited once per kind of widget rather than once per row.
void RenderSecondaryRows(const std::function<void(StatRowId, bool, bool, bool)>& row) {
    constexpr std::array<StatRowId, 6> kSecondary{StatRowId::LifeRegen,        StatRowId::ManaRegen,
                                                  StatRowId::OffensiveAbility, StatRowId::DefensiveAbility,
                                                  StatRowId::CastSpeed,        StatRowId::RunSpeed};
    for (StatRowId id : kSecondary) {
        row(id, true, false, false);
    }
    for (StatRowId id : kSecondary) {
        row(id, false, true, false);
    }
    row(StatRowId::SecondaryHeading, true, false, false);
    constexpr std::array<StatRowId, 5> kSecondaryResistances{
        StatRowId::Bleeding, StatRowId::LifeDrain, StatRowId::SpiritDrain, StatRowId::Stun, StatRowId::Disruption};
    // Icons go first and the numbers in a second pass, so a number that overlaps an icon stays on
    // top.
    for (StatRowId id : kSecondaryResistances) {
        row(id, false, false, true);
    }
    for (StatRowId id : kSecondaryResistances) {
        row(id, false, true, false);
    }
    for (StatRowId id : {StatRowId::GreatestMonster, StatRowId::MonstersKilled, StatRowId::GreatestDamage,
                         StatRowId::PlayTime, StatRowId::Deaths}) {
        row(id, true, false, false);
    }
    for (StatRowId id : {StatRowId::GreatestMonster, StatRowId::PlayTime, StatRowId::MonstersKilled,
                         StatRowId::GreatestDamage, StatRowId::Deaths}) {
        row(id, false, true, false);
    }
}

UIRolloverDescription* UICharStatsTab1::RolloverOf(StatRowId row) const {
    // The experience rollover is owned by the HUD, so without a HUD there is none. The other rows
    // own theirs, which may also be null.
    if (row == StatRowId::Experience) {
        UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr;
        return hud != nullptr ? &hud->GetExperienceRollover() : nullptr;
    }
    return rows_[static_cast<size_t>(row)]->rollover.get();
}

// Draws in three frames: the clip rectangle is fixed to the page, the rows, buttons and bars move
// with the scroll offset, and the armor window ignores the scrolling.
void UICharStatsTab1::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    const Vec2 page{origin.x + scale.x * tabRect_.x, origin.y + scale.y * tabRect_.y};
    // With origin 100, page x 20, clip x 5 and scale 2 the clip starts at 100 + 25 * 2 = 150.
    canvas.SetClipRect({origin.x + (clipRect_.x + tabRect_.x) * scale.x,
                        origin.y + (clipRect_.y + tabRect_.y) * scale.y, clipRect_.width * scale.x,
                        clipRect_.height * scale.y});
    // The scroll offset is in unscaled units, hence the factor: at scale 2 a scroll of 30 moves
    // the content up by 60. HandlePointerEvent computes the same point, and the two must stay
    // equal or clicks would miss what is drawn.
    const Vec2 q{page.x - scale.x * scroll_.x, page.y - scale.y * scroll_.y};
    const auto row = [&](StatRowId id, bool label, bool value, bool icon) {
        GetRow(id).Render(canvas, q, scale, label, value, icon);
    };
    for (StatRowId id : {StatRowId::Name, StatRowId::Level, StatRowId::Class, StatRowId::Experience}) {
        row(id, false, true, false);
    }
    row(StatRowId::AttributesHeading, true, false, false);
    for (StatRowId id :
         {StatRowId::Life, StatRowId::Mana, StatRowId::Strength, StatRowId::Dexterity, StatRowId::Intelligence}) {
        row(id, true, false, false);
    }
    // UnusedPoints joins only this pass, since its table entry has a value but no label.
    for (StatRowId id : {StatRowId::Life, StatRowId::Mana, StatRowId::Strength, StatRowId::Dexterity,
                         StatRowId::Intelligence, StatRowId::UnusedPoints}) {
        row(id, false, true, false);
    }
    undoButton_.Render(canvas, q, scale, alpha);
    for (UIButtonStatic& button : attributeButtons_) {
        button.Render(canvas, q, scale, alpha);
    }
    for (UIBitmapSingle& bar : attributeBars_) {
        bar.Render(canvas, q, scale, alpha);
    }
    row(StatRowId::ResistancesHeading, true, false, false);
    for (StatRowId id :
         {StatRowId::Fire, StatRowId::Cold, StatRowId::Lightning, StatRowId::Poison, StatRowId::Pierce}) {
        row(id, false, false, true);
    }
    for (StatRowId id :
         {StatRowId::Fire, StatRowId::Cold, StatRowId::Lightning, StatRowId::Poison, StatRowId::Pierce}) {
        row(id, false, true, false);
    }
    row(StatRowId::OffenseHeading, true, false, false);
    for (StatRowId id : {StatRowId::Dps, StatRowId::AttackSpeed, StatRowId::TotalDamage}) {
        row(id, true, false, false);
    }
    row(StatRowId::DefenseHeading, true, false, false);
    for (StatRowId id : {StatRowId::Armor, StatRowId::BlockChance, StatRowId::DamageBlocked}) {
        row(id, true, false, false);
    }
    for (StatRowId id : {StatRowId::Dps, StatRowId::AttackSpeed, StatRowId::TotalDamage, StatRowId::Armor,
                         StatRowId::BlockChance, StatRowId::DamageBlocked}) {
        row(id, false, true, false);
    }
    // The bars are drawn before the secondary rows, so the rows' text lies over them.
    secondaryBars_[0].Render(canvas, q, scale, alpha);
    secondaryBars_[2].Render(canvas, q, scale, alpha);
    RenderSecondaryRows(row);
    // Replaces the page's clip rectangle once the scrolled content is done. The armor window comes
    // after it and so is not cut off at the edge of the page.
    canvas.SetClipRect({0.0f, 0.0f, 0.0f, 0.0f});
    armorWindow_.Render(canvas, page, scale, alpha);
}

// Works in stages: decide whether the event concerns the page, offer it to the buttons, look for a
// row under the pointer, report the rollover, and finally start or continue a drag. The result
// tells whether a button, the armor row or a loaded rollover was under the pointer.
bool UICharStatsTab1::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                         Vec2 scale) {
    const Vec2 point{event.x, event.y};
    const bool inside = RectContainsPoint(HitRect(origin, scale), point);
    if (inside) {
        SetLastPointerPosition(point);
        if (hitWidget != nullptr) {
            *hitWidget = this;
        }
    }
    // previousRollover_ is deliberately not cleared here, because ReportRollover compares against
    // it to see whether the pointer has moved to another row.
    currentRollover_ = nullptr;
    rolloverChanged_ = false;
    // Closed on each event and opened again only when the pointer is over the armor row, so it
    // disappears as soon as the pointer moves off.
    armorWindow_.SetOpen(false);
    bool proceed = inside;
    if (event.kind == PointerKind::kRelease) {
        dragging_ = false;
    } else {
        // A drag that began on the page goes on when the pointer leaves it. A release ends the
        // drag and counts only if it happens inside.
        proceed = inside || dragging_;
    }
    if (!proceed) {
        dragging_ = false;
        // Forgotten on leaving, so returning to the same row counts as a new rollover.
        previousRollover_ = nullptr;
        return false;
    }
    const Vec2 page{origin.x + scale.x * tabRect_.x, origin.y + scale.y * tabRect_.y};
    const Vec2 q{page.x - scale.x * scroll_.x, page.y - scale.y * scroll_.y};
    UIWidget* buttonHit = nullptr;
    // The buttons are tested against the scrolled origin, the same one they are drawn with.
    buttonGroup_.HandlePointerEvent(event, q, &buttonHit, scale);
    bool buttonTook = false;
    for (UIButtonStatic& button : attributeButtons_) {
        buttonTook = buttonTook || button.ContainsPoint(point, kButtonPlacedPosition, q, scale);
    }
    buttonTook = buttonTook || undoButton_.ContainsPoint(point, kButtonPlacedPosition, q, scale);
    UIRolloverDescription* chosen = nullptr;
    bool handled = buttonTook;
    // A button hides any row beneath it: no row is looked up, and chosen stays null.
    if (!buttonTook) {
        for (StatRowId id : kPickOrder) {
            // Count fills the unused places at the end of kPickOrder and names no row, so it must
            // be ruled out before GetRow is called.
            if (id == StatRowId::Count || !GetRow(id).Contains(point, q, scale)) {
                continue;
            }
            if (id == StatRowId::Armor) {
                armorWindow_.SetInGameUI(inGameUI_);
                // Laid out before its extent is read, so the position is worked out from the
                // current layout.
                armorWindow_.Layout();
                const Vec2 extent = armorWindow_.GetExtent();
                // Pointer coordinates are divided by the scale first. For a pointer at (600, 400),
                // scale 2 and an extent of 200 by 100 the position is (300 - 200, 200 - 80) =
                // (100, 120): the right edge is at the pointer and a fifth of the height lies
                // below it.
                armorWindow_.SetPosition(
                    {static_cast<float>(static_cast<double>(point.x) / scale.x - extent.x),
                     static_cast<float>(static_cast<double>(point.y) / scale.y - 0.8 * static_cast<double>(extent.y))});
                armorWindow_.SetOpen(true);
                handled = true;
                break;
            }
            // The monster's level has no rollover of its own, so it shows the one of the monster's
            // name.
            const StatRowId picked = id == StatRowId::GreatestMonsterLevel ? StatRowId::GreatestMonster : id;
            chosen = RolloverOf(picked);
            handled = chosen != nullptr && chosen->IsLoaded();
            // The first row hit ends the search even if it has no rollover, so the order in
            // kPickOrder decides between overlapping rows.
            break;
        }
    }
    // Must run after the search, since it compares the new choice with the last one and then
    // remembers it.
    ReportRollover(chosen, hitWidget != nullptr ? *hitWidget : nullptr);
    if (!buttonTook || dragging_) {
        if (!dragging_) {
            if (event.kind == PointerKind::kPress && !buttonTook) {
                // A press off the buttons only notes the starting point; scrolling begins with the
                // next event.
                dragging_ = true;
                lastPointer_ = point;
            }
        } else {
            // The content follows the pointer: moving it up from 300 to 280 at scale 2 adds 10 to
            // the scroll. This lastPointer_ is not the shared one of the base class, which is
            // private there.
            scroll_.y += (lastPointer_.y - point.y) / scale.y;
            lastPointer_ = point;
            // Keeps the scroll between the top and the last full view: with a content height of
            // 900 and a clip height of 500 it stops at 400.
            if (scroll_.y < 0.0f) {
                scroll_.y = 0.0f;
            } else if (scroll_.y > maxSize_.y - clipRect_.height) {
                scroll_.y = maxSize_.y - clipRect_.height;
            }
        }
    }
    return handled;
}

// Handles events of kind 1 alone and needs a live player with a controller; otherwise the click
// changes nothing, and neither does it touch the undo counters.
void UICharStatsTab1::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind != 1) {
        return;
    }
    Player* player = FindPlayer();
    auto* controller = player != nullptr
                           ? ObjectManager::Instance().GetObject<ControllerCharacter>(player->GetControllerId())
                           : nullptr;
    if (controller == nullptr) {
        return;
    }
    using Step = void (ControllerCharacter::*)();
    // Member function pointers indexed like attributeButtons_, so one loop serves all five
    // attributes. Each entry needs its counterpart at the same index in kDecrements, or undo would
    // lower a different attribute from the one that was raised.
    static constexpr std::array<Step, kAttributeCount> kIncrements{
        &ControllerCharacter::IncrementBaseLife, &ControllerCharacter::IncrementBaseMana,
        &ControllerCharacter::IncrementBaseStrength, &ControllerCharacter::IncrementBaseDexterity,
        &ControllerCharacter::IncrementBaseIntelligence};
    static constexpr std::array<Step, kAttributeCount> kDecrements{
        &ControllerCharacter::DecrementBaseLife, &ControllerCharacter::DecrementBaseMana,
        &ControllerCharacter::DecrementBaseStrength, &ControllerCharacter::DecrementBaseDexterity,
        &ControllerCharacter::DecrementBaseIntelligence};
    for (size_t i = 0; i < kAttributeCount; ++i) {
        if (button == &attributeButtons_[i]) {
            (controller->*kIncrements[i])();
            // Counted per attribute, because undo has to repeat the matching decrement just as
            // often.
            ++counters_[i];
            undoAvailable_ = true;
            return;
        }
    }
    // Takes back all steps since the page was opened or last undone, not just the latest one.
    // After one life and three strength clicks the counters are {1, 0, 3, 0, 0}, so life is
    // decremented once and strength three times.
    if (button == &undoButton_ && undoAvailable_) {
        for (size_t i = 0; i < kAttributeCount; ++i) {
            for (int32_t n = 0; n < counters_[i]; ++n) {
                (controller->*kDecrements[i])();
            }
            // Zeroed so that a later undo does not take the same points back again.
            counters_[i] = 0;
        }
        undoAvailable_ = false;
    }
}

} // namespace GAME
