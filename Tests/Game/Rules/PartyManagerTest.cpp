// Party questions answered from the client player list, and the membership changes that go
// through the network interface: kicking a member, a leader leaving the game, and invitations
// asked one at a time and answered.
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Game/Rules/GameEngineNetworkInterface.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
namespace {

constexpr uint32_t IdOfSlot(uint32_t slot, uint32_t counter) {
    return (slot << 28) | counter;
}

class PartyManagerTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        rules_ = &Make();
        parties_ = rules_->GetPartyManager();
        client_ = rules_->GetPlayerManagerClient();
        ASSERT_NE(parties_, nullptr);
    }
    /// Listed on the server, which in single play hands its list to the client at once.
    void Add(uint32_t id, uint32_t party) {
        PlayerNetBasicInfo entry;
        entry.PlayerId = id;
        entry.PartyId = static_cast<int32_t>(party);
        rules_->GetServerServicesModule()->GetPlayerManager()->AddPlayer(entry);
    }
    int32_t Party(uint32_t id) const { return parties_->GetPartyId(id); }
    /// An invitation from the inviter reaches the local player, who is in no party.
    void Invite(uint32_t inviter) {
        GameEvent_InviteToParty event;
        event.inviterId = inviter;
        parties_->OnInvite(event);
    }
    /// How many invitation questions the message queue holds.
    std::ptrdiff_t Asked() const {
        const std::vector<QueuedMessage>& messages = rules_->GetMessageQueue().GetMessages();
        return std::count_if(messages.begin(), messages.end(), [](const QueuedMessage& message) {
            return message.type == PartyManager::kInviteQuestionType;
        });
    }

    GameEngine* rules_ = nullptr;
    PartyManager* parties_ = nullptr;
    PlayerManagerClient* client_ = nullptr;
};

TEST_F(PartyManagerTest, QueriesReadThePartyIdsOfTheClientList) {
    const uint32_t lead = IdOfSlot(0, 1), member = IdOfSlot(1, 2), loner = IdOfSlot(2, 3), absent = IdOfSlot(3, 4);
    Add(lead, lead);
    Add(member, lead);
    Add(loner, 0);

    EXPECT_EQ(Party(member), static_cast<int32_t>(lead));
    EXPECT_EQ(Party(absent), 0);
    EXPECT_EQ(parties_->GetPartyIdOrSelf(member), lead);
    EXPECT_EQ(parties_->GetPartyIdOrSelf(loner), loner);
    EXPECT_EQ(parties_->GetPartyIdOrSelf(absent), absent);
    struct Case {
        uint32_t a, b;
        bool same;
    };
    for (const Case& c : {Case{lead, member, true}, Case{loner, loner, true}, Case{absent, absent, true},
                          Case{loner, absent, false}, Case{lead, loner, false}}) {
        EXPECT_EQ(parties_->AreInSameParty(c.a, c.b), c.same) << c.a << " " << c.b;
    }
    EXPECT_EQ(parties_->GetPartySize(lead), 2);
    EXPECT_EQ(parties_->GetPartySize(loner), 1);
    EXPECT_EQ(parties_->GetPartySize(absent), 1);
    std::vector<uint32_t> members{99};
    parties_->GetPartyMembers(member, members);
    EXPECT_EQ(members, (std::vector<uint32_t>{lead, member}));
    parties_->GetPartyMembers(loner, members);
    EXPECT_EQ(members, std::vector<uint32_t>{loner});
}

TEST_F(PartyManagerTest, OnlyALeaderKicksAndAPartyOfTwoDissolves) {
    const uint32_t lead = IdOfSlot(0, 1), member = IdOfSlot(1, 2), other = IdOfSlot(2, 3);
    client_->SetLocalPlayer(member);
    Add(lead, lead);
    Add(member, lead);
    Add(other, lead);
    const size_t notices = rules_->GetNotificationCount();
    parties_->Kick(other); // the local player does not lead
    EXPECT_EQ(rules_->GetNotificationCount(), notices + 1);
    EXPECT_EQ(Party(other), static_cast<int32_t>(lead));

    client_->SetLocalPlayer(lead);
    parties_->Kick(lead); // not himself
    EXPECT_EQ(Party(lead), static_cast<int32_t>(lead));
    parties_->Kick(other);
    EXPECT_EQ(Party(other), 0);
    EXPECT_EQ(Party(lead), static_cast<int32_t>(lead)) << "two remain";
    parties_->Kick(member);
    EXPECT_EQ(Party(member), 0);
    EXPECT_EQ(Party(lead), 0) << "the leader alone is in no party";
    // Both lists changed alike.
    for (const PlayerNetBasicInfo& entry : rules_->GetServerServicesModule()->GetPlayerManager()->GetPlayers()) {
        EXPECT_EQ(entry.PartyId, 0);
    }
}

