// What the effect renderables share when they draw: the names of the two parameters every effect
// shader set takes, the view-projection matrix in the row order the shader sets expect, and the
// 24-byte ribbon vertex with its declaration and its one draw, which line effects, weapon trails
// and decals all go through. Main thread only.
#pragma once

#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Matrix.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace GAME {

class GraphicsCanvas;
class GraphicsSceneRenderer;
class GraphicsShader2;
class GraphicsTexture;
class RenderVertexDeclaration;

struct EffectShaderNames {
    Md5Digest objectToScreen = HashName("objectToScreenMatrix");
    Md5Digest baseTexture = HashName("baseTexture");
};

const EffectShaderNames& GetEffectShaderNames();

/// The box as the scene takes it: an oriented box of the box's extents around its centre.
OrientedBox ToOrientedBox(const AABB& box);

/// The 24-byte vertex of ribbons, trails and decals: position, texture coordinates and colour
/// bytes in the order blue, green, red, alpha.
struct RibbonVertex {
    Vec3 position;
    float u = 0.0f;
    float v = 0.0f;
    std::array<uint8_t, 4> bgra{0, 0, 0, 0};
};
static_assert(sizeof(RibbonVertex) == 24);

/// The device's declaration of the ribbon vertex (position, texture coordinates, colour bytes),
/// or null without a graphics engine and device. The caller owns it and hands it back through
/// GraphicsEngine::ReleaseVertexDeclaration.
std::unique_ptr<RenderVertexDeclaration> CreateRibbonDeclaration();

/// The indices of a strip of quads between consecutive vertex pairs: for quad q with c = 2q the
/// triangles (c + 2, c + 3, c + 1) and (c, c + 2, c + 1). Writes 6 x (pairs - 1) indices.
void WriteStripIndices(uint32_t* out, uint32_t pairs);

/// One indexed triangle-list draw of the ribbon vertices and indices just written to the canvas's
/// shared dynamic buffers: stream, indices and declaration set, the view-projection matrix and the
/// texture's current frame (when there is a texture) in a parameter level of their own, and the
/// shader's selected pass begun under the label.
void DrawRibbonTriangles(GraphicsCanvas& canvas, GraphicsSceneRenderer& renderer, GraphicsShader2& shader,
                         GraphicsTexture* texture, RenderVertexDeclaration* declaration, std::string_view label,
                         int32_t vertexCount, int32_t triangleCount);

} // namespace GAME
