/*
 * The tests run small texts through the tokenizer and compare what comes out, as single tokens,
 * whole lines or delimited stretches. All three ways of reading move one shared position forward,
 * so the order of the calls matters. Comments are passed over and conditional blocks are carried
 * out during reading, against the list of symbols given at construction. The 16-bit form is held
 * to the same rules as the 8-bit one.
 */
#include "Engine/Text/TextTokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GAME {
namespace {

// Reads until an empty token, which marks the end of the text. A quoted token with nothing between
// its quotes would also end the loop once quotes are stripped, so AtEnd is checked to catch a stop
// in the middle of the text.
std::vector<std::string> Tokens(std::string_view text, bool stripQuotes = false,
                                std::vector<std::string> symbols = {}) {
    TextTokenizer tokenizer(text, stripQuotes, std::move(symbols));
    std::vector<std::string> tokens;
    for (std::string token = tokenizer.ReadToken(); !token.empty(); token = tokenizer.ReadToken()) {
        tokens.push_back(token);
    }
    EXPECT_TRUE(tokenizer.AtEnd());
    return tokens;
}

// Unlike Tokens, this has to loop on AtEnd, because ReadLine may return an empty line before the
// text is finished. Empty lines are left out of the result. The template parameter lets it serve
// both character widths.
template <class Tokenizer>
std::vector<typename Tokenizer::String> Lines(Tokenizer& tokenizer) {
    std::vector<typename Tokenizer::String> lines;
    while (!tokenizer.AtEnd()) {
        auto line = tokenizer.ReadLine();
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

using List = std::vector<std::string>;

struct TokenCase {
    const char* text;
    List expected;
};

TEST(TextTokenizer, SplitsTokensAndPassesOverComments) {
    // A minus directly before a digit belongs to the number, but a plus does not: "-1.5" is one
    // token and "+1" is two. A dot or an underscore continues a name, while "/" splits it, so
    // "Fonts/a.fnt" gives three tokens. A quoted token may run over line ends and, when unclosed,
    // to the end of the text.
    const TokenCase cases[] = {
        {"a//b", {"a"}},
        {"a//b\nc", {"a", "c"}},
        {"a/*x*/b", {"a", "b"}},
        {"a/b", {"a", "/", "b"}},
        {"x /**/ y", {"x", "y"}},
        {"x /*/ y", {"x"}}, // "*/" must begin two bytes after the "/*": this one runs to the end
        {"a/", {"a", "/"}},
        {"a#", {"a", "#"}},
        {"Fonts/a.fnt", {"Fonts", "/", "a.fnt"}},
        {"-1.5 3e-2 +1", {"-1.5", "3e-2", "+", "1"}},
        {"linlibertine_r.fnt=x", {"linlibertine_r.fnt", "=", "x"}},
        {"\"ab cd\" e", {"\"ab cd\"", "e"}},
        {"\"open \n end", {"\"open \n end"}},
        {"name=\xC3\xA9t\xE9", {"name", "=", "\xC3\xA9t\xE9"}}, // bytes above 127 belong to names
        {"a # b", {"a", "#", "b"}},
    };
    for (const TokenCase& c : cases) {
        EXPECT_EQ(Tokens(c.text), c.expected) << c.text;
    }
}

TEST(TextTokenizer, StripsQuotesWhenAsked) {
    EXPECT_EQ(Tokens("\"ab cd\" e", true), (List{"ab cd", "e"}));
    EXPECT_EQ(Tokens("\"open end", true), (List{"open end"}));
    EXPECT_EQ(Tokens("\"\"", true), (List{}));
}

TEST(TextTokenizer, CarriesOutConditionalLines) {
    struct Case {
        const char* text;
        List symbols;
        List expected;
    };
    // In the case with "A // #endif" the directive inside the comment closes the skipped block. B
    // is then read, and the next "#endif" closes nothing and ends the text before C. With X not
    // defined, a second "#else" starts skipping again, so C is left out and D is read. "#ff00ff"
    // begins like a directive but is none and does not disturb the skipping.
    const Case cases[] = {
        {"#ifdef X\nA\n#else\nB\n#endif\nC", {}, {"B", "C"}},
        {"#ifndef X\nA\n#else\nB\n#endif\nC", {}, {"A", "C"}},
        {"#ifdef X\nA\n#else\nB\n#endif\nC", {"X"}, {"A", "C"}},
        {"#ifndef X\nA\n#else\nB\n#endif\nC", {"X"}, {"B", "C"}},
        {"#ifdefX\nA\n#endif\nB", {}, {"B"}}, // no word boundary after the keyword
        {"#ifdef X\n#ifndef Y\nA\n#else\nB\n#endif\nC\n#endif\nD", {}, {"D"}},
        {"A\n#endif\nB", {}, {"A"}}, // an "#endif" that closes nothing ends the text
        {"#ifdef X\ncolour #ff00ff\n#endif\nB", {}, {"B"}},
        {"#ifdef X\nA // #endif\nB\n#endif\nC", {}, {"B"}},           // comments are not seen while skipping
        {"#ifdef X\nA\n#else\nB\n#else\nC\n#endif\nD", {"X"}, {"A"}}, // a second "#else" ends the text
        {"#ifdef X\nA\n#else\nB\n#else\nC\n#endif\nD", {}, {"B", "D"}},
        {"#ifdef X\nA", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tokens(c.text, false, c.symbols), c.expected) << c.text;
    }
}

TEST(TextTokenizer, DirectivesAsNamesOfDirectives) {
    // The name after "#ifndef" is read as a token, so a directive standing there is carried out
    // first: "#ifndef #ifdef X" skips up to "#else", then reads Y as the name that is not defined.
    EXPECT_EQ(Tokens("#ifndef #ifdef X\nA\n#else\nY\nB\n#endif\nC"), (List{"B", "C"}));

    // Each "#ifdef" takes the next one as its name, so 100000 of them nest within one read.
    // Recursing without a limit would exhaust the stack here.
    std::string chain;
    for (int i = 0; i < 100000; ++i) {
        chain += "#ifdef ";
    }
    EXPECT_EQ(Tokens(chain + "X\nA\n#endif\nB"), (List{})); // ends the text, not the stack
    const std::string text = chain + "X\na=1\n";
    TextTokenizer lines(text);
    // Reading by lines reaches the directives by another call, so the limit is checked for it as
    // well.
    EXPECT_EQ(Lines(lines), (List{}));
}

TEST(TextTokenizer, ConditionalBlocksLeaveNoDepthBehind) {
    for (const char* text : {"#ifdef X\nA\n#else\nB\n#endif\nC", "#ifndef X\nA\n#else\nB\n#endif\nC"}) {
        // The loop needs no body: reading to the end is enough to open and close the block.
        TextTokenizer tokenizer(text);
        while (!tokenizer.ReadToken().empty()) {
        }
        // With X undefined, one text takes its "#else" branch and the other skips it. Both ways
        // must bring the depth back to 0.
        EXPECT_EQ(tokenizer.GetDepth(), 0) << text;
    }
    // Closed properly, the block leaves a later stray "#endif" to end the text.
    EXPECT_EQ(Tokens("#ifndef X\nA\n#else\nB\n#endif\nC\n#endif\nD"), (List{"A", "C"}));
}

TEST(TextTokenizer, ReadsDelimitedStretches) {
    TextTokenizer record(",abc,def , ghi");
    // The comma that closes one field also opens the next, so the same call can be repeated along
    // the record. The blank before the second comma is trimmed from "def ".
    EXPECT_EQ(record.ReadDelimitedToken(',', ',', true), "abc");
    EXPECT_EQ(record.ReadDelimitedToken(',', ',', true), "def");
    // With false as the last argument the delimiters stay in the result. There is no further
    // comma, so this field runs to the end of the text.
    EXPECT_EQ(record.ReadDelimitedToken(',', ',', false), ", ghi");
    EXPECT_TRUE(record.AtEnd());

    TextTokenizer region("( 0 , 0 , 32 , 16 ) x");
    EXPECT_EQ(region.ReadDelimitedToken('(', ')', false), "( 0 , 0 , 32 , 16 )");
    EXPECT_EQ(region.ReadToken(), "x");

    TextTokenizer anyStart("abc,def");
    // An opening character of 0 means that the stretch begins at the current position. The comma
    // that ended "abc" does not show up in the next result.
    EXPECT_EQ(anyStart.ReadDelimitedToken(0, ',', true), "abc");
    EXPECT_EQ(anyStart.ReadDelimitedToken(0, ',', false), "def");

    TextTokenizer plain("\"q\" (r)");
    EXPECT_EQ(plain.ReadDelimitedToken('(', ')', true), "\""); // quotes are only seen through open and close
    EXPECT_EQ(plain.ReadDelimitedToken('"', '"', true), "q");
    EXPECT_EQ(plain.ReadDelimitedToken('"', '"', true), " (r)"); // unclosed: runs to the end

    TextTokenizer quoted("(\"a\")", true);
    // This tokenizer was built to strip quotes, so both the brackets and the quotes inside them
    // are removed.
    EXPECT_EQ(quoted.ReadDelimitedToken('(', ')', true), "a");

    TextTokenizer single(",");
    EXPECT_EQ(single.ReadDelimitedToken(',', ',', true), "");
}

TEST(TextTokenizer, CountsLinesAndReads) {
    TextTokenizer tokenizer("a\n\n/* x\n */ b");
    EXPECT_EQ(tokenizer.ReadToken(), "a");
    EXPECT_EQ(tokenizer.GetLastTokenLine(), 1u);
    EXPECT_EQ(tokenizer.ReadToken(), "b");
    EXPECT_EQ(tokenizer.GetLastTokenLine(), 4u);
    EXPECT_EQ(tokenizer.ReadToken(), "");
    // The read that found the end of the text is counted along with the two that returned tokens.
    EXPECT_EQ(tokenizer.GetTokenReadCount(), 3);
}

TEST(TextTokenizer, ReadsLines) {
    struct Case {
        const char* text;
        List expected;
    };
    // Blanks at the start of a line are dropped and those at its end are kept. A comment that runs
    // over a line end also ends the line, so "tagA=Hi" and "tagB=x" come out apart. A "//"
    // directly after a colon is part of an address, while in "a=x: // note" the blank between them
    // makes it a comment. A "#" inside a value is plain text.
    const Case cases[] = {
        {"tagA=Hello // a comment\ntagB=x", {"tagA=Hello ", "tagB=x"}},
        {"tagA=He/*c*/llo\n", {"tagA=Hello"}},
        {"tagA=Hi/*two\nlines*/tagB=x\n", {"tagA=Hi", "tagB=x"}},
        {"a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"\n\n   // note\n/* d */\n  x=1  \n", {"x=1  "}},
        {"#ifdef X\na=1\n#else\nb=2\n#endif\nc=3", {"b=2", "c=3"}},
        {"#ifndef X\na=1\n#else\nb=2\n#endif\nc=3", {"a=1", "c=3"}},
        {"a=#5 and #6\n", {"a=#5 and #6"}},
        {"a=1\n#endif\nb=2", {"a=1"}},
        {"a=b/c\nd=/**/e", {"a=b/c", "d=e"}},
        {"page = https://example.org/rate // note\n", {"page = https://example.org/rate "}},
        {"a=x: // note\n", {"a=x: "}},
    };
    for (const Case& c : cases) {
        TextTokenizer tokenizer(c.text);
        EXPECT_EQ(Lines(tokenizer), c.expected) << c.text;
    }
}

TEST(TextTokenizer, SixteenBitFormFollowsTheSameRules) {
    // U+3000 is the wide blank of East Asian text. It has to be passed over at the start of a line
    // like an ordinary one.
    TextTokenizer16 lines(u"\u3000tag=\u00e9t\u00e9 // c\r\n#ifdef X\nhidden=1\n#endif\nnext=\u4e2d");
    EXPECT_EQ(Lines(lines), (std::vector<std::u16string>{u"tag=\u00e9t\u00e9 ", u"next=\u4e2d"}));

    // Between two tokens the wide blank separates them, so x and y do not merge into one name.
    TextTokenizer16 tokens(u"x\u3000y,\"q r\"");
    EXPECT_EQ(tokens.ReadToken(), u"x");
    EXPECT_EQ(tokens.ReadToken(), u"y");
    EXPECT_EQ(tokens.ReadToken(), u",");
    EXPECT_EQ(tokens.ReadToken(), u"\"q r\"");
    EXPECT_TRUE(tokens.AtEnd());
}

TEST(TextTokenizer, DirectiveKeywordTables) {
    const char* expected[] = {"#ifdef", "#ifndef", "#endif", "#else"};
    const char16_t* expectedWide[] = {u"#ifdef", u"#ifndef", u"#endif", u"#else"};
    // Both tables must list the keywords in the same order, since one index is used for either of
    // them.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(GetDirectiveKeyword(i), expected[i]);
        EXPECT_EQ(GetDirectiveKeywordWide(i), expectedWide[i]);
    }
    EXPECT_EQ(GetDirectiveKeyword(4), "");
    EXPECT_EQ(GetDirectiveKeywordWide(-1), u"");
}

} // namespace
} // namespace GAME
