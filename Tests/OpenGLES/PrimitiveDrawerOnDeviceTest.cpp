// The primitive drawer and the debug shapes drawn through a shader set on the real device.
#include "ShaderSetBytes.h"

#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/Engine/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

constexpr int kSize = 128;

/// A set with one pass "normal": the Basic programs, alpha blending, no depth test, and the
/// object-to-screen matrix as a parameter.
std::string BasicSet() {
    Testing::Bytes block;
    block.U32(0).U32(0).U32(1).Str("objectToScreenMatrix").U32(4).U32(1).U32(0).U32(0).U32(0).U32(0);
    block.U32(1).U32(0).U32(5);
    // objectToScreenMatrix (constant 1), four registers, parameter 0.
    Testing::PutProgram(block, 5, "Basic", "BasicVS", {{1, 4, 0, 0}});
    Testing::PutProgram(block, 6, "Basic", "BasicPS");
    for (uint32_t v : {6u, 8u, 7u}) { // source alpha, inverse source alpha, compare always
        block.U32(0).U32(v);
    }
    Testing::PutPass(block, "normal", {{1, 0, 1, 0}, {2, 0, 1, 1}, {3, 0, 1, 2}, {4, 0, 1, 3}, {5, 0, 1, 4}});
    return Testing::ShaderSetFile(block);
}

class PrimitivesOnDevice : public Testing::EngineOnDevice {
protected:
    PrimitivesOnDevice() : EngineOnDevice(kSize) { processEngine_.reset(); }
    void WriteStartFiles() override { folder_.Write("shaders/basic.ssh", BasicSet()); }
    void TearDown() override {
        DebugRenderManager::DestroyInstance();
        EngineOnDevice::TearDown();
    }
};

TEST_F(PrimitivesOnDevice, TrianglesInTheCurrentColour) {
    GraphicsShader2* basic = engine_->GetBasicShader();
    ASSERT_NE(basic, nullptr);
    ASSERT_EQ(basic->FindPass(HashName("normal")), 0u);
    {
        GraphicsPrimitiveDrawer drawer(canvas_);
        drawer.SetMatrix(Matrix4{}); // positions in clip space
        drawer.Begin(false);
        drawer.SetColor(1, 0, 0, 1);
        drawer.AddVertex(-1, -1, 0.5f);
        drawer.AddVertex(0, -1, 0.5f);
        drawer.AddVertex(-1, 1, 0.5f);
        drawer.SetColor(0, 0, 1, 0.5f);
        drawer.AddVertex(0, -1, 0.5f);
        drawer.AddVertex(1, -1, 0.5f);
        drawer.AddVertex(1, 1, 0.5f);
        drawer.AddVertex(5, 5, 0.5f); // a seventh vertex is not drawn
    }
    EXPECT_EQ(context_.Pixel(10, 100), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    const auto blended = context_.Pixel(120, 100);
    EXPECT_NEAR(blended[2], 128, 2);
    EXPECT_EQ(blended[0], 0);
    EXPECT_EQ(context_.Pixel(70, 5), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    Screenshot("graphics_primitives");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

/// Whether a pixel of the colour lies in the column x between rows y0 and y1 (a one-pixel line
/// may fall on either side of a row boundary).
bool ColumnHas(const Testing::GLContext& context, int x, int y0, int y1, const std::array<uint8_t, 3>& rgb) {
    for (int y = y0; y <= y1; ++y) {
        const auto p = context.Pixel(x, y);
        if (p[0] == rgb[0] && p[1] == rgb[1] && p[2] == rgb[2]) {
            return true;
        }
    }
    return false;
}

TEST_F(PrimitivesOnDevice, LineBatchesDrawEveryLine) {
    const uint32_t drawsBefore = engine_->GetRenderDevice()->GetDrawCount();
    {
        GraphicsPrimitiveDrawer drawer(canvas_);
        drawer.SetMatrix(Matrix4{}); // positions in clip space
        drawer.Begin(true);
        drawer.SetColor(0, 1, 0, 1);
        drawer.AddVertex(-1, 0.5f, 0.5f);
        drawer.AddVertex(1, 0.5f, 0.5f);
        drawer.Begin(true);
        drawer.SetColor(1, 0, 0, 1);
        drawer.AddVertex(-1, -0.5f, 0.5f);
        drawer.AddVertex(1, -0.5f, 0.5f);
        drawer.AddVertex(-0.5f, -1, 0.5f);
        drawer.AddVertex(-0.5f, 1, 0.5f);
        drawer.Flush();
    }
    EXPECT_EQ(engine_->GetRenderDevice()->GetDrawCount() - drawsBefore, 2u);
    // Clip y 0.5 is row 32, -0.5 row 96; the vertical red line is at column 32.
    EXPECT_TRUE(ColumnHas(context_, 100, 30, 34, {0, 255, 0}));
    EXPECT_TRUE(ColumnHas(context_, 100, 94, 98, {255, 0, 0}));
    EXPECT_TRUE(ColumnHas(context_, 31, 10, 10, {255, 0, 0}) || ColumnHas(context_, 32, 10, 10, {255, 0, 0}));
    EXPECT_FALSE(ColumnHas(context_, 100, 50, 80, {255, 0, 0}));
    Screenshot("graphics_primitive_lines");
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

TEST_F(PrimitivesOnDevice, DebugShapesAreDrawnOnceAndTheQueueEmpties) {
    DebugRenderManager& debug = DebugRenderManager::Instance();
    GraphicsShader2* basic = engine_->GetBasicShader();
    debug.AddLine(nullptr, {-10, 0, 20}, {10, 0, 20}, {0, 1, 0, 1}, basic);
    debug.AddLine(nullptr, {0, 5, 20}, {5, 5, 20}, {1, 1, 1, 1}, nullptr); // no shader: not drawn
    debug.AddSphere(nullptr, Sphere{{0, 0, 20}, 2.0f}, {1, 1, 0, 1});
    debug.AddArrow(nullptr, {0, 0, 10}, {0, 0, 20}, {1, 0, 1, 1}); // along the view: not drawn
    Camera camera;
    debug.Render(*canvas_, nullptr, camera, {0, 0, kSize, kSize});
    EXPECT_EQ(debug.GetQueueLength(), 0u);
    // The green line crosses the view at eye height; the yellow sphere sits in the middle and
    // reaches about 11 pixels from the centre at that distance; the arrow leaves no magenta.
    Screenshot("graphics_debug_shapes");
    EXPECT_TRUE(ColumnHas(context_, 20, 61, 66, {0, 255, 0}));
    EXPECT_TRUE(ColumnHas(context_, 108, 61, 66, {0, 255, 0}));
    bool yellow = false;
    for (int x = 50; x < 78 && !yellow; ++x) {
        yellow = ColumnHas(context_, x, 50, 78, {255, 255, 0});
    }
    EXPECT_TRUE(yellow);
    bool magenta = false;
    for (int x = 0; x < kSize && !magenta; ++x) {
        magenta = ColumnHas(context_, x, 0, kSize - 1, {255, 0, 255});
    }
    EXPECT_FALSE(magenta);
    // A second render with nothing queued leaves the picture as it is.
    debug.Render(*canvas_, nullptr, camera, {0, 0, kSize, kSize});
    EXPECT_TRUE(ColumnHas(context_, 20, 61, 66, {0, 255, 0}));
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME
