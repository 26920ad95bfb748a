/*
 * Drives a ResourceLoader both ways it can load: through queued requests, served by ProcessOne on
 * the calling thread or by the loader's own thread after Start, and at once through Touch and
 * LoadNow. The fixture writes real files to a temporary directory and installs its own file system
 * and frame number, so a load reads known bytes at a known frame. TestResource counts the loader's
 * callbacks and acts out the result, delay and further requests a test gave it beforehand. The
 * file system, frame source, pause and environment variable are process-wide, so they are reset
 * before the next test runs.
 */
#include "Engine/Resources/ResourceLoader.h"

#include "Engine/Files/FileSystem.h"
#include "Engine/Resources/Resource.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace GAME {
namespace {

using Testing::LogCapture;
using Testing::TempDir;
using Testing::WriteFile;

// Set by hand to move time forward. It outlives each test, so SetUp returns it to 0, and it is
// atomic so that a read on the loader's thread cannot race with a test's write.
std::atomic<uint32_t> gFrame{0};
uint32_t TestFrame() {
    return gFrame.load();
}

/// Records the order in which resources were loaded, across threads.
struct LoadLog {
    std::mutex mutex;
    std::vector<std::string> names;
    void Add(const std::string& name) {
        std::lock_guard guard(mutex);
        names.push_back(name);
    }
    // Returns a copy made under the lock, so the caller can compare it while another thread is
    // still adding names.
    std::vector<std::string> Get() {
        std::lock_guard guard(mutex);
        return names;
    }
};

// The public fields script the next load and must be set before the resource is requested or
// touched. The counters are atomic because callbacks can run on the loader's thread while a test
// reads them; content is a plain string, so read it only after the load has finished.
class TestResource : public Resource {
public:
    TestResource(std::string name, LoadLog* log = nullptr) : Resource(nullptr, std::move(name)), log_(log) {}

    // The count goes up on entry, before the delay, so loads == 1 means a load has begun, not that
    // it is complete; tests wait on GetLoadState for that. The bytes are taken with their explicit
    // count and need no terminator.
    ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) override {
        ++loads;
        content.assign(reinterpret_cast<const char*>(bytes), count);
        if (log_ != nullptr) {
            log_->Add(GetFileName());
        }
        if (delay.count() > 0) {
            std::this_thread::sleep_for(delay);
        }
        // A load that queues more work takes the queue lock while this resource's lock is held.
        for (Resource* dependency : loadTimeRequests) {
            GetLoader()->RequestLoad(dependency, 1, false);
        }
        return result;
    }
    void ReleaseData() override {
        ++releases;
        content.clear();
    }
    void OnLoadFailed() override { ++failures; }
    // Passes true on, so each dependency is in turn asked for its own dependencies once loaded.
    // The requests made inside Load pass false and do not start such a chain.
    void RequestDependencies() override {
        ++dependencyRequests;
        for (Resource* dependency : dependencies) {
            GetLoader()->RequestLoad(dependency, 1, true);
        }
    }

    std::atomic<int> loads{0};
    std::atomic<int> releases{0};
    std::atomic<int> failures{0};
    std::atomic<int> dependencyRequests{0};
    std::string content;
    ResourceLoadResult result = ResourceLoadResult::Success;
    std::chrono::milliseconds delay{0};
    std::vector<Resource*> dependencies;
    // Queued by every Load, whatever flag the request carried, while dependencies waits for a
    // RequestDependencies call. Both lists hold plain pointers, so the resources they name must
    // outlive the load.
    std::vector<Resource*> loadTimeRequests;

private:
    LoadLog* log_;
};

