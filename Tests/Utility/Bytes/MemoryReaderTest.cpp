/*
 * Checks that MemoryReader decodes little-endian data in order and stays within its bytes when the
 * data lies about its lengths. Reads advance a position; the first one that does not fit sets a
 * failure that lasts, after which reads yield zero or empty values. Callers can therefore read a
 * whole record and ask once at the end. Readers over a given block do not own it, while those made
 * from a file do.
 */
#include "Utility/Bytes/MemoryReader.h"

#include "Utility/Math/Matrix.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(MemoryReaderTest, ReadsLittleEndianValuesInOrder) {
    const uint8_t bytes[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x00, 0x00, 0xC0, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF};
    MemoryReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.ReadUInt8(), 0x01);
    EXPECT_EQ(reader.ReadUInt16(), 0x1234);
    EXPECT_EQ(reader.ReadUInt32(), 0x12345678u);
    EXPECT_EQ(reader.ReadFloat(), 1.5f);
    EXPECT_EQ(reader.ReadInt32(), -1);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Ok());
    EXPECT_FALSE(reader.IsOwned());
}

TEST(MemoryReaderTest, ShortReadFailsAndTheFailureSticks) {
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6};
    MemoryReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.ReadUInt32(), 0x04030201u);
    // Two bytes are left where four are needed. Nothing is taken in part, so the position stays at
    // 4.
    EXPECT_EQ(reader.ReadUInt32(), 0u); // only two bytes left
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), 4u);
    // Even a read that would fit now yields zero and moves nothing.
    EXPECT_EQ(reader.ReadUInt8(), 0);
    EXPECT_EQ(reader.GetPosition(), 4u);
    // Seeking back does not clear the failure either.
    EXPECT_FALSE(reader.Seek(0));
}

TEST(MemoryReaderTest, CountsAreCheckedAgainstTheBytesLeft) {
    // A length word of 0xFFFFFFFF in front of three bytes.
    const uint8_t bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'};
    {
        MemoryReader reader(bytes, sizeof bytes);
        // The count must be held against the three bytes left before it is used as a size;
        // otherwise it would ask for nearly 4 GiB.
        EXPECT_EQ(reader.ReadString(), "");
        EXPECT_TRUE(reader.Failed());
    }
    {
        MemoryReader reader(bytes, sizeof bytes);
        EXPECT_EQ(reader.ReadWString(), L"");
        EXPECT_TRUE(reader.Failed());
    }
    {
        // A count whose product with the element size wraps around 64 bits.
        MemoryReader reader(bytes, sizeof bytes);
        // 2^62 times 8 is 2^65, which is 0 in 64 bits, so a check that multiplied first would let
        // this count through.
        EXPECT_FALSE(reader.CheckCount(uint64_t(1) << 62, 8));
        EXPECT_TRUE(reader.Failed());
    }
    {
        MemoryReader reader(bytes, sizeof bytes);
        // Past the count word three bytes remain: 3 elements of 1 byte fit, 2 elements of 2 bytes
        // need 4 and do not.
        reader.Skip(4);
        EXPECT_TRUE(reader.CheckCount(3, 1));
        EXPECT_FALSE(reader.CheckCount(2, 2));
    }
}

TEST(MemoryReaderTest, StringsAndWideStrings) {
    // A count of 2 with "hi", a count of 1 with a four-byte wide character, and a count of 0 for
    // the empty string.
    const uint8_t bytes[] = {2, 0, 0, 0, 'h', 'i', 1, 0, 0, 0, 0xE4, 0, 0, 0, 0, 0, 0, 0};
    MemoryReader reader(bytes, sizeof bytes);
    EXPECT_EQ(reader.ReadString(), "hi");
    EXPECT_EQ(reader.ReadWString(), L"\u00E4");
    EXPECT_EQ(reader.ReadString(), "");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Ok());
}

TEST(MemoryReaderTest, SubReaderIsBoundedAndPassedOver) {
    const uint8_t bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 9};
    MemoryReader reader(bytes, sizeof bytes);
    // The outer reader moves on by the four bytes at once, whatever the inner one does with them,
    // and the inner failure below does not spread to it.
    MemoryReader inner = reader.ReadSubReader(4);
    EXPECT_EQ(inner.GetSize(), 4u);
    EXPECT_EQ(inner.ReadUInt32(), 1u);
    EXPECT_EQ(inner.ReadUInt8(), 0); // the bound, not the block's end
    EXPECT_TRUE(inner.Failed());
    EXPECT_EQ(reader.ReadUInt32(), 2u);
    EXPECT_TRUE(reader.Ok());

    // Only the byte 9 is left, so asking for five fails both the new reader and the one it was
    // asked of.
    MemoryReader tooLong = reader.ReadSubReader(5);
    EXPECT_TRUE(tooLong.Failed());
    EXPECT_EQ(tooLong.GetSize(), 0u);
    EXPECT_TRUE(reader.Failed());
}

TEST(MemoryReaderTest, ReadsCoordsAsTwelveFloats) {
    std::vector<uint8_t> bytes;
    for (int i = 1; i <= 12; ++i) {
        const float f = static_cast<float>(i);
        const auto* p = reinterpret_cast<const uint8_t*>(&f);
        // The floats go in as they lie in memory, which matches the reader's order on a
        // little-endian machine. The twelve are three rows of three, then the translation.
        bytes.insert(bytes.end(), p, p + 4);
    }
    MemoryReader reader(bytes);
    const Coords c = reader.ReadCoords();
    EXPECT_EQ(c.row0, Vec3(1, 2, 3));
    EXPECT_EQ(c.row2, Vec3(7, 8, 9));
    EXPECT_EQ(c.t, Vec3(10, 11, 12));
    EXPECT_TRUE(reader.AtEnd());
}

TEST(MemoryReaderTest, FromFileOwnsTheWholeFile) {
    Testing::TempDir dir;
    Testing::WriteFile(dir / "data.bin", std::string("\x05\x00\x00\x00xy", 6));
    MemoryReader reader = MemoryReader::FromFile(dir / "data.bin");
    EXPECT_TRUE(reader.IsOwned());
    EXPECT_EQ(reader.GetSize(), 6u);
    // The move hands over the file's bytes, so reading goes on from the new reader.
    MemoryReader moved = std::move(reader);
    EXPECT_EQ(moved.ReadUInt32(), 5u);
    // With a length given, no count word is read from the data.
    EXPECT_EQ(moved.ReadString(2), "xy");

    // A missing file gives an empty reader with a null base instead of an error; the first read
    // then fails like a short one.
    MemoryReader missing = MemoryReader::FromFile(dir / "missing.bin");
    EXPECT_TRUE(missing.IsOwned());
    EXPECT_EQ(missing.GetSize(), 0u);
    EXPECT_EQ(missing.GetBase(), nullptr);
    EXPECT_EQ(missing.ReadUInt8(), 0);
    EXPECT_TRUE(missing.Failed());

    // A folder opens like a file, but its end lies exabytes away: no allocation, an empty reader.
    MemoryReader folder = MemoryReader::FromFile(dir.path().string());
    EXPECT_EQ(folder.GetSize(), 0u);
    EXPECT_EQ(folder.GetBase(), nullptr);
}

} // namespace
} // namespace GAME
