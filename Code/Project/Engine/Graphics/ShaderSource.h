// The GLSL text of one shader stage, put together from the files of the Shaders folder the way the
// render device compiles it: the standard prefix files and the stage's own file, or a family's
// custom file, and then the lines the device writes before it (precision guards, the alpha-test
// variant, the shader set's defines). The render device and the content builder's shader check
// both assemble through here, so the builder checks exactly the text the game compiles.
//
// Pure text work with no GL and no state; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

enum class ShaderStage : uint8_t { Vertex, Pixel };

/// The alpha test has no fixed-function counterpart on the device: pixel stages compile in three
/// variants. Vertex stages only ever use None.
enum class AlphaTestVariant : int32_t { None = 0, Greater = 1, Less = 2 };

inline constexpr std::array<AlphaTestVariant, 3> kAlphaTestVariants{AlphaTestVariant::None, AlphaTestVariant::Greater,
                                                                    AlphaTestVariant::Less};

/// Every assembled or compiled source, terminator included, stays below this many bytes; the device
/// compiles no longer one.
inline constexpr size_t SHADER_STRING_MAX = 32768;

/// The family of the programs the device makes for itself (its built-in pairs and the font's).
inline constexpr std::string_view kDeviceShaderFamily = "OpenGLDevice";

struct ShaderProgramName {
    std::string_view name;
    ShaderStage stage;
};

/// The device's built-in programs, vertex and pixel stage of each pair in turn.
inline constexpr std::array<ShaderProgramName, 8> kDeviceBuiltInPrograms{{
    {"PositionColorVS", ShaderStage::Vertex},
    {"PositionColorPS", ShaderStage::Pixel},
    {"PositionColorTex1VS", ShaderStage::Vertex},
    {"PositionColorTex1PS", ShaderStage::Pixel},
    {"PositionColorTex2VS", ShaderStage::Vertex},
    {"PositionColorTex2PS", ShaderStage::Pixel},
    {"YCbCrVS", ShaderStage::Vertex},
    {"YCbCrPS", ShaderStage::Pixel},
}};
/// The programs of the device's fonts.
inline constexpr ShaderProgramName kDeviceFontVertexProgram{"FontVS", ShaderStage::Vertex};
inline constexpr ShaderProgramName kDeviceFontPixelProgram{"FontPS", ShaderStage::Pixel};

/// Reads a file of the resources by its path below the resource folder ("Shaders/Define.glsl");
/// nothing when it cannot be read whole.
using ShaderFileReader = std::function<std::optional<std::string>(const std::string& path)>;

/// A stage's source text and where each file's text begins in it, so that a compiler's line can
/// be traced to the file it came from.
struct AssembledShader {
    struct Part {
        /// Below the resource folder ("Shaders/Global.glsl").
        std::string path;
        /// The line of the text on which the file's first line stands, from 1.
        int firstLine = 1;
    };

    std::string fileName;
    std::string text;
    /// The text came from the family's custom folder.
    bool custom = false;
    /// The files the text was put together from, in order; a file that could not be read is absent.
    std::vector<Part> parts;

    /// The file and its line of a line of `text`; nothing for a line that no file gave.
    [[nodiscard]] std::optional<std::pair<std::string, int>> Locate(int line) const;
};

/// family + "_" + name + ".vs.glsl" or ".ps.glsl".
std::string ShaderFileName(std::string_view family, std::string_view name, ShaderStage stage);

/// The stage's own file below the resource folder: "Shaders/custom/<family>/<file name>" for a
/// family with custom shaders, else "Shaders/<file name>".
std::string ShaderOwnPath(std::string_view family, std::string_view name, ShaderStage stage);

/// The stage's source as the device assembles it. A family with custom shaders takes its custom
/// file alone, or, when that cannot be read, a text that fails to compile with "missing custom
/// shader"; any other family takes the standard header, Define.glsl, Global.glsl, the family's
/// global file and its own file, skipping those that cannot be read.
AssembledShader AssembleShaderSource(std::string_view family, std::string_view name, ShaderStage stage,
                                     const ShaderFileReader& read);

/// The lines the device puts before an assembled source when it compiles a variant: the guards
/// of custom pixel stages, the alpha-test define and the shader set's defines, then an empty line.
std::string ShaderCompilePrefix(bool custom, ShaderStage stage, AlphaTestVariant variant,
                                const std::vector<std::string>& defines);

} // namespace GAME
