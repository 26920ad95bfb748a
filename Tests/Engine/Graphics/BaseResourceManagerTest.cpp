/*
 * Tests how a resource manager shares, keeps and drops resources. GetResource and ReleaseResource
 * count references, a resource with none left waits out a delay before PurgeUnused deletes it, and
 * EnforceBudget and ReloadAll unload data while the objects stay. Time and frame numbers are set
 * by the tests through a manual clock and gFrame, so each limit can be tried exactly on its edge.
 * Most tests use a manager with no loader and set load states by hand; one runs real files through
 * a ResourceLoader. The last two cover ResourceMemoryWatcher.
 */
#include "Engine/Graphics/ResourceManager.h"

#include "Engine/Files/FileSystem.h"
#include "Engine/Resources/Resource.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/ManualClock.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Time/Clocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace GAME {
namespace {

// The current frame as the tests want it, handed out by TestFrame. It is atomic because some tests
// call the manager from a second thread.
std::atomic<uint32_t> gFrame{0};
uint32_t TestFrame() {
    return gFrame.load();
}

// Counts objects and unloads instead of holding data: alive follows construction and destruction,
// and released goes up with each ReleaseData. Both are static, so SetUp has to set them back to 0
// for each test.
class CountedResource : public Resource {
public:
    CountedResource(BaseResourceManager* manager, std::string name) : Resource(manager, std::move(name)) { ++alive; }
    ~CountedResource() override { --alive; }
    ResourceLoadResult Load(const uint8_t*, uint32_t) override { return ResourceLoadResult::Success; }
    void ReleaseData() override { ++released; }
    static inline int alive = 0;
    static inline int released = 0;
};

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeClocks();
        UpdateClocks();
        SetFrameNumberSource(&TestFrame);
        // Starts well above 0, so that a test can place a last use a few frames back, such as 97,
        // without going below zero in an unsigned number.
        gFrame = 100;
        CountedResource::alive = 0;
        CountedResource::released = 0;
    }
    void TearDown() override { SetFrameNumberSource(nullptr); }
    // Takes milliseconds. Both steps belong together: the manual clock moves, and UpdateClocks
    // then runs before the test calls the manager again.
    void Advance(int ms) {
        clock_.Advance(ms);
        UpdateClocks();
    }
    /// Pretends the resource was loaded and used in the given frame.
    static void LoadAt(Resource* resource, uint32_t frame) {
        // The frame has to be set before the state changes, and it stays set afterwards. The last
        // LoadAt of a test therefore also decides which frame is the current one.
        gFrame = frame;
        resource->SetLoadState(ResourceLoadState::Loaded);
    }

    Testing::ManualClock clock_;
    // Declared after clock_, so it is destroyed first, while the clock still exists.
    ResourceManager<CountedResource> manager_{nullptr};
};

TEST_F(ResourceManagerTest, ReleaseAndGetWithinTheDelayKeepsTheObject) {
    Resource* first = manager_.GetResource("Fonts/Arial.fnt");
    EXPECT_EQ(manager_.GetResource("Fonts/Arial.fnt"), first);
    EXPECT_EQ(manager_.GetReferenceCount("Fonts/Arial.fnt"), 2);
    manager_.ReleaseResource(first);
    EXPECT_EQ(manager_.GetReferenceCount("Fonts/Arial.fnt"), 1);
    EXPECT_EQ(manager_.GetPendingCount(), 0u);
    manager_.ReleaseResource(first);
    // Only the release that brings the count from 1 to 0 puts the resource on the waiting list;
    // the one before it did not.
    EXPECT_EQ(manager_.GetPendingCount(), 1u);
    Advance(500);
    // Halfway through the delay the same object comes back and leaves the waiting list, so no
    // second one is made.
    EXPECT_EQ(manager_.GetResource("Fonts/Arial.fnt"), first);
    EXPECT_EQ(manager_.GetPendingCount(), 0u);
    EXPECT_EQ(CountedResource::alive, 1);
}

