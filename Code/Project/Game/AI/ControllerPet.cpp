/*
 * Registers the class under ControllerMonster and adds no behaviour.
 */
#include "Game/AI/ControllerPet.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerPet, ControllerMonster);

} // namespace GAME
