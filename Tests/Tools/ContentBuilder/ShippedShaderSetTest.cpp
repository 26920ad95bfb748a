#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <optional>

namespace GAME {
namespace {

// The shipped shader sets load and answer the passes and parameters the engine's drawing code
// asks them for by name.
TEST(ShippedShaderSets, AnswerTheNamesTheEngineUses) {
    Testing::TempDir data;
    ContentBuilder builder;
    AddStandardKinds(builder);
    ASSERT_TRUE(builder.Run(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content", data.path()).empty());
    FileSystem files;
    files.AddSource(0, (data.path() / "Resource").string(), true, false);

    struct Expected {
        const char* set;
        std::vector<const char*> passes;
        std::vector<const char*> parameters;
        /// Of every pass, where it matters: transparent sets are drawn after the opaque layers.
        std::optional<uint32_t> layer = std::nullopt;
    };
    // What mesh instances set on every pass, and the frame constants of the normal renderer.
    const std::vector<const char*> kMeshParameters = {
        "objectToWorldMatrix", "objectToScreenMatrix", "diffuseColor",       "transparencyValue",
        "baseTexture",         "cameraOrigin",         "fogColor",           "depthFogParams",
        "heightFogParams",     "skyAmbientColor",      "groundAmbientColor", "lightColor",
        "lightPosition",       "lightMaxDistance",     "lightDirection",     "worldToShadowMatrix",
        "shadowTexture",       "shadowBluriness"};
    const auto with = [&kMeshParameters](std::vector<const char*> more) {
        more.insert(more.end(), kMeshParameters.begin(), kMeshParameters.end());
        return more;
    };
    const std::vector<const char*> kLit = {"ambientLightStyle",         "dLightDiffuseAmbientStyle",
                                           "pLightDiffuseAmbientStyle", "dLightDiffuseStyle",
                                           "pLightDiffuseStyle",        "reflectionStyle"};
    const auto passes = [&kLit](std::vector<const char*> more) {
        more.insert(more.end(), kLit.begin(), kLit.end());
        return more;
    };
    const std::vector<const char*> kDissolve = {"dissolveTexture", "dissolveValue", "dissolveColor"};
    const Expected sets[] = {
        // Mesh materials, their transparent form and the dissolve that GraphicsMeshInstance puts over them.
        {"Shaders/Material.ssh", passes({"shadow"}), with({}), 0},
        {"Shaders/MaterialSkinned.ssh", passes({"shadow"}), with({"boneMatrix"}), 0},
        {"Shaders/MaterialAlpha.ssh", passes({"depthStyle"}), with({"alphaMaskFactor"}), 10000},
        // Meshes whose transparency group fades.
        {"Shaders/MaterialT.ssh", passes({"depthStyle"}), with({"alphaMaskFactor"}), 10000},
        {"Shaders/MaterialSkinnedT.ssh", passes({"depthStyle"}), with({"boneMatrix"}), 10000},
        {"Shaders/StandardDissolveStatic.ssh", passes({"shadow"}), with(kDissolve), 0},
        {"Shaders/StandardDissolveSkinned.ssh", passes({"shadow"}), with({"boneMatrix", "dissolveTexture"}), 0},
        // Portal occluders of the shadow-map renderer, through the primitive drawer.
        {"Shaders/PortalMask.ssh", {"shadow"}, {"objectToScreenMatrix", "color"}},
        // What the overlay and the impassable-cell view draw through the primitive drawer.
        {"Shaders/Overlay.ssh", {"normal"}, {"objectToScreenMatrix", "color", "baseTexture"}},
        {"Shaders/Debug/Impassable.ssh", {"normal"}, {"objectToScreenMatrix", "color"}},
        // GraphicsCanvas's blur.
        {"Shaders/Filter.ssh", {"normal"}, {"texture", "sampleWeight", "sampleOffset", "blendDstFactor"}},
        // GraphicsPrimitiveDrawer.
        {"Shaders/Basic.ssh",
         {"normal"},
         {"cameraOrigin", "objectToWorldMatrix", "objectToScreenMatrix", "color", "time", "baseTexture",
          "baseTexture2"}},
        // The terrain's render interface, plugs and tiles: the solid passes and the layers of
        // every lighting style, named as the terrain looks them up; the grass under each style.
        {"Shaders\\Terrain\\TerrainStandard.ssh",
         {"depthStyle", "dShadowFilterStyle", "pShadowFilterStyle", "ambientLightStyle", "dLightDiffuseAmbientStyle",
          "pLightDiffuseAmbientStyle", "dLightDiffuseStyle", "pLightDiffuseStyle", "reflectionStyle"},
         {"objectToScreenMatrix", "objectToRegionMatrix", "regionToSceneOffset", "textureOffset", "textureScale",
          "baseTexture", "opacityTexture", "shadowTexture", "lightColor", "lightDirection", "worldToShadowMatrix"}},
        {"Shaders\\Terrain\\TerrainLowQuality.ssh",
         {"depthStyle", "dShadowFilterStyle", "pShadowFilterStyle", "ambientLightStyle", "dLightDiffuseAmbientStyle",
          "pLightDiffuseAmbientStyle", "reflectionStyle"},
         {"objectToScreenMatrix", "objectToRegionMatrix", "regionToSceneOffset", "textureOffset", "textureScale",
          "baseTexture", "opacityTexture"}},
        {"Shaders\\Grass.ssh",
         {"ambientLightStyle", "dLightDiffuseAmbientStyle", "pLightDiffuseAmbientStyle", "dLightDiffuseStyle",
          "pLightDiffuseStyle"},
         {"objectToScreenMatrix", "objectToWorldMatrix", "baseTexture", "bladeHeight", "shadowTexture"}},
        // Particles, ribbons and decals: drawn in the emissive pass, particles above the layers
        // that any other pass draws.
        {"Shaders/Particle/ParticleAdditive.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}, 10001},
        {"Shaders/Particle/ParticleAdditiveSmooth.ssh",
         {"emissiveStyle"},
         {"objectToScreenMatrix", "baseTexture"},
         10001},
        {"Shaders/Particle/ParticleCombine.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}, 10001},
        {"Shaders/Effects/TrailAdditive.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}},
        {"Shaders/Effects/Chaos.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}},
        {"Shaders/Effects/DecalCombine.ssh", {"emissiveStyle"}, {"objectToScreenMatrix", "baseTexture"}},
    };
    for (const Expected& expected : sets) {
        SCOPED_TRACE(expected.set);
        std::unique_ptr<File> file = files.OpenFile(expected.set, 0);
        ASSERT_NE(file, nullptr);
        const std::string bytes(reinterpret_cast<const char*>(file->MapAll()), file->GetSize());
        file->Unmap();
        files.CloseFile(file);
        Testing::LogCapture log;
        GraphicsShader2 shader(nullptr, expected.set);
        ASSERT_EQ(shader.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())),
                  ResourceLoadResult::Success);
        for (const char* pass : expected.passes) {
            const uint32_t index = shader.FindPass(HashName(pass));
            ASSERT_NE(index, GraphicsShader2::kNoPass) << pass;
            if (expected.layer) {
                EXPECT_EQ(shader.GetPassLayer(index), *expected.layer) << pass;
            }
        }
        for (const char* parameter : expected.parameters) {
            EXPECT_TRUE(shader.HasParameter(HashName(parameter))) << parameter;
        }
    }
}

} // namespace
} // namespace GAME
