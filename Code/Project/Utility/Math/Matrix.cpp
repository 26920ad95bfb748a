/*
 * Builds, combines and inverts the matrix and frame types, for which two conventions meet: Mat3
 * and Mat4 multiply column vectors, while Coords multiplies row vectors, so a rotation passing
 * from one to the other is transposed. SquareToQuad feeds QuadToRect, whose matrix MapPoint then
 * applies with its perspective divide. Both general inverses divide transposed cofactors by the
 * determinant, whereas Coords::Inverse only transposes and so relies on orthonormal rows. Results
 * are returned as new values; Orthonormalize alone changes its object.
 */
#include "Utility/Math/Matrix.h"

#include "Utility/Math/Scalar.h"

namespace GAME {

// Expects a unit quaternion, since nothing here normalises it; another length would add scale and
// shear to the rotation.
Mat3 Mat3::FromQuaternion(const Quaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat3 r;
    r.m = {{{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w},
            {2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w},
            {2 * x * z - 2 * y * w, 2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y}}};
    return r;
}

Mat3 Mat3::SquareToQuad(const std::array<Vec2, 4>& p) {
    const float x0 = p[0].x, y0 = p[0].y, x1 = p[1].x, y1 = p[1].y;
    const float x2 = p[2].x, y2 = p[2].y, x3 = p[3].x, y3 = p[3].y;
    // Both sums vanish when p[0] + p[2] = p[1] + p[3], that is, when the corners form a
    // parallelogram and no perspective is needed.
    const float sx = x0 - x1 + x2 - x3;
    const float sy = y0 - y1 + y2 - y3;
    Mat3 r;
    if (Abs(sx) >= kEpsilon || Abs(sy) >= kEpsilon) {
        const float dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
        const float del = dx1 * dy2 - dx2 * dy1;
        // Cramer's rule for the bottom row, chosen so that (1,1) lands on p[2]. With corners
        // (0,0), (2,0), (1,1), (0,1), sx = -1, sy = 0 and del = -1, giving g = 0 and h = 1; the
        // point (1,1) then maps to (2,2) / 2 = (1,1).
        const float g = (sx * dy2 - dx2 * sy) / del;
        const float h = (dx1 * sy - sx * dy1) / del;
        r.m = {{{x1 - x0 + g * x1, x3 - x0 + h * x3, x0}, {y1 - y0 + g * y1, y3 - y0 + h * y3, y0}, {g, h, 1}}};
    } else {
        r.m = {{{x1 - x0, x2 - x1, x0}, {y1 - y0, y2 - y1, y0}, {0, 0, 1}}};
    }
    return r;
}

Mat3 Mat3::QuadToRect(const std::array<Vec2, 4>& p, float x0, float y0, float x1, float y1) {
    Mat3 r = SquareToQuad(p);
    // Substitutes u = (x - x0) / (x1 - x0), and v likewise, into each row, so the matrix takes
    // rectangle points to the quadrilateral; the inverse turns it round. For x from 10 to 30, x =
    // 10 gives u = 0 and x = 30 gives u = 1. The rectangle needs a nonzero width and height.
    for (auto& row : r.m) {
        const float a = row[0] / (x1 - x0);
        const float b = row[1] / (y1 - y0);
        row = {a, b, row[2] - b * y0 - a * x0};
    }
    return r.Inverse();
}

// With column vectors the right-hand matrix acts first, the reverse of Coords::operator*.
Mat3 Mat3::operator*(const Mat3& other) const {
    Mat3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = m[i][0] * other.m[0][j] + m[i][1] * other.m[1][j] + m[i][2] * other.m[2][j];
        }
    }
    return r;
}

Vec3 Mat3::Transform(Vec3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

float Mat3::Determinant() const {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

Mat3 Mat3::Inverse() const {
    const float det = Determinant();
    if (!(Abs(det) >= kEpsilon)) {
        return Identity();
    }
    const float k = 1.0f / det;
    // Each entry is the cofactor of the mirrored position; the swapped index order inside the
    // brackets carries the sign.
    Mat3 r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * k;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * k;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * k;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * k;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * k;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * k;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * k;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * k;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * k;
    return r;
}

// An affine matrix has the bottom row (0, 0, 1), so w is 1 and the divide changes nothing.
Vec2 Mat3::MapPoint(Vec2 p) const {
    const float w = m[2][0] * p.x + m[2][1] * p.y + m[2][2];
    return {(m[0][0] * p.x + m[0][1] * p.y + m[0][2]) / w, (m[1][0] * p.x + m[1][1] * p.y + m[1][2]) / w};
}

Mat4 CoordsToMatrix(const Coords& f) {
    Mat4 m;
    m.m[0] = {f.row0.x, f.row1.x, f.row2.x, f.t.x};
    m.m[1] = {f.row0.y, f.row1.y, f.row2.y, f.t.y};
    m.m[2] = {f.row0.z, f.row1.z, f.row2.z, f.t.z};
    m.m[3] = {0.0f, 0.0f, 0.0f, 1.0f};
    return m;
}

std::array<float, 16> MatrixRows(const Mat4& matrix) {
    std::array<float, 16> rows{};
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            // For a matrix from CoordsToMatrix the translation lands at indices 3, 7 and 11.
            rows[r * 4 + c] = matrix.m[r][c];
        }
    }
    return rows;
}

