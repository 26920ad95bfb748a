/*
 * Turns numbers into text and cleans up wide display texts, working on copies and keeping no state
 * between calls. StripLineBreakCodes and TrimWideSpaces edit their copy in place under fixed
 * limits, so very long runs of codes or spaces are only partly removed.
 */
#include "Utility/Strings/Strings.h"

#include <charconv>

namespace GAME {

std::string IntToString(int value) {
    return std::to_string(value);
}

std::wstring IntToWideString(int value) {
    return std::to_wstring(value);
}

std::string FloatToString(float value) {
    // to_chars gives printf's "%.6g" without consulting the locale.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 6);
    // to_chars writes no terminating zero, so the end it returns sets the string's length.
    return std::string(buffer, result.ptr);
}

uint32_t ClampIndex(uint32_t index, uint32_t count) {
    if (count == 0) {
        return index;
    }
    // An index converted from -1 is 4294967295 here, so with a count of 5 it gives 4, as 7 does.
    return index < count - 1 ? index : count - 1;
}

bool AnyStringInCommon(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (const std::string& y : b) {
        for (const std::string& x : a) {
            if (x == y) {
                return true;
            }
        }
    }
    return false;
}

std::wstring StripLineBreakCodes(std::wstring_view source) {
    std::wstring text(source);
    size_t start = 0;
    for (int pass = 0; pass < 50; ++pass) {
        bool foundCode = false;
        if (start < text.size()) {
            const size_t caret = text.find(L'^', start);
            if (caret != std::wstring::npos) {
                foundCode = true;
                // A caret that ends the text reads as a null character and takes the step-over
                // branch, which puts start past the end and stops further caret searches.
                const wchar_t next = caret + 1 < text.size() ? text[caret + 1] : L'\0';
                if (next == L'n' || next == L'N') {
                    // start stays put because the following text slides into the gap, so the next
                    // pass finds the second code of "^n^n".
                    text.erase(caret, 2);
                } else {
                    start = caret + 2;
                }
            }
        }
        bool foundLineFeed = false;
        if (const size_t lf = text.find(L'\n'); lf != std::wstring::npos) {
            foundLineFeed = true;
            text.erase(lf, 1);
        }
        if (!foundCode && !foundLineFeed) {
            break;
        }
    }
    return text;
}

int32_t CountLineBreaks(std::wstring_view text) {
    int32_t count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            ++count;
        } else if (text[i] == L'^' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L'N')) {
            ++count;
            ++i;
        }
    }
    return count;
}

// Braces are stepped over but do not end the trimming: " { Hi } " becomes "{Hi}".
std::wstring TrimWideSpaces(std::wstring_view source) {
    std::wstring text(source);
    auto isBrace = [](wchar_t c) { return c == L'{' || c == L'}'; };
    int removed = 0;
    size_t i = 0;
    while (i < text.size() && removed < 50) {
        if (text[i] == L' ') {
            text.erase(i, 1);
            ++removed;
        } else if (isBrace(text[i])) {
            ++i;
        } else {
            break;
        }
    }
    // The back has its own allowance of 50, so a text of 60 spaces loses 50 from the front and the
    // last 10 here.
    removed = 0;
    i = text.size();
    while (i > 0 && removed < 50) {
        const wchar_t c = text[i - 1];
        if (c == L' ') {
            text.erase(i - 1, 1);
            ++removed;
            // i stays one past the character to look at next, now that the text is one shorter.
            --i;
        } else if (isBrace(c)) {
            --i;
        } else {
            break;
        }
    }
    return text;
}

} // namespace GAME
