// The words a network game's players see when someone comes or goes, read from the sample game's
// own texts: the host announces a joining player to each other player and a departing one to those
// who stay, and each machine words the message in its own language.
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Rules/ServicesModules.h"
#include "Tests/Game/Rules/GameEngineFixture.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

PlayerNetBasicInfo Entry(uint32_t id, const wchar_t* name) {
    PlayerNetBasicInfo info;
    info.PlayerId = id;
    info.Name = name;
    return info;
}

class JoinAndLeaveTextsTest : public Testing::GameEngineTest {
protected:
    void SetUp() override {
        GameEngineTest::SetUp();
        ASSERT_TRUE(Testing::UseBuiltData(folder_, archive_));
        LocalizationManager::Instance().Load("English");
        rules_ = &Make();
        server_ = rules_->GetServerServicesModule()->GetPlayerManager();
        ASSERT_NE(server_, nullptr);
    }
    void TearDown() override {
        GameEngineTest::TearDown();
        LocalizationManager::DestroyInstance();
    }
    /// The lines of every notification shown so far, in order; the queue is emptied.
    std::vector<std::wstring> Shown() {
        std::vector<std::wstring> lines;
        while (rules_->GetNotificationCount() > 0) {
            const Notification shown = rules_->TakeFirstNotification();
            EXPECT_EQ(shown.kind, 6) << "a chat notification";
            lines.insert(lines.end(), shown.lines.begin(), shown.lines.end());
        }
        return lines;
    }

    DatabaseArchive archive_;
    GameEngine* rules_ = nullptr;
    PlayerManagerServer* server_ = nullptr;
};

TEST_F(JoinAndLeaveTextsTest, PlayersAreToldByNameWhoJoinedAndWhoLeft) {
    Testing::LogCapture log;
    server_->AddPlayer(Entry(0x00000001u, L"Torvald"));
    EXPECT_TRUE(Shown().empty()) << "nobody is there to be told of the host";
    server_->AddPlayer(Entry(0x10000002u, L"Astrid"));
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"Astrid has joined the game."});
    // Both others hear of the third; in one process the queue keeps a repeated notice once.
    server_->AddPlayer(Entry(0x20000003u, L"Bjorn"));
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"Bjorn has joined the game."});

    rules_->RemovePlayersOfSlot(1);
    EXPECT_EQ(Shown(), std::vector<std::wstring>{L"Astrid has left the game."});
    EXPECT_FALSE(log.Contains("Tag not found")) << log.ErrorLines();
}

// Every text about a player takes his name, a wide text, for its placeholder: a name put where a
// tag name is expected would leave the line without it.
TEST_F(JoinAndLeaveTextsTest, TextsAboutAPlayerShowHisName) {
    LocalizationManager& texts = LocalizationManager::Instance();
    const std::wstring name = L"Ylva";
    for (const char* tag : {"tagMessageGameJoin", "tagMessageGameLeave", "tagInviteMessage", "tagInviteSend",
                            "tagMessageJoin", "tagMessageDeny", "tagMessageLeave", "tagQuestionBan", "tagMessageBan",
                            "tagTradeError01", "tagTradeError02", "tagTradeError03", "tagPlayerPortal"}) {
        EXPECT_NE(texts.Format(tag, name).find(name), std::wstring::npos)
            << tag << ": " << ToNarrowString(texts.Format(tag, name));
    }
    EXPECT_EQ(texts.Format("tagInviteMessage", name), L"Ylva asks you to join the party.");
}

} // namespace
} // namespace GAME
