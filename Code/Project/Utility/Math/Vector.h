// Vectors and quaternions: single-precision values passed by value. The world's vertical axis is
// y. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace GAME {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
    friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float Length() const;
    constexpr float LengthSquared() const { return x * x + y * y + z * z; }
    /// Unit length; a vector of squared length 0 is returned unchanged.
    Vec3 Normalized() const;
    static constexpr Vec3 Min(Vec3 a, Vec3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vec3 Max(Vec3 a, Vec3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    Vec3 Abs() const;
    /// All three components finite.
    bool IsFinite() const;
    /// (v·n) × n; n is expected to be of unit length.
    Vec3 Project(Vec3 n) const;
    /// 0 when |x| is largest (ties go to the lower axis), else 1 when |y| ≥ |z|, else 2.
    int DominantAxis() const;
    /// A unit vector at right angles to this (unit) vector.
    Vec3 Perpendicular() const;
    /// Reads " ( x , y , z ) "; components the text does not supply keep their values.
    void Parse(std::string_view text);

    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x, y += o.y, z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x, y -= o.y, z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s, y *= s, z *= s;
        return *this;
    }
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    /// Exact per component.
    friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
};

constexpr float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Vec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    friend constexpr bool operator==(const Vec4& a, const Vec4& b) = default;
};

/// A plane a·x + b·y + c·z + d = 0 as its normal (a, b, c) and d; the front is where the sum is positive.
struct Plane {
    Vec3 normal;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(Vec3 n, float d_) : normal(n), d(d_) {}
    constexpr Plane(float a, float b, float c, float d_) : normal(a, b, c), d(d_) {}
    constexpr float Distance(Vec3 p) const { return Dot(normal, p) + d; }
};

/// The line where two planes meet: a point on it and its (unnormalised) direction. False for
/// parallel planes, leaving the outputs as they were.
bool IntersectPlanes(const Plane& p, const Plane& q, Vec3& point, Vec3& direction);

struct Coords;

/// A rotation quaternion; w is the scalar part.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    /// (axis × sin(angle/2), cos(angle/2)) for a unit axis.
    static Quaternion FromAxisAngle(Vec3 axis, float angle);
    /// The rotation of a frame's rows (the translation is ignored); inverts Coords::FromQuaternion.
    static Quaternion FromMatrix(const Coords& rows);
    friend constexpr bool operator==(const Quaternion& a, const Quaternion& b) = default;
};

} // namespace GAME
