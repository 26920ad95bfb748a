#include "Game/Rules/StandingPlaceTeller.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"

#include <set>

namespace GAME {

namespace {

/// The highest host id a machine of a game has.
constexpr int32_t kLastHostId = 15;
/// The state of an entity its client has confirmed.
constexpr int32_t kConfirmed = -1;

} // namespace

void StandingPlaceTeller::Update(int elapsedMs) {
    if (!TheEngine().IsNetworkGame() || gGameEngine == nullptr) {
        stands_.clear();
        return;
    }
    std::set<uint32_t> seen;
    const auto tell = [&](Character& character) {
        const uint32_t id = character.GetObjectId();
        if (!seen.insert(id).second) {
            return;
        }
        const auto [it, first] = stands_.try_emplace(id);
        Update(character, it->second, first, elapsedMs);
    };
    if (auto* hero = ObjectManager::Instance().GetObject<Character>(TheGameEngine().GetLocalPlayerId())) {
        tell(*hero);
    }
    // The host drives the monsters and the folk; each client follows those it was told of.
    if (NetworkEntityList* list = TheEngine().GetNetworkEntityList(); list != nullptr && TheEngine().IsServer()) {
        for (int32_t host = 1; host <= kLastHostId; ++host) {
            const NetworkHostEntry* entry = list->FindHost(host);
            if (entry == nullptr) {
                continue;
            }
            for (const auto& [entity, state] : entry->entities) {
                if (state == kConfirmed && entity->IsA<Character>()) {
                    tell(static_cast<Character&>(*entity));
                }
            }
        }
    }
    std::erase_if(stands_, [&](const auto& entry) { return seen.count(entry.first) == 0; });
}

bool StandingPlaceTeller::Update(Character& character, Stand& stand, bool firstSeen, int elapsedMs) {
    if (!Stands(character)) {
        stand = Stand{};
        return false;
    }
    const WorldVec3 here = character.GetPosition();
    if (firstSeen) {
        stand.told = here;
    }
    stand.standingMs += elapsedMs;
    if (stand.standingMs < kSettleMs) {
        return false;
    }
    // Every real shift counts, however small: a copy stands anywhere within half a unit of the
    // place it was told, so a place left untold could leave the copy beyond that from here. What
    // differs only in the last bits of a float, or in the region the place is reckoned from, would
    // be told again in every settling time for as long as the character stands.
    if (stand.told.GetRegion() != nullptr && (here - stand.told).LengthSquared() <= kSamePlace * kSamePlace) {
        return false;
    }
    GameEngineNetworkInterface* network = TheGameEngine().GetNetworkInterface();
    if (network == nullptr) {
        return false;
    }
    WorldCoords coords = character.GetCoords();
    coords.SetOrigin(here);
    network->SendUpdatePosition(character.GetObjectId(), coords);
    stand.told = here;
    stand.standingMs = 0;
    return true;
}

bool StandingPlaceTeller::Stands(const Character& character) {
    return character.IsLocallyControlled() && character.IsInWorld() && character.GetRegion() != nullptr &&
           !character.IsMoving() && !character.IsTeleporting() && character.CanAct();
}

} // namespace GAME
