// The valley's two quests as the content builder writes them, played in the order a player plays
// them: the elder gives the hunt for a wolf's fang, the healer takes the fang and pays, the elder
// then sends the hero after the raiders' warlord and pays once he hears of his fall. Every
// conversation is also heard by the triggers of steps that are not open yet, so each quest must
// wait for the talk that belongs to it.
#include "Engine/Core/GameEvents.h"
#include "Tests/Game/Quests/QuestFixture.h"
#include "Tests/Support/BuiltData.h"

namespace GAME {
namespace {

constexpr const char* kValleyElder = "Records/Quests/ElderFang/Elder.dbr";
constexpr const char* kValleyHealer = "Records/Quests/ElderFang/Healer.dbr";
constexpr const char* kFieldWolf = "records/quests/elderfang/wolf.dbr";
constexpr const char* kWolfFang = "records/quests/elderfang/wolffang.dbr";
constexpr const char* kRaiderChampion = "records/creatures/camp/raiderchampion.dbr";
constexpr const char* kRaiderWarlord = "records/creatures/warlord/warlord.dbr";

class ValleyQuestsTest : public Testing::QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        frameMilliseconds_ = 33;
        settleFrames_ = 5;
        // The people and beasts the quests name, as plain records of this folder; the quests
        // come from the built archive.
        folder_.Write(kFieldWolf, "Class,Monster,\ncharacterLife,35,\n");
        folder_.Write(kRaiderChampion, "Class,Monster,\ncharacterLife,300,\n");
        folder_.Write(kRaiderWarlord, "Class,Monster,\ncharacterLife,300,\n");
        folder_.Write(kWolfFang, "Class,QuestItem,\nitemClassification,Quest,\n");
        ASSERT_TRUE(folder_.AddSource(Testing::BuiltData() / "Resource", true)) << "build the content target first";
        fang_ = Quests().LoadQuestFile("Quests/Valley/ElderFang.qst");
        camp_ = Quests().LoadQuestFile("Quests/Valley/RaiderCamp.qst");
        ASSERT_NE(fang_, nullptr);
        ASSERT_NE(camp_, nullptr);
        Quests().RebuildActiveTriggers();
        // Play begins: the elder is marked as the one with the first task.
        EventManager::Instance()->SendEvent(GameEvent_PreRun(), "GameEvent_PreRun");
        Frames(2);
    }
    void Fell(const char* record) {
        Monster* creature = Track(ObjectManager::Instance().CreateObjectFromFile<Monster>(record));
        ASSERT_NE(creature, nullptr);
        Kill(*creature, hero_->GetObjectId());
        Frames(5);
    }
    void PickUpFang() { PickUp(kWolfFang); }
    /// The first quest played to its end.
    void FinishTheFang() {
        TalkTo(kValleyElder);
        ASSERT_TRUE(hero_->HasTriggerToken("elderFangGiven"));
        Fell(kFieldWolf);
        PickUpFang();
        ASSERT_TRUE(hero_->HasTriggerToken("elderFangFound"));
        TalkTo(kValleyHealer);
        ASSERT_TRUE(fang_->IsComplete());
        ASSERT_TRUE(hero_->HasTriggerToken("elderFangPaid"));
    }

    Quest* fang_ = nullptr;
    Quest* camp_ = nullptr;
};

TEST_F(ValleyQuestsTest, TheHealerSpokenToBeforeTheHuntPaysOnlyOnATalkWithTheFang) {
    TalkTo(kValleyHealer);
    TalkTo(kValleyElder);
    ASSERT_TRUE(hero_->HasTriggerToken("elderFangGiven"));
    const int32_t gold = hero_->GetMoney();
    Fell(kFieldWolf);
    PickUpFang();
    ASSERT_TRUE(hero_->HasTriggerToken("elderFangFound"));
    Frames(30);
    EXPECT_FALSE(fang_->IsComplete()) << "the fang picked up in the fields is not yet the healer's";
    EXPECT_EQ(hero_->GetMoney(), gold);
    TalkTo(kValleyHealer);
    EXPECT_TRUE(fang_->IsComplete());
    EXPECT_EQ(hero_->GetMoney(), gold + 100) << "the healer pays on the first difficulty";
    EXPECT_FALSE(hero_->HasItem(kWolfFang)) << "and keeps the fang";
}

TEST_F(ValleyQuestsTest, TheElderAsksForTheChampionOnlyWhenSpokenToAfterTheFangIsPaid) {
    FinishTheFang();
    ASSERT_FALSE(HasFatalFailure());
    Frames(30);
    EXPECT_FALSE(hero_->HasTriggerToken("raiderCampGiven")) << "the healer's pay does not hand out the elder's task";
    EXPECT_FALSE(camp_->GetStep(0)->IsComplete());
    TalkTo(kValleyElder);
    EXPECT_TRUE(hero_->HasTriggerToken("raiderCampGiven")) << "the elder asks when spoken to";
    EXPECT_TRUE(camp_->GetStep(0)->IsComplete());
}

TEST_F(ValleyQuestsTest, TheWarlordsFallWaitsForTheElderWhoPaysWhenTold) {
    FinishTheFang();
    ASSERT_FALSE(HasFatalFailure());
    TalkTo(kValleyElder);
    ASSERT_TRUE(hero_->HasTriggerToken("raiderCampGiven"));
    const int32_t gold = hero_->GetMoney();
    const uint32_t experience = hero_->GetExperience();

    // The warlord makes the last stand in the champion's place: a champion's fall is no news.
    Fell(kRaiderChampion);
    Frames(30);
    EXPECT_FALSE(camp_->GetStep(1)->IsComplete());
    Fell(kRaiderWarlord);
    Frames(60);
    EXPECT_TRUE(camp_->GetStep(1)->IsComplete());
    EXPECT_TRUE(hero_->HasTriggerToken("raiderCampCleared")) << "the news is the hero's to bring";
    EXPECT_FALSE(camp_->IsComplete()) << "the elder has yet to hear it";
    EXPECT_EQ(hero_->GetMoney(), gold) << "and has paid nothing";

    TalkTo(kValleyElder);
    EXPECT_TRUE(camp_->IsComplete());
    EXPECT_EQ(hero_->GetMoney(), gold + 300) << "the elder pays on the first difficulty";
    EXPECT_EQ(hero_->GetExperience(), experience + 400);
    EXPECT_FALSE(hero_->HasTriggerToken("raiderCampCleared"));
    TalkTo(kValleyElder);
    EXPECT_EQ(hero_->GetMoney(), gold + 300) << "once";
}

TEST_F(ValleyQuestsTest, AWarlordFelledBeforeTheTaskIsNewsOnceTheElderAsks) {
    FinishTheFang();
    ASSERT_FALSE(HasFatalFailure());
    // The hero wanders into the fort before going back to the elder.
    Fell(kRaiderWarlord);
    Frames(30);
    EXPECT_FALSE(hero_->HasTriggerToken("raiderCampCleared"));
    const int32_t gold = hero_->GetMoney();
    TalkTo(kValleyElder);
    ASSERT_TRUE(hero_->HasTriggerToken("raiderCampGiven"));
    Frames(30);
    EXPECT_TRUE(hero_->HasTriggerToken("raiderCampCleared")) << "the warlord's fall counts once the task is given";
    EXPECT_FALSE(camp_->IsComplete());
    EXPECT_EQ(hero_->GetMoney(), gold) << "the talk that gave the task does not also pay for it";
    TalkTo(kValleyElder);
    EXPECT_TRUE(camp_->IsComplete());
    EXPECT_EQ(hero_->GetMoney(), gold + 300);
}

} // namespace
} // namespace GAME
