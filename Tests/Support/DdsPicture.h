// Hand-assembled pictures in the uncompressed 32-bit DDS form the texture loader reads, for
// tests that need a texture of a known size (an item's inventory bitmap) without the content
// builder.
#pragma once

#include <cstdint>
#include <string>

namespace GAME::Testing {

/// One level of one colour, opaque.
inline std::string SolidDdsPicture(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b) {
    std::string s = "DDS ";
    const auto put = [&s](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    put(124);
    put(0x1 | 0x2 | 0x4 | 0x1000 | 0x8);
    put(height);
    put(width);
    put(width * 4);
    put(0);
    put(0);
    for (int i = 0; i < 11; ++i) {
        put(0);
    }
    put(32);
    put(0x41);
    put(0);
    put(32);
    put(0x00ff0000);
    put(0x0000ff00);
    put(0x000000ff);
    put(0xff000000);
    put(0x1000);
    for (int i = 0; i < 4; ++i) {
        put(0);
    }
    for (uint32_t i = 0; i < width * height; ++i) {
        s.push_back(static_cast<char>(b));
        s.push_back(static_cast<char>(g));
        s.push_back(static_cast<char>(r));
        s.push_back(static_cast<char>(0xff));
    }
    return s;
}

} // namespace GAME::Testing
