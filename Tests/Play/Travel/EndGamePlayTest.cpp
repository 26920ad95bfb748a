// The end of the sample game played on its own: a new hero, set down behind the fort as one who has
// come through the valley's other quests, brings down the raider lord of the last quest; the ending
// theme, the closing words and the opening of the old gate follow, and a yes at the gate ends the
// game in the credits. Pictures go to the screenshot folder as endgame_<step>.png.
#include "Engine/Sound/Jukebox.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Play/EndGameSteps.h"
#include "Tests/Play/Hud/HudPlay.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

class EndGamePlay : public HudPlayBase {
protected:
    unsigned Seed() const override { return 13; }
};

TEST_F(EndGamePlay, TheRaiderLordFallsTheEndingPlaysAndTheOldGateEndsTheGame) {
    // In the program the menus' music turns the jukebox on before a game starts; this test starts
    // play without the menus.
    TheGameEngine().GetJukebox().EnableMusic();
    EndGameSteps ending(play_, steps_, [this](const std::string& step) { Picture("endgame_" + step); });
    ASSERT_NO_FATAL_FAILURE(ending.PlayToTheCredits());
}

} // namespace
} // namespace GAME::Testing
