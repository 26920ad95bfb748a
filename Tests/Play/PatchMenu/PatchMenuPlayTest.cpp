// The patch screen in the real program, fed by the connection manager's download state: it shows
// no box until bytes arrive, then their share in a progress box with a Cancel button; it goes back
// to the screen it was opened from when the download fails, ends without a patch file or is
// cancelled, and lets the game quit once a patch file has arrived. Pictures go to the screenshot
// folder as patch_menu_<step>.png.
#include "Engine/Core/Engine.h"
#include "Engine/Network/ConnectionManager.h"
#include "Main/App/Game.h"
#include "Main/Menus/DialogWindows.h"
#include "Main/Menus/MenuButton.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PatchMenu.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/PlayerSteps.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME::Testing {
namespace {

constexpr const char* kFailed = "PatchMenu: Patch file download failed.";

class PatchMenuPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        play_.WriteResolution(1024, 768);
        ASSERT_EQ(play_.Start(), 0);
        ASSERT_TRUE(play_.RunUntilDone([&] { return Menus().IsSceneReady() && Menus().GetMainMenu() != nullptr; }));
    }
    void TearDown() override {
        gEngine->SetPatchFilePath({});
        EXPECT_EQ(play_.Stop(), 0);
    }

    MenuManager& Menus() const { return *gGame->GetMenuManager(); }
    ConnectionManager& Connection() const { return *gEngine->GetConnectionManager(); }
    PatchMenu* Screen() const { return dynamic_cast<PatchMenu*>(Menus().GetCurrentScreen()); }
    /// Asks for the patch screen from the current one and runs until it stands.
    void OpenFrom(int32_t menu) {
        ASSERT_EQ(Menus().GetCurrentMenu(), menu);
        Menus().SetNextMenu(MenuId::kPatch);
        ASSERT_TRUE(play_.RunUntil([&] { return Screen() != nullptr; }, 5));
        EXPECT_EQ(Screen()->GetReturnMenu(), menu);
    }
    bool BackTo(int32_t menu) {
        return play_.RunUntil([&] { return Menus().GetCurrentMenu() == menu; }, 5);
    }

    PlayHarness play_{PlayHarness::Data::kBuilt};
    PlayerSteps steps_{play_};
    LogCapture log_;
};

TEST_F(PatchMenuPlay, AFailedOrEmptyDownloadGoesBackAndOnlyAFailureIsLogged) {
    // Failed before any byte arrived: no progress box, straight back to the main menu.
    Connection().BeginPatchDownload();
    Connection().EndPatchDownload(false);
    OpenFrom(MenuId::kMain);
    EXPECT_EQ(Screen()->GetProgressDialog(), nullptr);
    ASSERT_TRUE(BackTo(MenuId::kMain));
    EXPECT_TRUE(log_.Contains(kFailed));

    // Ended well but left no patch file: back without a word.
    log_.Clear();
    Connection().BeginPatchDownload();
    Connection().EndPatchDownload(true);
    OpenFrom(MenuId::kMain);
    ASSERT_TRUE(BackTo(MenuId::kMain));
    EXPECT_FALSE(log_.Contains(kFailed));
    EXPECT_EQ(log_.ErrorLines(), "");
    EXPECT_FALSE(gGame->IsQuitRequested());
}

TEST_F(PatchMenuPlay, TheBoxShowsTheShareReceivedAndCancelGoesBackToTheScreenItCameFrom) {
    Connection().BeginPatchDownload();
    Menus().SetNextMenu(MenuId::kOptions);
    ASSERT_TRUE(BackTo(MenuId::kOptions));
    OpenFrom(MenuId::kOptions);
    ASSERT_TRUE(play_.RunFrames(3));
    EXPECT_EQ(Screen()->GetProgressDialog(), nullptr) << "nothing has arrived yet";

    // Bytes before the size is known: an empty bar.
    Connection().SetPatchProgress(512, 0);
    ASSERT_TRUE(play_.RunFrames(2));
    ProgressDialogWindow* box = Screen()->GetProgressDialog();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetProgressBar()->GetFraction(), 0.0f);

    Connection().SetPatchProgress(250, 1000);
    ASSERT_TRUE(play_.RunFrames(2));
    EXPECT_FLOAT_EQ(box->GetProgressBar()->GetFraction(), 0.25f);
    EXPECT_FALSE(play_.Screenshot("patch_menu_progress").empty());

    steps_.Click(*box->GetCancelButton(), {1.0f, 1.0f});
    ASSERT_TRUE(BackTo(MenuId::kOptions)) << "the screen it was opened from";
    EXPECT_FALSE(Connection().IsPatchDownloadDone());
    EXPECT_EQ(log_.ErrorLines(), "");
}

TEST_F(PatchMenuPlay, AnArrivedPatchFileLetsTheGameQuit) {
    Connection().BeginPatchDownload();
    OpenFrom(MenuId::kMain);
    Connection().SetPatchProgress(4000, 4000);
    ASSERT_TRUE(play_.RunFrames(2));
    ASSERT_NE(Screen()->GetProgressDialog(), nullptr);
    EXPECT_FLOAT_EQ(Screen()->GetProgressDialog()->GetProgressBar()->GetFraction(), 1.0f);
    gEngine->SetPatchFilePath((play_.UserFolder() / "patch.bin").string());
    Connection().EndPatchDownload(true);
    // The program stops running once the game has asked to quit.
    int frames = 0;
    while (play_.RunFrames(1) && frames < 10) {
        ++frames;
    }
    EXPECT_TRUE(gGame->IsQuitRequested());
    EXPECT_EQ(gGame->GetMenuManager(), nullptr) << "the front end is taken down";
    EXPECT_EQ(log_.ErrorLines(), "");
}

} // namespace
} // namespace GAME::Testing
