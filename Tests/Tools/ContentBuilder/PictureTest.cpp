#include "OneSourceBuild.h"

#include "OpenGLES/DDSReader.h"
#include "Tests/Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace GAME {
namespace {

using ::testing::HasSubstr;

std::string BuildPicture(std::string_view svg, const Testing::TempDir& data) {
    return Testing::BuildOneSource("Resource/Items/Icons/Flag.svg", svg, data.path());
}

// The texture as the game reads it, from the archive "items" of the Resource mount.
std::string ReadTexture(const Testing::TempDir& data) {
    return Testing::ReadPacked(data.path(), "Resource", "Items/Icons/Flag.tex").value_or("");
}

TEST(Pictures, AnSvgBecomesATextureWithStraightColoursAndMipLevels) {
    // Left half opaque red, right half nothing, so the levels show how coverage averages.
    Testing::TempDir data;
    const std::string problems = BuildPicture(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">
        <rect x="0" y="0" width="4" height="4" fill="#ff0000"/>
        <rect x="0" y="0" width="2" height="2" fill="#00ff00" fill-opacity="0.5"/></svg>)",
                                              data);
    ASSERT_TRUE(problems.empty()) << problems;
    const std::string tex = ReadTexture(data);
    ASSERT_GT(tex.size(), 12u);
    EXPECT_EQ(tex.substr(0, 3), "TEX");
    const auto* bytes = reinterpret_cast<const uint8_t*>(tex.data());
    const uint32_t frameLength = bytes[8] | bytes[9] << 8 | bytes[10] << 16 | uint32_t(bytes[11]) << 24;
    ASSERT_EQ(frameLength + 12, tex.size());

    DDSReader reader;
    std::string error;
    ASSERT_TRUE(reader.load(std::span(bytes + 12, frameLength), false, error)) << error;
    EXPECT_EQ(reader.GetWidth(), 8u);
    EXPECT_EQ(reader.GetHeight(), 4u);
    EXPECT_EQ(reader.GetComponents(), 4);
    ASSERT_EQ(reader.GetNumMipMaps(), 3u); // 4x2, 2x1, 1x1
    const DDSTexture& image = reader.GetImages()[0];
    auto texel = [](const DDSSurface& surface, uint32_t x, uint32_t y) {
        const uint8_t* p = &surface.pixels[(size_t{y} * surface.width + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(texel(image, 3, 3), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(texel(image, 7, 0), (std::vector<int>{0, 0, 0, 0}));
    // Half-transparent green over red: (128, 128, 0), opaque; stored straight, not premultiplied.
    const std::vector<int> mixed = texel(image, 0, 0);
    EXPECT_NEAR(mixed[0], 128, 2);
    EXPECT_NEAR(mixed[1], 128, 2);
    EXPECT_EQ(mixed[3], 255);
    EXPECT_EQ(texel(image.GetMipLevel(0), 1, 1), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(texel(image.GetMipLevel(0), 2, 0), (std::vector<int>{0, 0, 0, 0}));
    // The last level: half covered, its colour still red rather than darkened by the empty half.
    const std::vector<int> last = texel(image.GetMipLevel(2), 0, 0);
    EXPECT_EQ(last[3], 128);
    EXPECT_GT(last[0], 190);
}

TEST(Pictures, DrawingsThatCannotBeReadAreRefused) {
    for (const char* svg : {"<svg xmlns=\"http://www.w3.org/2000/svg\"", "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                                         "width=\"9000\" height=\"4\"/>"}) {
        SCOPED_TRACE(svg);
        Testing::TempDir data;
        EXPECT_THAT(BuildPicture(svg, data), HasSubstr("Resource/Items/Icons/Flag.svg:"));
        EXPECT_TRUE(std::filesystem::is_empty(data.path()));
    }
    // A drawing that does not parse is refused at the line the parser stopped on: here the end,
    // where the rectangle's tag is still open.
    Testing::TempDir data;
    EXPECT_THAT(BuildPicture("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n"
                             "<rect x=\"1\" y=\"2\" width=\"3\" height=\"3\" fill=\"red\">\n</svg>\n",
                             data),
                HasSubstr("Resource/Items/Icons/Flag.svg:4: "));
    // A value that does not read is refused at its element's line, rather than drawn as if the
    // attribute were absent.
    for (const char* element :
         {"<circle cx=\"2\" cy=\"2\" r=\"abc\" fill=\"red\"/>", "<rect width=\"4\" height=\"4\" fill=\"#zzzzzz\"/>",
          "<rect width=\"4\" height=\"4\" stroke=\"#12345\"/>",
          "<rect width=\"4px\" height=\"4\" opacity=\"1.2.3\"/>"}) {
        SCOPED_TRACE(element);
        Testing::TempDir bad;
        EXPECT_THAT(BuildPicture(std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n") +
                                     element + "\n</svg>\n",
                                 bad),
                    HasSubstr("Resource/Items/Icons/Flag.svg:2: "));
        EXPECT_TRUE(std::filesystem::is_empty(bad.path()));
    }
    // Units, exponents, names, short and long colours and paint servers all read.
    Testing::TempDir good;
    EXPECT_EQ(BuildPicture("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">\n"
                           "<defs><linearGradient id=\"g\"><stop offset=\"50%\" stop-color=\"#0f08\"/>"
                           "</linearGradient></defs>\n"
                           "<rect x=\"-.5\" y=\"1e-1\" width=\"100%\" height=\"2px\" fill=\"url(#g) red\" "
                           "stroke=\"currentColor\" stroke-width=\"+0.5\"/>\n"
                           "<circle cx=\"2\" cy=\"2\" r=\"1\" fill=\"rgb(1, 2, 3)\" stroke=\"none\" "
                           "opacity=\".5\"/>\n</svg>\n",
                           good),
              "");
}

} // namespace
} // namespace GAME
