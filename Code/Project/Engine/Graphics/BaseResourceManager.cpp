/*
 * Hands out named resources by reference count and frees them in stages. The last release only
 * queues a name, and PurgeUnused destroys the object once the unload delay has passed; ReloadAll
 * and TrimMemory instead drop a resource's data and keep its entry, so pointers held by callers
 * stay valid. Each manager guards its entries and queue with its own lock, while the reload state
 * is shared by all managers. Through that state the thread that calls WaitAtFrameBoundary reports
 * finished frames and is held back during a blocking reload. The watcher at the end keeps a list
 * of managers and turns free memory into an idle limit.
 */
#include "Engine/Graphics/BaseResourceManager.h"

#include "Engine/Resources/Resource.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Utility/Log.h"
#include "Utility/Threads/Event.h"
#include "Utility/Threads/Thread.h"
#include "Utility/Time/Timer.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace GAME {

namespace {

/// The reload state shared by every manager.
struct ReloadState {
    CriticalSection lock;
    // Depth of nested reload blocks, guarded by lock. reloadEvent is reset when it leaves 0 and
    // set when it returns to 0.
    int32_t blockCount = 0;
    Event reloadEvent{true};
    Event frameEvent{false};
    /// Resources whose use stamp is at most this are no longer used by a frame in flight.
    std::atomic<uint64_t> completedStamp{0};
};

ReloadState& GetReloadState() {
    static ReloadState state;
    return state;
}

// Taking the resource's lock and letting it go again blocks until its present holder, such as a
// load in progress, has released it.
void WaitWhileLoading(Resource& resource) {
    if (resource.GetLoadState() == ResourceLoadState::Loading) {
        resource.Lock();
        resource.Unlock();
    }
}

void UnloadThroughLoader(ResourceLoader* loader, Resource& resource) {
    if (loader != nullptr) {
        loader->UnloadResource(&resource);
    } else {
        resource.Unload();
    }
}

} // namespace

// Blocks nest: after two raises the first lowering leaves the count at 1 and frames stay held, and
// the second sets the event. A lowering without a raise is ignored, so the count cannot go
// negative.
void SetResourceReloadBlock(bool raise) {
    ReloadState& state = GetReloadState();
    CriticalSectionLock guard(state.lock);
    if (raise) {
        if (state.blockCount++ == 0) {
            state.reloadEvent.Reset();
        }
    } else if (state.blockCount > 0) {
        if (--state.blockCount == 0) {
            state.reloadEvent.Set();
        }
    }
}

void WaitAtFrameBoundary() {
    ReloadState& state = GetReloadState();
    // Everything used before this point belongs to a frame that has ended.
    state.completedStamp.store(CurrentUseStamp(), std::memory_order_release);
    // Set after the stamp is stored, so that a ReloadAll woken by it reads the new stamp. The wait
    // comes last: a frame thread held by a reload has already reported its finished frame.
    state.frameEvent.Set();
    state.reloadEvent.Wait();
}

BaseResourceManager::BaseResourceManager(ResourceLoader* loader) : loader_(loader) {
    entries_.max_load_factor(1.0f);
}

// DestroyAll still calls the loader, so a loader given to the constructor must outlive the
// manager.
BaseResourceManager::~BaseResourceManager() {
    DestroyAll();
}

// The manager keeps ownership of the returned object; each call adds one reference, to be given
// back with ReleaseResource.
Resource* BaseResourceManager::GetResource(const std::string& name) {
    CriticalSectionLock guard(lock_);
    auto found = entries_.find(name);
    if (found != entries_.end()) {
        ResourceEntry& entry = found->second;
        // An entry without references is waiting in the purge queue. Its name has to leave the
        // queue, or a later release would queue it a second time behind the outdated node.
        if (entry.references == 0) {
            auto node = std::find(pending_.begin(), pending_.end(), name);
            if (node != pending_.end()) {
                pending_.erase(node);
            }
        }
        ++entry.references;
        return entry.resource.get();
    }
    std::unique_ptr<Resource> resource = CreateResource(name);
    resource->SetLoader(loader_);
    Resource* result = resource.get();
    entries_.emplace(name, ResourceEntry{1, 0, std::move(resource)});
    return result;
}

