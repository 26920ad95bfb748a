/*
 * Feeds the FastLZ decoder blocks written out by hand, then sends data through the compressor and
 * back, judging the result by Detour status values. The hand-made blocks pin the byte format
 * itself, which a round trip alone cannot do: the same mistake in packing and unpacking would
 * cancel out.
 */
#include "Engine/Navigation/TileCacheGlue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

// A negative count becomes "<fail>", so a refusal cannot be mistaken for a block that decodes to
// nothing. The capacity is the output limit passed to the decoder.
std::string Decode(const std::vector<uint8_t>& block, size_t capacity = 256) {
    std::vector<uint8_t> out(capacity);
    int n = DecodeFastLz(block.data(), block.size(), out.data(), out.size());
    if (n < 0) {
        return "<fail>";
    }
    return std::string(out.begin(), out.begin() + n);
}

TEST(FastLz, DecodesHandMadeLevelTwoBlocks) {
    // Literal "abc", then a match of 6 bytes starting 3 back.
    EXPECT_EQ(Decode({0x22, 'a', 'b', 'c', 0x80, 0x02}), "abcabcabc");
    // Literal "a", then a long match (7 in the control, 11 more, plus 3) one byte back.
    EXPECT_EQ(Decode({0x20, 'a', 0xE0, 0x0B, 0x00}), std::string(21, 'a'));
}

TEST(FastLz, DecodesALevelTwoMatchBeyondTheShortDistance) {
    std::vector<uint8_t> block;
    std::vector<uint8_t> expected;
    for (int run = 0; run < 260; ++run) {
        // A control byte of 31 announces 32 literals, and only the first also carries the level.
        // The 260 runs give 8320 bytes, enough to reach 8292 back.
        block.push_back(static_cast<uint8_t>(run == 0 ? 0x20 | 31 : 31));
        for (int i = 0; i < 32; ++i) {
            uint8_t b = static_cast<uint8_t>((run * 32 + i) % 251);
            block.push_back(b);
            expected.push_back(b);
        }
    }
    // Three bytes from 8191 + 100 + 1 back.
    for (uint8_t b : {0x3F, 0xFF, 0x00, 0x64}) {
        block.push_back(b);
    }
    // 8320 - 8292 = 28, so the match repeats bytes 28 to 30.
    size_t from = expected.size() - 8292;
    for (size_t i = 0; i < 3; ++i) {
        expected.push_back(expected[from + i]);
    }
    std::vector<uint8_t> out(expected.size());
    ASSERT_EQ(DecodeFastLz(block.data(), block.size(), out.data(), out.size()), static_cast<int>(expected.size()));
    EXPECT_EQ(out, expected);
}

TEST(FastLz, RefusesBadBlocks) {
    EXPECT_EQ(Decode({0x80, 0x02}), "<fail>");                         // level 4
    EXPECT_EQ(Decode({0x22, 'a', 'b'}), "<fail>");                     // literal past the end
    EXPECT_EQ(Decode({0x20, 'a', 0x80, 0x05}), "<fail>");              // match before the start
    EXPECT_EQ(Decode({0x22, 'a', 'b', 'c', 0x80}), "<fail>");          // match without its distance
    EXPECT_EQ(Decode({0x22, 'a', 'b', 'c', 0x80, 0x02}, 5), "<fail>"); // output too small
    EXPECT_EQ(Decode({}), "<fail>");
}

TEST(OVCompressor, RoundTripsAndFailsOnDamage) {
    OVCompressor compressor;
    std::vector<uint8_t> input(3000);
    for (size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<uint8_t>((i / 7) % 13);
    }
    std::vector<uint8_t> packed(static_cast<size_t>(compressor.maxCompressedSize(static_cast<int>(input.size()))));
    int packedSize = 0;
    ASSERT_TRUE(dtStatusSucceed(compressor.compress(input.data(), static_cast<int>(input.size()), packed.data(),
                                                    static_cast<int>(packed.size()), &packedSize)));
    EXPECT_EQ(packed[0] >> 5, 0); // a level-1 block
    std::vector<uint8_t> output(input.size());
    int outSize = 0;
    ASSERT_TRUE(dtStatusSucceed(
        compressor.decompress(packed.data(), packedSize, output.data(), static_cast<int>(output.size()), &outSize)));
    EXPECT_EQ(outSize, static_cast<int>(input.size()));
    EXPECT_EQ(output, input);
    // A truncated block does not decode.
    EXPECT_TRUE(dtStatusFailed(compressor.decompress(packed.data(), packedSize / 2, output.data(),
                                                     static_cast<int>(output.size()), &outSize)));
    EXPECT_EQ(compressor.maxCompressedSize(100), 105);
}

TEST(OVCompressor, StoresInputThatDoesNotShrink) {
    OVCompressor compressor;
    std::vector<uint8_t> input(40);
    for (size_t i = 0; i < input.size(); ++i) {
        // The odd step modulo 256 makes all 40 bytes different, so no sequence repeats and there
        // is no match to encode.
        input[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    std::vector<uint8_t> packed(static_cast<size_t>(compressor.maxCompressedSize(40)) + 4);
    int packedSize = 0;
    ASSERT_TRUE(dtStatusSucceed(
        compressor.compress(input.data(), 40, packed.data(), static_cast<int>(packed.size()), &packedSize)));
    std::vector<uint8_t> output(40);
    int outSize = 0;
    ASSERT_TRUE(dtStatusSucceed(compressor.decompress(packed.data(), packedSize, output.data(), 40, &outSize)));
    EXPECT_EQ(output, input);
}

} // namespace
} // namespace GAME
