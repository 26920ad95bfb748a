// A bounding volume that links itself to a next node by record name ("nextTrafficNode"), forming
// chains of destinations for townsfolk. The link is looked for among the loaded traffic nodes at
// its initial update, and taken from the initial-update announcement of any entity whose record
// has the next node's file name, so a next node that enters the world later is found too. A node
// neither scales its sphere nor tracks arrivals after its initial update. Owned by the
// ObjectManager; main thread, but for the record load.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/Entity.h"
#include "Game/WorldObjects/BoundingVolume.h"

#include <cstdint>
#include <string>

namespace GAME {

/// Keeps the traffic nodes of a world query.
class FilterGetAllTrafficNodes : public IFilterFunction {
public:
    bool Accept(Entity& entity) const override;
};

class NpcTrafficNode : public BoundingVolume {
    GAME_DECLARE_CLASS(NpcTrafficNode)

public:
    NpcTrafficNode();

    void Load(const LoadTable& record) override;
    void InitialUpdate() override;
    void Update(int /*elapsedMs*/) override {}
    void OnUpdateHook() override {}

    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);

    uint32_t nextNodeId = 0;
    std::string nextNodeName;
    bool canBeFinalDestination = true;

private:
    GenericEntityInitialUpdateHandler<NpcTrafficNode> initialUpdateHandler_;
};

} // namespace GAME
