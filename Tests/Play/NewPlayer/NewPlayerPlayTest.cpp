// A newcomer's first minutes in the sample game, by input alone: a hero is made in a tunic of the
// colour chosen, which the preview and then the hero in the village wear; the elder, the one with
// a task, wears the quest giver's mark over his head, and the stick alone takes the hero up to
// him, where the mark shows; the hunt is in the journal once his words have been said, while the
// hero still stands before him. The smith's crate by his door gives a blade. Then the window is asked to close, as by
// its close button: the program ends by itself, and the hero it saved on the way out holds the blade, as he had it at
// that moment. Pictures go to the screenshot folder as newplayer_<step>.png.
#include "Engine/Core/Engine.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemContainer.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/PictureColours.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace GAME::Testing {
namespace {

constexpr const char* kSmithCrate = "Records/World/Chests/SmithCrate.dbr";
/// The tunic colours of the new-hero dialog; light blue is the third.
constexpr int32_t kLightBlue = 2;
constexpr const char* kLightBlueTunic = "Creatures/Walker/TunicLightBlue.tex";

/// Whether the hero has a short sword in his sack or in his right hand.
bool HasSword(Player& hero) {
    if (hero.GetInventory().HasItemWithRecord(kSword)) {
        return true;
    }
    const auto* brain = ObjectManager::Instance().GetObject<ControllerPlayer>(hero.GetControllerId());
    const auto* held = brain != nullptr
                           ? ObjectManager::Instance().GetObject<Item>(brain->GetEquipmentCtrl().GetItemInPlace(8, 0))
                           : nullptr;
    return held != nullptr && NameIs(*held, kSword);
}

class NewPlayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        play_.WriteResolution(1024, 768);
        ASSERT_EQ(play_.Start(), 0);
        play_.PlayRepeatably(23);
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");
        if (!stopped_) {
            EXPECT_EQ(play_.Stop(), 0);
        }
    }

    void Picture(const std::string& step) { ASSERT_FALSE(steps_.Picture("newplayer_" + step).empty()) << step; }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    bool stopped_ = false;
};

