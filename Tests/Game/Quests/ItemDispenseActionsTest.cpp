// Quest actions that hand items out through creatures, fired against real monsters.
#include "Game/Quests/ItemDispenseActions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerMonster.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Quests/Trigger.h"
#include "Tests/Game/Quests/QuestKinds.h"
#include "Utility/Strings/Paths.h"

namespace GAME {
namespace {

using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

// A Proxy record and not an item: the item entries of the dispense action can also name an entity
// that a monster holds for its death.
constexpr const char* kHoard = "records/proxies/hoard.dbr";

// Fixture whose wolf has a controller, because the treasure given to a monster is read back from
// its ControllerMonster. The records are written after the base SetUp, so this wolf record is the
// one the tests read.
class ItemDispenseActionsTest : public Testing::QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        folder_.Write("records/controllers/wolf.dbr", "Class,ControllerMonster,\n");
        folder_.Write(kWolf, "Class,Monster,\ncharacterLife,100,\ncontroller,records/controllers/wolf.dbr,\n");
        folder_.Write(kHoard, "Class,Proxy,\n");
    }
    // Without conditions in the trigger, a single Update runs the actions. Creatures outlive the
    // reset, which lets a test run a second quest against the same wolves; the trigger and actions
    // of the first call must not be used after that.
    Trigger& FireQuest(const std::vector<KindText>& actions) {
        Quests().Reset();
        Quest* quest = Load("quests/loot.qst", QuestText("Loot", {{"", {TriggerText({}, actions)}}}));
        EXPECT_NE(quest, nullptr);
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        trigger.Update(false);
        return trigger;
    }
    // All three entries name the same record, so the result is the same whichever entry the action
    // takes.
    static KindText Items(const char* className, const std::string& item) {
        return {className, [=](StreamText& t) {
                    t.Str("npc", kWolf).Str("item[0]", item).Str("item[1]", item).Str("item[2]", item);
                }};
    }
};

TEST_F(ItemDispenseActionsTest, AMonsterThatArrivesAfterTheFireCarriesTheTreasure) {
    Trigger& trigger = FireQuest({Items("Action_DispenseItemFromNpc", kHoard)});
    auto& action = dynamic_cast<Action_DispenseItemFromNpc&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire());
    Monster* wolf = SpawnWolf();
    ASSERT_NE(wolf, nullptr);
    // The wolf serves the waiting action when it announces itself, and the treasure ends up with
    // its controller.
    wolf->InitialUpdate();
    EXPECT_FALSE(action.IsPendingFire());
    ASSERT_NE(wolf->GetControllerMonster(), nullptr);
    const Entity* treasure = wolf->GetControllerMonster()->GetDeathEntity();
    ASSERT_NE(treasure, nullptr);
    EXPECT_TRUE(IsSamePath(treasure->GetObjectName(), kHoard));
    EXPECT_EQ(action.BuildDescription(), "Dispense Item {Bhoard,hoard,hoard} From NPC {Bwolf}");
    EXPECT_TRUE(action.IsReplayedOnLoad());
    EXPECT_TRUE(action.IsDeferredDuringConversation());
}

// Counts the items lying in the region after each step. Nothing is taken out before the cleanup,
// so an unchanged count means that no further item was dropped.
TEST_F(ItemDispenseActionsTest, EveryBoundCharacterDropsItsOwnItemIntoTheWorld) {
    Engine engine;
    ASSERT_TRUE(engine.Initialize(nullptr, RenderSettings{}, true, GetFileSystem()));
    gEngine = &engine;
    Region region{AABB{{-100, -100, -100}, {100, 100, 100}}};
    const auto itemsInRegion = [&region] {
        std::vector<Entity*> entities;
        // Queries the region afresh on each call. The wolves stand in the same region, so the
        // result has to be filtered down to items before it is counted.
        region.GetEntitiesInVolume(entities, region.GetBoxPlanes(), false, 0);
        std::vector<Item*> items;
        for (Entity* entity : entities) {
            if (entity->IsA<Item>()) {
                items.push_back(static_cast<Item*>(entity));
            }
        }
        return items;
    };
    Trigger& trigger = FireQuest({Items("Action_DropItemFromNpc", kFang)});
    auto& action = dynamic_cast<Action_DropItemFromNpc&>(*trigger.GetAction(0));
    std::vector<Monster*> wolves;
    for (int n = 0; n < 2; ++n) {
        Monster* wolf = SpawnWolf();
        ASSERT_NE(wolf, nullptr);
        // The wolves stand at x = 0 and x = 4. They are in the region before they announce
        // themselves, since a drop needs a place in the world.
        ASSERT_TRUE(region.AddEntity(wolf, WorldCoords(&region, Coords::FromTranslation({4.0f * n, 0, 0})), true));
        wolves.push_back(wolf);
    }
    // Both wolves are bound before the action is retried: the first arrival serves only itself.
    wolves[0]->InitialUpdate();
    EXPECT_FALSE(action.IsPendingFire());
    EXPECT_EQ(itemsInRegion().size(), 1u);
    wolves[1]->InitialUpdate();
    EXPECT_EQ(itemsInRegion().size(), 1u) << "served once";
    EXPECT_EQ(action.BuildDescription(), "Drop Item {Bwolffang,wolffang,wolffang} From {Bwolf}");
    EXPECT_FALSE(action.IsReplayedOnLoad());

    // The first quest's fang still lies in the region, so one more drop makes two; a drop from
    // each wolf would have made three.
    Trigger& again = FireQuest({Items("Action_DropItemFromNpc", kFang)});
    for (Monster* wolf : wolves) {
        wolf->InitialUpdate();
    }
    EXPECT_EQ(itemsInRegion().size(), 2u) << "the second quest's drop, by the first wolf to announce itself";
    again.ReplayActions(0);
    EXPECT_EQ(itemsInRegion().size(), 2u) << "not replayed";
    // The lambda returns a new vector, so taking items out of the region does not disturb this
    // loop. The items were made by the action, so they are first tracked here.
    for (Item* item : itemsInRegion()) {
        EXPECT_TRUE(IsSamePath(item->GetObjectName(), kFang));
        Track(item);
        region.RemoveEntity(item);
    }
    for (Monster* wolf : wolves) {
        region.RemoveEntity(wolf);
    }
    // The objects go while the engine that placed them still runs, one at a time.
    ObjectManager& objects = ObjectManager::Instance();
    // Items and wolves are out of the region by now. Each id is looked up again, and one whose
    // object has gone is skipped.
    for (uint32_t id : made_) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
            objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        }
    }
    gEngine = nullptr;
}

