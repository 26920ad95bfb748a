// DDS and PVR images through the real device: accepted formats drawn and read back, the layouts
// of mip chains, and the refusals of bad data.
#include "DeviceFixture.h"

#include "OpenGLES/DDSReader.h"
#include "OpenGLES/OpenGLESTexture.h"

#include <cstring>
#include <thread>
#include <vector>

namespace GAME::Testing {
namespace {

// Stores the value low byte first at a fixed offset, so 0xff00 becomes the bytes 00 ff 00 00. It
// overwrites bytes in place and checks no bounds, so the buffer must already reach offset + 4.
void PutU32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The cases fill this by position, as in {4, 4, 3} for width, height and mips, so the order of the
// fields matters. Whatever a case leaves out keeps its default, which is 32-bit texels with red in
// the first byte.
struct DdsHeader {
    uint32_t width = 4;
    uint32_t height = 4;
    // Counts the top level too: 3 means the image and two smaller levels. With 0 the file still
    // stands for one level.
    uint32_t mips = 0;
    uint32_t bits = 32;
    // Red, green, blue, alpha. The texel is a little-endian number, so mask 0xff picks its first
    // byte and 0xff0000 its third.
    std::array<uint32_t, 4> masks{0xff, 0xff00, 0xff0000, 0xff000000u};
    uint32_t fourCC = 0;
    uint32_t caps2 = 0;
    // Last byte of the magic. A blank gives the usual order, largest level first; 'R' marks a file
    // whose smallest level comes first.
    char variant = ' ';
};

/// A DDS file: the 128-byte header, then the given pixel bytes as they stand.
std::vector<uint8_t> MakeDds(const DdsHeader& h, const std::vector<uint8_t>& pixels) {
    // Four bytes of magic and 124 of header; the offsets below count from the start of the magic.
    // Fields not written stay zero, among them the header's own size fields, so these files load
    // only while the reader does not insist on those.
    std::vector<uint8_t> file(128, 0);
    file[0] = 'D', file[1] = 'D', file[2] = 'S', file[3] = static_cast<uint8_t>(h.variant);
    PutU32(file, 12, h.height);
    PutU32(file, 16, h.width);
    PutU32(file, 28, h.mips);
    // Pixel format flags: 0x4 says the four-character code is valid, 0x40 says the bit count and
    // masks are. The luminance images go out with 0x40 as well, so only their 8 bits and single
    // mask tell them apart.
    PutU32(file, 80, h.fourCC != 0 ? 0x4 : 0x40);
    PutU32(file, 84, h.fourCC);
    PutU32(file, 88, h.bits);
    for (size_t i = 0; i < 4; ++i) {
        PutU32(file, 92 + 4 * i, h.masks[i]);
    }
    PutU32(file, 112, h.caps2);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// The count is in texels, not bytes: a 4 x 4 RGBA level is 16 repeats of four bytes, 64 in all.
std::vector<uint8_t> Repeat(std::initializer_list<uint8_t> texel, size_t count) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < count; ++i) {
        bytes.insert(bytes.end(), texel);
    }
    return bytes;
}

/// A PVR version 3 file of one face.
std::vector<uint8_t> MakePvr(uint64_t format, uint32_t width, uint32_t height, uint32_t levels, uint32_t faces,
                             const std::vector<uint8_t>& data) {
    // The version 3 header is 52 bytes. Nothing here fits the data to the sizes or counts given,
    // which is what lets a test ask for zero faces or too few bytes.
    std::vector<uint8_t> file(52, 0);
    file[0] = 'P', file[1] = 'V', file[2] = 'R', file[3] = 3;
    // The 64-bit format goes in low word first. A compressed format is a small code with a zero
    // high word; an uncompressed one has its channel letters in the low word and their bit widths
    // in the high word.
    PutU32(file, 8, static_cast<uint32_t>(format));
    PutU32(file, 12, static_cast<uint32_t>(format >> 32));
    // Height comes before width in this header, the same way round as in DDS.
    PutU32(file, 24, height);
    PutU32(file, 28, width);
    PutU32(file, 32, 1);
    PutU32(file, 36, 1);
    PutU32(file, 40, faces);
    PutU32(file, 44, levels);
    // No metadata, so the pixel data begins straight at byte 52.
    PutU32(file, 48, 0);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

class TextureTest : public DeviceTest {
protected:
    /// Draws the texture over the whole screen and answers the centre pixel.
    std::array<uint8_t, 4> Show(RenderTexture& texture) {
        // Black first, so a draw that puts nothing on the screen reads back as {0, 0, 0, 255} and
        // not as what the previous case left there.
        ClearTo({0, 0, 0, 1});
        device_->SetTexture(0, &texture, true);
        device_->DrawTexturedQuad({0, 0, 1, 1}, {0, 0, float(kWidth), float(kHeight)}, {1, 1, 1, 1}, false, 0.0f);
        // Leaves unit 0 empty, since the caller may destroy the texture before the next draw.
        device_->SetTexture(0, nullptr, true);
        return Pixel(kWidth / 2, kHeight / 2);
    }
};

TEST_F(TextureTest, AcceptedDdsLayoutsReachGlInRgbOrder) {
    struct Case {
        const char* name;
        DdsHeader header;
        std::vector<uint8_t> pixels;
        std::array<uint8_t, 4> shown;
    };
    // Red and blue differ in each colour case, so a swap would show. Images without masks are read
    // as blue first. The 3-wide RGB rows are 9 bytes and the luminance rows 5; an upload that
    // assumed GL's default row alignment of 4 would step 12 and 8 bytes and skew the image.
    const std::vector<Case> cases{
        {"RGBA masks",
         {4, 4, 0, 32, {0xff, 0xff00, 0xff0000, 0xff000000u}},
         Repeat({200, 20, 10, 255}, 16),
         {200, 20, 10, 255}},
        {"BGRA masks",
         {4, 4, 0, 32, {0xff0000, 0xff00, 0xff, 0xff000000u}},
         Repeat({10, 20, 200, 255}, 16),
         {200, 20, 10, 255}},
        {"32 bits no masks", {4, 4, 0, 32, {0, 0, 0, 0}}, Repeat({10, 20, 200, 255}, 16), {200, 20, 10, 255}},
        {"RGB masks, 3 wide", {3, 3, 0, 24, {0xff, 0xff00, 0xff0000, 0}}, Repeat({30, 160, 90}, 9), {30, 160, 90, 255}},
        {"BGR masks", {4, 4, 0, 24, {0xff0000, 0xff00, 0xff, 0}}, Repeat({90, 160, 30}, 16), {30, 160, 90, 255}},
        {"24 bits no masks", {4, 4, 0, 24, {0, 0, 0, 0}}, Repeat({90, 160, 30}, 16), {30, 160, 90, 255}},
        {"luminance", {5, 5, 0, 8, {0xff, 0, 0, 0}}, Repeat({77}, 25), {77, 77, 77, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = device_->CreateTextureFromImage(MakeDds(c.header, c.pixels), 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(Near(Show(*texture), c.shown));
        EXPECT_EQ(GLContext::GLError(), 0u);
    }
}

// Each level has its own colour, so both the reader's output and the final draw tell which level
// ended up where.
TEST_F(TextureTest, DdsMipChainsInBothOrders) {
    // 4 x 4 red, 2 x 2 green, 1 x 1 blue.
    const auto level0 = Repeat({255, 0, 0, 255}, 16);
    const auto level1 = Repeat({0, 255, 0, 255}, 4);
    const auto level2 = Repeat({0, 0, 255, 255}, 1);
    std::vector<uint8_t> standard = level0;
    standard.insert(standard.end(), level1.begin(), level1.end());
    standard.insert(standard.end(), level2.begin(), level2.end());
    std::vector<uint8_t> reversed = level2;
    reversed.insert(reversed.end(), level1.begin(), level1.end());
    reversed.insert(reversed.end(), level0.begin(), level0.end());
    DdsHeader header{4, 4, 3};
    DDSReader a;
    DDSReader b;
    std::string error;
    ASSERT_TRUE(a.load(MakeDds(header, standard), false, error)) << error;
    // The header keeps this variant from here on, so the texture drawn at the end also comes from
    // the reversed file.
    header.variant = 'R';
    ASSERT_TRUE(b.load(MakeDds(header, reversed), false, error)) << error;
    // The file says three levels but the reader counts only those below the top one.
    // GetMipLevel(0) is therefore the 2 x 2 level, and the 4 x 4 one is the image itself.
    ASSERT_EQ(a.GetNumMipMaps(), 2u);
    ASSERT_EQ(b.GetNumMipMaps(), 2u);
    for (const DDSReader* reader : {&a, &b}) {
        const DDSTexture& image = reader->GetImages()[0];
        EXPECT_EQ(image.pixels, level0);
        EXPECT_EQ(image.GetMipLevel(0).width, 2u);
        EXPECT_EQ(image.GetMipLevel(0).pixels, level1);
        EXPECT_EQ(image.GetMipLevel(1).pixels, level2);
    }
    // Drawn small, the texture shows a lower level: the chain reached GL complete.
    auto texture = device_->CreateTextureFromImage(MakeDds(header, reversed), 0);
    ASSERT_NE(texture, nullptr);
    ClearTo({0, 0, 0, 1});
    device_->SetTexture(0, texture.get(), true);
    device_->SetSamplerState(0, SamplerState::MinFilter, FilterMode::kPoint);
    // Four texels fall on one pixel in each direction, and log2(4) = 2 selects level 2, the blue
    // one. GL samples a texture with an incomplete chain as black.
    device_->DrawTexturedQuad({0, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, false, 0.0f);
    device_->SetTexture(0, nullptr, true);
    EXPECT_TRUE(Near(Pixel(0, 0), {0, 0, 255, 255}));
}

TEST_F(TextureTest, LongDdsChainOfAWideImage) {
    DdsHeader header{256, 128, 9};
    size_t bytes = 0;
    // Halves each side but never below 1. The height reaches 1 at the eighth level and the width
    // at the ninth; without the clamp the last level would count as 1 x 0 and the data would be 4
    // bytes short of the 174764 needed.
    for (uint32_t w = 256, h = 128, i = 0; i < 9; ++i, w = std::max(1u, w / 2), h = std::max(1u, h / 2)) {
        bytes += size_t{w} * h * 4;
    }
    DDSReader reader;
    std::string error;
    ASSERT_TRUE(reader.load(MakeDds(header, std::vector<uint8_t>(bytes, 9)), false, error)) << error;
    const DDSTexture& image = reader.GetImages()[0];
    ASSERT_EQ(image.GetNumMipMaps(), 8u);
    // Index 6 is the eighth level of the file: 256 halved seven times is 2, while the height is
    // already held at 1.
    EXPECT_EQ(image.GetMipLevel(6).width, 2u);
    EXPECT_EQ(image.GetMipLevel(6).height, 1u);
    EXPECT_EQ(image.GetMipLevel(7).width, 1u);
    EXPECT_EQ(image.GetMipLevel(7).height, 1u);
}

TEST_F(TextureTest, CubeMapDdsGivesSixFaces) {
    DdsHeader header{2, 2, 0};
    // 0x200 marks a cube map and 0xfc00 holds the six bits that say each face is present.
    header.caps2 = 0x200 | 0xfc00;
    std::vector<uint8_t> pixels;
    for (uint8_t face = 0; face < 6; ++face) {
        // Red rises by 40 a face, so the last face holds 5 * 40 = 200. Finding 200 at index 5
        // shows the faces are split at the right offsets.
        const auto bytes = Repeat({uint8_t(face * 40), 0, 0, 255}, 4);
        pixels.insert(pixels.end(), bytes.begin(), bytes.end());
    }
    DDSReader reader;
    std::string error;
    ASSERT_TRUE(reader.load(MakeDds(header, pixels), false, error));
    ASSERT_EQ(reader.GetKind(), DDSReader::Kind::CubeMap);
    ASSERT_EQ(reader.GetImages().size(), 6u);
    EXPECT_EQ(reader.GetImages()[5].pixels[0], 200);
    auto texture = device_->CreateTextureFromImage(MakeDds(header, pixels), 0);
    ASSERT_NE(texture, nullptr);
    auto& gl = static_cast<OpenGLESTexture&>(*texture);
    EXPECT_TRUE(gl.IsCubeMap());
    EXPECT_NE(gl.GetTextureName(), 0u);
    GLint filter = 0;
    // Nothing is bound here, so this reads the cube map that creation left bound on the active
    // unit. An untouched GL texture has GL_NEAREST_MIPMAP_LINEAR, which a cube map of one level
    // could not be sampled with.
    glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
}

TEST_F(TextureTest, BadDdsIsRefusedWithItsMessage) {
    struct Case {
        std::vector<uint8_t> file;
        const char* message;
    };
    auto dxt2 = MakeDds({4, 4, 0, 0, {0, 0, 0, 0}, 0x32545844}, std::vector<uint8_t>(16));
    // 16 bits a texel with 32 bytes of data is the right size for 4 x 4, so only the format can be
    // the reason for refusal.
    auto odd = MakeDds({4, 4, 0, 16, {0xf800, 0x7e0, 0x1f, 0}}, std::vector<uint8_t>(32));
    auto notDds = MakeDds({}, Repeat({1, 2, 3, 4}, 16));
    notDds[1] = 'X';
    // A 4 x 4 image has at most three levels. The 200 bytes are more than the 84 those need, so
    // the level count is refused rather than the length.
    auto tooManyMips = MakeDds({4, 4, 4}, std::vector<uint8_t>(200));
    auto zeroSize = MakeDds({0, 4, 0}, {});
    // 64 x 64 texels of four bytes need 16384 bytes.
    auto shortData = MakeDds({64, 64, 0}, std::vector<uint8_t>(100));
    const std::vector<Case> cases{{notDds, "not a DDS file"},
                                  {dxt2, "unknown texture compression 'DXT2'"},
                                  {odd, "unknow texture format"},
                                  {tooManyMips, "mip level count"},
                                  {zeroSize, "size"},
                                  {shortData, "truncated"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A new capture for each case, so a message logged by an earlier one cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_EQ(device_->CreateTextureFromImage(c.file, 0), nullptr);
        EXPECT_TRUE(log.Contains(c.message));
    }
    // Too short for either header, and its first byte matches neither magic.
    EXPECT_EQ(device_->CreateTextureFromImage(std::vector<uint8_t>{'Q', 1, 2}, 0), nullptr);
}

TEST_F(TextureTest, BlockCompressedDdsGetsItsSizeWithPlaceholderTexels) {
    // DXT1 stores each 4 x 4 block in 8 bytes, so 8 x 8 texels take four blocks, 32 bytes.
    // All-zero blocks would decode to black; the grey expected below shows that the texels do not
    // come from the data.
    auto dxt1 = MakeDds({8, 8, 0, 0, {0, 0, 0, 0}, 0x31545844}, std::vector<uint8_t>(32, 0));
    auto texture = device_->CreateTextureFromImage(dxt1, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_TRUE(Near(Show(*texture), {128, 128, 128, 255}));
}

TEST_F(TextureTest, UncompressedPvrDrawsAndPvrtcIsRefused) {
    const uint64_t rgba = PVRImage::MakePVRChannelFormat('r', 'g', 'b', 'a', 8, 8, 8, 8);
    // A format with three channels has 0 for both the fourth letter and its width.
    const uint64_t rgb = PVRImage::MakePVRChannelFormat('r', 'g', 'b', 0, 8, 8, 8, 0);
    auto texture = device_->CreateTextureFromImage(MakePvr(rgba, 2, 2, 1, 1, Repeat({10, 220, 30, 255}, 4)), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(Near(Show(*texture), {10, 220, 30, 255}));
    // Three-byte rows of a 3 x 3 image with its 1 x 1 level: tightly packed uploads.
    std::vector<uint8_t> rgbData = Repeat({200, 100, 50}, 9);
    const auto small = Repeat({200, 100, 50}, 1);
    rgbData.insert(rgbData.end(), small.begin(), small.end());
    texture = device_->CreateTextureFromImage(MakePvr(rgb, 3, 3, 2, 1, rgbData), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(Near(Show(*texture), {200, 100, 50, 255}));

    LogCapture log;
    // 32 x 32 at 4 bits a texel is exactly 512 bytes, so the file is whole and it is the format
    // that gets refused.
    EXPECT_EQ(device_->CreateTextureFromImage(MakePvr(2, 32, 32, 1, 1, std::vector<uint8_t>(512)), 0), nullptr);
    EXPECT_TRUE(log.Contains("PVRTC"));
}

TEST_F(TextureTest, PvrLevelsAndRefusals) {
    // PVRTC 2 bpp, 32 x 32, six levels: 4 x 8, 2 x 4, then 2 x 2 blocks of 8 bytes.
    PVRImage pvrtc;
    // Blocks at 2 bits a texel cover 8 x 4 texels. The 8 x 8 level would need only 1 x 2 of them
    // but is raised to 2 x 2, or 32 bytes, and so are all smaller levels. PVRImage reads such a
    // file although the device makes no texture from it.
    ASSERT_TRUE(pvrtc.Load(MakePvr(0, 32, 32, 6, 1, std::vector<uint8_t>(256 + 64 + 4 * 32))));
    std::vector<size_t> sizes;
    for (size_t level = 0; level < pvrtc.GetLevelCount(); ++level) {
        sizes.push_back(pvrtc.GetImage(level, 0).size());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{256, 64, 32, 32, 32, 32}));
    // ETC2 of 12 x 12: 3, 2 and 1 blocks across, from each level's own size rounded up.
    PVRImage etc2;
    // The sides 12, 6 and 3 give 3, 2 and 1 blocks, so 9, 4 and 1 blocks a level. Halving the
    // block count instead would give 1 for the second level, where 6 texels need 2.
    ASSERT_TRUE(etc2.Load(MakePvr(22, 12, 12, 3, 1, std::vector<uint8_t>((9 + 4 + 1) * 8))));
    EXPECT_EQ(etc2.GetImage(1, 0).size(), 4u * 8u);
    EXPECT_EQ(etc2.GetImage(2, 0).size(), 8u);
    auto texture = device_->CreateTextureFromImage(MakePvr(22, 12, 12, 3, 1, std::vector<uint8_t>((9 + 4 + 1) * 8)), 0);
    ASSERT_NE(texture, nullptr);
    // The colour is not checked; the draw is there so that a bad upload or an incomplete chain of
    // compressed levels can raise a GL error.
    Show(*texture);
    EXPECT_EQ(GLContext::GLError(), 0u);

    auto badMagic = MakePvr(22, 4, 4, 1, 1, std::vector<uint8_t>(8));
    badMagic[1] = 'X';
    // In turn: a broken magic, a format code that is not known, no faces, and 8 bytes where 8 x 8
    // needs four blocks of 8.
    const std::vector<std::vector<uint8_t>> refused{badMagic, MakePvr(99, 4, 4, 1, 1, std::vector<uint8_t>(64)),
                                                    MakePvr(22, 4, 4, 1, 0, std::vector<uint8_t>(8)),
                                                    MakePvr(22, 8, 8, 1, 1, std::vector<uint8_t>(8))};
    for (const auto& file : refused) {
        EXPECT_EQ(device_->CreateTextureFromImage(file, 0), nullptr);
    }
}

// Each pixel-format code gives its GL format and the bytes of an 8 x 8 level: PVRTC never less
// than 2 x 2 blocks, ETC2 in 4 x 4 blocks, the uncompressed layouts by the pixel.
TEST_F(TextureTest, EveryPvrFormatCodeGivesItsGlFormatAndLevelSize) {
    struct Case {
        uint64_t code;
        GLenum internalFormat;
        size_t bytes;
        bool pvrtc;
    };
    // Each file carries exactly the bytes expected, so a reader that asks for more fails to load
    // it. ETC2 without alpha has 8 bytes a block and with alpha 16, so four blocks make 32 or 64.
    const std::vector<Case> cases{
        {0, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 32, true},
        {1, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 32, true},
        {2, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 32, true},
        {3, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 32, true},
        {22, GL_COMPRESSED_RGB8_ETC2, 32, false},
        {23, GL_COMPRESSED_RGBA8_ETC2_EAC, 64, false},
        {PVRImage::MakePVRChannelFormat('r', 'g', 'b', 0, 8, 8, 8, 0), GL_RGB8, 192, false},
        {PVRImage::MakePVRChannelFormat('r', 'g', 'b', 'a', 8, 8, 8, 8), GL_RGBA8, 256, false},
    };
    for (const Case& c : cases) {
        PVRImage image;
        ASSERT_TRUE(image.Load(MakePvr(c.code, 8, 8, 1, 1, std::vector<uint8_t>(c.bytes)))) << c.code;
        EXPECT_EQ(image.GetInternalFormat(), c.internalFormat) << c.code;
        EXPECT_EQ(image.GetImage(0, 0).size(), c.bytes) << c.code;
        EXPECT_EQ(image.IsPVRTC(), c.pvrtc) << c.code;
    }
    // Code 4 is refused for itself: 64 bytes are as many as the largest compressed case above
    // needs.
    PVRImage unknown;
    EXPECT_FALSE(unknown.Load(MakePvr(4, 8, 8, 1, 1, std::vector<uint8_t>(64))));
}

// What a texture says its storage holds: every level of every face in the bytes of the format
// it has in GL. Block-compressed DDS data goes up undecoded as four-byte texels; compressed PVR
// data as its own blocks.
TEST_F(TextureTest, ATextureCountsEveryLevelItsStorageHoldsInItsOwnFormat) {
    const uint64_t rgba = PVRImage::MakePVRChannelFormat('r', 'g', 'b', 'a', 8, 8, 8, 8);
    const uint64_t rgb = PVRImage::MakePVRChannelFormat('r', 'g', 'b', 0, 8, 8, 8, 0);
    DdsHeader cube{2, 2, 0};
    cube.caps2 = 0x200 | 0xfc00;
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        uint32_t bytes;
    };
    // The expected size can differ from the file's. The DXT1 file has 32 + 3 * 8 = 56 bytes, since
    // even its 1 x 1 level takes a whole block, but as four-byte texels its storage is 85 * 4 =
    // 340. The 3 x 3 RGB image counts 27 bytes, with no row padding.
    const std::vector<Case> cases{
        {"RGBA, one level", MakeDds({4, 4, 0}, Repeat({1, 2, 3, 4}, 16)), 4 * 4 * 4},
        {"RGB, 3 x 3", MakeDds({3, 3, 0, 24, {0xff, 0xff00, 0xff0000, 0}}, Repeat({1, 2, 3}, 9)), 3 * 3 * 3},
        {"luminance", MakeDds({5, 5, 0, 8, {0xff, 0, 0, 0}}, Repeat({7}, 25)), 5 * 5},
        {"RGBA with two lower levels", MakeDds({4, 4, 3}, Repeat({1, 2, 3, 4}, 16 + 4 + 1)), (16 + 4 + 1) * 4},
        {"DXT1 of four levels", MakeDds({8, 8, 4, 0, {0, 0, 0, 0}, 0x31545844}, std::vector<uint8_t>(32 + 3 * 8)),
         (64 + 16 + 4 + 1) * 4},
        {"cube map", MakeDds(cube, Repeat({1, 2, 3, 4}, 6 * 4)), 6 * 2 * 2 * 4},
        {"PVR RGBA", MakePvr(rgba, 2, 2, 1, 1, Repeat({1, 2, 3, 4}, 4)), 2 * 2 * 4},
        {"PVR RGB with its 1 x 1 level", MakePvr(rgb, 3, 3, 2, 1, Repeat({1, 2, 3}, 9 + 1)), (9 + 1) * 3},
        {"PVR ETC2 of three levels", MakePvr(22, 12, 12, 3, 1, std::vector<uint8_t>((9 + 4 + 1) * 8)), (9 + 4 + 1) * 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto texture = device_->CreateTextureFromImage(c.file, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDeviceSize(), c.bytes);
    }
    const auto pixels = Repeat({1, 2, 3, 4}, 6 * 3);
    EXPECT_EQ(device_->CreateTextureFromRGBA(6, 3, pixels.data())->GetDeviceSize(), 6u * 3 * 4);
    // Textures made without pixels count their storage too: both RGB565 and Depth16 take two bytes
    // a texel.
    EXPECT_EQ(device_->CreateTexture(8, 4, TextureFormat::RGB565, false)->GetDeviceSize(), 8u * 4 * 2);
    EXPECT_EQ(device_->CreateTexture(16, 16, TextureFormat::Depth16, false)->GetDeviceSize(), 16u * 16 * 2);
    EXPECT_EQ(GLContext::GLError(), 0u);
}

TEST_F(TextureTest, TextureMadeOnTheLoaderThreadReachesGlOnTheMainThread) {
    const auto pixels = Repeat({0, 0, 255, 255}, 16);
    std::unique_ptr<RenderTexture> texture;
    std::thread loader([&] { texture = device_->CreateTextureFromRGBA(4, 4, pixels.data()); });
    // The join comes before the texture is touched, so the two threads never use it at once, and
    // the captured locals outlive the loader.
    loader.join();
    ASSERT_NE(texture, nullptr);
    auto& gl = static_cast<OpenGLESTexture&>(*texture);
    // These checks must come before Show: the loader thread leaves the pixels waiting in a buffer,
    // and drawing on the main thread is what creates the storage, uploads them and lets the buffer
    // go.
    EXPECT_EQ(gl.GetPending(), OpenGLESTexture::PendingUpload::CreateStorage);
    EXPECT_TRUE(gl.HasPendingBuffer());
    EXPECT_TRUE(Near(Show(*texture), {0, 0, 255, 255}));
    EXPECT_NE(gl.GetTextureName(), 0u);
    EXPECT_FALSE(gl.HasPendingBuffer());
}

TEST_F(TextureTest, SamplerCacheAndBindingRecord) {
    auto depth16 = device_->CreateTexture(16, 16, TextureFormat::Depth16, false);
    auto depth32 = device_->CreateTexture(32, 32, TextureFormat::Depth16, false);
    ASSERT_NE(depth16, nullptr);
    ASSERT_NE(depth32, nullptr);
    // Starts at a value that is no compare mode, so a query that fails cannot pass for GL_NONE.
    GLint mode = -1;
    glBindTexture(GL_TEXTURE_2D, static_cast<OpenGLESTexture&>(*depth16).GetTextureName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
    // Same format as the 32 x 32 texture below, yet this size stays a plain depth texture whether
    // or not shadow samplers are supported.
    EXPECT_EQ(mode, GL_NONE);
    glBindTexture(GL_TEXTURE_2D, static_cast<OpenGLESTexture&>(*depth32).GetTextureName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
    // Comparing needs shaders that can sample with it; without the extension depth stays plain.
    EXPECT_EQ(mode, OpenGLESTexture::AreShadowSamplersSupported() ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
    // The direct glBindTexture calls above went past the cache. Its record is set by hand to what
    // GL really has bound, or a later bind through the cache could be skipped on the strength of
    // an old name.
    device_->GetStateCache().last_bindtexture2D[device_->GetStateCache().last_activetexture] =
        static_cast<OpenGLESTexture&>(*depth32).GetTextureName();

    auto& gl = static_cast<OpenGLESTexture&>(*depth32);
    gl.SetWrapR(GL_REPEAT);
    // GL_REPEAT is not taken up for the R direction on this texture; the value stays at clamp.
    EXPECT_EQ(gl.GetWrapR(), static_cast<GLenum>(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(OpenGLESTexture::CombinedMinFilter(GL_LINEAR, GL_LINEAR), static_cast<GLenum>(GL_LINEAR_MIPMAP_NEAREST));
    EXPECT_EQ(OpenGLESTexture::CombinedMinFilter(0, GL_LINEAR), static_cast<GLenum>(GL_NEAREST_MIPMAP_LINEAR));
    // Zero is not the same as GL_NEAREST here: two zeros give a filter that uses no lower levels,
    // two GL_NEAREST give one that does.
    EXPECT_EQ(OpenGLESTexture::CombinedMinFilter(0, 0), static_cast<GLenum>(GL_NEAREST));
    EXPECT_EQ(OpenGLESTexture::CombinedMinFilter(GL_NEAREST, GL_NEAREST),
              static_cast<GLenum>(GL_NEAREST_MIPMAP_NEAREST));

    // A texture bound on unit 3 leaves no record of itself there when destroyed.
    auto colour = device_->CreateTexture(8, 8, TextureFormat::RGBA8, false);
    ASSERT_NE(colour, nullptr);
    GLStateCache& cache = device_->GetStateCache();
    cache.ActiveTexture(3);
    // Taken before the texture is destroyed, and bound through the cache so that slot 3 holds the
    // name.
    const GLuint name = static_cast<OpenGLESTexture&>(*colour).GetTextureName();
    cache.BindTexture(false, name);
    device_->DestroyTexture(colour);
    // GL may hand a freed name out again. If the record stayed, binding a new texture with that
    // name would look already done and be skipped.
    EXPECT_EQ(cache.last_bindtexture2D[3], 0u);
    // Back to unit 0, the one the other draws here use.
    cache.ActiveTexture(0);
    // A format the device makes no storage for gives a null texture, not an empty one.
    EXPECT_EQ(device_->CreateTexture(8, 8, TextureFormat::Format4, false), nullptr);
    EXPECT_EQ(device_->CreateTexture(8, 8, static_cast<TextureFormat>(12), false), nullptr);
}

} // namespace
} // namespace GAME::Testing
