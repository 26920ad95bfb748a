#include "Engine/Effects/EffectWorld.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"

namespace GAME {

void RemoveAndDestroy(Entity& entity, const char* file, int line) {
    if (entity.IsInWorld()) {
        Region* region = entity.GetRegion();
        if (World* world = region->GetWorld()) {
            world->RemoveEntity(&entity);
        } else {
            region->RemoveEntity(&entity);
        }
    }
    ObjectManager::Instance().DestroyObject(&entity, file, line);
}

} // namespace GAME
