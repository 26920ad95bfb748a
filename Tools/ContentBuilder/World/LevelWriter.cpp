/*
 * Turns the text description of an outdoor level into the bytes of a level file. ParseLevelSource
 * fills a LevelSource and refuses what cannot be built; WriteLevel lays that out in the editable
 * form, has the engine's own Level read it, and lets the Level write the result. Water and
 * navigation are then appended behind the level's own chunks. Heights and blocked cells are
 * computed on demand from the description, so terrain, water and ground triangles agree.
 * WriteLevel makes entities and terrain layers through the engine, so the records must be loaded
 * before it runs.
 */
#include "Tools/ContentBuilder/World/LevelWriter.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Terrain/GridEntrance.h"
#include "Engine/Terrain/TerrainBase.h"
#include "Engine/World/Region.h"
#include "Tools/ContentBuilder/World/SectorSource.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Strings/StringTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <set>

namespace GAME {

namespace {

// Equals 2^10 + 1 vertices, the largest size IsGridSize lets through; it keeps the cell count at
// 1024 * 1024, well inside an int32_t.
constexpr int32_t kMaxGridSize = 1025;
/// Room above the highest hill and below the lowest ground in the region's box.
constexpr float kHeightMargin = 10.0f;
/// The height over which a later layer fades in around its threshold, so that its edge follows
/// the ground's contour rather than the cells.
constexpr float kLayerFade = 2.0f;

// True for 2^n + 1 vertices. A power of two shares no bit with the number below it: 33 gives 32 &
// 31 = 0 and passes, 34 gives 33 & 32 = 32 and fails. The lower bound is needed because a size of
// 1 would give 0 & -1 = 0 and pass.
bool IsGridSize(int32_t size) {
    return size >= 2 && size <= kMaxGridSize && ((size - 1) & (size - 2)) == 0;
}

} // namespace

// Sums the hills over the base height, so overlapping hills add up and a negative height digs a
// hollow. The raised cosine falls from full height at the centre to 0 at the rim, which leaves no
// step there: 5 units from the centre of a hill of radius 10 and height 4, d is 0.5 and the hill
// adds 2. The division relies on the radius above 0 that ParseLevelSource demands.
float LevelSource::Height(int32_t x, int32_t z) const {
    float height = baseHeight;
    for (const LevelSourceHill& hill : hills) {
        const float dx = static_cast<float>(x) - hill.x;
        const float dz = static_cast<float>(z) - hill.z;
        const float d = std::sqrt(dx * dx + dz * dz) / hill.radius;
        if (d < 1.0f) {
            height += hill.height * 0.5f * (1.0f + std::cos(std::numbers::pi_v<float> * d));
        }
    }
    return height;
}

// Answers for the cell between the vertices x z and x+1 z+1. Blocks are half-open, so a block at x
// 3 with width 2 covers cells 3 and 4. Both the terrain's cell flags and the navigation triangles
// come from this test, which keeps them in step.
bool LevelSource::IsBlocked(int32_t x, int32_t z) const {
    if (std::any_of(blocks.begin(), blocks.end(), [&](const LevelSourceBlock& b) {
            return x >= b.x && x < b.x + b.width && z >= b.z && z < b.z + b.depth;
        })) {
        return true;
    }
    if (water.Empty()) {
        return false;
    }
    // A single corner deeper than the wading depth blocks the whole cell, so the walkable ground
    // ends before the deep water does.
    for (int32_t dz = 0; dz < 2; ++dz) {
        for (int32_t dx = 0; dx < 2; ++dx) {
            const float surface = water.SurfaceAt(static_cast<float>(x + dx), static_cast<float>(z + dz));
            if (surface - Height(x + dx, z + dz) > WaterSource::kWadingDepth) {
                return true;
            }
        }
    }
    return false;
}

// Gives the box as a centre and half extents. Both searches start at the base height, so the box
// takes that in even where hills cover the whole ground.
AABB LevelSource::Bounds() const {
    float low = baseHeight;
    float high = baseHeight;
    for (int32_t z = 0; z < size; ++z) {
        for (int32_t x = 0; x < size; ++x) {
            low = std::min(low, Height(x, z));
            high = std::max(high, Height(x, z));
        }
    }
    const float half = static_cast<float>(size - 1) * 0.5f;
    // Whole numbers, as the map file stores them.
    const float bottom = std::floor(low - kHeightMargin);
    const float top = std::ceil(high + kHeightMargin);
    // Rounding up keeps the centre's height whole and the bottom exact. With bottom -10 and top 15
    // the half height is 13 and the centre 3, so the box ends at 16, one above the top rather than
    // short of it.
    const float halfY = std::ceil((top - bottom) * 0.5f);
    return {{half, bottom + halfY, half}, {half, halfY, half}};
}

namespace {

/// 32-bit FNV-1a of a text.
uint32_t Fnv1a(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char c : text) {
        // The cast stops a character above 127 from being sign-extended, so the hash does not
        // depend on whether char is signed.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

// Reads a kind, a name and an optional rectangle. Without the rectangle the width is not set here,
// and WriteSectorMapChunk takes a width of 0 to mean the whole map. The cells are not checked
// against the map, since they are clamped when painted.
bool ParseSectorStatement(SourceCursor& cursor, int line, LevelSourceSector& sector) {
    sector.line = line;
    const std::string kind = cursor.Word("the sector's kind");
    if (!cursor.Failed() && kind != "fog" && kind != "title" && kind != "ambient" && kind != "boss") {
        cursor.Fail("a sector is a 'fog', a 'title', an 'ambient' or a 'boss'");
    }
    // A refused kind also ends up as fog here, which does no harm because the cursor has failed
    // and the function returns false.
    sector.kind = kind == "title"     ? SectorKind::Name
                  : kind == "ambient" ? SectorKind::Ambient
                  : kind == "boss"    ? SectorKind::Boss
                                      : SectorKind::Fog;
    sector.name = cursor.Word("the sector's name");
    if (!cursor.AtEnd() && !cursor.Failed()) {
        sector.x = cursor.Integer("the cell x");
        sector.z = cursor.Integer("the cell z");
        sector.width = cursor.Integer("the width");
        sector.depth = cursor.Integer("the depth");
        // A written width of 0 has to be refused, or it would be taken for a missing rectangle and
        // paint the whole map.
        if (!cursor.Failed() && (sector.width < 1 || sector.depth < 1)) {
            cursor.Fail("a sector's cells need a width and a depth of 1 or more");
        }
    }
    return !cursor.Failed();
}

// The keys may come in any order, and a repeated key replaces the earlier value. Whether the
// position lies on the ground is left to the caller, since the ground line may come later in the
// text.
bool ParseEntityStatement(SourceCursor& cursor, int line, LevelSourceEntity& entity) {
    entity.line = line;
    entity.record = cursor.Word("the entity's record");
    entity.x = cursor.Number("the entity's x");
    entity.z = cursor.Number("the entity's z");
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string key = cursor.Word("a key");
        if (key == "turn") {
            entity.turn = cursor.Number("the turn in degrees");
        } else if (key == "lift") {
            entity.lift = cursor.Number("the lift");
        } else if (key == "group") {
            entity.group = cursor.Word("the group's name");
        } else if (key == "gate") {
            entity.gate = cursor.Word("the gate's name");
        } else {
            cursor.Fail("an entity takes only 'turn', 'lift', 'group' and 'gate'");
        }
    }
    // Waits until the keys are read, because the id is made from the group's name as well as the
    // position and record. An entity without a group gets no id here.
    if (!entity.group.empty()) {
        entity.uniqueId = PlacementId(entity);
    }
    return !cursor.Failed();
}

// Derives the id from the group, position and record alone, so building the same description again
// gives the same id. Moving the entity, renaming its group or changing its record gives a new one,
// while turn, lift and gate do not count. Two entities alike in all of these would share an id.
UniqueId PlacementId(const LevelSourceEntity& entity) {
    const std::string text =
        entity.group + " " + std::to_string(entity.x) + " " + std::to_string(entity.z) + " " + entity.record;
    UniqueId id;
    // The leading digit makes the four hashed texts differ; without it all four words of the id
    // would be equal.
    for (int i = 0; i < 4; ++i) {
        id.SetWord(i, Fnv1a(std::to_string(i) + text));
    }
    return id;
}

// Returns how strongly the layer covers the cell, from 0 to 1. A layer with lines ignores the
// height. Otherwise the cover rises over kLayerFade around the threshold: with `above` at 10, a
// mean height of 9 gives 0, 10 gives 0.5 and 11 gives 1.
float LevelSourceLayer::Cover(int32_t x, int32_t z, float meanHeight) const {
    if (along.empty()) {
        return std::clamp(0.5f + (meanHeight - above) / kLayerFade, 0.0f, 1.0f);
    }
    const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f};
    float cover = 0.0f;
    for (const LevelSourceLine& line : along) {
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            const Vec2 a = line.points[i];
            const Vec2 ab{line.points[i + 1].x - a.x, line.points[i + 1].y - a.y};
            const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
            // The position of the nearest point on the segment, from 0 at its start to 1 at its
            // end. Clamping makes cells beyond an end measure to the end point, and a segment of
            // no length is measured as its start point instead of dividing by 0.
            const float t =
                lengthSquared > 0.0f
                    ? std::clamp(((centre.x - a.x) * ab.x + (centre.y - a.y) * ab.y) / lengthSquared, 0.0f, 1.0f)
                    : 0.0f;
            nearest = std::min(nearest, std::hypot(centre.x - (a.x + ab.x * t), centre.y - (a.y + ab.y * t)));
        }
        // The edge fades over one unit, centred on half the width: for a width of 3 a distance of
        // 1 gives 1, 1.5 gives 0.5 and 2 gives 0. Taking the maximum keeps crossing lines from
        // adding up.
        cover = std::max(cover, std::clamp(0.5f + (line.width * 0.5f - nearest), 0.0f, 1.0f));
    }
    return cover;
}

