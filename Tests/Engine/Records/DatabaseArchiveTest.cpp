/*
 * Checks how a record archive is loaded from bytes, searched by record name and extended by
 * further files, and how it stands up to damaged input. Files are built in memory, loaded into an
 * archive, and the bytes found for a record are decoded into a table whose values are compared.
 * Entries refer to texts by their index in the archive's string table, so decoding needs the
 * archive the record came from. The later tests cut, overwrite or randomly change valid files, and
 * there a logged error or a missing record is the right outcome.
 */
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <random>

namespace GAME {
namespace {

using Testing::ArzBuilder;
using Testing::RecordBytes;

// The record's name is stored in lower case with backslashes, the form to which lookups convert
// the name they are given. The text value is an index from Str(), while the integer 12 stands in
// the entry itself.
std::vector<uint8_t> OneRecordFile(uint32_t flags = 4 | ArzBuilder::kCompressed) {
    ArzBuilder arz;
    arz.flags = flags;
    RecordBytes record;
    record.Entry(2, arz.Str("Class"), {arz.Str("Monster")}).Entry(0, arz.Str("level"), {12});
    arz.Add("records\\creature\\pc\\femalepc01.dbr", record);
    return arz.Build();
}

// The table is given a pointer to the archive to resolve string indices, so the archive must
// outlive the table.
std::unique_ptr<LoadTableBinary> Decode(DatabaseArchive& archive, std::span<const uint8_t> bytes) {
    auto table = std::make_unique<LoadTableBinary>(&archive, "test");
    MemoryReader reader(bytes);
    table->ParseBinary(reader);
    return table;
}

TEST(DatabaseArchive, FindsRecordsByNameInAnyCaseAndWithEitherSlash) {
    for (uint32_t flags : {4u, 4u | ArzBuilder::kCompressed}) {
        DatabaseArchive archive;
        const auto file = OneRecordFile(flags);
        ASSERT_TRUE(archive.Load(file, false));
        // Case, slashes and surrounding spaces all differ here, yet each spelling has to lead to
        // the one stored name.
        for (const char* name : {"Records/Creature/PC/FemalePC01.dbr", "Records\\Creature\\PC\\FemalePC01.dbr",
                                 "records/creature/pc/femalepc01.dbr", " records\\creature\\pc\\femalepc01.dbr "}) {
            const auto bytes = archive.FindRecord(name);
            ASSERT_TRUE(bytes.has_value()) << name;
            auto table = Decode(archive, *bytes);
            EXPECT_STREQ(table->GetString("Class", ""), "Monster");
            EXPECT_EQ(table->GetInt("level", 0), 12);
        }
    }
}

TEST(DatabaseArchive, MissingRecordAddsItsConvertedNameOnly) {
    DatabaseArchive archive;
    const auto file = OneRecordFile();
    ASSERT_TRUE(archive.Load(file, false));
    // FindStringIndex compares the text exactly and adds nothing, so -1 here shows that the name
    // is not yet in the table. The failed FindRecord that follows is what adds it.
    EXPECT_EQ(archive.FindStringIndex("records\\nothing.dbr"), -1);
    EXPECT_FALSE(archive.FindRecord("Records/Nothing.dbr").has_value());
    const int index = archive.FindStringIndex("records\\nothing.dbr");
    EXPECT_GE(index, 0);
    EXPECT_FALSE(archive.FindRecord("Records/Nothing.dbr").has_value());
    // A second miss finds the name already there and must not add it again under a new index.
    EXPECT_EQ(archive.FindStringIndex("records\\nothing.dbr"), index);
    // The spelling the caller used was never stored, only the converted one.
    EXPECT_EQ(archive.FindStringIndex("Records/Nothing.dbr"), -1);
}

TEST(DatabaseArchive, AppendedFileReplacesRecordsAndSharesTheStringTable) {
    ArzBuilder first;
    first.Add("records\\a.dbr", RecordBytes().Entry(2, first.Str("color"), {first.Str("red")}));
    first.Add("records\\b.dbr", RecordBytes().Entry(0, first.Str("size"), {3}));
    ArzBuilder second;
    // Its strings lie in another order, so its indices mean other texts than the first file's.
    second.Str("blue");
    second.Str("shade");
    // Record a stands in both files and the later one wins. Its text "red" is already known from
    // the first file, while "blue" and "shade" are new to the shared table.
    second.Add("records\\a.dbr", RecordBytes()
                                     .Entry(2, second.Str("color"), {second.Str("blue")})
                                     .Entry(2, second.Str("shade"), {second.Str("red")}));

    DatabaseArchive archive;
    // The built bytes are a temporary that is gone after this statement, so the archive has to
    // keep what later lookups read.
    ASSERT_TRUE(archive.Load(first.Build(), false));
    ASSERT_TRUE(archive.Load(second.Build(), false));

    // The right texts come out only if the second file's indices were translated to the shared
    // table when it was appended.
    auto a = Decode(archive, *archive.FindRecord("Records\\A.dbr"));
    EXPECT_STREQ(a->GetString("color", ""), "blue");
    EXPECT_STREQ(a->GetString("shade", ""), "red");
    // Record b is in the first file only and has to survive the append unchanged.
    auto b = Decode(archive, *archive.FindRecord("Records\\B.dbr"));
    EXPECT_EQ(b->GetInt("size", 0), 3);
}

TEST(DatabaseArchive, AppendedFileOfTheOtherCompressionIsIgnored) {
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(OneRecordFile(4 | ArzBuilder::kCompressed), false));
    ArzBuilder plain;
    plain.flags = 4;
    plain.Add("records\\other.dbr", RecordBytes().Entry(0, plain.Str("x"), {1}));
    // The first file set the archive to compressed records, so a plain file is refused as a whole
    // and none of its records may turn up.
    EXPECT_FALSE(archive.Load(plain.Build(), true));
    EXPECT_FALSE(archive.FindRecord("records\\other.dbr").has_value());
}

TEST(DatabaseArchive, ChecksumComesFromTheTrailerOnly) {
    {
        DatabaseArchive archive;
        ASSERT_TRUE(archive.Load(OneRecordFile(), false));
        EXPECT_EQ(archive.GetChecksum(), 0u);
    }
    {
        ArzBuilder arz;
        // The kChecksum flag is what makes the difference: without it, as in the block above, the
        // checksum reads 0.
        arz.flags = 4 | ArzBuilder::kCompressed | ArzBuilder::kChecksum;
        arz.Add("records\\a.dbr", RecordBytes().Entry(0, arz.Str("x"), {1}));
        DatabaseArchive archive;
        ASSERT_TRUE(archive.Load(arz.Build(), false));
        EXPECT_EQ(archive.GetChecksum(), 0x22222222u);
    }
}

TEST(DatabaseArchive, OldVersionsAndEmptyRecordDataAddNothing) {
    DatabaseArchive old;
    // The same content as the valid file, with 3 in place of 4 in the flags, is enough for a
    // refusal.
    EXPECT_FALSE(old.Load(OneRecordFile(3 | ArzBuilder::kCompressed), false));
    EXPECT_FALSE(old.FindRecord("records\\creature\\pc\\femalepc01.dbr").has_value());

    // Index offset 24: no record data, and then neither strings nor records are read.
    std::vector<uint8_t> file(24, 0);
    Testing::PutU32At(file, 0, 4 | ArzBuilder::kCompressed);
    Testing::PutU32At(file, 4, 24);
    // The string block is a count of 1, a length of 5 and five letters: 4 + 4 + 5 = 13 bytes, the
    // size written at offset 20. It is well formed, so "hello" is absent only because the block is
    // not read.
    Testing::PutU32(file, 1);
    Testing::PutU32(file, 5);
    file.insert(file.end(), {'h', 'e', 'l', 'l', 'o'});
    Testing::PutU32At(file, 16, 24);
    Testing::PutU32At(file, 20, 13);
    DatabaseArchive empty;
    EXPECT_TRUE(empty.Load(file, false));
    EXPECT_EQ(empty.FindStringIndex("hello"), -1);
}

TEST(DatabaseArchive, RecordLargerThanOneMebibyteIsMissing) {
    ArzBuilder arz;
    // A long run of empty integer entries: valid, and larger than a record may be once inflated.
    RecordBytes big;
    // 1,100,000 bytes exceed the limit of 1,048,576. Equal bytes compress to very little, so the
    // stored size alone would not show that the record is too large.
    big.bytes.assign(size_t(1'100'000), 0);
    arz.Add("records\\big.dbr", big);
    arz.Add("records\\small.dbr", RecordBytes().Entry(0, arz.Str("x"), {7}));
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    EXPECT_FALSE(archive.FindRecord("records\\big.dbr").has_value());
    // One refused record must not spoil the lookup of the next.
    const auto small = archive.FindRecord("records\\small.dbr");
    ASSERT_TRUE(small.has_value());
    EXPECT_EQ(Decode(archive, *small)->GetInt("x", 0), 7);
}

TEST(DatabaseArchive, TextsKeepTheirAddressWhileLookupsAddMore) {
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(OneRecordFile(), false));
    // Keeps the raw pointer across the additions below. A table that moved its texts while growing
    // would leave it dangling, and a text as short as this one may be stored inside the string
    // object that moves.
    const char* monster = archive.GetString(archive.FindStringIndex("Monster"));
    ASSERT_NE(monster, nullptr);
    for (int i = 0; i < 5000; ++i) {
        archive.GetStringIndex("key" + std::to_string(i));
    }
    EXPECT_EQ(monster, archive.GetString(archive.FindStringIndex("Monster")));
    EXPECT_STREQ(monster, "Monster");
    // An index outside the table, on either side, gives null and not a read out of bounds.
    EXPECT_EQ(archive.GetString(-1), nullptr);
    EXPECT_EQ(archive.GetString(1'000'000), nullptr);
}

