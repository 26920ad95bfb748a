// The keyboard and the pause menu's button in the real program: the default keys of the windows
// open and close them, the character key on the hero's own page also after a visit to the smith;
// the keypad zooms, the right arrow and the right button walk, Backspace and backslash switch the
// pets' and party's panels, Ctrl is held to pick pets and D drops the carried item; a key or a
// turn of the wheel leaves the ground labels as the HUD's button set them, and only the label keys
// switch them; a finger lifted from the menu button while the pause menu is open shows no rollover
// that was never read from a record; the left button on the portrait, the sign and the arrows
// does what a touch does; a bindings file written before the start gives the keys it names.
#include "Tests/Play/Hud/HudPlay.h"

#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/ServicesModules.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIPartyWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIStatusManager.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Hud/UIWindowTutorial.h"
#include "Main/Windows/CursorHandlerItemMove.h"
#include "Main/Windows/UIInventoryItemCursor.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"

#include "Tests/Play/SampleGame.h"
#include <filesystem>
#include <fstream>

namespace GAME::Testing {
namespace {

class HudKeysPlay : public HudPlayBase {
protected:
    void Hold(SDL_Scancode scancode, bool down) {
        play_.Push(steps_.KeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, scancode));
        Steps(2);
    }
};

TEST_F(HudKeysPlay, TheCharacterAndSkillsKeysOpenAndCloseTheirWindows) {
    UIPlayerHud& hud = *ui_->GetPlayerHud();
    UIWindowCharacterMarket& sheet = hud.GetCharacterWindow();
    UIWindowSkills& skills = hud.GetSkillsWindow();

    Key(SDL_SCANCODE_C);
    ASSERT_TRUE(sheet.IsOpen()) << "C opens the character window";
    EXPECT_TRUE(sheet.IsCharacterMode());
    Picture("hud_key_character");
    Key(SDL_SCANCODE_C);
    EXPECT_FALSE(sheet.IsOpen()) << "C again closes it";
    EXPECT_TRUE(gEngine->GetGraphicsEngine()->IsRenderingEnabled());

    // A hero without a mastery to learn has no skills window to open.
    Key(SDL_SCANCODE_S);
    EXPECT_FALSE(skills.IsOpen());
    Player* hero = Hero();
    hero->AddExperience(hero->GetNextLevelExperience() - hero->GetExperience(), true);
    ASSERT_TRUE(Until([&] { return hero->GetSkillManager().GetMasteriesAllowed() > 0; }, 30));
    Steps(2);
    Key(SDL_SCANCODE_S);
    ASSERT_TRUE(skills.IsOpen()) << "S opens the skills window once a mastery may be learned";
    Picture("hud_key_skills");
    // C goes from the skills window to the character window, as a tap on its button would.
    Key(SDL_SCANCODE_C);
    EXPECT_TRUE(sheet.IsOpen());
    EXPECT_FALSE(skills.IsOpen());
    Key(SDL_SCANCODE_C);
    Key(SDL_SCANCODE_S);
    Key(SDL_SCANCODE_S);
    EXPECT_FALSE(skills.IsOpen()) << "S again closes it";
    EXPECT_FALSE(sheet.IsOpen());
    EXPECT_TRUE(gEngine->GetGraphicsEngine()->IsRenderingEnabled());
}

// After a visit to the smith, the window the hero's belongings share with his stock opens on
// the hero's own page again.
TEST_F(HudKeysPlay, AfterTheSmithTheCharacterKeyOpensTheHerosOwnPage) {
    constexpr int32_t kSmith = 987654;
    MarketServer* server = gGameEngine->GetServerServicesModule()->GetMarketServer(kSmith);
    ASSERT_NE(server, nullptr);
    server->SetMerchantRecord("Records/Markets/Smith/Smith.dbr");
    ASSERT_NE(gGameEngine->GetOrCreateMarketClient(kSmith), nullptr);
    UIPlayerHud& hud = *ui_->GetPlayerHud();
    UIWindowCharacterMarket& window = hud.GetCharacterWindow();
    hud.OpenMerchantWindow(static_cast<uint32_t>(kSmith));
    ASSERT_TRUE(window.IsOpen());
    ASSERT_TRUE(window.IsMerchantMode());
    Steps(4);
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(window.IsOpen()) << "the back key closes the smith's window";

    Key(SDL_SCANCODE_C);
    ASSERT_TRUE(window.IsOpen());
    EXPECT_TRUE(window.IsCharacterMode()) << "the character key shows the hero, not the smith";
    Picture("hud_key_character_after_smith");
    Key(SDL_SCANCODE_C);
    EXPECT_FALSE(window.IsOpen());
}

TEST_F(HudKeysPlay, OnlyTheLabelKeysSwitchTheGroundLabels) {
    const UIWorldDescManager& labels = ui_->GetGroundLabels();
    ASSERT_TRUE(ui_->AreGroundItemLabelsOn()) << "the labels are on at the start";
    ASSERT_TRUE(labels.IsActive());

    // The wheel and keys of other actions, bound or not, leave them on.
    Wheel(-1);
    Steps(2);
    Wheel(1);
    Steps(2);
    EXPECT_TRUE(ui_->AreGroundItemLabelsOn()) << "a turn of the wheel leaves the labels on";
    EXPECT_TRUE(labels.IsActive());
    for (const SDL_Scancode key : {SDL_SCANCODE_C, SDL_SCANCODE_C, SDL_SCANCODE_F1, SDL_SCANCODE_K}) {
        Key(key);
        EXPECT_TRUE(ui_->AreGroundItemLabelsOn()) << SDL_GetScancodeName(key);
        EXPECT_TRUE(labels.IsActive()) << SDL_GetScancodeName(key);
    }

    // The HUD's button switches them off; other keys do not switch them on again.
    ui_->ToggleGroundItemLabels();
    ASSERT_FALSE(labels.IsActive());
    Key(SDL_SCANCODE_K);
    Wheel(-1);
    Steps(2);
    EXPECT_FALSE(ui_->AreGroundItemLabelsOn());
    EXPECT_FALSE(labels.IsActive());

    // Each label key shows them while it is held.
    for (const SDL_Scancode key : {SDL_SCANCODE_Z, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, SDL_SCANCODE_X}) {
        Hold(key, true);
        EXPECT_TRUE(ui_->AreGroundItemLabelsOn()) << SDL_GetScancodeName(key) << " shows the labels while held";
        EXPECT_TRUE(labels.IsActive()) << SDL_GetScancodeName(key);
        Hold(key, false);
        EXPECT_FALSE(ui_->AreGroundItemLabelsOn()) << SDL_GetScancodeName(key);
        EXPECT_FALSE(labels.IsActive()) << SDL_GetScancodeName(key);
    }
}

// The other window keys: I opens the character window as C does, Q the quest book once there is
// quest news, H and F1 the tip pop-up once a tip has shown, G the pause menu; T and P, the chat
// and party keys, open nothing outside a network game.
TEST_F(HudKeysPlay, TheWindowKeysOpenAndCloseTheirWindows) {
    UIPlayerHud& hud = *ui_->GetPlayerHud();
    struct Case {
        SDL_Scancode key;
        UIWidgetWindow* window;
        const char* picture;
    };
    // The quest book's key waits, as its button does, for the first quest news.
    Key(SDL_SCANCODE_Q);
    EXPECT_FALSE(hud.GetQuestWindow().IsOpen()) << "no quest, no quest book";
    hud.PulseQuestToggle(true);
    Steps(2);
    const Case cases[] = {
        {SDL_SCANCODE_I, &hud.GetCharacterWindow(), "hud_key_i"},
        {SDL_SCANCODE_Q, &hud.GetQuestWindow(), "hud_key_quest"},
    };
    for (const Case& c : cases) {
        Key(c.key);
        ASSERT_TRUE(c.window->IsOpen()) << SDL_GetScancodeName(c.key) << " opens its window";
        if (c.picture != nullptr) {
            Picture(c.picture);
        }
        Key(c.key);
        EXPECT_FALSE(c.window->IsOpen()) << SDL_GetScancodeName(c.key) << " again closes it";
        Steps(2);
    }

    // H and F1 show the tip pop-up again, once a tip has shown; the help book with every tip
    // opens from the pause menu.
    UITutorialWindow& tips = hud.GetTutorialWindow();
    Key(SDL_SCANCODE_H);
    EXPECT_FALSE(tips.IsOpen()) << "before the first tip H shows none";
    Hero()->AddExperience(1000, true);
    ASSERT_TRUE(Until([&] { return tips.IsOpen() && !tips.IsSliding(); }, 60)) << "the first level raises a tip";
    steps_.TapTipClose();
    ASSERT_TRUE(Until([&] { return !tips.IsOpen(); }, 10));
    for (const SDL_Scancode key : {SDL_SCANCODE_H, SDL_SCANCODE_F1}) {
        Key(key);
        ASSERT_TRUE(Until([&] { return tips.IsOpen() && !tips.IsSliding(); }, 30))
            << SDL_GetScancodeName(key) << " shows the tip again";
        Picture(std::string("hud_key_tip_") + SDL_GetScancodeName(key));
        Key(key);
        EXPECT_TRUE(Until([&] { return !tips.IsOpen(); }, 30)) << SDL_GetScancodeName(key) << " again puts it away";
        EXPECT_FALSE(hud.GetHelpBook().IsOpen());
    }

    Key(SDL_SCANCODE_G);
    ASSERT_TRUE(hud.GetExitWindow().IsOpen()) << "G opens the pause menu";
    EXPECT_TRUE(IsGameTimePaused());
    Picture("hud_key_pause_menu");
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud.GetExitWindow().IsOpen()) << "Escape closes it";
    EXPECT_FALSE(IsGameTimePaused());