// Stops at the first fault, and the source is then only partly filled. Checks that need the whole
// description, such as entities and water against the ground, run after the loop, so the
// statements may stand in any order. The order of layer lines still matters, as it becomes the
// order of the terrain's layers.
bool ParseLevelSource(std::string_view text, LevelSource& source, SourceError& error) {
    source = LevelSource{};
    for (const SourceLine& line : SplitSourceLines(text)) {
        SourceCursor cursor(line, 1, error);
        const std::string& keyword = line.words[0];
        if (keyword == "ground") {
            source.size = cursor.Integer("the grid size");
            source.baseHeight = cursor.Number("the base height");
            if (!cursor.Failed() && !IsGridSize(source.size)) {
                cursor.Fail("the grid size must be 2^n + 1 vertices, at most 1025");
            }
        } else if (keyword == "hill") {
            LevelSourceHill hill;
            hill.x = cursor.Number("the hill's x");
            hill.z = cursor.Number("the hill's z");
            hill.radius = cursor.Number("the radius");
            hill.height = cursor.Number("the height");
            // Height divides by the radius, so 0 must not get through.
            if (!cursor.Failed() && hill.radius <= 0.0f) {
                cursor.Fail("a hill needs a radius above 0");
            }
            source.hills.push_back(hill);
        } else if (keyword == "layer") {
            LevelSourceLayer layer;
            layer.record = cursor.Word("the layer record");
            if (!cursor.AtEnd()) {
                const std::string key = cursor.Word("a key");
                if (key == "above") {
                    layer.above = cursor.Number("the height");
                } else if (key == "along") {
                    LevelSourceLine along;
                    along.width = cursor.Number("the width");
                    while (!cursor.AtEnd() && !cursor.Failed()) {
                        const float x = cursor.Number("a point's x");
                        const float z = cursor.Number("a point's z");
                        along.points.push_back({x, z});
                    }
                    if (!cursor.Failed() && (along.points.size() < 2 || !(along.width > 0.0f))) {
                        cursor.Fail("a layer along a line needs a width above 0 and at least two points");
                    }
                    // A further line of a record already laid along lines widens that layer.
                    auto earlier = std::find_if(source.layers.begin(), source.layers.end(), [&](const auto& l) {
                        return !l.along.empty() && l.record == layer.record;
                    });
                    // The earlier layer keeps its place in the layer order and gains the line.
                    // Layers given by `above` are not merged, even with the same record.
                    if (earlier != source.layers.end() && !cursor.Failed()) {
                        earlier->along.push_back(std::move(along));
                        // Skipping the checks at the end of the loop is fine here: the points were
                        // read up to the end of the line and the cursor has not failed.
                        continue;
                    }
                    layer.along.push_back(std::move(along));
                } else {
                    cursor.Fail("a layer takes only 'above' or 'along'");
                }
            }
            source.layers.push_back(std::move(layer));
        } else if (keyword == "block") {
            LevelSourceBlock block;
            block.x = cursor.Integer("the cell x");
            block.z = cursor.Integer("the cell z");
            block.width = cursor.Integer("the width");
            block.depth = cursor.Integer("the depth");
            source.blocks.push_back(block);
        } else if (keyword == "editable") {
            source.editable = true;
        } else if (keyword == "sector") {
            LevelSourceSector sector;
            // The result can be dropped because a failure stays in the cursor, which is tested
            // below before the next line is read.
            ParseSectorStatement(cursor, line.line, sector);
            source.sectors.push_back(std::move(sector));
        } else if (keyword == "entity") {
            LevelSourceEntity entity;
            if (ParseEntityStatement(cursor, line.line, entity)) {
                source.entities.push_back(std::move(entity));
            }
        } else if (!ParseWaterStatement(keyword, line, cursor, source.water)) {
            cursor.Fail("unknown keyword '" + keyword + "'");
        }
        if (!cursor.AtEnd() && !cursor.Failed()) {
            cursor.Fail("unexpected words after the statement");
        }
        if (cursor.Failed()) {
            return false;
        }
    }
    // A ground line with size 0 is refused above, so a size still at 0 means there was none. No
    // line is set in the error, as there is none to point at.
    if (source.size == 0) {
        error.message = "the level gives no ground";
        return false;
    }
    if (source.layers.empty()) {
        error.message = "the ground has no layer";
        return false;
    }
    const float edge = static_cast<float>(source.size - 1);
    for (const LevelSourceEntity& entity : source.entities) {
        // Both edges are allowed: 33 vertices reach from 0 to 32. Testing for inside and negating
        // the result also refuses a position that is not a number.
        if (!(entity.x >= 0.0f && entity.x <= edge && entity.z >= 0.0f && entity.z <= edge)) {
            error.line = entity.line;
            error.message = "the entity stands off the ground";
            return false;
        }
    }
    return CheckWater(source, error);
}

