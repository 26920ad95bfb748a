#include "Utility/Random/CRandom.h"

#include "Utility/Threads/Thread.h"

#include <atomic>
#include <mutex>

namespace GAME {

CRandom::CRandom(uint32_t seed) {
    initstate_r(seed, state_.data(), state_.size(), &data_);
}

void CRandom::Seed(uint32_t seed) {
    srandom_r(seed, &data_);
}

int32_t CRandom::Next() {
    int32_t value = 0;
    random_r(&data_, &value);
    return value;
}

namespace {

// Each starts as the C library's generator does before anyone seeds it; the game seeds them from
// the clock once its engine is up, and tests seed them to make a run repeatable. Only the main
// thread draws from them, but a test or a tool may seed them from another, hence the lock.
struct SharedGenerator {
    std::mutex lock;
    CRandom generator{1};

    int32_t Next() {
        std::lock_guard guard(lock);
        return generator.Next();
    }
    void Seed(uint32_t seed) {
        std::lock_guard guard(lock);
        generator.Seed(seed);
    }
};

SharedGenerator& Rules() {
    static SharedGenerator shared;
    return shared;
}

SharedGenerator& Presentation() {
    static SharedGenerator shared;
    return shared;
}

/// The generator of a thread other than the main one. Each such thread starts from a seed of its
/// own, counted from the threads that drew before it, so that two loaders never repeat each
/// other's draws.
CRandom& ThreadOwn() {
    static std::atomic<uint32_t> threadsSeen{0};
    thread_local CRandom own(0x9E3779B9u + threadsSeen.fetch_add(1, std::memory_order_relaxed));
    return own;
}

} // namespace

int32_t CRand() {
    return Thread::IsMainThread() ? Rules().Next() : ThreadOwn().Next();
}

void SeedCRand(uint32_t seed) {
    Rules().Seed(seed);
}

int32_t PresentationRand() {
    return Thread::IsMainThread() ? Presentation().Next() : ThreadOwn().Next();
}

void SeedPresentationRand(uint32_t seed) {
    Presentation().Seed(seed);
}

} // namespace GAME
