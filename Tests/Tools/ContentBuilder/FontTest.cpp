/*
 * Feeds font descriptions through a one-source build under a fixed source path, then checks the
 * packed bytes or the returned problem text, where an empty string means success. The passing case
 * needs Liberation Sans installed on the machine.
 */
#include "OneSourceBuild.h"

#include "Tests/Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace GAME {
namespace {

using ::testing::HasSubstr;

std::string BuildFont(std::string_view description, const Testing::TempDir& data) {
    return Testing::BuildOneSource("Resource/Fonts/Body.font.toml", description, data.path());
}

TEST(Fonts, AnInstalledFontIsPackedUnchanged) {
    Testing::TempDir data;
    ASSERT_EQ(BuildFont("file = \"LiberationSans-Regular.ttf\"\n", data), "");
    const std::optional<std::string> packed = Testing::ReadPacked(data.path(), "Resource", "Fonts/Body.fnt");
    ASSERT_TRUE(packed);
    EXPECT_EQ(*packed, Testing::ReadFile("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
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
