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
//   gate 3 1 CryptGate                 the doorway in cell x z (its piece carries an opening) is
//                                      the gate of that name, which the map links with the gate
//                                      of the same name in another region; `floor` as for rooms
//   entity records/creatures/x.dbr 6 10 turn 90 lift 0 group G
//                                      an entity standing on the floor (floor 0 unless `floor y`
//                                      follows) at region x z, as in an outdoor level
//   sector fog Gloom 0 0 12 8          paints the ground's one-unit cells with a sector of the
//                                      map's layout, as in an outdoor level (all of them without
//                                      the rectangle)
// Wall pieces are chosen by the game from the walls around each cell; a cell holding a feature
// piece shows that piece instead.
#pragma once

#include "Tools/ContentBuilder/World/LevelWriter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class GridRegion;
class LoadTable;
struct MeshSource;
struct NavigationBakeInput;
struct SourceError;

struct GridSourceGate {
    std::string name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int line = 0;
};

/// What a grid description places besides its cells.
struct GridSource {
    /// Each entity's lift already holds the height of its floor.
    std::vector<LevelSourceEntity> entities;
    std::vector<GridSourceGate> gates;
    /// Painted over the grid's floor plan, one cell per unit.
    std::vector<LevelSourceSector> sectors;
};

/// Lays the description out in a grid region (whose piece set must be in the record database
/// the object manager reads) and collects its entities and gates; false with the line and reason
/// of the first fault (an unknown keyword, a malformed value, a grid given twice or not at all, a
/// record that makes no grid system, a wall, room, cell, gate or entity outside the grid, or a
/// gate named twice).
bool ReadGridSource(std::string_view text, GridRegion& grid, GridSource& source, SourceError& error);

/// The level bytes (version 13) of the described grid; false as ReadGridSource, or when an
/// entity's record makes no entity.
bool WriteGridLevel(std::string_view text, std::vector<uint8_t>& level, SourceError& error);

/// The same with the links the map gives the gates, by name (a gate without one stays
/// unlinked), and the navigation chunk baked from the bake input when one is given.
bool WriteGridLevel(std::string_view text, const std::map<std::string, PortalLink>& links,
                    const NavigationBakeInput* navigation, std::vector<uint8_t>& level, SourceError& error);

/// The mesh source of a piece by the mesh's game name; null when there is none.
using PieceMeshSource = std::function<const MeshSource*(const std::string& meshName)>;

/// Adds the faces of every cell's piece, placed as the game places it, to a bake input as region
/// `regionIndex`: floors are walked on, walls stand in the way. `record` is the piece set's record.
/// False with the name of a piece mesh that has no source.
bool AddGridTriangles(const GridRegion& grid, const LoadTable& record, const PieceMeshSource& meshes,
                      uint32_t regionIndex, NavigationBakeInput& input, std::string& error);

} // namespace GAME
