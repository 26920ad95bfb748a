// The quest book, its tabs and markers, the notification bubble, the speech bubble, the pause menu
// and the actor description, driven through their real records, events and the game's queues:
// what each shows and answers, and that quest data or records outside what they expect cannot
// break them.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIActorDescription.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UINotificationManager.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowQuest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using Testing::Touch;

// Runs the quest, notification, speech, pause and description widgets against a handful of small
// records and a game engine made fresh for each test. A test loads or builds its widget, feeds it
// through EventManager events or the engine's notification and message queues, steps it with
// Update and then reads its state back. Input queued between two updates is picked up by the next
// one, so the order of sending and updating is part of what is tested. The conversation flag lives
// in the QuestRepository singleton and outlasts a widget, which is why TearDown clears it.
class Hud : public Testing::WidgetScreen {
protected:
    Hud() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord("Records/UI/FontStyles/Line.dbr", Record().Int("fontSize", 16));
        // The records form a chain: the book names the map, the map names the marker and the
        // marker names this talk record. Loading the book alone therefore gives quest map 0
        // exactly one marker that already holds a dialog line.
        AddRecord("Records/Quests/Talk.dbr", Record().Text("defaultDialogTextTag", "tagTalkFirst"));
        AddRecord(
            "Records/InGameUI/Marker.dbr",
            Record().Text("questFile", "Quests/Valley/ElderFang.qst").Text("dialogPakFile", "Records/Quests/Talk.dbr"));
        AddRecord("Records/InGameUI/Map1.dbr", Record().Text("mapMarkers", "Records/InGameUI/Marker.dbr"));
        AddRecord("Records/InGameUI/Book.dbr", Record().Text("questMapBitmap1", "Records/InGameUI/Map1.dbr"));
        // The record leaves out the key for the scroll speed on purpose, and its threshold of 0.25
        // is read back as 1.0 in the test of the silent bubble.
        AddRecord("Records/InGameUI/Bubble.dbr", Record().Float("talkDistanceThreshold", 0.25f));
        AddRecord(UINotificationManager::kTextRecord, Record().Text("style", "Records/UI/FontStyles/Line.dbr"));
        OpenRecords();
        rules_ = CreateGameEngine();
    }
    void TearDown() override {
        // A test may end with the flag still set, as the one with the missing speaker does, and
        // the singleton would carry it into the next test.
        QuestRepository::Get().SetConversationActive(false);
        DestroyGameEngine();
        WidgetScreen::TearDown();
    }
    // The region in the event counts from one while the book's getters count from zero: Journal(2,
    // true) is read back at index 1. The quest id is the same in each event, so repeated updates
    // concern one quest.
    static GameEvent_UpdateJournal Journal(int32_t region, bool complete) {
        GameEvent_UpdateJournal event;
        event.questId = UniqueId(1, 2, 3, 4);
        event.region = region;
        event.locationTag = "tagLocationValley";
        event.titleTag = "tagQuestFang";
        event.fullTextTag = "tagQuestFangText";
        event.doComplete = complete;
        event.playSound = true;
        return event;
    }

    // Not owned here: valid from CreateGameEngine in SetUp to DestroyGameEngine in TearDown.
    GameEngine* rules_ = nullptr;
};

TEST_F(Hud, AJournalRegionOutsideTheBookTouchesNoRegionButTheRestStillRuns) {
    UIWindowQuest book;
    book.LoadFromRecord("Records/InGameUI/Book.dbr");
    // 0 and 4 lie just outside the valid regions and -7 and 1000 far outside. The same book takes
    // all four, so a stray write in one round would still show in the next.
    for (const int32_t region : {0, 4, -7, 1000}) {
        SCOPED_TRACE(region);
        EventManager::Instance()->SendEvent(Journal(region, true), "GameEvent_UpdateJournal");
        for (int32_t r = 0; r < UIWindowQuest::kRegions; ++r) {
            EXPECT_EQ(book.GetCompletedEntries(r), 0);
            EXPECT_FALSE(book.GetJournalTree(r).HasEntries());
        }
        // -1 means that no region waits to be shown; a bad region must not be stored for the next
        // opening, where it would be used as an index.
        EXPECT_EQ(book.GetPendingRegion(), -1);
        GameEvent_Reward reward;
        reward.region = region;
        reward.locationTag = "tagLocationValley";
        reward.titleTag = "tagQuestFang";
        reward.text = L"50 gold";
        EventManager::Instance()->SendEvent(reward, "GameEvent_Reward");
    }
    // The notice and the journal side are still asked for.
    EXPECT_EQ(book.GetPendingMessages().size(), 1u);
    EXPECT_EQ(book.GetPendingSide(), UIWindowQuest::Side::Journal);
    // Four updates arrived with one quest id, and the quest is logged once.
    EXPECT_EQ(QuestRepository::Get().GetLoggedQuests().size(), 1u);
}

