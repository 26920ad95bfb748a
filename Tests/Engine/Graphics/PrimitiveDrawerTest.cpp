/*
 * Exercises the vertex buffer of the primitive drawer and the queue of the debug renderer without
 * a graphics device: the drawer is built on null and its vertices are read back from memory.
 * Shapes become plain lists, two vertices a line and three a triangle, so a shape is judged by its
 * vertex count and positions. The debug manager is a singleton whose state outlives a test unless
 * it is destroyed.
 */
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace GAME {
namespace {

TEST(PrimitiveDrawer, VerticesCarryTheCurrentColourAsBgraBytes) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    drawer.Begin(true);
    // Colour and texture coordinate are current state that AddVertex copies, so they are set
    // first. 0.5 * 255 = 127.5 becomes 128 and 0.25 * 255 = 63.75 becomes 64. No normal is set,
    // and the vertex gets one pointing up y.
    drawer.SetColor(0.5f, 1.0f, 0.0f, 0.25f);
    drawer.SetTexCoord(0.25f, 0.75f);
    drawer.AddVertex(1, 2, 3);
    const GraphicsPrimitiveDrawer::Vertex& v = drawer.GetVertex(0);
    EXPECT_EQ(v.colour[0], 0);   // blue
    EXPECT_EQ(v.colour[1], 255); // green
    EXPECT_EQ(v.colour[2], 128); // red: 127.5 goes away from zero
    EXPECT_EQ(v.colour[3], 64);
    EXPECT_EQ(v.normal[1], 1.0f);
    EXPECT_EQ(v.texCoord[1], 0.75f);
    EXPECT_EQ(v.position[2], 3.0f);
}

TEST(PrimitiveDrawer, TheThousandAndFirstVertexIsIgnored) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    drawer.Begin(false);
    for (int i = 0; i < 1001; ++i) {
        drawer.AddVertex2D(static_cast<float>(i), 0.0f);
    }
    EXPECT_EQ(drawer.GetVertexCount(), 1000u);
    EXPECT_EQ(drawer.GetVertex(999).position[0], 999.0f);
}

TEST(PrimitiveDrawer, CircleOfNineSegmentsRetracesItsFirst) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    drawer.DrawCircle({1, 5, 1}, 9, 1.0f);
    // The step is a full turn over one less than the segment count: 9 segments give pi / 4, so the
    // ninth ends at 405 degrees, the same point as the end of the first at 45.
    ASSERT_EQ(drawer.GetVertexCount(), 18u);
    const auto& first = drawer.GetVertex(0);
    const auto& firstEnd = drawer.GetVertex(1);
    const auto& lastEnd = drawer.GetVertex(17);
    EXPECT_NEAR(first.position[0], 2.0f, 1e-5f);
    EXPECT_NEAR(firstEnd.position[0], 1.0f + std::cos(std::numbers::pi_v<float> / 4), 1e-5f);
    EXPECT_NEAR(lastEnd.position[0], firstEnd.position[0], 1e-4f);
    EXPECT_NEAR(lastEnd.position[2], firstEnd.position[2], 1e-4f);
    EXPECT_EQ(first.position[1], 5.0f);
}

TEST(PrimitiveDrawer, BoxHasTwelveEdges) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    drawer.DrawBox(OrientedBox(AABB{{0, 0, 0}, {1, 2, 3}}));
    EXPECT_EQ(drawer.GetVertexCount(), 24u);
}

