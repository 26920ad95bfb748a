#include "Main/Menus/HallOfFameMarks.h"

#include "Engine/Core/Engine.h"

namespace GAME {

GAME_REGISTER_CLASS(HallOfFameCamera, Actor);
GAME_REGISTER_CLASS(HallOfFameStand, Actor);

namespace {

bool ToolMode() {
    return gEngine != nullptr && gEngine->IsToolMode();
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
