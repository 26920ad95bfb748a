// The tip pop-up and the help book of the sample game, loaded from the records the content
// builder wrote, at a 4:3 and a 16:9 screen, and saved as pictures: the pop-up risen with the
// draught page, the book open on the waystone page.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWindowTutorial.h"
#include "Tests/Support/GLContext.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Pixel;

class TutorialSkin : public Testing::BuiltSkinScreen {
protected:
    void SetUp() override {
        BuiltSkinScreen::SetUp();
        rules_ = CreateGameEngine();
    }
    void TearDown() override {
        DestroyGameEngine();
        BuiltSkinScreen::TearDown();
    }
    void Backdrop() {
        canvas_->SetClearColor({0.18f, 0.24f, 0.2f, 1.0f});
        canvas_->Clear(ClearFlags::kColor);
    }
    Pixel ColourAt(Vec2 point) const { return At(static_cast<int>(point.x), static_cast<int>(point.y)); }

    GameEngine* rules_ = nullptr;
};

TEST_P(TutorialSkin, ThePopUpRisenWithTheDraughtPage) {
    UITutorialWindow popup;
    popup.LoadFromRecord(UIPlayerHud::kTutorialRecord);
    rules_->UnlockTutorial(5, true);
    rules_->UnlockTutorial(13, true);
    ASSERT_TRUE(popup.IsOpen());
    for (int i = 0; i < 20; ++i) {
        popup.Update(33);
    }
    ASSERT_FALSE(popup.IsSliding());
    const Vec2 s = Scale();
    const float m = std::min(s.x, s.y);
    Backdrop();
    popup.Render(*canvas_, {0, 0}, {m, m}, 1.0f);
    canvas_->Flush(false);
    Screenshot(Sized("hud_tutorial_popup"));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    EXPECT_EQ(popup.GetIndexText().GetText(), L"2 / 2");
    // The page has its title, its picture and its text, and the whole window is on the screen.
    EXPECT_EQ(popup.GetPages().GetWidgets().size(), 3u);
    const Rect hit = popup.GetHitRect();
    EXPECT_GE(hit.x, 0.0f);
    EXPECT_LE(hit.x + hit.width, static_cast<float>(GetParam().first));
    EXPECT_LE(hit.y + hit.height, static_cast<float>(GetParam().second));
    EXPECT_NE(ColourAt({hit.x + 1.5f * m, hit.y + hit.height / 2}), ColourAt({hit.x - 4.0f, hit.y + hit.height / 2}))
        << "the frame is drawn";
}

TEST_P(TutorialSkin, TheHelpBookOnTheWaystonePage) {
    UIWindowTutorial book;
    book.LoadFromRecord(UIPlayerHud::kHelpBookRecord);
    for (uint32_t page : {14u, 9u, 23u}) {
        rules_->UnlockTutorial(page, false);
    }
    book.SetOpen(true);
    book.Update(33);
    book.GetButtonGroup().ActivateButton(&book.GetNextButton(), false);
    book.Update(33);
    Backdrop();
    book.Render(*canvas_, {0, 0}, Scale(), 1.0f);
    canvas_->Flush(false);
    Screenshot(Sized("hud_tutorial_book"));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
    EXPECT_EQ(book.GetIndexText().GetText(), L"2 / 3");
    // The centre piece reaches from the head board to the foot board.
    const Rect centre = book.GetCenterPiece().GetRect();
    EXPECT_EQ(centre.y, 126.0f);
    EXPECT_EQ(centre.height, 590.0f + 1.0f - (70.0f + 56.0f));
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialSkin, ::testing::Values(std::pair{1024, 768}, std::pair{1920, 1080}));

} // namespace
} // namespace GAME
