// Where and when the device draws: viewport, scissor, clears, render targets, the frame
// operations with the overlay, and context loss.
#include "OpenGLES/OpenGLESDevice.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "OpenGLES/OpenGLESShader.h"
#include "OpenGLES/OpenGLESSurface.h"
#include "OpenGLES/OpenGLESTexture.h"

#include "Utility/Math/Scalar.h"

#include <SDL.h>

#include <algorithm>

namespace GAME {

namespace {

/// A float made an int32 for the scissor, saturating at the ends of the range.
int64_t ToInt(float value) {
    return SaturatingCast<int32_t>(value);
}

} // namespace

void OpenGLESDevice::SetViewport(const RenderRect& rect) {
    viewport_ = rect;
    const std::array<int32_t, 4> wanted{rect.x, rect.y, rect.width, rect.height};
    if (wanted != cache_.viewportApplied) {
        glViewport(rect.x, rect.y, rect.width, rect.height);
        cache_.viewportApplied = wanted;
        SetScissorRect({0.0f, 0.0f, 2147483648.0f, 2147483648.0f});
    }
}

void OpenGLESDevice::SetScissorRect(const RenderRectF& rect) {
    // 64-bit arithmetic on saturated values: a rectangle "as large as can be" clips to the
    // whole viewport instead of overflowing.
    const int64_t x = ToInt(rect.x);
    const int64_t y = ToInt(rect.y);
    const int64_t w = ToInt(rect.width);
    const int64_t h = ToInt(rect.height);
    if (w < 1 || h < 1) {
        if (cache_.scissorEnabled != 0) {
            glDisable(GL_SCISSOR_TEST);
            cache_.scissorEnabled = 0;
        }
        return;
    }
    const int64_t W = cache_.viewportApplied[2];
    const int64_t H = cache_.viewportApplied[3];
    const int64_t gy = H - (y + h);
    int64_t w2 = w + std::min<int64_t>(x, 0);
    const int64_t x2 = std::max<int64_t>(x, 0);
    int64_t h2 = h + std::min<int64_t>(gy, 0);
    const int64_t gy2 = std::max<int64_t>(gy, 0);
    if (x2 + w2 > W) {
        w2 = W - x2;
    }
    if (gy2 + h2 > H) {
        h2 = H - gy2;
    }
    std::array<int32_t, 4> result{0, 0, static_cast<int32_t>(W), static_cast<int32_t>(H)};
    if (W > x2 && w2 >= 1 && H > gy2 && h2 > 0) {
        result = {static_cast<int32_t>(x2), static_cast<int32_t>(gy2), static_cast<int32_t>(w2),
                  static_cast<int32_t>(h2)};
    }
    if (result != cache_.scissorApplied) {
        glScissor(result[0], result[1], result[2], result[3]);
        cache_.scissorApplied = result;
    }
    if (cache_.scissorEnabled == 0) {
        glEnable(GL_SCISSOR_TEST);
        cache_.scissorEnabled = 1;
    }
}

void OpenGLESDevice::SetClearColor(const RenderColor& color) {
    const std::array<float, 4> wanted{color.r, color.g, color.b, color.a};
    if (wanted != cache_.clearColorApplied) {
        glClearColor(color.r, color.g, color.b, color.a);
        cache_.clearColorApplied = wanted;
    }
    if (cache_.clearDepthApplied != 1.0f) {
        glClearDepthf(1.0f);
        cache_.clearDepthApplied = 1.0f;
    }
    if (cache_.clearStencilApplied != 0) {
        glClearStencil(0);
        cache_.clearStencilApplied = 0;
    }
}

void OpenGLESDevice::ForceWritesAndClear(GLbitfield bits) {
    const bool depthOff = cache_.depthWriteApplied == 0;
    const bool colorOff = cache_.colorWriteApplied == 0 || cache_.alphaWriteApplied == 0;
    const bool scissorOn = cache_.scissorEnabled != 0;
    if (depthOff) {
        glDepthMask(GL_TRUE);
    }
    if (colorOff) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    if (scissorOn) {
        glDisable(GL_SCISSOR_TEST);
    }
    glClear(bits);
    if (depthOff) {
        glDepthMask(GL_FALSE);
    }
    if (colorOff) {
        const GLboolean rgb = cache_.colorWriteApplied != 0 ? GL_TRUE : GL_FALSE;
        glColorMask(rgb, rgb, rgb, cache_.alphaWriteApplied != 0 ? GL_TRUE : GL_FALSE);
    }
    if (scissorOn) {
        glEnable(GL_SCISSOR_TEST);
    }
}

void OpenGLESDevice::Clear(uint32_t flags) {
    if (drawCount_ >= maxDrawCount_) {
        return;
    }
    GLbitfield bits = 0;
    if ((flags & ClearFlags::kColor) != 0) {
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & ClearFlags::kDepth) != 0) {
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((flags & ClearFlags::kStencil) != 0) {
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    if (bits != 0) {
        ForceWritesAndClear(bits);
    }
}

// --- Surfaces and render targets ---

std::unique_ptr<RenderSurface> OpenGLESDevice::CreateSurface() {
    return std::make_unique<OpenGLESSurface>(*this, cache_);
}

std::unique_ptr<RenderSurface> OpenGLESDevice::CreateRenderTarget(int32_t width, int32_t height, TextureFormat color,
                                                                  TextureFormat depth) {
    auto surface = std::make_unique<OpenGLESSurface>(*this, cache_);
    if (!surface->InitializeColor(width, height, color)) {
        return nullptr;
    }
    surface->InitializeDepth(width, height, depth);
    return surface;
}

std::unique_ptr<RenderSurface> OpenGLESDevice::CreateTextureRenderTarget(int32_t width, int32_t height,
                                                                         RenderTexture* color, TextureFormat depth) {
    auto surface = std::make_unique<OpenGLESSurface>(*this, cache_);
    surface->SetBorrowedColor(color);
    surface->InitializeDepth(width, height, depth);
    return surface;
}

void OpenGLESDevice::DestroySurface(std::unique_ptr<RenderSurface>& surface) {
    surface.reset();
}

void OpenGLESDevice::ForgetSurface(const OpenGLESSurface& surface) {
    for (RenderSurface*& slot : renderTargets_) {
        if (slot == &surface) {
            slot = nullptr;
        }
    }
    if (primarySurface_ == &surface) {
        primarySurface_ = nullptr;
    }
}

RenderSurface* OpenGLESDevice::GetRenderTarget(int32_t slot) const {
    return slot >= 0 && slot < 4 ? renderTargets_[static_cast<size_t>(slot)] : nullptr;
}

void OpenGLESDevice::ApplyTargetViewport(int32_t width, int32_t height) {
    const std::array<int32_t, 4> wanted{0, 0, width, height};
    if (wanted != cache_.viewportApplied) {
        glViewport(0, 0, width, height);
        cache_.viewportApplied = wanted;
        SetScissorRect({0.0f, 0.0f, 2147483648.0f, 2147483648.0f});
    }
}

void OpenGLESDevice::AttachTargets(int32_t slot, OpenGLESSurface* surface, bool color, bool depth) {
    const bool screen = surface == nullptr || surface == primarySurface_;
    if (screen) {
        glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebuffer_);
        ApplyTargetViewport(viewport_.width, viewport_.height);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffers_[static_cast<size_t>(slot)]);
    auto* colorTexture = static_cast<OpenGLESTexture*>(surface->GetColorTexture());
    auto* depthTexture = static_cast<OpenGLESTexture*>(surface->GetDepthTexture());
    // Both attachments are always replaced, so a surface without depth never writes into the
    // depth texture of the surface before it.
    if (color) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               colorTexture != nullptr ? colorTexture->GetTextureName() : 0, 0);
    }
    if (depth) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D,
                               depthTexture != nullptr ? depthTexture->GetTextureName() : 0, 0);
    }
    const RenderTexture* sizeSource = color && colorTexture != nullptr ? colorTexture : depthTexture;
    if (sizeSource == nullptr) {
        sizeSource = colorTexture;
    }
    if (sizeSource != nullptr) {
        ApplyTargetViewport(sizeSource->GetWidth(), sizeSource->GetHeight());
    }
}

