/*
 * Pins the scalar, vector, quaternion, frame, matrix and rectangle maths to hand-worked results.
 * Values that must come out exactly are compared with EXPECT_EQ, while results that carry rounding
 * go through ExpectNear or a stated tolerance. Conversions and inverses are checked by round trip,
 * and mappings by following known points. Frames multiply row vectors and the matrices multiply
 * column vectors, so several cases are chosen to fail if a transpose is lost between the two.
 */
#include "Utility/Math/Matrix.h"
#include "Utility/Math/Rect.h"
#include "Utility/Math/Scalar.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// The tolerance is absolute and applies to each component. It suits the small values used here;
// above 128, neighbouring floats are already more than 1e-5 apart.
void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ScalarTest, IntegerOperations) {
    // Zero counts as a power of two in both functions: rounding it up gives 0 and the predicate
    // accepts it. Code that needs a non-empty size has to test for zero separately.
    EXPECT_EQ(NextPowerOfTwo(0), 0u);
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
    EXPECT_EQ(NextPowerOfTwo(5), 8u);
    EXPECT_EQ(NextPowerOfTwo(64), 64u);
    EXPECT_TRUE(IsPowerOfTwo(0));
    EXPECT_TRUE(IsPowerOfTwo(64));
    EXPECT_FALSE(IsPowerOfTwo(6));
    // The exact hash values are pinned, so any change to the mixing shows up here, even one that
    // spreads the bits equally well.
    EXPECT_EQ(IntegerHash(0), 0x4636B9C9u);
    EXPECT_EQ(IntegerHash(1), 0x62BAF5A0u);
    // The bounds surround the value, as in low, value, high: -5 rises to 0 and 15 falls to 10.
    EXPECT_EQ(Clamp(0, -5, 10), 0);
    EXPECT_EQ(Clamp(0, 15, 10), 10);
    EXPECT_FLOAT_EQ(DegreesToRadians(180.0f), 3.14159265f);
    EXPECT_FLOAT_EQ(kThirtyDegrees, 30.0f * 0.017453292f);
}

TEST(ScalarTest, SaturatingCastClampsAndMapsNanToZero) {
    // Fractions are cut towards zero, so -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(SaturatingCast<int32_t>(2.9f), 2);
    EXPECT_EQ(SaturatingCast<int32_t>(-2.9f), -2);
    // A plain cast of an out-of-range float is undefined behaviour in C++, so the range has to be
    // tested before converting.
    EXPECT_EQ(SaturatingCast<int32_t>(1e20f), INT32_MAX);
    EXPECT_EQ(SaturatingCast<int32_t>(-1e20f), INT32_MIN);
    EXPECT_EQ(SaturatingCast<int32_t>(std::numeric_limits<float>::infinity()), INT32_MAX);
    // NaN compares false with both limits, so range checks alone would let it through to the cast.
    EXPECT_EQ(SaturatingCast<int32_t>(std::nanf("")), 0);
    EXPECT_EQ(SaturatingCast<uint8_t>(300.0), 255);
    EXPECT_EQ(SaturatingCast<uint32_t>(-1.0f), 0u);
    // INT64_MAX has no exact double and rounds up to 2^63, which makes the upper bound delicate at
    // this width.
    EXPECT_EQ(SaturatingCast<int64_t>(1e30), INT64_MAX);
}

TEST(Vec3Test, NormalizedPerpendicularDominantAxis) {
    // The zero vector has no direction and stays zero instead of becoming NaN through 0/0.
    EXPECT_EQ(Vec3(0, 0, 0).Normalized(), Vec3(0, 0, 0));
    ExpectNear(Vec3(3, 0, 4).Normalized(), {0.6f, 0, 0.8f});
    // Crossing with one fixed axis would give zero for an input along that axis, so inputs on two
    // different axes are tried. The signs are part of the expected result.
    ExpectNear(Vec3(0, 1, 0).Perpendicular(), {0, 0, -1});
    ExpectNear(Vec3(1, 0, 0).Perpendicular(), {0, 0, 1});
    // Ties go to the lowest index, and magnitudes are compared, so -3 beats 1 in the last case.
    EXPECT_EQ(Vec3(1, 1, 1).DominantAxis(), 0);
    EXPECT_EQ(Vec3(0, 2, 2).DominantAxis(), 1);
    EXPECT_EQ(Vec3(0, 1, -3).DominantAxis(), 2);
    ExpectNear(Vec3(2, 3, 4).Project({0, 1, 0}), {0, 3, 0});
}

