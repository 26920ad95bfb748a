// The tutorial pop-up and the help book over hand-built pages: which page each unlock shows,
// the slide, leafing, closing, the check box that stops the pop-up, and the book's way back to
// the pause menu through the HUD, and what the pop-up gives way to.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWindowTutorial.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GAME {
namespace {

using Testing::Touch;

constexpr const char* kPopup = "Records/UI/Tips/Popup.dbr";
constexpr const char* kBook = "Records/UI/Tips/Book.dbr";

// Each test builds its windows as locals, loads them from the records written here, and drives
// them by hand: UnlockTutorial on the engine raises or selects pages, Update passes milliseconds,
// and ActivateButton or a Touch presses buttons. The windows go out of scope before TearDown
// destroys the engine.
class TutorialWindows : public Testing::WidgetScreen {
protected:
    TutorialWindows() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        AddRecord("Records/UI/FontStyles/Line.dbr", Record().Int("fontSize", 16));
        const std::string top = Texture("tiptop", 300, 40, {60, 60, 90, 255});
        const std::string centre = Texture("tipcentre", 300, 10, {40, 40, 60, 255});
        const std::string bottom = Texture("tipbottom", 300, 60, {60, 60, 90, 255});
        const std::string picture = Texture("tippicture", 50, 80, {200, 60, 60, 255});
        // The bitmaps are 24 by 24 and placed by their top left corner, so a button's middle lies
        // 12 units right of and below the position given here. The zoom test aims its touch by
        // that.
        auto button = [&](const std::string& name, int x, int y) {
            return Record()
                .Text("bitmapNameUp", Texture(name, 24, 24, {220, 200, 120, 255}))
                .Int("bitmapPositionX", x)
                .Int("bitmapPositionY", y);
        };
        AddRecord("Records/UI/Tips/Close.dbr", button("tipclose", 270, 6));
        AddRecord("Records/UI/Tips/Previous.dbr", button("tipprev", 200, 6));
        AddRecord("Records/UI/Tips/Next.dbr", button("tipnext", 236, 6));
        AddRecord("Records/UI/Tips/AutoPop.dbr", button("tipcheck", 0, 0));
        AddRecord("Records/UI/Tips/Area.dbr", Record().Int("width", 280).Int("height", 100));
        // Short: a 20-unit text line. Tall: a picture of 80 below 10 units of spacing, and a
        // second nugget of 500. Both: a text and a picture side by side at one height.
        AddRecord("Records/UI/Tips/Line.dbr",
                  Record().Text("TextTag", "tagTipLine").Text("TextStyle", "Records/UI/FontStyles/Line.dbr"));
        AddRecord("Records/UI/Tips/Picture.dbr", Record().Int("TopSpacing", 10).Text("Image", picture));
        AddRecord("Records/UI/Tips/Tall.dbr", Record().Text("Image", Texture("tiptall", 50, 500, {10, 10, 10, 255})));
        AddRecord("Records/UI/Tips/Both.dbr", Record()
                                                  .Int("TopSpacing", 5)
                                                  .Text("TextTag", "tagTipLine")
                                                  .Text("TextStyle", "Records/UI/FontStyles/Line.dbr")
                                                  .Text("Image", picture));
        // One nugget is written as a plain text entry, while Page1 below uses an array entry. The
        // window reads either form, as the widget counts in the tests show.
        AddRecord("Records/UI/Tips/Page0.dbr", Record().Text("NuggetArray", "Records/UI/Tips/Line.dbr"));
        AddRecord("Records/UI/Tips/Page1.dbr",
                  Strings(Record(), "NuggetArray", {"Records/UI/Tips/Picture.dbr", "Records/UI/Tips/Tall.dbr"}));
        // FadeSeconds is what gives a page a countdown: 2 here becomes 2000 in GetAutoCloseMs.
        AddRecord("Records/UI/Tips/Page2.dbr",
                  Record().Text("NuggetArray", "Records/UI/Tips/Both.dbr").Int("FadeSeconds", 2));
        // An unlock number picks its page by position in this array, so 0, 1 and 2 have pages
        // while the 20 and 30 used in the tests have none.
        const std::vector<std::string> pages{"Records/UI/Tips/Page0.dbr", "Records/UI/Tips/Page1.dbr",
                                             "Records/UI/Tips/Page2.dbr"};
        // The slide runs from the screen's lower edge at 768 up to windowDefaultY 200 in 400 ms,
        // which puts the window at 484 after 200 ms.
        AddRecord(kPopup, Strings(Record(), "PageInstanceArray", pages)
                              .Int("windowDefaultX", 600)
                              .Int("windowDefaultY", 200)
                              .Int("PageWidth", 280)
                              .Int("slideTime", 400)
                              .Text("TopImage", top)
                              .Text("CenterImage", centre)
                              .Text("BottomImage", bottom)
                              .Text("CloseButton", "Records/UI/Tips/Close.dbr")
                              .Text("PreviousButton", "Records/UI/Tips/Previous.dbr")
                              .Text("NextButton", "Records/UI/Tips/Next.dbr")
                              .Text("AutoPopButton", "Records/UI/Tips/AutoPop.dbr")
                              .Text("ScrollWindow", "Records/UI/Tips/Area.dbr"));
        // The same pages and place as the pop-up, but with no slideTime, which leaves the slide
        // with a duration of zero.
        AddRecord("Records/UI/Tips/Instant.dbr", Strings(Record(), "PageInstanceArray", pages)
                                                     .Int("windowDefaultX", 600)
                                                     .Int("windowDefaultY", 200)
                                                     .Int("PageWidth", 280)
                                                     .Text("TopImage", top)
                                                     .Text("CenterImage", centre)
                                                     .Text("BottomImage", bottom));
        AddRecord(kBook, Strings(Record(), "PageInstanceArray", pages)
                             .Int("PageWidth", 280)
                             .Text("okButton", "Records/UI/Tips/Close.dbr")
                             .Text("nextButton", "Records/UI/Tips/Next.dbr")
                             .Text("previousButton", "Records/UI/Tips/Previous.dbr")
                             .Text("AutoPopButton", "Records/UI/Tips/AutoPop.dbr")
                             .Text("scrollWindow", "Records/UI/Tips/Area.dbr"));
        // All records are added before the archive is opened, and the engine is created after
        // that. The rules_ pointer does not own the engine; DestroyGameEngine in TearDown ends it.
        OpenRecords();
        rules_ = CreateGameEngine();
    }
    // The help book pauses game time, and a test may end with a clock still stopped. The clocks
    // are shared by the process, so each is resumed if it is paused, or the next test would start
    // with time standing still. The engine goes before the remaining objects, and the base
    // fixture's screen last.
    void TearDown() override {
        if (IsGameTimePaused()) {
            ResumeGameTime();
        }
        if (IsGameplayTimePaused()) {
            ResumeGameplayTime();
        }
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        WidgetScreen::TearDown();
    }
    /// Runs the pop-up until its slide ends.
    static void Settle(UITutorialWindow& popup) {
        // Thirty steps of 33 ms make 990 ms, well beyond the 400 ms slide. The limit lets a slide
        // that never ends fail the caller's next check instead of hanging the test.
        for (int i = 0; i < 30 && popup.IsSliding(); ++i) {
            popup.Update(33);
        }
    }
    /// A string array entry of a record.
    Testing::RecordMaker Strings(Testing::RecordMaker record, const std::string& key,
                                 const std::vector<std::string>& values) {
        // The first word packs the entry type 2 into the low 16 bits and the number of values into
        // the high 16, so three pages give 0x00030002. The key follows, then one word per value,
        // each being what arz_.Str returns for the string. The count must stay below 65536 to fit.
        // The record comes in by value and is returned, so further fields can be chained on.
        Testing::PutU32(record.bytes.bytes, 2u | static_cast<uint32_t>(values.size()) << 16);
        Testing::PutU32(record.bytes.bytes, arz_.Str(key));
        for (const std::string& value : values) {
            Testing::PutU32(record.bytes.bytes, arz_.Str(value));
        }
        return record;
    }

