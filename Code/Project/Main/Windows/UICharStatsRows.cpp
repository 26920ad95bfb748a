/*
 * Builds one statistics row from a StatRowKeys entry and forwards loading, value changes, hit
 * tests and drawing to whichever widgets that entry asked for. The constructor decides which
 * widgets exist, and the other methods treat a null widget as a part the row does not have. Load
 * must follow with the same keys, since it takes the presence of a widget as proof that its key is
 * set.
 */
#include "Main/Windows/UICharStatsRows.h"

#include "Engine/Records/LoadTable.h"

namespace GAME {

namespace {

std::unique_ptr<UIRolloverDescription> MakeRollover(StatRolloverKind kind) {
    switch (kind) {
    case StatRolloverKind::None:
        return nullptr;
    case StatRolloverKind::BaseValue:
        return std::make_unique<UIBaseValueRollover>();
    case StatRolloverKind::BaseValuePercentage:
        return std::make_unique<UIBaseValuePercentageRollover>();
    case StatRolloverKind::BasePlusBonus:
        return std::make_unique<UIBasePlusBonusRollover>();
    case StatRolloverKind::BasePlusBonusPrecision:
        return std::make_unique<UIBasePlusBonusPrecisionRollover>();
    case StatRolloverKind::BasePlusBonusPercentage:
        return std::make_unique<UIBasePlusBonusPercentageRollover>();
    case StatRolloverKind::HeadingPlusDescription:
        return std::make_unique<UIHeadingPlusDescriptionRollover>();
    }
    // Reached only by a value outside the enumerators; such a row gets no rollover, just as with
    // None.
    return nullptr;
}

// Tests the widget's rectangle after scaling and shifting it as drawing does. With x 10, width 40,
// scale 2 and origin 100 it spans 120 to 200. A widget without width or height is never hit.
bool Inside(const UIWidget* widget, Vec2 point, Vec2 origin, Vec2 scale) {
    if (widget == nullptr) {
        return false;
    }
    const Rect r = widget->GetRect();
    return r.width > 0.0f && r.height > 0.0f &&
           RectContainsPoint(
               {origin.x + r.x * scale.x, origin.y + r.y * scale.y, r.width * scale.x, r.height * scale.y}, point);
}

} // namespace

StatRow::StatRow(const StatRowKeys& keys) {
    if (keys.label != nullptr) {
        label = std::make_unique<UITextStaticString>();
    }
    // The value widget depends on valueKind and not on the value key, so an entry with a kind must
    // also name a key for Load to read.
    if (keys.valueKind == StatValueKind::Text) {
        value = std::make_unique<UITextString>();
    } else if (keys.valueKind == StatValueKind::Integer) {
        value = std::make_unique<UITextNumberInt>();
    }
    if (keys.icon != nullptr) {
        icon = std::make_unique<UIBitmapSingle>();
    }
    rollover = MakeRollover(keys.rolloverKind);
}

void StatRow::Load(const LoadTable& table, const StatRowKeys& keys, bool scaleIcon) {
    if (label != nullptr) {
        label->LoadFromRecord(table.GetString(keys.label, ""));
    }
    if (value != nullptr) {
        value->LoadFromRecord(table.GetString(keys.value, ""));
    }
    // The key is tested as well, because a rollover is created from its kind alone.
    if (rollover != nullptr && keys.rollover != nullptr) {
        rollover->LoadFromRecord(table.GetString(keys.rollover, ""));
    }
    if (icon != nullptr) {
        icon->LoadFromRecord(table.GetString(keys.icon, ""));
        if (scaleIcon && keys.iconScale != 1.0f) {
            icon->ScaleSize(keys.iconScale);
        }
    }
}

void StatRow::SetText(const std::wstring& text) {
    if (value != nullptr) {
        value->SetText(text);
    }
}

void StatRow::SetInteger(uint32_t number) {
    // A row whose value is plain text, or that has no value, ignores the number.
    if (auto* integer = dynamic_cast<UITextNumberInt*>(value.get())) {
        integer->SetValue(static_cast<int32_t>(number));
    }
}

void StatRow::SetRolloverValue(float base, float bonus) {
    // The form with a bonus is tried first so that the bonus is not lost. A rollover that takes
    // only a base drops it, and other kinds are left unchanged.
    if (auto* plus = dynamic_cast<UIBasePlusBonusRollover*>(rollover.get())) {
        plus->SetBase(base);
        plus->SetBonus(bonus);
    } else if (auto* single = dynamic_cast<UIBaseValueRollover*>(rollover.get())) {
        single->SetBase(base);
    }
}

bool StatRow::Contains(Vec2 point, Vec2 origin, Vec2 scale) const {
    return Inside(label.get(), point, origin, scale) || Inside(value.get(), point, origin, scale) ||
           Inside(icon.get(), point, origin, scale);
}

// The flags let a page draw its rows in passes, for example all labels before all values. Within
// one call the value comes last and so lies over the icon.
void StatRow::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, bool drawLabel, bool drawValue,
                     bool drawIcon) const {
    if (drawLabel && label != nullptr) {
        label->Render(canvas, origin, scale, 1.0f);
    }
    if (drawIcon && icon != nullptr) {
        icon->Render(canvas, origin, scale, 1.0f);
    }
    if (drawValue && value != nullptr) {
        value->Render(canvas, origin, scale, 1.0f);
    }
}

const std::wstring& StatRow::GetText() const {
    // Static, so the returned reference stays valid for a row without a value widget.
    static const std::wstring kEmpty;
    return value != nullptr ? value->GetText() : kEmpty;
}

} // namespace GAME
