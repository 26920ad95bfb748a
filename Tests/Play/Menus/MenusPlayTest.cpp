// The real program from its first screen: the main menu, the play menu with a hero made from a
// typed name and previewed, and the loading screen that takes the hero into the world. Driven with
// pointer and key events only; pictures of each screen go to the screenshot folder.
#include "Engine/Core/Engine.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Game/Characters/Player.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace GAME::Testing {
namespace {

struct Screen {
    int width;
    int height;
};

class MenusPlay : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(play_.DataFolder() / "Database" / "database.arz"))
            << "build the content target first";
        const std::filesystem::path settings = play_.UserFolder() / "Settings";
        std::filesystem::create_directories(settings);
        std::ofstream(settings / "options.txt")
            << "resolution = " << GetParam().width << " " << GetParam().height << "\n";
        ASSERT_EQ(play_.Start(), 0);
    }
    void TearDown() override { EXPECT_EQ(play_.Stop(), 0); }

    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    std::string Name(const std::string& screen) const {
        return "menu_" + screen + "_" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height);
    }

    /// A press and a release of the left button at the middle of the component as drawn.
    void Click(const MenuComponent& component, const ScreenScale& scale) {
        const Rect r = component.GetRect();
        Click(r.x + r.width * scale[0] / 2.0f, r.y + r.height * scale[1] / 2.0f);
    }
    void Click(float x, float y) {
        // A release within 300 ms of the one before is a double tap, which buttons do not take.
        ASSERT_TRUE(play_.RunFrames(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1));
        // The pointer goes there first, as a mouse would.
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
        move.motion.x = static_cast<int>(x);
        move.motion.y = static_cast<int>(y);
        play_.Push(move);
        ASSERT_TRUE(play_.RunFrames(1));
        for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = type;
            click.button.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
            click.button.button = SDL_BUTTON_LEFT;
            click.button.x = static_cast<int>(x);
            click.button.y = static_cast<int>(y);
            play_.Push(click);
            ASSERT_TRUE(play_.RunFrames(1));
        }
        ASSERT_TRUE(play_.RunFrames(1));
    }
    void Type(const std::string& text) {
        for (const char c : text) {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            typed.text.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
            typed.text.text[0] = c;
            play_.Push(typed);
            ASSERT_TRUE(play_.RunFrames(1));
        }
    }
    void Key(SDL_Scancode code) {
        for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event key{};
            key.type = type;
            key.key.windowID = SDL_GetWindowID(gGame->GetSDLWindow());
            key.key.keysym.scancode = code;
            play_.Push(key);
            ASSERT_TRUE(play_.RunFrames(1));
        }
    }
    /// The share of the picture's pixels that are not black.
    double LitShare() const {
        const std::vector<uint8_t>& picture = play_.LastPicture();
        size_t lit = 0;
        for (size_t i = 0; i + 3 < picture.size(); i += 4) {
            lit += picture[i] + picture[i + 1] + picture[i + 2] > 30 ? 1 : 0;
        }
        return picture.empty() ? 0.0 : static_cast<double>(lit) / static_cast<double>(picture.size() / 4);
    }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    LogCapture log_;
};

TEST_P(MenusPlay, AHeroIsMadeFromTheMainMenuAndTakenIntoTheWorld) {
    ASSERT_NE(Menus(), nullptr);
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    const ScreenScale scale = MenuComponent::CurrentScale();
    EXPECT_FLOAT_EQ(scale[0], static_cast<float>(GetParam().width) / 1024.0f);
    ASSERT_FALSE(play_.Screenshot(Name("main")).empty());
    EXPECT_GT(LitShare(), 0.05);
    MainMenu& main = *Menus()->GetMainMenu();
    // The panel stands 25 units from the right edge and 88 from the top, at the smaller scale.
    const float s = std::min(scale[0], scale[1]);
    EXPECT_NEAR(main.GetRect().x + main.GetRect().width, GetParam().width - 25.0f * s, 1.0f);
    EXPECT_NEAR(main.GetRect().y, 88.0f * s, 1.0f);
    EXPECT_GT(main.GetPlayButton()->GetWidth(), 0.0f);

    // The main menu's buttons draw at the uniform scale of their window.
    Click(*main.GetPlayButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetPlayMenu() != nullptr; }, 10));
    PlayMenu& menu = *Menus()->GetPlayMenu();
    EXPECT_TRUE(menu.GetCharacters().empty());
    ASSERT_NE(menu.GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    ASSERT_TRUE(menu.GetNameBox()->HasFocus());
    EXPECT_FALSE(menu.GetCreateOkButton()->IsEnabled());
    Type("Ylva");
    EXPECT_EQ(menu.GetNameBox()->GetText(), L"Ylva");
    ASSERT_TRUE(menu.GetCreateOkButton()->IsEnabled());
    // The dialog's parts are placed at the play menu's uniform scale.
    Click(*menu.GetFemaleCheck(), {s, s});
    EXPECT_TRUE(menu.GetFemaleCheck()->IsChecked());
    EXPECT_FALSE(menu.GetMaleCheck()->IsChecked());
    ASSERT_FALSE(play_.Screenshot(Name("create")).empty());
    Click(*menu.GetCreateOkButton(), {s, s});

    ASSERT_EQ(menu.GetCharacters().size(), 1u);
    EXPECT_EQ(menu.GetCharacters()[0].name, L"Ylva");
    EXPECT_FALSE(menu.GetCharacters()[0].male);
    EXPECT_EQ(menu.GetCharacters()[0].saveNumber, 1);
    EXPECT_EQ(menu.GetCreateDialog(), nullptr);
    std::vector<CharacterListEntry> saved;
    gGame->ListCharacters(saved);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].playerName, L"Ylva");
    ASSERT_NE(menu.GetPreviewId(), 0u) << "the new hero stands in the menu scene";
    EXPECT_EQ(menu.GetNameLabel()->GetText(), L"Ylva");
    ASSERT_TRUE(play_.RunFrames(30));
    ASSERT_FALSE(play_.Screenshot(Name("play")).empty());

    ASSERT_TRUE(menu.GetStartButton()->IsEnabled());
    Click(*menu.GetStartButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return Menus() != nullptr && Menus()->GetLoadingScreen() != nullptr; }, 5));
    ASSERT_TRUE(play_.RunFrames(20));
    ASSERT_FALSE(play_.Screenshot(Name("loading")).empty());
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus() == nullptr; }, std::chrono::seconds(90)));
    ASSERT_TRUE(Game::IsInPlay());
    Player* hero = gGame->GetPlayer();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetPlayerName(), L"Ylva");
    EXPECT_NE(hero->GetRegion(), nullptr);
    ASSERT_TRUE(play_.RunFrames(10));
    ASSERT_FALSE(play_.Screenshot(Name("world")).empty());

    std::string errors;
    for (const auto& line : log_.Lines()) {
        if (line.level == LogLevel::Error) {
            errors += line.text + "\n";
        }
    }
    EXPECT_TRUE(errors.empty()) << errors;
}

INSTANTIATE_TEST_SUITE_P(Screens, MenusPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing
