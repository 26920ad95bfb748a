// Builds a particle effect from a short description and writes it as an effect file of version
// 101 whose emitter blocks take the "PFX1" layout, every switch and all 26 curves written out.
// What a description leaves out keeps the format's default. The same description always gives
// the same bytes.
//
// The description (*.effect under Content/Resource/), in the line form of SourceLines.h:
//   emitter Flame                       starts an emitter; the lines below describe it
//   texture World/Effects/Flame.tex     the particle texture
//   shader additive                     additive, additiveSmooth, combine or a set's path
//   flags looping randomRotation        any of looping moveWithEmitter alignToVelocity
//                                       attractToOrigin randomRotation flatSpread lightEnabled
//                                       lightCastsShadows lightOnlyAtNight
//   shape disc                          sphere disc ring line surface, or point (the offset
//                                       point itself)
//   frameRate 0                         texture frames a second; 0 spreads them over a life
//   lifetime 0.8                        seconds a particle lives
//   rotation 0 0 0                      the emitter's orientation, degrees about x, y and z
//   curve size value 0.3 [scale 1] [range 10]
//                                       a flat curve from 0 to its range (10 s when not given)
//   curve alpha points 0 0 0.2 1 0.8 0 [scale 1]
//                                       a curve through (x, y) points; its range is the last x
// Curves are named alpha red green blue spin size rate speed gravity offsetX offsetY offsetZ
// spread shapeSize stretch emitterSpinX emitterSpinY emitterSpinZ drag lightRed lightGreen
// lightBlue lightRadius; a curve's scale defaults to that of the format's default curve. Values
// are stored as written: a signed curve (spin, gravity, the offsets and the emitter spins) reads
// as its value minus half its scale, so a flat value of half the scale means zero. The emitter
// runs for the range of its shapeSize curve.
#pragma once

#include "Engine/Effects/EffectData.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
struct SourceError;

/// One curve as the file stores it: its range (last x), scale and points.
struct EffectSourceCurve {
    float range = 10.0f;
    float scale = 1.0f;
    std::vector<EmitterCurve::Point> points;
};

struct EffectSourceEmitter {
    explicit EffectSourceEmitter(std::string emitterName);

    std::string name;
    /// Names, switches, shape, frame rate, lifetime and rotation; starts with the defaults.
    EmitterDefinition definition;
    /// Start as the default definition's curves.
    std::array<EffectSourceCurve, EmitterCurveIndex::kCount> curves;
};

struct EffectSource {
    std::vector<EffectSourceEmitter> emitters;
};

/// Reads a description; false with the line and reason of the first fault (an unknown keyword,
/// flag, shape or curve, a missing or malformed value, a line before the first emitter, points
/// that do not rise in x, or no emitter at all).
bool ParseEffectSource(std::string_view text, EffectSource& source, SourceError& error);

/// Writes the effect file.
void WriteEffect(const EffectSource& source, BinaryWriter& writer);

} // namespace GAME