    for (const SDL_Scancode key : {SDL_SCANCODE_T, SDL_SCANCODE_P}) {
        Key(key);
        Steps(2);
        EXPECT_FALSE(hud.GetChatWindow().IsOpen()) << SDL_GetScancodeName(key);
        EXPECT_FALSE(hud.GetPartyWindow().IsOpen()) << SDL_GetScancodeName(key);
    }
}

// The keys of the world and the panels: the keypad zooms all the way in, out and back, the right
// arrow walks the hero a few steps to the right of the screen and the right button toward the
// pointer, Backspace and backslash hide and show the pets' and the party's panels, Ctrl is held to
// pick a pet.
TEST_F(HudKeysPlay, TheZoomWalkPanelAndPetKeysDoWhatTheyAreBoundTo) {
    Steps(10);
    const float standard = ZoomTarget();
    Key(SDL_SCANCODE_KP_1);
    EXPECT_FLOAT_EQ(ZoomTarget(), 0.0f) << "keypad 1 zooms all the way in";
    Key(SDL_SCANCODE_KP_3);
    EXPECT_FLOAT_EQ(ZoomTarget(), 1.0f) << "keypad 3 zooms all the way out";
    Key(SDL_SCANCODE_KP_2);
    EXPECT_FLOAT_EQ(ZoomTarget(), standard) << "keypad 2 goes back to the default";
    Steps(30);

    Player* hero = Hero();
    const WorldVec3 start = hero->GetPosition();
    Key(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(Until([&] { return DistanceToHero(start) > 1.5f; }, 90)) << "the right arrow walks the hero";
    Steps(60);
    // The camera follows the hero: where he went is read against where he stood in today's view.
    const Vec2 startOnScreen = OnScreen(start);
    const Vec2 endOnScreen = OnScreen(hero->GetPosition());
    EXPECT_GT(endOnScreen.x - startOnScreen.x, 3.0f * std::abs(endOnScreen.y - startOnScreen.y))
        << "to the right on the screen, from " << startOnScreen.x << ", " << startOnScreen.y << " to " << endOnScreen.x
        << ", " << endOnScreen.y;
    Picture("hud_key_right_arrow");

    // The right button held walks the hero the way the pointer lies from the middle of the
    // window: here straight up the screen.
    const WorldVec3 before = hero->GetPosition();
    const int upX = width_ / 2;
    const int upY = height_ / 2 - height_ / 4;
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, upX, upY);
    Step();
    for (int i = 0; i < 30; ++i) {
        MouseMotion(SDL_BUTTON_RMASK, upX, upY);
        Step();
    }
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, upX, upY);
    Steps(10);
    ASSERT_GT(DistanceToHero(before), 1.5f) << "the right button walks the hero";
    const Vec2 from = OnScreen(before);
    const Vec2 to = OnScreen(hero->GetPosition());
    EXPECT_GT(from.y - to.y, 3.0f * std::abs(to.x - from.x))
        << "up the screen, from " << from.x << ", " << from.y << " to " << to.x << ", " << to.y;

    UIStatusManager& panels = Hud().GetStatusManager();
    ASSERT_TRUE(panels.IsShowingPets());
    ASSERT_TRUE(panels.IsShowingParty());
    Key(SDL_SCANCODE_BACKSPACE);
    EXPECT_FALSE(panels.IsShowingPets()) << "Backspace hides the pets' panel";
    EXPECT_TRUE(panels.IsShowingParty());
    Key(SDL_SCANCODE_BACKSLASH);
    EXPECT_FALSE(panels.IsShowingParty()) << "backslash hides the party's panel";
    Key(SDL_SCANCODE_BACKSPACE);
    Key(SDL_SCANCODE_BACKSLASH);
    EXPECT_TRUE(panels.IsShowingPets()) << "and shows them again";
    EXPECT_TRUE(panels.IsShowingParty());

    for (const SDL_Scancode ctrl : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL}) {
        Hold(ctrl, true);
        EXPECT_TRUE(ui_->IsTargetPet()) << SDL_GetScancodeName(ctrl) << " held picks pets";
        Hold(ctrl, false);
        EXPECT_FALSE(ui_->IsTargetPet());
    }
}