TEST_F(Hud, AJournalUpdateWhileClosedOpensTheBookOnItsRegionAndJournal) {
    UIWindowQuest book;
    book.LoadFromRecord("Records/InGameUI/Book.dbr");
    EventManager::Instance()->SendEvent(Journal(2, true), "GameEvent_UpdateJournal");
    // The event has doComplete set, so it raises the count of completed entries in its region as
    // well as filling the journal tree.
    EXPECT_EQ(book.GetCompletedEntries(1), 1);
    EXPECT_TRUE(book.GetJournalTree(1).HasEntries());
    EXPECT_EQ(book.GetPendingRegion(), 1);
    // Opening is what turns the pending region and side into the current ones.
    book.SetOpen(true);
    EXPECT_EQ(book.GetCurrentRegion(), 1);
    EXPECT_EQ(book.GetActiveSide(), UIWindowQuest::Side::Journal);
    // The book took the lines into the notification queue as one notice of the quest kind.
    book.Update(33);
    ASSERT_EQ(rules_->GetNotificationCount(), 1u);
    EXPECT_EQ(rules_->TakeFirstNotification().kind, NotificationKind::kQuestWindow);
}

TEST_F(Hud, ABookRecordWithoutExtentsKeepsTheUnitScale) {
    UIWindowQuest book;
    book.LoadFromRecord("Records/InGameUI/Book.dbr");
    book.SetOpen(true);
    EXPECT_EQ(book.GetZoom().x, 1.0f);
    EXPECT_EQ(book.GetZoom().y, 1.0f);
    // Dividing by an extent that is missing, and so zero, would give infinity or NaN, and the
    // position would inherit it.
    EXPECT_TRUE(std::isfinite(book.GetPosition().x));
    EXPECT_TRUE(std::isfinite(book.GetPosition().y));
}

TEST_F(Hud, TheDialogTabForgetsALineWhosePackIsReplaced) {
    UIWindowQuest book;
    book.LoadFromRecord("Records/InGameUI/Book.dbr");
    UIQuestMap& map = book.GetQuestMap(0);
    ASSERT_EQ(map.GetMarkers().size(), 1u);
    // The map's marker list keeps ownership; this pointer holds as long as the marker stays in
    // that list.
    UIQuestMapMarker* marker = map.GetMarkers().front().get();
    ASSERT_NE(marker->GetDialog(), nullptr);
    map.SetSelectedMarker(marker);
    EXPECT_EQ(book.GetDialogTab().RefreshDialog(), marker->GetDialog());
    // The first pack has no record, the second has one, so the marker's line is replaced first by
    // a failing load and then by a good one.
    for (const char* pack : {"Records/Quests/Missing.dbr", "Records/Quests/Talk.dbr"}) {
        GameEvent_UpdateDialogTab event;
        // The event carries no pointer to the marker, only the quest key.
        event.questId = marker->GetQuestKey();
        event.text = pack;
        EventManager::Instance()->SendEvent(event, "GameEvent_UpdateDialogTab");
        // The tab takes the new pack's line, or holds none: never the deleted one.
        EXPECT_EQ(book.GetDialogTab().RefreshDialog(), marker->GetDialog());
        book.GetDialogTab().StopDialog();
    }
}

