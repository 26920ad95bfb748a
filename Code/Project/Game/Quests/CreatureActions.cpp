/*
 * Carries out the quest actions that order creatures about: make them invincible, move them,
 * animate them, have them use a skill or kill them. Execute marks the action pending and calls
 * Apply, which works on the object ids gathered so far. When a creature or destination turns up
 * later, the callbacks store its id and call Apply again, so an order can wait for its creatures.
 * Apply clears the pending flag once it has acted. Moves, animations and skills go straight to the
 * AI controller in single player and on the host, while a client forwards them through the network
 * interface.
 */
#include "Game/Quests/CreatureActions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerAI.h"
#include "Game/AI/ControllerCombat.h"
#include "Game/Characters/Character.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/TriggerConditions.h"
#include "Game/Quests/TriggerMarkup.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/WorldObjects/Proxy.h"

#include <array>

namespace GAME {

namespace {

using TriggerMarkup::Bold;
using TriggerMarkup::RecordLabel;

/// Single player, or the host of a network game: creature orders are carried out here.
bool CommandsCreaturesHere() {
    const bool network = TheEngine().IsNetworkGame();
    // The authority is asked for only in a network game; single player is settled by the first
    // operand.
    return !network || TheGameEngine().IsServerAuthority();
}

/// The interface that forwards a client's creature orders to the host.
GameEngineNetworkInterface* HostLink() {
    return TheGameEngine().GetNetworkInterface();
}

ControllerAI* ScriptedControllerOf(Character& character) {
    return character.GetControllerAI();
}

/// Has the character use the skill of the record on the target; a skill it does not know does
/// nothing.
void UseSkillOf(Character& character, const std::string& skill, uint32_t targetId, bool allowInterruptions) {
    const uint32_t skillId = character.FindSkillId(skill);
    ControllerAI* controller = ScriptedControllerOf(character);
    // Id 0 means that the character has no such skill. Both tests are needed, since a character
    // may also lack an AI controller.
    if (controller != nullptr && skillId != 0) {
        controller->QuestUseSkill(skillId, targetId, allowInterruptions);
    }
}

std::string ProxyRecordOf(const QuestNetMsg_ProxySpawn& message) {
    // The message carries an index instead of a name; it is turned back into a record name so that
    // it can be compared with the names in the definition.
    return IndexToRecordName(static_cast<uint32_t>(message.GetRecordIndex()));
}

} // namespace

const std::string& Action_SetCharacterInvincible::BuildDescription() {
    description_ = "Make " + Bold(RecordLabel(GetCharacterRecord())) + " invincible";
    return description_;
}

void Action_SetCharacterInvincible::StreamKindDefinition(IOStream& stream) {
    StreamCharacterRecord(stream, "npc");
    stream.StreamBool("invincible", invincible_);
    stream.StreamBool("canReFire", canReFire_);
    ListenForCharacters();
}

void Action_SetCharacterInvincible::Execute(uint32_t, bool isReplay) {
    // A replay takes effect only when the action may fire again; a first run passes whatever
    // canReFire_ says.
    if (isReplay && !canReFire_) {
        return;
    }
    if (GetCharacterRecord().empty()) {
        // An empty record stands for the local player, whose id is added here by hand.
        characterIds_.push_back(QuestLocalPlayerId());
    }
    // Must come before Apply, which clears the flag on success. In the other order the action
    // would stay pending after it had taken effect.
    SetPendingFire(true);
    Apply();
}

void Action_SetCharacterInvincible::Apply() {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : characterIds_) {
        const Character* character = objects.GetObject<Character>(id);
        // The controller is found through the character's controller id. A character that is gone,
        // or whose controller is not a ControllerAI, is skipped and leaves the action pending.
        auto* controller =
            character != nullptr ? objects.GetObject<ControllerAI>(character->GetControllerId()) : nullptr;
        if (controller != nullptr) {
            controller->SubmitSetInvincible(invincible_);
            // One controller reached is enough to end the wait, but the loop goes on, so the
            // remaining ids in the list get the setting too.
            SetPendingFire(false);
        }
    }
}

// ---- Task a creature to a location -----------------------------------------------------------

