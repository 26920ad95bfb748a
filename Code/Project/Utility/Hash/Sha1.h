// The SHA-1 message digest (FIPS 180-4). Saved characters carry it as their 20-byte signature, so
// that a file changed by the disk or by hand is told from a sound one. It guards against damage,
// not against a player who means to edit his save. Any thread; nothing is shared between calls.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace GAME {

using Sha1Digest = std::array<uint8_t, 20>;

/// The digest of the bytes, in the standard's output order.
Sha1Digest ComputeSha1(const void* data, size_t length);

} // namespace GAME
