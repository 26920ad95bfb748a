// The play menu's pages for playing together, as a player sees them on a small and a large
// screen: the host's settings with the drop box of how many players may come, and the joining
// hero's row of difficulties, which only shows the host's. Pictures of each go to the screenshot
// folder.
#include "Engine/Network/GameInfo.h"
#include "Main/App/Game.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/MenuTextBox.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/FrontEndPlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

class NetworkPagesPlay : public FrontEndPlay {
protected:
    void TearDown() override {
        EXPECT_TRUE(log_.ErrorLines().empty()) << log_.ErrorLines();
        FrontEndPlay::TearDown();
    }
    std::string Name(const std::string& page) const { return SizedName("network_pages_" + page); }
    /// The play menu with a new hero, on the page of the game mode.
    PlayMenu* OpenOn(int32_t mode) {
        PlayMenu* menu = steps_.OpenPlayMenu();
        if (menu == nullptr || menu->GetCreateDialog() == nullptr) {
            ADD_FAILURE() << "the play menu opens on the making of a hero";
            return nullptr;
        }
        const float s = steps_.Uniform();
        steps_.Type("Ylva");
        steps_.Click(*menu->GetCreateOkButton(), {s, s});
        steps_.Click(*menu->GetModeChoice(mode), {s, s});
        EXPECT_EQ(steps_.Menus()->GetGameMode(), mode);
        EXPECT_TRUE(play_.RunFrames(20));
        return menu;
    }
};

TEST_P(NetworkPagesPlay, TheHostsPlayersBoxShowsItsChoiceInsideAndEachEntryOnARowOfItsOwn) {
    PlayMenu* menu = OpenOn(GameMode::kHost);
    ASSERT_NE(menu, nullptr);
    MenuDropBox* box = menu->GetMaxPlayersBox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->GetItemCount(), 5);
    EXPECT_EQ(box->GetSelectedText(), L"2");
    EXPECT_FALSE(play_.Screenshot(Name("host")).empty());

    // The chosen count is drawn in the box's own font, so the box is at least that tall, and the
    // open list gives each count a row as tall.
    EXPECT_GE(box->GetBoxRect().height, MenuDropBox::kFontSize);
    EXPECT_GE(box->RowHeight(), MenuDropBox::kFontSize);
    // The box stays inside the host's panel, clear of the password box above it.
    const Rect panel = menu->GetHostPanel()->GetRect();
    // The play menu and all in it are drawn at the smaller of the two screen scales.
    const ScreenScale scale{steps_.Uniform(), steps_.Uniform()};
    const Rect at = box->GetBoxRect();
    EXPECT_LE(at.y + at.height * scale[1], panel.y + panel.height) << "the box keeps inside the host's panel";
    const Rect password = menu->GetPasswordBox()->GetRect();
    EXPECT_GE(at.y, password.y + password.height * scale[1]) << "the box lies under the password box";

    const Rect& arrow = box->GetArrowRect();
    steps_.Click({arrow.x + arrow.width * scale[0] / 2.0f, arrow.y + arrow.height * scale[1] / 2.0f});
    ASSERT_TRUE(box->IsOpen()) << "the arrow opens the list";
    EXPECT_FALSE(play_.Screenshot(Name("host_players_list")).empty());
    // The fourth count where the open list draws it: the game then admits 5.
    const Rect list = box->GetDrawnListRect();
    ASSERT_GE(list.height * scale[1], 5.0f * MenuDropBox::kFontSize * scale[1]) << "five rows of the font's height";
    const float rowTop = list.y + (list.height * scale[1] - 5.0f * box->RowHeight() * scale[1]) / 2.0f;
    steps_.Click({list.x + 10.0f * scale[0], rowTop + 3.5f * box->RowHeight() * scale[1]});
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->GetSelectedText(), L"5");
    EXPECT_EQ(steps_.Menus()->GetGameInfo().GetMaxPlayers(), 5u);
    EXPECT_TRUE(play_.RunFrames(5));
    EXPECT_FALSE(play_.Screenshot(Name("host_players_chosen")).empty());
}

TEST_P(NetworkPagesPlay, TheJoiningHerosDifficultiesStandApartEachWithItsName) {
    PlayMenu* menu = OpenOn(GameMode::kJoin);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetDifficultyPanelMode() == 0 || menu->GetDifficultyPanelMode() == 1)
        << "a joining hero only sees the difficulty it will play";
    EXPECT_FALSE(play_.Screenshot(Name("join")).empty());
    // The play menu and all in it are drawn at the smaller of the two screen scales.
    const ScreenScale scale{steps_.Uniform(), steps_.Uniform()};
    for (int32_t i = 0; i + 1 < 3; ++i) {
        const MenuCheckButton& mark = *menu->GetDifficultyMark(i);
        const MenuCheckButton& next = *menu->GetDifficultyMark(i + 1);
        EXPECT_LE(mark.GetRect().x + mark.DrawnWidth(scale), next.GetRect().x)
            << "the name of difficulty " << i << " ends before the mark of the next begins";
    }
    const MenuCheckButton& last = *menu->GetDifficultyMark(2);
    const Rect panel = menu->GetOptionsPanel()->GetRect();
    EXPECT_LE(last.GetRect().x + last.DrawnWidth(scale), panel.x + panel.width) << "the row keeps inside the options";
}

INSTANTIATE_TEST_SUITE_P(Screens, NetworkPagesPlay, FrontEndScreens(), ScreenSizeName);

} // namespace
} // namespace GAME::Testing
