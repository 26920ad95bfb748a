/*
 * Hashes a byte buffer in 64-byte blocks. ComputeSha1 hands the whole blocks to Compress straight
 * from the caller's memory, then one or two padded blocks from a local buffer. Compress folds each
 * into the same five-word state, so the blocks must go in order.
 */
#include "Utility/Hash/Sha1.h"

#include <bit>
#include <cstring>

namespace GAME {

namespace {

void Compress(std::array<uint32_t, 5>& state, const uint8_t* block) {
    std::array<uint32_t, 80> w{};
    for (size_t i = 0; i < 16; ++i) {
        // Bytes join high end first on any machine: 01 02 03 04 gives 0x01020304.
        w[i] = uint32_t(block[i * 4]) << 24 | uint32_t(block[i * 4 + 1]) << 16 | uint32_t(block[i * 4 + 2]) << 8 |
               uint32_t(block[i * 4 + 3]);
    }
    for (size_t i = 16; i < 80; ++i) {
        w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
    for (size_t i = 0; i < 80; ++i) {
        uint32_t f = 0;
        uint32_t k = 0;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = std::rotl(b, 30);
        b = a;
        a = next;
    }
    // Adding to the old state instead of replacing it chains this block to those before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
}

} // namespace

Sha1Digest ComputeSha1(const void* data, size_t length) {
    std::array<uint32_t, 5> state = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    // done never exceeds length, so the subtraction cannot wrap.
    for (; length - done >= 64; done += 64) {
        Compress(state, bytes + done);
    }
    // The tail, the 0x80 mark and the length in bits fill one or two last blocks.
    std::array<uint8_t, 128> tail{};
    const size_t rest = length - done;
    // With length 0 the data pointer is never read, so it may be null.
    if (rest > 0) {
        std::memcpy(tail.data(), bytes + done, rest);
    }
    tail[rest] = 0x80;
    // The mark takes 1 byte and the length 8: a rest of 55 still fits one block, 56 needs two.
    const size_t blocks = rest + 1 + 8 <= 64 ? 1 : 2;
    const uint64_t bits = uint64_t(length) * 8;
    for (size_t i = 0; i < 8; ++i) {
        // Filled from the end backwards, so the lowest byte of the length comes last.
        tail[blocks * 64 - 1 - i] = uint8_t(bits >> (8 * i));
    }
    for (size_t i = 0; i < blocks; ++i) {
        Compress(state, tail.data() + i * 64);
    }
    Sha1Digest out{};
    for (size_t i = 0; i < 5; ++i) {
        out[i * 4] = uint8_t(state[i] >> 24);
        out[i * 4 + 1] = uint8_t(state[i] >> 16);
        out[i * 4 + 2] = uint8_t(state[i] >> 8);
        out[i * 4 + 3] = uint8_t(state[i]);
    }
    return out;
}

} // namespace GAME
