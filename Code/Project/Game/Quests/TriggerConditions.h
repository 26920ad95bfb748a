// The fifteen kinds of trigger condition. Thirteen watch one kind of game event and become
// satisfied when a matching one arrives, updating their trigger at once; a kind met by somebody
// (a player, a killer) makes him the trigger's target. Condition_OwnsTriggerToken and
// Condition_CharacterHasItem test the world whenever they are evaluated. Kill conditions are
// judged where the game rules run. Main thread.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/TriggerCondition.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

/// Registers the producers of every condition kind by class name; runs once at start-up.
void RegisterTriggerConditionProducers();

/// The volume kinds bind the ids of volumes of their record as they spawn and leave.
class VolumeConditionBase : public TriggerCondition {
public:
    // The id is handed on to TriggerCondition; volumes are bound later, by the spawn events.
    explicit VolumeConditionBase(uint32_t id);
    void StreamKindDefinition(IOStream& stream) override;
    void OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event);
    void OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event);
    // The ids bound at this moment. The reference shows later spawns and destructions too, so a
    // caller that needs a fixed set must copy it.
    const std::vector<uint32_t>& GetBoundIds() const { return boundIds_; }
    const std::string& GetVolumeRecord() const { return volumeRecord_; }

protected:
    bool IsBound(uint32_t volumeId) const;

    std::string volumeRecord_;
    // Ids and not pointers, so a volume that leaves the world cannot leave a dangling pointer
    // here. A list, because several volumes may share one record.
    std::vector<uint32_t> boundIds_;
    // Both handlers come after the data their callbacks change: members are destroyed in reverse
    // order, so the handlers are gone before boundIds_ and volumeRecord_ are.
    GenericEntitySpawnHandler<VolumeConditionBase> spawnHandler_;
    GenericEntityDestroyHandler<VolumeConditionBase> destroyHandler_;
};

// Inherits the spawn and destroy handlers but has none for entering: OnEnterVolume is public and
// has to be called from outside with the volume and the entity. Condition_ExitVolume gets its
// event through a handler of its own.
class Condition_EnterVolume : public VolumeConditionBase {
public:
    explicit Condition_EnterVolume(uint32_t id) : VolumeConditionBase(id) {}
    // The string equals the class name, which is what quest files use to find a producer, exactly
    // and with letter case; a change to one must be carried to the other.
    const char* GetTypeName() const override { return "Condition_EnterVolume"; }
    const std::string& BuildDescription() override;
    // Replaces the base version, which Condition_ExitVolume uses unchanged, so a change to the
    // base's fields has to be checked against both kinds.
    void StreamKindDefinition(IOStream& stream) override;
    void OnEnterVolume(uint32_t volumeId, uint32_t entityId);
};

class Condition_ExitVolume : public VolumeConditionBase {
public:
    explicit Condition_ExitVolume(uint32_t id);
    const char* GetTypeName() const override { return "Condition_ExitVolume"; }
    const std::string& BuildDescription() override;
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event);

private:
    // Typed on this class because OnExitBoundingVolume lives here. It is destroyed before the base
    // part, so it cannot outlive the bound ids.
    ExitBoundingVolumeHandler<Condition_ExitVolume> exitHandler_;
};

