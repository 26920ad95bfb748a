#include "Game/Characters/PlayerSpawnPoint.h"

namespace GAME {

GAME_REGISTER_CLASS(PlayerSpawnPoint, Actor);

void PlayerSpawnPoint::InitialUpdate() {
    Actor::InitialUpdate();
    // The game has no editor mode: the marker is never drawn.
    SetVisible(false);
}

} // namespace GAME
