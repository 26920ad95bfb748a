// The options of the real program, opened as a player would: from the main menu's options button,
// with a picture of each page, a volume the sound output takes at once and a switch that OK writes;
// then in play from the pause menu's options button, with a picture of each tab, a volume and a
// filter saved with OK; and the credits from the main menu, rolled and left with Back.
#include "Engine/Core/Engine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Monster.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowOptions.h"
#include "Main/Menus/CreditsMenu.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuMusic.h"
#include "Main/Menus/MenuSlider.h"
#include "Main/Menus/OptionsDialog.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/FrontEndPlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace GAME::Testing {
namespace {

// Runs on the screens listed at the end of the file. To the front end's fixture it adds the wait
// for the menu scene, and a look at the options file on disk, which the tests hold against the
// options in memory.
class OptionsPlay : public FrontEndPlay {
protected:
    void SetUp() override {
        FrontEndPlay::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the wait below would run on a program that may not have started.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(play_.RunUntilDone([&] { return Menus() != nullptr && Menus()->IsSceneReady(); }));
    }
    // Reads the file anew on each call, so that texts taken before and after a click can be
    // compared. A file that does not open gives an empty string, which then fails the searches for
    // a setting.
    std::string OptionsText() const {
        std::ifstream in(gGame->GetSettingsFolder() + "options.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The same scale for both axes, in the form the clicks take it.
    Vec2 Uniform2() const { return {steps_.Uniform(), steps_.Uniform()}; }
    // A rectangle at 10, 20 that is 30 wide and 40 high gives 25, 40.
    static Vec2 Middle(const Rect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }
};

TEST_P(OptionsPlay, TheMainMenusOptionsChangeTheGameAndOkWritesThem) {
    ASSERT_NE(Menus()->GetMainMenu(), nullptr);
    steps_.Click(*Menus()->GetMainMenu()->GetOptionsButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetOptionsDialog() != nullptr; }, 10));
    OptionsDialog& dialog = *Menus()->GetOptionsDialog();
    // The names stand in the order of the dialog's tabs and are indexed by tab, so a further tab
    // needs a further name here.
    const char* const pages[] = {"options_gameplay", "options_audio", "options_filters"};
    for (size_t i = 0; i < dialog.GetTabs().size(); ++i) {
        steps_.Click(*dialog.GetTabs()[i], Uniform2());
        ASSERT_TRUE(steps_.Steps(2));
        EXPECT_EQ(dialog.GetCurrentPage(), dialog.GetPages()[i]);
        EXPECT_FALSE(steps_.Picture(SizedName(pages[i])).empty());
    }

    // The music slider dragged to its left end: the sound output takes the volume at once.
    steps_.Click(*dialog.GetTabs()[1], Uniform2());
    ASSERT_TRUE(steps_.Steps(2));
    // The sliders are taken by position: the second on the audio page is the music's. A new slider
    // put before it would shift this index.
    MenuSlider* music = dialog.GetPages()[1]->GetSliders()[1];
    const Rect thumb = music->GetThumbRect();
    const Vec2 from = Middle(thumb);
    // The distance grows with the scale of the menus: 400 pixels at a scale of 1, 600 at 1.5. The
    // height stays the same, so the pointer moves along the slider only.
    steps_.Drag(from, {from.x - 400.0f * steps_.Uniform(), from.y});
    EXPECT_LT(music->GetValue(), 0.45f);
    // A reference to the engine's own options, so the later reads through it see what the dialog
    // changes without fetching them again.
    GameOptions& live = gEngine->GetOptions();
    EXPECT_FLOAT_EQ(live.GetFloat(OptionFloat::kMusicVolume), music->GetValue());
    ASSERT_TRUE(steps_.Steps(2));
    SoundManager* sound = gEngine->GetSoundManager();
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->GetCategoryVolume(1), music->GetValue()) << "the music is turned down while dragged";

