#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/World/FogOfWar.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionLoader.h"
#include "Engine/World/World.h"
#include "Tests/Engine/World/WorldFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace GAME::Testing {
namespace {

/// A view volume: the planes of a box around a point of a region.
WorldFrustum ViewAround(Region* region, Vec3 centre, float half) {
    ConvexVolume planes;
    planes.SetPlaneCount(6);
    planes.SetPlane(0, Plane({1, 0, 0}, half - centre.x));
    planes.SetPlane(1, Plane({-1, 0, 0}, half + centre.x));
    planes.SetPlane(2, Plane({0, 1, 0}, half - centre.y));
    planes.SetPlane(3, Plane({0, -1, 0}, half + centre.y));
    planes.SetPlane(4, Plane({0, 0, 1}, half - centre.z));
    planes.SetPlane(5, Plane({0, 0, -1}, half + centre.z));
    WorldFrustum view;
    view.Set(region, planes);
    return view;
}

/// Three regions in a row along x, 1 unit apart, their levels inside the map file; region 0
/// holds a keeper, region 2 a prop.
class StreamingTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MapBuilder map;
        for (int i = 0; i < 3; ++i) {
            map.regions.push_back({{50, 0, 50},
                                   {50, 20, 50},
                                   {101 * i, 0, 0},
                                   Guid(1, 0, 0, uint32_t(i + 1)),
                                   "",
                                   "Levels/R" + std::to_string(i) + ".lvl"});
        }
        map.levels = {
            LevelBytes(13, {{kKeeperRecord, At({40, 0, 40}), true, UniqueId(4, 3, 2, 1)}}),
            LevelBytes(13, {}),
            LevelBytes(13, {{kPropRecord, At({60, 0, 60}), false, {}}}),
        };
        Put("world.map", map.Build());
        ASSERT_TRUE(world_.LoadMap("world.map", true));
    }

    void TearDown() override {
        world_.Clear();
        WorldFixture::TearDown();
    }

    /// One engine frame of the world: admission of finished loads, streaming, idle counting.
    void Frame(const std::vector<WorldFrustum>& views) {
        engine_->Update(nullptr, false);
        world_.PollRegionLoads();
        world_.UpdateStreaming(views);
        world_.UpdateUnloadTimers();
    }

    /// Runs frames until the condition holds (background loads take real time).
    template <class Condition>
    bool FramesUntil(const std::vector<WorldFrustum>& views, Condition condition, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) {
                return true;
            }
            Frame(views);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }

    Region* R(int i) { return world_.GetRegion(i); }

    Entity* OnlyEntity(Region* region) {
        std::vector<Entity*> all;
        if (Level* level = region->PeekLevel()) {
            level->CollectAll(all, 0);
        }
        return all.size() == 1 ? all[0] : nullptr;
    }

    World world_;
};

TEST_F(StreamingTest, OwnRegionLoadsAtOnceAndNeighboursNearTheViewInTheBackground) {
    // Near the far edge of region 0: 30 units from region 1, so region 1 loads in the background.
    const std::vector<WorldFrustum> views = {ViewAround(R(0), {75, 0, 50}, 5)};
    Frame(views);
    EXPECT_TRUE(R(0)->IsLevelLoaded()) << "the viewpoint's own region is loaded in the main thread";
    EXPECT_TRUE(FramesUntil(views, [&] { return R(1)->IsLevelLoaded(); }));
    EXPECT_FALSE(R(2)->IsLevelLoaded()) << "more than 55 units beyond every view";
    EXPECT_EQ(R(2)->PeekLevel(), nullptr);
    EXPECT_EQ(world_.GetLoadedRegions().size(), 2u);
}

TEST_F(StreamingTest, AHeldViewpointKeepsItsRegionLoadedAfterTheFramesViewHasGone) {
    std::vector<WorldFrustum> views = {ViewAround(R(2), {60, 0, 60}, 5)};
    Frame(views);
    ASSERT_TRUE(R(2)->IsLevelLoaded());
    world_.AddViewpoint(views[0]);

    // Each frame now hands in a view of region 0 only; region 2 is still streamed and its prop
    // updated, long after an unheld region would have unloaded.
    views = {ViewAround(R(0), {40, 0, 40}, 5)};
    for (int i = 0; i < 400; ++i) {
        Frame(views);
    }
    EXPECT_TRUE(R(0)->IsLevelLoaded());
    EXPECT_TRUE(R(2)->IsLevelLoaded());
    EXPECT_NE(OnlyEntity(R(2)), nullptr);
    EXPECT_LE(R(2)->GetIdleFrames(), 1u) << "its idle count starts again every frame";

    world_.Clear();
    EXPECT_TRUE(world_.GetHeldViewpoints().empty()) << "a cleared world forgets the views of its map";
}

