/*
 * Messages, replies and notices that wait inside the rules until something collects them are
 * checked here. The first tests drive a bare MessageQueue, where questions and the replies to them
 * are kept apart and matched by type. The later ones go through GameEngine, which puts its own
 * questions into the same queue and looks for the replies in Update. A test plays the part of the
 * screen by removing the shown message and adding a reply. The last test checks what ClearGame
 * takes out of this shared state and what it leaves.
 */
#include "Game/Rules/MessageQueue.h"

#include "Engine/Text/LocalizationManager.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Game/Rules/GameEngineFixture.h"

namespace GAME {
namespace {

using Testing::GameEngineTest;

// A taken reply is one 64-bit value with the type in the low 32 bits and the answer in bit 32. A
// yes to type 5 reads as 0x100000005, a no to type 4 as plain 4.
TEST(MessageQueueTest, RepliesAreTakenByTypeOldestFirst) {
    MessageQueue queue;
    queue.AddReply(5, true);
    queue.AddReply(4, false);
    queue.AddReply(5, false);
    EXPECT_EQ(queue.CountReplies(5), 2u);
    EXPECT_EQ(queue.CountReplies(4), 1u);
    EXPECT_EQ(queue.CountReplies(12), 0u);

    // The reply of type 4 lies between the two of type 5, so taking has to search by type; popping
    // the oldest reply would return a 5 here.
    const uint64_t ban = queue.TakeReply(4);
    EXPECT_EQ(static_cast<uint32_t>(ban), 4u);
    EXPECT_FALSE(ReplyAnswer(ban));
    // Both replies of type 5 stay, in their order.
    const uint64_t first = queue.TakeReply(5);
    EXPECT_EQ(first, (uint64_t{1} << 32) | 5u);
    EXPECT_TRUE(ReplyAnswer(first));
    EXPECT_FALSE(ReplyAnswer(queue.TakeReply(5)));
    EXPECT_EQ(queue.TakeReply(5), 0u); // none left reads as no answer yet
}

TEST(MessageQueueTest, MessagesAreShownInArrivalOrder) {
    MessageQueue queue;
    queue.RemoveFirst(); // nothing to remove
    // The three numbers and flags that matter are passed in the order buttons, layer, type, and
    // the types run 5, 12, 4 so that sorting by type would not pass for arrival order.
    queue.AddMessage(MessageButtons::YesOrNo, 0, 5, L"open?", true, true);
    queue.AddMessage(MessageButtons::Confirm, 1, 12, L"joined", false, false);
    queue.AddMessage(MessageButtons::Confirm, 0, 4, L"third", true, false);
    ASSERT_EQ(queue.GetCount(), 3u);
    // Read this only until the next RemoveFirst. The entry it may refer to is gone after that,
    // which is why the later checks call GetFirst again.
    const QueuedMessage& first = queue.GetFirst();
    EXPECT_EQ(first.text, L"open?");
    EXPECT_EQ(first.buttons, MessageButtons::YesOrNo);
    EXPECT_EQ(first.type, 5);
    EXPECT_TRUE(first.capturesInput);
    EXPECT_TRUE(first.closeButton);
    queue.RemoveFirst();
    EXPECT_EQ(queue.GetFirst().text, L"joined");
    EXPECT_EQ(queue.GetFirst().layer, 1);
    queue.RemoveFirst();
    EXPECT_EQ(queue.GetFirst().text, L"third");

    queue.AddReply(4, true);
    queue.AddReply(5, true);
    // Removing a type clears both sides of the queue. The one message left is of type 4, so the
    // count drops to 0, and the reply to 4 goes with it while the reply to 5 stays.
    queue.RemoveType(4);
    EXPECT_EQ(queue.GetCount(), 0u);
    EXPECT_EQ(queue.CountReplies(4), 0u);
    EXPECT_EQ(queue.CountReplies(5), 1u);
}

// The queued message holds finished text, not the tag. The sixth argument of AddMessageTag is a
// player id: 4 finds Astrid in the client's list and puts her name in place of %t0, while 0 names
// no player and leaves the notice as written.
TEST_F(GameEngineTest, ATaggedMessageShowsTheTagsTextAndWithAPlayerItsName) {
    GameEngine& rules = Make();
    LocalizationManager& texts = LocalizationManager::Instance();
    texts.ParseLine("SimpleStringFormat=%s0", "test.txt", LocalizationManager::Table::Main);
    texts.ParseLine("tagQueueTestNotice=The gate is shut.", "test.txt", LocalizationManager::Table::Main);
    texts.ParseLine("tagQueueTestInvite=%t0 asks to trade.", "test.txt", LocalizationManager::Table::Main);
    PlayerNetBasicInfo astrid;
    astrid.PlayerId = 4;
    astrid.Name = L"Astrid";
    // The name is looked up by id in this list, so it is filled before a message refers to player
    // 4.
    rules.GetPlayerManagerClient()->SetPlayerList({astrid});

    MessageQueue& queue = rules.GetMessageQueue();
    queue.AddMessageTag(MessageButtons::Confirm, 0, 12, "tagQueueTestNotice", true, 0, true);
    queue.AddMessageTag(MessageButtons::YesOrNo, 0, 3, "tagQueueTestInvite", true, 4, false);
    ASSERT_EQ(queue.GetCount(), 2u);
    EXPECT_EQ(queue.GetFirst().text, L"The gate is shut.");
    EXPECT_EQ(queue.GetFirst().type, 12);
    queue.RemoveFirst();
    EXPECT_EQ(queue.GetFirst().text, L"Astrid asks to trade.");
    EXPECT_EQ(queue.GetFirst().buttons, MessageButtons::YesOrNo);
}

// A repeat must match the last notice in both kind and lines. The single-text call and the call
// with a list of one line count as the same, so the third notice is dropped only when the list has
// no second line.
TEST_F(GameEngineTest, NotificationsDropARepeatOfTheLastOne) {
    GameEngine& rules = Make();
    rules.AddNotification(6, L"Ada joined", false);
    rules.AddNotification(6, L"Ada joined", false);
    EXPECT_EQ(rules.GetNotificationCount(), 1u);
    rules.AddNotification(3, L"Ada joined", false); // another kind is another notice
    EXPECT_EQ(rules.GetNotificationCount(), 2u);
    rules.AddNotificationLines(3, {L"Ada joined"}, false);
    EXPECT_EQ(rules.GetNotificationCount(), 2u);
    rules.AddNotificationLines(3, {L"Ada joined", L"second line"}, false);
    EXPECT_EQ(rules.GetNotificationCount(), 3u);

    // With true as the last argument the waiting notices are dropped first, so the count goes from
    // 3 to 1 instead of 4.
    rules.AddNotification(1, L"only this", true);
    ASSERT_EQ(rules.GetNotificationCount(), 1u);
    const Notification taken = rules.TakeFirstNotification();
    EXPECT_EQ(taken.kind, 1);
    EXPECT_EQ(taken.lines, std::vector<std::wstring>{L"only this"});
    EXPECT_EQ(rules.GetNotificationCount(), 0u);
}

TEST_F(GameEngineTest, ChatAndPartyInboxesDrainInOrder) {
    GameEngine& rules = Make();
    // The stale entry shows that taking replaces the caller's vector and does not append to it,
    // even when no chat line is waiting.
    std::vector<ChatLine> lines{{L"stale", L"stale", 0}};
    rules.TakeChatLines(lines);
    EXPECT_TRUE(lines.empty());
    rules.AddChatLine(L"Ada", L"hello", 1);
    rules.AddChatLine(L"Bo", L"hi", 2);
    rules.TakeChatLines(lines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].sender, L"Ada");
    EXPECT_EQ(lines[1].line, L"hi");
    EXPECT_EQ(lines[1].channel, 2u);
    // Lines are handed over once: a second take finds the inbox empty and clears the two lines
    // from before.
    rules.TakeChatLines(lines);
    EXPECT_TRUE(lines.empty());

