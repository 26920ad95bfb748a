// The grid over a level's ground that tells for each cell (one per unit of the region's x and z)
// which environment sector it lies in, separately for each of the six kinds of sector data: fog,
// name, ambient, boss, day/night and bloom. Each kind has a byte layer and a palette that turns a
// cell's byte into the UniqueId of a sector-data record. Painted by the level tools and stored in
// chunk 23 of the level file; nothing at run time changes a cell. Embedded in its Level.
#pragma once

#include "Utility/Math/UniqueId.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class BinaryWriter;
class MemoryReader;

class SectorMap {
public:
    static constexpr int kLayerCount = 6;
    /// The first word of the sector-map chunk; the content builder writes it too.
    static constexpr uint32_t kVersion = 1;

    struct PaletteEntry {
        uint8_t value = 0;
        UniqueId id;
    };
    using Palette = std::vector<PaletteEntry>;

    /// Six empty palettes, no layers, size 0 × 0.
    SectorMap();
    virtual ~SectorMap() = default;

    /// Replaces the layers with six zero-filled ones of the size.
    void Resize(uint32_t width, uint32_t height);
    bool IsAllocated() const;
    /// The id of the sector of the layer's kind at the cell (clamped into the grid); the null id
    /// when the cell names no palette entry, the map is unsized or the layer has no palette.
    UniqueId GetSectorId(int layer, int x, int z) const;
    /// The content of chunk 23; false for a version other than 1.
    bool Read(MemoryReader& reader);
    void Write(BinaryWriter& writer) const;

    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    const std::vector<Palette>& GetPalettes() const { return palettes_; }
    /// The byte of a cell of a layer; 0 outside the grid.
    uint8_t GetCell(int layer, uint32_t x, uint32_t z) const;

private:
    std::vector<Palette> palettes_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::array<std::unique_ptr<uint8_t[]>, kLayerCount> layers_;
};

} // namespace GAME