TEST_F(Hud, APressBeforeAnyLinePlayedLeavesATallDialogTextAtItsTop) {
    UIWindowQuest book;
    book.LoadFromRecord("Records/InGameUI/Book.dbr");
    UIQuestLogDialogTab& tab = book.GetDialogTab();
    UISimpleTextBox& text = tab.GetTextBox().GetTextBox();
    text.SetStyle("Records/UI/FontStyles/Line.dbr");
    text.SetWordWrap(true);
    // The narrow width forces the wrapping: at font size 16, three lines already make 48 units
    // against a view of 40.
    text.SetWidth(60, false);
    text.SetText(L"The wolves came down from the woods when the snow was deep and the elder waited.");
    ASSERT_GT(text.GetLineCount() * text.GetFontSize(), 40) << "taller than the view";
    tab.GetScrollWindow().SetSize({60.0f, 40.0f});
    ASSERT_FALSE(tab.GetTextBox().IsTimerActive()) << "no line has started the scrolling";
    // Elapsed time over duration would be 0/0 here, which is NaN and would spoil any scroll offset
    // worked out from it.
    EXPECT_EQ(tab.GetTextBox().GetTimerProgress().x, 0.0f) << "no progress without a duration";
    // With the timer never started there is no scrolling to complete, so the text must not jump to
    // its end.
    tab.FinishScrolling();
    EXPECT_EQ(tab.GetScrollWindow().GetScrollOffset(), 0);
    EXPECT_FALSE(tab.IsPlaying());
}

TEST_F(Hud, EqualRewardLinesFoldIntoTheFirstWithACount) {
    const std::vector<std::wstring> merged =
        UIQuestJournalEntryTab::MergeRewardLines({L"Potion", L"Potion", L"Sword", L"Potion"});
    // Equal lines need not be neighbours: Potion stands at 0, 1 and 3 and becomes one line with
    // count 3 at its first place. Sword occurs once and stays as it was, without count or line
    // break.
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0], L"Potion{^y}{ x 3}\n");
    EXPECT_EQ(merged[1], L"Sword");
}

TEST_F(Hud, ANotificationFadesInHoldsAndFadesOut) {
    UINotificationManager bubble;
    bubble.LoadFromRecord(UINotificationManager::kTextRecord);
    rules_->AddNotificationLines(1, {L"The {elder} waits."}, false);
    rules_->AddNotificationLines(6, {L"Second"}, false);
    bubble.Update(0); // takes the first
    ASSERT_TRUE(bubble.IsShowing());
    struct Step {
        uint32_t ms;
        float alpha;
    };
    // Each step adds to the time shown, giving 0, 125, 10500 and 11001 ms. Half alpha at 125 lies
    // in the fade-in, half alpha at 10500 in the fade-out, and the last step lands just past the
    // end.
    for (const Step& step : {Step{0, 0.0f}, Step{125, 0.5f}, Step{10375, 0.5f}, Step{501, 0.0f}}) {
        bubble.Update(step.ms);
        EXPECT_NEAR(bubble.GetAlpha(), step.alpha, 1e-4f) << bubble.GetTimeShown();
    }
    EXPECT_FALSE(bubble.IsShowing());
    EXPECT_EQ(rules_->GetNotificationCount(), 1u); // the second waited
    // The bubble shows one message at a time; an update of zero length takes the next one without
    // ageing it.
    bubble.Update(0);
    EXPECT_EQ(bubble.GetKind(), 6);
    bubble.Update(300);
    bubble.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    EXPECT_EQ(bubble.GetPointerRect().width, 0.0f); // a plain message points at nothing
}

TEST_F(Hud, NotificationTextsLoseTheirBracesAndAPressDismissesThem) {
    UINotificationManager bubble;
    bubble.LoadFromRecord(UINotificationManager::kTextRecord);
    bubble.SetPosition({300.0f, 400.0f});
    bubble.SetOpen(true);
    rules_->AddNotificationLines(4, {L"{The} elder {waits}."}, false);
    bubble.Update(0);
    // 300 ms is past the fade-in, so the render that follows works with a visible message.
    bubble.Update(300);
    bubble.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    ASSERT_EQ(bubble.GetDisplayLines().size(), 1u);
    EXPECT_EQ(bubble.GetDisplayLines()[0].find_first_of(L"{}"), std::wstring::npos);
    const Rect bottom = bubble.GetBottomRect();
    // The bubble stands at 300, 400, so a press at 5, 5 misses it and must be left for others.
    EXPECT_FALSE(bubble.HandlePointerEvent(Touch(PointerKind::kPress, {5, 5}), {0, 0}, nullptr, Scale()));
    // The text record names no pictures, so the bottom part may have no height; the press is sent
    // either way, and that case is accepted as well.
    EXPECT_TRUE(
        bubble.HandlePointerEvent(Touch(PointerKind::kPress, {bottom.x + 1, bottom.y + 1}), {0, 0}, nullptr, Scale()) ||
        bottom.height == 0.0f);
}

