// Quest actions on doors, locks and quest locations, fired against the real world objects.
#include "Game/Quests/FixedItemActions.h"
#include "Game/Quests/ItemDispenseActions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/World/Region.h"
#include "Game/Quests/QuestLocation.h"
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/Trigger.h"
#include "Game/WorldObjects/FixedItem.h"
#include "Game/WorldObjects/FixedItemDoor.h"
#include "Game/WorldObjects/Proxy.h"
#include "Tests/Game/Quests/QuestKinds.h"

namespace GAME {
namespace {

using Testing::KindText;
using Testing::QuestText;
using Testing::StreamText;
using Testing::TriggerText;

constexpr const char* kGate = "records/doors/gate.dbr";
constexpr const char* kChest = "records/chests/strongbox.dbr";
constexpr const char* kCamp = "records/quests/locations/camp.dbr";

// Fixture for actions that wait for a door, chest or location to appear. The records are written
// before anything is created from them. Each test then chooses whether the object or the firing
// quest comes first, because a chest or door serves a pending action by announcing itself through
// InitialUpdate.
class FixedItemActionsTest : public Testing::QuestTest {
protected:
    void SetUp() override {
        QuestTest::SetUp();
        folder_.Write(kGate, "Class,FixedItemDoorSwapping,\n");
        folder_.Write(kChest, "Class,FixedItemContainer,\n");
        folder_.Write(kCamp, "Class,QuestLocation,\n");
    }
    // Creates the object and runs its InitialUpdate, so a matching action that was waiting has
    // been served by the time this returns. A test that needs an object to stay silent creates it
    // through ObjectManager instead. A failed creation records a test failure and the result is
    // null.
    template <class T>
    T* Place(const char* record) {
        T* object = Track(ObjectManager::Instance().CreateObjectFromFile<T>(record));
        EXPECT_NE(object, nullptr);
        if (object != nullptr) {
            object->InitialUpdate();
        }
        return object;
    }
    // The trigger has no conditions, so one Update is enough to fire its actions. The reset clears
    // the quest of the previous call, so a trigger or action reference from that call must not be
    // used afterwards. Doors and chests outlive the reset and can meet the next quest.
    Trigger& FireQuest(const std::vector<KindText>& actions) {
        Quests().Reset();
        Quest* quest = Load("quests/gates.qst", QuestText("Gates", {{"", {TriggerText({}, actions)}}}));
        EXPECT_NE(quest, nullptr);
        Trigger& trigger = *quest->GetStep(0)->GetTrigger(0);
        trigger.Update(false);
        return trigger;
    }
    // Spells the record with backslashes while kGate uses forward slashes, so the door test also
    // depends on both spellings naming the same record.
    static KindText Door(const char* className, bool canReFire = true) {
        return {className,
                [=](StreamText& t) { t.Str("door", "records\\doors\\gate.dbr").Bool("canReFire", canReFire); }};
    }
    static KindText Lock(const char* className, bool canReFire = true) {
        return {className, [=](StreamText& t) {
                    t.Str("fixedItem", kChest);
                    // Only the unlock text carries canReFire; for a lock the argument is ignored.
                    if (std::string(className) == "Action_UnlockFixedItem") {
                        t.Bool("canReFire", canReFire);
                    }
                }};
    }
};

TEST_F(FixedItemActionsTest, ADoorOpensWhenItSpawnsAfterTheFireAndClosesAgainOnTheReplay) {
    Trigger& open = FireQuest({Door("Action_OpenDoor")});
    auto& action = dynamic_cast<Action_OpenDoor&>(*open.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire()) << "no door in the world yet";
    // Place announces the gate, and the waiting action opens it during that call.
    auto* gate = Place<FixedItemDoorBase>(kGate);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->GetState(), FixedItemStates::kDoorOpen);
    EXPECT_FALSE(action.IsPendingFire());
    EXPECT_EQ(action.BuildDescription(), "Open door {Bgate}");
    EXPECT_TRUE(action.IsReplayedOnLoad());
    EXPECT_TRUE(action.IsDeferredDuringConversation());

    // A door already there is closed at once; with canReFire false the replay leaves it alone.
    Trigger& close = FireQuest({Door("Action_CloseDoor", false)});
    // The gate already exists, so its InitialUpdate is run again to announce it to the new quest's
    // action.
    gate->InitialUpdate();
    EXPECT_EQ(gate->GetState(), FixedItemStates::kDoorClosed);
    // The fire has left the gate closed, so it is opened by hand first. Otherwise a replay that
    // closed it and a replay that did nothing would end in the same state.
    gate->SetState(FixedItemStates::kDoorOpen, 0, true, false);
    close.ReplayActions(0);
    EXPECT_EQ(gate->GetState(), FixedItemStates::kDoorOpen);

