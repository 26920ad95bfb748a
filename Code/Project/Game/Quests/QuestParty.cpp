/*
 * Answers party questions by asking the running game's player and party managers, treating a
 * missing manager as no match.
 */
#include "Game/Quests/QuestParty.h"
#include "Game/Rules/PartyManager.h"

#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"

namespace GAME {

uint32_t QuestLocalPlayerId() {
    return TheGameEngine().GetLocalPlayerId();
}

bool IsKnownPlayer(uint32_t id) {
    const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
    return players != nullptr && players->IsPlayer(id);
}

bool AreInSameParty(uint32_t a, uint32_t b) {
    const PartyManager* parties = TheGameEngine().GetPartyManager();
    return a == b || (parties != nullptr && parties->AreInSameParty(a, b));
}

bool IsPartyPlayer(uint32_t id) {
    const uint32_t local = QuestLocalPlayerId();
    // Id 0 is refused first, because with no local player the local id is 0 too and would match.
    return id != 0 && (id == local || (IsKnownPlayer(id) && AreInSameParty(id, local)));
}

} // namespace GAME
