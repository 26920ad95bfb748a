/*
 * Decides which constants a custom shader program needs uploaded and computes the ones folded
 * together on the CPU. BuildUploadSet runs the rules for every trigger that is set and collects a
 * set of places; base constants and derived ones share one index space, so one set holds both.
 * Derive then takes one derived place, reads the base values it needs from the write combiner, and
 * returns the result with the base constant it targets. The two halves must stay in step: a place
 * added by a rule needs a case in Derive, and each input of that case matters to the rules that
 * trigger it. No computed value is kept between calls.
 */
#include "OpenGLES/CustomShaderConstants.h"

#include "OpenGLES/OpenGLESWriteCombiner.h"
#include "Utility/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace GAME::CustomShaderConstants {

namespace {

using K = ConstantKind;

// Base constants by their place in the shader-name table, taken from the table itself.
consteval int Place(std::string_view name) {
    // The function is consteval, so reaching the throw is a compile error: a misspelt name, or one
    // from the derived part of the table, stops the build instead of giving a wrong index at run
    // time.
    const int index = ShaderConstantIndex(name);
    if (index < 0 || index >= kUniform_public) {
        throw "not a public shader constant";
    }
    return index;
}

// Unscoped with an int base, so that the places serve directly as case labels, bit numbers and
// combiner indexes. The order of the entries here has no meaning, since each value comes from the
// table; a reordered table is picked up by a rebuild.
enum Base : int {
    kObjectToRegionMatrix = Place("objectToRegionMatrix"),
    kRate = Place("rate"),
    kObjectToWorldMatrix = Place("objectToWorldMatrix"),
    kRegionToSceneOffset = Place("regionToSceneOffset"),
    kMaxScale = Place("maxScale"),
    kDepthParams = Place("depthParams"),
    kWorldToShadowMatrix = Place("worldToShadowMatrix"),
    kLevel = Place("level"),
    kMinScale = Place("minScale"),
    kLightColor = Place("lightColor"),
    kLightDirection = Place("lightDirection"),
    kWaterColor = Place("waterColor"),
    kOpaqueColor = Place("opaqueColor"),
    kWaveColor = Place("waveColor"),
    kOffset = Place("offset"),
    kTextureScale = Place("textureScale"),
    kDiffuseColor = Place("diffuseColor"),
    kLightMaxDistance = Place("lightMaxDistance"),
    kTransparencyValue = Place("transparencyValue"),
    kBoneMatrix = Place("boneMatrix"),
    kLightShadowIntensity = Place("lightShadowIntensity"),
    kBlendFactor = Place("blendFactor"),
    kXAlphaScrollSpeed = Place("xAlphaScrollSpeed"),
    kXColorScrollSpeed = Place("xColorScrollSpeed"),
    kYAlphaScrollSpeed = Place("yAlphaScrollSpeed"),
    kShadowBias = Place("shadowBias"),
    kYColorScrollSpeed = Place("yColorScrollSpeed"),
    kGroundAmbientColor = Place("groundAmbientColor"),
    kShadowBluriness = Place("shadowBluriness"),
    kScrollRate = Place("scrollRate"),
    kScrollRate1 = Place("scrollRate1"),
    kScrollRate2 = Place("scrollRate2"),
    kNoiseScale = Place("noiseScale"),
    kSkyAmbientColor = Place("skyAmbientColor"),
    kSrcFactor = Place("srcFactor"),
    kSurfaceParams = Place("surfaceParams"),
    kAlphaValue = Place("alphaValue"),
    kAlphaMaskFactor = Place("alphaMaskFactor"),
    kClipPlane = Place("ClipPlane"),
    kTime = Place("time"),
    kCameraOrigin = Place("cameraOrigin"),
};

// Derived constants of custom shaders by their place in the same table.
consteval int DerivedPlace(std::string_view name) {
    // Derived places begin at kUniform_public, where the base places end, so the name of a base
    // constant fails the build here.
    const int index = ShaderConstantIndex(name);
    if (index < kUniform_public) {
        throw "not a derived shader constant";
    }
    return index;
}

// These never collide with the Base values, which all lie below kUniform_public. Several of the
// names differ from a base name by the leading underscore alone, so take care which of the two
// enums a rule uses.
enum Derived : int {
    kDerivedAlphaFactor = DerivedPlace("_alphaFactor"),
    kDerivedScaleFactor = DerivedPlace("_scaleFactor"),
    kDerivedAlphaPass2 = DerivedPlace("_alphaPass2"),
    kDerivedAlphaMaskFactor = DerivedPlace("_alphaMaskFactor"),
    kDerivedBlendedLight = DerivedPlace("_blendedLight"),
    kDerivedDiffuseAlpha = DerivedPlace("_diffuseAlpha"),
    kDerivedBoneMatrix = DerivedPlace("_boneMatrix"),
    kDerivedWaterToWorldMatrix = DerivedPlace("_waterToWorldMatrix"),
    kDerivedWaterGroundColor = DerivedPlace("_waterGroundColor"),
    kDerivedWaterSkyColor = DerivedPlace("_waterSkyColor"),
    kDerivedWaterScrollRate = DerivedPlace("_waterScrollRate"),
    kDerivedWaterScrollRates = DerivedPlace("_waterScrollRates"),
    kDerivedWaterRippleColor = DerivedPlace("_waterRippleColor"),
    kDerivedDiffuseColor = DerivedPlace("_diffuseColor"),
    kDerivedObjectToWorldMatrix3x1 = DerivedPlace("_objectToWorldMatrix_3x1"),
    kDerivedObjectToWorldMatrix3x3 = DerivedPlace("_objectToWorldMatrix_3x3"),
    kDerivedObjectToWorldMatrix3x4 = DerivedPlace("_objectToWorldMatrix_3x4"),
    kDerivedFoliageDisplacement = DerivedPlace("_foliageDisplacement"),
    kDerivedObjectToRegionMatrix3x3 = DerivedPlace("_objectToRegionMatrix_3x3"),
    kDerivedObjectToRegionMatrix3x4 = DerivedPlace("_objectToRegionMatrix_3x4"),
    kDerivedObjectToSceneMatrix = DerivedPlace("_objectToSceneMatrix"),
    kDerivedObjectToSceneToShadowMatrix = DerivedPlace("_objectToSceneToShadowMatrix"),
    kDerivedObjectToWorldToShadowMatrix = DerivedPlace("_objectToWorldToShadowMatrix"),
    kDerivedShadowBias = DerivedPlace("_shadowBias"),
    kDerivedGroundShadowColor = DerivedPlace("_groundShadowColor"),
    kDerivedSkyShadowColor = DerivedPlace("_skyShadowColor"),
    kDerivedTextureScale = DerivedPlace("_textureScale"),
    kDerivedLightMaxDistance = DerivedPlace("_lightMaxDistance"),
    kDerivedScrollRate = DerivedPlace("_scrollRate"),
    kDerivedScrollSpeed = DerivedPlace("_scrollSpeed"),
    kDerivedNoiseScale = DerivedPlace("_noiseScale"),
    kDerivedLevel = DerivedPlace("_level"),
    kDerivedBlendFactor = DerivedPlace("_blendFactor"),
    kDerivedDepthParams = DerivedPlace("_depthParams"),
    kDerivedWaveColor = DerivedPlace("_waveColor"),
    kDerivedSurfaceParams = DerivedPlace("_surfaceParams"),
    kDerivedTransparencyValue = DerivedPlace("_transparencyValue"),
    kDerivedWaterOpaqueColor = DerivedPlace("_waterOpaqueColor"),
};

// Pixel shaders the rules name.
constexpr int kPixel_ambientPS = 1;
// This and the ambient shader are the two for which LitPixel holds; in family 7 they take no
// combined alpha.
constexpr int kPixel_lightDiffusePS = 12;

// The period by which the foliage displacement wraps its two time phases.
constexpr float kTwoPi = 6.2831855f;

// A linear scan is enough: the sets passed in hold two to five shader or family numbers.
bool In(int value, std::initializer_list<int> set) {
    for (int v : set) {
        if (v == value) {
            return true;
        }
    }
    return false;
}

/// The rules in force for one program: each trigger adds itself, derived constants, nothing, or
/// (for a combination the shipped shader sets never make) is reported.
class Rules {
public:
    // Program and set are kept by reference, so both must outlive this object. Bits are only ever
    // added to the set, never cleared. Pass report as false when trying triggers that the program
    // may have no use for.
    Rules(const CustomShaderProgram& program, UploadSet& set, bool report = true)
        : f_(program.family), v_(program.vertex), p_(program), set_(set), report_(report) {}

