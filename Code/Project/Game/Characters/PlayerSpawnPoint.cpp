#include "Game/Characters/PlayerSpawnPoint.h"

#include "Engine/Core/Engine.h"

namespace GAME {

GAME_REGISTER_CLASS(PlayerSpawnPoint, Actor);

void PlayerSpawnPoint::InitialUpdate() {
    Actor::InitialUpdate();
    // Only a level editor shows where players enter; the game starts the engine out of editor mode.
    SetVisible(gEngine != nullptr && gEngine->IsEditorMode());
}

} // namespace GAME
