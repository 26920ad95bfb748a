// The payloads of the named game events and the handler template of each kind. A sender fills an
// event on its stack and hands it to the EventManager under its name; a handler template
// `<Kind>Handler<Owner>` embedded in its owner registers under "GameEvent_<Kind>" and calls
// `Owner::On<Kind>` with the payload once the owner has set itself. The fields are those the
// senders and receivers agree on; ids are object ids unless said otherwise.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/UniqueId.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

/// Events that carry nothing but their name.
class GameEvent_LevelLoad : public GameEvent {};
class GameEvent_WrlLoad : public GameEvent {};
class GameEvent_PreRun : public GameEvent {};
class GameEvent_QuestReset : public GameEvent {};

/// A character asks a merchant for its market.
struct GameEvent_ActivateNPCMarket : GameEvent {
    uint32_t merchantId = 0;
    uint32_t characterId = 0;
};

/// The local player used a teleport shrine, or a player portal his party may use.
struct GameEvent_ActivateTeleportMenu : GameEvent {
    uint32_t shrineId = 0;
};

/// The record name of the character whose move or animation finished.
struct RecordNameEvent : GameEvent {
    std::string recordName;
};
struct GameEvent_AnimationCompleted : RecordNameEvent {};
struct GameEvent_MoveCompleted : RecordNameEvent {};

/// The camera shakes for the duration with the intensity.
struct GameEvent_CameraShake : GameEvent {
    static constexpr const char* kName = "GameEvent_CameraShake";

    /// Milliseconds.
    float duration = 0.0f;
    float intensity = 0.0f;
};

/// The player to whisper to, in double quotes when the name holds a space.
struct GameEvent_ChatPlayer : GameEvent {
    std::wstring text;
};

/// Both flags set for a live completion, both clear for a replay.
struct GameEvent_CompleteQuestNow : GameEvent {
    std::string questFile;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
};

struct GameEvent_ConversationBegin : GameEvent {
    std::string npcRecordName;
    uint32_t characterId = 0;
};

struct GameEvent_CreatureDeath : GameEvent {
    std::string recordName;
    uint32_t killerId = 0; ///< 0 when nobody dealt the blow
    uint32_t deadId = 0;
};

struct GameEvent_CreatureInitialUpdate : GameEvent {
    uint32_t objectId = 0;
    std::string recordName;
};

struct GameEvent_CreatureSpawn : GameEvent {
    uint32_t objectId = 0;
    bool isPlayer = false;
    std::string recordName;
};

struct GameEvent_CreatureStartDeath : GameEvent {
    uint32_t creatureId = 0;
};

struct BoundingVolumeEvent : GameEvent {
    uint32_t volumeId = 0;
    uint32_t entityId = 0;
};
struct GameEvent_EnterBoundingVolume : BoundingVolumeEvent {};
struct GameEvent_ExitBoundingVolume : BoundingVolumeEvent {};

/// Ends the network game; the tag names the message shown ("tagMenuError15", "tagMenuError16"
/// or empty).
struct GameEvent_ExitGame : GameEvent {
    std::string messageTag;
};

struct GameEvent_FixedItemSpawn : GameEvent {
    uint32_t objectId = 0;
    std::string recordName;
};

struct GameEvent_FixedItemUse : GameEvent {
    uint32_t userId = 0;
    uint32_t objectId = 0;
    std::string recordName;
};

/// A text the HUD shows at an object in a text style.
struct GameEvent_FloatingText : GameEvent {
    std::wstring text;
    WorldVec3 position;
    uint32_t objectId = 0;
    std::string styleName;
};

struct GameEvent_GameBalanceLevel : GameEvent {
    int32_t balanceLevel = 0;
};

/// The life of a bounding volume, proxy or quest location, announced so triggers find it by name.
struct GenericEntityEvent : GameEvent {
    std::string recordName;
    uint32_t objectId = 0;
};
struct GameEvent_GenericEntitySpawn : GenericEntityEvent {};
struct GameEvent_GenericEntityInitialUpdate : GenericEntityEvent {};
struct GameEvent_GenericEntityDestroy : GenericEntityEvent {};

struct GameEvent_GotToken : GameEvent {
    uint32_t playerId = 0;
    std::string tokenName;
};

