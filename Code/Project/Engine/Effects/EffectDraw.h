// What the effect renderables share when they draw: the names of the two parameters every effect
// shader set takes, and the view-projection matrix in the row order the shader sets expect.
// Main thread only.
#pragma once

#include "Utility/Hash/MD5.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Matrix.h"

#include <array>

namespace GAME {

struct EffectShaderNames {
    Md5Digest objectToScreen = HashName("objectToScreenMatrix");
    Md5Digest baseTexture = HashName("baseTexture");
};

const EffectShaderNames& GetEffectShaderNames();

/// The sixteen values of the matrix, row by row.
std::array<float, 16> MatrixRows(const Mat4& matrix);

/// The box as the scene takes it: an oriented box of the box's extents around its centre.
OrientedBox ToOrientedBox(const AABB& box);

} // namespace GAME
