#include "Engine/Navigation/DynamicObstacle.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

bool Same(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y) {
            return false;
        }
    }
    return true;
}

TEST(ConvexHull2D, SquareWithItsCentreIsTheFourCornersClockwiseEndingAtTheFirstLeftmost) {
    std::vector<Vec2> points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {0, 0}};
    // A = (-1, -1) (first smallest x), B = (1, -1) (first largest x). Upper side: (-1, 1), (1, 1)
    // then B; lower side from B back to A: A only.
    std::vector<Vec2> hull = ConvexHull2D(points);
    EXPECT_TRUE(Same(hull, {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}})) << hull.size();
}

TEST(ConvexHull2D, DropsCollinearPointsAndCopesWithDegenerateInput) {
    EXPECT_EQ(ConvexHull2D({{0, 0}, {1, 0}, {2, 0}, {1, 1}}).size(), 3u);
    EXPECT_LT(ConvexHull2D({{0, 0}, {1, 0}, {2, 0}}).size(), 3u);
    EXPECT_LT(ConvexHull2D({{3, 3}, {3, 3}}).size(), 3u);
    EXPECT_TRUE(ConvexHull2D({}).empty());
}

TEST(ConvexHull2D, BoxTurnedAboutAHorizontalAxisHasAHexagonalOutline) {
    OrientedBox box;
    box.half = {1, 1, 1};
    const float c = 0.70710678f;
    box.axis[0] = {1, 0, 0};
    box.axis[1] = {0, c, c};
    box.axis[2] = {0, -c, c};
    std::array<Vec3, 8> corners;
    box.GetCorners(corners);
    std::vector<Vec2> flat;
    for (const Vec3& p : corners) {
        flat.push_back({p.x, p.z});
    }
    // Turned about x, the outline seen from above stays a rectangle: x ±1, z ±1.414.
    EXPECT_EQ(ConvexHull2D(flat).size(), 4u);
    // Turned about a horizontal axis between x and z, it becomes a hexagon.
    OrientedBox tilted;
    tilted.half = {1, 1, 1};
    // Rotation of 45 degrees about the axis (1, 0, 1)/sqrt(2), rows of the rotation matrix.
    const float k = 0.5f * (1.0f - c);
    tilted.axis[0] = {c + k, 0.5f, k};
    tilted.axis[1] = {-0.5f, c, 0.5f};
    tilted.axis[2] = {k, -0.5f, c + k};
    tilted.GetCorners(corners);
    flat.clear();
    for (const Vec3& p : corners) {
        flat.push_back({p.x, p.z});
    }
    EXPECT_EQ(ConvexHull2D(flat).size(), 6u);
}

} // namespace
} // namespace GAME