    // Damage numbers off on the gameplay page: the game reads it once OK has written it.
    steps_.Click(*dialog.GetTabs()[0], Uniform2());
    ASSERT_TRUE(steps_.Steps(2));
    // Found by the option it stands for and not by its place on the page, so the page may be
    // reordered. If no box stands for that option the pointer stays null and the test stops below.
    MenuCheckButton* damage = nullptr;
    for (MenuCheckButton* check : dialog.GetPages()[0]->GetCheckButtons()) {
        if (dialog.GetPages()[0]->GetOptionIndex(check) == OptionBool::kDisplayDamage) {
            damage = check;
        }
    }
    ASSERT_NE(damage, nullptr);
    const bool before = live.GetBool(OptionBool::kDisplayDamage);
    const Rect box = damage->GetRect();
    // The corner is used as it is and only the size is scaled: a box at x 100 that is 20 wide is
    // clicked at 115 when the scale is 1.5.
    steps_.Click({box.x + box.width * steps_.Uniform() / 2.0f, box.y + box.height * steps_.Uniform() / 2.0f});
    EXPECT_EQ(damage->IsChecked(), !before);
    // Unlike the music slider, which changed the live options while it was dragged, the switch has
    // so far changed only its own box.
    EXPECT_EQ(live.GetBool(OptionBool::kDisplayDamage), before) << "not before OK";
    steps_.Click(*dialog.GetOkButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetMainMenu() != nullptr; }, 20)) << "OK leads back";
    EXPECT_EQ(live.GetBool(OptionBool::kDisplayDamage), !before);
    // The search includes the spaces that line up the equals signs, so a change to the layout of
    // the file breaks it. If the option was on at first, the text looked for ends in false.
    EXPECT_NE(OptionsText().find(std::string("displayDamage             = ") + (before ? "false" : "true")),
              std::string::npos)
        << OptionsText();
    EXPECT_TRUE(std::filesystem::exists(gGame->GetSettingsFolder() + "keybindings.txt"));

    // Cancel with nothing changed goes back at once and writes nothing.
    const std::string written = OptionsText();
    // The dialog is fetched again from the menus after this click; the reference taken above
    // belongs to the dialog that OK has left.
    steps_.Click(*Menus()->GetMainMenu()->GetOptionsButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetOptionsDialog() != nullptr; }, 10));
    steps_.Click(*Menus()->GetOptionsDialog()->GetCancelButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetMainMenu() != nullptr; }, 20));
    EXPECT_EQ(OptionsText(), written);
    EXPECT_EQ(log_.ErrorLines(), "");
}

