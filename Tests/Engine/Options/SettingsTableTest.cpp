/*
 * Checks a parser that turns lines of key = value into a table of strings, and the getters that
 * convert those strings on demand. A getter answers whether the key gave it a value and leaves its
 * output alone if not, so a caller can put a fallback in the variable first. The last two tests
 * feed the table with texture reduction levels, from a file if there is one and otherwise from
 * text built into the program.
 */
#include "Engine/Options/SettingsTable.h"

#include "Engine/Files/FileSystem.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

// A value is at most two words, so "one two three" is stored as "one two", and a line without an
// equals sign adds nothing.
TEST(SettingsTable, ParsesKeyEqualsValueLines) {
    SettingsTable table;
    table.Parse("// settings\n"
                "alpha = 12\n"
                "words = one two three\n"
                "empty =\n"
                "quoted = \"a b\"\n"
                "not a line\n"
                "/* block\n comment */ beta=2.5\n"
                "alpha = 99\n"
                "flag = TRUE\n"
                "yes = true\n"
                "pair = 800 600\n"
                "single = 800\n");
    EXPECT_EQ(*table.Find("alpha"), "12"); // the first value stays
    EXPECT_EQ(*table.Find("words"), "one two");
    EXPECT_EQ(*table.Find("empty"), "");
    EXPECT_EQ(*table.Find("quoted"), "a b");
    EXPECT_EQ(*table.Find("beta"), "2.5");
    EXPECT_EQ(table.Find("not"), nullptr);
    EXPECT_EQ(table.Find("missing"), nullptr);

    int number = -1;
    EXPECT_TRUE(table.GetInt("alpha", number));
    EXPECT_EQ(number, 12);
    // The key is there, so the call succeeds, and text that is no number reads as 0.
    EXPECT_TRUE(table.GetInt("words", number));
    EXPECT_EQ(number, 0);
    number = -1;
    EXPECT_FALSE(table.GetInt("missing", number));
    EXPECT_EQ(number, -1);
    float real = 0;
    EXPECT_TRUE(table.GetFloat("beta", real));
    EXPECT_FLOAT_EQ(real, 2.5f);
    bool flag = true;
    // The result says that the key was found; the value is false because TRUE in capitals does not
    // count as true.
    EXPECT_TRUE(table.GetBool("flag", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(table.GetBool("yes", flag));
    EXPECT_TRUE(flag);
    int first = 1;
    int second = 2;
    EXPECT_TRUE(table.GetIntPair("pair", first, second));
    EXPECT_EQ(first, 800);
    EXPECT_EQ(second, 600);
    first = 1;
    // One number is not a pair, and first stays at 1 although 800 could be read.
    EXPECT_FALSE(table.GetIntPair("single", first, second));
    EXPECT_EQ(first, 1);
    std::string text;
    EXPECT_TRUE(table.GetString("words", text));
    EXPECT_EQ(text, "one two");
}

// A quoted stretch counts as one word: "/work/a b" c d gives /work/a b and c, and the d is
// dropped. Two slashes start a comment after a blank but not inside a word, so a web address keeps
// its own.
TEST(SettingsTable, AValueWordRunsToTheNextBlank) {
    struct Case {
        const char* line;
        const char* value;
    };
    const Case cases[] = {
        {"path = /work/x", "/work/x"},
        {"path = /home/me/Cloud Folder/saves", "/home/me/Cloud Folder/saves"},
        {"path = C:\\Games\\Oskavarden", "C:\\Games\\Oskavarden"},
        {"path = \"/work/my cloud\"", "/work/my cloud"},
        {"path = \"/work/a b\" c d", "/work/a b c"},
        {"path=/work/x", "/work/x"},
        {"path =/work/x   ", "/work/x"},
        {"path = O'Neil", "O'Neil"},
        {"path = 127.0.0.1:29110", "127.0.0.1:29110"},
        {"path = 800 600", "800 600"},
        {"path = one two three", "one two"},
        {"path = -0.5", "-0.5"},
        {"path = \"unclosed", "unclosed"},
        {"path = /work/x // a comment", "/work/x"},
        {"path = https://example.org/rate?game=1 // a comment", "https://example.org/rate?game=1"},
        {"path = \"file:///work/my page.html\"", "file:///work/my page.html"},
        {"path =", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SettingsTable table;
        table.Parse(c.line);
        // A key with nothing after the equals sign must still overwrite this, which tells an empty
        // value from a missing one.
        std::string value = "unset";
        ASSERT_TRUE(table.GetString("path", value));
        EXPECT_EQ(value, c.value);
    }
}

// Names with blanks, backslashes or an apostrophe must come through parsing as single keys. Each
// doubled backslash in the literals below is one backslash in the key.
TEST(SettingsTable, BuiltInTextureReductionKeepsBlanksAndBackslashes) {
    SettingsTable table;
    table.Parse(BuiltInTextureReductionText());
    EXPECT_EQ(table.size(), 29u);
    int level = -1;
    EXPECT_TRUE(table.GetInt("underground\\ConstructedTiles\\Athens Catacomb", level));
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(table.GetInt("terrainTextures", level));
    EXPECT_EQ(level, 0);
    EXPECT_TRUE(table.GetInt("sceneryOrient\\Structure\\Building\\Chang'an", level));
    EXPECT_EQ(level, 2);
    EXPECT_TRUE(table.GetInt("items\\EquipmentShield", level));
    EXPECT_EQ(level, 1);
}

TEST(SettingsTable, TextureReductionComesFromItsFileOrTheBuiltInText) {
    Testing::TempDir dir;
    FileSystem fileSystem;
    fileSystem.AddSource(0, dir.path().string() + "/", false, false);
    std::map<std::string, int> seen;
    const auto sink = [&](const std::string& prefix, int level) { seen[prefix] = level; };

    EXPECT_FALSE(SettingsTable().LoadFile("textureReduction.txt", fileSystem));
    ReadTextureReduction(fileSystem, sink);
    // Counted before the lookups below, because operator[] adds an entry for a name it does not
    // find.
    EXPECT_EQ(seen.size(), 29u);
    EXPECT_EQ(seen["creatures"], 2);
    EXPECT_EQ(seen["underground\\ConstructedTiles\\EgyptTemple"], 2);

    // The file system looks names up in lower case.
    Testing::WriteFile(dir.path() / "texturereduction.txt", "\"items\" = 1\n\"effects\" = high\n");
    // Without this the levels of the first read would still be in the map.
    seen.clear();
    // The file replaces the built-in text as a whole: 2 entries are left and not 29, and "high",
    // being no number, becomes level 0.
    ReadTextureReduction(fileSystem, sink);
    EXPECT_EQ(seen, (std::map<std::string, int>{{"effects", 0}, {"items", 1}}));
}

} // namespace
} // namespace GAME