// The mouse's left button on the HUD: the portrait opens the character window, the sign button
// hides and shows the names of items on the ground, the round arrows show the second page of slots.
TEST_F(HudKeysPlay, TheLeftButtonOnThePortraitTheSignAndTheArrowsDoWhatATouchDoes) {
    UIPlayerHud& hud = Hud();
    steps_.Click(steps_.HudMiddle(hud.GetPortrait().GetRect()));
    ASSERT_TRUE(hud.GetCharacterWindow().IsOpen()) << "a click on the portrait opens the character window";
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(hud.GetCharacterWindow().IsOpen());

    const auto sign = [&]() -> UIButton& {
        return hud.GetAltOnButton().IsHidden() ? static_cast<UIButton&>(hud.GetAltOffButton())
                                               : static_cast<UIButton&>(hud.GetAltOnButton());
    };
    ASSERT_TRUE(ui_->AreGroundItemLabelsOn());
    steps_.Click(PlayerSteps::PlacedMiddle(sign(), {0.0f, 0.0f}, LayoutScale()));
    EXPECT_FALSE(ui_->AreGroundItemLabelsOn()) << "a click on the sign hides the names";
    steps_.Click(PlayerSteps::PlacedMiddle(sign(), {0.0f, 0.0f}, LayoutScale()));
    EXPECT_TRUE(ui_->AreGroundItemLabelsOn()) << "and another shows them";

    ASSERT_TRUE(hud.GetHotSlot(0).IsShown());
    ASSERT_FALSE(hud.GetHotSlot(4).IsShown());
    steps_.Click(PlayerSteps::PlacedMiddle(hud.GetPageSwapButton(), {0.0f, 0.0f}, LayoutScale()));
    EXPECT_FALSE(hud.GetHotSlot(0).IsShown()) << "a click on the arrows shows the second page";
    EXPECT_TRUE(hud.GetHotSlot(4).IsShown());
    Picture("hud_second_page");
    steps_.Click(PlayerSteps::PlacedMiddle(hud.GetPageSwapButton(), {0.0f, 0.0f}, LayoutScale()));
    EXPECT_TRUE(hud.GetHotSlot(0).IsShown()) << "and back";
}

