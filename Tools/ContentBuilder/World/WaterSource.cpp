/*
 * Turns the water statements of a level description into checked types, rivers and lakes, and
 * writes them as the level's water chunk. ParseWaterStatement picks a parser by keyword, and each
 * parser adds its object to the WaterSource only when the cursor has no fault. WriteWaterChunk
 * samples the lake outlines into block masks first, then writes the header, types, layers, paths
 * and wave sets, with lakes before rivers among the types. SurfaceAt tests rivers against the same
 * RiverCurve points that are written, so both follow one course.
 */
#include "Tools/ContentBuilder/World/WaterSource.h"

#include "Engine/Water/WaterLayer.h"
#include "Engine/Water/WaterManager.h"
#include "Engine/Water/WaterPath.h"
#include "Engine/Water/WaterWaveSet.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace GAME {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // shorter one.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToLowerAscii(x) == ToLowerAscii(y); });
}

/// Points x z until the next word that is not a number.
std::vector<Vec2> ReadPoints(SourceCursor& cursor, std::string_view what) {
    std::vector<Vec2> points;
    // Points are read in pairs, so an odd count is a fault: in "through 10 50 20 width 4" the z
    // after 20 finds "width". The half-read point is still pushed, but the caller drops the whole
    // statement.
    while (!cursor.Failed() && !cursor.AtEnd() && cursor.NextIsNumber()) {
        const float x = cursor.Number(what);
        const float z = cursor.Number(what);
        points.push_back({x, z});
    }
    return points;
}

CurvePoint MakePoint(Vec2 position, Vec2 tangent, float halfWidth) {
    CurvePoint point;
    point.x = position.x;
    // A Vec2 here is a place on the ground, so its y is the map's z.
    point.z = position.y;
    point.tangentX = tangent.x;
    point.tangentZ = tangent.y;
    point.halfWidth = halfWidth;
    point.UpdateNormal();
    return point;
}

bool ParseType(SourceCursor& cursor, WaterSource& water) {
    // Keys that are left out keep the values a new WaterType starts with.
    WaterType type;
    type.SetName(cursor.Word("the water type's name"));
    // FindType ignores case, so "brook" clashes with an earlier "Brook".
    if (!cursor.Failed() && water.FindType(type.GetName()) != nullptr) {
        cursor.Fail("the water type '" + type.GetName() + "' is defined already");
    }
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string key = cursor.Word("a key");
        if (key == "flow") {
            type.flowSpeed = cursor.Number("the flow speed");
        } else if (key == "angle") {
            type.flowAngle = cursor.Number("the flow angle");
        } else if (key == "colour") {
            for (float& v : type.waterColor) {
                v = cursor.Number("a colour component");
                if (!cursor.Failed() && (v < 0.0f || v > 1.0f)) {
                    cursor.Fail("colour components lie between 0 and 1");
                }
            }
        } else if (key == "texture") {
            type.textureSizeX = cursor.Number("the texture size in x");
            type.textureSizeZ = cursor.Number("the texture size in z");
            if (!cursor.Failed() && !(type.textureSizeX > 0.0f && type.textureSizeZ > 0.0f)) {
                cursor.Fail("a texture size must be above 0");
            }
        } else if (key == "depth") {
            type.depthParamsX = cursor.Number("a depth value");
            type.depthParamsY = cursor.Number("a depth value");
            type.depthParamsZ = cursor.Number("a depth value");
            type.depthParamsW = cursor.Number("a depth value");
        } else if (key == "surface") {
            for (float& v : type.surfaceParams) {
                v = cursor.Number("a surface value");
            }
        } else if (key == "sky") {
            type.skyTexturePath = cursor.Word("the sky texture");
        } else if (key == "noise") {
            type.noiseRecordPath = cursor.Word("the noise texture record");
        } else {
            cursor.Fail("a water type takes only 'flow', 'angle', 'colour', 'texture', 'depth', 'surface', 'sky' and "
                        "'noise'");
        }
    }
    if (!cursor.Failed()) {
        water.types.push_back(type);
    }
    return true;
}

