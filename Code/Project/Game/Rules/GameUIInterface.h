// What the game rules ask of the HUD: saving the player and the quests, opening the skill window
// to reclaim points and showing a text banner. The HUD implements it and registers itself with the GameEngine while
// the in-game interface exists; the rules accept its absence. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
    /// Shows the text as a banner in the colour (r, g, b, a) at the screen position (x, y), with
    /// its fade-in, hold and fade-out times of 400, 400 and 2300 ms.
    virtual void ShowTextBanner(const std::wstring& text, const std::array<float, 4>& colour, float x, float y) = 0;
};

} // namespace GAME
