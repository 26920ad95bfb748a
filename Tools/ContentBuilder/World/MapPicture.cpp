/*
 * Paints a region into an RGB pixel buffer and packs that buffer into PNG bytes. The outdoor path
 * first gives each ground cell one colour from its layers, then for each pixel blends the nearby
 * cells, shades by slope, tints what lies under water, and lastly paints the entities over the
 * finished ground. The grid path projects the region's triangles onto the picture and keeps the
 * highest upward face at each pixel. Both paths start from a black picture and write pixels
 * without a bounds check, so the loops clip their rows and columns first. Nothing is shared
 * between calls except the arguments passed in.
 */
#include "Tools/ContentBuilder/World/MapPicture.h"

#include "Tools/ContentBuilder/World/LevelWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace GAME {

namespace {

constexpr MapColour kTreeColour{0.13f, 0.27f, 0.13f};
constexpr MapColour kRockColour{0.50f, 0.49f, 0.46f};
constexpr MapColour kRoofColour{0.45f, 0.22f, 0.15f};
constexpr MapColour kFloorColour{0.55f, 0.51f, 0.45f};
constexpr MapColour kWallColour{0.22f, 0.20f, 0.18f};
/// Floors of a grid lie near its height 0; a face higher than this is the top of a wall.
constexpr float kWallTop = 1.0f;
/// How much the slope of the ground darkens or lightens it, lit from the north-west.
constexpr float kSlopeShade = 0.3f;

// Goes from a at t = 0 to b at t = 1 and does not clamp t, so callers keep it within that range.
// Mixing with black at 0.5 halves each channel.
MapColour Mix(const MapColour& a, const MapColour& b, float t) {
    return {a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
}

// Clamps before scaling because shading can push a channel above 1, which would otherwise wrap
// round in the byte. Rounds to nearest: 0.5 becomes 127.5 and so 128.
uint8_t ToByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

/// A picture of the box's extent on x and z, in whole pixels.
MapPicture EmptyPicture(float widthUnits, float depthUnits) {
    MapPicture picture;
    // Rounding keeps a size that falls just short of a whole pixel from losing one, and the
    // minimum of 1 gives a flat box a valid picture. 64 units make 256 pixels.
    picture.width = std::max(1, static_cast<int32_t>(std::lround(widthUnits * kMapPicturePixelsPerUnit)));
    picture.height = std::max(1, static_cast<int32_t>(std::lround(depthUnits * kMapPicturePixelsPerUnit)));
    // Zero fill means black, which is what a floor plan keeps wherever no face is drawn.
    picture.rgb.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 3, 0);
    return picture;
}

// The caller must pass a column and row inside the picture. With a width of 256, column 2 of row 1
// starts at byte (256 + 2) * 3 = 774.
void Put(MapPicture& picture, int32_t column, int32_t row, const MapColour& colour) {
    uint8_t* pixel =
        &picture.rgb[(static_cast<size_t>(row) * static_cast<size_t>(picture.width) + static_cast<size_t>(column)) * 3];
    for (size_t c = 0; c < 3; ++c) {
        pixel[c] = ToByte(colour[c]);
    }
}

/// The ground's height between its vertices.
float HeightAt(const LevelSource& level, float x, float z) {
    // Bilinear between the four vertices round the point. Points off the grid are pulled to its
    // edge, so the slope samples half a unit beyond the border still get a height. Needs at least
    // two vertices a side.
    const int32_t last = level.size - 1;
    const float cx = std::clamp(x, 0.0f, static_cast<float>(last));
    const float cz = std::clamp(z, 0.0f, static_cast<float>(last));
    // Stops one short of the last vertex so that x0 + 1 is still on the grid. With 65 vertices, x
    // = 64 gives x0 = 63 and fx = 1, which is exactly the last vertex.
    const int32_t x0 = std::min(static_cast<int32_t>(cx), std::max(0, last - 1));
    const int32_t z0 = std::min(static_cast<int32_t>(cz), std::max(0, last - 1));
    const float fx = cx - static_cast<float>(x0);
    const float fz = cz - static_cast<float>(z0);
    const float near = level.Height(x0, z0) + (level.Height(x0 + 1, z0) - level.Height(x0, z0)) * fx;
    const float far = level.Height(x0, z0 + 1) + (level.Height(x0 + 1, z0 + 1) - level.Height(x0, z0 + 1)) * fx;
    return near + (far - near) * fz;
}

/// The colour of each cell from its layers, one cell per unit, row z by row.
std::vector<MapColour> CellColours(const LevelSource& level, const std::vector<MapColour>& layerColours) {
    const int32_t cells = level.size - 1;
    std::vector<MapColour> colours(static_cast<size_t>(cells) * static_cast<size_t>(cells));
    for (int32_t z = 0; z < cells; ++z) {
        for (int32_t x = 0; x < cells; ++x) {
            const float mean =
                (level.Height(x, z) + level.Height(x + 1, z) + level.Height(x, z + 1) + level.Height(x + 1, z + 1)) *
                0.25f;
            MapColour colour{0.0f, 0.0f, 0.0f};
            for (size_t i = 0; i < level.layers.size(); ++i) {
                const MapColour layer = i < layerColours.size() ? layerColours[i] : MapColour{0.0f, 0.0f, 0.0f};
                // Layers are laid on in order, so a later one hides earlier ones in proportion to
                // its cover. The first is taken whole, whatever its cover would be, so no black
                // from the starting colour shows through.
                colour = i == 0 ? layer : Mix(colour, layer, level.layers[i].Cover(x, z, mean));
            }
            colours[static_cast<size_t>(z) * static_cast<size_t>(cells) + static_cast<size_t>(x)] = colour;
        }
    }
    return colours;
}

/// The cell colours blended between the cells' centres.
MapColour GroundColourAt(const std::vector<MapColour>& cells, int32_t count, float x, float z) {
    // A cell's colour belongs to its centre, half a unit in from its corner, hence the shift. At x
    // = 2.25, gx is 1.75, so the result is a quarter of cell 1 and three quarters of cell 2.
    // Within half a unit of the border the clamp leaves the edge cell's colour unblended.
    const float gx = std::clamp(x - 0.5f, 0.0f, static_cast<float>(count - 1));
    const float gz = std::clamp(z - 0.5f, 0.0f, static_cast<float>(count - 1));
    const int32_t x0 = static_cast<int32_t>(gx);
    const int32_t z0 = static_cast<int32_t>(gz);
    // On the last cell the neighbour is the cell itself, which keeps the index inside the array.
    const int32_t x1 = std::min(x0 + 1, count - 1);
    const int32_t z1 = std::min(z0 + 1, count - 1);
    auto cell = [&](int32_t cx, int32_t cz) {
        return cells[static_cast<size_t>(cz) * static_cast<size_t>(count) + static_cast<size_t>(cx)];
    };
    const float fx = gx - static_cast<float>(x0);
    const float fz = gz - static_cast<float>(z0);
    return Mix(Mix(cell(x0, z0), cell(x1, z0), fx), Mix(cell(x0, z1), cell(x1, z1), fx), fz);
}

/// What an entity looks like from above, by the folder of its record: a disc of a colour, or
/// nothing for what the map does not show.
struct Footprint {
    MapColour colour{};
    // Zero marks an entity that is not drawn; DrawEntities skips it.
    float radius = 0.0f;
    /// Buildings fill the cells their level blocks around them.
    bool fillsBlock = false;
};

// The first matching folder decides, and a record in none of them gets the default footprint with
// radius 0. The size words are looked for in the whole path, folders included.
Footprint FootprintOf(std::string_view record) {
    auto has = [&](std::string_view word) {
        return std::search(record.begin(), record.end(), word.begin(), word.end(), [](char a, char b) {
                   // Only the record's letters are lowered, so the words searched for must be
                   // written in lower case.
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               }) != record.end();
    };
    if (has("\\trees\\") || has("/trees/")) {
        return {kTreeColour, has("tall") ? 1.6f : (has("young") ? 0.8f : 1.2f), false};
    }
    if (has("\\rocks\\") || has("/rocks/")) {
        return {kRockColour, has("large") || has("wide") ? 1.4f : 0.9f, false};
    }
    if (has("\\buildings\\") || has("/buildings/")) {
        return {kRoofColour, 0.8f, true};
    }
    return {};
}

/// Paints the entities' footprints over the ground: discs darker at their rim, buildings as the
/// block of cells around them with a dark edge.
void DrawEntities(const LevelSource& level, MapPicture& picture) {
    constexpr float ppu = static_cast<float>(kMapPicturePixelsPerUnit);
    // Recovers the region's depth from the picture, since rows count down from the largest z and
    // each z has to be flipped against it.
    const float depthUnits = static_cast<float>(picture.height) / ppu;
    for (const LevelSourceEntity& entity : level.entities) {
        const Footprint print = FootprintOf(entity.record);
        if (print.radius <= 0.0f) {
            continue;
        }
        // Takes the first block that contains the entity, borders included, so on a border shared
        // by two blocks the one listed earlier wins.
        const auto block = std::find_if(level.blocks.begin(), level.blocks.end(), [&](const LevelSourceBlock& b) {
            return entity.x >= static_cast<float>(b.x) && entity.x <= static_cast<float>(b.x + b.width) &&
                   entity.z >= static_cast<float>(b.z) && entity.z <= static_cast<float>(b.z + b.depth);
        });
        // Only blocks of up to 64 cells are filled as a building: 8 by 8 passes, while 9 by 8 is
        // 72 and the building falls back to a disc, as it does when it stands in no block.
        if (print.fillsBlock && block != level.blocks.end() && block->width * block->depth <= 64) {
            const int32_t left = block->x * kMapPicturePixelsPerUnit;
            const int32_t right = (block->x + block->width) * kMapPicturePixelsPerUnit;
            // The block's far side, z + depth, is its top row. In a region 64 deep, a block at z
            // 10 with depth 2 runs from row (64 - 12) * 4 = 208 up to, but not including, row (64
            // - 10) * 4 = 216.
            const int32_t top =
                static_cast<int32_t>(std::lround((depthUnits - static_cast<float>(block->z + block->depth)) * ppu));
            const int32_t bottom = static_cast<int32_t>(std::lround((depthUnits - static_cast<float>(block->z)) * ppu));
            for (int32_t row = std::max(0, top); row < std::min(picture.height, bottom); ++row) {
                for (int32_t column = std::max(0, left); column < std::min(picture.width, right); ++column) {
                    // Compares with the unclipped sides, so a block cut off by the picture's
                    // border gets no dark edge along the cut.
                    const bool edge = row == top || row == bottom - 1 || column == left || column == right - 1;
                    Put(picture, column, row, edge ? Mix(print.colour, {0, 0, 0}, 0.5f) : print.colour);
                }
            }
            continue;
        }
        const float cx = entity.x * ppu;
        const float cy = (depthUnits - entity.z) * ppu;
        const float r = print.radius * ppu;
        // Visits just the square round the disc, clipped to the picture. A disc wholly outside
        // leaves the loops nothing to do.
        for (int32_t row = std::max(0, static_cast<int32_t>(cy - r));
             row <= std::min(picture.height - 1, static_cast<int32_t>(cy + r)); ++row) {
            for (int32_t column = std::max(0, static_cast<int32_t>(cx - r));
                 column <= std::min(picture.width - 1, static_cast<int32_t>(cx + r)); ++column) {
                // Distance from the pixel's centre as a share of the radius: 0 at the middle, 1 at
                // the rim. For a radius of 1.2 units, r is 4.8 pixels and the darker ring starts
                // 3.6 pixels out.
                const float d =
                    std::hypot(static_cast<float>(column) + 0.5f - cx, static_cast<float>(row) + 0.5f - cy) / r;
                if (d <= 1.0f) {
                    Put(picture, column, row, Mix(print.colour, {0, 0, 0}, d > 0.75f ? 0.35f : 0.0f));
                }
            }
        }
    }
}

} // namespace

