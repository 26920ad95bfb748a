/*
 * Runs a subclass's Run on a std::thread and keeps that run in handle_, which is both what gets
 * joined and the answer to IsRunning. Start, Stop and the destructor go through Join, which raises
 * the stop flag, waits for the thread and drops the handle. A Run that loops ends early only by
 * testing that flag.
 */
#include "Utility/Threads/Thread.h"

#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>

namespace GAME {

struct Thread::Handle {
    std::thread thread;
};

namespace {

// A local static is built on first use, so the initialiser below can write it during static
// initialisation.
std::thread::id& MainThreadId() {
    static std::thread::id id;
    return id;
}

// The process starts on the main thread, and static initialisers run there.
[[maybe_unused]] const bool gMainThreadRecorded = (Thread::RecordMainThread(), true);

} // namespace

Thread::Thread() = default;

Thread::~Thread() {
    Join();
}

void Thread::Join() {
    if (handle_) {
        // The flag goes up before the wait, or a Run that loops until StopRequested would keep
        // join blocked.
        stop_.store(true, std::memory_order_release);
        if (handle_->thread.joinable()) {
            handle_->thread.join();
        }
        handle_.reset();
    }
}

void Thread::Start() {
    Join();
    auto handle = std::make_unique<Handle>();
    try {
        handle->thread = std::thread(&Thread::EntryPoint, this);
    } catch (const std::system_error&) {
        return; // not running; creation failures are not reported
    }
    // Stored only once the thread exists, so a failed creation leaves IsRunning false.
    handle_ = std::move(handle);
}

bool Thread::Stop() {
    if (!handle_) {
        return false;
    }
    Join();
    return true;
}

bool Thread::IsRunning() const {
    return handle_ != nullptr;
}

void Thread::EntryPoint(Thread* thread) {
    thread->Run();
}

int Thread::PriorityForLevel(int level, int minimum, int maximum) {
    if (level == kPriorityMinimum) {
        return minimum;
    }
    if (level == kPriorityMaximum) {
        return maximum;
    }
    // A range of 1 to 99 gives 50 here; 0 to 0 gives 0.
    return (minimum + maximum) / 2;
}

void Thread::SetPriority(int level) {
    if (!handle_) {
        return;
    }
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        return;
    }
    int policy = SCHED_OTHER;
    pthread_attr_getschedpolicy(&attributes, &policy);
    pthread_attr_destroy(&attributes);
    sched_param parameters{};
    parameters.sched_priority = PriorityForLevel(level, sched_get_priority_min(policy), sched_get_priority_max(policy));
    // Under the ordinary policy the range is the single value 0, so this changes nothing there.
    pthread_setschedparam(handle_->thread.native_handle(), policy, &parameters);
}

bool Thread::IsMainThread() {
    return std::this_thread::get_id() == MainThreadId();
}

void Thread::RecordMainThread() {
    MainThreadId() = std::this_thread::get_id();
}

} // namespace GAME
