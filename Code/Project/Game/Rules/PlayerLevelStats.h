// The level figures of the players of a game that the equations of characters, loot and merchants
// read: average, lowest and highest player level, how many players there are, and the difficulty.
// A value type; whoever keeps one fills it through GameEngine::GetPlayerLevelStats.
#pragma once

#include <cstdint>

namespace GAME {

struct PlayerLevelStats {
    PlayerLevelStats() = default;
    /// All five fields back to 0.
    void Reset() { *this = PlayerLevelStats(); }

    uint32_t averagePlayerLevel = 0;
    uint32_t minPlayerLevel = 0;
    uint32_t maxPlayerLevel = 0;
    uint32_t numberOfPlayers = 0;
    uint32_t difficulty = 0;
};

} // namespace GAME
