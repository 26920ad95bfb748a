#include "Engine/Objects/ObjectManager.h"
#include "Engine/Objects/DeleteGate.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace GAME {
namespace {

// Classes of the test, registered as the game's own classes register themselves.
std::vector<std::string>* gDeleted = nullptr;

class TestCreature : public Object {
    GAME_DECLARE_CLASS(TestCreature)
public:
    ~TestCreature() override {
        if (gDeleted != nullptr) {
            gDeleted->push_back(label);
        }
        if (destroyOnDelete != nullptr) {
            ObjectManager::Instance().DestroyObject(destroyOnDelete, __FILE__, __LINE__);
        }
    }
    void Load(const LoadTable& record) override {
        level = record.GetInt("level", -1);
        ++loads;
    }
    std::string label;
    int level = 0;
    int loads = 0;
    Object* destroyOnDelete = nullptr;
};
GAME_REGISTER_CLASS(TestCreature, Object);

class TestMonster : public TestCreature {
    GAME_DECLARE_CLASS(TestMonster)
};
GAME_REGISTER_CLASS(TestMonster, TestCreature);

class TestPlayer : public TestCreature {
    GAME_DECLARE_CLASS(TestPlayer)
};
GAME_REGISTER_CLASS(TestPlayer, TestCreature);

TEST(ClassTree, CreatesByExactNameBelowTheRoot) {
    auto monster = Object::StaticClassInfo().CreateObject("TestMonster");
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(&monster->GetClassInfo(), &TestMonster::StaticClassInfo());
    EXPECT_EQ(Object::StaticClassInfo().CreateObject("testmonster"), nullptr);
    EXPECT_EQ(Object::StaticClassInfo().CreateObject(""), nullptr);
    // A search from a node finds only what lies below it.
    EXPECT_EQ(TestPlayer::StaticClassInfo().CreateObject("TestMonster"), nullptr);
    EXPECT_NE(TestCreature::StaticClassInfo().CreateObject("TestPlayer"), nullptr);
}

TEST(ClassTree, IsAFollowsTheParents) {
    const RTTI_ClassInfo& player = TestPlayer::StaticClassInfo();
    EXPECT_TRUE(player.IsA(player));
    EXPECT_TRUE(player.IsA(TestCreature::StaticClassInfo()));
    EXPECT_TRUE(player.IsA(Object::StaticClassInfo()));
    EXPECT_FALSE(player.IsA(TestMonster::StaticClassInfo()));
    EXPECT_FALSE(TestCreature::StaticClassInfo().IsA(player));
}

TEST(ClassTree, RemovedNodeLeavesItsParent) {
    const auto childCount = [] { return TestCreature::StaticClassInfo().GetChildren().size(); };
    const size_t before = childCount();
    {
        RTTI_ClassInfo extra("TestExtra", &TestCreature::StaticClassInfo(), nullptr);
        EXPECT_EQ(childCount(), before + 1);
        EXPECT_EQ(TestCreature::StaticClassInfo().GetChildren().back(), &extra);
        RTTI_ClassInfo root("TestRoot", nullptr, nullptr);
        EXPECT_EQ(root.GetParent(), nullptr);
    }
    EXPECT_EQ(childCount(), before);
    for (const RTTI_ClassInfo* child : TestCreature::StaticClassInfo().GetChildren()) {
        EXPECT_NE(child->GetName(), "TestExtra");
    }
}

TEST(ObjectBase, NameIsKeptAndHashedAsPassed) {
    Object a;
    EXPECT_STREQ(a.GetObjectName(), "");
    EXPECT_EQ(a.GetObjectNameHash(), 0u);
    a.SetObjectName("abc");
    EXPECT_EQ(a.GetObjectNameHash(), 0x98500190u);
    Object upper;
    upper.SetObjectName("Records\\A.dbr");
    Object lower;
    lower.SetObjectName("records\\a.dbr");
    EXPECT_STREQ(upper.GetObjectName(), "Records\\A.dbr");
    EXPECT_NE(upper.GetObjectNameHash(), lower.GetObjectNameHash());
}

// A manager of the test's own; Instance() is only used by destructors that destroy others.
class ObjectManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Testing::ArzBuilder arz;
        arz.Add("records\\monster.dbr", Testing::RecordBytes()
                                            .Entry(2, arz.Str("Class"), {arz.Str("TestMonster")})
                                            .Entry(0, arz.Str("level"), {7}));
        arz.Add("records\\player.dbr", Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("TestPlayer")}));
        arz.Add("records\\unknown.dbr", Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("NoSuchClass")}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        manager().GetTableDepot().SetArchive(&archive_);
        gDeleted = &deleted_;
    }
    void TearDown() override {
        // The manager leaves objects still registered at shutdown alone, so the test ends them.
        for (uint32_t id : {50u, 0x30000010u}) {
            manager().DestroyObject(manager().GetObject(id));
        }
        for (uint32_t id = 1; id < 100; ++id) {
            manager().DestroyObject(manager().GetObject(id));
        }
        manager().DestroyPendingObjects(ObjectManager::kDestroyAll);
        gDeleted = nullptr;
        ObjectManager::DeleteInstance();
    }
    static ObjectManager& manager() { return ObjectManager::Instance(); }

    TestCreature* Make(const std::string& label) {
        auto* object = static_cast<TestCreature*>(manager().CreateObjectByClassName("TestCreature"));
        object->label = label;
        return object;
    }

    DatabaseArchive archive_;
    std::vector<std::string> deleted_;
};

