/*
 * Turns game events and world tests into satisfied quest conditions. The event-driven kinds ignore
 * events once their trigger has fired, match the rest against the record, token or quest in their
 * definition, then set the satisfied flag and update the trigger, which may fire during that call.
 * The has-item and owns-token kinds leave the flag aside and test the world whenever they are
 * evaluated. Kills take an extra step in network games, where the host announces a matching kill
 * before deciding whether it counts locally. Listeners are registered while a definition is
 * streamed, since they are filed under the record name it contains.
 */
#include "Game/Quests/TriggerConditions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Trigger.h"
#include "Game/Quests/TriggerMarkup.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/Proxy.h"

#include <algorithm>

namespace GAME {

namespace {

using TriggerMarkup::Bold;
using TriggerMarkup::Marked;
using TriggerMarkup::RecordLabel;

/// The bold "Not " that opens the description of a negated condition.
std::string NotPrefix(const TriggerCondition& condition) {
    return condition.IsNot() ? Bold("Not ") : "";
}

/// The condition is met by the player or entity it names: the trigger takes it as its target and
/// is updated.
void SatisfyFor(TriggerCondition& condition, uint32_t targetId) {
    // The order matters: the update evaluates the trigger's conditions, so the flag must be set
    // before it, and so must the target, which Condition_CharacterHasItem reads during evaluation.
    condition.SetSatisfied(true);
    condition.GetOwner()->SetTarget(targetId);
    condition.UpdateTrigger(false);
}

/// Also asked while the content builder streams quest definitions, where no rules exist.
bool IsServerAuthority() {
    // Without a game engine the answer is false, so streaming definitions in the content builder
    // registers no death listeners and sends no messages.
    return gGameEngine != nullptr && gGameEngine->IsServerAuthority();
}

bool IsNetworkGame() {
    return TheEngine().IsNetworkGame();
}

/// Whether a kill by this killer counts on this machine; in a network game the host first tells
/// everybody of it.
bool KillCountsHere(const QuestNetMsg& announcement, uint32_t killer) {
    // Outside a network game neither test below applies and every kill counts.
    bool counts = true;
    if (IsNetworkGame() && IsServerAuthority()) {
        QuestRepository::Get().SendQuestNetMsg(announcement, 0);
        // The host counts kills by its own player. For any other killer the value is false from
        // here on, and the party test below can only narrow it, not turn it back to true.
        counts = killer == QuestLocalPlayerId();
    }
    // The party test applies to killers known as players. A killer that is not a known player
    // keeps the value decided so far.
    if (IsNetworkGame() && IsKnownPlayer(killer)) {
        counts = counts && AreInSameParty(killer, QuestLocalPlayerId());
    }
    return counts;
}

void AnnounceSatisfied(uint32_t conditionId) {
    // Only the authority sends this, so a client that satisfies the same condition does not
    // announce it again.
    if (IsServerAuthority()) {
        QuestRepository::Get().SendQuestNetMsg(QuestNetMsg_ConditionSatisfied(conditionId, QuestLocalPlayerId()), 0);
    }
}

/// A counted kill meets the condition: the host tells the clients when the kill was counted here,
/// and the trigger takes the killer and the creature as its targets.
void SatisfyByKill(TriggerCondition& condition, uint32_t killer, uint32_t creature, bool announce) {
    // Both targets are set before the update at the end, so that whatever the trigger does when it
    // fires already sees the killer and the dead creature. The announcement leaves before the
    // update too, and therefore does not depend on whether the trigger's other conditions hold.
    condition.SetSatisfied(true);
    if (announce) {
        AnnounceSatisfied(condition.GetId());
    }
    if (Trigger* trigger = condition.GetOwner()) {
        trigger->SetTarget(killer);
        trigger->SetSecondaryTarget(creature);
    }
    condition.UpdateTrigger(false);
}

void RegisterDeathListener(const std::string& record, CreatureDeathListener* listener) {
    // Creature deaths are followed through the repository on the authority alone. The repository
    // gets a bare pointer to the listener, filed under the record name.
    if (IsServerAuthority()) {
        QuestRepository::Get().AddCreatureDeathListener(record, listener);
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Volumes

VolumeConditionBase::VolumeConditionBase(uint32_t id) : TriggerCondition(id) {
    spawnHandler_.SetOwner(this);
    destroyHandler_.SetOwner(this);
}

void VolumeConditionBase::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("volumeRecord", volumeRecord_);
}

void VolumeConditionBase::OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& event) {
    // A volume is known by the record in the definition, but the enter and exit events carry
    // object ids. The ids are therefore collected as matching entities appear. If volumes 7 and 9
    // spawn from the same record, the list holds both, and entering either one counts.
    if (OwnerHasFired() || volumeRecord_.empty() || !IsSamePath(volumeRecord_, event.recordName)) {
        return;
    }
    boundIds_.push_back(event.objectId);
}

void VolumeConditionBase::OnGenericEntityDestroy(const GameEvent_GenericEntityDestroy& event) {
    if (OwnerHasFired() || volumeRecord_.empty() || !IsSamePath(volumeRecord_, event.recordName)) {
        return;
    }
    auto found = std::find(boundIds_.begin(), boundIds_.end(), event.objectId);
    // Only the destroyed volume's id is removed, so other volumes of the same record stay bound.
    // An id that was never collected is ignored.
    if (found != boundIds_.end()) {
        boundIds_.erase(found);
    }
}

bool VolumeConditionBase::IsBound(uint32_t volumeId) const {
    return std::find(boundIds_.begin(), boundIds_.end(), volumeId) != boundIds_.end();
}

const std::string& Condition_EnterVolume::BuildDescription() {
    // The text is rebuilt on each call and kept in the member, and the returned reference points
    // at that member. The next call overwrites it, so copy the text if it must outlast that. The
    // other kinds do the same.
    description_ = NotPrefix(*this) + "Enter Bounding Volume";
    return description_;
}

void Condition_EnterVolume::StreamKindDefinition(IOStream& stream) {
    VolumeConditionBase::StreamKindDefinition(stream);
    // Must follow the base call, which fills volumeRecord_ when reading: the listener is filed
    // under that name. Entering is reported through the repository, while leaving arrives at
    // Condition_ExitVolume as a game event.
    QuestRepository::Get().AddEnterVolumeListener(volumeRecord_, this);
}

void Condition_EnterVolume::OnEnterVolume(uint32_t volumeId, uint32_t entityId) {
    if (OwnerHasFired() || boundIds_.empty() || !IsBound(volumeId)) {
        return;
    }
    // The entity must still exist and be a player of the party, so creatures walking into the
    // volume do not satisfy the condition. The one who entered becomes the trigger's target.
    if (ObjectManager::Instance().GetObject<Entity>(entityId) == nullptr || !IsPartyPlayer(entityId)) {
        return;
    }
    SatisfyFor(*this, entityId);
}

Condition_ExitVolume::Condition_ExitVolume(uint32_t id) : VolumeConditionBase(id) {
    exitHandler_.SetOwner(this);
}

const std::string& Condition_ExitVolume::BuildDescription() {
    description_ = NotPrefix(*this) + "Exit Bounding Volume";
    return description_;
}

void Condition_ExitVolume::OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& event) {
    if (OwnerHasFired() || !IsBound(event.volumeId)) {
        return;
    }
    const auto* player = ObjectManager::Instance().GetObject<Player>(event.entityId);
    // Stricter than entering: only a player controlled on this machine counts, so another party
    // member leaving the volume does nothing here.
    if (player == nullptr || !player->IsLocallyControlled()) {
        return;
    }
    SatisfyFor(*this, event.entityId);
}

// ---------------------------------------------------------------------------------------------
// Kills

const std::string& Condition_KillCreature::BuildDescription() {
    description_ = NotPrefix(*this) + "Kill Creature " + Bold(RecordLabel(creatureRecord_));
    return description_;
}

void Condition_KillCreature::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("creatureRecord", creatureRecord_);
    // The record has just been read by the line above; registering earlier would file the listener
    // under the old, still empty name.
    RegisterDeathListener(creatureRecord_, this);
}