TEST_P(OptionsPlay, ThePauseMenusOptionsWindowSavesAVolumeAndAFilter) {
    // The hero is made directly, before the play menu opens, because that menu asks for a new one
    // when there is none and the start button needs a hero to start with.
    ASSERT_TRUE(gGame->CreateCharacter(1, L"Tove", 1, true, 0, 0));
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    steps_.Click(*menu->GetStartButton(), Uniform2());
    // The menu manager is gone once play has begun, so its absence marks the end of loading.
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus() == nullptr; }, std::chrono::seconds(60)));
    ASSERT_TRUE(Game::IsInPlay());
    ASSERT_TRUE(steps_.Steps(10));

    UIPlayerHud& hud = *gGame->GetInGameUI()->GetPlayerHud();
    steps_.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(hud.GetExitWindow().IsOpen());
    EXPECT_FALSE(steps_.Picture(SizedName("pause_menu")).empty());
    steps_.TapPauseMenu(hud.GetExitWindow().GetOptionsButton());
    UIWindowOptions& window = hud.GetOptionsWindow();
    ASSERT_TRUE(window.IsOpen());
    // The pause menu gives way to the options window and has to come back when that closes, which
    // is checked after OK.
    EXPECT_FALSE(hud.GetExitWindow().IsOpen());
    // Scale and origin place the window's widgets on the screen. They are taken once while it is
    // open and serve every tap and the drag below.
    const float m = window.ContentScale(steps_.ScreenScale());
    const Vec2 o = window.ContentOrigin({0.0f, 0.0f});
    // Taps the middle of a widget, then runs two steps so that the window has dealt with the click
    // before the test looks at it.
    auto tap = [&](UIWidget& widget) {
        steps_.Click(PlayerSteps::ButtonCentre(widget, o, {m, m}));
        steps_.Steps(2);
    };
    // Each tab goes with the name of its picture. The filters tab has to stay last, since the
    // check after the loop and the tap on the filter box rely on it being open.
    const std::pair<UIButton*, const char*> tabs[] = {{&window.GetGeneralTabButton(), "options_window_general"},
                                                      {&window.GetAudioTabButton(), "options_window_audio"},
                                                      {&window.GetFiltersTabButton(), "options_window_filters"}};
    for (const auto& [tab, name] : tabs) {
        tap(*tab);
        EXPECT_FALSE(steps_.Picture(SizedName(name)).empty());
    }
    EXPECT_EQ(window.GetTab(), UIWindowOptions::kFiltersTab);

    // The rare filter off, and the effects volume dragged down on the audio tab.
    const bool rare = gEngine->GetOptions().GetBool(OptionBool::kItemRareFilter);
    tap(window.GetFilterBox(3));
    EXPECT_EQ(window.GetFilterBox(3).IsChecked(), !rare);
    tap(window.GetAudioTabButton());
    ASSERT_EQ(window.GetTab(), UIWindowOptions::kAudioTab);
    const float effects = gEngine->GetOptions().GetFloat(OptionFloat::kEffectsVolume);
    const Vec2 thumb = PlayerSteps::ButtonCentre(window.GetSlider(2), o, {m, m});
    // The drag needs a starting point on the screen, so a negative one stops the test here.
    ASSERT_GE(thumb.x, 0.0f);
    steps_.Drag(thumb, {thumb.x - 300.0f * m, thumb.y});
    // The window works on a copy of the options. The drag shows in the copy while the engine keeps
    // the old volume, unlike in the main menu's dialog, where a slider is heard at once.
    const float dragged = window.GetWorkingCopy().GetFloat(OptionFloat::kEffectsVolume);
    EXPECT_LT(dragged, effects);
    EXPECT_FLOAT_EQ(gEngine->GetOptions().GetFloat(OptionFloat::kEffectsVolume), effects) << "heard after OK only";
    tap(window.GetOkButton());
    EXPECT_FALSE(window.IsOpen());
    EXPECT_TRUE(hud.GetExitWindow().IsOpen()) << "closing leads back to the pause menu";
    // The file keeps six digits, and the running game reads the file back.
    EXPECT_NEAR(gEngine->GetOptions().GetFloat(OptionFloat::kEffectsVolume), dragged, 1e-5f);
    EXPECT_EQ(gEngine->GetOptions().GetBool(OptionBool::kItemRareFilter), !rare);
    // The sound output is asked only after two more steps, so that the running game has had frames
    // in which to take the new volume over.
    ASSERT_TRUE(steps_.Steps(2));
    EXPECT_NEAR(gEngine->GetSoundManager()->GetCategoryVolume(0), dragged, 1e-5f);
    EXPECT_NE(OptionsText().find(std::string("itemRareFilter            = ") + (rare ? "false" : "true")),
              std::string::npos)
        << OptionsText();
    EXPECT_EQ(log_.ErrorLines(), "");
}

TEST_P(OptionsPlay, TheCreditsRollAndBackLeavesThem) {
    steps_.Click(*Menus()->GetMainMenu()->GetCreditsButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetCreditsMenu() != nullptr; }, 10));
    // A game without menu music passes; where there is music, it has to have changed to the
    // credits' mode.
    EXPECT_TRUE(Menus()->GetMusic() == nullptr || Menus()->GetMusic()->IsCreditsMode());
    ASSERT_TRUE(steps_.Steps(150));
    // The blend is below 1 as soon as the change of lights has begun, so this does not ask that it
    // be complete.
    EXPECT_LT(Menus()->GetLightBlend(), 1.0f) << "the scene's lights turn to the credits' own";
    EXPECT_FALSE(steps_.Picture(SizedName("credits")).empty());
    steps_.Click(*Menus()->GetCreditsMenu()->GetBackButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetMainMenu() != nullptr; }, 20));
    EXPECT_EQ(log_.ErrorLines(), "");
}