const std::string& Action_TaskCreatureToLocation::BuildDescription() {
    description_ = "Task " + Bold(RecordLabel(creature_)) + " To " + Bold(RecordLabel(location_)) + " and " +
                   Bold(fight_ ? " Fight" : " Don't Fight");
    return description_;
}

void Action_TaskCreatureToLocation::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("creature", creature_);
    stream.StreamString("location", location_);
    stream.StreamBool("fight", fight_);
    stream.StreamBool("canReFire", canReFire_);
    QuestRepository& quests = QuestRepository::Get();
    // Both names are registered for both events: a creature can turn up by itself or through a
    // proxy, and the location can be a creature or another entity. The names have to be streamed
    // first, because the listeners are registered under them.
    quests.AddCreatureInitialUpdateListener(creature_, this);
    quests.AddGenericEntityInitialUpdateListener(creature_, this);
    quests.AddCreatureInitialUpdateListener(location_, this);
    quests.AddGenericEntityInitialUpdateListener(location_, this);
}

void Action_TaskCreatureToLocation::StreamKindState(IOStream& stream) {
    // Only the flag is streamed here, not the gathered ids. A move still pending after loading
    // therefore waits until the update events have supplied the ids again.
    stream.StreamBool("isPendingFire", isPendingFire_);
}

void Action_TaskCreatureToLocation::Execute(uint32_t, bool isReplay) {
    // A replay needs both canReFire_ and a machine that commands creatures, so a client does not
    // forward the order a second time. On a first run a client does forward it.
    if (isReplay && (!canReFire_ || !CommandsCreaturesHere())) {
        return;
    }
    SetPendingFire(true);
    Apply();
}

void Action_TaskCreatureToLocation::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    // The creature is tested first here, but the location first in OnGenericEntityInitialUpdate.
    // If both names are the same record, this event supplies a creature and the generic one a
    // location.
    if (!creature_.empty() && IsSamePath(event.recordName, creature_)) {
        creatureIds_.push_back(event.objectId);
    } else if (!location_.empty() && IsSamePath(event.recordName, location_)) {
        locationId_ = event.objectId;
    }
    // Also reached when the event matched neither name; that does no harm, as Apply returns until
    // both ends of the move are known.
    if (isPendingFire_) {
        Apply();
    }
}

void Action_TaskCreatureToLocation::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (!location_.empty() && IsSamePath(event.recordName, location_)) {
        locationId_ = event.objectId;
    } else if (!creature_.empty() && IsSamePath(event.recordName, creature_)) {
        // Under the creature's name only a proxy counts here, and it contributes the creatures it
        // has spawned, not its own id.
        if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
            proxy->GetSpawnedIds(creatureIds_);
        }
    }
    if (isPendingFire_) {
        Apply();
    }
}

void Action_TaskCreatureToLocation::OnProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    // The list in the message replaces the ids gathered so far instead of adding to them.
    creatureIds_ = message.GetCreatureIds();
    if (isPendingFire_) {
        Apply();
    }
}

