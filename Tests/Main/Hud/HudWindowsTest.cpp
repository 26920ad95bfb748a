// The HUD's pause menu, question layer and quest book, as the HUD routes the cancel key, touches
// and its window operations to them, with a local player in the game.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/UIChatWindow.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Testing::Touch;

class HudWindows : public Testing::WidgetScreen {
protected:
    HudWindows() : WidgetScreen(1024, 768) {}
    void SetUp() override {
        WidgetScreen::SetUp();
        OpenRecords();
        rules_ = CreateGameEngine();
        auto* player = static_cast<Player*>(ObjectManager::Instance().CreateObjectByClassName("Player"));
        ASSERT_NE(player, nullptr);
        rules_->GetPlayerManagerClient()->SetLocalPlayer(player->GetObjectId());
        rules_->SetLoadingScreenShown(false); // the game is under way, its clocks running
        if (IsGameTimePaused()) {
            ResumeGameTime();
        }
        if (IsGameplayTimePaused()) {
            ResumeGameplayTime();
        }
        hud_ = std::make_unique<UIPlayerHud>();
        hud_->SetPlayer(player->GetObjectId());
    }
    void TearDown() override {
        hud_.reset();
        rules_->SetSinglePlayerMode();
        if (IsGameTimePaused()) {
            ResumeGameTime();
        }
        if (IsGameplayTimePaused()) {
            ResumeGameplayTime();
        }
        QuestRepository::Get().SetConversationActive(false);
        DestroyGameEngine();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        WidgetScreen::TearDown();
    }

    GameEngine* rules_ = nullptr;
    std::unique_ptr<UIPlayerHud> hud_;
};

TEST_F(HudWindows, TheCancelKeyOpensThePauseMenuAndClosesItAgain) {
    ASSERT_FALSE(rules_->IsPlayerInputBlocked());
    ASSERT_FALSE(IsGameTimePaused());
    EXPECT_TRUE(hud_->HandleCancel());
    EXPECT_TRUE(hud_->GetExitWindow().IsOpen());
    EXPECT_TRUE(IsGameTimePaused());
    // While the menu is open only it takes touches, also those far from it.
    EXPECT_TRUE(hud_->HandlePointerEvent(Touch(PointerKind::kPress, {3, 3}), {0, 0}, nullptr, Scale()));
    EXPECT_TRUE(hud_->HandleCancel());
    EXPECT_FALSE(hud_->GetExitWindow().IsOpen());
    EXPECT_FALSE(IsGameTimePaused());
}

TEST_F(HudWindows, AQuestionAboveTheWindowsAnswersTheCancelKeyFirst) {
    hud_->GetDialogManager().LoadFromRecord(UIPlayerHud::kDialogManagerRecord);
    rules_->GetMessageQueue().AddMessage(MessageButtons::YesOrNo, 1, 8, L"Leave?", true, true);
    hud_->Update(33);
    EXPECT_TRUE(hud_->HandleCancel());
    EXPECT_FALSE(hud_->GetExitWindow().IsOpen());
    EXPECT_EQ(rules_->GetMessageQueue().CountReplies(8), 1u);
}

TEST_F(HudWindows, TheCancelKeyClosesTheChatAndOpensNoPauseMenuBehindIt) {
    UIChatWindow& chat = hud_->GetChatWindow();
    chat.LoadFromRecord(UIChatWindow::kRecord);
    for (const bool typing : {true, false}) {
        chat.SetOpen(true);
        ASSERT_TRUE(chat.IsOpen());
        ASSERT_TRUE(chat.GetEditBox().IsFocused()) << "the chat opens ready to type";
        if (!typing) {
            // Return sends the (empty) line and leaves the window open, no longer typing.
            InputDevice::ButtonEvent enter;
            enter.keyCode = KeyCode::kReturn;
            EXPECT_TRUE(hud_->HandleButtonEvent(enter));
            ASSERT_TRUE(chat.IsOpen());
            ASSERT_FALSE(chat.GetEditBox().IsFocused());
        }
        EXPECT_TRUE(hud_->HandleCancel()) << (typing ? "typing" : "idle");
        EXPECT_FALSE(chat.IsOpen()) << (typing ? "typing" : "idle");
        EXPECT_FALSE(hud_->GetExitWindow().IsOpen()) << (typing ? "typing" : "idle");
    }
    EXPECT_TRUE(hud_->HandleCancel());
    EXPECT_TRUE(hud_->GetExitWindow().IsOpen()) << "with the chat closed the key opens the pause menu";
}

TEST_F(HudWindows, TheQuestBookIsAMainWindow) {
    hud_->OpenQuestWindow();
    EXPECT_TRUE(hud_->GetQuestWindow().IsOpen());
    hud_->CloseMainWindows();
    EXPECT_FALSE(hud_->GetQuestWindow().IsOpen());
}

// The windows that hold the action still in single play leave it running in a network game, where
// this machine's copies of the others must go on following them: a client whose character sheet
// stayed open kept the host's hero where it had last seen him walking, for as long as it was open.
TEST_F(HudWindows, WindowsHoldTheGameStillOnlyInSinglePlay) {
    struct Window {
        const char* name;
        void (UIPlayerHud::*open)();
        bool (*isOpen)(UIPlayerHud&);
    };
    const Window windows[] = {
        {"character", &UIPlayerHud::OpenCharacterWindow,
         [](UIPlayerHud& hud) { return hud.GetCharacterWindow().IsOpen(); }},
        {"skills", &UIPlayerHud::OpenSkillsWindow, [](UIPlayerHud& hud) { return hud.GetSkillsWindow().IsOpen(); }},
        {"map", &UIPlayerHud::OpenDetailMap, [](UIPlayerHud& hud) { return hud.GetDetailMap().IsOpen(); }},
    };
    for (const bool network : {false, true}) {
        if (network) {
            rules_->SetClientMode();
        }
        for (const Window& window : windows) {
            (hud_.get()->*window.open)();
            ASSERT_TRUE(window.isOpen(*hud_)) << window.name;
            EXPECT_EQ(IsGameplayTimePaused(), !network) << window.name << (network ? " in a network game" : "");
            hud_->CloseMainWindows();
            ASSERT_FALSE(window.isOpen(*hud_)) << window.name;
            EXPECT_FALSE(IsGameplayTimePaused()) << window.name << " closed";
        }
    }
}

} // namespace
} // namespace GAME
