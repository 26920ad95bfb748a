// The blocked-cell grid of level chunk 3: one byte per cell, non-zero meaning blocked, with
// arrays that travel with it. The level reader fills a temporary grid while it reads a level and
// hands it to a kind-0 terrain, which copies the blocked answers into its impassable flags; then
// the grid goes with the reader's other temporaries. Any thread; its calls take its lock.
#pragma once

#include "Utility/Threads/CriticalSection.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GAME {

class MemoryReader;

class LevelCellGrid {
public:
    static constexpr int32_t kHeaderValue = 116;
    static constexpr int32_t kUnsetValue = -9999999;
    static constexpr size_t kReservedBytes = 8;
    static constexpr size_t kExtraArrays = 7;

    LevelCellGrid() = default;
    ~LevelCellGrid() { Clear(); }
    LevelCellGrid(const LevelCellGrid&) = delete;
    LevelCellGrid& operator=(const LevelCellGrid&) = delete;

    void Clear();
    /// Reads chunk 3 from the level's reader. False on a wrong header value, negative sizes, a
    /// grid byte count that is neither 0 nor width × height, or data that runs out; the caller
    /// then goes on at the chunk's end.
    bool Read(MemoryReader& reader);
    bool IsLoaded() const { return loaded_; }
    /// True outside the grid, when the chunk carried no grid bytes, and for a non-zero cell.
    bool IsBlocked(int32_t x, int32_t y);

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    int32_t GetExtraHeaderValue() const { return extraHeaderValue_; }
    const std::vector<uint8_t>& GetExtra(size_t index) const { return extra_[index]; }

private:
    CriticalSection lock_;
    int32_t width_ = 0;
    int32_t extraHeaderValue_ = 0;
    int32_t height_ = 0;
    std::vector<uint8_t> cells_;
    std::vector<uint8_t> marks_;
    std::vector<int32_t> values_;
    std::array<std::vector<uint8_t>, kExtraArrays> extra_;
    bool loaded_ = false;
};

} // namespace GAME
