// A game started from a saved character reads the quests its map lists and the quest state saved
// with the character: the valley's quest waits for its first conversation, and what fired before
// the last save has fired again after the next start.
#include "Engine/Core/Engine.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/Trigger.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameEngineInboundInterface.h"
#include "Main/App/CharacterListEntry.h"
#include "Main/App/Game.h"
#include "Tests/Play/BuiltGamePlay.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace GAME::Testing {
namespace {

/// The built program started with a new hero made in the first slot and listed, not yet in play;
/// the program ends well and logs no unexpected error.
class PlayQuests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play_.HasDatabase()) << "build the content target first";
        ASSERT_EQ(play_.Start(), 0);
        ASSERT_NO_FATAL_FAILURE(MakeNewHero(hero_));
    }
    void TearDown() override {
        EXPECT_EQ(UnexpectedErrorLines(log_), "");
        EXPECT_EQ(play_.Stop(), 0);
    }

    LogCapture log_;
    PlayHarness play_{PlayHarness::Data::kBuilt};
    CharacterListEntry hero_;
};

TEST_F(PlayQuests, AStartedGameReadsItsMapsQuestsAndTheQuestStateSavedWithTheCharacter) {
    EXPECT_EQ(QuestRepository::Get().GetQuestCount(), 0) << "making a character reads no quest";

    ASSERT_TRUE(gGame->StartFromSave(hero_, true));
    gGame->BeginPlay(true);
    EXPECT_EQ(QuestRepository::Get().GetQuestCount(), 7) << "the valley lists seven quests";
    Quest* quest = QuestOfFile(kQuestFile);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetTitle(), "tagQuestElderFang");
    EXPECT_FALSE(quest->IsComplete());
    // Its first step waits for the talk with the elder: that trigger runs from the first frame.
    ASSERT_GE(quest->GetStepCount(), 1);
    const std::vector<Trigger*>& active = QuestRepository::Get().GetActiveTriggers();
    ASSERT_FALSE(active.empty()) << "the quest state read with the character brings its triggers to life";
    EXPECT_TRUE(play_.RunFrames(3));

    // A trigger that fired is saved with the character, the game ends, and the next start brings
    // it back; the quests are read once, not once for each start.
    const UniqueId questId = quest->GetQuestId();
    const uint32_t heroId = gGame->GetPlayer()->GetObjectId();
    QuestRepository::Get().RecordFiredTrigger(questId, 0, 0, heroId);
    ASSERT_TRUE(gGame->SaveQuests(true));
    gGame->ReturnToMenus("");
    EXPECT_EQ(QuestRepository::Get().GetQuestCount(), 0) << "leaving the game drops its quests";
    EXPECT_TRUE(QuestRepository::Get().GetFiredTriggers().empty());

    ASSERT_TRUE(gGame->StartFromSave(hero_, true));
    gGame->BeginPlay(true);
    EXPECT_EQ(QuestRepository::Get().GetQuestCount(), 7);
    // Besides it, the first step's trigger that marked the elder at the start of play.
    const std::vector<QuestRepository::FiredTrigger>& fired = QuestRepository::Get().GetFiredTriggers();
    ASSERT_EQ(fired.size(), 2u);
    const auto talk = std::find_if(fired.begin(), fired.end(), [](const auto& f) { return f.triggerIndex == 0; });
    ASSERT_NE(talk, fired.end());
    EXPECT_EQ(talk->questId, questId);
    EXPECT_EQ(talk->stepIndex, 0);
    EXPECT_EQ(talk->target, heroId);
    const auto mark = std::find_if(fired.begin(), fired.end(), [](const auto& f) { return f.triggerIndex == 1; });
    ASSERT_NE(mark, fired.end());
    EXPECT_EQ(mark->questId, questId);
    EXPECT_EQ(mark->stepIndex, 0);
    ASSERT_NE(QuestOfFile(kQuestFile), nullptr);
    EXPECT_TRUE(QuestOfFile(kQuestFile)->IsStarted()) << "replayed at the start of play";
    EXPECT_TRUE(play_.RunFrames(3));
}

/// The rules' network calls of a game that plays along: the quest messages are kept.
/// The rules own it, so it lasts until the program stops.
class QuestWire : public GameEngineInboundInterface {
public:
    void SendQuestMessage(uint32_t senderId, bool /*conditionSet*/, const std::vector<uint32_t>& words,
                          uint32_t /*receiverId*/) override {
        sent.push_back(words);
        sent.back().push_back(senderId);
    }

    /// Each message's words, its sender after them.
    std::vector<std::vector<uint32_t>> sent;
};

// What the host's game has met since it began reaches a client when its play begins; the host
// has nobody to ask.
TEST_F(PlayQuests, OnlyAClientAsksTheHostForTheQuestStateWhenPlayBegins) {
    ASSERT_TRUE(gGame->StartFromSave(hero_, true));
    auto wire = std::make_unique<QuestWire>();
    const std::vector<std::vector<uint32_t>>& sent = wire->sent;
    gGameEngine->SetOutboundInterface(std::move(wire));
    const auto requests = [&] {
        return std::count_if(sent.begin(), sent.end(), [](const auto& words) {
            return !words.empty() && words[0] == static_cast<uint32_t>(QuestNetMsg::kRequestClientData);
        });
    };

    gGameEngine->SetServerMode();
    gGame->BeginPlay(true);
    EXPECT_EQ(requests(), 0) << "the host";

    gGameEngine->SetClientMode();
    gGame->BeginPlay(true);
    ASSERT_EQ(requests(), 1) << "a client";
    const uint32_t heroId = gGame->GetPlayer()->GetObjectId();
    const auto request = std::find_if(sent.begin(), sent.end(), [](const auto& words) {
        return words[0] == static_cast<uint32_t>(QuestNetMsg::kRequestClientData);
    });
    EXPECT_EQ(*request, (std::vector<uint32_t>{6, 0xFFFFFFFFu, heroId, heroId})) << "from the client's hero";
    gGameEngine->SetSinglePlayerMode();
}

} // namespace
} // namespace GAME::Testing
