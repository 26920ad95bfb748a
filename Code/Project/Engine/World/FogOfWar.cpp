/*
 * Keeps one byte per cell of a region's ground, lowers the bytes around places the player visits,
 * and carries the grid to disk and into a texture. Init or Load must fill the grid first, since
 * both set the size and the scales that turn local positions into cells. Reveal then changes cells
 * in memory only, so the texture shows them after UpdateTexture or a new CreateTexture. Positions
 * map to rows upside down, while the file stores the cells column by column, so Save and Load have
 * to agree on that order.
 */
#include "Engine/World/FogOfWar.h"

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"

#include "Utility/Bytes/AtomicFile.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/Crc32.h"
#include "Utility/Math/Scalar.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace GAME {

namespace {

// Five words of 4 bytes: check word, width, height, x scale, z scale. The cells follow.
constexpr int kHeaderBytes = 20;
constexpr float kRadiusSquared = FogOfWar::kRevealRadius * FogOfWar::kRevealRadius;

// An extent of 100 gives 128 cells. An extent of 1000 stops at 512, so there one cell covers about
// two units.
int SizeFor(int extent) {
    int size = FogOfWar::kMinSize;
    while (size < extent && size < FogOfWar::kMaxSize) {
        size *= 2;
    }
    return size;
}

// The range test runs first, so a negative number from a damaged file never reaches the unsigned
// cast.
bool IsValidSize(int32_t n) {
    return n >= FogOfWar::kMinSize && n <= FogOfWar::kMaxSize && IsPowerOfTwo(static_cast<uint32_t>(n));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Low byte first, the order in which Save lays out the check word. Each byte is widened to
// unsigned before its shift, so a top byte of 128 or more does not run into the sign bit of an
// int.
int32_t ReadInt32At(const std::vector<uint8_t>& bytes, size_t at) {
    uint32_t v = uint32_t{bytes[at]} | (uint32_t{bytes[at + 1]} << 8) | (uint32_t{bytes[at + 2]} << 16) |
                 (uint32_t{bytes[at + 3]} << 24);
    return static_cast<int32_t>(v);
}

float ReadFloatAt(const std::vector<uint8_t>& bytes, size_t at) {
    const uint32_t v = static_cast<uint32_t>(ReadInt32At(bytes, at));
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

/// The engine's render device; null without a graphics engine.
RenderDevice* EngineRenderDevice() {
    if (gEngine == nullptr || gEngine->GetGraphicsEngine() == nullptr) {
        return nullptr;
    }
    return gEngine->GetGraphicsEngine()->GetRenderDevice();
}

} // namespace

FogOfWar::FogOfWar() = default;

FogOfWar::~FogOfWar() {
    ReleaseTexture();
}

bool FogOfWar::Init(int extentX, int extentZ) {
    ReleaseTexture();
    width_ = SizeFor(extentX);
    height_ = SizeFor(extentZ);
    // Cells per unit of ground: 128 cells over an extent of 100 give 1.28.
    scaleX_ = static_cast<float>(width_) / static_cast<float>(extentX);
    scaleZ_ = static_cast<float>(height_) / static_cast<float>(extentZ);
    cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 255);
    CreateTexture();
    // False speaks of the texture alone; the grid is ready for Reveal and Save either way.
    return texture_ != nullptr;
}

void FogOfWar::Reveal(Vec3 local) {
    // Without a grid the scales may still be 0, and they are divisors below.
    if (cells_.empty()) {
        return;
    }
    const float x = local.x;
    const float z = local.z;
    auto range = [](float scale, float centre, int size, int& from, int& to) {
        // The range is half open and one cell wider than the circle, then clamped to the grid.
        // With scale 1.28 and centre 50 it runs from 25 - 1 = 24 up to, but not including, 102 + 1
        // = 103; the distance tests below drop the surplus.
        from = Clamp(0, SaturatingCast<int>(std::floor(scale * (centre - kRevealRadius))) - 1, size);
        to = Clamp(0, SaturatingCast<int>(std::floor(scale * (centre + kRevealRadius))) + 1, size);
    };
    int c0, c1, i0, i1;
    range(scaleX_, x, width_, c0, c1);
    range(scaleZ_, z, height_, i0, i1);
    for (int i = i0; i < i1; ++i) {
        const float dz = static_cast<float>(i) / scaleZ_ - z;
        if (dz * dz >= kRadiusSquared) {
            continue;
        }
        for (int c = c0; c < c1; ++c) {
            const float dx = static_cast<float>(c) / scaleX_ - x;
            const float d2 = dx * dx + dz * dz;
            if (d2 >= kRadiusSquared) {
                continue;
            }
            // The cell is fully clear up to about 15 units and fades to fog at the rim: distance
            // 14 gives 119 and so 0, distance 20 gives 170 and so 86. Just inside 30 the result
            // can be 256, which the minimum below discards because a cell holds at most 255.
            int v = static_cast<int>(std::round(std::sqrt(d2) * 8.5f));
            v = v < 127 ? 0 : 2 * v - 254;
            // Rows are stored from the far edge, so i = 0, the band at local z 0, lands in the
            // last row.
            uint8_t& cell = cells_[static_cast<size_t>(c + width_ * (height_ - 1 - i))];
            // Taking the minimum lets overlapping circles add up in any order.
            cell = static_cast<uint8_t>(std::min<int>(cell, v));
        }
    }
}

bool FogOfWar::IsFogged(Vec3 local) const {
    // One linear index, so a column past the right edge runs into the next row.
    const int64_t column = SaturatingCast<int32_t>(scaleX_ * local.x);
    const int64_t row = int64_t{height_} - SaturatingCast<int32_t>(scaleZ_ * local.z) - 1;
    const int64_t index = column + row * width_;
    // A map with no cells ends here too, so everything counts as fogged before Init or Load.
    if (index < 0 || index >= static_cast<int64_t>(cells_.size())) {
        return true;
    }
    // By the fade in Reveal, a cell stays at or below 150 up to about 23.8 units from a visited
    // place, so the outer rim of a circle is lightened but still fogged.
    return cells_[static_cast<size_t>(index)] > 150;
}

void FogOfWar::Save(const std::string& path) const {
    BinaryWriter data(1024);
    data.WriteInt32(width_);
    data.WriteInt32(height_);
    data.WriteFloat(scaleX_);
    data.WriteFloat(scaleZ_);
    // Column by column, unlike the rows in memory; Load walks the cells with the same two loops.
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            data.WriteUInt8(GetCell(c, r));
        }
    }
    if (data.GetData() == nullptr) {
        return;
    }
    // The check word is the CRC of the rest, so a changed or lost cell is told on loading. (Files
    // of earlier builds carry the word 1, which checks nothing and is still read.)
    const uint32_t check = Crc32(data.GetData(), static_cast<int>(data.GetSize()));
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(check), static_cast<uint8_t>(check >> 8),
                                  static_cast<uint8_t>(check >> 16), static_cast<uint8_t>(check >> 24)};
    bytes.insert(bytes.end(), data.GetData(), data.GetData() + data.GetSize());
    // Regions of one level share its file and save from their own threads: one writer at a
    // time, and the old map stays whole until the new one has reached the disk.
    static std::mutex writerLock;
    std::lock_guard guard(writerLock);
    CreateDirectories(path.c_str());
    if (!ReplaceFileAtomically(path, bytes)) {
        Log(LogLevel::Error, "The explored map could not be written to %s", path);
    }
}

