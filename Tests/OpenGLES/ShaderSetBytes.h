// Shader set (.ssh) files laid out by hand, for the tests that draw through a set.
#pragma once

#include "Tests/Support/ByteBuilder.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace GAME::Testing {

/// A program value: type 5 (vertex) or 6 (pixel) with its constant bindings {constant index,
/// registers, from the value table, index}, no defines and no compiled code.
inline void PutProgram(Bytes& block, uint32_t type, const std::string& family, const std::string& name,
                       std::initializer_list<std::array<uint32_t, 4>> bindings = {}) {
    block.U32(type).U32(static_cast<uint32_t>(bindings.size()));
    for (const auto& binding : bindings) {
        for (uint32_t v : binding) {
            block.U32(v);
        }
    }
    block.U32(0).Str(family).Str("").Str(name).U32(0);
}

/// A passes section of one pass at layer 0: its entries are {kind, argument, from the value
/// table, index}.
inline void PutPass(Bytes& block, const std::string& name, std::initializer_list<std::array<uint32_t, 4>> entries) {
    block.U32(2).U32(0).U32(1).Str(name).U32(0).U32(1).U32(static_cast<uint32_t>(entries.size()));
    for (const auto& entry : entries) {
        for (uint32_t v : entry) {
            block.U32(v);
        }
    }
}

/// The file: header and one block named "GeForce4", which a GLES device takes as its own.
inline std::string ShaderSetFile(const Bytes& block) {
    Bytes file;
    file.U8('S').U8('S').U8('H').U8(4).Str("GeForce4").U32(static_cast<uint32_t>(block.Size())).Raw(block.data);
    return file.AsString();
}

} // namespace GAME::Testing
