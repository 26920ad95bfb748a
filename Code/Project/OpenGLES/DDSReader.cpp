/*
 * Parses a DDS file image into pixel levels and passes them to GL. load and ReadSize both go
 * through Read, which checks the magic, the header fields, the pixel format and the dimensions,
 * then walks the levels of each image with a running file position. ReadSize makes the same walk
 * without copying pixels. Read clears the reader first and fills the members only after the last
 * level fits, so a failed read leaves it empty. The upload methods work from that stored result
 * and need a successful load before them.
 */
#include "OpenGLES/DDSReader.h"

#include "Engine/Graphics/DdsFormat.h"
#include "Utility/Bytes/MemoryReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace GAME {

namespace {

constexpr uint32_t kFourCC = Dds::kPixelFourCC;
constexpr uint32_t kCaps2CubeMap = Dds::kCaps2CubeMap;
constexpr uint32_t kCaps2Volume = Dds::kCaps2Volume;
constexpr size_t kHeaderSize = Dds::kHeaderSize;
/// Beyond this a level is not a texture of this game but a damaged header.
constexpr uint64_t kMaxImageBytes = 1ull << 30;

// The first character lands in the lowest byte: 'D','X','T','1' (0x44, 0x58, 0x54, 0x31) gives
// 0x31545844. The step through uint8_t keeps a negative char from spreading its sign bits over the
// other bytes.
constexpr uint32_t FourCC(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

// Halving stops at 1, so an 8x2 image goes on as 4x1, 2x1 and 1x1.
uint32_t Half(uint32_t v) {
    return std::max(1u, v >> 1);
}

} // namespace

// The byte count is not compared with the dimensions; the caller must pass exactly one level. Read
// caps a level at 1 << 30 bytes, so the size fits its 32 bits.
void DDSSurface::create(uint32_t w, uint32_t h, uint32_t d, std::span<const uint8_t> bytes) {
    width = w;
    height = h;
    depth = d;
    size = static_cast<uint32_t>(bytes.size());
    pixels.assign(bytes.begin(), bytes.end());
}

void DDSSurface::clear() {
    width = height = depth = size = 0;
    pixels.clear();
    // Clearing a vector keeps its capacity; this asks for the memory back as well.
    pixels.shrink_to_fit();
}

// Not virtual: called through a DDSSurface reference, the base version would run and leave the mip
// levels in place.
void DDSTexture::clear() {
    DDSSurface::clear();
    mipmaps.clear();
}

void DDSReader::clear() {
    images_.clear();
    format_ = 0;
    components_ = 0;
    kind_ = Kind::None;
    valid_ = false;
    swapRedBlue_ = false;
}

bool DDSReader::IsCompressed() const {
    return format_ == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT || format_ == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT ||
           format_ == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

bool DDSReader::load(std::span<const uint8_t> file, bool, std::string& error) {
    return Read(file, file.size(), true, error);
}

// The levels are measured against length, not against the bytes given, so a header's worth of
// bytes is enough. On failure width and height keep their old values.
bool DDSReader::ReadSize(std::span<const uint8_t> start, size_t length, uint32_t& width, uint32_t& height) {
    DDSReader reader;
    std::string error;
    if (!reader.Read(start, length, false, error)) {
        return false;
    }
    width = reader.GetWidth();
    height = reader.GetHeight();
    return true;
}

bool DDSReader::Read(std::span<const uint8_t> file, size_t length, bool copy, std::string& error) {
    clear();
    // The fourth byte of the magic tells the row order, so only the first three are compared.
    if (file.size() < 3 || std::memcmp(file.data(), Dds::kMagic.data(), 3) != 0) {
        error = "not a DDS file";
        return false;
    }
    // Both lengths matter: the header is read from the bytes, and the level walk subtracts its
    // starting position, the header size, from length.
    if (file.size() < kHeaderSize || length < kHeaderSize) {
        error = "truncated DDS file";
        return false;
    }
    const bool reversed = file[3] == Dds::kReversedMarker;
    MemoryReader header(file.first(kHeaderSize));
    auto at = [&header](size_t offset) {
        header.Seek(offset);
        return header.ReadUInt32();
    };
    const uint32_t height = at(Dds::kOffsetHeight);
    const uint32_t width = at(Dds::kOffsetWidth);
    const uint32_t depthField = at(Dds::kOffsetDepth);
    const uint32_t mipCount = at(Dds::kOffsetMipCount);
    const uint32_t pfFlags = at(Dds::kOffsetPixelFlags);
    const uint32_t fourCC = at(Dds::kOffsetFourCC);
    const uint32_t bits = at(Dds::kOffsetBitCount);
    const uint32_t rMask = at(Dds::kOffsetRedMask);
    const uint32_t gMask = at(Dds::kOffsetGreenMask);
    const uint32_t bMask = at(Dds::kOffsetBlueMask);
    const uint32_t aMask = at(Dds::kOffsetAlphaMask);
    const uint32_t caps2 = at(Dds::kOffsetCaps2);

    Kind kind = Kind::Flat;
    // A volume needs a nonzero depth as well as its flag; with depth 0 the cube test still gets
    // its turn. When both flags are set, the volume wins.
    if ((caps2 & kCaps2Volume) != 0 && depthField != 0) {
        kind = Kind::Volume;
    } else if ((caps2 & kCaps2CubeMap) != 0) {
        kind = Kind::CubeMap;
    }

    uint32_t format = 0;
    int32_t components = 0;
    bool swap = false;
    bool compressed = false;
    uint32_t blockBytes = 0;
    // The four-character code is tested before the masks, so the masks are ignored for compressed
    // data.
    if ((pfFlags & kFourCC) != 0) {
        if (copy) {
            std::fputs("Resource DDS detected / Use PVRTC\n", stdout);
        }
        // Block formats store 4x4 texels in 8 or 16 bytes. blockBytes alone decides their level
        // size; components is not used for it.
        if (fourCC == FourCC('D', 'X', 'T', '1')) {
            format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
            components = 3;
            blockBytes = 8;
        } else if (fourCC == FourCC('D', 'X', 'T', '3')) {
            format = GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
            components = 4;
            blockBytes = 16;
        } else if (fourCC == FourCC('D', 'X', 'T', '5')) {
            format = GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
            components = 4;
            blockBytes = 16;
        } else {
            error = "unknown texture compression '";
            // Takes the lowest byte first, the reverse of FourCC, so the code reads in its normal
            // order in the message.
            for (int i = 0; i < 4; ++i) {
                error += static_cast<char>((fourCC >> (8 * i)) & 0xff);
            }
            error += "'";
            return false;
        }
        compressed = true;
    } else if (bits == 32 && rMask == 0xff0000 && gMask == 0xff00 && bMask == 0xff && aMask == 0xff000000u) {
        // Stored as BGRA: turned into RGBA here, as GL ES takes no BGRA upload.
        format = GL_RGBA;
        components = 4;
        swap = true;
    } else if (bits == 32 && rMask == 0xff && gMask == 0xff00 && bMask == 0xff0000 && aMask == 0xff000000u) {
        format = GL_RGBA;
        components = 4;
    } else if (bits == 32 && rMask == 0 && gMask == 0 && bMask == 0 && aMask == 0) {
        // Without masks the bytes are taken to be in BGRA order and swapped like the explicit
        // case; the 24-bit branch without masks does the same.
        format = GL_RGBA;
        components = 4;
        swap = true;
    } else if (bits == 24 && rMask == 0xff && gMask == 0xff00 && bMask == 0xff0000) {
        format = GL_RGB;
        components = 3;
    } else if (bits == 24 && rMask == 0xff0000 && gMask == 0xff00 && bMask == 0xff) {
        // Stored as BGR, which GL ES lacks: turned into RGB.
        format = GL_RGB;
        components = 3;
        swap = true;
    } else if (bits == 24 && rMask == 0 && gMask == 0 && bMask == 0) {
        format = GL_RGB;
        components = 3;
        swap = true;
    } else if (bits == 8) {
        // The masks are not looked at: 8-bit data without a four-character code becomes luminance.
        format = GL_LUMINANCE;
        components = 1;
    } else {
        error = "unknow texture format";
        return false;
    }

    // With both sides at most 32768 and a volume's depth at most 4096, the 64-bit size calculation
    // below cannot overflow.
    if (width == 0 || height == 0 || width > 32768 || height > 32768) {
        error = "bad DDS image size";
        return false;
    }
    const uint32_t depth = depthField == 0 ? 1 : depthField;
    if (kind == Kind::Volume && depth > 4096) {
        error = "bad DDS image size";
        return false;
    }
    // Counts the halvings of the longer side down to 1: 256x64 allows 9 levels, 256 to 1. The
    // largest side allows 16, which also keeps the shifts by level below 32 bits.
    uint32_t levelsAllowed = 1;
    for (uint32_t s = std::max(width, height); s > 1; s >>= 1) {
        ++levelsAllowed;
    }
    if (mipCount > levelsAllowed) {
        error = "bad DDS mip level count";
        return false;
    }
    // A mip count of 0 means the base level alone.
    const uint32_t levels = std::max(mipCount, 1u);

    // Compressed sides round up to whole blocks: 5x5 in DXT1 is 2 * 2 * 8 = 32 bytes, and 1x1
    // still takes 8. Depth counts only for volumes.
    auto levelBytes = [&](uint32_t w, uint32_t h, uint32_t d) -> uint64_t {
        const uint64_t flat = compressed ? uint64_t{(w + 3) / 4} * ((h + 3) / 4) * blockBytes
                                         : uint64_t{w} * h * static_cast<uint32_t>(components);
        return flat * (kind == Kind::Volume ? d : 1);
    };

    size_t position = kHeaderSize;
    bool ok = true;
    auto readLevel = [&](uint32_t w, uint32_t h, uint32_t d, DDSSurface& surface) {
        const uint64_t bytes = levelBytes(w, h, d);
        // position never passes length, because it only advances after this test; the subtraction
        // therefore cannot wrap.
        if (bytes > kMaxImageBytes || bytes > length - position) {
            ok = false;
            return;
        }
        // Advances just as a real read would, so a file too short for its levels is refused here
        // too.
        if (!copy) {
            surface.width = w;
            surface.height = h;
            surface.depth = d;
            position += static_cast<size_t>(bytes);
            return;
        }
        surface.create(w, h, d, file.subspan(position, static_cast<size_t>(bytes)));
        position += static_cast<size_t>(bytes);
        if (swap) {
            const size_t step = static_cast<size_t>(components);
            // Exchanges bytes 0 and 2 of each texel: 10,20,30,255 becomes 30,20,10,255. Compressed
            // data never gets here, as swap stays false for it.
            for (size_t i = 0; i + 2 < surface.pixels.size(); i += step) {
                std::swap(surface.pixels[i], surface.pixels[i + 2]);
            }
        }
    };

    // A cube map is read as six faces, each with its full mip chain before the next face; a file
    // holding fewer fails as truncated.
    const int imageCount = kind == Kind::CubeMap ? 6 : 1;
    std::vector<DDSTexture> images(static_cast<size_t>(imageCount));
    for (DDSTexture& image : images) {
        if (!reversed) {
            readLevel(width, height, depth, image);
            uint32_t w = width;
            uint32_t h = height;
            uint32_t d = depth;
            for (uint32_t level = 1; level < levels && ok; ++level) {
                w = Half(w);
                h = Half(h);
                d = Half(d);
                DDSSurface surface;
                readLevel(w, h, d, surface);
                image.mipmaps.push_back(std::move(surface));
            }
        } else {
            // Smallest first: an 8x4 image with 4 levels is read as 1x1, 2x1, 4x2 and then 8x4.
            // Stopping at level 1 keeps the unsigned counter from wrapping, and inserting at the
            // front restores the level 1 first order.
            for (uint32_t level = levels - 1; level >= 1 && ok; --level) {
                DDSSurface surface;
                readLevel(std::max(1u, width >> level), std::max(1u, height >> level), std::max(1u, depth >> level),
                          surface);
                image.mipmaps.insert(image.mipmaps.begin(), std::move(surface));
            }
            if (ok) {
                readLevel(width, height, depth, image);
            }
        }
        if (!ok) {
            error = "truncated DDS file";
            return false;
        }
    }
    images_ = std::move(images);
    format_ = format;
    components_ = components;
    kind_ = kind;
    swapRedBlue_ = swap;
    valid_ = true;
    return true;
}

bool DDSReader::UploadTexture2D(size_t index, GLenum target) const {
    if (!valid_ || index >= images_.size()) {
        return false;
    }
    const DDSTexture& image = images_[index];
    if (image.pixels.empty() || image.width == 0 || image.height == 0) {
        return false;
    }
    // The six face targets are consecutive values, so a range test covers them.
    const bool cubeFace = target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z;
    if (target != GL_TEXTURE_2D && !cubeFace) {
        return false;
    }
    // Rows are stored without padding: a 5 texel wide RGB row has 15 bytes, and an alignment of 4
    // would make GL step 16.
    const ScopedUnpackAlignment alignment;
    auto upload = [&](GLint level, const DDSSurface& surface) {
        if (IsCompressed()) {
            // Block compression is not decoded here: the level gets its size with grey texels.
            const std::vector<uint8_t> placeholder(size_t{surface.width} * surface.height * 4, 128);
            // Sent as plain four-byte RGBA, so alpha is 128 as well.
            glTexImage2D(target, level, GL_RGBA, static_cast<GLsizei>(surface.width),
                         static_cast<GLsizei>(surface.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, placeholder.data());
        } else {
            // A volume gives its first slice.
            glTexImage2D(target, level, static_cast<GLint>(format_), static_cast<GLsizei>(surface.width),
                         static_cast<GLsizei>(surface.height), 0, format_, GL_UNSIGNED_BYTE, surface.pixels.data());
        }
    };
    upload(0, image);
    for (size_t k = 0; k < image.mipmaps.size(); ++k) {
        upload(static_cast<GLint>(k + 1), image.mipmaps[k]);
    }
    return true;
}

bool DDSReader::UploadCubeMap() const {
    if (kind_ != Kind::CubeMap || images_.size() != 6) {
        return false;
    }
    bool ok = true;
    for (size_t face = 0; face < 6; ++face) {
        // The upload stands left of the && so that the remaining faces are still tried after one
        // fails.
        ok = UploadTexture2D(face, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face)) && ok;
    }
    return ok;
}

} // namespace GAME
