/*
 * Joins the files of one shader stage into a single text and notes the line on which each file
 * begins, so that a line of the text can be traced back to its file. AssembleShaderSource records
 * the starts in ascending order as it appends, and Locate depends on that order. The lines from
 * ShaderCompilePrefix are returned apart from the text, so Locate's line numbers do not count
 * them.
 */
#include "Engine/Graphics/ShaderSource.h"

#include "Engine/Graphics/ShaderNames.h"
#include "Utility/Format.h"

#include <algorithm>

namespace GAME {

namespace {

int LineCount(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

std::optional<std::pair<std::string, int>> AssembledShader::Locate(int line) const {
    // Files are joined as they are, so one that does not end its last line shares it with the
    // next; the line is then given to the later file.
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
        if (line >= part->firstLine) {
            return std::make_pair(part->path, line - part->firstLine + 1);
        }
    }
    return std::nullopt;
}

std::string ShaderFileName(std::string_view family, std::string_view name, ShaderStage stage) {
    return std::string(family) + "_" + std::string(name) + (stage == ShaderStage::Vertex ? ".vs.glsl" : ".ps.glsl");
}

std::string ShaderOwnPath(std::string_view family, std::string_view name, ShaderStage stage) {
    const std::string fileName = ShaderFileName(family, name, stage);
    return shaders_family2index(family) >= 0 ? "Shaders/custom/" + std::string(family) + "/" + fileName
                                             : "Shaders/" + fileName;
}

AssembledShader AssembleShaderSource(std::string_view family, std::string_view name, ShaderStage stage,
                                     const ShaderFileReader& read) {
    AssembledShader shader;
    shader.fileName = ShaderFileName(family, name, stage);
    const auto append = [&shader, &read](const std::string& path) {
        std::optional<std::string> text = read(path);
        if (!text) {
            return false;
        }
        shader.parts.push_back({path, LineCount(shader.text) + 1});
        shader.text += *text;
        return true;
    };
    if (shaders_family2index(family) >= 0) {
        shader.custom = append(ShaderOwnPath(family, name, stage));
        // The #error line puts the shader's name into the compiler's message; parts stays empty
        // and custom stays false.
        if (!shader.custom) {
            shader.text = Format("void main() {\n#error missing custom shader %s_%s\n}\n", family, name);
        }
        return shader;
    }
    shader.text = Format("/* shader file: Shaders/%s */\n\n#define GeForce4\n\n", shader.fileName);
    for (const std::string& path :
         {std::string("Shaders/Define.glsl"), std::string("Shaders/Global.glsl"),
          "Shaders/" + std::string(family) + "_Global.glsl", ShaderOwnPath(family, name, stage)}) {
        // The result is ignored on purpose: a file that cannot be read adds neither text nor a
        // part.
        append(path);
    }
    return shader;
}

std::string ShaderCompilePrefix(bool custom, ShaderStage stage, AlphaTestVariant variant,
                                const std::vector<std::string>& defines) {
    std::string text;
    if (custom) {
        if (stage == ShaderStage::Pixel) {
            // Without high precision in fragment shaders the qualifier is defined away, so sources
            // may write highp regardless.
            text += "#if (!defined GL_FRAGMENT_PRECISION_HIGH)\n#define highp\n#endif\n\n";
            text += "#if (defined GL_EXT_shadow_samplers)\n#extension GL_EXT_shadow_samplers : enable\n"
                    "#define SHADOW_SAMPLERS\n#endif\n\n";
        }
        text += "#define STATIC_FLOW_CONTROL\n\n";
    }
    switch (variant) {
    case AlphaTestVariant::None:
        break;
    case AlphaTestVariant::Greater:
        text += "#define ALPHA_TEST_GREATER\n";
        break;
    case AlphaTestVariant::Less:
        text += "#define ALPHA_TEST_LESS\n";
        break;
    }
    for (const std::string& define : defines) {
        text += Format("#define %s\n", define);
    }
    text += "\n";
    return text;
}

} // namespace GAME
