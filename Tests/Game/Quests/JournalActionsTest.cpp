/*
 * Fires journal, map marker, dialog, tutorial and quest completion actions through loaded quests
 * and checks what they announce. Make returns its trigger unfired, so a test can set a target
 * before calling Update; event logs have to exist before that call as well. The logs keep
 * collecting through fire and replay, so the counts are running totals, with the events of the
 * fire at the lower indexes. Unlocked tutorial pages and completed quests are read back as state
 * from the game engine and the quest.
 */
#include "Game/Quests/JournalActions.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

class JournalActionsTest : public Testing::QuestTest {
protected:
    /// A quest with rewards holding one trigger of the actions; answers the trigger.
    Trigger& Make(const std::vector<KindText>& actions) {
        Quests().Reset();
        Quest* quest = Load("quests/journal.qst", QuestText("Journal", {{"", {TriggerText({}, actions)}}}));
        EXPECT_NE(quest, nullptr);
        return *quest->GetStep(0)->GetTrigger(0);
    }
    // doSound is always true here, so a silent journal event can only be due to the replay.
    static KindText Journal(bool complete) {
        return {"Action_UpdateJournalEntry", [=](StreamText& t) {
                    t.Int("region", 2)
                        .Str("locationTag", "tagLoc")
                        .Str("titleTag", "tagTitle")
                        .Str("fullTextTag", "tagText");
                    t.Bool("doComplete", complete).Bool("doSound", true);
                }};
    }
};

TEST_F(JournalActionsTest, EveryJournalActionTellsTheQuestLogWhatItDoes) {
    EventLog<GameEvent_UpdateJournal> journal("GameEvent_UpdateJournal");
    EventLog<GameEvent_UpdateMapMarker> markers("GameEvent_UpdateMapMarker");
    EventLog<GameEvent_UpdateDialogTab> tabs("GameEvent_UpdateDialogTab");
    EventLog<GameEvent_InheritQuest> given("GameEvent_InheritQuest");
    Trigger& trigger =
        Make({Journal(true),
              {"Action_UpdateMapMarker",
               [](StreamText& t) {
                   t.Str("descriptionTag", "tagWhere").Str("bulletPointTag", "tagDot");
                   t.Bool("doComplete", false).Bool("doSound", true);
               }},
              {"Action_ClearMapMarker", [](StreamText& t) { t.Bool("doSound", true); }},
              {"Action_UpdateDialogTab", [](StreamText& t) { t.Str("dialogPak", "records/dialog/tab.dbr"); }},
              {"Action_BestowQuest", [](StreamText& t) { t.Str("questFile", "Quests\\Other.QST"); }},
              {"Action_SendTutorialEvent", [](StreamText& t) { t.Int("index", 3); }}});
    ASSERT_EQ(trigger.GetActionCount(), 6);
    EXPECT_TRUE(trigger.HasJournalAction());
    trigger.Update(false);
    // Quest ids are derived from the file name, so the expected id can be computed without the
    // quest object.
    const UniqueId id = Quest::IdOfFileName("quests/journal.qst");
    ASSERT_EQ(journal.events.size(), 1u);
    EXPECT_EQ(journal.events[0].questId, id);
    EXPECT_EQ(journal.events[0].region, 2);
    EXPECT_EQ(journal.events[0].fullTextTag, "tagText");
    EXPECT_TRUE(journal.events[0].doComplete);
    EXPECT_TRUE(journal.events[0].playSound);
    // Updating and clearing a marker send the same event type, in the order of the actions. The
    // update asks for sound without completion, so its middle value is 0; the clear has 1 there.
    ASSERT_EQ(markers.events.size(), 2u);
    EXPECT_EQ(markers.events[0].text1, "tagWhere");
    EXPECT_EQ(markers.events[0].values, (std::array<int32_t, 3>{0, 0, 1})) << "no sound without completion";
    EXPECT_EQ(markers.events[1].text1, "");
    EXPECT_EQ(markers.events[1].text2, "");
    EXPECT_EQ(markers.events[1].values, (std::array<int32_t, 3>{0, 1, 1}));
    ASSERT_EQ(tabs.events.size(), 1u);
    EXPECT_EQ(tabs.events[0].text, "records/dialog/tab.dbr");
    ASSERT_EQ(given.events.size(), 2u) << "the bestowed quest, then this one's first step";
    // The action names the file with a backslash and capitals, yet the id equals that of the plain
    // lower-case path.
    EXPECT_EQ(given.events[0].questId, Quest::IdOfFileName("quests/other.qst"));
    EXPECT_TRUE(gGameEngine->IsTutorialUnlocked(3));

    // Replays after loading rebuild the log silently.
    trigger.ReplayActions(hero_->GetObjectId());
    // The replay adds one journal event to the first, and two marker events to the first two.
    // Index 3 is therefore the replayed clear, whose last two values have both dropped from 1 to
    // 0.
    ASSERT_EQ(journal.events.size(), 2u);
    EXPECT_FALSE(journal.events[1].playSound);
    ASSERT_EQ(markers.events.size(), 4u);
    EXPECT_EQ(markers.events[3].values, (std::array<int32_t, 3>{0, 0, 0}));
    EXPECT_EQ(given.events.size(), 2u) << "a bestowed quest is not handed out again";
}

