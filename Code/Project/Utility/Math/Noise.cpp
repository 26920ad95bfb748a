#include "Utility/Math/Noise.h"

#include "Utility/Random/CRandom.h"

#include <array>
#include <cmath>

namespace GAME {

namespace {

struct NoiseTables {
    std::array<int, 514> permutation{};
    std::array<float, 514> gradient{};

    // Drawn from the C library's generator in its unseeded state, so the noise is the same on
    // every run.
    NoiseTables() {
        CRandom random;
        for (int i = 0; i < 256; ++i) {
            permutation[size_t(i)] = i;
            float g = float((random.Next() % 512) - 256) / 256.0f;
            if (g * g > 0.0001f) {
                g /= std::fabs(g);
            }
            gradient[size_t(i)] = g;
        }
        for (int i = 255; i > 0; --i) {
            std::swap(permutation[size_t(i)], permutation[size_t(random.Next() & 255)]);
        }
        for (size_t k = 0; k < 258; ++k) {
            permutation[256 + k] = permutation[k];
            gradient[256 + k] = gradient[k];
        }
    }
};

const NoiseTables& Tables() {
    static const NoiseTables tables;
    return tables;
}

// Built when the program starts, so no frame pays for it.
[[maybe_unused]] const NoiseTables& gTablesAtStart = Tables();

} // namespace

float Noise1(float x) {
    // Beyond 2^31 every float is a whole number, where the noise is 0 (also keeps the index
    // conversion defined).
    if (!(std::fabs(x) < 2147483648.0f)) {
        return 0.0f;
    }
    const NoiseTables& tables = Tables();
    const float floorX = std::floor(x);
    const int b = int(int64_t(floorX) & 255);
    const float r = x - floorX;
    const float s = r * r * (3.0f - 2.0f * r);
    const float u = r * tables.gradient[size_t(tables.permutation[size_t(b)])];
    const float v = (r - 1.0f) * tables.gradient[size_t(tables.permutation[size_t(b + 1)])];
    return u + s * (v - u);
}

} // namespace GAME
