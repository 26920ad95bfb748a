#include "Engine/Core/StatisticsDisplay.h"

namespace GAME {

void StatisticsDisplay::AddLine(const std::string& text) {
    CriticalSectionLock guard(lock_);
    lines_.push_back(Line{0.0f, {0, 0, 0, 0}, text});
}

void StatisticsDisplay::AddBarLine(const std::string& text, const std::array<float, 4>& colour, float barLength) {
    CriticalSectionLock guard(lock_);
    lines_.push_back(Line{barLength, colour, text});
}

std::vector<StatisticsDisplay::Line> StatisticsDisplay::TakeLines() {
    CriticalSectionLock guard(lock_);
    std::vector<Line> taken;
    taken.swap(lines_);
    return taken;
}

size_t StatisticsDisplay::GetLineCount() {
    CriticalSectionLock guard(lock_);
    return lines_.size();
}

void StatisticsDisplay::Render(GraphicsCanvas& /*canvas*/, const ScreenScale& /*scale*/) {
    // Other threads may append while the frame draws, so the lines are taken out first and drawn
    // from the copy; each line is shown once.
    const std::vector<Line> lines = TakeLines();
    if (lines.empty()) {
        return;
    }
    // TODO(wiring): GraphicsCanvas and FontStyleManager: measure the lines with the debug font
    // style, fill the box at (4, 46) with black at alpha 0.5, then draw each line's bar and text
    // from top 50 down, one font size plus 4 apart.
}

} // namespace GAME
