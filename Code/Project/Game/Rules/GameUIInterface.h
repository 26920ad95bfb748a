// What the game rules ask of the HUD: saving the player and the quests and opening the skill
// window to reclaim points. The HUD implements it and registers itself with the GameEngine while
// the in-game interface exists; the rules accept its absence. Main thread only.
#pragma once

#include <cstdint>

namespace GAME {

class GameUIInterface {
public:
    virtual ~GameUIInterface() = default;

    /// Saves into the first save slot; true on success.
    virtual bool SavePlayer() = 0;
    virtual bool SavePlayerForDifficulty(int32_t difficulty) = 0;
    virtual bool SaveQuests(int32_t value) = 0;
    /// Opens the skill window in reclaim mode for the non-player character; false, with the
    /// message "tagReclaimNoPoints", when the player has nothing to take back.
    virtual bool OpenSkillReclaim(uint32_t npcId) = 0;
};

} // namespace GAME
