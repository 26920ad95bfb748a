/*
 * Holds small helpers that effect drawing shares, with no state but the shader name hashes, which
 * are built on first use.
 */
#include "Engine/Effects/EffectDraw.h"

#include <algorithm>
#include <iterator>

namespace GAME {

const EffectShaderNames& GetEffectShaderNames() {
    static const EffectShaderNames names;
    return names;
}

OrientedBox ToOrientedBox(const AABB& box) {
    return OrientedBox(box.half, Coords::FromTranslation(box.center));
}

void WriteStripIndices(uint32_t* out, uint32_t pairs) {
    // Comparing q + 1 keeps 0 pairs from wrapping around. 3 pairs give 2 quads, the second being
    // 4, 5, 3, 2, 4, 3.
    for (uint32_t q = 0; q + 1 < pairs; ++q) {
        const uint32_t c = 2 * q;
        const uint32_t quad[6] = {c + 2, c + 3, c + 1, c, c + 2, c + 1};
        std::copy(std::begin(quad), std::end(quad), out + static_cast<size_t>(q) * 6);
    }
}

} // namespace GAME