// The marker is written while the main menu still shows, so it is there before the credits menu is
// made and asked whether its parade is on.
TEST_P(OptionsPlay, AfterAFinishedGameTheCreditsShowTheParadesFirstMonster) {
    // The completion marker a won game leaves: from then on the credits run their parade.
    WriteFile(play_.UserFolder() / CreditsMenu::kCompletionMarker, CreditsMenu::kCompletionText);
    steps_.Click(*Menus()->GetMainMenu()->GetCreditsButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetCreditsMenu() != nullptr; }, 10));
    CreditsMenu* credits = Menus()->GetCreditsMenu();
    ASSERT_TRUE(credits->IsShowcaseOn());
    // An id of 0 means that no monster has been made yet.
    ASSERT_TRUE(steps_.Until([&] { return credits->GetMonsterId() != 0; }, 1000)) << "four seconds after opening";
    auto* monster = ObjectManager::Instance().GetObject<Monster>(credits->GetMonsterId());
    ASSERT_NE(monster, nullptr);
    // The monster exists before it can be seen, so it gets thirty steps to appear.
    ASSERT_TRUE(steps_.Steps(30));
    EXPECT_TRUE(monster->IsVisible()) << "it dissolves into the scene";
    EXPECT_FALSE(steps_.Picture(SizedName("credits_parade")).empty());
    steps_.Click(*credits->GetBackButton(), Uniform2());
    ASSERT_TRUE(steps_.Until([&] { return Menus()->GetMainMenu() != nullptr; }, 20));
    EXPECT_EQ(log_.ErrorLines(), "");
}

