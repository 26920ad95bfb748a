#include "Tools/ContentBuilder/Builder/ContentBuilder.h"
#include "Tools/ContentBuilder/Builder/FontConverter.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Tests/Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace GAME {
namespace {

using ::testing::HasSubstr;

std::string BuildFont(std::string_view description, const Testing::TempDir& data) {
    Testing::TempDir content;
    Testing::WriteFile(content.path() / "Resource/Fonts/Body.font.toml", description);
    ContentBuilder builder;
    AddStandardKinds(builder);
    std::string problems;
    for (const BuildProblem& problem : builder.Run(content.path(), data.path())) {
        problems += problem.ToString() + "\n";
    }
    return problems;
}

TEST(Fonts, AnInstalledFontIsPackedUnchanged) {
    Testing::TempDir data;
    ASSERT_EQ(BuildFont("file = \"LiberationSans-Regular.ttf\"\n", data), "");
    FileSystem files;
    files.AddSource(0, (data.path() / "Resource").string(), true, false);
    File* file = files.OpenFile("Fonts/Body.fnt", 0);
    ASSERT_NE(file, nullptr);
    const std::string packed(reinterpret_cast<const char*>(file->MapAll()), file->GetSize());
    file->Unmap();
    files.CloseFile(file);
    EXPECT_EQ(packed, Testing::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
}

TEST(Fonts, MissingOrFolderNamedFontsAreRefused) {
    for (const char* text : {"\nfile = \"NoSuchFace.ttf\"\n", "\nfile = \"/etc/passwd\"\n"}) {
        SCOPED_TRACE(text);
        Testing::TempDir data;
        EXPECT_THAT(BuildFont(text, data), HasSubstr("Resource/Fonts/Body.font.toml:2: "));
    }
}

} // namespace
} // namespace GAME
