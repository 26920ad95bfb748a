// The base of every loadable asset: textures, fonts, meshes, shader sets, animations, effects and
// sounds. A resource is created and owned by its resource manager, loaded by the ResourceLoader
// (in the background or at once on the thread that needs it) and unloaded by the manager when it
// has not been used for a while. The load state, stamps and result may be read from any thread;
// a load holds the resource's own lock from start to end.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace GAME {

class File;
class ResourceLoader;
class BaseResourceManager;
struct ResourceQueueEntry;

enum class ResourceLoadState : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2 };

/// What `Resource::Load` answers. Values above `Failed` all mean invalid data.
enum class ResourceLoadResult : int32_t { Success = 0, Partial = 1, OutOfMemory = 2, Failed = 3, InvalidData = 4 };

/// Source of the engine's frame number, the system's notion of "now" for resources. Installed
/// by the engine at start-up; until then every frame number reads 0.
using FrameNumberSource = uint32_t (*)();
void SetFrameNumberSource(FrameNumberSource source);
uint32_t CurrentFrameNumber();

/// The last value the process-wide use counter handed out (see `Resource::MarkUsed`).
uint64_t CurrentUseStamp();

class Resource {
public:
    Resource(BaseResourceManager* manager, std::string fileName);
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    /// Queues loads of the resources this one depends on. The base has none.
    virtual void RequestDependencies() {}
    /// How many bytes from the start of the opened file are mapped for loading.
    virtual uint32_t GetLoadSize(File* file);
    /// Builds the resource from the mapped bytes (null when the count is 0).
    virtual ResourceLoadResult Load(const uint8_t* bytes, uint32_t count) = 0;
    /// Called after a failed load and after a missing file.
    virtual void OnLoadFailed() {}
    /// False when the name stands for no file: such a resource loads empty, with no file opened.
    virtual bool NamesFile() const { return true; }
    /// Frees what `Load` built.
    virtual void ReleaseData() = 0;
    /// True when a failed load left data of the resource's own that unloading frees, beside what
    /// stands in for the rest. The base keeps none.
    virtual bool KeepsDataOfFailedLoad() const { return false; }
    virtual uint32_t GetLastFrameUsed() const { return lastFrameUsed_.load(std::memory_order_relaxed); }
    /// Text for memory statistics; empty in the base.
    virtual std::string GetMemoryText() const { return {}; }
    /// Writes the name, load state and last frame used to the engine log.
    virtual void DumpDebugInfo() const;

    const char* GetFileName() const { return fileName_.c_str(); }
    BaseResourceManager* GetManager() const { return manager_; }
    void SetLoader(ResourceLoader* loader) { loader_ = loader; }
    ResourceLoader* GetLoader() const { return loader_; }

    /// The state as it is now, without waiting.
    ResourceLoadState GetLoadState() const { return loadState_.load(std::memory_order_acquire); }
    /// True when loaded; waits first for a load under way on another thread.
    bool IsLoaded();
    void Lock() { lock_.Enter(); }
    void Unlock() { lock_.Leave(); }
    /// Stores the state and marks the resource used.
    void SetLoadState(ResourceLoadState state);
    /// Stamps the current frame number and the next value of the process-wide use counter.
    void MarkUsed();

    /// Queue-entry link; guarded by the loader's queue lock.
    bool IsQueued() const { return queueEntry_ != nullptr; }
    ResourceQueueEntry* AttachedQueueEntry() const { return queueEntry_; }
    void AttachQueueEntry(ResourceQueueEntry* entry) { queueEntry_ = entry; }

    ResourceLoadResult GetLoadResult() const { return loadResult_.load(std::memory_order_acquire); }
    /// Whether the last load ended in `OnLoadFailed` (a missing file or a failed result): the
    /// resource then holds what that left, and only `Touch` may load it again.
    bool HasLoadFailed() const { return loadFailed_.load(std::memory_order_acquire); }
    void SetLoadFailed(bool failed) { loadFailed_.store(failed, std::memory_order_release); }
    void SetLoadResult(ResourceLoadResult result) { loadResult_.store(result, std::memory_order_release); }
    uint64_t GetUseStamp() const { return useStamp_.load(std::memory_order_relaxed); }

    /// Releases the data of a loaded resource (after waiting for a load under way).
    void Unload();
    /// Called by every accessor of the resource's data before use: marks it used, loads it at
    /// once when it is not loaded, and retries a load that ended partial, out of memory or failed
    /// every 61 frames at most (invalid data is not retried).
    void Touch();

private:
    std::string fileName_;
    ResourceLoader* loader_ = nullptr;
    BaseResourceManager* manager_;
    std::atomic<ResourceLoadState> loadState_{ResourceLoadState::NotLoaded};
    std::atomic<uint32_t> lastFrameUsed_{0};
    std::atomic<uint64_t> useStamp_{0};
    CriticalSection lock_;
    std::atomic<uint32_t> lastRetryFrame_{0}; ///< Touch runs on any thread
    std::atomic<ResourceLoadResult> loadResult_{ResourceLoadResult::Success};
    std::atomic<bool> loadFailed_{false};
    ResourceQueueEntry* queueEntry_ = nullptr;
};

} // namespace GAME
