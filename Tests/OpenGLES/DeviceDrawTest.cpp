// Screen draws, render states, targets and frames of the real device, read back from GL.
#include "DeviceFixture.h"

#include "OpenGLES/OpenGLESShader.h"

#include <vector>

namespace GAME::Testing {
namespace {

constexpr std::array<uint8_t, 4> kBlack{0, 0, 0, 255};
constexpr std::array<uint8_t, 4> kRed{255, 0, 0, 255};
constexpr std::array<uint8_t, 4> kGreen{0, 255, 0, 255};
constexpr std::array<uint8_t, 4> kBlue{0, 0, 255, 255};

/// A texture whose top half is red and bottom half blue (rows given top first).
std::vector<uint8_t> TopRedBottomBlue(int size) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The half is a whole-number division: of 8 rows, 0 to 3 are red. With an odd size the
            // middle row is blue.
            const bool top = y < size / 2;
            pixels.insert(pixels.end(), {uint8_t(top ? 255 : 0), 0, uint8_t(top ? 0 : 255), 255});
        }
    }
    return pixels;
}

TEST_F(DeviceTest, RectAndPolygonFillTheirPixels) {
    ClearTo({0, 0, 0, 1});
    device_->DrawRect({10, 10, 40, 20}, {1, 0, 0, 1}, 0.0f);
    const std::array<Vec2, 5> pentagon{{{80, 60}, {120, 70}, {110, 110}, {70, 110}, {64, 80}}};
    device_->DrawPolygon(pentagon, {0, 1, 0, 1});
    EXPECT_TRUE(Near(Pixel(30, 20), kRed));
    EXPECT_TRUE(Near(Pixel(5, 5), kBlack));
    EXPECT_TRUE(Near(Pixel(90, 90), kGreen));
    // The clear does not count as a draw. The rectangle is two triangles, and a polygon of n
    // points makes n - 2, so the pentagon adds three.
    EXPECT_EQ(device_->GetDrawCount(), 2u);
    EXPECT_EQ(device_->GetPrimitiveCount(), 2u + 3u);
    // Two points are no polygon.
    device_->DrawPolygon(std::span(pentagon).first(2), {0, 0, 1, 1});
    EXPECT_EQ(device_->GetDrawCount(), 2u);
    Save("device_rect_polygon");
}

// The same image is drawn twice side by side, and only the flip flag differs, so the right half
// must show the left one's colours exchanged.
TEST_F(DeviceTest, TexturedQuadShowsTheImageUprightAndFlipped) {
    const auto pixels = TopRedBottomBlue(8);
    auto texture = device_->CreateTextureFromRGBA(8, 8, pixels.data());
    ASSERT_NE(texture, nullptr);
    ClearTo({0, 0, 0, 1});
    device_->SetTexture(0, texture.get(), true);
    device_->DrawTexturedQuad({0, 0, 1, 1}, {0, 0, 64, 64}, {1, 1, 1, 1}, false, 0.0f);
    device_->DrawTexturedQuad({0, 0, 1, 1}, {64, 0, 64, 64}, {1, 1, 1, 1}, true, 0.0f);
    // Rows are stored bottom first, so texture v = 0 is the image's last row.
    EXPECT_TRUE(Near(Pixel(32, 8), kBlue));
    EXPECT_TRUE(Near(Pixel(32, 56), kRed));
    EXPECT_TRUE(Near(Pixel(96, 8), kRed));
    EXPECT_TRUE(Near(Pixel(96, 56), kBlue));
    Save("device_textured_quad");
    // The slot was given a raw pointer, so it is emptied before the texture is destroyed.
    // DestroyTexture also clears the caller's handle.
    device_->SetTexture(0, nullptr, true);
    device_->DestroyTexture(texture);
    EXPECT_EQ(texture, nullptr);
}

