/*
 * Keeps a lake's water as a table of tiles, filled only where blocks are needed, and turns each
 * tile's mask bytes into vertex colours. LoadWaterType sizes the table and sets the height,
 * extents and type before blocks are made, because GetOrCreateBlock reads them. Each new block is
 * filed in the shared tree and points at the layer's surface_, whose box UpdateBounds works out
 * from the blocks present. Mirroring and axis swapping pass through one flat byte grid, which
 * ExtractMask joins from the masks and BuildBlocksFromMask cuts up again. The masks are the
 * lasting data; vertex buffers are derived from them and can be dropped and rebuilt.
 */
#include "Engine/Water/WaterLayer.h"

#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterType.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// Where vertex (c, r) of a block with this box lies: a unit apart, clamped onto a clipped edge.
Vec3 BlockVertex(const AABB& box, int c, int r) {
    // Clamping lets a clipped block keep the same 100 vertices and index order as a full one. With
    // an extent of 20, the block of column 2 spans x from 18 to 20: c = 0, 1, 2 give 18, 19, 20,
    // and c = 3 to 9 stay at 20, so the cells past the edge have no area.
    return {std::min(box.center.x - box.half.x + static_cast<float>(c), box.center.x + box.half.x), box.center.y,
            std::min(box.center.z - box.half.z + static_cast<float>(r), box.center.z + box.half.z)};
}

} // namespace

// Blocks.

WaterBlock::WaterBlock(WaterManager* manager) : WaterElement(WaterElementKind::Block), manager_(manager) {}

// Rewrites only the colours; positions and texture coordinates stay as CreateVertexBuffer left
// them, so a changed box needs a new buffer instead.
bool WaterBlock::UpdateDepth(const TerrainBase* terrain, const GridRegion* gridRegion) {
    // Coverage comes from the mask and the ground, so a block whose buffer could not be made
    // still keeps its water through a save.
    bool covered = false;
    // A missing buffer or a failed lock leaves this null, and the loop below still runs to work
    // out the coverage.
    auto* vertices = GetVertexBuffer() != nullptr ? static_cast<WaterVertex*>(GetVertexBuffer()->Lock()) : nullptr;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const int i = r * kSide + c;
            const uint16_t depth = EncodeDepth(BlockVertex(GetBox(), c, r), terrain, gridRegion);
            if (mask_[i] != 0 && depth != 0) {
                covered = true;
            }
            if (vertices != nullptr) {
                // The mask byte takes bits 24 to 31 and the depth bits 0 to 15, with bits 16 to 23
                // left zero. A mask of 0xFF over a depth of 0x0120 gives 0xFF000120.
                vertices[i].color = (static_cast<uint32_t>(mask_[i]) << 24) | depth;
            }
        }
    }
    if (vertices != nullptr) {
        GetVertexBuffer()->Unlock();
    }
    return covered;
}

void WaterBlock::Render(RenderDevice& device, int) {
    if (GetVertexBuffer() == nullptr) {
        return;
    }
    // A strip of 178 triangles reads 180 indices, which are the first 9 rows of 20 that the
    // manager's FillWaterIndices writes. The vertex layout and that index order have to change
    // together.
    device.DrawIndexedPrimitive(PrimitiveType::TriangleStrip, 0, static_cast<int32_t>(kVertexCount),
                                static_cast<int32_t>(kTriangleCount), 0, {});
}

void WaterBlock::ReadMask(MemoryReader& reader) {
    reader.ReadBytes(mask_.data(), mask_.size());
}

void WaterBlock::WriteMask(BinaryWriter& writer) const {
    writer.WriteBytes(mask_.data(), mask_.size());
}

uint8_t WaterBlock::SampleMask(float fx, float fz) const {
    // Cuts the block into ten equal cells a side and takes the cell the point falls in: 0.55 gives
    // 5. The clamp matters at the far edge, where 1.0 gives 10 and is brought back to 9.
    const int c = std::clamp(static_cast<int>(fx * 10.0f), 0, kSide - 1);
    const int r = std::clamp(static_cast<int>(fz * 10.0f), 0, kSide - 1);
    return mask_[r * kSide + c];
}

