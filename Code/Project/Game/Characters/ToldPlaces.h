// Where the machine that drives a copy of a character last said the character stood. No fall of a
// body travels in a network game; a copy that falls starts from that place, so that the bodies of
// every machine begin their falls from one place.
#pragma once
#include "Engine/World/WorldCoords.h"

#include <cstdint>

namespace GAME {

class Character;

/// Notes the place an action of the character's owner gave, and the point the action was
/// toward (an attack's target; no region for none). The place is forgotten when the character
/// leaves its level or is destroyed.
void RememberToldPlace(uint32_t characterId, const WorldVec3& place, const WorldVec3& toward);
/// Forgets the character's place: it was told to move, and a move says only where it leads.
void ForgetToldPlace(uint32_t characterId);
/// Puts the character at its last told place, turned level toward the point told with it
/// (keeping its turn without one), and forgets the place; nothing when it has none or the place
/// lies more than five units from where the character stands. Whether it was put there.
bool StandWhereLastTold(Character& character);

} // namespace GAME
