// The quest book as a player reads it after talking to the elder, played by touch: the notice
// opens the book, the journal lists the valley with the elder's quest under it, whole and inside
// its page, and the Dialog tab shows what the elder said, wrapped to the page and readable to its
// end. Pictures of each at 4:3 and 16:9.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Npc.h"
#include "Game/Quests/DialogPak.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UINotificationManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIQuestLogTabs.h"
#include "Main/Hud/UITextListTree.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Tests/Play/SampleGame.h"

#include <algorithm>
#include <cctype>

namespace GAME::Testing {
namespace {

class QuestBookPolish : public HudPlay {
protected:
    /// A layout rectangle of the open quest book's page on the screen: the page's rectangle and a
    /// position and size inside it, in the book's layout units.
    Rect OnPage(const Rect& page, Vec2 position, Vec2 size) const {
        UIWindowQuest& book = Hud().GetQuestWindow();
        const Vec2 o = book.WindowOrigin({0.0f, 0.0f});
        const float s = book.WindowScale(steps_.ScreenScale());
        return {o.x + (page.x + position.x) * s, o.y + (page.y + position.y) * s, size.x * s, size.y * s};
    }
    /// The middle of the screen points at which the open quest book hands the pointer to the
    /// widget; (-1, -1) when there are none.
    Vec2 WhereTheBookHits(const UIWidget& widget) const {
        UIWindowQuest& book = Hud().GetQuestWindow();
        Vec2 sum{0.0f, 0.0f};
        int hits = 0;
        for (int y = 0; y < height_; y += 4) {
            for (int x = 0; x < width_; x += 4) {
                InputDevice::PointerEvent probe;
                probe.kind = PointerKind::kMouseState;
                probe.x = static_cast<float>(x);
                probe.y = static_cast<float>(y);
                UIWidget* hit = nullptr;
                book.HandlePointerEvent(probe, {0.0f, 0.0f}, &hit, steps_.ScreenScale());
                if (hit == &widget) {
                    sum = {sum.x + probe.x, sum.y + probe.y};
                    ++hits;
                }
            }
        }
        return hits > 0 ? Vec2{sum.x / static_cast<float>(hits), sum.y / static_cast<float>(hits)} : Vec2{-1.0f, -1.0f};
    }

    /// Stands the elder beside the hero with his longest speech, about the raiders, to give; the
    /// elder is put where `placed` points, when it points anywhere.
    void PlaceTheElderWithTheRaidersSpeech(Npc** placed = nullptr) {
        auto* elder = ObjectManager::Instance().CreateObjectFromFile<Npc>(kElder);
        ASSERT_NE(elder, nullptr);
        if (placed != nullptr) {
            *placed = elder;
        }
        ASSERT_TRUE(world_->AddEntity(elder, WorldCoords(NearHero(2.5f, 0.0f)), true));
        elder->SetDialogPak("Records/Quests/RaiderCamp/ElderRaiders.dbr", nullptr, false);
    }

    /// Taps the open book's Dialog button and expects its tab to show the words of the tag whole,
    /// broken into lines that each fit the page.
    void OpenTheDialogTabShowing(const char* tag) {
        UIWindowQuest& book = Hud().GetQuestWindow();
        const Vec2 dialogButton = WhereTheBookHits(book.GetDialogButton());
        ASSERT_GE(dialogButton.x, 0.0f) << "the Dialog tab's button lies on the page";
        steps_.Tap(dialogButton);
        UIQuestLogDialogTab& tab = book.GetDialogTab();
        ASSERT_FALSE(tab.IsHidden()) << "the Dialog tab shows";
        ASSERT_NE(tab.GetCurrentDialog(), nullptr) << "with the elder's words";
        const std::wstring words = LocalizationManager::Instance().Format("SimpleStringFormat", tag);
        const UISimpleTextBox& text = tab.GetTextBox().GetTextBox();
        std::wstring shown = text.GetText();
        for (size_t at = shown.find(L"^n"); at != std::wstring::npos; at = shown.find(L"^n")) {
            shown.erase(at, 2);
        }
        EXPECT_EQ(shown, words) << "the tab shows the elder's words whole, broken into lines";
        for (const std::wstring& line : text.GetLines()) {
            EXPECT_LE(text.MeasureString(line), text.GetWidth()) << "a line fits the page";
        }
    }

