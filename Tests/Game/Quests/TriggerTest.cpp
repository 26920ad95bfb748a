/*
 * Checks how a trigger decides to fire, how its conditions and actions are created by class name,
 * how ids are formed, and how damaged files and saved states are read. Most tests load a small
 * quest written as text, rebuild the active triggers and drive them with quest updates; some call
 * the trigger's own Update to skip its conditions. An update first asks the enabling expression,
 * then the conditions, and a trigger that passes both executes its actions once. Log captures and
 * event logs must be created before the load or update they observe.
 */
#include "Game/Quests/Trigger.h"
#include "Game/Quests/RewardActions.h"
#include "Game/Quests/TriggerConditions.h"
#include "Tests/Game/Quests/QuestKinds.h"
#include "Tests/Support/LogCapture.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::KindText;
using Testing::QuestText;
using Testing::TriggerText;

class TriggerTest : public Testing::QuestTest {
protected:
    /// A quest of one step holding the trigger, with the active-trigger list built.
    Trigger& OneTrigger(const std::vector<KindText>& conditions, const std::vector<KindText>& actions,
                        const std::string& enabling = "") {
        // The enabling expression belongs to the step, not to the trigger. Left empty it lets the
        // trigger through; a token name holds it back until the hero owns that token.
        Quest* quest = Load("quests/one.qst", QuestText("One", {{enabling, {TriggerText(conditions, actions)}}}));
        EXPECT_NE(quest, nullptr);
        Quests().RebuildActiveTriggers();
        return *quest->GetStep(0)->GetTrigger(0);
    }
};

TEST_F(TriggerTest, ATriggerWithoutConditionsFiresOnceAndThenRaisesNoMoreUpdates) {
    Trigger& trigger = OneTrigger({}, {Testing::GiveMoney(100)});
    // Created after the load, so that it counts only what the updates below raise.
    EventLog<GameEvent_QuestUpdate> updates("GameEvent_QuestUpdate");
    const int32_t gold = hero_->GetMoney();
    Quests().Update(16);
    EXPECT_TRUE(trigger.HasFired());
    EXPECT_EQ(hero_->GetMoney(), gold + 100);
    // The update that fires the trigger reports once; the two after it must add nothing to the
    // log.
    EXPECT_EQ(updates.events.size(), 1u);
    Quests().Update(16);
    Quests().Update(16);
    EXPECT_EQ(hero_->GetMoney(), gold + 100) << "a fired trigger pays once";
    EXPECT_EQ(updates.events.size(), 1u) << "a fired trigger returns at once";
}

TEST_F(TriggerTest, ADisabledTriggerWaitsAndStillReportsEveryUpdate) {
    Trigger& trigger = OneTrigger({}, {Testing::GiveMoney(5)}, "mayPass");
    EventLog<GameEvent_QuestUpdate> updates("GameEvent_QuestUpdate");
    Quests().Update(16);
    Quests().Update(16);
    EXPECT_FALSE(trigger.HasFired());
    // One report for each of the two updates, although the trigger could not fire in either.
    EXPECT_EQ(updates.events.size(), 2u);
    // True skips the conditions, and there are none here, so the missing token is all that holds
    // the trigger back.
    trigger.Update(true);
    EXPECT_FALSE(trigger.HasFired()) << "skipping conditions does not skip the enabling expression";
    hero_->AddTriggerToken(TriggerToken("mayPass"));
    hero_->Update(0);
    // Makes sure that the token is held, so that a failure below points to the trigger and not to
    // the hero.
    ASSERT_TRUE(hero_->HasTriggerToken("mayPass"));
    Quests().Update(16);
    EXPECT_TRUE(trigger.HasFired());
}

