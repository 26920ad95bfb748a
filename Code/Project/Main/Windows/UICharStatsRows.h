// The rows of the statistics pages: one statistic's label, shown value, icon and rollover
// description, each loaded from the sub-record its key names. The pages own their rows. Main
// thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIRolloverDescription.h"
#include "Main/Widgets/UIText.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class LoadTable;

/// What kind of rollover description a row explains itself with.
enum class StatRolloverKind : int32_t {
    None,
    BaseValue,
    BaseValuePercentage,
    BasePlusBonus,
    BasePlusBonusPrecision,
    BasePlusBonusPercentage,
    HeadingPlusDescription,
};

/// What kind of widget shows a row's value.
enum class StatValueKind : int32_t { None, Text, Integer };

/// The record keys and kinds of one row.
struct StatRowKeys {
    const char* label = nullptr;
    const char* value = nullptr;
    StatValueKind valueKind = StatValueKind::None;
    const char* rollover = nullptr;
    StatRolloverKind rolloverKind = StatRolloverKind::None;
    const char* icon = nullptr;
    float iconScale = 1.0f;
};

struct StatRow {
    std::unique_ptr<UITextStaticString> label;
    /// A UITextString for text values, a UITextNumberInt for integers.
    std::unique_ptr<UIText> value;
    std::unique_ptr<UIBitmapSingle> icon;
    std::unique_ptr<UIRolloverDescription> rollover;

    /// Builds the widgets the keys name.
    explicit StatRow(const StatRowKeys& keys);
    void Load(const LoadTable& table, const StatRowKeys& keys, bool scaleIcon);
    void SetText(const std::wstring& text);
    void SetInteger(uint32_t value);
    /// The value as a base value or base plus bonus, whichever the rollover takes.
    void SetRolloverValue(float base, float bonus = 0.0f);
    /// The label, value or icon lies under the point.
    bool Contains(Vec2 point, Vec2 origin, Vec2 scale) const;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, bool drawLabel, bool drawValue, bool drawIcon) const;
    const std::wstring& GetText() const;
};

} // namespace GAME