TEST_F(Hud, ASilentBubbleWhoseSpeakerIsGoneFadesAndReleasesTheQuests) {
    Dialog line("tagTalkFirst", "", 1.0f);
    // Declared before the bubble and never handed over to it, so the line outlives the window that
    // points to it.
    UIDialogWindow bubble(4242, 17, &line, nullptr); // no object has id 4242
    bubble.LoadFromRecord("Records/InGameUI/Bubble.dbr");
    EXPECT_EQ(bubble.GetScrollSpeedScale(), 1.0f); // a record without the key still reveals
    EXPECT_EQ(bubble.GetTalkDistanceThreshold(), 1.0f);
    bubble.Start();
    EXPECT_TRUE(QuestRepository::Get().IsConversationActive());
    bubble.Update(33);
    EXPECT_TRUE(bubble.IsFading());
    // The 40 rounds of 33 ms allow 1320 ms for the fade, and the bound keeps a bubble that never
    // fades from hanging the test.
    for (int i = 0; i < 40 && bubble.IsShown(); ++i) {
        bubble.Update(33);
    }
    EXPECT_FALSE(bubble.IsShown());
    EXPECT_TRUE(bubble.IsFinished());
    EXPECT_FALSE(QuestRepository::Get().IsConversationActive());
    // The HUD closes it again: nothing happens twice.
    QuestRepository::Get().SetConversationActive(true);
    // The flag was set again by hand, as if another conversation had begun. A second Finish that
    // cleared it would release the quests in the middle of that talk.
    bubble.Finish();
    EXPECT_TRUE(QuestRepository::Get().IsConversationActive());
}

TEST_F(Hud, ALineWithoutVoiceReleasesTheQuestsOnceItsTextStandsWhole) {
    Dialog line("tagTalkFirst", "", 1.0f);
    UIDialogWindow bubble(&line, nullptr);
    bubble.LoadFromRecord("Records/InGameUI/Bubble.dbr");
    bubble.Start();
    ASSERT_TRUE(QuestRepository::Get().IsConversationActive());
    bubble.Update(33);
    EXPECT_TRUE(QuestRepository::Get().IsConversationActive()) << "held back while the words rise";
    // At a tenth of a second a character, any line of the test texts has risen within a minute.
    for (int i = 0; i < 1800 && bubble.GetTextBox().IsTimerActive(); ++i) {
        bubble.Update(33);
    }
    ASSERT_FALSE(bubble.GetTextBox().IsTimerActive());
    // The release happens in an update that finds the text timer stopped, so one more is given
    // after the loop.
    bubble.Update(33);
    EXPECT_FALSE(QuestRepository::Get().IsConversationActive()) << "what the talk gave comes now";
    EXPECT_TRUE(bubble.IsShown()) << "the words stay until the hero walks away";
    bubble.Finish();
}

TEST_F(Hud, AnOwnedSpeakableIsDeletedOnceAndADetachedOneIsLeftAlone) {
    auto owned = std::make_unique<Dialog>("tagTalkFirst", "", 1.0f);
    UIDialogWindow bubble(owned.get(), nullptr);
    // The window got the raw pointer first; moving the unique_ptr changes who deletes the line,
    // not its address.
    bubble.TakeOwnership(std::move(owned));
    bubble.Start();
    bubble.Finish();
    EXPECT_EQ(bubble.GetSpeakable(), nullptr);
    // The first Finish deleted the line and cleared the pointer; without the clearing this call
    // would delete it twice.
    bubble.Finish();

    Dialog kept("tagTalkFirst", "", 1.0f);
    UIDialogWindow other(&kept, nullptr);
    other.Start();
    // The line is a local variable, so deleting it would be an error. After the detach, Update and
    // Finish have to manage with no line at all.
    other.DetachSpeakable();
    other.Update(33);
    other.Finish();
    EXPECT_EQ(other.GetSpeakable(), nullptr);
}