void Condition_KillCreature::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    if (creatureRecord_.empty() || !IsSamePath(creatureRecord_, event.recordName)) {
        return;
    }
    const QuestNetMsg_KillCreature message(GetId(), event.killerId, event.deadId, IsQuestCritical());
    // KillCountsHere is asked first on purpose, because it also sends the host's announcement.
    // With the operands swapped, a host whose own trigger has already fired would stop telling the
    // other machines about matching kills.
    if (!KillCountsHere(message, event.killerId) || OwnerHasFired()) {
        return;
    }
    SatisfyFromKill(event.killerId, event.deadId, true);
}

void Condition_KillCreature::SatisfyFromKill(uint32_t killer, uint32_t creature, bool announce) {
    SatisfyByKill(*this, killer, creature, announce);
}

const std::string& Condition_KillAllCreaturesFromProxy::BuildDescription() {
    description_ = NotPrefix(*this) + "Kill All Creatures From Proxy " + Bold(RecordLabel(proxyRecord_));
    return description_;
}

void Condition_KillAllCreaturesFromProxy::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("proxyRecord", proxyRecord_);
    RegisterDeathListener(proxyRecord_, this);
}

void Condition_KillAllCreaturesFromProxy::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    // The match is on the proxy that spawned the creature, not on the creature's own record, so
    // creatures of different records from one proxy all count. The dead monster must still be
    // found by its id, because both the proxy name and the group size are read from it.
    const auto* monster = ObjectManager::Instance().GetObject<Monster>(event.deadId);
    if (monster == nullptr || proxyRecord_.empty() || !IsSamePath(monster->GetSpawnProxyName(), proxyRecord_)) {
        return;
    }
    const int32_t poolSize = monster->GetSpawnGroupSize();
    const QuestNetMsg_KillAllCreaturesFromProxy message(GetId(), event.killerId, poolSize, IsQuestCritical());
    if (!KillCountsHere(message, event.killerId) || OwnerHasFired()) {
        return;
    }
    CountKill(poolSize, true);
}