class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousFileSystem_ = GetFileSystem();
        fileSystem_.AddSource(0, dir_.path().string() + "/", false, false);
        SetFileSystem(&fileSystem_);
        SetFrameNumberSource(&TestFrame);
        gFrame = 0;
    }
    // The installed file system is a member of this fixture, so the global pointer has to go back
    // to the earlier one before the fixture is destroyed.
    void TearDown() override {
        SetFileSystem(previousFileSystem_);
        SetFrameNumberSource(nullptr);
    }

    /// A resource whose file exists.
    std::unique_ptr<TestResource> Make(const std::string& name, LoadLog* log = nullptr) {
        // The contents follow from the name: "a.bin" holds "bytes of a.bin", so a resource's
        // content shows which file was read into it.
        WriteFile(dir_.path() / name, "bytes of " + name);
        auto resource = std::make_unique<TestResource>(name, log);
        resource->SetLoader(&loader_);
        return resource;
    }

    // Polls about once a millisecond and gives up after 20 seconds, so a load that never finishes
    // fails the test instead of hanging it. The condition is checked before the deadline, so one
    // that already holds returns true without sleeping.
    static bool WaitFor(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TempDir dir_;
    FileSystem fileSystem_;
    FileSystem* previousFileSystem_ = nullptr;
    // Declared last and so destroyed first, while the file system and the directory still exist.
    ResourceLoader loader_;
};

TEST_F(ResourceLoaderTest, WorkLoadFollowsTheQueueCounts) {
    std::vector<std::unique_ptr<TestResource>> resources;
    EXPECT_EQ(loader_.GetWorkLoad(), ResourceWorkLoad::None);
    auto low = Make("p0.bin");
    loader_.RequestLoad(low.get(), 0, false);
    EXPECT_EQ(loader_.GetWorkLoad(), ResourceWorkLoad::Low);
    // One priority 0 entry is already waiting. With i = 19 there are 20 priority 1 entries and the
    // work load is still Low; i = 20 adds the 21st and tips it to High.
    for (int i = 0; i < 21; ++i) {
        resources.push_back(Make("r" + std::to_string(i) + ".bin"));
        loader_.RequestLoad(resources.back().get(), 1, false);
        EXPECT_EQ(loader_.GetWorkLoad(), i < 20 ? ResourceWorkLoad::Low : ResourceWorkLoad::High) << i;
    }
    EXPECT_EQ(loader_.GetQueueCount(1), 21u);
    EXPECT_EQ(loader_.GetQueueCount(0), 1u);
    loader_.ClearQueues();
    EXPECT_EQ(loader_.GetWorkLoad(), ResourceWorkLoad::None);
    EXPECT_FALSE(low->IsQueued());
    loader_.RequestLoad(nullptr, 1, true); // ignored
    EXPECT_EQ(loader_.GetQueueCount(1), 0u);
}

// The frame step reports how many entries wait, and nothing while both queues are empty.
TEST_F(ResourceLoaderTest, BeginFrameReportsTheQueuedCountOnlyWhileEntriesWait) {
    std::vector<int> reports;
    loader_.SetQueueStatisticsSink([&reports](int queued) { reports.push_back(queued); });
    loader_.BeginFrame();
    auto a = Make("a.bin");
    auto b = Make("b.bin");
    loader_.RequestLoad(a.get(), 0, false);
    loader_.RequestLoad(b.get(), 1, false);
    loader_.BeginFrame();
    loader_.ClearQueues();
    loader_.BeginFrame();
    // The first and third frames find both queues empty and report nothing. The second counts one
    // entry in each queue, which gives the single 2.
    EXPECT_EQ(reports, std::vector<int>{2});
}

