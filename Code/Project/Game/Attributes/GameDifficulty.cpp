/*
 * Turns the engine's signed difficulty into an unsigned one, reading a negative value as 0.
 */
#include "Game/Attributes/GameDifficulty.h"

#include "Game/Rules/GameEngine.h"

namespace GAME {

uint32_t CurrentGameDifficulty() {
    const int32_t difficulty = gGameEngine != nullptr ? gGameEngine->GetDifficulty() : 0;
    return difficulty > 0 ? static_cast<uint32_t>(difficulty) : 0u;
}

} // namespace GAME