TEST_F(ResourceManagerTest, PurgeDeletesOnlyAfterMoreThanTheDelay) {
    Resource* first = manager_.GetResource("a.tex");
    manager_.ReleaseResource(first);
    manager_.ReleaseResource(first); // unbalanced: ignored
    Advance(1000);
    manager_.PurgeUnused();
    // Exactly 1000 ms after the release is still too early. One more millisecond makes it more
    // than the delay, and the next purge deletes the object.
    EXPECT_TRUE(manager_.Contains("a.tex"));
    Advance(1);
    manager_.PurgeUnused();
    EXPECT_FALSE(manager_.Contains("a.tex"));
    EXPECT_EQ(CountedResource::alive, 0);
    manager_.GetResource("a.tex");
    EXPECT_EQ(CountedResource::alive, 1);
    // The name now stands for a new object, and its count starts afresh at 1.
    EXPECT_EQ(manager_.GetReferenceCount("a.tex"), 1);
}

TEST_F(ResourceManagerTest, PurgeStopsAtTheFirstYoungEntry) {
    Resource* old = manager_.GetResource("old");
    manager_.ReleaseResource(old);
    Advance(600);
    Resource* young = manager_.GetResource("young");
    manager_.ReleaseResource(young);
    Advance(600);
    // "old" was released 1200 ms ago and "young" 600 ms ago, so only the first is past the delay.
    manager_.PurgeUnused();
    EXPECT_FALSE(manager_.Contains("old"));
    EXPECT_TRUE(manager_.Contains("young"));
    manager_.ReleaseResource(nullptr);
}

