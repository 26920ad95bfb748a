// One line of the text that a game object gives about itself (items, skills, attribute packs,
// monsters, merchants): a text-style number of the game constants' style table, the text, and
// whether the line may be re-wrapped to the width of the box that shows it. A value type.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GAME {

struct DescriptionLine {
    DescriptionLine() = default;
    DescriptionLine(int32_t style, std::wstring text, bool wrap) : style(style), text(std::move(text)), wrap(wrap) {}

    bool operator==(const DescriptionLine&) const = default;

    int32_t style = 0;
    std::wstring text;
    bool wrap = false;
};

} // namespace GAME