TEST_F(StreamingTest, TravellingUnloadsIdleRegionsKeepingEntityStateAndFog) {
    LogCapture log;
    std::vector<WorldFrustum> views = {ViewAround(R(0), {40, 0, 40}, 5)};
    Frame(views);
    ASSERT_TRUE(R(0)->IsLevelLoaded());
    auto* keeper = static_cast<TestKeeper*>(OnlyEntity(R(0)));
    ASSERT_NE(keeper, nullptr);
    keeper->hitPoints = 5;
    const uint32_t keeperId = keeper->GetObjectId();
    world_.MoveEntity(keeper, WorldCoords(R(0), At({45, 0, 30})));
    world_.RevealFogOfWar(WorldVec3(R(0), {45, 0, 30}));
    EXPECT_FALSE(world_.IsFogged(WorldVec3(R(0), {45, 0, 30})));
    EXPECT_TRUE(world_.IsFogged(WorldVec3(R(0), {5, 0, 95})));

    // Travel to the far region and stay until region 0 has been idle long enough.
    views = {ViewAround(R(2), {60, 0, 60}, 5)};
    ASSERT_TRUE(FramesUntil(views, [&] { return R(0)->PeekLevel() == nullptr && !R(0)->IsFogSavePending(); }));
    EXPECT_TRUE(R(2)->IsLevelLoaded());
    EXPECT_EQ(ObjectManager::Instance().GetObject(keeperId), nullptr) << "the keeper went with its level";
    EXPECT_TRUE(log.Contains("Saved level state Levels/R0.lvl"));
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "save/fow/Levels/R0.fow"));

    // And back: the level is read again and its kept state applied.
    views = {ViewAround(R(0), {40, 0, 40}, 5)};
    Frame(views);
    ASSERT_TRUE(R(0)->IsLevelLoaded());
    auto* back = dynamic_cast<TestKeeper*>(OnlyEntity(R(0)));
    ASSERT_NE(back, nullptr) << "one keeper: the level file's copy is not made again";
    EXPECT_EQ(back->hitPoints, 5u);
    EXPECT_EQ(back->GetObjectId(), keeperId);
    EXPECT_EQ(back->GetUniqueId(), UniqueId(4, 3, 2, 1));
    EXPECT_EQ(back->GetCoords().GetOrigin().GetRegionPosition(), Vec3(45, 0, 30));
    EXPECT_FALSE(world_.IsFogged(WorldVec3(R(0), {45, 0, 30}))) << "the explored map was saved and loaded";
    EXPECT_TRUE(world_.IsFogged(WorldVec3(R(0), {5, 0, 95})));
}

TEST_F(StreamingTest, AWalkAcrossTheMapLoadsAheadInTheBackgroundAndUnloadsBehind) {
    LogCapture log;
    // The eye walks along z = 50 from world x = 40 to 330, one unit a frame; regions start every
    // 101 units, so it is in region x / 101. A loaded level's box is its tree's root, 109 units
    // about (100, 0, 100): loaded boxes overlap, which is why the region is named directly.
    auto regionAt = [&](int x) { return std::min(x / 101, 2); };
    auto viewAt = [&](int x) {
        const int i = regionAt(x);
        return std::vector<WorldFrustum>{ViewAround(R(i), {float(x - 101 * i), 0, 50}, 5)};
    };
    std::vector<bool> loadedAtEntry;
    for (int x = 40; x < 330; ++x) {
        Frame(viewAt(x));
        if (regionAt(x + 1) != regionAt(x)) {
            // The walk so far must load the next region before the eye steps into it.
            ASSERT_TRUE(FramesUntil(viewAt(x), [&] { return R(regionAt(x + 1))->IsLevelLoaded(); }));
            loadedAtEntry.push_back(R(regionAt(x + 1))->IsLevelLoaded());
        }
    }
    EXPECT_EQ(loadedAtEntry, (std::vector<bool>{true, true}));
    EXPECT_TRUE(log.Contains("Forcing load of level Levels/R0.lvl in main thread.")) << "where the walk began";
    EXPECT_FALSE(log.Contains("Forcing load of level Levels/R1.lvl"));
    EXPECT_FALSE(log.Contains("Forcing load of level Levels/R2.lvl"));

    // Region 0's box ends at world x 209, more than 55 units behind the view: it goes idle and
    // unloads, while region 1 (to x 310) stays within the loading distance.
    ASSERT_TRUE(FramesUntil(viewAt(330), [&] { return R(0)->PeekLevel() == nullptr; }));
    EXPECT_TRUE(R(1)->IsLevelLoaded());
    EXPECT_TRUE(R(2)->IsLevelLoaded());
    EXPECT_EQ(world_.GetLoadedRegions(), (std::vector<Region*>{R(1), R(2)}));
}