// Needs the finished description: a water type may be defined after the river or lake that uses
// it, and the lake test needs the size and all the hills. Only the points given for a river or
// lake are tested against the ground.
bool CheckWater(const LevelSource& source, SourceError& error) {
    const float edge = static_cast<float>(source.size - 1);
    const auto onGround = [edge](const std::vector<Vec2>& points) {
        return std::all_of(points.begin(), points.end(),
                           [edge](Vec2 p) { return p.x >= 0.0f && p.x <= edge && p.y >= 0.0f && p.y <= edge; });
    };
    const auto fail = [&error](int line, std::string message) {
        error.line = line;
        error.message = std::move(message);
        return false;
    };
    for (const WaterSourceRiver& river : source.water.rivers) {
        if (source.water.FindType(river.type) == nullptr) {
            return fail(river.line, "no water line defines the type '" + river.type + "'");
        }
        if (!onGround(river.through)) {
            return fail(river.line, "the river runs off the ground");
        }
    }
    for (const WaterSourceLake& lake : source.water.lakes) {
        if (source.water.FindType(lake.type) == nullptr) {
            return fail(lake.line, "no water line defines the type '" + lake.type + "'");
        }
        if (!onGround(lake.outline)) {
            return fail(lake.line, "the lake's outline leaves the ground");
        }
        // One vertex inside the outline and below the surface is enough, and both loops end there.
        // An outline that holds no vertex at all is refused too, with the same message.
        bool holdsWater = false;
        for (int32_t z = 0; z < source.size && !holdsWater; ++z) {
            for (int32_t x = 0; x < source.size && !holdsWater; ++x) {
                holdsWater = InsideOutline(lake.outline, static_cast<float>(x), static_cast<float>(z)) &&
                             source.Height(x, z) < lake.height;
            }
        }
        if (!holdsWater) {
            return fail(lake.line, "the ground inside the lake's outline lies above its surface");
        }
    }
    return true;
}

// The turn is about the vertical axis, in degrees, and the lift counts from the ground height
// passed in, not from 0: ground at 3 with a lift of 0.5 places the entity at 3.5.
Coords PlacedEntityCoords(const LevelSourceEntity& entity, float groundHeight) {
    Coords coords = Coords::FromAxisAngle({0.0f, 1.0f, 0.0f}, entity.turn * std::numbers::pi_v<float> / 180.0f);
    coords.t = {entity.x, groundHeight + entity.lift, entity.z};
    return coords;
}

// Adds two triangles for a cell that is open and none for a blocked one, which leaves a hole in
// the walkable ground. The corners are in the region's own coordinates; the region index tells the
// bake whose they are.
void AddGroundTriangles(const LevelSource& source, uint32_t regionIndex, NavigationBakeInput& input) {
    auto at = [&](int32_t x, int32_t z) {
        return Vec3{static_cast<float>(x), source.Height(x, z), static_cast<float>(z)};
    };
    for (int32_t z = 0; z + 1 < source.size; ++z) {
        for (int32_t x = 0; x + 1 < source.size; ++x) {
            if (source.IsBlocked(x, z)) {
                continue;
            }
            // Both triangles wind so that (b - a) x (c - a) points up.
            input.triangles.push_back({{at(x, z), at(x, z + 1), at(x + 1, z + 1)}, regionIndex});
            // Shares the diagonal from x z to x+1 z+1 with the first triangle, so the two fill the
            // cell without a gap or an overlap.
            input.triangles.push_back({{at(x, z), at(x + 1, z + 1), at(x + 1, z)}, regionIndex});
        }
    }
}

// Paints one byte layer for each sector kind and writes the name tables followed by the cells.
// Sectors of different kinds can lie over one another, while within a kind the later sector
// replaces the earlier one where they overlap.
void WriteSectorMapChunk(const std::vector<LevelSourceSector>& sectors, int32_t width, int32_t depth,
                         BinaryWriter& editable) {
    std::array<std::vector<std::string>, SectorMap::kLayerCount> names;
    std::array<std::vector<uint8_t>, SectorMap::kLayerCount> layers;
    for (auto& layer : layers) {
        layer.assign(static_cast<size_t>(width * depth), 0);
    }
    for (const LevelSourceSector& sector : sectors) {
        const auto kind = static_cast<size_t>(sector.kind);
        auto& used = names[kind];
        auto found = std::find(used.begin(), used.end(), sector.name);
        if (found == used.end()) {
            used.push_back(sector.name);
            // The push_back may have moved the names, so the iterator has to be taken again before
            // it is used.
            found = used.end() - 1;
        }
        // Values count from 1 because 0 marks an unpainted cell. Fogs named A, B and A again paint
        // 1, 2 and 1, and the table below writes the same numbers beside the names.
        const auto value = static_cast<uint8_t>(found - used.begin() + 1);
        const bool all = sector.width == 0;
        const int32_t x0 = all ? 0 : std::clamp(sector.x, 0, width);
        const int32_t z0 = all ? 0 : std::clamp(sector.z, 0, depth);
        // Clamping both ends cuts the rectangle to the map: x -2 with width 5 paints cells 0 to 2,
        // and a rectangle wholly outside paints nothing.
        const int32_t x1 = all ? width : std::clamp(sector.x + sector.width, 0, width);
        const int32_t z1 = all ? depth : std::clamp(sector.z + sector.depth, 0, depth);
        for (int32_t z = z0; z < z1; ++z) {
            for (int32_t x = x0; x < x1; ++x) {
                layers[kind][static_cast<size_t>(x + z * width)] = value;
            }
        }
    }
    editable.BeginChunk(Level::kChunkSectorMap);
    editable.WriteUInt32(SectorMap::kVersion);
    editable.WriteInt32(SectorMap::kLayerCount);
    for (size_t kind = 0; kind < names.size(); ++kind) {
        editable.WriteUInt32(static_cast<uint32_t>(names[kind].size()));
        for (size_t i = 0; i < names[kind].size(); ++i) {
            editable.WriteUInt8(static_cast<uint8_t>(i + 1));
            SectorId(static_cast<SectorKind>(kind), names[kind][i]).Write(editable);
        }
    }
    editable.WriteUInt32(static_cast<uint32_t>(width));
    editable.WriteUInt32(static_cast<uint32_t>(depth));
    // The cells go out with z running fastest and the layers side by side, whereas the buffers are
    // stored with x running fastest; swapping these loops would transpose the map.
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t z = 0; z < depth; ++z) {
            for (const auto& layer : layers) {
                editable.WriteUInt8(layer[static_cast<size_t>(x + z * width)]);
            }
        }
    }
    editable.EndChunk();
}