// Does no range check: the column and row must lie inside the picture, so an empty picture has
// nothing to ask for.
std::array<uint8_t, 3> MapPicture::At(int32_t column, int32_t row) const {
    const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

MapPicture DrawGroundPicture(const LevelSource& level, const std::vector<MapColour>& layerColours) {
    const int32_t cells = level.size - 1;
    // Without a cell or a layer there is nothing to paint, and the result is a picture of 0 by 0.
    // The check also guards the helpers below, which need at least one cell.
    if (cells < 1 || level.layers.empty()) {
        return {};
    }
    MapPicture picture = EmptyPicture(static_cast<float>(cells), static_cast<float>(cells));
    const std::vector<MapColour> ground = CellColours(level, layerColours);
    const float unit = 1.0f / static_cast<float>(kMapPicturePixelsPerUnit);
    const float top = static_cast<float>(cells);
    for (int32_t row = 0; row < picture.height; ++row) {
        // Samples at the pixel's centre. With 64 cells, row 0 lies at z = 64 - 0.125 = 63.875.
        const float z = top - (static_cast<float>(row) + 0.5f) * unit;
        for (int32_t column = 0; column < picture.width; ++column) {
            const float x = (static_cast<float>(column) + 0.5f) * unit;
            MapColour colour = GroundColourAt(ground, cells, x, z);
            // The slope towards the light (north-west: smaller x, larger z) brightens.
            const float east = HeightAt(level, x + 0.5f, z) - HeightAt(level, x - 0.5f, z);
            const float north = HeightAt(level, x, z + 0.5f) - HeightAt(level, x, z - 0.5f);
            // Flat ground keeps a factor of 1. Ground rising 0.5 to the east and falling 0.5 to
            // the north gives 1 + 0.3 * 1 = 1.3. The limits keep steep hills from turning black or
            // washing out.
            const float shade = std::clamp(1.0f + kSlopeShade * (east - north), 0.6f, 1.35f);
            colour = {colour[0] * shade, colour[1] * shade, colour[2] * shade};
            if (!level.water.Empty()) {
                const float depth = level.water.SurfaceAt(x, z) - HeightAt(level, x, z);
                if (depth > 0.0f) {
                    const WaterSource& water = level.water;
                    const WaterSourceRiver* river = water.rivers.empty() ? nullptr : &water.rivers.front();
                    // One water type tints all the water in the picture: that of the first river,
                    // or of the first lake when there is no river. A type that is not found gets
                    // the plain blue below.
                    const std::string& typeName = river != nullptr ? river->type : water.lakes.front().type;
                    const WaterType* type = water.FindType(typeName);
                    const MapColour tint =
                        type != nullptr ? MapColour{type->waterColor[0], type->waterColor[1], type->waterColor[2]}
                                        : MapColour{0.2f, 0.4f, 0.55f};
                    // Deeper water hides more of the ground: 0.55 at the shore, 0.75 at a depth of
                    // 0.5 and 0.95 from a depth of 1, so a trace of the ground always remains.
                    colour = Mix(colour, tint, std::clamp(0.55f + depth * 0.4f, 0.55f, 0.95f));
                }
            }
            Put(picture, column, row, colour);
        }
    }
    // Comes after the ground loop, which writes every pixel and would paint over the footprints.
    DrawEntities(level, picture);
    return picture;
}

MapPicture DrawFloorPlan(const NavigationBakeInput& pieces, uint32_t regionIndex, const AABB& box) {
    MapPicture picture = EmptyPicture(box.half.x * 2.0f, box.half.z * 2.0f);
    const float ppu = static_cast<float>(kMapPicturePixelsPerUnit);
    const float left = box.center.x - box.half.x;
    const float far = box.center.z + box.half.z;
    // The highest upward face over each pixel is what one sees from above.
    std::vector<float> highest(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height),
                               -std::numeric_limits<float>::infinity());
    for (const NavigationTriangle& triangle : pieces.triangles) {
        if (triangle.regionIndex != regionIndex) {
            continue;
        }
        std::array<Vec2, 3> p;
        for (size_t i = 0; i < 3; ++i) {
            // Moves the corner into pixel space, with the box's smallest x at column 0 and its
            // largest z at row 0.
            p[i] = {(triangle.corners[i].x - left) * ppu, (far - triangle.corners[i].z) * ppu};
        }
        // Picture rows run against z, so an upward face winds the other way here.
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        // Faces seen edge-on, such as the upright sides of walls, cover no pixels, and their area
        // near zero would spoil the divisions below.
        if (std::fabs(area) < 1e-6f) {
            continue;
        }
        const Vec3 a = triangle.corners[0];
        const Vec3 ab{triangle.corners[1].x - a.x, triangle.corners[1].y - a.y, triangle.corners[1].z - a.z};
        const Vec3 ac{triangle.corners[2].x - a.x, triangle.corners[2].y - a.y, triangle.corners[2].z - a.z};
        // This is the y part of the cross product of the two edges. Zero or less means the face
        // looks down or sideways, so undersides never count as floor.
        if (ab.z * ac.x - ab.x * ac.z <= 0.0f) {
            continue;
        }
        // The triangle's bounding box, widened to whole pixels and clipped to the picture, so
        // parts of a piece beyond the region's box are dropped.
        const int32_t column0 = std::max(0, static_cast<int32_t>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
        const int32_t column1 =
            std::min(picture.width - 1, static_cast<int32_t>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
        const int32_t row0 = std::max(0, static_cast<int32_t>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
        const int32_t row1 =
            std::min(picture.height - 1, static_cast<int32_t>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
        for (int32_t row = row0; row <= row1; ++row) {
            for (int32_t column = column0; column <= column1; ++column) {
                const float px = static_cast<float>(column) + 0.5f;
                const float py = static_cast<float>(row) + 0.5f;
                // w1 and w2 are the shares of corners 1 and 2 at the pixel's centre, and corner 0
                // has the rest. Dividing by the signed area makes the test work for either
                // winding. Points on an edge count as inside, so two triangles that share an edge
                // leave no gap between them.
                const float w1 = ((px - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (py - p[0].y)) / area;
                const float w2 = ((p[1].x - p[0].x) * (py - p[0].y) - (px - p[0].x) * (p[1].y - p[0].y)) / area;
                if (w1 < 0.0f || w2 < 0.0f || w1 + w2 > 1.0f) {
                    continue;
                }
                const float y = a.y + ab.y * w1 + ac.y * w2;
                float& seen = highest[static_cast<size_t>(row) * static_cast<size_t>(picture.width) +
                                      static_cast<size_t>(column)];
                // Makes the result independent of triangle order: a wall top at height 3 beats the
                // floor at 0 whichever comes first. At equal heights the earlier face stays.
                if (y > seen) {
                    seen = y;
                    Put(picture, column, row, y > kWallTop ? kWallColour : kFloorColour);
                }
            }
        }
    }
    return picture;
}

std::vector<uint8_t> EncodePng(const MapPicture& picture) {
    // PNG stores its integers with the highest byte first, whatever the machine's own order.
    auto put32 = [](std::vector<uint8_t>& out, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<uint8_t>(value >> shift));
        }
    };
    std::vector<uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
        put32(file, static_cast<uint32_t>(data.size()));
        // Taken after the length is written, because the checksum covers the chunk's type and data
        // but not its length. For the same reason the length counts the data alone.
        const size_t start = file.size();
        file.insert(file.end(), type, type + 4);
        file.insert(file.end(), data.begin(), data.end());
        put32(file, static_cast<uint32_t>(crc32(0, file.data() + start, static_cast<uInt>(file.size() - start))));
    };
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(picture.width));
    put32(header, static_cast<uint32_t>(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter kinds, no interlace
    const size_t row = static_cast<size_t>(picture.width) * 3;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * static_cast<size_t>(picture.height));
    for (int32_t y = 0; y < picture.height; ++y) {
        // Each row in a PNG begins with a filter byte, and 0 means the row is stored unfiltered. A
        // picture 256 pixels wide thus takes 1 + 768 = 769 bytes a row before compression.
        raw.push_back(0);
        raw.insert(raw.end(), picture.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                   picture.rgb.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)));
    }
    // Goes in as the room available, the worst case for this input, and comes back as the bytes
    // actually used; the resize then cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION);
    packed.resize(packedSize);
    // The order is fixed by the format: the header first, the pixels next, and the empty end chunk
    // last.
    chunk("IHDR", header);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return file;
}

} // namespace GAME
