// The water's own programs over the real device: the colours the custom constants derive for them
// stay theirs when the scene's ambient colours come back to the program alone, after another
// program has been drawn with in between, as they do each frame.
#include "DeviceFixture.h"

#include "OpenGLES/OpenGLESShader.h"

#include <GLES3/gl3.h>

#include <array>
#include <string_view>

namespace GAME::Testing {
namespace {

class WaterConstantsOnDevice : public DeviceTest {
protected:
    void Set(std::string_view name, std::array<float, 3> value) {
        device_->SetPixelShaderConstants(0, value.data(), name, 1, ConstantKind::Float3);
    }
    /// Draws nothing, but commits the state and the constants for the pair as a draw would.
    std::shared_ptr<OpenGLESProgram> Commit(RenderShader* vertex, RenderShader* pixel) {
        device_->SetVertexDeclaration(device_->GetBuiltInDeclaration(0));
        device_->SetVertexShader(vertex);
        device_->SetPixelShader(pixel);
        device_->ApplyState();
        return device_->GetAppliedState().program;
    }
    std::array<float, 3> Uniform(OpenGLESProgram& program, const char* name) {
        const GLuint gl = program.GetGLProgram();
        std::array<float, 3> value{-1.0f, -1.0f, -1.0f};
        glGetUniformfv(gl, glGetUniformLocation(gl, name), value.data());
        return value;
    }
};

TEST_F(WaterConstantsOnDevice, TheGroundColourOfTheWaterOutlastsTheSceneAmbientComingBackAlone) {
    auto waterVs = device_->CreateVertexShader({}, "WaterBasic", "WaterVS", {});
    auto waterPs = device_->CreatePixelShader({}, "WaterBasic", "WaterPS", {});
    auto otherVs = device_->CreateVertexShader({}, "OpenGLDevice", "PositionColorVS", {});
    auto otherPs = device_->CreatePixelShader({}, "OpenGLDevice", "PositionColorPS", {});
    ASSERT_TRUE(static_cast<OpenGLESShader&>(*waterPs).IsCustom());

    const std::array<float, 3> ground{0.5f, 0.3f, 0.1f};
    Set("waterColor", {0.2f, 0.4f, 0.8f});
    Set("surfaceParams", {4.0f, 100.0f, 0.25f});
    Set("groundAmbientColor", ground);
    auto water = Commit(waterVs.get(), waterPs.get());
    ASSERT_NE(water, nullptr);
    // (1 - 0.25) of the water's colour.
    const std::array<float, 3> own{0.15f, 0.3f, 0.6f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Uniform(*water, "groundAmbientColor")[i], own[i]) << i;
    }

    // Another program draws with the scene's ambient; the water is drawn again with the same
    // ambient and the same water colour, so only the ambient is new to it.
    Set("groundAmbientColor", ground);
    ASSERT_NE(Commit(otherVs.get(), otherPs.get()), water);
    Set("groundAmbientColor", ground);
    Set("waterColor", {0.2f, 0.4f, 0.8f});
    ASSERT_EQ(Commit(waterVs.get(), waterPs.get()), water);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(Uniform(*water, "groundAmbientColor")[i], own[i]) << i;
    }

    device_->DestroyVertexShader(waterVs);
    device_->DestroyPixelShader(waterPs);
    device_->DestroyVertexShader(otherVs);
    device_->DestroyPixelShader(otherPs);
}

} // namespace
} // namespace GAME::Testing