// Half red over blue gives 127.5 in both channels, which may round either way; the tolerance of 3
// absorbs that.
TEST_F(DeviceTest, BlendedQuadMixesWithWhatIsThere) {
    ClearTo({0, 0, 1, 1});
    device_->SetSrcBlend(BlendFactor::SrcAlpha);
    device_->SetDestBlend(BlendFactor::InvSrcAlpha);
    device_->DrawRect({0, 0, 128, 128}, {1, 0, 0, 0.5f}, 0.0f);
    EXPECT_TRUE(Near(Pixel(64, 64), {128, 0, 127, 255}, 3));
    EXPECT_EQ(device_->GetSrcBlend(), BlendFactor::SrcAlpha);
    EXPECT_EQ(device_->GetDestBlend(), BlendFactor::InvSrcAlpha);
    // One and zero is no blending at all.
    device_->SetSrcBlend(BlendFactor::One);
    device_->SetDestBlend(BlendFactor::Zero);
    // Blending has no switch of its own here: the pending flag follows from the pair of factors,
    // so changing just the source factor turns it on again.
    EXPECT_FALSE(device_->GetPendingState().blendEnabled);
    device_->SetSrcBlend(BlendFactor::SrcAlpha);
    EXPECT_TRUE(device_->GetPendingState().blendEnabled);
}

TEST_F(DeviceTest, ScissorClipsDrawsButNotClears) {
    ClearTo({0, 0, 0, 1});
    // The rectangle covers 16 to 48 on both axes, so (30, 30) lies inside, while (60, 60) and (10,
    // 30) lie outside. The blue at (100, 100) after the next clear shows that the clear reached
    // beyond it.
    device_->SetScissorRect({16, 16, 32, 32});
    device_->DrawRect({0, 0, 128, 128}, {0, 1, 0, 1}, 0.0f);
    EXPECT_TRUE(Near(Pixel(30, 30), kGreen));
    EXPECT_TRUE(Near(Pixel(60, 60), kBlack));
    EXPECT_TRUE(Near(Pixel(10, 30), kBlack));
    ClearTo({0, 0, 1, 1});
    EXPECT_TRUE(Near(Pixel(100, 100), kBlue));
    Save("device_scissor");

    // Below one pixel: off. Wholly outside: the whole viewport.
    device_->SetScissorRect({0, 0, 0.5f, 10});
    EXPECT_EQ(device_->GetStateCache().scissorEnabled, 0);
    // This rectangle shares no pixel with the viewport. The scissor then falls back to the full
    // viewport instead of an empty area that would hide every draw.
    device_->SetScissorRect({500, 500, 10, 10});
    EXPECT_EQ(device_->GetStateCache().scissorApplied, (std::array<int32_t, 4>{0, 0, kWidth, kHeight}));
    // A new viewport resets the scissor to all of it, with no overflow on the way.
    device_->SetScissorRect({16, 16, 32, 32});
    device_->SetViewport({0, 0, 64, 64});
    EXPECT_EQ(device_->GetStateCache().scissorApplied, (std::array<int32_t, 4>{0, 0, 64, 64}));
    EXPECT_EQ(device_->GetStateCache().scissorEnabled, 1);
}

// In GL the colour mask also applies to glClear, so a clear under a closed mask would do nothing
// unless writes were forced on. The second red rectangle proves that the mask is closed again
// afterwards, and the cached value confirms it.
TEST_F(DeviceTest, ClearForcesWritesOnAndLeavesThemAsTheyWere) {
    ClearTo({0, 0, 0, 1});
    device_->SetColorWriteEnable(0);
    device_->DrawRect({0, 0, 128, 128}, {1, 0, 0, 1}, 0.0f);
    EXPECT_TRUE(Near(Pixel(64, 64), kBlack));
    ClearTo({0, 1, 0, 1});
    EXPECT_TRUE(Near(Pixel(64, 64), kGreen));
    device_->DrawRect({0, 0, 128, 128}, {1, 0, 0, 1}, 0.0f);
    EXPECT_TRUE(Near(Pixel(64, 64), kGreen));
    EXPECT_EQ(device_->GetStateCache().colorWriteApplied, 0);
}