TEST_F(ResourceLoaderTest, PriorityOneIsServedFirstAndRequeuesKeepTheirPlace) {
    LoadLog log;
    auto a = Make("a.bin", &log);
    auto b = Make("b.bin", &log);
    auto c = Make("c.bin", &log);
    auto d = Make("d.bin", &log);
    loader_.RequestLoad(a.get(), 0, false);
    loader_.RequestLoad(b.get(), 1, false);
    loader_.RequestLoad(c.get(), 0, false);
    loader_.RequestLoad(d.get(), 1, false);
    loader_.RequestLoad(a.get(), 1, true); // stays first in the priority 0 queue, gains the flag
    // A repeated request adds no second entry, so the counts below stay at two each.
    loader_.RequestLoad(b.get(), 1, false);
    EXPECT_EQ(loader_.GetQueueCount(0), 2u);
    EXPECT_EQ(loader_.GetQueueCount(1), 2u);
    // No thread is started here, so ProcessOne loads on this thread and the order is exact. It
    // returns false once both queues are empty: b and d leave the priority 1 queue first, then a
    // and c in the order they were first requested.
    while (loader_.ProcessOne()) {
    }
    EXPECT_EQ(log.Get(), (std::vector<std::string>{"b.bin", "d.bin", "a.bin", "c.bin"}));
    EXPECT_EQ(a->dependencyRequests, 1);
    EXPECT_EQ(b->dependencyRequests, 0);
    EXPECT_EQ(a->content, "bytes of a.bin");
    EXPECT_EQ(a->GetLoadState(), ResourceLoadState::Loaded);

    // Loaded: marked used and asked for its dependencies at once, never queued.
    const uint64_t stamp = a->GetUseStamp();
    loader_.RequestLoad(a.get(), 1, true);
    EXPECT_EQ(a->dependencyRequests, 2);
    EXPECT_GT(a->GetUseStamp(), stamp);
    EXPECT_FALSE(a->IsQueued());
    EXPECT_EQ(a->loads, 1);
}

TEST_F(ResourceLoaderTest, TouchLoadsAndRetriesSoftFailuresEvery61Frames) {
    auto partial = Make("partial.bin");
    partial->result = ResourceLoadResult::Partial;
    auto invalid = Make("invalid.bin");
    // A value outside the named results: it is reported as invalid data and counts as a failure.
    invalid->result = static_cast<ResourceLoadResult>(7);
    LogCapture capture;

    gFrame = 0;
    partial->Touch();
    invalid->Touch();
    EXPECT_EQ(partial->loads, 1);
    EXPECT_EQ(partial->failures, 0); // partly initialised is kept
    EXPECT_TRUE(capture.Contains("Couldn't fully initialize resource 'partial.bin'"));
    EXPECT_TRUE(capture.Contains("Couldn't initialize resource 'invalid.bin'  (invalid data)"));
    EXPECT_EQ(invalid->failures, 1);

    // The wait is measured from the last attempt, not from frame 0. After the load at frame 0,
    // frame 60 is too early and 61 retries; after that one, 121 is again 60 frames on and 122
    // retries.
    gFrame = 60;
    partial->Touch();
    EXPECT_EQ(partial->loads, 1);
    gFrame = 61;
    partial->Touch();
    EXPECT_EQ(partial->loads, 2);
    // The retry released the partly initialised data of the first load.
    EXPECT_EQ(partial->releases, 1);
    gFrame = 121;
    partial->Touch();
    EXPECT_EQ(partial->loads, 2);
    gFrame = 122;
    partial->Touch();
    EXPECT_EQ(partial->loads, 3);
    EXPECT_EQ(partial->GetLastFrameUsed(), 122u);

    gFrame = 1000;
    invalid->Touch();
    EXPECT_EQ(invalid->loads, 1); // never retried
    EXPECT_EQ(invalid->GetLoadState(), ResourceLoadState::Loaded);
}

