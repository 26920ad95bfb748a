// What the tile caches of a Recast path mesh are given: the compressor of their tile layers, the
// allocator of their scratch buffers and the step that turns area ids into polygon flags. One set
// per path mesh; used on the thread that reads or updates the mesh.
#pragma once

#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>

#include <cstddef>
#include <cstdint>

namespace GAME {

/// Tile layers are stored in the fast LZ block form: the top three bits of the first byte give
/// the level (0 for level 1, 1 for level 2). Level 1 is written; both are read.
class OVCompressor : public dtTileCacheCompressor {
public:
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    /// Fails on a block that does not decode within the output's capacity.
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

/// Scratch buffers come straight from Detour's allocator.
class OVAllocator : public dtTileCacheAlloc {
public:
    void reset() override {}
    void* alloc(const size_t size) override;
    void free(void* ptr) override;
};

/// Copies each polygon's area id (1 + its region's index) into its flags.
class OVMeshProcess : public dtTileCacheMeshProcess {
public:
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

/// Decodes a level-2 fast LZ block into at most capacity bytes; -1 on a malformed block.
int DecodeFastLzLevel2(const uint8_t* input, size_t length, uint8_t* output, size_t capacity);
/// Decodes a block of either level; -1 on a malformed block or an unknown level.
int DecodeFastLz(const uint8_t* input, size_t length, uint8_t* output, size_t capacity);

} // namespace GAME
