// Tells the other machines of a network game where the characters this machine drives stand once
// they have come to a stop: its own hero, and on the host every character a client was told of.
// The others follow a character by its moves, which end where they lead; a stop short of that, or
// a push while it stands (the crowd separator moves only what this machine drives), would
// otherwise leave every copy somewhere else for good. Owned by the Game and run after the crowd
// separator each frame of play. Main thread only.
#pragma once

#include "Engine/World/WorldCoords.h"

#include <cstdint>
#include <map>

namespace GAME {

class Character;

class StandingPlaceTeller {
public:
    /// How long a character stands before its place is told: a stop just made was sent as an
    /// action and goes first, and one that only pauses between two moves tells nothing. A
    /// character pushed on while it stands is told again at most this often.
    static constexpr int kSettleMs = 250;
    /// How near the place last told a character may come to stand and tell nothing: a shift of a
    /// push that has died away in rounding, or the same place reckoned from the region beside, is
    /// no news. A copy rests up to half a unit from the place told, so anything more is told.
    static constexpr float kSamePlace = 0.001f;

    /// What one character did since the last frame, and what the others were last told of it.
    struct Stand {
        /// Since the character came to stand, or since its place was last told.
        int standingMs = 0;
        /// No region: nothing told since the character last moved.
        WorldVec3 told;
    };

    /// In a network game: the local player, and on the host every character it drives that a
    /// client has confirmed.
    void Update(int elapsedMs);
    /// The character's stand; whether its place was told now. A character first seen standing
    /// stands where its copies were made, which tells nothing new.
    static bool Update(Character& character, Stand& stand, bool firstSeen, int elapsedMs);
    /// Whether this machine drives the character and it stands in the world, alive and not on a
    /// journey: only then is a place told of it. A move, a journey or a death says itself where it
    /// leads.
    static bool Stands(const Character& character);

private:
    std::map<uint32_t, Stand> stands_;
};

} // namespace GAME
