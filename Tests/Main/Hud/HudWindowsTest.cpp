// The HUD's pause menu, question layer, quest book, notices and speech bubble, as the HUD routes
// the cancel key, touches and its own operations to them, with a local player in the game.
#include "Tests/Main/Widgets/WidgetFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

InputDevice::PointerEvent Touch(int32_t kind, Vec2 at) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = at.x;
    event.y = at.y;
    return event;
}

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
    hud_->Update(33);
    EXPECT_TRUE(hud_->IsOptionsToggleDown());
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

TEST_F(HudWindows, TheQuestToggleFollowsTheQuestBook) {
    hud_->OpenQuestWindow();
    EXPECT_TRUE(hud_->GetQuestWindow().IsOpen());
    EXPECT_TRUE(hud_->IsQuestToggleDown());
    hud_->CloseMainWindows();
    EXPECT_FALSE(hud_->GetQuestWindow().IsOpen());
    EXPECT_FALSE(hud_->IsQuestToggleDown());
}

TEST_F(HudWindows, OneSpeechBubbleAtATimeClosedByItsOwnConversation) {
    Dialog first("tagTalkFirst", "", 1.0f);
    Dialog second("tagTalkSecond", "", 1.0f);
    hud_->OpenNpcDialogWindow(0, 0, &first);
    EXPECT_TRUE(hud_->IsDialogWindowShown());
    EXPECT_TRUE(QuestRepository::Get().IsConversationActive());
    hud_->OpenNpcDialogWindow(0, 0, &second); // the first closes
    EXPECT_TRUE(hud_->IsDialogWindowFrom(&second));
    EXPECT_FALSE(hud_->IsDialogWindowFrom(&first));
    hud_->CloseDialogWindow(&first); // not the one shown
    EXPECT_TRUE(hud_->IsDialogWindowShown());
    hud_->CloseDialogWindow(&second);
    EXPECT_FALSE(hud_->IsDialogWindowShown());
    EXPECT_EQ(hud_->GetDialogWindow(), nullptr);
    EXPECT_FALSE(QuestRepository::Get().IsConversationActive());
}

TEST_F(HudWindows, AGivenUpConversationIsDeletedWithItsBubble) {
    auto owned = std::make_unique<Dialog>("tagTalkFirst", "", 1.0f);
    Dialog* line = owned.get();
    hud_->OpenNpcDialogWindow(0, 0, line);
    hud_->GiveSourceToDialogWindow(std::move(owned));
    EXPECT_TRUE(hud_->GetDialogWindow()->OwnsSpeakable());
    hud_->CloseDialogWindow(); // deletes the line once: the sanitizers would see a second time
    EXPECT_EQ(hud_->GetDialogWindow(), nullptr);
}

} // namespace
} // namespace GAME
