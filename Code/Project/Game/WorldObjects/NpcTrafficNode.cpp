/*
 * Turns the next node's name from the record into an object id, whichever of the two nodes arrives
 * first. InitialUpdate searches the nodes already in the world, and the event handler catches one
 * announced later. Both compare the results of GetFileName and write nextNodeId, which stays 0
 * until something matches.
 */
#include "Game/WorldObjects/NpcTrafficNode.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Utility/Strings/Paths.h"

#include <vector>

namespace GAME {

GAME_REGISTER_CLASS(NpcTrafficNode, BoundingVolume);

bool FilterGetAllTrafficNodes::Accept(Entity& entity) const {
    return entity.IsA<NpcTrafficNode>();
}

NpcTrafficNode::NpcTrafficNode() {
    initialUpdateHandler_.SetOwner(this);
}

void NpcTrafficNode::Load(const LoadTable& record) {
    BoundingVolume::Load(record);
    nextNodeName = record.GetString("nextTrafficNode", "");
    canBeFinalDestination = record.GetBool("canBeFinalDestination", true);
}

void NpcTrafficNode::InitialUpdate() {
    BoundingVolume::InitialUpdate();
    if (nextNodeName.empty() || TheEngine().GetWorld() == nullptr) {
        return;
    }
    std::vector<Entity*> nodes;
    gEngine->GetWorld()->CollectFilteredEntities(nodes, FilterGetAllTrafficNodes(), 2);
    const std::string wanted = GetFileName(nextNodeName, true);
    for (Entity* node : nodes) {
        if (GetFileName(node->GetObjectNameString(), true) == wanted) {
            nextNodeId = node->GetObjectId();
            // The first match ends the search, but a matching announcement afterwards still
            // replaces the id.
            return;
        }
    }
}

void NpcTrafficNode::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    // A node's own announcement is passed over, so it never links to itself from here.
    if (nextNodeName.empty() || event.objectId == GetObjectId()) {
        return;
    }
    if (GetFileName(event.recordName, true) == GetFileName(nextNodeName, true)) {
        nextNodeId = event.objectId;
    }
}

} // namespace GAME
