// Name tables of the device's shaders: families with custom shaders, vertex and fragment program
// names, and the shader constants by index. Any thread (the tables are constant).
#pragma once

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
