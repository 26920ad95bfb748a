/*
 * Reads particle effects from text and writes them in the engine's binary effect layout. Each
 * emitter starts from the engine's default definition and curves, so a statement only overrides
 * what it names, and it applies to the emitter opened last. The tables at the top tie words to
 * positions or values in the file. Curves are edited and written from the emitter's own array, not
 * from its definition. WriteEffect reports nothing, so its caller has to ask the writer whether it
 * failed.
 */
#include "Tools/ContentBuilder/World/EffectWriter.h"

#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <algorithm>

namespace GAME {

namespace {

// The position of a name is the curve's index in the file, so the order must follow
// EmitterCurveIndex: "alpha" is 0, "size" is 5 and "lightRadius" is 25. Slots 12, 13 and 16 have
// no name, so a description cannot set them and they are written with their default curves.
constexpr std::string_view kCurveNames[EmitterCurveIndex::kCount] = {"alpha",
                                                                     "red",
                                                                     "green",
                                                                     "blue",
                                                                     "spin",
                                                                     "size",
                                                                     "rate",
                                                                     "speed",
                                                                     "gravity",
                                                                     "offsetX",
                                                                     "offsetY",
                                                                     "offsetZ",
                                                                     "",
                                                                     "",
                                                                     "spread",
                                                                     "shapeSize",
                                                                     "",
                                                                     "stretch",
                                                                     "emitterSpinX",
                                                                     "emitterSpinY",
                                                                     "emitterSpinZ",
                                                                     "drag",
                                                                     "lightRed",
                                                                     "lightGreen",
                                                                     "lightBlue",
                                                                     "lightRadius"};

// The position of a name is its index in the definition's flags, so "looping" sets flag 0 and
// "lightEnabled" sets flag 6. Reordering the names would silently switch other flags.
constexpr std::string_view kFlagNames[] = {"looping",         "moveWithEmitter",   "alignToVelocity",
                                           "attractToOrigin", "randomRotation",    "flatSpread",
                                           "lightEnabled",    "lightCastsShadows", "lightOnlyAtNight"};

struct ShapeName {
    std::string_view name;
    int32_t shape;
};

// Any stored value outside the four shapes emits from the offset point; 5 is the one written.
constexpr ShapeName kShapes[] = {{"sphere", 0}, {"disc", 1}, {"ring", 2}, {"line", 3}, {"surface", 4}, {"point", 5}};

struct ShaderName {
    std::string_view name;
    const char* path;
};

// Short names for shader paths; any other word is taken as a path itself, as long as it contains
// ".ssh".
constexpr ShaderName kShaders[] = {{"additive", EmitterDefinition::kAdditiveShader},
                                   {"additiveSmooth", EmitterDefinition::kAdditiveSmoothShader},
                                   {"combine", EmitterDefinition::kCombineShader}};

// Gives the curve's index, or -1 when no curve has the name. Unnamed slots are skipped, so no word
// can select them.
int FindCurve(std::string_view name) {
    for (int i = 0; i < EmitterCurveIndex::kCount; ++i) {
        if (!kCurveNames[i].empty() && kCurveNames[i] == name) {
            return i;
        }
    }
    return -1;
}

// Reads the rest of a curve statement, whose keys may come in any order. Everything is gathered in
// locals and stored only after the last check, so a refused statement leaves the curve as it was.
void ReadCurve(SourceCursor& cursor, EffectSourceCurve& curve) {
    bool flat = false;
    bool ranged = false;
    float value = 0.0f;
    float range = 10.0f;
    std::vector<EmitterCurve::Point> points;
    bool scaled = false;
    // Starts from the curve's present scale, so a statement without one keeps the default or the
    // scale of an earlier line for the same curve. The range has no such memory and starts at 10
    // each time.
    float scale = curve.scale;
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string key = cursor.Word("a curve key");
        if (key == "value") {
            value = cursor.Number("the value");
            flat = true;
        } else if (key == "points") {
            // Numbers are taken in pairs until a word that is not a number. "points 0 0 0.2 1 0.8
            // 0" gives three points, while an odd count fails when the missing y is read.
            while (cursor.NextIsNumber()) {
                const float x = cursor.Number("a point");
                const float y = cursor.Number("a point");
                points.push_back({x, y});
            }
        } else if (key == "scale") {
            scale = cursor.Number("the scale");
            scaled = true;
        } else if (key == "range") {
            range = cursor.Number("the range");
            ranged = true;
        } else {
            cursor.Fail("unknown curve key '" + key + "'");
        }
    }
    if (cursor.Failed()) {
        return;
    }
    // True in both bad cases: a value together with points, and neither of them. The word "points"
    // with no number after it counts as no points.
    if (flat == !points.empty()) {
        cursor.Fail("a curve needs either a value or points");
        return;
    }
    if (!points.empty()) {
        if (points.size() < 2) {
            cursor.Fail("a curve needs at least two points");
            return;
        }
        for (size_t i = 1; i < points.size(); ++i) {
            // Written as a negated "greater than" so that equal x values and NaN are refused along
            // with falling ones.
            if (!(points[i].x > points[i - 1].x)) {
                cursor.Fail("the points of a curve must rise in x");
                return;
            }
        }
        if (ranged) {
            cursor.Fail("a curve through points takes its range from the last point");
            return;
        }
        // The last point sets the range: points ending at x 0.8 give a range of 0.8.
        range = points.back().x;
    } else {
        if (!(range > 0.0f)) {
            cursor.Fail("a flat curve needs a range above 0");
            return;
        }
        // A flat curve is stored as two equal points, so the writer needs no special case. "value
        // 0.3" without a range becomes (0, 0.3) and (10, 0.3).
        points = {{0.0f, value}, {range, value}};
    }
    // Only a scale given in the statement is tested; an inherited one is kept as it is.
    if (scaled && !(scale > 0.0f)) {
        cursor.Fail("a curve's scale must be above 0");
        return;
    }
    curve.range = range;
    curve.scale = scale;
    curve.points = std::move(points);
}

} // namespace

