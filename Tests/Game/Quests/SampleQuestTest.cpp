#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::EventLog;
using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

/// The elder's fang: the elder gives the quest when spoken to; a wolf must die and its fang be
/// picked up; bringing the fang to the healer pays 100 gold and 50 experience once, takes the
/// fang and completes the quest.
constexpr const char* kHealer = "records/creature/npc/healer.dbr";

std::string ElderQuest() {
    const KindText hasFang{"Condition_CharacterHasItem",
                           [](StreamText& t) { t.Str("itemName", Testing::QuestTest::kFang); }};
    const KindText takeFang{"Action_RemoveItemFromInventory",
                            [](StreamText& t) { t.Str("itemName", Testing::QuestTest::kFang); }};
    return QuestText("The Elder's Fang",
                     {{"", {TriggerText({Testing::Talk(Testing::QuestTest::kElder)}, {Testing::Bestow("fangQuest")})}},
                      {"fangQuest",
                       {TriggerText({Testing::Kill(Testing::QuestTest::kWolf)}, {}),
                        TriggerText({Testing::Pickup(Testing::QuestTest::kFang)}, {})},
                       {Testing::Bestow("fangFound")}},
                      {"fangFound",
                       {TriggerText({Testing::Talk(kHealer), hasFang},
                                    {Testing::GiveMoney(100, 1, "tagValley", "tagElderQuest"), Testing::GiveExp(50),
                                     takeFang, Testing::RemoveToken("fangQuest")})}}});
}

class SampleQuestTest : public Testing::QuestTest {
protected:
    static constexpr const char* kFile = "quests/valley/elderfang.qst";

    Quest& LoadQuest() {
        Quest* quest = Load(kFile, ElderQuest());
        EXPECT_NE(quest, nullptr);
        return *quest;
    }
    void TalkToElder() { TalkTo(kElder); }
    void TalkToHealer() { TalkTo(kHealer); }
    void KillWolf() {
        Kill(*SpawnWolf(), hero_->GetObjectId());
        Frames(1);
    }
    void PickUpFang() { PickUp(kFang); }
    /// What the shell does around a save and a load: carry out held-back actions, save with the
    /// thread, wait, drop every quest, read the quest files again, load the state, replay.
    Quest& SaveAndReload() {
        Quests().EndConversation();
        Quests().SaveQuests(MainFolder(), BackupFolder(), "Quest.myw", kSlot, "Hero", true);
        Quests().WaitForSave();
        Quests().Reset();
        Quest& quest = LoadQuest();
        Quests().LoadQuests(MainFolder(), "Quest.myw", kSlot, false);
        Quests().ReplayFiredTriggers();
        Quests().ReplayRewards();
        Quests().CompleteAnimationConditions();
        return quest;
    }
};

TEST_F(SampleQuestTest, TheQuestIsGivenAdvancedRewardedOnceAndCompleted) {
    Quest* quest = &LoadQuest();
    Quests().RebuildActiveTriggers();
    EventLog<GameEvent_InheritQuest> given("GameEvent_InheritQuest");
    EventLog<GameEvent_QuestComplete> completed("GameEvent_QuestComplete");
    const int32_t gold = hero_->GetMoney();

    TalkToElder();
    EXPECT_TRUE(hero_->HasTriggerToken("fangQuest"));
    EXPECT_TRUE(quest->IsStarted());
    EXPECT_EQ(given.events.size(), 1u) << "the quest is given";
    KillWolf();
    EXPECT_FALSE(quest->GetStep(1)->IsComplete());
    PickUpFang();
    EXPECT_TRUE(quest->GetStep(1)->IsComplete());
    EXPECT_TRUE(hero_->HasTriggerToken("fangFound"));
    EXPECT_EQ(hero_->GetMoney(), gold);
    TalkToHealer();
    EXPECT_EQ(hero_->GetMoney(), gold + 100);
    EXPECT_FALSE(hero_->HasItem(kFang)) << "the elder took the fang";
    EXPECT_FALSE(hero_->HasTriggerToken("fangQuest"));
    EXPECT_TRUE(quest->IsComplete());
    ASSERT_EQ(completed.events.size(), 1u);
    TalkToElder();
    PickUpFang();
    TalkToHealer();
    EXPECT_EQ(hero_->GetMoney(), gold + 100) << "rewarded once";
}

// The same play, saved and reloaded after every step of it (also while the elder's window is
// open): the quest still completes, and the reward is paid exactly once.
TEST_F(SampleQuestTest, SavedAndReloadedAtAnyStepItStillCompletesAndNeverPaysTwice) {
    const std::vector<std::function<void()>> play = {
        [this] { TalkToElder(); },  [this] { KillWolf(); },     [this] { PickUpFang(); },
        [this] { TalkToHealer(); }, [this] { TalkToHealer(); },
    };
    for (size_t saveAfter = 0; saveAfter <= play.size(); ++saveAfter) {
        SCOPED_TRACE("saved after step " + std::to_string(saveAfter));
        Quests().Reset();
        for (const char* token : {"fangQuest", "fangFound"}) {
            hero_->RemoveTriggerToken(TriggerToken(token));
        }
        hero_->RemoveItemsByName(kFang);
        Quest* quest = &LoadQuest();
        Quests().RebuildActiveTriggers();
        const int32_t gold = hero_->GetMoney();
        for (size_t i = 0; i < play.size(); ++i) {
            if (i == saveAfter) {
                quest = &SaveAndReload();
            }
            play[i]();
        }
        if (saveAfter == play.size()) {
            quest = &SaveAndReload();
            Frames(1);
        }
        EXPECT_TRUE(quest->IsComplete());
        EXPECT_EQ(hero_->GetMoney(), gold + 100);
        EXPECT_FALSE(hero_->HasItem(kFang));
    }
}

TEST_F(SampleQuestTest, ARewardHeldBackByTheOpenWindowIsPaidBeforeTheSave) {
    Quest* quest = &LoadQuest();
    Quests().RebuildActiveTriggers();
    TalkToElder();
    KillWolf();
    PickUpFang();
    const int32_t gold = hero_->GetMoney();
    // The healer's window is still open when the game loses focus.
    Quests().SetConversationActive(true);
    GameEvent_ConversationBegin talk;
    talk.npcRecordName = kHealer;
    talk.characterId = hero_->GetObjectId();
    EventManager::Instance()->SendEvent(talk, "GameEvent_ConversationBegin");
    ASSERT_TRUE(quest->IsComplete());
    EXPECT_EQ(hero_->GetMoney(), gold);
    quest = &SaveAndReload();
    EXPECT_EQ(hero_->GetMoney(), gold + 100);
    TalkToHealer();
    EXPECT_EQ(hero_->GetMoney(), gold + 100);
    EXPECT_TRUE(quest->IsComplete());
}

} // namespace
} // namespace GAME
