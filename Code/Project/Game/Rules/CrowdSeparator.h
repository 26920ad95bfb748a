// Pushes overlapping characters in view apart every frame, so that crowds do not stand inside each
// other. Heavier characters (by path mass, doubled while standing) give way less; a character
// another machine drives gives way not at all, since only its owner may move it. No state of its
// own; owned by the Game and run after the rules' update while the player is in a region. Main
// thread only.
#pragma once

#include "Utility/Math/Rect.h"

#include <vector>

namespace GAME {

class Character;
class WorldCamera;

class CrowdSeparator {
public:
    static constexpr int kMaxPasses = 3;

    /// The characters in the camera's view of the screen.
    void Update(const WorldCamera& camera, const IntRect& screen);
    /// Up to three passes over every pair; a further pass only after one that found two of them
    /// too close.
    static void Separate(const std::vector<Character*>& characters);
    /// The contact radius of a pathing size: 0.5, 1.0 or 1.75.
    static float RadiusOf(const Character& character);
};

} // namespace GAME