struct QuestIdEvent : GameEvent {
    UniqueId questId;
};
struct GameEvent_InheritQuest : QuestIdEvent {};
struct GameEvent_QuestUnsolvable : QuestIdEvent {};

struct GameEvent_InviteToParty : GameEvent {
    uint32_t inviterId = 0;
};

struct GameEvent_ItemAdd : GameEvent {
    uint32_t ownerId = 0;
    uint32_t itemId = 0;
    uint8_t flag = 0;
};
struct ItemOwnerEvent : GameEvent {
    uint32_t ownerId = 0;
    uint32_t itemId = 0;
};
struct GameEvent_ItemAttach : ItemOwnerEvent {};
struct GameEvent_ItemDetach : ItemOwnerEvent {};

/// A network start or connection given up: the reason text, whether the host refused the player,
/// and the menu to return to ("Play" or empty).
struct GameEvent_NetworkConnectAbort : GameEvent {
    std::string reason;
    bool rejected = false;
    std::string menuName;
};

struct CharacterIdEvent : GameEvent {
    uint32_t characterId = 0;
};
struct GameEvent_PlayerLevelUp : CharacterIdEvent {};
struct GameEvent_PlayerSkillUp : CharacterIdEvent {};

struct GameEvent_QuestComplete : GameEvent {
    UniqueId questId;
    uint8_t flag1 = 0;
    uint8_t flag2 = 0;
};

/// The flag byte handed to the quest save.
struct GameEvent_QuestUpdate : GameEvent {
    uint8_t flag = 0;
};

struct GameEvent_Reward : GameEvent {
    uint8_t replay = 0;
    UniqueId questId;
    int32_t region = 0;
    std::string locationTag;
    std::string titleTag;
    std::wstring text;
};

/// A scripted destination for the character of the record name, by sequence number.
struct GameEvent_ScriptPoint : GameEvent {
    WorldCoords coords;
    std::string characterName;
    int32_t sequenceNum = 0;
};

/// Fades the screen to a colour and back; times in milliseconds.
struct GameEvent_ScreenFade : GameEvent {
    int32_t fadeMs = 0;
    int32_t blackOutMs = 0;
    std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 1.0f};
};

struct GameEvent_ShowTextBanner : GameEvent {
    std::wstring text;
};

/// Region -1 when none is given.
struct GameEvent_TeleportPlayer : GameEvent {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t region = -1;
};

struct GameEvent_TutorialUnlock : GameEvent {
    int32_t pageId = 0;
};

struct GameEvent_UpdateDialogTab : GameEvent {
    UniqueId questId;
    std::string text;
};

struct GameEvent_UpdateMapMarker : GameEvent {
    UniqueId questId;
    std::string text1;
    std::string text2;
    std::array<int32_t, 3> values{};
};

struct GameEvent_UpdateJournal : GameEvent {
    UniqueId questId;
    int32_t region = 0;
    std::string locationTag;
    std::string titleTag;
    std::string fullTextTag;
    std::string rewardItemTag;
    int32_t rewardGold = 0;
    int32_t rewardExperience = 0;
    int32_t rewardSkillPoints = 0;
    int32_t rewardAttributePoints = 0;
    bool doComplete = false;
    bool playSound = false;
};

/// Sent by the quest tree and the quest map: the entry id, then four flags: play the update sound,
/// show the message, the journal's side, and refresh.
struct GameEvent_UpdatedQuestUI : GameEvent {
    UniqueId entryId;
    std::array<bool, 4> flags{};
};

} // namespace GAME

