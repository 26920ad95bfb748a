// How the process's heap is set up before the game starts. Called once from the desktop entry,
// on the main thread, before the window and its driver exist.
#pragma once

#include <cstddef>

namespace GAME {

/// A block of this size or more that the heap has no free room for is mapped on its own and
/// given back when freed.
inline constexpr std::size_t kMappedBlockBytes = 128 * 1024;

/// Holds the size from which the C library maps blocks at kMappedBlockBytes for the life of the
/// process.
///
/// Left to itself the library raises that size to the largest mapped block once one is freed.
/// After loading that is a megabyte or more, and the driver's blocks of a megabyte, taken and
/// freed every few frames for vertex and index data, then grow the heap: the holes they leave
/// between longer-lived blocks are seldom filled again, and the resident size of a long fight
/// grows by megabytes a minute while the live heap stays the same. Mapped blocks cost a few page
/// faults each, a few times a second. Does nothing under another allocator.
void KeepLargeBlocksMapped();

} // namespace GAME