// The definition is already built with its defaults when this body runs, and its curves are copied
// into the editable form. Later changes to definition.curves would not reach the file, because
// WriteEffect reads the copies.
EffectSourceEmitter::EffectSourceEmitter(std::string emitterName) : name(std::move(emitterName)) {
    for (int i = 0; i < EmitterCurveIndex::kCount; ++i) {
        const EmitterCurve& given = definition.curves[size_t(i)];
        curves[size_t(i)] = {given.GetRange(), given.GetScale(), given.GetPoints()};
    }
}

bool ParseEffectSource(std::string_view text, EffectSource& source, SourceError& error) {
    source = EffectSource{};
    for (const SourceLine& line : SplitSourceLines(text)) {
        SourceCursor cursor(line, 1, error);
        const std::string& keyword = line.words[0];
        if (keyword == "emitter") {
            source.emitters.emplace_back(cursor.Word("the emitter name"));
        } else if (source.emitters.empty()) {
            cursor.Fail("'" + keyword + "' comes before the first emitter");
        } else {
            // These references hold only for the current line, since a later emitter line may make
            // the vector move its elements.
            EffectSourceEmitter& emitter = source.emitters.back();
            EmitterDefinition& d = emitter.definition;
            if (keyword == "texture") {
                d.textureName = cursor.Word("the texture");
            } else if (keyword == "shader") {
                const std::string shader = cursor.Word("the shader");
                // The word is first taken as a path and replaced if it matches a short name. The
                // ".ssh" test then runs on the result, so a misspelt short name is refused instead
                // of being stored as a path.
                d.shaderName = shader;
                for (const ShaderName& known : kShaders) {
                    if (known.name == shader) {
                        d.shaderName = known.path;
                    }
                }
                if (!cursor.Failed() && d.shaderName.find(".ssh") == std::string::npos) {
                    cursor.Fail("unknown shader '" + shader + "'");
                }
            } else if (keyword == "flags") {
                // Flags are only ever switched on here. Several flags lines add up, and a flag
                // that is on by default cannot be turned off.
                while (!cursor.AtEnd() && !cursor.Failed()) {
                    const std::string flag = cursor.Word("a flag");
                    const auto* found = std::find(std::begin(kFlagNames), std::end(kFlagNames), flag);
                    if (found == std::end(kFlagNames)) {
                        cursor.Fail("unknown flag '" + flag + "'");
                    } else {
                        d.flags[size_t(found - std::begin(kFlagNames))] = true;
                    }
                }
            } else if (keyword == "shape") {
                const std::string shape = cursor.Word("the shape");
                const auto* found = std::find_if(std::begin(kShapes), std::end(kShapes),
                                                 [&](const ShapeName& s) { return s.name == shape; });
                if (found == std::end(kShapes)) {
                    cursor.Fail("unknown shape '" + shape + "'");
                } else {
                    d.shape = found->shape;
                }
            } else if (keyword == "frameRate") {
                d.frameRate = cursor.Integer("the frame rate");
            } else if (keyword == "lifetime") {
                d.lifetime = cursor.Number("the lifetime");
                if (!cursor.Failed() && !(d.lifetime > 0.0f)) {
                    cursor.Fail("the lifetime must be above 0");
                }
            } else if (keyword == "rotation") {
                const Vec3 r = cursor.Vector("the rotation");
                d.initialRotation = {r.x, r.y, r.z};
            } else if (keyword == "curve") {
                const std::string name = cursor.Word("the curve name");
                const int index = FindCurve(name);
                // FindCurve's -1 must not reach the array below, where size_t(-1) would be a huge
                // index. Failing the cursor here makes the next test skip the read.
                if (!cursor.Failed() && index < 0) {
                    cursor.Fail("unknown curve '" + name + "'");
                }
                if (!cursor.Failed()) {
                    ReadCurve(cursor, emitter.curves[size_t(index)]);
                }
            } else {
                cursor.Fail("unknown keyword '" + keyword + "'");
            }
        }
        // Catches leftover words after statements with a fixed number of values; the flag and
        // curve loops read to the end of the line themselves.
        if (!cursor.Failed() && !cursor.AtEnd()) {
            cursor.Fail("'" + keyword + "' takes fewer words");
        }
        if (cursor.Failed()) {
            return false;
        }
    }
    if (source.emitters.empty()) {
        error.message = "the effect has no emitter";
        return false;
    }
    return true;
}

