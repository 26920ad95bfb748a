/*
 * Decodes hand-built binary records and checks what the typed getters, the log, the printer and
 * concurrent readers get from them. A record stores its keys and texts as indices into the
 * archive's string table, so strings are registered through ArzBuilder first, then the archive is
 * built and loaded, and only then is the record parsed against it. Fixture bundles those steps for
 * a single record, and Mixed supplies one with all four value types. The table goes on using the
 * archive for lookups, so the archive must outlive it.
 */
#include "Engine/Records/LoadTableBinary.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace GAME {
namespace {

using Testing::ArzBuilder;
using Testing::FloatBits;
using Testing::RecordBytes;

// An archive holding one record, and that record decoded.
struct Fixture {
    // Declared before the table so that it is destroyed after it, since the table is given a
    // pointer to this archive.
    DatabaseArchive archive;
    std::unique_ptr<LoadTableBinary> table;

    explicit Fixture(const std::function<RecordBytes(ArzBuilder&)>& makeRecord) {
        ArzBuilder arz;
        // makeRecord runs here, ahead of Build, so the strings it registers are part of the
        // archive that gets loaded.
        arz.Add("records\\test.dbr", makeRecord(arz));
        const auto file = arz.Build();
        EXPECT_TRUE(archive.Load(file, false));
        const auto bytes = archive.FindRecord("records\\test.dbr");
        EXPECT_TRUE(bytes.has_value());
        table = std::make_unique<LoadTableBinary>(&archive, "records\\test.dbr");
        MemoryReader reader(*bytes);
        table->ParseBinary(reader);
    }
};

// The first argument of Entry is the value type: 0 integer, 1 float kept as its bit pattern, 2
// string index, 3 boolean. "none" is a key with no values at all, which is a different case from a
// missing key or from "zero".
RecordBytes Mixed(ArzBuilder& arz) {
    RecordBytes record;
    record.Entry(0, arz.Str("k1"), {5, 7})
        .Entry(1, arz.Str("k2"), {FloatBits(2.5f)})
        .Entry(2, arz.Str("k3"), {arz.Str("hello"), arz.Str("world")})
        .Entry(3, arz.Str("k4"), {1, 0, 9})
        .Entry(0, arz.Str("none"), {})
        .Entry(0, arz.Str("zero"), {0});
    return record;
}

TEST(LoadTableBinary, AnswersTypedValuesWithoutConverting) {
    Fixture f(Mixed);
    const LoadTable& t = *f.table;
    EXPECT_EQ(t.GetIntAt("k1", 1, -1), 7);
    // An index past the end answers the last element, not the default: k1 holds two values, so
    // index 9 gives 7.
    EXPECT_EQ(t.GetIntAt("k1", 9, -1), 7);
    EXPECT_EQ(t.GetInt("k1", -1), 5);
    // The float 2.5 is not cut down to 2; a type mismatch gives the caller's default.
    EXPECT_EQ(t.GetInt("k2", -1), -1);
    EXPECT_FLOAT_EQ(t.GetFloat("k2", 0.0f), 2.5f);
    EXPECT_FLOAT_EQ(t.GetFloat("k1", 0.5f), 0.5f);
    EXPECT_STREQ(t.GetString("k3", ""), "hello");
    EXPECT_EQ(t.GetStringAt(std::string("k3"), 1, ""), "world");
    EXPECT_EQ(t.GetStringAt("k3", 5, ""), "world");
    EXPECT_TRUE(t.GetBool("k4", false));
    EXPECT_EQ(t.GetArraySize("k1"), 2u);
    EXPECT_EQ(t.GetArraySize("k4"), 3u);
    EXPECT_EQ(t.GetArraySize("missing"), 0u);
    EXPECT_STREQ(t.GetString("missing", "dflt"), "dflt");

    // The 42 must disappear, because filling replaces the old contents. A read of the wrong type,
    // as with k2 below, empties the vector as well.
    std::vector<int32_t> ints{42};
    t.GetIntArray("k1", ints);
    EXPECT_EQ(ints, (std::vector<int32_t>{5, 7}));
    t.GetIntArray("zero", ints);
    EXPECT_EQ(ints, (std::vector<int32_t>{0})); // a lone zero is an ordinary array here
    t.GetIntArray("k2", ints);
    EXPECT_TRUE(ints.empty());
    std::vector<std::string> texts;
    t.GetStringArray("k3", texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"hello", "world"}));
    std::vector<float> floats;
    t.GetFloatArray("k2", floats);
    EXPECT_EQ(floats, (std::vector<float>{2.5f}));
}

TEST(LoadTableBinary, EntryWithoutValuesAnswersDefaults) {
    Fixture f(Mixed);
    EXPECT_EQ(f.table->GetInt("none", 3), 3);
    // With no values there is no last element to fall back on, so even index 0 answers the
    // default.
    EXPECT_EQ(f.table->GetIntAt("none", 0, 4), 4);
    EXPECT_EQ(f.table->GetArraySize("none"), 0u);
}

