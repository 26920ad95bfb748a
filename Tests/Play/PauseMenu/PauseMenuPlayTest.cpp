// The pause menu in the built sample game with a hero in play: Save writes the character and the
// quests and says so; Exit asks first and, answered yes, saves again and leaves for the menus.
#include "Engine/Text/LocalizationManager.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIWindowExit.h"
#include "Tests/Play/BuiltGamePlay.h"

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

} // namespace
} // namespace GAME::Testing