    Trigger& reclose = FireQuest({Door("Action_CloseDoor", true)});
    gate->InitialUpdate();
    // Opened by hand once more, so the closed state checked below can come only from the replay
    // and not from the fire.
    gate->SetState(FixedItemStates::kDoorOpen, 0, true, false);
    reclose.ReplayActions(0);
    EXPECT_EQ(gate->GetState(), FixedItemStates::kDoorClosed) << "closed again by the replay";
    EXPECT_EQ(reclose.GetAction(0)->BuildDescription(), "Close door {Bgate}");
}

// The two chests outlive each FireQuest call, so the lock state one quest leaves behind is the
// starting state for the next.
TEST_F(FixedItemActionsTest, LockingTakesEveryFixedItemOfTheRecordAndOnlyTheUnlockIsReplayed) {
    auto* first = Place<FixedItem>(kChest);
    ASSERT_NE(first, nullptr);
    Trigger& lock = FireQuest({Lock("Action_LockFixedItem")});
    EXPECT_TRUE(dynamic_cast<Action_LockFixedItem&>(*lock.GetAction(0)).IsPendingFire())
        << "the chest spawned before the quest was read";
    first->InitialUpdate();
    auto* second = Place<FixedItem>(kChest);
    EXPECT_TRUE(first->IsLocked());
    EXPECT_FALSE(second->IsLocked()) << "spawned after the lock was applied: only remembered";
    EXPECT_FALSE(lock.GetAction(0)->IsReplayedOnLoad());
    EXPECT_EQ(lock.GetAction(0)->BuildDescription(), "Lock Fixed Item {Bstrongbox}");

    Trigger& unlock = FireQuest({Lock("Action_UnlockFixedItem", false)});
    // The first chest is still locked by the lock quest, so it needs no preparation. It is
    // announced first and uses up the action; the second is locked by hand, announced afterwards,
    // and keeps its lock.
    first->InitialUpdate();
    second->SetLocked(true);
    second->InitialUpdate();
    EXPECT_FALSE(first->IsLocked());
    EXPECT_TRUE(second->IsLocked()) << "applied once, on the first chest found";
    second->SetLocked(true);
    unlock.ReplayActions(0);
    EXPECT_TRUE(second->IsLocked()) << "canReFire false: the replay does nothing";
    EXPECT_EQ(unlock.GetAction(0)->BuildDescription(), "Unlock Fixed Item {Bstrongbox} and {BDon't Refire}");

    Trigger& again = FireQuest({Lock("Action_UnlockFixedItem", true)});
    // Both chests announce themselves so that the action knows both before the replay. The fire
    // serves the first one it meets, while the replay with canReFire reaches the remembered one as
    // well.
    first->InitialUpdate();
    second->InitialUpdate();
    // Locking both by hand leaves the replay as the only thing that can account for two unlocked
    // chests.
    first->SetLocked(true);
    second->SetLocked(true);
    again.ReplayActions(0);
    EXPECT_FALSE(first->IsLocked());
    EXPECT_FALSE(second->IsLocked());
}

TEST_F(FixedItemActionsTest, AChestThatSpawnsAfterTheFireDropsTheItemForThePartyAndAnEmptyRecordArmsNothing) {
    // Puts the same record in all three item entries, so the expected drop does not depend on
    // which entry the action takes. The description lists each entry, hence the name three times.
    const auto chestAction = [](const std::string& item) {
        return KindText{"Action_DispenseItemFromChest", [=](StreamText& t) {
                            t.Str("chest", "records\\chests\\strongbox.dbr")
                                .Str("item[0]", item)
                                .Str("item[1]", item)
                                .Str("item[2]", item);
                        }};
    };
    Trigger& trigger = FireQuest({chestAction("records/items/ring.dbr")});
    auto& action = dynamic_cast<Action_DispenseItemFromChest&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire()) << "no chest in the world yet";
    EXPECT_EQ(action.BuildDescription(), "Dispense Item {Bring,ring,ring} From Chest {Bstrongbox}");
    EXPECT_TRUE(action.IsReplayedOnLoad());
    EXPECT_TRUE(action.IsDeferredDuringConversation());

    auto* chest = Place<FixedItem>(kChest);
    ASSERT_NE(chest, nullptr);
    EXPECT_FALSE(action.IsPendingFire());
    EXPECT_EQ(action.GetChestId(), chest->GetObjectId());
    EXPECT_EQ(chest->GetPartyDropDescription().baseName, "records/items/ring.dbr");
    EXPECT_EQ(chest->GetPartyDropDescription().seed, 0u) << "the chest rolls a fresh seed per copy";

    // With an empty record the action arms nothing and the drop set before stays.
    Trigger& empty = FireQuest({chestAction("")});
    // The chest still holds the ring from the previous quest, since resetting the quests does not
    // touch it. Announcing it again gives the action with the empty record a chance to overwrite
    // that drop.
    chest->InitialUpdate();
    EXPECT_EQ(empty.GetAction(0)->BuildDescription(),
              "Dispense Item {B[empty],[empty],[empty]} From Chest {Bstrongbox}");
    EXPECT_FALSE(dynamic_cast<Action_DispenseItemFromChest&>(*empty.GetAction(0)).IsPendingFire());
    EXPECT_EQ(chest->GetPartyDropDescription().baseName, "records/items/ring.dbr");
}