TEST_F(ObjectManagerTest, CreatesFromARecordAndFindsByIdWithAClassTest) {
    Object* object = manager().CreateObjectFromFile("Records\\Monster.dbr");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetObjectId(), 1u);
    EXPECT_STREQ(object->GetObjectName(), "Records\\Monster.dbr");
    auto* monster = manager().GetObject<TestCreature>(object->GetObjectId());
    ASSERT_EQ(monster, object);
    EXPECT_EQ(monster->level, 7);
    EXPECT_EQ(manager().GetObject<TestPlayer>(object->GetObjectId()), nullptr);
    EXPECT_EQ(manager().GetObject<TestMonster>(object->GetObjectId()), object);
    EXPECT_EQ(manager().GetObject(999), nullptr);

    EXPECT_TRUE(manager().LoadObjectFromRecord(monster));
    EXPECT_EQ(monster->loads, 2);
    EXPECT_FALSE(manager().LoadObjectFromRecord(nullptr));

    // The typed form keeps only an object of its class.
    EXPECT_NE(manager().CreateObjectFromFile<TestPlayer>("Records\\Player.dbr"), nullptr);
    EXPECT_EQ(manager().CreateObjectFromFile<TestPlayer>("Records\\Monster.dbr"), nullptr);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 1u);
    EXPECT_EQ(manager().GetObjectCount(), 2u);
}

TEST_F(ObjectManagerTest, TheTypedClassNameFormKeepsOnlyItsClass) {
    auto* player = manager().CreateObjectByClassName<TestPlayer>("TestPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(manager().GetObject<TestPlayer>(player->GetObjectId()), player);
    EXPECT_NE(manager().CreateObjectByClassName<TestCreature>("TestMonster"), nullptr) << "a class below T is kept";
    EXPECT_EQ(manager().CreateObjectByClassName<TestPlayer>("TestMonster"), nullptr);
    EXPECT_EQ(manager().CreateObjectByClassName<TestPlayer>("NoSuchClass"), nullptr);
    EXPECT_EQ(manager().GetObject(3), nullptr) << "the object of the wrong class is unregistered at once";
    EXPECT_EQ(manager().GetObjectCount(), 2u);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 1u);
}

