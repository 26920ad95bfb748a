#include "Engine/Core/Engine.h"

namespace GAME {

// Kept apart from the engine's own code, so that everything that only reads the global links
// without the engine's services.
Engine* gEngine = nullptr;

} // namespace GAME
