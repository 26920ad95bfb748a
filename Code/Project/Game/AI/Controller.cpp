/*
 * Stores the parent id before OnParentSet runs, so overrides can read it.
 */
#include "Game/AI/Controller.h"

namespace GAME {

GAME_REGISTER_CLASS(Controller, Object);

void Controller::SetParentId(uint32_t id) {
    parentId_ = id;
    OnParentSet();
}

} // namespace GAME