TEST_F(ObjectManagerTest, MissingRecordsAndClassesCreateNothing) {
    Testing::LogCapture log;
    EXPECT_EQ(manager().CreateObjectFromFile(""), nullptr);
    EXPECT_EQ(manager().CreateObjectFromFile("Records\\Unknown.dbr"), nullptr);
    EXPECT_EQ(manager().CreateObjectFromFile("Records\\Missing.dbr"), nullptr);
    EXPECT_EQ(manager().CreateObjectFromFile("Records\\Missing.dbr"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("TableDepot::Unable to open file (Records\\Missing.dbr)"));
    // Ids taken for failed creations are not reused.
    EXPECT_EQ(manager().NewObjectId(), 4u);
    EXPECT_EQ(manager().CreateObjectByClassName("NoSuchClass"), nullptr);
}

TEST_F(ObjectManagerTest, IdsCarryTheNetworkSlot) {
    EXPECT_EQ(manager().NewObjectId(), 1u);
    EXPECT_EQ(manager().NewObjectId(), 2u);
    int slot = 2;
    manager().SetSlotSource([&slot] { return slot; });
    EXPECT_EQ(manager().NewObjectId(), 0x20000003u);
    slot = -1;
    Testing::LogCapture log;
    EXPECT_EQ(manager().NewObjectId(), 0u);
    EXPECT_EQ(manager().CreateObjectFromFile("Records\\Monster.dbr"), nullptr);
    EXPECT_TRUE(log.Contains("Unable to spawn object \"Records\\Monster.dbr\"."));
    EXPECT_EQ(manager().CreateObjectByClassName("TestCreature"), nullptr);
    EXPECT_TRUE(log.Contains("Unable to create object \"TestCreature\", ObjectID could not be created."));
    slot = 0;
    EXPECT_EQ(manager().NewObjectId(), 4u); // the counter did not move while no slot was given
}

TEST(ObjectManagerIds, WrapSkipsIdsInUse) {
    ObjectManager manager(0x0FFFFFFE);
    EXPECT_EQ(manager.NewObjectId(), 0x0FFFFFFEu);
    // After the wrap, ids 1 and 2 are in use and passed over.
    manager.CreateObjectByClassName("TestCreature", 1);
    manager.CreateObjectByClassName("TestCreature", 2);
    EXPECT_EQ(manager.NewObjectId(), 3u);
    EXPECT_EQ(manager.NewObjectId(), 4u);
    manager.DestroyObject(manager.GetObject(1));
    manager.DestroyObject(manager.GetObject(2));
    manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
}

TEST_F(ObjectManagerTest, DestroyedObjectsLeaveTheMapAndAreDeletedByTheDrain) {
    TestCreature* a = Make("a");
    const uint32_t id = a->GetObjectId();
    manager().DestroyObject(a, __FILE__, __LINE__);
    manager().DestroyObject(a, __FILE__, __LINE__);
    EXPECT_EQ(manager().GetObject(id), nullptr);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 1u);
    EXPECT_TRUE(deleted_.empty());
    manager().DestroyPendingObjects(0);
    EXPECT_TRUE(deleted_.empty());
    manager().DestroyPendingObjects(20);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"a"}));
    EXPECT_EQ(manager().GetPendingDestroyCount(), 0u);

    // An object the manager does not own leaves the queue without being deleted by it.
    TestCreature stray;
    stray.label = "stray";
    manager().DestroyObject(&stray, __FILE__, __LINE__);
    manager().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 0u);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"a"}));
}

TEST_F(ObjectManagerTest, DrainTakesTheNewestBatchInQueueOrder) {
    for (char c = 'A'; c <= 'Z'; ++c) {
        manager().DestroyObject(Make(std::string(1, c)));
    }
    manager().DestroyPendingObjects(20);
    std::vector<std::string> expected;
    for (char c = 'G'; c <= 'Z'; ++c) {
        expected.emplace_back(1, c);
    }
    EXPECT_EQ(deleted_, expected);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 6u);
    deleted_.clear();
    manager().DestroyPendingObjects(20);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"A", "B", "C", "D", "E", "F"}));
}