void BaseResourceManager::ReleaseResource(Resource* resource) {
    if (resource == nullptr) {
        return;
    }
    CriticalSectionLock guard(lock_);
    // The entry is found by the resource's file name, which must therefore equal the name it was
    // requested under. A resource that is unknown or already at 0 references is ignored.
    auto found = entries_.find(resource->GetFileName());
    if (found == entries_.end() || found->second.references <= 0) {
        return;
    }
    ResourceEntry& entry = found->second;
    if (--entry.references == 0) {
        entry.releaseTime = SystemTimer::CurrentTime();
        if (loader_ != nullptr) {
            loader_->RemoveFromQueue(resource);
        }
        // Appending keeps the queue in order of release, which PurgeUnused relies on.
        pending_.push_back(found->first);
    }
}

void BaseResourceManager::PurgeUnused() {
    CriticalSectionLock guard(lock_);
    while (!pending_.empty()) {
        auto found = entries_.find(pending_.front());
        if (found != entries_.end()) {
            ResourceEntry& entry = found->second;
            if (SystemTimer::ReadClock() - entry.releaseTime <= unloadDelay_) {
                // The front was released first, so the names behind it have waited no longer and
                // the pass can end. With a delay of 50, a resource released at 100 stays at 150
                // and may go at 151.
                return;
            }
            // Erasing the entry deletes the object, so a load still working on it has to finish
            // first.
            WaitWhileLoading(*entry.resource);
            if (entry.references == 0) {
                if (loader_ != nullptr) {
                    loader_->RemoveFromQueue(entry.resource.get());
                }
                entries_.erase(found);
            }
        }
        pending_.pop_front();
    }
}

bool BaseResourceManager::ReloadAll(bool block) {
    ReloadState& state = GetReloadState();
    if (loader_ != nullptr) {
        loader_->ClearQueues();
    }
    if (block) {
        SetResourceReloadBlock(true);
    }
    if (Thread::IsMainThread()) {
        // The main thread is between its frames here, so nothing it used is still in flight.
        state.completedStamp.store(CurrentUseStamp(), std::memory_order_release);
    }
    // The names are copied because the lock is taken anew for each resource; entries may come and
    // go in between, and a name that has vanished is passed over.
    std::vector<std::string> names;
    {
        CriticalSectionLock guard(lock_);
        names.reserve(entries_.size());
        for (const auto& [name, entry] : entries_) {
            names.push_back(name);
        }
    }
    bool skipped = false;
    for (const std::string& name : names) {
        CriticalSectionLock guard(lock_);
        auto found = entries_.find(name);
        if (found == entries_.end()) {
            continue;
        }
        Resource& resource = *found->second.resource;
        if (block) {
            while (resource.GetUseStamp() > state.completedStamp.load(std::memory_order_acquire)) {
                lock_.Leave();
                state.frameEvent.Wait();
                state.frameEvent.Reset();
                lock_.Enter();
            }
        }
        // A resource stamped 12 while frames up to 10 have completed may still be in use. Without
        // blocking it is left loaded, and the answer becomes false so that the caller knows the
        // reload was incomplete.
        if (state.completedStamp.load(std::memory_order_acquire) >= resource.GetUseStamp()) {
            UnloadThroughLoader(loader_, resource);
        } else {
            skipped = true;
        }
    }
    if (block) {
        SetResourceReloadBlock(false);
    }
    return !skipped;
}

// References do not matter here: a resource still held by callers loses its data too when it has
// been idle long enough, but keeps its entry.
void BaseResourceManager::TrimMemory(uint32_t idleFrames) {
    CriticalSectionLock guard(lock_);
    const uint32_t now = CurrentFrameNumber();
    for (auto& [name, entry] : entries_) {
        Resource& resource = *entry.resource;
        WaitWhileLoading(resource);
        // A failed load mostly holds no more than what stands in for its data, so unloading it
        // frees nothing; it would load again at its next use, open its file and log its failure
        // again, as often as the trim came round. Such a load is left as the loader left it,
        // retried only as the resource's own use allows. One that kept data of its own (a
        // flip-book's frames before the one that failed) is trimmed like a load that succeeded,
        // since its memory counts towards the budget.
        if (resource.GetLoadState() != ResourceLoadState::Loaded ||
            (resource.HasLoadFailed() && !resource.KeepsDataOfFailedLoad())) {
            continue;
        }
        const uint32_t lastUsed = resource.GetLastFrameUsed();
        // The first test keeps the unsigned subtraction from wrapping when the resource was used
        // in a frame later than now. With idleFrames 1 at frame 100, one last used in frame 99
        // stays and one from frame 98 is unloaded.
        if (now > lastUsed && now - lastUsed > idleFrames) {
            UnloadThroughLoader(loader_, resource);
        }
    }
}

