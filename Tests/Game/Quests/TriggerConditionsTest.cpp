#include "Game/Quests/TriggerConditions.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Trigger.h"
#include "Game/WorldObjects/Proxy.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

KindText Entry(const char* className, const char* key, std::string value) {
    return {className, [=](StreamText& t) { t.Str(key, value); }};
}

class TriggerConditionsTest : public Testing::QuestTest {
protected:
    static constexpr const char* kGate = "records/volumes/gate.dbr";
    static constexpr const char* kLever = "records/fixed/lever.dbr";
    static constexpr const char* kDen = "records/proxies/den.dbr";

    void SetUp() override {
        QuestTest::SetUp();
        // Objects that stand where the world would have a volume, a fixed item and a proxy:
        // conditions look at their ids, record names and, for the fixed item, its class.
        folder_.Write(kGate, "Class,Proxy,\n");
        folder_.Write(kLever, "Class,FixedItem,\n");
        folder_.Write(kDen, "Class,Proxy,\n");
    }
    uint32_t Make(const char* record) {
        return Track(ObjectManager::Instance().CreateObjectFromFile<Actor>(record))->GetObjectId();
    }
    uint32_t Hero() const { return hero_->GetObjectId(); }
    template <class Event>
    static void Send(Event event, const char* name) {
        EventManager::Instance()->SendEvent(event, name);
    }
    /// The fang enters the hero's inventory: picked up in play (flag 0) or put back on loading.
    void GiveFang(uint8_t flag) {
        Item* fang = Track(ObjectManager::Instance().CreateObjectFromFile<Item>(kFang));
        ASSERT_NE(fang, nullptr);
        hero_->GetInventory().AddItem(fang->GetObjectId(), flag);
    }
};