/// The keys of a river or lake: "height" and the given ones, in any order.
bool ParseRiver(const SourceLine& line, SourceCursor& cursor, WaterSource& water) {
    WaterSourceRiver river;
    river.line = line.line;
    river.type = cursor.Word("the river's water type");
    // A surface height of 0 is valid, so a flag records that one was given. The width needs no
    // flag: a given one must be above 0, so 0 means it is missing.
    bool height = false;
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string key = cursor.Word("a key");
        if (key == "height") {
            river.height = cursor.Number("the river's surface height");
            height = true;
        } else if (key == "width") {
            river.width = cursor.Number("the river's width");
            if (!cursor.Failed() && !(river.width > 0.0f)) {
                cursor.Fail("a river's width must be above 0");
            }
        } else if (key == "through") {
            // Assigned, not appended: a second 'through' replaces the earlier points.
            river.through = ReadPoints(cursor, "a point of the river");
        } else {
            cursor.Fail("a river takes only 'height', 'width' and 'through'");
        }
    }
    if (!cursor.Failed() && (!height || river.width == 0.0f)) {
        cursor.Fail("a river needs a height and a width");
    }
    // RiverCurve reads p[1] and p[n - 2] without a check and relies on this minimum.
    if (!cursor.Failed() && river.through.size() < 2) {
        cursor.Fail("a river runs through two points or more");
    }
    if (!cursor.Failed()) {
        water.rivers.push_back(std::move(river));
    }
    return true;
}

bool ParseLake(const SourceLine& line, SourceCursor& cursor, WaterSource& water) {
    WaterSourceLake lake;
    lake.line = line.line;
    lake.type = cursor.Word("the lake's water type");
    bool height = false;
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string key = cursor.Word("a key");
        if (key == "height") {
            lake.height = cursor.Number("the lake's surface height");
            height = true;
        } else if (key == "outline") {
            // The first point need not be repeated at the end, as InsideOutline and ShoreCurve
            // both join the last point to the first.
            lake.outline = ReadPoints(cursor, "a point of the lake's outline");
        } else if (key == "waves") {
            lake.waves = cursor.Number("the width of the waves along the shore");
            if (!cursor.Failed() && lake.waves < 0.0f) {
                cursor.Fail("the waves' width cannot be below 0");
            }
        } else if (key == "spacing") {
            lake.spacing = cursor.Number("the spacing of the lapping waves");
            // Both limits are allowed.
            if (!cursor.Failed() && !(lake.spacing >= 1.0f && lake.spacing <= 10.0f)) {
                cursor.Fail("the lapping waves' spacing lies between 1 and 10");
            }
        } else {
            cursor.Fail("a lake takes only 'height', 'outline', 'waves' and 'spacing'");
        }
    }
    if (!cursor.Failed() && !height) {
        cursor.Fail("a lake needs a height");
    }
    if (!cursor.Failed() && lake.outline.size() < 3) {
        cursor.Fail("a lake's outline has three points or more");
    }
    if (!cursor.Failed()) {
        water.lakes.push_back(std::move(lake));
    }
    return true;
}

} // namespace

// The pointer leads into `types`, so adding a type may invalidate it.
const WaterType* WaterSource::FindType(const std::string& name) const {
    for (const WaterType& type : types) {
        if (SameName(type.GetName(), name)) {
            return &type;
        }
    }
    return nullptr;
}

// True means only that the keyword was one of these three, even when the statement had a fault, so
// the caller must also look at the cursor.
bool ParseWaterStatement(const std::string& keyword, const SourceLine& line, SourceCursor& cursor, WaterSource& water) {
    if (keyword == "water") {
        return ParseType(cursor, water);
    }
    if (keyword == "river") {
        return ParseRiver(line, cursor, water);
    }
    if (keyword == "lake") {
        return ParseLake(line, cursor, water);
    }
    return false;
}

