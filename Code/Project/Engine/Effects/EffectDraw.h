// What the effect renderables share when they draw: the names of the two parameters every effect
// shader set takes, and the 24-byte ribbon vertex with the indices of a strip of its quads, which
// line effects, weapon trails and decals draw (through RibbonRenderable). Main thread only.
#pragma once

#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Matrix.h"

#include <array>
#include <cstdint>

namespace GAME {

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

/// The indices of a strip of quads between consecutive vertex pairs: for quad q with c = 2q the
/// triangles (c + 2, c + 3, c + 1) and (c, c + 2, c + 1). Writes 6 x (pairs - 1) indices.
void WriteStripIndices(uint32_t* out, uint32_t pairs);

} // namespace GAME
