// Matrices and rigid frames. A Coords treats vectors as rows: a point p maps to
// p.x × row0 + p.y × row1 + p.z × row2 + t, and p · A · B applies A first. Mat3 acts on column
// vectors. Single precision, passed by value; any thread.
#pragma once

#include "Utility/Math/Vector.h"

#include <array>

namespace GAME {

struct Mat3 {
    /// m[row][column].
    std::array<std::array<float, 3>, 3> m{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    static Mat3 Identity() { return {}; }
    /// The column-vector form of a rotation: the transpose of Coords::FromQuaternion's rows.
    static Mat3 FromQuaternion(const Quaternion& q);
    /// The projective map of the unit square onto a quadrilateral: (0,0) to p[0], (1,0) to p[1],
    /// (1,1) to p[2], (0,1) to p[3]. Affine when the quadrilateral is a parallelogram.
    static Mat3 SquareToQuad(const std::array<Vec2, 4>& p);
    /// Maps points of the quadrilateral onto the rectangle from (x0, y0) to (x1, y1).
    static Mat3 QuadToRect(const std::array<Vec2, 4>& p, float x0, float y0, float x1, float y1);

    Mat3 operator*(const Mat3& other) const;
    /// Component i = row i · v.
    Vec3 Transform(Vec3 v) const;
    /// Expansion along row 0.
    float Determinant() const;
    /// The identity when |determinant| is not at least 0.0001 (not-a-number included).
    Mat3 Inverse() const;
    /// (row0·(u,v,1), row1·(u,v,1)) / row2·(u,v,1).
    Vec2 MapPoint(Vec2 p) const;
};

struct Mat4 {
    std::array<std::array<float, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static Mat4 Identity() { return {}; }
    Mat4 Transpose() const;
    /// Entry [j][i] = (−1)^(i+j) × the determinant of the minor without row i and column j.
    Mat4 Adjugate() const;
    /// Adjugate over determinant; a singular matrix gives infinities.
    Mat4 Inverse() const;
};

/// A rigid frame: three rotation rows (side, up and facing axes) and a translation.
struct Coords {
    Vec3 row0{1, 0, 0};
    Vec3 row1{0, 1, 0};
    Vec3 row2{0, 0, 1};
    Vec3 t{0, 0, 0};

    static Coords Identity() { return {}; }
    static Coords FromTranslation(Vec3 t);
    static Coords FromQuaternion(const Quaternion& q, Vec3 t = {});
    /// Rows = the transpose of m.
    static Coords FromMat3(const Mat3& m, Vec3 t = {});
    /// Rotation about a unit axis; no translation.
    static Coords FromAxisAngle(Vec3 axis, float angle);
    /// Side = up × facing, up = facing × side, facing = target − eye, each normalised; at the eye.
    static Coords LookAt(Vec3 eye, Vec3 target, Vec3 up);
    static Coords LookAlong(Vec3 position, Vec3 direction, Vec3 up);

    const Vec3& Row(int i) const { return i == 0 ? row0 : (i == 1 ? row1 : row2); }
    Vec3& Row(int i) { return i == 0 ? row0 : (i == 1 ? row1 : row2); }

    /// p · rotation + t.
    Vec3 TransformPoint(Vec3 p) const { return p.x * row0 + p.y * row1 + p.z * row2 + t; }
    /// p · rotation.
    Vec3 TransformVector(Vec3 v) const { return v.x * row0 + v.y * row1 + v.z * row2; }
    /// The inverse of a rigid frame: rows transposed, translation −(row i · t).
    Coords Inverse() const;
    /// True when row2 · (row0 × row1) is not at least 0.
    bool IsMirrored() const;
    void Orthonormalize();
    /// This frame, then the other: p · this · other.
    Coords operator*(const Coords& other) const;
    friend bool operator==(const Coords& a, const Coords& b) = default;
};

/// The frame as a matrix acting on column vectors: the rotation rows become the first three
/// columns and the translation the fourth, with (0, 0, 0, 1) below.
Mat4 CoordsToMatrix(const Coords& frame);

/// The sixteen values of the matrix row by row, the order in which shader constants take them.
std::array<float, 16> MatrixRows(const Mat4& matrix);

} // namespace GAME
