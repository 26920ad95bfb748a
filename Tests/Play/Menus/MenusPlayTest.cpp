// The real program from its first screen: the main menu, the play menu with a hero made from a
// typed name and previewed, and the loading screen that takes the hero into the world. Driven with
// pointer and key events only; pictures of each screen go to the screenshot folder.
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/ImportDialog.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuMusic.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/FrontEndPlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace GAME::Testing {
namespace {

// Drives the live menus through gtest scenarios, run again for the screen sizes FrontEndScreens()
// supplies. A scenario waits until the menu scene is ready, acts through steps_ (clicks, typing,
// keys), lets play_ run frames or run until a condition holds, and then compares the menu objects,
// the save list and gGame. Menus() turns null once a game is in play, so menu pointers have to be
// fetched again after a return from the world, and so does the hero after a new start. The
// scenarios end by reading the captured log, so an unexpected error line fails them even when the
// screens look right.
class MenusPlay : public FrontEndPlay {
protected:
    std::string Name(const std::string& screen) const { return SizedName("menu_" + screen); }

    /// The share of the picture's pixels that are not black.
    double LitShare() const {
        const std::vector<uint8_t>& picture = play_.LastPicture();
        size_t lit = 0;
        // The bound i + 3 < size keeps the read of a four-byte pixel inside the buffer. Written as
        // size - 3 it would wrap round to a huge number for an empty picture.
        for (size_t i = 0; i + 3 < picture.size(); i += 4) {
            // The first three bytes of a pixel are summed and the fourth is ignored. A pixel of
            // 10, 10, 10 gives 30 and still counts as dark; 11, 10, 10 gives 31 and counts as lit,
            // so nearly black noise does not pass for a drawn screen.
            lit += picture[i] + picture[i + 1] + picture[i + 2] > 30 ? 1 : 0;
        }
        // An empty picture gives 0.0 and not a division by zero, so a check such as LitShare() >
        // 0.05 fails plainly when there is nothing to look at.
        return picture.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(picture.size() / 4);
    }

    // Empty when no error was logged since the capture began or was last cleared. A scenario that
    // provokes an error on purpose has to call log_.Clear() afterwards, or its closing check would
    // fail on that line.
    std::string Errors() const { return log_.ErrorLines(); }
    /// Starts the selected hero and waits until the front end is gone.
    bool StartGame(PlayMenu& menu) {
        // Presses the start button of a menu that already has a hero selected. The press sits at
        // the play menu's uniform scale on both axes, as with its other buttons.
        steps_.Click(*menu.GetStartButton(), {steps_.Uniform(), steps_.Uniform()});
        // Two things must hold: the menu manager is gone within 60 seconds, and the game reports
        // that it is in play. The first alone would also be true if the front end had closed
        // without a game behind it.
        const bool started =
            play_.RunUntilDone([&] { return Menus() == nullptr; }, std::chrono::seconds(60)) && Game::IsInPlay();
        // Names the menu it is stuck in and the errors logged so far, because the caller's
        // ASSERT_TRUE would otherwise say no more than "false". ADD_FAILURE does not stop the
        // test; the false return value does that in the caller.
        if (!started && Menus() != nullptr) {
            ADD_FAILURE() << "still in menu " << Menus()->GetCurrentMenu() << "\n" << Errors();
        }
        return started;
    }
    // Gathers the entities of the whole world and counts those that are a Player by dynamic_cast.
    // It looks at the world and not at gGame->GetPlayer(), so a hero left over from an earlier
    // game shows up as a count of 2.
    int PlayersInTheWorld() const {
        std::vector<Entity*> all;
        gEngine->GetWorld()->CollectAllEntities(all, 0);
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [](Entity* e) { return dynamic_cast<Player*>(e) != nullptr; }));
    }

    // Compares the quest and the target of a record and nothing else. For the step recorded below
    // with RecordFiredTrigger(questId, 0, 0, 4242), the two zeros in the middle play no part in
    // the match.
    static bool HasFiredTrigger(const UniqueId& quest, uint32_t target) {
        const auto& records = QuestRepository::Get().GetFiredTriggers();
        return std::any_of(records.begin(), records.end(), [&](const QuestRepository::FiredTrigger& record) {
            return record.questId == quest && record.target == target;
        });
    }
    // Opened as binary so that line endings are not translated and two reads can be compared byte
    // for byte. A file that cannot be opened yields an empty string, so a caller must first check
    // that the result is not empty, or two missing files would count as equal.
    std::string ReadBytes(const std::filesystem::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_P(MenusPlay, AHeroIsMadeFromTheMainMenuAndTakenIntoTheWorld) {
    ASSERT_NE(Menus(), nullptr);
    // The scene and the main menu are both waited for, since the layout checks and the picture
    // below need the two of them.
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    const ScreenScale scale = MenuComponent::CurrentScale();
    // The horizontal scale is the screen width over 1024: a screen 2048 wide gives 2.0.
    EXPECT_FLOAT_EQ(scale[0], static_cast<float>(GetParam().width) / 1024.0f);
    ASSERT_FALSE(play_.Screenshot(Name("main")).empty());
    // Reads the picture taken by the Screenshot call just above, so the two must stay in this
    // order. More than a twentieth of the pixels must be lit; a black screen fails here.
    EXPECT_GT(LitShare(), 0.05);
    MainMenu& main = *Menus()->GetMainMenu();
    // The panel stands 25 units from the right edge and 88 from the top, at the smaller scale.
    const float s = std::min(scale[0], scale[1]);
    // At s = 2 on a screen 2048 wide the right edge is expected at 2048 - 50 = 1998 and the top at
    // 176. One pixel of tolerance leaves room for rounding.
    EXPECT_NEAR(main.GetRect().x + main.GetRect().width, GetParam().width - 25.0f * s, 1.0f);
    EXPECT_NEAR(main.GetRect().y, 88.0f * s, 1.0f);
    EXPECT_GT(main.GetPlayButton()->GetWidth(), 0.0f);

    // The main menu's buttons draw at the uniform scale of their window.
    steps_.Click(*main.GetPlayButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetPlayMenu() != nullptr; }, 10));
    PlayMenu& menu = *Menus()->GetPlayMenu();
    // The run starts without saved heroes, which is why the creation dialog opens by itself here
    // and no press on the New button is needed.
    EXPECT_TRUE(menu.GetCharacters().empty());
    ASSERT_NE(menu.GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    // The typed name goes to whatever holds the focus, so this has to be true before Type is
    // called.
    ASSERT_TRUE(menu.GetNameBox()->HasFocus());
    // OK stays disabled while the box is empty and is enabled by the typed name; the two checks
    // around Type pin down both sides.
    EXPECT_FALSE(menu.GetCreateOkButton()->IsEnabled());
    steps_.Type("Ylva");
    EXPECT_EQ(menu.GetNameBox()->GetText(), L"Ylva");
    ASSERT_TRUE(menu.GetCreateOkButton()->IsEnabled());
    // The dialog's parts are placed at the play menu's uniform scale.
    steps_.Click(*menu.GetFemaleCheck(), {s, s});
    EXPECT_TRUE(menu.GetFemaleCheck()->IsChecked());
    // The two boxes act as a pair: ticking one must clear the other.
    EXPECT_FALSE(menu.GetMaleCheck()->IsChecked());
    ASSERT_FALSE(play_.Screenshot(Name("create")).empty());
    steps_.Click(*menu.GetCreateOkButton(), {s, s});

    ASSERT_EQ(menu.GetCharacters().size(), 1u);
    EXPECT_EQ(menu.GetCharacters()[0].name, L"Ylva");
    EXPECT_FALSE(menu.GetCharacters()[0].male);
    // With nothing saved before, the first hero gets save number 1.
    EXPECT_EQ(menu.GetCharacters()[0].saveNumber, 1);
    EXPECT_EQ(menu.GetCreateDialog(), nullptr);
    // Asks the game for its characters as well, so that a hero who exists in the menu's own list
    // but was never saved is noticed.
    std::vector<CharacterListEntry> saved;
    gGame->ListCharacters(saved);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].playerName, L"Ylva");
    // An id of 0 means that no figure is shown.
    ASSERT_NE(menu.GetPreviewId(), 0u) << "the new hero stands in the menu scene";
    EXPECT_EQ(menu.GetNameLabel()->GetText(), L"Ylva");
    ASSERT_TRUE(play_.RunFrames(30));
    ASSERT_FALSE(play_.Screenshot(Name("play")).empty());

    ASSERT_TRUE(menu.GetStartButton()->IsEnabled());
    steps_.Click(*menu.GetStartButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return Menus() != nullptr && Menus()->GetLoadingScreen() != nullptr; }, 5));
    LoadingScreen& loading = *Menus()->GetLoadingScreen();
    ASSERT_EQ(loading.GetPages().size(), 2u);
    EXPECT_FALSE(loading.GetPageWidgets().empty()) << "a page of hints is shown";
    // Most of the way through the fade to black, before the world starts loading.
    ASSERT_TRUE(play_.RunFrames(38));
    // The loading states are ordered, so "at most kFadeIn" covers that state and those before it.
    // After 38 frames the load itself must not have begun.
    EXPECT_LE(loading.GetState(), LoadingScreen::kFadeIn);
    ASSERT_FALSE(play_.Screenshot(Name("loading")).empty());
    // Latched to true while the wait below polls. The flag is down again by the time the menus are
    // gone, so asking once after the wait could not show that it had ever been up.
    bool starting = false;
    ASSERT_TRUE(play_.RunUntilDone(
        [&] {
            starting = starting || gGameEngine->IsStarting();
            return Menus() == nullptr;
        },
        std::chrono::seconds(90)));
    ASSERT_TRUE(Game::IsInPlay());
    EXPECT_TRUE(starting) << "the rules know a game is being started while the screen loads it";
    EXPECT_FALSE(gGameEngine->IsStarting()) << "and no longer once play has begun";
    // The menus are gone at this point, so the references menu and loading taken above must not be
    // used from here on.
    Player* hero = gGame->GetPlayer();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPlayerName(), L"Ylva");
    EXPECT_NE(hero->GetRegion(), nullptr);
    ASSERT_TRUE(play_.RunFrames(10));
    ASSERT_FALSE(play_.Screenshot(Name("world")).empty());

    EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_P(MenusPlay, TheMainMenuPlaysTheTitleMusicOverTheWindOfItsAmbience) {
    ASSERT_NE(Menus(), nullptr);
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    // Taken from the menu manager and valid no longer than it; the scenario stays in the menus
    // throughout.
    MenuMusic* music = Menus()->GetMusic();
    ASSERT_NE(music, nullptr);
    const SoundDescriptor& ambience = music->GetTrack(MenuMusic::kAmbience);
    EXPECT_EQ(ambience.GetFileName(), "Sounds/Ambience/MainTitleScreen/LoopTitleScreen.ogg");
    SoundManager& sound = *gEngine->GetSoundManager();
    // The ambience streams from the sample game's sound archive for as long as the menus stand,
    // over and over, at the effects volume; the title music plays over it.
    ASSERT_TRUE(play_.RunUntil([&] { return sound.IsPlaying(ambience); }, 60)) << "the ambience file plays";
    EXPECT_TRUE(ambience.loop);
    EXPECT_EQ(ambience.category, static_cast<uint32_t>(SoundCategory::Effects));
    // Either track will do, because the wait for the ambience may end while the intro is playing
    // or after the loop has taken over.
    EXPECT_TRUE(sound.IsPlaying(music->GetTrack(MenuMusic::kTitleIntro)) ||
                sound.IsPlaying(music->GetTrack(MenuMusic::kTitleLoop)));
    // Lets 120 more frames pass, so that the next check tells a sound that keeps going from one
    // that had merely started.
    play_.RunFrames(120);
    EXPECT_TRUE(sound.IsPlaying(ambience)) << "and goes on";
    EXPECT_EQ(Errors(), "");
}

