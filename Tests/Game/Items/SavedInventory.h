// The inventory's block of a character save written piece by piece, as the inventory itself
// writes it, so that a test can put in what a damaged file holds between the pieces.
#pragma once

#include "Engine/Files/IOStream.h"

#include <cstdint>

namespace GAME::Testing {

/// Opens the inventory's block and writes its head: positions in whole cells, the count of sacks
/// and the focused and selected sack numbers. The sacks' blocks follow.
inline void WriteInventoryHead(IOStream& writer, uint32_t sacks, uint32_t focused, uint32_t selected) {
    writer.BeginBlock();
    bool grid = true;
    writer.StreamBool("itemPositionsSavedAsGridCoords", grid);
    writer.StreamUInt32("numberOfSacks", sacks);
    writer.StreamUInt32("currentlyFocusedSackNumber", focused);
    writer.StreamUInt32("currentlySelectedSackNumber", selected);
}

/// Opens a sack's block and writes its new-item marker and the count of item records that follow.
inline void WriteSackHead(IOStream& writer, bool marker, uint32_t items) {
    writer.BeginBlock();
    writer.StreamBool("tempBool", marker);
    writer.StreamUInt32("size", items);
}

} // namespace GAME::Testing
