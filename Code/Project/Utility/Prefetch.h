// Hints to the processor that memory will soon be read, for walks over many objects whose memory
// has left the caches since the last frame: asked for early, the reads of one object overlap the
// work on those before it. A hint reads and changes nothing, and a hint for memory no longer in use
// is harmless. Any thread.
#pragma once

#include <cstddef>

namespace GAME {

inline constexpr size_t kCacheLine = 64;

/// Asks for every cache line of the bytes [start, start + size).
inline void PrefetchBytes(const void* start, size_t size) {
    const char* first = static_cast<const char*>(start);
    for (size_t offset = 0; offset < size; offset += kCacheLine) {
        __builtin_prefetch(first + offset);
    }
    if (size > 0) {
        __builtin_prefetch(first + size - 1);
    }
}

/// Asks for every cache line of the object as its static type sees it.
template <class T>
void PrefetchWhole(const T& object) {
    PrefetchBytes(&object, sizeof(T));
}

} // namespace GAME
