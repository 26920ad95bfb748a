// One line of a rollover ready for layout: its font style, text, drawn size and margins. Built
// from an object's description lines and laid out by rollover boxes and rich text boxes. Value
// type; main thread only (it measures with a font).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

struct DescriptionLine;
struct RolloverContent;

struct RolloverLine {
    static constexpr int32_t kMargin = 6;

    RolloverLine() = default;
    /// Measures the text in the style: width = left margin + drawn width + right margin, height =
    /// the style's size, left margin = indent + 6.
    RolloverLine(std::string styleName, std::wstring text, bool wrap, int32_t indent);

    std::string style;
    std::wstring text;
    int32_t width = 0;
    int32_t height = 0;
    int32_t leftMargin = kMargin;
    int32_t rightMargin = kMargin;
    bool wrap = false;
};

/// Appends one rollover line per description line, in the font style and indent the game's
/// text-style table gives its style number (the default style and no indent for a number it lacks).
void BuildRolloverLines(const std::vector<DescriptionLine>& description, std::vector<RolloverLine>& lines);
/// Wraps a box at the drawn width of the sample line a skill's description is measured by, "The
/// quick brown fox jumped over the lazy dog" in the game's text style 29.
void WrapAtSkillSample(RolloverContent& content);

} // namespace GAME
