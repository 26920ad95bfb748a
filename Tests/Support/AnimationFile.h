// The bytes of a small animation file for tests that need characters to play something.
#pragma once

#include "Tests/Support/ByteBuilder.h"

#include <cstdint>
#include <string>

namespace GAME::Testing {

/// A one-bone version 2 animation of the given frames at 10 frames a second.
inline std::string AnimFile(uint32_t frames) {
    Bytes b;
    b.U8('A').U8('N').U8('M').U8(2).U32(1).U32(frames).U32(10).Str("root");
    for (uint32_t i = 0; i < frames; ++i) {
        for (float f : {0.f, 0.f, 0.f, 0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
            b.F32(f);
        }
    }
    return b.AsString();
}

} // namespace GAME::Testing