// D lets the item on the cursor fall to the ground beside the hero.
TEST_F(HudKeysPlay, TheDropKeyLetsTheCarriedItemFallBesideTheHero) {
    auto* cap = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    ASSERT_NE(cap, nullptr);
    const uint32_t capId = cap->GetObjectId();
    ASSERT_TRUE(Brain()->TakeItem(capId));
    ASSERT_FALSE(cap->IsInWorld());
    auto carried = std::make_unique<CursorHandlerItemMove>();
    carried->SetOwner(Hero());
    carried->TakeFromEquipment(0, capId);
    ui_->GetItemCursor()->SetCursorHandler(std::move(carried), true);
    ASSERT_TRUE(ui_->GetItemCursor()->IsCarrying());

    Key(SDL_SCANCODE_D);
    EXPECT_FALSE(ui_->GetItemCursor()->IsCarrying()) << "D empties the cursor";
    ASSERT_TRUE(Until(
        [&] {
            const auto* item = ObjectManager::Instance().GetObject<Item>(capId);
            return item != nullptr && item->IsInWorld();
        },
        30))
        << "the cap lies in the world";
    EXPECT_LT(DistanceToHero(cap->GetCoords().GetOrigin()), 3.0f) << "beside the hero";
    Steps(10);
    Picture("hud_key_drop");
}

