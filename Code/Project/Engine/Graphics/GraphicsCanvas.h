// The object through which the rest of the system draws in screen space and runs frames on the
// render device: frame begin, flush and present, render targets and clearing, viewport and clip
// rectangle, a few render-state switches, solid and textured rectangles and polygons in pixels,
// the radial cool-down fill, text with alignment and font styles, a pool of temporary surfaces
// that live until the end of their frame, a two-direction blur through the filter shader, the
// user clip plane, and two large dynamic buffers shared by the particle, decal, trail and
// terrain drawing. The graphics engine owns the main canvas; the HUD may make another over a
// scaled surface. Main thread only. Text is not wrapped here: callers hand over lines.
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Utility/Math/Rect.h"
#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class GraphicsFont;
class GraphicsShader2;
class GraphicsTexture;
class RenderDevice;
class RenderDynamicIndexBuffer;
class RenderDynamicVertexBuffer;
class RenderSurface;
class RenderTexture;

using CanvasColor = std::array<float, 4>;

/// Opaque white, which draws a texture in its own colours, and opaque black.
inline constexpr CanvasColor kCanvasWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr CanvasColor kCanvasBlack{0.0f, 0.0f, 0.0f, 1.0f};

/// Text drawing flags handed to the font: measure, or draw.
namespace CanvasTextFlags {
inline constexpr uint32_t kMeasure = 0x520;
inline constexpr uint32_t kDraw = 0x120;
} // namespace CanvasTextFlags

class GraphicsCanvas {
public:
    static constexpr int32_t kVertexBufferBytes = 0x200000;
    static constexpr uint32_t kIndexBufferBytes = 0xc00000;

    GraphicsCanvas(RenderDevice* device, RenderSurface* defaultTarget);
    virtual ~GraphicsCanvas();
    GraphicsCanvas(const GraphicsCanvas&) = delete;
    GraphicsCanvas& operator=(const GraphicsCanvas&) = delete;

    // --- Frames and device ---

    void BeginFrame(RenderSurface* target);
    void Flush(bool reset);
    void Present(bool show);
    bool ReleaseDeviceResources();
    int32_t GetDeviceWidth() const;
    int32_t GetDeviceHeight() const;
    void SetViewport(const IntRect& viewport);
    IntRect GetViewport() const;
    void SetClearColor(const CanvasColor& colour);
    void Clear(uint32_t mask);
    void SetRenderTarget(RenderSurface* surface);
    void SetRenderTargetAndClear(RenderSurface* surface, const CanvasColor& colour, uint32_t mask);
    void SetDefaultRenderTarget(RenderSurface* surface) { defaultTarget_ = surface; }
    RenderSurface* GetRenderTarget() const { return currentTarget_; }
    void SetClipRect(const Rect& rect);
    void ClearClipRect();
    void SetColorWrite(int32_t on);
    void SetAlphaWrite(int32_t on);
    void SetDepthWrite(int32_t on);
    void SetDepthFunc(CompareFunc func);
    void SetFillMode(int32_t mode);
    void SetDepth(float depth) { depth_ = depth; }
    void SetOrigin(float x, float y) { origin_ = {x, y}; }
    Vec2 GetOrigin() const { return origin_; }
    void SetClipPlane(int32_t index, const std::array<float, 4>& plane);
    void DisableClipPlane();
    bool SupportsRGB565RenderTarget() const;
    std::unique_ptr<RenderSurface> CreateSurface(int32_t width, int32_t height, int32_t format, int32_t usage);
    void DestroySurface(std::unique_ptr<RenderSurface>& surface);
    /// A surface of exactly that kind, free until the end of this frame; null when none can be made.
    RenderSurface* AcquireTempSurface(int32_t width, int32_t height, int32_t format, int32_t usage);
    size_t GetTempSurfaceCount() const { return tempSurfaces_.size(); }
    RenderDynamicVertexBuffer* GetDynamicVertexBuffer();
    RenderDynamicIndexBuffer* GetDynamicIndexBuffer();
    /// Shaders unbound, writes on, usual depth test, no alpha test, no blending, no textures.
    void ResetStates();
    /// The render states every drawing part starts from (the canvas's neutral state).
    void ResetRenderStates() { ResetStates(); }
    RenderDevice* GetDevice() const { return device_; }

    // --- Drawing ---

