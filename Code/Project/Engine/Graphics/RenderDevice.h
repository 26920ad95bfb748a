// The abstract render device and the device objects it creates. Every drawing part of the engine
// (scene renderers, meshes, terrain, water, canvas, effects, fonts, shader sets) talks to the
// graphics hardware through these interfaces; the one implementation lives in OpenGLES/ and is
// chosen where the application is put together (SetRenderDeviceFactory).
//
// The device is an immediate-mode device: callers set render states, textures, shaders, vertex
// streams and index buffers, then draw. The creator owns each device object it is handed and
// gives it back through the matching Destroy operation, which deletes it and empties the handle.
// Device objects may be created on the resource loader thread (their GL work then waits for the
// main thread); every other operation runs on the main thread, which owns the GL context.
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Utility/Math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace GAME {

class RenderTexture;

/// A device texture. Created on any thread; handed to the main thread before it is drawn.
class RenderTexture {
public:
    virtual ~RenderTexture() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    /// Bytes the device holds for the texture: every level of every face it keeps, each in its
    /// format's own bytes per texel (or per block, for compressed data).
    virtual uint32_t GetDeviceSize() const = 0;
    /// New contents from one byte per texel (R8 textures take them as they stand; RGBA
    /// textures become (255, 255, 255, a) with the rows turned bottom first).
    virtual void UpdateFromAlpha(const uint8_t* values) = 0;
    /// The whole texture for writing; pitch receives the row size in bytes.
    virtual uint8_t* Lock(int32_t& pitch) = 0;
    /// A rectangle for writing, as a buffer of its own size; pitch is its row size.
    virtual uint8_t* LockRect(int32_t& pitch, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    /// Sends what the last lock wrote (at once on the main thread, else at the next bind).
    virtual void Unlock() = 0;
};

/// A place to draw into: the screen (no buffers of its own) or an off-screen target.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual RenderTexture* GetColorTexture() const = 0;
    virtual RenderTexture* GetDepthTexture() const = 0;
    /// Reads a rectangle of the bound framebuffer and scales it into the texture.
    virtual bool CopyScreenRect(RenderTexture& texture, const RenderRectF& rect) = 0;
};

/// Vertices in a GL array buffer with a CPU copy; static (filled once) or dynamic.
class RenderVertexBuffer {
public:
    enum class Usage : int32_t { Static = 0, Dynamic = 1 };
    virtual ~RenderVertexBuffer() = default;
    /// The whole buffer for writing; null for a static buffer already uploaded.
    virtual void* Lock() = 0;
    virtual void* LockRange(uint32_t offset, uint32_t size) = 0;
    virtual void Unlock() = 0;
};

/// A ring of vertex data rewritten every frame. Main thread only.
class RenderDynamicVertexBuffer {
public:
    virtual ~RenderDynamicVertexBuffer() = default;
    virtual int32_t GetCapacity() const = 0;
    /// Byte offset of the last locked range (the stream offset of the draw).
    virtual int32_t GetLockOffset() const = 0;
    /// A range of that many bytes after the previous one, or at the start when it does not fit.
    virtual void* Lock(int32_t size) = 0;
    virtual void Unlock() = 0;
    virtual void ReleaseDeviceObjects() = 0;
    virtual void RestoreDeviceObjects() = 0;
};

/// Index data written once (16 or 32-bit indices). May be created on the loader thread.
class RenderIndexBuffer {
public:
    virtual ~RenderIndexBuffer() = default;
    /// The CPU copy; null once the data has been uploaded.
    virtual void* Lock() = 0;
    virtual void Unlock() = 0;
};

/// A ring of 32-bit indices rewritten every frame. Main thread only.
class RenderDynamicIndexBuffer {
public:
    virtual ~RenderDynamicIndexBuffer() = default;
    virtual uint32_t GetCapacity() const = 0;
    /// Room for that many indices; null when more than the whole ring is asked.
    virtual void* Lock(uint32_t count) = 0;
    virtual void Unlock() = 0;
    virtual void Bind() = 0;
    /// Index number of the first index of the last lock (the start index of the draw).
    virtual uint32_t GetLockStartIndex() const = 0;
    virtual void ReleaseDeviceObjects() = 0;
    virtual void Restore() = 0;
};

/// A vertex layout shared through the device's declaration cache. Any thread.
class RenderVertexDeclaration {
public:
    virtual ~RenderVertexDeclaration() = default;
    /// The sum of the sizes of all elements, whatever their stream.
    virtual int32_t GetStride() const = 0;
};

/// One shader stage of a shader set, compiled on demand.
class RenderShader {
public:
    virtual ~RenderShader() = default;
};

/// A font that rasterises its glyphs on first use and draws strings. Main thread only.
class RenderFont {
public:
    /// Flag of DrawText: measure only.
    static constexpr uint32_t kMeasureOnly = 0x400;
    /// Style bits of DrawText, as text markup and font styles give them (3 is both).
    static constexpr int32_t kStyleBold = 1;
    static constexpr int32_t kStyleItalic = 2;
    virtual ~RenderFont() = default;
    /// Draws (or measures) at the box's x and y in pixels; colour is ARGB, size in pixels. Bold
    /// and italic are drawn from the one face; they leave the width as it is, so a styled run
    /// lays out like a plain one. The text byte is the caller's own flag, handed on with the run;
    /// drawing does not consult it. Answers the width in pixels; a negative box width or height
    /// does nothing and answers 0.
    virtual int32_t DrawText(std::string_view text, const RenderRectF& box, uint32_t flags, uint32_t color, float size,
                             int32_t style = 0, uint8_t textByte = 0) = 0;
    virtual int32_t DrawText(std::wstring_view text, const RenderRectF& box, uint32_t flags, uint32_t color, float size,
                             int32_t style = 0, uint8_t textByte = 0) = 0;
    /// A flag that drawing does not consult.
    virtual void SetFlag() = 0;
    virtual void ClearFlag() = 0;
};

/// The abstract device. See the header comment for ownership and threads.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // --- Life cycle and capabilities ---

    virtual bool IsDeviceAvailable() = 0;
    virtual void Shutdown() = 0;
    /// Creates the context objects and answers the primary surface (no buffers), or null.
    virtual std::unique_ptr<RenderSurface> Initialize(SDL_Window* window, const DeviceParameters& parameters) = 0;
    virtual bool SupportsNonPowerOfTwoTextures() const = 0;
    virtual bool QueryExtraCapability() const = 0;
    virtual bool SupportsRGB565RenderTarget() const = 0;
    virtual const std::string& GetDeviceInfo() const = 0;
    virtual int32_t GetBackBufferWidth() const = 0;
    virtual int32_t GetBackBufferHeight() const = 0;
    virtual uint32_t GetFreeVideoMemory() const = 0;
    virtual uint32_t GetVideoMemory() const = 0;
    /// The GPU class the shader sets pick their blocks by; the GL device answers 2.
    virtual int32_t GetGeneration() const = 0;
    virtual int32_t GetDeviceId() const = 0;
    virtual int32_t GetTextureStageCount() const = 0;
    /// The resource loader thread calls it before each load.
    virtual void AttachLoaderThread() = 0;
    virtual bool IsRenderingSuspended() const = 0;
    /// Releases and restores every GL object (a settings change or a lost context); true.
    virtual bool LoseContext(const DeviceParameters& parameters) = 0;
    virtual void ReleaseContextResources() = 0;
    virtual void RestoreContextResources() = 0;

    // --- Surfaces and targets ---

    virtual std::unique_ptr<RenderSurface> CreateSurface() = 0;
    /// Colour format 0 makes a render buffer instead of a texture; null when the colour fails.
    virtual std::unique_ptr<RenderSurface> CreateRenderTarget(int32_t width, int32_t height, TextureFormat color,
                                                              TextureFormat depth) = 0;
    /// The colour texture stays the caller's.
    virtual std::unique_ptr<RenderSurface> CreateTextureRenderTarget(int32_t width, int32_t height,
                                                                     RenderTexture* color, TextureFormat depth) = 0;
    /// Empties every render-target slot that holds the surface, then deletes it.
    virtual void DestroySurface(std::unique_ptr<RenderSurface>& surface) = 0;
    /// Slot 0-3; null or the primary surface means the screen.
    virtual void SetRenderTarget(int32_t slot, RenderSurface* surface) = 0;
    virtual void SetColorTarget(int32_t slot, RenderSurface* surface) = 0;
    virtual void SetDepthTarget(RenderSurface* surface) = 0;

    // --- Frames ---

    /// Nothing on the GL device (the engine calls it when a frame starts).
    virtual void BeginFrame(RenderSurface* surface) = 0;
    /// With reset: default render states, no shaders, counters to 0. Answers true.
    virtual bool EndFrame(bool reset) = 0;
    /// With show, draws the overlay when enabled, swaps the window's buffers and clears the next
    /// frame; without, does nothing.
    virtual void Present(bool show) = 0;
    virtual void SetViewport(const RenderRect& rect) = 0;
    virtual RenderRect GetViewport() const = 0;
    /// Top-left origin, in pixels of the viewport.
    virtual void SetScissorRect(const RenderRectF& rect) = 0;
    virtual void SetClearColor(const RenderColor& color) = 0;
    /// Always the whole target (ClearFlags).
    virtual void Clear(uint32_t flags) = 0;
    virtual void SetOverlayImage(int32_t margin, std::span<const uint8_t> image) = 0;
    virtual void EnableOverlay(bool enabled) = 0;
    virtual void SetOverlayOffset(float x, float y) = 0;
    virtual uint32_t GetPrimitiveCount() const = 0;
    virtual uint32_t GetDrawCount() const = 0;
    virtual uint32_t GetTextureBindCount() const = 0;
    /// All ones: no limit. Draws at or past the limit are counted and skipped.
    virtual void SetMaxDrawCount(uint32_t count) = 0;
    virtual void SetDebugMarker(bool enabled) = 0;
    virtual void SetSinglePrimitiveMode(bool enabled) = 0;

    // --- Buffers and declarations ---

    virtual std::unique_ptr<RenderVertexBuffer> CreateVertexBuffer(RenderVertexBuffer::Usage usage, uint32_t size) = 0;
    virtual void DestroyVertexBuffer(std::unique_ptr<RenderVertexBuffer>& buffer) = 0;
    virtual std::unique_ptr<RenderDynamicVertexBuffer> CreateDynamicVertexBuffer(int32_t capacity) = 0;
    virtual void DestroyDynamicVertexBuffer(std::unique_ptr<RenderDynamicVertexBuffer>& buffer) = 0;
    /// Always 32-bit indices.
    virtual std::unique_ptr<RenderDynamicIndexBuffer> CreateDynamicIndexBuffer(uint32_t capacity) = 0;
    virtual void DestroyDynamicIndexBuffer(std::unique_ptr<RenderDynamicIndexBuffer>& buffer) = 0;
    /// Index size 2 or 4 bytes.
    virtual std::unique_ptr<RenderIndexBuffer> CreateIndexBuffer(int32_t count, int32_t indexSize) = 0;
    virtual void DestroyIndexBuffer(std::unique_ptr<RenderIndexBuffer>& buffer) = 0;
    /// Any thread: identical element lists share one layout.
    virtual std::unique_ptr<RenderVertexDeclaration>
    CreateVertexDeclaration(std::span<const VertexElement> elements) = 0;
    virtual void DestroyVertexDeclaration(std::unique_ptr<RenderVertexDeclaration>& declaration) = 0;
    /// Called by a declaration that is being deleted.
    virtual void UnregisterVertexDeclaration(RenderVertexDeclaration& declaration) = 0;

    // --- Shaders and constants ---

    /// The compiled desktop code is not used; the stage is assembled from the family's GLSL.
    virtual std::unique_ptr<RenderShader> CreateVertexShader(std::span<const uint8_t> code, std::string_view family,
                                                             std::string_view program,
                                                             const std::vector<std::string>& defines) = 0;
    virtual void DestroyVertexShader(std::unique_ptr<RenderShader>& shader) = 0;
    virtual std::unique_ptr<RenderShader> CreatePixelShader(std::span<const uint8_t> code, std::string_view family,
                                                            std::string_view program,
                                                            const std::vector<std::string>& defines) = 0;
    virtual void DestroyPixelShader(std::unique_ptr<RenderShader>& shader) = 0;
    virtual void ResetShaderConstants() = 0;
    virtual void SetVertexShader(RenderShader* shader) = 0;
    virtual void SetPixelShader(RenderShader* shader) = 0;
    /// The value is filed under the constant's name; index and kind play no part. count is the
    /// number of elements (matrices of a bone palette, entries of an array), not of registers.
    virtual void SetVertexShaderConstants(int32_t index, const float* data, std::string_view name, int32_t count,
                                          ConstantKind kind) = 0;
    virtual void SetPixelShaderConstants(int32_t index, const float* data, std::string_view name, int32_t count,
                                         ConstantKind kind) = 0;
    virtual void SetPixelShaderOverride(bool enabled) = 0;

    // --- Textures and fonts ---

    virtual std::unique_ptr<RenderTexture> CreateTexture(int32_t width, int32_t height, TextureFormat format,
                                                         bool renderTarget) = 0;
    /// 32-bit RGBA pixels, top row first; stored bottom row first.
    virtual std::unique_ptr<RenderTexture> CreateTextureFromRGBA(int32_t width, int32_t height,
                                                                 const uint8_t* pixels) = 0;
    virtual std::unique_ptr<RenderTexture> CreateTextureFromAlpha(int32_t width, int32_t height,
                                                                  const uint8_t* alpha) = 0;
    /// A PVR ('P') or DDS ('D') image in memory; null for anything else or bad data.
    virtual std::unique_ptr<RenderTexture> CreateTextureFromImage(std::span<const uint8_t> image,
                                                                  int32_t reduction) = 0;
    /// The size a texture made from an image of that length would have, from the image's first
    /// bytes (a DDS image's header); false when they do not tell it or the image would be
    /// refused. Any thread.
    virtual bool ReadImageSize(std::span<const uint8_t> start, size_t length, int32_t& width,
                               int32_t& height) const = 0;
    virtual void DestroyTexture(std::unique_ptr<RenderTexture>& texture) = 0;
    /// True when the last texture creation failed for lack of memory.
    virtual bool WasTextureMemoryExhausted() const = 0;
    /// A font from font file bytes; null (with a log line) when they cannot be opened.
    virtual std::unique_ptr<RenderFont> CreateFont(std::string_view name, std::span<const uint8_t> data) = 0;
    virtual void DestroyFont(std::unique_ptr<RenderFont>& font) = 0;
    /// Stage 0-7; the colour-space flag (1 RGB, 0 YCbCr planes) is kept for the whole block.
    virtual void SetTexture(int32_t stage, RenderTexture* texture, bool rgb) = 0;
    virtual void SetTextureOffsetMatrix() = 0;
    virtual void UnbindTextures() = 0;
    virtual void SetSamplerState(int32_t stage, SamplerState kind, int32_t value) = 0;

    // --- Render states ---

    /// Accepted and ignored; marks the render state as changed.
    virtual void SetFillMode(int32_t mode) = 0;
    virtual void SetDepthFunc(CompareFunc func) = 0;
    virtual void SetAlphaFunc(CompareFunc func) = 0;
    virtual void SetAlphaRef(float reference) = 0;
    virtual void SetCullMode(CullMode mode) = 0;
    virtual void SetColorWriteEnable(int32_t value) = 0;
    virtual void SetAlphaWriteEnable(int32_t value) = 0;
    virtual void SetDepthWriteEnable(int32_t value) = 0;
    virtual void SetDepthBias(float bias) = 0;
    virtual void SetSlopeScaledDepthBias(float bias) = 0;
    virtual void SetSrcBlend(BlendFactor factor) = 0;
    virtual BlendFactor GetSrcBlend() const = 0;
    virtual void SetDestBlend(BlendFactor factor) = 0;
    virtual BlendFactor GetDestBlend() const = 0;
    virtual void SetBlendColor(const RenderColor& color) = 0;
    virtual void SetBlendOp(BlendOp op) = 0;
    /// A user clip plane in clip space (a, b, c, d).
    virtual void SetClipPlane(const std::array<float, 4>& plane) = 0;
    virtual void DisableClipPlane() = 0;

    // --- Streams and draws ---

    virtual void SetDynamicStreamSource(int32_t stream, RenderDynamicVertexBuffer* buffer, int32_t offset,
                                        int32_t stride) = 0;
    virtual void SetStreamSource(int32_t stream, RenderVertexBuffer* buffer, int32_t offset, int32_t stride) = 0;
    virtual void SetVertexDeclaration(RenderVertexDeclaration* declaration) = 0;
    virtual void SetDynamicIndices(RenderDynamicIndexBuffer* buffer) = 0;
    virtual void SetIndices(RenderIndexBuffer* buffer) = 0;
    /// The vertex count is ignored; the mesh name may be empty.
    virtual bool DrawIndexedPrimitive(PrimitiveType type, int32_t startIndex, int32_t vertexCount,
                                      int32_t primitiveCount, int32_t baseVertex, std::string_view meshName) = 0;
    /// Vertices from memory; points and lines pass their vertex count.
    virtual bool DrawPrimitiveUP(PrimitiveType type, int32_t count, const void* vertices, int32_t stride) = 0;
    /// Source in texture units, destination in pixels.
    virtual void DrawTexturedQuad(const RenderRectF& source, const RenderRectF& destination, const RenderColor& color,
                                  bool flip, float depth) = 0;
    virtual void DrawRect(const RenderRectF& destination, const RenderColor& color, float depth) = 0;
    virtual void DrawPolygon(std::span<const Vec2> points, const RenderColor& color) = 0;
    virtual void DrawTexturedPolygon(std::span<const Vec2> points, std::span<const Vec2> texCoords,
                                     const RenderColor& color) = 0;

    // --- Pointer cursor ---

    /// What the interface last asked of the cursor. On this platform the window system draws its
    /// own pointer, so the device only keeps the request.
    struct CursorState {
        Vec2 position{0.0f, 0.0f};
        int32_t hotX = 0;
        int32_t hotY = 0;
        const void* texture = nullptr;
        bool shown = false;
    };
    void SetCursorPosition(float x, float y) { cursor_.position = {x, y}; }
    void SetCursorTexture(int32_t hotX, int32_t hotY, const void* texture) {
        cursor_.hotX = hotX;
        cursor_.hotY = hotY;
        cursor_.texture = texture;
    }
    void ShowCursor(bool show) { cursor_.shown = show; }
    const CursorState& GetCursorState() const { return cursor_; }

private:
    CursorState cursor_;
};

/// Makes the device the application was built with; the renderer name selects nothing today.
using RenderDeviceFactory = std::unique_ptr<RenderDevice> (*)(std::string_view rendererName);

/// Set once where the application is put together (and by tests).
void SetRenderDeviceFactory(RenderDeviceFactory factory);
/// The device of the installed factory, or null when none is installed.
std::unique_ptr<RenderDevice> CreateRenderDevice(std::string_view rendererName);

} // namespace GAME
