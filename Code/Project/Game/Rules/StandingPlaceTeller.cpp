#include "Game/Rules/StandingPlaceTeller.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"

namespace GAME {

void StandingPlaceTeller::Update(int elapsedMs) {
    if (!TheEngine().IsNetworkGame() || gGameEngine == nullptr) {
        Reset();
        return;
    }
    auto* hero = ObjectManager::Instance().GetObject<Character>(TheGameEngine().GetLocalPlayerId());
    if (hero == nullptr) {
        Reset();
        return;
    }
    Update(*hero, elapsedMs);
}

void StandingPlaceTeller::Update(Character& hero, int elapsedMs) {
    if (hero.GetObjectId() != heroId_) {
        Reset();
        heroId_ = hero.GetObjectId();
    }
    // A move, a journey or a death says itself where it leads; only a stand is told here.
    if (!hero.IsLocallyControlled() || !hero.IsInWorld() || hero.GetRegion() == nullptr || hero.IsMoving() ||
        hero.IsTeleporting() || !hero.CanAct()) {
        standingMs_ = 0;
        told_ = WorldVec3();
        return;
    }
    standingMs_ += elapsedMs;
    if (standingMs_ < kSettleMs) {
        return;
    }
    const WorldVec3 here = hero.GetPosition();
    if (told_.GetRegion() != nullptr && (here - told_).LengthSquared() <= kDrift * kDrift) {
        return;
    }
    GameEngineNetworkInterface* network = TheGameEngine().GetNetworkInterface();
    if (network == nullptr) {
        return;
    }
    WorldCoords coords = hero.GetCoords();
    coords.SetOrigin(here);
    network->SendUpdatePosition(hero.GetObjectId(), coords);
    told_ = here;
}

void StandingPlaceTeller::Reset() {
    standingMs_ = 0;
    heroId_ = 0;
    told_ = WorldVec3();
}

} // namespace GAME
