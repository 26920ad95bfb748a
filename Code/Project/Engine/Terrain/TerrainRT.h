// The shipped ground of a region (level chunk 6, kind 2): the finished result of an editable
// Terrain. It keeps one height per vertex, per-vertex layer bits that already say which layers
// show and which vertices are cut, the layer masks, and the plugs computed when the level was
// built. Tiles on it are tracked but never cut it.
//
// Chunk layout, kind 2 (little-endian, packed, after the level's kind word). For a content writer:
//
//   uint32 format              1 (not read)
//   uint32 N                   layer count
//   uint32 W, uint32 H         vertices along x and z; W - 1 and H - 1 powers of two, each 2 to
//                              65537
//   16 bytes                   reserved, zero
//   W*H float                  heights, vertex order (x fastest)
//   W*H*B bytes                only when N > 0, B = N / 8 + 1 bytes per vertex: bit 0 of the
//                              first byte set when the vertex is not cut; layer L is bit
//                              (L + 1) % 8 of byte (L + 1) / 8 and is set when the layer shows in
//                              the cell whose lower-left corner is the vertex
//   N layers                   uint32 name length L, L bytes of the TerrainType record name; every
//                              layer but the first then has (W-1)(H-1) mask bytes
//   uint32 P                   plug count
//   P plugs                    uint32 T, T x 72 bytes of triangles (three vertices of six floats:
//                              x, z, height, normal x, y, z), uint32 L, L x uint32 layer indices
//
// Owned by its level. Load and Unload may run on the level loading thread, the rest on the main
// thread.
#pragma once

#include "Engine/Terrain/TerrainBase.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class TerrainRenderInterfaceRT;

class TerrainRT : public TerrainBase {
public:
    static constexpr uint32_t kMaxNameLength = 0x100000;

    explicit TerrainRT(Region* region);
    ~TerrainRT() override;

    void Unload() override;
    void ReleaseDeviceResources() override;
    void RestoreDeviceResources() override;
    void RefreshLayerTextures() override;
    /// Fails on a grid that is not 2^n + 1 on each side (2 to 65537) and on data that ends early
    /// or whose counts cannot fit it, plugs included.
    bool Load(MemoryReader& reader, int version) override;
    /// Layer textures and the vertex buffer; once, on the main thread.
    bool InitializeGraphics() override;
    void MarkVisible(const ConvexVolume* volumes, int count) override;

    uint32_t GetNumLayers() const override { return static_cast<uint32_t>(layers_.size()); }
    int32_t GetLayerAlpha(uint32_t layer, int32_t x, int32_t z) const override;
    void GetLayersInArea(std::vector<uint32_t>& out, const TerrainArea& area) const override;
    float GetVertexHeight(int32_t x, int32_t z) const override;
    bool IsVertexCut(int32_t x, int32_t z) const override;
    TerrainRenderInterfaceBase* GetRenderInterface() const override;
    /// True unless the tile's box keeps more than 2 units from every border.
    bool TouchesBorder(const TerrainTile& tile) const override;
    /// Nothing: a run-time terrain is never rebuilt.
    void InvalidateTileArea(const TerrainTile& tile) override {}

    uint32_t GetLayerBitBytes() const { return layerBitBytes_; }
    /// Whether layer L's bit is set at the vertex.
    bool HasLayerBit(int32_t x, int32_t z, uint32_t layer) const;
    const uint8_t* GetLayerBits(int32_t x, int32_t z) const;
    bool IsGraphicsReady() const { return graphicsReady_; }

private:
    /// The first layer keeps no mask: it covers every cell.
    using Layer = TerrainLayer;

    const TerrainLayer* LayerAt(uint32_t layer) const override;

    std::unique_ptr<TerrainRenderInterfaceRT> renderInterface_;
    uint32_t layerBitBytes_ = 0;
    std::vector<uint8_t> layerBits_;
    std::vector<float> heights_;
    std::vector<Layer> layers_;
    bool graphicsReady_ = false;
};

} // namespace GAME