void OpenGLESDevice::SetRenderTarget(int32_t slot, RenderSurface* surface) {
    if (slot < 0 || slot >= 4) {
        return;
    }
    renderTargets_[static_cast<size_t>(slot)] = surface;
    AttachTargets(slot, static_cast<OpenGLESSurface*>(surface), true, true);
}

void OpenGLESDevice::SetColorTarget(int32_t slot, RenderSurface* surface) {
    if (slot < 0 || slot >= 4) {
        return;
    }
    renderTargets_[static_cast<size_t>(slot)] = surface;
    AttachTargets(slot, static_cast<OpenGLESSurface*>(surface), true, false);
}

void OpenGLESDevice::SetDepthTarget(RenderSurface* surface) {
    AttachTargets(0, static_cast<OpenGLESSurface*>(surface), false, true);
}

// --- Frames ---

bool OpenGLESDevice::EndFrame(bool reset) {
    if (!reset) {
        return true;
    }
    ResetRenderStates();
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
    ApplyState();
    primitiveCount_ = 0;
    drawCount_ = 0;
    textureBindCount_ = 0;
    return true;
}

void OpenGLESDevice::Present(bool show) {
    if (!show) {
        return;
    }
    if (overlayEnabled_ && overlayTexture_ != nullptr) {
        ResetRenderStates();
        SetVertexShader(nullptr);
        SetPixelShader(nullptr);
        SetSrcBlend(BlendFactor::SrcAlpha);
        SetDestBlend(BlendFactor::InvSrcAlpha);
        SetTexture(0, overlayTexture_.get(), true);
        DrawTexturedQuad({0.0f, 0.0f, 1.0f, 1.0f},
                         {static_cast<float>(overlayMargin_[0]) + overlayOffset_[0],
                          static_cast<float>(overlayMargin_[1]) + overlayOffset_[1],
                          static_cast<float>(overlayTexture_->GetWidth()),
                          static_cast<float>(overlayTexture_->GetHeight())},
                         {1.0f, 1.0f, 1.0f, 1.0f}, false, -1.0f);
    }
    if (window_ != nullptr) {
        SDL_GL_SwapWindow(window_);
    }
    // A swap of an off-screen window hands nothing to the driver, and a software driver keeps
    // the frame's last scene until something makes it draw: the next frame's first surface, after
    // the whole of the next frame's update. A flush starts it drawing now, beside that update; it
    // also keeps a screen-only picture (the menus, the splash, a video) from piling frame after
    // frame into one growing scene.
    glFlush();
    if (cache_.scissorEnabled != 0) {
        glDisable(GL_SCISSOR_TEST);
        cache_.scissorEnabled = 0;
    }
    const std::array<float, 4> black{0.0f, 0.0f, 0.0f, 1.0f};
    if (cache_.clearColorApplied != black) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        cache_.clearColorApplied = black;
    }
    ForceWritesAndClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const auto& v = cache_.viewportApplied;
    if (std::array<int32_t, 4>{v[0], v[1], v[2], v[3]} != cache_.scissorApplied) {
        glScissor(v[0], v[1], v[2], v[3]);
        cache_.scissorApplied = v;
    }
    glEnable(GL_SCISSOR_TEST);
    cache_.scissorEnabled = 1;
}

