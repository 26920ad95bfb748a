/*
 * Checks the archive reader against small archives built in memory. The fixture writes the bytes
 * to a temporary folder, an Archive opens that path, and a look-up by name gives the index that
 * ReadRange turns into content. Opening checks the header and the tables, while packed data is
 * examined when a range is read, so damage shows up at one point or the other. Several tests
 * change the builder's records, or the finished bytes, to reach one failure at a time.
 */
#include "Engine/Files/Archive.h"

#include "Tests/Support/ArcFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace GAME {
namespace {

using Testing::ArcFixture;
using Testing::ContentBytes;

class ArchiveTest : public ::testing::Test {
protected:
    // Calls without a name replace the content of test.arc. The loops below declare their Archive
    // inside the body, so it is gone before the next round writes.
    std::string Write(const std::string& bytes, const std::string& name = "test.arc") {
        const std::string path = dir_ / name;
        Testing::WriteFile(path, bytes);
        return path;
    }
    std::string Read(Archive& archive, int index, uint32_t offset, uint32_t length,
                     ArchiveBlockCache* cache = nullptr) {
        std::string out(length, '\0');
        EXPECT_TRUE(archive.ReadRange(index, out.data(), offset, length, cache));
        return out;
    }

    Testing::TempDir dir_;
};

TEST_F(ArchiveTest, EmptyFileOpensWithNoEntries) {
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(""), Archive::Mode::kRead));
    EXPECT_EQ(archive.GetEntryCount(), 0);
    EXPECT_EQ(archive.GetBucketCount(), 31u);
    EXPECT_EQ(archive.FindFile("anything"), -1);
}

TEST_F(ArchiveTest, RefusesBadHeaders) {
    ArcFixture fixture;
    fixture.AddPlain("a.txt", "hello");
    ArcFixture version2 = fixture;
    version2.version = 2;
    ArcFixture badMagic = fixture;
    // The length is given because the magic ends in a zero byte, which a plain C string would
    // drop.
    badMagic.magic = std::string("ARX\0", 4);
    const std::string good = fixture.Bytes();
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version 2", version2.Bytes()},
        {"wrong magic", badMagic.Bytes()},
        {"short header", good.substr(0, 1000)},
        {"table of contents cut off", good.substr(0, good.size() - 10)},
    };
    for (const Case& c : cases) {
        Archive archive;
        EXPECT_FALSE(archive.Open(Write(c.bytes), Archive::Mode::kRead)) << c.what;
    }
    Archive archive;
    EXPECT_FALSE(archive.Open("", Archive::Mode::kRead));
    EXPECT_FALSE(archive.Open(Write(good), static_cast<Archive::Mode>(3)));
    EXPECT_FALSE(archive.Open((dir_ / "missing.arc"), Archive::Mode::kRead));
}

TEST_F(ArchiveTest, RefusesTablesThatPointOutsideThemselves) {
    // Each damage would make the reader read outside its tables, its buffers or the file, or
    // size an allocation from a bad count.
    auto damaged = [](auto change) {
        ArcFixture fixture;
        fixture.AddPlain("plain.txt", "0123456789");
        fixture.AddCompressed("packed.bin", ContentBytes(1000));
        change(fixture);
        return fixture.Bytes();
    };
    std::string hugeCount = damaged([](ArcFixture&) {});
    // The file count starts at byte 8, low byte first, so three 0xff bytes make it 0xffffff =
    // 16,777,215.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = '\xff'; // file count about 16 million
    std::string hugeParts = damaged([](ArcFixture&) {});
    // Byte 15 is the top byte of the part count, and 0x7f × 2^24 is about 2.13 billion.
    hugeParts[15] = '\x7f'; // part count about 2 billion
    // Some limits are passed by just one: a block holds 262,144 bytes, so 262,145 is too many for
    // a part, and as a file size it needs two parts where the record has one.
    const std::pair<const char*, std::string> cases[] = {
        {"name offset past the name table", damaged([](ArcFixture& f) { f.records[0].nameOffset = 500; })},
        {"name length past the name table", damaged([](ArcFixture& f) { f.records[1].nameLength = 40; })},
        {"parts past the part table", damaged([](ArcFixture& f) { f.records[1].firstPart = 1; })},
        {"part larger than a block", damaged([](ArcFixture& f) { f.parts[0].uncompressedSize = 262145; })},
        {"part larger than the file", damaged([](ArcFixture& f) { f.parts[0].uncompressedSize = 1001; })},
        {"part outside the archive", damaged([](ArcFixture& f) { f.parts[0].offset = 0x7ffffff0; })},
        {"too few parts for the size", damaged([](ArcFixture& f) { f.records[1].realSize = 262145; })},
        {"plain data outside the archive", damaged([](ArcFixture& f) { f.records[0].dataOffset = 0xfffffff0; })},
        {"file count beyond the file", hugeCount},
        {"part count beyond the file", hugeParts},
    };
    for (const auto& [what, bytes] : cases) {
        Archive archive;
        EXPECT_FALSE(archive.Open(Write(bytes), Archive::Mode::kRead)) << what;
    }
}