GAME_DECLARE_EVENT_HANDLER(ActivateNPCMarket, GameEvent_ActivateNPCMarket)
GAME_DECLARE_EVENT_HANDLER(ActivateTeleportMenu, GameEvent_ActivateTeleportMenu)
GAME_DECLARE_EVENT_HANDLER(AnimationCompleted, GameEvent_AnimationCompleted)
GAME_DECLARE_EVENT_HANDLER(CameraShake, GameEvent_CameraShake)
GAME_DECLARE_EVENT_HANDLER(ChatPlayer, GameEvent_ChatPlayer)
GAME_DECLARE_EVENT_HANDLER(CompleteQuestNow, GameEvent_CompleteQuestNow)
GAME_DECLARE_EVENT_HANDLER(ConversationBegin, GameEvent_ConversationBegin)
GAME_DECLARE_EVENT_HANDLER(CreatureDeath, GameEvent_CreatureDeath)
GAME_DECLARE_EVENT_HANDLER(CreatureInitialUpdate, GameEvent_CreatureInitialUpdate)
GAME_DECLARE_EVENT_HANDLER(CreatureSpawn, GameEvent_CreatureSpawn)
GAME_DECLARE_EVENT_HANDLER(CreatureStartDeath, GameEvent_CreatureStartDeath)
GAME_DECLARE_EVENT_HANDLER(EndGame, GameEvent)
GAME_DECLARE_EVENT_HANDLER(EnterBoundingVolume, GameEvent_EnterBoundingVolume)
GAME_DECLARE_EVENT_HANDLER(ExitBoundingVolume, GameEvent_ExitBoundingVolume)
GAME_DECLARE_EVENT_HANDLER(ExitGame, GameEvent_ExitGame)
GAME_DECLARE_EVENT_HANDLER(FixedItemSpawn, GameEvent_FixedItemSpawn)
GAME_DECLARE_EVENT_HANDLER(FixedItemUse, GameEvent_FixedItemUse)
GAME_DECLARE_EVENT_HANDLER(FloatingText, GameEvent_FloatingText)
GAME_DECLARE_EVENT_HANDLER(GameBalanceLevel, GameEvent_GameBalanceLevel)
GAME_DECLARE_EVENT_HANDLER(GenericEntityDestroy, GameEvent_GenericEntityDestroy)
GAME_DECLARE_EVENT_HANDLER(GenericEntityInitialUpdate, GameEvent_GenericEntityInitialUpdate)
GAME_DECLARE_EVENT_HANDLER(GenericEntitySpawn, GameEvent_GenericEntitySpawn)
GAME_DECLARE_EVENT_HANDLER(GotToken, GameEvent_GotToken)
GAME_DECLARE_EVENT_HANDLER(InheritQuest, GameEvent_InheritQuest)
GAME_DECLARE_EVENT_HANDLER(InviteToParty, GameEvent_InviteToParty)
GAME_DECLARE_EVENT_HANDLER(ItemAdd, GameEvent_ItemAdd)
GAME_DECLARE_EVENT_HANDLER(MoveCompleted, GameEvent_MoveCompleted)
GAME_DECLARE_EVENT_HANDLER(NetworkConnectAbort, GameEvent_NetworkConnectAbort)
GAME_DECLARE_EVENT_HANDLER(PlayerLevelUp, GameEvent_PlayerLevelUp)
GAME_DECLARE_EVENT_HANDLER(PlayerSkillUp, GameEvent_PlayerSkillUp)
GAME_DECLARE_EVENT_HANDLER(PreRun, GameEvent_PreRun)
GAME_DECLARE_EVENT_HANDLER(QuestComplete, GameEvent_QuestComplete)
GAME_DECLARE_EVENT_HANDLER(QuestReset, GameEvent_QuestReset)
GAME_DECLARE_EVENT_HANDLER(QuestUnsolvable, GameEvent_QuestUnsolvable)
GAME_DECLARE_EVENT_HANDLER(QuestUpdate, GameEvent_QuestUpdate)
GAME_DECLARE_EVENT_HANDLER(Reward, GameEvent_Reward)
GAME_DECLARE_EVENT_HANDLER(ScreenFade, GameEvent_ScreenFade)
GAME_DECLARE_EVENT_HANDLER(ScriptPoint, GameEvent_ScriptPoint)
GAME_DECLARE_EVENT_HANDLER(ShowTextBanner, GameEvent_ShowTextBanner)
GAME_DECLARE_EVENT_HANDLER(TeleportPlayer, GameEvent_TeleportPlayer)
GAME_DECLARE_EVENT_HANDLER(TutorialUnlock, GameEvent_TutorialUnlock)
GAME_DECLARE_EVENT_HANDLER(UpdateDialogTab, GameEvent_UpdateDialogTab)
GAME_DECLARE_EVENT_HANDLER(UpdateJournal, GameEvent_UpdateJournal)
GAME_DECLARE_EVENT_HANDLER(UpdateMapMarker, GameEvent_UpdateMapMarker)
GAME_DECLARE_EVENT_HANDLER(UpdatedQuestUI, GameEvent_UpdatedQuestUI)
