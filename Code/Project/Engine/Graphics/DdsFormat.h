// The fixed numbers of the DDS pictures inside .tex files: the magic, the 128-byte header's field
// offsets and the flag bits the game reads or the content builder writes. The device's DDS reader
// and the builder's picture converter both take them from here. Constants only; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace GAME::Dds {

inline constexpr std::string_view kMagic = "DDS ";
/// A magic of "DDSR" marks a picture whose rows are stored bottom first.
inline constexpr char kReversedMarker = 'R';
/// The magic and the header together.
inline constexpr size_t kHeaderSize = 128;
/// What the header's own size field holds: the header without the magic.
inline constexpr uint32_t kHeaderSizeField = 124;
inline constexpr uint32_t kPixelFormatSize = 32;

/// Byte offsets of the header's words, counted from the magic.
enum Offset : size_t {
    kOffsetHeaderSize = 4,
    kOffsetFlags = 8,
    kOffsetHeight = 12,
    kOffsetWidth = 16,
    kOffsetPitch = 20,
    kOffsetDepth = 24,
    kOffsetMipCount = 28,
    kOffsetPixelFormatSize = 76,
    kOffsetPixelFlags = 80,
    kOffsetFourCC = 84,
    kOffsetBitCount = 88,
    kOffsetRedMask = 92,
    kOffsetGreenMask = 96,
    kOffsetBlueMask = 100,
    kOffsetAlphaMask = 104,
    kOffsetCaps = 108,
    kOffsetCaps2 = 112,
};

// Header flags.
inline constexpr uint32_t kFlagCaps = 0x1;
inline constexpr uint32_t kFlagHeight = 0x2;
inline constexpr uint32_t kFlagWidth = 0x4;
inline constexpr uint32_t kFlagPitch = 0x8;
inline constexpr uint32_t kFlagPixelFormat = 0x1000;
inline constexpr uint32_t kFlagMipCount = 0x20000;

// Pixel-format flags.
inline constexpr uint32_t kPixelAlpha = 0x1;
inline constexpr uint32_t kPixelFourCC = 0x4;
inline constexpr uint32_t kPixelRgb = 0x40;

// Caps and second caps.
inline constexpr uint32_t kCapsComplex = 0x8;
inline constexpr uint32_t kCapsTexture = 0x1000;
inline constexpr uint32_t kCapsMipMap = 0x400000;
inline constexpr uint32_t kCaps2CubeMap = 0x200;
inline constexpr uint32_t kCaps2Volume = 0x200000;

} // namespace GAME::Dds