void OpenGLESDevice::SetOverlayImage(int32_t margin, std::span<const uint8_t> image) {
    overlayMargin_ = {margin, margin};
    overlayTexture_.reset();
    overlayTexture_ = CreateTextureFromImage(image, 0);
}

// --- Context loss ---

bool OpenGLESDevice::LoseContext(const DeviceParameters&) {
    if (contextLost_) {
        return true;
    }
    // Released and restored in one go, built-ins included, so the next reset works again.
    contextLost_ = true;
    ReleaseContextResources();
    RestoreContextResources();
    contextLost_ = false;
    return true;
}

void OpenGLESDevice::ReleaseContextResources() {
    renderTargets_ = {};
    if (overridePixelShader_ != nullptr) {
        ClearStateReferences(overridePixelShader_);
        overridePixelShader_ = nullptr;
    }
    DestroyBuiltIns();
    declarations_->Clear();
    // The engine's step releases the graphics engine's, the world's and the video players'
    // device objects. A graphics engine running without an engine object gets its own step.
    if (gEngine != nullptr) {
        gEngine->OnPreDeviceReset();
    } else if (GraphicsEngine* graphics = GetGraphicsEngine()) {
        graphics->OnPreDeviceReset();
    }
}

void OpenGLESDevice::RestoreContextResources() {
    // The device is whole again before the engine restores its objects: the graphics engine
    // initialises the device anew and draws with the built-ins from there on.
    declarations_->Rebuild();
    CreateBuiltIns();
    newState_.dirty = true;
    if (gEngine != nullptr) {
        gEngine->OnPostDeviceReset();
    } else if (GraphicsEngine* graphics = GetGraphicsEngine()) {
        graphics->OnPostDeviceReset();
    }
}

} // namespace GAME
