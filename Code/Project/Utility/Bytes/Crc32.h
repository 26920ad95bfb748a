// The checksum of save files: reflected CRC-32 (polynomial 0xEDB88320) starting from 0, with no
// final inversion. Any thread.
#pragma once

#include <cstdint>

namespace GAME {

/// A length of 0 or below yields 0.
uint32_t Crc32(const void* bytes, int length);

} // namespace GAME
