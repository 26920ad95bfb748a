/*
 * Checks text formatting, the conversion between UTF-8 and wide strings, and logging, which
 * formats its messages in the same style. Format works from the types of its arguments, so a
 * placeholder that does not suit its argument gives an empty or zero value. Log messages need a
 * sink, here a LogCapture that listens for as long as it lives.
 */
#include "Utility/Format.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Log.h"
#include "Utility/Unicode.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(Format, TypedArgumentsFillPlaceholders) {
    EXPECT_EQ(Format("Unable to spawn object \"%s\".", "Records\\a.dbr"), "Unable to spawn object \"Records\\a.dbr\".");
    // 2.25 is exact in binary and lies halfway, so it rounds to the even digit, 2.2, then is
    // padded with zeros to five characters.
    EXPECT_EQ(Format("%d/%u %x %05.1f %%", -3, 7u, 255, 2.25), "-3/7 ff 002.2 %");
    EXPECT_EQ(Format("[%-4s|%4s]", "ab", "cd"), "[ab  |  cd]");
    EXPECT_EQ(Format("%ls and %s", L"wide", std::string("narrow")), "wide and narrow");
    // A character code above 127 is written as UTF-8, here two bytes for 0xE5.
    EXPECT_EQ(Format("%c%c", 'o', 0xE5), "o\xC3\xA5");
    // Each star takes its number from the arguments: width 4 before 42, precision 2 before "abc".
    EXPECT_EQ(Format("%*d|%.*s", 4, 42, 2, "abc"), "  42|ab");
    EXPECT_EQ(Format(L"%s: %d", "x", 5), L"x: 5");
}

// Format strings come from data, so surplus and mismatched placeholders must be harmless.
TEST(Format, MissingOrMismatchedArgumentsInsertEmptyOrZero) {
    EXPECT_EQ(Format("%s|%d|%f"), "|0|0.000000");
    EXPECT_EQ(Format("%d and %s", "text", 12), "0 and ");
    // %n inserts nothing; in printf it would write through a pointer argument.
    EXPECT_EQ(Format("%s%s%s%s%s%n%s", "a"), "a");
    EXPECT_EQ(Format("trailing %"), "trailing %");
    // The width is held at 1024, so data cannot ask for a huge string.
    EXPECT_EQ(Format("%99999999d", 1).size(), 1024u);
}

TEST(Unicode, RoundTripsAndKeepsStrayBytes) {
    const std::wstring wide = L"\x00E5\x00E4\x00F6 \x20AC \x1F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(wide)), wide);
    // 0xE5 opens a three-byte sequence, but z does not continue it, so the byte becomes the
    // character of the same value.
    EXPECT_EQ(Utf8ToWide("a\xE5z"), std::wstring(L"a\x00E5z"));
    // A lone surrogate has no UTF-8 form and turns into the replacement character U+FFFD.
    EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(Log, FormatsOnlyWhileASinkListens) {
    EXPECT_FALSE(IsLogging());
    {
        Testing::LogCapture capture;
        EXPECT_TRUE(IsLogging());
        Log(LogLevel::Error, "failed %d", 3);
        LogToChannel(LogLevel::Detail, "Graphics", "%s", "x");
        LogProblem(LogTopic::WrongKeyType, "key %s", "k");
        const auto lines = capture.Lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].text, "failed 3");
        EXPECT_EQ(lines[1].channel, "Graphics");
        EXPECT_EQ(lines[2].topic, LogTopic::WrongKeyType);
        // LogProblem is given a topic and no level, and its line comes out as an error.
        EXPECT_EQ(lines[2].level, LogLevel::Error);
    }
    EXPECT_FALSE(IsLogging());
}

} // namespace
} // namespace GAME
