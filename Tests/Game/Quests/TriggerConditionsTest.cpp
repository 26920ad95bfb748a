/*
 * Checks trigger conditions read from quest files by causing what each waits for and watching
 * whether its trigger fires. The fixture writes small records, so that volumes, fixed items and
 * characters are created from files and raise their own events. The main test walks a table: each
 * row loads a quest of one trigger, plays a near miss that must leave it unfired, then the event
 * that must fire it and pay one coin. The hero is shared by the rows, so what he gained in one is
 * taken away before the next. A second test covers descriptions and token references.
 */
#include "Game/Quests/TriggerConditions.h"
#include "Game/Characters/Npc.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Trigger.h"
#include "Game/WorldObjects/BoundingVolume.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/Proxy.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

// Builds the entry for a condition with a single string field. The lambda runs after this function
// has returned, so it holds its own copy of value; key is copied only as a pointer and must
// outlive the entry, as the literals passed here do.
KindText Entry(const char* className, const char* key, std::string value) {
    return {className, [=](StreamText& t) { t.Str(key, value); }};
}

class TriggerConditionsTest : public Testing::QuestTest {
protected:
    static constexpr const char* kGate = "records/volumes/gate.dbr";
    static constexpr const char* kMoor = "records/volumes/moor.dbr";
    static constexpr const char* kLever = "records/fixed/lever.dbr";
    static constexpr const char* kWinch = "records/fixed/winch.dbr";
    static constexpr const char* kDen = "records/proxies/den.dbr";

    void SetUp() override {
        QuestTest::SetUp();
        // Real volumes announce themselves as they load and report who enters and leaves; real
        // fixed items report their use; real non-player characters start conversations and
        // report the end of their quest moves and animations.
        folder_.Write(kGate, "Class,BoundingVolume,\nradius,2,\n");
        folder_.Write(kMoor, "Class,BoundingVolume,\nradius,2,\n");
        folder_.Write(kLever, "Class,FixedItem,\n");
        folder_.Write(kWinch, "Class,FixedItem,\n");
        folder_.Write(kDen, "Class,Proxy,\n");
        folder_.Write(kElder, "Class,Npc,\n");
    }
    // T has to fit the Class line of the record, such as FixedItem for kLever. Each call makes a
    // new object, so the exit row enters one gate and leaves another: the condition goes by the
    // record, not by the object.
    template <class T>
    T* Spawn(const char* record) {
        T* object = Track(ObjectManager::Instance().CreateObjectFromFile<T>(record));
        EXPECT_NE(object, nullptr);
        return object;
    }
    uint32_t Hero() const { return hero_->GetObjectId(); }
    template <class Event>
    static void Send(Event event, const char* name) {
        EventManager::Instance()->SendEvent(event, name);
    }
    /// The fang enters the hero's inventory: picked up in play (flag 0) or put back on loading.
    void GiveFang(uint8_t flag) {
        Item* fang = Track(ObjectManager::Instance().CreateObjectFromFile<Item>(kFang));
        // A failed assertion leaves only this helper; the lambda or test that called it carries
        // on.
        ASSERT_NE(fang, nullptr);
        hero_->GetInventory().AddItem(fang->GetObjectId(), flag);
    }
};

