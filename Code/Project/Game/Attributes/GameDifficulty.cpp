#include "Game/Attributes/GameDifficulty.h"

namespace GAME {

uint32_t CurrentGameDifficulty() {
    // TODO(wiring): GameEngine: GameEngine::GetDifficulty; until the game rules exist every
    // character plays at Normal.
    return 0;
}

} // namespace GAME
