/*
 * Computes the checksum with one table lookup per input byte; the 256-entry table is built at
 * compile time.
 */
#include "Utility/Bytes/Crc32.h"

#include <array>

namespace GAME {

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

} // namespace

uint32_t Crc32(const void* bytes, int length) {
    uint32_t value = 0;
    if (!bytes || length <= 0) {
        return value;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (int i = 0; i < length; ++i) {
        // The low byte picks the entry that stands for eight single-bit steps. Leading zero bytes
        // leave value at 0.
        value = kTable[(value ^ p[i]) & 0xFF] ^ (value >> 8);
    }
    return value;
}

} // namespace GAME