/// Holds back the creatures whose label begins with "held", as the entity layer holds back an
/// entity whose region is being loaded.
bool HoldTheHeld(const Object& object) {
    return !object.IsA<TestCreature>() || !static_cast<const TestCreature&>(object).label.starts_with("held");
}

// Objects the gate holds back count nothing against a call's limit and do not take the turns of
// those queued behind them: a drain of twenty a frame still deletes the others while more than
// twenty wait, and the held ones go once the gate lets them.
TEST_F(ObjectManagerTest, ObjectsTheGateHoldsBackLeaveTheDrainToTheOthers) {
    const DeleteGate installed = SetDeleteGate(&HoldTheHeld);
    manager().DestroyObject(Make("first"));
    for (int i = 0; i < 25; ++i) {
        manager().DestroyObject(Make("held" + std::to_string(i)));
    }
    manager().DestroyPendingObjects(20);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"first"})) << "the object behind the held ones went";
    EXPECT_EQ(manager().GetPendingDestroyCount(), 25u);

    manager().DestroyObject(Make("second"));
    manager().DestroyObject(Make("third"));
    manager().DestroyPendingObjects(1);
    manager().DestroyPendingObjects(1);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"first", "third", "second"}));
    EXPECT_EQ(manager().GetPendingDestroyCount(), 25u);

    // Held back, they kept their places in the queue: the newest twenty go first, in queue order.
    SetDeleteGate(installed);
    deleted_.clear();
    manager().DestroyPendingObjects(20);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 5u);
    manager().DestroyPendingObjects(ObjectManager::kDestroyAll);
    std::vector<std::string> expected;
    for (int i = 5; i < 25; ++i) {
        expected.push_back("held" + std::to_string(i));
    }
    for (int i = 0; i < 5; ++i) {
        expected.push_back("held" + std::to_string(i));
    }
    EXPECT_EQ(deleted_, expected);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 0u);
}

TEST_F(ObjectManagerTest, DestructorThatDestroysABatchMemberDeletesItOnce) {
    TestCreature* a = Make("a");
    TestCreature* b = Make("b");
    TestCreature* c = Make("c");
    a->destroyOnDelete = b; // b is in the same batch and not yet deleted
    b->destroyOnDelete = c; // c is queued further back
    manager().DestroyObject(c);
    manager().DestroyObject(a);
    manager().DestroyObject(b);
    manager().DestroyPendingObjects(2);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(manager().GetPendingDestroyCount(), 1u);
    manager().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ObjectManagerTest, DestructorThatQueuesANewObjectDrainsItInTheSameCall) {
    TestCreature* a = Make("a");
    TestCreature* b = Make("b");
    a->destroyOnDelete = b;
    manager().DestroyObject(a);
    manager().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ObjectManagerTest, SpawnedObjectsAreRegisteredWhenFinished) {
    auto spawned = manager().CreateObjectForSpawn("Records\\Monster.dbr");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->GetObjectId(), 0u);
    EXPECT_EQ(manager().GetObjectCount(), 0u);
    EXPECT_EQ(manager().FinishCreation(std::move(spawned), 0), nullptr);
    ASSERT_NE(spawned, nullptr); // still the caller's
    Object* finished = manager().FinishCreation(std::move(spawned), 0x30000010);
    ASSERT_NE(finished, nullptr);
    EXPECT_EQ(manager().GetObject<TestMonster>(0x30000010), finished);
    EXPECT_EQ(static_cast<TestCreature*>(finished)->level, 7);

    // One never finished goes back through the queue.
    auto unfinished = manager().CreateObjectForSpawn("Records\\Player.dbr");
    static_cast<TestCreature*>(unfinished.get())->label = "unfinished";
    manager().DestroyObject(std::move(unfinished));
    manager().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(deleted_, (std::vector<std::string>{"unfinished"}));
}

TEST_F(ObjectManagerTest, DuplicateIdKeepsTheEarlierObject) {
    Object* first = manager().CreateObjectByClassName("TestCreature", 50);
    Object* second = manager().CreateObjectByClassName("TestCreature", 50);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(manager().GetObject(50), first);
    manager().DestroyObject(second);
    EXPECT_EQ(manager().GetObject(50), first);
}