TEST(DatabaseArchive, TruncatedOrDamagedFilesFailWithoutCrashing) {
    const auto good = OneRecordFile();
    // Tries every shorter length, from the empty file to one missing its last byte. Each must log
    // an error, but a cut may still leave the record readable, so whatever is found is decoded
    // too.
    for (size_t length = 0; length < good.size(); ++length) {
        Testing::LogCapture log;
        DatabaseArchive archive;
        archive.Load(std::span(good.data(), length), false);
        EXPECT_GE(log.Count(LogLevel::Error), 1u) << "cut at " << length;
        if (const auto bytes = archive.FindRecord("records\\creature\\pc\\femalepc01.dbr")) {
            Decode(archive, *bytes);
        }
    }
    // Header fields that point far outside the file.
    for (size_t field : {4u, 8u, 12u, 16u, 20u}) {
        auto bad = good;
        Testing::PutU32At(bad, field, 0xFFFFFFF0u);
        Testing::LogCapture log;
        DatabaseArchive archive;
        archive.Load(bad, false);
        (void)archive.FindRecord("records\\creature\\pc\\femalepc01.dbr");
    }
    // Flipped bytes in the compressed record give a logged failure, never a decoded table.
    auto bad = good;
    // The header takes 24 bytes, so the first record's data starts here.
    for (size_t i = 24; i < 26; ++i) {
        bad[i] ^= 0x5A;
    }
    Testing::LogCapture log;
    DatabaseArchive archive;
    // Loading still succeeds, because the damage shows only when the record is decompressed on
    // lookup.
    ASSERT_TRUE(archive.Load(bad, false));
    EXPECT_FALSE(archive.FindRecord("records\\creature\\pc\\femalepc01.dbr").has_value());
    EXPECT_TRUE(log.Contains("Error decompressing database record"));
}

