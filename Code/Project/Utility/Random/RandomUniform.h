// The system's pseudo-random generator: a 32-bit state, seeded explicitly and stepped by
// state := (state * 16807 mod 2^32) mod (2^31 - 1). The product is cut to 32 bits before the
// reduction. Seeds travel with data (object and loot seeds, packets), so every peer must reproduce
// this rule bit for bit: keep it, and the float arithmetic of the draws, exactly as they are.
//
// A plain RandomUniform is used by one thread at a time, usually as a local seeded on the spot.
// RandomUniformLocked may be drawn from any thread.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <cstdint>

namespace GAME {

class RandomUniform {
public:
    /// The next state after x.
    static constexpr uint32_t Step(uint32_t x) { return (x * 16807u) % 2147483647u; }

    RandomUniform() = default;
    virtual ~RandomUniform() = default;

    /// state := Step(seed).
    virtual void Seed(uint32_t seed);
    /// Steps and answers an integer in [min, max]; min and max come up about half as often as
    /// each value between them.
    virtual int32_t RandomInt(int32_t min, int32_t max);
    /// Steps and answers a float in [min, max).
    virtual float RandomFloat(float min, float max);

protected:
    uint32_t state_ = 0;
};

/// The same generator behind a lock: the game rules' shared source.
class RandomUniformLocked : public RandomUniform {
public:
    void Seed(uint32_t seed) override;
    int32_t RandomInt(int32_t min, int32_t max) override;
    float RandomFloat(float min, float max) override;

private:
    CriticalSection lock_;
};

} // namespace GAME
