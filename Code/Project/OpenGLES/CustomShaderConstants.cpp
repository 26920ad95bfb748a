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

// Base constants by their place in the shader-name table.
enum Base : int {
    kObjectToRegionMatrix = 0,
    kRate = 2,
    kObjectToWorldMatrix = 5,
    kRegionToSceneOffset = 6,
    kMaxScale = 10,
    kDepthParams = 13,
    kWorldToShadowMatrix = 14,
    kLevel = 16,
    kMinScale = 18,
    kLightColor = 19,
    kLightDirection = 20,
    kWaterColor = 21,
    kOpaqueColor = 23,
    kWaveColor = 24,
    kOffset = 25,
    kTextureScale = 26,
    kDiffuseColor = 27,
    kLightMaxDistance = 29,
    kTransparencyValue = 31,
    kBoneMatrix = 33,
    kLightShadowIntensity = 35,
    kBlendFactor = 38,
    kXAlphaScrollSpeed = 39,
    kXColorScrollSpeed = 41,
    kYAlphaScrollSpeed = 42,
    kShadowBias = 43,
    kYColorScrollSpeed = 44,
    kGroundAmbientColor = 45,
    kShadowBluriness = 46,
    kScrollRate = 49,
    kScrollRate1 = 50,
    kScrollRate2 = 51,
    kNoiseScale = 52,
    kSkyAmbientColor = 56,
    kSrcFactor = 58,
    kSurfaceParams = 59,
    kAlphaValue = 60,
    kAlphaMaskFactor = 61,
    kClipPlane = 62,
    kTime = 64,
    kCameraOrigin = 66,
};

// Pixel shaders the rules name.
constexpr int kPixel_ambientPS = 1;
constexpr int kPixel_lightDiffusePS = 12;

