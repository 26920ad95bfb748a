// A graphics engine over the real device in a hidden GLES 3 window of a given size, reading its
// shaders from the source tree and its game files from a test folder, with a cleared canvas.
#pragma once

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Resources/ResourceLoader.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/GameFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace GAME::Testing {

class EngineOnDevice : public ::testing::Test {
protected:
    explicit EngineOnDevice(int size) : context_(size, size), size_(size) {}

    /// Files the engine reads while it starts go into the folder here.
    virtual void WriteStartFiles() {}

    void SetUp() override {
        ASSERT_TRUE(context_.IsValid()) << context_.Error();
        // The device reads its built-in programs from the shader sources of the tree.
        const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
        const char* source = fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR;
        setenv("OSKAVARDEN_RESOURCES", (std::string(source) + "/Content/").c_str(), 1);
        WriteStartFiles();
        SetRenderDeviceFactory(&CreateOpenGLESDevice);
        RenderSettings settings;
        settings.rendererName = "OpenGLES";
        settings.width = size_;
        settings.height = size_;
        engine_ = std::make_unique<GraphicsEngine>();
        ASSERT_TRUE(engine_->CreateDevice(nullptr, settings, context_.Window()));
        ASSERT_TRUE(engine_->Initialize(nullptr, settings, &loader_));
        engine_->BeginFrame();
        canvas_ = engine_->GetCanvas();
        canvas_->SetViewport({0, 0, size_, size_});
        canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
        canvas_->Clear(ClearFlags::kColor);
    }
    void TearDown() override {
        canvas_ = nullptr;
        engine_.reset();
        SetRenderDeviceFactory(nullptr);
    }
    void Screenshot(const std::string& name) const {
        SaveScreenshot(name, context_.Width(), context_.Height(), context_.ReadAll());
    }

    GLContext context_;
    GameFolder folder_;
    ResourceLoader loader_;
    std::unique_ptr<GraphicsEngine> engine_;
    GraphicsCanvas* canvas_ = nullptr;

private:
    int size_;
};

} // namespace GAME::Testing
