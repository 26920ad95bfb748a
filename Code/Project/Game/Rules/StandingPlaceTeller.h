// Tells the other machines of a network game where this machine's own hero stands once he has
// come to a stop. The others follow the hero's moves by the moves themselves, which end where they
// lead; a stop short of it, or a push while he stands (the crowd separator moves only what this
// machine drives), would otherwise leave every copy somewhere else for good. Owned by the Game and
// run after the crowd separator each frame of play. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>

namespace GAME {

class Character;

class StandingPlaceTeller {
public:
    /// How long the hero stands before his place is told: a stop just made was sent as an action
    /// and goes first, and a hero who only pauses between two moves tells nothing.
    static constexpr int kSettleMs = 250;
    /// How far the hero may come to stand from the place last told before it is told again. A
    /// copy within half a unit of the place it is told stays where it is.
    static constexpr float kDrift = 0.25f;

    /// The local player, when the game is a network game.
    void Update(int elapsedMs);
    /// The same for the given hero, who stands on this machine only if it drives him.
    void Update(Character& hero, int elapsedMs);
    /// Forgets the last place told, so that the next stand is told whatever it is.
    void Reset();

private:
    int standingMs_ = 0;
    uint32_t heroId_ = 0;
    WorldVec3 told_;
};

} // namespace GAME