TEST(Vec3Test, ParseKeepsComponentsTheTextLacks) {
    Vec3 v(7, 8, 9);
    v.Parse(" ( 1.5 , -2 , 3 ) ");
    EXPECT_EQ(v, Vec3(1.5f, -2, 3));
    v = Vec3(7, 8, 9);
    // Two numbers and no closing bracket: x and y are overwritten and z keeps its 9.
    v.Parse("(4, 5");
    EXPECT_EQ(v, Vec3(4, 5, 9));
    v.Parse("nothing");
    EXPECT_EQ(v, Vec3(4, 5, 9));
}

TEST(Vec3Test, IntersectPlanesGivesTheirLine) {
    // The point starts away from the answer, so a call that returns true without writing it is
    // caught.
    Vec3 point(9, 9, 9), direction;
    // x = 1 and y = 2 meet in the line through (1, 2, 0) along z.
    ASSERT_TRUE(IntersectPlanes(Plane(1, 0, 0, -1), Plane(0, 1, 0, -2), point, direction));
    ExpectNear(point, {1, 2, 0});
    ExpectNear(direction, {0, 0, 1});
    // Parallel normals have a zero cross product and so no line of intersection. The call returns
    // false and must leave the earlier point untouched.
    EXPECT_FALSE(IntersectPlanes(Plane(1, 0, 0, -1), Plane(2, 0, 0, 5), point, direction));
    ExpectNear(point, {1, 2, 0});
}

// Rotation quaternions, among them half turns where 1 + trace is near zero.
class QuaternionRoundTrip : public ::testing::TestWithParam<Quaternion> {};

// Turns a unit quaternion into a frame and back, then compares components after settling the sign.
TEST_P(QuaternionRoundTrip, FromMatrixInvertsFromQuaternion) {
    Quaternion q = GetParam();
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    const Quaternion back = Quaternion::FromMatrix(Coords::FromQuaternion(q));
    // q and -q describe the same rotation, so the conversion may return either. A negative dot
    // product means it chose the opposite one, and the sign is flipped before comparing.
    const float sign = (back.x * q.x + back.y * q.y + back.z * q.z + back.w * q.w) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(back.x * sign, q.x, 1e-4f);
    EXPECT_NEAR(back.y * sign, q.y, 1e-4f);
    EXPECT_NEAR(back.z * sign, q.z, 1e-4f);
    EXPECT_NEAR(back.w * sign, q.w, 1e-4f);
}

// For a unit quaternion 1 + trace equals 4w², which is zero for a half turn, so another component
// must supply the divisor. The cases cover single axes and ties between two and three axes. The
// last one has w of about 0.00027 after scaling: not zero, but too small to divide by accurately.
INSTANTIATE_TEST_SUITE_P(Rotations, QuaternionRoundTrip,
                         ::testing::Values(Quaternion(0, 0, 0, 1), Quaternion(1, 2, 3, 4), Quaternion(1, 0, 0, 0),
                                           Quaternion(0, 1, 0, 0), Quaternion(0, 0, 1, 0),
                                           Quaternion(1, 1, 0, 0), // half turn about (1, 1, 0): m00 = m11 > m22
                                           Quaternion(1, 0, 1, 0), Quaternion(0, 1, 1, 0), Quaternion(1, 1, 1, 0),
                                           Quaternion(-3, 1, 2, 0.001f)));