// Needs the bounds and the mask to be set first, since positions come from the box and colours
// from the mask. A later change of the mask reaches the buffer through UpdateDepth.
bool WaterBlock::CreateVertexBuffer(RenderDevice* device, const TerrainBase* terrain, const GridRegion* gridRegion) {
    RenderVertexBuffer* buffer = WaterElement::CreateVertexBuffer(device, kVertexCount * sizeof(WaterVertex), false);
    if (buffer == nullptr) {
        Log(LogLevel::Error, "Failed to create vertex buffer for water block.");
        return false;
    }
    auto* vertices = static_cast<WaterVertex*>(buffer->Lock());
    if (vertices == nullptr) {
        return true;
    }
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const int i = r * kSide + c;
            const Vec3 p = BlockVertex(GetBox(), c, r);
            WaterVertex& v = vertices[i];
            v.x = p.x;
            v.y = p.y;
            v.z = p.z;
            // Texture coordinates are the position itself, so the pattern runs on across block
            // borders without a seam.
            v.u = p.x;
            v.v = p.z;
            v.flowX = 1.0f;
            v.flowZ = 0.0f;
            v.color = (static_cast<uint32_t>(mask_[i]) << 24) | EncodeDepth(p, terrain, gridRegion);
        }
    }
    buffer->Unlock();
    return true;
}

// Layers.

WaterLayer::WaterLayer(uint32_t index, uint32_t numBlocksX, uint32_t numBlocksZ, float blockSize,
                       Space<WaterElement>* space, RenderDevice* device, WaterManager* manager)
    : WaterObject(index, space, device, manager), numBlocksX_(numBlocksX), numBlocksZ_(numBlocksZ),
      blockSize_(blockSize) {}

// The tree refers to the blocks and the blocks point at surface_, so the blocks go first, while
// both still exist.
WaterLayer::~WaterLayer() {
    DeleteAllBlocks();
    blocks_.clear();
}

// The order and widths here must match what Load reads: name, height, two extents, a count, then
// an index and 100 mask bytes for each block.
void WaterLayer::WriteRecord(BinaryWriter& writer, const std::string& typeName, float height, float extentX,
                             float extentZ, std::span<const BlockRecord> blocks) {
    writer.WriteString(typeName);
    writer.WriteFloat(height);
    writer.WriteFloat(extentX);
    writer.WriteFloat(extentZ);
    writer.WriteUInt32(static_cast<uint32_t>(blocks.size()));
    for (const BlockRecord& block : blocks) {
        writer.WriteUInt32(block.index);
        writer.WriteBytes(block.mask.data(), block.mask.size());
    }
}

// The table, height and extents are set even when the type cannot be taken, so that Load can still
// read the block records that follow.
bool WaterLayer::LoadWaterType(const std::string& name, float height, float extentX, float extentZ) {
    DeleteAllBlocks();
    blocks_.clear();
    // One slot for each grid cell, empty until a block is made. The cast makes the product in
    // size_t rather than in 32 bits.
    blocks_.resize(static_cast<size_t>(numBlocksX_) * numBlocksZ_);
    height_ = height;
    extentX_ = extentX;
    extentZ_ = extentZ;
    UpdateBounds();
    if (!AcquireWaterType(name)) {
        Log(LogLevel::Error, "Failed to load water type '%s' for water layer.", name);
        return false;
    }
    return true;
}

bool WaterLayer::Load(MemoryReader& reader, uint32_t) {
    std::string name;
    WaterType::ReadChunkString(reader, name);
    const float height = reader.ReadFloat();
    const float extentX = reader.ReadFloat();
    const float extentZ = reader.ReadFloat();
    // A failed type is remembered but does not stop the reading: the manager reads the next object
    // from where this one ends, so the whole record has to be consumed.
    const bool typed = LoadWaterType(name, height, extentX, extentZ);

    constexpr size_t kBlockRecordSize = 4 + WaterBlock::kMaskBytes;
    const uint32_t count = reader.ReadCount(kBlockRecordSize);
    const uint32_t cells = numBlocksX_ * numBlocksZ_;
    for (uint32_t k = 0; k < count && !reader.Failed(); ++k) {
        const uint32_t i = reader.ReadUInt32();
        // The mask of a block outside the grid is skipped to keep the reader at the start of the
        // next record. The test also guards the division below, as a grid with no columns has no
        // cells and each index is turned away here.
        if (i >= cells) {
            reader.Skip(WaterBlock::kMaskBytes);
            continue;
        }
        // Undoes index = column + row × numBlocksX: with 12 columns, index 30 is column 6 of row
        // 2. A repeated index finds the block already made and overwrites its mask.
        WaterBlock* block = GetOrCreateBlock(i % numBlocksX_, i / numBlocksX_);
        if (block == nullptr) {
            reader.Skip(WaterBlock::kMaskBytes);
            continue;
        }
        block->ReadMask(reader);
        block->CreateVertexBuffer(device_, manager_ != nullptr ? manager_->GetTerrain() : nullptr,
                                  manager_ != nullptr ? manager_->GetGridRegion() : nullptr);
    }
    // LoadWaterType worked out the bounds while the table was still empty, so they are taken again
    // now that the blocks exist.
    UpdateBounds();
    return typed && !reader.Failed();
}

