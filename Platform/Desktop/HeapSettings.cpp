#include "Platform/Desktop/HeapSettings.h"

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

namespace GAME {

void KeepLargeBlocksMapped() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
    // Setting the size by hand also ends its adjustment on every free.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappedBlockBytes));
#endif
}

} // namespace GAME