TEST(CoordsTest, FramesComposeAndInvert) {
    const Coords turn = Coords::FromAxisAngle({0, 1, 0}, DegreesToRadians(90));
    // A quarter turn about y takes x to -z for row vectors.
    ExpectNear(turn.TransformVector({1, 0, 0}), {0, 0, -1});
    Coords frame = turn;
    frame.t = {1, 2, 3};
    const Vec3 p(4, 5, 6);
    ExpectNear(frame.Inverse().TransformPoint(frame.TransformPoint(p)), p);
    // p · A · B applies A first.
    const Coords move = Coords::FromTranslation({10, 0, 0});
    // The turn takes (1, 0, 0) to (0, 0, -1), and the move then adds 10 to x. The opposite order
    // would give (0, 0, -11).
    ExpectNear((turn * move).TransformPoint({1, 0, 0}), {10, 0, -1});
    EXPECT_FALSE(frame.IsMirrored());
    Coords mirrored = frame;
    // Negating a single row flips the sign of the determinant, which turns the frame into a
    // mirrored one.
    mirrored.row2 = -mirrored.row2;
    EXPECT_TRUE(mirrored.IsMirrored());
    // The axis-angle and quaternion forms agree.
    const Coords fromQ = Coords::FromQuaternion(Quaternion::FromAxisAngle({0, 1, 0}, DegreesToRadians(90)));
    ExpectNear(fromQ.row0, turn.row0);
    ExpectNear(fromQ.row2, turn.row2);
    // Mat3 is the column-vector form of the same rotation.
    const Coords back = Coords::FromMat3(Mat3::FromQuaternion(Quaternion::FromAxisAngle({0, 1, 0}, 1.0f)));
    // Row 0 is (cos 1, 0, -sin 1). A forgotten transpose would flip the sign of its z, so this one
    // row is enough to notice it.
    ExpectNear(back.row0, Coords::FromAxisAngle({0, 1, 0}, 1.0f).row0);
}

TEST(CoordsTest, LookAtAndOrthonormalize) {
    const Coords look = Coords::LookAt({0, 0, 0}, {0, 0, 5}, {0, 1, 0});
    ExpectNear(look.row0, {1, 0, 0});
    ExpectNear(look.row1, {0, 1, 0});
    ExpectNear(look.row2, {0, 0, 1});
    // The second argument is a direction, not a target, and need not have unit length. Row 2 takes
    // it normalised, and row 0 is up × forward = (0, 1, 0) × (1, 0, 0) = (0, 0, -1).
    const Coords along = Coords::LookAlong({1, 1, 1}, {3, 0, 0}, {0, 1, 0});
    ExpectNear(along.row2, {1, 0, 0});
    ExpectNear(along.row0, {0, 0, -1});
    EXPECT_EQ(along.t, Vec3(1, 1, 1));
    Coords c;
    c.row0 = {2, 0, 0};
    c.row1 = {1, 3, 0};
    c.row2 = {1, 1, 5};
    // Row 0 keeps its direction and the others give way: (1, 3, 0) loses its x part and becomes
    // (0, 1, 0).
    c.Orthonormalize();
    ExpectNear(c.row0, {1, 0, 0});
    ExpectNear(c.row1, {0, 1, 0});
    ExpectNear(c.row2, {0, 0, 1});
}

TEST(Mat3Test, InverseDeterminantAndNearSingular) {
    Mat3 m;
    m.m = {{{2, 0, 0}, {0, 4, 0}, {1, 0, 1}}};
    EXPECT_FLOAT_EQ(m.Determinant(), 8.0f);
    const Mat3 product = m * m.Inverse();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
        }
    }
    Mat3 tiny;
    // The determinant is 0.00005. It is not zero, yet it is small enough to count as singular, and
    // the inverse is then the identity.
    tiny.m = {{{0.00005f, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    EXPECT_EQ(tiny.Inverse().m, Mat3::Identity().m);
    Mat3 nan;
    // A NaN determinant must also end in the identity, although it compares false with any
    // threshold.
    nan.m[0][0] = std::nanf("");
    EXPECT_EQ(nan.Inverse().m, Mat3::Identity().m);
    // Rows are dotted with the vector; a row-vector product would give (3, 4, 1).
    ExpectNear(m.Transform({1, 1, 1}), {2, 4, 2});
}

TEST(Mat3Test, SquareToQuadMapsTheCorners) {
    // A rectangle needs no perspective, so the bottom row must be exactly (0, 0, 1).
    const std::array<Vec2, 4> rect = {Vec2(1, 2), Vec2(5, 2), Vec2(5, 4), Vec2(1, 4)};
    const Mat3 affine = Mat3::SquareToQuad(rect);
    EXPECT_EQ(affine.m[2][0], 0.0f);
    EXPECT_EQ(affine.m[2][1], 0.0f);
    EXPECT_EQ(affine.m[2][2], 1.0f);

    // Opposite sides are not parallel here, so the mapping needs the perspective divide.
    const std::array<Vec2, 4> quad = {Vec2(0, 0), Vec2(4, 0), Vec2(3, 3), Vec2(1, 2)};
    const Mat3 projective = Mat3::SquareToQuad(quad);
    const Vec2 unit[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = projective.MapPoint(unit[i]);
        EXPECT_NEAR(p.x, quad[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.y, quad[i].y, 1e-4f) << i;
    }
}

TEST(Mat3Test, QuadToRectMapsTheCornersOntoTheRectangle) {
    const std::array<Vec2, 4> quad = {Vec2(0, 0), Vec2(4, 0), Vec2(3, 3), Vec2(1, 2)};
    // The four numbers are two opposite corners, (10, 20) and (30, 60), not a corner and a size.
    const Mat3 m = Mat3::QuadToRect(quad, 10, 20, 30, 60);
    const Vec2 rect[4] = {Vec2(10, 20), Vec2(30, 20), Vec2(30, 60), Vec2(10, 60)};
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = m.MapPoint(quad[i]);
        EXPECT_NEAR(p.x, rect[i].x, 1e-3f) << i;
        EXPECT_NEAR(p.y, rect[i].y, 1e-3f) << i;
    }
}

TEST(Mat4Test, InverseOfAnInvertibleMatrix) {
    Mat4 m;
    // The bottom row (0, 1, 0, 1) makes this matrix non-affine, so an inverse that assumes a
    // rotation and a translation would fail. Its determinant is 24.
    m.m = {{{2, 0, 0, 1}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 1, 0, 1}}};
    const Mat4 inv = m.Inverse();
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += m.m[i][k] * inv.m[k][j];
            }
            EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-5f);
        }
    }
    EXPECT_EQ(m.Transpose().m[0][3], 0.0f);
    EXPECT_EQ(m.Transpose().m[3][0], 1.0f);
}