// An Npc is served differently from a monster: the action leaves it a pending record for the hero,
// and the item itself appears only when the hero engages the elder.
TEST_F(ItemDispenseActionsTest, AnNpcHandsTheItemToTheHeroWhoDoesNotCarryOne) {
    Engine engine;
    ASSERT_TRUE(engine.Initialize(nullptr, RenderSettings{}, true, GetFileSystem()));
    gEngine = &engine;
    Region region{AABB{{-100, -100, -100}, {100, 100, 100}}};
    const auto fangsOnTheGround = [&region] {
        std::vector<Entity*> entities;
        region.GetEntitiesInVolume(entities, region.GetBoxPlanes(), false, 0);
        std::vector<Item*> items;
        for (Entity* entity : entities) {
            if (entity->IsA<Item>()) {
                items.push_back(static_cast<Item*>(entity));
            }
        }
        return items;
    };
    // The elder's record has to exist before the Npc is created from it below.
    folder_.Write(kElder, "Class,Npc,\n");
    Trigger& trigger =
        FireQuest({{"Action_DispenseItemFromNpc", [](StreamText& t) {
                        t.Str("npc", kElder).Str("item[0]", kFang).Str("item[1]", kFang).Str("item[2]", kFang);
                    }}});
    auto& action = dynamic_cast<Action_DispenseItemFromNpc&>(*trigger.GetAction(0));
    auto* elder = Track(ObjectManager::Instance().CreateObjectFromFile<Npc>(kElder));
    ASSERT_NE(elder, nullptr);
    ASSERT_TRUE(region.AddEntity(elder, WorldCoords(&region, Coords::Identity()), true));
    elder->InitialUpdate();
    EXPECT_FALSE(action.IsPendingFire()) << "the elder is served";
    // The entry is keyed by the hero's object id and holds the record name, not an item object. If
    // the hero had no entry, at() would throw and fail the test.
    EXPECT_EQ(elder->GetPendingItems().at(hero_->GetObjectId()), kFang);
    EXPECT_TRUE(fangsOnTheGround().empty()) << "nothing until the hero comes";

    // Engaging turns the pending record into a real item in the elder's region.
    elder->Engage(hero_->GetObjectId(), false, false);
    std::vector<Item*> fangs = fangsOnTheGround();
    ASSERT_EQ(fangs.size(), 1u);
    // Once the hero carries the fang the elder hands out no second one.
    Item* fang = Track(fangs[0]);
    // The fang moves from the ground to the inventory. With the region empty again, an empty
    // result after the second Engage means that no new fang was made.
    region.RemoveEntity(fang);
    hero_->GetInventory().AddItem(fang->GetObjectId(), 0);
    elder->Engage(hero_->GetObjectId(), false, false);
    EXPECT_TRUE(fangsOnTheGround().empty());

    // Taken out first, so the hero does not keep the id of an item that the loop below destroys.
    hero_->GetInventory().RemoveItem(fang->GetObjectId());
    region.RemoveEntity(elder);
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : made_) {
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
            objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        }
    }
    // Cleared while the local engine still exists, so the global does not outlive what it points
    // to.
    gEngine = nullptr;
}

} // namespace
} // namespace GAME
