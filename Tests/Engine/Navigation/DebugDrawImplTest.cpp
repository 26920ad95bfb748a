// The navigation library's debug-draw target: vertices placed by the transform and coloured by the
// lowest byte of the packed colour, lines and triangles handed to the primitive drawer in batches
// of a little over 900 vertices, points and quads not drawn.
#include "Engine/Navigation/DebugDrawImpl.h"

#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(DebugDrawImpl, VerticesArePlacedByTheTransformAndColouredByTheirLowestByte) {
    duDebugDrawImpl target;
    Coords transform = Coords::FromAxisAngle({0.0f, 1.0f, 0.0f}, 0.0f);
    transform.t = {10.0f, 1.0f, -2.0f};
    target.SetTransform(transform);
    target.begin(DU_DRAW_LINES, 2.0f);
    const float p[3] = {1.0f, 2.0f, 3.0f};
    const float uv[2] = {0.5f, 0.5f};
    target.vertex(p, 0x00FFFFFFu);
    target.vertex(0.0f, 0.0f, 0.0f, 0xFFFFFF00u);
    target.vertex(p, 0x12345680u, uv);
    target.vertex(1.0f, 1.0f, 1.0f, 0xFFu, 0.0f, 1.0f);
    ASSERT_EQ(target.GetPositions().size(), 4u);
    EXPECT_EQ(target.GetPositions()[0], (Vec3{11.0f, 3.0f, 1.0f}));
    EXPECT_EQ(target.GetPositions()[1], (Vec3{10.0f, 1.0f, -2.0f}));
    EXPECT_EQ(target.GetColours()[0], (std::array<float, 4>{1.0f, 1.0f, 1.0f, 1.0f})) << "white";
    EXPECT_EQ(target.GetColours()[1], (std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f})) << "black";
    const float grey = float(0x80) / 255.0f;
    EXPECT_EQ(target.GetColours()[2], (std::array<float, 4>{grey, grey, grey, 1.0f}));
    target.begin(DU_DRAW_TRIS);
    EXPECT_TRUE(target.GetPositions().empty()) << "a new primitive starts afresh";
    target.end(); // no drawer: nothing to do
}

TEST(DebugDrawImpl, TrianglesGoToTheDrawerInBatches) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    duDebugDrawImpl target;
    target.SetDrawer(&drawer);
    target.begin(DU_DRAW_TRIS);
    for (int i = 0; i < 600; ++i) {
        const unsigned int colour = i == 301 ? 0xFFu : 0u;
        for (int k = 0; k < 3; ++k) {
            target.vertex(float(i), 0.0f, float(k), k == 0 ? colour : 0x7Fu);
        }
    }
    target.end();
    // 301 triangles (903 vertices) went out in the first batch; the rest stays in the second.
    ASSERT_EQ(drawer.GetVertexCount(), 1800u - 903u);
    // Each triangle takes the colour of its first corner: the first of the second batch is white.
    for (size_t k = 0; k < 3; ++k) {
        const GraphicsPrimitiveDrawer::Vertex& v = drawer.GetVertex(k);
        EXPECT_EQ(v.position[0], 301.0f);
        EXPECT_EQ(v.colour[0], 255);
        EXPECT_EQ(v.colour[3], 255);
    }
    EXPECT_EQ(drawer.GetVertex(3).colour[0], 0);
}

TEST(DebugDrawImpl, LinesGoInPairsAndPointsAndQuadsAreNotDrawn) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    duDebugDrawImpl target;
    target.SetDrawer(&drawer);
    target.begin(DU_DRAW_LINES);
    for (int i = 0; i < 5; ++i) {
        target.vertex(float(i), 0.0f, 0.0f, 0xFFu);
    }
    target.end();
    EXPECT_EQ(drawer.GetVertexCount(), 4u) << "a trailing half pair is not drawn";
    for (duDebugDrawPrimitives primitive : {DU_DRAW_POINTS, DU_DRAW_QUADS}) {
        drawer.Begin(true);
        target.begin(primitive);
        for (int i = 0; i < 8; ++i) {
            target.vertex(float(i), 0.0f, 0.0f, 0xFFu);
        }
        target.end();
        EXPECT_EQ(drawer.GetVertexCount(), 0u);
    }
}

} // namespace
} // namespace GAME
