// The render device over OpenGL ES 3.0, the one implementation of RenderDevice. It translates the
// device's own codes into GL calls and keeps two copies of the render state (what callers set and
// what GL last saw) plus a cache of GL bindings, so that a GL call is issued only when the value
// it sets changes. Created where the application is put together (CreateOpenGLESDevice) on the
// main thread, which owns the GL context; only AttachLoaderThread and object creation may be
// called from the resource loader thread.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "OpenGLES/GL.h"
#include "OpenGLES/GLStateCache.h"
#include "OpenGLES/OpenGLESVertexDeclaration.h"
#include "OpenGLES/OpenGLESWriteCombiner.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

// Forward declarations are enough because this header holds these types by pointer or shared_ptr.
// A source file that calls into one of them has to include the header that defines it.
class OpenGLESDynamicIndexBuffer;
class OpenGLESDynamicVertexBuffer;
class OpenGLESIndexBuffer;
class OpenGLESProgram;
class OpenGLESShader;
class OpenGLESSurface;
class OpenGLESTexture;
class OpenGLESVertexBuffer;

/// The render state as callers set it (newState_) and as GL last saw it (lastState_).
struct RenderStateBlock {
    // Sampler choices, held as GL enums already translated from the device's own codes. mipFilter
    // starts at 0, which is no GL filter name, so it can be told apart from a chosen filter.
    struct Stage {
        GLenum addressU = GL_CLAMP_TO_EDGE;
        GLenum addressV = GL_CLAMP_TO_EDGE;
        GLenum addressW = GL_CLAMP_TO_EDGE;
        GLenum minFilter = GL_LINEAR;
        GLenum magFilter = GL_LINEAR;
        GLenum mipFilter = 0;
    };
    // One static vertex buffer binding. The offset is in bytes and is where vertex 0 starts; an
    // indexed draw adds baseVertex * stride to it.
    struct Stream {
        OpenGLESVertexBuffer* buffer = nullptr;
        int32_t stride = 0;
        int32_t offset = 0;
    };
    // The same binding for a dynamic buffer. An indexed draw looks at dynamic stream 0 to decide
    // which of the two arrays supplies the offsets of all five streams, so one draw should use one
    // kind of stream throughout.
    struct DynamicStream {
        OpenGLESDynamicVertexBuffer* buffer = nullptr;
        int32_t stride = 0;
        int32_t offset = 0;
    };

    // Not owned. A texture that is deleted has to be taken out of both state blocks, which is what
    // ForgetTexture is for.
    std::array<OpenGLESTexture*, 8> textures{};
    /// 1: the bound textures hold RGB colour; 0: YCbCr planes (screen draws only).
    bool rgb = true;
    std::array<Stage, 8> stages{};
    // Not owned. A null vertex shader in the pending block has a meaning of its own: the screen
    // draws take it as leave to install a built-in pair.
    OpenGLESShader* vertexShader = nullptr;
    OpenGLESShader* pixelShader = nullptr;
    // Shared ownership, so a copy of the block, such as the one CountDraw keeps, holds the program
    // alive. The draws read it from the applied block.
    std::shared_ptr<OpenGLESProgram> program;
    // The element list that the draws walk to set up attributes. While it is null both draw calls
    // return false and touch nothing.
    std::shared_ptr<const VertexLayoutList> declaration;
    bool blendEnabled = false;
    // The blend and depth defaults here are those of a fresh GL context: blending off, factors one
    // and zero, add, depth test off with less-than.
    GLenum srcBlend = GL_ONE;
    GLenum dstBlend = GL_ZERO;
    std::array<float, 4> blendColor{};
    GLenum blendEquation = GL_FUNC_ADD;
    GLenum depthFunc = GL_LESS;
    bool depthTest = false;
    // OpenGL ES 3.0 has no fixed-function alpha test, so this function, its reference and its
    // switch can't be handed to GL as plain state as the blend values can.
    GLenum alphaFunc = GL_ALWAYS;
    float alphaRef = 0.0f;
    bool alphaTest = false;
    float depthBias = 0.0f;
    float slopeBias = 0.0f;
    bool clipEnabled = false;
    // The coefficients outlive DisableClipPlane, which clears clipEnabled alone.
    std::array<float, 4> clipPlane{};
    // When both a static and a dynamic index buffer are set, the indexed draw takes the static
    // one.
    OpenGLESIndexBuffer* indexBuffer = nullptr;
    // Five streams, 0 to 4. The indexed draw skips a declaration element that names a stream
    // outside this range.
    std::array<Stream, 5> streams{};
    OpenGLESDynamicIndexBuffer* dynamicIndexBuffer = nullptr;
    std::array<DynamicStream, 5> dynamicStreams{};
    // Starts true because nothing has been applied yet. CountDraw also sets it after putting a
    // saved block back, since the values then no longer agree with what GL last saw.
    bool dirty = true;
};