// Blocks are written as they stand, including ones without visible water; the manager calls
// RemoveEmptyBlocks beforehand to weed those out.
void WaterLayer::Save(BinaryWriter& writer) const {
    std::vector<BlockRecord> records;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i]) {
            records.push_back({static_cast<uint32_t>(i), blocks_[i]->GetMask()});
        }
    }
    WriteRecord(writer, waterType_ != nullptr ? waterType_->GetName() : std::string(), height_, extentX_, extentZ_,
                records);
}

AABB WaterLayer::BlockBox(uint32_t column, uint32_t row) const {
    const float x0 = blockSize_ * static_cast<float>(column);
    const float x1 = std::min(x0 + blockSize_, extentX_);
    const float z0 = blockSize_ * static_cast<float>(row);
    const float z1 = std::min(z0 + blockSize_, extentZ_);
    // With blocks of 9 and an extent of 20, column 2 runs from 18 to 20, giving centre 19 and half
    // size 1. The half height of 1 gives the flat block some thickness in the tree, while its
    // centre stays at the water's height.
    return AABB{{(x0 + x1) * 0.5f, height_, (z0 + z1) * 0.5f}, {(x1 - x0) * 0.5f, 1.0f, (z1 - z0) * 0.5f}};
}

WaterBlock* WaterLayer::GetOrCreateBlock(uint32_t column, uint32_t row) {
    if (column >= numBlocksX_ || row >= numBlocksZ_ || blocks_.empty()) {
        return nullptr;
    }
    auto& cell = blocks_[column + row * numBlocksX_];
    if (cell) {
        return cell.get();
    }
    cell = std::make_unique<WaterBlock>(manager_);
    cell->SetWaterType(waterType_);
    cell->SetSurface(&surface_);
    // The bounds are set before the block is inserted, so the tree files it under its real box.
    // The vertex buffer is left to the caller, which often has a mask to fill in first.
    cell->SetBounds(BlockBox(column, row));
    ++blockCount_;
    if (space_ != nullptr) {
        space_->Insert(cell.get());
    }
    return cell.get();
}

WaterBlock* WaterLayer::GetBlock(uint32_t column, uint32_t row) const {
    if (column >= numBlocksX_ || row >= numBlocksZ_ || blocks_.empty()) {
        return nullptr;
    }
    return blocks_[column + row * numBlocksX_].get();
}

void WaterLayer::RemoveBlock(uint32_t column, uint32_t row) {
    if (column >= numBlocksX_ || row >= numBlocksZ_ || blocks_.empty()) {
        return;
    }
    auto& cell = blocks_[column + row * numBlocksX_];
    if (!cell) {
        return;
    }
    // The block leaves the tree before it is deleted, or the tree would keep a pointer to freed
    // memory. The slot itself stays in the table, so the indices of the other blocks do not move.
    RemoveFromSpace(cell.get());
    cell.reset();
    if (blockCount_ > 0) {
        --blockCount_;
    }
}

void WaterLayer::RemoveEmptyBlocks() {
    const TerrainBase* terrain = manager_ != nullptr ? manager_->GetTerrain() : nullptr;
    const GridRegion* grid = manager_ != nullptr ? manager_->GetGridRegion() : nullptr;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        // UpdateDepth answers from mask and depth together, so a painted block whose ground lies
        // above the water is removed too. Its colours are refreshed on the way.
        if (blocks_[i] && !blocks_[i]->UpdateDepth(terrain, grid)) {
            RemoveBlock(static_cast<uint32_t>(i % numBlocksX_), static_cast<uint32_t>(i / numBlocksX_));
        }
    }
}

// Empties the slots but keeps the table's size, which lets BuildBlocksFromMask fill it again.
void WaterLayer::DeleteAllBlocks() {
    for (auto& cell : blocks_) {
        if (cell) {
            RemoveFromSpace(cell.get());
            cell.reset();
        }
    }
    blockCount_ = 0;
}

void WaterLayer::ReleaseBlockBuffers() {
    for (auto& cell : blocks_) {
        if (cell) {
            cell->ReleaseVertexBuffer();
        }
    }
}

