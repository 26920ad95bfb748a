/*
 * Bit-level helpers built on wrapping unsigned arithmetic.
 */
#include "Utility/Math/Scalar.h"

namespace GAME {

uint32_t NextPowerOfTwo(uint32_t n) {
    if (n == 0) {
        return 0;
    }
    // Keeps exact powers unchanged: 16 stays 16, while 17 becomes 16, smears to 31 and ends at 32.
    --n;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    return n + 1;
}

uint32_t IntegerHash(uint32_t k) {
    k += ~(k << 15);
    k ^= k >> 10;
    k += k << 3;
    k ^= k >> 6;
    k += ~(k << 11);
    k ^= k >> 16;
    return k;
}

} // namespace GAME
