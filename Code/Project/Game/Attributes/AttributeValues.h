// Arithmetic shared by every stored attribute: per-level lists, value ranges read from minimum
// and maximum lists, loot jitter and percentage scaling. Items are rebuilt from their seeds on
// every machine, so the float arithmetic here is part of the save and network formats: keep it
// single-precision and in this order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

class RandomUniform;

/// One level's value range; the maximum is min + range, and range is never negative.
struct ValueRange {
    float min = 0.0f;
    float range = 0.0f;

    float Max() const { return min + range; }
    bool operator==(const ValueRange&) const = default;
};

/// The entry of a 1-based level: index min(level - 1, count - 1); 0 for level 0 or an empty list.
template <class T>
T LevelEntry(const std::vector<T>& list, uint32_t level) {
    if (level == 0 || list.empty()) {
        return T{};
    }
    const std::size_t index = level - 1 < list.size() ? level - 1 : list.size() - 1;
    return list[index];
}

inline float LevelValue(const std::vector<float>& list, uint32_t level) {
    return LevelEntry(list, level);
}

/// A list that holds the single value 0 counts as absent.
void DropLoneZero(std::vector<float>& list);

/// Pairs each minimum with the latest maximum given at or before its index (the first minimum
/// before any maximum), so a short maximum list repeats its last entry. Both lists lose a lone 0
/// first. Empty when there is no minimum.
std::vector<ValueRange> MakeRanges(std::vector<float> minimums, std::vector<float> maximums);

/// Jitter percentages above this act as this.
constexpr float kMaxJitterPercent = 50.0f;

/// Moves a value by a whole random amount drawn with RandomInt(-e, e), e being `extent` cut
/// toward zero (0 made 1); a result that would fall strictly between -1 and 1 keeps the value,
/// and 0 stays 0 without a draw. Callers work out the extent in their own order of factors,
/// since the single-precision product decides the bound.
float JitterByExtent(RandomUniform& random, float value, float extent);

/// Moves a value by a whole random amount of at most percent of it (at least 1): the extent is
/// value x 0.01 x percent. The percentage is taken as given: callers cap it.
float JitterValue(RandomUniform& random, float value, float percent);

/// value + (value * 0.01 * percent) cut toward zero to a whole number.
float ScaleValue(float value, float percent);

} // namespace GAME