TEST_F(StreamingTest, IdleRegionUnloadsAfterItsStaggeredFrameCount) {
    // Index 3 would wait 200 + 21 frames; these regions have 0 (200) and 1 (207).
    Level* level = R(1)->GetLoadedLevel(false);
    ASSERT_NE(level, nullptr);
    for (uint32_t i = 0; i < 207; ++i) {
        R(1)->UpdateUnloadTimer();
    }
    EXPECT_NE(R(1)->PeekLevel(), nullptr) << "207 idle frames keep region 1";
    R(1)->UpdateUnloadTimer();
    EXPECT_EQ(R(1)->PeekLevel(), nullptr) << "the 208th unloads it";
    EXPECT_TRUE(world_.GetLoadedRegions().empty());
}

TEST_F(StreamingTest, ALevelInUseQueuesNoResourcesWhileItsRenderDataLoadsInTheBackground) {
    // A level read for another machine's view has no render data; when the local view comes near,
    // the loading thread makes it while the main thread goes on with the level.
    Region* region = R(2);
    ASSERT_NE(region->GetLoadedLevel(false), nullptr);
    ASSERT_FALSE(region->PeekLevel()->IsActivated());
    auto* prop = dynamic_cast<TestProp*>(OnlyEntity(region));
    ASSERT_NE(prop, nullptr);
    const int before = prop->preloads;

    // The reload block holds the loading thread at its first frame boundary, before it touches
    // the level, so the main thread's queuing meets the render-data load every time.
    struct HeldLoads {
        HeldLoads() { SetResourceReloadBlock(true); }
        ~HeldLoads() { Release(); }
        void Release() {
            if (held) {
                held = false;
                SetResourceReloadBlock(false);
            }
        }
        bool held = true;
    } hold;
    region->StartBackgroundLoad(true, false);
    ASSERT_TRUE(region->IsLoadingRenderData());
    region->QueueOwnResourceLoads(1);
    RegionLoader loader(nullptr, {region}, true);
    loader.Update();
    EXPECT_EQ(prop->preloads, before) << "nothing is queued from a level whose render data is being made";

    hold.Release();
    region->WaitForLoad();
    EXPECT_FALSE(region->IsLoadingRenderData());
    EXPECT_TRUE(region->PeekLevel()->IsActivated());
    region->QueueOwnResourceLoads(1);
    EXPECT_EQ(prop->preloads, before + 1) << "once the render data is in, the level queues again";
}

TEST_F(StreamingTest, RegionsAreConnectedWithinTwoUnits) {
    AABB box{{50, 0, 50}, {50, 20, 50}};
    Region a(nullptr, 0, "a", box, {0, 0, 0}, Guid(9, 9, 9, 1), 0, 0);
    Region near(nullptr, 1, "b", box, {102, 0, 0}, Guid(9, 9, 9, 2), 0, 0);
    Region far(nullptr, 2, "c", AABB{{50.01f, 0, 50}, {50, 20, 50}}, {102, 0, 0}, Guid(9, 9, 9, 3), 0, 0);
    a.ConnectNearbyRegions({&a, &near, &far});
    EXPECT_TRUE(a.IsConnectedTo(&near)) << "2 units apart";
    EXPECT_FALSE(a.IsConnectedTo(&far)) << "2.01 units apart";
    EXPECT_TRUE(a.IsConnectedTo(&a));
}