    GameEngine* rules_ = nullptr;
};

TEST_F(TutorialWindows, EachUnlockRaisesThePopUpWithTheNewestPageAndEarlierOnesStayReachable) {
    UITutorialWindow popup;
    popup.LoadFromRecord(kPopup);
    EXPECT_FALSE(popup.IsOpen());

    // The test makes no call on the window to open it; the unlock reaches it through the engine.
    // GetCurrentPage is a place in the list of unlocked pages, not an unlock number: page 1 is the
    // first one unlocked, so it stands at 0.
    rules_->UnlockTutorial(1, true);
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetCurrentPage(), 0);
    // It starts below the screen and rises to where the record puts it.
    popup.Update(0);
    // An update of 0 ms places the window without moving it along, so this sees the start of the
    // slide, with one unit of slack below the screen height of 768.
    EXPECT_GE(popup.GetPosition().y, 767.0f);
    popup.Update(200);
    EXPECT_NEAR(popup.GetPosition().y, (768.0f + 200.0f) / 2.0f, 1.0f);
    Settle(popup);
    EXPECT_EQ(popup.GetPosition().y, 200.0f);

    // Another unlock while it is up selects the newest page; numbers the window has no page for
    // are left out of the list.
    rules_->UnlockTutorial(30, true);
    // The list is now Page1, Page2 in the order of unlocking, with 30 left out, so the newest
    // stands at place 1. The text shown to the player counts from one, hence "2 / 2", and with no
    // later page Next is hidden.
    rules_->UnlockTutorial(2, true);
    ASSERT_EQ(popup.GetPages().GetCount(), 2u);
    EXPECT_EQ(popup.GetCurrentPage(), 1);
    popup.Update(33);
    EXPECT_EQ(popup.GetIndexText().GetText(), L"2 / 2");
    EXPECT_TRUE(popup.GetNextButton().IsHidden());
    EXPECT_FALSE(popup.GetPreviousButton().IsHidden());

    // Previous acts on the press; the page unlocked first comes back, and the countdown stops.
    popup.GetButtonGroup().ActivateButton(&popup.GetPreviousButton(), false);
    EXPECT_EQ(popup.GetCurrentPage(), 0);
    EXPECT_EQ(popup.GetAutoCloseMs(), -1);
    EXPECT_EQ(popup.GetPages().GetUnlocked()[0], "Records/UI/Tips/Page1.dbr");

    // A page once unlocked is not announced again.
    popup.GetButtonGroup().ActivateButton(&popup.GetCloseButton(), false);
    // A single step of 33 ms is far less than the 400 ms slide, so finding the window closed after
    // it shows that Close skips the slide.
    popup.Update(33);
    ASSERT_FALSE(popup.IsOpen());
    rules_->UnlockTutorial(1, true);
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(TutorialWindows, PagesStackTheirNuggetsAndTheCentreKeepsBetweenItsBounds) {
    UITutorialWindow popup;
    popup.LoadFromRecord(kPopup);
    rules_->UnlockTutorial(0, true);
    // One text line is shorter than the least centre of 100.
    EXPECT_EQ(popup.GetCenterHeight(), 100);
    ASSERT_EQ(popup.GetPages().GetWidgets().size(), 1u);

    rules_->UnlockTutorial(1, true);
    // 10 + 80 + 500 is capped at 400; the tall picture starts under the first one.
    EXPECT_EQ(popup.GetCenterHeight(), 400);
    const auto& widgets = popup.GetPages().GetWidgets();
    ASSERT_EQ(widgets.size(), 2u);
    EXPECT_EQ(widgets[0]->GetRect().y, 10.0f);
    EXPECT_EQ(widgets[1]->GetRect().y, 90.0f);
    EXPECT_EQ(popup.GetScrollArea().GetWidgetCount(), 2u) << "the first page's text is gone";

    rules_->UnlockTutorial(2, true);
    // A text and a picture of one nugget sit at one height; the picture is centred on the page.
    ASSERT_EQ(popup.GetPages().GetWidgets().size(), 2u);
    EXPECT_EQ(popup.GetPages().GetWidgets()[0]->GetRect().y, 5.0f);
    EXPECT_EQ(popup.GetPages().GetWidgets()[1]->GetRect().y, 5.0f);
    // The x is measured within the page: a picture 50 wide on a PageWidth of 280 starts at 115.
    EXPECT_EQ(popup.GetPages().GetWidgets()[1]->GetRect().x, (280.0f - 50.0f) / 2.0f);
    // No time has passed since the unlock, so the countdown still holds its full two seconds.
    EXPECT_EQ(popup.GetAutoCloseMs(), 2000);
}

