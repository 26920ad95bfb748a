/*
 * Implements the vector operations that need roots or branches, the meeting line of two planes,
 * and the making of quaternions from an axis or a frame. Degenerate lengths are tested against
 * exact zero before dividing.
 */
#include "Utility/Math/Vector.h"

#include "Utility/Math/Matrix.h"
#include "Utility/Math/Scalar.h"

#include <cstdio>
#include <string>

namespace GAME {

float Vec3::Length() const {
    return Sqrt(LengthSquared());
}

Vec3 Vec3::Normalized() const {
    const float lengthSquared = LengthSquared();
    if (lengthSquared == 0.0f) {
        return *this;
    }
    return *this * (1.0f / Sqrt(lengthSquared));
}

Vec3 Vec3::Abs() const {
    return {GAME::Abs(x), GAME::Abs(y), GAME::Abs(z)};
}

bool Vec3::IsFinite() const {
    return GAME::IsFinite(x) && GAME::IsFinite(y) && GAME::IsFinite(z);
}

// Without a unit n the result is scaled by n's squared length.
Vec3 Vec3::Project(Vec3 n) const {
    return n * Dot(*this, n);
}

int Vec3::DominantAxis() const {
    const float ax = GAME::Abs(x);
    const float ay = GAME::Abs(y);
    const float az = GAME::Abs(z);
    if (ax >= ay && ax >= az) {
        return 0;
    }
    return ay >= az ? 1 : 2;
}

Vec3 Vec3::Perpendicular() const {
    // Near the vertical, x and z are too small to give a steady direction, so the vector is built
    // from y and z instead: (0, 1, 0) gives (0, 0, -1).
    if (GAME::Abs(y) > 0.9999f) {
        const Vec3 v(0.0f, z, -y);
        const float length = Sqrt(y * y + z * z);
        return length == 0.0f ? v : v * (1.0f / length);
    }
    const Vec3 v(-z, 0.0f, x);
    const float length = Sqrt(x * x + z * z);
    return length == 0.0f ? v : v * (1.0f / length);
}

void Vec3::Parse(std::string_view text) {
    // sscanf needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    float v[3] = {x, y, z};
    const int read = std::sscanf(copy.c_str(), " ( %f , %f , %f ) ", &v[0], &v[1], &v[2]);
    // The count covers a leading run of components; text with no match gives 0 or EOF, and nothing
    // changes.
    if (read >= 1) {
        x = v[0];
    }
    if (read >= 2) {
        y = v[1];
    }
    if (read >= 3) {
        z = v[2];
    }
}

bool IntersectPlanes(const Plane& p, const Plane& q, Vec3& point, Vec3& direction) {
    const Vec3 n = p.normal;
    const Vec3 m = q.normal;
    const float nn = n.LengthSquared();
    const float mm = m.LengthSquared();
    const float nm = Dot(n, m);
    // Equals the squared length of n × m, so it is zero when the normals are parallel.
    const float det = nn * mm - nm * nm;
    if (det == 0.0f) {
        return false;
    }
    // Solves for point = f·n + g·m lying on both planes, which makes it the point of the line
    // nearest the origin. Planes x = 2 and y = 3 give f = 2, g = 3 and the point (2, 3, 0).
    const float f = (-p.d * mm + q.d * nm) / det;
    const float g = (-q.d * nn + p.d * nm) / det;
    point = n * f + m * g;
    direction = Cross(n, m);
    return true;
}

Quaternion Quaternion::FromAxisAngle(Vec3 axis, float angle) {
    const float s = Sin(angle / 2);
    return {axis.x * s, axis.y * s, axis.z * s, Cos(angle / 2)};
}

Quaternion Quaternion::FromMatrix(const Coords& rows) {
    const float m00 = rows.row0.x, m01 = rows.row0.y, m02 = rows.row0.z;
    const float m10 = rows.row1.x, m11 = rows.row1.y, m12 = rows.row1.z;
    const float m20 = rows.row2.x, m21 = rows.row2.y, m22 = rows.row2.z;
    // For a rotation this is 4w², so r is 2|w|. A quarter turn about z has s = 2 and r = 1.414,
    // giving z = w = 0.7071.
    const float s = 1.0f + m00 + m11 + m22;
    if (s > kEpsilon) {
        const float r = Sqrt(s);
        return {(m12 - m21) / (2 * r), (m20 - m02) / (2 * r), (m01 - m10) / (2 * r), r / 2};
    }
    // Near a half turn w is close to zero and dividing by it would magnify rounding, so the
    // largest diagonal entry picks the component to divide by.
    if (m00 > m11 && m00 > m22) {
        const float r = Sqrt(1.0f + m00 - m11 - m22);
        return {r / 2, (m10 + m01) / (2 * r), (m02 + m20) / (2 * r), (m12 - m21) / (2 * r)};
    }
    // The y branch also serves m00 = m11 > m22 (a half turn about an axis between x and y),
    // where the z branch would take the root of zero.
    if (m11 > m22) {
        const float r = Sqrt(1.0f - m00 + m11 - m22);
        return {(m10 + m01) / (2 * r), r / 2, (m21 + m12) / (2 * r), (m20 - m02) / (2 * r)};
    }
    const float r = Sqrt(1.0f + m22 - m00 - m11);
    return {(m02 + m20) / (2 * r), (m21 + m12) / (2 * r), r / 2, (m01 - m10) / (2 * r)};
}

} // namespace GAME
