/*
 * Builds small TGA and PNG files in memory and checks the size, pixel format and bytes that Image
 * decodes from them. The helpers write the file headers by hand, TGA fields with the low byte
 * first and PNG fields with the high byte first, and zlib supplies the PNG compression and
 * checksums. The last argument of Decode selects the output layout: 0 keeps the one the file has
 * and 2 asks for RGBA. An Image can be decoded into again, and the tests check that nothing of the
 * earlier picture remains.
 */
#include "Engine/Resources/Image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as TGA wants: 2 becomes 02 00.
void Put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// High byte first, as PNG wants: 13 becomes 00 00 00 0D.
void Put32Be(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}

/// An uncompressed TGA with its first row at the top. Pixels as stored: BGR or grey bytes.
Bytes MakeTga(uint16_t width, uint16_t height, uint8_t type, uint8_t bits, const Bytes& pixels) {
    // These 12 bytes cover the ID length, colour map type, image type, colour map fields and
    // origin. Width, height, depth and descriptor complete the 18-byte header.
    Bytes out = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(out, width);
    Put16(out, height);
    out.push_back(bits);
    out.push_back(0x20); // top-left origin
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    // The length counts the data alone, while the checksum below covers the type letters and the
    // data. An empty IEND therefore has length 0 but still a checksum over 4 bytes.
    Put32Be(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    Put32Be(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

/// An 8-bit RGBA PNG of the given rows (each width * 4 bytes).
Bytes MakeRgbaPng(uint32_t width, uint32_t height, const Bytes& rgba) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    Put32Be(header, width);
    Put32Be(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0}); // depth 8, RGBA, deflate, no filter kind, no interlace
    PutChunk(out, "IHDR", header);
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        // PNG expects a filter byte ahead of every row, so a 2 x 2 image gives 2 * (1 + 8) = 18
        // raw bytes.
        raw.push_back(0); // no filter
        raw.insert(raw.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    }
    // Starts as the worst-case size for the buffer; compress then overwrites it with the real
    // size, and the resize cuts off the unused tail.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

TEST(Image, Rgb24DecodesAsRgbWithRowsFromTheTop) {
    // 2 x 2: top row red, green; bottom row blue, white (stored BGR).
    const Bytes tga = MakeTga(2, 2, 2, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255});
    Image image;
    ASSERT_EQ(image.Decode(tga.data(), tga.size(), 0), ImageResult::Success);
    EXPECT_EQ(image.GetWidth(), 2u);
    EXPECT_EQ(image.GetHeight(), 2u);
    EXPECT_EQ(image.GetPixelFormat(), ImagePixelFormat::Rgb);
    EXPECT_EQ(image.GetBitsPerPixel(), 24u);
    // 2 * 2 * 3 = 12 means rows are packed without padding; rows aligned to 4 bytes would give 16.
    // It is an ASSERT because the range below reads 12 bytes through a raw pointer.
    ASSERT_EQ(image.GetPixelBytes(), 12u);
    const Bytes expected = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + 12), expected);
}

TEST(Image, GreyImageIsLuminanceOrExpandedToRgba) {
    const Bytes tga = MakeTga(3, 1, 3, 8, {10, 128, 250});
    Image image;
    ASSERT_EQ(image.Decode(tga.data(), tga.size(), 0), ImageResult::Success);
    EXPECT_EQ(image.GetPixelFormat(), ImagePixelFormat::Luminance);
    EXPECT_EQ(image.GetBitsPerPixel(), 8u);
    EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + 3), (Bytes{10, 128, 250}));

    // The same grey file decoded as RGBA repeats each value in three channels with alpha 255: 10
    // becomes 10, 10, 10, 255.
    ASSERT_EQ(image.Decode(tga.data(), tga.size(), 2), ImageResult::Success);
    EXPECT_EQ(image.GetPixelFormat(), ImagePixelFormat::Rgba);
    EXPECT_EQ(image.GetBitsPerPixel(), 32u);
    ASSERT_EQ(image.GetPixelBytes(), 12u);
    EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + 12),
              (Bytes{10, 10, 10, 255, 128, 128, 128, 255, 250, 250, 250, 255}));
}

TEST(Image, RgbaPngKeepsAlpha) {
    // Includes alpha 4 and alpha 0 on coloured pixels, so multiplying the colours by alpha would
    // show up as changed bytes.
    const Bytes rgba = {1, 2, 3, 4, 50, 60, 70, 80, 200, 201, 202, 0, 9, 8, 7, 255};
    const Bytes png = MakeRgbaPng(2, 2, rgba);
    Image image;
    ASSERT_EQ(image.Decode(png.data(), png.size(), 0), ImageResult::Success);
    EXPECT_EQ(image.GetPixelFormat(), ImagePixelFormat::Rgba);
    ASSERT_EQ(image.GetPixelBytes(), 16u);
    EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + 16), rgba);

    // A second decode replaces the first image whole.
    const Bytes tga = MakeTga(1, 1, 2, 24, {3, 2, 1});
    ASSERT_EQ(image.Decode(tga.data(), tga.size(), 0), ImageResult::Success);
    EXPECT_EQ(image.GetWidth(), 1u);
    EXPECT_EQ(image.GetPixelBytes(), 3u);
    EXPECT_EQ(Bytes(image.GetPixels(), image.GetPixels() + 3), (Bytes{1, 2, 3}));
}

TEST(Image, FailuresLeaveAnEmptyImageAndANonZeroCode) {
    const Bytes tga = MakeTga(2, 1, 2, 24, {0, 0, 255, 0, 255, 0});
    const std::string junk = "this is not an image at all, only some words";
    const Bytes emptyInput;
    struct Case {
        const char* name;
        const void* bytes;
        size_t count;
        int format;
        // Success stands for "any failure will do" here; another value is the exact code required.
        ImageResult expected;
    };
    const Case cases[] = {
        {"junk", junk.data(), junk.size(), 0, ImageResult::Success},
        // Nothing to load: the library has no error to report, which is still a failure.
        {"no bytes", emptyInput.data(), 0, 0, ImageResult::OtherError},
        {"format above 3", tga.data(), tga.size(), 4, ImageResult::Success},
    };
    for (const Case& c : cases) {
        Image image;
        // Each case first loads a good picture, so the checks below prove that the failed decode
        // cleared it.
        ASSERT_EQ(image.Decode(tga.data(), tga.size(), 0), ImageResult::Success);
        const ImageResult result = image.Decode(c.bytes, c.count, c.format);
        EXPECT_NE(result, ImageResult::Success) << c.name;
        if (c.expected != ImageResult::Success) {
            EXPECT_EQ(result, c.expected) << c.name;
        }
        EXPECT_EQ(image.GetWidth(), 0u) << c.name;
        EXPECT_EQ(image.GetHeight(), 0u) << c.name;
        EXPECT_EQ(image.GetPixels(), nullptr) << c.name;
        EXPECT_EQ(image.GetPixelFormat(), ImagePixelFormat::None) << c.name;
        EXPECT_EQ(image.GetBitsPerPixel(), 0u) << c.name;
    }
    // A PNG cut off inside its pixel data.
    const Bytes png = MakeRgbaPng(2, 2, Bytes(16, 7));
    Image image;
    // The signature takes 8 bytes and the IHDR chunk 4 + 4 + 13 + 4 = 25, so 40 bytes end 7 bytes
    // into the IDAT chunk, after its length and three of its type letters.
    EXPECT_NE(image.Decode(png.data(), 40, 0), ImageResult::Success);
    EXPECT_EQ(image.GetPixels(), nullptr);
}

} // namespace
} // namespace GAME