    /// Taps the middle of the Dialog tab's words on the open book's page.
    void TapTheDialogTabsWords() {
        UIWindowQuest& book = Hud().GetQuestWindow();
        UIQuestLogDialogTab& tab = book.GetDialogTab();
        UIScrollableWindow& scroll = tab.GetScrollWindow();
        const Rect view =
            OnPage(book.GetLogRect(),
                   {tab.GetPosition().x + scroll.GetPosition().x, tab.GetPosition().y + scroll.GetPosition().y},
                   {scroll.GetWidth(), scroll.GetHeight()});
        steps_.Tap({view.x + view.width / 2.0f, view.y + view.height / 2.0f});
    }

    /// The rows of pixels of the last picture inside the rectangle that differ from its first row
    /// of pixels: where something is drawn on a plain page.
    int InkedRows(const Rect& rect) const {
        const std::vector<uint8_t>& picture = play_.LastPicture();
        const auto at = [&](int x, int y) { return &picture[(static_cast<size_t>(y) * width_ + x) * 4]; };
        const int x0 = static_cast<int>(rect.x);
        const int x1 = static_cast<int>(rect.x + rect.width);
        int rows = 0;
        for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint8_t* p = at(x, y);
                const uint8_t* page = at(x, static_cast<int>(rect.y));
                if (std::abs(p[0] - page[0]) + std::abs(p[1] - page[1]) + std::abs(p[2] - page[2]) > 60) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }
};

TEST_P(QuestBookPolish, TheJournalAndTheElderDialogShowWholeOnTheirPages) {
    // The elder asks for the fang; walking away ends the talk and the news comes as a notice.
    auto* elder = ObjectManager::Instance().CreateObjectFromFile<Npc>(kElder);
    ASSERT_NE(elder, nullptr);
    ASSERT_TRUE(world_->AddEntity(elder, WorldCoords(NearHero(2.5f, 0.0f)), true));
    ASSERT_TRUE(steps_.TalkTo(kElder));

    // His words rise into the bubble over him line by line; a tap on the bubble stops that and
    // shows them from their first line, all of them standing in the bubble at once.
    UIDialogWindow& bubble = *Hud().GetDialogWindow();
    Picture("polish_bubble_opened");
    // The lines come in whole, one after another: none stands cut by the bubble's bottom edge.
    for (int frame = 0; frame < 60 && bubble.GetTextBox().IsTimerActive(); ++frame) {
        const int32_t line = bubble.GetTextBox().GetTextBox().GetFontSize();
        const auto visible = static_cast<int32_t>(bubble.GetScrollWindow().GetHeight());
        EXPECT_EQ((bubble.GetScrollWindow().GetScrollOffset() + visible - line) % line, 0) << "frame " << frame;
        Steps(1);
        if (frame == 19) {
            Picture("polish_bubble_rising");
        }
    }
    const Rect over = bubble.BubbleRect({0.0f, 0.0f}, steps_.ScreenScale());
    steps_.Tap({over.x + over.width / 2.0f, over.y + over.height / 2.0f});
    EXPECT_FALSE(bubble.GetTextBox().IsTimerActive()) << "the tap stops the words rising";
    const UISimpleTextBox& said = bubble.GetTextBox().GetTextBox();
    EXPECT_GT(said.GetLineCount(), 1) << "the words are wrapped to the bubble";
    EXPECT_LE(static_cast<float>(said.GetLineCount() * said.GetFontSize()), bubble.GetScrollWindow().GetHeight())
        << "the bubble holds all of them";
    EXPECT_EQ(bubble.GetScrollWindow().GetScrollOffset(), 0) << "from the first line";
    Steps(2);
    Picture("polish_bubble_read");
    ASSERT_TRUE(WalkAwayFromTalk()) << "walking away ends the talk";
    UINotificationManager& notice = Hud().GetNotifications();
    ASSERT_TRUE(Until([&] { return notice.IsShowing() && notice.GetAlpha() == 1.0f; }, 60)) << "a notice comes";
    const Rect middle = notice.GetMiddleRect();
    steps_.Tap({middle.x + middle.width / 2.0f, middle.y + middle.height / 2.0f});
    UIWindowQuest& book = Hud().GetQuestWindow();
    ASSERT_TRUE(book.IsOpen()) << "the notice opens the quest book";

    // The journal: the valley, opened by a tap on its button, with the elder's quest under it.
    UITextListTree& tree = book.GetJournalTree(0);
    ASSERT_EQ(tree.GetNodes().size(), 1u);
    UITextTreeNode& valley = *tree.GetNodes()[0];
    const Vec2 expand = WhereTheBookHits(valley.GetExpandButton());
    ASSERT_GE(expand.x, 0.0f) << "the valley's expand button lies on the page";
    steps_.Tap(expand);
    ASSERT_TRUE(valley.IsExpanded()) << "a tap on the button opens the valley's entries";
    Steps(2);
    Picture("polish_journal");

    // Everything of the journal is drawn inside its list, none of it cut by the list's edges:
    // the list's first and last rows of pixels are plain page, and the valley's title and the
    // quest's line are both inked.
    UIQuestJournalListWindow& list = book.GetJournalWindow(0);
    const Rect listRect = OnPage(book.GetJournalRect(), list.GetPosition(), {list.GetWidth(), list.GetHeight()});
    ASSERT_GT(listRect.height, 0.0f);
    const int rowsOfTwoLines = InkedRows(listRect);
    const float lineHeight = valley.GetTextButton().GetTextRect().height * listRect.height / list.GetHeight();
    EXPECT_GE(static_cast<float>(rowsOfTwoLines), 1.5f * lineHeight) << "both lines of the journal are drawn";
    EXPECT_EQ(InkedRows({listRect.x, listRect.y, listRect.width, 2.0f}), 0) << "nothing reaches the top of the list";
    EXPECT_EQ(InkedRows({listRect.x, listRect.y, 2.0f, listRect.height}), 0) << "nothing reaches its left edge";

    // The Dialog tab replays the elder's words; a tap on the text shows the rest at once.
    ASSERT_NO_FATAL_FAILURE(OpenTheDialogTabShowing("tagDialogElderAsk"));
    UIQuestLogDialogTab& tab = book.GetDialogTab();
    const UISimpleTextBox& text = tab.GetTextBox().GetTextBox();
    ASSERT_GT(text.GetLineCount(), 1) << "the words are wrapped to the page";
    Steps(30);
    Picture("polish_dialog_tab");
    TapTheDialogTabsWords();
    EXPECT_FALSE(tab.IsPlaying()) << "the tap shows the words without waiting for them";
    const int32_t total = text.GetLineCount() * text.GetFontSize();
    const auto viewHeight = static_cast<int32_t>(tab.GetScrollWindow().GetHeight());
    EXPECT_LE(total, viewHeight) << "the elder's words fit the tab whole";
    Steps(2);
    Picture("polish_dialog_tab_read");
}

TEST_P(QuestBookPolish, TheElderSpeechAboutTheRaidersCanBeReadToItsLastLine) {
    // The elder's longest speech, as he gives it once the fang is paid for: more lines than his
    // bubble holds at once.
    Npc* elder = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlaceTheElderWithTheRaidersSpeech(&elder));
    ASSERT_TRUE(steps_.TalkTo(kElder));
    UIDialogWindow& bubble = *Hud().GetDialogWindow();
    ASSERT_NE(bubble.GetSpeakable(), nullptr);
    EXPECT_EQ(bubble.GetSpeakable()->GetText(),
              LocalizationManager::Instance().Format("SimpleStringFormat", "tagDialogElderRaiders"));
    const UISimpleTextBox& said = bubble.GetTextBox().GetTextBox();
    UIScrollableWindow& scroll = bubble.GetScrollWindow();
    const int32_t line = said.GetFontSize();
    const int32_t total = said.GetLineCount() * line;
    const auto visible = static_cast<int32_t>(scroll.GetHeight());
    ASSERT_GT(total, visible) << "the speech is longer than the bubble";
    EXPECT_EQ(visible % line, 0) << "the bubble shows whole lines, none cut in half";

