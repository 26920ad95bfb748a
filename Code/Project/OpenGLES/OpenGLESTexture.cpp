/*
 * Turns raw pixels, PVR files and DDS files into GL textures, and lets GL work be put off until
 * the main thread. Each creation or update records what is pending and calls Flush, which uploads
 * at once on the main thread and elsewhere leaves the data waiting; GetTextureName finishes
 * waiting work the next time the texture is needed. Filters and wrap modes are kept as fields, so
 * they can be set before the GL texture exists and are applied during its creation. Bindings go
 * through, or are written back to, the shared state cache, which must agree with GL for later
 * binds to be right.
 */
#include "OpenGLES/OpenGLESTexture.h"

#include "OpenGLES/GLStateCache.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Utility/Assert.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Threads/Thread.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace GAME {

namespace {

// Atomic because textures may be created on another thread than the one that sets these. Until
// set, PVRTC counts as unsupported and shadow samplers as supported.
std::atomic<bool> gPVRTCSupported{false};
std::atomic<bool> gShadowSamplersSupported{true};

const uint64_t kRGB888 = PVRImage::MakePVRChannelFormat('r', 'g', 'b', 0, 8, 8, 8, 0);
const uint64_t kRGBA8888 = PVRImage::MakePVRChannelFormat('r', 'g', 'b', 'a', 8, 8, 8, 8);

} // namespace

// --- PVRImage ---

uint64_t PVRImage::MakePVRChannelFormat(char c1, char c2, char c3, char c4, uint8_t b1, uint8_t b2, uint8_t b3,
                                        uint8_t b4) {
    const std::array<uint8_t, 8> bytes{static_cast<uint8_t>(c1),
                                       static_cast<uint8_t>(c2),
                                       static_cast<uint8_t>(c3),
                                       static_cast<uint8_t>(c4),
                                       b1,
                                       b2,
                                       b3,
                                       b4};
    uint64_t code = 0;
    // Running from the last byte to the first leaves the first letter in the lowest byte: r, g, b,
    // a with 8 bits each gives 0x0808080861626772.
    for (int i = 7; i >= 0; --i) {
        code = (code << 8) | bytes[static_cast<size_t>(i)];
    }
    return code;
}

// Matches the code against the formats that can be uploaded and leaves the output untouched when
// there is none. The compressed rows have a GL format of 0, which is how Upload tells them from
// plain pixels, and the PVRTC rows demand at least two blocks each way.
bool PVRImage::FindFormat(uint64_t code, Format& format) {
    struct Known {
        uint64_t code;
        Format format;
    };
    static const std::array<Known, 8> kKnown{{
        {0, {8, 4, 8, 2, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, true, false}},
        {1, {8, 4, 8, 2, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, true, false}},
        {2, {4, 4, 8, 2, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, true, false}},
        {3, {4, 4, 8, 2, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, true, false}},
        {22, {4, 4, 8, 1, GL_COMPRESSED_RGB8_ETC2, 0, false, true}},
        {23, {4, 4, 16, 1, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, false, true}},
        {kRGB888, {1, 1, 3, 1, GL_RGB8, GL_RGB, false, false}},
        {kRGBA8888, {1, 1, 4, 1, GL_RGBA8, GL_RGBA, false, false}},
    }};
    const auto found = std::find_if(kKnown.begin(), kKnown.end(), [code](const Known& k) { return k.code == code; });
    if (found == kKnown.end()) {
        return false;
    }
    format = found->format;
    return true;
}

bool PVRImage::IsPVRTC() const {
    return format_.pvrtc;
}

// Frees the level data, not just the count; the width, height and face count stay as they were.
void PVRImage::Clear() {
    levels_.clear();
    levels_.shrink_to_fit();
}

