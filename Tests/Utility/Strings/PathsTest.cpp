/*
 * Checks path normalising, comparison and directory handling, then number texts, index clamping
 * and the editing of wide text with caret codes. Most cases are plain calls with literal input;
 * the directory test works on disk inside a temporary folder of its own.
 */
#include "Utility/Strings/Paths.h"
#include "Utility/Strings/Strings.h"

#include "Tests/Support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(PathsTest, LookupPathIsTrimmedLowerCasedWithOneSeparator) {
    // Only the ends are trimmed; the space inside the name stays.
    EXPECT_EQ(NormalizeLookupPath("  Records/Item\\My Sword.DBR \t"), "records\\item\\my sword.dbr");
    EXPECT_EQ(NormalizeLookupPath("Levels\\World01.MAP", '/'), "levels/world01.map");
    EXPECT_EQ(NormalizeLookupPath("   "), "");
    // Bytes above 127 are left alone: folding is ASCII only.
    EXPECT_EQ(NormalizeLookupPath("\xC3\x84X"), "\xC3\x84x");
}

TEST(PathsTest, SamePathIgnoresCaseAndSlashKind) {
    EXPECT_TRUE(IsSamePath("Records\\Item\\A.dbr", "records/item/a.dbr"));
    EXPECT_FALSE(IsSamePath("records/item/a.dbr", "records/item/a.dbr2"));
    EXPECT_FALSE(IsSamePath("a/b", "a_b"));
    EXPECT_TRUE(IsSamePathC("A", "a"));
    // A null is accepted and equals no real path.
    EXPECT_FALSE(IsSamePathC(nullptr, "a"));
}

TEST(PathsTest, Conversions) {
    EXPECT_EQ(GetNormalizedPath("A/B\\C"), "a\\b\\c");
    std::string p = "A/B\\C";
    // Lowers the case as well as turning the slashes, unlike ToForwardSlashes below.
    NormalizePathForwardSlash(p);
    EXPECT_EQ(p, "a/b/c");
    p = "A/B\\C";
    ToBackslashes(p);
    EXPECT_EQ(p, "A\\B\\C");
    ToForwardSlashes(p);
    EXPECT_EQ(p, "A/B/C");
    std::string lower = "x";
    // Appends to the target without clearing it, so the x stays in front.
    ToLowerCopy("AbC", lower);
    EXPECT_EQ(lower, "xabc");
    EXPECT_EQ(RemoveSeparators("a/b\\c"), "abc");
    EXPECT_EQ(GetFileName("Records\\Creature\\PC\\FemalePC01.dbr", true), "FemalePC01");
    // Either kind of slash ends the folder part, and without the flag every extension is kept.
    EXPECT_EQ(GetFileName("a/b\\c.d.e", false), "c.d.e");
    EXPECT_EQ(GetFileName("name", true), "name");
    EXPECT_EQ(GetTempFolder(), "/tmp");
}

TEST(PathsTest, WellKnownFoldersComeFromThePlatform) {
    const std::string resources = GetResourceFolder();
    ASSERT_FALSE(resources.empty());
    EXPECT_EQ(resources.back(), '/');
    EXPECT_FALSE(GetDocumentsFolder().empty());
}

TEST(PathsTest, CreateAndRemoveDirectories) {
    Testing::TempDir dir;
    const std::string base = dir.path().string();
    // The last part is taken as a file name: its parent folders are made, but not the file.
    EXPECT_TRUE(CreateDirectories((base + "/a/b/c.txt").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(base + "/a/b"));
    EXPECT_FALSE(std::filesystem::exists(base + "/a/b/c.txt"));

    Testing::WriteFile(base + "/a/b/file.txt", "x");
    Testing::WriteFile(base + "/a/top.txt", "y");
    EXPECT_TRUE(RemoveDirectoryTree((base + "/a").c_str()));
    EXPECT_FALSE(std::filesystem::exists(base + "/a"));
    EXPECT_FALSE(RemoveDirectoryTree((base + "/missing").c_str()));
}

TEST(StringsTest, NumberTexts) {
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(IntToWideString(1234567), L"1234567");
    EXPECT_EQ(FloatToString(0.5f), "0.5");
    EXPECT_EQ(FloatToString(100.0f), "100");
    // Six significant digits, with an exponent once the number needs more places than that.
    EXPECT_EQ(FloatToString(1.0f / 3.0f), "0.333333");
    EXPECT_EQ(FloatToString(15000000.0f), "1.5e+07");
}

TEST(StringsTest, ClampIndexComparesUnsigned) {
    EXPECT_EQ(ClampIndex(7, 5), 4u);
    EXPECT_EQ(ClampIndex(3, 5), 3u);
    // A count of zero has no last index to clamp to, so the index comes back unchanged.
    EXPECT_EQ(ClampIndex(3, 0), 3u);
}

TEST(StringsTest, AnyStringInCommon) {
    EXPECT_TRUE(AnyStringInCommon({"a", "bc"}, {"x", "bc"}));
    // Whole strings must match; b inside bc is not enough.
    EXPECT_FALSE(AnyStringInCommon({"a", "bc"}, {"b", "abc"}));
    EXPECT_FALSE(AnyStringInCommon({}, {"a"}));
}

TEST(StringsTest, StripLineBreakCodesKeepsOtherCodes) {
    EXPECT_EQ(StripLineBreakCodes(L"one^ntwo^Nthree"), L"onetwothree");
    // Real line feeds go too, while the carriage return and the colour code stay.
    EXPECT_EQ(StripLineBreakCodes(L"^rRed^n\nline\r\n"), L"^rRedline\r");
    EXPECT_EQ(StripLineBreakCodes(L"end^"), L"end^");
}

TEST(StringsTest, CountLineBreaksCountsLineFeedsAndBreakCodesOnly) {
    EXPECT_EQ(CountLineBreaks(L""), 0);
    EXPECT_EQ(CountLineBreaks(L"one\ntwo^nthree^Nfour"), 3);
    // In ^^n the first caret takes nothing with it, so the second still forms ^n and counts once.
    EXPECT_EQ(CountLineBreaks(L"^rRed^^n\r"), 1) << "other codes and carriage returns are no breaks";
    EXPECT_EQ(CountLineBreaks(L"^nn^"), 1) << "a code takes its letter, and a caret at the end is none";
}

TEST(StringsTest, TrimWideSpacesStepsOverBraces) {
    // Spaces next to the braces go as well, as trimming carries on past a brace until it meets
    // other text.
    EXPECT_EQ(TrimWideSpaces(L"  { word }"), L"{word}");
    EXPECT_EQ(TrimWideSpaces(L" a b "), L"a b");
    EXPECT_EQ(TrimWideSpaces(L" { } "), L"{}");
    EXPECT_EQ(TrimWideSpaces(L""), L"");
}

} // namespace
} // namespace GAME
