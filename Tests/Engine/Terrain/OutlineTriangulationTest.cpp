// Welding outline points and triangulating the area between directed segments: snapping to the
// weld step, segment toggling, and the triangles kept on the left of the segments, with outlines
// that nest, cross and touch. Also the list of dirty rectangles the rebuild drains.
#include "Engine/Terrain/DirtyRect.h"
#include "Engine/Terrain/VertexWelder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace GAME {
namespace {

OutlinePoint At(float x, float z, float height = 0.0f) {
    return {x, z, height, 0.0f, 1.0f, 0.0f};
}

/// The closed loop through the corners in order.
void Loop(VertexWelder& welder, const std::vector<std::array<float, 2>>& corners) {
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto& a = corners[i];
        const auto& b = corners[(i + 1) % corners.size()];
        welder.AddSegment(At(a[0], a[1]), At(b[0], b[1]));
    }
}

float Area(const VertexWelder& welder, const WeldedTriangle& t) {
    const OutlinePoint a = welder.GetVertex(t[0]);
    const OutlinePoint b = welder.GetVertex(t[1]);
    const OutlinePoint c = welder.GetVertex(t[2]);
    return 0.5f * ((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z));
}

TEST(VertexWelder, EndsWeldWhenTheySnapToOneStep) {
    struct Case {
        float first;
        float second;
        size_t vertices;
    };
    for (const Case& c : {Case{10.0001f, 10.0004f, 1}, Case{10.0004f, 10.0006f, 2}, Case{3.0f, 3.0f, 1}}) {
        SCOPED_TRACE(c.second);
        VertexWelder welder;
        welder.SetTolerance(0.001);
        const int32_t a = welder.AddVertex(At(c.first, 0.0f, 1.0f));
        const int32_t b = welder.AddVertex(At(c.second, 0.0f, 2.0f));
        EXPECT_EQ(welder.GetVertexCount(), c.vertices);
        EXPECT_EQ(a == b, c.vertices == 1);
        // The first point welded to a vertex gives it its height.
        EXPECT_EQ(welder.GetVertex(a).height, 1.0f);
    }
    VertexWelder welder;
    welder.SetTolerance(0.001);
    EXPECT_NEAR(welder.GetVertex(welder.AddVertex(At(10.0004f, 0.0f))).x, 10.0f, 1e-6f);
    EXPECT_NEAR(welder.GetVertex(welder.AddVertex(At(10.0006f, 0.0f))).x, 10.001f, 1e-6f);
    EXPECT_EQ(welder.FindVertex(At(10.0002f, 0.0f)), 0);
    EXPECT_EQ(welder.FindVertex(At(11.0f, 0.0f)), -1);
}

TEST(VertexWelder, SegmentsAreKeptAsGivenAndToggledByDirection) {
    VertexWelder welder;
    welder.SetTolerance(0.001);
    welder.AddSegment(At(1.0f, 1.0f), At(1.0002f, 1.0f));
    ASSERT_EQ(welder.GetSegments().size(), 1u);
    EXPECT_EQ(welder.GetSegments()[0], std::pair(0, 0));

    welder.AddSegment(At(0.0f, 0.0f), At(2.0f, 0.0f)); // vertices 1 and 2
    welder.ToggleSegment(At(0.0f, 0.0f), At(5.0f, 5.0f));
    EXPECT_EQ(welder.GetSegments().size(), 2u) << "an end never welded: nothing";
    welder.ToggleSegment(At(0.0f, 0.0f), At(2.0f, 0.0f));
    ASSERT_EQ(welder.GetSegments().size(), 1u) << "the listed segment goes";
    welder.ToggleSegment(At(2.0f, 0.0f), At(0.0f, 0.0f));
    ASSERT_EQ(welder.GetSegments().size(), 2u);
    EXPECT_EQ(welder.GetSegments()[1], std::pair(1, 2)) << "the reverse is added";
    welder.ToggleSegment(At(2.0f, 0.0f), At(0.0f, 0.0f));
    ASSERT_EQ(welder.GetSegments().size(), 3u);
    EXPECT_EQ(welder.GetSegments()[2], std::pair(1, 2)) << "only the reverse listed: a second one";
}

TEST(VertexWelder, NothingToTriangulateWithoutSegments) {
    VertexWelder welder;
    welder.AddVertex(At(0.0f, 0.0f));
    EXPECT_TRUE(welder.Triangulate().empty());
    EXPECT_TRUE(VertexWelder().Triangulate().empty());
}