// Stands for what the entity layer installs: a destroyed parent takes its children along.
std::map<Object*, std::vector<Object*>>* gAttached = nullptr;
void DestroyAttached(ObjectManager& manager, Object& object) {
    for (Object* child : (*gAttached)[&object]) {
        manager.DestroyObject(child, __FILE__, __LINE__);
    }
}

TEST_F(ObjectManagerTest, DestroyHandlerQueuesAttachedObjectsAfterTheirParent) {
    std::map<Object*, std::vector<Object*>> attached;
    gAttached = &attached;
    ObjectManager::SetDestroyHandler(&DestroyAttached);
    TestCreature* parent = Make("parent");
    TestCreature* first = Make("first");
    TestCreature* second = Make("second");
    attached[parent] = {first, second};
    manager().DestroyObject(parent);
    EXPECT_EQ(manager().GetPendingDestroyCount(), 3u);
    EXPECT_EQ(manager().GetObject(first->GetObjectId()), nullptr);

    // An object that was never registered is queued without the handler.
    auto loose = manager().CreateObjectForSpawn("Records\\Player.dbr");
    attached[loose.get()] = {Make("kept")};
    manager().DestroyObject(std::move(loose));
    EXPECT_EQ(manager().GetPendingDestroyCount(), 4u);
    ObjectManager::SetDestroyHandler(nullptr);
    gAttached = nullptr;
    manager().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The newest entries are deleted first within a batch taken from the end: queue order.
    EXPECT_EQ(deleted_, (std::vector<std::string>{"parent", "first", "second", ""}));
    EXPECT_EQ(manager().GetObjectCount(), 1u); // the object attached to the unregistered one
}

TEST_F(ObjectManagerTest, UndestroyedObjectsAreReported) {
    manager().CreateObjectFromFile("Records\\Monster.dbr");
    Testing::LogCapture log;
    manager().LogUndestroyedObjects();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Object not destroyed \"Records\\Monster.dbr\"");
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Information);
    manager().DestroyObject(manager().GetObject(1));
}

TEST(ObjectManagerIds, IdsSharingTheirLowBitsAreFoundByTheirWholeValue) {
    ObjectManager manager;
    // The same counter from four network slots, and counters a power of two apart, land in one
    // slot of any table size; a few thousand more make the table grow while they are held.
    const std::vector<uint32_t> sharing = {5u, 0x10000005u, 0x20000005u, 0xF0000005u, 5u + 1024u, 5u + 65536u};
    std::map<uint32_t, Object*> made;
    for (uint32_t id : sharing) {
        made[id] = manager.CreateObjectByClassName("TestCreature", id);
    }
    for (uint32_t id = 0x30000001u; id <= 0x30000BB8u; ++id) {
        made[id] = manager.CreateObjectByClassName("TestCreature", id);
    }
    EXPECT_EQ(manager.GetObjectCount(), made.size());
    for (const auto& [id, object] : made) {
        ASSERT_EQ(manager.GetObject(id), object) << std::hex << id;
    }
    EXPECT_EQ(manager.GetObject(0x40000005u), nullptr);
    EXPECT_EQ(manager.GetObject(0), nullptr);

    // A second object under a taken id leaves the first registered, wherever the first sits.
    Object* stranger = manager.CreateObjectByClassName("TestCreature", 0x20000005u);
    manager.DestroyObject(stranger);
    EXPECT_EQ(manager.GetObject(0x20000005u), made[0x20000005u]);

    // Taking out the first of a slot, then one from the middle, leaves the rest found.
    for (uint32_t id : {5u, 0xF0000005u}) {
        manager.DestroyObject(manager.GetObject(id));
        EXPECT_EQ(manager.GetObject(id), nullptr);
        made.erase(id);
    }
    for (uint32_t id : {0x10000005u, 0x20000005u, 5u + 1024u, 5u + 65536u}) {
        EXPECT_EQ(manager.GetObject(id), made[id]) << std::hex << id;
    }
    EXPECT_EQ(manager.GetObjectCount(), made.size());
    // Id 5 is free again for a new object.
    Object* again = manager.CreateObjectByClassName("TestCreature", 5u);
    EXPECT_EQ(manager.GetObject(5u), again);
    made[5u] = again;

    for (const auto& [id, object] : made) {
        manager.DestroyObject(object);
    }
    EXPECT_EQ(manager.GetObjectCount(), 0u);
    manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
}

