// The level figures of the players of a game that the equations of characters, loot and merchants
// read: average, lowest and highest player level, how many players there are, and the difficulty.
// A value type; whoever keeps one fills it through GameEngine::GetPlayerLevelStats.
#pragma once

#include <cstdint>
#include <string_view>

namespace GAME {

struct PlayerLevelStats {
    PlayerLevelStats() = default;
    /// All five fields back to 0.
    void Reset() { *this = PlayerLevelStats(); }

    /// The equation variable of that name among "averagePlayerLevel", "minPlayerLevel",
    /// "maxPlayerLevel", "numberOfPlayers" and "gameDifficulty"; false, value untouched, for any other.
    bool GetVariable(std::string_view name, float& value) const {
        uint32_t v = 0;
        if (name == "averagePlayerLevel") {
            v = averagePlayerLevel;
        } else if (name == "minPlayerLevel") {
            v = minPlayerLevel;
        } else if (name == "maxPlayerLevel") {
            v = maxPlayerLevel;
        } else if (name == "numberOfPlayers") {
            v = numberOfPlayers;
        } else if (name == "gameDifficulty") {
            v = difficulty;
        } else {
            return false;
        }
        value = static_cast<float>(v);
        return true;
    }

    uint32_t averagePlayerLevel = 0;
    uint32_t minPlayerLevel = 0;
    uint32_t maxPlayerLevel = 0;
    uint32_t numberOfPlayers = 0;
    uint32_t difficulty = 0;
};

} // namespace GAME
