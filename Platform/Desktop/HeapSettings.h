// How the process's heap is set up before the game starts. Called once from the desktop entry,
// on the main thread, before the window and its driver exist.
#pragma once

#include <cstddef>

namespace GAME {

/// A block of this size or more that the heap has no free room for is mapped on its own and
/// given back when freed. The software driver takes its vertex data for each draw in blocks of 64
/// to 128 KB and frees them within the frame, so it sits below those.
inline constexpr std::size_t kMappedBlockBytes = 32 * 1024;

/// Holds the size from which the C library maps blocks at kMappedBlockBytes for the life of the
/// process.
///
/// Left to itself the library raises that size to the largest mapped block once one is freed.
/// After loading that is a megabyte or more, and the driver's blocks, taken and freed every frame
/// for vertex and index data, then grow the heap: the holes they leave between longer-lived blocks
/// are seldom filled again, and the resident size of a long fight grows by megabytes a minute while
/// the live heap stays the same. The more a frame draws, the more of these blocks it holds at once;
/// kept in the heap, the largest such frame so far stays resident as free room after it. Mapped,
/// each costs a few page faults and is given back as it is freed. Does nothing under another
/// allocator.
void KeepLargeBlocksMapped();

} // namespace GAME
