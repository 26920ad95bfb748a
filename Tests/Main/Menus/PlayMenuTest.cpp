// The play menu set for hosting a game, over the built sample game's menu art, on the
// layout's own screen and on the small screen the play nodes run at: the rows of the options
// panel keep clear of each other.
#include "MenuFixture.h"

#include "Tests/Main/Menus/GameWithOwnDocuments.h"
#include "Tests/Support/BuiltData.h"

#include "Engine/Text/LocalizationManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
namespace {

/// With the English texts, so that every row has its real width in the picture, and a game whose
/// documents folder, where the menu looks for heroes and keeps its settings, is the test's own.
class PlayMenuScreen : public Testing::OptionsMenuScreen {
protected:
    void SetUp() override {
        OptionsMenuScreen::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(folder_.AddSource(Testing::BuiltData() / "Text", true));
        LocalizationManager::Instance().Load("English");
        game_ = std::make_unique<Testing::GameWithOwnDocuments>();
    }
    void TearDown() override {
        game_.reset();
        LocalizationManager::DestroyInstance();
        OptionsMenuScreen::TearDown();
    }

    std::unique_ptr<Testing::GameWithOwnDocuments> game_;
};

/// Top and bottom of a component as drawn at the scale.
std::pair<float, float> DrawnRows(const MenuComponent& component, float scale) {
    const Rect& r = component.GetRect();
    return {r.y, r.y + r.height * scale};
}

TEST_P(PlayMenuScreen, TheHostsDifficultyRowsStandAboveTheNetworkKindRow) {
    MenuManager manager;
    PlayMenu menu(&manager, &manager, true);
    menu.OnButtonClicked(menu.GetModeChoice(GameMode::kHost));
    ASSERT_EQ(manager.GetGameMode(), GameMode::kHost);
    // Without a hero the menu opens on the creation dialog; the panels are looked at without it.
    if (menu.GetCreateDialog() != nullptr) {
        menu.OnButtonClicked(menu.GetCreateCancelButton());
    }
    menu.Render(*canvas_, Scale());
    Screenshot("play_menu_host_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second));

    const float s = MenuComponent::SmallerScale();
    ASSERT_NE(menu.GetLocalNetworkCheck(), nullptr);
    ASSERT_NE(menu.GetHostPanel(), nullptr);
    const float networkTop = DrawnRows(*menu.GetLocalNetworkCheck(), s).first;
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto [top, bottom] = DrawnRows(*menu.GetDifficultyChoice(i), s);
        EXPECT_LE(bottom, networkTop + 0.5f);
        if (i > 0) {
            EXPECT_GE(top + 0.5f, DrawnRows(*menu.GetDifficultyChoice(i - 1), s).second);
        }
    }
    EXPECT_EQ(menu.GetInternetCheck()->GetRect().y, networkTop);
}

TEST_P(PlayMenuScreen, TheCreationDialogStaysInFrontOfTheHostsSettings) {
    // With no hero the menu opens on the creation dialog; hosting chosen then builds the host's
    // settings, which reach under the dialog's Cancel button.
    MenuManager manager;
    PlayMenu menu(&manager, &manager, true);
    ASSERT_NE(menu.GetCreateDialog(), nullptr);
    menu.OnButtonClicked(menu.GetModeChoice(GameMode::kHost));
    ASSERT_NE(menu.GetHostPanel(), nullptr);
    EXPECT_EQ(menu.GetChildren().back().get(), menu.GetCreateDialog()) << "drawn last and asked first";
    menu.Render(*canvas_, Scale());
    Screenshot("play_menu_host_new_hero_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second));

    const auto [x, y] = Middle(*menu.GetCreateCancelButton(), menu.GetCreateCancelButton()->EffectiveScale(Scale()));
    menu.HandlePointerEvent(Testing::Pointer(PointerKind::kPress, x, y), Scale());
    menu.HandlePointerEvent(Testing::Pointer(PointerKind::kRelease, x, y), Scale());
    menu.Update();
    menu.Render(*canvas_, Scale());
    EXPECT_EQ(menu.GetCreateDialog(), nullptr) << "the tap on Cancel reached the dialog";
}

/// Whether two rectangles share more than an edge.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
           b.y < a.y + a.height - 0.5f;
}

TEST_P(PlayMenuScreen, TheMultiplayerMenusPanelsStandApartWhenPlayingAloneAndHosting) {
    MenuManager manager;
    PlayMenu menu(&manager, &manager, false);
    if (menu.GetCreateDialog() != nullptr) {
        menu.OnButtonClicked(menu.GetCreateCancelButton());
    }
    const float s = MenuComponent::SmallerScale();
    const auto drawn = [s](const MenuComponent& button) { return button.GetRect().ScaleSize(s, s); };
    const float W = static_cast<float>(GetParam().first);
    const float H = static_cast<float>(GetParam().second);
    // Hosting, then alone, then hosting again: the map panel makes room for the host's settings
    // and takes it back.
    for (const int32_t mode : {GameMode::kHost, GameMode::kSinglePlayer, GameMode::kHost}) {
        SCOPED_TRACE(mode);
        menu.OnButtonClicked(menu.GetModeChoice(mode));
        ASSERT_EQ(manager.GetGameMode(), mode);
        canvas_->Clear(1);
        menu.Render(*canvas_, Scale());
        Screenshot("play_menu_multiplayer_" + std::string(mode == GameMode::kHost ? "host_" : "alone_") +
                   std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second));

        ASSERT_NE(menu.GetCustomMapPanel(), nullptr);
        ASSERT_EQ(menu.GetHostPanel() != nullptr, mode == GameMode::kHost);
        std::vector<std::pair<const char*, Rect>> parts{
            {"options", menu.GetOptionsPanel()->GetRect()},
            {"characters", menu.GetCharacterPanel()->GetRect()},
            {"custom map", menu.GetCustomMapPanel()->GetRect()},
            {"modes", drawn(*menu.GetModeChoice(GameMode::kJoin))},
            {"back", drawn(*menu.GetBackButton())},
            {"start", drawn(*menu.GetStartButton())},
        };
        if (menu.GetHostPanel() != nullptr) {
            parts.emplace_back("host", menu.GetHostPanel()->GetRect());
            // The host's rows stay inside their panel.
            const Rect& host = menu.GetHostPanel()->GetRect();
            const Rect range = drawn(*menu.GetLevelRangeBox());
            EXPECT_LE(range.y + range.height, host.y + host.height + 0.5f);
            // A box draws its line from its bottom edge, one unit in, up by the font size: the
            // line is whole only in a box taller than that, and the rows' boxes stay apart.
            const std::array<MenuTextBox*, 3> boxes{menu.GetGameNameBox(), menu.GetPasswordBox(),
                                                    menu.GetLevelRangeBox()};
            for (const MenuTextBox* box : boxes) {
                EXPECT_GE(box->GetRect().height, box->GetFontSize() + 1.0f);
            }
            EXPECT_FALSE(Overlap(drawn(*boxes[0]), drawn(*boxes[1])));
            EXPECT_FALSE(Overlap(drawn(*boxes[1]), drawn(*boxes[2])));
        }
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(parts[i].first);
            const Rect& r = parts[i].second;
            EXPECT_GT(r.height, 0.0f);
            EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= W + 0.5f && r.y + r.height <= H + 0.5f);
            for (size_t j = i + 1; j < parts.size(); ++j) {
                EXPECT_FALSE(Overlap(r, parts[j].second)) << "over " << parts[j].first;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayMenuScreen,
                         ::testing::Values(std::make_pair(1024, 768), std::make_pair(400, 300)));

} // namespace
} // namespace GAME
