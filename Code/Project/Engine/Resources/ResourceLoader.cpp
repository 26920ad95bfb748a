#include "Engine/Resources/ResourceLoader.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Resources/Resource.h"
#include "Utility/Bytes/AtomicFile.h"
#include "Utility/Log.h"
#include "Utility/Strings/Paths.h"
#include "Utility/Threads/OperatingSystem.h"

#include <fstream>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace GAME {

ResourceLoaderThread::~ResourceLoaderThread() {
    // Run reads this object and the loader, so the run must end before either goes.
    RequestStop();
    loader_->wakeUp_.Set();
    Stop();
}

namespace {

/// The process-wide pause of background loading: a nesting counter and the event the loader
/// threads wait on while it is above 0.
struct LoadingPause {
    CriticalSection lock;
    int32_t count = 0;
    Event allowed{true};
};

LoadingPause& GetLoadingPause() {
    static LoadingPause pause;
    return pause;
}

/// A load that found no file or failed: the resource is marked so before it puts in what stands
/// in for its data.
void FailLoad(Resource& resource) {
    resource.SetLoadFailed(true);
    resource.OnLoadFailed();
}

} // namespace

void ResourceLoader::SetPaused(bool pause) {
    LoadingPause& state = GetLoadingPause();
    CriticalSectionLock guard(state.lock);
    if (pause) {
        if (state.count++ == 0) {
            state.allowed.Reset();
        }
    } else if (state.count > 0 && --state.count == 0) {
        state.allowed.Set();
    }
}

bool ResourceLoader::IsPaused() {
    return !GetLoadingPause().allowed.IsSet();
}

void ResourceLoaderThread::Run() {
    SetCurrentThreadName("Resource Loader Thread");
    loader_->loaderThreadId_.store(std::this_thread::get_id());
    while (!IsStopRequested()) {
        loader_->wakeUp_.Wait();
        loader_->wakeUp_.Reset();
        while (!IsStopRequested()) {
            // While loading is paused only a stop (or the end of the pause) wakes the thread;
            // queued work waits in the queues.
            Event& allowed = GetLoadingPause().allowed;
            while (!IsStopRequested() && !allowed.IsSet()) {
                Event* const events[] = {&allowed, &loader_->wakeUp_};
                Event::WaitForAny(events);
                if (!allowed.IsSet() && !IsStopRequested()) {
                    loader_->wakeUp_.Reset();
                }
            }
            if (IsStopRequested() || !loader_->ProcessOne()) {
                break;
            }
            CriticalSectionLock guard(loader_->queueLock_);
            loader_->UpdateWorkLoadLocked();
        }
    }
}

ResourceLoader::ResourceLoader() : thread_(std::make_unique<ResourceLoaderThread>(this)) {}

ResourceLoader::~ResourceLoader() {
    Stop();
    thread_.reset();
    ClearQueues();
    if (resourceList_ != nullptr) {
        std::fclose(resourceList_);
    }
}

void ResourceLoader::Start() {
    thread_->Start();
    CriticalSectionLock guard(queueLock_);
    thread_->SetPriority(ThreadPriorityFor(workLoad_));
}

void ResourceLoader::Stop() {
    if (thread_ == nullptr) {
        return;
    }
    thread_->RequestStop();
    wakeUp_.Set();
    thread_->Stop();
}

ResourceWorkLoad ResourceLoader::WorkLoadFor(uint32_t priority0Count, uint32_t priority1Count) {
    if (priority1Count > kHighLoadQueueLength) {
        return ResourceWorkLoad::High;
    }
    if (priority0Count != 0 || priority1Count != 0) {
        return ResourceWorkLoad::Low;
    }
    return ResourceWorkLoad::None;
}

int ResourceLoader::ThreadPriorityFor(ResourceWorkLoad level) const {
    return singleProcessorMode_ ? static_cast<int>(level) : Thread::kPriorityHalfway;
}

void ResourceLoader::UpdateWorkLoadLocked() {
    const ResourceWorkLoad level = WorkLoadFor(queueCounts_[0], queueCounts_[1]);
    if (level != workLoad_) {
        workLoad_ = level;
        thread_->SetPriority(ThreadPriorityFor(level));
    }
}

ResourceWorkLoad ResourceLoader::GetWorkLoad() const {
    CriticalSectionLock guard(queueLock_);
    return workLoad_;
}

uint32_t ResourceLoader::GetQueueCount(int priority) const {
    CriticalSectionLock guard(queueLock_);
    return queueCounts_[priority == 0 ? 0 : 1];
}

bool ResourceLoader::IsIdle() const {
    CriticalSectionLock guard(queueLock_);
    return queueCounts_[0] == 0 && queueCounts_[1] == 0 && processing_ == nullptr;
}

