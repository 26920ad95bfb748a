// Builds the level file of a grid-built region (a crypt, a cellar) from a short description of its
// cells: the piece set, the size of the grid, the walls standing on the cell corners and edges,
// and the feature pieces placed in cells. The grid is laid out through the engine's own grid
// region, which writes it as the level's terrain chunk of kind 1.
//
// The description (*.grid under Content/), in the line form of SourceLines.h:
//   grid records/underground/crypt.dbr 6 1 4
//                                      the piece set's record and the cells along x, y (floors), z
//   room 0 0 3 2                       walls around the cells x z width depth (floor 0)
//   room 3 0 3 4 floor 1               the same on another floor
//   wall 3 0 3 2                       a wall along cell corners from x z to x z (one axis only)
//   open 3 1                           takes the walls off the edge from corner x z to the next
//                                      corner along +z (`open 3 1 x` along +x): a gap in a wall
//   base 1 1                           the cell x z shows the base variant of its wall piece
//   feature 3 1 2 turn 1               cell x z holds feature piece 2 (counted from 1), turned by
//                                      quarter turns; `floor` as for rooms
// Wall pieces are chosen by the game from the walls around each cell; a cell holding a feature
// piece shows that piece instead.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace GAME {

struct SourceError;

/// The level bytes (version 13) of the described grid; false with the line and reason of the
/// first fault (an unknown keyword, a malformed value, a grid given twice or not at all, or a
/// wall, room or cell outside the grid).
bool WriteGridLevel(std::string_view text, std::vector<uint8_t>& level, SourceError& error);

} // namespace GAME