TEST_F(PartyManagerTest, ALeaderLeavingTheGameHandsThePartyOnOrDissolvesIt) {
    const uint32_t lead = IdOfSlot(1, 1), first = IdOfSlot(2, 2), second = IdOfSlot(3, 3);
    Add(IdOfSlot(0, 9), 0);
    Add(lead, lead);
    Add(first, lead);
    Add(second, lead);
    rules_->RemovePlayersOfSlot(1);
    EXPECT_EQ(Party(first), static_cast<int32_t>(first));
    EXPECT_EQ(Party(second), static_cast<int32_t>(first));

    rules_->RemovePlayersOfSlot(2);
    EXPECT_EQ(Party(second), 0) << "one member left: the party dissolves";
}

TEST_F(PartyManagerTest, InvitationsAreAskedInTurnAndAYesJoinsTheInvitersParty) {
    const uint32_t me = IdOfSlot(0, 1), first = IdOfSlot(1, 2), second = IdOfSlot(2, 3);
    client_->SetLocalPlayer(me);
    Add(me, 0);
    Add(first, 0);
    Add(second, 0);
    MessageQueue& queue = rules_->GetMessageQueue();
    Invite(first);
    Invite(second);
    ASSERT_EQ(queue.GetCount(), 1u) << "the second waits while the first is asked";
    EXPECT_EQ(queue.GetFirst().type, PartyManager::kInviteQuestionType);
    EXPECT_EQ(queue.GetFirst().buttons, MessageButtons::YesOrNo);
    parties_->Update();
    EXPECT_TRUE(parties_->IsInvitationShown()) << "no answer yet";

    queue.RemoveFirst();
    queue.AddReply(PartyManager::kInviteQuestionType, false);
    parties_->Update();
    EXPECT_EQ(Party(me), 0) << "a no joins nobody";
    ASSERT_EQ(queue.GetCount(), 1u) << "the waiting invitation is asked next";
    EXPECT_TRUE(parties_->IsInvitationShown());

    queue.RemoveFirst();
    queue.AddReply(PartyManager::kInviteQuestionType, true);
    parties_->Update();
    EXPECT_FALSE(parties_->IsInvitationShown());
    EXPECT_EQ(Party(me), static_cast<int32_t>(second));
    EXPECT_EQ(Party(second), static_cast<int32_t>(second)) << "the inviter leads the party";
    EXPECT_EQ(Party(first), 0);
}

TEST_F(PartyManagerTest, AnInvitersInvitationsEndWhenHeLeavesTheGame) {
    const uint32_t me = IdOfSlot(0, 1), first = IdOfSlot(1, 2), second = IdOfSlot(2, 3), third = IdOfSlot(3, 4);
    client_->SetLocalPlayer(me);
    for (const uint32_t id : {me, first, second, third}) {
        Add(id, 0);
    }
    MessageQueue& queue = rules_->GetMessageQueue();
    Invite(first);
    Invite(second);
    Invite(third);
    // The second leaves while he waits, the first while he is asked and already answered yes.
    rules_->RemovePlayersOfSlot(2);
    EXPECT_EQ(Asked(), 1) << "the first's question stands";
    queue.RemoveFirst();
    queue.AddReply(PartyManager::kInviteQuestionType, true);
    rules_->RemovePlayersOfSlot(1);
    EXPECT_EQ(queue.CountReplies(PartyManager::kInviteQuestionType), 0u) << "the yes was for him";
    EXPECT_TRUE(parties_->IsInvitationShown()) << "the third's is asked next";
    EXPECT_EQ(Asked(), 1);
    // The third goes off the host's list, as a client hears of it.
    std::vector<PlayerNetBasicInfo> list = client_->GetPlayers();
    std::erase_if(list, [&](const PlayerNetBasicInfo& entry) { return entry.PlayerId == third; });
    rules_->GetInboundInterface()->UpdateAllPlayersBasicInfo(list);
    EXPECT_FALSE(parties_->IsInvitationShown()) << "nothing of the second waited";
    EXPECT_EQ(Asked(), 0);

    // The first comes back under the same id: only what he sends now is asked.
    Add(first, 0);
    parties_->Update();
    EXPECT_EQ(Party(me), 0);
    Invite(first);
    queue.RemoveFirst();
    queue.AddReply(PartyManager::kInviteQuestionType, true);
    parties_->Update();
    EXPECT_EQ(Party(me), static_cast<int32_t>(first));
}

