/*
 * Drives the quest repository through its direct calls: updates, scheduled conditions, searches by
 * id and class, kill listeners and Reset. Most tests load a small quest from text, change its
 * state by hand or by a kill, and read the result from the quest or the repository. Loading alone
 * activates no triggers, so the tests that need Update to fire one call RebuildActiveTriggers
 * first. The last test leaves quests aside and follows the events of a quest location from
 * creation to destruction.
 */
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/Trigger.h"
#include "Game/Quests/TriggerConditions.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::QuestText;
using Testing::TriggerText;

class QuestRepositoryTest : public Testing::QuestTest {};

// The trigger has no conditions, so the first Update fires it and its two actions part ways: the
// token is given at once and the money is held until EndConversation.
TEST_F(QuestRepositoryTest, DeferrableActionsWaitForTheConversationToEndOthersRunAtOnce) {
    Quest* quest =
        Load("quests/talk.qst",
             QuestText("Talk", {{"", {TriggerText({}, {Testing::GiveMoney(40), Testing::Bestow("spoke")})}}}));
    ASSERT_NE(quest, nullptr);
    Quests().RebuildActiveTriggers();
    const int32_t gold = hero_->GetMoney();
    // The conversation has to be open before Update, because that call fires the trigger and
    // decides whether its money is held back.
    Quests().SetConversationActive(true);
    Quests().Update(16);
    hero_->Update(0);
    EXPECT_TRUE(hero_->HasTriggerToken("spoke")) << "a token is not held back";
    EXPECT_EQ(hero_->GetMoney(), gold) << "a reward waits while the window is open";
    EXPECT_EQ(Quests().GetDeferredActionCount(), 1u);
    Quests().Update(16);
    EXPECT_EQ(hero_->GetMoney(), gold);
    Quests().EndConversation();
    EXPECT_EQ(hero_->GetMoney(), gold + 40);
    // One more Update after the payment shows that the deferred action was removed when it ran and
    // does not pay 40 a second time.
    Quests().Update(16);
    EXPECT_EQ(hero_->GetMoney(), gold + 40);
}

TEST_F(QuestRepositoryTest, TimedConditionsCountDownAndAnEarlierSatisfactionIsNotRepeated) {
    Quest* quest =
        Load("quests/timed.qst", QuestText("Timed", {{"",
                                                      {TriggerText({Testing::Owns("x")}, {Testing::GiveMoney(1)}),
                                                       TriggerText({Testing::Owns("y")}, {})}}}));
    ASSERT_NE(quest, nullptr);
    Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
    TriggerCondition& early = *quest->GetStep(0)->GetTrigger(1)->GetCondition(0);
    // The delay is in seconds while Update takes milliseconds: after 400 the 0.5 seconds still
    // have 0.1 left, and the next 100 use them up.
    Quests().ScheduleConditionSatisfied(trigger.GetCondition(0), 0.5f);
    Quests().ScheduleConditionSatisfied(&early, 0.5f);
    Quests().Update(400);
    EXPECT_FALSE(trigger.GetCondition(0)->IsSatisfied());
    // Satisfying this condition before its time runs out makes the scheduled entry stale. The
    // event log is opened afterwards, so it counts only what the second Update sends.
    early.SetSatisfied(true);
    EventLog<GameEvent_QuestUpdate> updates("GameEvent_QuestUpdate");
    Quests().Update(100);
    EXPECT_TRUE(trigger.GetCondition(0)->IsSatisfied());
    EXPECT_EQ(updates.events.size(), 1u) << "only the condition still unsatisfied updates its trigger";
}

// The first two calls are equal and leave one record; the third differs only in its target, 8
// instead of 7, and adds the second.
TEST_F(QuestRepositoryTest, FiredTriggersAreRecordedOncePerTarget) {
    const UniqueId id(1, 2, 3, 4);
    Quests().RecordFiredTrigger(id, 0, 1, 7);
    Quests().RecordFiredTrigger(id, 0, 1, 7);
    Quests().RecordFiredTrigger(id, 0, 1, 8);
    EXPECT_EQ(Quests().GetFiredTriggers().size(), 2u);
}

