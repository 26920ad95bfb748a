// The shared cache behind every kind of loadable asset (textures, fonts, shaders, meshes,
// animations, effects, sounds): one resource object per file name, counted references, a queue of
// unreferenced resources that are deleted only after a delay (so one released and asked for again
// a moment later survives), a memory budget, bulk unloading and a leak report at shutdown.
// Resources load and unload through the ResourceLoader; a manager only creates, counts, queues
// and deletes them. Every operation may be called from any thread: each manager's recursive lock
// guards its map and queue.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace GAME {

class RenderDevice;
class Resource;
class ResourceLoader;

class BaseResourceManager {
public:
    static constexpr uint32_t kDefaultMemoryBudget = 52428800;
    static constexpr int32_t kDefaultUnloadDelayMs = 1000;

    explicit BaseResourceManager(ResourceLoader* loader);
    /// Reports and deletes what is left (`DestroyAll`).
    virtual ~BaseResourceManager();
    BaseResourceManager(const BaseResourceManager&) = delete;
    BaseResourceManager& operator=(const BaseResourceManager&) = delete;

    /// A new, unloaded resource of the managed kind.
    virtual std::unique_ptr<Resource> CreateResource(const std::string& name) = 0;
    /// The resource of that name with one more reference, made when absent. Never null.
    virtual Resource* GetResource(const std::string& name);
    /// Trims once with the limit 1 when the memory used exceeds the budget.
    virtual void EnforceBudget();

    /// Drops one reference; null or an unreferenced resource does nothing.
    void ReleaseResource(Resource* resource);
    /// Deletes queued resources unreferenced for longer than the delay.
    void PurgeUnused();
    /// Unloads every resource so that it loads again when next used; true when none was skipped.
    /// With the block flag, the main loop is held at its frame boundary until it is done.
    bool ReloadAll(bool block);
    /// Unloads loaded resources not used for more than `idleFrames` frames, but for those whose
    /// load failed and kept no data of their own.
    void TrimMemory(uint32_t idleFrames);
    /// Reports every resource still referenced and deletes all; true when anything was reported.
    bool DestroyAll();

    /// The counters are atomic: resources report to them from the loader thread as they load
    /// and unload, while the main thread reads them for the budget and the statistics.
    uint32_t GetMemoryUsed() const { return memoryUsed_.load(std::memory_order_relaxed); }
    void AddMemoryUsed(uint32_t bytes) { memoryUsed_.fetch_add(bytes, std::memory_order_relaxed); }
    void SubtractMemoryUsed(uint32_t bytes) { memoryUsed_.fetch_sub(bytes, std::memory_order_relaxed); }
    void AddLoadedResource(uint32_t bytes);
    void RemoveLoadedResource(uint32_t bytes, bool counted);
    uint32_t GetLoadedBytes() const { return loadedBytes_.load(std::memory_order_relaxed); }
    int32_t GetLoadedCount() const { return loadedCount_.load(std::memory_order_relaxed); }
    void SetMemoryBudget(uint32_t bytes) { memoryBudget_ = bytes; }
    uint32_t GetMemoryBudget() const { return memoryBudget_; }
    void SetUnloadDelay(int32_t ms) { unloadDelay_ = ms; }
    ResourceLoader* GetLoader() const { return loader_; }

    /// Number of references held on the named resource; 0 when absent. For statistics.
    int32_t GetReferenceCount(const std::string& name) const;
    /// Whether the manager has an entry for the name (referenced or waiting to be deleted).
    bool Contains(const std::string& name) const;
    size_t GetPendingCount() const;

private:
    struct ResourceEntry {
        int32_t references = 0;
        int32_t releaseTime = 0;
        std::unique_ptr<Resource> resource;
    };

    uint32_t memoryBudget_ = kDefaultMemoryBudget;
    std::atomic<uint32_t> memoryUsed_{0};
    std::atomic<uint32_t> loadedBytes_{0};
    std::atomic<int32_t> loadedCount_{0};
    int32_t unloadDelay_ = kDefaultUnloadDelayMs;
    ResourceLoader* loader_;
    std::unordered_map<std::string, ResourceEntry> entries_;
    std::list<std::string> pending_;
    bool flag_ = true;
    mutable CriticalSection lock_;
};

/// Raises (true) or lowers (false) the process-wide reload block. While it is raised the main
/// loop waits at its frame boundary.
void SetResourceReloadBlock(bool raise);
/// Called once per frame by the engine and by the level loading thread between its steps: marks
/// the resources used so far as finished with, then waits while a reload block is raised.
void WaitAtFrameBoundary();

/// Trims the registered managers when the device reports little free texture memory. Owned by
/// the graphics engine; main thread.
class ResourceMemoryWatcher {
public:
    static constexpr uint32_t kPlentyOfMemory = 67108864;
    static constexpr uint32_t kLowMemory = 25165824;
    static constexpr uint32_t kIdleFramesWhenShort = 600;

    explicit ResourceMemoryWatcher(RenderDevice* device) : device_(device) {}

    void AddManager(BaseResourceManager* manager);
    void RemoveManager(BaseResourceManager* manager);
    bool HasManager(const BaseResourceManager* manager) const;
    RenderDevice* GetDevice() const { return device_; }
    void Update();
    /// The trimming rule for a given free memory: 0 means nothing is trimmed.
    static uint32_t IdleFrameLimit(uint32_t freeBytes);

private:
    RenderDevice* device_;
    std::list<BaseResourceManager*> managers_;
};

} // namespace GAME