TEST_F(DeviceTest, DepthTestKeepsTheNearerDraw) {
    device_->SetDepthWriteEnable(1);
    ClearTo({0, 0, 0, 1});
    device_->SetDepthFunc(CompareFunc::LessEqual);
    EXPECT_TRUE(device_->GetPendingState().depthTest);
    EXPECT_EQ(device_->GetPendingState().depthFunc, static_cast<GLenum>(GL_LEQUAL));
    // The nearer red rectangle is drawn first, so without a depth test the later green one would
    // cover it. Smaller depth values are nearer.
    device_->DrawRect({0, 0, 128, 128}, {1, 0, 0, 1}, -0.5f);
    device_->DrawRect({0, 0, 128, 128}, {0, 1, 0, 1}, 0.5f);
    EXPECT_TRUE(Near(Pixel(64, 64), kRed));
    // Always is expressed by switching the test off, so the same far rectangle that was rejected
    // before now shows.
    device_->SetDepthFunc(CompareFunc::Always);
    EXPECT_FALSE(device_->GetPendingState().depthTest);
    device_->DrawRect({0, 0, 128, 128}, {0, 1, 0, 1}, 0.5f);
    EXPECT_TRUE(Near(Pixel(64, 64), kGreen));
}

TEST_F(DeviceTest, AlphaTestVariantsKeepTheirOwnLocations) {
    ClearTo({0, 0, 0, 1});
    // Greater than 0.5 passes the 0.75 rectangle only.
    device_->SetAlphaFunc(CompareFunc::Greater);
    device_->SetAlphaRef(0.5f);
    device_->DrawRect({0, 0, 64, 128}, {1, 0, 0, 0.25f}, 0.0f);
    device_->DrawRect({64, 0, 64, 128}, {0, 1, 0, 0.75f}, 0.0f);
    EXPECT_TRUE(Near(Pixel(32, 64), kBlack));
    EXPECT_TRUE(Near(Pixel(96, 64), {0, 255, 0, 191}));
    // Off, then back to the linked variant: each GL program answers with its own locations.
    device_->SetAlphaFunc(CompareFunc::Always);
    device_->DrawRect({0, 0, 32, 32}, {0, 0, 1, 1}, 0.0f);
    EXPECT_TRUE(Near(Pixel(16, 16), kBlue));
    // The reference is not set again, so the 0.5 from the start has to survive the switch to the
    // untested variant and back. The white strip at 0.25 must be dropped, leaving green at (96,
    // 112), while the yellow square passes.
    device_->SetAlphaFunc(CompareFunc::Greater);
    device_->DrawRect({0, 96, 128, 32}, {1, 1, 1, 0.25f}, 0.0f);
    device_->DrawRect({0, 32, 32, 32}, {1, 1, 0, 1.0f}, 0.0f);
    EXPECT_TRUE(Near(Pixel(16, 48), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(Pixel(96, 112), {0, 255, 0, 191}));
    // Less keeps the 0.25 rectangle and drops the opaque one.
    device_->SetAlphaFunc(CompareFunc::Less);
    device_->DrawRect({0, 0, 128, 128}, {1, 1, 1, 1}, 0.0f);
    EXPECT_TRUE(Near(Pixel(16, 16), kBlue));
    Save("device_alpha_test");
}

// Setters only change the pending state; ApplyState carries it over to the applied one and clears
// the dirty flag.
TEST_F(DeviceTest, IdenticalStateAppliesNothingTwice) {
    device_->DrawRect({0, 0, 10, 10}, {1, 0, 0, 1}, 0.0f);
    device_->SetSrcBlend(BlendFactor::SrcAlpha);
    device_->ApplyState();
    EXPECT_FALSE(device_->GetPendingState().dirty);
    EXPECT_EQ(device_->GetAppliedState().srcBlend, static_cast<GLenum>(GL_SRC_ALPHA));
    // A setter that changes something makes the state dirty again; applying clears it.
    device_->SetCullMode(CullMode::Clockwise);
    EXPECT_TRUE(device_->GetPendingState().dirty);
    device_->ApplyState();
    // The cull mode reaches GL as a front-face winding together with culling switched on, so both
    // cached values are checked.
    EXPECT_EQ(device_->GetStateCache().frontFaceApplied, static_cast<uint32_t>(GL_CW));
    EXPECT_EQ(device_->GetStateCache().cullEnabledApplied, 1);
}

TEST_F(DeviceTest, DrawsRefusedForTypeOrMissingDeclaration) {
    // 21 floats are three vertices of seven floats, or 28 bytes each, which is the stride passed
    // below: exactly one triangle.
    const std::array<float, 21> vertices{};
    EXPECT_FALSE(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 1, vertices.data(), 28));
    device_->SetVertexDeclaration(device_->GetBuiltInDeclaration(0));
    EXPECT_FALSE(device_->DrawPrimitiveUP(static_cast<PrimitiveType>(6), 1, vertices.data(), 28));
    // Zero primitives count as success, unlike a refused draw, yet nothing is submitted and the
    // draw count stays at 0.
    EXPECT_TRUE(device_->DrawPrimitiveUP(PrimitiveType::TriangleList, 0, vertices.data(), 28));
    EXPECT_EQ(device_->GetDrawCount(), 0u);
}

