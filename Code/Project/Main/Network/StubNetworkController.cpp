#include "Main/Network/StubNetworkController.h"

#include "Engine/Core/Engine.h"
#include "Engine/Network/NetworkEntityList.h"

namespace GAME {

void StubNetworkController::RegisterAddedEntity(Entity& entity, bool added) {
    if (!added || gEngine == nullptr) {
        return;
    }
    if (NetworkEntityList* list = gEngine->GetNetworkEntityList(); list != nullptr) {
        list->RegisterNewEntity(&entity);
    }
}

} // namespace GAME
