// A flat body of water (a lake, a pond) at one height over a grid of blocks of 9 × 9 units. Each
// block keeps a 10 × 10 mask of bytes, one per vertex a unit apart, saying where the layer has
// water; the vertex colour carries that byte and the depth of the water above the ground to the
// water shader. Owned by the level's WaterManager; see WaterObject.h for threads.
#pragma once

#include "Engine/Water/WaterObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace GAME {

class WaterLayer;

/// One 9 × 9 unit tile of a layer.
class WaterBlock final : public WaterElement {
public:
    static constexpr int kSide = 10;
    static constexpr int kMaskBytes = kSide * kSide;
    static constexpr uint32_t kVertexCount = kMaskBytes;
    /// One triangle strip over the 10 rows of 10 vertices.
    static constexpr uint32_t kTriangleCount = 178;

    using Mask = std::array<uint8_t, kMaskBytes>;

    explicit WaterBlock(WaterManager* manager);

    /// A layer with a terrain rewrites the colours and answers whether some vertex has both a
    /// mask byte and a depth; the answer comes from the mask and the ground, with or without a buffer.
    bool UpdateDepth(const TerrainBase* terrain, const GridRegion* gridRegion) override;
    int HasGeometry(int) const override { return 1; }
    void Render(RenderDevice& device, int subPass) override;
    const char* GetStyleName() const override { return "waterBlockStyle"; }
    const char* GetReflectStyleName() const override { return "waterBlockReflectStyle"; }

    /// 100 bytes, row-major (vertex (c, r) at 10r + c).
    void ReadMask(MemoryReader& reader);
    void WriteMask(BinaryWriter& writer) const;
    /// The byte under the fractions (0..1) of the block in x and z.
    uint8_t SampleMask(float fx, float fz) const;
    /// Makes and fills the static vertex buffer from the box, the mask and the ground.
    bool CreateVertexBuffer(RenderDevice* device, const TerrainBase* terrain, const GridRegion* gridRegion);

    Mask& GetMask() { return mask_; }
    const Mask& GetMask() const { return mask_; }

private:
    WaterManager* manager_;
    Mask mask_{};
};

class WaterLayer final : public WaterObject {
public:
    static constexpr float kBlockSize = 9.0f;

    /// A block record of the chunk: the block's index (column + row × numBlocksX) and its mask.
    struct BlockRecord {
        uint32_t index = 0;
        WaterBlock::Mask mask{};
    };

    WaterLayer(uint32_t index, uint32_t numBlocksX, uint32_t numBlocksZ, float blockSize, Space<WaterElement>* space,
               RenderDevice* device, WaterManager* manager);
    /// Takes every block out of the tree and deletes it, then lets go of the type.
    ~WaterLayer() override;

    void UpdateGeometry() override;
    bool Load(MemoryReader& reader, uint32_t version) override;
    void Save(BinaryWriter& writer) const override;
    /// A layer mirrors within its own extent; the coordinate is not used.
    void MirrorX(float c) override;
    void MirrorZ(float c) override;
    void SwapAxes() override;

    /// The layer record; the game's writer and the content builder's both write through it.
    static void WriteRecord(BinaryWriter& writer, const std::string& typeName, float height, float extentX,
                            float extentZ, std::span<const BlockRecord> blocks);

    /// Allocates the block table, stores the height and extents and takes the type by name.
    bool LoadWaterType(const std::string& name, float height, float extentX, float extentZ);
    /// Null outside the grid; an existing block is returned as it is.
    WaterBlock* GetOrCreateBlock(uint32_t column, uint32_t row);
    WaterBlock* GetBlock(uint32_t column, uint32_t row) const;
    void RemoveBlock(uint32_t column, uint32_t row);
    /// Removes every block that holds no water over the ground.
    void RemoveEmptyBlocks();
    void DeleteAllBlocks();
    void ReleaseBlockBuffers();
    void RestoreBlockBuffers();
    void UpdateBounds();
    /// The layer's water as one grid of extentX × extentZ bytes.
    std::vector<uint8_t> ExtractMask(uint32_t& width, uint32_t& height) const;
    /// Remakes the blocks from such a grid.
    void BuildBlocksFromMask(const std::vector<uint8_t>& grid, uint32_t width, uint32_t height);
    uint32_t GetBlockCount() const { return blockCount_; }

    /// Distance along the ray to the layer's water, or kNoHit; only hits nearer than best count.
    float RayCast(const Ray& ray, float best) const;
    /// The type's current as (x, 0, z).
    Vec3 GetFlow() const;

    float GetHeight() const { return height_; }
    float GetExtentX() const { return extentX_; }
    float GetExtentZ() const { return extentZ_; }
    uint32_t GetNumBlocksX() const { return numBlocksX_; }
    uint32_t GetNumBlocksZ() const { return numBlocksZ_; }

private:
    /// Box of a block at (column, row), clipped to the extent.
    AABB BlockBox(uint32_t column, uint32_t row) const;

    uint32_t numBlocksX_;
    uint32_t numBlocksZ_;
    float blockSize_;
    float height_ = 0.0f;
    float extentX_ = 0.0f;
    float extentZ_ = 0.0f;
    uint32_t blockCount_ = 0;
    std::vector<std::unique_ptr<WaterBlock>> blocks_;
};

} // namespace GAME
