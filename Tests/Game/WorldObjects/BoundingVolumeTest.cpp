/*
 * Puts a volume of radius 3 and two stones into a small world and checks which events the volume
 * sends, about whom and on which thread. The fixture writes the records and builds region A, the
 * tests load it, move stones and update it, and a log listening for the events keeps them in order
 * of arrival. Enter and exit entries carry the id of an entity while spawn and initial-update
 * entries carry 0, which lets them be read back apart. A test has to build the region before
 * loading it, and load it before asking for the volume or a stone.
 */
#include "Game/WorldObjects/BoundingVolume.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayerManager.h"
#include "Tests/Game/WorldObjects/ProxyTestWorld.h"
#include "Utility/Threads/Thread.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {
namespace {

constexpr const char* kVolume = "records/volumes/gate.dbr";
constexpr const char* kStone = "records/props/stone.dbr";

/// Writes down every volume event and every life announcement of a volume, with the thread it
/// came on.
class VolumeEventLog {
public:
    // Each handler is given the address of this log, so the log has to stay where it was
    // constructed for as long as events can arrive.
    VolumeEventLog() {
        enter_.SetOwner(this);
        exit_.SetOwner(this);
        spawn_.SetOwner(this);
        initial_.SetOwner(this);
    }
    void OnEnterBoundingVolume(const GameEvent_EnterBoundingVolume& e) { Note("enter", e.volumeId, e.entityId); }
    void OnExitBoundingVolume(const GameEvent_ExitBoundingVolume& e) { Note("exit", e.volumeId, e.entityId); }
    void OnGenericEntitySpawn(const GameEvent_GenericEntitySpawn& e) {
        Note("spawn", e.objectId, 0);
        // The thread is asked for inside the handler, so the flag tells where the announcement was
        // delivered, not where the test later reads it.
        spawnOnMainThread_.push_back(Thread::IsMainThread());
    }
    void OnGenericEntityInitialUpdate(const GameEvent_GenericEntityInitialUpdate& e) { Note("initial", e.objectId, 0); }

    struct Entry {
        std::string what;
        uint32_t volumeId;
        uint32_t entityId;
        bool operator==(const Entry&) const = default;
    };
    /// The entries about the entity, in order.
    std::vector<std::string> About(uint32_t entityId) const {
        std::vector<std::string> out;
        for (const Entry& e : entries_) {
            if (e.entityId == entityId) {
                out.push_back(e.what);
            }
        }
        return out;
    }
    // The entity id of 0 keeps out the enter and exit entries, which name the same volume but
    // carry the id of whoever crossed its edge.
    std::vector<std::string> LifeOf(uint32_t volumeId) const {
        std::vector<std::string> out;
        for (const Entry& e : entries_) {
            if (e.volumeId == volumeId && e.entityId == 0) {
                out.push_back(e.what);
            }
        }
        return out;
    }
    const std::vector<bool>& SpawnThreads() const { return spawnOnMainThread_; }
    // Forgets the entries but keeps the spawn threads, so SpawnThreads still covers everything
    // since construction.
    void Clear() { entries_.clear(); }

private:
    void Note(const char* what, uint32_t volumeId, uint32_t entityId) {
        entries_.push_back(Entry{what, volumeId, entityId});
    }

    std::vector<Entry> entries_;
    std::vector<bool> spawnOnMainThread_;
    EnterBoundingVolumeHandler<VolumeEventLog> enter_;
    ExitBoundingVolumeHandler<VolumeEventLog> exit_;
    GenericEntitySpawnHandler<VolumeEventLog> spawn_;
    GenericEntityInitialUpdateHandler<VolumeEventLog> initial_;
};

class BoundingVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_.Record(kStone, "Actor");
        world_.StartGame();
    }
    /// The volume of region A's level and the two stones, one inside and one outside.
    void Build(const std::string& volumeClass = "BoundingVolume", const std::string& extra = "") {
        // The volume stands at x 10 with radius 3, so the stone at x 11 is 1 away and inside, and
        // the one at x 30 is 20 away and outside.
        world_.Record(kVolume, volumeClass, "radius,3,\n" + extra);
        ASSERT_TRUE(world_.Build({{kVolume, {10, 0, 10}, UniqueId(1, 1, 1, 1)},
                                  {kStone, {11, 0, 10}, UniqueId(2, 2, 2, 2)},
                                  {kStone, {30, 0, 10}, UniqueId(3, 3, 3, 3)}}));
    }
    BoundingVolume* Volume() {
        const auto volumes = world_.OfClass<BoundingVolume>();
        // Null stands for none as well as for several, so a test's null check also fails on a
        // duplicate volume.
        return volumes.size() == 1 ? volumes.front() : nullptr;
    }
    /// The stone nearest to or farthest from the volume.
    Entity* Stone(bool inside) {
        for (Entity* e : world_.EntitiesOfA()) {
            // The side is judged by where the stone is now, with x 20 as the border. Once the
            // stones have changed places, Stone(true) returns the other one, so a test fetches
            // both before moving them.
            if (e->GetObjectNameString() == kStone &&
                (e->GetCoords().GetOrigin().GetRegionPosition().x < 20.0f) == inside) {
                return e;
            }
        }
        return nullptr;
    }
    void MoveTo(Entity& entity, float x, float z) {
        gEngine->GetWorld()->MoveEntity(&entity, WorldCoords(world_.InA(x, z)));
    }

    ProxyTestWorld world_;
    // Declared after the world and therefore destroyed before it, so the handlers are gone by the
    // time the world is taken down.
    VolumeEventLog log_;
};

