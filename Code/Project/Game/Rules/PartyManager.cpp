/*
 * Reads party membership from the client player list and runs the dialogue about invitations sent
 * to the local player. ReceiveInvite filters an incoming invitation and sends it as an event,
 * which the handler brings back to OnInvite; that shows it or puts it in the waiting list. The
 * question goes out through the GameEngine's message queue, and Update collects the reply under
 * kInviteQuestionType, informs the inviter and sets the party ids. While invitationShown_ is set,
 * currentInviter_ names the player being answered, so the two have to change together.
 */
#include "Game/Rules/PartyManager.h"

#include "Engine/Network/PlayerNetInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PlayerManager.h"

#include <algorithm>

namespace GAME {

namespace {

GameEngineNetworkInterface* CurrentInterface() {
    return TheGameEngine().GetNetworkInterface();
}

// Without a network interface the change is silently dropped; the player list is not touched here
// as a substitute.
void SetPartyIdEverywhere(uint32_t playerId, int32_t partyId) {
    if (GameEngineNetworkInterface* network = CurrentInterface(); network != nullptr) {
        network->JoinParty(playerId, static_cast<uint32_t>(partyId));
    }
}

} // namespace

PartyManager::PartyManager() {
    inviteHandler_.SetOwner(this);
}

// The handler lets go of this object first, so that no invitation is delivered to a manager being
// torn down. The sound is looked up by id rather than kept as a pointer, so one that is already
// gone is simply skipped.
PartyManager::~PartyManager() {
    inviteHandler_.SetOwner(nullptr);
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* sound = objects.GetObject(inviteSoundId_); sound != nullptr) {
        objects.DestroyObject(sound, __FILE__, __LINE__);
    }
}

const std::vector<PlayerNetBasicInfo>* PartyManager::Entries() {
    const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
    return players != nullptr ? &players->GetPlayers() : nullptr;
}

// The result points into the player list and is good only until that list changes; take what is
// needed from it before calling anything that may alter the list.
const PlayerNetBasicInfo* PartyManager::FindEntry(uint32_t playerId) {
    const std::vector<PlayerNetBasicInfo>* entries = Entries();
    if (entries == nullptr) {
        return nullptr;
    }
    const auto it = std::find_if(entries->begin(), entries->end(),
                                 [playerId](const PlayerNetBasicInfo& entry) { return entry.PlayerId == playerId; });
    return it != entries->end() ? &*it : nullptr;
}

int32_t PartyManager::GetPartyId(uint32_t playerId) const {
    const PlayerNetBasicInfo* entry = FindEntry(playerId);
    return entry != nullptr ? entry->PartyId : 0;
}

// Gives a key under which solo players and parties can be treated alike: player 12 alone gives 12,
// and player 12 in the party led by 7 gives 7.
uint32_t PartyManager::GetPartyIdOrSelf(uint32_t playerId) const {
    const int32_t partyId = GetPartyId(playerId);
    return partyId != 0 ? static_cast<uint32_t>(partyId) : playerId;
}

bool PartyManager::AreInSameParty(uint32_t a, uint32_t b) const {
    if (a == b) {
        return true;
    }
    const PlayerNetBasicInfo* first = FindEntry(a);
    const PlayerNetBasicInfo* second = FindEntry(b);
    // Two players with party id 0 have equal ids but share no party, hence the test against 0.
    return first != nullptr && second != nullptr && first->PartyId != 0 && first->PartyId == second->PartyId;
}

int32_t PartyManager::GetPartySize(uint32_t playerId) const {
    const int32_t partyId = GetPartyId(playerId);
    if (partyId == 0) {
        return 1;
    }
    // A party id other than 0 can only have come from the list, so Entries is not null here.
    const std::vector<PlayerNetBasicInfo>& entries = *Entries();
    return static_cast<int32_t>(
        std::count_if(entries.begin(), entries.end(),
                      [partyId](const PlayerNetBasicInfo& entry) { return entry.PartyId == partyId; }));
}

void PartyManager::GetPartyMembers(uint32_t playerId, std::vector<uint32_t>& out) const {
    out.clear();
    const int32_t partyId = GetPartyId(playerId);
    if (partyId == 0) {
        out.push_back(playerId);
        return;
    }
    for (const PlayerNetBasicInfo& entry : *Entries()) {
        if (entry.PartyId == partyId) {
            out.push_back(entry.PlayerId);
        }
    }
}

int32_t PartyManager::CountMembersNear(int32_t partyId, const WorldVec3& position, float radius) const {
    if (partyId == 0) {
        return 1;
    }
    const std::vector<PlayerNetBasicInfo>* entries = Entries();
    if (entries == nullptr) {
        return 0;
    }
    int32_t count = 0;
    for (const PlayerNetBasicInfo& entry : *entries) {
        // The difference is infinite when either position has no region.
        if (entry.PartyId == partyId && (entry.Position - position).Length() <= radius) {
            ++count;
        }
    }
    return count;
}