// Checks the header, then copies every face of every level out of the data, so the span need not
// outlive the call. On false no levels are held.
bool PVRImage::Load(std::span<const uint8_t> data) {
    Clear();
    if (data.size() < kHeaderSize || std::memcmp(data.data(), "PVR", 3) != 0) {
        return false;
    }
    std::copy(data.begin(), data.begin() + kHeaderSize, header_.begin());
    MemoryReader header(data.first(kHeaderSize));
    auto at = [&header](size_t offset) {
        header.Seek(offset);
        return header.ReadUInt32();
    };
    // The 64-bit code is stored as two 32-bit words, low word first. Compressed formats have a
    // high word of zero and a small number in the low one.
    const uint64_t code = uint64_t{at(8)} | (uint64_t{at(12)} << 32);
    if (!FindFormat(code, format_)) {
        return false;
    }
    internalFormat_ = format_.internalFormat;
    // The header stores height before width.
    height_ = at(24);
    width_ = at(28);
    faces_ = at(40);
    const uint32_t levelCount = at(44);
    const uint32_t metadata = at(48);
    // Bounding the sides also keeps the block arithmetic below from overflowing.
    if (faces_ == 0 || faces_ > 6 || width_ == 0 || height_ == 0 || width_ > 32768 || height_ > 32768) {
        return false;
    }
    // Counts the halvings down to 1: a longer side of 256 allows 9 levels, 256 to 1.
    uint32_t levelsAllowed = 1;
    for (uint32_t s = std::max(width_, height_); s > 1; s >>= 1) {
        ++levelsAllowed;
    }
    // The subtraction cannot wrap, because the size was checked against the header at the start.
    // It leaves position at or before the end of the data.
    if (levelCount > levelsAllowed || metadata > data.size() - kHeaderSize) {
        return false;
    }
    size_t position = kHeaderSize + metadata;
    uint32_t w = width_;
    uint32_t h = height_;
    uint32_t across = std::max(format_.minimumBlocks, width_ / format_.blockWidth);
    uint32_t down = std::max(format_.minimumBlocks, height_ / format_.blockHeight);
    for (uint32_t level = 0; level < levelCount; ++level) {
        // ETC2 blocks are counted anew from each level's texel size, rounding up: 5 texels need (5
        // + 3) / 4 = 2 blocks. The other formats halve the block count of the level before, down
        // to their minimum.
        if (format_.perLevelCeil) {
            across = std::max(format_.minimumBlocks, (w + format_.blockWidth - 1) / format_.blockWidth);
            down = std::max(format_.minimumBlocks, (h + format_.blockHeight - 1) / format_.blockHeight);
        }
        const size_t bytes = size_t{across} * down * format_.blockBytes;
        std::vector<std::vector<uint8_t>> faces;
        // The file keeps all faces of one level together before the next level starts.
        for (uint32_t face = 0; face < faces_; ++face) {
            // Comparing with what is left, and not adding to position, avoids overflow. A file
            // that ends early is dropped whole, so no partial chain remains.
            if (bytes > data.size() - position) {
                Clear();
                return false;
            }
            faces.emplace_back(data.begin() + static_cast<std::ptrdiff_t>(position),
                               data.begin() + static_cast<std::ptrdiff_t>(position + bytes));
            position += bytes;
        }
        levels_.push_back(std::move(faces));
        across = std::max(format_.minimumBlocks, across / 2);
        down = std::max(format_.minimumBlocks, down / 2);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return true;
}

// Allocates immutable storage for the whole chain and then fills it level by level. A cube map
// sends up to six faces, each to its own face target; a flat texture sends only the chosen face.
void PVRImage::Upload(GLenum target, bool cube, size_t face) const {
    if (levels_.empty()) {
        return;
    }
    // Rows are tightly packed, while GL by default expects each to begin at a multiple of four
    // bytes; five RGB8 texels take 15. The object has to stay in scope during the uploads.
    const ScopedUnpackAlignment alignment;
    glTexStorage2D(target, static_cast<GLsizei>(levels_.size()), internalFormat_, static_cast<GLsizei>(width_),
                   static_cast<GLsizei>(height_));
    uint32_t w = width_;
    uint32_t h = height_;
    for (size_t level = 0; level < levels_.size(); ++level) {
        const size_t first = cube ? 0 : face;
        const size_t last = cube ? 6 : face + 1;
        for (size_t f = first; f < last && f < levels_[level].size(); ++f) {
            const GLenum faceTarget = cube ? static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + f) : target;
            const std::vector<uint8_t>& image = levels_[level][f];
            // Compressed data needs its byte count passed along, while plain pixels are described
            // by format and type.
            if (format_.format == 0) {
                glCompressedTexSubImage2D(faceTarget, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(w),
                                          static_cast<GLsizei>(h), internalFormat_, static_cast<GLsizei>(image.size()),
                                          image.data());
            } else {
                glTexSubImage2D(faceTarget, static_cast<GLint>(level), 0, 0, static_cast<GLsizei>(w),
                                static_cast<GLsizei>(h), format_.format, GL_UNSIGNED_BYTE, image.data());
            }
        }
        // Halved with a floor of 1, the same rule GL uses to size the levels of the storage.
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

void PVRImage::Upload2D(size_t face) const {
    Upload(GL_TEXTURE_2D, false, face);
}

void PVRImage::UploadCubeMap() const {
    Upload(GL_TEXTURE_CUBE_MAP, true, 0);
}

// --- OpenGLESTexture ---

void OpenGLESTexture::SetPVRTCSupported(bool supported) {
    gPVRTCSupported.store(supported);
}

void OpenGLESTexture::SetShadowSamplersSupported(bool supported) {
    gShadowSamplersSupported.store(supported);
}

bool OpenGLESTexture::AreShadowSamplersSupported() {
    return gShadowSamplersSupported.load();
}

OpenGLESTexture::OpenGLESTexture(OpenGLESDevice& device, GLStateCache& cache) : cache_(cache), device_(device) {}

OpenGLESTexture::~OpenGLESTexture() {
    device_.ForgetTexture(*this);
    pendingBuffer_.clear();
    if (name_ != 0) {
        glDeleteTextures(1, &name_);
        // Deleting a bound texture makes GL fall back to 0 on that unit, and the records follow. A
        // stale entry would make a later texture with the reused name look bound, and would trip
        // the assertion in GenerateAndBind.
        for (int unit = 0; unit < GLStateCache::kUnits; ++unit) {
            if (cache_.last_bindtexture2D[static_cast<size_t>(unit)] == name_) {
                cache_.last_bindtexture2D[static_cast<size_t>(unit)] = 0;
            }
            if (cache_.last_bindtexturecubemap[static_cast<size_t>(unit)] == name_) {
                cache_.last_bindtexturecubemap[static_cast<size_t>(unit)] = 0;
            }
        }
    }
    pvr_.Clear();
    dds_.clear();
}

// Fills the internal format, pixel format, type and texel size together, since GL accepts only
// certain combinations. Usage goes back to Color first, and the depth cases then change it.
bool OpenGLESTexture::SetFormat(TextureFormat format) {
    usage_ = Usage::Color;
    switch (format) {
    case TextureFormat::RGB8:
        internalFormat_ = GL_RGB8, format_ = GL_RGB, type_ = GL_UNSIGNED_BYTE, bytesPerTexel_ = 3;
        return true;
    case TextureFormat::RGBA8:
        internalFormat_ = GL_RGBA8, format_ = GL_RGBA, type_ = GL_UNSIGNED_BYTE, bytesPerTexel_ = 4;
        return true;
    case TextureFormat::R8:
        internalFormat_ = GL_R8, format_ = GL_RED, type_ = GL_UNSIGNED_BYTE, bytesPerTexel_ = 1;
        return true;
    case TextureFormat::Depth16:
        internalFormat_ = GL_DEPTH_COMPONENT16, format_ = GL_DEPTH_COMPONENT, type_ = GL_UNSIGNED_SHORT;
        bytesPerTexel_ = 2, usage_ = Usage::Depth;
        return true;
    case TextureFormat::Depth24:
        internalFormat_ = GL_DEPTH_COMPONENT24, format_ = GL_DEPTH_COMPONENT, type_ = GL_UNSIGNED_INT;
        bytesPerTexel_ = 3, usage_ = Usage::Depth;
        return true;
    case TextureFormat::DepthFloat:
        // The float depth format the table leaves open is the 32-bit float depth of GL ES 3.
        internalFormat_ = GL_DEPTH_COMPONENT32F, format_ = GL_DEPTH_COMPONENT, type_ = GL_FLOAT;
        bytesPerTexel_ = 4, usage_ = Usage::Depth;
        return true;
    case TextureFormat::RGB565:
        internalFormat_ = GL_RGB565, format_ = GL_RGB, type_ = GL_UNSIGNED_SHORT_5_6_5, bytesPerTexel_ = 2;
        return true;
    case TextureFormat::RGB5A1:
        internalFormat_ = GL_RGB5_A1, format_ = GL_RGBA, type_ = GL_UNSIGNED_SHORT_5_5_5_1, bytesPerTexel_ = 2;
        return true;
    default:
        // 4, 5 and 6 carry no GL format: refused rather than given storage GL rejects.
        return false;
    }
}

// Returns 0 on success and 1 when the size or format is refused. No pixels are given, so the
// contents are undefined until an update.
int32_t OpenGLESTexture::Create(int32_t width, int32_t height, TextureFormat format, bool dynamic) {
    if (width <= 0 || height <= 0 || !SetFormat(format)) {
        return 1;
    }
    width_ = width;
    height_ = height;
    if (dynamic) {
        // Dynamic use makes GetTextureName keep the staging buffer for the next update instead of
        // freeing it.
        usage_ = Usage::Dynamic;
    }
    if (usage_ == Usage::Depth) {
        // Depth textures take no linear filtering.
        minFilter_ = GL_NEAREST;
        magFilter_ = GL_NEAREST;
    }
    deviceSize_ = ChainSize(bytesPerTexel_, 1);
    // Set before Flush, which acts on it. Off the main thread it stays set, and GetTextureName
    // creates the storage later.
    pending_ = PendingUpload::CreateStorage;
    Flush(nullptr);
    return 0;
}

int32_t OpenGLESTexture::CreateFromRGBA(int32_t width, int32_t height, const uint8_t* pixels, bool generateMipmaps) {
    if (width <= 0 || height <= 0 || pixels == nullptr) {
        return 1;
    }
    SetFormat(TextureFormat::RGBA8);
    width_ = width;
    height_ = height;
    generateMipmaps_ = generateMipmaps;
    // SIZE_MAX asks for the full chain, as ChainSize stops by itself at 1 x 1.
    deviceSize_ = ChainSize(4, generateMipmaps ? SIZE_MAX : 1);
    const size_t row = static_cast<size_t>(width) * 4;
    pendingBuffer_.resize(row * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        // Flips the rows, because the input starts at the top and GL at the bottom: with a height
        // of 4, row 0 is filled from source row 3.
        std::memcpy(&pendingBuffer_[static_cast<size_t>(y) * row], pixels + static_cast<size_t>(height - 1 - y) * row,
                    row);
    }
    pending_ = PendingUpload::CreateStorage;
    // The buffer is released only once it has been uploaded; on another thread Flush returns false
    // and the pixels must stay for later.
    if (Flush(pendingBuffer_.data())) {
        pendingBuffer_.clear();
    }
    return 0;
}

int32_t OpenGLESTexture::CreateFromAlpha(int32_t width, int32_t height, const uint8_t* alpha, bool generateMipmaps) {
    if (width <= 0 || height <= 0 || alpha == nullptr) {
        return 1;
    }
    SetFormat(TextureFormat::RGBA8);
    width_ = width;
    height_ = height;
    generateMipmaps_ = generateMipmaps;
    deviceSize_ = ChainSize(4, generateMipmaps ? SIZE_MAX : 1);
    pendingBuffer_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* texel = &pendingBuffer_[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
            // White with the value in alpha, so that multiplying by a colour tints the shape
            // without darkening it.
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = alpha[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) + x];
        }
    }
    pending_ = PendingUpload::CreateStorage;
    if (Flush(pendingBuffer_.data())) {
        pendingBuffer_.clear();
    }
    return 0;
}

