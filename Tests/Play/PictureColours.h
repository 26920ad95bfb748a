// Colours read back from a picture the play harness saved: for a test that checks what the
// screen shows at a point (the tunic on the hero, a bar of the HUD) without comparing whole
// pictures.
#pragma once

#include "Utility/Math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME::Testing {

/// A colour as the picture holds it, each channel 0 to 255.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

/// The mean colour of the square of the side around the point of an RGBA picture (top row
/// first); the part of the square off the picture does not count.
inline Colour MeanColour(const std::vector<uint8_t>& rgba, int width, int height, Vec2 at, int side) {
    Colour sum;
    int count = 0;
    for (int y = static_cast<int>(at.y) - side / 2; y <= static_cast<int>(at.y) + side / 2; ++y) {
        for (int x = static_cast<int>(at.x) - side / 2; x <= static_cast<int>(at.x) + side / 2; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) {
                continue;
            }
            const uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            sum.r += p[0];
            sum.g += p[1];
            sum.b += p[2];
            ++count;
        }
    }
    const auto n = static_cast<float>(count);
    return count > 0 ? Colour{sum.r / n, sum.g / n, sum.b / n} : Colour{};
}

} // namespace GAME::Testing
