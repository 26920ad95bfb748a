// Every trigger action class the game knows, registered by its class name before any quest is
// read. A quest naming a class that is not here loses that action and the trigger logs the miss.
#include "Game/Quests/JournalActions.h"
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
    static const ActionProducerOf<Action_UpdateMapMarker> updateMapMarker;
    static const ActionProducerOf<Action_ClearMapMarker> clearMapMarker;
    static const ActionProducerOf<Action_UpdateDialogTab> updateDialogTab;
    static const ActionProducerOf<Action_UpdateJournalEntry> updateJournalEntry;
    static const ActionProducerOf<Action_BestowQuest> bestowQuest;
    static const ActionProducerOf<Action_CompleteQuestNow> completeQuestNow;
    static const ActionProducerOf<Action_SendTutorialEvent> sendTutorialEvent;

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
    // TODO(wiring): the NPC, creature, music, sound and screen kinds, from Action_UpdateNPCDialog to
    // Action_DebugText in catalogue order.
    registry.Register("Action_UpdateMapMarker", &updateMapMarker);
    registry.Register("Action_ClearMapMarker", &clearMapMarker);
    registry.Register("Action_UpdateDialogTab", &updateDialogTab);
    registry.Register("Action_UpdateJournalEntry", &updateJournalEntry);
    registry.Register("Action_BestowQuest", &bestowQuest);
    registry.Register("Action_CompleteQuestNow", &completeQuestNow);
    registry.Register("Action_SendTutorialEvent", &sendTutorialEvent);
    // TODO(wiring): Action_ScreenShake, Action_FireSkill.
}

namespace {
const bool kActionsRegistered = (RegisterTriggerActionProducers(), true);
} // namespace

} // namespace GAME
