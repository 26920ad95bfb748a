/*
 * Checks the handles that packets use to name objects: how a packet collects them, how a list
 * turns into ids and back, and how Spawn brings a handle's pending entity into the world. The
 * fixture gives each test a fresh engine, published through gEngine, over a temporary directory.
 * The spawn tests fill a handle by hand, call Spawn and then look at the handle, the object
 * manager, the region or the log. Objects that were registered are destroyed by the test that
 * caused them.
 */
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class TestInteractionPacket : public ObjectInteractionPacket {
public:
    // Both members receive the packet itself, which is how it comes to know its handles. The base
    // class is built before them, so it is ready when they are constructed.
    TestInteractionPacket() : ObjectInteractionPacket(40), target(this), list(this) {}
    SmartObjectId target;
    SmartObjectIdListNullable list;
};

class SmartObjectIdTest : public ::testing::Test {
protected:
    void SetUp() override {
        files_.AddSource(0, dir_.path().string(), false, false);
        engine_ = std::make_unique<Engine>();
        gEngine = engine_.get();
        ASSERT_TRUE(engine_->Initialize(nullptr, RenderSettings{}, true, &files_));
    }
    void TearDown() override {
        // The engine is destroyed first, while gEngine and the file system are still in place.
        // Clearing the two globals afterwards keeps them from pointing at members of a fixture
        // that is gone.
        engine_.reset();
        gEngine = nullptr;
        SetFileSystem(nullptr);
    }
    /// A handle carrying spawn data for a fresh, unregistered entity at a local position.
    static void Prepare(SmartObjectId& handle, uint32_t id, Region& region) {
        handle.SetObjectId(id);
        handle.SetHasSpawnData(true);
        handle.GetSpawnCoords() = WorldCoords(&region, Coords::FromTranslation({2, 0, 2}));
        auto entity = std::make_unique<Entity>();
        entity->SetObjectName("Records\\Test\\Spawned.dbr");
        // The handle takes ownership of the entity here, and Spawn leaves it without one whether
        // the spawn succeeds or is refused.
        handle.SetPendingEntity(std::move(entity));
    }

    Testing::TempDir dir_;
    FileSystem files_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(SmartObjectIdTest, ListsHandIdsInAndOut) {
    TestInteractionPacket packet;
    packet.list.SetIds({5, 9});
    EXPECT_EQ(packet.list.GetIds(), (std::vector<uint32_t>{5, 9}));
    // With two ids in the list, index 2 is one past the end and gives null rather than a handle.
    EXPECT_EQ(packet.list.GetAt(2), nullptr);
    ASSERT_NE(packet.list.GetAt(1), nullptr);
    EXPECT_TRUE(packet.list.GetAt(1)->IsNullable());
    EXPECT_FALSE(packet.target.IsNullable());
    // The packet knows every handle made with it: the target and the two list elements.
    EXPECT_EQ(packet.GetReferences().size(), 3u);
}

TEST_F(SmartObjectIdTest, SpawnsIntoTheWorldAndRecordsTheSendersHost) {
    Region region(AABB{{0, 0, 0}, {50, 10, 50}});
    SmartObjectId handle(nullptr);
    Prepare(handle, 0x30000012, region);
    handle.Spawn();
    EXPECT_TRUE(handle.IsValid());
    EXPECT_EQ(handle.GetPendingEntity(), nullptr);
    auto* entity = ObjectManager::Instance().GetObject<Entity>(0x30000012);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->GetRegion(), &region);
    NetworkEntityList* list = engine_->GetNetworkEntityList();
    // The top four bits of 0x30000012 are 3, and the entity is found under host 3, already marked
    // as confirmed.
    ASSERT_NE(list->FindHost(3), nullptr);
    EXPECT_EQ(list->FindHost(3)->entities.at(entity), kEntityConfirmed);
    // The entity leaves the region before it is destroyed, so the region holds no pointer to a
    // deleted object.
    region.RemoveEntity(entity);
    ObjectManager::Instance().DestroyObject(entity);
}

// A copy whose id is already taken, or is 0, never enters the world: it is deleted and the handle
// becomes invalid, whatever class the holder of the id has.
TEST_F(SmartObjectIdTest, RefusesTakenAndEmptyIds) {
    Testing::LogCapture log;
    Region region(AABB{{0, 0, 0}, {50, 10, 50}});
    Object* plain = ObjectManager::Instance().CreateObjectByClassName("Object");
    Object* existing = ObjectManager::Instance().CreateObjectByClassName("Entity");
    for (uint32_t id : {existing->GetObjectId(), plain->GetObjectId(), 0u}) {
        SmartObjectId handle(nullptr);
        Prepare(handle, id, region);
        handle.Spawn();
        EXPECT_FALSE(handle.IsValid()) << id;
        EXPECT_EQ(handle.GetPendingEntity(), nullptr);
    }
    // The refusals must not disturb the holder of the id, and the region stays empty because no
    // copy was placed in it.
    EXPECT_EQ(ObjectManager::Instance().GetObject(existing->GetObjectId()), existing);
    EXPECT_TRUE(log.Contains("SmartObjectId Spawn failed, actor with this ID already exists"));
    EXPECT_TRUE(log.Contains("    Entity attempting to be spawned: Records\\Test\\Spawned.dbr"));
    EXPECT_EQ(region.GetLevel(true)->GetEntityCount(), 0u);
    ObjectManager::Instance().DestroyObject(plain);
    ObjectManager::Instance().DestroyObject(existing);
}

TEST_F(SmartObjectIdTest, MissingSpawnDataMakesTheHandleInvalid) {
    SmartObjectId handle(nullptr);
    handle.SetObjectId(77);
    // Only the id was set, with neither the spawn flag nor a pending entity, so Spawn has nothing
    // to create and gives up the handle.
    handle.Spawn();
    EXPECT_FALSE(handle.IsValid());
}

// A position the world cannot place leaves the entity registered but outside the world.
TEST_F(SmartObjectIdTest, UnplaceableSpawnIsReported) {
    Testing::LogCapture log;
    SmartObjectId handle(nullptr);
    handle.SetObjectId(0x00000FF1);
    handle.SetHasSpawnData(true);
    handle.SetPendingEntity(std::make_unique<Entity>());
    // No spawn coordinates were set, so there is no region to put the entity in. The log writes
    // the id in decimal: 0xFF1 is 4081.
    handle.Spawn();
    EXPECT_TRUE(log.Contains("Unable to add spawned object"));
    EXPECT_TRUE(log.Contains("*** Creating entity 4081"));
    Object* spawned = ObjectManager::Instance().GetObject(0x00000FF1);
    EXPECT_NE(spawned, nullptr);
    ObjectManager::Instance().DestroyObject(spawned);
}

} // namespace
} // namespace GAME