TEST_F(TutorialWindows, ThePageCloseItselfAfterItsTimeUnlessTouched) {
    UITutorialWindow popup;
    popup.LoadFromRecord(kPopup);
    rules_->UnlockTutorial(2, true);
    Settle(popup);
    popup.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    // A press outside the window leaves the countdown running.
    EXPECT_FALSE(popup.HandlePointerEvent(Touch(PointerKind::kPress, {50, 50}), {0, 0}, nullptr, {1, 1}));
    // Seventy steps of 33 ms are 2310 ms, enough for the 2000 ms countdown even if none of it ran
    // during the slide. The value -1 means that no countdown is running, whether it ran out, as
    // here, or was stopped by a touch.
    for (int i = 0; i < 70 && popup.GetAutoCloseMs() != -1; ++i) {
        popup.Update(33);
    }
    // By the countdown it sinks back down before it closes.
    ASSERT_TRUE(popup.IsOpen());
    // Sliding but not opening is the way down: the window still counts as open until that slide
    // ends, unlike after Close.
    EXPECT_TRUE(popup.IsSliding());
    EXPECT_FALSE(popup.IsOpening());
    Settle(popup);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.GetScrollArea().GetWidgetCount(), 0u) << "closing gives the page's widgets back";

    // The HUD's toggle opens it again on the same page; a press inside stops the countdown.
    popup.SetOpen(true);
    Settle(popup);
    popup.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    // With the window at 600, 200 this press lands 50, 60 inside it, below the row of buttons,
    // which ends at 30. So it is the touch itself that stops the countdown, not a button's action.
    EXPECT_TRUE(popup.HandlePointerEvent(Touch(PointerKind::kPress, {650, 260}), {0, 0}, nullptr, {1, 1}));
    EXPECT_EQ(popup.GetAutoCloseMs(), -1);
    // Five seconds in one update would outlast the page's two seconds if the countdown were still
    // running.
    popup.Update(5000);
    EXPECT_TRUE(popup.IsOpen());
    // The back key closes it through Close, at once, and goes on to other handlers.
    EXPECT_FALSE(popup.HandleCancel());
    popup.Update(1);
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(TutorialWindows, AZoomedPopUpTakesATouchWhereItDrawsItsButton) {
    UITutorialWindow popup;
    popup.LoadFromRecord(kPopup);
    // Two pages are needed so that the second is selected and Previous has somewhere to go.
    rules_->UnlockTutorial(0, true);
    rules_->UnlockTutorial(1, true);
    Settle(popup);
    ASSERT_EQ(popup.GetCurrentPage(), 1);
    popup.SetZoomAndAlign({1.5f, 1.5f});
    popup.Update(33);
    popup.Render(*canvas_, {0, 0}, {1, 1}, 1.0f);
    // Previous is drawn at the window's whole-unit corner plus its own place, both at 1.5 times.
    const Vec2 corner{std::floor(popup.GetPosition().x), std::floor(popup.GetPosition().y)};
    // Previous sits at 200, 6 and is 24 units across, so its middle is 212, 18 in the window.
    // Zoomed by 1.5, that is 318, 27 from the drawn corner. Both the place and the half size must
    // be scaled, or the touch would miss the button's middle.
    const Vec2 previous{corner.x + (200.0f + 12.0f) * 1.5f, corner.y + (6.0f + 12.0f) * 1.5f};
    EXPECT_TRUE(popup.HandlePointerEvent(Touch(PointerKind::kPress, previous), {0, 0}, nullptr, {1, 1}));
    EXPECT_EQ(popup.GetCurrentPage(), 0) << "the press on the drawn Previous button";
}