int32_t OpenGLESTexture::CreateFromPVR(std::span<const uint8_t> data) {
    if (!pvr_.Load(data)) {
        LogToChannel(LogLevel::Error, "OpenGLES", "Invalid PVR texture data");
        return 1;
    }
    // Support can be checked only after loading, since the format is known from the header. The
    // refused data is freed at once.
    if (pvr_.IsPVRTC() && !gPVRTCSupported.load()) {
        LogToChannel(LogLevel::Error, "OpenGLES", "PVRTC textures are not supported by this device");
        pvr_.Clear();
        return 1;
    }
    cube_ = pvr_.GetFaceCount() == 6;
    if (!cube_) {
        minFilter_ = GL_LINEAR;
        magFilter_ = GL_LINEAR;
        // Mip filtering is turned on only with at least two levels; with a single one the plain
        // linear filter is used.
        mipFilter_ = pvr_.GetLevelCount() >= 2 ? GL_LINEAR : 0;
    }
    width_ = static_cast<int32_t>(pvr_.GetWidth());
    height_ = static_cast<int32_t>(pvr_.GetHeight());
    // The PVR level count includes the base level, so the highest index is one less; the minimum
    // of 1 keeps a count of 0 from wrapping.
    maxLevel_ = static_cast<GLint>(std::max<size_t>(pvr_.GetLevelCount(), 1) - 1);
    // The upload sends each level's bytes as they were read: a cube map all six faces, a flat
    // texture its first.
    uint64_t bytes = 0;
    for (size_t level = 0; level < pvr_.GetLevelCount(); ++level) {
        const size_t faces = std::min<size_t>(cube_ ? 6 : 1, pvr_.GetFaceCount());
        for (size_t face = 0; face < faces; ++face) {
            bytes += pvr_.GetImage(level, face).size();
        }
    }
    deviceSize_ = static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
    // The file data waits inside pvr_, which is why Flush gets no pixels.
    pending_ = PendingUpload::PVR;
    Flush(nullptr);
    return 0;
}