Mat4 Mat4::Transpose() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = m[j][i];
        }
    }
    return r;
}

Mat4 Mat4::Adjugate() const {
    Mat4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Mat3 minor;
            // ra and cb count only the rows and columns kept, closing the gap: with i = 1, source
            // rows 0, 2 and 3 fill minor rows 0, 1 and 2.
            for (int a = 0, ra = 0; a < 4; ++a) {
                if (a == i) {
                    continue;
                }
                for (int b = 0, cb = 0; b < 4; ++b) {
                    if (b == j) {
                        continue;
                    }
                    minor.m[ra][cb++] = m[a][b];
                }
                ++ra;
            }
            const float sign = ((i + j) % 2 == 0) ? 1.0f : -1.0f;
            // Storing at [j][i] performs the transpose that Inverse depends on.
            r.m[j][i] = sign * minor.Determinant();
        }
    }
    return r;
}

Mat4 Mat4::Inverse() const {
    Mat4 a = Adjugate();
    float det = 0.0f;
    for (int j = 0; j < 4; ++j) {
        // Column 0 of the adjugate holds the cofactors of row 0, so this expansion gets the
        // determinant without computing new minors.
        det += m[0][j] * a.m[j][0];
    }
    const float k = 1.0f / det;
    for (auto& row : a.m) {
        for (float& v : row) {
            v *= k;
        }
    }
    return a;
}

Coords Coords::FromTranslation(Vec3 t) {
    Coords c;
    c.t = t;
    return c;
}

// Needs a unit quaternion. A quarter turn about z (z = w = 0.7071) gives row0 = (0, 1, 0), so the
// x axis turns to y.
Coords Coords::FromQuaternion(const Quaternion& q, Vec3 t) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Coords c;
    c.row0 = {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w};
    c.row1 = {2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w};
    c.row2 = {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y};
    c.t = t;
    return c;
}

// Each row takes a column of m, which makes TransformVector(v) here equal m.Transform(v).
Coords Coords::FromMat3(const Mat3& m, Vec3 t) {
    Coords c;
    c.row0 = {m.m[0][0], m.m[1][0], m.m[2][0]};
    c.row1 = {m.m[0][1], m.m[1][1], m.m[2][1]};
    c.row2 = {m.m[0][2], m.m[1][2], m.m[2][2]};
    c.t = t;
    return c;
}

// Turns in the same sense as Quaternion::FromAxisAngle followed by FromQuaternion.
Coords Coords::FromAxisAngle(Vec3 axis, float angle) {
    const float c = Cos(angle), s = Sin(angle), k = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    Coords r;
    r.row0 = {x * x * k + c, x * y * k + z * s, x * z * k - y * s};
    r.row1 = {x * y * k - z * s, y * y * k + c, y * z * k + x * s};
    r.row2 = {x * z * k + y * s, y * z * k - x * s, z * z * k + c};
    return r;
}

// up need not be perpendicular to the view, but must not be parallel to it: the cross product
// would be zero, and Normalized leaves a zero vector as it is.
Coords Coords::LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    const Vec3 f = target - eye;
    const Vec3 side = Cross(up, f);
    const Vec3 upAxis = Cross(f, side);
    Coords c;
    c.row0 = side.Normalized();
    c.row1 = upAxis.Normalized();
    c.row2 = f.Normalized();
    c.t = eye;
    return c;
}

Coords Coords::LookAlong(Vec3 position, Vec3 direction, Vec3 up) {
    Coords c;
    c.row2 = direction.Normalized();
    c.row0 = Cross(up, c.row2).Normalized();
    c.row1 = Cross(c.row2, c.row0).Normalized();
    c.t = position;
    return c;
}

Coords Coords::Inverse() const {
    Coords r;
    r.row0 = {row0.x, row1.x, row2.x};
    r.row1 = {row0.y, row1.y, row2.y};
    r.row2 = {row0.z, row1.z, row2.z};
    // Undoing p · R + t means (q - t) · Rᵀ, whose component i is row i · q minus row i · t.
    r.t = {-Dot(row0, t), -Dot(row1, t), -Dot(row2, t)};
    return r;
}

bool Coords::IsMirrored() const {
    // The triple product is the determinant of the rows: 1 for the identity, -1 once a single row
    // is negated. The negated test also reports not-a-number as mirrored.
    return !(Dot(row2, Cross(row0, row1)) >= 0.0f);
}

// Gram-Schmidt in a fixed order: row0 keeps its direction and the later rows give way. Each row
// must be normalised before the next one uses it, because Project expects a unit vector.
void Coords::Orthonormalize() {
    row0 = row0.Normalized();
    row1 = (row1 - row1.Project(row0)).Normalized();
    row2 = (row2 - row2.Project(row0) - row2.Project(row1)).Normalized();
}

Coords Coords::operator*(const Coords& other) const {
    Coords r;
    r.row0 = other.TransformVector(row0);
    r.row1 = other.TransformVector(row1);
    r.row2 = other.TransformVector(row2);
    // The translation goes through as a point, so it is rotated by other and then gains other's
    // translation.
    r.t = other.TransformPoint(t);
    return r;
}

} // namespace GAME