class OpenGLESDevice final : public RenderDevice {
public:
    /// The device's generation code and the names of the generation codes.
    static constexpr int32_t kGeneration = 2;
    static const char* GenerationName(int32_t code);
    /// The process-wide switch of the scenery draw special cases (set by the application).
    static void SetGeometryHacks(bool enabled);
    // Static like its setter, so one switch serves the whole process. The indexed draw asks it
    // before it compares a mesh with its scenery table.
    static bool AreGeometryHacksEnabled();

    OpenGLESDevice();
    ~OpenGLESDevice() override;
    OpenGLESDevice(const OpenGLESDevice&) = delete;
    OpenGLESDevice& operator=(const OpenGLESDevice&) = delete;

    bool IsDeviceAvailable() override { return true; }
    void Shutdown() override {}
    std::unique_ptr<RenderSurface> Initialize(SDL_Window* window, const DeviceParameters& parameters) override;
    bool SupportsNonPowerOfTwoTextures() const override;
    bool QueryExtraCapability() const override { return false; }
    bool SupportsRGB565RenderTarget() const override { return true; }
    const std::string& GetDeviceInfo() const override { return deviceInfo_; }
    int32_t GetBackBufferWidth() const override { return drawableWidth_; }
    int32_t GetBackBufferHeight() const override { return drawableHeight_; }
    // A constant, not a measurement: it doesn't fall as textures and buffers are created, so it
    // can't be used to tell when memory runs short.
    uint32_t GetFreeVideoMemory() const override { return kVideoMemory; }
    uint32_t GetVideoMemory() const override { return videoMemory_; }
    int32_t GetGeneration() const override { return generation_; }
    int32_t GetDeviceId() const override { return deviceId_; }
    // Callers are told of one stage, although the state block has eight texture slots and the
    // screen draws use slots 0 and 1.
    int32_t GetTextureStageCount() const override { return 1; }
    void AttachLoaderThread() override {}
    bool IsRenderingSuspended() const override { return false; }
    bool LoseContext(const DeviceParameters& parameters) override;
    void ReleaseContextResources() override;
    void RestoreContextResources() override;

    // Created objects belong to the caller through the unique_ptr. The matching destroy calls take
    // that pointer by reference, which lets them empty the caller's own copy.
    std::unique_ptr<RenderSurface> CreateSurface() override;
    std::unique_ptr<RenderSurface> CreateRenderTarget(int32_t width, int32_t height, TextureFormat color,
                                                      TextureFormat depth) override;
    std::unique_ptr<RenderSurface> CreateTextureRenderTarget(int32_t width, int32_t height, RenderTexture* color,
                                                             TextureFormat depth) override;
    void DestroySurface(std::unique_ptr<RenderSurface>& surface) override;
    void SetRenderTarget(int32_t slot, RenderSurface* surface) override;
    void SetColorTarget(int32_t slot, RenderSurface* surface) override;
    void SetDepthTarget(RenderSurface* surface) override;