TEST(ObjectManagerIds, AStaleIdIsNotFoundWhenItsSlotHoldsAnother) {
    ObjectManager manager;
    // 1024 apart: one slot of the first table, and of every table the few objects here keep.
    Object* first = manager.CreateObjectByClassName("TestCreature", 7u);
    manager.DestroyObject(first);
    Object* second = manager.CreateObjectByClassName("TestCreature", 7u + 1024u);
    Object* other = manager.CreateObjectByClassName("TestCreature", 0x10000007u);
    EXPECT_EQ(manager.GetObject(7u), nullptr);
    EXPECT_EQ(manager.GetObject<TestCreature>(7u), nullptr);
    EXPECT_EQ(manager.GetObject(7u + 1024u), second);
    EXPECT_EQ(manager.GetObject(0x10000007u), other);
    // After the drain has deleted the first object, its id still finds nothing.
    manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(manager.GetObject(7u), nullptr);
    manager.DestroyObject(second);
    manager.DestroyObject(other);
    EXPECT_EQ(manager.GetObject(7u + 1024u), nullptr);
    EXPECT_EQ(manager.GetObject(0x10000007u), nullptr);
    manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
}

TEST(ObjectManagerIds, LookupsOnOtherThreadsSeeEachChangeWhole) {
    ObjectManager manager;
    // Objects that stay registered throughout, and objects another thread keeps making and
    // destroying, enough of them that the table grows several times and slots are shared.
    std::vector<Object*> kept;
    for (int i = 0; i < 200; ++i) {
        kept.push_back(manager.CreateObjectByClassName("TestCreature"));
    }
    std::atomic<bool> done{false};
    std::atomic<int> wrongs{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                for (Object* object : kept) {
                    if (manager.GetObject(object->GetObjectId()) != object) {
                        ++wrongs;
                    }
                }
                // Never registered: not in the sequence, nor of this machine's slot.
                if (manager.GetObject(0x50000003u) != nullptr) {
                    ++wrongs;
                }
            }
        });
    }
    std::vector<Object*> churn;
    uint32_t otherHost = 0x60000000u;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 300; ++i) {
            churn.push_back(manager.CreateObjectByClassName("TestCreature"));
            churn.push_back(manager.CreateObjectByClassName("TestCreature", ++otherHost));
        }
        // Every other one goes; the drain deletes them, so only their ids are kept to look up.
        std::vector<uint32_t> gone;
        std::vector<Object*> staying;
        for (size_t i = 0; i < churn.size(); ++i) {
            if (i % 2 == 0) {
                gone.push_back(churn[i]->GetObjectId());
                manager.DestroyObject(churn[i]);
            } else {
                staying.push_back(churn[i]);
            }
        }
        manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
        for (uint32_t id : gone) {
            EXPECT_EQ(manager.GetObject(id), nullptr);
        }
        churn = std::move(staying);
    }
    done = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrongs.load(), 0);
    EXPECT_EQ(manager.GetObjectCount(), kept.size() + churn.size());
    for (Object* object : churn) {
        EXPECT_EQ(manager.GetObject(object->GetObjectId()), object);
        manager.DestroyObject(object);
    }
    for (Object* object : kept) {
        manager.DestroyObject(object);
    }
    manager.DestroyPendingObjects(ObjectManager::kDestroyAll);
}

} // namespace
} // namespace GAME
