/*
 * Passes an entity that was really added on to the engine's current entity list, and does nothing
 * while there is no list.
 */
#include "Main/Network/StubNetworkController.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Network/NetworkEntityList.h"

namespace GAME {

void StubNetworkController::RegisterAddedEntity(Entity& entity, bool added) {
    if (!added) {
        return;
    }
    if (NetworkEntityList* list = TheEngine().GetNetworkEntityList(); list != nullptr) {
        list->RegisterNewEntity(&entity);
    }
}

} // namespace GAME