/// Applies everything here, as single play does, and keeps the answers to invitations and the
/// messages that go to players.
class AnswerRecorder : public GameEngineInboundInterface {
public:
    struct Answer {
        uint32_t invitee, inviter;
        bool accepted;
        bool operator==(const Answer&) const = default;
    };
    void SendPartyResponse(uint32_t inviteeId, uint32_t inviterId, bool accepted) override {
        answers.push_back({inviteeId, inviterId, accepted});
    }
    void SendRemoteMessage(uint32_t receiverId, uint32_t insertedPlayerId, bool asBubble,
                           const std::string& textTag) override {
        tags.push_back(textTag);
        GameEngineInboundInterface::SendRemoteMessage(receiverId, insertedPlayerId, asBubble, textTag);
    }
    std::vector<Answer> answers;
    std::vector<std::string> tags;
};

// A player he invited says yes while the local player is asked himself: he now leads a party,
// and the host would refuse the moves of a yes. The question goes, with a yes already given to
// it, and its inviter is answered no, so that his party window stops showing the local player as
// invited; those waiting go unanswered, as invitations to a player in a party do. Once he is out
// of the party again he is asked.
TEST_F(PartyManagerTest, TheQuestionGoesWhenTheInviteeComesIntoAPartyMeanwhile) {
    const uint32_t me = IdOfSlot(0, 1), first = IdOfSlot(1, 2), second = IdOfSlot(2, 3), joiner = IdOfSlot(3, 4);
    auto* recorder = new AnswerRecorder;
    rules_->SetOutboundInterface(std::unique_ptr<GameEngineNetworkInterface>(recorder));
    rules_->SetServerMode();
    client_->SetLocalPlayer(me);
    for (const uint32_t id : {me, first, second, joiner}) {
        Add(id, 0);
    }
    MessageQueue& queue = rules_->GetMessageQueue();
    GameEngineNetworkInterface* network = rules_->GetNetworkInterface();
    using Answer = AnswerRecorder::Answer;
    // The joiner's machine moves him into the local player's party and makes that party's head;
    // later both leave it.
    const auto joinerSaysYes = [&] {
        network->JoinParty(joiner, me);
        network->JoinParty(me, me);
    };
    const auto partyEnds = [&] {
        network->JoinParty(joiner, 0);
        network->JoinParty(me, 0);
    };

    Invite(first);
    Invite(second);
    parties_->Update();
    ASSERT_TRUE(parties_->IsInvitationShown());
    joinerSaysYes();
    parties_->Update();
    EXPECT_FALSE(parties_->IsInvitationShown());
    EXPECT_EQ(Asked(), 0);
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{me, first, false}})) << "the second is not answered";
    parties_->Update();
    EXPECT_EQ(Asked(), 0) << "nor is the waiting one asked";
    EXPECT_EQ(recorder->answers.size(), 1u);
    EXPECT_EQ(std::count(recorder->tags.begin(), recorder->tags.end(), "tagMessageDeny"), 0)
        << "the local player declined nothing";

    // Here the local player has answered yes in the frame the party came.
    partyEnds();
    Invite(first);
    queue.RemoveFirst();
    queue.AddReply(PartyManager::kInviteQuestionType, true);
    joinerSaysYes();
    parties_->Update();
    EXPECT_FALSE(parties_->IsInvitationShown());
    EXPECT_EQ(queue.CountReplies(PartyManager::kInviteQuestionType), 0u);
    EXPECT_EQ(Party(me), static_cast<int32_t>(me)) << "the yes joined nobody";
    EXPECT_EQ(Party(first), 0);
    EXPECT_EQ(Party(joiner), static_cast<int32_t>(me));
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{me, first, false}, {me, first, false}}))
        << "the yes given went as a no";

    partyEnds();
    parties_->Update();
    Invite(second);
    EXPECT_EQ(Asked(), 1);
    queue.RemoveFirst();
    queue.AddReply(PartyManager::kInviteQuestionType, true);
    parties_->Update();
    EXPECT_EQ(Party(me), static_cast<int32_t>(second));
    EXPECT_EQ(recorder->answers, (std::vector<Answer>{{me, first, false}, {me, first, false}, {me, second, true}}));
    rules_->SetSinglePlayerMode();
}

} // namespace
} // namespace GAME
