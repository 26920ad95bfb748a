// Who counts as the local player's party for quest purposes. Main thread.
#pragma once

#include <cstdint>

namespace GAME {

/// The local player's id; 0 while there is none.
uint32_t QuestLocalPlayerId();
/// The id is in the game's player list.
bool IsKnownPlayer(uint32_t id);
/// The id is the local player, or a listed player of the local player's party.
bool IsPartyPlayer(uint32_t id);
/// Both ids are the same, or in the same party.
bool AreInSameParty(uint32_t a, uint32_t b);

} // namespace GAME
