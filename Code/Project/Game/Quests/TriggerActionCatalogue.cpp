// Every trigger action class the game knows, registered by its class name before any quest is
// read. A quest naming a class that is not here loses that action and the trigger logs the miss.
#include "Game/Quests/RewardActions.h"

namespace GAME {

void RegisterTriggerActionProducers() {
    static const ActionProducerOf<Action_GiveMoney> giveMoney;
    static const ActionProducerOf<Action_GiveItem> giveItem;
    static const ActionProducerOf<Action_GiveAttributePoints> giveAttributePoints;
    static const ActionProducerOf<Action_GiveSkillPoints> giveSkillPoints;
    static const ActionProducerOf<Action_GiveExp> giveExp;
    static const ActionProducerOf<Action_BestowTriggerToken> bestowToken;
    static const ActionProducerOf<Action_RemoveTriggerToken> removeToken;
    static const ActionProducerOf<Action_RemoveItemFromInventory> removeItem;

    ActionProducerRegistry& registry = ActionProducerRegistry::Instance();
    registry.Register("Action_GiveMoney", &giveMoney);
    registry.Register("Action_GiveItem", &giveItem);
    // TODO(wiring): Action_DispenseItemFromNpc, Action_DropItemFromNpc, Action_DispenseItemFromChest,
    // Action_TaskCreatureToLocation, Action_SpawnEntityAtLocation, Action_BoatDialog, Action_OpenDoor,
    // Action_CloseDoor, Action_LockFixedItem, Action_UnlockFixedItem: register as each kind lands.
    registry.Register("Action_GiveAttributePoints", &giveAttributePoints);
    registry.Register("Action_GiveSkillPoints", &giveSkillPoints);
    // TODO(wiring): Action_KillCreature.
    registry.Register("Action_GiveExp", &giveExp);
    registry.Register("Action_BestowTriggerToken", &bestowToken);
    registry.Register("Action_RemoveTriggerToken", &removeToken);
    registry.Register("Action_RemoveItemFromInventory", &removeItem);
    // TODO(wiring): the NPC, music, sound, screen, quest, journal, map and tutorial kinds, from
    // Action_UpdateNPCDialog to Action_FireSkill in catalogue order.
}

namespace {
const bool kActionsRegistered = (RegisterTriggerActionProducers(), true);
} // namespace

} // namespace GAME