TEST_F(ResourceLoaderTest, FailedLoadsAreLoggedAndHandedToTheResource) {
    TempDir documents;
    // The loader writes resourceList.txt to the folder this variable names, so pointing it at a
    // temporary directory keeps the list apart from that of other tests.
    ASSERT_EQ(setenv("OSKAVARDEN_DOCUMENTS", documents.path().c_str(), 1), 0);
    LogCapture capture;
    TestResource missing("no/such/file.bin");
    missing.SetLoader(&loader_);
    // Set beforehand to show that a missing file leaves the result untouched. Load is never called
    // in that case, yet the state still becomes Loaded.
    missing.SetLoadResult(ResourceLoadResult::Partial);
    missing.Touch();
    EXPECT_TRUE(capture.Contains("Couldn't load resource 'no/such/file.bin' (file not found)"));
    EXPECT_EQ(missing.failures, 1);
    EXPECT_EQ(missing.loads, 0);
    EXPECT_EQ(missing.GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(missing.GetLoadResult(), ResourceLoadResult::Partial); // left as it was

    TestResource unnamed("");
    unnamed.SetLoader(&loader_);
    loader_.LoadNow(&unnamed);
    EXPECT_EQ(unnamed.failures, 1);

    auto memory = Make("memory.bin");
    memory->result = ResourceLoadResult::OutOfMemory;
    auto quiet = Make("quiet.bin");
    quiet->result = ResourceLoadResult::Failed;
    // Drops the earlier messages, so the checks below see only these two loads. OutOfMemory is
    // logged by the loader, while Failed is passed to OnLoadFailed without a message.
    capture.Clear();
    loader_.LoadNow(memory.get());
    loader_.LoadNow(quiet.get());
    EXPECT_TRUE(capture.Contains("Couldn't initialize resource 'memory.bin'  (out of memory)"));
    EXPECT_FALSE(capture.Contains("quiet.bin"));
    EXPECT_EQ(memory->failures, 1);
    EXPECT_EQ(quiet->failures, 1);

    // Unload releases the data and clears result and stamp.
    memory->Unload();
    EXPECT_EQ(memory->GetLoadState(), ResourceLoadState::NotLoaded);
    EXPECT_EQ(memory->GetLoadResult(), ResourceLoadResult::Success);
    EXPECT_EQ(memory->GetUseStamp(), 0u);
    EXPECT_EQ(memory->releases, 1);

    // Every load from a file is listed in the documents folder.
    EXPECT_EQ(Testing::ReadFile(documents.path() / "resourceList.txt"), "memory.bin\nquiet.bin\n");
    unsetenv("OSKAVARDEN_DOCUMENTS");
}

TEST_F(ResourceLoaderTest, TheResourceListNamesEachFileOnceHoweverOftenTheGameStarts) {
    TempDir documents;
    ASSERT_EQ(setenv("OSKAVARDEN_DOCUMENTS", documents.path().c_str(), 1), 0);
    // A list grown by earlier starts, each of which listed its files again.
    WriteFile(documents.path() / "resourceList.txt", "a.bin\nb.bin\na.bin\nb.bin\na.bin\n");
    // Each pass stands for one start of the game with a fresh loader, which replaces the fixture's
    // loader set by Make. The reload after Unload must not add a second a.bin either. The old
    // duplicates collapse to their first places and c.bin is appended once.
    for (int start = 0; start < 3; ++start) {
        ResourceLoader loader;
        auto a = Make("a.bin");
        auto c = Make("c.bin");
        a->SetLoader(&loader);
        c->SetLoader(&loader);
        loader.LoadNow(a.get());
        loader.LoadNow(c.get());
        a->Unload();
        loader.LoadNow(a.get());
    }
    EXPECT_EQ(Testing::ReadFile(documents.path() / "resourceList.txt"), "a.bin\nb.bin\nc.bin\n");
    unsetenv("OSKAVARDEN_DOCUMENTS");
}

TEST_F(ResourceLoaderTest, FencesPassWhenTheirEntriesAreDealtWith) {
    EXPECT_TRUE(loader_.IsFencePassed(loader_.AddFence())); // empty queue

    std::vector<std::unique_ptr<TestResource>> resources;
    for (int i = 0; i < 3; ++i) {
        resources.push_back(Make("f" + std::to_string(i) + ".bin"));
        loader_.RequestLoad(resources.back().get(), 1, false);
    }
    const uint32_t fence = loader_.AddFence();
    // The fence covers the three entries queued before it, so it must still hold before each step
    // and pass only after the third.
    for (int step = 0; step < 3; ++step) {
        EXPECT_FALSE(loader_.IsFencePassed(fence)) << step;
        EXPECT_TRUE(loader_.ProcessOne());
    }
    EXPECT_TRUE(loader_.IsFencePassed(fence));

    // Entries taken out by other means also let the fence pass.
    struct Case {
        const char* name;
        std::function<void(ResourceLoader&, std::vector<std::unique_ptr<TestResource>>&)> takeOut;
    };
    const Case cases[] = {
        {"LoadNow",
         [](ResourceLoader& loader, auto& list) {
             for (auto& r : list) {
                 loader.LoadNow(r.get());
             }
         }},
        {"RemoveFromQueue",
         [](ResourceLoader& loader, auto& list) {
             for (auto& r : list) {
                 loader.RemoveFromQueue(r.get());
             }
         }},
        {"ClearQueues", [](ResourceLoader& loader, auto&) { loader.ClearQueues(); }},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<TestResource>> queued;
        for (int i = 0; i < 3; ++i) {
            // The case name goes into the file names, so each case queues resources of its own on
            // the shared loader.
            queued.push_back(Make(std::string(c.name) + std::to_string(i) + ".bin"));
            loader_.RequestLoad(queued.back().get(), 1, false);
        }
        const uint32_t placed = loader_.AddFence();
        EXPECT_FALSE(loader_.IsFencePassed(placed)) << c.name;
        c.takeOut(loader_, queued);
        EXPECT_TRUE(loader_.IsFencePassed(placed)) << c.name;
    }
}

TEST_F(ResourceLoaderTest, TheThreadLoadsEverythingOnceWhileOthersLoadTheSameResources) {
    // Each resource queues a dependency from inside its load, and each dependency a leaf, so
    // loads take the queue lock while they hold their own lock; meanwhile the main thread
    // needs the same resources and dependencies at once.
    constexpr int kCount = 60;
    std::vector<std::unique_ptr<TestResource>> resources;
    std::vector<std::unique_ptr<TestResource>> dependencies;
    std::vector<std::unique_ptr<TestResource>> leaves;
    for (int i = 0; i < kCount; ++i) {
        resources.push_back(Make("t" + std::to_string(i) + ".bin"));
        dependencies.push_back(Make("dep" + std::to_string(i) + ".bin"));
        leaves.push_back(Make("leaf" + std::to_string(i) + ".bin"));
        resources.back()->loadTimeRequests.push_back(dependencies.back().get());
        resources.back()->dependencies.push_back(dependencies.back().get());
        dependencies.back()->loadTimeRequests.push_back(leaves.back().get());
        // Every odd dependency sleeps for 1 ms, which varies how the two threads meet.
        dependencies.back()->delay = std::chrono::milliseconds(i % 2);
    }
    loader_.SetSingleProcessorMode(false);
    loader_.Start();
    for (auto& resource : resources) {
        loader_.RequestLoad(resource.get(), 1, true);
    }
    const uint32_t fence = loader_.AddFence();
    // The loader's thread serves the queue from the front while this loop starts at the back, so
    // they meet somewhere in between. Wherever that is, Touch may return only when the resource is
    // loaded, even if the other thread is busy with it.
    for (int i = kCount - 1; i >= 0; --i) {
        dependencies[i]->Touch();
        resources[i]->Touch();
        EXPECT_TRUE(resources[i]->IsLoaded());
        EXPECT_TRUE(dependencies[i]->IsLoaded());
    }
    EXPECT_TRUE(WaitFor([&] { return loader_.IsFencePassed(fence); }));
    // Leaves are queued from inside the dependencies' loads, possibly after the fence was placed,
    // and nothing touches them here. The fence therefore says nothing about them and they need a
    // wait of their own.
    EXPECT_TRUE(WaitFor([&] {
        for (auto& leaf : leaves) {
            if (leaf->GetLoadState() != ResourceLoadState::Loaded) {
                return false;
            }
        }
        return true;
    }));
    // With the thread ended, the counters are final and content can be read without a race. Each
    // dependency was wanted by its resource's load, by the dependency request and by Touch, and
    // must still have been loaded once.
    loader_.Stop();
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(resources[i]->loads, 1) << i;
        EXPECT_EQ(dependencies[i]->loads, 1) << i;
        EXPECT_EQ(leaves[i]->loads, 1) << i;
        EXPECT_EQ(resources[i]->content, "bytes of t" + std::to_string(i) + ".bin");
    }
}

