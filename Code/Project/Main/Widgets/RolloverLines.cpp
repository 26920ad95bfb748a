#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/RolloverLine.h"

namespace GAME {

void BuildRolloverLines(const std::vector<DescriptionLine>& description, std::vector<RolloverLine>& lines) {
    for (const DescriptionLine& line : description) {
        const GameEngine& rules = TheGameEngine();
        lines.emplace_back(rules.GetTextStyle(line.style), line.text, line.wrap,
                           static_cast<int32_t>(rules.GetTextStyleIndent(line.style)));
    }
}

} // namespace GAME