    // The choice rests on the program's family, vertex shader and, in family 7, pixel shader,
    // never on the constants' values. Adding a place twice is harmless, so several triggers that
    // feed one derived constant ask for it once. The trigger must be a base place, because
    // Uncovered uses it to index an array of kUniform_public flags.
    void Apply(int trigger) {
        const int f = f_;
        const int v = v_;
        switch (trigger) {
        case kObjectToRegionMatrix:
            if (f != kFamily_TerrainLowQuality) {
                return Uncovered(trigger);
            }
            // The same three vertex shaders get the tenfold texture scale under kTextureScale; the
            // matrix built here is scaled by 0.1, so the two factors cancel. Change one list and
            // the other has to follow.
            if (In(v, {0, 7, 8})) {
                return Add({kDerivedObjectToRegionMatrix3x3});
            }
            if (v == 9) {
                return Add({kDerivedObjectToSceneToShadowMatrix});
            }
            if (In(v, {15, 16})) {
                return Add({kDerivedObjectToRegionMatrix3x4});
            }
            // The scene matrix has the region-to-scene offset already added, so
            // kRegionToSceneOffset asks for this same constant for vertex shader 17, and likewise
            // for the shadow product of vertex shader 9.
            if (v == 17) {
                return Add({kDerivedObjectToSceneMatrix});
            }
            return Uncovered(trigger);
        case kRate:
        case kOffset:
            // Offset, rate and time make up the ripple's phase, which enters both factors. The two
            // scales below enter the scale factor alone, so they leave the alpha factor out.
            return f == kFamily_Ripple ? Add({kDerivedAlphaFactor, kDerivedScaleFactor}) : Uncovered(trigger);
        case kObjectToWorldMatrix:
            return ObjectToWorld(trigger);
        case kRegionToSceneOffset:
            if (f != kFamily_TerrainLowQuality) {
                return Uncovered(trigger);
            }
            // Vertex shaders 15 and 16 receive the matrix without the offset, so here the offset
            // goes up as a constant of its own.
            if (In(v, {15, 16})) {
                return Itself(trigger);
            }
            if (v == 17) {
                return Add({kDerivedObjectToSceneMatrix});
            }
            if (v == 9) {
                return Add({kDerivedObjectToSceneToShadowMatrix});
            }
            return Uncovered(trigger);
        case kMaxScale:
        case kMinScale:
            return f == kFamily_Ripple ? Add({kDerivedScaleFactor}) : Uncovered(trigger);
        case kDepthParams:
            return Add({kDerivedDepthParams});
        case kWorldToShadowMatrix:
            if (f == 7 || f == kFamily_Standard) {
                // Vertex shader 8 gets the object and shadow matrices multiplied into one, which
                // is why kObjectToWorldMatrix asks for the same product. Other vertex shaders of
                // these two families get the shadow matrix as stored.
                return v == 8 ? Add({kDerivedObjectToWorldToShadowMatrix}) : Itself(trigger);
            }
            if (f == 8) {
                return;
            }
            if (f == kFamily_TerrainLowQuality && v == 9) {
                return Add({kDerivedObjectToSceneToShadowMatrix});
            }
            return Itself(trigger);
        case kLevel:
            return Add({kDerivedLevel});
        case kLightColor:
        case kLightDirection:
            // Colour and direction share their rules because SkyLit multiplies one by the height
            // of the other: a change of either alters each lit colour derived from them.
            if (f == kFamily_WaterBasic) {
                return Add({kDerivedWaterSkyColor});
            }
            if (f == kFamily_WaterEffect) {
                return Add({kDerivedWaveColor});
            }
            if (f == kFamily_Waterfall) {
                return Add({kDerivedWaterOpaqueColor, kDerivedWaterSkyColor});
            }
            // In family 29 the direction is replaced by its half, while the light colour falls
            // through and goes up unchanged.
            if (f == 29 && trigger == kLightDirection) {
                return Add({kDerivedWaterRippleColor});
            }
            if (f == 30) {
                return Add({kDerivedBlendedLight});
            }
            return Itself(trigger);
        case kWaterColor:
            if (f == kFamily_WaterBasic) {
                // The water colour is split between a ground part and a sky part by the third
                // surface parameter, so a new water colour changes both.
                return Add({kDerivedWaterGroundColor, kDerivedWaterSkyColor});
            }
            return f == kFamily_Waterfall ? Add({kDerivedWaterSkyColor}) : Itself(trigger);
        case kOpaqueColor:
            return f == kFamily_Waterfall ? Add({kDerivedWaterOpaqueColor}) : Uncovered(trigger);
        case kWaveColor:
            return f == kFamily_WaterEffect ? Add({kDerivedWaveColor}) : Uncovered(trigger);
        case kTextureScale:
            return f == kFamily_TerrainLowQuality && In(v, {0, 7, 8}) ? Add({kDerivedTextureScale}) : Itself(trigger);
        case kDiffuseColor:
            // Family 0 takes a colour with its alpha mixed in, the standard family takes the alpha
            // alone, and the rest take the constant as it is stored.
            if (f == 0) {
                return Add({kDerivedDiffuseColor});
            }
            return f == kFamily_Standard ? Add({kDerivedDiffuseAlpha}) : Itself(trigger);
        case kLightMaxDistance:
            return Add({kDerivedLightMaxDistance});
        case kTransparencyValue:
            if (f == 7) {
                // void() gives both arms of the conditional the type void, which lets the
                // no-upload case sit in the same return. The kAlphaMaskFactor rule makes the same
                // choice, as both constants feed the one combined alpha.
                return LitPixel() ? void() : Add({kDerivedAlphaPass2});
            }
            return f == kFamily_Standard ? Add({kDerivedAlphaPass2}) : Add({kDerivedTransparencyValue});
        case kBoneMatrix:
            return In(f, {0, 9, kFamily_Standard, kFamily_Waterfall}) ? Add({kDerivedBoneMatrix}) : Uncovered(trigger);
        case kLightShadowIntensity:
        case kShadowBluriness:
        case kClipPlane:
            // These three are passed over without a report for every program, unlike a combination
            // that ends in Uncovered.
            return;
        case kBlendFactor:
            return Add({kDerivedBlendFactor});
        case kXAlphaScrollSpeed:
        case kXColorScrollSpeed:
        case kYAlphaScrollSpeed:
        case kYColorScrollSpeed:
            // The four speeds travel packed in one four-float constant, so a change of any one
            // sends all four.
            return Add({kDerivedScrollSpeed});
        case kShadowBias:
            return f == kFamily_Standard ? Add({kDerivedShadowBias}) : Uncovered(trigger);
        case kGroundAmbientColor:
            if (f == kFamily_Waterfall) {
                return;
            }
            if (f == kFamily_TerrainLowQuality) {
                if (v == 17) {
                    return;
                }
                return v == 9 ? Add({kDerivedGroundShadowColor}) : Itself(trigger);
            }
            return Itself(trigger);
        case kScrollRate:
            if (f != kFamily_Standard) {
                return Uncovered(trigger);
            }
            // Vertex shader 10 takes the time itself, as the Time rules show, and gets no wrapped
            // scroll offset; the others get rate times time already multiplied.
            return v == 10 ? void() : Add({kDerivedScrollRate});
        case kScrollRate1:
            if (f == kFamily_Waterfall) {
                return Add({kDerivedWaterScrollRate});
            }
            // The water effect scrolls by two rates, packed together in one constant, so
            // kScrollRate1 and kScrollRate2 ask for the same place. The waterfall uses the first
            // rate alone.
            return f == kFamily_WaterEffect ? Add({kDerivedWaterScrollRates}) : Uncovered(trigger);
        case kScrollRate2:
            return f == kFamily_WaterEffect ? Add({kDerivedWaterScrollRates}) : Uncovered(trigger);
        case kNoiseScale:
            return f == kFamily_NoiseTextureGen ? Add({kDerivedNoiseScale}) : Uncovered(trigger);
        case kSkyAmbientColor:
            if (f == kFamily_TerrainLowQuality) {
                if (v == 17) {
                    return;
                }
                return v == 9 ? Add({kDerivedSkyShadowColor}) : Itself(trigger);
            }
            if (f == kFamily_WaterBasic || f == kFamily_Waterfall) {
                return Add({kDerivedWaterSkyColor});
            }
            if (f == kFamily_WaterEffect) {
                return Add({kDerivedWaveColor});
            }
            return f == 30 ? Add({kDerivedBlendedLight}) : Itself(trigger);
        case kSurfaceParams:
            return f == kFamily_WaterBasic ? Add({kDerivedWaterGroundColor, kDerivedSurfaceParams})
                                           : Uncovered(trigger);
        case kAlphaValue:
            return f == kFamily_Waterfall ? void() : Itself(trigger);
        case kAlphaMaskFactor:
            if (f == kFamily_Standard) {
                return Add({kDerivedAlphaPass2});
            }
            if (f == 7) {
                return LitPixel() ? void() : Add({kDerivedAlphaPass2});
            }
            return Uncovered(trigger);
        case kTime:
            return Time(trigger);
        case kCameraOrigin:
            // For these two families the camera position is already subtracted in the water
            // matrix, so a camera move means a new matrix and no separate upload.
            return f == kFamily_WaterBasic || f == kFamily_Waterfall ? Add({kDerivedWaterToWorldMatrix})
                                                                     : Itself(trigger);
        default:
            // kSrcFactor ends up here: it is the target of the combined alpha and has no rule as a
            // trigger.
            return Uncovered(trigger);
        }
    }

private:
    // Splits the object-to-world matrix by family into the parts a program needs. One trigger can
    // ask for up to three derived constants, since the same matrix also feeds the foliage
    // displacement and the shadow product.
    void ObjectToWorld(int trigger) {
        const int f = f_;
        const int v = v_;
        switch (f) {
        case 7:
            if (In(v, {0, 16})) {
                return Add({kDerivedObjectToWorldMatrix3x4, kDerivedFoliageDisplacement});
            }
            // These two vertex shaders need no separate matrix: the displacement constant already
            // carries the first and third rotation rows and the translation.
            if (In(v, {6, 21})) {
                return Add({kDerivedFoliageDisplacement});
            }
            if (v == 8) {
                return Add(
                    {kDerivedObjectToWorldMatrix3x3, kDerivedFoliageDisplacement, kDerivedObjectToWorldToShadowMatrix});
            }
            return Uncovered(trigger);
        case 8:
            if (v == 0) {
                return;
            }
            if (v == 8) {
                return Add({kDerivedObjectToWorldMatrix3x3});
            }
            return v == 16 ? Add({kDerivedObjectToWorldMatrix3x4}) : Itself(trigger);
        case 9:
            // Vertex shader 0 of family 9 needs just the second row of the matrix; the family's
            // other vertex shaders take the rotation rows and translation.
            return v == 0 ? Add({kDerivedObjectToWorldMatrix3x1}) : Add({kDerivedObjectToWorldMatrix3x4});
        case kFamily_Ripple:
            return Add({kDerivedObjectToWorldMatrix3x4});
        case kFamily_Standard:
            return v == 8 ? Add({kDerivedObjectToWorldMatrix3x3, kDerivedObjectToWorldToShadowMatrix})
                          : Add({kDerivedObjectToWorldMatrix3x4});
        case kFamily_WaterBasic:
        case kFamily_Waterfall:
            return Add({kDerivedWaterToWorldMatrix});
        default:
            return Itself(trigger);
        }
    }