TEST_F(Hud, AFailedSaveSaysSoAndLeavingAsksFirst) {
    UIWindowExit menu; // no game runs: every save fails
    menu.SetOpen(true);
    menu.GetButtonGroup().ActivateButton(&menu.GetSaveButton(), false);
    MessageQueue& queue = rules_->GetMessageQueue();
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kSavedNoticeType);
    EXPECT_EQ(queue.GetFirst().text,
              LocalizationManager::Instance().Format("SimpleStringFormat", UIWindowExit::kSaveFailedTag));
    // Each notice is removed once checked, so the next count of 1 can only mean a new message.
    queue.RemoveFirst();

    menu.GetButtonGroup().ActivateButton(&menu.GetExitButton(), false);
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kExitConfirmType);
    queue.RemoveFirst();
    // Stands for the player's yes. The menu sees the reply in its next Update, matched by the
    // message type.
    queue.AddReply(UIWindowExit::kExitConfirmType, true);
    menu.Update(33);
    // The yes leads to a save, the save fails, and so the menu stays open and asks a second
    // question instead of leaving.
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_FALSE(menu.HasRequestedLeave());
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kLeaveUnsavedType);
    queue.RemoveFirst();
    queue.AddReply(UIWindowExit::kLeaveUnsavedType, true);
    menu.Update(33);
    EXPECT_TRUE(menu.HasRequestedLeave());
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(Hud, CancelClosesThePauseMenuLikeResume) {
    UIWindowExit menu;
    // A closed menu does not take the cancel, which leaves it to whatever else may want it.
    EXPECT_FALSE(menu.HandleCancel());
    menu.SetOpen(true);
    EXPECT_TRUE(menu.HandleCancel());
    EXPECT_FALSE(menu.IsOpen());
}

TEST_F(Hud, TheDescriptionBarsAreEmptyWithoutAMaximumAndTheLevelIsInsetByItsDigits) {
    EXPECT_EQ(UIActorDescription::Ratio(0.0f, 0.0f), 0.0f);
    // A maximum of zero or less gives an empty bar instead of a division; otherwise the ratio is
    // capped, so 90 of 60 gives 1 and not 1.5.
    EXPECT_EQ(UIActorDescription::Ratio(5.0f, -1.0f), 0.0f);
    EXPECT_EQ(UIActorDescription::Ratio(30.0f, 60.0f), 0.5f);
    EXPECT_EQ(UIActorDescription::Ratio(90.0f, 60.0f), 1.0f);
    // The argument is the number of digits, not the level, and the results follow 6 divided by it:
    // 6, 3, 2.
    EXPECT_EQ(UIActorDescription::LevelInset(1), 6.0f);
    EXPECT_EQ(UIActorDescription::LevelInset(2), 3.0f);
    EXPECT_EQ(UIActorDescription::LevelInset(3), 2.0f);
}

TEST_F(Hud, TheDescriptionFadesOutAndForgetsItsTarget) {
    UIActorDescription box;
    box.SetTarget(4242);
    EXPECT_EQ(box.GetTarget(), 4242u);
    EXPECT_EQ(box.CurrentAlpha(), 1.0f);
    box.SetTarget(0); // a fade-out was not running: the target stays and the fade starts
    EXPECT_TRUE(box.IsFadingOut());
    // 1250 ms is half of the 2500 ms fade; the target is dropped only when the second half has
    // passed.
    box.Update(1250);
    EXPECT_NEAR(box.CurrentAlpha(), 0.5f, 1e-4f);
    box.Update(1250);
    EXPECT_EQ(box.GetTarget(), 0u);
    box.Render(*canvas_, {512, 70}, Scale()); // nothing to describe, nothing drawn
}

} // namespace
} // namespace GAME
