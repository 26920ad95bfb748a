/*
 * Turns quest messages into flat lists of 32-bit integers and back. The base form puts type,
 * condition id and subject in the first three places, and the kinds with more data append it after
 * these, so their Read functions go on at index 3. A receiver goes through FromList, which picks
 * the class by the first integer and lets that class check the length and fill itself.
 */
#include "Game/Quests/QuestNetMsg.h"

namespace GAME {

void QuestNetMsg::Write(std::vector<uint32_t>& list) const {
    list.push_back(static_cast<uint32_t>(type_));
    list.push_back(conditionId_);
    list.push_back(subject_);
}

size_t QuestNetMsg::Read(const std::vector<uint32_t>& list) {
    if (list.size() < 3) {
        return 0;
    }
    type_ = static_cast<int32_t>(list[0]);
    conditionId_ = list[1];
    subject_ = list[2];
    return 3;
}

void QuestNetMsg_Kill::Write(std::vector<uint32_t>& list) const {
    QuestNetMsg::Write(list);
    // The killer goes out a second time, since the base has already written it as the subject:
    // killer 7 and creature 40 with a critical hit give type, condition, 7, 7, 40, 1.
    list.push_back(killer_);
    list.push_back(creatureId_);
    list.push_back(critical_ ? 1 : 0);
}

size_t QuestNetMsg_Kill::Read(const std::vector<uint32_t>& list) {
    if (list.size() < 6 || QuestNetMsg::Read(list) == 0) {
        return 0;
    }
    killer_ = list[3];
    creatureId_ = list[4];
    critical_ = list[5] != 0;
    return 6;
}

void QuestNetMsg_KillAllCreaturesFromProxy::Write(std::vector<uint32_t>& list) const {
    QuestNetMsg::Write(list);
    list.push_back(static_cast<uint32_t>(poolSize_));
    list.push_back(critical_ ? 1 : 0);
}

size_t QuestNetMsg_KillAllCreaturesFromProxy::Read(const std::vector<uint32_t>& list) {
    if (list.size() < 5 || QuestNetMsg::Read(list) == 0) {
        return 0;
    }
    poolSize_ = static_cast<int32_t>(list[3]);
    critical_ = list[4] != 0;
    return 5;
}

size_t QuestNetMsg_ConversationStart::Read(const std::vector<uint32_t>& list) {
    if (QuestNetMsg::Read(list) == 0) {
        return 0;
    }
    // Three integers are already a whole message here; the fourth is optional, so its absence is
    // no failure.
    if (list.size() >= 4) {
        extra_ = list[3];
        return 4;
    }
    return 3;
}

void QuestNetMsg_ProxySpawn::Write(std::vector<uint32_t>& list) const {
    QuestNetMsg::Write(list);
    list.push_back(static_cast<uint32_t>(recordIndex_));
    list.push_back(static_cast<uint32_t>(creatureIds_.size()));
    list.insert(list.end(), creatureIds_.begin(), creatureIds_.end());
    list.push_back(static_cast<uint32_t>(fixedItemIds_.size()));
    list.insert(list.end(), fixedItemIds_.begin(), fixedItemIds_.end());
}

size_t QuestNetMsg_ProxySpawn::Read(const std::vector<uint32_t>& list) {
    if (list.size() < 5 || QuestNetMsg::Read(list) == 0) {
        return 0;
    }
    size_t at = 3;
    recordIndex_ = static_cast<int32_t>(list[at++]);
    const size_t creatures = list[at++];
    // The list holds at least 5 integers and at is 5, so the subtraction cannot wrap, and at +
    // creatures is not formed before the count is known to fit. With 9 integers and a count of 2,
    // 4 are left: the creatures take indexes 5 and 6, the item count sits at 7 and one item at 8.
    if (creatures > list.size() - at) {
        return 0;
    }
    creatureIds_.assign(list.begin() + static_cast<ptrdiff_t>(at),
                        list.begin() + static_cast<ptrdiff_t>(at + creatures));
    at += creatures;
    if (at >= list.size()) {
        return 0;
    }
    const size_t items = list[at++];
    if (items > list.size() - at) {
        return 0;
    }
    fixedItemIds_.assign(list.begin() + static_cast<ptrdiff_t>(at), list.begin() + static_cast<ptrdiff_t>(at + items));
    proxyId_ = 0;
    return at + items;
}

std::unique_ptr<QuestNetMsg> QuestNetMsg::FromList(const std::vector<uint32_t>& list) {
    if (list.empty()) {
        return nullptr;
    }
    std::unique_ptr<QuestNetMsg> message;
    switch (static_cast<int32_t>(list[0])) {
    case kConditionSatisfied:
        message = std::make_unique<QuestNetMsg_ConditionSatisfied>();
        break;
    case kKillCreature:
        message = std::make_unique<QuestNetMsg_KillCreature>();
        break;
    case kKillAllCreaturesFromProxy:
        message = std::make_unique<QuestNetMsg_KillAllCreaturesFromProxy>();
        break;
    case kConversationStart:
        message = std::make_unique<QuestNetMsg_ConversationStart>();
        break;
    case kKillCreatureHerd:
        message = std::make_unique<QuestNetMsg_KillCreatureHerd>();
        break;
    case kProxySpawn:
        message = std::make_unique<QuestNetMsg_ProxySpawn>();
        break;
    case kRequestClientData:
        message = std::make_unique<QuestNetMsg_RequestClientData>();
        break;
    default:
        return nullptr;
    }
    // Null also stands for a half-filled message: Read may have set some fields before it found
    // the list too short.
    return message->Read(list) == 0 ? nullptr : std::move(message);
}

} // namespace GAME