void Condition_KillAllCreaturesFromProxy::CountKill(int32_t poolSize, bool announce) {
    ++killCount_;
    // The test is for equality, so the condition is met by exactly the kill that completes the
    // group. With a pool of 3, the first two kills return here, the third goes on, and a fourth
    // would return again since 4 != 3.
    if (killCount_ != poolSize) {
        return;
    }
    // No killer is passed in, so unlike the other kill conditions this one leaves the trigger's
    // targets as they were.
    SetSatisfied(true);
    if (announce) {
        AnnounceSatisfied(GetId());
    }
    UpdateTrigger(false);
}

const std::string& Condition_KillCreatureHerd::BuildDescription() {
    description_ =
        NotPrefix(*this) + "Player Kills " + Bold(std::to_string(creatureCount_) + " " + RecordLabel(creatureRecord_));
    return description_;
}

void Condition_KillCreatureHerd::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("creatureRecord", creatureRecord_);
    stream.StreamInt32("creatureCount", creatureCount_);
    stream.StreamString("questWindowDisplay", progressLabel_);
    RegisterDeathListener(creatureRecord_, this);
}

void Condition_KillCreatureHerd::CollectProgressText(std::vector<std::string>& lines) const {
    // The label doubles as the switch: without one the journal gets no line. With the label
    // "Wolves slain", 2 kills and a count of 5, the line reads "Wolves slain 2/5".
    if (!progressLabel_.empty()) {
        lines.push_back(progressLabel_ + " " + std::to_string(killCount_) + "/" + std::to_string(creatureCount_));
    }
}

void Condition_KillCreatureHerd::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    if (creatureRecord_.empty() || !IsSamePath(creatureRecord_, event.recordName)) {
        return;
    }
    const QuestNetMsg_KillCreatureHerd message(GetId(), event.killerId, event.deadId, IsQuestCritical());
    // As for a single kill, the announcement inside KillCountsHere has to come before the check of
    // the trigger.
    if (!KillCountsHere(message, event.killerId) || OwnerHasFired()) {
        return;
    }
    CountKill(event.killerId, event.deadId, true);
}

void Condition_KillCreatureHerd::CountKill(uint32_t killer, uint32_t creature, bool announce) {
    ++killCount_;
    // Kills below the required number are only counted. With creatureCount_ at 5, kills one to
    // four return and the fifth satisfies the condition. A count of 0 or 1 is met by the first
    // kill.
    if (killCount_ < creatureCount_) {
        return;
    }
    SatisfyByKill(*this, killer, creature, announce);
}

// ---------------------------------------------------------------------------------------------
// Items and fixed items

Condition_UseFixedItem::Condition_UseFixedItem(uint32_t id) : TriggerCondition(id) {
    useHandler_.SetOwner(this);
}

const std::string& Condition_UseFixedItem::BuildDescription() {
    description_ = NotPrefix(*this) + "Use Item " + Bold(RecordLabel(itemRecord_));
    return description_;
}