void Action_TaskCreatureToLocation::Apply() {
    // No creature name means that the local player is to move. A named creature that has not
    // appeared yet falls through to the next test and keeps the action pending.
    if (creatureIds_.empty() && creature_.empty()) {
        creatureIds_.push_back(QuestLocalPlayerId());
    }
    if (creatureIds_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const Entity* destination = nullptr;
    if (!location_.empty()) {
        // A location is named but has not turned up, so the order waits; its update event calls
        // Apply again.
        if (locationId_ == 0) {
            return;
        }
        destination = objects.GetObject<Entity>(locationId_);
    } else {
        // Without a location the creatures are sent to where the local player stands at this
        // moment.
        destination = objects.GetObject<Entity>(QuestLocalPlayerId());
    }
    if (destination == nullptr) {
        return;
    }
    const WorldVec3 coords = destination->GetCoords().GetOrigin();
    // With no location the target id is 0 and only the coordinates tell where to go; the player is
    // not passed as the target.
    const uint32_t targetId = location_.empty() ? 0 : locationId_;
    const bool here = CommandsCreaturesHere();
    for (uint32_t id : creatureIds_) {
        Character* character = objects.GetObject<Character>(id);
        if (character == nullptr) {
            continue;
        }
        if (here) {
            if (ControllerAI* controller = ScriptedControllerOf(*character)) {
                controller->QuestMove(targetId, coords, fight_);
            }
        } else if (GameEngineNetworkInterface* host = HostLink()) {
            host->QuestCommandMove(id, targetId, coords, fight_ ? 1 : 0);
        }
    }
    // Cleared even if some ids were skipped above. The order goes once to the creatures known now,
    // and one that appears later gets none until the action runs again.
    SetPendingFire(false);
}

void Action_TaskCreatureToLocation::SetPendingFire(bool pending) {
    // The state is marked as changed only when the flag really flips, so setting the same value
    // twice marks nothing.
    if (isPendingFire_ != pending) {
        isPendingFire_ = pending;
        MarkStateChanged();
    }
}

// ---- Play an animation ----------------------------------------------------------------------

const char* Action_NpcPlayAnimation::AnimationTypeName(int32_t animation) {
    // The position in this table is the animation number kept in the definition: 0 is "None", 5 is
    // "Run" and 31 is "TurnLeft180". A name inserted in the middle would shift the labels of all
    // numbers behind it.
    static constexpr std::array<const char*, 32> kNames = {"None",
                                                           "AttackIdle",
                                                           "IdleTransition",
                                                           "LongIdle",
                                                           "Fidget",
                                                           "Run",
                                                           "Walk",
                                                           "Pickup",
                                                           "PassItem",
                                                           "Chat",
                                                           "Stun",
                                                           "CriticalHit",
                                                           "Die",
                                                           "BuffSelf",
                                                           "BuffOther",
                                                           "SpellCast",
                                                           "Attack",
                                                           "Special",
                                                           "Spawn",
                                                           "Respawn",
                                                           "BeginMount",
                                                           "Mount",
                                                           "Dismount",
                                                           "EndDismount",
                                                           "AttTurnRight90",
                                                           "AttTurnLeft90",
                                                           "AttTurnRight180",
                                                           "AttTurnLeft180",
                                                           "TurnRight90",
                                                           "TurnLeft90",
                                                           "TurnRight180",
                                                           "TurnLeft180"};
    // Numbers outside 0 to 31, such as -1 or 32, give an empty label instead of reading past the
    // table.
    if (animation < 0 || static_cast<size_t>(animation) >= kNames.size()) {
        return "";
    }
    return kNames[static_cast<size_t>(animation)];
}

const std::string& Action_NpcPlayAnimation::BuildDescription() {
    description_ = "Npc " + Bold(RecordLabel(GetCharacterRecord())) + " play animation " +
                   Bold(AnimationTypeName(animation_)) + " and " +
                   Bold(allowInterruptions_ ? "Allow Interruptions" : "Don't Allow Interruptions");
    return description_;
}

void Action_NpcPlayAnimation::StreamKindDefinition(IOStream& stream) {
    StreamCharacterRecord(stream, "npc");
    stream.StreamInt32("animation", animation_);
    stream.StreamBool("allowInterruptions", allowInterruptions_);
    stream.StreamBool("looping", looping_);
    ListenForCharacters();
}

void Action_NpcPlayAnimation::Execute(uint32_t, bool isReplay) {
    // On a replay a client does nothing, so the host does not receive the animation order again.
    // There is no canReFire switch for this action.
    if (isReplay && !CommandsCreaturesHere()) {
        return;
    }
    SetPendingFire(true);
    Apply();
}

void Action_NpcPlayAnimation::Apply() {
    // The pending flag stays set while no character is known. Unlike
    // Action_SetCharacterInvincible, this action does not put the local player in for an empty
    // record.
    if (characterIds_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const bool here = CommandsCreaturesHere();
    for (uint32_t id : characterIds_) {
        Character* character = objects.GetObject<Character>(id);
        if (character == nullptr) {
            continue;
        }
        if (here) {
            if (ControllerAI* controller = ScriptedControllerOf(*character)) {
                controller->QuestPlayAnimation(animation_, looping_, allowInterruptions_);
            }
        } else if (GameEngineNetworkInterface* host = HostLink()) {
            host->QuestCommandPlayAnimation(id, animation_, looping_, allowInterruptions_);
        }
    }
    SetPendingFire(false);
    // A looping animation has no end to wait for, so no completion is scheduled for it.
    if (looping_) {
        return;
    }
    // Should the end of the animation never be reported, its conditions are met after a while.
    QuestRepository& quests = QuestRepository::Get();
    // Both sides are normalised before comparing, so that two spellings of the same path match.
    const std::string name = GetNormalizedPath(GetCharacterRecord());
    for (TriggerCondition* condition : quests.FindConditions(
             "Condition_AnimationCompleted", QuestRepository::kUnfiredTriggers | QuestRepository::kUnsatisfied)) {
        // This cast relies on the class name given to FindConditions; the two must be changed
        // together.
        auto* animation = static_cast<Condition_AnimationCompleted*>(condition);
        // The match is by character record alone: conditions that wait for the same character are
        // scheduled whichever animation was played, and those for other characters are left as
        // they are.
        if (GetNormalizedPath(animation->GetCharacterRecord()) == name) {
            quests.ScheduleConditionSatisfied(condition, kCompletionFallbackSeconds);
        }
    }
}

// ---- Fire a skill ---------------------------------------------------------------------------

const std::string& Action_FireSkill::BuildDescription() {
    description_ = "Fire Skill " + Bold(RecordLabel(skill_)) + " from " + Bold(RecordLabel(source_)) + " to " +
                   Bold(RecordLabel(target_)) + " and " +
                   Bold(allowInterruptions_ ? "Allow Interruptions" : "Don't Allow Interruptions");
    return description_;
}

void Action_FireSkill::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("skill", skill_);
    stream.StreamString("source", source_);
    stream.StreamString("target", target_);
    stream.StreamBool("allowInterruptions", allowInterruptions_);
    QuestRepository& quests = QuestRepository::Get();
    // Source and target are each registered for both events, since either may be a single creature
    // or a proxy that spawns several.
    quests.AddCreatureInitialUpdateListener(source_, this);
    quests.AddGenericEntityInitialUpdateListener(source_, this);
    quests.AddCreatureInitialUpdateListener(target_, this);
    quests.AddGenericEntityInitialUpdateListener(target_, this);
}

void Action_FireSkill::Execute(uint32_t, bool) {
    // An empty name stands for the local player. The callbacks ignore empty names, so the id has
    // to be added here, before Apply, which does nothing while either list is empty.
    if (source_.empty()) {
        sourceIds_.push_back(QuestLocalPlayerId());
    }
    if (target_.empty()) {
        targetIds_.push_back(QuestLocalPlayerId());
    }
    isPendingFire_ = true;
    Apply();
}

void Action_FireSkill::OnCreatureInitialUpdate(const GameEvent_CreatureInitialUpdate& event) {
    if (!source_.empty() && IsSamePath(event.recordName, source_)) {
        sourceIds_.push_back(event.objectId);
        if (isPendingFire_) {
            Apply();
        }
    }
    // A separate test, not an else: a record named as both source and target goes into both lists.
    // If the target list was still empty, the Apply above returned without effect and the one
    // below sends the order.
    if (!target_.empty() && IsSamePath(event.recordName, target_)) {
        targetIds_.push_back(event.objectId);
        if (isPendingFire_) {
            Apply();
        }
    }
}

void Action_FireSkill::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    // Entities other than proxies are ignored here; single creatures come in through
    // OnCreatureInitialUpdate.
    if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
        if (!target_.empty() && IsSamePath(event.recordName, target_)) {
            proxy->GetSpawnedIds(targetIds_);
        }
        if (!source_.empty() && IsSamePath(event.recordName, source_)) {
            proxy->GetSpawnedIds(sourceIds_);
        }
    }
    // Apply runs once, after both lists have been filled, so a proxy that is source and target at
    // once is handled in a single pass.
    if (isPendingFire_) {
        Apply();
    }
}