TEST_F(StreamingTest, AddingToAnotherRegionFailsAndDiscardablesAreDroppedWhenTheLevelIsMissing) {
    auto* prop = ObjectManager::Instance().CreateObjectFromFile<TestProp>(kPropRecord);
    EXPECT_FALSE(R(0)->AddEntity(prop, WorldCoords(R(1), At({1, 0, 1})), true));
    EXPECT_EQ(prop->GetRegion(), nullptr);
    EXPECT_FALSE(world_.AddEntity(prop, WorldCoords(), true));
    ASSERT_TRUE(world_.AddEntity(prop, WorldCoords(R(1), At({1, 0, 1})), true));
    EXPECT_TRUE(R(1)->IsLevelLoaded()) << "a region is loaded for an entity that waits for it";
    EXPECT_FALSE(world_.AddEntity(prop, WorldCoords(R(1), At({2, 0, 2})), true)) << "already placed";

    LogCapture log;
    auto* discard = ObjectManager::Instance().CreateObjectFromFile<TestDiscardable>(kDiscardRecord);
    const uint32_t id = discard->GetObjectId();
    EXPECT_FALSE(world_.AddEntity(discard, WorldCoords(R(2), At({1, 0, 1})), true));
    EXPECT_EQ(ObjectManager::Instance().GetObject(id), nullptr);
    EXPECT_TRUE(log.Contains("could not be added to the world because it's level is not loaded."));
    EXPECT_EQ(R(2)->PeekLevel(), nullptr);
}

TEST_F(StreamingTest, MovingAcrossRegionsKeepsTheEntityInOneLevel) {
    auto* prop = ObjectManager::Instance().CreateObjectFromFile<TestProp>(kPropRecord);
    ASSERT_TRUE(world_.AddEntity(prop, WorldCoords(R(0), At({99, 0, 50})), true));
    world_.AddToNetworkUpdateList(prop);
    world_.MoveEntity(prop, WorldCoords(R(1), At({1, 0, 50})));
    EXPECT_EQ(prop->GetRegion(), R(1));
    EXPECT_FALSE(R(0)->PeekLevel()->IsInNetworkUpdateList(prop));
    EXPECT_TRUE(R(1)->PeekLevel()->IsInNetworkUpdateList(prop));
    std::vector<Entity*> found;
    world_.GetEntitiesInRadius(found, R(0), {102, 0, 50}, 1.0f, false, 0);
    EXPECT_EQ(found, std::vector<Entity*>{prop});
}

} // namespace
} // namespace GAME::Testing

namespace GAME::Testing {
namespace {

class RegionLoaderTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        MapBuilder map;
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {0, 0, 0}, Guid(2, 0, 0, 1), "", "good.lvl"});
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {500, 0, 0}, Guid(2, 0, 0, 2), "", "bad.lvl"});
        map.levels = {LevelBytes(13, {{kPropRecord, At({5, 0, 5}), false, {}}}), {'J', 'U', 'N', 'K', 1, 2, 3}};
        Put("world.map", map.Build());
        ASSERT_TRUE(world_.LoadMap("world.map", true));
    }
    void TearDown() override {
        world_.Clear();
        WorldFixture::TearDown();
    }
    World world_;
};

TEST_F(RegionLoaderTest, EmptyListIsFinishedAfterTheFirstUpdate) {
    RegionLoader loader(nullptr, {}, true);
    EXPECT_FALSE(loader.IsFinished());
    loader.Update();
    EXPECT_TRUE(loader.IsFinished());
}

