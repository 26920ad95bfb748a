// The pause menu in the built sample game with a hero in play: Save writes the character and the
// quests and says so; Exit asks first and, answered yes, saves again and leaves for the menus.
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UIWindowExit.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Utility/Time/Clocks.h"
#include "Utility/Time/Timer.h"

#include <SDL.h>

#include <filesystem>

namespace GAME::Testing {
namespace {

class PauseMenuPlay : public BuiltGamePlay {};

/// Whether a file of that name lies anywhere below the folder.
bool HasFileBelow(const std::filesystem::path& folder, const std::string& name) {
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.path().filename() == name) {
            return true;
        }
    }
    return false;
}

TEST_F(PauseMenuPlay, SaveKeepsTheQuestsWithTheHeroAndExitLeavesAfterSaving) {
    LogCapture log;
    StartNewHero();
    // Whatever making the hero wrote goes, so that what is found afterwards is the menu's save.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(play_.UserFolder(), error)) {
        if (entry.path().filename() == Game::kQuestTokenFile) {
            std::filesystem::remove(entry.path(), error);
        }
    }
    ASSERT_FALSE(HasFileBelow(play_.UserFolder(), Game::kQuestTokenFile));

    ASSERT_NE(gGame->GetInGameUI(), nullptr);
    UIWindowExit menu;
    menu.LoadFromRecord("Records/InGameUI/ExitWindow/ExitWindow.dbr");
    menu.SetInGameUI(gGame->GetInGameUI());
    menu.SetOpen(true);
    menu.GetButtonGroup().ActivateButton(&menu.GetSaveButton(), false);

    MessageQueue& queue = gGameEngine->GetMessageQueue();
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kSavedNoticeType);
    EXPECT_EQ(queue.GetFirst().text,
              LocalizationManager::Instance().Format("SimpleStringFormat", UIWindowExit::kSavedTag));
    EXPECT_TRUE(HasFileBelow(play_.UserFolder(), Game::kQuestTokenFile)) << "the quests were saved with the hero";
    EXPECT_TRUE(menu.IsOpen());
    queue.RemoveFirst();

    menu.GetButtonGroup().ActivateButton(&menu.GetExitButton(), false);
    ASSERT_EQ(queue.GetCount(), 1u);
    EXPECT_EQ(queue.GetFirst().type, UIWindowExit::kExitConfirmType);
    queue.RemoveFirst();
    queue.AddReply(UIWindowExit::kExitConfirmType, true);
    menu.Update(kFrameMs);
    EXPECT_TRUE(menu.HasRequestedLeave());
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(queue.GetCount(), 0u) << "saving worked: nothing more is asked";
    // The in-game screen ends the game at its next update.
    EXPECT_TRUE(Until([] { return !Game::IsInPlay(); }, 300)) << gGame->GetInGameUI();
    EXPECT_EQ(UnexpectedErrorLines(log), "");
}

// Going to the background in play opens the pause menu, and the game stays still behind it when
// the player comes back, until he resumes.
TEST_F(PauseMenuPlay, ThePauseMenuThatGoingToTheBackgroundOpenedHoldsTheGameOnReturn) {
    LogCapture log;
    StartNewHero();
    ASSERT_FALSE(IsGameplayTimePaused());
    UIWindowExit& menu = gGame->GetInGameUI()->GetPlayerHud()->GetExitWindow();
    ASSERT_FALSE(menu.IsOpen());

    SDL_Event away{};
    away.type = SDL_APP_WILLENTERBACKGROUND;
    play_.Push(away);
    Steps(2);
    EXPECT_FALSE(gGame->HasFocusFlag());
    EXPECT_TRUE(menu.IsOpen()) << "losing the focus opens the pause menu";
    EXPECT_TRUE(IsGameplayTimePaused());
    const GameplayTimer gameplay;
    const int32_t stillAt = gameplay.GetTime();

    SDL_Event back{};
    back.type = SDL_APP_DIDENTERFOREGROUND;
    play_.Push(back);
    Steps(2);
    EXPECT_TRUE(gGame->HasFocusFlag());
    ASSERT_TRUE(menu.IsOpen());
    EXPECT_TRUE(IsGameplayTimePaused());
    EXPECT_EQ(gameplay.GetTime(), stillAt) << "the game ran on behind the pause menu";

    menu.GetButtonGroup().ActivateButton(&menu.GetResumeButton(), false);
    Steps(2);
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_FALSE(IsGameplayTimePaused()) << "resuming lets the game go on";
    EXPECT_EQ(UnexpectedErrorLines(log), "");
}

} // namespace
} // namespace GAME::Testing
