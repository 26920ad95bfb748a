/*
 * Turns description lines into measured rollover lines by looking up their style numbers in the
 * game rules, and prepares a rollover to take its wrapping width from a sample text.
 */
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UIRollOverManager.h"

namespace GAME {

void BuildRolloverLines(const std::vector<DescriptionLine>& description, std::vector<RolloverLine>& lines) {
    for (const DescriptionLine& line : description) {
        const GameEngine& rules = TheGameEngine();
        lines.emplace_back(rules.GetTextStyle(line.style), line.text, line.wrap,
                           static_cast<int32_t>(rules.GetTextStyleIndent(line.style)));
    }
}

void WrapAtSkillSample(RolloverContent& content) {
    // Only the mode, the sample and its style are stored; nothing is measured here.
    content.widthMode = RolloverWidthMode::kSampleLine;
    content.sampleText = L"The quick brown fox jumped over the lazy dog";
    content.sampleStyle = TheGameEngine().GetTextStyle(29);
}

} // namespace GAME