// Follows the same path as the PVR version, with the reason for a failed load left in error for
// the caller to report.
int32_t OpenGLESTexture::CreateFromDDS(std::span<const uint8_t> data, std::string& error) {
    if (!dds_.load(data, false, error)) {
        return 1;
    }
    cube_ = dds_.GetKind() == DDSReader::Kind::CubeMap;
    if (!cube_) {
        minFilter_ = GL_LINEAR;
        magFilter_ = GL_LINEAR;
        mipFilter_ = dds_.GetNumMipMaps() >= 1 ? GL_LINEAR : 0;
    }
    width_ = static_cast<int32_t>(dds_.GetWidth());
    height_ = static_cast<int32_t>(dds_.GetHeight());
    // Here the count leaves out the base level, so it is already the highest index.
    maxLevel_ = static_cast<GLint>(dds_.GetNumMipMaps());
    // Each level goes up as a flat image of its width and height: block-compressed data as four
    // bytes a texel, since it is not decoded, a volume as its first slice.
    const int32_t texelBytes = dds_.IsCompressed() ? 4 : dds_.GetComponents();
    const size_t images = std::min<size_t>(cube_ ? 6 : 1, dds_.GetImages().size());
    uint64_t bytes = 0;
    for (size_t i = 0; i < images; ++i) {
        const DDSTexture& image = dds_.GetImages()[i];
        bytes += uint64_t{image.width} * image.height * static_cast<uint32_t>(texelBytes);
        for (const DDSSurface& level : image.mipmaps) {
            bytes += uint64_t{level.width} * level.height * static_cast<uint32_t>(texelBytes);
        }
    }
    deviceSize_ = static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
    pending_ = PendingUpload::DDS;
    Flush(nullptr);
    return 0;
}