void Condition_UseFixedItem::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("itemRecord", itemRecord_);
}

void Condition_UseFixedItem::OnFixedItemUse(const GameEvent_FixedItemUse& event) {
    if (OwnerHasFired() || itemRecord_.empty()) {
        return;
    }
    // The event carries only an object id, so the object is looked up to learn its record. If it
    // is gone, or is not a fixed item, the use is ignored. Any player of the party may be the
    // user, and becomes the trigger's target.
    const auto* used = ObjectManager::Instance().GetObject<FixedItem>(event.objectId);
    if (used == nullptr || !IsSamePath(used->GetObjectNameString(), itemRecord_) || !IsPartyPlayer(event.userId)) {
        return;
    }
    SatisfyFor(*this, event.userId);
}

Condition_PickupItem::Condition_PickupItem(uint32_t id) : TriggerCondition(id) {
    addHandler_.SetOwner(this);
}

const std::string& Condition_PickupItem::BuildDescription() {
    description_ = NotPrefix(*this) + "Picks Up Item " + Bold(RecordLabel(itemRecord_));
    return description_;
}

void Condition_PickupItem::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("itemRecord", itemRecord_);
}

void Condition_PickupItem::OnItemAdd(const GameEvent_ItemAdd& event) {
    // The cheap tests come first and spare the object lookups below for events that cannot match.
    // Events with a non-zero flag are not treated as pickups.
    if (OwnerHasFired() || event.flag != 0 || itemRecord_.empty() || !IsPartyPlayer(event.ownerId)) {
        return;
    }
    const ObjectManager& objects = ObjectManager::Instance();
    const Item* item = objects.GetObject<Item>(event.itemId);
    // The owner must resolve to a player object as well as pass the party test, and the item must
    // still exist for its record to be compared.
    if (objects.GetObject<Player>(event.ownerId) == nullptr || item == nullptr ||
        !IsSamePath(item->GetObjectNameString(), itemRecord_)) {
        return;
    }
    SatisfyFor(*this, event.ownerId);
}

const std::string& Condition_CharacterHasItem::BuildDescription() {
    description_ = NotPrefix(*this) + "Has Item " + Bold(RecordLabel(itemName_));
    return description_;
}

void Condition_CharacterHasItem::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("itemName", itemName_);
}

void Condition_CharacterHasItem::Evaluate(bool& result) {
    // Asks about the trigger's current target, so the answer depends on who was set as target
    // before the evaluation.
    const Trigger* trigger = GetOwner();
    const auto* character =
        trigger != nullptr ? ObjectManager::Instance().GetObject<Character>(trigger->GetTarget()) : nullptr;
    const bool has = character != nullptr && character->HasItem(itemName_);
    // The live answer takes the place of the satisfied flag. If there is no trigger or no such
    // character, has is false: the plain condition then fails, while the negated one passes, since
    // true != false.
    result = result && (IsNot() != has);
}

// ---------------------------------------------------------------------------------------------
// Conversations and tokens

const std::string& Condition_ConversationStart::BuildDescription() {
    description_ = NotPrefix(*this) + "On Interact with " + Bold(RecordLabel(personRecord_));
    return description_;
}

void Condition_ConversationStart::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("personRecord", personRecord_);
    QuestRepository::Get().AddConversationListener(personRecord_, this);
}

void Condition_ConversationStart::OnConversationBegin(const std::string& npcRecord, uint32_t playerId) {
    // Only a conversation of the local player counts here, whoever else is talking to the same
    // person.
    if (OwnerHasFired() || personRecord_.empty() || !IsSamePath(npcRecord, personRecord_) ||
        playerId != QuestLocalPlayerId()) {
        return;
    }
    SatisfyFor(*this, playerId);
    // The trigger was unfired at the top of the function, so being fired now means that this
    // conversation set it off. If its other conditions held it back, no message is queued for the
    // other machines.
    if (OwnerHasFired()) {
        QuestRepository::Get().DeferQuestNetMsg(QuestNetMsg_ConversationStart(GetId(), QuestLocalPlayerId()), 0);
    }
}

void Condition_ConversationStart::SatisfyFromPeer(uint32_t target, bool skipConditions) {
    // Applies a conversation start without the checks of OnConversationBegin and without queuing a
    // message, so it is not passed on again. The caller supplies the target and decides whether
    // the trigger's update skips its conditions.
    SetSatisfied(true);
    if (Trigger* trigger = GetOwner()) {
        trigger->SetTarget(target);
        trigger->Update(skipConditions);
    }
}