TEST_F(JournalActionsTest, CompletingAQuestNowIsLiveOnceAndAReplayAnnouncesWithClearFlags) {
    Quests().Reset();
    // Its only trigger waits for an item named "never" and has no actions, so the quest stays open
    // until the other quest's action completes it. Both quests must be loaded together, which Make
    // would prevent by resetting before each load.
    Quest* other = Load("quests/other.qst", QuestText("Other", {{"", {TriggerText({Testing::Owns("never")}, {})}}}));
    Quest* self = Load("quests/self.qst",
                       QuestText("Self", {{"", {TriggerText({}, {{"Action_CompleteQuestNow", [](StreamText& t) {
                                                                      t.Str("questFile", "QUESTS/other.qst");
                                                                  }}})}}}));
    ASSERT_NE(other, nullptr);
    ASSERT_NE(self, nullptr);
    EventLog<GameEvent_QuestComplete> completed("GameEvent_QuestComplete");
    Trigger& trigger = *self->GetStep(0)->GetTrigger(0);
    // The action completes the other quest during the fire, and this quest follows because its
    // only trigger is then done.
    trigger.Update(false);
    EXPECT_TRUE(other->IsComplete());
    ASSERT_EQ(completed.events.size(), 2u) << "the other quest, then this one";
    EXPECT_EQ(completed.events[0].questId, other->GetQuestId());
    EXPECT_EQ(completed.events[0].flag1, 1);
    // The replay adds a single completion event, the third in all. Its first flag is 0, where the
    // live event carried 1.
    trigger.ReplayActions(0);
    ASSERT_EQ(completed.events.size(), 3u);
    EXPECT_EQ(completed.events[2].flag1, 0);
    EXPECT_EQ(completed.events[2].flag2, 0);
}

TEST_F(JournalActionsTest, ATutorialPageFiredForAnotherPlayerStaysLocked) {
    Trigger& trigger = Make({{"Action_SendTutorialEvent", [](StreamText& t) { t.Int("index", 5); }}});
    // The target has to be set before Update, because the action runs during that call. Without a
    // target, as in the journal test with page 3, the same action unlocks the page.
    trigger.SetTarget(0x30000007);
    trigger.Update(false);
    EXPECT_FALSE(gGameEngine->IsTutorialUnlocked(5));
    EXPECT_EQ(trigger.GetAction(0)->BuildDescription(), "Send Index {B5} to tutorial system");
}

} // namespace
} // namespace GAME
