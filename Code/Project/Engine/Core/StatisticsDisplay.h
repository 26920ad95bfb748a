// A debug layer that shows text lines added by any code through the engine (Engine::PrintStatistics
// and the bar variant) once, over a half-transparent box, and then forgets them. Lines may be added
// from any thread; the lock guards the list, and drawing takes the list out under the lock first.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Utility/Threads/CriticalSection.h"

#include <array>
#include <string>
#include <vector>

namespace GAME {

class StatisticsDisplay : public DisplayWidget {
public:
    struct Line {
        float barLength = 0.0f;
        std::array<float, 4> colour{};
        std::string text;
    };

    StatisticsDisplay() = default;
    ~StatisticsDisplay() override = default;

    /// Appends a line without a bar. Any thread.
    void AddLine(const std::string& text);
    /// Appends a line with a bar of that colour and length in pixels. Any thread.
    void AddBarLine(const std::string& text, const std::array<float, 4>& colour, float barLength);

    /// Takes the lines out under the lock and draws them; every line is drawn at most once.
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    /// Takes the pending lines out under the lock, leaving the list empty.
    std::vector<Line> TakeLines();
    size_t GetLineCount();

private:
    CriticalSection lock_;
    std::vector<Line> lines_;
};

} // namespace GAME