    void BeginFrame(RenderSurface*) override {}
    bool EndFrame(bool reset) override;
    void Present(bool show) override;
    void SetViewport(const RenderRect& rect) override;
    RenderRect GetViewport() const override { return viewport_; }
    void SetScissorRect(const RenderRectF& rect) override;
    void SetClearColor(const RenderColor& color) override;
    void Clear(uint32_t flags) override;
    void SetOverlayImage(int32_t margin, std::span<const uint8_t> image) override;
    void EnableOverlay(bool enabled) override { overlayEnabled_ = enabled; }
    void SetOverlayOffset(float x, float y) override { overlayOffset_ = {x, y}; }
    uint32_t GetPrimitiveCount() const override { return primitiveCount_; }
    uint32_t GetDrawCount() const override { return drawCount_; }
    uint32_t GetTextureBindCount() const override { return textureBindCount_; }
    // With a limit of 3, draws one to three are issued and the limit state is applied after the
    // third. With a limit of 0 nothing is issued, and the limit state isn't applied either,
    // because the count is already 1 when it is first compared.
    void SetMaxDrawCount(uint32_t count) override { maxDrawCount_ = count; }
    void SetDebugMarker(bool enabled) override { debugMarker_ = enabled; }
    // Cuts an indexed draw down to its first primitive. Draws from memory, and so the screen
    // draws, don't look at it.
    void SetSinglePrimitiveMode(bool enabled) override { singlePrimitiveMode_ = enabled; }

    std::unique_ptr<RenderVertexBuffer> CreateVertexBuffer(RenderVertexBuffer::Usage usage, uint32_t size) override;
    void DestroyVertexBuffer(std::unique_ptr<RenderVertexBuffer>& buffer) override;
    std::unique_ptr<RenderDynamicVertexBuffer> CreateDynamicVertexBuffer(int32_t capacity) override;
    void DestroyDynamicVertexBuffer(std::unique_ptr<RenderDynamicVertexBuffer>& buffer) override;
    std::unique_ptr<RenderDynamicIndexBuffer> CreateDynamicIndexBuffer(uint32_t capacity) override;
    void DestroyDynamicIndexBuffer(std::unique_ptr<RenderDynamicIndexBuffer>& buffer) override;
    std::unique_ptr<RenderIndexBuffer> CreateIndexBuffer(int32_t count, int32_t indexSize) override;
    void DestroyIndexBuffer(std::unique_ptr<RenderIndexBuffer>& buffer) override;
    std::unique_ptr<RenderVertexDeclaration> CreateVertexDeclaration(std::span<const VertexElement> elements) override;
    void DestroyVertexDeclaration(std::unique_ptr<RenderVertexDeclaration>& declaration) override;
    void UnregisterVertexDeclaration(RenderVertexDeclaration& declaration) override;

    std::unique_ptr<RenderShader> CreateVertexShader(std::span<const uint8_t> code, std::string_view family,
                                                     std::string_view program,
                                                     const std::vector<std::string>& defines) override;
    void DestroyVertexShader(std::unique_ptr<RenderShader>& shader) override;
    std::unique_ptr<RenderShader> CreatePixelShader(std::span<const uint8_t> code, std::string_view family,
                                                    std::string_view program,
                                                    const std::vector<std::string>& defines) override;
    void DestroyPixelShader(std::unique_ptr<RenderShader>& shader) override;
    void ResetShaderConstants() override;
    void SetVertexShader(RenderShader* shader) override;
    void SetPixelShader(RenderShader* shader) override;
    void SetVertexShaderConstants(int32_t index, const float* data, std::string_view name, int32_t count,
                                  ConstantKind kind) override;
    void SetPixelShaderConstants(int32_t index, const float* data, std::string_view name, int32_t count,
                                 ConstantKind kind) override;
    void SetPixelShaderOverride(bool enabled) override { pixelShaderOverride_ = enabled; }

