/*
 * Runs the refusal countdowns on by the elapsed milliseconds; one at exactly 0 rests, so a line
 * that has not spoken stays there.
 */
#include "Game/Characters/PlayerRefusalSounds.h"

namespace GAME {

void PlayerRefusalSounds::Update(int elapsedMs) {
    for (int32_t& countdown : lockedCountdownsMs_) {
        if (countdown != 0) {
            countdown -= elapsedMs;
        }
    }
    for (int32_t* countdown : {&sameSkillCountdownMs_, &anyCountdownMs_}) {
        if (*countdown != 0) {
            *countdown -= elapsedMs;
        }
    }
}

} // namespace GAME
