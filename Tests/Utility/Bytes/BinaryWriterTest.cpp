/*
 * Checks the byte layout that BinaryWriter produces, in memory and in a file, and how it behaves
 * when it cannot write. Values are written and then compared with literal bytes or read back
 * through MemoryReader, which has to agree on the layout. Failure is a lasting state: after it the
 * data pointer is null, further writes are dropped and Close returns false. A last test covers
 * Crc32.
 */
#include "Utility/Bytes/BinaryWriter.h"

#include "Utility/Bytes/Crc32.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/UniqueId.h"

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace GAME {
namespace {

// Copies the written bytes out, so the writer must not have failed when this is called with an
// expectation of content.
std::vector<uint8_t> Bytes(const BinaryWriter& w) {
    return {w.GetData(), w.GetData() + w.GetSize()};
}

TEST(BinaryWriterTest, ValuesAreLittleEndian) {
    BinaryWriter w(4);
    w.WriteUInt8(0xAB);
    w.WriteUInt16(0x1234);
    w.WriteInt32(-2);
    w.WriteFloat(1.5f);
    w.WriteString("ab");
    w.WriteWString(L"\u00E4");
    w.WriteString("");
    // Strings carry a four-byte count before their characters, without a terminator. The wide one
    // counts characters, not bytes: 1, then 0xE4 in four bytes. The last four zeros are the count
    // of the empty string. The 29 bytes also outgrow the starting capacity of 4.
    const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 2, 0, 0, 0,
                                           'a',  'b',  1,    0,    0,    0,    0xE4, 0,    0,    0,    0,    0, 0, 0};
    EXPECT_EQ(Bytes(w), expected);
    EXPECT_GE(w.GetCapacity(), w.GetSize());
}

TEST(BinaryWriterTest, ChunksRecordTheSizeOfTheirContent) {
    BinaryWriter w(1024);
    w.BeginChunk(7);
    w.WriteUInt32(1);
    // The size is known only here, so EndChunk fills in the word after the id: 4 for the single
    // u32.
    w.EndChunk();
    EXPECT_EQ(Bytes(w), (std::vector<uint8_t>{7, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0}));

    // The outer size counts the inner chunk's header and content.
    BinaryWriter nested(16);
    nested.BeginChunk(1);
    nested.WriteUInt8(9);
    nested.BeginChunk(2);
    nested.WriteUInt32(5);
    nested.EndChunk();
    nested.EndChunk();
    MemoryReader r(nested.GetData(), nested.GetSize());
    EXPECT_EQ(r.ReadUInt32(), 1u);
    // One byte, the inner header of id and size at 8 bytes, and 4 bytes of inner content make 13.
    EXPECT_EQ(r.ReadUInt32(), 1u + 8u + 4u);
    EXPECT_EQ(r.ReadUInt8(), 9);
    EXPECT_EQ(r.ReadUInt32(), 2u);
    EXPECT_EQ(r.ReadUInt32(), 4u);
    EXPECT_EQ(r.ReadUInt32(), 5u);
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryWriterTest, SeekOverwritesWithoutChangingTheSize) {
    BinaryWriter w(4);
    w.WriteUInt32(1);
    w.WriteUInt32(2);
    w.Seek(0);
    w.WriteUInt32(0xDDCCBBAA);
    EXPECT_EQ(w.GetSize(), 8u);
    EXPECT_EQ(Bytes(w), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD, 2, 0, 0, 0}));
}

