#include "Game/Attributes/AttributeValues.h"

#include "Utility/Math/Scalar.h"
#include "Utility/Random/RandomUniform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

void DropLoneZero(std::vector<float>& list) {
    if (list.size() == 1 && list.front() == 0.0f) {
        list.clear();
    }
}

std::vector<ValueRange> MakeRanges(std::vector<float> minimums, std::vector<float> maximums) {
    DropLoneZero(minimums);
    DropLoneZero(maximums);
    std::vector<ValueRange> ranges;
    ranges.reserve(minimums.size());
    float maximum = minimums.empty() ? 0.0f : minimums.front();
    for (size_t i = 0; i < minimums.size(); ++i) {
        if (i < maximums.size()) {
            maximum = maximums[i];
        }
        ranges.push_back({minimums[i], std::max(maximum - minimums[i], 0.0f)});
    }
    return ranges;
}

float JitterByExtent(RandomUniform& random, float value, float extent) {
    if (value == 0.0f) {
        return 0.0f;
    }
    // Saturated, and kept off the one int32 whose negation overflows, so that absurd record
    // values draw from the widest range instead of misbehaving.
    auto bound = std::max(SaturatingCast<int32_t>(extent), -std::numeric_limits<int32_t>::max());
    if (bound == 0) {
        bound = 1;
    }
    // A negative value gives a negative bound; the draw's bounds stay in the order given.
    const float jittered = value + static_cast<float>(random.RandomInt(-bound, bound));
    return std::fabs(jittered) >= 1.0f ? jittered : value;
}

float JitterValue(RandomUniform& random, float value, float percent) {
    return JitterByExtent(random, value, value * 0.01f * percent);
}

float ScaleValue(float value, float percent) {
    return value + std::trunc(value * 0.01f * percent);
}

} // namespace GAME