    std::unique_ptr<RenderTexture> CreateTexture(int32_t width, int32_t height, TextureFormat format,
                                                 bool dynamic) override;
    std::unique_ptr<RenderTexture> CreateTextureFromRGBA(int32_t width, int32_t height, const uint8_t* pixels) override;
    std::unique_ptr<RenderTexture> CreateTextureFromAlpha(int32_t width, int32_t height, const uint8_t* alpha) override;
    std::unique_ptr<RenderTexture> CreateTextureFromImage(std::span<const uint8_t> image, int32_t reduction) override;
    bool ReadImageSize(std::span<const uint8_t> start, size_t length, int32_t& width, int32_t& height) const override;
    void DestroyTexture(std::unique_ptr<RenderTexture>& texture) override;
    bool WasTextureMemoryExhausted() const override { return textureMemoryExhausted_; }
    std::unique_ptr<RenderFont> CreateFont(std::string_view name, std::span<const uint8_t> data) override;
    void DestroyFont(std::unique_ptr<RenderFont>& font) override;
    // The rgb flag is one value for the whole state block, not one per stage. When it is false,
    // DrawTexturedQuad picks the YCbCr programs.
    void SetTexture(int32_t stage, RenderTexture* texture, bool rgb) override;
    void SetTextureOffsetMatrix() override;
    void UnbindTextures() override;
    void SetSamplerState(int32_t stage, SamplerState kind, int32_t value) override;

    void SetFillMode(int32_t mode) override;
    void SetDepthFunc(CompareFunc func) override;
    void SetAlphaFunc(CompareFunc func) override;
    void SetAlphaRef(float reference) override;
    void SetCullMode(CullMode mode) override;
    void SetColorWriteEnable(int32_t value) override;
    void SetAlphaWriteEnable(int32_t value) override;
    void SetDepthWriteEnable(int32_t value) override;
    void SetDepthBias(float bias) override;
    void SetSlopeScaledDepthBias(float bias) override;
    void SetSrcBlend(BlendFactor factor) override;
    // The state block keeps GL enums, so the two blend getters have to translate back to the
    // engine's BlendFactor. A factor added to the setter needs its reverse here.
    BlendFactor GetSrcBlend() const override;
    void SetDestBlend(BlendFactor factor) override;
    BlendFactor GetDestBlend() const override;
    void SetBlendColor(const RenderColor& color) override;
    void SetBlendOp(BlendOp op) override;
    void SetClipPlane(const std::array<float, 4>& plane) override;
    void DisableClipPlane() override { newState_.clipEnabled = false; }

    void SetDynamicStreamSource(int32_t stream, RenderDynamicVertexBuffer* buffer, int32_t offset,
                                int32_t stride) override;
    void SetStreamSource(int32_t stream, RenderVertexBuffer* buffer, int32_t offset, int32_t stride) override;
    void SetVertexDeclaration(RenderVertexDeclaration* declaration) override;
    void SetDynamicIndices(RenderDynamicIndexBuffer* buffer) override;
    void SetIndices(RenderIndexBuffer* buffer) override;
    // False means the call was unusable: no declaration, no index buffer or an unknown primitive
    // type. True doesn't promise that anything was drawn, as the draw limit, a missing program or
    // the scenery table can still hold it back. The vertex count is ignored.
    bool DrawIndexedPrimitive(PrimitiveType type, int32_t startIndex, int32_t vertexCount, int32_t primitiveCount,
                              int32_t baseVertex, std::string_view meshName) override;
    // The vertices are one interleaved array, whatever stream numbers the declaration carries. For
    // points and lines, count is the number of vertices, not of primitives.
    bool DrawPrimitiveUP(PrimitiveType type, int32_t count, const void* vertices, int32_t stride) override;
    // The destination is in viewport pixels with y running down, the source in texture
    // coordinates. The depth is lowered by one before use, whereas DrawRect passes its depth on
    // unchanged.
    void DrawTexturedQuad(const RenderRectF& source, const RenderRectF& destination, const RenderColor& color,
                          bool flip, float depth) override;
    void DrawRect(const RenderRectF& destination, const RenderColor& color, float depth) override;
    // The points become a triangle fan around the first one, so each further point must be visible
    // from it; a convex outline always meets this.
    void DrawPolygon(std::span<const Vec2> points, const RenderColor& color) override;
    void DrawTexturedPolygon(std::span<const Vec2> points, std::span<const Vec2> texCoords,
                             const RenderColor& color) override;