void ResourceLoader::RequestLoad(Resource* resource, int priority, bool withDependencies) {
    if (resource == nullptr) {
        return;
    }
    switch (resource->GetLoadState()) {
    case ResourceLoadState::Loaded:
        resource->MarkUsed();
        if (withDependencies) {
            resource->RequestDependencies();
        }
        return;
    case ResourceLoadState::Loading:
        return;
    case ResourceLoadState::NotLoaded:
        break;
    }
    const int queue = priority == 0 ? 0 : 1;
    CriticalSectionLock guard(queueLock_);
    if (ResourceQueueEntry* entry = resource->AttachedQueueEntry()) {
        entry->withDependencies = entry->withDependencies || withDependencies;
    } else {
        queues_[queue].push_back(ResourceQueueEntry{withDependencies, resource});
        ++queueCounts_[queue];
        resource->AttachQueueEntry(&queues_[queue].back());
    }
    wakeUp_.Set();
    UpdateWorkLoadLocked();
}

bool ResourceLoader::ProcessOne() {
    Resource* resource = nullptr;
    bool withDependencies = false;
    {
        CriticalSectionLock guard(queueLock_);
        // The pause is read under the queue lock: a pause that began before the thread came here
        // finds it declining, and an entry queued during the pause cannot be taken in between.
        // The thread is woken again, so that it waits for the pause's end and then serves the
        // queues instead of sleeping until the next request.
        if (IsPaused()) {
            wakeUp_.Set();
            return false;
        }
        const int queue = !queues_[1].empty() ? 1 : (!queues_[0].empty() ? 0 : -1);
        if (queue >= 0) {
            const ResourceQueueEntry entry = queues_[queue].front();
            queues_[queue].pop_front();
            --queueCounts_[queue];
            entry.resource->AttachQueueEntry(nullptr);
            resource = entry.resource;
            withDependencies = entry.withDependencies;
            processing_ = resource;
        }
    }
    if (resource == nullptr) {
        TickFences();
        return false;
    }
    // The resource's lock is never waited for under the queue lock: a load may queue its
    // dependencies, which takes the queue lock while the resource's lock is held. Should another
    // thread load the resource first, LoadResource finds it loaded and does nothing.
    if (!resource->IsLoaded()) {
        resource->Lock();
        LoadResource(resource);
        if (withDependencies) {
            resource->RequestDependencies();
        }
        resource->Unlock();
    }
    {
        CriticalSectionLock guard(queueLock_);
        processing_ = nullptr;
    }
    TickFences();
    return true;
}

void ResourceLoader::LoadNow(Resource* resource) {
    if (resource == nullptr || resource->IsLoaded()) {
        return;
    }
    RemoveFromQueue(resource);
    resource->Lock();
    LoadResource(resource);
    resource->Unlock();
}

void ResourceLoader::RemoveFromQueue(Resource* resource) {
    if (resource == nullptr) {
        return;
    }
    // A resource the loader thread has taken off its queue is in its hands until the load ends;
    // the managers remove a resource before they release or delete it, so wait for that. The
    // wait and the removal share one hold of the queue lock, so that the thread cannot take the
    // entry in between.
    const bool onLoaderThread = std::this_thread::get_id() == loaderThreadId_.load();
    for (;;) {
        {
            CriticalSectionLock guard(queueLock_);
            if (onLoaderThread || processing_ != resource) {
                RemoveFromQueueLocked(resource);
                return;
            }
        }
        SleepMilliseconds(1);
    }
}

void ResourceLoader::RemoveFromQueueLocked(Resource* resource) {
    ResourceQueueEntry* link = resource->AttachedQueueEntry();
    if (link == nullptr) {
        return;
    }
    for (int queue = 0; queue < kPriorityCount; ++queue) {
        auto& list = queues_[queue];
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (&*it == link) {
                list.erase(it);
                --queueCounts_[queue];
                resource->AttachQueueEntry(nullptr);
                UpdateWorkLoadLocked();
                return;
            }
        }
    }
}

void ResourceLoader::ClearQueues() {
    CriticalSectionLock guard(queueLock_);
    for (int queue = 0; queue < kPriorityCount; ++queue) {
        for (ResourceQueueEntry& entry : queues_[queue]) {
            entry.resource->AttachQueueEntry(nullptr);
        }
        queues_[queue].clear();
        queueCounts_[queue] = 0;
    }
    if (thread_ != nullptr) {
        UpdateWorkLoadLocked();
    }
}

void ResourceLoader::UnloadResource(Resource* resource) {
    if (resource != nullptr) {
        resource->Unload();
    }
}

void ResourceLoader::LoadResource(Resource* resource) {
    if (resource->GetLoadState() == ResourceLoadState::Loaded) {
        return;
    }
    resource->SetLoadState(ResourceLoadState::Loading);
    resource->SetLoadFailed(false);
    if (!resource->NamesFile()) {
        resource->SetLoadResult(ResourceLoadResult::Success);
        resource->SetLoadState(ResourceLoadState::Loaded);
        return;
    }
    FileSystem* fileSystem = GetFileSystem();
    std::unique_ptr<File> file;
    if (resource->GetFileName()[0] != '\0' && fileSystem != nullptr) {
        file = fileSystem->OpenFile(resource->GetFileName(), 0);
    }
    if (file != nullptr) {
        LoadFromFile(resource, *file);
        fileSystem->CloseFile(file);
    } else {
        LogProblem(LogTopic::MissingAsset, "Couldn't load resource '%s' (file not found)", resource->GetFileName());
        FailLoad(*resource);
    }
    resource->SetLoadState(ResourceLoadState::Loaded);
}

