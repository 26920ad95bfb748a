#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/RolloverLine.h"

namespace GAME {

void BuildRolloverLines(const std::vector<DescriptionLine>& description, std::vector<RolloverLine>& lines) {
    for (const DescriptionLine& line : description) {
        std::string style;
        int32_t indent = 0;
        if (gGameEngine != nullptr) {
            style = gGameEngine->GetTextStyle(line.style);
            indent = static_cast<int32_t>(gGameEngine->GetTextStyleIndent(line.style));
        }
        lines.emplace_back(std::move(style), line.text, line.wrap, indent);
    }
}

} // namespace GAME