    void FillRect(const Rect& rect, const CanvasColor& colour);
    void FillRectBlended(const Rect& rect, BlendFactor source, BlendFactor destination, const CanvasColor& colour);
    void DrawTexturedRect(const Rect& rect, const Rect& source, RenderTexture* texture, BlendFactor sourceFactor,
                          BlendFactor destinationFactor, const CanvasColor& colour, bool alphaTest, uint32_t flags);
    void DrawTexture(const Rect& rect, const Rect& source, GraphicsTexture* texture, const CanvasColor& colour,
                     bool repeat);
    void FillPolygon(std::span<const Vec2> points, const CanvasColor& colour);
    void DrawTexturedPolygon(std::span<const Vec2> points, std::span<const Vec2> texCoords, RenderTexture* texture,
                             const CanvasColor& colour, bool repeat);
    void FillPieSector(const Rect& rect, Vec2 offset, const CanvasColor& colour, float progress);
    /// Lines are not drawn by the canvas.
    void DrawLine(Vec2 from, Vec2 to, const CanvasColor& colour) {}
    /// The points of the cool-down fan (centre first).
    static std::vector<Vec2> PieSectorPoints(const Rect& rect, Vec2 offset, float progress);
    /// Blurs a rectangle of the bound target into a temporary surface of w x h.
    RenderSurface* BlurRenderTarget(int32_t width, int32_t height, const Rect& source);

    // --- Text ---

    int32_t RenderTextAligned(const CanvasColor& colour, std::wstring_view text, GraphicsFont* font, int32_t size,
                              int32_t horizontal, int32_t vertical, bool dropShadow, const Rect& box,
                              int32_t shadowDistance, int32_t attributes, bool filter);
    int32_t RenderTextAlignedUtf8(const CanvasColor& colour, std::string_view text, GraphicsFont* font, int32_t size,
                                  int32_t horizontal, int32_t vertical, bool dropShadow, const Rect& box,
                                  int32_t shadowDistance, int32_t attributes, bool filter);
    int32_t RenderTextAt(const CanvasColor& colour, std::wstring_view text, GraphicsFont* font, int32_t size,
                         int32_t horizontal, int32_t vertical, bool dropShadow, float x, float y,
                         int32_t shadowDistance, int32_t attributes, bool filter);
    int32_t RenderTextAtUtf8(const CanvasColor& colour, std::string_view text, GraphicsFont* font, int32_t size,
                             int32_t horizontal, int32_t vertical, bool dropShadow, float x, float y,
                             int32_t shadowDistance, int32_t attributes, bool filter);
    int32_t RenderStyledTextInBox(std::wstring_view text, std::string_view styleName, int32_t horizontal,
                                  int32_t vertical, const Rect& box, float alpha, float scale);
    int32_t RenderStyledText(float x, float y, std::wstring_view text, std::string_view styleName, int32_t horizontal,
                             int32_t vertical, float alpha, float scaleX, float scaleY);
    void DrawTextBox(float x, float y, const CanvasColor& background, std::wstring_view text, GraphicsFont* font,
                     int32_t size, bool centred, const std::optional<CanvasColor>& colour, bool dropShadow,
                     int32_t shadowDistance, int32_t attributes);
    void DrawStyledTextBox(float x, float y, const CanvasColor& background, std::wstring_view text,
                           std::string_view styleName, bool centred, const std::optional<CanvasColor>& colour,
                           float alpha, const std::array<float, 2>& scale);
    void RenderStyledStringW(float x, float y, std::wstring_view text, std::string_view styleName,
                             const std::optional<CanvasColor>& colour, float scale);
    void RenderStyledString(float x, float y, std::string_view text, std::string_view styleName,
                            const std::optional<CanvasColor>& colour, float scale);
    void DrawStyledTextLines(float x, float y, const CanvasColor& textColour, const CanvasColor& background,
                             const std::vector<std::wstring>& lines, std::string_view styleName, bool centred, float s);
    /// The width a text takes in a font at a size (white, no shadow).
    static int32_t MeasureText(GraphicsFont* font, std::wstring_view text, int32_t size, int32_t attributes);

private:
    struct TempSurface {
        bool inUse = false;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        int32_t usage = 0;
        std::unique_ptr<RenderSurface> surface;
    };

    static int32_t DrawString(GraphicsFont* font, std::wstring_view text, float x, float y, uint32_t flags,
                              int32_t size, const CanvasColor& colour, bool shadow, int32_t shadowDistance,
                              int32_t attributes);
    void SetBlend(BlendFactor source, BlendFactor destination);
    void SetClampAll(bool repeatU);
    void DestroyTempSurfaces(bool onlyFree);
    void DrawQuad(const Rect& rect, const RenderRectF& source, const CanvasColor& colour, bool flip);

    GraphicsShader2* filterShader_ = nullptr;
    float depth_ = 0.0f;
    RenderDevice* device_;
    RenderSurface* defaultTarget_;
    RenderSurface* currentTarget_;
    RenderSurface* boundTarget_;
    Vec2 origin_{0.0f, 0.0f};
    float width_ = 0.0f;
    float height_ = 0.0f;
    std::unique_ptr<RenderDynamicVertexBuffer> vertexBuffer_;
    std::unique_ptr<RenderDynamicIndexBuffer> indexBuffer_;
    std::vector<TempSurface> tempSurfaces_;
};

} // namespace GAME
