// Taking an entity out of a region whose level is being loaded on the loading thread: a prop the
// load has already put into the level, removed by the main thread while the load goes on, leaves
// the level as well as its place, so that the level finished afterwards no longer holds it.
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/World/WorldFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace GAME::Testing {

/// A prop whose record load waits while the test holds it, so that a level load can be stopped
/// part of the way through its entities. Made on the loading thread; the gate is shared.
class TestHeldProp : public TestProp {
    GAME_DECLARE_CLASS(TestHeldProp)
public:
    void Load(const LoadTable& record) override {
        std::unique_lock lock(gate_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [] { return !held_; });
        lock.unlock();
        TestProp::Load(record);
    }

    static void Hold() {
        std::lock_guard lock(gate_);
        held_ = true;
        reached_ = false;
    }
    static void Release() {
        std::lock_guard lock(gate_);
        held_ = false;
        changed_.notify_all();
    }
    static bool WaitUntilReached(std::chrono::milliseconds limit) {
        std::unique_lock lock(gate_);
        return changed_.wait_for(lock, limit, [] { return reached_; });
    }

private:
    static inline std::mutex gate_;
    static inline std::condition_variable changed_;
    static inline bool held_ = false;
    static inline bool reached_ = false;
};

GAME_REGISTER_CLASS(TestHeldProp, TestProp);

namespace {

/// One region whose level holds a prop and, after it, a held prop.
class RegionRemovalTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MapBuilder map;
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {0, 0, 0}, Guid(3, 0, 0, 1), "", "held.lvl"});
        map.levels = {LevelBytes(13, {{kPropRecord, At({10, 0, 10}), false, {}},
                                      {kHeldRecord, At({20, 0, 20}), false, {}},
                                      {kPropRecord, At({30, 0, 30}), false, {}}})};
        Put("world.map", map.Build());
        ASSERT_TRUE(world_.LoadMap("world.map", true));
    }
    void TearDown() override {
        TestHeldProp::Release();
        world_.Clear();
        WorldFixture::TearDown();
    }

    static std::vector<Entity*> InLevel(Region* region) {
        std::vector<Entity*> all;
        if (Level* level = region->PeekLevel()) {
            level->CollectAll(all, 0);
        }
        return all;
    }

    World world_;
};

TEST_F(RegionRemovalTest, APropTheLoadHasPlacedLeavesTheLevelWhenRemovedWhileTheLoadGoesOn) {
    Region* region = world_.GetRegion(0);
    TestHeldProp::Hold();
    region->StartBackgroundLoad(false, false);
    ASSERT_TRUE(TestHeldProp::WaitUntilReached(std::chrono::seconds(20))) << "the load came to the held prop";
    ASSERT_TRUE(region->IsLoading());
    // The loading thread waits inside the held prop, which it has not yet put into the level; the
    // prop before it is there already.
    const std::vector<Entity*> placed = InLevel(region);
    ASSERT_EQ(placed.size(), 1u);
    Entity* prop = placed.front();
    ASSERT_EQ(prop->GetRegion(), region);

    // The load goes on a moment after the removal has begun, whichever way the removal waits.
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        TestHeldProp::Release();
    });
    world_.RemoveEntity(prop);
    release.join();
    ASSERT_NE(region->GetLoadedLevel(false), nullptr);

    EXPECT_EQ(prop->GetRegion(), nullptr) << "the prop has no place";
    EXPECT_FALSE(prop->IsInSpaceTree()) << "the prop is out of the level's tree";
    const std::vector<Entity*> left = InLevel(region);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(std::count(left.begin(), left.end(), prop), 0) << "the finished level no longer holds the prop";
    ObjectManager::Instance().DestroyObject(prop);
}

// A prop the load has placed and that is destroyed while still in the world is taken out of the
// level by its destructor, which would run under the object manager's lock while the load, to make
// the next prop, waits for that lock: the prop is deleted once the load is done instead.
TEST_F(RegionRemovalTest, APropDestroyedInTheWorldWhileTheLoadGoesOnLetsTheLoadEnd) {
    Region* region = world_.GetRegion(0);
    TestHeldProp::Hold();
    region->StartBackgroundLoad(false, false);
    ASSERT_TRUE(TestHeldProp::WaitUntilReached(std::chrono::seconds(20))) << "the load came to the held prop";
    const std::vector<Entity*> placed = InLevel(region);
    ASSERT_EQ(placed.size(), 1u);
    Entity* prop = placed.front();

    std::atomic<bool> done{false};
    std::thread watchdog([&done] {
        for (int i = 0; i < 300 && !done.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!done.load()) {
            std::fprintf(stderr, "The destruction and the load wait on each other.\n");
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    std::thread release([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        TestHeldProp::Release();
    });
    ObjectManager::Instance().DestroyObject(prop);
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    release.join();
    ASSERT_NE(region->GetLoadedLevel(false), nullptr);
    done.store(true);
    watchdog.join();
    // Deleted once the load is done, the prop leaves the finished level.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetPendingDestroyCount(), 0u);
    const std::vector<Entity*> left = InLevel(region);
    EXPECT_EQ(left.size(), 2u) << "the finished level holds the two props that are left";
    EXPECT_EQ(std::count(left.begin(), left.end(), prop), 0);
}

// Without a load the removal takes the entity out of the level as before, and an entity in a
// region with no level is given a placement with no region.
TEST_F(RegionRemovalTest, ARemovalOutsideALoadLeavesTheLevelOrJustThePlace) {
    Region* region = world_.GetRegion(0);
    ASSERT_NE(region->GetLoadedLevel(false), nullptr);
    std::vector<Entity*> placed = InLevel(region);
    ASSERT_EQ(placed.size(), 3u);
    Entity* prop = placed.front();
    world_.RemoveEntity(prop);
    EXPECT_EQ(prop->GetRegion(), nullptr);
    EXPECT_FALSE(prop->IsInSpaceTree());
    EXPECT_EQ(InLevel(region).size(), 2u);

    // Placed by hand in the region after its level has gone: only its place is taken.
    region->Unload(false);
    ASSERT_EQ(region->PeekLevel(), nullptr);
    prop->SetCoords(WorldCoords(region, At({30, 0, 30})));
    region->RemoveEntity(prop);
    EXPECT_EQ(prop->GetRegion(), nullptr);
    ObjectManager::Instance().DestroyObject(prop);
}

} // namespace
} // namespace GAME::Testing