TEST_F(ArchiveTest, LookupNormalisesTheQueryOnly) {
    ArcFixture fixture;
    fixture.AddPlain("world/world01.map", "map");
    fixture.AddPlain("Upper/Case.txt", "upper");
    fixture.AddFreeSlot();
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
    EXPECT_EQ(archive.FindFile("./World\\World01.MAP"), 0);
    EXPECT_EQ(archive.FindFile("/world/world01.map"), 0);
    EXPECT_EQ(archive.FindFile("../world/world01.map"), -1); // one "." and one "/" go, leaving "./"
    // The query is turned to lower case but the stored name is not, so an entry with capitals
    // can't be reached, even when it is spelled exactly.
    EXPECT_EQ(archive.FindFile("Upper/Case.txt"), -1);
    EXPECT_EQ(archive.FindFile("upper/case.txt"), -1);
    // This query and the next both come down to an empty name and must match nothing, the free
    // slot included.
    EXPECT_EQ(archive.FindFile(""), -1);
    EXPECT_EQ(archive.FindFile("./"), -1);
    EXPECT_EQ(Archive::NormalizeName("./A\\B"), "a/b");
}

TEST_F(ArchiveTest, DuplicateNamesFindTheLaterEntry) {
    ArcFixture fixture;
    fixture.AddPlain("same.txt", "first");
    fixture.AddPlain("other.txt", "x");
    fixture.AddPlain("same.txt", "second");
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
    // Index 2 and not 0: a later entry goes in front of its chain, so the search meets it first.
    EXPECT_EQ(archive.FindFile("same.txt"), 2);
}

TEST_F(ArchiveTest, BucketCountFollowsTheEntryCount) {
    for (auto [count, buckets] : {std::pair{400, 127u}, std::pair{50000, 10007u}}) {
        ArcFixture fixture;
        for (int i = 0; i < count; ++i) {
            fixture.AddPlain("f" + std::to_string(i), "");
        }
        Archive archive;
        ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
        EXPECT_EQ(archive.GetBucketCount(), buckets) << count;
        EXPECT_EQ(archive.FindFile("f" + std::to_string(count / 2)), count / 2);
    }
}

TEST_F(ArchiveTest, NameHashFollowsTheStatedRule) {
    // Short names: n + c0 × 256 + c[n-1] × 65536, bytes signed.
    EXPECT_EQ(Archive::HashName("ab"), 2u + 'a' * 256u + 'b' * 65536u);
    // The single byte is both first and last and counts as -1: -256 wraps to 0xffffff00 and
    // -65,536 to 0xffff0000.
    EXPECT_EQ(Archive::HashName("\xff"), 1u + 0xffffff00u + 0xffff0000u);
    // Long names: c[n-6] counts unsigned, the others signed.
    const std::string name = "abcdefgh"; // n = 8: c0 'a', c4 'e', c6 'g', c7 'h', c3 'd', c2 'c'
    EXPECT_EQ(Archive::HashName(name),
              8u + 'a' * 16u + 'e' * 256u + 'g' * 4096u + 'h' * 65536u + 'd' * 1048576u + 'c' * 16777216u);
    // The literal is split because a hex escape swallows the hex digits that follow it, and b to f
    // would count as such.
    std::string high = "\x80"
                       "bcdefg"; // n = 7: c[1] = 'b' is c[n-6]
    high[1] = '\x90';            // unsigned there: 0x90 × 2^24
    // 0x80 is -128 as a signed byte, and × 16 gives -2,048, which wraps to 0xfffff800. With seven
    // bytes, index 6 is also the last, so 'g' counts twice.
    EXPECT_EQ(Archive::HashName(high), 7u + 0xfffff800u + uint32_t('d') * 256u + uint32_t('g') * 4096u +
                                           uint32_t('g') * 65536u + uint32_t('c') * 1048576u + 0x90000000u);
}

