/*
 * Keeps one byte grid per layer and a palette per layer that turns a cell's byte into an id, and
 * moves both between memory and a byte stream. Resize makes the grids, Read fills them along with
 * the palettes, and Write puts out the same layout that Read takes in, so the two must change
 * together. Lookups answer with zero or a null id when the layer or its grid is missing.
 */
#include "Engine/Level/SectorMap.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>

namespace GAME {

namespace {

// A palette entry in the file: one value byte and four id words.
constexpr size_t kEntryBytes = 1 + 16;

} // namespace

SectorMap::SectorMap() : palettes_(kLayerCount) {}

void SectorMap::Resize(uint32_t width, uint32_t height) {
    const size_t cells = size_t{width} * height;
    for (auto& layer : layers_) {
        // make_unique zeroes the new array, so a resize discards the old cells. An empty grid
        // still gets one byte, so its layers count as allocated.
        layer = std::make_unique<uint8_t[]>(cells == 0 ? 1 : cells);
    }
    width_ = width;
    height_ = height;
}

bool SectorMap::IsAllocated() const {
    return std::all_of(layers_.begin(), layers_.end(), [](const auto& layer) { return layer != nullptr; });
}

uint8_t SectorMap::GetCell(int layer, uint32_t x, uint32_t z) const {
    if (layer < 0 || layer >= kLayerCount || !layers_[size_t(layer)] || x >= width_ || z >= height_) {
        return 0;
    }
    return layers_[size_t(layer)][x + size_t{width_} * z];
}

UniqueId SectorMap::GetSectorId(int layer, int x, int z) const {
    // The sizes are tested first because the clamps below need an upper bound of at least 0. The
    // palette count is tested apart from kLayerCount because Read sets it from the stream.
    if (width_ == 0 || height_ == 0 || layer < 0 || static_cast<size_t>(layer) >= palettes_.size() ||
        layer >= kLayerCount || !layers_[size_t(layer)]) {
        return {};
    }
    // Unlike GetCell, positions outside take the nearest edge cell: with width 10, x = -5 gives 0
    // and x = 12 gives 9.
    const uint32_t cx = static_cast<uint32_t>(std::clamp<int64_t>(x, 0, int64_t{width_} - 1));
    const uint32_t cz = static_cast<uint32_t>(std::clamp<int64_t>(z, 0, int64_t{height_} - 1));
    const uint8_t value = layers_[size_t(layer)][cx + size_t{width_} * cz];
    // When entries share a value, the first one wins.
    for (const PaletteEntry& entry : palettes_[size_t(layer)]) {
        if (entry.value == value) {
            return entry.id;
        }
    }
    return {};
}

bool SectorMap::Read(MemoryReader& reader) {
    if (reader.ReadUInt32() != kVersion) {
        return false;
    }
    const int32_t count = std::max<int32_t>(0, reader.ReadInt32());
    // Each palette needs at least its entry count word.
    if (!reader.CheckCount(uint64_t(count), 4)) {
        return false;
    }
    palettes_.resize(size_t(count));
    for (Palette& palette : palettes_) {
        const uint32_t entries = reader.ReadCount(kEntryBytes);
        palette.resize(entries);
        for (PaletteEntry& entry : palette) {
            entry.value = reader.ReadUInt8();
            entry.id.Read(reader);
        }
    }
    const uint32_t width = reader.ReadUInt32();
    const uint32_t height = reader.ReadUInt32();
    if (reader.Failed()) {
        return false;
    }
    const uint64_t cells = uint64_t{width} * height;
    // Every cell takes one byte per palette. This is checked before Resize allocates.
    if (width != 0 && count > 0 && !reader.CheckCount(cells, size_t(count))) {
        return false;
    }
    if (!(IsAllocated() && width == width_ && height == height_)) {
        Resize(width, height);
    }
    if (width != 0 && count > 0) {
        // Stream order is x, then z, then layer, while memory runs along x first. With width 2,
        // height 3 and six palettes, cell (1, 0) starts at byte 18 but sits at index 1.
        for (uint32_t x = 0; x < width; ++x) {
            for (uint32_t z = 0; z < height; ++z) {
                for (int32_t k = 0; k < count; ++k) {
                    const uint8_t value = reader.ReadUInt8();
                    // Bytes of palettes past the sixth are still consumed, to keep later cells
                    // aligned.
                    if (k < kLayerCount) {
                        layers_[size_t(k)][x + size_t{width} * z] = value;
                    }
                }
            }
        }
    }
    return reader.Ok();
}

void SectorMap::Write(BinaryWriter& writer) const {
    writer.WriteUInt32(kVersion);
    writer.WriteInt32(static_cast<int32_t>(palettes_.size()));
    for (const Palette& palette : palettes_) {
        writer.WriteInt32(static_cast<int32_t>(palette.size()));
        for (const PaletteEntry& entry : palette) {
            writer.WriteUInt8(entry.value);
            entry.id.Write(writer);
        }
    }
    writer.WriteInt32(static_cast<int32_t>(width_));
    writer.WriteInt32(static_cast<int32_t>(height_));
    if (width_ == 0) {
        return;
    }
    for (uint32_t x = 0; x < width_; ++x) {
        for (uint32_t z = 0; z < height_; ++z) {
            // GetCell gives 0 for layers past the sixth, so each cell still fills one byte per
            // palette.
            for (size_t k = 0; k < palettes_.size(); ++k) {
                writer.WriteUInt8(GetCell(static_cast<int>(k), x, z));
            }
        }
    }
}

} // namespace GAME