// The three kill conditions take creature deaths through the CreatureDeathListener interface and
// not through a handler member.
class Condition_KillCreature : public TriggerCondition, public CreatureDeathListener {
public:
    explicit Condition_KillCreature(uint32_t id) : TriggerCondition(id) {}
    const char* GetTypeName() const override { return "Condition_KillCreature"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    // Takes the two ids in place of an event, so a kill can be applied without a
    // GameEvent_CreatureDeath at hand. The killer is passed because he becomes the trigger's
    // target.
    void SatisfyFromKill(uint32_t killer, uint32_t creature, bool announce);

private:
    std::string creatureRecord_;
};

class Condition_KillAllCreaturesFromProxy : public TriggerCondition, public CreatureDeathListener {
public:
    explicit Condition_KillAllCreaturesFromProxy(uint32_t id) : TriggerCondition(id) {}
    const char* GetTypeName() const override { return "Condition_KillAllCreaturesFromProxy"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    // The pool size arrives with each call and is not kept in the class; killCount_ is the only
    // number carried from one kill to the next. No killer is passed, so this call names nobody as
    // a target.
    void CountKill(int32_t poolSize, bool announce);
    int32_t GetKillCount() const { return killCount_; }

private:
    std::string proxyRecord_;
    int32_t killCount_ = 0;
};

class Condition_UseFixedItem : public TriggerCondition {
public:
    explicit Condition_UseFixedItem(uint32_t id);
    const char* GetTypeName() const override { return "Condition_UseFixedItem"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnFixedItemUse(const GameEvent_FixedItemUse& event);

private:
    std::string itemRecord_;
    FixedItemUseHandler<Condition_UseFixedItem> useHandler_;
};

// Reacts to the act of adding an item, whereas Condition_CharacterHasItem looks at what is there
// when it is evaluated.
class Condition_PickupItem : public TriggerCondition {
public:
    explicit Condition_PickupItem(uint32_t id);
    const char* GetTypeName() const override { return "Condition_PickupItem"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnItemAdd(const GameEvent_ItemAdd& event);

private:
    std::string itemRecord_;
    ItemAddHandler<Condition_PickupItem> addHandler_;
};

class Condition_KillCreatureHerd : public TriggerCondition, public CreatureDeathListener {
public:
    explicit Condition_KillCreatureHerd(uint32_t id) : TriggerCondition(id) {}
    const char* GetTypeName() const override { return "Condition_KillCreatureHerd"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    // The only kind in this header with progress lines of its own. The method is const, so asking
    // for the text leaves killCount_ as it was.
    void CollectProgressText(std::vector<std::string>& lines) const override;
    void OnCreatureDeath(const GameEvent_CreatureDeath& event) override;
    // Unlike the count of the proxy kind, this one is told the killer and the creature, while the
    // number to compare with does not come with the call, since creatureCount_ is held here.
    void CountKill(uint32_t killer, uint32_t creature, bool announce);
    int32_t GetKillCount() const { return killCount_; }

private:
    std::string creatureRecord_;
    std::string progressLabel_;
    int32_t creatureCount_ = 0;
    int32_t killCount_ = 0;
};

// Holds no event handler and implements no listener interface: a conversation is reported by a
// direct call of OnConversationBegin with the record and the player.
class Condition_ConversationStart : public TriggerCondition {
public:
    explicit Condition_ConversationStart(uint32_t id) : TriggerCondition(id) {}
    const char* GetTypeName() const override { return "Condition_ConversationStart"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnConversationBegin(const std::string& npcRecord, uint32_t playerId);
    // A second way in, which is given the target but no record, so personRecord_ has nothing to be
    // compared with here.
    void SatisfyFromPeer(uint32_t target, bool skipConditions);

private:
    std::string personRecord_;
};

/// The two token conditions: one token name, read from the definition and cleared when the token
/// goes.
class TokenConditionBase : public TriggerCondition {
public:
    using TriggerCondition::TriggerCondition;
    // An exact comparison, as in TriggerToken::HasName: a condition on "Gate" does not reference
    // "gate".
    bool ReferencesToken(const std::string& name) const override { return name == tokenName_; }
    void ClearTokenReference(const std::string& name) override;
    void StreamKindDefinition(IOStream& stream) override;

protected:
    // The token is referred to by name alone and no TriggerToken is held, which is why the name
    // has to be cleared when the token goes.
    std::string tokenName_;
};

// Holds no handler, so it is not told when the token is gained or lost; the answer is worked out
// afresh in Evaluate.
class Condition_OwnsTriggerToken : public TokenConditionBase {
public:
    using TokenConditionBase::TokenConditionBase;
    void Evaluate(bool& result) override;
    const char* GetTypeName() const override { return "Condition_OwnsTriggerToken"; }
    const std::string& BuildDescription() override;
};

// The event counterpart of Condition_OwnsTriggerToken: it keeps the inherited Evaluate and is met
// by the arrival of GameEvent_GotToken, not by the token being held.
class Condition_GotToken : public TokenConditionBase {
public:
    explicit Condition_GotToken(uint32_t id);
    const char* GetTypeName() const override { return "Condition_GotToken"; }
    const std::string& BuildDescription() override;
    void OnGotToken(const GameEvent_GotToken& event);

private:
    GotTokenHandler<Condition_GotToken> tokenHandler_;
};

class Condition_CharacterHasItem : public TriggerCondition {
public:
    explicit Condition_CharacterHasItem(uint32_t id) : TriggerCondition(id) {}
    // Overridden because the condition asks about the present: it can hold at one evaluation and
    // fail at the next if the item has gone.
    void Evaluate(bool& result) override;
    const char* GetTypeName() const override { return "Condition_CharacterHasItem"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string itemName_;
};

// Keeps nothing but its handler, so there is no record or name for the event to be matched with.
class Condition_OnLevelLoad : public TriggerCondition {
public:
    explicit Condition_OnLevelLoad(uint32_t id);
    const char* GetTypeName() const override { return "Condition_OnLevelLoad"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnPreRun(const GameEvent_PreRun& event);

private:
    PreRunHandler<Condition_OnLevelLoad> preRunHandler_;
};

class Condition_OnQuestComplete : public TriggerCondition {
public:
    explicit Condition_OnQuestComplete(uint32_t id);
    const char* GetTypeName() const override { return "Condition_OnQuestComplete"; }
    const std::string& BuildDescription() override;
    void StreamKindDefinition(IOStream& stream) override;
    void OnQuestComplete(const GameEvent_QuestComplete& event);

private:
    // Declared ahead of completeHandler_, so it exists before the handler does and outlives it.
    std::string questFile_;
    QuestCompleteHandler<Condition_OnQuestComplete> completeHandler_;
};

/// The two kinds that wait for a character of their record (or of their proxy's creatures) to
/// finish a quest move or a quest animation.
class CharacterDoneConditionBase : public TriggerCondition {
public:
    explicit CharacterDoneConditionBase(uint32_t id);
    void StreamKindDefinition(IOStream& stream) override;
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event);
    const std::string& GetCharacterRecord() const { return characterRecord_; }

protected:
    // The shared end of both derived kinds. Only the record name arrives, not which character
    // finished, so several characters with one record cannot be told apart here.
    void OnCharacterDone(const std::string& recordName);

private:
    // Private, so the derived kinds reach the match only through OnCharacterDone.
    std::string characterRecord_;
    std::vector<uint32_t> boundIds_;
    GenericEntityInitialUpdateHandler<CharacterDoneConditionBase> initialUpdateHandler_;
};

class Condition_MoveCompleted : public CharacterDoneConditionBase {
public:
    explicit Condition_MoveCompleted(uint32_t id);
    const char* GetTypeName() const override { return "Condition_MoveCompleted"; }
    const std::string& BuildDescription() override;
    void OnMoveCompleted(const GameEvent_MoveCompleted& event) { OnCharacterDone(event.recordName); }

private:
    MoveCompletedHandler<Condition_MoveCompleted> moveHandler_;
};

class Condition_AnimationCompleted : public CharacterDoneConditionBase {
public:
    explicit Condition_AnimationCompleted(uint32_t id);
    const char* GetTypeName() const override { return "Condition_AnimationCompleted"; }
    const std::string& BuildDescription() override;
    // The same path as a finished move; only the event type and its handler differ, so a change in
    // OnCharacterDone touches both kinds.
    void OnAnimationCompleted(const GameEvent_AnimationCompleted& event) { OnCharacterDone(event.recordName); }

private:
    AnimationCompletedHandler<Condition_AnimationCompleted> animationHandler_;
};

} // namespace GAME
