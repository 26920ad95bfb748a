// The C library's 31-bit generator (the additive feedback generator behind rand() and random()),
// with a state of its own, so that no other user of rand() shifts our sequences.
//
// Two process-wide streams of it stand where the C library's single rand() would. CRand gives the
// draws that decide what happens: the controllers' chance rolls, attack seeds, drops and
// identifiers. PresentationRand gives those that only change what is seen and heard: particles,
// sounds and music, light flicker, camera shake, ambient timers and decorations. Sparkles and
// sounds come and go with how far loading has got, so drawing them from the rules' stream would
// let the machine's speed decide a fight; music and ambience even draw whenever the mixer has
// played a sound to its end, which is real time. In a network game a rag doll draws from a
// CRandom of its own (see PhysicsRagDoll). Both streams start in the unseeded state of the C
// library, the game seeds them from the clock at start-up, and tests seed them with SeedCRand and
// SeedPresentationRand to make a run repeatable. Tools/check-random.sh keeps the C library's own
// generators out of the code.
//
// The two streams belong to the main thread. Any other thread (the level loaders, the network)
// that draws gets a generator of its own, made on its first draw, so that however far a loader
// has got it never moves the main thread's sequences; the seeds only restart the main thread's.
// CRandom objects belong to one thread.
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

/// The next value of the rules' stream (on another thread, of that thread's own), 0 to CRandom::kMax.
int32_t CRand();
/// Restarts the rules' stream from the seed.
void SeedCRand(uint32_t seed);
/// The next value of the presentation stream (on another thread, of that thread's own), 0 to
/// CRandom::kMax.
int32_t PresentationRand();
/// Restarts the presentation stream from the seed.
void SeedPresentationRand(uint32_t seed);

} // namespace GAME
