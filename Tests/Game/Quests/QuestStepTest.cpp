/*
 * Plays small quests to completion and checks step state, money, events and saved state. Triggers
 * normally advance by polling: a test loads a quest, rebuilds the active triggers, then hands the
 * hero tokens and updates the quests. Other tests complete a quest without its tokens, by marking
 * it unsolvable, sending a complete-now event or reading back a saved state. Event logs are opened
 * before the action whose events they count.
 */
#include "Engine/Files/IOStreamWrite.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"
#include "Tests/Support/LogCapture.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::QuestText;
using Testing::TriggerText;

class QuestStepTest : public Testing::QuestTest {
protected:
    /// Two steps: the first has two triggers waiting for tokens "a" and "b", the second one
    /// trigger waiting for "c"; each step pays through its step trigger when it completes.
    Quest& TwoSteps() {
        Quest* quest =
            Load("quests/two.qst",
                 QuestText("Two", {{"",
                                    {TriggerText({Testing::Owns("a")}, {}), TriggerText({Testing::Owns("b")}, {})},
                                    {Testing::GiveMoney(10)}},
                                   {"", {TriggerText({Testing::Owns("c")}, {})}, {Testing::GiveMoney(20)}}}));
        EXPECT_NE(quest, nullptr);
        Quests().RebuildActiveTriggers();
        return *quest;
    }
    void Give(const std::string& token) {
        // Order matters: the token goes to the hero, the hero is updated, and then the quests get
        // one update, so a trigger waiting for the token can fire before Give returns.
        hero_->AddTriggerToken(TriggerToken(token));
        hero_->Update(0);
        Quests().Update(16);
    }
};

TEST_F(QuestStepTest, AStepCompletesOnItsLastTriggerAndTheQuestWhenEveryStepHas) {
    Quest& quest = TwoSteps();
    EventLog<GameEvent_InheritQuest> inherited("GameEvent_InheritQuest");
    EventLog<GameEvent_QuestComplete> completed("GameEvent_QuestComplete");
    const int32_t gold = hero_->GetMoney();
    Give("a");
    EXPECT_FALSE(quest.GetStep(0)->IsComplete());
    EXPECT_TRUE(quest.IsStarted()) << "the first update of a trigger starts the quest";
    EXPECT_EQ(hero_->GetMoney(), gold);
    Give("b");
    EXPECT_TRUE(quest.GetStep(0)->IsComplete());
    EXPECT_EQ(quest.GetStep(0)->GetStepTrigger().GetTarget(), hero_->GetObjectId());
    EXPECT_EQ(hero_->GetMoney(), gold + 10) << "the step trigger pays the local player";
    EXPECT_EQ(quest.GetCurrentTaskText(), "tagNextTask");
    EXPECT_TRUE(inherited.events.empty()) << "an already started quest is not inherited again";
    EXPECT_TRUE(completed.events.empty());
    Give("c");
    EXPECT_TRUE(quest.IsComplete());
    ASSERT_EQ(completed.events.size(), 1u);
    EXPECT_EQ(completed.events[0].questId, quest.GetQuestId());
    EXPECT_EQ(completed.events[0].flag1, 1);
    EXPECT_EQ(completed.events[0].flag2, 1);
    EXPECT_EQ(hero_->GetMoney(), gold + 30);
    // Three token triggers fired and two step triggers paid, yet the count is 3: step triggers are
    // not listed. Entries keep firing order, so index 2 is the "c" trigger.
    ASSERT_EQ(Quests().GetFiredTriggers().size(), 3u);
    EXPECT_EQ(Quests().GetFiredTriggers()[2].stepIndex, 1);
    EXPECT_EQ(Quests().GetFiredTriggers()[2].triggerIndex, 0);
}

TEST_F(QuestStepTest, AStepWhoseExpressionDoesNotCompileNeverFires) {
    // Opened before Load because the failure is logged while the quest loads. The trigger has no
    // conditions, so the broken expression "a&(" is what holds it back in the update below.
    Testing::LogCapture log;
    Quest* quest = Load("quests/bad.qst", QuestText("Broken", {{"a&(", {TriggerText({}, {Testing::GiveMoney(5)})}}}));
    ASSERT_NE(quest, nullptr);
    EXPECT_TRUE(log.Contains("A quest step equation for Quest \"Broken\" failed.  Quest will not function."));
    Quests().RebuildActiveTriggers();
    Quests().Update(16);
    EXPECT_FALSE(quest->GetStep(0)->GetTrigger(0)->HasFired());
}

TEST_F(QuestStepTest, UnsolvableOnceMarksEverythingAndAnnouncesOnce) {
    Quest& quest = TwoSteps();
    EventLog<GameEvent_QuestUnsolvable> unsolvable("GameEvent_QuestUnsolvable");
    const int32_t gold = hero_->GetMoney();
    quest.MarkUnsolvable();
    quest.MarkUnsolvable();
    EXPECT_EQ(unsolvable.events.size(), 1u);
    EXPECT_TRUE(quest.IsComplete());
    EXPECT_TRUE(quest.IsStarted());
    EXPECT_TRUE(quest.GetStep(1)->IsComplete());
    EXPECT_TRUE(quest.GetStep(1)->GetTrigger(0)->HasFired());
    // Completing both steps normally would pay 10 + 20, so unchanged money shows that the step
    // triggers were skipped.
    EXPECT_EQ(hero_->GetMoney(), gold) << "no effects run";
}

