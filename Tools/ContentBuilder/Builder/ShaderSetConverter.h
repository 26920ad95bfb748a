// Shader sets: a TOML description below Content/Resource/<archive>/ named "<set>.ssh.toml",
// packed as "<set>.ssh" in the form GraphicsShader2 reads (one block, which every GL device takes).
//
//   [parameters]                      # what drawing code sets by name
//   texture = { type = "texture" }
//   sampleWeight = { type = "float", size = 8 }
//   [programs]                        # GLSL programs: Content/Shaders/<family>_<name>.vs/.ps.glsl
//   FilterPS = { stage = "pixel", family = "Filter", constants = ["sampleWeight"] }
//   [[passes]]
//   name = "normal"
//   layer = 0
//   vertexProgram = "FilterVS"
//   pixelProgram = "FilterPS"
//   textures = ["texture"]            # by stage: a texture parameter, or a texture file's name
//   srcBlend = "one"                  # a fixed state, or the name of an int parameter
//   sampler1 = { address = "clamp", filter = "point", mip = "none" }  # a stage's sampler states
//
// Fixed states take the device's names (blend factors, compare functions, cull modes) or
// numbers. A program's constants are parameters, filed under their names for the device.
// `source = "LightPS"` in a program compiles <family>_LightPS instead of the file named by the
// program's key, so that one GLSL file serves several programs with different defines. Sampler
// states: address (U and V) or addressU/V/W of "wrap" or "clamp"; filter (minification and
// magnification) or minFilter/magFilter, and mip, of "none", "point" or "linear".
#pragma once

#include "ContentBuilder.h"

#include <memory>

namespace GAME {

class GlslChecker;

/// The converter for ".ssh.toml" files; refuses unknown types, states, parameters and programs,
/// naming the line, and a program whose GLSL fails the checker (GlslCheck.h) at the file and line
/// of the error.
FileConverter MakeShaderSetConverter(std::shared_ptr<GlslChecker> checker);

} // namespace GAME