    // Where a family's motion is computed on the CPU, time is not uploaded but makes the derived
    // constant that contains it due again. Families without such a constant get the time itself,
    // except family 5, which gets nothing.
    void Time(int trigger) {
        const int f = f_;
        const int v = v_;
        switch (f) {
        case 0:
            return Add({kDerivedScrollSpeed});
        case 5:
            return;
        case 7:
            return In(v, {0, 6, 8, 16, 21}) ? Add({kDerivedFoliageDisplacement}) : Uncovered(trigger);
        case kFamily_Ripple:
            return Add({kDerivedAlphaFactor, kDerivedScaleFactor});
        case kFamily_Standard:
            return v == 10 ? Itself(trigger) : Add({kDerivedScrollRate});
        case kFamily_WaterEffect:
            return Add({kDerivedWaterScrollRates});
        case kFamily_Waterfall:
            return Add({kDerivedWaterScrollRate});
        default:
            return Itself(trigger);
        }
    }

    bool LitPixel() const { return p_.pixel == kPixel_ambientPS || p_.pixel == kPixel_lightDiffusePS; }
    // Marks the base constant for upload with its stored value, with no pass through Derive.
    void Itself(int trigger) { set_.set(static_cast<size_t>(trigger)); }
    void Add(std::initializer_list<int> derived) {
        for (int d : derived) {
            set_.set(static_cast<size_t>(d));
        }
    }
    void Uncovered(int trigger) const {
        if (!report_) {
            return;
        }
        // Once per constant: a shader set that makes such a program makes it at every draw.
        static std::array<std::atomic<bool>, kUniform_public> reported{};
        // exchange returns the old flag, so even with several threads only the first caller for a
        // constant logs it. The family and vertex shader in the message are those of that first
        // program; later programs with the same constant stay silent.
        if (!reported[static_cast<size_t>(trigger)].exchange(true)) {
            Log(LogLevel::Detail, "Custom shader family %d (vertex shader %d) has no use for \"%s\"", f_, v_,
                shaders_index2constant(trigger));
        }
    }