// Writes the version and then the emitters one after another, with no emitter count before them.
// Within an emitter each group of values follows its own count, so adding a value also means
// changing the matching count constant.
void WriteEffect(const EffectSource& source, BinaryWriter& writer) {
    writer.WriteInt32(EffectData::kVersion);
    for (const EffectSourceEmitter& emitter : source.emitters) {
        const EmitterDefinition& d = emitter.definition;
        writer.WriteString(emitter.name);
        writer.WriteBytes(EmitterDefinition::kPfx1Magic.data(), EmitterDefinition::kPfx1Magic.size());
        // The reserved bytes are written as 32-bit zeros, hence the division by 4.
        for (uint32_t i = 0; i < EmitterDefinition::kPfx1ReservedBytes / 4; ++i) {
            writer.WriteUInt32(0);
        }
        writer.WriteInt32(EmitterDefinition::kPfx1StringCount);
        writer.WriteString(d.textureName);
        writer.WriteString(d.shaderName);
        writer.WriteInt32(EmitterDefinition::kFlagCount);
        for (bool flag : d.flags) {
            writer.WriteInt32(flag ? 1 : 0);
        }
        // Covers the two integers below, shape and frame rate; the real count after them covers
        // the lifetime and the three rotation angles.
        writer.WriteInt32(EmitterDefinition::kPfx1IntegerCount);
        writer.WriteInt32(d.shape);
        writer.WriteInt32(d.frameRate);
        writer.WriteInt32(EmitterDefinition::kPfx1RealCount);
        writer.WriteFloat(d.lifetime);
        for (float r : d.initialRotation) {
            writer.WriteFloat(r);
        }
        writer.WriteInt32(EmitterCurveIndex::kCount);
        // Curves carry no name or index in the file, so their place in the array is what
        // identifies them. Each one is written as range, scale, point count and then the points.
        for (const EffectSourceCurve& curve : emitter.curves) {
            writer.WriteFloat(curve.range);
            writer.WriteFloat(curve.scale);
            writer.WriteInt32(static_cast<int32_t>(curve.points.size()));
            for (const EmitterCurve::Point& p : curve.points) {
                writer.WriteFloat(p.x);
                writer.WriteFloat(p.y);
            }
        }
    }
}

} // namespace GAME