TEST_F(ResourceLoaderTest, RemovingAResourceInTheThreadsHandsWaitsForItsLoad) {
    auto slow = Make("slow.bin");
    // Keeps the load going long enough for the checks below to run while the state is still
    // Loading. The entry has left the queue by then, so the queue count alone cannot show that
    // work remains.
    slow->delay = std::chrono::milliseconds(100);
    loader_.Start();
    loader_.RequestLoad(slow.get(), 1, false);
    ASSERT_TRUE(WaitFor([&] { return slow->GetLoadState() == ResourceLoadState::Loading; }));
    EXPECT_EQ(loader_.GetQueueCount(1), 0u);
    EXPECT_FALSE(loader_.IsIdle()) << "a resource in the thread's hands is still loading";
    // Blocks until the load in progress is over, which is why the state can be checked right after
    // it without WaitFor.
    loader_.RemoveFromQueue(slow.get());
    EXPECT_TRUE(loader_.IsIdle());
    // The manager may now release or delete it: the loader is done with it.
    EXPECT_EQ(slow->GetLoadState(), ResourceLoadState::Loaded);
    EXPECT_EQ(slow->loads, 1);
    loader_.Stop();
}

TEST_F(ResourceLoaderTest, IsIdleOnlyWithBothQueuesEmptyAndNothingInHand) {
    EXPECT_TRUE(loader_.IsIdle());
    auto low = Make("low.bin");
    auto high = Make("high.bin");
    loader_.RequestLoad(low.get(), 0, false);
    EXPECT_FALSE(loader_.IsIdle());
    loader_.RequestLoad(high.get(), 1, false);
    // Takes the priority 1 entry, so the priority 0 one alone keeps the loader from being idle.
    EXPECT_TRUE(loader_.ProcessOne());
    EXPECT_FALSE(loader_.IsIdle());
    EXPECT_TRUE(loader_.ProcessOne());
    EXPECT_TRUE(loader_.IsIdle());
}