    int f_;
    int v_;
    const CustomShaderProgram& p_;
    UploadSet& set_;
    bool report_;
};

/// v minus v truncated toward zero.
float Frac(float v) {
    // The sign is kept: 2.75 gives 0.75 and -1.25 gives -0.25, so a negative rate yields results
    // in (-1, 0].
    return v - std::trunc(v);
}

float Clamp01(float v) {
    return v <= 0.0f ? 0.0f : std::min(v, 1.0f);
}

/// Reads the combiner's current values by constant.
class Values {
public:
    explicit Values(const OpenGLESWriteCombiner& combiner) : combiner_(combiner) {}
    /// Element i of a constant's value (0 for a constant that is not stored).
    float operator()(int constant, int i = 0) const {
        // The index is the caller's duty: it must lie within the stored value, as only a missing
        // constant is caught. A missing one reads as 0, so a formula still gives a number, though
        // a missing matrix becomes all zeros and not the identity.
        const float* v = combiner_.GetValue(constant);
        return v != nullptr ? v[i] : 0.0f;
    }
    int32_t Count(int constant) const { return combiner_.GetCount(constant); }

private:
    const OpenGLESWriteCombiner& combiner_;
};

/// The colour of a surface lit by the sky and the light's height: sky + light x direction.y.
std::array<float, 3> SkyLit(const Values& v, int ambient) {
    // With ambient 0.2, light 0.5 and a direction.y of 0.8, a channel becomes 0.2 + 0.5 x 0.8 =
    // 0.6. A negative height darkens, and the sum may leave the range 0 to 1; callers that need
    // the range clamp it themselves.
    const float height = v(kLightDirection, 1);
    return {v(ambient, 0) + v(kLightColor, 0) * height, v(ambient, 1) + v(kLightColor, 1) * height,
            v(ambient, 2) + v(kLightColor, 2) * height};
}

/// E of the ripple: the wrapped phase offset + time x rate.
float RipplePhase(const Values& v) {
    // With offset 0.25, time 3 and rate 0.5 the sum is 1.75 and the phase 0.75. For non-negative
    // inputs it climbs from 0 towards 1 and starts again.
    return Frac(v(kOffset) + v(kTime) * v(kRate));
}

/// K x S x M, each 4 x 4 in stored order (element of row r, column c at 4r + c); K halves row 2.
std::vector<float> ShadowProduct(const Values& v, const std::array<float, 16>& m) {
    // S, the world-to-shadow matrix, is read from the combiner, while M comes from the caller. The
    // translation is held in elements 3, 7 and 11, so M acts on a position first and S second;
    // swapping the factors would give a different transform. Halving row 2 scales the resulting
    // depth and belongs with the remapped shadow bias.
    std::vector<float> out(16, 0.0f);
    for (int r = 0; r < 4; ++r) {
        const float scale = r == 2 ? 0.5f : 1.0f;
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += v(kWorldToShadowMatrix, 4 * r + k) * m[static_cast<size_t>(4 * k + c)];
            }
            out[static_cast<size_t>(4 * r + c)] = scale * sum;
        }
    }
    return out;
}

