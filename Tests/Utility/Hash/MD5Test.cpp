/*
 * Checks MD5 against known digests, at the lengths where its padding changes, and in the forms
 * that names are looked up by. HashName hashes text and ComputeMD5 a block of bytes; both yield
 * the same 16-byte digest, which Hex turns into text for comparison. The digest can also be viewed
 * as integers, whose byte order is fixed here.
 */
#include "Utility/Hash/MD5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

// The high half of a byte comes first, as in published digests: 0xd4 becomes "d4".
std::string Hex(const Md5Digest& digest) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : digest.bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

TEST(MD5Test, TheSuiteOfTheStandard) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const std::vector<Case> cases = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(HashName(c.text)), c.digest) << '"' << c.text << '"';
    }
}

TEST(MD5Test, PaddingAndBlockBoundaries) {
    // Digests of bytes (7i + 3) mod 256, worked out with another implementation.
    struct Case {
        size_t length;
        const char* digest;
    };
    // Padding adds one byte and an eight-byte length to blocks of 64. 55 + 9 is exactly 64, while
    // 56 needs a second block; 63, 64 and 65 lie about the block edge, and 1025 is 16 blocks and
    // one byte.
    for (const Case& c :
         {Case{55, "52c0e574e1198de5fe3f8f11440dcb1b"}, Case{56, "46c9907fc908ee68b1e7b8e71286a518"},
          Case{63, "a62f6d59e837867693f042f5b8f5a236"}, Case{64, "7160b8fb5e9e4023d549c3971fbaeead"},
          Case{65, "70bd662e7aefbda85a0f7244167b7897"}, Case{1025, "ee57403eb3428e1a0be41fad4a70b174"}}) {
        std::vector<uint8_t> bytes(c.length);
        for (size_t i = 0; i < c.length; ++i) {
            bytes[i] = uint8_t(i * 7 + 3);
        }
        Md5Digest digest;
        // The function returns the output pointer it was given, so a call can stand inside an
        // expression.
        EXPECT_EQ(ComputeMD5(bytes.data(), bytes.size(), digest.bytes.data()), digest.bytes.data());
        EXPECT_EQ(Hex(digest), c.digest) << c.length << " bytes";
    }
}

TEST(MD5Test, NameHashViews) {
    const Md5Digest abc = HashName("abc");
    // The digest begins 90 01 50 98, read as a little-endian word. Half(0) takes bytes 0 to 7 in
    // the same way and Half(1) bytes 8 to 15.
    EXPECT_EQ(abc.Low32(), 0x98500190u);
    EXPECT_EQ(abc.Half(0), 0xb04fd23c98500190ull);
    EXPECT_EQ(abc.Half(1), 0x727fe1287d3f96d6ull);
}

TEST(MD5Test, NamesAreHashedExactlyAsPassed) {
    // Neither case nor slashes are unified, so callers have to bring a name into one form before
    // hashing it.
    EXPECT_NE(HashName("Records\\Creature\\Hero.dbr"), HashName("records\\creature\\hero.dbr"));
    EXPECT_NE(HashName("records/creature/hero.dbr"), HashName("records\\creature\\hero.dbr"));
    const char withZero[] = "ab\0cd";
    EXPECT_EQ(HashName(withZero), HashName("ab")) << "a C string ends at its terminator";
}

} // namespace
} // namespace GAME