    /// Called by a texture being deleted: no state block keeps it.
    void ForgetTexture(const OpenGLESTexture& texture);
    /// Called by a surface being deleted: no render-target slot keeps it.
    void ForgetSurface(const OpenGLESSurface& surface);

    // --- For the device's own objects and tests ---

    GLStateCache& GetStateCache() { return cache_; }
    OpenGLESWriteCombiner& GetWriteCombiner() { return writeCombiner_; }
    VertexDeclarationCache& GetDeclarationCache() { return *declarations_; }
    const RenderStateBlock& GetPendingState() const { return newState_; }
    const RenderStateBlock& GetAppliedState() const { return lastState_; }
    // Bit n stands for attribute location n, for locations 0 to 15.
    uint32_t GetEnabledAttributeMask() const { return enabledAttributes_; }
    RenderSurface* GetRenderTarget(int32_t slot) const;
    RenderVertexDeclaration* GetBuiltInDeclaration(int index) const;
    /// Applies the pending state to GL (before every draw).
    void ApplyState();

    // 128 MiB, which is 128 * 1024 * 1024.
    static constexpr uint32_t kVideoMemory = 134217728;

private:
    // Indexes builtInPrograms_, with the last enumerator giving that array its size. DrawScreen
    // takes the vertex and the pixel program separately, so its caller must name a matching pair.
    enum BuiltInProgram {
        kPositionColorVS,
        kPositionColorPS,
        kPositionColorTex1VS,
        kPositionColorTex1PS,
        kPositionColorTex2VS,
        kPositionColorTex2PS,
        kYCbCrVS,
        kYCbCrPS,
        kBuiltInProgramCount
    };
    // Eleven floats, a stride of 44 bytes. DrawPrimitiveUP finds each element by adding up the
    // sizes of those before it, so the built-in declarations must list position, colour and
    // texture coordinates in this order. One that stops early still works, because the stride
    // steps over the rest.
    struct ScreenVertex {
        float x, y, z;
        float r, g, b, a;
        float u0, v0, u1, v1;
    };

    // Works on the pending block, which is why CountDraw saves that block before calling it.
    void ResetRenderStates();
    void CreateBuiltIns();
    void DestroyBuiltIns();
    /// True while the frame's draws are below the draw limit.
    bool DrawAllowed() const { return drawCount_ < maxDrawCount_; }
    /// Counts a draw; the draw that reaches the limit applies the render debugger's limit state once.
    void CountDraw();
    /// Enables and disables attribute arrays by set difference.
    void UpdateAttributeMask(uint32_t used);
    /// Enables the array of the element's attribute in the program and marks it in used; the
    /// attribute's location, or -1 where the program has none.
    GLint EnableAttribute(OpenGLESProgram* program, GLuint glProgram, const VertexElement& element, uint32_t& used);
    // Ask after ApplyState, since pending shaders may change the answer. The draws take 0 as a
    // reason to issue nothing.
    GLuint CurrentGLProgram();
    void ApplySamplers(int stage, OpenGLESTexture& texture);
    void AttachTargets(int32_t slot, OpenGLESSurface* surface, bool color, bool depth);
    void ApplyTargetViewport(int32_t width, int32_t height);
    // glClear obeys the colour and depth write masks, so a clear made while writes are switched
    // off would leave those buffers as they were.
    void ForceWritesAndClear(GLbitfield bits);
    /// Draws screen vertices as a triangle fan with the built-in programs unless a vertex
    /// shader is pending.
    void DrawScreen(std::span<const ScreenVertex> vertices, int declaration, BuiltInProgram vertexProgram,
                    BuiltInProgram pixelProgram);
    // The state blocks hold raw pointers, which would dangle once their object is gone. The
    // untyped parameter lets one routine serve textures, shaders and buffers alike.
    void ClearStateReferences(const void* object);