namespace {

/// The sector map, one cell per cell of the ground.
void LayOutSectorMap(const LevelSource& source, BinaryWriter& editable) {
    // The size counts vertices, so a ground of 33 has 32 cells along each side.
    WriteSectorMapChunk(source.sectors, source.size - 1, source.size - 1, editable);
}

/// The editable form the engine's level reads: the placed entities (when given their frames) and
/// the terrain's kind-0 chunk.
void LayOutEditable(const LevelSource& source, const std::vector<Coords>& placements, BinaryWriter& editable) {
    const int32_t w = source.size;
    const int32_t cells = (w - 1) * (w - 1);
    Level::WriteHeader(editable);
    // WriteLevel's first pass gives no frames, as it needs the finished terrain to find the
    // entities' heights. When frames are given there must be one for each entity, in the same
    // order.
    if (!placements.empty()) {
        WriteEntityChunks(source.entities, placements, editable);
    }
    editable.BeginChunk(Level::kChunkTerrain);
    editable.WriteInt32(static_cast<int32_t>(Level::TerrainChunkKind::Terrain));
    editable.WriteInt32(w);
    editable.WriteInt32(w);
    editable.WriteUInt32(static_cast<uint32_t>(source.layers.size()));
    for (size_t i = 0; i < source.layers.size(); ++i) {
        editable.WriteString(source.layers[i].record);
        // The first layer lies under the others and is written without a mask, so its cover is
        // never asked for.
        if (i == 0) {
            continue;
        }
        std::vector<uint8_t> mask(static_cast<size_t>(cells));
        for (int32_t z = 0; z + 1 < w; ++z) {
            for (int32_t x = 0; x + 1 < w; ++x) {
                const float mean = (source.Height(x, z) + source.Height(x + 1, z) + source.Height(x, z + 1) +
                                    source.Height(x + 1, z + 1)) *
                                   0.25f;
                const float cover = source.layers[i].Cover(x, z, mean);
                // Scales the cover to a byte, rounding to the nearest: 0.5 becomes 127.5 and is
                // stored as 128.
                mask[static_cast<size_t>(x + z * (w - 1))] = static_cast<uint8_t>(std::lround(cover * 255.0f));
            }
        }
        editable.WriteBytes(mask.data(), mask.size());
    }
    for (int32_t z = 0; z < w; ++z) {
        for (int32_t x = 0; x < w; ++x) {
            editable.WriteFloat(source.Height(x, z));
            editable.WriteInt32(0);
        }
    }
    // The heights are written a second time, now with two floats after each instead of an integer.
    // The engine's reader takes these runs in order, so neither their sequence nor the field sizes
    // may change.
    for (int32_t z = 0; z < w; ++z) {
        for (int32_t x = 0; x < w; ++x) {
            editable.WriteFloat(source.Height(x, z));
            editable.WriteFloat(0.0f);
            editable.WriteFloat(0.0f);
        }
    }
    for (int32_t z = 0; z + 1 < w; ++z) {
        for (int32_t x = 0; x + 1 < w; ++x) {
            editable.WriteInt32(source.IsBlocked(x, z) ? 1 : 0);
        }
    }
    editable.EndChunk();
    if (!source.sectors.empty()) {
        LayOutSectorMap(source, editable);
    }
}

} // namespace

