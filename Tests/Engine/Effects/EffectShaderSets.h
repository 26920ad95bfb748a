// Hand-laid shader sets (".ssh") and textures for drawing effects on the device in tests: one
// pass named "normal" over the effect programs of Content/Shaders, taking the two parameters
// every effect shader set takes ("objectToScreenMatrix" and "baseTexture").
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Tests/Support/ByteBuilder.h"

#include <string>

namespace GAME::Testing {

struct EffectSetLayout {
    std::string family;
    std::string vertexProgram;
    std::string pixelProgram;
    uint32_t layer = 10000;
    BlendFactor source = BlendFactor::One;
    BlendFactor destination = BlendFactor::One;
};

inline std::string EffectShaderSet(const EffectSetLayout& layout) {
    Bytes block;
    // Parameters: the matrix and the texture.
    block.U32(0).U32(0).U32(2);
    block.Str("objectToScreenMatrix").U32(4).U32(1).U32(0).U32(0).U32(0).U32(0);
    block.Str("baseTexture").U32(7).U32(1).U32(0).U32(0).U32(0).U32(0);
    // Values: the two programs, then the render states.
    const auto program = [&](uint32_t type, const std::string& name, bool withMatrix) {
        block.U32(type).U32(withMatrix ? 1 : 0);
        if (withMatrix) {
            block.U32(1).U32(4).U32(0).U32(0);
        }
        block.U32(0).Str(layout.family).Str("").Str(name).U32(0);
    };
    block.U32(1).U32(0).U32(7);
    program(5, layout.vertexProgram, true);
    program(6, layout.pixelProgram, false);
    const uint32_t states[5] = {static_cast<uint32_t>(layout.source), static_cast<uint32_t>(layout.destination),
                                static_cast<uint32_t>(CompareFunc::Always), 0u, 0u};
    for (uint32_t v : states) {
        block.U32(0).U32(v);
    }
    // One pass: programs, blend, no depth test or writes, no culling, the texture on stage 0.
    block.U32(2).U32(0).U32(1);
    block.Str("normal").U32(layout.layer).U32(1).U32(8);
    const uint32_t entries[8][4] = {{1, 0, 1, 0}, {2, 0, 1, 1}, {3, 0, 1, 2},  {4, 0, 1, 3},
                                    {5, 0, 1, 4}, {9, 0, 1, 5}, {18, 0, 1, 6}, {0, 0, 0, 1}};
    for (const auto& e : entries) {
        block.U32(e[0]).U32(e[1]).U32(e[2]).U32(e[3]);
    }
    Bytes file;
    file.Raw({'S', 'S', 'H', 4}).Str("GeForce4").U32(static_cast<uint32_t>(block.Size())).Raw(block.data);
    return file.AsString();
}

/// A 4 x 4 uncompressed 32-bit DDS image of one colour.
inline std::string SolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Bytes s;
    s.Raw({'D', 'D', 'S', ' '}).U32(124).U32(0x1 | 0x2 | 0x4 | 0x1000 | 0x8).U32(4).U32(4).U32(16).U32(0).U32(0);
    for (int i = 0; i < 11; ++i) {
        s.U32(0);
    }
    s.U32(32).U32(0x41).U32(0).U32(32).U32(0x00ff0000).U32(0x0000ff00).U32(0x000000ff).U32(0xff000000);
    s.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
    for (int i = 0; i < 16; ++i) {
        s.U8(b).U8(g).U8(r).U8(a);
    }
    return s.AsString();
}

} // namespace GAME::Testing