TEST_F(FixedItemActionsTest, TheChestsOfAProxyReportedByTheHostReplaceTheListAndAreAllUnlocked) {
    Trigger& unlock = FireQuest({Lock("Action_UnlockFixedItem")});
    auto& action = dynamic_cast<Action_UnlockFixedItem&>(*unlock.GetAction(0));
    std::vector<uint32_t> ids;
    std::vector<FixedItem*> chests;
    for (int n = 0; n < 3; ++n) {
        // No InitialUpdate is run here: an announced chest would serve the action by itself, and
        // the message below must be what unlocks them.
        auto* chest = Track(ObjectManager::Instance().CreateObjectFromFile<FixedItem>(kChest));
        ASSERT_NE(chest, nullptr);
        chest->SetLocked(true);
        chests.push_back(chest);
        ids.push_back(chest->GetObjectId());
    }
    // The message carries the object ids, and the action reaches the chests through them. With
    // announcements one chest uses up the action; here a single message serves all three.
    action.OnProxySpawn(QuestNetMsg_ProxySpawn(0, 0, {}, ids));
    EXPECT_EQ(action.GetFixedItemIds(), ids);
    EXPECT_FALSE(action.IsPendingFire());
    for (FixedItem* chest : chests) {
        EXPECT_FALSE(chest->IsLocked());
    }
}

TEST_F(FixedItemActionsTest, AnEntityIsSpawnedAtAQuestLocationAndAnythingElseKeepsTheActionPending) {
    // The rules place spawned entities through the engine's world, into the location's region.
    Engine engine;
    ASSERT_TRUE(engine.Initialize(nullptr, RenderSettings{}, true, GetFileSystem()));
    gEngine = &engine;
    // A box 200 units a side around the origin, with room for the location at (7, 0, 9). Being
    // declared after the engine, it is destroyed before it.
    Region region{AABB{{-100, -100, -100}, {100, 100, 100}}};
    // Listens from before the fire, so the check that no spawn was logged also covers the fire
    // itself.
    Testing::EventLog<GameEvent_CreatureSpawn> spawns("GameEvent_CreatureSpawn");
    Trigger& trigger = FireQuest(
        {{"Action_SpawnEntityAtLocation", [](StreamText& t) { t.Str("entity", kWolf).Str("location", kCamp); }}});
    auto& action = dynamic_cast<Action_SpawnEntityAtLocation&>(*trigger.GetAction(0));
    EXPECT_TRUE(action.IsPendingFire());
    EXPECT_EQ(action.BuildDescription(), "Spawn {Bwolf} At {Bcamp}");
    EXPECT_FALSE(action.IsReplayedOnLoad());

    // A monster announcing itself under the location's name is no quest location.
    Monster* impostor = SpawnWolf();
    ASSERT_NE(impostor, nullptr);
    // Built by hand with the location's record name but the monster's id: the name matches, yet
    // the object behind the id has the wrong type, so the action has to keep waiting.
    GameEvent_GenericEntityInitialUpdate wrong;
    wrong.recordName = kCamp;
    wrong.objectId = impostor->GetObjectId();
    EventManager::Instance()->SendEvent(wrong, "GameEvent_GenericEntityInitialUpdate");
    EXPECT_TRUE(action.IsPendingFire());
    EXPECT_TRUE(spawns.events.empty());

    auto* camp = Track(ObjectManager::Instance().CreateObjectFromFile<QuestLocation>(kCamp));
    ASSERT_NE(camp, nullptr);
    // The location gets its region and coordinates before it is announced, because the spawned
    // entity takes both from it.
    ASSERT_TRUE(region.AddEntity(camp, WorldCoords(&region, Coords::FromTranslation({7, 0, 9})), true));
    GameEvent_GenericEntityInitialUpdate appeared;
    appeared.recordName = kCamp;
    appeared.objectId = camp->GetObjectId();
    EventManager::Instance()->SendEvent(appeared, "GameEvent_GenericEntityInitialUpdate");
    EXPECT_FALSE(action.IsPendingFire());
    ASSERT_EQ(spawns.events.size(), 1u);
    // The action created this wolf, not the test, so the id in the spawn event is used to find it
    // and track it for the cleanup below.
    auto* wolf = Track(ObjectManager::Instance().GetObject<Monster>(spawns.events[0].objectId));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->GetRegion(), &region);
    EXPECT_EQ(wolf->GetCoords().GetOrigin().GetRegionPosition(), Vec3(7, 0, 9));
    // Both leave the region before they are destroyed, so the region is not left holding a dead
    // entity.
    region.RemoveEntity(wolf);
    region.RemoveEntity(camp);
    // The objects go while the engine that placed them still runs, one at a time.
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : made_) {
        // The list holds ids, not pointers, so an object that has already gone comes back as null
        // and is skipped.
        if (Object* object = objects.GetObject(id)) {
            objects.DestroyObject(object);
            objects.DestroyPendingObjects(ObjectManager::kDestroyAll);
        }
    }
    // The engine is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    gEngine = nullptr;
}

} // namespace
} // namespace GAME
