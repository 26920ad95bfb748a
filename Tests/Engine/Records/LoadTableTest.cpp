/*
 * Checks the table parsed from text records, where a line is a key, a comma, a value and a closing
 * comma, and semicolons separate array elements. Values stay text until a getter asks for a type,
 * so one value can be read as a number, a string or an array. Parse builds a table from a literal
 * and Printed captures what Print writes, which together allow a round trip.
 */
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/TextTokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace GAME {
namespace {

std::unique_ptr<LoadTable> Parse(std::string_view text) {
    auto table = std::make_unique<LoadTable>();
    TextTokenizer tokenizer(text);
    table->ParseText(tokenizer);
    return table;
}

std::string Printed(const LoadTable& table) {
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* file = open_memstream(&buffer, &size);
    // An empty table writes nothing, yet closing the stream still leaves a valid buffer of size 0,
    // so the steps below need no special case.
    table.Print(file);
    std::fclose(file);
    std::string text(buffer, size);
    std::free(buffer);
    return text;
}

TEST(LoadTable, ReadsKeysAndValuesOfATextRecord) {
    // Covers spaces around a value, a comment line, a number with trailing letters (12abc reads as
    // 12), an empty value and a repeated key.
    const auto t = Parse("a,1,\nb, 2.5 ,\nc,x;y;z,\n// a comment\nd,12abc,\ne,,\na,99,\n");
    EXPECT_EQ(t->GetInt("a", 0), 1); // the first occurrence of a key wins
    EXPECT_FLOAT_EQ(t->GetFloat("b", 0.0f), 2.5f);
    EXPECT_EQ(t->GetStringAt("c", 7, ""), "z");
    EXPECT_EQ(t->GetStringAt("c", 1, ""), "y");
    EXPECT_EQ(t->GetArraySize("c"), 3u);
    EXPECT_EQ(t->GetInt("d", 0), 12);
    EXPECT_STREQ(t->GetString("e", "dflt"), "dflt");
    // GetString gives the whole text, semicolons included, whereas GetStringAt picks one element.
    EXPECT_STREQ(t->GetString(std::string("c"), ""), "x;y;z");
    // An empty value still counts as one element, although GetString treats it as absent and
    // answers the default.
    EXPECT_EQ(t->GetArraySize("e"), 1u);
    EXPECT_EQ(t->GetArraySize("missing"), 0u);
}

TEST(LoadTable, ConvertsNumbersAsTheGettersAsk) {
    const auto t = Parse("yes,yes,\ntwo,2,\nzero,0,\nneg, -7 ,\nf,1.5e1,\nbad,x,\n");
    // Asked with both defaults, since "yes" is not a number and the answer is simply whichever
    // default was passed.
    EXPECT_TRUE(t->GetBool("yes", true));
    EXPECT_FALSE(t->GetBool("yes", false));
    EXPECT_TRUE(t->GetBool("two", false));
    EXPECT_FALSE(t->GetBool("zero", true));
    EXPECT_EQ(t->GetInt("neg", 0), -7);
    EXPECT_FLOAT_EQ(t->GetFloat("f", 0.0f), 15.0f);
    EXPECT_EQ(t->GetInt("bad", 4), 4);
    EXPECT_FLOAT_EQ(t->GetFloat("bad", 0.25f), 0.25f);
}

TEST(LoadTable, ArraysSplitAtSemicolons) {
    const auto t = Parse("zero,0,\nzeros,0;0,\nmixed,5;x;6,\ngaps,1;;2,\ntrail,1;2;,\nlast,4;5,\nfl,0.5;x;1.5,\n");
    // Starts non-empty to show that a value read as an empty array clears the vector.
    std::vector<int32_t> ints{1};
    t->GetIntArray("zero", ints);
    EXPECT_TRUE(ints.empty()); // a lone zero means an empty array
    t->GetIntArray("zeros", ints);
    EXPECT_EQ(ints, (std::vector<int32_t>{0, 0}));
    t->GetIntArray("mixed", ints);
    // The element that is no number is left out, so 6 moves from index 2 to index 1. GetIntAt
    // keeps the original positions: index 1 of the same key is "x" and gives the default.
    EXPECT_EQ(ints, (std::vector<int32_t>{5, 6}));
    t->GetIntArray("missing", ints);
    EXPECT_TRUE(ints.empty());
    std::vector<float> floats;
    t->GetFloatArray("fl", floats);
    EXPECT_EQ(floats, (std::vector<float>{0.5f, 1.5f}));

    std::vector<std::string> texts;
    t->GetStringArray("gaps", texts);
    // An empty element in the middle is kept, but one after the last semicolon is dropped.
    // GetArraySize still counts it, so "1;2;" has size 3 while the vector gets 2 texts.
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "", "2"}));
    t->GetStringArray("trail", texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(t->GetArraySize("trail"), 3u);
    // As in a binary table, an index past the end answers the last element.
    EXPECT_EQ(t->GetIntAt("last", 9, 0), 5);
    EXPECT_EQ(t->GetIntAt("mixed", 1, -3), -3);
    EXPECT_EQ(t->GetStringAt("missing", 0, "d"), "d");
}

TEST(LoadTable, EmptyTableAnswersDefaultsAndPrintsNothing) {
    LoadTable t;
    EXPECT_EQ(t.GetInt("a", 3), 3);
    EXPECT_FLOAT_EQ(t.GetFloat("a", 1.5f), 1.5f);
    EXPECT_TRUE(t.GetBool("a", true));
    EXPECT_STREQ(t.GetString("a", "d"), "d");
    EXPECT_EQ(Printed(t), "");
}

TEST(LoadTable, PrintWritesWhatParseReadsBack) {
    const auto t = Parse("b,2,\na,x;y,\n");
    const std::string text = Printed(*t);
    // "b" was parsed first but "a" is printed first; the exact comparison relies on that order.
    EXPECT_EQ(text, "a,x;y,\nb,2,\n");
    const auto again = Parse(text);
    EXPECT_EQ(again->GetInt("b", 0), 2);
    EXPECT_EQ(again->GetStringAt("a", 1, ""), "y");
}

} // namespace
} // namespace GAME