TEST(BinaryWriterTest, WriteAfterSeekBeyondTheCapacityGrowsAndZeroesTheGap) {
    BinaryWriter w(4);
    w.WriteUInt8(0x11);
    // Seeking past the end is allowed; the following write sets the size to 5000 + 4. Bytes 1 to
    // 4999 were not written and have to read as zero rather than as leftover memory.
    w.Seek(5000);
    w.WriteUInt32(0x01020304);
    ASSERT_NE(w.GetData(), nullptr);
    EXPECT_EQ(w.GetSize(), 5004u);
    EXPECT_GE(w.GetCapacity(), 5004u);
    const std::vector<uint8_t> bytes = Bytes(w);
    EXPECT_EQ(bytes[0], 0x11);
    EXPECT_TRUE(std::all_of(bytes.begin() + 1, bytes.begin() + 5000, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(bytes[5000], 0x04);
    EXPECT_EQ(bytes[5003], 0x01);
}

TEST(BinaryWriterTest, WriteBeyondFourGigabytesDropsTheOutput) {
    // The capture has to exist before the failing write, since messages reach it only while it
    // listens.
    Testing::LogCapture log;
    BinaryWriter w(16);
    w.WriteUInt32(1);
    // 0xFFFFFFFE + 4 is 0x100000002, past the range of 32 bits; an end wrapped to 2 would look
    // like a small, valid size.
    w.Seek(0xFFFFFFFE);
    w.WriteUInt32(2); // would end past what a u32 size can count
    EXPECT_TRUE(w.Failed());
    EXPECT_TRUE(log.Contains("Memory allocation of 4194304kb failed"));
    // The u32 written earlier is given up too, not just the write that failed.
    EXPECT_EQ(w.GetData(), nullptr);
    EXPECT_EQ(w.GetSize(), 0u);
    w.Seek(0);
    w.WriteUInt8(3); // later writes stay dropped
    EXPECT_EQ(w.GetSize(), 0u);
    EXPECT_FALSE(w.Close());
}

TEST(BinaryWriterTest, FramesAndIdsInTheirFieldOrder) {
    BinaryWriter w(0);
    Coords c;
    c.row0 = {1, 2, 3};
    c.t = {10, 11, 12};
    w.WriteCoords(c);
    w.WriteUniqueId(UniqueId(1, 2, 3, 4));
    MemoryReader r(w.GetData(), w.GetSize());
    EXPECT_EQ(r.ReadCoords(), c);
    for (uint32_t word = 1; word <= 4; ++word) {
        EXPECT_EQ(r.ReadUInt32(), word);
    }
    EXPECT_TRUE(r.AtEnd());
}

TEST(BinaryWriterTest, FileModeCreatesTheFoldersAlongThePath) {
    Testing::TempDir dir;
    // Slash and backslash are mixed on purpose: both must part folders, so that A/B becomes a
    // folder and c.bin a file in it.
    const std::string path = dir / "A/B\\c.bin";
    {
        BinaryWriter w(path);
        w.BeginChunk(3);
        w.WriteUInt16(0xBEEF);
        w.EndChunk();
        EXPECT_TRUE(w.Close());
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "A"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "A/B"));
    // The explicit length of 10 is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(Testing::ReadFile(path), std::string("\x03\0\0\0\x02\0\0\0\xEF\xBE", 10));

    // An existing file is truncated; existing folders are used as they are.
    BinaryWriter again(path);
    again.WriteUInt8(1);
    EXPECT_TRUE(again.Close());
    EXPECT_EQ(Testing::ReadFile(path).size(), 1u);
}

TEST(BinaryWriterTest, FileThatCannotBeOpenedDropsEveryWrite) {
    Testing::TempDir dir;
    Testing::WriteFile(dir / "plain", "x");
    BinaryWriter w(dir / "plain/inside.bin"); // a file stands where a folder should be
    w.WriteUInt32(1);
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(w.GetData(), nullptr);
    EXPECT_FALSE(w.Close());
}

TEST(Crc32Test, ReflectedPolynomialWithoutFinalInversion) {
    EXPECT_EQ(Crc32("abc", 3), 0xCA6598D0u);
    EXPECT_EQ(Crc32("abc", 0), 0u);
    // A length of zero or below gives 0.
    EXPECT_EQ(Crc32("abc", -1), 0u);
}

} // namespace
} // namespace GAME