// Every condition kind by its class name, read from a quest file, met by what happens in the
// world and paying through its trigger; each also has a near miss that must not count.
TEST_F(TriggerConditionsTest, EveryConditionKindIsMetByItsEventAndOnlyByIt) {
    struct Case {
        std::vector<KindText> conditions;
        std::function<void()> miss;
        std::function<void()> meet;
        bool heroIsTarget;
    };
    const std::map<std::string, Case> cases = {
        {"Condition_EnterVolume",
         {{Entry("Condition_EnterVolume", "volumeRecord", kGate)},
          [&] {
              const uint32_t gate = Make(kGate);
              GameEvent_EnterBoundingVolume enter;
              enter.volumeId = gate;
              enter.entityId = Hero();
              Send(enter, "GameEvent_EnterBoundingVolume"); // not yet bound
          },
          [&] {
              const uint32_t gate = Make(kGate);
              GameEvent_GenericEntitySpawn spawn;
              spawn.recordName = "Records\\Volumes\\Gate.dbr";
              spawn.objectId = gate;
              Send(spawn, "GameEvent_GenericEntitySpawn");
              GameEvent_EnterBoundingVolume enter;
              enter.volumeId = gate;
              enter.entityId = Hero();
              Send(enter, "GameEvent_EnterBoundingVolume");
          },
          true}},
        {"Condition_ExitVolume",
         {{Entry("Condition_ExitVolume", "volumeRecord", kGate)},
          [&] {
              GameEvent_ExitBoundingVolume exit;
              exit.volumeId = Make(kGate);
              exit.entityId = Hero();
              Send(exit, "GameEvent_ExitBoundingVolume");
          },
          [&] {
              GameEvent_GenericEntitySpawn spawn;
              spawn.recordName = kGate;
              spawn.objectId = Make(kGate);
              Send(spawn, "GameEvent_GenericEntitySpawn");
              GameEvent_ExitBoundingVolume exit;
              exit.volumeId = spawn.objectId;
              exit.entityId = Hero();
              Send(exit, "GameEvent_ExitBoundingVolume");
          },
          true}},
        {"Condition_KillCreature",
         {{Testing::Kill(kWolf)},
          [&] {
              folder_.Write("records/creature/monster/bear.dbr", "Class,Monster,\n");
              Kill(*Track(ObjectManager::Instance().CreateObjectFromFile<Monster>("records/creature/monster/bear.dbr")),
                   Hero());
          },
          [&] { Kill(*SpawnWolf(), Hero()); },
          true}},
        {"Condition_KillAllCreaturesFromProxy",
         {{Testing::KillAll(kDen)},
          [&] {
              Monster* wolf = SpawnWolf();
              wolf->SetSpawnProxyName(kDen);
              wolf->SetSpawnGroupSize(2);
              Kill(*wolf, Hero());
          },
          [&] {
              Monster* wolf = SpawnWolf();
              wolf->SetSpawnProxyName(kDen);
              wolf->SetSpawnGroupSize(2);
              Kill(*wolf, Hero());
          },
          false}},
        {"Condition_UseFixedItem",
         {{Entry("Condition_UseFixedItem", "itemRecord", kLever)},
          [&] {
              GameEvent_FixedItemUse use;
              use.objectId = Make(kGate);
              use.userId = Hero();
              Send(use, "GameEvent_FixedItemUse");
          },
          [&] {
              GameEvent_FixedItemUse use;
              use.objectId = Make(kLever);
              use.userId = Hero();
              use.recordName = kLever;
              Send(use, "GameEvent_FixedItemUse");
          },
          true}},
        {"Condition_PickupItem", {{Testing::Pickup(kFang)}, [&] { GiveFang(1); }, [&] { GiveFang(0); }, true}},
        {"Condition_KillCreatureHerd",
         {{{"Condition_KillCreatureHerd",
            [](StreamText& t) {
                t.Str("creatureRecord", kWolf).Int("creatureCount", 2).Str("questWindowDisplay", "");
            }}},
          [&] { Kill(*SpawnWolf(), Hero()); },
          [&] { Kill(*SpawnWolf(), Hero()); },
          true}},
        {"Condition_ConversationStart",
         {{Testing::Talk(kElder)},
          [&] {
              GameEvent_ConversationBegin talk;
              talk.npcRecordName = kElder;
              talk.characterId = 0x30000007; // not the local player
              Send(talk, "GameEvent_ConversationBegin");
          },
          [&] {
              GameEvent_ConversationBegin talk;
              talk.npcRecordName = "records/creature/npc/ELDER.dbr";
              talk.characterId = Hero();
              Send(talk, "GameEvent_ConversationBegin");
          },
          true}},
        {"Condition_OwnsTriggerToken",
         {{Testing::Owns("Key")},
          [&] {
              hero_->AddTriggerToken(TriggerToken("key"));
              hero_->Update(0);
          },
          [&] {
              hero_->AddTriggerToken(TriggerToken("Key"));
              hero_->Update(0);
          },
          false}},
        {"Condition_GotToken",
         {{Entry("Condition_GotToken", "tokenName", "Key")},
          [&] {
              hero_->AddTriggerToken(TriggerToken("Lock"));
              hero_->Update(0);
          },
          [&] {
              hero_->AddTriggerToken(TriggerToken("KEY"));
              hero_->Update(0);
          },
          true}},
        {"Condition_CharacterHasItem",
         {{Testing::Talk(kElder), Entry("Condition_CharacterHasItem", "itemName", kFang)},
          [&] {
              GameEvent_ConversationBegin talk;
              talk.npcRecordName = kElder;
              talk.characterId = Hero();
              Send(talk, "GameEvent_ConversationBegin");
          },
          [&] {
              GiveFang(0);
              Quests().Update(16);
          },
          true}},
        {"Condition_OnLevelLoad",
         {{{"Condition_OnLevelLoad"}}, [] {}, [&] { Send(GameEvent_PreRun(), "GameEvent_PreRun"); }, false}},
        {"Condition_OnQuestComplete",
         {{Entry("Condition_OnQuestComplete", "questFile", "quests/other.qst")},
          [&] {
              GameEvent_QuestComplete done;
              done.questId = Quest::IdOfFileName("quests/other.qst");
              Send(done, "GameEvent_QuestComplete"); // a replay: both flags clear
          },
          [&] {
              GameEvent_QuestComplete done;
              done.questId = Quest::IdOfFileName("Quests/Other.qst");
              done.flag1 = 1;
              Send(done, "GameEvent_QuestComplete");
          },
          false}},
        {"Condition_MoveCompleted",
         {{Entry("Condition_MoveCompleted", "characterRecord", kElder)},
          [&] {
              GameEvent_AnimationCompleted other;
              other.recordName = kElder;
              Send(other, "GameEvent_AnimationCompleted");
          },
          [&] {
              GameEvent_MoveCompleted moved;
              moved.recordName = kElder;
              Send(moved, "GameEvent_MoveCompleted");
          },
          false}},
        {"Condition_AnimationCompleted",
         {{Entry("Condition_AnimationCompleted", "characterRecord", kElder)},
          [&] {
              GameEvent_MoveCompleted moved;
              moved.recordName = kElder;
              Send(moved, "GameEvent_MoveCompleted");
          },
          [&] {
              GameEvent_AnimationCompleted done;
              done.recordName = kElder;
              Send(done, "GameEvent_AnimationCompleted");
          },
          false}},
    };
    ASSERT_EQ(cases.size(), 15u);
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        Quests().Reset();
        for (const char* token : {"key", "Key", "KEY", "Lock"}) {
            hero_->RemoveTriggerToken(TriggerToken(token));
        }
        hero_->RemoveItemsByName(kFang);
        Quest* quest =
            Load("quests/case.qst", QuestText("Case", {{"", {TriggerText(c.conditions, {Testing::GiveMoney(1)})}}}));
        ASSERT_NE(quest, nullptr);
        Quests().RebuildActiveTriggers();
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        EXPECT_STREQ(trigger.GetCondition(static_cast<int>(c.conditions.size()) - 1)->GetTypeName(), name.c_str());
        const int32_t gold = hero_->GetMoney();
        c.miss();
        Quests().Update(16);
        EXPECT_FALSE(trigger.HasFired()) << "the near miss";
        c.meet();
        Quests().Update(16);
        EXPECT_TRUE(trigger.HasFired());
        EXPECT_EQ(hero_->GetMoney(), gold + 1);
        if (c.heroIsTarget) {
            EXPECT_EQ(trigger.GetTarget(), Hero());
        }
    }
}

TEST_F(TriggerConditionsTest, DescriptionsNameTheirRecordsAndTokens) {
    Quest* quest = Load("quests/texts.qst",
                        QuestText("Texts", {{"",
                                             {TriggerText({Testing::Kill(kWolf), Testing::Owns("Key", true),
                                                           Entry("Condition_OnQuestComplete", "questFile", "")},
                                                          {})}}}));
    ASSERT_NE(quest, nullptr);
    Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
    EXPECT_EQ(trigger.GetCondition(0)->BuildDescription(), "Kill Creature {Bwolf}");
    EXPECT_EQ(trigger.GetCondition(1)->BuildDescription(), "{BNot }Owns Token {RKey}");
    EXPECT_EQ(trigger.GetCondition(2)->BuildDescription(), "Quest {B[empty]} Complete");
    EXPECT_TRUE(trigger.GetCondition(1)->ReferencesToken("Key"));
    EXPECT_FALSE(trigger.GetCondition(1)->ReferencesToken("key"));
}

} // namespace
} // namespace GAME
