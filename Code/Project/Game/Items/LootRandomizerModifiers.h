// Five percentages that raise the affix-choice weights of item tables: no prefix and no suffix,
// both, prefix only, suffix only, broken only. Monsters and chests copy theirs from the game
// constants of their classification; loot rollers hand them to the tables they build. A value type.
#pragma once

#include <cstdint>

namespace GAME {

struct LootRandomizerModifiers {
    uint32_t noPrefixNoSuffix = 0;
    uint32_t bothPrefixSuffix = 0;
    uint32_t prefixOnly = 0;
    uint32_t suffixOnly = 0;
    uint32_t brokenOnly = 0;

    bool operator==(const LootRandomizerModifiers&) const = default;
};

} // namespace GAME
