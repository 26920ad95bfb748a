// The primitive drawer and the debug shapes drawn through a shader set on the real device.
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Resources/ResourceLoader.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace GAME {
namespace {

constexpr int kSize = 128;

void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

void PutStr(std::string& s, const std::string& text) {
    PutU32(s, static_cast<uint32_t>(text.size()));
    s += text;
}

void PutProgram(std::string& s, uint32_t type, const std::string& name, bool withMatrix) {
    PutU32(s, type);
    PutU32(s, withMatrix ? 1 : 0);
    if (withMatrix) {
        // objectToScreenMatrix (constant 1), four registers, parameter 0.
        PutU32(s, 1);
        PutU32(s, 4);
        PutU32(s, 0);
        PutU32(s, 0);
    }
    PutU32(s, 0); // no defines
    PutStr(s, "Basic");
    PutStr(s, "");
    PutStr(s, name);
    PutU32(s, 0); // no compiled code
}

/// A set with one pass "normal": the Basic programs, alpha blending, no depth test, and the
/// object-to-screen matrix as a parameter.
std::string BasicSet() {
    std::string block;
    PutU32(block, 0);
    PutU32(block, 0);
    PutU32(block, 1);
    PutStr(block, "objectToScreenMatrix");
    PutU32(block, 4);
    PutU32(block, 1);
    PutU32(block, 0);
    PutU32(block, 0);
    PutU32(block, 0);
    PutU32(block, 0);
    PutU32(block, 1);
    PutU32(block, 0);
    PutU32(block, 5);
    PutProgram(block, 5, "BasicVS", true);
    PutProgram(block, 6, "BasicPS", false);
    for (uint32_t v : {6u, 8u, 7u}) { // source alpha, inverse source alpha, compare always
        PutU32(block, 0);
        PutU32(block, v);
    }
    PutU32(block, 2);
    PutU32(block, 0);
    PutU32(block, 1);
    PutStr(block, "normal");
    PutU32(block, 0);
    PutU32(block, 1);
    PutU32(block, 5);
    const uint32_t entries[5][4] = {{1, 0, 1, 0}, {2, 0, 1, 1}, {3, 0, 1, 2}, {4, 0, 1, 3}, {5, 0, 1, 4}};
    for (const auto& e : entries) {
        for (uint32_t v : e) {
            PutU32(block, v);
        }
    }
    std::string file = "SSH";
    file.push_back(4);
    PutStr(file, "GeForce4");
    PutU32(file, static_cast<uint32_t>(block.size()));
    return file + block;
}

class PrimitivesOnDevice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(context_.IsValid()) << context_.Error();
        const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
        const char* source = fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR;
        setenv("OSKAVARDEN_RESOURCES", (std::string(source) + "/Content/").c_str(), 1);
        folder_.Write("shaders/basic.ssh", BasicSet());
        SetRenderDeviceFactory(&CreateOpenGLESDevice);
        RenderSettings settings;
        settings.width = kSize;
        settings.height = kSize;
        engine_ = std::make_unique<GraphicsEngine>();
        ASSERT_TRUE(engine_->CreateDevice(nullptr, settings, context_.Window()));
        ASSERT_TRUE(engine_->Initialize(nullptr, settings, &loader_));
        engine_->BeginFrame();
        canvas_ = engine_->GetCanvas();
        canvas_->SetViewport({0, 0, kSize, kSize});
        canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        canvas_->Clear(ClearFlags::kColor);
    }
    void TearDown() override {
        DebugRenderManager::DestroyInstance();
        engine_.reset();
        SetRenderDeviceFactory(nullptr);
    }

    Testing::GLContext context_{kSize, kSize};
    Testing::GameFolder folder_;
    ResourceLoader loader_;
    std::unique_ptr<GraphicsEngine> engine_;
    GraphicsCanvas* canvas_ = nullptr;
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
    Testing::SaveScreenshot("graphics_primitives", kSize, kSize, context_.ReadAll());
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
    EXPECT_EQ(Testing::GLContext::GLError(), 0u);
}

} // namespace
} // namespace GAME
