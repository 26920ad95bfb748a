// The interface of everything a scene renderer draws: mesh instances, terrain blocks and tiles,
// water pieces, particle effects, decals, trails and line effects. A renderable says how many
// passes it has for a lighting style, which layer, shader and shader pass each of them uses, and
// draws one pass when the renderer has begun that shader pass. The renderable belongs to whoever
// made it (an entity, a level's terrain or water); the renderer holds it for one frame only.
// Main thread only.
#pragma once

#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"

#include <cstdint>

namespace GAME {

class GraphicsCanvas;
class GraphicsSceneRenderer;
class GraphicsShader2;
class Region;
struct RenderItem;

/// Draw layers: -1..999 opaque, 1000..9999 a second opaque band, exactly 10000 transparent (drawn
/// far to near), up to 20000 the emissive and shadow passes. Other layers are never drawn.
namespace RenderLayer {
inline constexpr int32_t kLowest = -1;
inline constexpr int32_t kOpaqueLast = 999;
inline constexpr int32_t kSecondBandFirst = 1000;
inline constexpr int32_t kSecondBandLast = 9999;
inline constexpr int32_t kTransparent = 10000;
inline constexpr int32_t kHighest = 20000;
} // namespace RenderLayer

class GraphicsRenderable {
public:
    /// How many passes the renderable has for the style at the renderer's device class.
    virtual int32_t GetNumPasses(const Md5Digest& style, int32_t deviceClass) = 0;
    /// The box in the coordinates of the region it is drawn in.
    virtual OrientedBox GetBoundingBox(const Region* region) = 0;
    /// The draw layer of the pass, -1..20000 to be drawn.
    virtual int32_t GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) = 0;
    /// The shader set of the pass; null skips the pass.
    virtual GraphicsShader2* GetShader(int32_t pass, const Md5Digest& style) = 0;
    /// The name key of the shader pass to draw the pass with.
    virtual Md5Digest GetStyle(int32_t pass, const Md5Digest& style, int32_t deviceClass) = 0;
    /// A pointer handed back in the render item.
    virtual void* GetPassData(int32_t pass, const Md5Digest& style) { return nullptr; }
    /// The pass's opacity: transparent items of equal values are drawn as one run.
    virtual float GetSortValue(int32_t pass, const Md5Digest& style, const Coords& regionTransform) { return 1.0f; }
    virtual bool CastsShadows() { return true; }
    /// Draws the item; its shader pass has been selected and the renderer's constants set.
    virtual void Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                        GraphicsSceneRenderer& renderer) = 0;
    /// Logs what the renderable is (used when its box is broken).
    virtual void DumpDebugInfo() {}

    virtual ~GraphicsRenderable() = default;
};

} // namespace GAME