// Adds up the shares of the single members: 0.3 and 0.2 give 0.5. Members count wherever they are,
// as no distance is checked.
float PartyManager::GetPartyDamageShare(uint32_t playerId, uint32_t creatureId) const {
    std::vector<uint32_t> members;
    GetPartyMembers(playerId, members);
    float share = 0.0f;
    for (uint32_t member : members) {
        share += TheGameEngine().GetDamageShare(member, creatureId);
    }
    return share;
}

// Receivers are picked by the party id they have at the moment of the call. Callers therefore have
// to place it correctly around a change of ids: before a member is taken out, after one is put in.
void PartyManager::NotifyParty(int32_t partyId, uint32_t subjectId, const char* textTag) const {
    const std::vector<PlayerNetBasicInfo>* entries = Entries();
    GameEngineNetworkInterface* network = CurrentInterface();
    if (partyId == 0 || entries == nullptr || network == nullptr) {
        return;
    }
    // The list is copied: in single play a message is delivered inside the call.
    const std::vector<PlayerNetBasicInfo> members = *entries;
    for (const PlayerNetBasicInfo& entry : members) {
        if (entry.PartyId == partyId && entry.PlayerId != subjectId) {
            network->SendRemoteMessage(entry.PlayerId, subjectId, true, textTag);
        }
    }
}

void PartyManager::NotifyJoin(int32_t partyId, uint32_t joinerId) const {
    NotifyParty(partyId, joinerId, "tagMessageJoin");
}

void PartyManager::NotifyInviteSent(int32_t partyId, uint32_t inviteeId) const {
    NotifyParty(partyId, inviteeId, "tagInviteSend");
}

void PartyManager::NotifyLeave(int32_t partyId, uint32_t leaverId) const {
    NotifyParty(partyId, leaverId, "tagMessageLeave");
}

void PartyManager::Kick(uint32_t targetId) const {
    GameEngine& rules = TheGameEngine();
    const uint32_t localId = rules.GetLocalPlayerId();
    const int32_t partyId = GetPartyId(targetId);
    // A party's id is its leader's object id, so equality with the local id proves that the local
    // player leads the target's party. He cannot kick himself, and a target in no party is refused
    // with the same notice.
    if (partyId == 0 || partyId != static_cast<int32_t>(localId) || targetId == localId) {
        rules.AddNotification(6, L"You do not have permission to kick that person.", false);
        return;
    }
    // Sent while the target still has his party id, so that the party is still complete when
    // NotifyParty picks the receivers.
    NotifyLeave(partyId, targetId);
    const std::vector<PlayerNetBasicInfo>& entries = *Entries();
    const auto members = std::count_if(entries.begin(), entries.end(),
                                       [partyId](const PlayerNetBasicInfo& entry) { return entry.PartyId == partyId; });
    // The count includes the target. With two entries only the leader would remain, and a party of
    // one is not kept, so his id is cleared as well.
    if (members == 2) {
        SetPartyIdEverywhere(localId, 0);
    }
    SetPartyIdEverywhere(targetId, 0);
}

void PartyManager::PassLeadership(uint32_t formerLeaderId) const {
    const std::vector<PlayerNetBasicInfo>* entries = Entries();
    if (entries == nullptr) {
        return;
    }
    // The ids are gathered first, so that no party id is changed while the list is being walked.
    std::vector<uint32_t> members;
    for (const PlayerNetBasicInfo& entry : *entries) {
        if (entry.PartyId == static_cast<int32_t>(formerLeaderId) && entry.PlayerId != formerLeaderId) {
            members.push_back(entry.PlayerId);
        }
    }
    if (members.size() == 1) {
        SetPartyIdEverywhere(members.front(), 0);
        return;
    }
    // With leader 10 gone and 11, 12 and 13 left, all three get party id 11, the first of them his
    // own. When nobody is left the loop does not run, so front is never called on an empty list.
    for (uint32_t member : members) {
        SetPartyIdEverywhere(member, static_cast<int32_t>(members.front()));
    }
}

void PartyManager::ReceiveInvite(uint32_t targetId, uint32_t inviterId) const {
    GameEngine& rules = TheGameEngine();
    // The invitation reaches every machine, so this test picks out the one it is meant for. It
    // also needs a local player object to exist, and drops an invitation that comes while he is in
    // a party.
    if (targetId == 0 || targetId != rules.GetLocalPlayerId() || rules.GetLocalPlayer() == nullptr ||
        GetPartyId(targetId) != 0) {
        return;
    }
    GameEvent_InviteToParty event;
    event.inviterId = inviterId;
    EventManager::Instance()->SendEvent(event, "GameEvent_InviteToParty");
}