TEST(VertexWelder, TheRingBetweenAnOuterLoopAndAHoleIsKept) {
    VertexWelder welder;
    welder.SetTolerance(0.001);
    Loop(welder, {{0, 0}, {6, 0}, {6, 6}, {0, 6}}); // counter-clockwise: the inside on the left
    Loop(welder, {{2, 2}, {2, 4}, {4, 4}, {4, 2}}); // clockwise: the hole on the right
    const std::vector<WeldedTriangle> triangles = welder.Triangulate();
    EXPECT_EQ(triangles.size(), 8u);
    float area = 0.0f;
    for (const WeldedTriangle& t : triangles) {
        const float a = Area(welder, t);
        EXPECT_GT(a, 0.0f) << "counter-clockwise";
        area += a;
        float cx = 0.0f;
        float cz = 0.0f;
        for (int32_t i : t) {
            cx += welder.GetVertex(i).x / 3.0f;
            cz += welder.GetVertex(i).z / 3.0f;
        }
        EXPECT_FALSE(cx > 2.0f && cx < 4.0f && cz > 2.0f && cz < 4.0f) << "inside the hole";
    }
    EXPECT_FLOAT_EQ(area, 32.0f);
}

TEST(VertexWelder, OutlinesThatTouchAtACornerBothStay) {
    VertexWelder welder;
    welder.SetTolerance(0.001);
    Loop(welder, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    Loop(welder, {{2.0004f, 2.0003f}, {4, 2}, {4, 4}, {2, 4}});
    EXPECT_EQ(welder.GetVertexCount(), 7u) << "the shared corner welds";
    const std::vector<WeldedTriangle> triangles = welder.Triangulate();
    ASSERT_EQ(triangles.size(), 4u);
    float area = 0.0f;
    for (const WeldedTriangle& t : triangles) {
        area += Area(welder, t);
    }
    EXPECT_FLOAT_EQ(area, 8.0f);
}

TEST(VertexWelder, CrossingOutlinesKeepTheirCommonPartOnInputCorners) {
    // Squares (0, 0)-(4, 4) as vertices 0-3 and (2, 2)-(6, 6) as 4-7 cross at (4, 2) and (2, 4).
    // Only their common square lies left of both; its crossing corners move to the first nearest
    // corners, (4, 0) and (4, 4), so one of its two triangles keeps three corners and the other
    // loses one and is dropped.
    VertexWelder welder;
    Loop(welder, {{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    Loop(welder, {{2, 2}, {6, 2}, {6, 6}, {2, 6}});
    const std::vector<WeldedTriangle> triangles = welder.Triangulate();
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(std::set<int32_t>(triangles[0].begin(), triangles[0].end()), (std::set<int32_t>{1, 2, 4}));
}

TEST(VertexWelder, SegmentsBackAndForthCancelTheArea) {
    // A plug's edge toggled against a new boundary running the same way: the area between them
    // closes on both sides and nothing is left.
    VertexWelder welder;
    Loop(welder, {{0, 0}, {2, 0}, {2, 2}, {0, 2}});
    welder.AddSegment(At(2, 0), At(0, 0));
    EXPECT_TRUE(welder.Triangulate().empty());
}

TEST(DirtyRectList, NewRectanglesAddOnlyWhatIsNotCovered) {
    struct Case {
        const char* name;
        DirtyRect added;
        std::vector<DirtyRect> expected; ///< after the listed (2, 2, 4, 4)
    };
    const std::vector<Case> cases = {
        {"overlapping a corner", {0, 0, 4, 4}, {{2, 2, 4, 4}, {0, 2, 2, 2}, {0, 0, 4, 2}}},
        {"inside", {3, 3, 2, 2}, {{2, 2, 4, 4}}},
        {"touching an edge", {6, 2, 3, 4}, {{2, 2, 4, 4}, {6, 2, 3, 4}}},
        {"empty", {0, 0, 0, 5}, {{2, 2, 4, 4}}},
        {"apart", {10, 10, 1, 1}, {{2, 2, 4, 4}, {10, 10, 1, 1}}},
        {"around", {0, 0, 8, 8}, {{2, 2, 4, 4}, {0, 2, 2, 4}, {6, 2, 2, 4}, {0, 0, 8, 2}, {0, 6, 8, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirtyRectList list;
        list.Add({2, 2, 4, 4});
        list.Add(c.added);
        EXPECT_EQ(list.GetRects(), c.expected);
    }
}

} // namespace
} // namespace GAME
