/*
 * The tests cover the path from text files to finished strings: category files are split into
 * tag=value lines, stored in a main or a mod table, and then looked up or filled with arguments.
 * Most formatting tests skip the files and feed lines straight to the manager. Problems are
 * reported in two ways, through the log and through a readable message in place of the text, so
 * the expected values include both. The last tests check the helpers for gender markers and
 * character conversion on their own.
 */
#include "Engine/Text/LocalizationManager.h"

#include "Tests/Support/GameFolder.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Format.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

using Table = LocalizationManager::Table;

// A text file as the game's UTF-16 files are stored: the mark FF FE, then little-endian units.
std::string Utf16File(std::u16string_view text) {
    // The two mark bytes are what tells the loader to read 16-bit units. Without them the file
    // would be taken as 8-bit text.
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        // The low byte goes first: U+041F is written as 1F 04.
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

// Each test gets a fresh folder and a fresh manager, so files and tags from one test cannot reach
// another.
class LocalizationFiles : public ::testing::Test {
protected:
    Testing::GameFolder folder_;
    LocalizationManager manager_;
};

TEST_F(LocalizationFiles, ReadsUtf16And8BitCategoryFiles) {
    // This UTF-16 file covers the line rules: a comment, braces, blanks on both sides of "=", a
    // conditional block and a line without "=". The \r\n endings must not end up in the values.
    folder_.Write("text_en/dialog.txt", Utf16File(u"// greeting texts\r\n"
                                                  u"tagA=x{y}z\r\n"
                                                  u"tagB= a=b  \r\n"
                                                  u"tagC =blank\r\n"
                                                  u"\r\n"
                                                  u"#ifdef DEMO\r\ntagHidden=1\r\n#endif\r\n"
                                                  u"tagRu=\u041f\u0440\u0438\u0432\u0435\u0442\r\n"
                                                  u"noequals\r\n"));
    // The braces are repeated here in an 8-bit file because the two encodings treat them
    // differently: "x{y}z" becomes "xyz" from UTF-16 and stays whole from 8-bit.
    folder_.Write("text_en/ui.txt", "tagD=x{y}z\ntagE=caf\xE9\n/* block\n comment */tagF=1\njunk\ntagDup=fromUI\n");
    folder_.Write("text_en/skills.txt", "tagDup=fromSkills\n");
    folder_.Write("text_en/help.txt", Utf16File(u"tagDup2=fromHelp\n"));
    folder_.Write("text_en/menu.txt", Utf16File(u"tagDup2=fromMenu\n"));
    // The file holds the UTF-16 mark and no text. It is reported as a failed read, not as a file
    // that could not be opened.
    folder_.Write("text_en/monsters.txt", "\xFF\xFE");
    folder_.Write("text_en/npc.txt", "\xEF\xBB\xBFtagBom=1\n");

    Testing::LogCapture log;
    manager_.Load("English");

    EXPECT_EQ(manager_.LookupTag("tagA"), L"xyz");
    // Blanks after "=" and at the end of the line belong to the value. Blanks before "=" belong to
    // the tag, so "tagC =blank" is found under "tagC " with its blank.
    EXPECT_EQ(manager_.LookupTag("tagB"), L" a=b  ");
    EXPECT_EQ(manager_.LookupTag("tagC "), L"blank");
    EXPECT_EQ(manager_.LookupTag("tagC"), L"Tag not found: tagC");
    EXPECT_EQ(manager_.LookupTag("tagHidden"), L"Tag not found: tagHidden");
    EXPECT_EQ(manager_.LookupTag("tagRu"), L"\u041f\u0440\u0438\u0432\u0435\u0442");
    EXPECT_EQ(manager_.LookupTag("tagD"), L"x{y}z");
    EXPECT_EQ(manager_.LookupTag("tagE"), L"caf\u00e9");
    EXPECT_EQ(manager_.LookupTag("tagF"), L"1");
    // The first definition of a tag stays. UI is loaded before Skills and Help before Menu, so
    // changing the order of the categories would change these texts.
    EXPECT_EQ(manager_.LookupTag("tagDup"), L"fromUI");
    EXPECT_EQ(manager_.LookupTag("tagDup2"), L"fromHelp");
    EXPECT_EQ(manager_.LookupTag("\xEF\xBB\xBFtagBom"), L"1"); // no mark is recognised in 8-bit files

    // Counts the log lines that match in both text and level. Each comparison adds 0 or 1, so an
    // expected 1 also fails when a message is logged twice.
    const auto count = [&](std::string_view text, LogLevel level) {
        size_t n = 0;
        for (const auto& line : log.Lines()) {
            n += line.text == text && line.level == level;
        }
        return n;
    };
    // The two duplicates differ in level: the one found in an 8-bit file is logged as a detail,
    // the one in a UTF-16 file as an error. The messages for a missing "=" below differ in wording
    // in the same way.
    EXPECT_EQ(count("LocalizationManager::Load encountered a duplicate tag: (tagDup) in file Text_EN/Skills.txt.",
                    LogLevel::Detail),
              1u);
    EXPECT_EQ(count("LocalizationManager::Load encountered a duplicate tag: (tagDup2) in file Text_EN/Menu.txt.",
                    LogLevel::Error),
              1u);
    EXPECT_EQ(count("LocalizationManager::Load encountered a line (noequals) without an '=' sign in file "
                    "Text_EN/Dialog.txt.",
                    LogLevel::Error),
              1u);
    EXPECT_EQ(
        count("LocalizationManager::Load encountered a line (junk) '=' sign in file Text_EN/UI.txt.", LogLevel::Error),
        1u);
    EXPECT_EQ(count("LocalizationManager::Load failed to read file - Text_EN/Monsters.txt.", LogLevel::Error), 1u);
    EXPECT_EQ(count("LocalizationManager::Load could not open file - Text_EN/Tutorial.txt.", LogLevel::Error), 1u);
    size_t missing = 0;
    // Monsters.txt is not counted here, because its message begins with "failed to read file".
    for (const auto& line : log.Lines()) {
        missing += line.text.starts_with("LocalizationManager::Load could not open file - ");
    }
    EXPECT_EQ(missing, 6u); // 13 categories, 7 files written
    // Missing and near-empty files are gaps of the data, not damage that would stop the game.
    EXPECT_TRUE(manager_.GetDamagedFiles().empty());
}

TEST_F(LocalizationFiles, ModStringsOverrideUntilTheNextLoad) {
    folder_.Write("text_en/dialog.txt", "tagA=game\ntagB=kept\n");
    // The mod file repeats its own tag as well. Within the mod table the first definition stays,
    // so "second" is not seen.
    folder_.Write("text/modstrings.txt", Utf16File(u"tagA=mod\r\ntagA=second\r\n"));
    manager_.Load("English");
    manager_.LoadModStrings();
    // The mod table is asked before the main one. A tag that the mod does not define still comes
    // from the game's files.
    EXPECT_EQ(manager_.LookupTag("tagA"), L"mod");
    EXPECT_EQ(manager_.LookupTag("tagB"), L"kept");
    // Load drops the mod strings, so a caller that wants them after a change of language has to
    // call LoadModStrings again.
    manager_.Load("English");
    EXPECT_EQ(manager_.LookupTag("tagA"), L"game");

    Testing::LogCapture log;
    folder_.Write("text/modstrings.txt", "");
    manager_.LoadModStrings();
    EXPECT_TRUE(log.Contains("LocalizationManager::LoadModStrings failed to read file - Text\\modStrings.txt."));
    // With the file gone the message changes from "failed to read" to "could not open", so the two
    // causes can be told apart in the log.
    std::filesystem::remove(folder_.path() / "text/modstrings.txt");
    manager_.LoadModStrings();
    EXPECT_TRUE(log.Contains("LocalizationManager::LoadModStrings could not open file - Text\\modStrings.txt."));
}

TEST_F(LocalizationFiles, FallsBackToTheFirstAvailableLanguage) {
    // The literal is split after \xE7 because a hex escape takes in all hex digits that follow,
    // and the "a" of "ais" is one.
    folder_.Write("text_fr/dialog.txt", "SimpleStringFormat=%s0\ntagLanguage02=Fran\xE7"
                                        "ais\n");
    // There is no folder for German, so the first language that has its files is taken, and both
    // name and index change to French.
    manager_.Load("German");
    EXPECT_EQ(manager_.GetLanguageName(), "French");
    EXPECT_EQ(manager_.GetLanguageIndex(), 1);
    // The category numbers run from 0 to 12. Number 8 is Skills, in the folder of the language now
    // loaded.
    EXPECT_EQ(manager_.GetTextFilePath(8), "Text_FR/Skills.txt");
    EXPECT_EQ(manager_.GetTextFilePath(13), "");
    // The display name is compared with the text of tagLanguage02, the tag of index 1. A display
    // name that matches no loaded text gives English.
    EXPECT_EQ(manager_.GetLanguageFromDisplayName(L"Fran\u00e7ais"), "French");
    EXPECT_EQ(manager_.GetLanguageFromDisplayName(L"Deutsch"), "English");

    folder_.Write("text_en/dialog.txt", "tagA=1\n");
    manager_.Load("Klingon");
    EXPECT_EQ(manager_.GetLanguageIndex(), 0); // English, with no fallback: the name stays as given
    EXPECT_EQ(manager_.GetLanguageName(), "Klingon");
    EXPECT_EQ(manager_.LookupTag("tagA"), L"1");
    // The French folder from above still exists, so index 1 stays available next to English. Index
    // 11 is past the last of the 11 languages and must be refused, not looked up.
    EXPECT_TRUE(manager_.IsLanguageAvailable(1));
    EXPECT_FALSE(manager_.IsLanguageAvailable(4));
    EXPECT_FALSE(manager_.IsLanguageAvailable(11));
}

TEST_F(LocalizationFiles, LanguagesCarryFontsAndGreetings) {
    folder_.Write("text_ru/dialog.txt", "tagA=1\n");
    folder_.Write("text_cz/dialog.txt", "tagA=1\n");
    // Font and merchant greeting follow from the loaded language, so they are checked after each
    // Load.
    manager_.Load("Russian");
    EXPECT_EQ(manager_.GetLanguageFont(), "Fonts/OpenSans-Regular.fnt");
    EXPECT_TRUE(manager_.IsMerchantGreetingEnabled());
    manager_.Load("Czechoslovakian");
    EXPECT_EQ(manager_.GetLanguageFont(), "Fonts/Albertus_CZ.fnt");
    EXPECT_FALSE(manager_.IsMerchantGreetingEnabled());
    EXPECT_EQ(manager_.GetLanguageNameTag(0), "tagLanguage01");
    EXPECT_EQ(manager_.GetLanguageNameTag(10), "tagLanguage11");
    // The name tags go on to index 18, although there are 11 languages. The tag number is the
    // index plus one.
    EXPECT_EQ(manager_.GetLanguageNameTag(18), "tagLanguage19");
    EXPECT_EQ(manager_.GetLanguageNameTag(19), "");
    EXPECT_EQ(manager_.GetLanguageCount(), 11);
    EXPECT_EQ(manager_.GetLanguageIndex("Polish"), 10);
    // Language names are matched with their case. An unknown name gives 0, the same index as
    // English, so the result alone does not tell the two apart.
    EXPECT_EQ(manager_.GetLanguageIndex("polish"), 0);
}

class FormattedTexts : public ::testing::Test {
protected:
    void SetUp() override {
        // The digit after the letter of a placeholder is the number of its argument, counted from
        // 0, and not a width as in printf. An adjective carries two numbers: "%1a2" inserts
        // argument 2 in the form that agrees with the noun in argument 1.
        for (const char* line : {
                 "axe=Axe",
                 "bob=Bob",
                 "sword=sword",
                 "lance=[fs] Lance",
                 "tall=[ms]tall [fs]grande[np]tall-p",
                 "fonly=[fs]grande",
                 "plain=big",
                 "level=Level %d0",
                 "plus=Level %+d0",
                 "f1=%+.1f0",
                 "f3=%f0",
                 "f0=%.f0",
                 "of=%s1 of %s0",
                 "twice=%s0 and %s0",
                 "third=x %d3",
                 "pct=50% and 100% sure",
                 "bad=%d0 then %3s and %d1",
                 "noun=%s1 %1a2",
                 "plainAdj=%s0 %0a1",
                 "textNoun=%t0 %0a1",
                 "noNoun=%1a0",
                 "capital=%S0",
                 "capAdj=%0A1 %s0",
                 "clean=Sword ()   x  ",
                 "nested=a (()) b",
                 "typed=%d0|%s1|%f2|%t3",
                 "blankNumber=%s 1",
                 "hugeNumber=x %d0 y %d2147483647",
                 "twoInts=%d1 %d0",
                 "sameInt=%d1 %d1 %d0",
                 "twoFloats=%f1 %f0",
                 "sameFloat=%f1 %f1 %f0",
                 "f70=%.70f0",
                 "fPlus0=%+.0f0",
                 "fPlus70=%+.70f0",
             }) {
            manager_.ParseLine(line, "test", Table::Main);
        }
    }

    LocalizationManager manager_;
};

TEST_F(FormattedTexts, FillsPlaceholdersByArgumentNumber) {
    EXPECT_EQ(manager_.Format("level", 12), L"Level 12");
    // The "+" flag writes a sign for 12 but none for 0. That differs from printf, which would
    // write "+0".
    EXPECT_EQ(manager_.Format("plus", 12), L"Level +12");
    EXPECT_EQ(manager_.Format("plus", 0), L"Level 0");
    EXPECT_EQ(manager_.Format("plus", -3), L"Level -3");
    EXPECT_EQ(manager_.Format("f1", 2.5), L"+2.5");
    EXPECT_EQ(manager_.Format("f3", 2.5), L"2.500");
    EXPECT_EQ(manager_.Format("f0", 2.7f), L"3");
    // A %s argument is a tag and is looked up before it is inserted. The numbers decide the order:
    // "%s1 of %s0" puts bob first.
    EXPECT_EQ(manager_.Format("of", "axe", "bob"), L"Bob of Axe");
    // One argument fills one placeholder. The second "%s0" stays in the text as it was written.
    EXPECT_EQ(manager_.Format("twice", "axe"), L"Axe and %s0");
    EXPECT_EQ(manager_.Format("third", 1, 2, 3, 4), L"x 4");
    // A "%" followed by a blank is plain text, so percentages need no escaping.
    EXPECT_EQ(manager_.Format("pct"), L"50% and 100% sure");
    EXPECT_EQ(manager_.Format("of", "nothing", ""), L" of Tag not found: nothing");
    EXPECT_EQ(manager_.Format("absent"), L"Tag not found: absent");
    EXPECT_EQ(manager_.Format("capital", "sword"), L"Sword");
    EXPECT_EQ(manager_.Format("blankNumber", "axe", "bob"), L"Bob 1"); // takes argument 1, leaves " 1"
}

TEST_F(FormattedTexts, MissingOrMismatchedArgumentsInsertEmptyTextOrZero) {
    EXPECT_EQ(manager_.Format("typed"), L"0||0.000|");
    // Each argument has the wrong type for its placeholder, and the result is the same as with no
    // arguments at all.
    EXPECT_EQ(manager_.Format("typed", "axe", 7, "bob", 1.5), L"0||0.000|");
    // "%s1" looks up the tag axe and writes "Axe", while "%t3" inserts the given wide text as it
    // is.
    EXPECT_EQ(manager_.Format("typed", 7, "axe", 1.5, L"hero"), L"7|Axe|1.500|hero");
    // A null string argument inserts nothing, so a caller may pass one on unchecked.
    EXPECT_EQ(manager_.Format("of", static_cast<const char*>(nullptr), ""), L" of ");
}

TEST_F(FormattedTexts, HugeArgumentNumbersBindNothing) {
    // Argument 2147483647 is never given: the placeholder binds 0, and formatting does not count
    // up to the number.
    EXPECT_EQ(manager_.Format("hugeNumber", 5), L"x 5 y 0");
}

TEST_F(FormattedTexts, UnboundPlaceholdersShowNothingOfEarlierTexts) {
    // Only the first placeholder of number 1 takes argument 1. The second one is the bank's next
    // parameter, which the text before filled with 4 (or 1.5): it shows 0.
    EXPECT_EQ(manager_.Format("twoInts", 4, 5), L"5 4");
    // Argument 1 is 8 and goes to the first "%d1". The second one shows 0, and "%d0" is left as
    // written, so the 7 does not appear at all.
    EXPECT_EQ(manager_.Format("sameInt", 7, 8), L"8 0 %d0");
    EXPECT_EQ(manager_.Format("twoFloats", 1.5, 2.5), L"2.500 1.500");
    EXPECT_EQ(manager_.Format("sameFloat", 7.0, 8.0), L"8.000 0.000 %f0");
}

TEST_F(FormattedTexts, MalformedPlaceholderEndsTheSearch) {
    Testing::LogCapture log;
    // In "%3s" the digit stands before the letter, which is not a valid order. Filling stops
    // there, so the later "%d1" stays in the text although argument 1 was given.
    EXPECT_EQ(manager_.Format("bad", 5, 6), L"5 then %3s and %d1");
    EXPECT_TRUE(log.Contains("LocalizationManager::FindParamTypes encountered a bad token."));
}

TEST_F(FormattedTexts, AdjectivesAgreeWithTheirNoun) {
    // "[fs] Lance" marks the noun as feminine singular, and the marker and the blank after it are
    // removed. The same code then picks "grande" out of "[ms]tall [fs]grande[np]tall-p".
    EXPECT_EQ(manager_.Format("noun", "", "lance", "tall"), L"Lance grande");
    // An adjective without markers has one form and fits any noun.
    EXPECT_EQ(manager_.Format("plainAdj", "lance", "plain"), L"Lance big");
    EXPECT_EQ(manager_.Format("plainAdj", "axe", "tall"), L"Axe tall"); // no marker counts as "ms"
    EXPECT_EQ(manager_.Format("textNoun", L"Hero", "tall"), L"Hero tall");
    // Axe counts as "ms", but this adjective has just an "fs" form. The whole text is then
    // inserted with a message behind it, so the gap in the data is visible on screen.
    EXPECT_EQ(manager_.Format("plainAdj", "axe", "fonly"), L"Axe [fs]grande - Gender not found.");
    // The adjective refers to argument 1, but no placeholder in the text supplies that noun.
    EXPECT_EQ(manager_.Format("noNoun", "tall"), L"Invalid Dependency..[ms]tall [fs]grande[np]tall-p");
    // The adjective stands before its noun here, so the noun's gender has to be known before the
    // text is put together from left to right.
    EXPECT_EQ(manager_.Format("capAdj", "lance", "tall"), L"Grande Lance");
}

// A float placeholder writes what printf's "%.*f" writes for the number, cut to its first 62
// characters.
TEST_F(FormattedTexts, FloatsReadAsPrintfWritesThem) {
    // The values cover the hard cases: both zeros, halves that round to the even digit (2.5 to 2,
    // 3.5 to 4), numbers near the float limit and one that rounds to zero.
    for (const float value : {0.0f, -0.0f, 2.5f, 3.5f, -2.5f, 0.1f, 1234567.875f, -1e30f, 3.4e38f, 1e-7f}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(manager_.Format("f0", value), GAME::Format(L"%.0f", value));
        EXPECT_EQ(manager_.Format("f1", value), GAME::Format(L"%+.1f", value));
        EXPECT_EQ(manager_.Format("f3", value), GAME::Format(L"%.3f", value));
        EXPECT_EQ(manager_.Format("fPlus0", value), GAME::Format(L"%+.0f", value));
        // With 70 decimals even 0 has 72 characters: "0." and 70 digits. The cut to 62 leaves 60
        // of the decimals.
        EXPECT_EQ(manager_.Format("f70", value), GAME::Format(L"%.70f", value).substr(0, 62));
        EXPECT_EQ(manager_.Format("fPlus70", value), GAME::Format(L"%+.70f", value).substr(0, 62));
    }
}

// Formatting into a string writes over all it held, whether the new text is longer or shorter.
TEST_F(FormattedTexts, FormattingIntoAStringReplacesWhatItHeld) {
    std::wstring out = L"a text longer than any of those below";
    manager_.FormatTo(out, "level", 7);
    EXPECT_EQ(out, L"Level 7");
    // The same string is passed again without being cleared, so text left over from the call
    // before would show up in the comparison.
    manager_.FormatTo(out, "of", "axe", "lance");
    EXPECT_EQ(out, L"Lance of Axe");
    manager_.FormatTo(out, "absent");
    EXPECT_EQ(out, L"Tag not found: absent");
    manager_.FormatTo(out, "f0", 2.5);
    EXPECT_EQ(out, L"2");
}

TEST_F(FormattedTexts, CleanUpRemovesEmptyBracketsAndRunsOfBlanks) {
    // Once "()" is gone, the blanks on both sides of it form one run and shrink to one. The two
    // blanks at the end also become one rather than being trimmed.
    EXPECT_EQ(manager_.Format("clean"), L"Sword x ");
    // Removing the inner pair leaves another empty pair, which has to go as well.
    EXPECT_EQ(manager_.Format("nested"), L"a b");
}

TEST(LocalizationLines, LongLinesStayWithinTheirBuffers) {
    LocalizationManager manager;
    // A value longer than 2047 characters is cut to that length, and the line is still stored.
    manager.ParseLine("long=" + std::string(3000, 'x'), "test", Table::Main);
    EXPECT_EQ(manager.LookupTag("long"), std::wstring(2047, L'x'));
    // The tag is cut to 2047 characters too, but the "=" behind 3000 characters is still found, so
    // the value is read whole. The lookup has to use the shortened tag.
    manager.ParseWideLine(std::wstring(3000, L'k') + L"=v", "test", Table::Mod);
    EXPECT_EQ(manager.LookupTag(std::string(2047, 'k')), L"v");
}

TEST(GenderMarkers, CodesAndTheIndexAfterTheBracket) {
    struct Case {
        const wchar_t* text;
        Gender gender;
        size_t after;
    };
    // The last column is the index just past "]", where the text after the marker begins. An
    // unknown code such as "[xx]" still reports it, so the marker can be passed over. Without an
    // opening or a closing bracket it is 0, even for "[ms", whose code is recognised.
    const Case cases[] = {
        {L"[ms]a", Gender::MasculineSingular, 4},
        {L"[mp]", Gender::MasculinePlural, 4},
        {L"[fs] x", Gender::FeminineSingular, 4},
        {L"[fp]", Gender::FemininePlural, 4},
        {L"[ns]", Gender::NeuterSingular, 4},
        {L"[np]", Gender::NeuterPlural, 4},
        {L"[xx]a", Gender::None, 4},
        {L"[msx]", Gender::None, 5},
        {L"ms]", Gender::None, 0},
        {L"[ms", Gender::MasculineSingular, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a call that fails to set the index is noticed.
        size_t after = 99;
        EXPECT_EQ(ParseGenderMarker(c.text, after), c.gender) << c.text;
        EXPECT_EQ(after, c.after) << c.text;
    }
}

TEST(TextConversions, ByteForCharacterAndAlwaysTerminated) {
    // The buffer starts full of letters, so a missing terminator would show up in the comparison.
    // Four elements leave room for three characters and the terminator.
    wchar_t wide[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_EQ(NarrowToWide("abcdef", wide), 3u);
    EXPECT_EQ(std::wstring(wide), L"abc");
    // The buffer still holds "abc" here. The shorter text must end it at index 1, or "bc" would
    // follow.
    EXPECT_EQ(NarrowToWide("\xE9", wide), 1u);
    EXPECT_EQ(std::wstring(wide), L"\u00e9");

    char narrow[3] = {'x', 'x', 'x'};
    // U+4E2D does not fit into a byte and becomes "?". The third character is dropped because the
    // last element is needed for the terminator.
    EXPECT_EQ(WideToNarrow(L"\u00e9\u4e2d\u00ff", narrow), 2u);
    EXPECT_EQ(std::string(narrow), "\xE9?");

    // U+00FF is the last character that fits into one byte, and U+0100 is the first that turns
    // into "?".
    EXPECT_EQ(ToNarrowString(L"a\u00ff\u0100"), "a\xFF?");
    EXPECT_EQ(ToWideString("caf\xE9"), L"caf\u00e9");
    // Each 16-bit unit becomes one wchar_t. The surrogate pair of U+1F600 stays two elements, even
    // on platforms where wchar_t could hold the character in one.
    EXPECT_EQ(WidenUtf16(u"\U0001F600a"), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00), L'a'}));
}

} // namespace
} // namespace GAME
