/*
 * Checks ComputeSha1 by turning its digests into hexadecimal text and comparing them with known
 * ones.
 */
#include "Utility/Hash/Sha1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

std::string Hex(const Sha1Digest& digest) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

// The vectors of the standard, and lengths about the block edges where the padding spills over.
TEST(Sha1Test, KnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    // The 56-character text leaves no room for the padding byte and the eight-byte length in its
    // block of 64, so a second block follows. The 64 and the 1000000 characters, 15625 blocks, end
    // exactly on a block edge.
    const std::vector<Case> cases = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(ComputeSha1(c.text.data(), c.text.size())), c.digest) << c.text.size() << " bytes";
    }
}

} // namespace
} // namespace GAME
