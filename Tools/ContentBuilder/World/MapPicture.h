// The map picture of a region: its ground seen from straight above, which the detail map and the
// compass lay over the region's box. An outdoor level is painted from its terrain layers' map
// colours, shaded by the slope of its hills, with its water, its trees, rocks and buildings; a
// grid level from the floors and walls of its pieces. Row 0 of a picture lies at the region's
// largest z and column 0 at its smallest x, as the map draws it. Built by the content builder's
// map kind on its one thread.
#pragma once

#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"
#include "Utility/Math/Geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace GAME {

struct LevelSource;

/// How finely a region is drawn: pixels along one world unit.
inline constexpr int32_t kMapPicturePixelsPerUnit = 4;

/// 8-bit RGB pixels, rows from the top down.
struct MapPicture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgb;

    std::array<uint8_t, 3> At(int32_t column, int32_t row) const;
};

/// A map colour, 0 to 1 a channel.
using MapColour = std::array<float, 3>;

/// The outdoor level drawn over its bounds; `layerColours` holds the map colour of each of its
/// layers, in the level's order (a missing colour paints that layer black).
MapPicture DrawGroundPicture(const LevelSource& level, const std::vector<MapColour>& layerColours);

/// The pieces of region `regionIndex` of the bake input drawn over `box` (the region's bounds in
/// its own frame): what one walks on as floor, what stands in the way as wall, nothing elsewhere.
MapPicture DrawFloorPlan(const NavigationBakeInput& pieces, uint32_t regionIndex, const AABB& box);

/// The picture as a PNG file (8-bit RGB, no interlace), the same bytes for the same picture.
std::vector<uint8_t> EncodePng(const MapPicture& picture);

} // namespace GAME