TEST(Mat4Test, FrameMatrixMapsColumnPointsLikeTheFrameAndListsRowByRow) {
    // A quarter turn about y (x goes to -z) moved by (1, 2, 3).
    Coords frame;
    frame.row0 = {0, 0, -1};
    frame.row1 = {0, 1, 0};
    frame.row2 = {1, 0, 0};
    frame.t = {1, 2, 3};
    const Mat4 m = CoordsToMatrix(frame);
    const Vec3 p{2, 5, 7};
    const Vec3 expected = frame.TransformPoint(p); // (8, 7, 1)
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(m.m[r][0] * p.x + m.m[r][1] * p.y + m.m[r][2] * p.z + m.m[r][3], expected[r]) << r;
    }
    const std::array<float, 16> rows = MatrixRows(m);
    // The frame's rows become the columns of the matrix and the translation becomes the last
    // column: row 0, (0, 0, -1), is read down the first column.
    const std::array<float, 16> wanted{0, 0, 1, 1, 0, 1, 0, 2, -1, 0, 0, 3, 0, 0, 0, 1};
    EXPECT_EQ(rows, wanted);
}

TEST(RectTest, ScalingAndIntegerRects) {
    const Rect r(10, 20, 4, 8);
    EXPECT_EQ(r.Scale(2, 0.5f), Rect(20, 10, 8, 4));
    EXPECT_EQ(r.ScaleSize(2, 0.5f), Rect(10, 20, 8, 4));
    // The centre (12, 24) stays put: a size of 8 by 4 around it starts at (8, 22).
    EXPECT_EQ(r.ScaleAboutCenter(2, 0.5f), Rect(8, 22, 8, 4));
    const IntRect viewport(0, 0, 1024, 768);
    EXPECT_FLOAT_EQ(viewport.GetAspectRatio(), 1024.0f / 768.0f);
    EXPECT_EQ(viewport.ToRect(), Rect(0, 0, 1024, 768));
    // The division is done in floating point without a guard, so 0/0 gives NaN and -5/0 gives
    // minus infinity. NaN never equals itself, hence isnan.
    EXPECT_TRUE(std::isnan(IntRect(0, 0, 0, 0).GetAspectRatio()));
    EXPECT_EQ(IntRect(0, 0, -5, 0).GetAspectRatio(), -std::numeric_limits<float>::infinity());
    const std::array<Vec2, 4> curve = {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)};
    EXPECT_EQ(CubicBezier2D(curve, 0), Vec2(0, 0));
    EXPECT_EQ(CubicBezier2D(curve, 1), Vec2(1, 0));
    // At one half the weights are 1/8, 3/8, 3/8 and 1/8, so x = 3/8 + 1/8 and y = 3/8 + 3/8.
    const Vec2 mid = CubicBezier2D(curve, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 0.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.75f);
}

} // namespace
} // namespace GAME