TEST_F(QuestRepositoryTest, ActionsAreFoundByIdAndAnIdOutsideAnyListFindsNothing) {
    Quest* quest = Load("quests/ids.qst", QuestText("Ids", {{"", {TriggerText({}, {Testing::GiveMoney(1)})}}}));
    ASSERT_NE(quest, nullptr);
    TriggerAction* action = quest->GetStep(0)->GetTrigger(0)->GetAction(0);
    EXPECT_EQ(Quests().GetActionById(action->GetId()), action);
    // The first four ids each set a different byte to 1, and the last sets every bit. With one
    // quest, step, trigger and action loaded, only index 0 exists at each level.
    for (uint32_t id : {0x01000000u, 0x00010000u, 0x00000100u, 0x00000001u, 0xFFFFFFFFu}) {
        EXPECT_EQ(Quests().GetActionById(id), nullptr) << std::hex << id;
    }
}

// The search by class walks every trigger of every step: the flags pick the unfired or the fired
// triggers and, for conditions, the satisfied or the unsatisfied ones.
TEST_F(QuestRepositoryTest, ActionsAndConditionsAreFoundByClassAmongTheTriggersTheFlagsPick) {
    Quest* quest = Load("quests/find.qst",
                        QuestText("Find", {{"", {TriggerText({Testing::Owns("x")}, {Testing::GiveMoney(1)})}},
                                           {"", {TriggerText({Testing::Owns("y")}, {Testing::GiveMoney(2)})}}}));
    ASSERT_NE(quest, nullptr);
    Trigger& fired = *quest->GetStep(0)->GetTrigger(0);
    Trigger& waiting = *quest->GetStep(1)->GetTrigger(0);
    // The states are crossed on purpose: the fired trigger keeps an unsatisfied condition and the
    // unfired one gets a satisfied condition, so confusing the two pairs of flags changes the
    // result. No Update runs, so the states stay as set.
    fired.SetHasFired(true);
    waiting.GetCondition(0)->SetSatisfied(true);
    using R = QuestRepository;
    const auto actions = [&](uint32_t flags) { return Quests().FindActions("Action_GiveMoney", flags); };
    EXPECT_EQ(actions(R::kUnfiredTriggers), std::vector<TriggerAction*>{waiting.GetAction(0)});
    EXPECT_EQ(actions(R::kFiredTriggers), std::vector<TriggerAction*>{fired.GetAction(0)});
    // The comparison includes the order: step 0 comes before step 1.
    EXPECT_EQ(actions(R::kUnfiredTriggers | R::kFiredTriggers),
              (std::vector<TriggerAction*>{fired.GetAction(0), waiting.GetAction(0)}));
    EXPECT_TRUE(Quests().FindActions("Action_GiveExp", R::kUnfiredTriggers | R::kFiredTriggers).empty());

    const uint32_t all = R::kUnfiredTriggers | R::kFiredTriggers;
    const auto conditions = [&](uint32_t flags) {
        return Quests().FindConditions("Condition_OwnsTriggerToken", flags);
    };
    EXPECT_EQ(conditions(all | R::kSatisfied), std::vector<TriggerCondition*>{waiting.GetCondition(0)});
    EXPECT_EQ(conditions(all | R::kUnsatisfied), std::vector<TriggerCondition*>{fired.GetCondition(0)});
    // No fired trigger has a satisfied condition, so the result is empty although each flag alone
    // would match something.
    EXPECT_EQ(conditions(R::kFiredTriggers | R::kSatisfied), std::vector<TriggerCondition*>{});
    EXPECT_EQ(conditions(R::kUnfiredTriggers | R::kSatisfied | R::kUnsatisfied),
              std::vector<TriggerCondition*>{waiting.GetCondition(0)});
}

TEST_F(QuestRepositoryTest, ResetDropsEverythingIncludingMessagesOfTheEndedGame) {
    Quest* quest = Load("quests/reset.qst", QuestText("Reset", {{"", {TriggerText({}, {Testing::GiveMoney(3)})}}}));
    ASSERT_NE(quest, nullptr);
    // The id is copied now because the quest is gone after Reset.
    const UniqueId id = quest->GetQuestId();
    Quests().RebuildActiveTriggers();
    Quests().SetConversationActive(true);
    // With the conversation open, this Update fires the trigger and leaves its money as a deferred
    // action, so Reset has one to drop.
    Quests().Update(16);
    Quests().DeferQuestNetMsg(QuestNetMsg_ConversationStart(0, hero_->GetObjectId()), 0);
    EventLog<GameEvent_QuestReset> resets("GameEvent_QuestReset");
    Quests().Reset();
    EXPECT_EQ(resets.events.size(), 1u);
    EXPECT_EQ(Quests().FindQuest(id), nullptr);
    EXPECT_EQ(Quests().GetQuestCount(), 0);
    EXPECT_EQ(Quests().GetDeferredActionCount(), 0u);
    EXPECT_EQ(Quests().GetDeferredMessageCount(), 0u);
    EXPECT_FALSE(Quests().IsConversationActive());
    EXPECT_TRUE(Quests().GetActiveTriggers().empty());
}