// Every condition kind by its class name, read from a quest file, met by what happens in the
// world (volumes entered and left, fixed items used, creatures killed, items picked up,
// conversations begun, tokens gained, moves and animations ended) and paying through its trigger;
// each also has a near miss that must not count. Level loads and quest completions arrive as the
// events their senders raise.
TEST_F(TriggerConditionsTest, EveryConditionKindIsMetByItsEventAndOnlyByIt) {
    // One row of the table. The condition under test must be the last in its list, because the
    // loop compares the type name of the last one with the row's key.
    struct Case {
        std::vector<KindText> conditions;
        std::function<void()> miss;
        std::function<void()> meet;
        // False means that the target is not checked, not that it must be someone else.
        bool heroIsTarget;
    };
    // The map sorts its keys, so rows run in alphabetical order and not as written; no row may
    // count on another having run. The lambdas run only in the loop below, after that row's quest
    // has been loaded. The move and animation rows use each other's event as the near miss.
    const std::map<std::string, Case> cases = {
        {"Condition_EnterVolume",
         {{Entry("Condition_EnterVolume", "volumeRecord", kGate)},
          [&] { Spawn<BoundingVolume>(kMoor)->OnEnter(Hero()); }, // a volume of another record
          [&] { Spawn<BoundingVolume>(kGate)->OnEnter(Hero()); },
          true}},
        {"Condition_ExitVolume",
         {{Entry("Condition_ExitVolume", "volumeRecord", kGate)},
          [&] { Spawn<BoundingVolume>(kGate)->OnEnter(Hero()); },
          [&] { Spawn<BoundingVolume>(kGate)->OnExit(Hero()); },
          true}},
        {"Condition_KillCreature",
         {{Testing::Kill(kWolf)},
          [&] {
              // Killed by the hero just as the wolf is, so that only the record differs.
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
              // The group has two members, so this death is one of two and the condition must keep
              // waiting.
              wolf->SetSpawnGroupSize(2);
              Kill(*wolf, Hero());
          },
          [&] {
              Monster* wolf = SpawnWolf();
              wolf->SetSpawnProxyName(kDen);
              // A second wolf of the same proxy and group size brings the deaths to two of two.
              // The count has to last from the near miss to here, across a quest update.
              wolf->SetSpawnGroupSize(2);
              Kill(*wolf, Hero());
          },
          false}},
        {"Condition_UseFixedItem",
         {{Entry("Condition_UseFixedItem", "itemRecord", kLever)},
          [&] { Spawn<FixedItem>(kWinch)->ApplyBonusToTargets(Hero(), {}); },
          [&] { Spawn<FixedItem>(kLever)->ApplyBonusToTargets(Hero(), {}); },
          true}},
        {"Condition_PickupItem", {{Testing::Pickup(kFang)}, [&] { GiveFang(1); }, [&] { GiveFang(0); }, true}},
        {"Condition_KillCreatureHerd",
         {{{"Condition_KillCreatureHerd",
            [](StreamText& t) {
                // With a count of 2 the near miss and the meeting event can be the same kill: the
                // first makes one of two, the second two of two.
                t.Str("creatureRecord", kWolf).Int("creatureCount", 2).Str("questWindowDisplay", "");
            }}},
          [&] { Kill(*SpawnWolf(), Hero()); },
          [&] { Kill(*SpawnWolf(), Hero()); },
          true}},
        {"Condition_ConversationStart",
         {{Testing::Talk(kElder)},
          [&] { Spawn<Npc>(kElder)->StartConversation(0x30000007); }, // not the local player
          [&] { Spawn<Npc>(kElder)->StartConversation(Hero()); },
          true}},
        {"Condition_OwnsTriggerToken",
         {{Testing::Owns("Key")},
          [&] {
              // Differs from the wanted "Key" only in case; owning a token is matched letter for
              // letter.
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
              // Meets a condition written as "Key": unlike ownership, the gaining of a token is
              // matched without regard to case.
              hero_->AddTriggerToken(TriggerToken("KEY"));
              hero_->Update(0);
          },
          true}},
        {"Condition_CharacterHasItem",
         {{Testing::Talk(kElder), Entry("Condition_CharacterHasItem", "itemName", kFang)},
          [&] { Spawn<Npc>(kElder)->StartConversation(Hero()); },
          [&] {
              // The near miss was the talk without the fang. That talk stays counted, so the item
              // alone completes the pair and no second conversation is needed.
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
              // Written with other capitals than in the quest file, yet it must give the same id.
              done.questId = Quest::IdOfFileName("Quests/Other.qst");
              // This flag is what sets the event apart from the near miss, which carried the same
              // quest id.
              done.flag1 = 1;
              Send(done, "GameEvent_QuestComplete");
          },
          false}},
        {"Condition_MoveCompleted",
         {{Entry("Condition_MoveCompleted", "characterRecord", kElder)},
          [&] { Spawn<Npc>(kElder)->SendAnimationCompleted(); },
          [&] { Spawn<Npc>(kElder)->SendMoveCompleted(); },
          false}},
        {"Condition_AnimationCompleted",
         {{Entry("Condition_AnimationCompleted", "characterRecord", kElder)},
          [&] { Spawn<Npc>(kElder)->SendMoveCompleted(); },
          [&] { Spawn<Npc>(kElder)->SendAnimationCompleted(); },
          false}},
    };
    // A map silently drops a row whose key is already there, so the count shows that none was
    // lost.
    ASSERT_EQ(cases.size(), 15u);
    for (const auto& [name, c] : cases) {
        SCOPED_TRACE(name);
        Quests().Reset();
        // Every spelling is removed, since "key", "Key" and "KEY" are distinct tokens to own. This
        // happens before the row's quest is loaded, so its conditions cannot react to the
        // clearing.
        for (const char* token : {"key", "Key", "KEY", "Lock"}) {
            hero_->RemoveTriggerToken(TriggerToken(token));
        }
        hero_->RemoveItemsByName(kFang);
        // The same file name serves each row only because Reset has emptied the quest list; a name
        // still held would return the earlier quest.
        Quest* quest =
            Load("quests/case.qst", QuestText("Case", {{"", {TriggerText(c.conditions, {Testing::GiveMoney(1)})}}}));
        ASSERT_NE(quest, nullptr);
        // Follows the load, so that the new trigger is in the active list when the updates below
        // run.
        Quests().RebuildActiveTriggers();
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        // With two conditions, as in the item row, the index is 2 - 1 = 1.
        EXPECT_STREQ(trigger.GetCondition(static_cast<int>(c.conditions.size()) - 1)->GetTypeName(), name.c_str());
        const int32_t gold = hero_->GetMoney();
        c.miss();
        // Gives a wrongly met condition the chance to fire the trigger before the check.
        Quests().Update(16);
        EXPECT_FALSE(trigger.HasFired()) << "the near miss";
        c.meet();
        Quests().Update(16);
        EXPECT_TRUE(trigger.HasFired());
        // Exactly one coin more also shows that the near miss paid nothing.
        EXPECT_EQ(hero_->GetMoney(), gold + 1);
        if (c.heroIsTarget) {
            // No target was set by hand, so the hero's id can only have come from the events.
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
    // An empty file name is shown as a placeholder rather than as nothing.
    EXPECT_EQ(trigger.GetCondition(2)->BuildDescription(), "Quest {B[empty]} Complete");
    EXPECT_TRUE(trigger.GetCondition(1)->ReferencesToken("Key"));
    // The token is compared with its case, as ownership is.
    EXPECT_FALSE(trigger.GetCondition(1)->ReferencesToken("key"));
}

} // namespace
} // namespace GAME