TEST_P(MenusPlay, AHeroMayBeMadeAsAManOrAWomanAndEachHasAFigureOfItsOwn) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady(); }));
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    const float s = steps_.Uniform();
    std::vector<std::string> figures;
    // The man comes first, so figures[0] is his and figures[1] hers. A failed ASSERT leaves the
    // whole test and not just this pass, so both entries exist when they are compared after the
    // loop.
    for (const bool male : {true, false}) {
        // On the first pass the dialog is already open because there is no hero yet. On the second
        // pass Brand exists, the dialog stays closed, and the New button has to open it.
        if (menu->GetCreateDialog() == nullptr) {
            steps_.Click(*menu->GetNewButton(), {s, s});
        }
        ASSERT_NE(menu->GetCreateDialog(), nullptr);
        steps_.Type(male ? "Brand" : "Ylva");
        steps_.Click(male ? *menu->GetMaleCheck() : *menu->GetFemaleCheck(), {s, s});
        steps_.Click(*menu->GetCreateOkButton(), {s, s});
        ASSERT_EQ(menu->GetCreateDialog(), nullptr);
        ASSERT_TRUE(play_.RunFrames(20));
        ASSERT_FALSE(play_.Screenshot(Name(male ? "create_man" : "create_woman")).empty());
        const auto* hero = ObjectManager::Instance().GetObject<Player>(menu->GetPreviewId());
        ASSERT_NE(hero, nullptr) << "the new hero stands in the menu scene";
        // Profile 1 stands for the man. The comparison with male covers both passes: for the woman
        // the left side must be false.
        EXPECT_EQ(hero->GetGenderProfile() == 1, male);
        figures.push_back(hero->GetMeshName());
    }
    ASSERT_EQ(menu->GetCharacters().size(), 2u);
    EXPECT_NE(figures[0], figures[1]) << "the man and the woman do not share one figure";
    EXPECT_TRUE(Errors().empty()) << Errors();
}

