/*
 * Shows one page of eighteen stat rows, driven by a single ordered table of row ids. The
 * constructor expands that table into two parallel vectors, and GetRow searches the ids to find
 * the matching row for drawing, hit testing and filling. Drawing and hit testing work out the same
 * page corner, so a row is hit where it is drawn. A refresh requested by OnOpen stays pending in
 * valuesDirty_ until an Update that finds a player has filled the rows.
 */
#include "Main/Windows/UICharStatsTab2.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Player.h"

#include <algorithm>

namespace GAME {

namespace {

// The order decides hit testing: where two rows overlap, the earlier one wins. The array size is
// fixed, so dropping an entry without lowering 18 still compiles and adds a row for id value zero.
constexpr std::array<StatRowId, 18> kTab2Rows{
    StatRowId::LifeRegen,
    StatRowId::ManaRegen,
    StatRowId::OffensiveAbility,
    StatRowId::DefensiveAbility,
    StatRowId::CastSpeed,
    StatRowId::RunSpeed,
    StatRowId::SecondaryHeading,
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
};

} // namespace

UICharStatsTab2::UICharStatsTab2() {
    for (StatRowId id : kTab2Rows) {
        ids_.push_back(id);
        rows_.push_back(std::make_unique<StatRow>(StatRowKeysOf(id)));
    }
}

UICharStatsTab2::~UICharStatsTab2() = default;

// An id that is not on this page yields one static row shared by all callers, so the result can be
// used without a check, but whatever is written to it stays there for the next caller.
StatRow& UICharStatsTab2::GetRow(StatRowId row) {
    const auto at = std::find(ids_.begin(), ids_.end(), row);
    static StatRow none{StatRowKeys{}};
    return at != ids_.end() ? *rows_[static_cast<size_t>(at - ids_.begin())] : none;
}

void UICharStatsTab2::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadTabRect(table);
    tab2Caption_.LoadFromRecord(table.GetString("tab2Name", ""));
    tab1Caption_.LoadFromRecord(table.GetString("tab1Name", ""));
    tabBitmap_.LoadFromRecord(table.GetString("tab2Bitmap", ""));
    bars_[0].LoadFromRecord(table.GetString("tab2UpperBarBitmap", ""));
    bars_[1].LoadFromRecord(table.GetString("tab2MiddleBarBitmap", ""));
    bars_[2].LoadFromRecord(table.GetString("tab2LowerBarBitmap", ""));
    // Index i means the same row in both vectors, so they must grow together.
    for (size_t i = 0; i < ids_.size(); ++i) {
        rows_[i]->Load(table, StatRowKeysOf(ids_[i]), false);
    }
}

void UICharStatsTab2::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    // With origin.x 100, scale.x 0.5 and tabRect_.x 40 the page starts at 120.
    const Vec2 p{origin.x + scale.x * tabRect_.x, origin.y + scale.y * tabRect_.y};
    tabBitmap_.Render(canvas, p, scale, alpha);
    tab2Caption_.Render(canvas, p, scale, alpha);
    tab1Caption_.Render(canvas, p, scale, alpha);
    for (UIBitmapSingle& bar : bars_) {
        bar.Render(canvas, p, scale, alpha);
    }
    const auto draw = [&](StatRowId id, bool label, bool value, bool icon) {
        GetRow(id).Render(canvas, p, scale, label, value, icon);
    };
    RenderSecondaryRows(draw);
}

bool UICharStatsTab2::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                         Vec2 scale) {
    const Vec2 point{event.x, event.y};
    const bool inside = RectContainsPoint(HitRect(origin, scale), point);
    // Cleared before the inside test, so a pointer off the page leaves no rollover behind.
    currentRollover_ = nullptr;
    rolloverChanged_ = false;
    if (!inside) {
        previousRollover_ = nullptr;
        return false;
    }
    SetLastPointerPosition(point);
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    const Vec2 p{origin.x + scale.x * tabRect_.x, origin.y + scale.y * tabRect_.y};
    UIRolloverDescription* chosen = nullptr;
    for (StatRowId id : kTab2Rows) {
        if (id != StatRowId::SecondaryHeading && GetRow(id).Contains(point, p, scale)) {
            // The level row has no rollover of its own in use; it borrows the one of the monster
            // row.
            const StatRowId picked = id == StatRowId::GreatestMonsterLevel ? StatRowId::GreatestMonster : id;
            chosen = GetRow(picked).rollover.get();
            break;
        }
    }
    ReportRollover(chosen, this);
    // A point on the page but on no row returns false, although hitWidget already names this page.
    return chosen != nullptr && chosen->IsLoaded();
}

void UICharStatsTab2::Update(uint32_t elapsedMs) {
    Player* player = FindPlayer();
    if (player == nullptr) {
        return;
    }
    // Both counters stand still while no player is found, because of the return above.
    refreshTimerMs_ += static_cast<int32_t>(elapsedMs);
    GetPlayTimeCache().counterMs += static_cast<int32_t>(elapsedMs);
    const StatRows rows = [this](StatRowId id) -> StatRow& { return GetRow(id); };
    FillAbilityRows(*player, rows);
    RefillCheck(*player, false);
    FillResistanceAndRecordRows(*player, rows, *accumulator_, valuesDirty_);
    valuesDirty_ = false;
}

} // namespace GAME