void ResourceLoader::WriteResourceListEntry(const Resource& resource) {
    CriticalSectionLock guard(listLock_);
    if (resourceList_ == nullptr) {
        const std::string path = GetDocumentsFolder() + "/resourceList.txt";
        OpenResourceList(path);
    }
    if (resourceList_ != nullptr && listedResources_.insert(resource.GetFileName()).second) {
        std::fputs(resource.GetFileName(), resourceList_);
        std::fputc('\n', resourceList_);
        std::fflush(resourceList_);
    }
}

void ResourceLoader::OpenResourceList(const std::string& path) {
    // What earlier runs listed is listed already. A list that holds a name twice, as lists
    // written before each name was kept once do, is written again with each name once.
    std::vector<std::string> names;
    bool repeated = false;
    if (std::ifstream in(path, std::ios::binary); in) {
        for (std::string line; std::getline(in, line);) {
            if (line.empty()) {
                continue;
            }
            if (listedResources_.insert(line).second) {
                names.push_back(std::move(line));
            } else {
                repeated = true;
            }
        }
    }
    if (repeated) {
        std::string text;
        for (const std::string& name : names) {
            text += name;
            text += '\n';
        }
        ReplaceFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    }
    resourceList_ = std::fopen(path.c_str(), "ab");
    if (resourceList_ == nullptr) {
        listedResources_.clear();
    }
}

void ResourceLoader::LoadFromFile(Resource* resource, File& file) {
    const uint32_t count = resource->GetLoadSize(&file);
    const uint8_t* bytes = count > 0 ? file.Map(0, count) : nullptr;
    WriteResourceListEntry(*resource);

    // Bytes that cannot be mapped are bytes the resource cannot be built from.
    const ResourceLoadResult result =
        (count > 0 && bytes == nullptr) ? ResourceLoadResult::InvalidData : resource->Load(bytes, count);
    resource->SetLoadResult(result);
    switch (result) {
    case ResourceLoadResult::Success:
        break;
    case ResourceLoadResult::Partial:
        LogProblem(LogTopic::MissingAsset, "Couldn't fully initialize resource '%s'", resource->GetFileName());
        break;
    case ResourceLoadResult::OutOfMemory:
        LogProblem(LogTopic::MissingAsset, "Couldn't initialize resource '%s'  (out of memory)",
                   resource->GetFileName());
        FailLoad(*resource);
        break;
    case ResourceLoadResult::Failed:
        FailLoad(*resource);
        break;
    default:
        LogProblem(LogTopic::MissingAsset, "Couldn't initialize resource '%s'  (invalid data)",
                   resource->GetFileName());
        FailLoad(*resource);
        break;
    }
    if (bytes != nullptr) {
        file.Unmap();
    }
}

uint32_t ResourceLoader::AddFence() {
    CriticalSectionLock fenceGuard(fenceLock_);
    CriticalSectionLock queueGuard(queueLock_);
    ++fenceCounter_;
    if (!queues_[1].empty()) {
        fences_.emplace(fenceCounter_, static_cast<int32_t>(queueCounts_[1]));
    }
    return fenceCounter_;
}

bool ResourceLoader::IsFencePassed(uint32_t fence) {
    CriticalSectionLock fenceGuard(fenceLock_);
    auto it = fences_.find(fence);
    if (it == fences_.end()) {
        return true;
    }
    // Entries taken out by LoadNow, RemoveFromQueue or ClearQueues are never counted down by the
    // loader thread; an empty queue with nothing in hand means everything has been dealt with.
    CriticalSectionLock queueGuard(queueLock_);
    if (queues_[1].empty() && processing_ == nullptr) {
        fences_.erase(it);
        return true;
    }
    return false;
}

void ResourceLoader::TickFences() {
    CriticalSectionLock guard(fenceLock_);
    for (auto it = fences_.begin(); it != fences_.end();) {
        if (--it->second <= 0) {
            it = fences_.erase(it);
        } else {
            ++it;
        }
    }
}

void ResourceLoader::BeginFrame() {
    if (singleProcessorMode_ && thread_ != nullptr && thread_->IsRunning()) {
        const ResourceWorkLoad level = GetWorkLoad();
        if (level == ResourceWorkLoad::High) {
            SleepMilliseconds(20);
        } else if (level == ResourceWorkLoad::Low) {
            SleepMilliseconds(10);
        }
    }
    const uint32_t queued = GetQueueCount(0) + GetQueueCount(1);
    if (queued > 0 && queueStatisticsSink_) {
        queueStatisticsSink_(static_cast<int>(queued));
    }
}

} // namespace GAME
