/*
 * Loads a grid of cell bytes with its side arrays and answers whether a cell is blocked, all under
 * one lock. The dimensions are stored only once the whole block has been read, so a failed read
 * leaves an empty grid, which reports every cell as blocked.
 */
#include "Engine/Level/LevelCellGrid.h"

#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

namespace GAME {

void LevelCellGrid::Clear() {
    CriticalSectionLock lock(lock_);
    width_ = 0;
    height_ = 0;
    extraHeaderValue_ = 0;
    cells_.clear();
    marks_.clear();
    values_.clear();
    for (auto& array : extra_) {
        array.clear();
    }
    loaded_ = false;
}

bool LevelCellGrid::Read(MemoryReader& reader) {
    Clear();
    // Clear has already released the lock, so a query arriving in between sees an empty grid.
    CriticalSectionLock lock(lock_);
    if (reader.ReadInt32() != kHeaderValue) {
        return false;
    }
    int32_t width = reader.ReadInt32();
    int32_t extraHeader = reader.ReadInt32();
    int32_t height = reader.ReadInt32();
    int32_t gridBytes = reader.ReadInt32();
    if (reader.Failed()) {
        return false;
    }
    // 70000 x 70000 would overflow 32 bits.
    int64_t cellCount = static_cast<int64_t>(width) * static_cast<int64_t>(height);
    // Zero bytes are accepted with any non-negative dimensions; the grid then loads without cells.
    if (width < 0 || height < 0 || gridBytes < 0 || (gridBytes != 0 && gridBytes != cellCount)) {
        Log(LogLevel::Error, "Level cell grid: %d bytes do not fill %d x %d cells", gridBytes, width, height);
        return false;
    }
    if (gridBytes > 0) {
        if (!reader.CanRead(static_cast<size_t>(gridBytes))) {
            return false;
        }
        cells_.resize(static_cast<size_t>(gridBytes));
        reader.ReadBytes(cells_.data(), cells_.size());
        marks_.assign(cells_.size(), 0);
        values_.assign(cells_.size(), kUnsetValue);
    }
    reader.Skip(kReservedBytes);
    for (auto& array : extra_) {
        uint32_t length = reader.ReadCount(1);
        if (reader.Failed()) {
            // Leaves only the loop; the check below discards what was read.
            break;
        }
        array.resize(length);
        reader.ReadBytes(array.data(), length);
    }
    if (reader.Failed()) {
        cells_.clear();
        marks_.clear();
        values_.clear();
        for (auto& array : extra_) {
            array.clear();
        }
        return false;
    }
    width_ = width;
    height_ = height;
    extraHeaderValue_ = extraHeader;
    loaded_ = true;
    return true;
}

bool LevelCellGrid::IsBlocked(int32_t x, int32_t y) {
    CriticalSectionLock lock(lock_);
    // Outside the grid counts as blocked.
    if (cells_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return true;
    }
    // Rows follow one another: at width 10, x 3 and y 2 give index 23.
    return cells_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)] != 0;
}

} // namespace GAME