constexpr float kTwoPi = 6.2831855f;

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
    Rules(const CustomShaderProgram& program, UploadSet& set)
        : f_(program.family), v_(program.vertex), p_(program), set_(set) {}

    void Apply(int trigger) {
        const int f = f_;
        const int v = v_;
        switch (trigger) {
        case kObjectToRegionMatrix:
            if (f != kFamily_TerrainLowQuality) {
                return Uncovered(trigger);
            }
            if (In(v, {0, 7, 8})) {
                return Add({85});
            }
            if (v == 9) {
                return Add({88});
            }
            if (In(v, {15, 16})) {
                return Add({86});
            }
            if (v == 17) {
                return Add({87});
            }
            return Uncovered(trigger);
        case kRate:
        case kOffset:
            return f == kFamily_Ripple ? Add({67, 68}) : Uncovered(trigger);
        case kObjectToWorldMatrix:
            return ObjectToWorld(trigger);
        case kRegionToSceneOffset:
            if (f != kFamily_TerrainLowQuality) {
                return Uncovered(trigger);
            }
            if (In(v, {15, 16})) {
                return Itself(trigger);
            }
            if (v == 17) {
                return Add({87});
            }
            if (v == 9) {
                return Add({88});
            }
            return Uncovered(trigger);
        case kMaxScale:
        case kMinScale:
            return f == kFamily_Ripple ? Add({68}) : Uncovered(trigger);
        case kDepthParams:
            return Add({100});
        case kWorldToShadowMatrix:
            if (f == 7 || f == kFamily_Standard) {
                return v == 8 ? Add({89}) : Itself(trigger);
            }
            if (f == 8) {
                return;
            }
            if (f == kFamily_TerrainLowQuality && v == 9) {
                return Add({88});
            }
            return Itself(trigger);
        case kLevel:
            return Add({98});
        case kLightColor:
        case kLightDirection:
            if (f == kFamily_WaterBasic) {
                return Add({76});
            }
            if (f == kFamily_WaterEffect) {
                return Add({101});
            }
            if (f == kFamily_Waterfall) {
                return Add({104, 76});
            }
            if (f == 29 && trigger == kLightDirection) {
                return Add({79});
            }
            if (f == 30) {
                return Add({71});
            }
            return Itself(trigger);
        case kWaterColor:
            if (f == kFamily_WaterBasic) {
                return Add({75, 76});
            }
            return f == kFamily_Waterfall ? Add({76}) : Itself(trigger);
        case kOpaqueColor:
            return f == kFamily_Waterfall ? Add({104}) : Uncovered(trigger);
        case kWaveColor:
            return f == kFamily_WaterEffect ? Add({101}) : Uncovered(trigger);
        case kTextureScale:
            return f == kFamily_TerrainLowQuality && In(v, {0, 7, 8}) ? Add({93}) : Itself(trigger);
        case kDiffuseColor:
            if (f == 0) {
                return Add({80});
            }
            return f == kFamily_Standard ? Add({72}) : Itself(trigger);
        case kLightMaxDistance:
            return Add({94});
        case kTransparencyValue:
            if (f == 7) {
                return LitPixel() ? void() : Add({69});
            }
            return f == kFamily_Standard ? Add({69}) : Add({103});
        case kBoneMatrix:
            return In(f, {0, 9, kFamily_Standard, kFamily_Waterfall}) ? Add({73}) : Uncovered(trigger);
        case kLightShadowIntensity:
        case kShadowBluriness:
        case kClipPlane:
            return;
        case kBlendFactor:
            return Add({99});
        case kXAlphaScrollSpeed:
        case kXColorScrollSpeed:
        case kYAlphaScrollSpeed:
        case kYColorScrollSpeed:
            return Add({96});
        case kShadowBias:
            return f == kFamily_Standard ? Add({90}) : Uncovered(trigger);
        case kGroundAmbientColor:
            if (f == kFamily_Waterfall) {
                return;
            }
            if (f == kFamily_TerrainLowQuality) {
                if (v == 17) {
                    return;
                }
                return v == 9 ? Add({91}) : Itself(trigger);
            }
            return Itself(trigger);
        case kScrollRate:
            if (f != kFamily_Standard) {
                return Uncovered(trigger);
            }
            return v == 10 ? void() : Add({95});
        case kScrollRate1:
            if (f == kFamily_Waterfall) {
                return Add({77});
            }
            return f == kFamily_WaterEffect ? Add({78}) : Uncovered(trigger);
        case kScrollRate2:
            return f == kFamily_WaterEffect ? Add({78}) : Uncovered(trigger);
        case kNoiseScale:
            return f == kFamily_NoiseTextureGen ? Add({97}) : Uncovered(trigger);
        case kSkyAmbientColor:
            if (f == kFamily_TerrainLowQuality) {
                if (v == 17) {
                    return;
                }
                return v == 9 ? Add({92}) : Itself(trigger);
            }
            if (f == kFamily_WaterBasic || f == kFamily_Waterfall) {
                return Add({76});
            }
            if (f == kFamily_WaterEffect) {
                return Add({101});
            }
            return f == 30 ? Add({71}) : Itself(trigger);
        case kSurfaceParams:
            return f == kFamily_WaterBasic ? Add({75, 102}) : Uncovered(trigger);
        case kAlphaValue:
            return f == kFamily_Waterfall ? void() : Itself(trigger);
        case kAlphaMaskFactor:
            if (f == kFamily_Standard) {
                return Add({69});
            }
            if (f == 7) {
                return LitPixel() ? void() : Add({69});
            }
            return Uncovered(trigger);
        case kTime:
            return Time(trigger);
        case kCameraOrigin:
            return f == kFamily_WaterBasic || f == kFamily_Waterfall ? Add({74}) : Itself(trigger);
        default:
            return Uncovered(trigger);
        }
    }

