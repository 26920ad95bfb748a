// A render surface of the device: the screen (no buffers of its own) or an off-screen target
// with a colour texture (owned, or lent by the caller) and a depth texture. Colour format 0 and
// depth format 0 make render buffers instead, which keep the surface's size but take no part in
// drawing (the device attaches only textures). Main thread only.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "OpenGLES/GL.h"

#include <memory>

namespace GAME {

struct GLStateCache;
class OpenGLESDevice;
class OpenGLESTexture;

class OpenGLESSurface final : public RenderSurface {
public:
    OpenGLESSurface(OpenGLESDevice& device, GLStateCache& cache);
    /// Leaves no render-target slot of the device holding the surface.
    ~OpenGLESSurface() override;
    OpenGLESSurface(const OpenGLESSurface&) = delete;
    OpenGLESSurface& operator=(const OpenGLESSurface&) = delete;

    /// An owned colour texture of the code, or a render buffer for code 0; false when the
    /// texture cannot be made.
    bool InitializeColor(int32_t width, int32_t height, TextureFormat format);
    /// A colour texture that stays the caller's.
    void SetBorrowedColor(RenderTexture* texture);
    /// A depth texture of the code, or a 16-bit render buffer for code 0. A texture that cannot
    /// be made leaves the surface without depth.
    void InitializeDepth(int32_t width, int32_t height, TextureFormat format);

    RenderTexture* GetColorTexture() const override;
    RenderTexture* GetDepthTexture() const override;
    bool CopyScreenRect(RenderTexture& texture, const RenderRectF& rect) override;
    GLuint GetColorRenderbuffer() const { return colorRenderbuffer_; }
    GLuint GetDepthRenderbuffer() const { return depthRenderbuffer_; }

private:
    GLuint MakeRenderbuffer(GLenum format, int32_t width, int32_t height);

    GLStateCache& cache_;
    OpenGLESDevice& device_;
    GLuint colorRenderbuffer_ = 0;
    GLuint depthRenderbuffer_ = 0;
    std::unique_ptr<RenderTexture> ownedColor_;
    RenderTexture* borrowedColor_ = nullptr;
    std::unique_ptr<RenderTexture> depth_;
};

} // namespace GAME
