#include "Utility/Random/CRandom.h"

#include <chrono>
#include <mutex>
#include <random>
#include <unistd.h>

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

// A seed that differs from run to run: the system's entropy source, with the time and the
// process id mixed in for systems whose entropy source is deterministic.
uint32_t RunSeed() {
    uint32_t seed = 0;
    try {
        std::random_device device;
        seed = device();
    } catch (...) {
    }
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seed ^= uint32_t(ticks) ^ uint32_t(uint64_t(ticks) >> 32);
    seed ^= uint32_t(getpid()) * 2654435761u;
    return seed;
}

struct SharedGenerator {
    std::mutex lock;
    CRandom generator{RunSeed()};
};

SharedGenerator& Shared() {
    static SharedGenerator shared;
    return shared;
}

} // namespace

int32_t CRand() {
    SharedGenerator& shared = Shared();
    std::lock_guard guard(shared.lock);
    return shared.generator.Next();
}

void SeedCRand(uint32_t seed) {
    SharedGenerator& shared = Shared();
    std::lock_guard guard(shared.lock);
    shared.generator.Seed(seed);
}

} // namespace GAME
