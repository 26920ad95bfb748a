#include "Utility/Random/CRandom.h"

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

// Starts as the C library's generator does before anyone seeds it; the game seeds it from the
// clock once its engine is up, and tests seed it to make a run repeatable.
struct SharedGenerator {
    std::mutex lock;
    CRandom generator{1};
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
