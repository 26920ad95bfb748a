/*
 * Gathers text lines in a shared list and draws them in one go. Render swaps the list out under
 * the lock, then passes over its own copy twice: once to measure the widest line, so the box can
 * be filled first, and once to draw each bar and text. Positions are kept in layout units and
 * multiplied by the scale as they are handed to the canvas.
 */
#include "Engine/Core/StatisticsDisplay.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Utility/Unicode.h"

#include <algorithm>

namespace GAME {

int32_t DrawTextRun(GraphicsFont* font, std::string_view text, const Rect& rect, uint32_t flags, int32_t size,
                    const std::array<float, 4>& colour, bool shadow, int32_t shadowOffset, uint8_t extra) {
    if (font == nullptr) {
        return 0;
    }
    return font->RenderString(Utf8ToWide(text), rect.x, rect.y, rect.width, rect.height, flags, size, colour, shadow,
                              shadowOffset, 0, extra);
}

StatisticsDisplay::StatisticsDisplay(std::string_view fontStyleName) {
    if (!fontStyleName.empty()) {
        style_ = &FontStyleManager::Instance().GetStyle(fontStyleName);
    }
}

void StatisticsDisplay::AddLine(const std::string& text) {
    CriticalSectionLock guard(lock_);
    // A bar length of 0 marks a line without a bar, since Render fills bars above 0 alone.
    lines_.push_back(Line{0.0f, {0, 0, 0, 0}, text});
}

void StatisticsDisplay::AddBarLine(const std::string& text, const std::array<float, 4>& colour, float barLength) {
    CriticalSectionLock guard(lock_);
    lines_.push_back(Line{barLength, colour, text});
}

std::vector<StatisticsDisplay::Line> StatisticsDisplay::TakeLines() {
    CriticalSectionLock guard(lock_);
    std::vector<Line> taken;
    // The swap moves the whole list out without copying any text, so the lock is held briefly.
    taken.swap(lines_);
    return taken;
}

size_t StatisticsDisplay::GetLineCount() {
    CriticalSectionLock guard(lock_);
    return lines_.size();
}

void StatisticsDisplay::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // Other threads may append while the frame draws, so the lines are taken out first and drawn
    // from the copy; each line is shown once, and one added meanwhile waits for the next frame.
    const std::vector<Line> lines = TakeLines();
    // This test follows TakeLines on purpose: without a font the list is still emptied, and cannot
    // grow frame after frame.
    if (style_ == nullptr || style_->font == nullptr || lines.empty()) {
        return;
    }
    const FontStyle& style = *style_;
    const CanvasColor white{1.0f, 1.0f, 1.0f, 1.0f};
    const auto lineStep = static_cast<float>(style.size + 4);
    int32_t widest = 0;
    for (const Line& line : lines) {
        widest = std::max(
            widest, DrawTextRun(style.font, line.text, {}, CanvasTextFlags::kMeasure, style.size, white, false, 2, 0));
    }
    const float boxWidth = static_cast<float>(widest + 8);
    // With a style size of 12 and three lines the step is 16 and the box 3 * 16 - 4 + 12 = 56
    // high, from 46 to 102.
    const float boxHeight = static_cast<float>(lines.size()) * lineStep - 4.0f + 12.0f;
    canvas.FillRect({4.0f * scale[0], 46.0f * scale[1], boxWidth * scale[0], boxHeight * scale[1]},
                    {0.0f, 0.0f, 0.0f, 0.5f});
    float top = 50.0f;
    for (const Line& line : lines) {
        if (line.barLength > 0.0f) {
            canvas.FillRect({8.0f * scale[0], top * scale[1], line.barLength * scale[0],
                             static_cast<float>(style.size + 2) * scale[1]},
                            line.colour);
        }
        // The text comes after its bar, so it lies on top of it.
        canvas.RenderTextAtUtf8(white, line.text, style.font, style.size, 0, 0, style.dropShadow, 10.0f * scale[0],
                                top * scale[1], style.shadowDistance, style.attributes, style.filter);
        top += lineStep;
    }
}

} // namespace GAME
