/*
 * Packs and unpacks the tile layers of a path mesh in a fast LZ block form and gives the tile
 * cache its scratch memory and polygon flags. Compression tries the lzf library first and falls
 * back to plain literal runs, so both ways yield level-1 blocks. Decompression reads the level
 * from the top bits of the first byte and passes the block to the library or to the level-2
 * decoder here. The decoders report failure as -1, which the compressor class turns into Detour
 * status codes.
 */
#include "Engine/Navigation/TileCacheGlue.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <lzf.h>

#include <cstring>

namespace GAME {

namespace {

/// The farthest a level-2 match with an extended distance may reach back, beyond its 16 bits.
constexpr size_t kLevel2FarDistance = 8191;

} // namespace

// The slack leaves room for the header byte that each literal run of up to 32 bytes costs: 1000
// bytes allow 1050, while literal runs take 1032.
int OVCompressor::maxCompressedSize(const int bufferSize) {
    return static_cast<int>(static_cast<double>(bufferSize) * 1.05);
}

dtStatus OVCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                const int maxCompressedSize, int* compressedSize) {
    // The block form carries its level in the first byte; level 1 is the one-byte literal run
    // header whose top bits are 0, so the library's blocks are level-1 blocks as they stand. Input
    // that does not shrink still has to fit, so it is stored as literal runs by hand.
    unsigned int n = lzf_compress(buffer, static_cast<unsigned int>(bufferSize), compressed,
                                  static_cast<unsigned int>(maxCompressedSize));
    // The library returns 0 when its output does not fit. Empty input also gives 0, but skips the
    // fallback and succeeds with size 0.
    if (n == 0 && bufferSize > 0) {
        size_t out = 0;
        for (int at = 0; at < bufferSize;) {
            // A header byte holds the run length less one, so 70 bytes become runs of 32, 32 and 6
            // with headers 31, 31 and 5, 73 bytes in all.
            int run = bufferSize - at < 32 ? bufferSize - at : 32;
            if (out + 1 + static_cast<size_t>(run) > static_cast<size_t>(maxCompressedSize)) {
                *compressedSize = 0;
                return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            }
            compressed[out++] = static_cast<unsigned char>(run - 1);
            std::memcpy(compressed + out, buffer + at, static_cast<size_t>(run));
            out += static_cast<size_t>(run);
            at += run;
        }
        n = static_cast<unsigned int>(out);
    }
    *compressedSize = static_cast<int>(n);
    return DT_SUCCESS;
}

dtStatus OVCompressor::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                  const int maxBufferSize, int* bufferSize) {
    // Negative sizes are taken as 0 before the cast, which would otherwise turn them into huge
    // lengths.
    int n = DecodeFastLz(compressed, compressedSize > 0 ? static_cast<size_t>(compressedSize) : 0, buffer,
                         maxBufferSize > 0 ? static_cast<size_t>(maxBufferSize) : 0);
    *bufferSize = n < 0 ? 0 : n;
    return n <= 0 ? DT_FAILURE : DT_SUCCESS;
}

void* OVAllocator::alloc(const size_t size) {
    return dtAlloc(size, DT_ALLOC_TEMP);
}

void OVAllocator::free(void* ptr) {
    dtFree(ptr);
}

void OVMeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        polyFlags[i] = polyAreas[i];
    }
    // With the count at 0 the mesh builder adds no off-mesh connections to the tile.
    params->offMeshConCount = 0;
}

int DecodeFastLzLevel2(const uint8_t* input, size_t length, uint8_t* output, size_t capacity) {
    if (length == 0) {
        return -1;
    }
    size_t ip = 0;
    size_t op = 0;
    // The level bits are masked off the first byte, so the first instruction is always a literal
    // run, as there is no output yet to refer back to: 0x22 gives 2, a run of 3 bytes.
    uint32_t ctrl = input[ip++] & 31u;
    for (;;) {
        if (ctrl >= 32) {
            size_t len = (ctrl >> 5) - 1;
            size_t distance = (ctrl & 31u) << 8;
            // A length field of 6 goes on in extra bytes, and each 255 announces one more: 6 + 255
            // + 10, plus the 3 added below, copies 274 bytes.
            if (len == 6) {
                uint8_t code;
                do {
                    if (ip >= length) {
                        return -1;
                    }
                    code = input[ip++];
                    len += code;
                } while (code == 255);
            }
            if (ip >= length) {
                return -1;
            }
            uint8_t code = input[ip++];
            distance += code;
            // All 13 distance bits set (8191) mark a far match, whose real distance follows as 16
            // bits, high byte first: bytes 1 and 0 give 256 + 8191 = 8447.
            if (code == 255 && (ctrl & 31u) == 31u) {
                if (ip + 2 > length) {
                    return -1;
                }
                distance = (static_cast<size_t>(input[ip]) << 8) + input[ip + 1] + kLevel2FarDistance;
                ip += 2;
            }
            len += 3;
            // The match starts distance + 1 bytes back and may overlap what it writes.
            if (distance + 1 > op || op + len > capacity) {
                return -1;
            }
            size_t ref = op - distance - 1;
            // Copied forward one byte at a time, because a match may read bytes it has just
            // written: distance 0 repeats the last byte len times, which memcpy could not do.
            for (size_t i = 0; i < len; ++i) {
                output[op + i] = output[ref + i];
            }
            op += len;
        } else {
            size_t run = ctrl + 1;
            if (ip + run > length || op + run > capacity) {
                return -1;
            }
            std::memcpy(output + op, input + ip, run);
            ip += run;
            op += run;
        }
        // Input may end only here, between two instructions; running out inside one is an error.
        if (ip >= length) {
            break;
        }
        ctrl = input[ip++];
    }
    return static_cast<int>(op);
}

int DecodeFastLz(const uint8_t* input, size_t length, uint8_t* output, size_t capacity) {
    if (length == 0) {
        return -1;
    }
    switch (input[0] >> 5) {
    case 0: {
        unsigned int n =
            lzf_decompress(input, static_cast<unsigned int>(length), output, static_cast<unsigned int>(capacity));
        // The library reports failure as 0, turned into -1 here so that both levels fail alike.
        return n == 0 ? -1 : static_cast<int>(n);
    }
    case 1:
        return DecodeFastLzLevel2(input, length, output, capacity);
    default:
        return -1;
    }
}

} // namespace GAME