// Writes the entities with their frames, then the portal links of those that have one. Record
// names go into a shared table, which must hold them all before it is written, since the entries
// refer to it by index. The two vectors run in parallel.
void WriteEntityChunks(const std::vector<LevelSourceEntity>& entities, const std::vector<Coords>& placements,
                       BinaryWriter& writer) {
    StringTable names;
    for (const LevelSourceEntity& entity : entities) {
        names.Add(entity.record);
    }
    writer.BeginChunk(Level::kChunkEntities);
    names.Write(writer);
    writer.WriteInt32(static_cast<int32_t>(entities.size()));
    for (size_t i = 0; i < entities.size(); ++i) {
        const UniqueId& id = entities[i].uniqueId;
        Level::WriteEntityEntry(writer, names.IndexOf(entities[i].record), placements[i], id.IsNull() ? nullptr : &id);
    }
    writer.EndChunk();
    // Without a linked entity the level data chunk is left out altogether, not written empty.
    if (std::none_of(entities.begin(), entities.end(), [](const LevelSourceEntity& e) { return e.link.has_value(); })) {
        return;
    }
    // A grid entrance's level data: its portal's id, the other side's portal and region.
    writer.BeginChunk(Level::kChunkLevelData);
    for (size_t i = 0; i < entities.size(); ++i) {
        if (!entities[i].link) {
            continue;
        }
        const PortalLink& link = *entities[i].link;
        BinaryWriter data(64);
        GridEntrance::WriteLink(data, link.portal, link.targetPortal, link.targetRegion);
        // The entry names its entity by its index in the entity chunk above, so both loops must
        // run over the same list in the same order.
        Level::WriteLevelDataEntry(writer, static_cast<int32_t>(i), data);
    }
    writer.EndChunk();
}

// Tries each distinct record once by making an object from it and destroying it again, so a wrong
// record is reported with the first line that uses it. The object manager must already be able to
// find the records.
bool CheckEntityRecords(const std::vector<LevelSourceEntity>& entities, std::string& error) {
    std::set<std::string> checked;
    for (const LevelSourceEntity& entity : entities) {
        if (!checked.insert(entity.record).second) {
            continue;
        }
        Entity* made = ObjectManager::Instance().CreateObjectFromFile<Entity>(entity.record, 0, false);
        const bool isEntity = made != nullptr;
        ObjectManager::Instance().DestroyObject(made);
        if (!isEntity) {
            error = "line " + std::to_string(entity.line) + ": the record " + entity.record + " makes no entity";
            return false;
        }
    }
    return true;
}