private:
    void ObjectToWorld(int trigger) {
        const int f = f_;
        const int v = v_;
        switch (f) {
        case 7:
            if (In(v, {0, 16})) {
                return Add({83, 84});
            }
            if (In(v, {6, 21})) {
                return Add({84});
            }
            if (v == 8) {
                return Add({82, 84, 89});
            }
            return Uncovered(trigger);
        case 8:
            if (v == 0) {
                return;
            }
            if (v == 8) {
                return Add({82});
            }
            return v == 16 ? Add({83}) : Itself(trigger);
        case 9:
            return v == 0 ? Add({81}) : Add({83});
        case kFamily_Ripple:
            return Add({83});
        case kFamily_Standard:
            return v == 8 ? Add({82, 89}) : Add({83});
        case kFamily_WaterBasic:
        case kFamily_Waterfall:
            return Add({74});
        default:
            return Itself(trigger);
        }
    }

    void Time(int trigger) {
        const int f = f_;
        const int v = v_;
        switch (f) {
        case 0:
            return Add({96});
        case 5:
            return;
        case 7:
            return In(v, {0, 6, 8, 16, 21}) ? Add({84}) : Uncovered(trigger);
        case kFamily_Ripple:
            return Add({67, 68});
        case kFamily_Standard:
            return v == 10 ? Itself(trigger) : Add({95});
        case kFamily_WaterEffect:
            return Add({78});
        case kFamily_Waterfall:
            return Add({77});
        default:
            return Itself(trigger);
        }
    }

    bool LitPixel() const { return p_.pixel == kPixel_ambientPS || p_.pixel == kPixel_lightDiffusePS; }
    void Itself(int trigger) { set_.set(static_cast<size_t>(trigger)); }
    void Add(std::initializer_list<int> derived) {
        for (int d : derived) {
            set_.set(static_cast<size_t>(d));
        }
    }
    void Uncovered(int trigger) const {
        // Once per constant: a shader set that makes such a program makes it at every draw.
        static std::array<std::atomic<bool>, kUniform_public> reported{};
        if (!reported[static_cast<size_t>(trigger)].exchange(true)) {
            Log(LogLevel::Detail, "Custom shader family %d (vertex shader %d) has no use for \"%s\"", f_, v_,
                shaders_index2constant(trigger));
        }
    }

    int f_;
    int v_;
    const CustomShaderProgram& p_;
    UploadSet& set_;
};

/// v minus v truncated toward zero.
float Frac(float v) {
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
        const float* v = combiner_.GetValue(constant);
        return v != nullptr ? v[i] : 0.0f;
    }
    int32_t Count(int constant) const { return combiner_.GetCount(constant); }

private:
    const OpenGLESWriteCombiner& combiner_;
};

/// The colour of a surface lit by the sky and the light's height: sky + light x direction.y.
std::array<float, 3> SkyLit(const Values& v, int ambient) {
    const float height = v(kLightDirection, 1);
    return {v(ambient, 0) + v(kLightColor, 0) * height, v(ambient, 1) + v(kLightColor, 1) * height,
            v(ambient, 2) + v(kLightColor, 2) * height};
}

/// E of the ripple: the wrapped phase offset + time x rate.
float RipplePhase(const Values& v) {
    return Frac(v(kOffset) + v(kTime) * v(kRate));
}

/// K x S x M, each 4 x 4 in stored order (element of row r, column c at 4r + c); K halves row 2.
std::vector<float> ShadowProduct(const Values& v, const std::array<float, 16>& m) {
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
    return {m[0], m[1], m[2], m[4], m[5], m[6], m[8], m[9], m[10], m[3], m[7], m[11]};
}

} // namespace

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