    // Bindings have to go through this cache. A bind made directly in GL would leave it with an
    // old value, and a later bind through it could then be left out wrongly.
    GLStateCache cache_;
    bool singlePrimitiveMode_ = false;
    bool contextLost_ = false;
    int32_t generation_ = kGeneration;
    int32_t deviceId_ = 0;
    std::string deviceInfo_;
    // The screen draws divide by its width and height. It starts at zero size, so a viewport has
    // to be set before the first of them, or the clip coordinates come out infinite or not a
    // number.
    RenderRect viewport_{};
    // Adds up what the draws were asked for after the cut to a single primitive. Draws from memory
    // add their count argument, which for lines and points is a number of vertices.
    uint32_t primitiveCount_ = 0;
    // Also counts draws that passed the first checks but issued nothing, so a draw keeps its
    // number whatever the limit is.
    uint32_t drawCount_ = 0;
    uint32_t textureBindCount_ = 0;
    // The highest 32-bit value, in effect no limit.
    uint32_t maxDrawCount_ = 0xffffffffu;
    bool overlayEnabled_ = false;
    std::array<float, 2> overlayOffset_{};
    // The draws read both blocks: the linked program from this one, the declaration, streams and
    // index buffer from the pending one.
    RenderStateBlock lastState_;
    RenderStateBlock newState_;
    std::shared_ptr<VertexDeclarationCache> declarations_;
    OpenGLESWriteCombiner writeCombiner_;
    std::unique_ptr<RenderTexture> overlayTexture_;
    std::array<int32_t, 2> overlayMargin_{};
    uint32_t videoMemory_ = 0;
    bool textureMemoryExhausted_ = false;
    // Chosen by number in the screen draws: 0 goes with the untextured programs, 1 with one
    // texture, 2 with two.
    std::array<std::unique_ptr<RenderVertexDeclaration>, 3> builtInDeclarations_;
    // Not owned, which is why a surface being deleted must be reported through ForgetSurface.
    std::array<RenderSurface*, 4> renderTargets_{};
    std::array<GLuint, 4> framebuffers_{};
    OpenGLESSurface* primarySurface_ = nullptr;
    // Used by CountDraw as the pixel shader of the limit state.
    OpenGLESShader* overridePixelShader_ = nullptr;
    bool debugMarker_ = false;
    bool pixelShaderOverride_ = false;
    int32_t drawableWidth_ = 0;
    int32_t drawableHeight_ = 0;
    SDL_Window* window_ = nullptr;
    std::array<std::unique_ptr<RenderShader>, kBuiltInProgramCount> builtInPrograms_;
    // Kept as a value because the window's framebuffer isn't name 0 on every platform.
    GLuint defaultFramebuffer_ = 0;
    // Must mirror GL's attribute arrays exactly. An array switched on or off elsewhere would go
    // unnoticed, and EnableAttribute could then leave out an enable that the draw needs.
    uint32_t enabledAttributes_ = 0;
    std::vector<ScreenVertex> screenVertices_;
};

/// The factory installed where the application is put together; registers the "OpenGLES" log
/// channel with the engine when there is one.
std::unique_ptr<RenderDevice> CreateOpenGLESDevice(std::string_view rendererName);

} // namespace GAME
