/*
 * Builds the text of rollovers that consist of a heading and, in one variant, a description.
 * LoadFromRecord reads format tags, text tags and styles; GetRolloverText later localizes them and
 * appends lines to the caller's content. The variants differ mainly in HeadingText, which chooses
 * the format and the values passed to it. For long descriptions a sample is cut from the text, and
 * its drawn width becomes the wrap width when the info box lays the lines out.
 */
#include "Main/Widgets/UIRolloverDescription.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIRollOverManager.h"

namespace GAME {

namespace {

// Cuts toward zero, so 99.9 is shown as 99.
int32_t Trunc(float value) {
    return static_cast<int32_t>(value);
}

} // namespace

// Cuts at the space nearest to index n and keeps that space. In "Adds fire damage to attacks", n =
// 12 lies 3 after one space and 4 before the next, giving "Adds fire "; n = 13 gives "Adds fire
// damage ". Returns false and leaves the sample alone when n is not positive or the text has at
// most n characters.
bool CutRolloverSample(const std::wstring& text, int32_t n, std::wstring& sample) {
    if (n <= 0 || text.size() <= static_cast<size_t>(n)) {
        return false;
    }
    const auto at = static_cast<size_t>(n);
    size_t back = 0;
    for (size_t i = at; i >= 1; --i) {
        if (text[i] == L' ') {
            back = i;
            break;
        }
    }
    size_t forward = text.find(L' ', at);
    if (forward == std::wstring::npos) {
        forward = text.size();
    }
    // A tie goes forward, which includes the case of a space exactly at n, where both distances
    // are 0.
    if (at - back < forward - at) {
        sample = text.substr(0, back + 1);
    } else {
        sample = forward == text.size() ? text : text.substr(0, forward + 1);
    }
    return true;
}

// --- UIRolloverDescription ---

void UIRolloverDescription::LoadFromRecord(const std::string& recordName) {
    // An empty name leaves the earlier tags and the loaded mark as they were.
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    loaded_ = true;
    rolloverStyle_ = table.GetString("rolloverStyle", "");
    line1FormatTag_ = table.GetString("Line1FormatTag", "");
    line1FormatTag2_ = table.GetString("Line1FormatTag2", "");
    line1Tag_ = table.GetString("Line1Tag", "");
    line1Style_ = table.GetString("Line1Style", "");
}

std::wstring UIRolloverDescription::HeadingText() const {
    return LocalizationManager::Instance().Format(line1FormatTag_, line1Tag_);
}

// Replaces the content's style, even with an empty one, which means no frame. The heading may not
// wrap, so in the sample mode a heading wider than the sample sets the wrap width.
void UIRolloverDescription::AppendHeading(RolloverContent& content) const {
    content.style = rolloverStyle_;
    content.lines.emplace_back(line1Style_, HeadingText(), false, 0);
}

// Null while there is no in-game UI or no player HUD; callers must test for it.
UIRollOverManager* UIRolloverDescription::RolloverManager() const {
    if (inGameUI_ == nullptr) {
        return nullptr;
    }
    UIPlayerHud* hud = inGameUI_->GetPlayerHud();
    return hud != nullptr ? &hud->GetRollOverManager() : nullptr;
}

void UIRolloverDescription::GetRolloverText(RolloverContent& content) {
    // Leaves the lines empty, which the manager takes as nothing to show.
    if (!IsLoaded()) {
        return;
    }
    AppendHeading(content);
}

std::wstring UIHealthDescriptionRollover::HeadingText() const {
    return LocalizationManager::Instance().Format(line1FormatTag_, Trunc(value_), Trunc(maximum_));
}

std::wstring UIManaDescriptionRollover::HeadingText() const {
    return LocalizationManager::Instance().Format(line1FormatTag_, Trunc(value_), Trunc(maximum_), Trunc(third_));
}

std::wstring UIExperienceDescriptionRollover::HeadingText() const {
    // At the level cap only the format changes; both values are still passed.
    return LocalizationManager::Instance().Format(atLevelCap_ ? line1FormatTag2_ : line1FormatTag_, Trunc(value_),
                                                  Trunc(maximum_));
}

// --- UIHeadingPlusDescriptionRollover ---

void UIHeadingPlusDescriptionRollover::LoadFromRecord(const std::string& recordName) {
    UIRolloverDescription::LoadFromRecord(recordName);
    // Tested again because the return inside the base method ends only that method.
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    line2Tag_ = table.GetString("Line2Tag", "");
    line2Style_ = table.GetString("Line2Style", "");
}

void UIHeadingPlusDescriptionRollover::GetRolloverText(RolloverContent& content) {
    // A widget whose rollover was never read from a record (a window's tab without one, say) shows
    // none, rather than a heading of missing tags.
    if (!IsLoaded()) {
        return;
    }
    AppendHeading(content);
    const std::wstring description = LocalizationManager::Instance().Format(line2Tag_);
    std::wstring sample;
    UIRollOverManager* manager = RolloverManager();
    if (manager != nullptr &&
        CutRolloverSample(description, manager->GetStyle(rolloverStyle_)->minCharsBeforeWrapping, sample)) {
        content.sampleText = sample;
        // The sample has to be measured in the description's own style, or its width would not
        // match the text wrapped to it.
        content.sampleStyle = line2Style_;
        content.widthMode = RolloverWidthMode::kSampleLine;
    }
    // The description may wrap only in the sample mode; otherwise it stays one line and its full
    // width counts toward the box.
    content.lines.emplace_back(line2Style_, description, content.widthMode == RolloverWidthMode::kSampleLine, 0);
}

std::wstring UIBaseValueRollover::HeadingText() const {
    return LocalizationManager::Instance().Format(line1FormatTag_, line1Tag_, Trunc(base_));
}

std::wstring UIBaseValuePercentageRollover::HeadingText() const {
    // Passes the value with its fraction, unlike the truncating variant above.
    return LocalizationManager::Instance().Format(line1FormatTag_, line1Tag_, base_);
}

std::wstring UIBasePlusBonusRollover::HeadingText() const {
    // The test looks at the bonus before truncation: 0.4 still takes the format with a bonus and
    // is passed as 0.
    if (bonus_ == 0.0f) {
        return LocalizationManager::Instance().Format(line1FormatTag2_, line1Tag_, Trunc(base_));
    }
    return LocalizationManager::Instance().Format(line1FormatTag_, line1Tag_, Trunc(base_), Trunc(bonus_));
}

std::wstring UIBasePlusBonusPrecisionRollover::HeadingText() const {
    // Same choice of format, but the numbers keep their fractions.
    if (bonus_ == 0.0f) {
        return LocalizationManager::Instance().Format(line1FormatTag2_, line1Tag_, base_);
    }
    return LocalizationManager::Instance().Format(line1FormatTag_, line1Tag_, base_, bonus_);
}

} // namespace GAME
