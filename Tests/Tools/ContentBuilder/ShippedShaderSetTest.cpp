#include "Tools/ContentBuilder/Builder/ContentBuilder.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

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
        const char* pass;
        std::vector<const char*> parameters;
    };
    const Expected sets[] = {
        // GraphicsCanvas's blur.
        {"Shaders/Filter.ssh", "normal", {"texture", "sampleWeight", "sampleOffset", "blendDstFactor"}},
        // GraphicsPrimitiveDrawer.
        {"Shaders/Basic.ssh",
         "normal",
         {"cameraOrigin", "objectToWorldMatrix", "objectToScreenMatrix", "color", "time", "baseTexture",
          "baseTexture2"}},
    };
    for (const Expected& expected : sets) {
        SCOPED_TRACE(expected.set);
        File* file = files.OpenFile(expected.set, 0);
        ASSERT_NE(file, nullptr);
        const std::string bytes(reinterpret_cast<const char*>(file->MapAll()), file->GetSize());
        file->Unmap();
        files.CloseFile(file);
        Testing::LogCapture log;
        GraphicsShader2 shader(nullptr, expected.set);
        ASSERT_EQ(shader.Load(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size())),
                  ResourceLoadResult::Success);
        EXPECT_NE(shader.FindPass(HashName(expected.pass)), GraphicsShader2::kNoPass);
        for (const char* parameter : expected.parameters) {
            EXPECT_TRUE(shader.HasParameter(HashName(parameter))) << parameter;
        }
    }
}

} // namespace
} // namespace GAME
