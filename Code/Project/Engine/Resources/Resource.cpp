/*
 * Tracks an asset's load state and last use, and reloads its data on demand. Touch stamps the use
 * and has the loader fetch what is not loaded; Unload releases the data and puts the state back.
 * Loads run under the resource's lock, so other threads wait for one by taking that lock.
 */
#include "Engine/Resources/Resource.h"

#include "Engine/Files/File.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Utility/Log.h"

namespace GAME {

namespace {

std::atomic<uint64_t> gUseCounter{0};

uint32_t NoFrameNumber() {
    return 0;
}

// Holds a callable function from the start, so CurrentFrameNumber needs no null check.
std::atomic<FrameNumberSource> gFrameNumberSource{&NoFrameNumber};

bool IsSoftFailure(ResourceLoadResult result) {
    return result == ResourceLoadResult::Partial || result == ResourceLoadResult::OutOfMemory ||
           result == ResourceLoadResult::Failed;
}

} // namespace

void SetFrameNumberSource(FrameNumberSource source) {
    gFrameNumberSource.store(source != nullptr ? source : &NoFrameNumber, std::memory_order_release);
}

uint32_t CurrentFrameNumber() {
    return gFrameNumberSource.load(std::memory_order_acquire)();
}

uint64_t CurrentUseStamp() {
    return gUseCounter.load(std::memory_order_relaxed);
}

Resource::Resource(BaseResourceManager* manager, std::string fileName)
    : fileName_(std::move(fileName)), manager_(manager) {}

Resource::~Resource() = default;

uint32_t Resource::GetLoadSize(File* file) {
    return file != nullptr ? file->GetSize() : 0;
}

void Resource::DumpDebugInfo() const {
    Log(LogLevel::Information, "   fileName: %s", fileName_);
    Log(LogLevel::Information, "   loaded: %u", static_cast<uint32_t>(GetLoadState()));
    Log(LogLevel::Information, "   lastFrameUsed: %u", GetLastFrameUsed());
}

bool Resource::IsLoaded() {
    if (GetLoadState() == ResourceLoadState::Loading) {
        // The thread that loads holds the lock until it is done.
        Lock();
        Unlock();
    }
    return GetLoadState() == ResourceLoadState::Loaded;
}

void Resource::SetLoadState(ResourceLoadState state) {
    loadState_.store(state, std::memory_order_release);
    MarkUsed();
}

void Resource::MarkUsed() {
    lastFrameUsed_.store(CurrentFrameNumber(), std::memory_order_relaxed);
    // fetch_add returns the old value, so 1 is added to match the counter: the first stamp is 1,
    // and 0 stays free for a resource never used or since unloaded.
    useStamp_.store(gUseCounter.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

void Resource::Unload() {
    if (GetLoadState() == ResourceLoadState::Loading) {
        Lock();
        Unlock();
    }
    CriticalSectionLock guard(lock_);
    // Checked under the lock, as another thread may have unloaded the resource meanwhile.
    if (GetLoadState() == ResourceLoadState::Loaded) {
        ReleaseData();
        loadState_.store(ResourceLoadState::NotLoaded, std::memory_order_release);
        SetLoadResult(ResourceLoadResult::Success);
        SetLoadFailed(false);
        useStamp_.store(0, std::memory_order_relaxed);
    }
}

void Resource::Touch() {
    MarkUsed();
    if (GetLoadState() == ResourceLoadState::Loaded) {
        const uint32_t now = CurrentFrameNumber();
        // Unsigned subtraction survives a wrap of the frame number: 5 - 0xFFFFFFF0 gives 21
        // frames.
        if (IsSoftFailure(GetLoadResult()) && now - lastRetryFrame_ >= ResourceLoader::kRetryFrames) {
            // LoadNow returns at once for a loaded resource, so the failed one must be unloaded
            // first.
            Unload();
            if (loader_ != nullptr) {
                loader_->LoadNow(this);
            }
            // Stored whatever the outcome, so a retry that fails again waits the full interval.
            lastRetryFrame_ = now;
        }
        return;
    }
    if (loader_ != nullptr) {
        loader_->LoadNow(this);
    }
}

} // namespace GAME
