#include "Game/Quests/QuestParty.h"

#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/PlayerNetInfo.h"

namespace GAME {

uint32_t QuestLocalPlayerId() {
    return gGameEngine != nullptr ? gGameEngine->GetLocalPlayerId() : 0;
}

bool IsKnownPlayer(uint32_t id) {
    const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
    return players != nullptr && players->IsPlayer(id);
}

bool AreInSameParty(uint32_t a, uint32_t b) {
    if (a == b) {
        return true;
    }
    // TODO(wiring): PartyManager: PartyManager::AreInSameParty; until then the party ids of the
    // client's player list decide.
    const PlayerManagerClient* players = gGameEngine != nullptr ? gGameEngine->GetPlayerManagerClient() : nullptr;
    if (players == nullptr || !players->HasPlayerInfo(a) || !players->HasPlayerInfo(b)) {
        return false;
    }
    const int32_t partyA = players->GetPlayerInfo(a).partyId;
    return partyA != 0 && partyA == players->GetPlayerInfo(b).partyId;
}

bool IsPartyPlayer(uint32_t id) {
    const uint32_t local = QuestLocalPlayerId();
    return id != 0 && (id == local || (IsKnownPlayer(id) && AreInSameParty(id, local)));
}

} // namespace GAME