TEST_F(ResourceLoaderTest, APausedLoaderTakesNothingAndServesTheQueueOnceThePauseEnds) {
    // The thread decides whether it is paused where it takes from the queue, under the queue lock,
    // so a serve that starts once the pause has begun leaves the queue as it is.
    auto queued = Make("paused.bin");
    loader_.RequestLoad(queued.get(), 1, false);
    // The pause is static and holds for every loader. The outcomes are kept in locals and the
    // pause is ended before they are checked.
    ResourceLoader::SetPaused(true);
    const bool tookWhilePaused = loader_.ProcessOne();
    const uint32_t leftWhilePaused = loader_.GetQueueCount(1);
    ResourceLoader::SetPaused(false);
    EXPECT_FALSE(tookWhilePaused);
    EXPECT_EQ(leftWhilePaused, 1u);
    EXPECT_EQ(queued->loads, 0);
    EXPECT_TRUE(loader_.ProcessOne());
    EXPECT_EQ(queued->loads, 1);

    // On the thread: what was queued during a pause is loaded when it ends, with no other request
    // to wake the thread.
    auto later = Make("later.bin");
    loader_.Start();
    ResourceLoader::SetPaused(true);
    loader_.RequestLoad(later.get(), 0, false);
    // Gives the running thread time to take the entry if the pause did not hold it back.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int loadsWhilePaused = later->loads;
    ResourceLoader::SetPaused(false);
    EXPECT_EQ(loadsWhilePaused, 0);
    EXPECT_TRUE(WaitFor([&] { return later->GetLoadState() == ResourceLoadState::Loaded; }));
    loader_.Stop();
}

TEST_F(ResourceLoaderTest, StopEndsAnIdleThread) {
    loader_.Start();
    auto resource = Make("idle.bin");
    loader_.RequestLoad(resource.get(), 0, false);
    EXPECT_TRUE(WaitFor([&] { return resource->GetLoadState() == ResourceLoadState::Loaded; }));
    // The only entry is loaded, so the thread has nothing left to serve; Stop has to end it
    // without a further request, or the test would not return.
    loader_.Stop();
    EXPECT_EQ(resource->loads, 1);
}

} // namespace
} // namespace GAME