TEST_F(ArchiveTest, FindFileWalksAWholeLongChain) {
    // Names of 20 bytes that differ only in bytes the hash never looks at share one bucket.
    ArcFixture fixture;
    for (int i = 0; i < 1500; ++i) {
        std::string digits = std::to_string(i);
        // Zero padding keeps each name at 1 + 4 + 15 = 20 bytes. The digits fill bytes 1 to 4,
        // while the hash reads byte 0 and bytes from 6 on.
        fixture.AddPlain("x" + std::string(4 - digits.size(), '0') + digits + std::string(15, '_'), "");
    }
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
    // Entry 0 sits at the end of the chain, behind 1,499 others.
    EXPECT_EQ(archive.FindFile("x0000_______________"), 0);
    EXPECT_EQ(archive.FindFile("x1499_______________"), 1499);
}

TEST_F(ArchiveTest, FindsFilesBySuffixIgnoringCase) {
    ArcFixture fixture;
    fixture.AddPlain("a.tex", "");
    fixture.AddPlain("b.msh", "");
    fixture.AddFreeSlot();
    fixture.AddPlain("c.TEX", "");
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
    // The 42 shows that results are appended and earlier content is kept, while the return value
    // counts the two additions. The free slot at index 2 is passed over.
    std::vector<int> indices{42};
    EXPECT_EQ(archive.FindFilesBySuffix(".Tex", indices), 2u);
    EXPECT_EQ(indices, (std::vector<int>{42, 0, 3}));
}

TEST_F(ArchiveTest, ReadsPlainRanges) {
    ArcFixture fixture;
    fixture.AddPlain("p.txt", "0123456789");
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
    EXPECT_EQ(Read(archive, 0, 2, 3), "234");
    std::string tail(6, '.');
    // A range that runs past the end is cut, not refused: from offset 7 three bytes exist, and the
    // rest of the buffer is left alone.
    EXPECT_TRUE(archive.ReadRange(0, tail.data(), 7, 6, nullptr));
    EXPECT_EQ(tail, "789...");
    std::string none(2, '.');
    // Starting exactly at the end succeeds with nothing copied, while starting one byte beyond it
    // fails.
    EXPECT_TRUE(archive.ReadRange(0, none.data(), 10, 2, nullptr));
    EXPECT_EQ(none, "..");
    EXPECT_FALSE(archive.ReadRange(0, none.data(), 11, 2, nullptr));
    EXPECT_FALSE(archive.ReadRange(1, none.data(), 0, 2, nullptr));
}

TEST_F(ArchiveTest, CompressedFilesAreCutIntoBlocks) {
    // A block holds 262,144 bytes, so one byte more costs a second part of size 1.
    const std::string exact = ContentBytes(262144, 3);
    const std::string oneMore = ContentBytes(262145, 4);
    ArcFixture fixture;
    fixture.AddCompressed("exact.bin", exact);
    fixture.AddCompressed("more.bin", oneMore);
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
    EXPECT_EQ(archive.GetEntry(0)->partCount, 1u);
    EXPECT_EQ(archive.GetEntry(1)->partCount, 2u);
    EXPECT_EQ(archive.GetEntry(1)->parts[1].uncompressedSize, 1u);
    EXPECT_EQ(Read(archive, 0, 0, 262144), exact);
    EXPECT_EQ(Read(archive, 1, 0, 262145), oneMore);

    // A range across the part boundary inflates both parts through one cache; the cache keeps the later one.
    ArchiveBlockCache cache;
    // Eight bytes are asked for but five exist, four in part 0 and one in part 1, hence the
    // substr.
    EXPECT_EQ(Read(archive, 1, 262140, 8, &cache).substr(0, 5), oneMore.substr(262140, 5));
    EXPECT_EQ(cache.currentBlock, 1u);
    EXPECT_EQ(Read(archive, 1, 262144, 1, &cache), oneMore.substr(262144, 1));
    EXPECT_EQ(Read(archive, 1, 100, 50, &cache), oneMore.substr(100, 50));
    EXPECT_EQ(cache.currentBlock, 0u);
}