// Adds up the sizes of the requested levels, stopping after 1 x 1 and capping the sum at
// UINT32_MAX. A full RGBA8 chain of 4 x 2 is 32 + 8 + 4 = 44 bytes.
uint32_t OpenGLESTexture::ChainSize(int32_t bytesPerTexel, size_t levels) const {
    uint64_t bytes = 0;
    uint32_t w = static_cast<uint32_t>(std::max(width_, 1));
    uint32_t h = static_cast<uint32_t>(std::max(height_, 1));
    for (size_t level = 0; level < std::max<size_t>(levels, 1); ++level) {
        bytes += uint64_t{w} * h * static_cast<uint32_t>(std::max(bytesPerTexel, 0));
        if (w == 1 && h == 1) {
            break;
        }
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, UINT32_MAX));
}

// GL takes the minifying and mip filters as one value. A mip filter of 0 means no mipmaps, and
// both mip filters lead to the nearest level unless min is 0, where GL_LINEAR blends between
// levels. Combinations not covered give 0.
GLenum OpenGLESTexture::CombinedMinFilter(GLenum min, GLenum mip) {
    if (min == GL_LINEAR) {
        return mip == 0 ? GL_LINEAR : (mip == GL_NEAREST || mip == GL_LINEAR) ? GL_LINEAR_MIPMAP_NEAREST : 0;
    }
    if (min == GL_NEAREST) {
        return mip == 0 ? GL_NEAREST : (mip == GL_NEAREST || mip == GL_LINEAR) ? GL_NEAREST_MIPMAP_NEAREST : 0;
    }
    if (min == 0) {
        return mip == 0            ? GL_NEAREST
               : mip == GL_NEAREST ? GL_NEAREST_MIPMAP_NEAREST
               : mip == GL_LINEAR  ? GL_NEAREST_MIPMAP_LINEAR
                                   : 0;
    }
    return 0;
}