// Makes a single pass that spares whatever was used in this frame or the last, so usage can remain
// above the budget afterwards.
void BaseResourceManager::EnforceBudget() {
    if (GetMemoryUsed() > memoryBudget_) {
        TrimMemory(1);
    }
}

// The totals are atomics changed without taking lock_. Relaxed order is enough, as no other data
// is published through them.
void BaseResourceManager::AddLoadedResource(uint32_t bytes) {
    loadedBytes_.fetch_add(bytes, std::memory_order_relaxed);
    loadedCount_.fetch_add(1, std::memory_order_relaxed);
}

// Pass the same byte count that was added, or the total drifts. With counted false only the bytes
// are taken off and the number of loaded resources stays.
void BaseResourceManager::RemoveLoadedResource(uint32_t bytes, bool counted) {
    loadedBytes_.fetch_sub(bytes, std::memory_order_relaxed);
    if (counted) {
        loadedCount_.fetch_sub(1, std::memory_order_relaxed);
    }
}

int32_t BaseResourceManager::GetReferenceCount(const std::string& name) const {
    CriticalSectionLock guard(lock_);
    auto found = entries_.find(name);
    return found != entries_.end() ? found->second.references : 0;
}

bool BaseResourceManager::Contains(const std::string& name) const {
    CriticalSectionLock guard(lock_);
    return entries_.count(name) != 0;
}

size_t BaseResourceManager::GetPendingCount() const {
    CriticalSectionLock guard(lock_);
    return pending_.size();
}

// Destroys every resource, referenced or not, so pointers from GetResource are invalid afterwards.
// True means that at least one was still referenced.
bool BaseResourceManager::DestroyAll() {
    CriticalSectionLock guard(lock_);
    bool reported = false;
    for (const auto& [name, entry] : entries_) {
        if (entry.references != 0) {
            Log(LogLevel::Detail, "Resource not unloaded '%s' (%d references)", name, entry.references);
            reported = true;
        }
    }
    for (auto& [name, entry] : entries_) {
        if (loader_ != nullptr) {
            // Taken off the loader's queue before the object is deleted, so that no queued request
            // is left pointing at it.
            loader_->RemoveFromQueue(entry.resource.get());
        }
        entry.resource.reset();
    }
    entries_.clear();
    pending_.clear();
    return reported;
}

// Managers are neither owned nor checked for duplicates: one added twice is listed twice, and
// RemoveManager takes out one listing per call.
void ResourceMemoryWatcher::AddManager(BaseResourceManager* manager) {
    managers_.push_back(manager);
}

void ResourceMemoryWatcher::RemoveManager(BaseResourceManager* manager) {
    auto found = std::find(managers_.begin(), managers_.end(), manager);
    if (found != managers_.end()) {
        managers_.erase(found);
    }
}

bool ResourceMemoryWatcher::HasManager(const BaseResourceManager* manager) const {
    return std::find(managers_.begin(), managers_.end(), manager) != managers_.end();
}

uint32_t ResourceMemoryWatcher::IdleFrameLimit(uint32_t freeBytes) {
    if (freeBytes >= kPlentyOfMemory) {
        return 0;
    }
    if (freeBytes >= kLowMemory) {
        return kIdleFramesWhenShort;
    }
    // The limit shrinks with the free memory and the fraction is cut off: 1,000,000 bytes give
    // 2.30 + 2.0, so 4 frames, and 0 bytes give 2.
    return static_cast<uint32_t>(static_cast<double>(freeBytes) * 2.304713e-6 + 2.0);
}

} // namespace GAME
