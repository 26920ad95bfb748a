/*
 * Builds small shader set descriptions into a temporary data folder and checks both outcomes. The
 * first test sends a valid description and its GLSL through the builder, reads the packed bytes
 * back and loads them into a GraphicsShader2, so writer and reader must agree on the format. The
 * second feeds in faulty descriptions and checks that each is reported by line and leaves the
 * folder empty.
 */
#include "OneSourceBuild.h"

#include "Engine/Graphics/GraphicsShader2.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Hash/MD5.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace GAME {
namespace {

using ::testing::HasSubstr;

// Holds the output folder together with the build's messages, so the folder stays alive while a
// test still looks into it. Empty problems mean the build succeeded.
struct Built {
    Testing::TempDir data;
    std::string problems;
};

// Builds a content tree of one shader set into the data folder.
void BuildShaderSet(std::string_view description, Built& built) {
    // The fixed source name matters: the expected messages below begin with its last part,
    // "Glow.ssh.toml:".
    built.problems = Testing::BuildOneSource("Resource/Shaders/Glow.ssh.toml", description, built.data.path());
}

// The programs of the set below, with the game's shaders beside them.
const std::vector<std::pair<std::string, std::string>> kGlowPrograms = {
    {"Shaders/Glow_GlowVS.vs.glsl", "uniform mat4 worldMatrix;\nattribute vec3 position;\n"
                                    "void main() { gl_Position = vec4(position, 1.0) * worldMatrix; }\n"},
    {"Shaders/Glow_GlowPS.ps.glsl", "uniform vec4 tint;\nvoid main() {\n#ifdef SOFT\n    gl_FragColor = tint * 0.5;\n"
                                    "#else\n    gl_FragColor = tint;\n#endif\n    ALPHA_TEST(gl_FragColor.a);\n}\n"},
};

// HardGlowPS has no GLSL file of its own: it borrows that of GlowPS through source. Lacking the
// SOFT define, it takes the #else branch, so the default tint's red stays 1.0 where GlowPS halves
// it to 0.5. The shadow pass names no pixel program, which is allowed.
constexpr std::string_view kGlow = R"(
[parameters]
glowTexture = { type = "texture" }
tint = { type = "float4", default = [1.0, 0.5, 0.25, 1.0] }
worldMatrix = { type = "matrix4x4" }
additive = { type = "int", default = "one" }

[programs]
GlowVS = { stage = "vertex", family = "Glow", constants = ["worldMatrix"] }
GlowPS = { stage = "pixel", family = "Glow", constants = ["tint"], defines = ["SOFT"] }
HardGlowPS = { stage = "pixel", family = "Glow", source = "GlowPS", constants = ["tint"] }

[[passes]]
name = "solid"
layer = 2
vertexProgram = "GlowVS"
pixelProgram = "GlowPS"
textures = ["glowTexture", "Textures/Noise.tex"]
srcBlend = "srcAlpha"
destBlend = "additive"
alphaRef = 0.5
blendColor = [0.0, 0.0, 0.0, 1.0]
sampler1 = { address = "clamp", filter = "point", mip = "none" }

[[passes]]
name = "shadow"
layer = 5
vertexProgram = "GlowVS"
depthWrite = true
)";

TEST(ShaderSets, ADescriptionPacksIntoASetTheShaderLoads) {
    Built built;
    std::vector<std::pair<std::string, std::string>> files = kGlowPrograms;
    files.emplace_back("Resource/Shaders/Glow.ssh.toml", kGlow);
    built.problems = Testing::BuildSources(files, built.data.path(), true);
    ASSERT_TRUE(built.problems.empty()) << built.problems;

    // Read back the way the game finds it: the archive "shaders" of the Resource mount.
    const std::string bytes = Testing::ReadPacked(built.data.path(), "Resource", "Shaders/Glow.ssh").value_or("");
    // A missing archive entry was turned into an empty string above, so this stops the test before
    // Load gets nothing to read.
    ASSERT_FALSE(bytes.empty());

    Testing::LogCapture log;
    GraphicsShader2 shader(nullptr, "Shaders/Glow.ssh");
    ASSERT_EQ(shader.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())),
              ResourceLoadResult::Success);
    EXPECT_EQ(shader.GetPassCount(), 2u);
    const uint32_t solid = shader.FindPass(HashName("solid"));
    const uint32_t shadow = shader.FindPass(HashName("shadow"));
    // Both indices must be real before GetPassLayer is asked about them, hence ASSERT here and not
    // EXPECT.
    ASSERT_NE(solid, GraphicsShader2::kNoPass);
    ASSERT_NE(shadow, GraphicsShader2::kNoPass);
    EXPECT_EQ(shader.GetPassLayer(solid), 2u);
    EXPECT_EQ(shader.GetPassLayer(shadow), 5u);
    EXPECT_EQ(shader.FindPass(HashName("missing")), GraphicsShader2::kNoPass);
    for (const char* name : {"glowTexture", "tint", "worldMatrix", "additive"}) {
        EXPECT_TRUE(shader.HasParameter(HashName(name))) << name;
    }
    // Program names stay out of the parameter table, even though passes refer to them by name.
    EXPECT_FALSE(shader.HasParameter(HashName("GlowVS")));
}

TEST(ShaderSets, MistakesAreRefusedByLine) {
    struct Case {
        const char* what;
        const char* text;
        // Matched as a substring, so a message may carry a longer path in front and more detail
        // behind.
        const char* expected;
    };
    const Case cases[] = {
        {"unknown type", "[parameters]\nx = { type = \"colour\" }\n",
         "Glow.ssh.toml:2: the parameter \"x\" has no known type"},
        {"unknown state", "[[passes]]\nname = \"a\"\nwobble = 1\n", "Glow.ssh.toml:3: unknown pass state \"wobble\""},
        {"missing program", "[[passes]]\nname = \"a\"\npixelProgram = \"Nope\"\n",
         "Glow.ssh.toml:3: the pass \"a\" names no pixelProgram"},
        {"bad constant",
         "[parameters]\nt = { type = \"texture\" }\n[programs]\nP = { stage = \"pixel\", family = \"F\", constants = "
         "[\"t\"] }\n",
         "Glow.ssh.toml:4: the constant \"t\""},
        {"bad state value", "[[passes]]\nname = \"a\"\nsrcBlend = \"sideways\"\n",
         "Glow.ssh.toml:3: the value of \"srcBlend\""},
        {"bad default", "[parameters]\nc = { type = \"float4\", default = [1.0] }\n",
         "Glow.ssh.toml:2: the default of \"c\""},
        {"sampler stage", "[[passes]]\nname = \"a\"\nsampler8 = { filter = \"point\" }\n",
         "Glow.ssh.toml:3: the pass \"a\" has no sampler stage \"sampler8\""},
        {"sampler value", "[[passes]]\nname = \"a\"\nsampler1 = { filter = \"blurry\" }\n",
         "Glow.ssh.toml:3: the sampler state \"filter\" of pass \"a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder for each case, or output from an earlier one could spoil the emptiness
        // check.
        Built built;
        BuildShaderSet(c.text, built);
        EXPECT_TRUE(std::filesystem::is_empty(built.data.path()));
        EXPECT_THAT(built.problems, HasSubstr(c.expected));
    }
}

} // namespace
} // namespace GAME
