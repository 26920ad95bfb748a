// The new-hero dialog as a player meets it in the real program, driven with the mouse: the
// tunic colour list opens inside the dialog, every colour of it on the dialog's face, and a click
// on a colour chooses it. Pictures at 4:3 and 16:9.
#include "Engine/Core/Engine.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuDropBox.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Tests/Play/FrontEndPlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME::Testing {
namespace {

class NewHeroPolish : public FrontEndPlay {
protected:
    void TearDown() override {
        EXPECT_EQ(log_.ErrorLines(), "");
        FrontEndPlay::TearDown();
    }
    std::string Name(const std::string& screen) const { return SizedName("polish_" + screen); }
};

TEST_P(NewHeroPolish, TheTunicColoursOpenInsideTheDialogAndAClickChoosesOne) {
    ASSERT_TRUE(play_.RunUntilDone([&] { return Menus()->IsSceneReady() && Menus()->GetMainMenu() != nullptr; }));
    const float s = steps_.Uniform();
    steps_.Click(*Menus()->GetMainMenu()->GetPlayButton(), {s, s});
    ASSERT_TRUE(play_.RunUntil([&] { return Menus()->GetPlayMenu() != nullptr; }, 10));
    PlayMenu& menu = *Menus()->GetPlayMenu();
    ASSERT_NE(menu.GetCreateDialog(), nullptr) << "with no hero the play menu asks for one";
    MenuColorDropBox* tunic = menu.GetTunicBox();
    ASSERT_NE(tunic, nullptr);
    ASSERT_EQ(tunic->GetItemCount(), 5);
    const MenuComponent* face = tunic->GetParent();
    ASSERT_NE(face, nullptr);
    const Rect dialog = face->GetRect();

    // A click on the arrow opens the list.
    const Rect arrow = tunic->GetArrowRect();
    steps_.Click(Vec2{arrow.x + arrow.width * s / 2.0f, arrow.y + arrow.height * s / 2.0f});
    ASSERT_TRUE(tunic->IsOpen());
    ASSERT_FALSE(play_.Screenshot(Name("tunic_colours")).empty());

    // Drawn at the scale the dialog hands its parts, the whole list lies on the dialog's face and
    // clear of the box it opened from, so every colour can be seen and pressed.
    const ScreenScale scale{s, s};
    const Rect list = tunic->GetDrawnListRect();
    const float right = list.x + list.width * scale[0];
    const float bottom = list.y + list.height * scale[1];
    EXPECT_GE(list.x, dialog.x);
    EXPECT_GE(list.y, dialog.y) << "the list does not run past the dialog's top";
    EXPECT_LE(right, dialog.x + dialog.width) << "nor past its right edge";
    EXPECT_LE(bottom, dialog.y + dialog.height) << "nor past its bottom";
    const Rect box = tunic->GetBoxRect();
    const bool overBox = list.x < box.x + box.width * scale[0] && box.x < right &&
                         list.y < box.y + box.height * scale[1] && box.y < bottom;
    EXPECT_FALSE(overBox) << "the list leaves the box it opened from free";

    // A click on the last colour, where it is drawn, chooses it and closes the list.
    const float rowY = list.y + scale[1] * (tunic->RowHeight() * 4.5f + 6.0f + 3.0f);
    steps_.Click(Vec2{list.x + list.width * scale[0] / 2.0f, rowY});
    EXPECT_FALSE(tunic->IsOpen());
    EXPECT_EQ(tunic->GetSelection(), 4) << "the last colour, rose, is chosen";
    EXPECT_EQ(gEngine->GetGameInfo().GetCharacterColor(), 4);
    ASSERT_FALSE(play_.Screenshot(Name("tunic_chosen")).empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, NewHeroPolish, FrontEndScreens(), ScreenSizeName);

} // namespace
} // namespace GAME::Testing