// Binds on whichever unit is active and writes the cache record by hand, so the parameter and
// upload calls that follow reach this texture.
void OpenGLESTexture::GenerateAndBind(bool cube) {
    glGenTextures(1, &name_);
    auto& slot = cube ? cache_.last_bindtexturecubemap[cache_.last_activetexture]
                      : cache_.last_bindtexture2D[cache_.last_activetexture];
    // A fresh name equal to the record would mean a deleted texture was never forgotten.
    GAME_ASSERT(slot != name_);
    glBindTexture(cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, name_);
    slot = name_;
}

// Works on the texture bound to the target, so GenerateAndBind must run first.
void OpenGLESTexture::ApplySamplerParameters(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(CombinedMinFilter(minFilter_, mipFilter_)));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter_ == 0 ? GL_NEAREST : magFilter_));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS_));
    glTexParameteri(target, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT_));
    if (target == GL_TEXTURE_CUBE_MAP) {
        glTexParameteri(target, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrapR_));
    }
    // Files may stop their chains early: the texture is complete with the levels it has.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, maxLevel_);
}

// Carries out the pending work and returns true, or returns false off the main thread with
// pending_ unchanged. Callers clear pendingBuffer_ only after true.
bool OpenGLESTexture::Flush(const uint8_t* pixels) {
    if (!Thread::IsMainThread()) {
        // The caller's pixels may be gone by the time the main thread uploads, so they are copied,
        // unless they already are the staging buffer.
        if (pixels != nullptr && pixels != pendingBuffer_.data()) {
            const size_t bytes =
                static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerTexel_);
            pendingBuffer_.assign(pixels, pixels + bytes);
        }
        return false;
    }
    switch (pending_) {
    case PendingUpload::None:
        break;
    case PendingUpload::DDS:
        GenerateAndBind(cube_);
        if (cube_) {
            ApplySamplerParameters(GL_TEXTURE_CUBE_MAP);
            dds_.UploadCubeMap();
        } else {
            ApplySamplerParameters(GL_TEXTURE_2D);
            dds_.UploadTexture2D(0, GL_TEXTURE_2D);
        }
        // The decoded file is needed only for this upload, so its memory is released here.
        dds_.clear();
        break;
    case PendingUpload::PVR:
        GenerateAndBind(cube_);
        if (cube_) {
            ApplySamplerParameters(GL_TEXTURE_CUBE_MAP);
            pvr_.UploadCubeMap();
        } else {
            ApplySamplerParameters(GL_TEXTURE_2D);
            pvr_.Upload2D(0);
        }
        pvr_.Clear();
        break;
    case PendingUpload::CreateStorage: {
        GenerateAndBind(false);
        // These are set before the parameters are applied. 1000 is GL's own default for the
        // highest level and lifts the cap, so the whole generated chain is used.
        if (generateMipmaps_) {
            mipFilter_ = GL_LINEAR;
            maxLevel_ = 1000;
        }
        ApplySamplerParameters(GL_TEXTURE_2D);
        // With the comparison on, sampling returns the result of a depth test instead of the
        // stored depth. Depth textures 16 wide are left out and keep plain reads.
        if (usage_ == Usage::Depth && width_ != 16 && gShadowSamplersSupported.load()) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
        const ScopedUnpackAlignment alignment;
        if (generateMipmaps_) {
            // glTexStorage2D with one level would leave glGenerateMipmap no room for the others,
            // so the chain starts from mutable storage.
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat_), width_, height_, 0, format_, type_,
                         pixels);
            glHint(GL_GENERATE_MIPMAP_HINT, GL_NICEST);
            glGenerateMipmap(GL_TEXTURE_2D);
        } else {
            glTexStorage2D(GL_TEXTURE_2D, 1, internalFormat_, width_, height_);
            if (pixels != nullptr) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, format_, type_, pixels);
            }
        }
        break;
    }
    case PendingUpload::UpdateRect:
        if (name_ != 0 && pixels != nullptr) {
            // The texture may have been unbound since its creation, so it is bound again through
            // the cache.
            cache_.BindTexture(false, name_);
            const ScopedUnpackAlignment alignment;
            glTexSubImage2D(GL_TEXTURE_2D, 0, dirtyRect_[0], dirtyRect_[1], dirtyRect_[2], dirtyRect_[3], format_,
                            type_, pixels);
        }
        break;
    }
    pending_ = PendingUpload::None;
    return true;
}

