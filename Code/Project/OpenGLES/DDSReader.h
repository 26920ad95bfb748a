// Reads DDS images (the DirectDraw Surface container, also in the variant with the mip levels
// stored smallest first, marked by 'R' as its fourth byte) out of a file image in memory and
// uploads them to the texture bound in GL. The reader is embedded in a device texture; loading
// runs on any thread, uploads on the main thread.
#pragma once

#include "OpenGLES/GL.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace GAME {

/// One level of one image.
struct DDSSurface {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    uint32_t size = 0;
    std::vector<uint8_t> pixels;

    /// Replaces the pixels with a copy of the bytes.
    void create(uint32_t w, uint32_t h, uint32_t d, std::span<const uint8_t> bytes);
    void clear();
};

/// Level 0 of an image with its further mip levels (level 1 first).
struct DDSTexture : DDSSurface {
    std::vector<DDSSurface> mipmaps;

    /// Level index + 1.
    const DDSSurface& GetMipLevel(size_t index) const { return mipmaps[index]; }
    size_t GetNumMipMaps() const { return mipmaps.size(); }
    void clear();
};

class DDSReader {
public:
    enum class Kind : int32_t { None = 0, Flat = 1, Volume = 2, CubeMap = 3 };

    /// Decodes the whole file into the images; false with the error text on bad data. The flip
    /// flag is accepted for the callers' sake; textures always pass false.
    bool load(std::span<const uint8_t> file, bool flip, std::string& error);
    /// The size of the image's first level, from its header and the file's length alone: false
    /// where load would refuse the file. Only the header need be among the bytes given.
    static bool ReadSize(std::span<const uint8_t> start, size_t length, uint32_t& width, uint32_t& height);
    /// Uploads one image with all its levels to the bound texture at the target.
    bool UploadTexture2D(size_t image, GLenum target) const;
    /// The six faces of a cube map, +X, -X, +Y, -Y, +Z, -Z.
    bool UploadCubeMap() const;
    void clear();

    Kind GetKind() const { return kind_; }
    bool IsValid() const { return valid_; }
    bool IsCompressed() const;
    uint32_t GetFormat() const { return format_; }
    int32_t GetComponents() const { return components_; }
    uint32_t GetWidth() const { return images_.empty() ? 0 : images_[0].width; }
    uint32_t GetHeight() const { return images_.empty() ? 0 : images_[0].height; }
    size_t GetNumMipMaps() const { return images_.empty() ? 0 : images_[0].GetNumMipMaps(); }
    const std::vector<DDSTexture>& GetImages() const { return images_; }

private:
    /// Decodes a file of the given length, of which the bytes hold at least the header; without
    /// copy the levels are measured and not read.
    bool Read(std::span<const uint8_t> file, size_t length, bool copy, std::string& error);

    uint32_t format_ = 0;
    int32_t components_ = 0;
    Kind kind_ = Kind::None;
    bool valid_ = false;
    bool swapRedBlue_ = false;
    std::vector<DDSTexture> images_;
};

} // namespace GAME