TEST_F(ResourceManagerTest, BudgetUnloadsOnlyResourcesIdleForMoreThanAFrame) {
    Resource* stale = manager_.GetResource("stale");
    Resource* previous = manager_.GetResource("previous");
    Resource* current = manager_.GetResource("current");
    // With 100 as the current frame, these have been idle for 3, 1 and 0 frames. Only the first is
    // idle for more than one.
    LoadAt(stale, 97);
    LoadAt(previous, 99);
    LoadAt(current, 100);
    manager_.SetMemoryBudget(10);
    manager_.AddMemoryUsed(10);
    manager_.EnforceBudget();
    // Using 10 of 10 is within the budget. The 11th byte makes it too much.
    EXPECT_EQ(CountedResource::released, 0);
    manager_.AddMemoryUsed(1);
    manager_.EnforceBudget();
    EXPECT_EQ(stale->GetLoadState(), ResourceLoadState::NotLoaded);
    // ReleaseData gives no memory back here, yet the other two are spared: a resource used in this
    // frame or the one before stays loaded even over the budget.
    EXPECT_EQ(previous->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(current->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(CountedResource::released, 1);
}

/// Loads from its file with the result its name asks for: "broken" ones as invalid data,
/// "short" ones out of memory, the rest as they should.
class FileResource : public Resource {
public:
    FileResource(BaseResourceManager* manager, std::string name) : Resource(manager, std::move(name)) {}
    ResourceLoadResult Load(const uint8_t*, uint32_t) override {
        // Counts each call, failed ones included, which is how the test below tells a retry from a
        // load left alone.
        ++loads;
        const std::string name = GetFileName();
        return name.starts_with("broken")  ? ResourceLoadResult::InvalidData
               : name.starts_with("short") ? ResourceLoadResult::OutOfMemory
                                           : ResourceLoadResult::Success;
    }
    void ReleaseData() override {}
    int loads = 0;
};

// Over the budget, the trim unloads what loaded and was left idle, and leaves alone what failed
// to load: a missing file or invalid data is not opened, read and logged again at each use after
// each trim, and a load that ran out of memory is tried again only as often as its own uses
// allow, once in 61 frames.
TEST_F(ResourceManagerTest, TheBudgetLeavesFailedLoadsAsTheLoaderLeftThem) {
    Testing::TempDir dir;
    for (const char* name : {"good.bin", "broken.bin", "short.bin"}) {
        Testing::WriteFile(dir.path() / name, "bytes");
    }
    FileSystem files;
    files.AddSource(0, dir.path().string() + "/", false, false);
    // The file system is a global pointer and files is a local, so the old pointer is kept and put
    // back at the end. The inner scope destroys the manager before that, and before the loader it
    // points to.
    FileSystem* previousFiles = GetFileSystem();
    SetFileSystem(&files);
    ResourceLoader loader;
    {
        ResourceManager<FileResource> manager(&loader);
        std::vector<FileResource*> resources;
        for (const char* name : {"good.bin", "broken.bin", "missing.bin", "short.bin"}) {
            resources.push_back(manager.GetResource(name));
        }
        FileResource& good = *resources[0];
        FileResource& broken = *resources[1];
        FileResource& missing = *resources[2];
        FileResource& tooBig = *resources[3];
        manager.SetMemoryBudget(10);
        // One over the budget, and nothing in FileResource ever lowers it, so each EnforceBudget
        // in the loop has cause to trim.
        manager.AddMemoryUsed(11);
        Testing::LogCapture log;
        // Used every third frame, so that each trim finds them idle for more than a frame.
        for (uint32_t frame = 10; frame < 70; frame += 3) {
            gFrame = frame;
            // Trims before the uses of this frame. The last use is then 3 frames back; after the
            // Touch calls it would be 0, and nothing would be unloaded.
            manager.EnforceBudget();
            for (FileResource* resource : resources) {
                resource->Touch();
            }
        }
        // Frames 10, 13 and so on to 67 make 20 rounds. Each trim unloads the good file and each
        // Touch loads it again, while the broken one is read just once.
        EXPECT_EQ(good.loads, 20);
        EXPECT_EQ(broken.loads, 1);
        // A load that failed also ends in the state Loaded. Only HasLoadFailed tells it from one
        // that has its data.
        EXPECT_EQ(missing.GetLoadState(), ResourceLoadState::Loaded);
        EXPECT_TRUE(missing.HasLoadFailed());
        size_t failures = 0;
        for (const auto& line : log.Lines()) {
            failures += line.text.find("Couldn't") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(failures, 4u); // broken and missing once each, short at frames 10 and 61
        EXPECT_EQ(tooBig.loads, 2);
        EXPECT_TRUE(tooBig.HasLoadFailed());
        // Gives back the one reference that each GetResource took, as the manager reports what is
        // still held when it is destroyed.
        for (FileResource* resource : resources) {
            manager.ReleaseResource(resource);
        }
    }
    SetFileSystem(previousFiles);
}

TEST_F(ResourceManagerTest, ReloadAllUnloadsWhatNoFrameStillUses) {
    Resource* a = manager_.GetResource("a");
    Resource* b = manager_.GetResource("b");
    LoadAt(a, 100);
    LoadAt(b, 100);
    // Not on the main thread and no frame boundary yet: both are in use by the frame in flight.
    bool result = true;
    // Run on a second thread and with false, so it does not wait: it answers false and unloads
    // nothing. The join comes before result is read, so a plain bool will do.
    std::thread([&] { result = manager_.ReloadAll(false); }).join();
    EXPECT_FALSE(result);
    EXPECT_EQ(a->GetLoadState(), ResourceLoadState::Loaded);
    // The frame number stays at 100 throughout. It is this call that marks the frame as over and
    // lets the second attempt succeed.
    WaitAtFrameBoundary();
    std::thread([&] { result = manager_.ReloadAll(false); }).join();
    EXPECT_TRUE(result);
    EXPECT_EQ(a->GetLoadState(), ResourceLoadState::NotLoaded);
    EXPECT_EQ(b->GetLoadState(), ResourceLoadState::NotLoaded);
}

TEST_F(ResourceManagerTest, BlockingReloadOnAnotherThreadFinishesAtTheNextFrameBoundary) {
    Resource* a = manager_.GetResource("a");
    LoadAt(a, 100);
    std::atomic<bool> done{false};
    // With true, ReloadAll waits for the main thread to reach a frame boundary. The loop below
    // must therefore run before the join; joining at once would leave both threads waiting for
    // each other.
    std::thread reloader([&] {
        EXPECT_TRUE(manager_.ReloadAll(true));
        done = true;
    });
    // The main loop keeps reaching its frame boundary until the reload is through.
    while (!done) {
        WaitAtFrameBoundary();
        std::this_thread::yield();
    }
    reloader.join();
    EXPECT_EQ(a->GetLoadState(), ResourceLoadState::NotLoaded);
}

TEST_F(ResourceManagerTest, ShutdownReportsResourcesStillReferenced) {
    // Outside the inner scope, so that it is still listening when the manager is destroyed and
    // writes its reports.
    Testing::LogCapture log;
    {
        ResourceManager<CountedResource> manager(nullptr);
        manager.GetResource("Meshes/Held.msh");
        manager.GetResource("Meshes/Held.msh");
        manager.ReleaseResource(manager.GetResource("Meshes/Free.msh"));
    }
    // Destroying the manager deletes its resources even if they are still referenced or still
    // waiting out the delay.
    EXPECT_EQ(CountedResource::alive, 0);
    size_t reports = 0;
    for (const auto& line : log.Lines()) {
        reports += line.text.find("Resource not unloaded") != std::string::npos ? 1 : 0;
    }
    // One report for each resource and not for each reference: "Held" has two and is named once.
    // "Free" is not reported, as its only reference was given back.
    EXPECT_EQ(reports, 1u);
    EXPECT_TRUE(log.Contains("Resource not unloaded 'Meshes/Held.msh' (2 references)"));
}

TEST_F(ResourceManagerTest, MemoryCountersAddUpFromTwoThreads) {
    // Resources report their memory from the loader thread while the main thread does the same.
    constexpr int kSteps = 200000;
    // Each round adds 3 and takes away 1, in that order, so the counter cannot fall below zero on
    // either thread.
    auto count = [this] {
        for (int i = 0; i < kSteps; ++i) {
            manager_.AddMemoryUsed(3);
            manager_.AddLoadedResource(2);
            manager_.SubtractMemoryUsed(1);
        }
    };
    std::thread loader(count);
    count();
    loader.join();
    // A gain of 2 for each round, on 2 threads with 200000 rounds, makes 800000. An update lost
    // between the threads would leave the sum short.
    EXPECT_EQ(manager_.GetMemoryUsed(), 2u * 2 * kSteps);
    EXPECT_EQ(manager_.GetLoadedBytes(), 2u * 2 * kSteps);
    EXPECT_EQ(manager_.GetLoadedCount(), 2 * kSteps);
}

TEST(ResourceMemoryWatcher, TrimLimitFollowsFreeMemory) {
    // Tries both sides of each limit. 67108864 bytes, or 64 MiB, still give 0 and one byte less
    // gives 600; 25165824, or 24 MiB, still give 600 and one byte less gives 59.
    EXPECT_EQ(ResourceMemoryWatcher::IdleFrameLimit(134217728), 0u);
    EXPECT_EQ(ResourceMemoryWatcher::IdleFrameLimit(67108864), 0u);
    EXPECT_EQ(ResourceMemoryWatcher::IdleFrameLimit(67108863), 600u);
    EXPECT_EQ(ResourceMemoryWatcher::IdleFrameLimit(25165824), 600u);
    EXPECT_EQ(ResourceMemoryWatcher::IdleFrameLimit(25165823), 59u);
    EXPECT_EQ(ResourceMemoryWatcher::IdleFrameLimit(0), 2u);
}

TEST(ResourceMemoryWatcher, ManagersLeaveTheListWhenDestroyed) {
    // Declared before the managers, so it outlives both. A manager enters itself when it is built
    // and must take itself out when destroyed, or the watcher would keep a pointer to an object
    // that is gone.
    ResourceMemoryWatcher watcher(nullptr);
    {
        RenderResourceManager<CountedResource> manager(nullptr, &watcher);
        EXPECT_TRUE(watcher.HasManager(&manager));
    }
    RenderResourceManager<CountedResource> other(nullptr, &watcher);
    EXPECT_TRUE(watcher.HasManager(&other));
}

} // namespace
} // namespace GAME