TEST(PrimitiveDrawer, OrientedQuadSpansAlongAndAcross) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    drawer.DrawOrientedQuad({0, 0}, {10, 0}, {2, 4});
    ASSERT_EQ(drawer.GetVertexCount(), 6u);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (size_t i = 0; i < 6; ++i) {
        minX = std::min(minX, drawer.GetVertex(i).position[0]);
        maxX = std::max(maxX, drawer.GetVertex(i).position[0]);
        minZ = std::min(minZ, drawer.GetVertex(i).position[2]);
        maxZ = std::max(maxZ, drawer.GetVertex(i).position[2]);
    }
    // The size is width across, then length along: {2, 4} gives 4 along x and 2 along z, centred
    // on the first point. The second point gives only the direction.
    EXPECT_FLOAT_EQ(minX, -2.0f);
    EXPECT_FLOAT_EQ(maxX, 2.0f);
    EXPECT_FLOAT_EQ(minZ, -1.0f);
    EXPECT_FLOAT_EQ(maxZ, 1.0f);
    EXPECT_EQ(drawer.GetVertex(5).texCoord[0], 1.0f);
    // Equal points have no direction, so nothing is drawn and the six old vertices are gone.
    drawer.DrawOrientedQuad({3, 3}, {3, 3}, {2, 4});
    EXPECT_EQ(drawer.GetVertexCount(), 0u);
}

TEST(PrimitiveDrawer, OrthoViewMapsTheViewportOntoClipSpace) {
    GraphicsPrimitiveDrawer drawer(nullptr);
    drawer.SetOrthoView({0, 0, 200, 100});
    EXPECT_TRUE(drawer.IsOrthoView());
    const Matrix4& m = drawer.GetObjectToScreen();
    auto clip = [&](float x, float z) {
        const float p[4] = {x, 0.0f, z, 1.0f};
        std::array<float, 2> out{};
        // Only the x and y rows are needed; the points lie on the plane y = 0 and the matrix
        // multiplies a column vector.
        for (size_t r = 0; r < 2; ++r) {
            for (size_t c = 0; c < 4; ++c) {
                out[r] += m.m[r][c] * p[c];
            }
        }
        return out;
    };
    const auto centre = clip(100, 50);
    EXPECT_NEAR(centre[0], 0.0f, 1e-5f);
    EXPECT_NEAR(centre[1], 0.0f, 1e-5f);
    const auto corner = clip(200, 100);
    EXPECT_NEAR(std::fabs(corner[0]), 1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(corner[1]), 1.0f, 1e-5f);
}

TEST(DebugRenderManager, FrustumOfAUnitCubeGivesSixSquares) {
    // A plane is a normal and an offset, with the inside where n.p + d >= 0: {-1, 0, 0} with 1
    // means x <= 1.
    const std::vector<Plane> cube = {{{1, 0, 0}, 0.0f},  {{-1, 0, 0}, 1.0f}, {{0, 1, 0}, 0.0f},
                                     {{0, -1, 0}, 1.0f}, {{0, 0, 1}, 0.0f},  {{0, 0, -1}, 1.0f}};
    const auto outlines = DebugRenderFrustum::Outlines(cube);
    ASSERT_EQ(outlines.size(), 6u);
    for (const auto& outline : outlines) {
        ASSERT_EQ(outline.size(), 4u);
        for (size_t k = 0; k < 4; ++k) {
            const Vec3 edge = outline[(k + 1) % 4] - outline[k];
            EXPECT_NEAR(edge.Length(), 1.0f, 1e-3f);
        }
    }
}

TEST(DebugRenderManager, AddsNothingWhileDisabledAndQueuesInOrder) {
    DebugRenderManager& manager = DebugRenderManager::Instance();
    manager.SetEnabled(false);
    manager.AddLine(nullptr, {0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1}, nullptr);
    EXPECT_EQ(manager.GetQueueLength(), 0u);
    manager.SetEnabled(true);
    manager.AddLine(nullptr, {0, 0, 0}, {1, 0, 0}, {1, 0, 0, 1}, nullptr);
    manager.AddOrientedBox(nullptr, AABB{{0, 0, 0}, {1, 1, 1}}, {0, 1, 0, 1});
    manager.AddText3D("hello", nullptr, {0, 0, 0}, {1, 1, 1, 1});
    EXPECT_EQ(manager.GetQueueLength(), 3u);
    // Destroying the instance empties the queue, and the second call below keeps the enabled state
    // from later tests.
    DebugRenderManager::DestroyInstance();
    EXPECT_EQ(DebugRenderManager::Instance().GetQueueLength(), 0u);
    DebugRenderManager::DestroyInstance();
}

} // namespace
} // namespace GAME
