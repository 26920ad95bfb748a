/*
 * Prints a failed condition to stderr, flushes it because abort may not, and aborts.
 */
#include "Utility/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace GAME {

void AssertionFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s(%d): assertion failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace GAME
