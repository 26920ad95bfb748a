// Every colour format the device makes storage for, as an off-screen target cleared and then
// shown on the screen, and the single-channel texture that video planes and glyphs use.
#include "DeviceFixture.h"

#include "OpenGLES/OpenGLESSurface.h"

namespace GAME::Testing {
namespace {

TEST_F(DeviceTest, EachColourTargetFormatIsDrawnAndShown) {
    struct Case {
        TextureFormat format;
        std::array<uint8_t, 4> shown;
    };
    // Red, green and blue at 0.5 land on the nearest step of each format.
    const std::array<Case, 4> cases{{{TextureFormat::RGB8, {255, 128, 0, 255}},
                                     {TextureFormat::RGBA8, {255, 128, 0, 255}},
                                     {TextureFormat::RGB565, {255, 130, 0, 255}},
                                     {TextureFormat::RGB5A1, {255, 132, 0, 255}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        auto target = device_->CreateRenderTarget(16, 16, c.format, TextureFormat::Depth24);
        ASSERT_NE(target, nullptr);
        device_->SetRenderTarget(0, target.get());
        ClearTo({1, 0.5f, 0, 1});
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        device_->SetRenderTarget(0, nullptr);
        ClearTo({0, 0, 0, 1});
        device_->SetTexture(0, target->GetColorTexture(), true);
        device_->DrawTexturedQuad({0, 0, 1, 1}, {0, 0, 128, 128}, {1, 1, 1, 1}, false, 0.0f);
        device_->SetTexture(0, nullptr, true);
        EXPECT_TRUE(Near(Pixel(64, 64), c.shown, 6));
        device_->DestroySurface(target);
    }
    // Colour code 0 makes a render buffer, and depth code 0 a 16-bit render buffer.
    auto buffers = device_->CreateRenderTarget(16, 16, TextureFormat::None, TextureFormat::None);
    ASSERT_NE(buffers, nullptr);
    EXPECT_EQ(buffers->GetColorTexture(), nullptr);
    EXPECT_NE(static_cast<OpenGLESSurface&>(*buffers).GetColorRenderbuffer(), 0u);
    EXPECT_NE(static_cast<OpenGLESSurface&>(*buffers).GetDepthRenderbuffer(), 0u);
    EXPECT_EQ(device_->CreateRenderTarget(16, 16, TextureFormat::Format5, TextureFormat::None), nullptr);
}

TEST_F(DeviceTest, SingleChannelTextureTakesNewValuesAsTheyStand) {
    auto texture = device_->CreateTexture(4, 4, TextureFormat::R8, true);
    ASSERT_NE(texture, nullptr);
    const std::vector<uint8_t> values(16, 200);
    texture->UpdateFromAlpha(values.data());
    ClearTo({0, 0, 0, 1});
    device_->SetTexture(0, texture.get(), true);
    device_->DrawTexturedQuad({0, 0, 1, 1}, {0, 0, 128, 128}, {1, 1, 1, 1}, false, 0.0f);
    device_->SetTexture(0, nullptr, true);
    EXPECT_TRUE(Near(Pixel(64, 64), {200, 0, 0, 255}));
    // An alpha texture is white with the values as its alpha.
    const std::vector<uint8_t> alpha(16, 128);
    auto fromAlpha = device_->CreateTextureFromAlpha(4, 4, alpha.data());
    ASSERT_NE(fromAlpha, nullptr);
    ClearTo({0, 0, 0, 1});
    device_->SetSrcBlend(BlendFactor::SrcAlpha);
    device_->SetDestBlend(BlendFactor::InvSrcAlpha);
    device_->SetTexture(0, fromAlpha.get(), true);
    device_->DrawTexturedQuad({0, 0, 1, 1}, {0, 0, 128, 128}, {1, 1, 1, 1}, false, 0.0f);
    device_->SetTexture(0, nullptr, true);
    EXPECT_TRUE(Near(Pixel(64, 64), {128, 128, 128, 255}));
}

} // namespace
} // namespace GAME::Testing
