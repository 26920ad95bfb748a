// Small look-ups the boss entities, skills and controllers share: the objects of a class whose
// boxes meet a sphere in the world (in the world's order, only those past their first update),
// and whether a character is alive. Main thread only.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/World/World.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/CharacterTypes.h"

#include <vector>

namespace GAME {

template <class T>
std::vector<T*> FindEntitiesNear(const WorldVec3& centre, float radius) {
    std::vector<T*> found;
    if (TheEngine().GetWorld() == nullptr || centre.GetRegion() == nullptr) {
        return found;
    }
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntitiesInRadius(entities, centre.GetRegion(), centre.GetRegionPosition(), radius, true, 2);
    for (Entity* entity : entities) {
        if (entity->IsA<T>()) {
            found.push_back(static_cast<T*>(entity));
        }
    }
    return found;
}

inline bool IsAlive(const Character& character) {
    return character.GetLifeState() == LifeState::Alive;
}

} // namespace GAME
