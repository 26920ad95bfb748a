/*
 * Starts an engine on the hidden window's GL context in a fixed order (resource path, start files,
 * device factory, device, loader, first frame) and ends it while that context, a fixture member,
 * is still alive.
 */
#include "Tests/Support/Engine/EngineOnDevice.h"

#include "Engine/Graphics/RenderDevice.h"
#include "OpenGLES/OpenGLESDevice.h"

#include <cstdlib>

namespace GAME::Testing {

std::string EngineOnDevice::ResourcesFolder() const {
    const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
    const char* source = fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR;
    return std::string(source) + "/Content/";
}

void EngineOnDevice::SetUp() {
    ASSERT_TRUE(context_.IsValid()) << context_.Error();
    setenv("OSKAVARDEN_RESOURCES", ResourcesFolder().c_str(), 1);
    WriteStartFiles();
    // A failed ASSERT inside WriteStartFiles returns only from that function, so the failure has
    // to be asked for here.
    if (HasFatalFailure()) {
        return;
    }
    SetRenderDeviceFactory(&CreateOpenGLESDevice);
    RenderSettings settings;
    settings.rendererName = "OpenGLES";
    settings.width = width_;
    settings.height = height_;
    engine_ = std::make_unique<GraphicsEngine>();
    ASSERT_TRUE(engine_->CreateDevice(nullptr, settings, context_.Window()));
    ASSERT_TRUE(engine_->Initialize(nullptr, settings, &loader_));
    engine_->BeginFrame();
    canvas_ = engine_->GetCanvas();
    canvas_->SetViewport({0, 0, width_, height_});
    canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);
}

void EngineOnDevice::TearDown() {
    // The canvas came from the engine as a plain pointer, so it is cleared before the engine it
    // belongs to goes.
    canvas_ = nullptr;
    engine_.reset();
    SetRenderDeviceFactory(nullptr);
}

void EngineOnDevice::Screenshot(const std::string& name) const {
    SaveScreenshot(name, context_.Width(), context_.Height(), context_.ReadAll());
}

} // namespace GAME::Testing
