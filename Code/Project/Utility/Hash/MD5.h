// The MD5 message digest (RFC 1321) and the name hashes built on it. Names that are compared often
// (record paths, attachment points, bones, skill names) are digested and compared as numbers.
// Any thread; nothing is shared between calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace GAME {

/// A 16-byte digest in RFC 1321's output order, with the views callers use.
struct Md5Digest {
    std::array<uint8_t, 16> bytes{};

    /// Bytes 0 to 3 as a little-endian number: the 32-bit hash of a name.
    uint32_t Low32() const {
        return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    }
    /// Bytes 0 to 7 (half 0) or 8 to 15 (half 1) as a little-endian number.
    uint64_t Half(int half) const {
        uint64_t value = 0;
        for (int i = 7; i >= 0; --i) {
            value = value << 8 | bytes[size_t(half * 8 + i)];
        }
        return value;
    }
    bool operator==(const Md5Digest&) const = default;
};

/// Writes the digest of the bytes to out (16 bytes) and answers out.
uint8_t* ComputeMD5(const void* data, size_t length, uint8_t* out);

/// The digest of the text's bytes, exactly as passed: no case folding, no change of slashes.
/// Callers that want names to match regardless of case lower-case them first.
Md5Digest HashName(std::string_view name);

} // namespace GAME
