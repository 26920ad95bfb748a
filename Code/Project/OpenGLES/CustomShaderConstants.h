// The custom GLSL shaders were written for the phone and do not take the renderer's constants as
// they stand: they want pre-combined colours, matrices cut down to the rows they use and animation
// phases already wrapped. When a program built from them is in use, the write combiner hands each
// changed constant of that kind to this derivation, which picks, from the program's shader family
// and its vertex and pixel shaders, the values the program needs and computes them from the
// combiner's current values. A derived value goes to the uniform named after a base constant (its
// target). Stateless; main thread only, inside the device's state commit.
#pragma once

#include "Engine/Graphics/RenderTypes.h"
#include "Engine/Graphics/ShaderNames.h"

#include <bitset>
#include <cstdint>
#include <vector>

namespace GAME {

class OpenGLESWriteCombiner;

/// The shaders of a program by their indices in the shader-name tables; -1 where a name has none.
struct CustomShaderProgram {
    int family = -1;
    int vertex = -1;
    int pixel = -1;
};

/// One computed value and where it goes.
struct DerivedConstant {
    int target = -1; ///< the base constant whose uniform receives it; -1 when it has no rule
    ConstantKind kind = ConstantKind::Float;
    int32_t count = 1;
    std::vector<float> values;
};

namespace CustomShaderConstants {

/// One bit per constant index: base constants go up unchanged, derived ones (67 and above) are
/// computed first.
using UploadSet = std::bitset<kUniform_max>;

/// Applies the rule of every handed-over constant for the program. A combination that no rule
/// covers adds nothing and is logged once per constant.
UploadSet BuildUploadSet(const std::bitset<kUniform_public>& triggers, const CustomShaderProgram& program);

/// Every derived constant some change could bring up for the program.
UploadSet DerivedOf(const CustomShaderProgram& program);

/// The value of derived constant `index` (67 to 104) from the combiner's current values.
DerivedConstant Derive(int index, const CustomShaderProgram& program, const OpenGLESWriteCombiner& values);

} // namespace CustomShaderConstants

} // namespace GAME