void Action_FireSkill::OnProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    const std::string proxy = ProxyRecordOf(message);
    // The message is matched by the proxy's record, and its list replaces the one gathered so far.
    // One message may fill both lists.
    if (!target_.empty() && IsSamePath(proxy, target_)) {
        targetIds_ = message.GetCreatureIds();
    }
    if (!source_.empty() && IsSamePath(proxy, source_)) {
        sourceIds_ = message.GetCreatureIds();
    }
    if (isPendingFire_) {
        Apply();
    }
}

void Action_FireSkill::Apply() {
    // Both ends must be known. Until then the flag stays set and the next matching arrival tries
    // again.
    if (sourceIds_.empty() || targetIds_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const bool here = CommandsCreaturesHere();
    // Without a skill name a single order goes out, at the local player.
    const std::vector<uint32_t> targets = skill_.empty() ? std::vector<uint32_t>{QuestLocalPlayerId()} : targetIds_;
    for (uint32_t sourceId : sourceIds_) {
        Character* source = objects.GetObject<Character>(sourceId);
        if (source == nullptr) {
            continue;
        }
        // Each source found is ordered onto each target: 2 sources and 3 targets make 6 orders.
        // With an empty skill name there is one order per source, so 2.
        for (uint32_t targetId : targets) {
            if (here) {
                UseSkillOf(*source, skill_, targetId, allowInterruptions_);
            } else if (GameEngineNetworkInterface* host = HostLink()) {
                // A client passes the skill on by record name; the lookup of its id in UseSkillOf
                // happens only where creatures are commanded.
                host->QuestCommandUseSkill(sourceId, skill_, targetId, allowInterruptions_);
            }
        }
    }
    // Ends the wait even if none of the source ids led to a character; sources that arrive later
    // start nothing until the next Execute.
    isPendingFire_ = false;
}

// ---- Kill a creature ------------------------------------------------------------------------

Action_KillCreature::Action_KillCreature(uint32_t id) : TriggerAction(id) {
    spawnHandler_.SetOwner(this);
}

const std::string& Action_KillCreature::BuildDescription() {
    description_ = "Kill Creature " + Bold(RecordLabel(creatureRecord_));
    return description_;
}

void Action_KillCreature::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("creatureRecord", creatureRecord_);
    stream.StreamBool("canReFire", canReFire_);
    QuestRepository::Get().AddGenericEntityInitialUpdateListener(creatureRecord_, this);
}