TEST_F(RegionLoaderTest, FailedLevelEndsItsWaitAndIsReported) {
    LogCapture log;
    RegionLoader loader(nullptr, {world_.GetRegion(0), world_.GetRegion(1)}, false);
    for (int i = 0; i < 5000 && !loader.IsFinished(); ++i) {
        world_.PollRegionLoads();
        loader.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(loader.IsFinished());
    EXPECT_TRUE(loader.HasFailures());
    EXPECT_EQ(loader.GetFailedRegions(), std::vector<Region*>{world_.GetRegion(1)});
    EXPECT_FALSE(loader.AreAllLevelsLoaded());
    EXPECT_TRUE(world_.GetRegion(0)->IsLevelLoaded());
    EXPECT_EQ(world_.GetRegion(1)->PeekLevel(), nullptr);
    EXPECT_TRUE(world_.GetRegion(1)->LoadFailed());
    EXPECT_TRUE(log.Contains("Couldn't load bad.lvl"));
    // A forced load of the failed region answers null rather than waiting.
    EXPECT_EQ(world_.GetRegion(1)->GetLoadedLevel(false), nullptr);
    EXPECT_TRUE(log.Contains("Internal Load Level failed on bad.lvl."));
    EXPECT_EQ(world_.GetLoadedRegions(), std::vector<Region*>{world_.GetRegion(0)});
}

TEST_F(RegionLoaderTest, BackAndForthStreamingWithBackgroundLoads) {
    // Run under the thread sanitizer (preset tsan) to check the hand-over between threads; by hand,
    // OSKAVARDEN_STREAMING_ROUNDS sets a longer run than the brief one CI takes.
    int rounds = 20;
    if (const char* text = std::getenv("OSKAVARDEN_STREAMING_ROUNDS")) {
        rounds = std::max(1, std::atoi(text));
    }
    Region* a = world_.GetRegion(0);
    Region* b = world_.GetRegion(1);
    for (int round = 0; round < rounds; ++round) {
        a->StartBackgroundLoad(round % 2 == 0, false);
        b->StartBackgroundLoad(false, true);
        for (int i = 0; i < 3; ++i) {
            world_.PollRegionLoads();
            std::vector<Entity*> found;
            world_.GetEntitiesInRadius(found, a, {5, 0, 5}, 3.0f, false, 0);
            EXPECT_LE(found.size(), 1u);
            (void)a->GetBoundingBox();
        }
        ASSERT_NE(a->GetLoadedLevel(round % 2 == 0), nullptr);
        EXPECT_EQ(b->GetLoadedLevel(false), nullptr);
        a->Unload(true);
        EXPECT_EQ(a->PeekLevel(), nullptr);
    }
    ASSERT_NE(a->GetLoadedLevel(false), nullptr);
    std::vector<Entity*> all;
    a->PeekLevel()->CollectAll(all, 0);
    EXPECT_EQ(all.size(), 1u) << "a prop that keeps no state is made from the level file each time";
}

/// An engine that runs the level tools: levels are kept whole in temporary level files.
class ToolEngine : public Engine {
public:
    bool IsToolMode() const override { return true; }
};

class ToolModeTest : public WorldFixture {};

TEST_F(ToolModeTest, AnUnloadedLevelComesBackFromItsTemporaryLevelFile) {
    LogCapture log;
    ToolEngine tool;
    tool.SetFileSystem(fileSystem_.get());
    gEngine = &tool;
    {
        MapBuilder map;
        map.regions.push_back({{50, 0, 50}, {50, 20, 50}, {0, 0, 0}, Guid(2, 0, 0, 1), "", "Levels\\Town\\Market.lvl"});
        Put("world.map", map.Build());
        std::filesystem::create_directories(dir_.path() / "levels/town");
        Put("levels/town/market.lvl", LevelBytes(13, {{kPropRecord, At({10, 0, 10}), false, {}}}));
        World world;
        ASSERT_TRUE(world.LoadMap("world.map", true));
        Region* region = world.GetRegion(0);
        Level* level = region->GetLoadedLevel(false);
        ASSERT_NE(level, nullptr);
        std::vector<Entity*> all;
        level->CollectAll(all, 0);
        ASSERT_EQ(all.size(), 1u);
        world.MoveEntity(all[0], WorldCoords(region, At({30, 0, 20})));

        region->Unload(true);
        const std::string temp = region->GetTempLevelPath();
        EXPECT_TRUE(std::filesystem::exists(temp));
        EXPECT_FALSE(log.Contains("Error saving temp level"));

        level = region->GetLoadedLevel(false);
        ASSERT_NE(level, nullptr);
        all.clear();
        level->CollectAll(all, 0);
        ASSERT_EQ(all.size(), 1u) << "read back from the temporary file, not the level file";
        EXPECT_EQ(all[0]->GetCoords().GetOrigin().GetRegionPosition(), Vec3(30, 0, 20));

        world.Clear();
        EXPECT_FALSE(std::filesystem::exists(temp)) << "removed with its region";
    }
    gEngine = engine_.get();
}

} // namespace
} // namespace GAME::Testing
