// The accessor of the one engine for code that runs only while a game is up. Main thread.
#pragma once

#include "Engine/Core/Engine.h"
#include "Utility/Assert.h"

namespace GAME {

/// The engine of the running game. Code that runs only while a game is up (the game's rules, its
/// objects once loaded, the HUD and the windows) reaches it here, and there it always exists; code
/// that also runs before start-up or after shut-down keeps testing gEngine.
inline Engine& TheEngine() {
    GAME_ASSERT(gEngine != nullptr);
    return *gEngine;
}

} // namespace GAME
