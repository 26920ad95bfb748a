#include "Engine/Effects/EffectDraw.h"

namespace GAME {

const EffectShaderNames& GetEffectShaderNames() {
    static const EffectShaderNames names;
    return names;
}

std::array<float, 16> MatrixRows(const Mat4& matrix) {
    std::array<float, 16> rows{};
    for (size_t r = 0; r < 4; ++r) {
        for (size_t c = 0; c < 4; ++c) {
            rows[r * 4 + c] = matrix.m[r][c];
        }
    }
    return rows;
}

OrientedBox ToOrientedBox(const AABB& box) {
    return OrientedBox(box.half, Coords::FromTranslation(box.center));
}

} // namespace GAME