// Covers three ways back to the play menu (Escape out of a dialog, an aborted network start,
// leaving a running game) and then starts again, to show that nothing of the first game is carried
// over into the second.
TEST_P(MenusPlay, EscapeStepsBackOnceAndASecondGameInTheSameRunStartsClean) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady(); }));
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    const float s = steps_.Uniform();
    ASSERT_NE(menu->GetCreateDialog(), nullptr);
    steps_.Type("Brand");
    steps_.Click(*menu->GetCreateOkButton(), {s, s});
    ASSERT_EQ(menu->GetCharacters().size(), 1u);

    // The first Escape takes the focus from the name box; the next closes the creation dialog and
    // nothing more: its release does not also leave the menu.
    steps_.Click(*menu->GetNewButton(), {s, s});
    ASSERT_NE(menu->GetCreateDialog(), nullptr);
    ASSERT_TRUE(menu->GetNameBox()->HasFocus());
    steps_.Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(menu->GetNameBox()->HasFocus());
    ASSERT_NE(menu->GetCreateDialog(), nullptr);
    steps_.Key(SDL_SCANCODE_ESCAPE);
    // Two more frames give a wrongly handled key release time to take effect before the menu is
    // checked.
    ASSERT_TRUE(play_.RunFrames(2));
    // Compares pointers: the same object means that the menu was neither left nor built anew.
    EXPECT_EQ(Menus()->GetPlayMenu(), menu);
    EXPECT_EQ(menu->GetCreateDialog(), nullptr);

    // A network start given up while a game was being started comes back to the play menu with
    // its reason.
    GameEvent_NetworkConnectAbort abort;
    abort.reason = "NetworkProblem";
    abort.menuName = "Play";
    // Sent straight through the event manager, since no pointer or key input could bring about a
    // lost connection. The reason picks the text of the notice and the menu name says where to
    // come back to.
    EventManager::Instance()->SendEvent(abort, "GameEvent_NetworkConnectAbort");
    ASSERT_TRUE(play_.RunFrames(2));
    // Fetched again because the abort may have led to a new play menu; the earlier pointer is not
    // relied on.
    menu = Menus()->GetPlayMenu();
    ASSERT_NE(menu, nullptr);
    auto* notice = dynamic_cast<MessageDialogWindow*>(menu->GetCurrentDialog());
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->GetLabel()->GetText(), L"The connection to the game was lost.");
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_EQ(menu->GetCurrentDialog(), nullptr);

    ASSERT_TRUE(StartGame(*menu));
    // Keeps the id and not the pointer, since the hero object goes away with its world. The id is
    // compared with that of the second hero further down.
    const uint32_t firstHero = gGame->GetPlayer()->GetObjectId();
    EXPECT_EQ(PlayersInTheWorld(), 1);

    // Back to the menus, and in again with the hero the play menu remembered.
    gGame->RequestExitToMenu(nullptr);
    menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    // Must come before the index is used: a negative index cast to size_t would become a huge
    // number and read far outside the list.
    ASSERT_TRUE(menu->HasValidSelection());
    EXPECT_EQ(menu->GetCharacters()[static_cast<size_t>(menu->GetSelectedIndex())].name, L"Brand");
    ASSERT_TRUE(StartGame(*menu));
    Player* hero = gGame->GetPlayer();
    ASSERT_NE(hero, nullptr);
    EXPECT_NE(hero->GetObjectId(), firstHero);
    EXPECT_EQ(hero->GetPlayerName(), L"Brand");
    EXPECT_EQ(PlayersInTheWorld(), 1) << "the first game's hero is gone";
    EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_P(MenusPlay, SixHeroesFillTheListAndDeletingOneFreesASlot) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady(); }));
    // Five heroes from earlier runs.
    for (int32_t slot = 1; slot <= 5; ++slot) {
        // Made before the play menu is opened, so that the menu finds all five when it builds its
        // list. The names run from Hero1 to Hero5, in save slots 1 to 5.
        ASSERT_TRUE(gGame->CreateCharacter(slot, L"Hero" + std::to_wstring(slot), slot % 2, true, 0, 0)) << Errors();
    }
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    const float s = steps_.Uniform();
    ASSERT_EQ(menu->GetCharacters().size(), 5u);
    EXPECT_EQ(menu->GetCreateDialog(), nullptr);
    ASSERT_NE(menu->GetNextButton(), nullptr);
    ASSERT_TRUE(menu->GetNewButton()->IsEnabled());

    steps_.Click(*menu->GetNewButton(), {s, s});
    ASSERT_NE(menu->GetCreateDialog(), nullptr);
    // Clashes with the Hero3 made above except for its capital letter.
    steps_.Type("hero3");
    steps_.Click(*menu->GetCreateOkButton(), {s, s});
    EXPECT_EQ(menu->GetCharacters().size(), 5u) << "a name is taken whatever its letter case";
    ASSERT_NE(menu->GetCurrentDialog(), nullptr);
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "the creation dialog stays for another name";
    // The press on OK took the focus from the name box; a tap on the box gives it back.
    steps_.Click(*menu->GetNameBox(), {s, s});
    ASSERT_TRUE(menu->GetNameBox()->HasFocus());
    // One Backspace for each of the five letters of "hero3", which is still in the box after the
    // refusal.
    for (int i = 0; i < 5; ++i) {
        steps_.Key(SDL_SCANCODE_BACKSPACE);
    }
    steps_.Type("Sixth");
    steps_.Click(*menu->GetCreateOkButton(), {s, s});
    ASSERT_EQ(menu->GetCharacters().size(), 6u) << Errors();
    EXPECT_FALSE(menu->GetNewButton()->IsEnabled()) << "six heroes at most";
    // Looks the entry up anew on each call and returns a copy, so it stays correct after the
    // selection or the list has changed.
    const auto selected = [&] { return menu->GetCharacters()[static_cast<size_t>(menu->GetSelectedIndex())]; };
    EXPECT_EQ(selected().name, L"Sixth");
    // Slots 1 to 5 are taken, so the new hero gets 6.
    EXPECT_EQ(selected().saveNumber, 6);

    // Next goes round the list.
    const int32_t before = menu->GetSelectedIndex();
    steps_.Click(*menu->GetNextButton(), {s, s});
    // The remainder covers the end of the list: from index 5 the next is (5 + 1) % 6 = 0.
    EXPECT_EQ(menu->GetSelectedIndex(), (before + 1) % 6);

    steps_.Click(*menu->GetDeleteButton(), {s, s});
    ASSERT_NE(dynamic_cast<ConfirmDialogWindow*>(menu->GetCurrentDialog()), nullptr);
    // Copied before the deletion is confirmed; afterwards selected() would name a different hero.
    const std::wstring doomed = selected().name;
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));
    ASSERT_EQ(menu->GetCharacters().size(), 5u);
    for (const CharacterSlot& slot : menu->GetCharacters()) {
        EXPECT_NE(slot.name, doomed);
    }
    EXPECT_TRUE(menu->GetNewButton()->IsEnabled());
    EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_P(MenusPlay, AHeroIsSavedLeftContinuedWithAllItHadAndDeleted) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady(); }));
    // Slot 1 matters: the save folder read further down is the one named _save1.
    ASSERT_TRUE(gGame->CreateCharacter(1, L"Tove", 1, true, 0, 0)) << Errors();
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(StartGame(*menu));
    Player* hero = gGame->GetPlayer();
    ASSERT_NE(hero, nullptr);

    // The hero gains gold, levels, a skill level, a sword in its hand, a step of the valley's
    // quest and a respawn point away from where it stands.
    auto* brain = ObjectManager::Instance().GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(brain, nullptr);
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>("Records/Items/Weapons/ShortSword.dbr");
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(brain->TakeItem(sword->GetObjectId()));
    hero->AddMoney(1234);
    // Enough experience to rise above level 1, which is checked below. A hero still at the
    // starting level could not show whether the level had been saved.
    hero->AddExperience(5000, true);
    // The skill manager hands out an object id, which ObjectManager can turn into the Skill
    // itself; 0 means that the skill was not found.
    const uint32_t furyId = hero->GetSkillManager().GetSkillIdByName("Records/Creature/PC/BattleFury.dbr");
    ASSERT_NE(furyId, 0u);
    hero->GetSkillManager().AddSkillLevels(furyId, 2);
    Quest* quest = QuestOfFile(kQuestFile);
    ASSERT_NE(quest, nullptr);
    const UniqueId questId = quest->GetQuestId();
    // The number 4242 is a marker to look for after loading; HasFiredTrigger finds it by quest and
    // target.
    QuestRepository::Get().RecordFiredTrigger(questId, 0, 0, 4242);
    WorldVec3 respawn = hero->GetPosition();
    // Moves the point by 5 and 3 units, about 5.8 in a straight line. The check after loading
    // allows 0.5, so a hero put back where it had been standing would fail it.
    respawn.TranslateLocal(Vec3(5.0f, 0.0f, 3.0f));
    respawn.SnapToGround();
    hero->SetSpawnCoords(WorldCoords(respawn));
    // The world is loaded anew for the next game: its regions are known by their names then.
    const std::string respawnRegion = respawn.GetRegion()->GetName();
    const Vec3 respawnAt = respawn.GetRegionPosition();
    ASSERT_TRUE(play_.RunFrames(2));
    const auto* fury = ObjectManager::Instance().GetObject<Skill>(furyId);
    ASSERT_NE(fury, nullptr);
    // The values are read back and not assumed: the gold, for instance, is whatever the hero had
    // plus 1234. They are plain numbers and so outlive the world they came from.
    const int32_t gold = hero->GetMoney();
    const int32_t level = hero->GetLevel();
    const uint32_t experience = hero->GetExperience();
    const int32_t furyLevel = fury->GetLevel();
    ASSERT_GT(level, 1);
    const auto rightHand = static_cast<int32_t>(AttachSlot::RightHand);
    ASSERT_EQ(hero->GetCombatManager().GetEquipManager().GetItemInSlot(rightHand), sword->GetObjectId());
    // The record name identifies the sword in the next game, where the item is a new object.
    const std::string swordRecord = sword->GetObjectNameString();
    // Checked here because the log is cleared after the deliberate save failure below, which would
    // wipe out an earlier error unseen.
    EXPECT_TRUE(Errors().empty()) << Errors();

    // Losing the focus on a disk that refuses the save leaves the last save as it was, and the
    // player reads of it on coming back.
    const std::filesystem::path slot = play_.UserFolder() / "SaveData" / "Main" / "_save1";
    const std::filesystem::path dict = slot / "World01.map" / "dict";
    const std::string kept = ReadBytes(dict);
    ASSERT_FALSE(kept.empty());
    // A folder now stands at the name of the temporary file the save writes first, so that file
    // cannot be opened and the save fails before it touches dict itself.
    std::filesystem::create_directories(dict.string() + ".tmp");
    SDL_Event away{};
    away.type = SDL_APP_WILLENTERBACKGROUND;
    play_.Push(away);
    ASSERT_TRUE(play_.RunFrames(3));
    // Takes the obstacle away again; otherwise the save from the pause menu further down would be
    // refused as well.
    std::filesystem::remove_all(dict.string() + ".tmp");
    EXPECT_EQ(ReadBytes(dict), kept) << "the refused save left the kept one alone";
    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    play_.Push(back);
    MessageQueue& queue = gGameEngine->GetMessageQueue();
    ASSERT_TRUE(play_.RunUntil([&] { return queue.GetCount() > 0; }, 5)) << "the failed save is told";
    // A failed save and a good one share this message type. The text is what tells them apart, so
    // both are checked here and again after the second save.
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kSavedNoticeType);
    EXPECT_EQ(queue.GetFirst().text,
              LocalizationManager::Instance().Format("SimpleStringFormat", UIWindowExit::kSaveFailedTag));
    ASSERT_TRUE(play_.RunFrames(15));
    ASSERT_FALSE(play_.Screenshot(Name("savefailed")).empty());
    // The refusal was logged with the file it concerned; nothing else went wrong.
    log_.Clear();
    ASSERT_TRUE(steps_.Hud().GetExitWindow().IsOpen()) << "losing the focus pauses the game";
    steps_.TapMessageBox(steps_.Hud().GetDialogManager().GetOkButton());
    // The queue has to be empty before the next save, or the old notice would satisfy the wait for
    // the new one at once.
    EXPECT_TRUE(play_.RunUntil([&] { return queue.GetCount() == 0; }, 5));

    // The pause menu that losing the focus opened saves on a tap; its notice is answered.
    ASSERT_TRUE(steps_.Hud().GetExitWindow().IsOpen());
    steps_.TapPauseMenu(steps_.Hud().GetExitWindow().GetSaveButton());
    ASSERT_TRUE(play_.RunUntil([&] { return queue.GetCount() > 0; }, 5));
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kSavedNoticeType);
    EXPECT_EQ(queue.GetFirst().text,
              LocalizationManager::Instance().Format("SimpleStringFormat", UIWindowExit::kSavedTag));
    ASSERT_TRUE(play_.RunFrames(15));
    ASSERT_FALSE(play_.Screenshot(Name("saved")).empty());
    steps_.TapMessageBox(steps_.Hud().GetDialogManager().GetOkButton());
    EXPECT_TRUE(play_.RunUntil([&] { return queue.GetCount() == 0; }, 5));
    // The gains made since the first save must have changed the file. Equal bytes would mean that
    // the notice appeared without anything being written.
    EXPECT_NE(ReadBytes(dict), kept);
    ASSERT_TRUE(steps_.LeaveByThePauseMenu());
    // The old hero, brain, sword and fury pointers are finished with here; what is compared later
    // was copied out beforehand.
    EXPECT_EQ(gGame->GetPlayer(), nullptr);

    // Continued from the play menu: at the respawn point, with everything it had.
    menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    EXPECT_EQ(menu->GetSelectedIndex(), 0);
    ASSERT_TRUE(StartGame(*menu));
    hero = gGame->GetPlayer();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPlayerName(), L"Tove");
    ASSERT_NE(hero->GetRegion(), nullptr);
    EXPECT_EQ(hero->GetRegion()->GetName(), respawnRegion);
    // The position is relative to its region, so the distance means something only because the
    // region names were compared first.
    EXPECT_LT((hero->GetPosition().GetRegionPosition() - respawnAt).Length(), 0.5f) << "it stands at its respawn point";
    EXPECT_EQ(hero->GetMoney(), gold);
    EXPECT_EQ(hero->GetLevel(), level);
    EXPECT_EQ(hero->GetExperience(), experience);
    // Looked up by record name again, as furyId belonged to the skill object of the previous game.
    const uint32_t furyAgain = hero->GetSkillManager().GetSkillIdByName("Records/Creature/PC/BattleFury.dbr");
    const auto* furyLoaded = ObjectManager::Instance().GetObject<Skill>(furyAgain);
    ASSERT_NE(furyLoaded, nullptr);
    EXPECT_EQ(furyLoaded->GetLevel(), furyLevel);
    const auto* held =
        ObjectManager::Instance().GetObject<Item>(hero->GetCombatManager().GetEquipManager().GetItemInSlot(rightHand));
    ASSERT_NE(held, nullptr) << "the sword is still in its hand";
    EXPECT_EQ(held->GetObjectNameString(), swordRecord);
    EXPECT_TRUE(HasFiredTrigger(questId, 4242)) << "the quest step is kept";
    ASSERT_FALSE(play_.Screenshot(Name("continued")).empty());

    // Left again and deleted from the play menu.
    ASSERT_TRUE(steps_.LeaveByThePauseMenu());
    menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    steps_.Click(*menu->GetDeleteButton(), {steps_.Uniform(), steps_.Uniform()});
    ASSERT_NE(dynamic_cast<ConfirmDialogWindow*>(menu->GetCurrentDialog()), nullptr);
    ASSERT_FALSE(play_.Screenshot(Name("delete")).empty());
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_TRUE(menu->GetCharacters().empty());
    EXPECT_FALSE(menu->GetDeleteButton()->IsEnabled());
    std::vector<CharacterListEntry> saved;
    // The deletion is followed through three places: the menu's list, the game's own listing and,
    // last, the character file in the slot's backup folder.
    gGame->ListCharacters(saved);
    EXPECT_TRUE(saved.empty());
    EXPECT_FALSE(std::filesystem::exists(slot / "backup" / Game::kCharacterFile));
    EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_P(MenusPlay, AStartWithoutASavedGameGoesBackAndTheNetworkCheckWaitsForNothing) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady(); }));
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    // A start for a hero that neither exists nor can be made (it has no name).
    Menus()->GetGameInfo().SetPlayerName(std::wstring());
    // Goes directly to the loading screen, past the start button, which is how a start without a
    // usable hero can be reached.
    Menus()->SetNextMenu(MenuId::kLoading);
    std::vector<int32_t> states;
    const bool back = play_.RunUntil(
        [&] {
            if (Menus()->GetLoadingScreen() != nullptr) {
                states.push_back(Menus()->GetLoadingScreen()->GetState());
            }
            // The second condition is needed because the play menu is still standing when the wait
            // begins; the first alone would be true straight away.
            return Menus()->GetPlayMenu() != nullptr && Menus()->GetPreviousMenu() == MenuId::kLoading;
        },
        150);
    ASSERT_TRUE(back) << "the loading screen gives up and the play menu returns";
    // Guards the count that follows: an empty list would hold no kLoadRegions either and would
    // prove nothing. The states are collected during the wait because the loading screen is gone
    // when it ends.
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(std::count(states.begin(), states.end(), LoadingScreen::kLoadRegions), 0)
        << "nothing is started from a saved game that is not there";
    EXPECT_EQ(gGame->GetPlayer(), nullptr);
    EXPECT_FALSE(gGameEngine->IsStarting()) << "a start that failed is over";
    // Compares the complete log, closing newline included, so a second error beside the expected
    // one fails too.
    EXPECT_EQ(Errors(), "Failed to get save game for player ''\n");
    log_.Clear();

    // The network check of a start has nothing to wait for here: the menu asked for comes next.
    Menus()->GetPlayMenu()->CheckNetworkAndSwitch(MenuId::kMain);
    EXPECT_TRUE(play_.RunUntil([&] { return Menus()->GetMainMenu() != nullptr; }, 3));
    EXPECT_TRUE(Errors().empty()) << Errors();
}

