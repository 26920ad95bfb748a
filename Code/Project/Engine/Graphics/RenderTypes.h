// The render device's own small enumerations and value types. Callers above the device speak
// only these codes; the device translates them into the graphics library's values. Any thread.
#pragma once

#include <array>
#include <cstdint>

namespace GAME {

/// Primitive kinds of the draws; codes above 5 are refused by the draws.
enum class PrimitiveType : int32_t {
    TriangleList = 0,
    TriangleStrip = 1,
    TriangleFan = 2,
    LineList = 3,
    LineStrip = 4,
    PointList = 5,
};

/// Depth and alpha comparisons; Always switches the test off.
enum class CompareFunc : int32_t {
    Never = 0,
    Equal = 1,
    Less = 2,
    LessEqual = 3,
    Greater = 4,
    GreaterEqual = 5,
    NotEqual = 6,
    Always = 7,
};

/// Blend factors in the device's table order (4 is a second "zero").
enum class BlendFactor : int32_t {
    One = 0,
    Zero = 1,
    DestColor = 2,
    SrcColor = 3,
    Zero2 = 4,
    DestAlpha = 5,
    SrcAlpha = 6,
    InvDestAlpha = 7,
    InvSrcAlpha = 8,
    InvDestColor = 9,
    InvSrcColor = 10,
    ConstantColor = 11,
    InvConstantColor = 12,
};

enum class BlendOp : int32_t { Add = 0, Subtract = 1, ReverseSubtract = 2 };

/// 0 none; 1 culling with counter-clockwise front faces; 2 with clockwise front faces.
enum class CullMode : int32_t { None = 0, CounterClockwise = 1, Clockwise = 2 };

/// What SetSamplerState changes.
enum class SamplerState : int32_t {
    AddressU = 0,
    AddressV = 1,
    AddressW = 2,
    MinFilter = 3,
    MagFilter = 4,
    MipFilter = 5,
};

/// Values of the address sampler states (any other value wraps).
namespace AddressMode {
inline constexpr int32_t kWrap = 0;
inline constexpr int32_t kClamp = 1;
inline constexpr int32_t kClamp2 = 2;
} // namespace AddressMode

/// Values of the filter sampler states (any other value is linear).
namespace FilterMode {
inline constexpr int32_t kNone = 3;
inline constexpr int32_t kPoint = 4;
inline constexpr int32_t kLinear = 5;
} // namespace FilterMode

/// Flags of RenderDevice::Clear.
namespace ClearFlags {
inline constexpr uint32_t kColor = 0x1;
inline constexpr uint32_t kDepth = 0x20;
inline constexpr uint32_t kStencil = 0x40;
} // namespace ClearFlags

/// Texture and render-target formats. Codes 4 to 6 and 9 carry no complete format here.
enum class TextureFormat : int32_t {
    None = 0,
    RGB8 = 1,
    RGBA8 = 2,
    R8 = 3,
    Format4 = 4,
    Format5 = 5,
    Format6 = 6,
    Depth16 = 7,
    Depth24 = 8,
    DepthFloat = 9,
    RGB565 = 10,
    RGB5A1 = 11,
};

/// The shader attribute an element of a vertex declaration feeds.
enum class VertexUsage : int32_t {
    Position = 0,
    Normal = 1,
    Tangent = 2,
    Binormal = 3,
    TexCoord0 = 4,
    BlendWeights = 5,
    BlendIndices = 6,
    TexCoord1 = 7,
    TexCoord2 = 8,
    TexCoord3 = 9,
    TexCoord4 = 10,
    TexCoord5 = 11,
    TexCoord6 = 12,
    TexCoord7 = 13,
    VertexColor = 14,
    PositionT = 15,
};

enum class VertexElementType : int32_t {
    Float1 = 0,
    Float2 = 1,
    Float3 = 2,
    Float4 = 3,
    UByte4 = 4,
};

/// One component of a vertex layout. Elements carry no offsets: within a stream they follow
/// each other in declaration order.
struct VertexElement {
    int32_t stream = 0;
    VertexUsage usage = VertexUsage::Position;
    VertexElementType type = VertexElementType::Float1;

    friend constexpr bool operator==(const VertexElement&, const VertexElement&) = default;
};

/// Bytes of one element of the type: 4, 8, 12, 16, 4; a type above 4 adds nothing.
constexpr int32_t VertexElementSize(VertexElementType type) {
    switch (type) {
    case VertexElementType::Float1:
        return 4;
    case VertexElementType::Float2:
        return 8;
    case VertexElementType::Float3:
        return 12;
    case VertexElementType::Float4:
        return 16;
    case VertexElementType::UByte4:
        return 4;
    }
    return 0;
}

/// An integer rectangle of the device (viewports).
struct RenderRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend constexpr bool operator==(const RenderRect&, const RenderRect&) = default;
};

/// A float rectangle of the device (scissor, screen draws, texture areas), top-left origin.
struct RenderRectF {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

/// A colour as four floats 0..1.
struct RenderColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    friend constexpr bool operator==(const RenderColor&, const RenderColor&) = default;
};

/// What the graphics engine hands the device when it creates the primary surface or resets.
struct DeviceParameters {
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorFormat = 2;
    int32_t depthFormat = 8;
    /// Bit 0 fullscreen, bit 1 sync to refresh, bit 2 triple buffer.
    int32_t flags = 0;
    int32_t antialiasing = 0;
    friend constexpr bool operator==(const DeviceParameters&, const DeviceParameters&) = default;
};

/// Shader constant kinds, as the shader sets hand them to the device.
enum class ConstantKind : int32_t {
    Float = 0,
    Float2 = 1,
    Float3 = 2,
    Float4Array = 3,
    Matrix3x4Array = 4,
    Matrix4x4 = 5,
    Matrix3x3 = 7,
};

} // namespace GAME