TEST_F(HudKeysPlay, LiftingAFingerFromTheMenuButtonOverThePauseMenuLooksUpNoMissingText) {
    UIPlayerHud& hud = *ui_->GetPlayerHud();
    const float s = std::min(static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f);
    const UIButton& button = hud.GetMenuButton();
    const Vec2 at = button.GetPosition(kButtonPlacedPosition);
    const Rect rect = button.GetRect();
    const Vec2 middle{(at.x + rect.width / 2.0f) * s, (at.y + rect.height / 2.0f) * s};
    ASSERT_TRUE(button.ContainsPoint(middle, kButtonPlacedPosition, {0.0f, 0.0f}, {s, s}));

    Finger(SDL_FINGERDOWN, 3, middle.x, middle.y);
    Steps(2);
    ASSERT_TRUE(hud.GetExitWindow().IsOpen()) << "the menu button opens the pause menu";
    Finger(SDL_FINGERUP, 3, middle.x, middle.y);
    Steps(4);
    EXPECT_TRUE(hud.GetExitWindow().IsOpen());
    Picture("hud_pause_button_lifted");
    for (const auto& line : log_.Lines()) {
        EXPECT_EQ(line.text.find("Tag not found"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("Unable to open file ()"), std::string::npos) << line.text;
    }
    hud.HandleCancel();
    Steps(2);
    EXPECT_FALSE(hud.GetExitWindow().IsOpen());
}

// A bindings file written before the start moves the character window from C and I to K: the
// game reads the file as it begins.
class BoundKeysPlay : public HudKeysPlay {
protected:
    void SetUp() override {
        const std::filesystem::path settings = play_.UserFolder() / "Settings";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "keybindings.txt") << "0: 0 0\n1: 37 0\n";
        HudKeysPlay::SetUp();
    }
};

TEST_F(BoundKeysPlay, AKeyFromTheBindingsFileOpensItsWindowInPlaceOfTheDefaults) {
    UIWindowCharacterMarket& sheet = ui_->GetPlayerHud()->GetCharacterWindow();
    Key(SDL_SCANCODE_C);
    Key(SDL_SCANCODE_I);
    EXPECT_FALSE(sheet.IsOpen()) << "C and I are no longer the character window's";
    Key(SDL_SCANCODE_K);
    EXPECT_TRUE(sheet.IsOpen()) << "K, from the file, opens it";
    Key(SDL_SCANCODE_K);
    EXPECT_FALSE(sheet.IsOpen());
}

} // namespace
} // namespace GAME::Testing