// Counts the edges that a ray from the point towards +x crosses; an odd count means inside. In the
// square 0 0, 4 0, 4 4, 0 4 the point 2 1 crosses only the side at x = 4 and is inside, while -1 1
// crosses two sides and is outside. j starts at the last point, so the closing edge is tested too,
// and an empty outline gives false.
bool InsideOutline(const std::vector<Vec2>& outline, float x, float z) {
    bool inside = false;
    for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[j];
        // Comparing with > on both ends counts a corner lying exactly at z to one side only, so a
        // ray through it is not counted twice. It also skips level edges, which keeps b.y - a.y
        // from being 0 in the division.
        if ((a.y > z) != (b.y > z) && x < (b.x - a.x) * (z - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

std::vector<CurvePoint> RiverCurve(const WaterSourceRiver& river) {
    const std::vector<Vec2>& p = river.through;
    std::vector<CurvePoint> points;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        // The handles of a curve that passes smoothly through every point.
        Vec2 tangent;
        // An end point has one neighbour, so its handle is a third of the way to it. With evenly
        // spaced points on a line this equals a sixth of the span used for inner points.
        if (i == 0) {
            tangent = (p[1] - p[0]) * (1.0f / 3.0f);
        } else if (i + 1 == n) {
            tangent = (p[n - 1] - p[n - 2]) * (1.0f / 3.0f);
        } else {
            // For the points 10 50, 20 48 and 30 52, the middle handle is (20, 4 - 2) / 6, about
            // 3.33 and 0.33, which is parallel to the line between its neighbours.
            tangent = (p[i + 1] - p[i - 1]) * (1.0f / 6.0f);
        }
        points.push_back(MakePoint(p[i], tangent, river.width * 0.5f));
    }
    return points;
}

std::vector<CurvePoint> ShoreCurve(const WaterSourceLake& lake) {
    std::vector<Vec2> p = lake.outline;
    // Sums twice the signed area; only the sign matters, so it is not halved. The square 0 0, 4 0,
    // 4 4, 0 4 gives 32, and the same points in reverse give -32.
    float area = 0.0f;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 a = p[i];
        const Vec2 b = p[(i + 1) % p.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // Counter-clockwise in x and z, the curve's normals point into the lake, where the waves run.
    if (area < 0.0f) {
        std::reverse(p.begin(), p.end());
    }
    const size_t n = p.size();
    std::vector<CurvePoint> points;
    // Runs to n inclusive so that the first point is repeated and the last segment closes the
    // shore: three outline points give the indices 0, 1, 2, 0.
    for (size_t i = 0; i <= n; ++i) {
        const size_t k = i % n;
        // Adding n before taking 1 keeps the unsigned index from wrapping below zero at k = 0.
        const Vec2 tangent = (p[(k + 1) % n] - p[(k + n - 1) % n]) * (1.0f / 6.0f);
        points.push_back(MakePoint(p[k], tangent, lake.waves));
    }
    return points;
}

float WaterSource::SurfaceAt(float x, float z) const {
    // Minus infinity lies below every finite height, so it marks dry ground and lets std::max pick
    // the highest surface where waters overlap.
    float surface = -std::numeric_limits<float>::infinity();
    for (const WaterSourceLake& lake : lakes) {
        if (InsideOutline(lake.outline, x, z)) {
            surface = std::max(surface, lake.height);
        }
    }
    for (const WaterSourceRiver& river : rivers) {
        // The curve is built anew on each call, which counts when many vertices are asked for.
        const std::vector<CurvePoint> points = RiverCurve(river);
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            float t = 0.0f;
            if (WaterSegment::Contains(x, z, points[i], points[i + 1], t)) {
                surface = std::max(surface, river.height);
                // The whole river has one height, so further segments could not change the result.
                break;
            }
        }
    }
    return surface;
}

// `ground` must hold (cells + 1) * (cells + 1) heights, since its size is not checked here.
void WriteWaterChunk(const WaterSource& water, int32_t cells, const std::vector<float>& ground, BinaryWriter& writer) {
    const auto size = static_cast<uint32_t>(std::max(cells, 0));
    // Blocks are 9 cells wide and the count is rounded up: 64 cells give 72 / 9 = 8 blocks, and 0
    // cells give none.
    const uint32_t blocksX = (size + 8) / 9;
    const uint32_t blocksZ = blocksX;
    const auto groundAt = [&](uint32_t x, uint32_t z) {
        x = std::min(x, size);
        z = std::min(z, size);
        // A row has one more vertex than it has cells, hence the stride of size + 1.
        return ground[static_cast<size_t>(z) * (size + 1) + x];
    };

    std::vector<std::vector<WaterLayer::BlockRecord>> layers;
    for (const WaterSourceLake& lake : water.lakes) {
        std::vector<WaterLayer::BlockRecord> blocks;
        for (uint32_t row = 0; row < blocksZ; ++row) {
            for (uint32_t column = 0; column < blocksX; ++column) {
                WaterLayer::BlockRecord block;
                block.index = column + row * blocksX;
                bool covered = false;
                // Nine cells have ten vertices a side, so neighbouring blocks share their border
                // vertices: x = 9 is c = 9 in column 0 and c = 0 in column 1.
                for (uint32_t r = 0; r < 10; ++r) {
                    for (uint32_t c = 0; c < 10; ++c) {
                        // The last block may reach past the level, where the border vertex is
                        // repeated. With 64 cells, column 7 has x = 63 at c = 0 and 64 from there
                        // on.
                        const uint32_t x = std::min(9 * column + c, size);
                        const uint32_t z = std::min(9 * row + r, size);
                        if (InsideOutline(lake.outline, static_cast<float>(x), static_cast<float>(z))) {
                            // The mask follows the outline alone, even where the ground rises
                            // above the surface. The ground decides only whether the block is
                            // kept, and ground level with the surface does not count as covered.
                            block.mask[10 * r + c] = 255;
                            covered = covered || groundAt(x, z) < lake.height;
                        }
                    }
                }
                // A block with no water over the ground is left out, as a save would drop it.
                if (covered) {
                    blocks.push_back(block);
                }
            }
        }
        // Added even when it has no blocks, so that layers[i] belongs to lakes[i] when the records
        // are written.
        layers.push_back(std::move(blocks));
    }
    // The header comes before the wave sets, so they are counted ahead. The test must stay the
    // same as in the last loop, or the count and the records disagree.
    uint32_t shores = 0;
    for (const WaterSourceLake& lake : water.lakes) {
        shores += lake.waves > 0.0f ? 1 : 0;
    }

    // An undefined name yields a default WaterType. Type records and the names in layers and paths
    // all come through here, so they agree, with the spelling of the `water` line instead of the
    // lake's or river's.
    const auto typeOf = [&water](const std::string& name) {
        const WaterType* type = water.FindType(name);
        return type != nullptr ? *type : WaterType();
    };
    // The first count is the number of type records, one for each lake and river even when they
    // share a type: two lakes and one river give 3, 2 and 1.
    WaterManager::WriteHeader(writer, static_cast<uint32_t>(water.lakes.size() + water.rivers.size()),
                              static_cast<uint32_t>(water.lakes.size()), static_cast<uint32_t>(water.rivers.size()),
                              shores);
    for (const WaterSourceLake& lake : water.lakes) {
        typeOf(lake.type).Write(writer);
    }
    for (const WaterSourceRiver& river : water.rivers) {
        typeOf(river.type).Write(writer);
    }
    for (size_t i = 0; i < water.lakes.size(); ++i) {
        const WaterSourceLake& lake = water.lakes[i];
        // The extent is that of the whole level, because block indices count across it and not
        // from the lake's own corner.
        WaterLayer::WriteRecord(writer, typeOf(lake.type).GetName(), lake.height, static_cast<float>(size),
                                static_cast<float>(size), layers[i]);
    }
    for (const WaterSourceRiver& river : water.rivers) {
        WaterPath::WriteRecord(writer, typeOf(river.type).GetName(), river.height, RiverCurve(river));
    }
    for (const WaterSourceLake& lake : water.lakes) {
        if (lake.waves > 0.0f) {
            WaveParameters parameters;
            parameters.spacing = lake.spacing;
            WaterWaveSet::WriteRecord(writer, lake.height, parameters, ShoreCurve(lake));
        }
    }
}

} // namespace GAME