std::array<float, 16> Matrix(const Values& v, int constant) {
    std::array<float, 16> m{};
    for (int i = 0; i < 16; ++i) {
        m[static_cast<size_t>(i)] = v(constant, i);
    }
    return m;
}

/// The three rotation rows and the translation column of a stored 4 x 4 as four float3s.
std::vector<float> Rows3x4(const std::array<float, 16>& m) {
    // Elements 12 to 15, the last row, are dropped. The translation comes last, at positions 9 to
    // 11 of the result, and the scene matrix relies on that when it adds its offset.
    return {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10], m[3], m[7], m[11]};
}

} // namespace

// Because the rules only set bits, the order in which the triggers are visited does not affect the
// result. A program may get derived places for a trigger whose own bit stays clear.
UploadSet BuildUploadSet(const std::bitset<kUniform_public>& triggers, const CustomShaderProgram& program) {
    UploadSet set;
    Rules rules(program, set);
    for (int c = 0; c < kUniform_public; ++c) {
        if (triggers.test(static_cast<size_t>(c))) {
            rules.Apply(c);
        }
    }
    return set;
}

UploadSet DerivedOf(const CustomShaderProgram& program) {
    UploadSet set;
    // Reporting is off because every base constant is tried here, including many that this program
    // has no use for; with it on, each of those would be logged as uncovered.
    Rules rules(program, set, false);
    for (int c = 0; c < kUniform_public; ++c) {
        rules.Apply(c);
    }
    // Drops the constants that are uploaded as themselves, leaving the derived places this program
    // can ever ask for.
    for (int c = 0; c < kUniform_public; ++c) {
        set.reset(static_cast<size_t>(c));
    }
    return set;
}