/// The sample game speaks English and German: the options list both languages, a choice of the
/// other is written on OK and the next start of the game speaks it.
TEST(LanguagePlay, TheOptionsSwitchTheGameToGermanFromItsNextStart) {
    // Declared outside the block so that it outlives the first run. Both runs use this folder for
    // the user's files, and through it the language chosen in the first reaches the second.
    TempDir documents;
    {
        // The block ends the first run, with its harness and its log, before the second starts;
        // both work through the same global game and engine, so they cannot overlap.
        PlayHarness play(PlayHarness::Data::kBuilt, documents.path());
        PlayerSteps steps(play);
        LogCapture log;
        ASSERT_TRUE(play.HasDatabase()) << "build the content target first";
        ASSERT_EQ(play.Start(), 0);
        MenuManager* menus = nullptr;
        ASSERT_TRUE(play.RunUntilDone([&] {
            menus = gGame->GetMenuManager();
            return menus != nullptr && menus->IsSceneReady() && menus->GetMainMenu() != nullptr;
        }));
        // The same text is looked up three times: English now, still English after OK, and German
        // in the second run.
        EXPECT_EQ(LocalizationManager::Instance().LookupTag("tagMenu01"), L"Play");
        const Vec2 uniform{steps.Uniform(), steps.Uniform()};
        steps.Click(*menus->GetMainMenu()->GetOptionsButton(), uniform);
        ASSERT_TRUE(steps.Until([&] { return menus->GetOptionsDialog() != nullptr; }, 10));
        OptionsDialog& dialog = *menus->GetOptionsDialog();
        MenuDropBox* box = dialog.GetLanguageBox();
        ASSERT_NE(box, nullptr);
        // The order of the two matters further down, where the German row is looked for as entry
        // 1.
        ASSERT_EQ(box->GetItemCount(), 2) << "the languages the game has texts for";
        EXPECT_EQ(box->GetSelectedText(), L"English");

        // The box holds the chosen entry's text, and the open list gives each entry a row of
        // its own.
        EXPECT_GE(box->GetBoxRect().height, MenuDropBox::kFontSize);
        EXPECT_GE(box->RowHeight(), MenuDropBox::kFontSize);
        EXPECT_FALSE(steps.Picture("options_language_box_1024x768").empty());

        // The middle of the arrow's picture opens the list; the box closes it.
        const ScreenScale scale = MenuComponent::CurrentScale();
        const Rect& arrow = box->GetArrowRect();
        // The offsets are in the menu's own units and scaled for each axis: at a scale of 1.5 the
        // click lands 33 pixels right of and 24 below the corner of the arrow.
        steps.Click({arrow.x + 22.0f * scale[0], arrow.y + 16.0f * scale[1]});
        ASSERT_TRUE(box->IsOpen()) << "the arrow opens the list";
        EXPECT_FALSE(steps.Picture("options_language_list_1024x768").empty());
        const Rect& at = box->GetBoxRect();
        steps.Click({at.x + 20.0f * scale[0], at.y + 20.0f * scale[1]});
        ASSERT_FALSE(box->IsOpen());
        // The same point clicked again opens the list, which has to be open for its drawn
        // rectangle and its rows to be used below.
        steps.Click({at.x + 20.0f * scale[0], at.y + 20.0f * scale[1]});
        ASSERT_TRUE(box->IsOpen());
        // The second entry where the open list draws it.
        const Rect list = box->GetDrawnListRect();
        // Stays negative until the row is found, which also ends the search.
        float german = -1.0f;
        // Goes down the list a pixel at a time and asks which entry lies there. The first hit is
        // the top edge of the German row, and half a scaled row height leads to its middle: a top
        // at 130 with rows of 20 at a scale of 1.5 gives 145.
        for (float y = list.y; y < list.y + list.height && german < 0.0f; y += 1.0f) {
            if (box->EntryAt(y, scale) == 1) {
                german = y + box->RowHeight() * scale[1] / 2.0f;
            }
        }
        ASSERT_GE(german, 0.0f);
        steps.Click({list.x + 10.0f * scale[0], german});
        EXPECT_FALSE(box->IsOpen());
        EXPECT_EQ(box->GetSelectedText(), L"Deutsch");
        steps.Click(*dialog.GetOkButton(), uniform);
        // The cast gives auto its pointer type; the wait below fills the pointer in through its
        // capture.
        auto* notice = static_cast<MessageDialogWindow*>(nullptr);
        ASSERT_TRUE(steps.Until(
            [&] {
                // The message belongs to the options dialog and not to the main menu. The dialog
                // is asked for anew each time, because it may be missing while the menus change.
                notice = menus->GetOptionsDialog() != nullptr
                             ? dynamic_cast<MessageDialogWindow*>(menus->GetOptionsDialog()->GetCurrentDialog())
                             : nullptr;
                return notice != nullptr;
            },
            20))
            << "the game says when the new language is used";
        EXPECT_EQ(notice->GetLabel()->GetText(), L"The new language is used from the next start of the game.");
        // The return key answers the message, after which the options close as well and the main
        // menu is back.
        steps.Key(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(steps.Until([&] { return menus->GetMainMenu() != nullptr; }, 30));
        // The option holds the language's English name, while the box shows the name the language
        // has for itself.
        EXPECT_EQ(gEngine->GetOptions().GetString(OptionString::kLanguage), "German");
        EXPECT_EQ(LocalizationManager::Instance().LookupTag("tagMenu01"), L"Play") << "until the next start";
        EXPECT_EQ(log.ErrorLines(), "");
        // Stopped while the block is still open, so that the result of the ending can be checked
        // before the next start.
        EXPECT_EQ(play.Stop(), 0);
    }
    // A new harness on the same documents folder. Nothing sets the language here, so German can
    // come only from what the first run wrote.
    PlayHarness play(PlayHarness::Data::kBuilt, documents.path());
    PlayerSteps steps(play);
    LogCapture log;
    ASSERT_EQ(play.Start(), 0);
    MenuManager* menus = nullptr;
    ASSERT_TRUE(play.RunUntilDone([&] {
        menus = gGame->GetMenuManager();
        return menus != nullptr && menus->IsSceneReady() && menus->GetMainMenu() != nullptr;
    }));
    LocalizationManager& text = LocalizationManager::Instance();
    // Texts from the menus and from a skill are looked up, so the change is seen beyond the main
    // menu's first button.
    EXPECT_EQ(text.LookupTag("tagMenu01"), L"Spielen");
    EXPECT_EQ(text.LookupTag("tagMenu04"), L"Optionen");
    EXPECT_EQ(text.LookupTag("tagSkillGroundSlam"), L"Bodenschlag");
    EXPECT_FALSE(steps.Picture("menu_main_german_1024x768").empty());
    steps.Click(*menus->GetMainMenu()->GetOptionsButton(), {steps.Uniform(), steps.Uniform()});
    ASSERT_TRUE(steps.Until([&] { return menus->GetOptionsDialog() != nullptr; }, 10));
    ASSERT_NE(menus->GetOptionsDialog()->GetLanguageBox(), nullptr);
    EXPECT_EQ(menus->GetOptionsDialog()->GetLanguageBox()->GetSelectedText(), L"Deutsch");
    ASSERT_TRUE(steps.Steps(2));
    EXPECT_FALSE(steps.Picture("options_gameplay_german_1024x768").empty());
    EXPECT_EQ(log.ErrorLines(), "");
    EXPECT_EQ(play.Stop(), 0);
}

// Repeats each OptionsPlay test for every screen listed. The language test is a plain TEST outside
// this suite and runs once.
INSTANTIATE_TEST_SUITE_P(Screens, OptionsPlay, FrontEndScreens(), ScreenSizeName);

} // namespace
} // namespace GAME::Testing