TEST_F(ArchiveTest, DamagedPartFailsTheReadAndLogs) {
    const std::string content = ContentBytes(300000, 5);
    ArcFixture fixture;
    fixture.AddCompressed("packed.bin", content);
    std::string bytes = fixture.Bytes();
    // The tables stay intact, so Open still succeeds. The 300,000 bytes make parts of 262,144 and
    // 37,856, and the log counts blocks from 0, so the second part is block 1.
    bytes[fixture.parts[1].offset + 4] ^= 0x5a; // inside the second zlib stream
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(bytes), Archive::Mode::kRead));
    Testing::LogCapture log;
    std::string out(content.size(), '\0');
    ArchiveBlockCache cache;
    EXPECT_FALSE(archive.ReadRange(0, out.data(), 0, static_cast<uint32_t>(out.size()), &cache));
    EXPECT_TRUE(log.Contains("Archive: Block decompression error in file 'packed.bin', block 1 of 2."));
    // The first part is sound and stays readable.
    EXPECT_EQ(Read(archive, 0, 10, 20, &cache), content.substr(10, 20));
}

TEST_F(ArchiveTest, ShortReadsFailAndLog) {
    ArcFixture fixture;
    fixture.AddPlain("plain.txt", std::string(5000, 'p'));
    fixture.AddCompressed("packed.bin", ContentBytes(5000, 6));
    const std::string path = Write(fixture.Bytes());
    Archive archive;
    ASSERT_TRUE(archive.Open(path, Archive::Mode::kRead));
    // An empty archive already takes 2,048 bytes, so at most 52 bytes of data are left. Neither
    // entry can be read in full, though the tables in memory still describe both.
    std::filesystem::resize_file(path, 2100); // the data shrinks under the open reader
    Testing::LogCapture log;
    std::string out(5000, '\0');
    EXPECT_FALSE(archive.ReadRange(0, out.data(), 0, 5000, nullptr));
    EXPECT_FALSE(archive.ReadRange(1, out.data(), 0, 5000, nullptr));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains("Error reading file 'packed.bin' from archive file '" + path +
                             "', archive file is corrupt and must be re-built."));
}

TEST_F(ArchiveTest, KeepingCloseAndReopen) {
    ArcFixture fixture;
    fixture.AddPlain("p.txt", "abc");
    Archive archive;
    ASSERT_TRUE(archive.Open(Write(fixture.Bytes()), Archive::Mode::kRead));
    EXPECT_FALSE(archive.Reopen());
    // Close(true) lets go of the file but keeps what Reopen needs. Close(false) drops the tables
    // as well, and Reopen then fails, as it does above while the file is still open.
    archive.Close(true);
    EXPECT_EQ(archive.GetFile(), nullptr);
    EXPECT_EQ(archive.FindFile("p.txt"), 0); // the tables stay
    ASSERT_TRUE(archive.Reopen());
    EXPECT_NE(archive.GetFile(), nullptr);
    EXPECT_EQ(Read(archive, 0, 0, 3), "abc");
    archive.Close(false);
    EXPECT_EQ(archive.FindFile("p.txt"), -1);
    EXPECT_FALSE(archive.Reopen());
}

TEST_F(ArchiveTest, WriteModeCreatesAnEmptyArchive) {
    const std::string path = dir_ / "new.arc";
    {
        Archive archive;
        ASSERT_TRUE(archive.Open(path, Archive::Mode::kWrite));
        EXPECT_EQ(archive.GetEntryCount(), 0);
        archive.Close(false);
    }
    // The bytes are read back after the writer has closed, and must equal those of a fixture with
    // no entries.
    const std::string bytes = Testing::ReadFile(path);
    ASSERT_EQ(bytes.size(), 2048u);
    ArcFixture empty;
    EXPECT_EQ(bytes, empty.Bytes());
    Archive reread;
    EXPECT_TRUE(reread.Open(path, Archive::Mode::kRead));
    EXPECT_EQ(reread.GetEntryCount(), 0);
}

} // namespace
} // namespace GAME
