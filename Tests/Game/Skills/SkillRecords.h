// Text records for the skill tests, built from "key,value," lines.
#pragma once

#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextTokenizer.h"

#include <memory>
#include <string_view>

namespace GAME::Testing {

inline std::unique_ptr<LoadTable> SkillRecord(std::string_view text) {
    auto table = std::make_unique<LoadTable>();
    TextTokenizer tokenizer(text);
    table->ParseText(tokenizer);
    return table;
}

} // namespace GAME::Testing