TEST_F(NewPlayer, FindsTheMarkedElderHasTheHuntWhenHeHasSpokenWearsTheChosenTunicAndIsKeptByAClose) {
    ASSERT_TRUE(
        play_.RunUntilDone([&] { return steps_.Menus()->IsSceneReady() && steps_.Menus()->GetMainMenu() != nullptr; }));
    PlayMenu* menu = steps_.OpenPlayMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    const float s = steps_.Uniform();
    steps_.Type("Ylva");
    steps_.Click(*menu->GetFemaleCheck(), {s, s});

    // The tunic list opens from its arrow; a click on the light blue row chooses it.
    MenuColorDropBox* tunic = menu->GetTunicBox();
    ASSERT_NE(tunic, nullptr);
    const Rect arrow = tunic->GetArrowRect();
    steps_.Click(Vec2{arrow.x + arrow.width * s / 2.0f, arrow.y + arrow.height * s / 2.0f});
    ASSERT_TRUE(tunic->IsOpen());
    const Rect list = tunic->GetDrawnListRect();
    steps_.Click(Vec2{list.x + list.width * s / 2.0f,
                      list.y + s * (tunic->RowHeight() * (static_cast<float>(kLightBlue) + 0.5f) + 6.0f + 3.0f)});
    ASSERT_EQ(tunic->GetSelection(), kLightBlue);
    Picture("01_tunic_chosen");
    steps_.Click(*menu->GetCreateOkButton(), {s, s});
    ASSERT_EQ(menu->GetCharacters().size(), 1u);
    ASSERT_TRUE(steps_.Until([&] { return ObjectManager::Instance().GetObject<Player>(menu->GetPreviewId()); }, 60));
    EXPECT_EQ(ObjectManager::Instance().GetObject<Player>(menu->GetPreviewId())->GetPlayerTextureName(),
              kLightBlueTunic)
        << "the preview wears the tunic chosen";
    steps_.Steps(30);
    Picture("02_preview");

    // Through the loading screen into the village.
    steps_.Click(*menu->GetStartButton(), {s, s});
    ASSERT_TRUE(steps_.UntilInTheValley(std::chrono::seconds(120)));
    Player* hero = steps_.Hero();
    EXPECT_EQ(hero->GetPlayerTextureName(), kLightBlueTunic) << "the hero wears the tunic chosen";
    steps_.Steps(20);

    // The elder wears the quest giver's mark from the start; the other folk of the village carry
    // none.
    auto* elder = steps_.Near<Npc>(kElder, 30.0f);
    ASSERT_NE(elder, nullptr) << "the elder stands near where the hero enters";
    ASSERT_TRUE(steps_.Until([&] { return elder->GetMarkerRecord() == NpcMarkers::kExclamation; }, 120))
        << "the elder's mark is " << elder->GetMarkerRecord();
    for (const char* other : {kHealer, "Records/Creatures/Folk/Goodwife.dbr", "Records/Creatures/Folk/Smith.dbr"}) {
        if (auto* person = steps_.Near<Npc>(other, 80.0f)) {
            EXPECT_NE(person->GetMarkerRecord(), NpcMarkers::kExclamation) << other << " has no task to give yet";
        }
    }

    // He is in view where the hero appears, his mark over him, so a newcomer sees whom to ask first.
    {
        auto* mark = ObjectManager::Instance().GetObject<Entity>(elder->GetMarkerId());
        ASSERT_NE(mark, nullptr);
        const Vec2 markAt = steps_.OnScreen(mark->GetCoords().GetOrigin());
        const Vec2 feetAt = steps_.OnScreen(elder->GetPosition());
        for (const Vec2& at : {markAt, feetAt}) {
            EXPECT_TRUE(at.x > 0.0f && at.y > 0.0f && at.x < static_cast<float>(steps_.Width()) &&
                        at.y < static_cast<float>(steps_.Height()))
                << "the elder shows on the screen at the start, at " << at.x << " " << at.y;
        }
    }

    // The tunic as drawn: the hero's chest shows the light blue, not the old red.
    {
        WorldVec3 chest = hero->GetPosition();
        chest.TranslateLocal(Vec3(0.0f, 1.35f, 0.0f));
        const Vec2 at = steps_.OnScreen(chest);
        Picture("04_tunic_worn");
        const Colour seen = MeanColour(play_.LastPicture(), steps_.Width(), steps_.Height(), at, 5);
        EXPECT_GT(seen.g, seen.r * 1.05f)
            << "the tunic drawn at " << at.x << " " << at.y << " is " << seen.r << " " << seen.g << " " << seen.b;
    }

    // The stick alone brings the hero up to the elder, whose mark shows on the screen over him.
    ASSERT_TRUE(steps_.WalkThrough(kWayToTheElder)) << steps_.WhyNotWalked();
    auto* mark = ObjectManager::Instance().GetObject<Entity>(elder->GetMarkerId());
    ASSERT_NE(mark, nullptr);
    const Vec2 markAt = steps_.OnScreen(mark->GetCoords().GetOrigin());
    EXPECT_TRUE(markAt.x > 0.0f && markAt.y > 0.0f && markAt.x < static_cast<float>(steps_.Width()) &&
                markAt.y < static_cast<float>(steps_.Height()))
        << "the mark shows on the screen, at " << markAt.x << " " << markAt.y;
    Picture("03_elder_marked");

    // The talk opens, and once his words stand whole in the bubble the hunt is in the journal,
    // while the hero still stands before him.
    ASSERT_TRUE(steps_.TalkTo(kElder)) << "the elder's words show";
    UIPlayerHud& hud = steps_.Hud();
    UIDialogWindow* bubble = hud.GetDialogWindow();
    ASSERT_NE(bubble, nullptr);
    EXPECT_FALSE(hud.GetQuestWindow().GetJournalTree(0).HasEntries()) << "the journal waits while he speaks";
    ASSERT_TRUE(steps_.Until([&] { return !bubble->GetTextBox().IsTimerActive(); }, 3000)) << "his words end";
    ASSERT_TRUE(steps_.Until([&] { return hero->HasTriggerToken("elderFangGiven"); }, 5)) << "the hunt is given";
    steps_.Steps(3);
    EXPECT_TRUE(hud.GetQuestWindow().GetJournalTree(0).HasEntries()) << "the hunt is in the journal";
    EXPECT_TRUE(bubble->IsShown()) << "the talk ended by its words, not by walking away";
    EXPECT_EQ(elder->GetMarkerRecord(), NpcMarkers::kExclamationDone) << "the elder has been heard";
    Picture("05_hunt_given");

    // A stick let go stops the hero within the few steps ahead that the stick walks him toward,
    // and at once once he is there: nothing else carries him on.
    {
        const Vec2 stick = steps_.StickCentre();
        const WorldVec3 east = steps_.InValley(30.0f, 37.0f);
        steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kStickFinger, stick);
        steps_.Step();
        for (int i = 0; i < 25; ++i) {
            steps_.Finger(SDL_FINGERMOTION, PlayerSteps::kStickFinger,
                          StickPushToward(hero->GetPosition(), east, stick, steps_.Width(), steps_.Height()));
            steps_.Step();
        }
        const WorldVec3 let = hero->GetPosition();
        steps_.Finger(SDL_FINGERUP, PlayerSteps::kStickFinger, stick);
        int moving = 0;
        WorldVec3 last = let;
        for (int i = 0; i < 90; ++i) {
            steps_.Step();
            const WorldVec3 now = hero->GetPosition();
            if (steps_.TheWorld()->GetDistance(now, last) > 0.001f) {
                moving = i + 1;
            }
            last = now;
        }
        const float carried = steps_.TheWorld()->GetDistance(last, let);
        std::printf("after the stick is let go the hero walks %.2f units in %d frames\n", carried, moving);
        EXPECT_LE(carried, 3.05f) << "no farther than the point the stick walked him toward";
        EXPECT_LE(moving, 45) << "he stops once there";
    }

    // The smith's crate by his door holds a blade for a hero who has none.
    ASSERT_TRUE(steps_.WalkThrough({{20.0f, 31.0f}, {24.0f, 31.5f}, {27.5f, 39.0f}, {36.0f, 39.5f}, {38.0f, 41.5f}}))
        << steps_.WhyNotWalked();
    auto* crate = steps_.Near<FixedItemContainer>(kSmithCrate, 6.0f);
    ASSERT_NE(crate, nullptr) << "the smith's crate stands by his door";
    ASSERT_TRUE(steps_.Until([&] { return steps_.Ui()->GetHighlight().GetId() == crate->GetObjectId(); }, 120))
        << "the crate is at hand";
    steps_.Finger(SDL_FINGERDOWN, PlayerSteps::kActionFinger, steps_.ActionButtonCentre());
    steps_.Until([&] { return crate->GetState() == FixedItemStates::kContainerOpen; }, 200);
    steps_.Finger(SDL_FINGERUP, PlayerSteps::kActionFinger, steps_.ActionButtonCentre());
    ASSERT_EQ(crate->GetState(), FixedItemStates::kContainerOpen);
    Item* blade = nullptr;
    ASSERT_TRUE(play_.RunUntilDone(
        [&] {
            blade = steps_.Near<Item>(kSword, 8.0f, [](Item& item) { return item.IsInWorld(); });
            return blade != nullptr && blade->IsLoaded() && !blade->HasPhysicsObject();
        },
        std::chrono::seconds(120)))
        << "a short sword comes out of the crate";
    EXPECT_TRUE(steps_.PickUp(*blade)) << steps_.WhyNotPickedUp();
    ASSERT_TRUE(HasSword(*hero)) << "the blade is the hero's";
    Picture("06_blade");

    // The window is asked to close: the program stops running frames and, ending, saves.
    play_.PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(steps_.Steps(30)) << "a close request ends the program";
    stopped_ = true;
    EXPECT_EQ(play_.Stop(), 0);
    const TempDir kept;
    std::filesystem::copy(play_.UserFolder() / "SaveData", kept.path() / "SaveData",
                          std::filesystem::copy_options::recursive);

    // The same saves, read by the program anew: the hero holds what he had at the close.
    PlayHarness again{PlayHarness::Data::kBuilt};
    std::filesystem::create_directories(again.UserFolder());
    std::filesystem::copy(kept.path() / "SaveData", again.UserFolder() / "SaveData",
                          std::filesystem::copy_options::recursive);
    ASSERT_EQ(again.Start(), 0);
    ASSERT_TRUE(again.RunUntilDone([] { return gGame->GetMenuManager() != nullptr; }));
    std::vector<CharacterListEntry> heroes;
    gGame->ListCharacters(heroes);
    ASSERT_EQ(heroes.size(), 1u);
    Player* saved = gGame->LoadCharacter(heroes[0].characterFolder + "/" + Game::kCharacterFile, false, {}, {}, {},
                                         true, heroes[0].saveId);
    ASSERT_NE(saved, nullptr) << "the saved hero loads";
    EXPECT_TRUE(HasSword(*saved)) << "the blade picked up before the close is kept";
    EXPECT_EQ(saved->GetPlayerTextureName(), kLightBlueTunic) << "the tunic is kept";
    ObjectManager::Instance().DestroyObject(saved, __FILE__, __LINE__);
    EXPECT_EQ(again.Stop(), 0);
}

} // namespace
} // namespace GAME::Testing