// The point where work queued on another thread reaches GL. It must therefore be called on the
// main thread before the texture is used; elsewhere it may return 0.
GLuint OpenGLESTexture::GetTextureName() {
    if (pending_ != PendingUpload::None) {
        if (Flush(pendingBuffer_.empty() ? nullptr : pendingBuffer_.data()) && usage_ != Usage::Dynamic) {
            pendingBuffer_.clear();
            pendingBuffer_.shrink_to_fit();
        }
    }
    return name_;
}

// Hands out a staging buffer for the whole texture, without reading anything back from GL. A
// buffer already of the right size keeps its bytes; otherwise it starts as zeros. Nothing is
// uploaded until Unlock.
uint8_t* OpenGLESTexture::Lock(int32_t& pitch) {
    dirtyRect_ = {0, 0, width_, height_};
    pitch = width_ * bytesPerTexel_;
    const size_t bytes =
        static_cast<size_t>(width_) * static_cast<size_t>(height_) * static_cast<size_t>(bytesPerTexel_);
    if (pendingBuffer_.size() != bytes) {
        pendingBuffer_.assign(bytes, 0);
    }
    return pendingBuffer_.data();
}

uint8_t* OpenGLESTexture::LockRect(int32_t& pitch, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (pending_ == PendingUpload::CreateStorage && Thread::IsMainThread()) {
        // The storage must exist before a part of it is replaced.
        GetTextureName();
    }
    // The origin is clamped before the size, which depends on it: in a texture 64 wide, x 60 with
    // width 10 becomes width 4.
    x = std::clamp(x, 0, width_);
    y = std::clamp(y, 0, height_);
    width = std::clamp(width, 0, width_ - x);
    height = std::clamp(height, 0, height_ - y);
    dirtyRect_ = {x, y, width, height};
    // The pitch is that of the rectangle and not of the texture, because the buffer holds only the
    // rectangle's rows.
    pitch = width * bytesPerTexel_;
    pendingBuffer_.assign(
        static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerTexel_), 0);
    return pendingBuffer_.data();
}