TEST(LoadTableBinary, WrongTypeReadsAreReportedToTheSink) {
    Fixture f(Mixed);
    Testing::LogCapture log;
    EXPECT_EQ(f.table->GetInt("k1", 0), 5);
    EXPECT_EQ(f.table->GetInt("missing", 0), 0);
    // Neither a read of the right type nor an absent key is reported.
    EXPECT_TRUE(log.Lines().empty());

    EXPECT_EQ(f.table->GetInt("k3", 11), 11);
    EXPECT_FLOAT_EQ(f.table->GetFloat("k1", 1.5f), 1.5f);
    // Two mismatched reads, a string asked for as an integer and an integer asked for as a float,
    // give one line each.
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].topic, LogTopic::WrongKeyType);
    EXPECT_NE(lines[0].text.find("k3"), std::string::npos);
    EXPECT_NE(lines[0].text.find("records\\test.dbr"), std::string::npos);
}

TEST(LoadTableBinary, LaterEntryOfAKeyWinsAndUnknownTypesAreStepped) {
    Fixture f([](ArzBuilder& arz) {
        RecordBytes record;
        record.Entry(0, arz.Str("a"), {1});
        // A type code above 3 is its header and key alone; its "values" read as entries.
        Testing::PutU32(record.bytes, 9 | 1u << 16);
        Testing::PutU32(record.bytes, arz.Str("junk"));
        // The header above packs type 9 in its low 16 bits and a count of 1 in its high 16. If the
        // parser skipped a value because of that count, it would swallow this entry's header and
        // "a" would stay 1.
        record.Entry(0, arz.Str("a"), {2});
        return record;
    });
    EXPECT_EQ(f.table->GetInt("a", 0), 2);
    EXPECT_EQ(f.table->GetArraySize("junk"), 0u);
}

TEST(LoadTableBinary, TruncatedRecordKeepsTheWholeEntries) {
    ArzBuilder arz;
    RecordBytes record;
    record.Entry(0, arz.Str("a"), {1}).Entry(0, arz.Str("b"), {2, 3, 4});
    DatabaseArchive archive;
    archive.Load(arz.Build(), false);
    for (size_t length = 0; length <= record.bytes.size(); ++length) {
        LoadTableBinary table(&archive);
        MemoryReader reader(record.bytes.data(), length);
        table.ParseBinary(reader);
        // Entry "a" takes 4 bytes of header, 4 of key and 4 of value, 12 in all; "b" takes 8 + 3 *
        // 4 = 20, which makes 32. At length 31 "b" is one byte short and dropped whole, while "a"
        // still answers 1.
        EXPECT_EQ(table.GetInt("a", 0), length >= 12 ? 1 : 0);
        EXPECT_EQ(table.GetIntAt("b", 2, 0), length == record.bytes.size() ? 4 : 0);
    }
}

TEST(LoadTableBinary, UnknownKeyJoinsTheStringTable) {
    Fixture f(Mixed);
    // This lookup does not add the name, so it can show the state before GetInt, which does add it
    // even though the record has no such key.
    EXPECT_EQ(f.archive.FindStringIndex("neverUsed"), -1);
    EXPECT_EQ(f.table->GetInt("neverUsed", 8), 8);
    EXPECT_GE(f.archive.FindStringIndex("neverUsed"), 0);
}

TEST(LoadTableBinary, SharedTableIsReadFromSeveralThreads) {
    Fixture f(Mixed);
    // Kept to compare addresses after the threads have added up to 8000 new strings.
    const char* hello = f.table->GetString("k3", "");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // Unknown keys keep adding texts to the shared string table meanwhile.
                const std::string unknown = "key" + std::to_string(t) + "_" + std::to_string(i);
                if (f.table->GetInt(unknown, -1) != -1 || f.table->GetIntAt("k1", 1, 0) != 7 ||
                    std::strcmp(f.table->GetString("k3", ""), "hello") != 0) {
                    ++wrong;
                }
            }
        });
    }
    // Joining comes before the checks and before f and wrong go out of scope, as the threads use
    // both by reference.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    // Compares pointers, not characters: a text handed out earlier must not move when the string
    // table grows.
    EXPECT_EQ(f.table->GetString("k3", ""), hello);
}

TEST(LoadTableBinary, WithoutArchiveEveryGetterAnswersItsDefault) {
    // Without an archive a key cannot be turned into a string index, so lookups end in the
    // default.
    LoadTableBinary table(nullptr);
    EXPECT_EQ(table.GetInt("a", 6), 6);
    EXPECT_STREQ(table.GetString("a", "d"), "d");
    EXPECT_EQ(table.GetArraySize("a"), 0u);
}

TEST(LoadTableBinary, PrintWritesATextRecord) {
    Fixture f([](ArzBuilder& arz) {
        RecordBytes record;
        // -2 is stored as the unsigned word 4294967294 and has to be printed as signed again.
        record.Entry(0, arz.Str("n"), {5, static_cast<uint32_t>(-2)})
            .Entry(1, arz.Str("f"), {FloatBits(0.5f)})
            .Entry(2, arz.Str("s"), {arz.Str("x"), arz.Str("y")})
            .Entry(3, arz.Str("b"), {1, 0});
        return record;
    });
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    f.table->Print(file);
    // buffer and size are only dependable once the stream is flushed or closed, and the buffer
    // must then be released with free.
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    // Each line is searched for on its own, so the order of the keys is left open.
    for (const char* line : {"n,5;-2,\n", "f,0.500000,\n", "s,x;y,\n", "b,1;0,\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
    }
}

} // namespace
} // namespace GAME