// Reads the ground through the engine twice when there are entities: once bare, to learn the
// terrain's heights, and once with the entities placed on it. The navigation input is the caller's
// to fill beforehand. After a false return the writer may hold part of a level, so its bytes must
// not be used.
bool WriteLevel(const LevelSource& source, const NavigationBakeInput& navigation, BinaryWriter& writer,
                std::string& error) {
    // Tested here too, because a LevelSource can also be filled without ParseLevelSource.
    if (!IsGridSize(source.size) || source.layers.empty()) {
        error = "the level has no ground";
        return false;
    }
    if (!CheckEntityRecords(source.entities, error)) {
        return false;
    }
    BinaryWriter editable(1 << 16);
    LayOutEditable(source, {}, editable);
    if (editable.Failed()) {
        error = "the level could not be laid out";
        return false;
    }

    // The engine's level reads that and writes the shipped form.
    Region region(source.Bounds());
    auto level = std::make_unique<Level>(&region);
    if (!level->Read(editable.GetData(), editable.GetSize(), false)) {
        error = "the level refused its ground (are the layer records in the database?)";
        return false;
    }
    if (level->GetTerrain() == nullptr) {
        error = "the level made no terrain (are the layer records in the database?)";
        return false;
    }
    // A layer whose record makes no terrain type is left out by the terrain; refuse that here.
    if (const uint32_t made = level->GetTerrain()->GetNumLayers(); made != source.layers.size()) {
        level->Unload(false);
        error = "only " + std::to_string(made) + " of the " + std::to_string(source.layers.size()) +
                " layer records make a terrain type";
        return false;
    }
    if (!source.entities.empty()) {
        // Entities stand on the terrain the engine made, so they are placed once it is there.
        std::vector<Coords> placements;
        for (const LevelSourceEntity& entity : source.entities) {
            placements.push_back(PlacedEntityCoords(entity, level->GetTerrain()->GetHeight(entity.x, entity.z)));
        }
        // The frames are complete, so the bare level is no longer needed; it is unloaded before a
        // second one is built on the same region.
        level->Unload(false);
        BinaryWriter withEntities(1 << 16);
        LayOutEditable(source, placements, withEntities);
        level = std::make_unique<Level>(&region);
        if (withEntities.Failed() || !level->Read(withEntities.GetData(), withEntities.GetSize(), false)) {
            error = "the level refused its entities";
            return false;
        }
        // The read can succeed with fewer entities than were described, so the count is compared
        // to keep one from going missing unnoticed.
        if (const size_t placed = level->GetEntityCount(); placed != source.entities.size()) {
            level->Unload(false);
            error = "only " + std::to_string(placed) + " of the " + std::to_string(source.entities.size()) +
                    " entities were placed";
            return false;
        }
    }
    const bool written = level->WriteTo(writer, !source.editable);
    level->Unload(false);
    if (!written) {
        error = "the level could not be written";
        return false;
    }
    // The water is written from the description: the engine's level keeps water only where a
    // device draws it.
    if (!source.water.Empty()) {
        // Holds one height per vertex with x running fastest, while the chunk is given the number
        // of cells along a side, one less than the vertices.
        std::vector<float> ground;
        ground.reserve(static_cast<size_t>(source.size) * static_cast<size_t>(source.size));
        for (int32_t z = 0; z < source.size; ++z) {
            for (int32_t x = 0; x < source.size; ++x) {
                ground.push_back(source.Height(x, z));
            }
        }
        writer.BeginChunk(Level::kChunkWater);
        WriteWaterChunk(source.water, source.size - 1, ground, writer);
        writer.EndChunk();
    }
    // A path mesh reads only inside the world whose regions it names, so the baked chunk goes
    // after the level's own chunks as it stands.
    writer.BeginChunk(Level::kChunkPathMesh);
    // A failed bake returns with this chunk still open, which is one reason the writer is of no
    // use after a failure.
    if (!BakeNavigation(navigation, writer, error)) {
        return false;
    }
    writer.EndChunk();
    // Write failures collect in the writer, so this one test at the end covers the water and path
    // mesh chunks as well.
    if (writer.Failed()) {
        error = "the level could not be written";
        return false;
    }
    return true;
}

} // namespace GAME
