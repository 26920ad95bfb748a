// Draws lines and triangles given vertex by vertex, immediate-mode style, for debug geometry, the
// map widgets, water curves and the shadow-map renderer. A short-lived object made on a canvas
// for one drawing job: it collects up to 1000 vertices and sends them in one indexed draw when
// its state changes (primitive type, texture, shader or pass, camera, matrix), when told to,
// and when destroyed. Positions may be given relative to another region and are shifted into
// the drawer's own. Main thread only.
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Rect.h"

#include <array>
#include <cstdint>

namespace GAME {

class GraphicsCanvas;
class GraphicsShader2;
class Region;
class RenderDevice;
class RenderTexture;

class GraphicsPrimitiveDrawer {
public:
    static constexpr size_t kMaxVertices = 1000;

    /// One vertex as the default vertex declaration reads it: 36 bytes.
    struct Vertex {
        float position[3];
        float normal[3];
        float texCoord[2];
        /// Blue, green, red, alpha.
        uint8_t colour[4];
    };
    static_assert(sizeof(Vertex) == 36);

    explicit GraphicsPrimitiveDrawer(GraphicsCanvas* canvas);
    virtual ~GraphicsPrimitiveDrawer();
    GraphicsPrimitiveDrawer(const GraphicsPrimitiveDrawer&) = delete;
    GraphicsPrimitiveDrawer& operator=(const GraphicsPrimitiveDrawer&) = delete;

    void SetView(Region* region, const Camera& camera, const IntRect& viewport);
    void SetOrthoView(const IntRect& viewport);
    void SetMatrix(const Matrix4& matrix);
    void SetTexture(RenderTexture* texture);
    void SetTexture2(RenderTexture* texture);
    /// The second texture under a parameter name of the shader's own ("baseTexture2" otherwise).
    void SetTexture2(RenderTexture* texture, const Md5Digest& parameter);
    /// The pass named "normal" of the shader.
    void SetShaderPass(GraphicsShader2* shader);
    void SetShader(GraphicsShader2* shader, const Md5Digest& pass);
    void SetRegion(Region* region);
    void Begin(bool lines);
    void End() {}
    void SetColor(float r, float g, float b, float a) { colour_ = {r, g, b, a}; }
    void SetTexCoord(float u, float v) { texCoord_ = {u, v}; }
    /// Dropped when 1000 vertices wait already: the drawer does not flush on its own when full.
    void AddVertex(float x, float y, float z);
    void AddVertex2D(float x, float z) { AddVertex(x, 0.0f, z); }
    void Flush();

    void DrawBox(const OrientedBox& box);
    void DrawCircle(Vec3 centre, int32_t segments, float radius);
    void DrawOrientedQuad(Vec2 centre, Vec2 towards, Vec2 size);

    GraphicsCanvas* GetCanvas() const { return canvas_; }
    const Camera& GetCamera() const { return camera_; }
    Region* GetRegion() const { return region_; }
    const IntRect& GetViewport() const { return viewport_; }
    bool IsOrthoView() const { return orthoView_; }
    size_t GetVertexCount() const { return count_; }
    const Vertex& GetVertex(size_t i) const { return vertices_[i]; }
    const Matrix4& GetObjectToScreen() const { return objectToScreen_; }
    /// A colour component as a vertex byte: times 255, halves away from zero.
    static uint8_t ColourByte(float component);

private:
    bool orthoView_ = false;
    GraphicsCanvas* canvas_;
    RenderDevice* device_;
    /// 0 triangles, 3 lines (the device's primitive codes).
    int32_t primitiveType_ = 0;
    RenderTexture* texture_ = nullptr;
    RenderTexture* texture2_ = nullptr;
    Md5Digest texture2Parameter_;
    GraphicsShader2* shader_ = nullptr;
    Md5Digest pass_;
    std::array<float, 4> colour_{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 3> normal_{0.0f, 1.0f, 0.0f};
    std::array<float, 2> texCoord_{0.0f, 0.0f};
    Camera camera_;
    Region* region_ = nullptr;
    IntRect viewport_{0, 0, 0, 0};
    Vec3 regionOffset_{0.0f, 0.0f, 0.0f};
    bool lines_ = false;
    std::array<Vertex, kMaxVertices> vertices_{};
    size_t count_ = 0;
    Matrix4 objectToScreen_;
};

/// The product of two 4 x 4 matrices acting on column vectors: a after b.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
/// The 4 x 4 column-vector matrix of the inverse of a frame (world to camera space).
Matrix4 ViewMatrix(const Coords& transform);

} // namespace GAME