TEST_F(TutorialWindows, WithPopUpsOffAnUnlockOnlySelectsThePage) {
    UITutorialWindow popup;
    popup.LoadFromRecord(kPopup);
    rules_->UnlockTutorial(0, true);
    // The check box writes its state to the engine, not just to this window, so the help book's
    // check box changes the same setting.
    popup.GetButtonGroup().ActivateButton(&popup.GetAutoPopButton(), false);
    EXPECT_TRUE(rules_->GetTutorialPopupsOff());
    popup.GetButtonGroup().ActivateButton(&popup.GetCloseButton(), false);
    popup.Update(1);
    ASSERT_FALSE(popup.IsOpen());

    // Unlock 2 is the second page in the list, so place 1 is selected although the window stays
    // shut.
    rules_->UnlockTutorial(2, true);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.GetCurrentPage(), 1);
    popup.SetOpen(true);
    EXPECT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetPages().GetWidgets().size(), 2u) << "the selected page is built on opening";
}

TEST_F(TutorialWindows, WithNothingUnlockedThePopUpNeverOpens) {
    UITutorialWindow popup;
    popup.LoadFromRecord(kPopup);
    // Only numbers the window has no page for: the list stays empty.
    rules_->UnlockTutorial(20, true);
    // An explicit request to open is refused too when the list is empty. The current page still
    // reads 0 then, so that value alone does not prove that a page exists.
    popup.SetOpen(true);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.GetCurrentPage(), 0);
    EXPECT_EQ(popup.GetScrollArea().GetWidgetCount(), 0u);
    popup.Update(500);
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(TutorialWindows, ASlideTimeOfNothingPlacesTheWindowAtOnce) {
    UITutorialWindow popup;
    popup.LoadFromRecord("Records/UI/Tips/Instant.dbr");
    rules_->UnlockTutorial(0, true);
    ASSERT_TRUE(popup.IsOpen());
    // Zero elapsed time over a zero duration is the case where a plain division would give NaN.
    // The position is therefore checked for NaN as well as for its final value.
    popup.Update(0);
    EXPECT_FALSE(std::isnan(popup.GetPosition().y));
    EXPECT_EQ(popup.GetPosition().y, 200.0f);
    EXPECT_FALSE(popup.IsSliding());
    popup.SetOpen(false);
    popup.Update(0);
    EXPECT_FALSE(popup.IsOpen());
}