TEST_F(TriggerTest, ConditionsAreEvaluatedInOrderAndNegationCountsAnUnmetConditionAsMet) {
    struct Case {
        const char* name;
        std::vector<KindText> conditions;
        // Speaks of "key" alone. No row gives the hero "other", so in the last row the first
        // condition holds and the second does not.
        bool owned;
        bool fires;
    };
    const std::vector<Case> cases = {
        {"owns, owned", {Testing::Owns("key")}, true, true},
        {"owns, not owned", {Testing::Owns("key")}, false, false},
        {"not owns, not owned", {Testing::Owns("key", true)}, false, true},
        {"not owns, owned", {Testing::Owns("key", true)}, true, false},
        {"both must hold", {Testing::Owns("key"), Testing::Owns("other")}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quests().Reset();
        // The hero keeps his tokens from row to row. The first row leaves him with "key", which
        // would make the second, "owns, not owned", fire.
        hero_->RemoveTriggerToken(TriggerToken("key"));
        if (c.owned) {
            hero_->AddTriggerToken(TriggerToken("key"));
            hero_->Update(0);
        }
        // Overwrites the file of the previous row; the new text is read because Reset has already
        // dropped the quest of that name.
        folder_.Write("quests/one.qst", QuestText("One", {{"", {TriggerText(c.conditions, {})}}}));
        Quest* quest = Quests().LoadQuestFile("quests/one.qst");
        ASSERT_NE(quest, nullptr);
        Quests().RebuildActiveTriggers();
        Quests().Update(16);
        // The trigger has no actions, and firing does not depend on having one.
        EXPECT_EQ(quest->GetStep(0)->GetTrigger(0)->HasFired(), c.fires);
    }
}

TEST_F(TriggerTest, SkippingConditionsFiresAnEnabledTriggerWhoseConditionsAreUnmet) {
    Trigger& trigger = OneTrigger({Testing::Owns("never")}, {Testing::GiveMoney(7)});
    const int32_t gold = hero_->GetMoney();
    // An ordinary update comes first, to show that the condition really is unmet before it is
    // skipped.
    Quests().Update(16);
    EXPECT_FALSE(trigger.HasFired());
    trigger.Update(true);
    EXPECT_TRUE(trigger.HasFired());
    EXPECT_EQ(hero_->GetMoney(), gold + 7);
}

TEST_F(TriggerTest, AnUnknownClassIsLoggedSkippedAndTheNextEntryTakesTheNextIndex) {
    // Has to exist before the quest is loaded, because unknown classes are reported while the file
    // is read.
    Testing::LogCapture log;
    Trigger& trigger = OneTrigger({{"Condition_Nonesuch"}, Testing::Owns("a"), Testing::Owns("b")},
                                  {{"action_givemoney"}, Testing::GiveMoney(1)});
    EXPECT_TRUE(log.Contains("Couldn't Find Trigger Condition : Condition_Nonesuch"));
    EXPECT_TRUE(log.Contains("Couldn't Find Trigger Action : action_givemoney")) << "names match letter for letter";
    // Three conditions were written and two are kept.
    ASSERT_EQ(trigger.GetConditionCount(), 2);
    // An id is the trigger's id with the index in its lowest bits. The skipped entry used up no
    // index, so "a" has 0 and "b" has 1, although they stood second and third in the file.
    EXPECT_EQ(trigger.GetCondition(0)->GetId(), trigger.GetId() | 0u);
    EXPECT_EQ(trigger.GetCondition(1)->GetId(), trigger.GetId() | 1u);
    ASSERT_EQ(trigger.GetActionCount(), 1);
    EXPECT_STREQ(trigger.GetAction(0)->GetTypeName(), "Action_GiveMoney");
    // An index past the end gives null, as does an unknown class name in the registry below.
    EXPECT_EQ(trigger.GetCondition(2), nullptr);
    EXPECT_EQ(ActionProducerRegistry::Instance().Create("", 1), nullptr);
}

// Every action class a quest file may name, in registration order, with whether it is executed
// again when a saved game resumes and whether it waits while a conversation is open.
TEST_F(TriggerTest, EveryActionClassIsRegisteredWithItsReplayAndConversationAnswers) {
    struct Row {
        const char* name;
        bool replayed;
        bool deferred;
    };
    // Rows are looked up by name, so their order has no effect on the result. A change to an
    // action's replay or conversation answer must be made here too.
    const std::vector<Row> rows = {
        {"Action_GiveMoney", false, true},
        {"Action_GiveItem", false, true},
        {"Action_DispenseItemFromNpc", true, true},
        {"Action_DropItemFromNpc", false, true},
        {"Action_DispenseItemFromChest", true, true},
        {"Action_TaskCreatureToLocation", true, true},
        {"Action_SpawnEntityAtLocation", false, true},
        {"Action_BoatDialog", true, true},
        {"Action_OpenDoor", true, true},
        {"Action_CloseDoor", true, true},
        {"Action_LockFixedItem", false, true},
        {"Action_UnlockFixedItem", true, true},
        {"Action_GiveAttributePoints", false, true},
        {"Action_GiveSkillPoints", false, true},
        {"Action_KillCreature", false, false},
        {"Action_GiveExp", false, true},
        {"Action_BestowTriggerToken", false, false},
        {"Action_RemoveTriggerToken", false, false},
        {"Action_RemoveItemFromInventory", false, false},
        {"Action_UpdateNPCDialog", true, false},
        {"Action_TalkNPC", false, false},
        {"Action_ClearNPCDialog", true, true},
        {"Action_LoadAmbientPlaylist", false, true},
        {"Action_LoadMusicPlaylist", false, true},
        {"Action_FadeInMusic", false, true},
        {"Action_FadeOutMusic", false, true},
        {"Action_LoadEventMusic", false, true},
        {"Action_PlaySoundEffect", false, true},
        {"Action_SetCharacterInvincible", true, false},
        {"Action_NpcPlayAnimation", false, true},
        {"Action_IlluminateNpc", true, true},
        {"Action_HideNpc", true, false},
        {"Action_ShowNpc", true, false},
        {"Action_DisableProxy", true, false},
        {"Action_ScreenFade", false, true},
        {"Action_TeleportPlayer", false, true},
        {"Action_SetTimeOfDay", false, false},
        {"Action_FadeOutEventMusic", false, true},
        {"Action_DebugText", false, false},
        {"Action_UpdateMapMarker", true, true},
        {"Action_ClearMapMarker", true, true},
        {"Action_UpdateDialogTab", true, true},
        {"Action_UpdateJournalEntry", true, true},
        {"Action_BestowQuest", false, false},
        {"Action_CompleteQuestNow", true, true},
        {"Action_SendTutorialEvent", false, true},
        {"Action_ScreenShake", false, false},
        {"Action_FireSkill", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The action is made straight from the registry without reading any fields, so both
        // answers are those of a newly created object.
        const std::unique_ptr<TriggerAction> action = ActionProducerRegistry::Instance().Create(row.name, 0x01020304);
        ASSERT_NE(action, nullptr);
        EXPECT_STREQ(action->GetTypeName(), row.name);
        // The id passed to Create is kept unchanged.
        EXPECT_EQ(action->GetId(), 0x01020304u);
        EXPECT_EQ(action->IsReplayedOnLoad(), row.replayed);
        EXPECT_EQ(action->IsDeferredDuringConversation(), row.deferred);
    }
}

TEST_F(TriggerTest, IdsFollowFilePositions) {
    Quest* first = Load("quests/a.qst", QuestText("A", {{"", {TriggerText({}, {})}}}));
    // The empty first step is there to give the second one index 1, so that the quest and step
    // parts of the ids below are not zero.
    Quest* second = Load(
        "quests/b.qst", QuestText("B", {{"", {}}, {"", {TriggerText({}, {}), TriggerText({Testing::Owns("x")}, {})}}}));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetId(), 0u);
    // Each position takes one byte, highest first: quest 1, step 1, then zeros for the trigger and
    // the condition.
    EXPECT_EQ(second->GetStep(1)->GetId(), 0x01010000u);
    // Quest 1, step 1, trigger 1, condition 0.
    EXPECT_EQ(second->GetStep(1)->GetTrigger(1)->GetCondition(0)->GetId(), 0x01010100u);
    // The step's own trigger has no position in the file, so its id lies outside the scheme.
    EXPECT_EQ(second->GetStep(1)->GetStepTrigger().GetId(), 0xFFFFFFFFu);
    // The name differs only in case, so the quest already held is returned and the new text does
    // not replace it.
    EXPECT_EQ(Load("quests/A.qst", QuestText("A again", {})), first) << "a file listed twice is one quest";
}

TEST_F(TriggerTest, ADamagedQuestFileIsRefusedAndLoggedAndTheNextTakesItsPlace) {
    // A sound quest from which each damaged one is made; it is also loaded unchanged afterwards,
    // to show that the damage is what was refused.
    const std::string whole = QuestText("Whole", {{"", {TriggerText({Testing::Owns("a")}, {Testing::GiveMoney(1)})}}});
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The second row replaces bytes 40 to 43 and keeps the total size, so the reader has to notice
    // the bad length itself. The third holds a complete quest and is refused for its surplus
    // alone.
    const std::vector<Case> cases = {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"a length running past the end", whole.substr(0, 40) + std::string("\xff\xff\xff\x7f", 4) + whole.substr(44)},
        {"bytes after the quest", whole + "left over"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quests().Reset();
        // A new capture for each row, so a message from an earlier one cannot satisfy the check.
        Testing::LogCapture log;
        EXPECT_EQ(Load("quests/damaged.qst", c.bytes), nullptr);
        EXPECT_TRUE(log.Contains("Quest file 'quests/damaged.qst' is damaged and was not loaded"));
        // The refused quest must not stay in the list, or the next would get id 1 instead of 0.
        EXPECT_EQ(Quests().GetQuestCount(), 0);
        Quest* next = Load("quests/next.qst", whole);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetId(), 0u) << "ids follow the quests held";
    }
    Testing::LogCapture log;
    // Called directly, because the Load helper is given the file's contents and this file must not
    // exist.
    EXPECT_EQ(Quests().LoadQuestFile("quests/absent.qst"), nullptr);
    EXPECT_TRUE(log.Contains("could not be opened"));
}

TEST_F(TriggerTest, AResettableConditionComesBackFromASaveUnsatisfiedAndItsTriggerUnfired) {
    KindText resettable = Testing::Owns("key");
    // Marks the condition in the quest file; the saved state below carries no such mark.
    resettable.isResettable = true;
    Trigger& trigger = OneTrigger({resettable}, {});
    // The state as saved: fired, condition satisfied.
    Testing::StreamText state;
    // The blocks must stand in the order StreamState reads them: the fired flag, the conditions,
    // the actions. The counts, 1 and 0, match the quest loaded above.
    state.Begin().Bool("hasFired", true).End();
    state.Begin().Int("conditionCount", 1).Begin().Bool("isSatisfied", true).Str("comments", "").End().End();
    state.Begin().Int("actionCount", 0).End();
    folder_.Write("state.bin", state.AsString());
    IOStreamRead reader("state.bin", IOStreamRead::kGameFile, false, 0);
    trigger.StreamState(reader);
    // The state said true for both flags. The resettable condition drops its own, and the trigger
    // must then be unfired too, or it could not wait for the condition again.
    EXPECT_FALSE(trigger.HasFired());
    EXPECT_FALSE(trigger.GetCondition(0)->IsSatisfied());
}

} // namespace
} // namespace GAME