    rules.PushPartyNotice(0x10000003u, 1);
    rules.PushPartyNotice(0x20000004u, 0);
    ASSERT_EQ(rules.GetPartyNoticeCount(), 2u);
    EXPECT_EQ(rules.PopPartyNotice().playerId, 0x10000003u);
    const PartyNotice second = rules.PopPartyNotice();
    EXPECT_EQ(second.playerId, 0x20000004u);
    EXPECT_EQ(second.flag, 0);
    EXPECT_EQ(rules.GetPartyNoticeCount(), 0u);
}

// The ban target stays pending across updates until a reply of the ban's own type arrives. Taking
// the question off the screen does not settle it.
TEST_F(GameEngineTest, TheBanQuestionWaitsForItsAnswer) {
    GameEngine& rules = Make();
    rules.AskBanPlayer(0x20000007u, true);
    ASSERT_EQ(rules.GetMessageQueue().GetCount(), 1u);
    const QueuedMessage& question = rules.GetMessageQueue().GetFirst();
    EXPECT_EQ(question.type, GameEngine::kBanQuestionType);
    EXPECT_EQ(question.buttons, MessageButtons::YesOrNo);
    EXPECT_TRUE(question.capturesInput);
    EXPECT_TRUE(question.closeButton);
    EXPECT_EQ(question.layer, 0);
    EXPECT_EQ(rules.GetPendingBanTarget(), 0x20000007u);

    rules.Update(16); // no answer yet: still pending
    EXPECT_EQ(rules.GetPendingBanTarget(), 0x20000007u);
    rules.GetMessageQueue().RemoveFirst();
    // Update must pick replies by type: this one has to leave the ban pending and still be in the
    // queue at the end for the portal question to collect.
    rules.GetMessageQueue().AddReply(GameEngine::kPortalQuestionType, true); // not the ban's
    rules.Update(16);
    EXPECT_EQ(rules.GetPendingBanTarget(), 0x20000007u);
    // A no also ends the question: the target returns to 0 and the reply is used up, so it cannot
    // answer a later ban question.
    rules.GetMessageQueue().AddReply(GameEngine::kBanQuestionType, false);
    rules.Update(16);
    EXPECT_EQ(rules.GetPendingBanTarget(), 0u);
    EXPECT_EQ(rules.GetMessageQueue().CountReplies(GameEngine::kBanQuestionType), 0u);
    EXPECT_EQ(rules.GetMessageQueue().CountReplies(GameEngine::kPortalQuestionType), 1u);
}

// ClearGame removes the questions tied to the game being left, along with their replies, and keeps
// other entries. The message of type 12 and the reply of type 0 stand for those others, so
// emptying the whole queue would fail here.
TEST_F(GameEngineTest, ClearingTheGameDropsItsOpenQuestions) {
    GameEngine& rules = Make();
    rules.AskBanPlayer(0x20000007u, true);
    rules.GetMessageQueue().AddMessage(MessageButtons::YesOrNo, 0, GameEngine::kPortalQuestionType, L"portal?", true,
                                       true);
    rules.GetMessageQueue().AddMessage(MessageButtons::Confirm, 0, 12, L"kept", true, true);
    // A yes left behind would be taken as the answer to the next ban question, though it was given
    // for this one.
    rules.GetMessageQueue().AddReply(GameEngine::kBanQuestionType, true);
    rules.GetMessageQueue().AddReply(0, true);
    rules.AddJoinedMonster(0x00000010u);
    rules.AddPortal(WorldCoords(), 0x10000001u, 0x10000050u, "Valley");
    // A party invitation on screen, one waiting behind it, and a trade invitation.
    PartyManager& parties = *rules.GetPartyManager();
    const auto invite = [&](uint32_t inviter) {
        GameEvent_InviteToParty event;
        event.inviterId = inviter;
        parties.OnInvite(event);
    };
    invite(0x20000008u);
    invite(0x30000009u);
    rules.GetMessageQueue().AddMessage(MessageButtons::YesOrNo, 0, TradeManager::kInviteQuestionType, L"trade?", true,
                                       true);
    rules.GetMessageQueue().AddReply(PartyManager::kInviteQuestionType, true);

    rules.ClearGame();
    EXPECT_EQ(rules.GetPendingBanTarget(), 0u);
    ASSERT_EQ(rules.GetMessageQueue().GetCount(), 1u);
    EXPECT_EQ(rules.GetMessageQueue().GetFirst().text, L"kept");
    EXPECT_EQ(rules.GetMessageQueue().CountReplies(GameEngine::kBanQuestionType), 0u);
    EXPECT_EQ(rules.GetMessageQueue().CountReplies(PartyManager::kInviteQuestionType), 0u);
    EXPECT_EQ(rules.GetMessageQueue().CountReplies(0), 1u);
    EXPECT_TRUE(rules.GetJoinedMonsters().empty());
    EXPECT_TRUE(rules.GetPortals().empty());
    EXPECT_FALSE(rules.HasPendingPortal());
    EXPECT_FALSE(parties.IsInvitationShown());
    // An invitation of the next game is asked at once, and the one that waited is not asked.
    invite(0x20000010u);
    // If the old invitation still counted as shown, this one would wait behind it and the queue
    // would stay at 1 message instead of 2.
    EXPECT_TRUE(parties.IsInvitationShown());
    ASSERT_EQ(rules.GetMessageQueue().GetCount(), 2u);
    EXPECT_EQ(rules.GetMessageQueue().GetMessages().back().type, PartyManager::kInviteQuestionType);
    rules.GetMessageQueue().RemoveType(PartyManager::kInviteQuestionType);
    // Answering makes Update ask the next waiting invitation. Had the one from 0x30000009 survived
    // the clear, it would appear now and the count would be 2.
    rules.GetMessageQueue().AddReply(PartyManager::kInviteQuestionType, false);
    parties.Update();
    EXPECT_FALSE(parties.IsInvitationShown()) << "nothing waited behind it";
    EXPECT_EQ(rules.GetMessageQueue().GetCount(), 1u);
}

} // namespace
} // namespace GAME