// Adds a local player and a HUD that owns both tutorial windows. The book is loaded here; tests
// that use the pop-up load its record themselves.
class HelpBook : public TutorialWindows {
protected:
    void SetUp() override {
        TutorialWindows::SetUp();
        // The player has to exist before its id can be given to the player manager and the HUD. If
        // this assertion fails, SetUp stops early and hud_ stays null, which the reset in TearDown
        // allows for.
        auto* player = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(player, nullptr);
        rules_->GetPlayerManagerClient()->SetLocalPlayer(player->GetObjectId());
        rules_->SetLoadingScreenShown(false);
        hud_ = std::make_unique<UIPlayerHud>();
        hud_->SetPlayer(player->GetObjectId());
        hud_->GetHelpBook().LoadFromRecord(kBook);
    }
    void TearDown() override {
        // The HUD goes first, while the engine and the player it was set up with still exist.
        hud_.reset();
        TutorialWindows::TearDown();
    }
    std::unique_ptr<UIPlayerHud> hud_;
};

TEST_F(HelpBook, LeafsThroughTheUnlockedPagesAndReturnsToThePauseMenu) {
    UIWindowTutorial& book = hud_->GetHelpBook();
    hud_->OpenHelpWindow();
    ASSERT_TRUE(book.IsOpen());
    EXPECT_TRUE(IsGameTimePaused());
    book.Update(33);
    EXPECT_EQ(book.GetIndexText().GetText(), L"0 / 0");
    // While open it alone takes touches, wherever they land.
    EXPECT_TRUE(hud_->HandlePointerEvent(Touch(PointerKind::kPress, {3, 3}), {0, 0}, nullptr, Scale()));
    // Through the HUD the back action is used up by the open book, whereas the pop-up's own
    // HandleCancel returns false.
    EXPECT_TRUE(hud_->HandleCancel());
    EXPECT_FALSE(book.IsOpen());
    EXPECT_TRUE(hud_->GetExitWindow().IsOpen()) << "the book returns to the pause menu";
    hud_->GetExitWindow().SetOpen(false);

    // The order of unlocking differs from the page numbers on purpose of the check below: the list
    // becomes Page2, Page0, Page1. The book opens on its first entry, not on the newest as the
    // pop-up does.
    for (uint32_t page : {2u, 0u, 1u}) {
        rules_->UnlockTutorial(page, true);
    }
    hud_->OpenHelpWindow();
    book.Update(33);
    EXPECT_EQ(book.GetIndexText().GetText(), L"1 / 3");
    EXPECT_EQ(book.GetPages().GetUnlocked()[0], "Records/UI/Tips/Page2.dbr");
    // Its buttons act on the click.
    book.GetButtonGroup().ActivateButton(&book.GetNextButton(), false);
    // Two steps from the first entry reach the third, which is Page1 with its two pictures, hence
    // the two widgets below.
    book.GetButtonGroup().ActivateButton(&book.GetNextButton(), false);
    book.Update(33);
    EXPECT_EQ(book.GetIndexText().GetText(), L"3 / 3");
    EXPECT_TRUE(book.GetNextButton().IsHidden());
    ASSERT_EQ(book.GetPages().GetWidgets().size(), 2u);

    // OK returns to the menu, and the page last read is shown on the next opening.
    book.GetButtonGroup().ActivateButton(&book.GetOkButton(), false);
    EXPECT_FALSE(book.IsOpen());
    EXPECT_TRUE(hud_->GetExitWindow().IsOpen());
    EXPECT_EQ(book.GetScrollArea().GetWidgetCount(), 0u);
    hud_->GetExitWindow().SetOpen(false);
    hud_->OpenHelpWindow();
    // The place survives closing although the widgets were given back; opening builds the page's
    // two widgets again without waiting for an update.
    EXPECT_EQ(book.GetCurrentPage(), 2);
    EXPECT_EQ(book.GetScrollArea().GetWidgetCount(), 2u);
    book.GetButtonGroup().ActivateButton(&book.GetAutoPopButton(), false);
    EXPECT_TRUE(rules_->GetTutorialPopupsOff());
}