TEST_P(MenusPlay, ACampaignHeroIsImportedIntoTheMultiplayerFolderUnderAFreeName) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    // Two heroes of the campaign and one of the multiplayer folder, saved in earlier runs.
    ASSERT_TRUE(gGame->CreateCharacter(2, L"Tove", 1, true, 0, 0)) << Errors();
    ASSERT_TRUE(gGame->CreateCharacter(4, L"Brand", 0, true, 0, 0)) << Errors();
    // Uses slot 2 like Tove, but with false in the place where the campaign heroes have true: the
    // two folders number their slots separately.
    ASSERT_TRUE(gGame->CreateCharacter(2, L"Ares", 0, false, 0, 0)) << Errors();
    Menus()->SetNextMenu(MenuId::kPlayMulti);
    ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetPlayMenu() != nullptr; }, 10));
    PlayMenu* menu = Menus()->GetPlayMenu();
    ASSERT_FALSE(Menus()->IsSinglePlayer());
    ASSERT_NE(menu->GetImportButton(), nullptr);
    ASSERT_TRUE(menu->GetImportButton()->IsEnabled()) << "the campaign folder holds heroes";
    // Ares alone; the two campaign heroes must not appear in the multiplayer list.
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    ASSERT_TRUE(play_.RunFrames(20));
    ASSERT_FALSE(play_.Screenshot(Name("multiplayer")).empty());
    const float s = steps_.Uniform();

    steps_.Click(*menu->GetImportButton(), {s, s});
    auto* dialog = dynamic_cast<ImportDialog*>(menu->GetCurrentDialog());
    ASSERT_NE(dialog, nullptr);
    MenuList& list = *dialog->GetList();
    ASSERT_EQ(list.GetRowCount(), 2);
    // A press on the second row proposes that hero's name.
    const Rect content = list.GetContentRect();
    // Aims 60 units right of and 9 + 18 + 2 = 29 units below the corner of the list's content. At
    // s = 2 that is 120 and 58 pixels. The selection is checked next, so a change of the row
    // layout shows up there.
    steps_.Click(Vec2{content.x + 60.0f * s, content.y + (9.0f + 18.0f + 2.0f) * s});
    ASSERT_EQ(list.GetSelection(), 1);
    // Read from the list and not written out, so the test does not depend on whether Tove or Brand
    // comes second.
    const std::wstring chosen = list.GetCell(1, 0);
    EXPECT_EQ(dialog->GetNameBox()->GetText(), chosen);
    ASSERT_TRUE(play_.RunFrames(5));
    ASSERT_FALSE(play_.Screenshot(Name("import")).empty());

    // The multiplayer folder's Ares makes that name taken, whatever its letter case.
    steps_.Click(*dialog->GetNameBox(), {s, s});
    ASSERT_TRUE(dialog->GetNameBox()->HasFocus());
    // One Backspace for each letter of the proposed name: four for Tove, five for Brand.
    for (size_t i = 0; i < chosen.size(); ++i) {
        steps_.Key(SDL_SCANCODE_BACKSPACE);
    }
    steps_.Type("aRES");
    steps_.Click(*dialog->GetOkButton(), {s, s});
    ASSERT_TRUE(play_.RunFrames(2));
    // The notice belongs to the import dialog, so it is asked of dialog and not of menu, whose
    // current dialog is still the import dialog itself.
    auto* taken = dynamic_cast<MessageDialogWindow*>(dialog->GetCurrentDialog());
    ASSERT_NE(taken, nullptr) << "the dialog stays and says why";
    EXPECT_EQ(taken->GetLabel()->GetText(), L"A hero of that name exists already.");
    ASSERT_FALSE(play_.Screenshot(Name("import_taken")).empty());
    steps_.Key(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(play_.RunFrames(2));
    ASSERT_EQ(menu->GetCurrentDialog(), dialog);
    EXPECT_EQ(menu->GetCharacters().size(), 1u);

    // A name of its own: the copy lands in the multiplayer folder and is selected; the
    // campaign keeps its hero.
    steps_.Click(*dialog->GetNameBox(), {s, s});
    for (int i = 0; i < 4; ++i) {
        steps_.Key(SDL_SCANCODE_BACKSPACE);
    }
    steps_.Type("Wanderer");
    steps_.Click(*dialog->GetOkButton(), {s, s});
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_EQ(menu->GetCurrentDialog(), nullptr);
    ASSERT_EQ(menu->GetCharacters().size(), 2u) << Errors();
    ASSERT_TRUE(menu->HasValidSelection());
    // Refers to an entry inside the menu's list, so it is to be read before anything fills that
    // list anew.
    const CharacterSlot& copy = menu->GetCharacters()[static_cast<size_t>(menu->GetSelectedIndex())];
    EXPECT_EQ(copy.name, L"Wanderer");
    EXPECT_FALSE(copy.singlePlayer);
    EXPECT_NE(copy.saveNumber, 2) << "Ares keeps his slot";
    EXPECT_EQ(menu->GetNameLabel()->GetText(), L"Wanderer");
    std::vector<CharacterListEntry> saved;
    gGame->ListCharacters(saved);
    // The hero was copied and not moved or renamed: 0 would mean that the campaign lost it, 2 that
    // the copy had kept the old name.
    EXPECT_EQ(
        std::count_if(saved.begin(), saved.end(), [&](const CharacterListEntry& e) { return e.playerName == chosen; }),
        1)
        << "the campaign hero is still there, once";
    ASSERT_TRUE(play_.RunFrames(30));
    ASSERT_FALSE(play_.Screenshot(Name("imported")).empty());

    // Escape closes the dialog and imports nothing.
    steps_.Click(*menu->GetImportButton(), {s, s});
    ASSERT_NE(dynamic_cast<ImportDialog*>(menu->GetCurrentDialog()), nullptr);
    // One press is enough, unlike in the creation dialog, whose name box takes the focus on
    // opening and uses up the first Escape.
    steps_.Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_EQ(menu->GetCurrentDialog(), nullptr);
    EXPECT_EQ(Menus()->GetPlayMenu(), menu) << "only the dialog closed";
    EXPECT_EQ(menu->GetCharacters().size(), 2u);
    EXPECT_TRUE(Errors().empty()) << Errors();
}

// Runs each TEST_P above once for each screen that FrontEndScreens() returns, with ScreenSizeName
// supplying the suffix of the test names. A new scenario therefore has to hold at all those sizes,
// which is why positions are multiplied by the scale and not given in fixed pixels.
INSTANTIATE_TEST_SUITE_P(Screens, MenusPlay, FrontEndScreens(), ScreenSizeName);

} // namespace
} // namespace GAME::Testing
