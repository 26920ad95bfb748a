// The device texture over OpenGL ES 3: empty in one of the texture formats, from 32-bit pixels,
// from 8-bit alpha values, or from a PVR or DDS image. A texture may be created on any thread;
// GL work waits as a pending upload until the main thread first asks for the GL name (the device
// does so when it binds the texture). The texture keeps its own sampler values so that GL
// parameters change only when a value does. Used by one thread at a time: its creator until it
// is handed over, then the main thread.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "OpenGLES/DDSReader.h"
#include "OpenGLES/GL.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace GAME {

struct GLStateCache;
class OpenGLESDevice;

/// The PVR container, version 3: a 52-byte header, metadata, then per level every face.
class PVRImage {
public:
    static constexpr size_t kHeaderSize = 52;

    /// False for a wrong magic, an unknown pixel format, no faces or more than six, a side of 0 or
    /// above 32768, more levels than the size has, or short data.
    bool Load(std::span<const uint8_t> data);
    void Upload2D(size_t face) const;
    void UploadCubeMap() const;
    void Clear();

    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    uint32_t GetFaceCount() const { return faces_; }
    size_t GetLevelCount() const { return levels_.size(); }
    bool IsPVRTC() const;
    GLenum GetInternalFormat() const { return internalFormat_; }
    /// Bytes of level and face as read.
    const std::vector<uint8_t>& GetImage(size_t level, size_t face) const { return levels_[level][face]; }

    /// The 64-bit pixel-format code of an uncompressed channel layout.
    static uint64_t MakePVRChannelFormat(char c1, char c2, char c3, char c4, uint8_t b1, uint8_t b2, uint8_t b3,
                                         uint8_t b4);

private:
    struct Format {
        uint32_t blockWidth;
        uint32_t blockHeight;
        uint32_t blockBytes;
        uint32_t minimumBlocks;
        GLenum internalFormat;
        GLenum format; ///< 0 for compressed data
        bool pvrtc;
        bool perLevelCeil; ///< block counts from each level's own size, rounded up
    };
    void Upload(GLenum target, bool cube, size_t face) const;
    static bool FindFormat(uint64_t code, Format& format);

    std::array<uint8_t, kHeaderSize> header_{};
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t faces_ = 0;
    GLenum internalFormat_ = 0;
    Format format_{};
    std::vector<std::vector<std::vector<uint8_t>>> levels_;
};

class OpenGLESTexture final : public RenderTexture {
public:
    enum class Usage : int32_t { Color = 1, Depth = 2, Dynamic = 4 };
    enum class PendingUpload : int32_t { None = 0, DDS = 1, PVR = 2, CreateStorage = 3, UpdateRect = 4 };

    OpenGLESTexture(OpenGLESDevice& device, GLStateCache& cache);
    ~OpenGLESTexture() override;
    OpenGLESTexture(const OpenGLESTexture&) = delete;
    OpenGLESTexture& operator=(const OpenGLESTexture&) = delete;

    /// 0 success, 1 failure (no size, no pixels, an unknown format or bad image data).
    int32_t Create(int32_t width, int32_t height, TextureFormat format, bool dynamic);
    int32_t CreateFromRGBA(int32_t width, int32_t height, const uint8_t* pixels, bool generateMipmaps);
    int32_t CreateFromAlpha(int32_t width, int32_t height, const uint8_t* alpha, bool generateMipmaps);
    int32_t CreateFromPVR(std::span<const uint8_t> data);
    /// The reader's message is left in error.
    int32_t CreateFromDDS(std::span<const uint8_t> data, std::string& error);

    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    uint32_t GetDeviceSize() const override { return deviceSize_; }
    void UpdateFromAlpha(const uint8_t* values) override;
    uint8_t* Lock(int32_t& pitch) override;
    uint8_t* LockRect(int32_t& pitch, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Unlock() override;
    /// New pixels for the whole texture (render surfaces copy the screen through it).
    void Update(const uint8_t* pixels);

    /// Carries out a pending upload first (main thread); 0 while not created in GL.
    GLuint GetTextureName();
    bool IsCubeMap() const { return cube_; }
    PendingUpload GetPending() const { return pending_; }
    bool HasPendingBuffer() const { return !pendingBuffer_.empty(); }

    void SetWrapS(GLenum value);
    void SetWrapT(GLenum value);
    void SetWrapR(GLenum value);
    void SetMinFilter(GLenum value);
    void SetMagFilter(GLenum value);
    GLenum GetWrapS() const { return wrapS_; }
    GLenum GetWrapR() const { return wrapR_; }
    GLenum GetMinFilter() const { return minFilter_; }
    GLenum GetMipFilter() const { return mipFilter_; }
    /// The minifying filter sent to GL for a minifying and a mip filter.
    static GLenum CombinedMinFilter(GLenum min, GLenum mip);

    /// Whether the device can take PVRTC data; set once by the device on the main thread.
    static void SetPVRTCSupported(bool supported);
    /// Whether shaders can compare depth in the sampler (GL_EXT_shadow_samplers); set once by the
    /// device on the main thread. Without it depth textures get no compare mode, so that the
    /// shaders can read them as plain values.
    static void SetShadowSamplersSupported(bool supported);
    static bool AreShadowSamplersSupported();

private:
    /// Carries the pending operation out on the main thread; elsewhere keeps a copy of the pixels.
    bool Flush(const uint8_t* pixels);
    void GenerateAndBind(bool cube);
    void ApplySamplerParameters(GLenum target);
    bool BindForParameter();
    bool SetFormat(TextureFormat format);
    /// Bytes of a chain of that many levels from the texture's size down (at least one level;
    /// a count above the full chain stops at 1 x 1), at the given bytes per texel.
    uint32_t ChainSize(int32_t bytesPerTexel, size_t levels) const;

    GLStateCache& cache_;
    OpenGLESDevice& device_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t bytesPerTexel_ = 0;
    /// What the texture's storage holds, worked out as it is created (any thread).
    uint32_t deviceSize_ = 0;
    std::array<int32_t, 4> dirtyRect_{};
    GLenum internalFormat_ = 0;
    GLenum format_ = 0;
    GLenum type_ = 0;
    Usage usage_ = Usage::Color;
    PendingUpload pending_ = PendingUpload::None;
    GLenum wrapS_ = GL_CLAMP_TO_EDGE;
    GLenum wrapT_ = GL_CLAMP_TO_EDGE;
    GLenum wrapR_ = GL_CLAMP_TO_EDGE;
    GLenum minFilter_ = GL_LINEAR;
    GLenum magFilter_ = GL_LINEAR;
    GLenum mipFilter_ = 0;
    GLuint name_ = 0;
    std::vector<uint8_t> pendingBuffer_;
    bool cube_ = false;
    bool generateMipmaps_ = false;
    GLint maxLevel_ = 0;
    DDSReader dds_;
    PVRImage pvr_;
};

} // namespace GAME