// Rebuilds what ReleaseBlockBuffers dropped, from the masks kept in the blocks. The boxes are
// worked out again first because the vertices are placed from them.
void WaterLayer::RestoreBlockBuffers() {
    const TerrainBase* terrain = manager_ != nullptr ? manager_->GetTerrain() : nullptr;
    const GridRegion* grid = manager_ != nullptr ? manager_->GetGridRegion() : nullptr;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (blocks_[i]) {
            blocks_[i]->SetBounds(
                BlockBox(static_cast<uint32_t>(i % numBlocksX_), static_cast<uint32_t>(i / numBlocksX_)));
            blocks_[i]->CreateVertexBuffer(device_, terrain, grid);
        }
    }
}

void WaterLayer::UpdateGeometry() {
    const TerrainBase* terrain = manager_ != nullptr ? manager_->GetTerrain() : nullptr;
    const GridRegion* grid = manager_ != nullptr ? manager_->GetGridRegion() : nullptr;
    // The coverage answer is ignored here: a block left dry by a change of the ground stays, and
    // can show water again if the ground is lowered.
    for (auto& cell : blocks_) {
        if (cell) {
            cell->UpdateDepth(terrain, grid);
        }
    }
}

void WaterLayer::UpdateBounds() {
    // Minimum and maximum start at the opposite ends of the grid, so the first block found
    // replaces both.
    float minX = static_cast<float>(numBlocksX_) * blockSize_;
    float maxX = 0.0f;
    float minZ = static_cast<float>(numBlocksZ_) * blockSize_;
    float maxZ = 0.0f;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (!blocks_[i]) {
            continue;
        }
        const auto column = static_cast<float>(i % numBlocksX_);
        const auto row = static_cast<float>(i / numBlocksX_);
        minX = std::min(minX, blockSize_ * column);
        maxX = std::max(maxX, blockSize_ * (column + 1.0f));
        minZ = std::min(minZ, blockSize_ * row);
        maxZ = std::max(maxZ, blockSize_ * (row + 1.0f));
    }
    surface_.normal = {0.0f, 1.0f, 0.0f};
    // The plane is normal · p + distance = 0, hence the minus sign: at height 5 the distance is
    // −5, and a point with y = 5 gives 0.
    surface_.distance = -height_;
    surface_.box =
        AABB{{(minX + maxX) * 0.5f, height_, (minZ + maxZ) * 0.5f}, {(maxX - minX) * 0.5f, 0.0f, (maxZ - minZ) * 0.5f}};
}

// The steps of 9 and 10 here and in BuildBlocksFromMask are fixed numbers, while BlockBox uses
// blockSize_; a different block size would have to change them all.
std::vector<uint8_t> WaterLayer::ExtractMask(uint32_t& width, uint32_t& height) const {
    width = extentX_ > 0.0f ? static_cast<uint32_t>(extentX_) : 0;
    height = extentZ_ > 0.0f ? static_cast<uint32_t>(extentZ_) : 0;
    std::vector<uint8_t> grid(static_cast<size_t>(width) * height, 0);
    for (size_t i = 0; i < blocks_.size(); ++i) {
        if (!blocks_[i]) {
            continue;
        }
        const uint32_t x0 = 9 * static_cast<uint32_t>(i % numBlocksX_);
        const uint32_t z0 = 9 * static_cast<uint32_t>(i / numBlocksX_);
        for (uint32_t z = z0; z < std::min(z0 + 10, height); ++z) {
            for (uint32_t x = x0; x < std::min(x0 + 10, width); ++x) {
                // Neighbours share their border vertices: x = 9 is vertex 9 of column 0 and vertex
                // 0 of column 1. The block visited later wins, zeros included.
                grid[static_cast<size_t>(z) * width + x] = blocks_[i]->GetMask()[(z - z0) * 10 + (x - x0)];
            }
        }
    }
    return grid;
}

// The grid must hold width × height bytes, row by row. Blocks are made only where a byte is not
// zero, and mask bytes beyond the grid stay zero.
void WaterLayer::BuildBlocksFromMask(const std::vector<uint8_t>& grid, uint32_t width, uint32_t height) {
    DeleteAllBlocks();
    const TerrainBase* terrain = manager_ != nullptr ? manager_->GetTerrain() : nullptr;
    const GridRegion* gridRegion = manager_ != nullptr ? manager_->GetGridRegion() : nullptr;
    for (uint32_t row = 0; row < numBlocksZ_; ++row) {
        for (uint32_t column = 0; column < numBlocksX_; ++column) {
            WaterBlock* block = nullptr;
            const uint32_t x0 = 9 * column;
            const uint32_t z0 = 9 * row;
            for (uint32_t z = z0; z < std::min(z0 + 10, height); ++z) {
                for (uint32_t x = x0; x < std::min(x0 + 10, width); ++x) {
                    const uint8_t value = grid[static_cast<size_t>(z) * width + x];
                    if (value == 0) {
                        continue;
                    }
                    // The block is made at its first wet byte. A wet byte at x = 9 makes the
                    // blocks of both column 0 and column 1, because each needs its own copy of the
                    // shared vertex.
                    if (block == nullptr) {
                        block = GetOrCreateBlock(column, row);
                        if (block == nullptr) {
                            continue;
                        }
                        block->CreateVertexBuffer(device_, terrain, gridRegion);
                    }
                    block->GetMask()[(z - z0) * 10 + (x - x0)] = value;
                }
            }
            if (block != nullptr) {
                // The buffer was filled before the mask bytes were copied in, so the colours have
                // to be written again.
                block->UpdateDepth(terrain, gridRegion);
            }
        }
    }
}