TEST(DatabaseArchive, RandomlyDamagedFilesNeverCrash) {
    ArzBuilder arz;
    arz.Add("records\\a.dbr",
            RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Monster")}).Entry(1, arz.Str("f"), {0}));
    arz.Add("records\\b.dbr", RecordBytes().Entry(0, arz.Str("n"), {1, 2, 3}).Entry(3, arz.Str("b"), {1}));
    for (uint32_t flags : {4u, 4u | ArzBuilder::kCompressed}) {
        // The flags are set before each build, so the same two records are tested in plain and in
        // compressed form.
        arz.flags = flags;
        const auto good = arz.Build();
        // A fixed seed makes each run repeat the same damage, so a crash can be reproduced.
        std::mt19937 random(flags);
        for (int round = 0; round < 2000; ++round) {
            auto bad = good;
            // One to four bytes are replaced per round, depending on the round number.
            for (int flips = 1 + round % 4; flips > 0; --flips) {
                bad[random() % bad.size()] = static_cast<uint8_t>(random());
            }
            Testing::LogCapture log;
            DatabaseArchive archive;
            // The result is ignored since damage may or may not be noticed; the test only demands
            // that loading, lookup and decoding come through it.
            archive.Load(bad, false);
            for (const char* name : {"records\\a.dbr", "records\\b.dbr"}) {
                if (const auto bytes = archive.FindRecord(name)) {
                    auto table = Decode(archive, *bytes);
                    std::vector<std::string> texts;
                    // Reads by key and by position go through the decoded entries, whose types and
                    // counts may be damaged too.
                    table->GetStringArray("Class", texts);
                    (void)table->GetIntAt("n", 2, 0);
                }
            }
        }
    }
}

TEST(DatabaseArchive, DamagedHeaderIsLogged) {
    Testing::LogCapture log;
    DatabaseArchive archive;
    const std::vector<uint8_t> shortFile(10, 0);
    EXPECT_FALSE(archive.Load(shortFile, false));
    // The capture spans the whole test, so the count goes from 1 here to 2 after the next refused
    // file.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);

    // A refused first file leaves nothing behind: the next file is the first, whatever its
    // compression, rather than an appendix to the damaged one.
    auto damaged = OneRecordFile(4 | ArzBuilder::kCompressed);
    Testing::PutU32At(damaged, 4, 0xFFFFFFF0u);
    EXPECT_FALSE(archive.Load(damaged, false));
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    // Had the refused compressed file left its flags behind, this plain one would be turned away
    // as having the other compression.
    ASSERT_TRUE(archive.Load(OneRecordFile(4), false));
    const auto bytes = archive.FindRecord("records\\creature\\pc\\femalepc01.dbr");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Decode(archive, *bytes)->GetInt("level", 0), 12);
}

} // namespace
} // namespace GAME
