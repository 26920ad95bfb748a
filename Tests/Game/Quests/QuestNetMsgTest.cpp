/*
 * Checks quest messages first as bare integer lists and then by their effect on a loaded quest.
 * The wire test writes each kind, reads it back and writes it again, and feeds in lists that must
 * be refused. The fixture builds a client with a party member and an outsider and passes messages
 * through Receive, which turns them into a list and hands it over with a sender id. What a message
 * does depends on who sent it, which player it names, whether it is critical and whether its kind
 * fits the condition.
 */
#include "Game/Quests/QuestNetMsg.h"
#include "Engine/Network/PlayerNetInfo.h"
#include "Game/Quests/Trigger.h"
#include "Game/Quests/TriggerConditions.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::KindText;
using Testing::QuestText;
using Testing::TriggerText;
using List = std::vector<uint32_t>;

TEST(QuestNetMsgWireTest, EveryKindWritesAndReadsItsOwnForm) {
    struct Case {
        const char* name;
        std::unique_ptr<QuestNetMsg> message;
        List wire;
    };
    // The cases are pushed one by one because an initializer list would have to copy them, and a
    // unique_ptr member cannot be copied.
    std::vector<Case> cases;
    cases.push_back(
        {"satisfied", std::make_unique<QuestNetMsg_ConditionSatisfied>(0x01020304u, 9), {0, 0x01020304u, 9}});
    // The first integer is the kind and the second the condition id. The player id 11 is given
    // once but stands twice on the wire, and the flag true becomes 1.
    cases.push_back({"kill", std::make_unique<QuestNetMsg_KillCreature>(5, 11, 42, true), {1, 5, 11, 11, 42, 1}});
    cases.push_back(
        {"proxy", std::make_unique<QuestNetMsg_KillAllCreaturesFromProxy>(6, 11, 4, false), {2, 6, 11, 4, 0}});
    cases.push_back({"talk", std::make_unique<QuestNetMsg_ConversationStart>(7, 12), {3, 7, 12}});
    cases.push_back({"herd", std::make_unique<QuestNetMsg_KillCreatureHerd>(8, 13, 43, false), {4, 8, 13, 13, 43, 0}});
    // A spawn belongs to no condition, so 0xFFFFFFFF stands in the id's place. Each list is
    // preceded by its length: 2, 21, 22 and then 1, 31.
    cases.push_back({"spawn",
                     std::make_unique<QuestNetMsg_ProxySpawn>(14, 99, List{21, 22}, List{31}),
                     {5, 0xFFFFFFFFu, 14, 99, 2, 21, 22, 1, 31}});
    cases.push_back({"request", std::make_unique<QuestNetMsg_RequestClientData>(15), {6, 0xFFFFFFFFu, 15}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List written;
        c.message->Write(written);
        EXPECT_EQ(written, c.wire);
        std::unique_ptr<QuestNetMsg> read = QuestNetMsg::FromList(c.wire);
        ASSERT_NE(read, nullptr);
        List again;
        // Writing the message that was read shows that reading kept everything the wire form
        // carries, without comparing fields kind by kind.
        read->Write(again);
        EXPECT_EQ(again, c.wire);
        // Dropping the last integer makes the list one short; for the spawn case it leaves a
        // second count of 1 with nothing after it.
        List shorter(c.wire.begin(), c.wire.end() - 1);
        if (c.message->GetType() != QuestNetMsg::kConversationStart) {
            EXPECT_EQ(QuestNetMsg::FromList(shorter), nullptr) << "a list too short for its kind";
        }
    }
    EXPECT_NE(QuestNetMsg::FromList({3, 7, 12, 99}), nullptr) << "a fourth integer is kept and unused";
    EXPECT_EQ(QuestNetMsg::FromList({}), nullptr);
    // The kinds above run from 0 to 6, so 7 is the first number that names none.
    EXPECT_EQ(QuestNetMsg::FromList({7, 0, 0}), nullptr);
    // The count promises five entries while one follows, so the reader has to compare the count
    // with what is left before it reads.
    EXPECT_EQ(QuestNetMsg::FromList({5, 0xFFFFFFFFu, 14, 99, 5, 21}), nullptr) << "a count past the end";
    // Index 5 is the spawn case, so the order of the pushes above matters here. The proxy id does
    // not come from the list: it is 0 after reading.
    auto spawn = QuestNetMsg::FromList(cases[5].wire);
    EXPECT_EQ(static_cast<QuestNetMsg_ProxySpawn&>(*spawn).GetProxyId(), 0u);
}

/// A client with two other players: one in the local player's party, one outside it.
class QuestNetTest : public Testing::QuestTest {
protected:
    static constexpr uint32_t kFriend = 0x20000005;
    static constexpr uint32_t kStranger = 0x30000007;

    void SetUp() override {
        QuestTest::SetUp();
        gGameEngine->SetClientMode();
        PlayerManagerClient& players = *gGameEngine->GetPlayerManagerClient();
        players.SetLocalPlayer(hero_->GetObjectId());
        PlayerNetBasicInfo me;
        me.PlayerId = hero_->GetObjectId();
        me.PartyId = static_cast<int32_t>(hero_->GetObjectId());
        // The mate is a copy of the local player with another id, which leaves both with the same
        // PartyId; the stranger's PartyId is his own id.
        PlayerNetBasicInfo mate = me;
        mate.PlayerId = kFriend;
        PlayerNetBasicInfo other;
        other.PlayerId = kStranger;
        other.PartyId = static_cast<int32_t>(kStranger);
        players.SetPlayerList({me, mate, other});
        // The tests address the triggers by index: 0 waits for a wolf kill, 1 for a talk with the
        // elder and a token nobody gets, 2 for a herd of two wolves.
        quest_ = Load(
            "quests/net.qst",
            QuestText("Net", {{"",
                               {TriggerText({Testing::Kill(kWolf)}, {}),
                                TriggerText({Testing::Talk(kElder), Testing::Owns("never")}, {Testing::GiveMoney(3)}),
                                TriggerText({{"Condition_KillCreatureHerd",
                                              [](Testing::StreamText& t) {
                                                  t.Str("creatureRecord", kWolf).Int("creatureCount", 2);
                                                  t.Str("questWindowDisplay", "Wolves");
                                              }}},
                                            {})}}}));
        ASSERT_NE(quest_, nullptr);
    }
    TriggerCondition& Condition(int trigger) { return *quest_->GetStep(0)->GetTrigger(trigger)->GetCondition(0); }
    // The message goes through its integer form, so a test covers writing, reading and handling.
    // The sender is passed beside the list because it need not be the player the message names.
    void Receive(const QuestNetMsg& message, uint32_t sender) {
        List list;
        message.Write(list);
        Quests().ReceiveQuestNetMsg(list, sender);
    }
    /// The host's player: the host is host 0 of every game.
    static constexpr uint32_t kHost = 0x0FFFFFF0;
    Quest* quest_ = nullptr;
};

// The same message has three outcomes: an uncritical kill by the stranger does nothing, a kill by
// the friend satisfies the condition, and a critical kill by the stranger makes the quest
// unsolvable.
TEST_F(QuestNetTest, KillsReportedByTheHostCountForThePartyAndSpoilQuestsOfOutsiders) {
    const uint32_t kill = Condition(0).GetId();
    Receive(QuestNetMsg_KillCreature(kill, kStranger, 77, false), kHost);
    EXPECT_FALSE(Condition(0).IsSatisfied());
    EXPECT_FALSE(quest_->IsUnsolvable()) << "an uncritical kill elsewhere changes nothing";
    Receive(QuestNetMsg_KillCreature(kill, kFriend, 77, true), kHost);
    EXPECT_TRUE(Condition(0).IsSatisfied());
    // The trigger's target becomes the player named in the message and its secondary target the
    // killed creature, here 77.
    EXPECT_EQ(quest_->GetStep(0)->GetTrigger(0)->GetTarget(), kFriend);
    EXPECT_EQ(quest_->GetStep(0)->GetTrigger(0)->GetSecondaryTarget(), 77u);
    // The condition is already satisfied by now, and the outsider's critical kill still spoils the
    // quest.
    Receive(QuestNetMsg_KillCreature(kill, kStranger, 78, true), kHost);
    EXPECT_TRUE(quest_->IsUnsolvable());
}

// Each message adds one kill. With a count of 2 the first gives "Wolves 1/2" and leaves the
// condition open, and the second satisfies it.
TEST_F(QuestNetTest, AHerdNeedsAsManyKillMessagesAsItsCount) {
    const uint32_t herd = Condition(2).GetId();
    Receive(QuestNetMsg_KillCreatureHerd(herd, kFriend, 1, false), kHost);
    EXPECT_FALSE(Condition(2).IsSatisfied());
    std::vector<std::string> progress;
    Condition(2).CollectProgressText(progress);
    EXPECT_EQ(progress, (std::vector<std::string>{"Wolves 1/2"}));
    Receive(QuestNetMsg_KillCreatureHerd(herd, kFriend, 2, false), kHost);
    EXPECT_TRUE(Condition(2).IsSatisfied());
}

// Each message here is wrong in one respect, so that a single check has to stop it. The sequence
// shares one quest, and a message wrongly accepted early would disturb the later expectations.
TEST_F(QuestNetTest, MessagesOfTheWrongKindOrSenderAreIgnored) {
    Receive(QuestNetMsg_KillCreature(Condition(0).GetId(), kFriend, 1, false), kFriend);
    Quests().ReceiveSatisfiedConditions({Condition(2).GetId()}, kStranger);
    EXPECT_FALSE(Condition(0).IsSatisfied()) << "a client judging a kill";
    EXPECT_TRUE(Quests().GetSatisfiedConditions().empty()) << "a client sending the satisfied list";
    Receive(QuestNetMsg_KillCreature(Condition(2).GetId(), kFriend, 1, false), kHost);
    EXPECT_FALSE(Condition(2).IsSatisfied()) << "a kill message naming a herd condition";
    EXPECT_EQ(dynamic_cast<Condition_KillCreatureHerd&>(Condition(2)).GetKillCount(), 0);
    // Both messages are critical, come from the host and name the stranger, which would spoil the
    // quest if the kind matched the condition.
    Receive(QuestNetMsg_KillCreature(Condition(2).GetId(), kStranger, 1, true), kHost);
    Receive(QuestNetMsg_KillAllCreaturesFromProxy(Condition(0).GetId(), kStranger, 4, true), kHost);
    EXPECT_FALSE(quest_->IsUnsolvable()) << "a critical kill elsewhere, but of another kind";
    // The message names the friend but arrives from the stranger; a conversation counts only from
    // the player who had it.
    Receive(QuestNetMsg_ConversationStart(Condition(1).GetId(), kFriend), kStranger);
    EXPECT_FALSE(Condition(1).IsSatisfied()) << "a peer speaking for another";

    gGameEngine->SetServerMode();
    // The local player is set again after the change of mode, as SetUp does after choosing client
    // mode.
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
    // This machine is now the host, so a kill reported by another player is refused even though it
    // names the local hero.
    Receive(QuestNetMsg_KillCreature(Condition(0).GetId(), hero_->GetObjectId(), 1, true), kFriend);
    EXPECT_FALSE(Condition(0).IsSatisfied()) << "only the host judges kills";
    Quests().ReceiveSatisfiedConditions({Condition(0).GetId()}, kFriend);
    EXPECT_FALSE(quest_->IsUnsolvable()) << "nor sends the satisfied list";
}

// The trigger also asks for the token "never", which the hero does not own, yet the friend's
// conversation fires it. The local hero, not the friend, becomes the target and is paid the 3.
TEST_F(QuestNetTest, AConversationOfAPartyMemberFiresTheTriggerWhateverItsOtherConditions) {
    const int32_t gold = hero_->GetMoney();
    Receive(QuestNetMsg_ConversationStart(Condition(1).GetId(), kStranger), kStranger);
    EXPECT_FALSE(Condition(1).IsSatisfied()) << "an outsider's conversation";
    Receive(QuestNetMsg_ConversationStart(Condition(1).GetId(), kFriend), kFriend);
    EXPECT_TRUE(quest_->GetStep(0)->GetTrigger(1)->HasFired());
    EXPECT_EQ(quest_->GetStep(0)->GetTrigger(1)->GetTarget(), hero_->GetObjectId());
    EXPECT_EQ(hero_->GetMoney(), gold + 3);
}

// The friend's message leaves the quest solvable and the stranger's spoils it, both sent by the
// host about the same condition.
TEST_F(QuestNetTest, ConditionsMetElsewhereSpoilCriticalQuestsHere) {
    Receive(QuestNetMsg_ConditionSatisfied(Condition(0).GetId(), kFriend), kHost);
    EXPECT_FALSE(quest_->IsUnsolvable()) << "a party member's success is ignored";
    Receive(QuestNetMsg_ConditionSatisfied(Condition(0).GetId(), kStranger), kHost);
    EXPECT_TRUE(quest_->IsUnsolvable());
    EXPECT_EQ(Quests().GetSatisfiedConditions().count(Condition(0).GetId()), 1u);
}

TEST_F(QuestNetTest, AJoiningClientMergesTheHostsSatisfiedConditions) {
    // The second id lies far outside the one loaded quest; it must not keep the first from being
    // merged.
    Quests().ReceiveSatisfiedConditions({Condition(2).GetId(), 0x7F000000u}, kHost);
    EXPECT_TRUE(quest_->IsUnsolvable());
}

TEST_F(QuestNetTest, ALonePlayersOwnMessagesComeBackAndCountNothingTwice) {
    gGameEngine->SetSinglePlayerMode();
    gGameEngine->GetPlayerManagerClient()->SetLocalPlayer(hero_->GetObjectId());
    // Reset drops the quest loaded by SetUp, so quest_ must not be used from here on.
    Quests().Reset();
    Quest* quest = Load("quests/herd.qst",
                        QuestText("Herd", {{"",
                                            {TriggerText({{"Condition_KillCreatureHerd",
                                                           [](Testing::StreamText& t) {
                                                               t.Str("creatureRecord", kWolf).Int("creatureCount", 3);
                                                               t.Str("questWindowDisplay", "");
                                                           }}},
                                                         {})}}}));
    ASSERT_NE(quest, nullptr);
    auto& herd = dynamic_cast<Condition_KillCreatureHerd&>(*quest->GetStep(0)->GetTrigger(0)->GetCondition(0));
    for (int i = 0; i < 3; ++i) {
        Monster* wolf = SpawnWolf();
        ASSERT_NE(wolf, nullptr);
        Kill(*wolf, hero_->GetObjectId());
    }
    // Three kills must give exactly 3. The player's own announcements come back as messages, and
    // they must not add to the kills already counted here.
    EXPECT_EQ(herd.GetKillCount(), 3);
    EXPECT_TRUE(herd.IsSatisfied());
    EXPECT_EQ(Quests().GetSatisfiedConditions().count(herd.GetId()), 1u) << "the announcement is recorded";
}

} // namespace
} // namespace GAME
