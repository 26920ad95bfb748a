// A debug layer that shows text lines added by any code through the engine (Engine::PrintStatistics
// and the bar variant) once, over a half-transparent box, and then forgets them. Lines may be added
// from any thread; the lock guards the list, and drawing takes the list out under the lock first.
#pragma once

#include "Engine/Core/DisplayWidget.h"
#include "Utility/Math/Rect.h"
#include "Utility/Threads/CriticalSection.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class GraphicsFont;
struct FontStyle;

/// Measures (flags 1312) or draws (flags 288) one UTF-8 line with the font, honouring its inline
/// markup, run by run, and answers the total advance in pixels; 0 while the font is not loaded.
int32_t DrawTextRun(GraphicsFont* font, std::string_view text, const Rect& rect, uint32_t flags, int32_t size,
                    const std::array<float, 4>& colour, bool shadow, int32_t shadowOffset, uint8_t extra);

class StatisticsDisplay : public DisplayWidget {
public:
    struct Line {
        float barLength = 0.0f;
        std::array<float, 4> colour{};
        std::string text;
    };

    /// Without a style name (an engine without graphics) the lines are kept and dropped, never drawn.
    explicit StatisticsDisplay(std::string_view fontStyleName = {});
    ~StatisticsDisplay() override = default;

    /// Appends a line without a bar. Any thread.
    void AddLine(const std::string& text);
    /// Appends a line with a bar of that colour and length in pixels. Any thread.
    void AddBarLine(const std::string& text, const std::array<float, 4>& colour, float barLength);

    /// Takes the lines out under the lock and draws them over a half-transparent box, from the
    /// top left of the 1024 x 768 layout; every line is drawn at most once.
    void Render(GraphicsCanvas& canvas, const ScreenScale& scale) override;

    /// Takes the pending lines out under the lock, leaving the list empty.
    std::vector<Line> TakeLines();
    size_t GetLineCount();

private:
    CriticalSection lock_;
    std::vector<Line> lines_;
    /// Held by the font-style registry.
    const FontStyle* style_ = nullptr;
};

} // namespace GAME
