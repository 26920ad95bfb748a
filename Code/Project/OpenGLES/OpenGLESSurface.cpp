/*
 * Gives the device something to draw into, backed by textures or by render buffers, and copies
 * parts of the screen into a texture. Setup picks the backing separately for colour and depth; the
 * device then asks for the two textures, where an owned colour texture wins over a borrowed one.
 * Render buffer bindings are mirrored in the shared state cache, which has to be corrected
 * whenever a buffer is made or deleted.
 */
#include "OpenGLES/OpenGLESSurface.h"

#include "OpenGLES/GLStateCache.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "OpenGLES/OpenGLESTexture.h"

#include <vector>

namespace GAME {

OpenGLESSurface::OpenGLESSurface(OpenGLESDevice& device, GLStateCache& cache) : cache_(cache), device_(device) {}

OpenGLESSurface::~OpenGLESSurface() {
    // The device lets go of the surface first, while its textures still exist.
    device_.ForgetSurface(*this);
    ownedColor_.reset();
    depth_.reset();
    for (GLuint* buffer : {&colorRenderbuffer_, &depthRenderbuffer_}) {
        if (*buffer != 0) {
            if (cache_.last_bindrenderbuffer == *buffer) {
                // GL may hand the deleted name out again, and a stale record would then make the
                // new buffer look bound already.
                cache_.last_bindrenderbuffer = GLStateCache::kUnknown;
            }
            glDeleteRenderbuffers(1, buffer);
        }
    }
}

// Leaves the new buffer bound, with the cache record set to match. The caller stores the name, and
// the destructor deletes it.
GLuint OpenGLESSurface::MakeRenderbuffer(GLenum format, int32_t width, int32_t height) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    cache_.last_bindrenderbuffer = name;
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return name;
}

bool OpenGLESSurface::InitializeColor(int32_t width, int32_t height, TextureFormat format) {
    if (format == TextureFormat::None) {
        colorRenderbuffer_ = MakeRenderbuffer(GL_R8, width, height);
        return true;
    }
    ownedColor_ = device_.CreateTexture(width, height, format, false);
    return ownedColor_ != nullptr;
}

// Only the pointer is kept, so the texture must outlive its use here or be replaced first.
void OpenGLESSurface::SetBorrowedColor(RenderTexture* texture) {
    borrowedColor_ = texture;
}

void OpenGLESSurface::InitializeDepth(int32_t width, int32_t height, TextureFormat format) {
    if (format == TextureFormat::None) {
        depthRenderbuffer_ = MakeRenderbuffer(GL_DEPTH_COMPONENT16, width, height);
        return;
    }
    depth_ = device_.CreateTexture(width, height, format, false);
}

RenderTexture* OpenGLESSurface::GetColorTexture() const {
    return ownedColor_ != nullptr ? ownedColor_.get() : borrowedColor_;
}

RenderTexture* OpenGLESSurface::GetDepthTexture() const {
    return depth_.get();
}

// Reads the pixels of the framebuffer current for reading and scales them to the texture's size by
// nearest sampling. An empty rectangle or texture counts as success and copies nothing.
bool OpenGLESSurface::CopyScreenRect(RenderTexture& texture, const RenderRectF& rect) {
    const int32_t width = static_cast<int32_t>(rect.width);
    const int32_t height = static_cast<int32_t>(rect.height);
    const int32_t textureWidth = texture.GetWidth();
    const int32_t textureHeight = texture.GetHeight();
    if (width <= 0 || height <= 0 || textureWidth <= 0 || textureHeight <= 0) {
        return true;
    }
    std::vector<uint8_t> screen(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // The rectangle's top row counts from the top; GL counts rows from the bottom, so its
    // lowest row lies the rectangle's height above the top row's mirror image.
    const int32_t y = device_.GetBackBufferHeight() - height - static_cast<int32_t>(rect.y);
    glReadPixels(static_cast<GLint>(rect.x), y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    std::vector<uint8_t> block(static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 4);
    // Steps are 16.16 fixed point, and the added 1 makes up for the truncated division. From 100
    // to 30 texels the step is 218454: column 3 gives 655362 >> 16 = 10, while 218453 would give
    // 9.
    const uint32_t stepX = static_cast<uint32_t>((int64_t{width} * 65536) / textureWidth + 1);
    const uint32_t stepY = static_cast<uint32_t>((int64_t{height} * 65536) / textureHeight + 1);
    for (int32_t r = 0; r < textureHeight; ++r) {
        // Rows are taken in reverse, so the block starts with the top row of the rectangle
        // although GL delivered the bottom one first. The minimum keeps the rounded-up step inside
        // the last row.
        const uint32_t sourceRow = std::min<uint32_t>(
            static_cast<uint32_t>((uint64_t{static_cast<uint32_t>(textureHeight - 1 - r)} * stepY) >> 16),
            static_cast<uint32_t>(height - 1));
        for (int32_t c = 0; c < textureWidth; ++c) {
            const uint32_t sourceColumn =
                std::min<uint32_t>(static_cast<uint32_t>((uint64_t{static_cast<uint32_t>(c)} * stepX) >> 16),
                                   static_cast<uint32_t>(width - 1));
            const uint8_t* from =
                &screen[(static_cast<size_t>(sourceRow) * static_cast<size_t>(width) + sourceColumn) * 4];
            uint8_t* to =
                &block[(static_cast<size_t>(r) * static_cast<size_t>(textureWidth) + static_cast<size_t>(c)) * 4];
            std::copy(from, from + 4, to);
        }
    }
    // The block holds four bytes a texel, as an RGBA8 texture expects.
    static_cast<OpenGLESTexture&>(texture).Update(block.data());
    return true;
}

} // namespace GAME
