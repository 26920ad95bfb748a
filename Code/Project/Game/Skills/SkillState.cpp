#include "Game/Skills/SkillState.h"

#include "Engine/Files/IOStream.h"

namespace GAME {

void SkillState::Stream(SkillState& state, IOStream& stream) {
    stream.StreamInt32("skillLevel", state.skillLevel);
    stream.StreamBool("skillEnabled", state.skillEnabled);
}

void SkillActiveState::Stream(SkillActiveState& state, IOStream& stream) {
    stream.StreamInt32("skillSubLevel", state.skillSubLevel);
    stream.StreamBool("skillActive", state.skillActive);
    stream.StreamBool("skillTransition", state.skillTransition);
}

} // namespace GAME
