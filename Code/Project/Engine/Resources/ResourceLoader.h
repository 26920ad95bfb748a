// Loads resources in the background on one worker thread. Callers queue resources in two FIFO
// queues (priority 1 is always served before priority 0); a thread that needs a resource at
// once loads it itself (LoadNow). Numbered fences tell the region loader when everything that
// was in the priority 1 queue at a given moment has been dealt with. Owned by the engine;
// RequestLoad, LoadNow, the queue operations and the fences may be called from any thread,
// BeginFrame from the main thread only.
#pragma once

#include "Utility/Threads/CriticalSection.h"
#include "Utility/Threads/Event.h"
#include "Utility/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace GAME {

class File;
class Resource;
class ResourceLoader;

/// A resource waiting in one of the loader's queues.
struct ResourceQueueEntry {
    bool withDependencies = false;
    Resource* resource = nullptr;
};

/// How busy the loader is; in single-processor mode its thread priority follows it.
enum class ResourceWorkLoad : int32_t { None = 0, Low = 1, High = 2 };

/// The loader's worker: waits for the wake-up event, then serves the queues until both are empty.
class ResourceLoaderThread : public Thread {
public:
    explicit ResourceLoaderThread(ResourceLoader* loader) : loader_(loader) {}
    ~ResourceLoaderThread() override;

    void RequestStop() { stopRequested_.store(true, std::memory_order_release); }
    bool IsStopRequested() const { return stopRequested_.load(std::memory_order_acquire); }

protected:
    void Run() override;

private:
    ResourceLoader* loader_;
    std::atomic<bool> stopRequested_{false};
};

class ResourceLoader {
public:
    static constexpr int kPriorityCount = 2;
    /// More priority 1 entries than this make the work load high.
    static constexpr uint32_t kHighLoadQueueLength = 20;
    /// A resource whose load failed softly is retried after this many frames at the earliest.
    static constexpr uint32_t kRetryFrames = 61;

    ResourceLoader();
    ~ResourceLoader();
    ResourceLoader(const ResourceLoader&) = delete;
    ResourceLoader& operator=(const ResourceLoader&) = delete;

    void SetSingleProcessorMode(bool on) { singleProcessorMode_ = on; }
    bool IsSingleProcessorMode() const { return singleProcessorMode_; }
    /// Starts the thread and gives it the priority of the current work load.
    void Start();
    /// Stops and joins the thread.
    void Stop();

    /// Queues a load (priority 0 or 1). A null resource is ignored; a loaded one is only marked
    /// used (and asked for its dependencies); one being loaded is left alone; one already
    /// queued keeps its queue and place and only gains the dependencies flag.
    void RequestLoad(Resource* resource, int priority, bool withDependencies);
    /// Loads the resource on the calling thread, unless it is loaded already.
    void LoadNow(Resource* resource);
    /// Takes the resource out of its queue; when the loader thread has it in hand, waits until
    /// that load has ended.
    void RemoveFromQueue(Resource* resource);
    void ClearQueues();
    void UnloadResource(Resource* resource);

    /// Places a fence behind what is now in the priority 1 queue and answers its number.
    uint32_t AddFence();
    /// True once everything that was in the priority 1 queue at the fence has been dealt with.
    bool IsFencePassed(uint32_t fence);

    /// Pauses (true) or resumes (false) background loading in every loader; pauses nest. While
    /// paused the loader thread takes nothing from its queues; loads at once (LoadNow) still run.
    /// Any thread.
    static void SetPaused(bool pause);
    static bool IsPaused();

    /// Once per frame on the main thread: lets the loader work on a single processor and shows
    /// the queue length in the statistics display.
    void BeginFrame();
    /// Where BeginFrame reports the number of queued entries when any wait; the engine hands in
    /// its statistics display, which shows them while the graphics statistics are on.
    void SetQueueStatisticsSink(std::function<void(int queued)> sink) { queueStatisticsSink_ = std::move(sink); }

    /// Serves one queued entry on the loader thread; false when both queues were empty, or when
    /// loading is paused, which takes nothing.
    bool ProcessOne();
    /// Loads a resource; the caller holds the resource's lock.
    void LoadResource(Resource* resource);

    /// Number of entries waiting in a queue (0 or 1).
    uint32_t GetQueueCount(int priority) const;
    /// True when both queues are empty and the thread has no resource in hand: an entry leaves
    /// its queue before its load starts, so the counts alone miss the load under way.
    bool IsIdle() const;
    ResourceWorkLoad GetWorkLoad() const;

private:
    friend class ResourceLoaderThread;

    static ResourceWorkLoad WorkLoadFor(uint32_t priority0Count, uint32_t priority1Count);
    int ThreadPriorityFor(ResourceWorkLoad level) const;
    /// Recomputes the work load under the queue lock and sets the thread's priority on a change.
    void UpdateWorkLoadLocked();
    void RemoveFromQueueLocked(Resource* resource);
    void TickFences();
    void LoadFromFile(Resource* resource, File& file);
    void WriteResourceListEntry(const Resource& resource);
    /// Opens the list for appending and learns the names it holds.
    void OpenResourceList(const std::string& path);

    bool singleProcessorMode_ = true;
    std::function<void(int)> queueStatisticsSink_;
    std::list<ResourceQueueEntry> queues_[kPriorityCount];
    uint32_t queueCounts_[kPriorityCount] = {0, 0};
    CriticalSection fenceLock_;
    mutable CriticalSection queueLock_;
    std::unique_ptr<ResourceLoaderThread> thread_;
    uint32_t fenceCounter_ = 0;
    std::map<uint32_t, int32_t> fences_;
    Event wakeUp_{false};
    ResourceWorkLoad workLoad_ = ResourceWorkLoad::None;
    /// The entry the loader thread has taken off a queue and not finished yet.
    Resource* processing_ = nullptr;
    std::atomic<std::thread::id> loaderThreadId_{};
    CriticalSection listLock_;
    std::FILE* resourceList_ = nullptr;
    /// The names the resource list holds: each is written once, so the list says which files the
    /// game loads and stays as long as that, however often the game starts.
    std::set<std::string> listedResources_;
};

} // namespace GAME
