/*
 * Turns one decoded 4:2:0 picture into the bytes of the pixel layout a player asked for. The six
 * public converters are thin wrappers that choose plane order, byte order and pitch; one shared
 * routine copies planes for the two planar layouts, the other does the colour arithmetic for the
 * four packed ones. Both size the output with ConvertedFrameSize, so a change to a layout must be
 * made there and in the writing loop together. No state is kept between calls, and an empty
 * picture returns false with the output vector left as it was.
 */
#include "Utility/Ogvdec/Ogvdec.h"

#include <algorithm>
#include <cstring>

namespace GAME {

namespace {

/// Row size of the three-byte layouts: rows start on four-byte boundaries.
size_t PackedPitch(uint32_t width) {
    // Adding 3 and clearing the low two bits rounds up: width 5 needs 15 bytes and gets 16, while
    // width 4 needs 12 and stays at 12.
    return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
}

/// Luma rows and then, row by row, the halves of the two chroma planes in the order given.
bool CopyVideoFrame420Planar(const YCbCrPicture& picture, int firstChroma, int secondChroma,
                             std::vector<uint8_t>& out) {
    const uint32_t width = picture.width;
    const uint32_t height = picture.height;
    if (width < 1 || height < 1) {
        return false;
    }
    // Both chroma orders take the same number of bytes, so the one format code serves for either.
    // The vector is resized here, before its data pointer is taken.
    out.assign(ConvertedFrameSize(VideoFormat::CbCrPlanar, width, height), 0);
    // The luma offset is taken even so that it lines up with the chroma samples.
    const uint32_t lumaX = picture.x & ~1u;
    const uint32_t lumaY = picture.y & ~1u;
    uint8_t* to = out.data();
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* from = picture.planes[0] + static_cast<ptrdiff_t>(lumaY + row) * picture.strides[0] + lumaX;
        std::memcpy(to, from, width);
        to += width;
    }
    // Halving rounds down, so an odd last column or row has luma but no chroma in the output: a 5
    // × 3 picture gives 15 luma bytes and one chroma row of 2 + 2, 19 in all.
    const uint32_t half = width / 2;
    const uint32_t chromaX = picture.x / 2;
    const uint32_t chromaY = picture.y / 2;
    for (uint32_t row = 0; row < height / 2; ++row) {
        for (const int plane : {firstChroma, secondChroma}) {
            const uint8_t* from =
                picture.planes[plane] + static_cast<ptrdiff_t>(chromaY + row) * picture.strides[plane] + chromaX;
            std::memcpy(to, from, half);
            to += half;
        }
    }
    return true;
}

// Saturates instead of wrapping, since strong chroma can push a channel below 0 or above 255.
uint8_t Clamp(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

/// BT.601 from video-range YCbCr in 16.16 fixed point, one chroma pair for each 2 × 2 block. A
/// picture of odd size takes the chroma of the block its last row or column falls in.
bool ConvertPacked(const YCbCrPicture& picture, int bytesPerPixel, bool blueFirst, size_t pitch,
                   std::vector<uint8_t>& out, size_t size) {
    const uint32_t width = picture.width;
    const uint32_t height = picture.height;
    if (width < 1 || height < 1) {
        return false;
    }
    // Zeroing first gives the row padding, and any extra row counted in the size, a defined value,
    // as the loop below writes pixels only.
    out.assign(size, 0);
    // The factors are scaled by 65536, so 76309 is about 1.164, which stretches luma 16 to 235
    // over 0 to 255. Luma 235 with neutral chroma gives 76309 * 219 + 32768, and the shift leaves
    // 255. The largest sums stay near 35 million, well inside 32 bits.
    constexpr int32_t kLuma = 76309;
    constexpr int32_t kRedCr = 104597;
    constexpr int32_t kGreenCr = 53279;
    constexpr int32_t kGreenCb = 25675;
    constexpr int32_t kBlueCb = 132201;
    constexpr int32_t kHalf = 1 << 15;
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* luma = picture.planes[0] + static_cast<ptrdiff_t>(picture.y + y) * picture.strides[0];
        // The offset is added before halving, so an odd offset still finds the right chroma:
        // offset 1 and row 1 mean luma row 2 and chroma row 1, where halving each part separately
        // would give 0.
        const ptrdiff_t chromaRow = static_cast<ptrdiff_t>((picture.y + y) / 2);
        const uint8_t* cb = picture.planes[1] + chromaRow * picture.strides[1];
        const uint8_t* cr = picture.planes[2] + chromaRow * picture.strides[2];
        // Each row starts from its pitch, not from where the last one ended, which skips the
        // padding.
        uint8_t* to = out.data() + y * pitch;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t column = picture.x + x;
            const int32_t l = kLuma * (luma[column] - 16);
            const int32_t u = cb[column / 2] - 128;
            const int32_t v = cr[column / 2] - 128;
            const uint8_t red = Clamp((l + kRedCr * v + kHalf) >> 16);
            const uint8_t green = Clamp((l - kGreenCr * v - kGreenCb * u + kHalf) >> 16);
            const uint8_t blue = Clamp((l + kBlueCb * u + kHalf) >> 16);
            to[0] = blueFirst ? blue : red;
            to[1] = green;
            to[2] = blueFirst ? red : blue;
            if (bytesPerPixel == 4) {
                to[3] = 255;
            }
            to += bytesPerPixel;
        }
    }
    return true;
}

} // namespace

