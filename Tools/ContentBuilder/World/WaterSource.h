// The water of an outdoor level, as its description gives it, and the level file's water chunk
// written from it. Statements of the level description (see LevelWriter.h):
//   water Brook flow 1.2 angle 90 colour 0.3 0.45 0.5 texture 12 12 depth 0 5 0 0.8
//         surface 4 100 1 sky Effects/EnvironmentMaps/SkyBright.tex
//         noise Records/WaterType/NoiseTextures/defaultWaves.dbr
//                                      a water type: its current (units a second, degrees from
//                                      +x towards +z), colour, texture repeat size, shading values
//                                      and textures; every key is optional
//   river Brook height 1.4 width 4 through 10 50 20 48 30 52
//                                      a river of the type at that surface height, the width
//                                      given, along a smooth curve through the points x z
//   lake Brook height 1.6 outline 30 40 38 44 34 52 waves 2 spacing 1
//                                      a lake of the type filling the outline x z (three points
//                                      or more), with waves in a band of the given width along
//                                      its shore (none for 0; 2 when not given), their lapping
//                                      quads spaced as given (1 to 10; 1 when not given)
// Water deeper than a wading depth blocks its cells, so nobody walks into it; a shallow ford
// stays open. A river or lake of a type no `water` line defines, a curve off the ground or a
// lake with no ground below its surface is refused with its line.
#pragma once

#include "Engine/Water/WaterCurve.h"
#include "Engine/Water/WaterType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class BinaryWriter;
class SourceCursor;
struct SourceError;
struct SourceLine;

struct WaterSourceRiver {
    std::string type;
    float height = 0.0f;
    float width = 0.0f;
    std::vector<Vec2> through;
    int line = 0;
};

struct WaterSourceLake {
    std::string type;
    float height = 0.0f;
    std::vector<Vec2> outline;
    float waves = 2.0f;
    float spacing = 1.0f;
    int line = 0;
};

struct WaterSource {
    /// Water no deeper than this leaves its cells open to walk through.
    static constexpr float kWadingDepth = 0.6f;

    std::vector<WaterType> types;
    std::vector<WaterSourceRiver> rivers;
    std::vector<WaterSourceLake> lakes;

    bool Empty() const { return rivers.empty() && lakes.empty(); }
    /// The type of that name (case aside), or null.
    const WaterType* FindType(const std::string& name) const;
    /// The height of the water surface over vertex (x, z), or a very low value where there is none.
    float SurfaceAt(float x, float z) const;
};

/// Reads a `water`, `river` or `lake` statement; false (with nothing done) for another keyword.
/// A fault is recorded through the cursor.
bool ParseWaterStatement(const std::string& keyword, const SourceLine& line, SourceCursor& cursor, WaterSource& water);

/// The points of a river's curve: the handles of a smooth curve through the points, the half-width.
std::vector<CurvePoint> RiverCurve(const WaterSourceRiver& river);
/// The shore line of a lake: a closed smooth curve along the outline, its normals towards the water.
std::vector<CurvePoint> ShoreCurve(const WaterSourceLake& lake);
/// True when (x, z) lies inside the outline.
bool InsideOutline(const std::vector<Vec2>& outline, float x, float z);

/// The water chunk's payload for a level whose ground has `cells` cells a side, the heights of
/// its vertices given by `ground` (row z by row, x fastest): one type record per object, the lakes
/// as layers, the rivers as paths, the lakes' shores as wave sets.
void WriteWaterChunk(const WaterSource& water, int32_t cells, const std::vector<float>& ground, BinaryWriter& writer);

} // namespace GAME
