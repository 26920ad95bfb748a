// The line and token reader behind every small text format of the engine: localisation files,
// settings texts, records in text form, interface skins, animation and mesh scripts, console
// lines. It walks a text held in memory, passes over blanks and "//" and "/* */" comments, carries
// out the conditional lines "#ifdef", "#ifndef", "#else" and "#endif", and hands out whole lines
// or single tokens. It knows no format: each reader pulls what it needs and decides what it means.
//
// It exists in two widths with the same rules: over bytes (TextTokenizer) and over UTF-16 code
// units (TextTokenizer16, for the UTF-16 localisation files). A tokenizer is a plain value made
// on the stack for one pass over one buffer; it never owns the text. One thread at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

/// The four conditional keywords, in table order: "#ifdef", "#ifndef", "#endif", "#else". An
/// index outside 0 to 3 yields the empty text.
std::string_view GetDirectiveKeyword(int index);
std::u16string_view GetDirectiveKeywordWide(int index);

template <class Char>
class TextTokenizerT {
public:
    using String = std::basic_string<Char>;
    using StringView = std::basic_string_view<Char>;

    /// Reads `text` from its start. `definedSymbols` are the names for which "#ifdef" holds;
    /// with `stripQuotes` a quoted token is handed out without its quotes.
    explicit TextTokenizerT(StringView text, bool stripQuotes = false, std::vector<String> definedSymbols = {});
    explicit TextTokenizerT(const Char* text, bool stripQuotes = false, std::vector<String> definedSymbols = {})
        : TextTokenizerT(StringView(text), stripQuotes, std::move(definedSymbols)) {}
    /// The tokenizer keeps a view of the text, so a temporary string would leave it dangling.
    explicit TextTokenizerT(String&& text, bool stripQuotes = false, std::vector<String> definedSymbols = {}) = delete;

    /// The next line's content without its line end, carriage returns and comments ("//" right
    /// after a colon, as in "https://", is kept as text); blank and comment lines and leading
    /// blanks are passed over, trailing blanks stay. Empty at the end of the text (callers skip
    /// empty lines and stop once AtEnd()).
    String ReadLine();

    /// The next token: a quoted stretch, one punctuation character, or a run of name characters
    /// ("-", "." and "_" do not end a run). Empty at the end of the text.
    String ReadToken();

    /// The next token, or, when the next character is `open` (or `open` is 0), the whole stretch
    /// up to and including the next `close`; with `strip` the delimiters are left out.
    String ReadDelimitedToken(Char open, Char close, bool strip);

    /// Moves over blanks and comments.
    void SkipBlanksAndComments();

    /// When a conditional keyword stands at the position, carries it out and answers true;
    /// otherwise moves nothing and answers false.
    bool HandleDirective();

    /// Moves over a branch that is not read. True when it stopped after an "#else" of the same
    /// level (the part after it is to be read), false after the matching "#endif" or at the end.
    bool SkipConditionalBlock();

    bool AtEnd() const { return position_ >= text_.size(); }
    uint32_t GetPosition() const { return position_; }
    uint32_t GetSize() const { return static_cast<uint32_t>(text_.size()); }
    /// Line of the position, counting from 1.
    int32_t GetLine() const { return line_; }
    /// Line at which the last token was read, for the messages of the formats built on this.
    uint32_t GetLastTokenLine() const { return lastTokenLine_; }
    /// Conditional blocks opened by a directive whose text is being read.
    int32_t GetDepth() const { return depth_; }
    /// Attempts to read a token so far, by ReadToken and ReadDelimitedToken: one for each call and
    /// one more for each directive carried out on the way to the token.
    int32_t GetTokenReadCount() const { return tokenReadCount_; }

private:
    bool StartsWith(StringView word) const;
    void Advance();
    void SkipBlockComment();
    String ReadPlainToken();
    /// Counts an attempt and moves over blanks, comments and directives; false at the end.
    bool ReachTokenStart();

    std::vector<String> definedSymbols_;
    int32_t tokenReadCount_ = 0;
    bool stripQuotes_ = false;
    StringView text_;
    uint32_t position_ = 0;
    int32_t line_ = 1;
    uint32_t lastTokenLine_ = 0;
    int32_t depth_ = 0;
    /// Directives being carried out while the name of an enclosing one is read.
    int32_t directiveNesting_ = 0;
};

extern template class TextTokenizerT<char>;
extern template class TextTokenizerT<char16_t>;

using TextTokenizer = TextTokenizerT<char>;
using TextTokenizer16 = TextTokenizerT<char16_t>;

} // namespace GAME
