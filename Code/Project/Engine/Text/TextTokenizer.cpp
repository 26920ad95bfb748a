/*
 * Cuts a text of 8-bit or 16-bit units into tokens, delimited tokens or lines, dropping comments
 * and the branches of conditional blocks that do not apply. The readers share one position that
 * only moves forward: each skips blanks and comments, lets HandleDirective act on a directive
 * found there, and repeats until real text or the end is reached. HandleDirective reads the
 * symbol's name with ReadToken, so the two call each other. A kept branch is read like ordinary
 * text, with depth_ counting the open blocks, while SkipConditionalBlock passes over an unwanted
 * one without making tokens.
 */
#include "Engine/Text/TextTokenizer.h"

#include <algorithm>
#include <array>

namespace GAME {

namespace {

// Indexed by the Keyword values below, so both arrays and the enum must keep the same order;
// GetDirectiveKeyword hands the same numbering to its callers.
constexpr std::array<std::string_view, 4> kKeywords = {"#ifdef", "#ifndef", "#endif", "#else"};
constexpr std::array<std::u16string_view, 4> kKeywordsWide = {u"#ifdef", u"#ifndef", u"#endif", u"#else"};

enum Keyword { kIfdef = 0, kIfndef = 1, kEndif = 2, kElse = 3 };

// The name after "#ifdef" is read as a token, and that token may itself begin with a directive.
// A chain of such directives deeper than this ends the text rather than the stack.
constexpr int32_t kMaxDirectiveNesting = 64;

template <class Char>
std::basic_string_view<Char> KeywordOf(int index) {
    // Decided at compile time, since the two arrays give different view types and only one fits
    // the return type.
    if constexpr (std::is_same_v<Char, char>) {
        return kKeywords[static_cast<size_t>(index)];
    } else {
        return kKeywordsWide[static_cast<size_t>(index)];
    }
}

// Blanks: the C white-space characters, and in the 16-bit form also the other Unicode spaces
// (the no-break spaces excepted, as in the standard wide classification).
template <class Char>
bool IsBlank(Char c) {
    const auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
    if (u == ' ' || (u >= 9 && u <= 13)) {
        return true;
    }
    if constexpr (sizeof(Char) > 1) {
        return u == 0x1680 || (u >= 0x2000 && u <= 0x2006) || (u >= 0x2008 && u <= 0x200A) || u == 0x2028 ||
               u == 0x2029 || u == 0x205F || u == 0x3000;
    }
    return false;
}

// Punctuation that stands as a token of its own: the ASCII punctuation characters except the
// three that belong to names ("-", "." and "_").
template <class Char>
bool IsTokenPunctuation(Char c) {
    const auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Char>>(c));
    const bool punct = (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
    return punct && u != '-' && u != '.' && u != '_';
}

} // namespace

std::string_view GetDirectiveKeyword(int index) {
    return index >= 0 && index < 4 ? kKeywords[static_cast<size_t>(index)] : std::string_view();
}

std::u16string_view GetDirectiveKeywordWide(int index) {
    return index >= 0 && index < 4 ? kKeywordsWide[static_cast<size_t>(index)] : std::u16string_view();
}

template <class Char>
TextTokenizerT<Char>::TextTokenizerT(StringView text, bool stripQuotes, std::vector<String> definedSymbols)
    : definedSymbols_(std::move(definedSymbols)), stripQuotes_(stripQuotes), text_(text) {}

template <class Char>
bool TextTokenizerT<Char>::StartsWith(StringView word) const {
    return text_.substr(position_).starts_with(word);
}

template <class Char>
void TextTokenizerT<Char>::Advance() {
    if (text_[position_] == Char('\n')) {
        ++line_;
    }
    ++position_;
}

template <class Char>
void TextTokenizerT<Char>::SkipBlockComment() {
    // The closing "*/" is looked for from two units after the "/*", so "/**/" is whole.
    Advance();
    Advance();
    while (position_ + 1 < text_.size() && !(text_[position_] == Char('*') && text_[position_ + 1] == Char('/'))) {
        Advance();
    }
    if (position_ + 1 < text_.size()) {
        position_ += 2;
    } else {
        // A comment that is never closed takes the rest of the text; going unit by unit keeps
        // line_ right.
        while (!AtEnd()) {
            Advance();
        }
    }
}

template <class Char>
void TextTokenizerT<Char>::SkipBlanksAndComments() {
    for (;;) {
        while (!AtEnd() && IsBlank(text_[position_])) {
            Advance();
        }
        // position_ never passes the size, so the subtraction cannot wrap. A "/" that begins no
        // comment is left to be read as text.
        if (text_.size() - position_ < 2 || text_[position_] != Char('/')) {
            return;
        }
        const Char next = text_[position_ + 1];
        if (next == Char('/')) {
            // The line feed is left for the blank loop above, which counts it.
            while (!AtEnd() && text_[position_] != Char('\n')) {
                Advance();
            }
        } else if (next == Char('*')) {
            SkipBlockComment();
        } else {
            return;
        }
    }
}

// Passes over a branch from just after its directive. True means it stopped behind the "#else" of
// the same block, whose other branch is to be read next; false means the block's "#endif" or the
// end of the text. In "#ifdef B x #endif y #else z" the inner "#ifdef" raises nesting to 1, its
// "#endif" brings it back to 0, and the "#else" then answers true. Comments and quotes are not
// recognised here, so a keyword inside them counts too.
template <class Char>
bool TextTokenizerT<Char>::SkipConditionalBlock() {
    int nesting = 0;
    while (!AtEnd()) {
        while (!AtEnd() && text_[position_] != Char('#')) {
            Advance();
        }
        if (AtEnd()) {
            return false;
        }
        if (StartsWith(KeywordOf<Char>(kIfdef))) {
            position_ += static_cast<uint32_t>(KeywordOf<Char>(kIfdef).size());
            ++nesting;
        } else if (StartsWith(KeywordOf<Char>(kIfndef))) {
            position_ += static_cast<uint32_t>(KeywordOf<Char>(kIfndef).size());
            ++nesting;
        } else if (StartsWith(KeywordOf<Char>(kEndif))) {
            position_ += static_cast<uint32_t>(KeywordOf<Char>(kEndif).size());
            if (nesting == 0) {
                return false;
            }
            --nesting;
        } else if (StartsWith(KeywordOf<Char>(kElse))) {
            position_ += static_cast<uint32_t>(KeywordOf<Char>(kElse).size());
            if (nesting == 0) {
                return true;
            }
        } else {
            ++position_; // a "#" that begins no keyword, such as a colour value
        }
    }
    return false;
}

// True means a directive was consumed; the position may then stand on another directive or at the
// end, so callers must check again. Keywords match by their beginning alone: "#ifdefA" is "#ifdef"
// with the symbol A.
template <class Char>
bool TextTokenizerT<Char>::HandleDirective() {
    if (position_ + 1 >= text_.size() || text_[position_] != Char('#')) {
        return false;
    }
    const bool ifdef = StartsWith(KeywordOf<Char>(kIfdef));
    const bool ifndef = !ifdef && StartsWith(KeywordOf<Char>(kIfndef));
    if (ifdef || ifndef) {
        position_ += static_cast<uint32_t>(KeywordOf<Char>(ifdef ? kIfdef : kIfndef).size());
        if (directiveNesting_ >= kMaxDirectiveNesting) {
            position_ = static_cast<uint32_t>(text_.size());
            return true;
        }
        ++directiveNesting_;
        const String symbol = ReadToken();
        --directiveNesting_;
        const bool defined = std::find(definedSymbols_.begin(), definedSymbols_.end(), symbol) != definedSymbols_.end();
        // Equal means the branch applies: "#ifdef" with a defined symbol or "#ifndef" with an
        // undefined one. Otherwise it is skipped, and the block stays open only if an "#else" was
        // found; after its "#endif" nothing is left to close, so depth_ is not raised.
        if (defined == ifdef || SkipConditionalBlock()) {
            ++depth_;
        }
        return true;
    }
    if (StartsWith(KeywordOf<Char>(kElse))) {
        // The branch being read has ended: pass over the other one, which closes the block.
        position_ += static_cast<uint32_t>(KeywordOf<Char>(kElse).size());
        if (SkipConditionalBlock()) {
            position_ = static_cast<uint32_t>(text_.size()); // a second "#else" in one block
        } else if (depth_ > 0) {
            --depth_;
        }
        return true;
    }
    if (StartsWith(KeywordOf<Char>(kEndif))) {
        position_ += static_cast<uint32_t>(KeywordOf<Char>(kEndif).size());
        if (depth_ > 0) {
            --depth_;
        } else {
            position_ = static_cast<uint32_t>(text_.size()); // an "#endif" that closes nothing
        }
        return true;
    }
    return false;
}

// Leading blanks, empty lines and comments are skipped first, so an empty result means the text is
// used up. Blanks before a trailing comment stay: "a=b // x" gives "a=b ".
template <class Char>
typename TextTokenizerT<Char>::String TextTokenizerT<Char>::ReadLine() {
    String line;
    SkipBlanksAndComments();
    while (!AtEnd()) {
        if (HandleDirective()) {
            // What stood before a directive on the same line is dropped: the "abc " of "abc
            // #endif" is not returned.
            line.clear();
            SkipBlanksAndComments();
            continue;
        }
        const Char c = text_[position_];
        if (c == Char('/') && position_ + 1 < text_.size()) {
            // Two slashes right after a colon belong to an address ("https://", "file:///"), not
            // to a comment.
            if (text_[position_ + 1] == Char('/') && position_ > 0 && text_[position_ - 1] == Char(':')) {
                line.push_back(c);
                line.push_back(c);
                Advance();
                Advance();
                continue;
            }
            if (text_[position_ + 1] == Char('/')) {
                while (!AtEnd() && text_[position_] != Char('\n')) {
                    Advance();
                }
                continue;
            }
            if (text_[position_ + 1] == Char('*')) {
                const int32_t lineBefore = line_;
                SkipBlockComment();
                if (line_ != lineBefore) {
                    return line;
                }
                continue;
            }
        }
        if (c == Char('\n')) {
            Advance();
            return line;
        }
        if (c != Char('\r')) {
            line.push_back(c);
        }
        Advance();
    }
    return line;
}

// Needs a position on a unit that is not blank, as ReachTokenStart leaves it. "a-b.c=#5" gives
// "a-b.c", "=", "#" and "5" in four calls. No token holds a line feed, so Advance is not needed.
template <class Char>
typename TextTokenizerT<Char>::String TextTokenizerT<Char>::ReadPlainToken() {
    const uint32_t start = position_;
    if (IsTokenPunctuation(text_[position_])) {
        ++position_;
    } else {
        while (!AtEnd() && !IsBlank(text_[position_]) && !IsTokenPunctuation(text_[position_])) {
            ++position_;
        }
    }
    return String(text_.substr(start, position_ - start));
}

// Rounds spent on directives count as well. With A defined, "#ifdef A x" adds 3 before x is
// returned: the directive's round, the ReadToken for A, and the round that finds x.
template <class Char>
bool TextTokenizerT<Char>::ReachTokenStart() {
    do {
        ++tokenReadCount_;
        SkipBlanksAndComments();
        if (AtEnd()) {
            return false;
        }
    } while (HandleDirective());
    return true;
}

// A quoted text is taken whole, with line ends, "//" and "#" inside it. A backslash has no special
// meaning, so the next quote ends it. An empty result can be a stripped pair of quotes as well as
// the end.
template <class Char>
typename TextTokenizerT<Char>::String TextTokenizerT<Char>::ReadToken() {
    if (!ReachTokenStart()) {
        return {};
    }

    String token;
    if (text_[position_] == Char('"')) {
        const uint32_t start = position_;
        Advance();
        while (!AtEnd() && text_[position_] != Char('"')) {
            Advance();
        }
        const bool closed = !AtEnd();
        if (closed) {
            Advance();
        }
        token = String(text_.substr(start, position_ - start));
        if (stripQuotes_) {
            // With both quotes, "abc" has 5 units and keeps 3 from index 1; with the closing one
            // missing it has 4 and still keeps 3.
            token = token.substr(1, token.size() - (closed ? 2 : 1));
        }
    } else {
        token = ReadPlainToken();
    }
    // Taken before blanks are skipped, so it is the line the token ends on, not that of the next
    // one.
    lastTokenLine_ = static_cast<uint32_t>(line_);
    SkipBlanksAndComments();
    return token;
}

// An open of 0 lets the token begin with any unit. Otherwise a first unit other than open gives a
// plain token, to which strip does not apply.
template <class Char>
typename TextTokenizerT<Char>::String TextTokenizerT<Char>::ReadDelimitedToken(Char open, Char close, bool strip) {
    if (!ReachTokenStart()) {
        return {};
    }

    String token;
    const bool delimited = open == Char(0) || text_[position_] == open;
    if (delimited) {
        // The first unit is never the close, so open and close may be the same character.
        const uint32_t start = position_;
        Advance();
        while (!AtEnd() && text_[position_] != close) {
            Advance();
        }
        if (!AtEnd()) {
            Advance();
        }
        token = String(text_.substr(start, position_ - start));
    } else {
        token = ReadPlainToken();
    }
    lastTokenLine_ = static_cast<uint32_t>(line_);
    SkipBlanksAndComments();

    size_t begin = 0;
    size_t end = token.size();
    if (delimited && strip) {
        if (end > 0 && token[0] == open) {
            begin = 1;
        }
        // The size test matters when open and close are the same: a lone unit would give begin 1
        // and end 0, and the length below would wrap. "{abc}" gives begin 1 and end 4, hence
        // "abc".
        if (token.size() >= 2 && token.back() == close) {
            end = token.size() - 1;
        }
    }
    if (stripQuotes_ && begin < end) {
        if (token[begin] == Char('"')) {
            ++begin;
        }
        // Checked again because the opening quote may have been the last unit left, and must not
        // be taken twice.
        if (begin < end && token[end - 1] == Char('"')) {
            --end;
        }
    }
    return token.substr(begin, end - begin);
}

// The member templates are defined in this source, so other sources link against these two
// instantiations.
template class TextTokenizerT<char>;
template class TextTokenizerT<char16_t>;

} // namespace GAME
