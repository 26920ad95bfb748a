// The statistics page of the character window: one tall page, shown through a clipping rectangle
// and scrolled by dragging, with the hero's name, level, class and experience, the five
// attributes with a button each for spending attribute points and an undo button, the
// resistances, offence, defence, the secondary statistics and the play records. Every number has a
// rollover; the armour number opens the combined armour window. Update (UICharStatsTab1Values.cpp)
// recomputes every value as an expected value from the hero's attributes.
//
// Owned by the character pane; the character is held by id. Main thread only.
#pragma once

#include "Main/Widgets/ColorPulse.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UITextButtons.h"
#include "Main/Windows/UICharStatsRows.h"
#include "Main/Windows/UICharStatsTab.h"
#include "Main/Windows/UIWindowCombinedArmorRollover.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class CombatDisplayAccumulator;
class Player;

/// The rows of the statistics pages, in the order of the page's record.
enum class StatRowId : size_t {
    Name,
    Level,
    Class,
    Experience,
    AttributesHeading,
    Life,
    Mana,
    Strength,
    Dexterity,
    Intelligence,
    UnusedPoints,
    ResistancesHeading,
    Fire,
    Cold,
    Lightning,
    Poison,
    Pierce,
    OffenseHeading,
    TotalDamage,
    AttackSpeed,
    Dps,
    DefenseHeading,
    Armor,
    BlockChance,
    DamageBlocked,
    LifeRegen,
    ManaRegen,
    OffensiveAbility,
    DefensiveAbility,
    CastSpeed,
    RunSpeed,
    SecondaryHeading,
    Bleeding,
    LifeDrain,
    SpiritDrain,
    Stun,
    Disruption,
    GreatestMonster,
    GreatestMonsterLevel,
    MonstersKilled,
    GreatestDamage,
    PlayTime,
    Deaths,
    Count,
};

/// The keys of every row.
const StatRowKeys& StatRowKeysOf(StatRowId row);

/// A page's row of an id.
using StatRows = std::function<StatRow&(StatRowId)>;

/// Draws the rows the second page shows, in the layers and order both pages draw them: each call
/// asks for a row's label, value or icon.
void RenderSecondaryRows(const std::function<void(StatRowId row, bool label, bool value, bool icon)>& row);
/// Regeneration, cast and run speed, and the two abilities.
void FillAbilityRows(Player& player, const StatRows& rows);
/// The secondary resistances from the page's accumulator and the play records.
void FillResistanceAndRecordRows(Player& player, const StatRows& rows, CombatDisplayAccumulator& accumulator,
                                 bool dirty);

class UICharStatsTab1 : public UICharStatsTab {
public:
    /// The attribute buttons, in the order their counters are kept.
    enum Attribute : size_t { kLife = 0, kMana, kStrength, kDexterity, kIntelligence, kAttributeCount };

    UICharStatsTab1();
    ~UICharStatsTab1() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void OnOpen() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void ReleaseTextures();
    void ReloadTextures();

    StatRow& GetRow(StatRowId row) { return *rows_[static_cast<size_t>(row)]; }
    const StatRow& GetRow(StatRowId row) const { return *rows_[static_cast<size_t>(row)]; }
    UIButtonStatic& GetAttributeButton(Attribute attribute) { return attributeButtons_[attribute]; }
    UIButtonStaticText& GetUndoButton() { return undoButton_; }
    UIWindowCombinedArmorRollover& GetArmorWindow() { return armorWindow_; }
    int32_t GetCounter(Attribute attribute) const { return counters_[attribute]; }
    bool IsUndoAvailable() const { return undoAvailable_; }
    float GetScrollY() const { return scroll_.y; }
    bool IsDragging() const { return dragging_; }
    Rect GetClipRect() const { return clipRect_; }
    float GetMaxHeight() const { return maxSize_.y; }
    /// The rollover a row shows, or the HUD's experience rollover for the experience row.
    UIRolloverDescription* RolloverOf(StatRowId row) const;

private:
    void UpdateDamage(Player& player, float attackRatio);

    std::vector<std::unique_ptr<StatRow>> rows_;
    Rect clipRect_{0.0f, 0.0f, 0.0f, 0.0f};
    Vec2 maxSize_{0.0f, 0.0f};
    std::unique_ptr<ColorPulse> pulse_;
    bool undoAvailable_ = false;
    UIButtonCtrlMomentary buttonGroup_;
    UIButtonStaticText undoButton_;
    std::array<UIButtonStatic, kAttributeCount> attributeButtons_;
    std::array<int32_t, kAttributeCount> counters_{};
    std::array<UIBitmapSingle, 2> attributeBars_;
    std::array<UIBitmapSingle, 3> secondaryBars_;
    bool dragging_ = false;
    Vec2 lastPointer_{0.0f, 0.0f};
    Vec2 scroll_{0.0f, 0.0f};
    UIWindowCombinedArmorRollover armorWindow_;
};

} // namespace GAME