void OpenGLESTexture::Unlock() {
    // Storage that is still pending must stay so: its creation uploads the same buffer, whereas an
    // update needs an existing texture.
    if (pending_ != PendingUpload::CreateStorage) {
        pending_ = PendingUpload::UpdateRect;
    }
    if (Flush(pendingBuffer_.data())) {
        pendingBuffer_.clear();
    }
}

// Replaces the whole image with rows in the order given, at the texture's own texel size. On the
// main thread the pixels go straight to GL without staging.
void OpenGLESTexture::Update(const uint8_t* pixels) {
    dirtyRect_ = {0, 0, width_, height_};
    if (pending_ != PendingUpload::CreateStorage) {
        pending_ = PendingUpload::UpdateRect;
    }
    Flush(pixels);
}

// An R8 texture takes the values as they are, in the given row order. Otherwise they are expanded
// to white RGBA texels with the rows flipped, as in CreateFromAlpha.
void OpenGLESTexture::UpdateFromAlpha(const uint8_t* values) {
    dirtyRect_ = {0, 0, width_, height_};
    if (internalFormat_ == GL_R8 && type_ == GL_UNSIGNED_BYTE) {
        if (pending_ != PendingUpload::CreateStorage) {
            pending_ = PendingUpload::UpdateRect;
        }
        Flush(values);
        return;
    }
    pendingBuffer_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            uint8_t* texel = &pendingBuffer_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 4];
            texel[0] = texel[1] = texel[2] = 255;
            texel[3] = values[static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + x];
        }
    }
    if (pending_ != PendingUpload::CreateStorage) {
        pending_ = PendingUpload::UpdateRect;
    }
    if (Flush(pendingBuffer_.data())) {
        pendingBuffer_.clear();
    }
}

bool OpenGLESTexture::BindForParameter() {
    // Before the upload the values only wait in the record; the upload sets them all.
    if (name_ == 0) {
        return false;
    }
    // glTexParameteri acts on the texture bound to the active unit, so the setters must bind
    // before they call it.
    cache_.BindTexture(cube_, name_);
    return true;
}

// Like the other setters, it records the value first and calls GL only if the texture exists. An
// unchanged value returns early and saves the bind.
void OpenGLESTexture::SetWrapS(GLenum value) {
    if (value == wrapS_) {
        return;
    }
    wrapS_ = value;
    if (!BindForParameter()) {
        return;
    }
    glTexParameteri(cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(value));
}

void OpenGLESTexture::SetWrapT(GLenum value) {
    if (value == wrapT_) {
        return;
    }
    wrapT_ = value;
    if (!BindForParameter()) {
        return;
    }
    glTexParameteri(cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(value));
}

void OpenGLESTexture::SetWrapR(GLenum value) {
    // Flat textures have no third coordinate, so the value is not even recorded for them.
    if (!cube_ || value == wrapR_) {
        return;
    }
    wrapR_ = value;
    if (!BindForParameter()) {
        return;
    }
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, static_cast<GLint>(value));
}

void OpenGLESTexture::SetMinFilter(GLenum value) {
    if (value == minFilter_) {
        return;
    }
    minFilter_ = value;
    if (!BindForParameter()) {
        return;
    }
    // The mip filter shares this GL parameter, so the combined value is sent: GL_LINEAR with a mip
    // filter set becomes GL_LINEAR_MIPMAP_NEAREST.
    glTexParameteri(cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLint>(CombinedMinFilter(minFilter_, mipFilter_)));
}

void OpenGLESTexture::SetMagFilter(GLenum value) {
    if (value == magFilter_) {
        return;
    }
    magFilter_ = value;
    if (!BindForParameter()) {
        return;
    }
    glTexParameteri(cube_ ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    static_cast<GLint>(value == 0 ? GL_NEAREST : value));
}

} // namespace GAME
