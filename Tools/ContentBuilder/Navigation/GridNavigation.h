// The walkable ground of a grid-built level, as triangles for the navigation baker. Every grid cell
// gives a floor square at the height of its floor, and every walled edge of the wall lattice (an
// edge whose midpoint is set) stands as an upright slab one floor high, so walkers are kept off
// the walls by their radius and pass only where an edge is open: through the doorways. The
// pieces' own meshes are not read: the lattice is what decides where a wall stands.
//
// Plain functions of the content builder; any thread, no shared state.
#pragma once

#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"

#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class GridRegion;

/// Thickness of the slab that stands for a wall, in world units.
inline constexpr float kGridWallThickness = 0.5f;

/// Appends the grid's floors and walls, in its owner region's coordinates, tagged with the region
/// index.
void AddGridNavigationTriangles(const GridRegion& grid, uint32_t regionIndex, std::vector<NavigationTriangle>& out);

/// Writes the navigation chunk body (the REC data of level chunk 11) of a grid level that is the
/// only level of its region's mesh; false, with the baker's reason, when nothing walkable is left.
bool BakeGridNavigation(const GridRegion& grid, const NavigationBakeRegion& region, BinaryWriter& writer,
                        std::string& error);

} // namespace GAME
