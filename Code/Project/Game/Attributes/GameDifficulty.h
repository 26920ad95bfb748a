// The game difficulty (0 Normal, 1 Epic, 2 Legendary) that characters read their own records
// at: their level list entry and the level of their own attributes. Normal while no game rules
// exist (tools and tests).
#pragma once

#include <cstdint>

namespace GAME {

uint32_t CurrentGameDifficulty();

} // namespace GAME