size_t ConvertedFrameSize(VideoFormat format, uint32_t width, uint32_t height) {
    const size_t w = width;
    const size_t h = height;
    switch (format) {
    case VideoFormat::CrCbPlanar:
    case VideoFormat::CbCrPlanar:
        return w * h + (h / 2) * (w / 2) * 2;
    case VideoFormat::Rgb:
    case VideoFormat::Bgr:
        // Every row at its padded pitch, so the last row's padding is inside the buffer too.
        return PackedPitch(width) * h;
    case VideoFormat::Rgba:
    case VideoFormat::Bgra:
        // The height is rounded up to an even number of rows: 5 × 3 takes 4 * 5 * 4 = 80 bytes, of
        // which the converter fills the first 60.
        return ((h + 1) & ~size_t{1}) * w * 4;
    }
    // Reached only by a value outside the enum.
    return 0;
}

bool ConvertVideoFrame420ToCrCbPlanar(const YCbCrPicture& picture, std::vector<uint8_t>& out) {
    return CopyVideoFrame420Planar(picture, 2, 1, out);
}

bool ConvertVideoFrame420ToCbCrPlanar(const YCbCrPicture& picture, std::vector<uint8_t>& out) {
    return CopyVideoFrame420Planar(picture, 1, 2, out);
}

bool ConvertVideoFrame420ToRGB(const YCbCrPicture& picture, std::vector<uint8_t>& out) {
    return ConvertPacked(picture, 3, false, PackedPitch(picture.width), out,
                         ConvertedFrameSize(VideoFormat::Rgb, picture.width, picture.height));
}

bool ConvertVideoFrame420ToRGBA(const YCbCrPicture& picture, std::vector<uint8_t>& out) {
    return ConvertPacked(picture, 4, false, static_cast<size_t>(picture.width) * 4, out,
                         ConvertedFrameSize(VideoFormat::Rgba, picture.width, picture.height));
}

bool ConvertVideoFrame420ToBGR(const YCbCrPicture& picture, std::vector<uint8_t>& out) {
    return ConvertPacked(picture, 3, true, PackedPitch(picture.width), out,
                         ConvertedFrameSize(VideoFormat::Bgr, picture.width, picture.height));
}

bool ConvertVideoFrame420ToBGRA(const YCbCrPicture& picture, std::vector<uint8_t>& out) {
    return ConvertPacked(picture, 4, true, static_cast<size_t>(picture.width) * 4, out,
                         ConvertedFrameSize(VideoFormat::Bgra, picture.width, picture.height));
}

} // namespace GAME