    // A tap stops the words rising; a drag up then brings the rest, down to the last line, whole.
    Steps(60);
    const Rect over = bubble.BubbleRect({0.0f, 0.0f}, steps_.ScreenScale());
    const Vec2 middle{over.x + over.width / 2.0f, over.y + over.height / 2.0f};
    steps_.Tap(middle);
    EXPECT_FALSE(bubble.GetTextBox().IsTimerActive()) << "the tap stops the words rising";
    EXPECT_EQ(scroll.GetScrollOffset(), 0) << "the words risen so far stand from their first line, and stay";
    Picture("polish_speech_stopped");
    for (int drag = 0; drag < 6 && scroll.GetScrollOffset() < total - visible; ++drag) {
        steps_.Drag({middle.x, over.y + over.height * 0.75f}, {middle.x, over.y + over.height * 0.25f});
    }
    EXPECT_EQ(scroll.GetScrollOffset(), total - visible) << "the drags reach the end of the speech";
    Steps(2);
    Picture("polish_speech_end");

    // Told again and left alone, the words rise to their end and stay there, the last line whole.
    auto speech = std::make_unique<Dialog>("tagDialogElderRaiders", "", 1.0f);
    Speakable* told = speech.get();
    Hud().OpenNpcDialogWindow(elder->GetObjectId(), Hero()->GetObjectId(), told);
    Hud().GiveSourceToDialogWindow(std::move(speech));
    UIDialogWindow& again = *Hud().GetDialogWindow();
    const auto revealFrames = static_cast<int>(0.1f * static_cast<float>(told->GetText().size()) * 1000.0f /
                                               static_cast<float>(PlayHarness::kFrameMilliseconds));
    ASSERT_TRUE(Until([&] { return !again.GetTextBox().IsTimerActive(); }, revealFrames + 60));
    Steps(2);
    EXPECT_EQ(again.GetScrollWindow().GetScrollOffset(), total - visible) << "the speech ends on its last line";
    Picture("polish_speech_risen");
}

TEST_P(QuestBookPolish, AFingerLiftedWhileThePauseMenuStandsLeavesTheSpeechBubbleAlone) {
    // The elder's long speech, held by a finger that begins to drag it; the pause menu comes up
    // over the game before the finger is lifted, so the bubble never hears of the lift.
    ASSERT_NO_FATAL_FAILURE(PlaceTheElderWithTheRaidersSpeech());
    ASSERT_TRUE(steps_.TalkTo(kElder));
    UIDialogWindow& bubble = *Hud().GetDialogWindow();
    Steps(60);
    const Rect over = bubble.BubbleRect({0.0f, 0.0f}, steps_.ScreenScale());
    const Vec2 middle{over.x + over.width / 2.0f, over.y + over.height / 2.0f};
    ASSERT_GT(bubble.GetTextBox().GetTextBox().GetLineCount() * bubble.GetTextBox().GetTextBox().GetFontSize(),
              static_cast<int32_t>(bubble.GetScrollWindow().GetHeight()))
        << "the speech is long enough to be dragged";
    Finger(SDL_FINGERDOWN, 3, middle);
    Step();
    Finger(SDL_FINGERMOTION, 3, {middle.x, middle.y - 4.0f});
    Step();
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Hud().GetExitWindow().IsOpen()) << "the back key opens the pause menu";
    Finger(SDL_FINGERUP, 3, {middle.x, middle.y - 4.0f});
    Steps(5);
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(Hud().GetExitWindow().IsOpen()) << "and closes it again";
    Steps(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
    ASSERT_TRUE(bubble.IsShown()) << "the elder still speaks";

    // The stick, pushed away from the elder, walks the hero: the bubble holds no finger now.
    const WorldVec3 before = Hero()->GetPosition();
    const Vec2 stick = StickCentre();
    const Vec2 pushed{stick.x - 70.0f, stick.y};
    Finger(SDL_FINGERDOWN, 1, stick);
    Step();
    Finger(SDL_FINGERMOTION, 1, pushed);
    Steps(40);
    Picture("polish_bubble_let_go");
    Finger(SDL_FINGERUP, 1, pushed);
    Step();
    EXPECT_GT(DistanceToHero(before), 1.0f) << "the hero walks";
}

TEST_P(QuestBookPolish, TheDialogTabShowsTheElderSpeechAboutTheRaidersToItsLastLine) {
    // A hero who has brought the fang hears the elder's longest speech, which gives the raiders'
    // quest; the quest book then marks the fort and keeps what he said.
    Hero()->AddTriggerToken(TriggerToken("elderFangPaid"));
    ASSERT_NO_FATAL_FAILURE(PlaceTheElderWithTheRaidersSpeech());
    Steps(5);
    ASSERT_TRUE(steps_.TalkTo(kElder));
    ASSERT_TRUE(Until([&] { return Hero()->HasTriggerToken("raiderCampGiven"); }, 120)) << "the elder gives the task";
    ASSERT_TRUE(WalkAwayFromTalk(400)) << "walking away ends the talk";
    Steps(10);
    Key(SDL_SCANCODE_Q);
    Steps(3);
    UIWindowQuest& book = Hud().GetQuestWindow();
    ASSERT_TRUE(book.IsOpen()) << "the quest key opens the book";
    UIQuestMapMarker* fort = nullptr;
    for (const auto& marker : book.GetQuestMap(0).GetMarkers()) {
        std::string name = marker->GetRecordName();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (name.ends_with("markerraidercamp.dbr")) {
            fort = marker.get();
        }
    }
    ASSERT_NE(fort, nullptr) << "the valley's map has the fort's marker";
    ASSERT_EQ(book.GetSelectedMarker(), fort) << "the new quest's marker is chosen";

    ASSERT_NO_FATAL_FAILURE(OpenTheDialogTabShowing("tagDialogElderRaiders"));
    UIQuestLogDialogTab& tab = book.GetDialogTab();
    const UISimpleTextBox& text = tab.GetTextBox().GetTextBox();
    Steps(60);
    Picture("polish_raiders_tab_rising");

    // A tap on the rising words shows the whole speech at once, down to its last line: it is
    // shorter than the tab, so it rests against the tab's bottom.
    UIScrollableWindow& scroll = tab.GetScrollWindow();
    ASSERT_TRUE(tab.IsPlaying());
    TapTheDialogTabsWords();
    EXPECT_FALSE(tab.IsPlaying()) << "the tap shows the words without waiting for them";
    const int32_t total = text.GetLineCount() * text.GetFontSize();
    const auto viewHeight = static_cast<int32_t>(scroll.GetHeight());
    EXPECT_LE(total, viewHeight) << "the whole speech fits the tab";
    EXPECT_EQ(scroll.GetScrollOffset(), total - viewHeight) << "from its first line to its last";
    Steps(2);
    Picture("polish_raiders_tab_end");
}

INSTANTIATE_TEST_SUITE_P(Screens, QuestBookPolish, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
