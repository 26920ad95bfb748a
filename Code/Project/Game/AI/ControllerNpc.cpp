/*
 * Sets up the state machines of townsfolk and herds. CreateStates registers states under string
 * names, and SetInitialState picks the starting one by the same name, so the two must agree. The
 * townsfolk controller also reads its idle times and finds its wander points through the level's
 * entity groups, keeping both for its states to read through getters. The herd controllers
 * register one main state each.
 */
#include "Game/AI/ControllerNpc.h"

#include "Engine/Entities/EntityGroup.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/AI/States/ControllerNpcStates.h"
#include "Game/Characters/Npc.h"

namespace GAME {

GAME_REGISTER_CLASS(ControllerNpc2, ControllerAI);
GAME_REGISTER_CLASS(ControllerNpcHerdAnimal, ControllerAI);
GAME_REGISTER_CLASS(ControllerNpcHerder, ControllerAI);

ControllerNpc2::ControllerNpc2() {
    SetEquipmentMode(1);
}

ControllerNpc2::~ControllerNpc2() = default;

void ControllerNpc2::Load(const LoadTable& record) {
    ControllerAI::Load(record);
    // Seconds in the record become whole milliseconds: 2.5 is stored as 2500. A missing field
    // gives 0.
    idleTimeMinMs_ = static_cast<int32_t>(record.GetFloat("npcIdleTimeMin", 0.0f) * 1000.0f);
    idleTimeMaxMs_ = static_cast<int32_t>(record.GetFloat("npcIdleTimeMax", 0.0f) * 1000.0f);
}

// Follows two levels of groups: from the character's unique id to the "Npc Wanderers" groups
// holding it, then from their members to groups named "Wander Points". If a wanderers group holds
// the character and a points group of four members, wanderPoints_ receives those four ids.
void ControllerNpc2::OnParentSet() {
    ControllerAI::OnParentSet();
    Npc* character = ObjectManager::Instance().GetObject<Npc>(GetParentId());
    // Groups are searched by unique id, so a character without one keeps its wander points as they
    // were.
    if (character == nullptr || !character->HasUniqueId()) {
        return;
    }
    EntityGroupRegistry& groups = EntityGroupRegistry::Get();
    std::vector<int> found;
    groups.FindGroupsContaining(character->GetUniqueId(), found);
    for (int index : found) {
        const EntityGroup* group = groups.GetGroup(static_cast<size_t>(index));
        if (group == nullptr || group->GetName() != "Npc Wanderers") {
            continue;
        }
        for (size_t i = 0; i < group->GetMemberCount(); ++i) {
            // Members are ids that may name a character or another group; those that don't resolve
            // to a group are passed over.
            const EntityGroup* points = groups.FindGroupById(group->GetMember(i));
            if (points != nullptr && points->GetName() == "Wander Points") {
                // This assigns rather than appends, so with several matching groups the last one
                // visited supplies the whole list.
                wanderPoints_ = points->GetMembers();
            }
        }
    }
}

void ControllerNpc2::CollectDebugInfo() {
    ControllerAI::CollectDebugInfo();
    AddDebugLine("----------------");
}

void ControllerNpc2::CreateStates() {
    AddState("Idle", std::make_unique<ControllerNpcStateIdle>(*this));
    AddState("LongIdle", std::make_unique<ControllerNpcStateLongIdle>(*this));
    AddState("Wander", std::make_unique<ControllerNpcStateWander>(*this));
    AddState("Chat", std::make_unique<ControllerNpcStateChat>(*this));
    AddState("WatchAttraction", std::make_unique<ControllerNpcStateWatchAttraction>(*this));
    AddState("QuestMove", std::make_unique<ControllerNpcStateQuestMove>(*this));
    AddState("QuestWalk", std::make_unique<ControllerNpcStateQuestWalk>(*this));
    AddState("QuestPlayAnimation", std::make_unique<ControllerNpcStateQuestPlayAnimation>(*this));
}

void ControllerNpc2::SetInitialState() {
    SetState("Idle");
}

void ControllerNpcHerdAnimal::CreateStates() {
    AddState("FollowHerd", std::make_unique<ControllerNpcAnimalStateFollowHerd>(*this));
}

void ControllerNpcHerdAnimal::CreateTemporaryStates() {
    // Kept apart from the main states: "Wiggle" is registered as a temporary state, not as one
    // that SetInitialState selects.
    AddTemporaryState("Wiggle", std::make_unique<ControllerNpcAnimalStateWiggle>(*this));
}

void ControllerNpcHerdAnimal::SetInitialState() {
    SetState("FollowHerd");
}

void ControllerNpcHerder::CreateStates() {
    AddState("DirectHerd", std::make_unique<ControllerNpcStateDirectHerd>(*this));
}

void ControllerNpcHerder::SetInitialState() {
    SetState("DirectHerd");
}

} // namespace GAME
