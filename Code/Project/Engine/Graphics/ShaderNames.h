// Name tables of the device's shaders: families with custom shaders, vertex and fragment program
// names, and the shader constants by index. Any thread (the tables are constant).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace GAME {

/// Public constants 0-66 are set by name; 67-104 are derived names of custom shaders.
inline constexpr int kUniform_public = 67;
inline constexpr int kUniform_max = 105;
inline constexpr int kFragment_max = 21;
inline constexpr int kFamily_max = 31;

/// The families the custom-constant rules know by name.
inline constexpr int kFamily_NoiseTextureGen = 10;
inline constexpr int kFamily_Ripple = 17;
inline constexpr int kFamily_Standard = 18;
inline constexpr int kFamily_TerrainLowQuality = 24;
inline constexpr int kFamily_WaterBasic = 26;
inline constexpr int kFamily_WaterEffect = 27;
inline constexpr int kFamily_Waterfall = 28;

/// The shader constants by index: the public ones first, then the derived names of custom shaders.
/// The custom-constant rules name the derived constants by these places, so the order stays.
inline constexpr std::array<std::string_view, kUniform_max> kShaderConstantNames{
    "objectToRegionMatrix", "objectToScreenMatrix", "rate", "upVector", "fogColor", "objectToWorldMatrix",
    "regionToSceneOffset", "fresnelAmount", "worldToObjectMatrix", "opacity", "maxScale", "textureDirection",
    "invBlockSize", "depthParams", "worldToShadowMatrix", "dissolveColor", "level", "transparencyHeight", "minScale",
    "lightColor", "lightDirection", "waterColor", "textureOffset", "opaqueColor", "waveColor", "offset", "textureScale",
    "diffuseColor", "depthFogParams", "lightMaxDistance", "dstFactor", "transparencyValue", "lightPosition",
    "boneMatrix", "dissolveValue", "lightShadowIntensity", "blendDstFactor", "specularPower", "blendFactor",
    "xAlphaScrollSpeed", "bladeHeight", "xColorScrollSpeed", "yAlphaScrollSpeed", "shadowBias", "yColorScrollSpeed",
    "groundAmbientColor", "shadowBluriness", "specularColor", "noiseOffset", "scrollRate", "scrollRate1", "scrollRate2",
    "noiseScale", "sampleWeight", "sampleOffset", "heightFogParams", "skyAmbientColor", "smoothness", "srcFactor",
    "surfaceParams", "alphaValue", "alphaMaskFactor", "ClipPlane", "surfaceNormal", "time", "color", "cameraOrigin",
    // Derived names of custom shaders.
    "_alphaFactor", "_scaleFactor", "_alphaPass2", "_alphaMaskFactor", "_blendedLight", "_diffuseAlpha", "_boneMatrix",
    "_waterToWorldMatrix", "_waterGroundColor", "_waterSkyColor", "_waterScrollRate", "_waterScrollRates",
    "_waterRippleColor", "_diffuseColor", "_objectToWorldMatrix_3x1", "_objectToWorldMatrix_3x3",
    "_objectToWorldMatrix_3x4", "_foliageDisplacement", "_objectToRegionMatrix_3x3", "_objectToRegionMatrix_3x4",
    "_objectToSceneMatrix", "_objectToSceneToShadowMatrix", "_objectToWorldToShadowMatrix", "_shadowBias",
    "_groundShadowColor", "_skyShadowColor", "_textureScale", "_lightMaxDistance", "_scrollRate", "_scrollSpeed",
    "_noiseScale", "_level", "_blendFactor", "_depthParams", "_waveColor", "_surfaceParams", "_transparencyValue",
    "_waterOpaqueColor"};

/// The index of a constant name in the table, or -1; also at compile time, where code that names a
/// constant by its place takes that place from here.
constexpr int ShaderConstantIndex(std::string_view name) {
    for (size_t i = 0; i < kShaderConstantNames.size(); ++i) {
        if (kShaderConstantNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// A constant the device sets itself during its state commit. The register is the one the desktop
/// shaders gave it; the write combiner goes by the name.
struct DeviceShaderConstant {
    int32_t shaderRegister;
    std::string_view name;
};

/// The user clip plane, one float4, while a clip plane is enabled.
inline constexpr DeviceShaderConstant kClipPlaneConstant{134, "ClipPlane"};
/// The alpha-test reference, one float, while the alpha test is enabled.
inline constexpr DeviceShaderConstant kAlphaValueConstant{137, "alphaValue"};
static_assert(ShaderConstantIndex(kClipPlaneConstant.name) >= 0 && ShaderConstantIndex(kAlphaValueConstant.name) >= 0,
              "the device's own constants must be known to the name table");

/// The index of a shader family that has custom shaders, or -1.
int shaders_family2index(std::string_view family);
/// The index of a vertex program name, or -1.
int shaders_vertex2index(std::string_view name);
/// The index of a fragment program name, or -1. The first letter is compared in lower case.
int shaders_fragment2index(std::string_view name);
/// The fragment program name of an index, or "".
std::string_view shaders_index2fragment(int index);
/// The index of a constant name (public or internal), or -1.
int shaders_constant2index(std::string_view name);
/// The name of an index: below 67 (below 105 with internal), else "".
std::string_view shaders_index2constant(int index, bool internal = false);

} // namespace GAME