TEST_F(QuestStepTest, CompleteNowCompletesEveryStepOnceWithTheEventsFlags) {
    Quest& quest = TwoSteps();
    EventLog<GameEvent_QuestComplete> completed("GameEvent_QuestComplete");
    const int32_t gold = hero_->GetMoney();
    GameEvent_CompleteQuestNow other;
    other.questFile = "quests/other.qst";
    other.flag1 = 1;
    EventManager::Instance()->SendEvent(other, "GameEvent_CompleteQuestNow");
    EXPECT_FALSE(quest.IsComplete());
    GameEvent_CompleteQuestNow now;
    // Differs from the loaded name "quests/two.qst" in case and slash direction and still has to
    // match. The flags are unequal, so swapped ones, or the 1 and 1 of a normal completion, would
    // show up below.
    now.questFile = "Quests\\TWO.qst";
    now.flag1 = 1;
    now.flag2 = 0;
    EventManager::Instance()->SendEvent(now, "GameEvent_CompleteQuestNow");
    EXPECT_TRUE(quest.IsComplete());
    ASSERT_EQ(completed.events.size(), 1u);
    EXPECT_EQ(completed.events[0].flag1, 1);
    EXPECT_EQ(completed.events[0].flag2, 0);
    EXPECT_EQ(hero_->GetMoney(), gold + 30) << "both step triggers ran";
    EXPECT_TRUE(quest.GetStep(0)->GetTrigger(1)->HasFired());
}

TEST_F(QuestStepTest, CompleteNowRunsTheStepTriggersButMarksTheOtherTriggersFiredWithoutTheirActions) {
    // The payments differ so that the sum tells who paid: 20 is the step trigger alone, 5 the
    // step's own trigger, 25 both.
    Quest* quest =
        Load("quests/paid.qst",
             QuestText("Paid",
                       {{"", {TriggerText({Testing::Owns("a")}, {Testing::GiveMoney(5)})}, {Testing::GiveMoney(20)}}}));
    ASSERT_NE(quest, nullptr);
    Quests().RebuildActiveTriggers();
    const int32_t gold = hero_->GetMoney();
    GameEvent_CompleteQuestNow now;
    now.questFile = "quests/paid.qst";
    now.flag1 = 1;
    now.flag2 = 1;
    EventManager::Instance()->SendEvent(now, "GameEvent_CompleteQuestNow");
    EXPECT_TRUE(quest->IsComplete());
    EXPECT_TRUE(quest->GetStep(0)->GetTrigger(0)->HasFired());
    EXPECT_EQ(hero_->GetMoney(), gold + 20) << "the step trigger pays, the step's own trigger does not";
}

TEST_F(QuestStepTest, ReadStateRebuildsCompletionAndAReplayedCompletionStillAnnounces) {
    Quest& quest = TwoSteps();
    Give("a");
    Give("b");
    Give("c");
    ASSERT_TRUE(quest.IsComplete());
    IOStreamWrite saved("", 1, false, 0);
    quest.StreamState(saved);
    // Copied with an explicit size, since binary state may hold zero bytes. After the Reset below,
    // use fresh instead of quest.
    const std::string bytes(reinterpret_cast<const char*>(saved.GetData()), saved.GetSize());

    Quests().Reset();
    Quest& fresh = TwoSteps();
    folder_.Write("state.bin", bytes);
    IOStreamRead reader("state.bin", IOStreamRead::kGameFile, false, 0);
    EventLog<GameEvent_QuestComplete> completed("GameEvent_QuestComplete");
    // The call that wrote the state also reads it. No quest update runs between loading and the
    // checks, so the completion comes from the stream and not from tokens.
    fresh.StreamState(reader);
    EXPECT_TRUE(fresh.GetStep(0)->IsComplete());
    EXPECT_TRUE(fresh.GetStep(1)->IsComplete());
    EXPECT_TRUE(fresh.IsComplete());
    EXPECT_TRUE(fresh.IsStarted());
    EXPECT_TRUE(completed.events.empty()) << "rebuilding says nothing";

    const int32_t gold = hero_->GetMoney();
    GameEvent_CompleteQuestNow replay;
    // The flags are left unset and must arrive as 0 and 0. The gold was read after the first play,
    // so a second payment of 10 or 20 would show.
    replay.questFile = "quests/two.qst";
    EventManager::Instance()->SendEvent(replay, "GameEvent_CompleteQuestNow");
    ASSERT_EQ(completed.events.size(), 1u);
    EXPECT_EQ(completed.events[0].flag1, 0);
    EXPECT_EQ(completed.events[0].flag2, 0);
    EXPECT_EQ(hero_->GetMoney(), gold) << "the completed steps do not pay again";
}

} // namespace
} // namespace GAME
