// Every trigger action class the game knows, registered by its class name before any quest is
// read. A quest naming a class that is not here loses that action and the trigger logs the miss.
#include "Game/Quests/CreatureActions.h"
#include "Game/Quests/FixedItemActions.h"
#include "Game/Quests/ItemDispenseActions.h"
#include "Game/Quests/JournalActions.h"
#include "Game/Quests/NpcActions.h"
#include "Game/Quests/ProxyActions.h"
#include "Game/Quests/RewardActions.h"
#include "Game/Quests/SceneActions.h"

namespace GAME {

// Works in two steps: it builds one static producer for each action class, then files the address
// of each under the class name that quest definitions use. A new action class needs an entry in
// both lists and its header included above. A producer without the second entry still compiles,
// but no quest can create the action by name through this table. The function is run once by the
// initializer at the end of the file.
void RegisterTriggerActionProducers() {
    // The producers are static because the registry is handed their addresses: as plain locals
    // they would be destroyed on return and leave it with dangling pointers. They are constructed
    // on the first call and live until the program shuts down, and a further call would reuse the
    // same objects. Being const, they cannot hold anything that changes from one created action to
    // the next.
    static const ActionProducerOf<Action_GiveMoney> giveMoney;
    static const ActionProducerOf<Action_GiveItem> giveItem;
    static const ActionProducerOf<Action_DispenseItemFromNpc> dispenseItemFromNpc;
    static const ActionProducerOf<Action_DropItemFromNpc> dropItemFromNpc;
    static const ActionProducerOf<Action_DispenseItemFromChest> dispenseItemFromChest;
    static const ActionProducerOf<Action_BoatDialog> boatDialog;
    static const ActionProducerOf<Action_TaskCreatureToLocation> taskCreatureToLocation;
    static const ActionProducerOf<Action_SpawnEntityAtLocation> spawnEntityAtLocation;
    static const ActionProducerOf<Action_OpenDoor> openDoor;
    static const ActionProducerOf<Action_CloseDoor> closeDoor;
    static const ActionProducerOf<Action_LockFixedItem> lockFixedItem;
    static const ActionProducerOf<Action_UnlockFixedItem> unlockFixedItem;
    static const ActionProducerOf<Action_GiveAttributePoints> giveAttributePoints;
    static const ActionProducerOf<Action_GiveSkillPoints> giveSkillPoints;
    static const ActionProducerOf<Action_KillCreature> killCreature;
    static const ActionProducerOf<Action_GiveExp> giveExp;
    static const ActionProducerOf<Action_BestowTriggerToken> bestowToken;
    static const ActionProducerOf<Action_RemoveTriggerToken> removeToken;
    static const ActionProducerOf<Action_RemoveItemFromInventory> removeItem;
    static const ActionProducerOf<Action_UpdateNPCDialog> updateNpcDialog;
    static const ActionProducerOf<Action_TalkNPC> talkNpc;
    static const ActionProducerOf<Action_ClearNPCDialog> clearNpcDialog;
    static const ActionProducerOf<Action_SetCharacterInvincible> setCharacterInvincible;
    static const ActionProducerOf<Action_NpcPlayAnimation> npcPlayAnimation;
    static const ActionProducerOf<Action_IlluminateNpc> illuminateNpc;
    static const ActionProducerOf<Action_HideNpc> hideNpc;
    static const ActionProducerOf<Action_DisableProxy> disableProxy;
    static const ActionProducerOf<Action_ShowNpc> showNpc;
    static const ActionProducerOf<Action_LoadAmbientPlaylist> loadAmbientPlaylist;
    static const ActionProducerOf<Action_LoadMusicPlaylist> loadMusicPlaylist;
    static const ActionProducerOf<Action_FadeInMusic> fadeInMusic;
    static const ActionProducerOf<Action_FadeOutMusic> fadeOutMusic;
    static const ActionProducerOf<Action_LoadEventMusic> loadEventMusic;
    static const ActionProducerOf<Action_PlaySoundEffect> playSoundEffect;
    static const ActionProducerOf<Action_ScreenFade> screenFade;
    static const ActionProducerOf<Action_TeleportPlayer> teleportPlayer;
    static const ActionProducerOf<Action_SetTimeOfDay> setTimeOfDay;
    static const ActionProducerOf<Action_FadeOutEventMusic> fadeOutEventMusic;
    static const ActionProducerOf<Action_DebugText> debugText;
    static const ActionProducerOf<Action_ScreenShake> screenShake;
    static const ActionProducerOf<Action_UpdateMapMarker> updateMapMarker;
    static const ActionProducerOf<Action_ClearMapMarker> clearMapMarker;
    static const ActionProducerOf<Action_UpdateDialogTab> updateDialogTab;
    static const ActionProducerOf<Action_UpdateJournalEntry> updateJournalEntry;
    static const ActionProducerOf<Action_BestowQuest> bestowQuest;
    static const ActionProducerOf<Action_CompleteQuestNow> completeQuestNow;
    static const ActionProducerOf<Action_SendTutorialEvent> sendTutorialEvent;
    static const ActionProducerOf<Action_FireSkill> fireSkill;

    // Taken by reference, so the entries land in the one shared registry that is consulted when a
    // quest definition names an action. A copy would be filled here and then lost on return.
    ActionProducerRegistry& registry = ActionProducerRegistry::Instance();
    // The text and the pointer are two separate arguments, and the compiler does not check that
    // they belong together. Pairing "Action_OpenDoor" with &closeDoor would build without
    // complaint, and every quest asking for the first would get the second. The text is also what
    // quest data refers to, so renaming a class must not change its string here unless the quest
    // data changes with it.
    registry.Register("Action_GiveMoney", &giveMoney);
    registry.Register("Action_GiveItem", &giveItem);
    registry.Register("Action_DispenseItemFromNpc", &dispenseItemFromNpc);
    registry.Register("Action_DropItemFromNpc", &dropItemFromNpc);
    registry.Register("Action_DispenseItemFromChest", &dispenseItemFromChest);
    registry.Register("Action_TaskCreatureToLocation", &taskCreatureToLocation);
    registry.Register("Action_SpawnEntityAtLocation", &spawnEntityAtLocation);
    // The registrations do not follow the order of the declarations above: boatDialog is declared
    // before taskCreatureToLocation but registered after spawnEntityAtLocation. Compare the two
    // lists by name, not by position.
    registry.Register("Action_BoatDialog", &boatDialog);
    registry.Register("Action_OpenDoor", &openDoor);
    registry.Register("Action_CloseDoor", &closeDoor);
    registry.Register("Action_LockFixedItem", &lockFixedItem);
    registry.Register("Action_UnlockFixedItem", &unlockFixedItem);
    registry.Register("Action_GiveAttributePoints", &giveAttributePoints);
    registry.Register("Action_GiveSkillPoints", &giveSkillPoints);
    registry.Register("Action_KillCreature", &killCreature);
    registry.Register("Action_GiveExp", &giveExp);
    // Some variables shorten the class name: bestowToken and removeToken stand for the
    // TriggerToken classes, and removeItem for Action_RemoveItemFromInventory. The full name in
    // the string is the one that counts for lookups.
    registry.Register("Action_BestowTriggerToken", &bestowToken);
    registry.Register("Action_RemoveTriggerToken", &removeToken);
    registry.Register("Action_RemoveItemFromInventory", &removeItem);
    registry.Register("Action_UpdateNPCDialog", &updateNpcDialog);
    registry.Register("Action_TalkNPC", &talkNpc);
    registry.Register("Action_ClearNPCDialog", &clearNpcDialog);
    registry.Register("Action_LoadAmbientPlaylist", &loadAmbientPlaylist);
    registry.Register("Action_LoadMusicPlaylist", &loadMusicPlaylist);
    registry.Register("Action_FadeInMusic", &fadeInMusic);
    registry.Register("Action_FadeOutMusic", &fadeOutMusic);
    registry.Register("Action_LoadEventMusic", &loadEventMusic);
    registry.Register("Action_PlaySoundEffect", &playSoundEffect);
    registry.Register("Action_SetCharacterInvincible", &setCharacterInvincible);
    registry.Register("Action_NpcPlayAnimation", &npcPlayAnimation);
    registry.Register("Action_IlluminateNpc", &illuminateNpc);
    registry.Register("Action_HideNpc", &hideNpc);
    registry.Register("Action_ShowNpc", &showNpc);
    registry.Register("Action_DisableProxy", &disableProxy);
    registry.Register("Action_ScreenFade", &screenFade);
    registry.Register("Action_TeleportPlayer", &teleportPlayer);
    registry.Register("Action_SetTimeOfDay", &setTimeOfDay);
    registry.Register("Action_FadeOutEventMusic", &fadeOutEventMusic);
    registry.Register("Action_DebugText", &debugText);
    registry.Register("Action_UpdateMapMarker", &updateMapMarker);
    registry.Register("Action_ClearMapMarker", &clearMapMarker);
    registry.Register("Action_UpdateDialogTab", &updateDialogTab);
    registry.Register("Action_UpdateJournalEntry", &updateJournalEntry);
    registry.Register("Action_BestowQuest", &bestowQuest);
    registry.Register("Action_CompleteQuestNow", &completeQuestNow);
    registry.Register("Action_SendTutorialEvent", &sendTutorialEvent);
    registry.Register("Action_ScreenShake", &screenShake);
    registry.Register("Action_FireSkill", &fireSkill);
}

namespace {
// Registration hangs on the initialization of this constant: the comma operator runs the function,
// discards its void result and yields true. That normally happens before main, without an explicit
// call. C++ does not fix the order of such initializers between source files, so the initializer
// of another global must not count on the actions being registered. If this file is linked from a
// static library, something must pull its object file in, or the initializer is dropped with it.
const bool kActionsRegistered = (RegisterTriggerActionProducers(), true);
} // namespace

} // namespace GAME
