// An image file held in memory, decoded into 8-bit RGB, RGBA or luminance pixels with rows from
// the top down. Regions turn the mini-map images of the world file into textures with it. Any
// thread; the image library it calls keeps global state, so decodes are serialised inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GAME {

enum class ImagePixelFormat : int32_t { None = 0, Rgb = 1, Rgba = 2, Luminance = 3 };

/// Result codes of `Image::Decode`.
enum class ImageResult : int32_t {
    Success = 0,
    OutOfMemory = 1,
    FormatNotSupported = 2,
    InvalidData = 3, ///< illegal file value or invalid header
    CouldNotOpen = 4,
    ReadError = 5,
    OtherError = 6,
};

class Image {
public:
    Image() = default;
    virtual ~Image() = default;

    /// Decodes the bytes, whose format the library detects from the content. The requested
    /// format (0 to 3) converts the pixels; 0 keeps the source's kind: RGBA from 32 bits per
    /// pixel, RGB from 24, luminance below. On failure the image is empty.
    ImageResult Decode(const void* bytes, size_t count, int requestedFormat);

    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    ImagePixelFormat GetPixelFormat() const { return format_; }
    uint32_t GetBitsPerPixel() const { return bitsPerPixel_; }
    /// Null while empty.
    const uint8_t* GetPixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    size_t GetPixelBytes() const { return pixels_.size(); }

private:
    void Clear();

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    ImagePixelFormat format_ = ImagePixelFormat::None;
    uint32_t bitsPerPixel_ = 0;
    std::vector<uint8_t> pixels_;
};

} // namespace GAME