void Action_KillCreature::Execute(uint32_t, bool isReplay) {
    // A creature that has been killed once is left alone on a replay unless the action may fire
    // again.
    if (isReplay && !canReFire_) {
        return;
    }
    isPendingFire_ = true;
    Apply();
}

void Action_KillCreature::OnCreatureSpawn(const GameEvent_CreatureSpawn& event) {
    if (!creatureRecord_.empty() && IsSamePath(event.recordName, creatureRecord_)) {
        creatureIds_.push_back(event.objectId);
    }
    // Called without looking at the pending flag, because this action's Apply tests it itself.
    Apply();
}

void Action_KillCreature::OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& event) {
    if (!creatureRecord_.empty() && IsSamePath(event.recordName, creatureRecord_)) {
        // A proxy stands for the creatures it has spawned, so their ids are gathered, not the
        // proxy's own.
        if (const Proxy* proxy = ObjectManager::Instance().GetObject<Proxy>(event.objectId)) {
            proxy->GetSpawnedIds(creatureIds_);
        }
    }
    Apply();
}

void Action_KillCreature::OnProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    creatureIds_ = message.GetCreatureIds();
    Apply();
}

void Action_KillCreature::Apply() {
    // The callbacks call Apply for spawns at any time. Without this test a creature would die as
    // soon as it appeared, before the trigger had fired; instead its id is only kept for later.
    if (!isPendingFire_) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    // The ids stay in the list after a kill, so a later run goes through them again and passes
    // over those that no longer lead to a character.
    for (uint32_t id : creatureIds_) {
        const Character* character = objects.GetObject<Character>(id);
        // Death is started through the combat controller. A character with another kind of
        // controller is skipped.
        auto* controller =
            character != nullptr ? objects.GetObject<ControllerCombat>(character->GetControllerId()) : nullptr;
        if (controller != nullptr) {
            controller->OnStartDeath();
            // Clearing the flag does not stop the loop: with three creatures listed, all three are
            // handled. If none has a combat controller, the action stays pending and the next
            // spawn tries again.
            isPendingFire_ = false;
        }
    }
}

} // namespace GAME