// The rectangles stand 20 pixels apart, so x = 50 lies in the third, the last one allowed, and x =
// 70 and 90 lie in the two that are skipped. The counter still reaches 5.
TEST_F(DeviceTest, DrawLimitSkipsLaterDrawsButCountsThem) {
    ClearTo({0, 0, 0, 1});
    device_->SetMaxDrawCount(3);
    for (int i = 0; i < 5; ++i) {
        device_->DrawRect({float(i * 20), 0, 20, 20}, {1, 0, 0, 1}, 0.0f);
    }
    EXPECT_EQ(device_->GetDrawCount(), 5u);
    EXPECT_TRUE(Near(Pixel(50, 10), kRed));
    EXPECT_TRUE(Near(Pixel(70, 10), kBlack));
    EXPECT_TRUE(Near(Pixel(90, 10), kBlack));
    // The largest 32-bit value lifts the limit for all practical purposes. EndFrame then sets both
    // counters back to zero.
    device_->SetMaxDrawCount(0xffffffffu);
    device_->EndFrame(true);
    EXPECT_EQ(device_->GetDrawCount(), 0u);
    EXPECT_EQ(device_->GetPrimitiveCount(), 0u);
}

TEST_F(DeviceTest, OffScreenTargetIsDrawnThenShown) {
    auto target = device_->CreateRenderTarget(32, 32, TextureFormat::RGBA8, TextureFormat::Depth16);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->GetColorTexture(), nullptr);
    ASSERT_NE(target->GetDepthTexture(), nullptr);
    device_->SetRenderTarget(0, target.get());
    // Binding a target also sets the viewport to that target's size, here 32 by 32, and returning
    // to the primary one restores the full size.
    EXPECT_EQ(device_->GetStateCache().viewportApplied, (std::array<int32_t, 4>{0, 0, 32, 32}));
    ClearTo({0, 1, 0, 1});
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The target must be unbound before its colour texture is sampled, because GL leaves reading
    // from a texture that is being drawn to undefined.
    device_->SetRenderTarget(0, primary_.get());
    EXPECT_EQ(device_->GetStateCache().viewportApplied, (std::array<int32_t, 4>{0, 0, kWidth, kHeight}));
    ClearTo({0, 0, 0, 1});
    device_->SetTexture(0, target->GetColorTexture(), true);
    device_->DrawTexturedQuad({0, 0, 1, 1}, {32, 32, 64, 64}, {1, 1, 1, 1}, false, 0.0f);
    device_->SetTexture(0, nullptr, true);
    EXPECT_TRUE(Near(Pixel(64, 64), kGreen));
    EXPECT_TRUE(Near(Pixel(10, 10), kBlack));
    Save("device_render_target");

    // A target without depth of its own takes none from the one before.
    auto colourOnly = device_->CreateRenderTarget(32, 32, TextureFormat::RGBA8, TextureFormat::None);
    ASSERT_NE(colourOnly, nullptr);
    device_->SetRenderTarget(0, colourOnly.get());
    // Starts at -1 so that the expected 0, meaning nothing attached, can only come from the query.
    GLint attached = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    EXPECT_EQ(attached, 0);
    // Destroying the current target empties its slot.
    device_->DestroySurface(colourOnly);
    EXPECT_EQ(device_->GetRenderTarget(0), nullptr);
    device_->SetRenderTarget(0, nullptr);
    device_->DestroySurface(target);
}

