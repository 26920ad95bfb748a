// The keyboard and the pause menu's button in the real program: the default keys of the character
// and skills windows open and close them, the character key on the hero's own page also after a
// visit to the smith; a key or a turn of the wheel leaves the ground labels as
// the HUD's button set them, and only the label keys switch them; a finger lifted from the menu
// button while the pause menu is open shows no rollover that was never read from a record.
#include "Tests/Play/Hud/HudPlay.h"

#include "Game/Items/MarketClient.h"
#include "Game/Items/MarketServer.h"
#include "Game/Rules/ServicesModules.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowQuest.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Main/Windows/UIWindowSkills.h"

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

    // A label key shows them while it is held.
    Hold(SDL_SCANCODE_LALT, true);
    EXPECT_TRUE(ui_->AreGroundItemLabelsOn()) << "the label key shows the labels while held";
    EXPECT_TRUE(labels.IsActive());
    Hold(SDL_SCANCODE_LALT, false);
    EXPECT_FALSE(ui_->AreGroundItemLabelsOn());
    EXPECT_FALSE(labels.IsActive());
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

} // namespace
} // namespace GAME::Testing
