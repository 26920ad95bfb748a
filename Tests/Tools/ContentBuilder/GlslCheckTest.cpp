// The builder compiles every GLSL stage the game compiles, as the device assembles it, and
// refuses one that fails at the file and line the error comes from.
#include "OneSourceBuild.h"

#include "Tests/Support/TempDir.h"
#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/Builder/GlslCheck.h"
#include "Tools/ContentBuilder/Builder/ShaderSetConverter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace GAME {
namespace {

using ::testing::HasSubstr;
using Files = std::vector<std::pair<std::string, std::string>>;

// A set of two programs of a standard family; the pixel stage takes a define with a value.
constexpr const char* kLampSet = "[parameters]\n"
                                 "tint = { type = \"float4\" }\n"
                                 "[programs]\n"
                                 "LampVS = { stage = \"vertex\", family = \"Lamp\" }\n"
                                 "LampPS = { stage = \"pixel\", family = \"Lamp\", defines = [\"BRIGHT 2.0\"] }\n"
                                 "[[passes]]\n"
                                 "name = \"normal\"\n"
                                 "vertexProgram = \"LampVS\"\n"
                                 "pixelProgram = \"LampPS\"\n";
// Three lines with main on the second; the case that drops main keeps just the attribute line, so
// it compiles as declarations but has no entry point at link time.
constexpr const char* kLampVS = "attribute vec3 position;\nvoid main() {\n    gl_Position = vec4(position, 1.0);\n}\n";
// BRIGHT and ALPHA_TEST are not defined in this text. BRIGHT comes from the defines of LampPS in
// the set, so the stage compiles only together with them, and ALPHA_TEST has to come from what is
// assembled around the stage.
constexpr const char* kLampPS =
    "uniform vec4 tint;\nvoid main() {\n    gl_FragColor = tint * BRIGHT;\n    ALPHA_TEST(gl_FragColor.a);\n}\n";

// Returns the good set with the given changes laid over it: a known path has its text replaced, a
// new path is appended. Called with no argument it gives the three good files.
Files Lamp(Files changed = {}) {
    Files files = {{"Resource/Shaders/Lamp.ssh.toml", kLampSet},
                   {"Shaders/Lamp_LampVS.vs.glsl", kLampVS},
                   {"Shaders/Lamp_LampPS.ps.glsl", kLampPS}};
    for (auto& [path, text] : changed) {
        // Searched afresh for each change, because appending can reallocate the vector and
        // invalidate earlier iterators. It also means that when a path is given twice, the later
        // text wins.
        const auto same =
            std::find_if(files.begin(), files.end(), [&](const auto& file) { return file.first == path; });
        if (same != files.end()) {
            same->second = text;
        } else {
            files.emplace_back(path, text);
        }
    }
    return files;
}

// Reads a file from the source tree's Content folder, byte for byte. A file that cannot be opened
// gives an empty string, not an error.
std::string Shipped(const std::string& path) {
    std::ifstream file(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content" / path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(GlslCheck, TheShippedShadersAndAGoodSetPass) {
    Testing::TempDir data;
    EXPECT_EQ(Testing::BuildSources(Lamp(), data.path(), true), "");
}

// Each case breaks one thing in an otherwise good set and expects the message to name the place at
// fault. The alphaValue case declares a name that clashes only when the alpha test is compiled in,
// so it fails unless those variants are compiled as well as the plain stage.
TEST(GlslCheck, AStageThatDoesNotCompileIsRefusedAtItsFileAndLine) {
    const std::string define = Shipped("Shaders/Define.glsl");
    const int defineLines = static_cast<int>(std::count(define.begin(), define.end(), '\n'));
    struct Case {
        const char* what;
        Files changed;
        // Matched as a substring, so a case may stop before text that varies, as the one for an
        // overlong stage stops just before the length.
        std::string expected;
    };
    const Case cases[] = {
        {"an error in the stage's own file",
         {{"Shaders/Lamp_LampPS.ps.glsl", "uniform vec4 tint;\nvoid main() {\n    gl_FragColor = tnit * BRIGHT;\n}\n"}},
         "Shaders/Lamp_LampPS.ps.glsl:3: 'tnit' : undeclared identifier"},
        {"an error in a file every standard stage includes",
         {{"Shaders/Define.glsl", define + "vec4 broken = ;\n"}},
         "Shaders/Define.glsl:" + std::to_string(defineLines + 1) + ": '' :  syntax error"},
        {"an error only in the alpha-test variants",
         {{"Shaders/Lamp_LampPS.ps.glsl", "uniform float alphaValue;\n" + std::string(kLampPS)}},
         "Shaders/Lamp_LampPS.ps.glsl:1: 'alphaValue' : redefinition (compiling Lamp_LampPS.ps.glsl, alpha test "
         "greater, defines BRIGHT 2.0)"},
        {"a define of the set that breaks the stage",
         {{"Resource/Shaders/Lamp.ssh.toml",
           std::string(kLampSet).replace(std::string(kLampSet).find("BRIGHT 2.0"), 10, "BRIGHT(")}},
         "Resource/Shaders/Lamp.ssh.toml:5: the defines of \"LampPS\" do not compile"},
        {"a stage without main",
         {{"Shaders/Lamp_LampVS.vs.glsl", "attribute vec3 position;\n"}},
         "Shaders/Lamp_LampVS.vs.glsl: Linking vertex stage: Missing entry point"},
        {"a program of the device's own",
         {{"Shaders/OpenGLDevice_FontPS.ps.glsl", "void main() { gl_FragColor = nothing; }\n"}},
         "Shaders/OpenGLDevice_FontPS.ps.glsl:1: 'nothing' : undeclared identifier"},
        {"a pass whose programs do not link",
         {{"Shaders/Lamp_LampVS.vs.glsl",
           "attribute vec3 position;\nvarying vec2 glow;\nvoid main() {\n    glow = position.xy;\n"
           "    gl_Position = vec4(position, 1.0);\n}\n"},
          {"Shaders/Lamp_LampPS.ps.glsl",
           "varying vec3 glow;\nvoid main() {\n    gl_FragColor = vec4(glow, 1.0);\n}\n"}},
         "Resource/Shaders/Lamp.ssh.toml:6: the programs \"LampVS\" and \"LampPS\" do not link: Linking vertex and "
         "fragment stages: Types must match: vertex stage: \" vec2 glow\" fragment stage: \" vec3 glow\" (linking "
         "Lamp_LampVS.vs.glsl with Lamp_LampPS.ps.glsl, defines BRIGHT 2.0)"},
        {"a pair of the device's own that does not link",
         {{"Shaders/OpenGLDevice_FontPS.ps.glsl",
           "uniform sampler2D sampler0;\nvarying vec3 vTexCoord0;\nvoid main() {\n"
           "    gl_FragColor = texture2D(sampler0, vTexCoord0.xy);\n}\n"}},
         "Shaders/OpenGLDevice_FontPS.ps.glsl: the programs \"FontVS\" and \"FontPS\" do not link: Linking vertex and "
         "fragment stages: Types must match"},
        {"a program with no file",
         {{"Resource/Shaders/Lamp.ssh.toml",
           std::string(kLampSet) + "[programs.GlowPS]\nstage = \"pixel\"\nfamily = \"Lamp\"\n"}},
         "Resource/Shaders/Lamp.ssh.toml:10: the pixel program \"GlowPS\" of family \"Lamp\" has no source "
         "\"Shaders/Lamp_GlowPS.ps.glsl\""},
        {"a stage longer than the device hands to GL",
         {{"Shaders/Lamp_LampVS.vs.glsl", std::string(kLampVS) + "// " + std::string(33000, '-') + "\n"}},
         "Shaders/Lamp_LampVS.vs.glsl: the stage is "},
        {"a custom family's program with no custom file",
         {{"Resource/Shaders/Lamp.ssh.toml",
           std::string(kLampSet) + "[programs.GlowPS]\nstage = \"pixel\"\nfamily = \"NoiseTextureGen\"\n"}},
         "the pixel program \"GlowPS\" of family \"NoiseTextureGen\" has no source "
         "\"Shaders/custom/NoiseTextureGen/NoiseTextureGen_GlowPS.ps.glsl\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so the emptiness check below cannot be upset by an earlier
        // build.
        Testing::TempDir data;
        const std::string problems = Testing::BuildSources(Lamp(c.changed), data.path(), true);
        EXPECT_THAT(problems, HasSubstr(c.expected));
        // A refused build must leave no output at all, not even for the sources that had no
        // problem.
        EXPECT_TRUE(std::filesystem::is_empty(data.path()));
    }
}

// Drives ContentBuilder directly instead of through the helper, since the test has to supply its
// own checker, one whose command does not exist.
TEST(GlslCheck, WithoutTheCheckerTheBuildSaysSoAndIsRefused) {
    Testing::TempDir content;
    std::filesystem::copy(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content" / "Shaders",
                          content.path() / "Shaders", std::filesystem::copy_options::recursive);
    // Written after the copy, so the Lamp stages join the shipped ones in the same Shaders folder.
    for (const auto& [path, text] : Lamp()) {
        Testing::WriteFile(content.path() / path, text);
    }
    // One checker is shared by the set converter and the shader folder kind, so both meet the same
    // missing command.
    auto checker = std::make_shared<GlslChecker>("oskavarden-no-such-glsl-checker");
    ContentBuilder builder;
    builder.AddConverter(MakeShaderSetConverter(checker));
    builder.AddKind(std::make_unique<ShaderFolderKind>(checker));
    Testing::TempDir data;
    const std::vector<BuildProblem> problems = builder.Run(content.path(), data.path());
    // Although two users hold the checker, the missing command must be reported once, not per
    // stage or per set. The assertion also stops the test before problems[0] is read from an empty
    // list.
    ASSERT_EQ(problems.size(), 1u);
    // The problem is pinned to the Shaders folder with no line number, as no single source is at
    // fault, and the whole text is compared, including the package to install.
    EXPECT_EQ(problems[0].ToString(), "Shaders: the shaders cannot be checked: the GLSL checker "
                                      "\"oskavarden-no-such-glsl-checker\" could not be run (install the package "
                                      "glslang-tools)");
    // Shaders that could not be checked count as a failure, so nothing is written here either.
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

} // namespace
} // namespace GAME
