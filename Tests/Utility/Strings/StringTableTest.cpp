/*
 * Exercises the string table through numbering and stable text addresses while strings are added,
 * through reading and writing its stored byte form, and through the look-up that remembers text
 * addresses. The byte form comes from a helper that does not use the table's own writer, so a
 * mistake made alike in Read and Write would still show. Each test builds its own tables and
 * readers and shares nothing with the others.
 */
#include "Utility/Strings/StringTable.h"

#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// A stored table assembled by hand: int32 count, then per string a u32 length and its bytes.
std::string Stored(int32_t count, std::initializer_list<std::string> strings) {
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // Lowest byte first, so 2 becomes 02 00 00 00.
            out.push_back(static_cast<char>(v >> (8 * i)));
        }
    };
    // The count goes in as given, whatever the number of strings, so a test can promise three
    // strings and supply one.
    u32(static_cast<uint32_t>(count));
    for (const std::string& s : strings) {
        u32(static_cast<uint32_t>(s.size()));
        out += s;
    }
    return out;
}

TEST(StringTableTest, AddNumbersInOrderOfFirstInsertion) {
    StringTable table;
    EXPECT_TRUE(table.Add("b"));
    EXPECT_TRUE(table.Add("a"));
    EXPECT_FALSE(table.Add("b"));
    EXPECT_EQ(table.IndexOf("b"), 0);
    EXPECT_EQ(table.IndexOf("a"), 1);
    EXPECT_EQ(table.IndexOf("c"), -1);
    EXPECT_STREQ(table.GetString(1), "a");
    EXPECT_EQ(table.GetString(2), nullptr);
    EXPECT_EQ(table.GetString(-1), nullptr);
}

TEST(StringTableTest, TextAddressesSurviveLaterAdditions) {
    StringTable table;
    table.Add("first");
    const char* first = table.GetString(0);
    // A store that moved its text while growing would change the address taken above.
    for (int i = 0; i < 10000; ++i) {
        table.Add("text" + std::to_string(i));
    }
    EXPECT_EQ(table.GetString(0), first);
    EXPECT_STREQ(first, "first");
}

TEST(StringTableTest, ReadHoldsRepeatedStringsOnce) {
    // The third string repeats the first, so four stored strings give three entries and "z" gets
    // index 2, not 3.
    const std::string data = Stored(4, {"x", "y", "x", "z"});
    MemoryReader reader(data.data(), data.size());
    StringTable table;
    // Read replaces what the table held, so this entry must be gone afterwards.
    table.Add("stale");
    table.Read(reader);
    EXPECT_TRUE(reader.Ok());
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.IndexOf("x"), 0);
    EXPECT_EQ(table.IndexOf("y"), 1);
    EXPECT_EQ(table.IndexOf("z"), 2);
    EXPECT_EQ(table.IndexOf("stale"), -1);
}

TEST(StringTableTest, ReadOfDamagedTablesStopsAtTheData) {
    {
        // A bad length keeps the previous string and reads on after the length word.
        std::string data = Stored(3, {"ab"});
        data += std::string("\xFF\xFF\xFF\x7F", 4); // far beyond the data
        // The size is passed because the literal holds zero bytes, at which the constructor
        // without a size would stop.
        data += std::string("\x01\0\0\0c", 5);
        MemoryReader reader(data.data(), data.size());
        StringTable table;
        table.Read(reader);
        EXPECT_EQ(table.GetCount(), 2);
        EXPECT_EQ(table.IndexOf("ab"), 0);
        EXPECT_EQ(table.IndexOf("c"), 1);
    }
    {
        // A count far beyond the data reads what is there and fails the reader, without a huge allocation.
        const std::string data = Stored(0x7FFFFFFF, {"only"});
        MemoryReader reader(data.data(), data.size());
        StringTable table;
        table.Read(reader);
        EXPECT_TRUE(reader.Failed());
        EXPECT_EQ(table.IndexOf("only"), 0);
    }
}

TEST(StringTableTest, WriteGivesTheStoredForm) {
    StringTable table;
    table.Add("ab");
    table.Add("");
    // The expected form takes 14 bytes: 4 for the count, 4 + 2 for "ab" and 4 for the zero length
    // of the empty string.
    BinaryWriter writer(16);
    table.Write(writer);
    const std::string expected = Stored(2, {"ab", ""});
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()), expected);
}

TEST(StringTableTest, CachedLookUpAnswersANewTextAtAnOldAddress) {
    const std::string data = Stored(2, {"alpha", "beta"});
    MemoryReader reader(data.data(), data.size());
    StringTable table;
    table.Read(reader);

    char buffer[16] = "beta";
    EXPECT_EQ(table.IndexOfCached(buffer), 1);
    EXPECT_EQ(table.IndexOfCached(buffer), 1);
    // Same address, new text: a cache that compared addresses alone would still answer 1.
    std::strcpy(buffer, "alpha");
    EXPECT_EQ(table.IndexOfCached(buffer), 0);
    std::strcpy(buffer, "gamma");
    EXPECT_EQ(table.IndexOfCached(buffer), -1);
    // A miss must not stick to the address either.
    std::strcpy(buffer, "alpha");
    EXPECT_EQ(table.IndexOfCached(buffer), 0);
    EXPECT_EQ(table.IndexOfCached(nullptr), -1);
}

} // namespace
} // namespace GAME