// Expects a derived place. The combiner is only read, so a result that targets a base constant
// leaves that constant's stored value intact for the next call. The program matters to a single
// case, the water sky colour.
DerivedConstant Derive(int index, const CustomShaderProgram& program, const OpenGLESWriteCombiner& combiner) {
    const Values v(combiner);
    DerivedConstant d;
    // Fills d and returns a copy of it. The count is in units of the kind, not in floats: four
    // Float3 go with twelve values.
    auto result = [&d](int target, K kind, int32_t count, std::vector<float> values) {
        d.target = target;
        d.kind = kind;
        d.count = count;
        d.values = std::move(values);
        return d;
    };
    switch (index) {
    case kDerivedAlphaFactor: {
        const float e = RipplePhase(v);
        // Fades along a curve as the ripple grows: phase 0 gives 0.5, phase 0.5 gives 0.375, and
        // near 1 it approaches 0. The result targets kMaxScale, which the shader does not need as
        // such, since the scale factor has absorbed it.
        return result(kMaxScale, K::Float, 1, {0.5f - 0.5f * e * e});
    }
    case kDerivedScaleFactor: {
        const float e = RipplePhase(v);
        // Blends from the smallest scale at phase 0 to the largest as the phase nears 1. With
        // scales 1 and 3, phase 0.25 gives 0.25 x 3 + 0.75 x 1 = 1.5.
        return result(kMinScale, K::Float, 1, {e * v(kMaxScale) + (1.0f - e) * v(kMinScale)});
    }
    case kDerivedAlphaPass2: {
        const float a = v(kAlphaMaskFactor, 3);
        // The mask's alpha blends between the fourth and third transparency values. With 0.8 and
        // 0.2, an alpha of 0.25 gives 0.8 x 0.25 + 0.2 x 0.75 = 0.35.
        return result(kSrcFactor, K::Float, 1, {v(kTransparencyValue, 3) * a + v(kTransparencyValue, 2) * (1.0f - a)});
    }
    case kDerivedBlendedLight: {
        const std::array<float, 3> lit = SkyLit(v, kSkyAmbientColor);
        return result(kLightColor, K::Float3, 1, {Clamp01(lit[0]), Clamp01(lit[1]), Clamp01(lit[2])});
    }
    case kDerivedDiffuseAlpha:
        return result(kDiffuseColor, K::Float, 1, {v(kDiffuseColor, 3)});
    case kDerivedBoneMatrix: {
        // Each bone is stored as three rows of four floats, so bone 2 starts at element 24. The
        // index list moves the translation, elements 3, 7 and 11, behind the nine rotation values,
        // which makes four Float3 per bone; hence the count of 4 x bones. No bones gives an empty
        // result.
        const int32_t bones = v.Count(kBoneMatrix);
        std::vector<float> out;
        out.reserve(static_cast<size_t>(bones) * 12);
        for (int32_t b = 0; b < bones; ++b) {
            const int m = 12 * b;
            for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10, 3, 7, 11}) {
                out.push_back(v(kBoneMatrix, m + i));
            }
        }
        return result(kBoneMatrix, K::Float3, 4 * bones, std::move(out));
    }
    case kDerivedWaterToWorldMatrix: {
        const std::array<float, 16> w = Matrix(v, kObjectToWorldMatrix);
        // Subtracts the camera position and flips the second and third axes. Negating a whole row
        // also negates its translation, which is why the first reads w[3] minus camera while the
        // other two read camera minus w[7] and w[11].
        return result(kObjectToWorldMatrix, K::Float3, 4,
                      {w[0], w[1], w[2], -w[4], -w[5], -w[6], -w[8], -w[9], -w[10], w[3] - v(kCameraOrigin, 0),
                       v(kCameraOrigin, 1) - w[7], v(kCameraOrigin, 2) - w[11]});
    }
    case kDerivedWaterGroundColor: {
        // The ground share is what the sky colour's factor leaves over: a third surface parameter
        // of 0.3 gives 0.7 here and 0.3 there. The clamp keeps both shares from going negative.
        const float s = 1.0f - Clamp01(v(kSurfaceParams, 2));
        return result(kGroundAmbientColor, K::Float3, 1,
                      {s * v(kWaterColor, 0), s * v(kWaterColor, 1), s * v(kWaterColor, 2)});
    }
    case kDerivedWaterSkyColor: {
        // A waterfall has no split between ground and sky, so it takes the full lit colour and
        // does not read the surface parameters.
        const float s = program.family == kFamily_Waterfall ? 1.0f : Clamp01(v(kSurfaceParams, 2));
        const std::array<float, 3> lit = SkyLit(v, kSkyAmbientColor);
        return result(kSkyAmbientColor, K::Float3, 1,
                      {v(kWaterColor, 0) * s * lit[0], v(kWaterColor, 1) * s * lit[1], v(kWaterColor, 2) * s * lit[2]});
    }
    case kDerivedWaterScrollRate:
        // Sends the finished offset, not rate and time: rate 0.3 at time 5 gives 1.5, wrapped to
        // 0.5. Wrapping keeps the number small however long the game runs, and whole steps make no
        // difference to a repeating texture.
        return result(kScrollRate1, K::Float2, 1,
                      {Frac(v(kScrollRate1, 0) * v(kTime)), Frac(v(kScrollRate1, 1) * v(kTime))});
    case kDerivedWaterScrollRates:
        // The first pair belongs to the first rate and the second pair to the second; both go out
        // under kScrollRate1.
        return result(kScrollRate1, K::Float4Array, 1,
                      {Frac(v(kScrollRate1, 0) * v(kTime)), Frac(v(kScrollRate1, 1) * v(kTime)),
                       Frac(v(kScrollRate2, 0) * v(kTime)), Frac(v(kScrollRate2, 1) * v(kTime))});
    case kDerivedWaterRippleColor:
        return result(kLightDirection, K::Float3, 1,
                      {0.5f * v(kLightDirection, 0), 0.5f * v(kLightDirection, 1), 0.5f * v(kLightDirection, 2)});
    case kDerivedDiffuseColor: {
        const float a = v(kDiffuseColor, 3);
        // Alpha is added to each colour channel and then fixed at 1: (0.2, 0.3, 0.4, 0.5) becomes
        // (0.7, 0.8, 0.9, 1). The sums are not clamped and can exceed 1.
        return result(kDiffuseColor, K::Float4Array, 1,
                      {v(kDiffuseColor, 0) + a, v(kDiffuseColor, 1) + a, v(kDiffuseColor, 2) + a, 1.0f});
    }
    case kDerivedObjectToWorldMatrix3x1:
        return result(kObjectToWorldMatrix, K::Float3, 1,
                      {v(kObjectToWorldMatrix, 4), v(kObjectToWorldMatrix, 5), v(kObjectToWorldMatrix, 6)});
    case kDerivedObjectToWorldMatrix3x3: {
        const std::array<float, 16> w = Matrix(v, kObjectToWorldMatrix);
        return result(kObjectToWorldMatrix, K::Matrix3x3, 1, {w[0], w[1], w[2], w[4], w[5], w[6], w[8], w[9], w[10]});
    }
    case kDerivedObjectToWorldMatrix3x4:
        return result(kObjectToWorldMatrix, K::Float3, 4, Rows3x4(Matrix(v, kObjectToWorldMatrix)));
    case kDerivedFoliageDisplacement: {
        const std::array<float, 16> w = Matrix(v, kObjectToWorldMatrix);
        const float t = v(kTime);
        // Three vectors: the first rotation row, the third row, and the translation with time
        // added to x and z. They target kTime, as time is contained in them. The two phases are
        // wrapped at a full turn, which a sine would not notice: time 10 with x at 3 gives 13,
        // wrapped to about 0.43. The height w[7] is a position, not a phase, and stays as it is.
        return result(kTime, K::Float3, 3,
                      {w[0], w[1], w[2], w[8], w[9], w[10], std::fmod(t + w[3], kTwoPi), w[7],
                       std::fmod(w[11] + 0.5f + t, kTwoPi)});
    }
    case kDerivedObjectToRegionMatrix3x3: {
        const std::array<float, 16> r = Matrix(v, kObjectToRegionMatrix);
        // Despite the 3x3 in the name this holds rows 0 and 2 and the x and z of the translation,
        // all times 0.1; the second row and the height are left out, with 0 in the height's place.
        return result(kObjectToRegionMatrix, K::Float3, 3,
                      {0.1f * r[0], 0.1f * r[1], 0.1f * r[2], 0.1f * r[8], 0.1f * r[9], 0.1f * r[10], 0.1f * r[3], 0.0f,
                       0.1f * r[11]});
    }
    case kDerivedObjectToRegionMatrix3x4:
        return result(kObjectToRegionMatrix, K::Float3, 4, Rows3x4(Matrix(v, kObjectToRegionMatrix)));
    case kDerivedObjectToSceneMatrix: {
        std::vector<float> out = Rows3x4(Matrix(v, kObjectToRegionMatrix));
        for (int i = 0; i < 3; ++i) {
            // Adding the offset to the translation is enough, as moving an object from region to
            // scene is a plain shift that leaves its rotation alone.
            out[static_cast<size_t>(9 + i)] += v(kRegionToSceneOffset, i);
        }
        return result(kObjectToRegionMatrix, K::Float3, 4, std::move(out));
    }
    case kDerivedObjectToSceneToShadowMatrix: {
        std::array<float, 16> o = Matrix(v, kObjectToRegionMatrix);
        // The offset has to go into the translation before the multiplication, so that the shadow
        // matrix is applied to scene positions and not to region ones.
        o[3] += v(kRegionToSceneOffset, 0);
        o[7] += v(kRegionToSceneOffset, 1);
        o[11] += v(kRegionToSceneOffset, 2);
        return result(kWorldToShadowMatrix, K::Matrix4x4, 1, ShadowProduct(v, o));
    }
    case kDerivedObjectToWorldToShadowMatrix:
        return result(kWorldToShadowMatrix, K::Matrix4x4, 1, ShadowProduct(v, Matrix(v, kObjectToWorldMatrix)));
    case kDerivedShadowBias:
        // Fits the halved depth row of the shadow products: 0.5 x z plus this value equals 0.5 x
        // (z - bias) + 0.5, which takes depths from -1..1 to 0..1 with the bias subtracted. A bias
        // of 0.01 gives 0.495.
        return result(kShadowBias, K::Float, 1, {0.5f - 0.5f * v(kShadowBias)});
    case kDerivedGroundShadowColor:
        // One sixth of the ambient light, so 0.6 becomes 0.1. The sky shadow colour uses the same
        // divisor; keep the two alike or the balance of ground and sky light shifts.
        return result(
            kGroundAmbientColor, K::Float3, 1,
            {v(kGroundAmbientColor, 0) / 6.0f, v(kGroundAmbientColor, 1) / 6.0f, v(kGroundAmbientColor, 2) / 6.0f});
    case kDerivedSkyShadowColor:
        return result(kSkyAmbientColor, K::Float3, 1,
                      {v(kSkyAmbientColor, 0) / 6.0f, v(kSkyAmbientColor, 1) / 6.0f, v(kSkyAmbientColor, 2) / 6.0f});
    case kDerivedTextureScale:
        // Undoes the 0.1 of the object-to-region matrix sent to the same vertex shaders.
        return result(kTextureScale, K::Float2, 1, {10.0f * v(kTextureScale, 0), 10.0f * v(kTextureScale, 1)});
    case kDerivedLightMaxDistance:
        return result(kLightMaxDistance, K::Float, 1, {1.0f / v(kLightMaxDistance)});
    case kDerivedScrollRate:
        return result(kScrollRate, K::Float2, 1,
                      {Frac(v(kScrollRate, 0) * v(kTime)), Frac(v(kScrollRate, 1) * v(kTime))});
    case kDerivedScrollSpeed: {
        std::vector<float> out;
        for (int speed : {kXColorScrollSpeed, kYColorScrollSpeed, kXAlphaScrollSpeed, kYAlphaScrollSpeed}) {
            // Scrolls in steps of 1/1024: speed 0.5 at time 2.5 gives 1280 steps, masked to 256,
            // hence 0.25. Unlike Frac, the mask brings negative steps into 0 to 1023 too: -256
            // becomes 768, or 0.75.
            const auto steps = static_cast<int32_t>(std::trunc(v(speed) * 1024.0f * v(kTime)));
            out.push_back(static_cast<float>(steps & 1023) / 1024.0f);
        }
        return result(kXAlphaScrollSpeed, K::Float4Array, 1, std::move(out));
    }
    case kDerivedNoiseScale:
        return result(kNoiseScale, K::Float2, 1, {v(kNoiseScale, 0), v(kNoiseScale, 1)});
    case kDerivedLevel:
        // Only the last two stored elements are sent, as in the blend factor below, so the shader
        // finds them as x and y.
        return result(kLevel, K::Float2, 1, {v(kLevel, 2), v(kLevel, 3)});
    case kDerivedBlendFactor:
        return result(kBlendFactor, K::Float2, 1, {v(kBlendFactor, 2), v(kBlendFactor, 3)});
    case kDerivedDepthParams: {
        // Sends the inverse of the distance between the first two values: 10 and 60 give 0.02. The
        // floor of 1 covers equal or reversed bounds, where the division would otherwise hit zero
        // or turn negative.
        const float range = std::max(v(kDepthParams, 1) - v(kDepthParams, 0), 1.0f);
        return result(kDepthParams, K::Float4Array, 1,
                      {v(kDepthParams, 0), 1.0f / range, v(kDepthParams, 2), v(kDepthParams, 3)});
    }
    case kDerivedWaveColor: {
        // The light is doubled before the clamp, so a lit value of 0.4 gives 0.8 and anything from
        // 0.5 up gives the full wave colour, never more than that.
        const std::array<float, 3> lit = SkyLit(v, kSkyAmbientColor);
        return result(kWaveColor, K::Float3, 1,
                      {Clamp01(2.0f * lit[0]) * v(kWaveColor, 0), Clamp01(2.0f * lit[1]) * v(kWaveColor, 1),
                       Clamp01(2.0f * lit[2]) * v(kWaveColor, 2)});
    }
    case kDerivedSurfaceParams:
        // Just the first element goes to the shader; the third has already been worked into the
        // water colours.
        return result(kSurfaceParams, K::Float, 1, {v(kSurfaceParams, 0)});
    case kDerivedTransparencyValue:
        return result(
            kTransparencyValue, K::Float4Array, 1,
            {v(kTransparencyValue, 0), v(kTransparencyValue, 1), v(kTransparencyValue, 2), v(kTransparencyValue, 3)});
    case kDerivedWaterOpaqueColor: {
        // Built like the wave colour, but starting from the ground ambient light instead of the
        // sky's.
        const std::array<float, 3> lit = SkyLit(v, kGroundAmbientColor);
        return result(kOpaqueColor, K::Float3, 1,
                      {Clamp01(2.0f * lit[0]) * v(kOpaqueColor, 0), Clamp01(2.0f * lit[1]) * v(kOpaqueColor, 1),
                       Clamp01(2.0f * lit[2]) * v(kOpaqueColor, 2)});
    }
    default:
        // The derived alpha-mask factor is asked for by no rule and has no value.
        return d;
    }
}

} // namespace GAME::CustomShaderConstants
