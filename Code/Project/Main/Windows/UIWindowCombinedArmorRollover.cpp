/*
 * Turns armour values into coloured number texts, measures them with their labels to size the
 * window, and draws the result over an optional style box. LoadFromRecord supplies texts, colours
 * and spacings and lays out once. After that the value setters only swap text and colour, so
 * Layout has to run again after them or the sizes still fit the old numbers. Update keeps the open
 * time that Render compares with the style's delay.
 */
#include "Main/Windows/UIWindowCombinedArmorRollover.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIRollOverManager.h"

#include <algorithm>
#include <cstdio>

namespace GAME {

namespace {

/// A text's line height and measured width; both 0 when its style is unknown.
bool Measure(const UIText& text, float& width, float& lineHeight) {
    // HasStyle is asked first so that GetStyle is reached only for a known style. The false result
    // tells Layout to leave the title's size alone.
    if (text.GetStyleName().empty() || !FontStyleManager::Instance().HasStyle(text.GetStyleName())) {
        width = 0.0f;
        lineHeight = 0.0f;
        return false;
    }
    lineHeight = static_cast<float>(FontStyleManager::Instance().GetStyle(text.GetStyleName()).size);
    width = text.MeasureTextWidth();
    return true;
}

std::wstring Number(int32_t value) {
    // The longest int32_t takes 11 characters, so nothing is cut off, and digits and the minus
    // sign widen correctly one by one.
    std::array<char, 31> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%d", value);
    return std::wstring(buffer.data(), buffer.data() + std::char_traits<char>::length(buffer.data()));
}

} // namespace

UIWindowCombinedArmorRollover::UIWindowCombinedArmorRollover() = default;
UIWindowCombinedArmorRollover::~UIWindowCombinedArmorRollover() = default;

void UIWindowCombinedArmorRollover::LoadFromRecord(const std::string& recordName) {
    // An empty name keeps the texts, colours and layout already held.
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    LoadLayout(table);
    rolloverStyle_ = table.GetString("rolloverStyle", "");
    unprotectedTag_ = table.GetString("unprotectedTag", "");
    unprotectedColour_ = {table.GetFloat("unprotectedColorRed", 0.0f), table.GetFloat("unprotectedColorGreen", 0.0f),
                          table.GetFloat("unprotectedColorBlue", 0.0f), 1.0f};
    bonusColour_ = {table.GetFloat("bonusColorRed", 0.0f), table.GetFloat("bonusColorGreen", 0.0f),
                    table.GetFloat("bonusColorBlue", 0.0f), 1.0f};
    minSpacing_ = table.GetInt("minSpacingBetweenColumns", 0);
    edgeClearance_ = table.GetInt("edgeClearance", 0);
    lineSpacing_ = table.GetInt("verticalTextLineSpacing", 0);
    title_.LoadFromRecord(table.GetString("titleText", ""));
    // Both key lists follow the order of the Row enum, whose indexes the setters use too; a new
    // row needs a key in each.
    static constexpr std::array<const char*, kRowCount> kLabels{"headText", "torsoText", "armText", "legText",
                                                                "bonusText"};
    static constexpr std::array<const char*, kRowCount> kNumbers{"headNumber", "torsoNumber", "armNumber", "legNumber",
                                                                 "bonusNumber"};
    for (size_t row = 0; row < kRowCount; ++row) {
        labels_[row].LoadFromRecord(table.GetString(kLabels[row], ""));
        numbers_[row].LoadFromRecord(table.GetString(kNumbers[row], ""));
    }
    Layout();
}

// A value of 0 shows the localized unprotected tag in its own colour; other values, negative ones
// included, are printed as numbers.
void UIWindowCombinedArmorRollover::SetPartValue(size_t row, int32_t value) {
    UITextString& number = numbers_[row];
    if (value != 0) {
        number.SetText(Number(value));
        // Switched off again because the text may still carry the unprotected colour from an
        // earlier 0.
        number.SetUseOwnColor(false);
        return;
    }
    number.SetText(LocalizationManager::Instance().Format(unprotectedTag_));
    number.SetColor(unprotectedColour_);
    number.SetUseOwnColor(true);
}

void UIWindowCombinedArmorRollover::SetBonusValue(int32_t value) {
    UITextString& number = numbers_[kBonus];
    number.SetText(Number(value));
    number.SetColor(bonusColour_);
    // Unlike a body part, a bonus of 0 is still printed as 0, only without the bonus colour.
    number.SetUseOwnColor(value != 0);
}

// The first pass measures and sums the height, the second places the rows, so both must add the
// same spacings and row heights. With an edge of 10, a title line of 20, spacing 4 and five rows
// of 16 the height is 10 + 20 + 5 * 20 + 10 = 140, and the last row ends at 130.
void UIWindowCombinedArmorRollover::Layout() {
    const auto e = static_cast<float>(edgeClearance_);
    const auto m = static_cast<float>(minSpacing_);
    const auto spacing = static_cast<float>(lineSpacing_);
    float width = 0.0f;
    float height = e;
    float titleWidth = 0.0f;
    float titleLine = 0.0f;
    const bool titleStyled = Measure(title_, titleWidth, titleLine);
    height += titleLine;
    std::array<float, kRowCount> labelWidths{};
    std::array<float, kRowCount> rowHeights{};
    float maxL = 0.0f;
    float maxN = 0.0f;
    for (size_t row = 0; row < kRowCount; ++row) {
        height += spacing;
        float labelLine = 0.0f;
        float numberWidth = 0.0f;
        float numberLine = 0.0f;
        Measure(labels_[row], labelWidths[row], labelLine);
        Measure(numbers_[row], numberWidth, numberLine);
        rowHeights[row] = std::max({labelLine, 0.0f, numberLine});
        maxL = std::max(maxL, labelWidths[row]);
        maxN = std::max(maxN, numberWidth);
        height += rowHeights[row];
    }
    // Two edges, both columns and the gap: with e 10, m 20, maxL 80 and maxN 30 this is 150. A
    // title 100 wide spans 120, so l becomes 150.
    const float columns = maxN + 2.0f * e + maxL + m;
    const float titleSpan = titleWidth + 2.0f * e;
    const float l = std::max(titleSpan, columns);
    // Half of l must also leave room for the wider column: in the same example 75 + 80 raises the
    // width to 155.
    width = std::max({l, static_cast<float>(static_cast<int32_t>(l * 0.5f + maxL)),
                      static_cast<float>(static_cast<int32_t>(l * 0.5f + maxN))});
    height += e;
    SetExtent({width, height});
    title_.SetPosition({e, e});
    float y = e;
    if (titleStyled) {
        title_.SetSize(width - 2.0f * e, titleLine);
        y = e + titleLine;
    }
    for (size_t row = 0; row < kRowCount; ++row) {
        y += spacing;
        labels_[row].SetPosition({e, y});
        labels_[row].SetSize(labelWidths[row], rowHeights[row]);
        // A wide title spreads the columns: a title of 200 gives a width of 220, and the numbers
        // start at the middle, 110. Otherwise they start at 150 - 10 - 30 = 110 and are 35 wide,
        // taking up the 5 by which the width exceeds l.
        if (titleSpan > columns) {
            numbers_[row].SetPosition({width * 0.5f, y});
            numbers_[row].SetSize(width * 0.5f - e, rowHeights[row]);
        } else {
            const float x = l - e - maxN;
            numbers_[row].SetPosition({x, y});
            numbers_[row].SetSize(width - e - x, rowHeights[row]);
        }
        y += rowHeights[row];
    }
}

void UIWindowCombinedArmorRollover::Update(uint32_t elapsedMs) {
    // An update while closed resets the count, so the delay starts afresh at the next opening.
    openTimeMs_ = IsOpen() ? openTimeMs_ + static_cast<int32_t>(elapsedMs) : 0;
}

void UIWindowCombinedArmorRollover::Render(GraphicsCanvas& canvas, Vec2 /*origin*/, Vec2 scale, float /*alpha*/) {
    // Cleared first, so that each early return below counts as nothing drawn.
    drawn_ = false;
    if (!IsOpen()) {
        return;
    }
    const Vec2 position = GetPosition();
    const Vec2 extent = GetExtent();
    UIPlayerHud* hud = inGameUI_ != nullptr ? inGameUI_->GetPlayerHud() : nullptr;
    // Without a HUD or a style name the texts appear at once, with no box and no delay.
    if (hud != nullptr && !rolloverStyle_.empty()) {
        RolloverStyle* style = hud->GetRollOverManager().GetStyle(rolloverStyle_);
        const bool extra = TheEngine().GetOptions().GetBool(OptionBool::kExtraRollovers);
        if ((style->optional && !extra) || openTimeMs_ < style->delayMs) {
            return;
        }
        const Rect box{position.x * scale.x, position.y * scale.y, extent.x * scale.x, extent.y * scale.y};
        canvas.FillRect(box, style->background);
        const Rect c = style->borderCorrection;
        // The frame's rect stays unscaled because the scale is handed to its Render, whereas the
        // box above is scaled by hand.
        style->frame.SetRect({position.x + c.x, position.y + c.y, extent.x + c.width, extent.y + c.height});
        const Rect corner = style->frame.GetUpperLeftBitmap().GetRect();
        // Moves the frame up and left by its corner bitmap, cut to whole units: a 12 by 12 corner
        // at scale 2 shifts it by 24 each way.
        style->frame.Render(canvas,
                            {-static_cast<float>(static_cast<int32_t>(corner.width)) * scale.x,
                             -static_cast<float>(static_cast<int32_t>(corner.height)) * scale.y},
                            scale, 1.0f);
    }
    const Vec2 textOrigin{position.x * scale.x, position.y * scale.y};
    title_.Render(canvas, textOrigin, scale, 1.0f);
    for (size_t row = 0; row < kRowCount; ++row) {
        labels_[row].Render(canvas, textOrigin, scale, 1.0f);
        numbers_[row].Render(canvas, textOrigin, scale, 1.0f);
    }
    drawn_ = true;
}

} // namespace GAME