void WaterLayer::MirrorX(float) {
    uint32_t w = 0;
    uint32_t h = 0;
    std::vector<uint8_t> grid = ExtractMask(w, h);
    for (uint32_t z = 0; z < h; ++z) {
        // Stopping at half the width swaps each pair once. With a width of 5, 0 trades with 4 and
        // 1 with 3, while 2 stays.
        for (uint32_t x = 0; x < w / 2; ++x) {
            std::swap(grid[static_cast<size_t>(z) * w + x], grid[static_cast<size_t>(z) * w + (w - 1 - x)]);
        }
    }
    BuildBlocksFromMask(grid, w, h);
    UpdateBounds();
}

void WaterLayer::MirrorZ(float) {
    uint32_t w = 0;
    uint32_t h = 0;
    std::vector<uint8_t> grid = ExtractMask(w, h);
    for (uint32_t z = 0; z < h / 2; ++z) {
        for (uint32_t x = 0; x < w; ++x) {
            std::swap(grid[static_cast<size_t>(z) * w + x], grid[static_cast<size_t>(h - 1 - z) * w + x]);
        }
    }
    BuildBlocksFromMask(grid, w, h);
    UpdateBounds();
}

void WaterLayer::SwapAxes() {
    uint32_t w = 0;
    uint32_t h = 0;
    const std::vector<uint8_t> grid = ExtractMask(w, h);
    std::vector<uint8_t> swapped(grid.size(), 0);
    for (uint32_t z = 0; z < h; ++z) {
        for (uint32_t x = 0; x < w; ++x) {
            // The swapped grid is h wide and w high, so the byte at (x, z) moves to column z of
            // row x.
            swapped[static_cast<size_t>(x) * h + z] = grid[static_cast<size_t>(z) * w + x];
        }
    }
    // The block table keeps its size; the cells are rebuilt from the swapped grid.
    DeleteAllBlocks();
    // Extents and block counts must change places before the rebuild, because block boxes and
    // table indices are worked out from them.
    std::swap(extentX_, extentZ_);
    std::swap(numBlocksX_, numBlocksZ_);
    BuildBlocksFromMask(swapped, h, w);
    UpdateBounds();
}

// Meets the ray with the horizontal plane at the layer's height, from above or below, then looks
// up the mask there. The result is in lengths of ray.direction, so it is a distance only for a
// unit direction.
float WaterLayer::RayCast(const Ray& ray, float best) const {
    if (ray.direction.y == 0.0f) {
        return kNoHit;
    }
    const float t = (height_ - ray.origin.y) / ray.direction.y;
    if (t < 0.0f || best <= t) {
        return kNoHit;
    }
    const Vec3 p = ray.origin + ray.direction * t;
    // Written as a negated test so that a NaN coordinate also counts as a miss. Rejecting negative
    // values here keeps the casts to unsigned below valid.
    if (!(p.x >= 0.0f && p.x < static_cast<float>(numBlocksX_) * blockSize_ && p.z >= 0.0f &&
          p.z < static_cast<float>(numBlocksZ_) * blockSize_)) {
        return kNoHit;
    }
    const float gx = p.x / blockSize_;
    const float gz = p.z / blockSize_;
    const auto column = static_cast<uint32_t>(gx);
    const auto row = static_cast<uint32_t>(gz);
    const WaterBlock* block = GetBlock(column, row);
    if (block == nullptr) {
        return kNoHit;
    }
    // With blocks of 9, x = 13.5 gives gx = 1.5: column 1, fraction 0.5, mask column 5.
    return block->SampleMask(gx - static_cast<float>(column), gz - static_cast<float>(row)) != 0 ? t : kNoHit;
}

Vec3 WaterLayer::GetFlow() const {
    if (waterType_ == nullptr) {
        return {};
    }
    const Vec2 flow = waterType_->GetFlow();
    return {flow.x, 0.0f, flow.y};
}

} // namespace GAME
