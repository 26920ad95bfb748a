/*
 * Registers two marker actor classes and, in each one's first update, shows the actor only when
 * the engine runs in tool mode.
 */
#include "Main/Menus/HallOfFameMarks.h"

#include "Engine/Core/TheEngine.h"

namespace GAME {

GAME_REGISTER_CLASS(HallOfFameCamera, Actor);
GAME_REGISTER_CLASS(HallOfFameStand, Actor);

namespace {

bool ToolMode() {
    return TheEngine().IsToolMode();
}

} // namespace

void HallOfFameCamera::InitialUpdate() {
    Actor::InitialUpdate();
    SetVisible(ToolMode());
}

void HallOfFameStand::InitialUpdate() {
    Actor::InitialUpdate();
    SetVisible(ToolMode());
}

} // namespace GAME
