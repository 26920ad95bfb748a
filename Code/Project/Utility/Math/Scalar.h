// Single-precision scalar functions and small integer operations shared by the math code.
// Items are rebuilt from seeds and peers must agree, so results should be the same on every
// machine. The arithmetic, Abs and Sqrt are exact IEEE operations and agree everywhere. Sin, Cos
// and Tan are the C library's: machines running the same C library agree, but another C library
// may round the last bit differently. Any thread.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace GAME {

/// The tolerance of the geometry and matrix code.
inline constexpr float kEpsilon = 0.0001f;
/// The distance every ray query answers when nothing was hit.
inline constexpr float kNoHit = std::numeric_limits<float>::infinity();

inline bool IsFinite(float x) {
    return std::isfinite(x);
}
/// The value with its sign bit cleared.
inline float Abs(float x) {
    return std::fabs(x);
}
inline float Sin(float x) {
    return std::sin(x);
}
inline float Cos(float x) {
    return std::cos(x);
}
inline float Tan(float x) {
    return std::tan(x);
}
inline float Sqrt(float x) {
    return std::sqrt(x);
}

inline float DegreesToRadians(float x) {
    return x * 0.017453292f;
}
inline float RadiansToDegrees(float x) {
    return x * 57.295776f;
}
/// Thirty degrees in radians.
inline const float kThirtyDegrees = DegreesToRadians(30.0f);

inline int Min(int a, int b) {
    return a < b ? a : b;
}
inline int Max(int a, int b) {
    return a > b ? a : b;
}
/// max(low, value), then min with high.
template <class T>
T Clamp(T low, T value, T high) {
    T v = value < low ? low : value;
    return high < v ? high : v;
}

/// n equals n AND −n; true for 0 as well.
inline bool IsPowerOfTwo(uint32_t n) {
    return n == (n & (0u - n));
}
/// The smallest power of two not below n; 0 yields 0.
uint32_t NextPowerOfTwo(uint32_t n);
/// A 32-bit integer hash that scatters neighbouring keys.
uint32_t IntegerHash(uint32_t k);

/// The one conversion of a floating value to an integer type: truncates towards zero, clamps to
/// the type's range, and gives 0 for not-a-number, where a plain cast is undefined.
template <class Int, class Float>
Int SaturatingCast(Float value) {
    static_assert(std::is_integral_v<Int> && std::is_floating_point_v<Float>);
    if (std::isnan(value)) {
        return 0;
    }
    // Compare in long double, which holds every 64-bit bound exactly.
    const long double v = value;
    if (v <= static_cast<long double>(std::numeric_limits<Int>::min())) {
        return std::numeric_limits<Int>::min();
    }
    if (v >= static_cast<long double>(std::numeric_limits<Int>::max())) {
        return std::numeric_limits<Int>::max();
    }
    return static_cast<Int>(value);
}

} // namespace GAME