void FogOfWar::Load(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        return;
    }
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    size_t n;
    // The largest sound file is 20 + 512 × 512 bytes; anything longer is refused below anyway.
    while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) {
        bytes.insert(bytes.end(), block, block + n);
        if (bytes.size() > size_t{kHeaderBytes} + size_t{kMaxSize} * kMaxSize) {
            return;
        }
    }
    // The region's map starts unexplored again; the player should not find it so without a word.
    auto refuse = [&](const char* why) {
        Log(LogLevel::Error, "The explored map %s is damaged (%s); the region is shown unexplored", path, why);
    };
    if (bytes.size() < size_t{kHeaderBytes}) {
        refuse("too short");
        return;
    }
    const uint32_t check = static_cast<uint32_t>(ReadInt32At(bytes, 0));
    if (check != 1 && check != Crc32(bytes.data() + 4, static_cast<int>(bytes.size() - 4))) {
        refuse("its check word does not match");
        return;
    }
    const int32_t width = ReadInt32At(bytes, 4);
    const int32_t height = ReadInt32At(bytes, 8);
    // Both sizes are proved to lie within 16 to 512 before they are multiplied, so the product
    // cannot overflow or come from a negative number. A 16 by 32 map must be exactly 20 + 512 =
    // 532 bytes long.
    if (!IsValidSize(width) || !IsValidSize(height) ||
        bytes.size() != size_t{kHeaderBytes} + static_cast<size_t>(width) * static_cast<size_t>(height)) {
        refuse("its size does not match");
        return;
    }
    // No member is touched before this point, which is how a refused file leaves the map as it
    // was.
    width_ = width;
    height_ = height;
    // The scales come from the file together with the grid they belong to, replacing those
    // computed by Init.
    scaleX_ = ReadFloatAt(bytes, 12);
    scaleZ_ = ReadFloatAt(bytes, 16);
    cells_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    size_t at = kHeaderBytes;
    for (int c = 0; c < width_; ++c) {
        for (int r = 0; r < height_; ++r) {
            cells_[static_cast<size_t>(c + width_ * r)] = bytes[at++];
        }
    }
    CreateTexture();
}

void FogOfWar::CreateTexture() {
    // The old texture goes first, so it is gone even when no new one can be made.
    ReleaseTexture();
    RenderDevice* device = EngineRenderDevice();
    if (device == nullptr || cells_.empty()) {
        return;
    }
    texture_ = device->CreateTextureFromAlpha(width_, height_, cells_.data());
}

void FogOfWar::UpdateTexture() {
    if (texture_ && !cells_.empty()) {
        texture_->UpdateFromAlpha(cells_.data());
    }
}

void FogOfWar::ReleaseTexture() {
    if (!texture_) {
        return;
    }
    if (RenderDevice* device = EngineRenderDevice()) {
        device->DestroyTexture(texture_);
    }
    // Also covers the case where no device is left to take the texture back.
    texture_.reset();
}

void FogOfWar::RestoreTexture() {
    if (!cells_.empty()) {
        CreateTexture();
    }
}

} // namespace GAME