TEST_F(HelpBook, TheHelpToggleOpensThePopUpWithoutItsCountdown) {
    UITutorialWindow& popup = hud_->GetTutorialWindow();
    popup.LoadFromRecord(kPopup);
    rules_->SetTutorialPopupsOff(true);
    rules_->UnlockTutorial(2, true);
    hud_->Update(33);
    ASSERT_FALSE(popup.IsOpen());
    // Page2 carries a two second countdown, yet the toggle opens it with none, so a player who
    // asks for help keeps it until he closes it.
    EXPECT_TRUE(hud_->HandleAction(HudAction::kHelpWindow));
    ASSERT_TRUE(popup.IsOpen());
    EXPECT_EQ(popup.GetAutoCloseMs(), -1);
    // These 660 ms carry the window past its 400 ms slide, so the next toggle meets it at rest.
    for (int i = 0; i < 20; ++i) {
        hud_->Update(33);
    }
    EXPECT_TRUE(popup.IsOpen());
    // The second toggle closes with the slide, so the window has to be settled before it counts as
    // closed.
    EXPECT_TRUE(hud_->HandleAction(HudAction::kHelpWindow));
    Settle(popup);
    EXPECT_FALSE(popup.IsOpen());
}

TEST_F(HelpBook, ATipGivesWayToTheStoryAtTheEndOfTheGameButNotToASpeechBubble) {
    UITutorialWindow& popup = hud_->GetTutorialWindow();
    popup.LoadFromRecord(kPopup);
    rules_->UnlockTutorial(0, true);
    hud_->Update(33);
    ASSERT_TRUE(popup.IsOpen());

    // The dialogs are locals handed over by address, so each is closed through the HUD before the
    // test ends and they go out of scope.
    Dialog bubbleLine("tagTipLine", "", 1.0f);
    hud_->OpenNpcDialogWindow(4242, 17, &bubbleLine);
    ASSERT_TRUE(hud_->IsDialogWindowShown());
    hud_->Update(33);
    EXPECT_TRUE(popup.IsOpen()) << "a speech bubble stands over its speaker, not over the tip";
    hud_->CloseDialogWindow(nullptr);

    Dialog story("tagTipLine", "", 1.0f);
    hud_->OpenEndGameDialogWindow(&story);
    ASSERT_TRUE(hud_->IsDialogWindowShown());
    hud_->Update(33);
    // One update of 33 ms is too short for a slide to finish, so the story shuts the tip outright.
    EXPECT_FALSE(popup.IsOpen()) << "closed at once, without sliding";
    // A tip unlocked while the story is shown does not stay over it either.
    rules_->UnlockTutorial(1, true);
    hud_->Update(33);
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.GetCurrentPage(), 1) << "the newest page stays selected";
    hud_->CloseDialogWindow(nullptr);
    // The repository is a single shared object that outlives this fixture's HUD, so the
    // conversation flag is cleared here to keep it from reaching later tests.
    QuestRepository::Get().SetConversationActive(false);
}

} // namespace
} // namespace GAME