void PartyManager::OnInvite(const GameEvent_InviteToParty& event) {
    if (invitationShown_) {
        // Repeated invitations from one player are kept as separate entries and would be asked one
        // after the other.
        pendingInviters_.push_back(event.inviterId);
        return;
    }
    ShowInvitation(event.inviterId);
}

void PartyManager::ShowInvitation(uint32_t inviterId) {
    invitationShown_ = true;
    TheGameEngine().GetMessageQueue().AddMessageTag(MessageButtons::YesOrNo, 0, kInviteQuestionType, "tagInviteMessage",
                                                    true, inviterId, true);
    // Creation is tried once only. If the record gives no object the id stays 0, and later
    // invitations are shown without sound instead of loading the file again.
    if (!inviteSoundTried_) {
        inviteSoundTried_ = true;
        const auto* pack = ObjectManager::Instance().CreateObjectFromFile<SoundPak>(kInviteSound);
        inviteSoundId_ = pack != nullptr ? pack->GetObjectId() : 0;
    }
    if (auto* sound = ObjectManager::Instance().GetObject<SoundPak>(inviteSoundId_); sound != nullptr) {
        sound->Play(true, nullptr, 1.0f);
    }
    currentInviter_ = inviterId;
}

void PartyManager::ForgetInvitations() {
    invitationShown_ = false;
    pendingInviters_.clear();
    currentInviter_ = 0;
}

void PartyManager::OnPlayerLeft(uint32_t playerId) {
    if (playerId == 0) {
        return;
    }
    // Erases every waiting entry of his, and has to come before AskNextInvitation, which could
    // otherwise put up a question from the player who just left.
    std::erase(pendingInviters_, playerId);
    // The flag is tested as well as the id, because currentInviter_ keeps its value after an
    // invitation has been answered.
    if (!invitationShown_ || currentInviter_ != playerId) {
        return;
    }
    // An answer already given goes with the question: it was meant for him.
    TheGameEngine().GetMessageQueue().RemoveType(kInviteQuestionType);
    invitationShown_ = false;
    currentInviter_ = 0;
    AskNextInvitation();
}

void PartyManager::AskNextInvitation() {
    if (pendingInviters_.empty()) {
        return;
    }
    const uint32_t next = pendingInviters_.front();
    // Taken off the list before it is shown, so that the same invitation is not asked twice.
    pendingInviters_.erase(pendingInviters_.begin());
    ShowInvitation(next);
}

void PartyManager::Update() {
    GameEngine& rules = TheGameEngine();
    if (invitationShown_ && GetPartyId(rules.GetLocalPlayerId()) != 0) {
        // The local player has come into a party while he was asked: a player he invited said
        // yes. The host would refuse the moves of a yes, so the question goes with any answer
        // already given to it, and the inviter is answered no: his party window shows him as
        // invited until an answer comes. The waiting ones go unanswered, as an invitation to a
        // player in a party always does.
        rules.GetMessageQueue().RemoveType(kInviteQuestionType);
        invitationShown_ = false;
        rules.SendPartyResponse(rules.GetLocalPlayerId(), currentInviter_, false);
        currentInviter_ = 0;
        pendingInviters_.clear();
        return;
    }
    // The count is needed because TakeReply returns 0 when there is no reply, and ReplyAnswer
    // reads 0 as a no; without it the invitation would be refused on the next frame.
    if (!invitationShown_ || rules.GetMessageQueue().CountReplies(kInviteQuestionType) == 0) {
        return;
    }
    const bool accepted = ReplyAnswer(rules.GetMessageQueue().TakeReply(kInviteQuestionType));
    // Cleared before AskNextInvitation below, which sets it again if another invitation waits.
    invitationShown_ = false;
    const uint32_t localId = rules.GetLocalPlayerId();
    rules.SendPartyResponse(localId, currentInviter_, accepted);
    if (!accepted) {
        if (GameEngineNetworkInterface* network = CurrentInterface(); network != nullptr) {
            network->SendRemoteMessage(currentInviter_, localId, true, "tagMessageDeny");
        }
        AskNextInvitation();
        return;
    }
    // The inviter now leads a party whose id is his own.
    SetPartyIdEverywhere(localId, static_cast<int32_t>(currentInviter_));
    SetPartyIdEverywhere(currentInviter_, static_cast<int32_t>(currentInviter_));
    // Follows the two id changes because the receivers are chosen by party id. If 20 invited 30,
    // both are given party 20 and the message is meant for 20 and any other members, not for 30.
    NotifyJoin(static_cast<int32_t>(currentInviter_), localId);
    // Those still waiting are dropped because the local player now has a party.
    pendingInviters_.clear();
}

} // namespace GAME
