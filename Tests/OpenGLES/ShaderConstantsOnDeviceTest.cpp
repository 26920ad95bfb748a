// What a shader set hands the device when a pass begins: arrays go by their element count,
// whatever registers an element takes, and a value popped after one draw does not stay on the
// device for the next.
#include "ShaderSetBytes.h"

#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Graphics/ShaderNames.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "OpenGLES/OpenGLESTexture.h"
#include "Tests/Support/Engine/EngineOnDevice.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <array>

namespace GAME {
namespace {

// One vertex program bound to a palette of 24 bones (72 registers) and a float4 array of 4.
std::string PaletteSet() {
    Testing::Bytes block;
    block.U32(0).U32(0).U32(2);
    block.Str("boneMatrix").U32(3).U32(24).U32(0).U32(0).U32(0).U32(0);
    block.Str("sampleWeight").U32(11).U32(4).U32(0).U32(0).U32(0).U32(0);
    block.U32(1).U32(0).U32(1);
    Testing::PutProgram(block, 5, "Material", "SkinnedVS", {{33, 72, 0, 0}, {53, 4, 0, 1}});
    Testing::PutPass(block, "normal", {{1, 0, 1, 0}});
    return Testing::ShaderSetFile(block);
}

// One pass binding a texture parameter to stage 0 whose default is a texture file (missing, so
// the engine hands out its checker).
std::string TextureSet() {
    Testing::Bytes block;
    block.U32(0).U32(0).U32(1);
    block.Str("baseTexture").U32(7).U32(1).U32(0).U32(0).U32(1).U32(0);
    block.U32(1).U32(0).U32(1);
    block.U32(7).Str("Textures/Missing.tex");
    Testing::PutPass(block, "normal", {{0, 0, 0, 0}});
    return Testing::ShaderSetFile(block);
}

class ShaderConstantsOnDevice : public Testing::EngineOnDevice {
protected:
    ShaderConstantsOnDevice() : EngineOnDevice(16) { processEngine_.reset(); }
    void WriteStartFiles() override {
        folder_.Write("shaders/palette.ssh", PaletteSet());
        folder_.Write("shaders/texture.ssh", TextureSet());
    }
};

TEST_F(ShaderConstantsOnDevice, ArraysAreCountedInElements) {
    GraphicsShader2* shader = engine_->LoadShader("Shaders/Palette.ssh");
    ASSERT_NE(shader, nullptr);
    const uint32_t pass = shader->FindPass(HashName("normal")); // loads the set
    ASSERT_NE(pass, GraphicsShader2::kNoPass);
    auto& combiner = static_cast<OpenGLESDevice*>(engine_->GetRenderDevice())->GetWriteCombiner();
    const int bones = shaders_constant2index("boneMatrix");
    const int weights = shaders_constant2index("sampleWeight");
    const Md5Digest boneKey = HashName("boneMatrix");
    const Md5Digest weightKey = HashName("sampleWeight");

    struct Case {
        uint32_t bonesSet;
        uint32_t weightsSet;
    };
    // Three bones take nine registers but are three matrices; a whole palette stays 24.
    for (const Case c : {Case{3, 2}, Case{24, 4}, Case{1, 1}}) {
        SCOPED_TRACE(c.bonesSet);
        ASSERT_TRUE(shader->SelectPass(pass));
        for (uint32_t b = 0; b < c.bonesSet; ++b) {
            std::array<float, 12> rows{};
            rows[0] = rows[4] = rows[8] = 1.0f;
            rows[9] = static_cast<float>(b);
            ASSERT_TRUE(shader->SetMatrix4x3(boneKey, b, rows));
        }
        for (uint32_t w = 0; w < c.weightsSet; ++w) {
            ASSERT_TRUE(shader->SetFloat4(weightKey, w, {0.25f, 0.0f, 0.0f, 0.0f}));
        }
        shader->BeginPass("palette");
        EXPECT_EQ(combiner.GetCount(bones), static_cast<int32_t>(c.bonesSet));
        EXPECT_EQ(combiner.GetCount(weights), static_cast<int32_t>(c.weightsSet));
        // The last bone's translation landed in its own matrix: x of row 0 is the input's row 3.
        const float* value = combiner.GetValue(bones);
        ASSERT_NE(value, nullptr);
        EXPECT_FLOAT_EQ(value[(c.bonesSet - 1) * 12 + 3], static_cast<float>(c.bonesSet - 1));
        shader->PopParameters();
    }
    engine_->UnloadShader(shader);
}

TEST_F(ShaderConstantsOnDevice, APoppedTextureGivesWayToTheDefaultAtTheNextDraw) {
    GraphicsShader2* shader = engine_->LoadShader("Shaders/Texture.ssh");
    ASSERT_NE(shader, nullptr);
    const uint32_t pass = shader->FindPass(HashName("normal"));
    ASSERT_NE(pass, GraphicsShader2::kNoPass);
    auto* device = static_cast<OpenGLESDevice*>(engine_->GetRenderDevice());
    const Md5Digest key = HashName("baseTexture");
    const auto bound = [device] { return static_cast<RenderTexture*>(device->GetPendingState().textures[0]); };

    // Draw one sets its own texture, draw two none: it gets the default, not draw one's.
    ASSERT_TRUE(shader->SelectPass(pass));
    shader->PushParameters();
    ASSERT_TRUE(shader->SetTexture(key, 0, engine_->GetGreyTexture()));
    shader->BeginPass("first");
    EXPECT_EQ(bound(), engine_->GetGreyTexture());
    shader->PopParameters();
    shader->PushParameters();
    shader->BeginPass("second");
    RenderTexture* fallback = bound();
    EXPECT_NE(fallback, nullptr);
    EXPECT_NE(fallback, engine_->GetGreyTexture());
    shader->PopParameters();
    // Nothing popped in between: the device keeps what it has.
    shader->PushParameters();
    shader->BeginPass("third");
    EXPECT_EQ(bound(), fallback);
    shader->PopParameters();
    shader->PopParameters();
    engine_->UnloadShader(shader);
}

} // namespace
} // namespace GAME