TEST_F(BoundingVolumeTest, VolumesReportEnteringAndLeavingInIdOrder) {
    Build();
    ASSERT_TRUE(world_.LoadA());
    BoundingVolume* volume = Volume();
    ASSERT_NE(volume, nullptr);
    Entity* near = Stone(true);
    Entity* far = Stone(false);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(volume->GetSphereRadius(), 3.0f);
    EXPECT_EQ(volume->GetMeshName(), BoundingVolume::kSphereMesh);

    world_.UpdateA(16);
    // The second update shows that a stone which stays inside is reported once, not on every
    // update.
    world_.UpdateA(16);
    EXPECT_EQ(log_.About(near->GetObjectId()), std::vector<std::string>{"enter"});
    EXPECT_TRUE(log_.About(far->GetObjectId()).empty());
    EXPECT_FALSE(volume->IsVisible()) << "hidden in a game";

    // Both move within one frame: the far stone walks in, the near one walks out.
    log_.Clear();
    MoveTo(*near, 30, 10);
    MoveTo(*far, 10, 11);
    world_.UpdateA(16);
    EXPECT_EQ(log_.About(near->GetObjectId()), std::vector<std::string>{"exit"});
    EXPECT_EQ(log_.About(far->GetObjectId()), std::vector<std::string>{"enter"});
    const std::vector<uint32_t>& inside = volume->GetInside();
    EXPECT_NE(std::find(inside.begin(), inside.end(), far->GetObjectId()), inside.end());
    EXPECT_EQ(std::find(inside.begin(), inside.end(), near->GetObjectId()), inside.end());

    // Leaving and coming back between two updates is not noticed.
    log_.Clear();
    MoveTo(*far, 30, 10);
    MoveTo(*far, 10, 11);
    world_.UpdateA(16);
    EXPECT_TRUE(log_.About(far->GetObjectId()).empty());
}

TEST_F(BoundingVolumeTest, AVolumeReadOnTheLoadingThreadAnnouncesItsSpawnOnTheMainThread) {
    Build();
    Region* a = world_.A();
    // The load is taken step by step instead of through LoadA, so that the log can be looked at
    // between the reading and the finishing on the test's own thread.
    a->StartBackgroundLoad(false, true);
    a->WaitForLoad();
    // The level has been read on the loading thread; nothing may have been announced there.
    EXPECT_TRUE(log_.SpawnThreads().empty());
    a->ContinuePostLoad(false);
    ASSERT_TRUE(a->PeekLevel() != nullptr && a->PeekLevel()->IsReady());
    BoundingVolume* volume = Volume();
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->IsSpawnAnnouncementPending());
    // Comparing the whole list checks the number as well as the thread: a second announcement
    // would fail here too.
    ASSERT_EQ(log_.SpawnThreads(), std::vector<bool>{true});
    EXPECT_EQ(log_.LifeOf(volume->GetObjectId()), std::vector<std::string>{"spawn"}) << "before the initial update";

    world_.UpdateA(16);
    EXPECT_EQ(log_.LifeOf(volume->GetObjectId()), (std::vector<std::string>{"spawn", "initial"}));
}

TEST_F(BoundingVolumeTest, AVolumeReadOnTheMainThreadAnnouncesItsSpawnAtOnce) {
    Build();
    ASSERT_TRUE(world_.LoadA());
    BoundingVolume* volume = Volume();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(log_.SpawnThreads(), std::vector<bool>{true});
    // No update has run since LoadA, so the spawn came from the loading itself and the initial
    // update is still to come.
    EXPECT_EQ(log_.LifeOf(volume->GetObjectId()), std::vector<std::string>{"spawn"});
}

} // namespace
} // namespace GAME::Testing