void TokenConditionBase::ClearTokenReference(const std::string& name) {
    // Only a condition that refers to this very token is changed, so the call can be made on any
    // token condition.
    if (name == tokenName_) {
        tokenName_.clear();
    }
}

void TokenConditionBase::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("tokenName", tokenName_);
}

const std::string& Condition_OwnsTriggerToken::BuildDescription() {
    description_ = NotPrefix(*this) + "Owns Token " + Marked(tokenName_);
    return description_;
}

void Condition_OwnsTriggerToken::Evaluate(bool& result) {
    // Looks at the local player, not at the trigger's target as the has-item test does. Without a
    // player object nothing is owned, so only the negated form passes.
    const auto* player = ObjectManager::Instance().GetObject<Player>(QuestLocalPlayerId());
    const bool owns = player != nullptr && player->HasTriggerToken(tokenName_);
    result = result && (IsNot() != owns);
}

Condition_GotToken::Condition_GotToken(uint32_t id) : TokenConditionBase(id) {
    tokenHandler_.SetOwner(this);
}

const std::string& Condition_GotToken::BuildDescription() {
    description_ = NotPrefix(*this) + "Got Token " + Marked(tokenName_);
    return description_;
}

void Condition_GotToken::OnGotToken(const GameEvent_GotToken& event) {
    // There is no party test here: the player named by the event becomes the target.
    if (OwnerHasFired() || !IsSamePath(event.tokenName, tokenName_)) {
        return;
    }
    SatisfyFor(*this, event.playerId);
}

// ---------------------------------------------------------------------------------------------
// Level load, quest completion, moves and animations

Condition_OnLevelLoad::Condition_OnLevelLoad(uint32_t id) : TriggerCondition(id) {
    preRunHandler_.SetOwner(this);
}

const std::string& Condition_OnLevelLoad::BuildDescription() {
    description_ = NotPrefix(*this) + "On Game Level Load";
    return description_;
}

// There is nothing to read beyond the shared entries, but the base declares this function pure
// virtual, so the kind must still define it.
void Condition_OnLevelLoad::StreamKindDefinition(IOStream&) {}

void Condition_OnLevelLoad::OnPreRun(const GameEvent_PreRun&) {
    if (OwnerHasFired()) {
        return;
    }
    // A level load has no player or entity behind it, so the trigger is updated without setting a
    // target.
    SetSatisfied(true);
    UpdateTrigger(false);
}

Condition_OnQuestComplete::Condition_OnQuestComplete(uint32_t id) : TriggerCondition(id) {
    completeHandler_.SetOwner(this);
}

const std::string& Condition_OnQuestComplete::BuildDescription() {
    description_ = NotPrefix(*this) + "Quest " + Bold(questFile_.empty() ? "[empty]" : questFile_) + " Complete";
    return description_;
}

void Condition_OnQuestComplete::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("questFile", questFile_);
}

void Condition_OnQuestComplete::OnQuestComplete(const GameEvent_QuestComplete& event) {
    // One non-zero flag is enough: 0 and 1 pass, 0 and 0 are ignored. The definition names a quest
    // file while the event carries a quest id, so the file name is converted to an id for the
    // comparison.
    if (OwnerHasFired() || (event.flag1 == 0 && event.flag2 == 0) || questFile_.empty() ||
        !(event.questId == Quest::IdOfFileName(questFile_))) {
        return;
    }
    SetSatisfied(true);
    UpdateTrigger(false);
}

CharacterDoneConditionBase::CharacterDoneConditionBase(uint32_t id) : TriggerCondition(id) {
    initialUpdateHandler_.SetOwner(this);
}

void CharacterDoneConditionBase::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("characterRecord", characterRecord_);
}

void CharacterDoneConditionBase::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (OwnerHasFired() || characterRecord_.empty() || !IsSamePath(event.recordName, characterRecord_)) {
        return;
    }
    // The record may name a proxy instead of a character. In that case the ids of the creatures it
    // spawned are fetched, so that OnCharacterDone can recognize them later. For any other object
    // the list is left alone.
    if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
        proxy->GetSpawnedIds(boundIds_);
    }
}