// The wolf has a listener for its own record and also a proxy name, so its kill satisfies the
// first condition and never reaches the proxy's listeners. The cub's record has no listener, so
// its kills go to the proxy's.
TEST_F(QuestRepositoryTest, AKillReachesItsCreaturesListenersAndOnlyThem) {
    const char* proxy = "records/proxies/wolfden.dbr";
    Quest* quest =
        Load("quests/hunt.qst",
             QuestText("Hunt",
                       {{"", {TriggerText({Testing::Kill(kWolf)}, {}), TriggerText({Testing::KillAll(proxy)}, {})}}}));
    ASSERT_NE(quest, nullptr);
    Monster* wolf = SpawnWolf();
    ASSERT_NE(wolf, nullptr);
    wolf->SetSpawnProxyName(proxy);
    Kill(*wolf, hero_->GetObjectId());
    EXPECT_TRUE(quest->GetStep(0)->GetTrigger(0)->GetCondition(0)->IsSatisfied());
    EXPECT_EQ(quest->GetStep(0)->GetTrigger(0)->GetTarget(), hero_->GetObjectId());
    EXPECT_EQ(quest->GetStep(0)->GetTrigger(0)->GetSecondaryTarget(), wolf->GetObjectId());
    EXPECT_FALSE(quest->GetStep(0)->GetTrigger(1)->GetCondition(0)->IsSatisfied())
        << "the proxy's listeners hear only of creatures nobody listens to";

    folder_.Write("records/creature/monster/cub.dbr", "Class,Monster,\n");
    Monster* cub = Track(ObjectManager::Instance().CreateObjectFromFile<Monster>("records/creature/monster/cub.dbr"));
    ASSERT_NE(cub, nullptr);
    cub->SetSpawnProxyName(proxy);
    // The proxy condition needs the whole group: the first kill is one of two, the second
    // completes it. The same cub object serves for both.
    cub->SetSpawnGroupSize(2);
    Kill(*cub, hero_->GetObjectId());
    EXPECT_FALSE(quest->GetStep(0)->GetTrigger(1)->GetCondition(0)->IsSatisfied()) << "one of a pool of two";
    Kill(*cub, hero_->GetObjectId());
    EXPECT_TRUE(quest->GetStep(0)->GetTrigger(1)->GetCondition(0)->IsSatisfied());
}

} // namespace
} // namespace GAME

#include "Game/Quests/QuestLocation.h"

namespace GAME {
namespace {

TEST_F(QuestRepositoryTest, AQuestLocationAnnouncesItsLifeAndStaysUnseen) {
    folder_.Write("records/quests/ford.dbr", "Class,QuestLocation,\n");
    // The logs are opened before the object is created, since the spawn event is sent during
    // creation.
    Testing::EventLog<GameEvent_GenericEntitySpawn> spawned("GameEvent_GenericEntitySpawn");
    Testing::EventLog<GameEvent_GenericEntityInitialUpdate> updated("GameEvent_GenericEntityInitialUpdate");
    Testing::EventLog<GameEvent_GenericEntityDestroy> destroyed("GameEvent_GenericEntityDestroy");
    auto* ford = ObjectManager::Instance().CreateObjectFromFile<QuestLocation>("records/quests/ford.dbr");
    ASSERT_NE(ford, nullptr);
    EXPECT_EQ(ford->GetMeshName(), QuestLocation::kMesh);
    ASSERT_EQ(spawned.events.size(), 1u);
    EXPECT_EQ(spawned.events[0].recordName, "records/quests/ford.dbr");
    EXPECT_EQ(spawned.events[0].objectId, ford->GetObjectId());
    ford->InitialUpdate();
    EXPECT_FALSE(ford->IsVisible());
    EXPECT_EQ(updated.events.size(), 1u);
    // The id is taken while the object exists, for comparison with the event that its destruction
    // sends.
    const uint32_t id = ford->GetObjectId();
    ObjectManager::Instance().DestroyObject(ford);
    // DestroyObject is followed by a pass over the pending objects, and the destroy event is
    // checked only after both.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    ASSERT_EQ(destroyed.events.size(), 1u);
    EXPECT_EQ(destroyed.events[0].objectId, id);
}

} // namespace
} // namespace GAME