TEST_F(DeviceTest, ResetRestoresBuiltInsAndDrawsTheSamePicture) {
    // Returns the whole picture, so the comparisons after a reset cover every pixel and not just
    // samples.
    auto draw = [&] {
        ClearTo({0, 0, 0, 1});
        device_->DrawRect({20, 20, 40, 40}, {1, 0, 0, 1}, 0.0f);
        return context_->ReadAll();
    };
    const auto before = draw();
    // The test recreates nothing itself: whatever DrawRect needs must be restored by the device.
    // Losing the context twice shows that the restored objects can be restored again.
    EXPECT_TRUE(device_->LoseContext(DeviceParameters{}));
    EXPECT_EQ(draw(), before);
    // A second reset works as the first.
    EXPECT_TRUE(device_->LoseContext(DeviceParameters{}));
    EXPECT_EQ(draw(), before);
    EXPECT_TRUE(Near(Pixel(40, 40), kRed));
}

TEST_F(DeviceTest, InitializingAgainStartsFromTheDefaultStates) {
    device_->SetSrcBlend(BlendFactor::SrcAlpha);
    device_->SetDestBlend(BlendFactor::InvSrcAlpha);
    device_->DrawRect({0, 0, 8, 8}, {1, 1, 1, 0.5f}, 0.0f);
    // Initialize returns a new primary surface, which replaces the one held so far.
    primary_ = device_->Initialize(context_->Window(), DeviceParameters{});
    ASSERT_NE(primary_, nullptr);
    ClearTo({0, 0, 0, 1});
    // With the earlier blend factors still active, half-transparent red over black would come out
    // at about half brightness. Full red shows that blending is back to its default.
    device_->DrawRect({0, 0, 128, 128}, {1, 0, 0, 0.5f}, 0.0f);
    EXPECT_TRUE(Near(Pixel(64, 64), kRed));
}

TEST_F(DeviceTest, PresentWithOverlayButNoImageDrawsNothingExtra) {
    device_->EnableOverlay(true);
    device_->Present(true);
    EXPECT_EQ(device_->GetDrawCount(), 0u);
}

TEST_F(DeviceTest, CopyScreenRectScalesIntoATexture) {
    ClearTo({0, 0, 0, 1});
    device_->DrawRect({0, 0, 64, 128}, {1, 0, 0, 1}, 0.0f);
    device_->DrawRect({64, 0, 64, 128}, {0, 0, 1, 1}, 0.0f);
    auto texture = device_->CreateTexture(32, 32, TextureFormat::RGBA8, false);
    ASSERT_NE(texture, nullptr);
    // The 128-pixel square shrinks by four into 32 texels, so the red half fills texel columns 0
    // to 15.
    ASSERT_TRUE(primary_->CopyScreenRect(*texture, {0, 0, 128, 128}));
    // Wipes the screen so that the colours read below can only have come through the texture. The
    // sample points stay well away from x = 64, where filtering may mix the two halves.
    ClearTo({0, 0, 0, 1});
    device_->SetTexture(0, texture.get(), true);
    device_->DrawTexturedQuad({0, 0, 1, 1}, {0, 0, 128, 128}, {1, 1, 1, 1}, false, 0.0f);
    device_->SetTexture(0, nullptr, true);
    EXPECT_TRUE(Near(Pixel(20, 64), kRed));
    EXPECT_TRUE(Near(Pixel(108, 64), kBlue));
}

} // namespace
} // namespace GAME::Testing