DerivedConstant Derive(int index, const CustomShaderProgram& program, const OpenGLESWriteCombiner& combiner) {
    const Values v(combiner);
    DerivedConstant d;
    auto result = [&d](int target, K kind, int32_t count, std::vector<float> values) {
        d.target = target;
        d.kind = kind;
        d.count = count;
        d.values = std::move(values);
        return d;
    };
    switch (index) {
    case 67: {
        const float e = RipplePhase(v);
        return result(kMaxScale, K::Float, 1, {0.5f - 0.5f * e * e});
    }
    case 68: {
        const float e = RipplePhase(v);
        return result(kMinScale, K::Float, 1, {e * v(kMaxScale) + (1.0f - e) * v(kMinScale)});
    }
    case 69: {
        const float a = v(kAlphaMaskFactor, 3);
        return result(kSrcFactor, K::Float, 1, {v(kTransparencyValue, 3) * a + v(kTransparencyValue, 2) * (1.0f - a)});
    }
    case 71: {
        const std::array<float, 3> lit = SkyLit(v, kSkyAmbientColor);
        return result(kLightColor, K::Float3, 1, {Clamp01(lit[0]), Clamp01(lit[1]), Clamp01(lit[2])});
    }
    case 72:
        return result(kDiffuseColor, K::Float, 1, {v(kDiffuseColor, 3)});
    case 73: {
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
    case 74: {
        const std::array<float, 16> w = Matrix(v, kObjectToWorldMatrix);
        return result(kObjectToWorldMatrix, K::Float3, 4,
                      {w[0], w[1], w[2], -w[4], -w[5], -w[6], -w[8], -w[9], -w[10], w[3] - v(kCameraOrigin, 0),
                       v(kCameraOrigin, 1) - w[7], v(kCameraOrigin, 2) - w[11]});
    }
    case 75: {
        const float s = 1.0f - Clamp01(v(kSurfaceParams, 2));
        return result(kGroundAmbientColor, K::Float3, 1,
                      {s * v(kWaterColor, 0), s * v(kWaterColor, 1), s * v(kWaterColor, 2)});
    }
    case 76: {
        const float s = program.family == kFamily_Waterfall ? 1.0f : Clamp01(v(kSurfaceParams, 2));
        const std::array<float, 3> lit = SkyLit(v, kSkyAmbientColor);
        return result(kSkyAmbientColor, K::Float3, 1,
                      {v(kWaterColor, 0) * s * lit[0], v(kWaterColor, 1) * s * lit[1], v(kWaterColor, 2) * s * lit[2]});
    }
    case 77:
        return result(kScrollRate1, K::Float2, 1,
                      {Frac(v(kScrollRate1, 0) * v(kTime)), Frac(v(kScrollRate1, 1) * v(kTime))});
    case 78:
        return result(kScrollRate1, K::Float4Array, 1,
                      {Frac(v(kScrollRate1, 0) * v(kTime)), Frac(v(kScrollRate1, 1) * v(kTime)),
                       Frac(v(kScrollRate2, 0) * v(kTime)), Frac(v(kScrollRate2, 1) * v(kTime))});
    case 79:
        return result(kLightDirection, K::Float3, 1,
                      {0.5f * v(kLightDirection, 0), 0.5f * v(kLightDirection, 1), 0.5f * v(kLightDirection, 2)});
    case 80: {
        const float a = v(kDiffuseColor, 3);
        return result(kDiffuseColor, K::Float4Array, 1,
                      {v(kDiffuseColor, 0) + a, v(kDiffuseColor, 1) + a, v(kDiffuseColor, 2) + a, 1.0f});
    }
    case 81:
        return result(kObjectToWorldMatrix, K::Float3, 1,
                      {v(kObjectToWorldMatrix, 4), v(kObjectToWorldMatrix, 5), v(kObjectToWorldMatrix, 6)});
    case 82: {
        const std::array<float, 16> w = Matrix(v, kObjectToWorldMatrix);
        return result(kObjectToWorldMatrix, K::Matrix3x3, 1, {w[0], w[1], w[2], w[4], w[5], w[6], w[8], w[9], w[10]});
    }
    case 83:
        return result(kObjectToWorldMatrix, K::Float3, 4, Rows3x4(Matrix(v, kObjectToWorldMatrix)));
    case 84: {
        const std::array<float, 16> w = Matrix(v, kObjectToWorldMatrix);
        const float t = v(kTime);
        return result(kTime, K::Float3, 3,
                      {w[0], w[1], w[2], w[8], w[9], w[10], std::fmod(t + w[3], kTwoPi), w[7],
                       std::fmod(w[11] + 0.5f + t, kTwoPi)});
    }
    case 85: {
        const std::array<float, 16> r = Matrix(v, kObjectToRegionMatrix);
        return result(kObjectToRegionMatrix, K::Float3, 3,
                      {0.1f * r[0], 0.1f * r[1], 0.1f * r[2], 0.1f * r[8], 0.1f * r[9], 0.1f * r[10], 0.1f * r[3], 0.0f,
                       0.1f * r[11]});
    }
    case 86:
        return result(kObjectToRegionMatrix, K::Float3, 4, Rows3x4(Matrix(v, kObjectToRegionMatrix)));
    case 87: {
        std::vector<float> out = Rows3x4(Matrix(v, kObjectToRegionMatrix));
        for (int i = 0; i < 3; ++i) {
            out[static_cast<size_t>(9 + i)] += v(kRegionToSceneOffset, i);
        }
        return result(kObjectToRegionMatrix, K::Float3, 4, std::move(out));
    }
    case 88: {
        std::array<float, 16> o = Matrix(v, kObjectToRegionMatrix);
        o[3] += v(kRegionToSceneOffset, 0);
        o[7] += v(kRegionToSceneOffset, 1);
        o[11] += v(kRegionToSceneOffset, 2);
        return result(kWorldToShadowMatrix, K::Matrix4x4, 1, ShadowProduct(v, o));
    }
    case 89:
        return result(kWorldToShadowMatrix, K::Matrix4x4, 1, ShadowProduct(v, Matrix(v, kObjectToWorldMatrix)));
    case 90:
        return result(kShadowBias, K::Float, 1, {0.5f - 0.5f * v(kShadowBias)});
    case 91:
        return result(
            kGroundAmbientColor, K::Float3, 1,
            {v(kGroundAmbientColor, 0) / 6.0f, v(kGroundAmbientColor, 1) / 6.0f, v(kGroundAmbientColor, 2) / 6.0f});
    case 92:
        return result(kSkyAmbientColor, K::Float3, 1,
                      {v(kSkyAmbientColor, 0) / 6.0f, v(kSkyAmbientColor, 1) / 6.0f, v(kSkyAmbientColor, 2) / 6.0f});
    case 93:
        return result(kTextureScale, K::Float2, 1, {10.0f * v(kTextureScale, 0), 10.0f * v(kTextureScale, 1)});
    case 94:
        return result(kLightMaxDistance, K::Float, 1, {1.0f / v(kLightMaxDistance)});
    case 95:
        return result(kScrollRate, K::Float2, 1,
                      {Frac(v(kScrollRate, 0) * v(kTime)), Frac(v(kScrollRate, 1) * v(kTime))});
    case 96: {
        std::vector<float> out;
        for (int speed : {kXColorScrollSpeed, kYColorScrollSpeed, kXAlphaScrollSpeed, kYAlphaScrollSpeed}) {
            const auto steps = static_cast<int32_t>(std::trunc(v(speed) * 1024.0f * v(kTime)));
            out.push_back(static_cast<float>(steps & 1023) / 1024.0f);
        }
        return result(kXAlphaScrollSpeed, K::Float4Array, 1, std::move(out));
    }
    case 97:
        return result(kNoiseScale, K::Float2, 1, {v(kNoiseScale, 0), v(kNoiseScale, 1)});
    case 98:
        return result(kLevel, K::Float2, 1, {v(kLevel, 2), v(kLevel, 3)});
    case 99:
        return result(kBlendFactor, K::Float2, 1, {v(kBlendFactor, 2), v(kBlendFactor, 3)});
    case 100: {
        const float range = std::max(v(kDepthParams, 1) - v(kDepthParams, 0), 1.0f);
        return result(kDepthParams, K::Float4Array, 1,
                      {v(kDepthParams, 0), 1.0f / range, v(kDepthParams, 2), v(kDepthParams, 3)});
    }
    case 101: {
        const std::array<float, 3> lit = SkyLit(v, kSkyAmbientColor);
        return result(kWaveColor, K::Float3, 1,
                      {Clamp01(2.0f * lit[0]) * v(kWaveColor, 0), Clamp01(2.0f * lit[1]) * v(kWaveColor, 1),
                       Clamp01(2.0f * lit[2]) * v(kWaveColor, 2)});
    }
    case 102:
        return result(kSurfaceParams, K::Float, 1, {v(kSurfaceParams, 0)});
    case 103:
        return result(
            kTransparencyValue, K::Float4Array, 1,
            {v(kTransparencyValue, 0), v(kTransparencyValue, 1), v(kTransparencyValue, 2), v(kTransparencyValue, 3)});
    case 104: {
        const std::array<float, 3> lit = SkyLit(v, kGroundAmbientColor);
        return result(kOpaqueColor, K::Float3, 1,
                      {Clamp01(2.0f * lit[0]) * v(kOpaqueColor, 0), Clamp01(2.0f * lit[1]) * v(kOpaqueColor, 1),
                       Clamp01(2.0f * lit[2]) * v(kOpaqueColor, 2)});
    }
    default:
        // 70 is asked for by no rule and has no value.
        return d;
    }
}

} // namespace GAME::CustomShaderConstants
