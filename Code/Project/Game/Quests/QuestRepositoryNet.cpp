/*
 * Carries quest progress between the machines of a network game. An incoming list becomes a
 * message, passes a check of who may send it, and is then applied according to whether its subject
 * is the local player, a party member or an outsider. Satisfied condition ids gather in one set,
 * which the host sends to a player on request and which each merge or new report compares with the
 * local conditions to find quests that can no longer be solved. A client starts that exchange by
 * asking for the data.
 */
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestListeners.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/TriggerConditions.h"
#include "Game/Rules/GameEngine.h"
#include "Utility/Strings/Paths.h"

namespace GAME {

namespace {

/// The host of a game is host 0 on every machine's connection.
constexpr int32_t kHostNetworkSlot = 0;

/// Kinds only the machine that runs the game rules decides.
bool IsHostKind(int32_t type) {
    // A kind missing from this list is checked by its subject instead, so a new message that the
    // host sends about other players has to be added here.
    return type == QuestNetMsg::kConditionSatisfied || type == QuestNetMsg::kKillCreature ||
           type == QuestNetMsg::kKillAllCreaturesFromProxy || type == QuestNetMsg::kKillCreatureHerd ||
           type == QuestNetMsg::kProxySpawn;
}

/// Whether the sender may speak for the host. The host itself hears only its own messages; a
/// client believes the player of the host's network slot, since the host lets a message through
/// only under a player of the machine it came from.
bool IsFromHost(uint32_t sender) {
    // On the host this answers true for the local player alone, so a client's message of a host
    // kind is dropped there.
    const GameEngine& rules = TheGameEngine();
    if (rules.IsServerAuthority()) {
        return sender == rules.GetLocalPlayerId();
    }
    return sender != 0 && NetworkSlotOf(sender) == kHostNetworkSlot;
}

} // namespace

void QuestRepository::SendQuestNetMsg(const QuestNetMsg& message, uint32_t recipient) {
    // The id is remembered at sending, so a player who asks for the data later still gets it.
    // Sending the same condition twice leaves one entry.
    if (message.GetType() == QuestNetMsg::kConditionSatisfied) {
        satisfiedConditions_.insert(message.GetConditionId());
    }
    std::vector<uint32_t> list;
    message.Write(list);
    // The flag is false for an encoded message and true for the bare id list of
    // SendSatisfiedConditions.
    TheGameEngine().SendQuestMessage(false, list, recipient);
}

void QuestRepository::DeferQuestNetMsg(const QuestNetMsg& message, uint32_t recipient) {
    // The queue owns a new message built from the type, condition id and subject, so the caller's
    // message need not outlive this call.
    deferredMessages_.emplace_back(
        std::make_unique<QuestNetMsg>(message.GetType(), message.GetConditionId(), message.GetSubject()), recipient);
}

void QuestRepository::ReceiveQuestNetMsg(const std::vector<uint32_t>& list, uint32_t sender) {
    std::unique_ptr<QuestNetMsg> message = QuestNetMsg::FromList(list);
    if (message == nullptr) {
        return;
    }
    // A peer speaks only for itself, and kills and spawns only the host judges.
    if (IsHostKind(message->GetType()) ? !IsFromHost(sender) : message->GetSubject() != sender) {
        return;
    }
    HandleNetMessage(*message);
}

// The casts below trust the type value, so a message must be of the class that belongs to its
// type.
void QuestRepository::HandleNetMessage(const QuestNetMsg& message) {
    const uint32_t local = QuestLocalPlayerId();
    const uint32_t subject = message.GetSubject();
    const bool known = IsKnownPlayer(subject);
    const bool partyMember = known && AreInSameParty(local, subject);
    // An unknown subject is neither party member nor outsider: the kill cases below count its
    // message as they would a party member's.
    const bool outsider = known && !partyMember;
    TriggerCondition* condition = GetConditionById(message.GetConditionId());
    Quest* quest = condition != nullptr ? FindQuestOf(*condition) : nullptr;

    switch (message.GetType()) {
    case QuestNetMsg::kConditionSatisfied:
        if (subject == local || partyMember || condition == nullptr) {
            return;
        }
        // The id goes in first because the check walks this set. With false, even a resettable
        // condition that is unmet here costs its quest.
        satisfiedConditions_.insert(message.GetConditionId());
        CheckCriticalConditions(false);
        return;
    case QuestNetMsg::kKillCreature:
    case QuestNetMsg::kKillCreatureHerd: {
        // A message naming a condition of another kind is ignored as a whole: it neither counts
        // nor spoils the quest.
        const auto& kill = static_cast<const QuestNetMsg_Kill&>(message);
        auto* single = message.GetType() == QuestNetMsg::kKillCreature
                           ? dynamic_cast<Condition_KillCreature*>(condition)
                           : nullptr;
        auto* herd = message.GetType() == QuestNetMsg::kKillCreatureHerd
                         ? dynamic_cast<Condition_KillCreatureHerd*>(condition)
                         : nullptr;
        if (single == nullptr && herd == nullptr) {
            return;
        }
        if (outsider) {
            if (kill.IsCritical() && quest != nullptr) {
                quest->MarkUnsolvable();
            }
            return;
        }
        // Starts as true, so a condition whose Evaluate leaves it untouched is taken as already
        // met and the kill is not counted again.
        bool result = true;
        condition->Evaluate(result);
        if (result) {
            return;
        }
        if (single != nullptr) {
            single->SatisfyFromKill(kill.GetKiller(), kill.GetCreatureId(), false);
        } else {
            herd->CountKill(kill.GetKiller(), kill.GetCreatureId(), false);
        }
        return;
    }
    case QuestNetMsg::kKillAllCreaturesFromProxy: {
        const auto& kill = static_cast<const QuestNetMsg_KillAllCreaturesFromProxy&>(message);
        auto* pool = dynamic_cast<Condition_KillAllCreaturesFromProxy*>(condition);
        if (pool == nullptr) {
            return;
        }
        if (outsider) {
            if (kill.IsCritical() && quest != nullptr) {
                quest->MarkUnsolvable();
            }
            return;
        }
        bool result = true;
        condition->Evaluate(result);
        if (!result) {
            pool->CountKill(kill.GetPoolSize(), false);
        }
        return;
    }
    case QuestNetMsg::kConversationStart:
        if (subject == local || outsider) {
            return;
        }
        if (auto* kind = dynamic_cast<Condition_ConversationStart*>(condition)) {
            kind->SatisfyFromPeer(local, true);
        }
        return;
    case QuestNetMsg::kProxySpawn:
        if (subject != local) {
            HandleProxySpawn(static_cast<const QuestNetMsg_ProxySpawn&>(message));
        }
        return;
    case QuestNetMsg::kRequestClientData:
        if (TheGameEngine().IsServerAuthority() && subject != local) {
            SendSatisfiedConditions(subject);
            for (const auto& spawn : proxySpawnMessages_) {
                SendQuestNetMsg(*spawn, subject);
            }
        }
        return;
    default:
        return;
    }
}

Quest* QuestRepository::FindQuestOf(const TriggerCondition& condition) const {
    // The top byte of a condition id is the index of its quest: 0x03000102 >> 24 gives quest 3.
    return GetQuest(static_cast<int>(condition.GetId() >> 24));
}

void QuestRepository::CheckCriticalConditions(bool stateSync) {
    for (uint32_t id : satisfiedConditions_) {
        TriggerCondition* condition = GetConditionById(id);
        // Ids from another machine may name no condition here; they stay in the set and are passed
        // over.
        if (condition == nullptr) {
            continue;
        }
        Quest* quest = FindQuestOf(*condition);
        if (quest == nullptr || !condition->IsQuestCritical() || quest->IsUnsolvable()) {
            continue;
        }
        // During a state sync a resettable condition passes as met even when it is not satisfied
        // here; a single report gives it no such allowance.
        const bool metHere = condition->IsSatisfied() || (stateSync && condition->IsResettable());
        if (!metHere) {
            quest->MarkUnsolvable();
        }
    }
}

void QuestRepository::SendSatisfiedConditions(uint32_t player) {
    const std::vector<uint32_t> list(satisfiedConditions_.begin(), satisfiedConditions_.end());
    TheGameEngine().SendQuestMessage(true, list, player);
}

void QuestRepository::ReceiveSatisfiedConditions(const std::vector<uint32_t>& list, uint32_t sender) {
    // The host accepts only itself as sender and the second test then refuses that too, so only
    // clients merge a list.
    if (!IsFromHost(sender) || sender == QuestLocalPlayerId()) {
        return;
    }
    MergeSatisfiedConditions(std::set<uint32_t>(list.begin(), list.end()));
}

void QuestRepository::MergeSatisfiedConditions(const std::set<uint32_t>& conditions) {
    // Merging only adds ids, and the check then covers the whole set, including those held before.
    satisfiedConditions_.insert(conditions.begin(), conditions.end());
    CheckCriticalConditions(true);
}

void QuestRepository::HandleProxySpawn(const QuestNetMsg_ProxySpawn& message) {
    const std::string name = GetNormalizedPath(IndexToRecordName(static_cast<uint32_t>(message.GetRecordIndex())));
    auto found = genericEntityInitialUpdateListeners_.find(name);
    if (found == genericEntityInitialUpdateListeners_.end()) {
        return;
    }
    // Works on a copy, so a listener that registers another one during the call cannot upset the
    // loop.
    const auto listeners = found->second;
    for (GenericEntityInitialUpdateListener* listener : listeners) {
        listener->OnProxySpawn(message);
    }
}

void QuestRepository::RequestClientData() {
    // The subject must be the local player, since the receiver drops a request whose subject is
    // not its sender.
    SendQuestNetMsg(QuestNetMsg_RequestClientData(QuestLocalPlayerId()), 0);
}

} // namespace GAME
