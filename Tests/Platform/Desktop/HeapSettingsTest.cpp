// The heap's set-up at the desktop entry: a large block that the heap has no room for is mapped of
// its own even after a larger one has been freed, which keeps the driver's per-frame blocks from
// growing the heap.
#include "Platform/Desktop/HeapSettings.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace GAME::Testing {
namespace {

/// Bytes the allocator holds in blocks mapped of their own.
size_t MappedBytes() {
    return mallinfo2().hblkhd;
}

/// A block the compiler may not take away, written through so that it is really there.
void* TakeBlock(size_t bytes) {
    void* block = std::malloc(bytes);
    std::memset(block, 1, bytes);
    asm volatile("" : : "g"(block) : "memory");
    return block;
}

TEST(HeapSettings, ABlockTheHeapHasNoRoomForIsMappedAfterALargerOneIsFreed) {
    // More than the heap holds free, so that the block cannot come from a free chunk of it.
    const size_t bytes = std::max(kMappedBlockBytes, mallinfo2().fordblks + (64u << 10));
    const size_t large = 2 * bytes + (8u << 20);
    const size_t before = MappedBytes();
    void* block = TakeBlock(large);
    if (MappedBytes() < before + large) {
        std::free(block);
        GTEST_SKIP() << "this allocator does not count its mapped blocks";
    }
    KeepLargeBlocksMapped();
    // Left to itself the C library would from here on grow the heap for blocks of up to `large`.
    std::free(block);

    const size_t without = MappedBytes();
    block = TakeBlock(bytes);
    EXPECT_GE(MappedBytes(), without + bytes) << bytes << " bytes";
    std::free(block);
    EXPECT_EQ(MappedBytes(), without) << "the block is given back when freed";
}

} // namespace
} // namespace GAME::Testing