void CharacterDoneConditionBase::OnCharacterDone(const std::string& recordName) {
    if (OwnerHasFired() || characterRecord_.empty()) {
        return;
    }
    // A direct match on the record is tried first. Failing that, the report also counts if it
    // carries the record of a creature spawned by the bound proxy. The loop stops at the first
    // match and passes over ids whose character no longer exists.
    bool matches = IsSamePath(recordName, characterRecord_);
    for (size_t i = 0; !matches && i < boundIds_.size(); ++i) {
        const auto* character = ObjectManager::Instance().GetObject<Character>(boundIds_[i]);
        matches = character != nullptr && IsSamePath(recordName, character->GetObjectNameString());
    }
    if (matches) {
        SetSatisfied(true);
        UpdateTrigger(false);
    }
}

// Moves and animations share the matching in the base class; each kind adds its own handler and
// description.
Condition_MoveCompleted::Condition_MoveCompleted(uint32_t id) : CharacterDoneConditionBase(id) {
    moveHandler_.SetOwner(this);
}

const std::string& Condition_MoveCompleted::BuildDescription() {
    description_ = NotPrefix(*this) + "Move completed";
    return description_;
}

Condition_AnimationCompleted::Condition_AnimationCompleted(uint32_t id) : CharacterDoneConditionBase(id) {
    animationHandler_.SetOwner(this);
}

const std::string& Condition_AnimationCompleted::BuildDescription() {
    description_ = NotPrefix(*this) + "Animation completed";
    return description_;
}

// ---------------------------------------------------------------------------------------------
// Registration

void RegisterTriggerConditionProducers() {
    // Static for the same reason as any object whose address is given away: the registry is handed
    // pointers to these producers, which must outlive this function. A new kind needs a producer
    // here and a matching registration below.
    static const ConditionProducerOf<Condition_EnterVolume> enterVolume;
    static const ConditionProducerOf<Condition_ExitVolume> exitVolume;
    static const ConditionProducerOf<Condition_KillCreature> killCreature;
    static const ConditionProducerOf<Condition_KillAllCreaturesFromProxy> killAllFromProxy;
    static const ConditionProducerOf<Condition_UseFixedItem> useFixedItem;
    static const ConditionProducerOf<Condition_PickupItem> pickupItem;
    static const ConditionProducerOf<Condition_KillCreatureHerd> killHerd;
    static const ConditionProducerOf<Condition_ConversationStart> conversationStart;
    static const ConditionProducerOf<Condition_OwnsTriggerToken> ownsToken;
    static const ConditionProducerOf<Condition_GotToken> gotToken;
    static const ConditionProducerOf<Condition_CharacterHasItem> hasItem;
    static const ConditionProducerOf<Condition_OnLevelLoad> levelLoad;
    static const ConditionProducerOf<Condition_OnQuestComplete> questComplete;
    static const ConditionProducerOf<Condition_MoveCompleted> moveCompleted;
    static const ConditionProducerOf<Condition_AnimationCompleted> animationCompleted;
    ConditionProducerRegistry& registry = ConditionProducerRegistry::Instance();
    // The string is the name quest definitions use to ask for the condition. Nothing ties it to
    // the pointer beside it at compile time, so keep the two in step when adding or renaming a
    // kind.
    registry.Register("Condition_EnterVolume", &enterVolume);
    registry.Register("Condition_ExitVolume", &exitVolume);
    registry.Register("Condition_KillCreature", &killCreature);
    registry.Register("Condition_KillAllCreaturesFromProxy", &killAllFromProxy);
    registry.Register("Condition_UseFixedItem", &useFixedItem);
    registry.Register("Condition_PickupItem", &pickupItem);
    registry.Register("Condition_KillCreatureHerd", &killHerd);
    registry.Register("Condition_ConversationStart", &conversationStart);
    registry.Register("Condition_OwnsTriggerToken", &ownsToken);
    registry.Register("Condition_GotToken", &gotToken);
    registry.Register("Condition_CharacterHasItem", &hasItem);
    registry.Register("Condition_OnLevelLoad", &levelLoad);
    registry.Register("Condition_OnQuestComplete", &questComplete);
    registry.Register("Condition_MoveCompleted", &moveCompleted);
    registry.Register("Condition_AnimationCompleted", &animationCompleted);
}

namespace {
// Initializing this constant runs the registration, normally before main. The order relative to
// globals in other source files is not fixed, so their initializers must not rely on it.
const bool kConditionsRegistered = (RegisterTriggerConditionProducers(), true);
} // namespace

} // namespace GAME
