#include "Utility/Random/RandomUniform.h"

#include "Utility/Math/Scalar.h"

#include <cmath>

namespace GAME {

namespace {

constexpr double kInverseModulus = 1.0 / 2147483647.0;

} // namespace

void RandomUniform::Seed(uint32_t seed) {
    state_ = Step(seed);
}

int32_t RandomUniform::RandomInt(int32_t min, int32_t max) {
    state_ = Step(state_);
    const double range = (double(max) - double(min)) * kInverseModulus;
    const float value = float(range * double(state_) + double(min));
    // Near the ends of the int32 range the float lies outside it (2147483647 rounds up to 2^31).
    return SaturatingCast<int32_t>(value + 0.5f);
}

float RandomUniform::RandomFloat(float min, float max) {
    state_ = Step(state_);
    const double range = double(float(max - min)) * kInverseModulus;
    const float value = float(range * double(state_) + double(min));
    // The largest states round up to max itself; the range is open at the top, since callers
    // turn the draw into an index.
    if (max > min && value >= max) {
        return std::nextafter(max, min);
    }
    return value;
}

void RandomUniformLocked::Seed(uint32_t seed) {
    CriticalSectionLock guard(lock_);
    RandomUniform::Seed(seed);
}

int32_t RandomUniformLocked::RandomInt(int32_t min, int32_t max) {
    CriticalSectionLock guard(lock_);
    return RandomUniform::RandomInt(min, max);
}

float RandomUniformLocked::RandomFloat(float min, float max) {
    CriticalSectionLock guard(lock_);
    return RandomUniform::RandomFloat(min, max);
}

} // namespace GAME
