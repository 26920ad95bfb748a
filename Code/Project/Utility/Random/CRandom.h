// The C library's 31-bit generator (the additive feedback generator behind rand() and random()),
// with a state of its own, so that no other user of rand() shifts our sequences.
//
// This is the one source of the draws that the C library's rand() makes elsewhere: the controllers'
// chance rolls, attack seeds, effects, sounds and identifiers all go through CRand. It starts in the
// unseeded state of the C library and the game seeds it from the clock at start-up; tests seed it
// with SeedCRand to make a run repeatable. Tools/check-random.sh keeps the C library's own
// generators out of the code.
//
// CRandom objects belong to one thread. Any thread may call CRand and SeedCRand.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace GAME {

class CRandom {
public:
    /// Largest value Next gives.
    static constexpr int32_t kMax = 2147483647;

    /// Seed 1 gives the sequence of the C library's unseeded rand().
    explicit CRandom(uint32_t seed = 1);
    CRandom(const CRandom&) = delete;
    CRandom& operator=(const CRandom&) = delete;

    void Seed(uint32_t seed);
    /// The next value, 0 to kMax.
    int32_t Next();

private:
    random_data data_{};
    std::array<char, 128> state_{};
};

/// The next value of the process-wide generator, 0 to CRandom::kMax.
int32_t CRand();
/// Restarts the process-wide generator from the seed.
void SeedCRand(uint32_t seed);

} // namespace GAME
