// A real device over a hidden GLES 3 window, reading its shaders from the source tree.
#pragma once

#include "OpenGLES/OpenGLESDevice.h"
#include "Tests/Support/GLContext.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace GAME::Testing {

// Gives each test its own GL context and device, and checks for GL errors at both ends. SetUp
// makes the context, then the device, then the primary surface on the context's window, and a
// failed step ends it there. Tests draw through the device and read the result back through the
// context, and Near compares such pixels.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* fromEnvironment = std::getenv("OSKAVARDEN_SOURCE_DIR");
        const char* source = fromEnvironment != nullptr ? fromEnvironment : OSKA_TEST_SOURCE_DIR;
        // Set before the device is made; the last argument replaces any value already there, and
        // the setting outlives the test.
        setenv("OSKAVARDEN_RESOURCES", (std::string(source) + "/Content/").c_str(), 1);
        context_ = std::make_unique<GLContext>(kWidth, kHeight);
        ASSERT_TRUE(context_->IsValid()) << context_->Error();
        device_ = std::make_unique<OpenGLESDevice>();
        primary_ = device_->Initialize(context_->Window(), DeviceParameters{});
        ASSERT_NE(primary_, nullptr);
        ASSERT_EQ(GLContext::GLError(), 0u);
    }
    void TearDown() override {
        // TearDown runs even after SetUp has failed, so there may be no device here.
        if (device_ != nullptr) {
            EXPECT_EQ(GLContext::GLError(), 0u);
        }
        // Reverse of the order of creation: the surface and the device go while their context
        // still exists.
        primary_.reset();
        device_.reset();
        context_.reset();
    }

    void ClearTo(const RenderColor& color) {
        device_->SetClearColor(color);
        device_->Clear(ClearFlags::kColor | ClearFlags::kDepth);
    }
    std::array<uint8_t, 4> Pixel(int x, int y) const { return context_->Pixel(x, y); }
    void Save(const std::string& name) const { SaveScreenshot(name, kWidth, kHeight, context_->ReadAll()); }

    static constexpr int kWidth = 128;
    static constexpr int kHeight = 128;
    std::unique_ptr<GLContext> context_;
    std::unique_ptr<OpenGLESDevice> device_;
    std::unique_ptr<RenderSurface> primary_;
};

/// Colour channels equal within a few steps of rounding; the window's alpha is not compared,
/// as the default framebuffer may have none.
inline ::testing::AssertionResult Near(const std::array<uint8_t, 4>& actual, const std::array<uint8_t, 4>& expected,
                                       int tolerance = 2) {
    for (size_t i = 0; i < 3; ++i) {
        // The limit is inclusive: at the default tolerance, 126 against 128 passes and 125 fails.
        if (std::abs(int(actual[i]) - int(expected[i])) > tolerance) {
            return ::testing::AssertionFailure()
                   << "pixel (" << int(actual[0]) << ", " << int(actual[1]) << ", " << int(actual[2]) << ", "
                   << int(actual[3]) << ") expected (" << int(expected[0]) << ", " << int(expected[1]) << ", "
                   << int(expected[2]) << ", " << int(expected[3]) << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace GAME::Testing
