// Rectangles and the 2D curve of the interface code. Any thread.
#pragma once

#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>

namespace GAME {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    /// (x·a, y·b, width·a, height·b).
    constexpr Rect Scale(float a, float b) const { return {x * a, y * b, width * a, height * b}; }
    /// (x, y, width·a, height·b).
    constexpr Rect ScaleSize(float a, float b) const { return {x, y, width * a, height * b}; }
    /// (x + width / 2, y + height / 2).
    constexpr Vec2 GetCenter() const { return {x + width / 2, y + height / 2}; }
    /// The same size moved by (dx, dy).
    constexpr Rect Offset(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
    /// Width·a and height·b about the same centre.
    constexpr Rect ScaleAboutCenter(float a, float b) const {
        return {x + width / 2 - width * a / 2, y + height / 2 - height * b / 2, width * a, height * b};
    }
    friend constexpr bool operator==(const Rect& a, const Rect& b) = default;
};

/// An integer rectangle for viewports and screen areas.
struct IntRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;

    /// Assigns nothing.
    IntRect() = default;
    constexpr IntRect(int32_t x_, int32_t y_, int32_t w, int32_t h) : x(x_), y(y_), width(w), height(h) {}

    constexpr int32_t GetWidth() const { return width; }
    constexpr int32_t GetHeight() const { return height; }
    /// width ÷ height as floats, with no guard against a zero height.
    float GetAspectRatio() const { return static_cast<float>(width) / static_cast<float>(height); }
    constexpr Rect ToRect() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
    }
    friend constexpr bool operator==(const IntRect& a, const IntRect& b) = default;
};

/// (1−t)³ p0 + 3t(1−t)² p1 + 3t²(1−t) p2 + t³ p3.
Vec2 CubicBezier2D(const std::array<Vec2, 4>& p, float t);

} // namespace GAME
