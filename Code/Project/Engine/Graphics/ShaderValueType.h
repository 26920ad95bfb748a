// The type codes of shader parameters and values as shader set files number them. Mesh files
// store their material parameters with the same codes, so both readers and the content builder's
// writers take them from here. Constants only; any thread.
#pragma once

#include <cstdint>

namespace GAME {

/// Value types of parameters, values and pass entries, and of mesh material parameters.
enum class ShaderValueType : uint32_t {
    Int = 0,
    Bool = 1,
    String = 2,
    Matrix4x3 = 3,
    Matrix4x4 = 4,
    VertexProgram = 5,
    PixelProgram = 6,
    DeviceTexture = 7,
    Float2 = 8,
    Float3 = 9,
    Float = 10,
    Float4 = 11,
    Float3Alias = 12,
    Float4Alias = 13,
    None = 14,
    TextureResource = 15,
};

/// The floats a vector or float value holds in a file: 2, 3 or 4 for the vectors, 1 otherwise.
constexpr uint32_t ShaderValueFloatCount(ShaderValueType type) {
    switch (type) {
    case ShaderValueType::Float2:
        return 2;
    case ShaderValueType::Float3:
        return 3;
    case ShaderValueType::Float4:
        return 4;
    default:
        return 1;
    }
}

} // namespace GAME
